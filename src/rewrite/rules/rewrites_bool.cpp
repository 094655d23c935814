// The Boolean rules.

#include "rewrite/rules/rewrites.h"

#include "node/node_manager.h"
#include "rewrite/rewrite_utils.h"
#include "rewrite/rewriter.h"
#include "rewrite/rules/rule_helpers.h"

namespace vexa {

using node::Kind;
using rewrite::apply_either_order;
using rewrite::utils::is_inverted_of;

namespace {

/** A NOT over an AND. */
bool is_not_and(const Node &n) {
  return n.kind() == Kind::NOT && n[0].kind() == Kind::AND;
}

}  // namespace

/* --- Conjunction --------------------------------------------------------- */

// (and c1 c2) -> true or false
Node RewriteRule<RewriteRuleKind::AND_EVAL>::_apply(Rewriter &rewriter,
                                                    const Node &node) {
  return rewrite::rules::fold_values(rewriter, node);
}

// (and true x) -> x, (and false x) -> false, x no value
Node RewriteRule<RewriteRuleKind::AND_SPECIAL_CONST>::_apply(Rewriter &rewriter,
                                                             const Node &node) {
  for (size_t i = 0; i < 2; ++i) {
    const Node &c = node[i];
    const Node &x = node[1 - i];
    if (c.is_value() && !x.is_value()) {
      return c.value<bool>() ? x : rewriter.nm().mk_value(false);
    }
  }
  return node;
}

// (and c1 (and c2 x)) -> (and c x), c = c1 and c2
Node RewriteRule<RewriteRuleKind::AND_CONST>::_apply(Rewriter &rewriter,
                                                     const Node &node) {
  return apply_either_order(
      rewriter, node, [](Rewriter &rw, const Node &n, size_t i) {
        const Node &c1 = n[i];
        const Node &inner = n[1 - i];
        if (!c1.is_value() || inner.kind() != Kind::AND) {
          return n;
        }
        size_t j = inner[0].is_value() ? 0 : (inner[1].is_value() ? 1 : 2);
        if (j == 2) {
          return n;
        }
        Node v = rw.nm().mk_value(c1.value<bool>() && inner[j].value<bool>());
        return rw.mk_node(Kind::AND, {v, inner[1 - j]});
      });
}

// (and x x) -> x
Node RewriteRule<RewriteRuleKind::AND_IDEM1>::_apply(Rewriter &,
                                                     const Node &node) {
  return node[0] == node[1] ? node[0] : node;
}

// (and (and x y) (and x v)) -> (and (and x y) v)
Node RewriteRule<RewriteRuleKind::AND_IDEM2>::_apply(Rewriter &rewriter,
                                                     const Node &node) {
  return apply_either_order(
      rewriter, node, [](Rewriter &rw, const Node &n, size_t i) {
        const Node &first = n[i];
        const Node &second = n[1 - i];
        if (first.kind() != Kind::AND || second.kind() != Kind::AND) {
          return n;
        }
        const Node &x = first[0];
        const Node &y = first[1];
        const Node &u = second[0];
        const Node &v = second[1];
        if (u == x || u == y) {
          return rw.mk_node(Kind::AND, {first, v});
        }
        if (v == x || v == y) {
          return rw.mk_node(Kind::AND, {first, u});
        }
        return n;
      });
}

// (and (and x y) x) -> (and x y)
Node RewriteRule<RewriteRuleKind::AND_IDEM3>::_apply(Rewriter &rewriter,
                                                     const Node &node) {
  return apply_either_order(
      rewriter, node, [](Rewriter &, const Node &n, size_t i) {
        const Node &inner = n[i];
        const Node &z = n[1 - i];
        if (inner.kind() == Kind::AND && (z == inner[0] || z == inner[1])) {
          return inner;
        }
        return n;
      });
}

// (and x (not x)) -> false
Node RewriteRule<RewriteRuleKind::AND_CONTRA1>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  if (is_inverted_of(node[0], node[1])) {
    return rewriter.nm().mk_value(false);
  }
  return node;
}

// (and (and x y) (and (not x) v)) -> false
Node RewriteRule<RewriteRuleKind::AND_CONTRA2>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  const Node &l = node[0];
  const Node &r = node[1];
  if (l.kind() != Kind::AND || r.kind() != Kind::AND) {
    return node;
  }
  if (is_inverted_of(l[0], r[0]) || is_inverted_of(l[0], r[1]) ||
      is_inverted_of(l[1], r[0]) || is_inverted_of(l[1], r[1])) {
    return rewriter.nm().mk_value(false);
  }
  return node;
}

