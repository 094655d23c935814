#ifndef VEXA_REWRITE_RULES_REWRITES_ARRAY_H_INCLUDED
#define VEXA_REWRITE_RULES_REWRITES_ARRAY_H_INCLUDED

#include "rewrite/rewrite_rule.h"

namespace vexa {

// The array rules.

VEXA_DECLARE_RULE(ARRAY_PROP_SELECT);

}  // namespace vexa

#endif
