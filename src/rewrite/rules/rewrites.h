#ifndef VEXA_REWRITE_RULES_REWRITES_H_INCLUDED
#define VEXA_REWRITE_RULES_REWRITES_H_INCLUDED

// The rules of every kind in the rule table that has one; the kinds with a
// name only keep an incomplete specialization.

#include "rewrite/rewrite_rule.h"
#include "rewrite/rewrite_rule_table.h"

namespace vexa {

#define VEXA_RULE_DECLARATION(kind, name, family) VEXA_DECLARE_RULE(kind);
#define VEXA_RULE_NAME_ONLY(kind, name, family)
VEXA_REWRITE_RULE_TABLE(VEXA_RULE_DECLARATION, VEXA_RULE_NAME_ONLY)
#undef VEXA_RULE_DECLARATION
#undef VEXA_RULE_NAME_ONLY

}  // namespace vexa

#endif
