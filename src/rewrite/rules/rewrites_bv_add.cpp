// The addition, bit-wise and and exclusive-or rules.

#include "rewrite/rules/rewrites.h"

#include "bv/bitvector.h"
#include "node/node_manager.h"
#include "rewrite/rewrite_utils.h"
#include "rewrite/rewriter.h"
#include "rewrite/rules/rule_helpers.h"

namespace vexa {

using node::Kind;
using rewrite::apply_either_order;
using rewrite::utils::is_inverted_of;

// Never scheduled: leaves every node as is.
VEXA_RULE_UNCHANGED(BV_ADD_SHL)

namespace {

using rewrite::rules::bv;
using rewrite::rules::combine_values;
using rewrite::rules::is_zero;
using rewrite::rules::lift_ite;
using rewrite::rules::mk2;
using rewrite::rules::width;
using rewrite::rules::zero;

/** A BV_NOT over a node of kind `k`. */
bool is_not_of(const Node &n, Kind k) {
  return n.kind() == Kind::BV_NOT && n[0].kind() == k;
}

}  // namespace

/* --- Addition ------------------------------------------------------------ */

// (bvadd 0 x) -> x, x no value
Node RewriteRule<RewriteRuleKind::BV_ADD_SPECIAL_CONST>::_apply(
    Rewriter &, const Node &node) {
  // Two values are left to the evaluation rule.
  for (size_t i = 0; i < 2; ++i) {
    const Node &x = node[1 - i];
    if (is_zero(node[i]) && !x.is_value()) {
      return x;
    }
  }
  return node;
}

// (bvadd c1 (bvadd c2 x)) -> (bvadd (bvadd c1 c2) x)
Node RewriteRule<RewriteRuleKind::BV_ADD_CONST>::_apply(Rewriter &rewriter,
                                                        const Node &node) {
  return combine_values(rewriter, node, Kind::BV_ADD);
}

// (bvadd a b), width 1 -> (bvxor a b)
Node RewriteRule<RewriteRuleKind::BV_ADD_BV1>::_apply(Rewriter &rewriter,
                                                      const Node &node) {
  if (width(node) != 1) {
    return node;
  }
  return mk2(rewriter, Kind::BV_XOR, node[0], node[1]);
}

// (bvadd x x) -> (bvmul x 2); 0 at width 1
Node RewriteRule<RewriteRuleKind::BV_ADD_SAME>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  if (node[0] != node[1]) {
    return node;
  }
  uint64_t w = width(node);
  if (w == 1) {
    return zero(rewriter, w);
  }
  Node two = rewriter.nm().mk_value(BitVector::from_ui(w, 2));
  return mk2(rewriter, Kind::BV_MUL, node[0], two);
}

// (bvadd x (bvnot x)) -> ones
Node RewriteRule<RewriteRuleKind::BV_ADD_NOT>::_apply(Rewriter &rewriter,
                                                      const Node &node) {
  return apply_either_order(
      rewriter, node, [](Rewriter &rw, const Node &n, size_t i) {
        if (!is_inverted_of(n[i], n[1 - i])) {
          return n;
        }
        return rw.nm().mk_value(BitVector::mk_ones(width(n)));
      });
}

// (bvadd x (bvneg x)), also in core form -> 0
Node RewriteRule<RewriteRuleKind::BV_ADD_NEG>::_apply(Rewriter &rewriter,
                                                      const Node &node) {
  return apply_either_order(rewriter, node,
                            [](Rewriter &rw, const Node &n, size_t i) {
                              Node z;
                              if (rw.is_bv_neg(n[1 - i], z) && z == n[i]) {
                                return zero(rw, width(n));
                              }
                              return n;
                            });
}

