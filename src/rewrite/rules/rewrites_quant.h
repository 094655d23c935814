#ifndef VEXA_REWRITE_RULES_REWRITES_QUANT_H_INCLUDED
#define VEXA_REWRITE_RULES_REWRITES_QUANT_H_INCLUDED

#include "rewrite/rewrite_rule.h"

namespace vexa {

// The quantifier rules.

VEXA_DECLARE_RULE(EXISTS_ELIM);

}  // namespace vexa

#endif
