// The equality rules.

#include "rewrite/rules/rewrites.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "bv/bitvector.h"
#include "fp/floating_point.h"
#include "fp/rounding_mode.h"
#include "node/node_manager.h"
#include "rewrite/rewrite_utils.h"
#include "rewrite/rewriter.h"

namespace vexa {

using node::Kind;
using rewrite::apply_either_order;
using rewrite::utils::is_always_disequal;

namespace {

// Rewrites an equality into a constant or an equivalent formula, one pattern per rule, and hands
// the node back as it came when the pattern is absent. The rules keep no state between calls.
// Equality is symmetric, so where the two sides play different roles both assignments are
// considered, through apply_either_order, a loop over i and 1 - i, or a search for the matching
// index. New terms are built with the rewriter's mk_node, new values directly with the node
// manager. Rules that break a comparison with a bit-vector value into pieces collect the
// equalities in a list and join them with mk_conjunction.
bool is_bv_value(const Node &n) {
  return n.is_value() && n.type().is_bv();
}

/** The left-nested conjunction of `list`, which is not empty. */
Node mk_conjunction(Rewriter &rw, const std::vector<Node> &list) {
  // The first element seeds the result, so a one-element list comes back without an AND around it.
  // Three elements e0, e1, e2 give (and (and e0 e1) e2).
  Node res = list[0];
  for (size_t i = 1; i < list.size(); ++i) {
    res = rw.mk_node(Kind::AND, {res, list[i]});
  }
  return res;
}

/**
 * `y`, a bvand tree or the bvnot of one, is all ones exactly when every leaf
 * of the tree is: one equality per distinct leaf, in depth-first order with
 * operand 1 first.
 */
Node split_all_ones(Rewriter &rw, const Node &y) {
  // Both bvnot and bvand keep the width, so this one value fits leaves at any depth.
  Node ones = rw.nm().mk_value(BitVector::mk_ones(y.type().bv_size()));
  // The stripped bvnot leaves no trace in the result, so the caller must pair y with the right
  // constant: ones for a bvand, 0 for the bvnot of one. In both cases the condition left to
  // express is that t is all ones.
  const Node &t = y.kind() == Kind::BV_NOT ? y[0] : y;
  // An explicit stack keeps a deep bvand chain from using up the call stack.
  std::vector<Node> stack{t};
  std::unordered_set<Node> visited;
  std::vector<Node> eqs;
  while (!stack.empty()) {
    Node s = stack.back();
    stack.pop_back();
    // A subterm reached through several parents is expanded once. A second visit would only repeat
    // equalities, and with heavy sharing the number of paths can grow exponentially.
    if (!visited.insert(s).second) {
      continue;
    }
    if (s.kind() == Kind::BV_AND) {
      // Operand 1 is pushed last and so popped first: (bvand (bvand a b) c) yields the equalities
      // for c, b, a in that order.
      stack.push_back(s[0]);
      stack.push_back(s[1]);
    } else {
      eqs.push_back(rw.mk_node(Kind::EQUAL, {s, ones}));
    }
  }
  // The walk ends in at least one leaf, t itself if it is no bvand, so the list is never empty
  // here.
  return mk_conjunction(rw, eqs);
}

}  // namespace

/* --- Evaluation and identity --------------------------------------------- */

// (= c1 c2) over values -> true or false
Node RewriteRule<RewriteRuleKind::EQUAL_EVAL>::_apply(Rewriter &rewriter,
                                                      const Node &node) {
  const Node &a = node[0];
  const Node &b = node[1];
  if (!a.is_value() || !b.is_value()) {
    return node;
  }
  // The operands of an equality share a sort, so the type of a decides how both values are read.
  const Type &type = a.type();
  bool res;
  if (type.is_bool()) {
    res = a.value<bool>() == b.value<bool>();
  } else if (type.is_bv()) {
    res = a.value<BitVector>() == b.value<BitVector>();
  } else if (type.is_fp()) {
    res = a.value<FloatingPoint>() == b.value<FloatingPoint>();
  } else if (type.is_rm()) {
    res = a.value<RoundingMode>() == b.value<RoundingMode>();
  } else if (type.is_uninterpreted()) {
    res = a.value<std::string>() == b.value<std::string>();
  } else {
    // Values of other sorts are not decided here. The early return is needed because res has not
    // been set on this path.
    return node;
  }
  return rewriter.nm().mk_value(res);
}

// (= x x) -> true
Node RewriteRule<RewriteRuleKind::EQUAL_TRUE>::_apply(Rewriter &rewriter,
                                                      const Node &node) {
  // This holds for floating-point operands as well, NaN included: = is identity in SMT-LIB, unlike
  // fp.eq.
  if (node[0] == node[1]) {
    return rewriter.nm().mk_value(true);
  }
  return node;
}

// (= x y), x and y never equal -> false
Node RewriteRule<RewriteRuleKind::EQUAL_FALSE>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  // A negative answer does not mean that the operands are equal, only that they were not found to
  // differ, so the node is then kept rather than turned into true.
  if (is_always_disequal(rewriter.nm(), node[0], node[1])) {
    return rewriter.nm().mk_value(false);
  }
  return node;
}