// (bvadd x (bvneg (bvmul (bvudiv x y) y))) -> (bvurem x y)
Node RewriteRule<RewriteRuleKind::BV_ADD_UREM>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  // x - (x / y) * y is x % y, also for y = 0.
  return apply_either_order(
      rewriter, node, [](Rewriter &rw, const Node &n, size_t i) {
        const Node &x = n[i];
        const Node &m = n[1 - i];
        Node q, y, prod;
        if (rw.is_bv_neg(m, prod) && prod.kind() == Kind::BV_MUL) {
          if (prod[0].kind() == Kind::BV_UDIV) {
            q = prod[0];
            y = prod[1];
          }
          if (prod[1].kind() == Kind::BV_UDIV) {
            q = prod[1];
            y = prod[0];
          }
        } else if (m.kind() == Kind::BV_MUL) {
          const Node &f = m[0];
          const Node &g = m[1];
          Node t;
          if (rw.is_bv_neg(f, t) && t.kind() == Kind::BV_UDIV) {
            q = t;
            y = g;
          } else if (rw.is_bv_neg(g, t) && t.kind() == Kind::BV_UDIV) {
            q = t;
            y = f;
          } else if (f.kind() == Kind::BV_UDIV && rw.is_bv_neg(g, t)) {
            q = f;
            y = t;
          } else if (g.kind() == Kind::BV_UDIV && rw.is_bv_neg(f, t)) {
            q = g;
            y = t;
          }
        }
        if (q.is_null() || q[0] != x || q[1] != y) {
          return n;
        }
        return mk2(rw, Kind::BV_UREM, x, y);
      });
}

// (bvadd (ite c a b) (ite c d b)) -> (ite c (bvadd a d) (bvadd b b))
Node RewriteRule<RewriteRuleKind::BV_ADD_ITE1>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  return lift_ite(rewriter, node, Kind::BV_ADD);
}

// (bvadd (ite c a b) x), a or b zero -> (ite c (bvadd a x) (bvadd b x))
Node RewriteRule<RewriteRuleKind::BV_ADD_ITE2>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  return apply_either_order(
      rewriter, node, [](Rewriter &rw, const Node &n, size_t i) {
        const Node &ite = n[i];
        const Node &x = n[1 - i];
        if (ite.kind() != Kind::ITE || !(is_zero(ite[1]) || is_zero(ite[2]))) {
          return n;
        }
        Node then_sum = mk2(rw, Kind::BV_ADD, ite[1], x);
        Node else_sum = mk2(rw, Kind::BV_ADD, ite[2], x);
        return rw.mk_node(Kind::ITE, {ite[0], then_sum, else_sum});
      });
}

// (bvneg (bvadd x (bvmul x y))) in core form -> (bvmul x (bvnot y))
Node RewriteRule<RewriteRuleKind::BV_ADD_NEG_MUL>::_apply(Rewriter &rewriter,
                                                          const Node &node) {
  // -(x + x * y) is x * ~y, as ~y is -y - 1.
  Node s;
  if (!rewriter.is_bv_neg(node, s) || s.kind() != Kind::BV_ADD) {
    return node;
  }
  for (size_t i = 0; i < 2; ++i) {
    const Node &x = s[i];
    const Node &m = s[1 - i];
    if (m.kind() != Kind::BV_MUL) {
      continue;
    }
    for (size_t j = 0; j < 2; ++j) {
      if (m[j] == x) {
        Node ny = rewriter.invert_node(m[1 - j]);
        return mk2(rewriter, Kind::BV_MUL, x, ny);
      }
    }
  }
  return node;
}

/* --- Bit-wise and -------------------------------------------------------- */

// (bvand 0 x) -> 0, (bvand ones x) -> x, x no value
Node RewriteRule<RewriteRuleKind::BV_AND_SPECIAL_CONST>::_apply(
    Rewriter &, const Node &node) {
  for (size_t i = 0; i < 2; ++i) {
    const Node &c = node[i];
    const Node &x = node[1 - i];
    if (!c.is_value() || x.is_value()) {
      continue;
    }
    if (bv(c).is_zero()) {
      return c;
    }
    if (bv(c).is_ones()) {
      return x;
    }
  }
  return node;
}

// (bvand c1 (bvand c2 x)) -> (bvand c x), c = c1 & c2
Node RewriteRule<RewriteRuleKind::BV_AND_CONST>::_apply(Rewriter &rewriter,
                                                        const Node &node) {
  return apply_either_order(
      rewriter, node, [](Rewriter &rw, const Node &n, size_t i) {
        const Node &c1 = n[i];
        const Node &inner = n[1 - i];
        if (!c1.is_value() || inner.kind() != Kind::BV_AND) {
          return n;
        }
        size_t j = inner[0].is_value() ? 0 : (inner[1].is_value() ? 1 : 2);
        if (j == 2) {
          return n;
        }
        Node c = rw.nm().mk_value(bv(c1).bvand(bv(inner[j])));
        return mk2(rw, Kind::BV_AND, c, inner[1 - j]);
      });
}

// (bvand x x) -> x
Node RewriteRule<RewriteRuleKind::BV_AND_IDEM1>::_apply(Rewriter &,
                                                        const Node &node) {
  return node[0] == node[1] ? node[0] : node;
}

