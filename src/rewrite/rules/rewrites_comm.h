#ifndef VEXA_REWRITE_RULES_REWRITES_COMM_H_INCLUDED
#define VEXA_REWRITE_RULES_REWRITES_COMM_H_INCLUDED

#include "rewrite/rewrite_rule.h"

namespace vexa {

// The ordering of commutative operands.

VEXA_DECLARE_RULE(NORMALIZE_COMM);

}  // namespace vexa

#endif