/* --- Negation ------------------------------------------------------------ */

// (= (not a) (not b)), also bvnot, bvneg, fp.neg -> (= a b)
Node RewriteRule<RewriteRuleKind::EQUAL_INV>::_apply(Rewriter &rewriter,
                                                     const Node &node) {
  const Node &a = node[0];
  const Node &b = node[1];
  // Both sides must carry the same negation. Each of these maps is one-to-one, so dropping it on
  // both sides keeps the truth value. A negation on one side only is left alone.
  if ((a.is_inverted() && b.is_inverted()) ||
      (a.kind() == Kind::BV_NEG && b.kind() == Kind::BV_NEG) ||
      (a.kind() == Kind::FP_NEG && b.kind() == Kind::FP_NEG)) {
    return rewriter.mk_node(Kind::EQUAL, {a[0], b[0]});
  }
  return node;
}

/* --- If-then-else -------------------------------------------------------- */

// (= (ite c a b) (ite c a d)) -> (ite c (= a a) (= b d))
Node RewriteRule<RewriteRuleKind::EQUAL_ITE>::_apply(Rewriter &rewriter,
                                                     const Node &node) {
  return apply_either_order(
      rewriter, node, [](Rewriter &rw, const Node &n, size_t i) -> Node {
        const Node &p = n[i];
        const Node &q = n[1 - i];
        // An ite under a negation is matched too: pp and qq are the bare ites, and the flags
        // remember which side has to get its negation back.
        bool pneg = p.is_inverted();
        bool qneg = q.is_inverted();
        const Node &pp = pneg ? p[0] : p;
        const Node &qq = qneg ? q[0] : q;
        // With the same condition on both sides, both ites pick the same branch, which is what
        // allows comparing then with then and else with else.
        if (pp.kind() != Kind::ITE || qq.kind() != Kind::ITE ||
            pp[0] != qq[0]) {
          return n;
        }
        // One pair of branches has to coincide. Otherwise one equality would be traded for two
        // without either becoming trivial.
        if (pp[1] != qq[1] && pp[2] != qq[2]) {
          return n;
        }
        // The negation moves into the branches before they are compared. For (= (not (ite c a b))
        // (ite c a d)) the then side becomes (= (not a) a), which is never true, and the else side
        // (= (not b) d).
        Node t1 = rw.invert_node_if(pneg, pp[1]);
        Node e1 = rw.invert_node_if(pneg, pp[2]);
        Node t2 = rw.invert_node_if(qneg, qq[1]);
        Node e2 = rw.invert_node_if(qneg, qq[2]);
        Node eq_then = rw.mk_node(Kind::EQUAL, {t1, t2});
        Node eq_else = rw.mk_node(Kind::EQUAL, {e1, e2});
        return rw.mk_node(Kind::ITE, {pp[0], eq_then, eq_else});
      });
}

