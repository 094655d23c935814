#include "rewrite/rules/rewrites_quant.h"

#include "rewrite/rewriter.h"

namespace vexa {

// Not written yet: each of these leaves its node unchanged, which the
// schedules read as "not applied".
VEXA_RULE_UNCHANGED(EXISTS_ELIM)

}  // namespace vexa