// (and (and x y) (not x)) -> false
Node RewriteRule<RewriteRuleKind::AND_CONTRA3>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  return apply_either_order(
      rewriter, node, [](Rewriter &rw, const Node &n, size_t i) {
        const Node &inner = n[i];
        const Node &z = n[1 - i];
        if (inner.kind() == Kind::AND &&
            (is_inverted_of(z, inner[0]) || is_inverted_of(z, inner[1]))) {
          return rw.nm().mk_value(false);
        }
        return n;
      });
}

// (and (not (and p q)) (not (and p (not q)))) -> (not p)
Node RewriteRule<RewriteRuleKind::AND_RESOL1>::_apply(Rewriter &rewriter,
                                                      const Node &node) {
  return apply_either_order(rewriter, node,
                            [](Rewriter &rw, const Node &n, size_t i) {
                              const Node &l = n[i];
                              const Node &r = n[1 - i];
                              if (!is_not_and(l) || !is_not_and(r)) {
                                return n;
                              }
                              const Node &p = l[0][0];
                              const Node &q = l[0][1];
                              const Node &s0 = r[0][0];
                              const Node &s1 = r[0][1];
                              // (p | q')(p | q) with q, q' complementary is p,
                              // here negated.
                              if (p == s0 && is_inverted_of(q, s1)) {
                                return Node(rw.invert_node(p));
                              }
                              if (p == s1 && is_inverted_of(q, s0)) {
                                return Node(rw.invert_node(p));
                              }
                              if (q == s0 && is_inverted_of(p, s1)) {
                                return Node(rw.invert_node(q));
                              }
                              if (q == s1 && is_inverted_of(p, s0)) {
                                return Node(rw.invert_node(q));
                              }
                              return n;
                            });
}

// (and (and x y) (or x q)) -> (and x y)
Node RewriteRule<RewriteRuleKind::AND_SUBSUM1>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  return apply_either_order(rewriter, node,
                            [](Rewriter &rw, const Node &n, size_t i) {
                              const Node &inner = n[i];
                              if (inner.kind() != Kind::AND) {
                                return n;
                              }
                              Node p, q;
                              if (!rw.is_or(n[1 - i], p, q)) {
                                return n;
                              }
                              const Node &x = inner[0];
                              const Node &y = inner[1];
                              if (x == p || x == q || y == p || y == q) {
                                return inner;
                              }
                              return n;
                            });
}

// (and x (or x q)) -> x
Node RewriteRule<RewriteRuleKind::AND_SUBSUM2>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  return apply_either_order(
      rewriter, node, [](Rewriter &rw, const Node &n, size_t i) {
        const Node &x = n[i];
        Node p, q;
        if (rw.is_or(n[1 - i], p, q) && (x == p || x == q)) {
          return x;
        }
        return n;
      });
}

// (and (and x y) (not (and x v))) -> (and (and x y) (not v))
Node RewriteRule<RewriteRuleKind::AND_NOT_AND1>::_apply(Rewriter &rewriter,
                                                        const Node &node) {
  return apply_either_order(
      rewriter, node, [](Rewriter &rw, const Node &n, size_t i) {
        const Node &inner = n[i];
        const Node &other = n[1 - i];
        if (inner.kind() != Kind::AND || !is_not_and(other)) {
          return n;
        }
        const Node &x = inner[0];
        const Node &y = inner[1];
        const Node &u = other[0][0];
        const Node &v = other[0][1];
        if (u == x || u == y) {
          Node nv = rw.invert_node(v);
          return rw.mk_node(Kind::AND, {inner, nv});
        }
        if (v == x || v == y) {
          Node nu = rw.invert_node(u);
          return rw.mk_node(Kind::AND, {inner, nu});
        }
        return n;
      });
}

// (and x (not (and x v))) -> (and x (not v))
Node RewriteRule<RewriteRuleKind::AND_NOT_AND2>::_apply(Rewriter &rewriter,
                                                        const Node &node) {
  return apply_either_order(rewriter, node,
                            [](Rewriter &rw, const Node &n, size_t i) {
                              const Node &x = n[i];
                              const Node &other = n[1 - i];
                              if (!is_not_and(other)) {
                                return n;
                              }
                              const Node &u = other[0][0];
                              const Node &v = other[0][1];
                              if (x == u) {
                                Node nv = rw.invert_node(v);
                                return rw.mk_node(Kind::AND, {x, nv});
                              }
                              if (x == v) {
                                Node nu = rw.invert_node(u);
                                return rw.mk_node(Kind::AND, {x, nu});
                              }
                              return n;
                            });
}

namespace {

/** l and r compare the same two operands in opposite directions with the
 * same unsigned or signed less-than. */
bool is_lt_pair(const Node &l, const Node &r) {
  Kind k = l.kind();
  return (k == Kind::BV_ULT || k == Kind::BV_SLT) && r.kind() == k &&
         l[0] == r[1] && l[1] == r[0];
}

}  // namespace

