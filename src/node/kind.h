#ifndef VEXA_NODE_KIND_H_INCLUDED
#define VEXA_NODE_KIND_H_INCLUDED

#include <optional>
#include <string>

// The kind enumeration is expanded from the one list of kinds, beside their
// info table.
#include "node/kind_info.h"

namespace vexa::node {

/** The first kind in table order with SMT-LIB name `name`, if any. */
std::optional<Kind> kind_of_smt2_name(const std::string &name);

}  // namespace vexa::node

#endif
