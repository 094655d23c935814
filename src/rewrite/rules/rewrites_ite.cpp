// The if-then-else rules.

#include "rewrite/rules/rewrites.h"

#include "node/node_manager.h"
#include "rewrite/rewrite_utils.h"
#include "rewrite/rewriter.h"

namespace vexa {

using node::Kind;
using rewrite::utils::is_inverted_of;

namespace {

/**
 * The inner ite of a branch: the branch itself, or the child of a negated
 * branch, with `negated` telling which. Null when it is no ite.
 */
const Node *inner_ite(const Node &branch, bool &negated) {
  negated = branch.is_inverted();
  const Node &ite = negated ? branch[0] : branch;
  return ite.kind() == Kind::ITE ? &ite : nullptr;
}

/**
 * The four rules over an ite nested in branch `branch` (1 or 2) of `node`
 * whose child `match` (1 or 2) equals the other outer branch, up to the
 * branch's negation: the outer condition (negated for the else branch) and
 * the inner one (negated when the match is its then branch) are joined, and
 * the inner ite's other child is kept.
 */
Node merge_nested_ite(Rewriter &rewriter,
                      const Node &node,
                      size_t branch,
                      size_t match) {
  const Node &other = node[3 - branch];
  bool neg;
  const Node *inner = inner_ite(node[branch], neg);
  if (inner == nullptr) {
    return node;
  }
  const Node &m = (*inner)[match];
  if (neg ? !is_inverted_of(m, other) : m != other) {
    return node;
  }
  Node c = branch == 2 ? rewriter.invert_node(node[0]) : node[0];
  Node d = match == 1 ? rewriter.invert_node((*inner)[0]) : (*inner)[0];
  Node cond = rewriter.mk_node(Kind::AND, {c, d});
  Node kept = rewriter.invert_node_if(neg, (*inner)[3 - match]);
  return rewriter.mk_node(Kind::ITE, {cond, kept, other});
}

}  // namespace

// (ite true a b) -> a, (ite false a b) -> b
Node RewriteRule<RewriteRuleKind::ITE_EVAL>::_apply(Rewriter &,
                                                    const Node &node) {
  if (!node[0].is_value()) {
    return node;
  }
  return node[0].value<bool>() ? node[1] : node[2];
}

// (ite c a a) -> a
Node RewriteRule<RewriteRuleKind::ITE_SAME>::_apply(Rewriter &,
                                                    const Node &node) {
  return node[1] == node[2] ? node[1] : node;
}

// (ite c (ite c x y) e) -> (ite c x e), also under a negation
Node RewriteRule<RewriteRuleKind::ITE_THEN_ITE1>::_apply(Rewriter &rewriter,
                                                         const Node &node) {
  const Node &c = node[0];
  bool neg;
  const Node *inner = inner_ite(node[1], neg);
  if (inner == nullptr || (*inner)[0] != c) {
    return node;
  }
  Node x = rewriter.invert_node_if(neg, (*inner)[1]);
  return rewriter.mk_node(Kind::ITE, {c, x, node[2]});
}

// (ite c (ite d e y) e) -> (ite (and c (not d)) y e)
Node RewriteRule<RewriteRuleKind::ITE_THEN_ITE2>::_apply(Rewriter &rewriter,
                                                         const Node &node) {
  return merge_nested_ite(rewriter, node, 1, 1);
}

// (ite c (ite d x e) e) -> (ite (and c d) x e)
Node RewriteRule<RewriteRuleKind::ITE_THEN_ITE3>::_apply(Rewriter &rewriter,
                                                         const Node &node) {
  return merge_nested_ite(rewriter, node, 1, 2);
}

// (ite c t (ite c x y)) -> (ite c t y), also under a negation
Node RewriteRule<RewriteRuleKind::ITE_ELSE_ITE1>::_apply(Rewriter &rewriter,
                                                         const Node &node) {
  const Node &c = node[0];
  bool neg;
  const Node *inner = inner_ite(node[2], neg);
  if (inner == nullptr || (*inner)[0] != c) {
    return node;
  }
  Node y = rewriter.invert_node_if(neg, (*inner)[2]);
  return rewriter.mk_node(Kind::ITE, {c, node[1], y});
}

// (ite c t (ite d t y)) -> (ite (and (not c) (not d)) y t)
Node RewriteRule<RewriteRuleKind::ITE_ELSE_ITE2>::_apply(Rewriter &rewriter,
                                                         const Node &node) {
  return merge_nested_ite(rewriter, node, 2, 1);
}

// (ite c t (ite d x t)) -> (ite (and (not c) d) x t)
Node RewriteRule<RewriteRuleKind::ITE_ELSE_ITE3>::_apply(Rewriter &rewriter,
                                                         const Node &node) {
  return merge_nested_ite(rewriter, node, 2, 2);
}

// (ite c a b), Boolean -> (and (or (not c) a) (or c b))
Node RewriteRule<RewriteRuleKind::ITE_BOOL>::_apply(Rewriter &rewriter,
                                                    const Node &node) {
  if (!node[1].type().is_bool()) {
    return node;
  }
  const Node &c = node[0];
  Node nc = rewriter.invert_node(c);
  Node l = rewriter.mk_node(Kind::OR, {nc, node[1]});
  Node r = rewriter.mk_node(Kind::OR, {c, node[2]});
  return rewriter.mk_node(Kind::AND, {l, r});
}

// (ite (= v x) v (not v)), v a value, Boolean or width 1 -> x
Node RewriteRule<RewriteRuleKind::ITE_COND_EQUAL>::_apply(Rewriter &rewriter,
                                                          const Node &node) {
  const Type &t = node.type();
  if (!t.is_bool() && !(t.is_bv() && t.bv_size() == 1)) {
    return node;
  }
  const Node &cond = node[0];
  if (cond.kind() != Kind::EQUAL) {
    return node;
  }
  // Over two values, (ite (= v x) v ~v) is x.
  for (size_t i = 0; i < 2; ++i) {
    const Node &v = cond[i];
    if (!v.is_value() || node[1] != v) {
      continue;
    }
    if (node[2] == rewriter.invert_node(v)) {
      return cond[1 - i];
    }
  }
  return node;
}

// (ite c (concat a b) (concat a d)) -> (concat (ite c a a) (ite c b d))
Node RewriteRule<RewriteRuleKind::ITE_BV_CONCAT>::_apply(Rewriter &rewriter,
                                                         const Node &node) {
  bool tneg = node[1].is_inverted();
  bool eneg = node[2].is_inverted();
  const Node &t = tneg ? node[1][0] : node[1];
  const Node &e = eneg ? node[2][0] : node[2];
  if (t.kind() != Kind::BV_CONCAT || e.kind() != Kind::BV_CONCAT) {
    return node;
  }
  // A negated concatenation is the concatenation of the negated parts, so
  // the result holds whatever the shared part is; sharing one is what makes
  // the lifting worth it.
  if (tneg == eneg) {
    if (t[0] != e[0] && t[1] != e[1]) {
      return node;
    }
  } else if (!is_inverted_of(t[0], e[0]) && !is_inverted_of(t[1], e[1])) {
    return node;
  }
  const Node &c = node[0];
  Node t0 = rewriter.invert_node_if(tneg, t[0]);
  Node t1 = rewriter.invert_node_if(tneg, t[1]);
  Node e0 = rewriter.invert_node_if(eneg, e[0]);
  Node e1 = rewriter.invert_node_if(eneg, e[1]);
  Node hi = rewriter.mk_node(Kind::ITE, {c, t0, e0});
  Node lo = rewriter.mk_node(Kind::ITE, {c, t1, e1});
  return rewriter.mk_node(Kind::BV_CONCAT, {hi, lo});
}

// (ite c (op a b) (op a d)) -> (op a (ite c b d)), op bvadd .. bvurem
Node RewriteRule<RewriteRuleKind::ITE_BV_OP>::_apply(Rewriter &rewriter,
                                                     const Node &node) {
  const Node &c = node[0];
  const Node &t = node[1];
  const Node &e = node[2];
  Kind k = t.kind();
  if (e.kind() != k ||
      (k != Kind::BV_ADD && k != Kind::BV_AND && k != Kind::BV_MUL &&
       k != Kind::BV_UDIV && k != Kind::BV_UREM)) {
    return node;
  }
  if (t[0] == e[0]) {
    Node ite = rewriter.mk_node(Kind::ITE, {c, t[1], e[1]});
    return rewriter.mk_node(k, {t[0], ite});
  }
  if (t[1] == e[1]) {
    Node ite = rewriter.mk_node(Kind::ITE, {c, t[0], e[0]});
    return rewriter.mk_node(k, {ite, t[1]});
  }
  // The crossed cases need a commutative operator.
  if (k == Kind::BV_UDIV || k == Kind::BV_UREM) {
    return node;
  }
  if (t[0] == e[1]) {
    Node ite = rewriter.mk_node(Kind::ITE, {c, t[1], e[0]});
    return rewriter.mk_node(k, {t[0], ite});
  }
  if (t[1] == e[0]) {
    Node ite = rewriter.mk_node(Kind::ITE, {c, t[0], e[1]});
    return rewriter.mk_node(k, {ite, t[1]});
  }
  return node;
}

}  // namespace vexa