// (= (ite c y e) y) -> (or c (= y e)); (= (ite c t y) y) likewise
Node RewriteRule<RewriteRuleKind::EQUAL_ITE_SAME>::_apply(Rewriter &rewriter,
                                                          const Node &node) {
  return apply_either_order(rewriter, node,
                            [](Rewriter &rw, const Node &n, size_t i) -> Node {
                              const Node &ite = n[i];
                              const Node &y = n[1 - i];
                              if (ite.kind() != Kind::ITE) {
                                return n;
                              }
                              // If the condition holds, the ite is y and the equality is true; if
                              // not, everything depends on the other branch.
                              if (ite[1] == y) {
                                Node eq = rw.mk_node(Kind::EQUAL, {y, ite[2]});
                                return rw.mk_node(Kind::OR, {ite[0], eq});
                              }
                              // Here y is picked when the condition fails, so the negated
                              // condition is what settles the equality.
                              if (ite[2] == y) {
                                Node eq = rw.mk_node(Kind::EQUAL, {y, ite[1]});
                                Node cond = rw.invert_node(ite[0]);
                                return rw.mk_node(Kind::OR, {cond, eq});
                              }
                              return n;
                            });
}

// (= (not (ite c y e)) y) -> (and (not c) (= y (not e)))
Node RewriteRule<RewriteRuleKind::EQUAL_ITE_INVERTED>::_apply(
    Rewriter &rewriter, const Node &node) {
  return apply_either_order(
      rewriter, node, [](Rewriter &rw, const Node &n, size_t i) -> Node {
        const Node &neg = n[i];
        const Node &y = n[1 - i];
        if (!neg.is_inverted() || neg[0].kind() != Kind::ITE) {
          return n;
        }
        const Node &ite = neg[0];
        // If the condition holds, the left side is the negation of y and cannot equal y. The
        // condition therefore has to fail, and the negated else branch has to equal y.
        if (ite[1] == y) {
          Node branch = rw.invert_node(ite[2]);
          Node eq = rw.mk_node(Kind::EQUAL, {y, branch});
          Node cond = rw.invert_node(ite[0]);
          return rw.mk_node(Kind::AND, {cond, eq});
        }
        // Mirrored case: the else branch now gives the contradiction, so the condition must hold.
        if (ite[2] == y) {
          Node branch = rw.invert_node(ite[1]);
          Node eq = rw.mk_node(Kind::EQUAL, {y, branch});
          return rw.mk_node(Kind::AND, {ite[0], eq});
        }
        return n;
      });
}

// (= (ite c t e) y), t never y, Boolean -> (and (not c) (= e y))
Node RewriteRule<RewriteRuleKind::EQUAL_ITE_DIS_BV1>::_apply(Rewriter &rewriter,
                                                             const Node &node) {
  return apply_either_order(
      rewriter, node, [](Rewriter &rw, const Node &n, size_t i) -> Node {
        const Node &ite = n[i];
        const Node &y = n[1 - i];
        // Despite the BV1 in the rule's name, only a Boolean ite is accepted; one over bit-vectors
        // of width 1 stays as it is.
        if (ite.kind() != Kind::ITE || !ite.type().is_bool()) {
          return n;
        }
        // A then branch that can never be y leaves the else branch as the only way to satisfy the
        // equality, which requires the condition to be false.
        if (is_always_disequal(rw.nm(), ite[1], y)) {
          Node eq = rw.mk_node(Kind::EQUAL, {ite[2], y});
          Node cond = rw.invert_node(ite[0]);
          return rw.mk_node(Kind::AND, {cond, eq});
        }
        if (is_always_disequal(rw.nm(), ite[2], y)) {
          Node eq = rw.mk_node(Kind::EQUAL, {ite[1], y});
          return rw.mk_node(Kind::AND, {ite[0], eq});
        }
        return n;
      });
}

// (= v (ite c v w)), v != w values -> c; (= w (ite c v w)) -> (not c)
Node RewriteRule<RewriteRuleKind::EQUAL_ITE_LIFT_COND>::_apply(
    Rewriter &rewriter, const Node &node) {
  for (size_t i = 0; i < 2; ++i) {
    const Node &v = node[i];
    const Node &ite = node[1 - i];
    // Moves on instead of returning, so that the other operand still gets its turn as the value.
    if (!v.is_value() || ite.kind() != Kind::ITE) {
      continue;
    }
    const Node &t = ite[1];
    const Node &e = ite[2];
    // With equal branches the equality does not depend on the condition.
    if (!t.is_value() || !e.is_value() || t == e) {
      continue;
    }
    // Both branches are values and differ, so the value tells which one was taken: (= 5 (ite c 5
    // 7)) gives c and (= 7 (ite c 5 7)) gives (not c). A value such as 6 matches neither branch
    // and the node stays.
    if (v == t) {
      return ite[0];
    }
    if (v == e) {
      return rewriter.mk_node(Kind::NOT, {ite[0]});
    }
  }
  return node;
}