// (bvand (bvand a b) (bvand a d)) -> (bvand (bvand a b) d)
Node RewriteRule<RewriteRuleKind::BV_AND_IDEM2>::_apply(Rewriter &rewriter,
                                                        const Node &node) {
  return apply_either_order(
      rewriter, node, [](Rewriter &rw, const Node &n, size_t i) {
        const Node &first = n[i];
        const Node &second = n[1 - i];
        if (first.kind() != Kind::BV_AND || second.kind() != Kind::BV_AND) {
          return n;
        }
        const Node &a = first[0];
        const Node &b = first[1];
        const Node &c = second[0];
        const Node &d = second[1];
        if (c == a || c == b) {
          return mk2(rw, Kind::BV_AND, first, d);
        }
        if (d == a || d == b) {
          return mk2(rw, Kind::BV_AND, first, c);
        }
        return n;
      });
}

// (bvand (bvand a b) a) -> (bvand a b)
Node RewriteRule<RewriteRuleKind::BV_AND_IDEM3>::_apply(Rewriter &rewriter,
                                                        const Node &node) {
  return apply_either_order(
      rewriter, node, [](Rewriter &, const Node &n, size_t i) {
        const Node &inner = n[i];
        const Node &x = n[1 - i];
        if (inner.kind() == Kind::BV_AND && (x == inner[0] || x == inner[1])) {
          return inner;
        }
        return n;
      });
}

// (bvand x (bvnot x)) -> 0
Node RewriteRule<RewriteRuleKind::BV_AND_CONTRA1>::_apply(Rewriter &rewriter,
                                                          const Node &node) {
  return apply_either_order(rewriter, node,
                            [](Rewriter &rw, const Node &n, size_t i) {
                              if (!is_inverted_of(n[i], n[1 - i])) {
                                return n;
                              }
                              return zero(rw, width(n));
                            });
}

// (bvand (bvand a b) (bvand (bvnot a) d)) -> 0
Node RewriteRule<RewriteRuleKind::BV_AND_CONTRA2>::_apply(Rewriter &rewriter,
                                                          const Node &node) {
  const Node &l = node[0];
  const Node &r = node[1];
  if (l.kind() != Kind::BV_AND || r.kind() != Kind::BV_AND) {
    return node;
  }
  for (const Node &a : l) {
    for (const Node &c : r) {
      if (is_inverted_of(a, c)) {
        return zero(rewriter, width(node));
      }
    }
  }
  return node;
}

// (bvand (bvand a b) (bvnot a)) -> 0
Node RewriteRule<RewriteRuleKind::BV_AND_CONTRA3>::_apply(Rewriter &rewriter,
                                                          const Node &node) {
  return apply_either_order(
      rewriter, node, [](Rewriter &rw, const Node &n, size_t i) {
        const Node &inner = n[i];
        const Node &x = n[1 - i];
        if (inner.kind() == Kind::BV_AND &&
            (is_inverted_of(inner[0], x) || is_inverted_of(inner[1], x))) {
          return zero(rw, width(n));
        }
        return n;
      });
}

// (bvand (bvand a b) (bvor a q)) -> (bvand a b)
Node RewriteRule<RewriteRuleKind::BV_AND_SUBSUM1>::_apply(Rewriter &rewriter,
                                                          const Node &node) {
  return apply_either_order(
      rewriter, node, [](Rewriter &rw, const Node &n, size_t i) {
        const Node &inner = n[i];
        Node p, q;
        if (inner.kind() != Kind::BV_AND || !rw.is_bv_or(n[1 - i], p, q)) {
          return n;
        }
        const Node &a = inner[0];
        const Node &b = inner[1];
        if (a == p || a == q || b == p || b == q) {
          return inner;
        }
        return n;
      });
}

// (bvand x (bvor x q)) -> x
Node RewriteRule<RewriteRuleKind::BV_AND_SUBSUM2>::_apply(Rewriter &rewriter,
                                                          const Node &node) {
  return apply_either_order(
      rewriter, node, [](Rewriter &rw, const Node &n, size_t i) {
        const Node &x = n[i];
        Node p, q;
        if (rw.is_bv_or(n[1 - i], p, q) && (x == p || x == q)) {
          return x;
        }
        return n;
      });
}

