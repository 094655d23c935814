#ifndef VEXA_NODE_KIND_H_INCLUDED
#define VEXA_NODE_KIND_H_INCLUDED

// The kind enumeration is expanded from the one list of kinds, beside their
// info table.
#include "node/kind_info.h"

#endif
