#ifndef VEXA_REWRITE_REWRITE_RULE_H_INCLUDED
#define VEXA_REWRITE_REWRITE_RULE_H_INCLUDED

#include "node/node.h"
#include "rewrite/rewrite_rule_kind.h"

namespace vexa {

class Rewriter;

/**
 * A rewrite rule, identified by its kind alone. Every kind that has a rule
 * specializes this template with one static operation
 *
 *   static Node _apply(Rewriter &rewriter, const Node &node);
 *
 * which returns the rewritten node, or `node` itself when the rule does not
 * apply. Rules keep no state, read no option and record no statistic: the
 * schedules of the rewriter decide when a rule runs and count it.
 *
 * FP_MIN_EVAL and FP_MAX_EVAL have a name but no rule, so their
 * specializations stay incomplete.
 */
template <RewriteRuleKind K>
class RewriteRule;

namespace rewrite {

/**
 * Runs a rule body that gives one operand of a two-operand node a role of
 * its own: first with that operand at index 0, and only when that leaves the
 * node unchanged, at index 1.
 */
template <class Body>
Node apply_either_order(Rewriter &rewriter, const Node &node, Body body) {
  Node res = body(rewriter, node, 0);
  if (res != node) {
    return res;
  }
  return body(rewriter, node, 1);
}

}  // namespace rewrite

}  // namespace vexa

/** Declares the rule of kind `kind`. */
#define VEXA_DECLARE_RULE(kind)                               \
  template <>                                                 \
  class RewriteRule<RewriteRuleKind::kind> {                  \
   public:                                                    \
    static Node _apply(Rewriter &rewriter, const Node &node); \
  }

/** Defines a rule that leaves every node unchanged. */
#define VEXA_RULE_UNCHANGED(kind)                                     \
  Node RewriteRule<RewriteRuleKind::kind>::_apply(Rewriter &,         \
                                                  const Node &node) { \
    return node;                                                      \
  }

#endif