// (bvand (bvnot (bvand a b)) (bvnot (bvand a (bvnot b)))) -> (bvnot a)
Node RewriteRule<RewriteRuleKind::BV_AND_RESOL1>::_apply(Rewriter &rewriter,
                                                         const Node &node) {
  // (~(a & b)) & (~(a & ~b)) is ~a.
  return apply_either_order(
      rewriter, node, [](Rewriter &rw, const Node &n, size_t i) {
        const Node &l = n[i];
        const Node &r = n[1 - i];
        if (!is_not_of(l, Kind::BV_AND) || !is_not_of(r, Kind::BV_AND)) {
          return n;
        }
        const Node &a = l[0][0];
        const Node &b = l[0][1];
        const Node &c = r[0][0];
        const Node &d = r[0][1];
        if ((a == c && is_inverted_of(b, d)) ||
            (a == d && is_inverted_of(b, c))) {
          return Node(rw.invert_node(a));
        }
        if ((b == c && is_inverted_of(a, d)) ||
            (b == d && is_inverted_of(a, c))) {
          return Node(rw.invert_node(b));
        }
        return n;
      });
}

// (bvand (bvand a b) (bvnot (bvand a d))) -> (bvand (bvand a b) (bvnot d))
Node RewriteRule<RewriteRuleKind::BV_AND_NOT_AND1>::_apply(Rewriter &rewriter,
                                                           const Node &node) {
  return apply_either_order(
      rewriter, node, [](Rewriter &rw, const Node &n, size_t i) {
        const Node &first = n[i];
        const Node &other = n[1 - i];
        if (first.kind() != Kind::BV_AND || !is_not_of(other, Kind::BV_AND)) {
          return n;
        }
        const Node &a = first[0];
        const Node &b = first[1];
        const Node &c = other[0][0];
        const Node &d = other[0][1];
        if (c == a || c == b) {
          Node nd = rw.invert_node(d);
          return mk2(rw, Kind::BV_AND, first, nd);
        }
        if (d == a || d == b) {
          Node nc = rw.invert_node(c);
          return mk2(rw, Kind::BV_AND, first, nc);
        }
        return n;
      });
}

// (bvand x (bvnot (bvand x d))) -> (bvand x (bvnot d))
Node RewriteRule<RewriteRuleKind::BV_AND_NOT_AND2>::_apply(Rewriter &rewriter,
                                                           const Node &node) {
  return apply_either_order(rewriter, node,
                            [](Rewriter &rw, const Node &n, size_t i) {
                              const Node &x = n[i];
                              const Node &other = n[1 - i];
                              if (!is_not_of(other, Kind::BV_AND)) {
                                return n;
                              }
                              const Node &c = other[0][0];
                              const Node &d = other[0][1];
                              if (x == c) {
                                Node nd = rw.invert_node(d);
                                return mk2(rw, Kind::BV_AND, x, nd);
                              }
                              if (x == d) {
                                Node nc = rw.invert_node(c);
                                return mk2(rw, Kind::BV_AND, x, nc);
                              }
                              return n;
                            });
}

// (bvand (concat c1 a) (concat b c2)), c1, c2 0 or ones -> 0, s or (concat b a)
Node RewriteRule<RewriteRuleKind::BV_AND_CONCAT>::_apply(Rewriter &rewriter,
                                                         const Node &node) {
  return apply_either_order(
      rewriter, node, [](Rewriter &rw, const Node &n, size_t i) {
        bool neg = n[i].kind() == Kind::BV_NOT;
        if (neg != (n[1 - i].kind() == Kind::BV_NOT)) {
          return n;
        }
        const Node &s = neg ? n[i][0] : n[i];
        const Node &t = neg ? n[1 - i][0] : n[1 - i];
        if (s.kind() != Kind::BV_CONCAT || t.kind() != Kind::BV_CONCAT) {
          return n;
        }
        // s = (concat c1 a), t = (concat b c2), with parts of equal sorts.
        const Node &c1 = s[0];
        const Node &a = s[1];
        const Node &b = t[0];
        const Node &c2 = t[1];
        if (!c1.is_value() || !c2.is_value() || c1.type() != b.type()) {
          return n;
        }
        // Under the negations, ones and zero swap their roles.
        bool lo1 = neg ? bv(c1).is_ones() : bv(c1).is_zero();
        bool hi1 = neg ? bv(c1).is_zero() : bv(c1).is_ones();
        bool lo2 = neg ? bv(c2).is_ones() : bv(c2).is_zero();
        bool hi2 = neg ? bv(c2).is_zero() : bv(c2).is_ones();
        if (lo1 && lo2) {
          return zero(rw, width(n));
        }
        if (lo1 && hi2) {
          return n[i];
        }
        if (hi1 && hi2) {
          Node ba = mk2(rw, Kind::BV_CONCAT, b, a);
          return Node(rw.invert_node_if(neg, ba));
        }
        return n;
      });
}