/* --- Arithmetic cancellation --------------------------------------------- */

// (= (bvadd a b) a) -> (= b 0)
Node RewriteRule<RewriteRuleKind::EQUAL_BV_ADD>::_apply(Rewriter &rewriter,
                                                        const Node &node) {
  return apply_either_order(
      rewriter, node, [](Rewriter &rw, const Node &n, size_t i) -> Node {
        const Node &add = n[i];
        const Node &y = n[1 - i];
        if (add.kind() != Kind::BV_ADD) {
          return n;
        }
        Node zero = rw.nm().mk_value(BitVector::mk_zero(add.type().bv_size()));
        // Subtracting y from both sides is exact modulo 2^w even if the sum wraps: at width 4, 9 +
        // b = 9 holds only for b = 0.
        if (add[0] == y) {
          return rw.mk_node(Kind::EQUAL, {add[1], zero});
        }
        if (add[1] == y) {
          return rw.mk_node(Kind::EQUAL, {add[0], zero});
        }
        return n;
      });
}

// (= (bvadd a b) (bvadd a d)) -> (= b d)
Node RewriteRule<RewriteRuleKind::EQUAL_BV_ADD_ADD>::_apply(Rewriter &rewriter,
                                                            const Node &node) {
  return apply_either_order(
      rewriter, node, [](Rewriter &rw, const Node &n, size_t i) -> Node {
        const Node &l = n[i];
        const Node &r = n[1 - i];
        if (l.kind() != Kind::BV_ADD || r.kind() != Kind::BV_ADD) {
          return n;
        }
        const Node &a = l[0];
        const Node &b = l[1];
        const Node &c = r[0];
        const Node &d = r[1];
        // As bvadd is commutative, a shared summand can sit in four pairings. The first match
        // cancels one summand per side: (= (bvadd a b) (bvadd b a)) matches at a == d and gives (=
        // b b).
        if (a == c) {
          return rw.mk_node(Kind::EQUAL, {b, d});
        }
        if (a == d) {
          return rw.mk_node(Kind::EQUAL, {b, c});
        }
        if (b == c) {
          return rw.mk_node(Kind::EQUAL, {a, d});
        }
        if (b == d) {
          return rw.mk_node(Kind::EQUAL, {a, c});
        }
        return n;
      });
}

// (= (bvsub a b) y), also in core form -> (= a (bvadd b y))
Node RewriteRule<RewriteRuleKind::EQUAL_BV_SUB>::_apply(Rewriter &rewriter,
                                                        const Node &node) {
  return apply_either_order(
      rewriter, node, [](Rewriter &rw, const Node &n, size_t i) -> Node {
        Node a, b;
        // a and b are filled in by is_bv_sub and may be used only after it has succeeded.
        if (!rw.is_bv_sub(n[i], a, b)) {
          return n;
        }
        // Adding b to both sides is exact modulo 2^w: at width 4, a - 3 = 14 becomes a = 3 + 14,
        // which is 1, and 1 - 3 is 14 again.
        Node sum = rw.mk_node(Kind::BV_ADD, {b, n[1 - i]});
        return rw.mk_node(Kind::EQUAL, {a, sum});
      });
}

// (= (bvmul x (bvudiv a x)) 0) -> (or (= x 0) (bvugt x a))
Node RewriteRule<RewriteRuleKind::EQUAL_BV_MUL_UDIV_ZERO>::_apply(
    Rewriter &rewriter, const Node &node) {
  // Index 2 stands for no match. Finding a bvmul also shows that the equality is over bit-vectors,
  // which reading the other side as a BitVector below relies on.
  size_t im = node[0].kind() == Kind::BV_MUL
                  ? 0
                  : (node[1].kind() == Kind::BV_MUL ? 1 : 2);
  if (im == 2) {
    return node;
  }
  const Node &mul = node[im];
  const Node &zero = node[1 - im];
  if (!zero.is_value() || !zero.value<BitVector>().is_zero()) {
    return node;
  }
  // The quotient may be either factor. If both factors are divisions, only factor 0 is tried as
  // the quotient.
  size_t iu = mul[0].kind() == Kind::BV_UDIV
                  ? 0
                  : (mul[1].kind() == Kind::BV_UDIV ? 1 : 2);
  if (iu == 2) {
    return node;
  }
  const Node &udiv = mul[iu];
  const Node &x = mul[1 - iu];
  // The divisor has to be the other factor. For x other than 0 the product is then at most the
  // dividend, so it cannot wrap around to 0.
  if (udiv[1] != x) {
    return node;
  }
  // x * (a / x) is 0 exactly when x is 0 (a / 0 is all ones) or the
  // quotient is 0.
  Node eq = rewriter.mk_node(Kind::EQUAL, {x, zero});
  // The quotient is 0 exactly when the divisor exceeds the dividend: with dividend 5, x = 7 gives
  // 5 / 7 = 0, while x = 5 gives 1 and the product 5.
  Node gt = rewriter.mk_node(Kind::BV_UGT, {x, udiv[0]});
  return rewriter.mk_node(Kind::OR, {eq, gt});
}

