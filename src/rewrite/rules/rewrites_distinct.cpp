#include "rewrite/rules/rewrites_distinct.h"

#include "rewrite/rewriter.h"

namespace vexa {

// Not written yet: each of these leaves its node unchanged, which the
// schedules read as "not applied".
VEXA_RULE_UNCHANGED(DISTINCT_CARD)
VEXA_RULE_UNCHANGED(DISTINCT_ELIM)
VEXA_RULE_UNCHANGED(DISTINCT_EVAL)

}  // namespace vexa