// (and (bvult a b) (bvult b a)) -> false; also bvslt
Node RewriteRule<RewriteRuleKind::AND_BV_LT_FALSE>::_apply(Rewriter &rewriter,
                                                           const Node &node) {
  if (is_lt_pair(node[0], node[1])) {
    return rewriter.nm().mk_value(false);
  }
  return node;
}

// (and (not (bvult a b)) (not (bvult b a))) -> (= a b); also bvslt
Node RewriteRule<RewriteRuleKind::AND_BV_LT>::_apply(Rewriter &rewriter,
                                                     const Node &node) {
  const Node &l = node[0];
  const Node &r = node[1];
  if (l.kind() == Kind::NOT && r.kind() == Kind::NOT &&
      is_lt_pair(l[0], r[0])) {
    return rewriter.mk_node(Kind::EQUAL, {l[0][0], l[0][1]});
  }
  return node;
}

/* --- Negation ------------------------------------------------------------ */

// (not c) -> true or false
Node RewriteRule<RewriteRuleKind::NOT_EVAL>::_apply(Rewriter &rewriter,
                                                    const Node &node) {
  return rewrite::rules::fold_values(rewriter, node);
}

// (not (not x)) -> x
Node RewriteRule<RewriteRuleKind::NOT_NOT>::_apply(Rewriter &,
                                                   const Node &node) {
  return node[0].kind() == Kind::NOT ? node[0][0] : node;
}

// (not (xor a b)), also in core form -> (= a b)
Node RewriteRule<RewriteRuleKind::NOT_XOR>::_apply(Rewriter &rewriter,
                                                   const Node &node) {
  Node a, b;
  if (rewriter.is_xnor(node, a, b)) {
    return rewriter.mk_node(Kind::EQUAL, {a, b});
  }
  return node;
}

// (not (= c b)), Boolean or width 1, c a value -> (= (not c) b)
Node RewriteRule<RewriteRuleKind::NOT_EQUAL_BV1_BOOL>::_apply(
    Rewriter &rewriter, const Node &node) {
  const Node &eq = node[0];
  if (eq.kind() != Kind::EQUAL) {
    return node;
  }
  const Node &a = eq[0];
  const Node &b = eq[1];
  const Type &t = a.type();
  if (!t.is_bool() && !(t.is_bv() && t.bv_size() == 1)) {
    return node;
  }
  // Over two values, a != b is a = ~b.
  if (a.is_value()) {
    Node na = rewriter.invert_node(a);
    return rewriter.mk_node(Kind::EQUAL, {na, b});
  }
  if (b.is_value()) {
    Node nb = rewriter.invert_node(b);
    return rewriter.mk_node(Kind::EQUAL, {a, nb});
  }
  return node;
}

/* --- Eliminations -------------------------------------------------------- */

// (=> a b) -> (not (and a (not b)))
Node RewriteRule<RewriteRuleKind::IMPLIES_ELIM>::_apply(Rewriter &rewriter,
                                                        const Node &node) {
  Node nb = rewriter.invert_node(node[1]);
  Node conj = rewriter.mk_node(Kind::AND, {node[0], nb});
  return rewriter.invert_node(conj);
}

// (or a b) -> (not (and (not a) (not b)))
Node RewriteRule<RewriteRuleKind::OR_ELIM>::_apply(Rewriter &rewriter,
                                                   const Node &node) {
  Node na = rewriter.invert_node(node[0]);
  Node nb = rewriter.invert_node(node[1]);
  Node conj = rewriter.mk_node(Kind::AND, {na, nb});
  return rewriter.invert_node(conj);
}

// (xor a b) -> (and (or a b) (not (and a b)))
Node RewriteRule<RewriteRuleKind::XOR_ELIM>::_apply(Rewriter &rewriter,
                                                    const Node &node) {
  Node disj = rewriter.mk_node(Kind::OR, {node[0], node[1]});
  Node conj = rewriter.mk_node(Kind::AND, {node[0], node[1]});
  Node nconj = rewriter.invert_node(conj);
  return rewriter.mk_node(Kind::AND, {disj, nconj});
}

/* --- Evaluation only ----------------------------------------------------- */

// (=> c1 c2) -> true or false
Node RewriteRule<RewriteRuleKind::IMPLIES_EVAL>::_apply(Rewriter &rewriter,
                                                        const Node &node) {
  return rewrite::rules::fold_values(rewriter, node);
}

// (or c1 c2) -> true or false
Node RewriteRule<RewriteRuleKind::OR_EVAL>::_apply(Rewriter &rewriter,
                                                   const Node &node) {
  return rewrite::rules::fold_values(rewriter, node);
}

// (xor c1 c2) -> true or false
Node RewriteRule<RewriteRuleKind::XOR_EVAL>::_apply(Rewriter &rewriter,
                                                    const Node &node) {
  return rewrite::rules::fold_values(rewriter, node);
}

}  // namespace vexa