/* --- Comparison with values ---------------------------------------------- */

// (= v y), v true, false, 0 or ones -> y, (not y), (= a b) or per leaf
Node RewriteRule<RewriteRuleKind::EQUAL_SPECIAL_CONST>::_apply(
    Rewriter &rewriter, const Node &node) {
  return apply_either_order(
      rewriter, node, [](Rewriter &rw, const Node &n, size_t i) -> Node {
        const Node &v = n[i];
        const Node &y = n[1 - i];
        // An equality over two values is skipped, as EQUAL_EVAL decides it.
        if (!v.is_value() || y.is_value()) {
          return n;
        }
        const Type &type = v.type();
        if (type.is_bool()) {
          return v.value<bool>() ? y : rw.invert_node(y);
        }
        if (!type.is_bv()) {
          return n;
        }
        const BitVector &bv = v.value<BitVector>();
        if (bv.is_zero()) {
          // An xor is 0 exactly when its operands agree in all bits.
          if (y.kind() == Kind::BV_XOR) {
            return rw.mk_node(Kind::EQUAL, {y[0], y[1]});
          }
          // The bvnot is 0 exactly when the bvand below it is all ones, so this case splits per
          // leaf just like the comparison with ones.
          if (y.kind() == Kind::BV_NOT && y[0].kind() == Kind::BV_AND) {
            return split_all_ones(rw, y);
          }
          return n;
        }
        if (bv.is_ones()) {
          if (y.kind() == Kind::BV_AND) {
            return split_all_ones(rw, y);
          }
          Node a, b;
          // An xnor bit is 1 where the operands agree, so all ones means that they are equal.
          if (rw.is_bv_xnor(y, a, b)) {
            return rw.mk_node(Kind::EQUAL, {a, b});
          }
        }
        return n;
      });
}