// (bvand x (bvxor x q)) -> (bvand x (bvnot q)); with (bvnot x) -> .. q
Node RewriteRule<RewriteRuleKind::BV_AND_XOR>::_apply(Rewriter &rewriter,
                                                      const Node &node) {
  // x & (x ^ q) is x & ~q, and ~x & (x ^ q) is ~x & q.
  return apply_either_order(rewriter, node,
                            [](Rewriter &rw, const Node &n, size_t i) {
                              const Node &xr = n[i];
                              const Node &x = n[1 - i];
                              if (xr.kind() != Kind::BV_XOR) {
                                return n;
                              }
                              const Node &p = xr[0];
                              const Node &q = xr[1];
                              if (x == p) {
                                Node nq = rw.invert_node(q);
                                return mk2(rw, Kind::BV_AND, x, nq);
                              }
                              if (x == q) {
                                Node np = rw.invert_node(p);
                                return mk2(rw, Kind::BV_AND, x, np);
                              }
                              Node np = rw.invert_node(p);
                              if (x == np) {
                                return mk2(rw, Kind::BV_AND, x, q);
                              }
                              Node nq = rw.invert_node(q);
                              if (x == nq) {
                                return mk2(rw, Kind::BV_AND, x, p);
                              }
                              return n;
                            });
}

// (bvand x (bvnot (bvxor x q))) -> (bvand x q); with (bvnot x) -> .. ~q
Node RewriteRule<RewriteRuleKind::BV_AND_XNOR>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  // x & ~(x ^ q) is x & q, and ~x & ~(x ^ q) is ~x & ~q.
  return apply_either_order(rewriter, node,
                            [](Rewriter &rw, const Node &n, size_t i) {
                              const Node &xn = n[i];
                              const Node &x = n[1 - i];
                              if (!is_not_of(xn, Kind::BV_XOR)) {
                                return n;
                              }
                              const Node &p = xn[0][0];
                              const Node &q = xn[0][1];
                              if (x == p) {
                                return mk2(rw, Kind::BV_AND, x, q);
                              }
                              if (x == q) {
                                return mk2(rw, Kind::BV_AND, x, p);
                              }
                              Node np = rw.invert_node(p);
                              if (x == np) {
                                Node nq = rw.invert_node(q);
                                return mk2(rw, Kind::BV_AND, x, nq);
                              }
                              Node nq = rw.invert_node(q);
                              if (x == nq) {
                                return mk2(rw, Kind::BV_AND, x, np);
                              }
                              return n;
                            });
}

/* --- Exclusive or -------------------------------------------------------- */

// (bvxor x x) -> 0
Node RewriteRule<RewriteRuleKind::BV_XOR_SAME>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  if (node[0] != node[1]) {
    return node;
  }
  return zero(rewriter, width(node));
}

// (bvxor 0 x) -> x, (bvxor ones x) -> (bvnot x), x no value
Node RewriteRule<RewriteRuleKind::BV_XOR_SPECIAL_CONST>::_apply(
    Rewriter &rewriter, const Node &node) {
  for (size_t i = 0; i < 2; ++i) {
    const Node &c = node[i];
    const Node &x = node[1 - i];
    if (!c.is_value() || x.is_value()) {
      continue;
    }
    if (bv(c).is_zero()) {
      return x;
    }
    if (bv(c).is_ones()) {
      return rewriter.invert_node(x);
    }
  }
  return node;
}

// (bvxor (bvnot a) b) -> (bvnot (bvxor a b)); both negated -> (bvxor a b)
Node RewriteRule<RewriteRuleKind::BV_XOR_NOT>::_apply(Rewriter &rewriter,
                                                      const Node &node) {
  bool n0 = node[0].kind() == Kind::BV_NOT;
  bool n1 = node[1].kind() == Kind::BV_NOT;
  if (!n0 && !n1) {
    return node;
  }
  const Node &a = n0 ? node[0][0] : node[0];
  const Node &b = n1 ? node[1][0] : node[1];
  Node res = mk2(rewriter, Kind::BV_XOR, a, b);
  return rewriter.invert_node_if(n0 != n1, res);
}

}  // namespace vexa
