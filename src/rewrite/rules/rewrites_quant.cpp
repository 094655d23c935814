// The quantifier rules.

#include "rewrite/rules/rewrites.h"

#include "rewrite/rewriter.h"

namespace vexa {

using node::Kind;

// (exists x b) -> (not (forall x (not b)))
Node RewriteRule<RewriteRuleKind::EXISTS_ELIM>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  // A NOT node, not invert_node: the rewriter folds a double negation
  // itself where its level allows.
  Node body = rewriter.mk_node(Kind::NOT, {node[1]});
  Node forall = rewriter.mk_node(Kind::FORALL, {node[0], body});
  return rewriter.mk_node(Kind::NOT, {forall});
}

}  // namespace vexa