// (= c (bvand a b)) or (= c (bvor a b)) -> one equality per run of c
Node RewriteRule<RewriteRuleKind::EQUAL_CONST>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  return apply_either_order(
      rewriter, node, [](Rewriter &rw, const Node &n, size_t i) -> Node {
        const Node &c = n[i];
        const Node &y = n[1 - i];
        if (!is_bv_value(c)) {
          return n;
        }
        const BitVector &cv = c.value<BitVector>();
        // These values form a single run, so the slices would span the full width and nothing
        // would be split.
        if (cv.is_zero() || cv.is_ones()) {
          return n;
        }
        Node a, b;
        bool is_and = y.kind() == Kind::BV_AND;
        if (is_and) {
          a = y[0];
          b = y[1];
        } else if (!rw.is_bv_or(y, a, b)) {
          return n;
        }
        // Each run of equal bits of c constrains the same slice of a and b.
        NodeManager &nm = rw.nm();
        // Walks c from the top bit down: done counts the bits covered so far, and rest holds the w
        // - done low bits still to do. For c = 1100 and a bvand, the first round has len 2, hi 3,
        // lo 2 and requires 11 of both slices. The second has hi 1, lo 0 and requires 00 of their
        // conjunction.
        uint64_t w = cv.size();
        uint64_t done = 0;
        BitVector rest = cv;
        std::vector<Node> eqs;
        while (done < w) {
          uint64_t m = rest.size();
          bool ones = rest.bit(m - 1);
          // The run includes the top bit just read, so len is at least 1 and the loop makes
          // progress in each round.
          uint64_t len =
              ones ? rest.count_leading_ones() : rest.count_leading_zeros();
          uint64_t hi = w - 1 - done;
          uint64_t lo = w - done - len;
          Node xa = rw.mk_node(Kind::BV_EXTRACT, {a}, {hi, lo});
          Node xb = rw.mk_node(Kind::BV_EXTRACT, {b}, {hi, lo});
          // A 1 in a conjunction forces a 1 in both operands, which gives two separate equalities.
          // A 0 leaves open which operand is 0, so the slices stay combined in one equality. For a
          // disjunction 0 and 1 swap roles.
          if (ones) {
            Node v = nm.mk_value(BitVector::mk_ones(len));
            if (is_and) {
              eqs.push_back(rw.mk_node(Kind::EQUAL, {v, xa}));
              eqs.push_back(rw.mk_node(Kind::EQUAL, {v, xb}));
            } else {
              Node o = rw.mk_node(Kind::BV_OR, {xa, xb});
              eqs.push_back(rw.mk_node(Kind::EQUAL, {v, o}));
            }
          } else {
            Node v = nm.mk_value(BitVector::mk_zero(len));
            if (is_and) {
              Node o = rw.mk_node(Kind::BV_AND, {xa, xb});
              eqs.push_back(rw.mk_node(Kind::EQUAL, {v, o}));
            } else {
              eqs.push_back(rw.mk_node(Kind::EQUAL, {v, xa}));
              eqs.push_back(rw.mk_node(Kind::EQUAL, {v, xb}));
            }
          }
          // On the last run len equals m, and the unsigned m - 1 - len would wrap around. Nothing
          // of rest is needed by then.
          if (len < m) {
            rest.ibvextract(m - 1 - len, 0);
          }
          done += len;
        }
        return mk_conjunction(rw, eqs);
      });
}

// (= (= x v) y), width 1, v a value -> (= x (ite y v (bvnot v)))
Node RewriteRule<RewriteRuleKind::EQUAL_EQUAL_CONST_BV1>::_apply(
    Rewriter &rewriter, const Node &node) {
  return apply_either_order(
      rewriter, node, [](Rewriter &rw, const Node &n, size_t i) -> Node {
        const Node &e = n[i];
        const Node &y = n[1 - i];
        // Checking one operand is enough, as both share a sort. Width 1 is essential: only there
        // does x differing from v pin x to a single other value.
        if (e.kind() != Kind::EQUAL || !e[0].type().is_bv() ||
            e[0].type().bv_size() != 1) {
          return n;
        }
        // If both operands are values, the first is taken as v and the second plays x, which is
        // still correct.
        size_t iv = e[0].is_value() ? 0 : (e[1].is_value() ? 1 : 2);
        if (iv == 2) {
          return n;
        }
        const Node &x = e[1 - iv];
        NodeManager &nm = rw.nm();
        Node v = nm.mk_value(e[iv].value<BitVector>());
        Node other = nm.mk_value(e[iv].value<BitVector>().is_one()
                                     ? BitVector::mk_false()
                                     : BitVector::mk_true());
        // y says whether x is v, so it can select the value of x: (= (= x #b1) y) becomes (= x
        // (ite y #b1 #b0)).
        Node ite = rw.mk_node(Kind::ITE, {y, v, other});
        return rw.mk_node(Kind::EQUAL, {x, ite});
      });
}

// (= (bvadd a c1) c2) -> (= a c2 - c1)
Node RewriteRule<RewriteRuleKind::EQUAL_CONST_BV_ADD>::_apply(
    Rewriter &rewriter, const Node &node) {
  return apply_either_order(
      rewriter, node, [](Rewriter &rw, const Node &n, size_t i) -> Node {
        const Node &add = n[i];
        const Node &c = n[1 - i];
        if (add.kind() != Kind::BV_ADD || !c.is_value()) {
          return n;
        }
        for (size_t j = 0; j < 2; ++j) {
          if (add[j].is_value()) {
            // The difference is taken modulo 2^w: at width 4, a + 3 = 1 gives a = 1 - 3 = 14, and
            // 14 + 3 wraps to 1.
            Node d = rw.nm().mk_value(
                c.value<BitVector>().bvsub(add[j].value<BitVector>()));
            return rw.mk_node(Kind::EQUAL, {add[1 - j], d});
          }
        }
        return n;
      });
}

// (= (bvmul a c1) c2), c1 odd -> (= a c2 * c1^-1)
Node RewriteRule<RewriteRuleKind::EQUAL_CONST_BV_MUL>::_apply(
    Rewriter &rewriter, const Node &node) {
  return apply_either_order(
      rewriter, node, [](Rewriter &rw, const Node &n, size_t i) -> Node {
        const Node &mul = n[i];
        const Node &c = n[1 - i];
        if (mul.kind() != Kind::BV_MUL || !c.is_value()) {
          return n;
        }
        // Only an odd factor has an inverse modulo 2^w.
        for (size_t j = 0; j < 2; ++j) {
          // The lowest bit tells whether the factor is odd. At width 4, a * 3 = 5 uses the inverse
          // 11, since 3 * 11 = 33 is 1 modulo 16, and gives a = 5 * 11 = 55, that is 7. An even
          // factor leaves the node as it is.
          if (mul[j].is_value() && mul[j].value<BitVector>().lsb()) {
            Node d = rw.nm().mk_value(c.value<BitVector>().bvmul(
                mul[j].value<BitVector>().bvmodinv()));
            return rw.mk_node(Kind::EQUAL, {mul[1 - j], d});
          }
        }
        return n;
      });
}

// (= c (bvnot a)) -> (= (bvnot c) a)
Node RewriteRule<RewriteRuleKind::EQUAL_CONST_BV_NOT>::_apply(
    Rewriter &rewriter, const Node &node) {
  return apply_either_order(rewriter, node,
                            [](Rewriter &rw, const Node &n, size_t i) -> Node {
                              const Node &c = n[i];
                              const Node &neg = n[1 - i];
                              if (!c.is_value() || neg.kind() != Kind::BV_NOT) {
                                return n;
                              }
                              // bvnot undoes itself, so it can move over to the value: 0011 =
                              // (bvnot a) becomes 1100 = a.
                              Node nc = rw.mk_node(Kind::BV_NOT, {c});
                              return rw.mk_node(Kind::EQUAL, {nc, neg[0]});
                            });
}

// (= #b1 (bvcomp a b)) -> (= a b); (= #b0 (bvcomp a b)) -> distinct
Node RewriteRule<RewriteRuleKind::EQUAL_BV_COMP_BV1>::_apply(Rewriter &rewriter,
                                                             const Node &node) {
  for (size_t i = 0; i < 2; ++i) {
    const Node &v = node[i];
    const Node &comp = node[1 - i];
    if (!v.is_value() || comp.kind() != Kind::BV_COMP) {
      continue;
    }
    // bvcomp has width 1, so a value that is not #b1 must be #b0, which says that the operands
    // differ.
    if (v.value<BitVector>().is_true()) {
      return rewriter.mk_node(Kind::EQUAL, {comp[0], comp[1]});
    }
    return rewriter.mk_node(Kind::DISTINCT, {comp[0], comp[1]});
  }
  return node;
}

// (= 0 (bvudiv ones x)) -> false
Node RewriteRule<RewriteRuleKind::EQUAL_BV_UDIV1>::_apply(Rewriter &rewriter,
                                                          const Node &node) {
  // The sort is checked first because the loop reads a value operand as a BitVector before it
  // looks at the kind of the other side.
  if (!node[0].type().is_bv()) {
    return node;
  }
  // ones / x is never 0: x = 0 gives ones, any other x a quotient >= 1.
  for (size_t i = 0; i < 2; ++i) {
    const Node &zero = node[i];
    const Node &udiv = node[1 - i];
    if (zero.is_value() && zero.value<BitVector>().is_zero() &&
        udiv.kind() == Kind::BV_UDIV && udiv[0].is_value() &&
        udiv[0].value<BitVector>().is_ones()) {
      // At width 4 the quotient 15 / x goes down no further than 15 / 15 = 1, so no x satisfies
      // the equality.
      return rewriter.nm().mk_value(false);
    }
  }
  return node;
}

/* --- Never scheduled ----------------------------------------------------- */

// Never scheduled: leaves every node as is.
VEXA_RULE_UNCHANGED(EQUAL_BV_CONCAT)

}  // namespace vexa
