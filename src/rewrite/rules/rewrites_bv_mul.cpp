// The multiplication, negation and shift rules.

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

// Never scheduled (would undo NORM_BV_CONCAT_BV_NOT): leaves every node as is.
VEXA_RULE_UNCHANGED(BV_NOT_BV_CONCAT)

namespace {

using rewrite::rules::bv;
using rewrite::rules::combine_values;
using rewrite::rules::is_zero;
using rewrite::rules::mk2;
using rewrite::rules::width;
using rewrite::rules::zero;

Node mk_neg(Rewriter &rw, const Node &x) {
  return rw.mk_node(Kind::BV_NEG, {x});
}

/** The index of the first operand that is a value with `pred`, or 2. */
template <class Pred>
size_t value_index(const Node &node, Pred pred) {
  for (size_t i = 0; i < 2; ++i) {
    if (node[i].is_value() && pred(bv(node[i]))) {
      return i;
    }
  }
  return 2;
}

/** (op 0 x) -> 0 and (op x 0) -> x for x not a value. */
Node shift_special_const(const Node &node) {
  const Node &a = node[0];
  const Node &b = node[1];
  if (is_zero(a) && !b.is_value()) {
    return a;
  }
  if (is_zero(b) && !a.is_value()) {
    return a;
  }
  return node;
}

}  // namespace

/* --- Multiplication ------------------------------------------------------ */

// The special values of bvmul also fire over two values.

// (bvmul 0 x) -> 0
Node RewriteRule<RewriteRuleKind::BV_MUL_ZERO>::_apply(Rewriter &,
                                                       const Node &node) {
  size_t i = value_index(node, [](const BitVector &c) { return c.is_zero(); });
  return i < 2 ? node[i] : node;
}

// (bvmul 1 x) -> x
Node RewriteRule<RewriteRuleKind::BV_MUL_ONE>::_apply(Rewriter &,
                                                      const Node &node) {
  size_t i = value_index(node, [](const BitVector &c) { return c.is_one(); });
  return i < 2 ? node[1 - i] : node;
}

// (bvmul ones x) -> (bvneg x)
Node RewriteRule<RewriteRuleKind::BV_MUL_ONES>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  size_t i = value_index(node, [](const BitVector &c) { return c.is_ones(); });
  return i < 2 ? mk_neg(rewriter, node[1 - i]) : node;
}

// (bvmul 2^k x) -> (bvshl x k); (bvmul -2^k x) -> (bvshl (bvneg x) k)
Node RewriteRule<RewriteRuleKind::BV_MUL_POW2>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  size_t i = node[0].is_value() ? 0 : (node[1].is_value() ? 1 : 2);
  if (i == 2) {
    return node;
  }
  const BitVector &c = bv(node[i]);
  const Node &x = node[1 - i];
  uint64_t w = width(node);
  // The exponent is below w, so it fits the width.
  if (c.is_power_of_two()) {
    Node k =
        rewriter.nm().mk_value(BitVector::from_ui(w, c.count_trailing_zeros()));
    return mk2(rewriter, Kind::BV_SHL, x, k);
  }
  BitVector nc = c.bvneg();
  if (nc.is_power_of_two()) {
    Node k = rewriter.nm().mk_value(
        BitVector::from_ui(w, nc.count_trailing_zeros()));
    Node nx = mk_neg(rewriter, x);
    return mk2(rewriter, Kind::BV_SHL, nx, k);
  }
  return node;
}

// (bvmul c1 (bvmul c2 x)) -> (bvmul (bvmul c1 c2) x)
Node RewriteRule<RewriteRuleKind::BV_MUL_CONST>::_apply(Rewriter &rewriter,
                                                        const Node &node) {
  return combine_values(rewriter, node, Kind::BV_MUL);
}

// (bvmul a b), width 1 -> (bvand a b)
Node RewriteRule<RewriteRuleKind::BV_MUL_BV1>::_apply(Rewriter &rewriter,
                                                      const Node &node) {
  if (width(node) != 1) {
    return node;
  }
  return mk2(rewriter, Kind::BV_AND, node[0], node[1]);
}

// (bvmul (bvshl c1 s) c2) -> (bvshl (bvmul c1 c2) s)
Node RewriteRule<RewriteRuleKind::BV_MUL_CONST_SHL>::_apply(Rewriter &rewriter,
                                                            const Node &node) {
  return apply_either_order(rewriter, node,
                            [](Rewriter &rw, const Node &n, size_t i) {
                              const Node &shl = n[i];
                              const Node &c2 = n[1 - i];
                              if (shl.kind() != Kind::BV_SHL ||
                                  !shl[0].is_value() || !c2.is_value()) {
                                return n;
                              }
                              Node c = mk2(rw, Kind::BV_MUL, shl[0], c2);
                              return mk2(rw, Kind::BV_SHL, c, shl[1]);
                            });
}

// (bvmul c (bvadd a b)), a or b a value -> (bvadd (bvmul c a) (bvmul c b))
Node RewriteRule<RewriteRuleKind::BV_MUL_CONST_ADD>::_apply(Rewriter &rewriter,
                                                            const Node &node) {
  return apply_either_order(rewriter, node,
                            [](Rewriter &rw, const Node &n, size_t i) {
                              const Node &c = n[i];
                              const Node &sum = n[1 - i];
                              if (!c.is_value() || sum.kind() != Kind::BV_ADD ||
                                  !(sum[0].is_value() || sum[1].is_value())) {
                                return n;
                              }
                              Node ca = mk2(rw, Kind::BV_MUL, c, sum[0]);
                              Node cb = mk2(rw, Kind::BV_MUL, c, sum[1]);
                              return mk2(rw, Kind::BV_ADD, ca, cb);
                            });
}

// (bvmul (ite c a b) x), a or b zero -> (ite c (bvmul a x) (bvmul b x))
Node RewriteRule<RewriteRuleKind::BV_MUL_ITE>::_apply(Rewriter &rewriter,
                                                      const Node &node) {
  return apply_either_order(
      rewriter, node, [](Rewriter &rw, const Node &n, size_t i) {
        const Node &ite = n[i];
        const Node &x = n[1 - i];
        if (ite.kind() != Kind::ITE || !(is_zero(ite[1]) || is_zero(ite[2]))) {
          return n;
        }
        Node then_mul = mk2(rw, Kind::BV_MUL, ite[1], x);
        Node else_mul = mk2(rw, Kind::BV_MUL, ite[2], x);
        return rw.mk_node(Kind::ITE, {ite[0], then_mul, else_mul});
      });
}

// (bvmul (bvneg a) b) -> (bvneg (bvmul a b)); both negated -> (bvmul a b)
Node RewriteRule<RewriteRuleKind::BV_MUL_NEG>::_apply(Rewriter &rewriter,
                                                      const Node &node) {
  Node a, b;
  bool neg0 = rewriter.is_bv_neg(node[0], a);
  bool neg1 = rewriter.is_bv_neg(node[1], b);
  if (neg0 && neg1) {
    return mk2(rewriter, Kind::BV_MUL, a, b);
  }
  if (neg0) {
    Node m = mk2(rewriter, Kind::BV_MUL, a, node[1]);
    return mk_neg(rewriter, m);
  }
  if (neg1) {
    Node m = mk2(rewriter, Kind::BV_MUL, node[0], b);
    return mk_neg(rewriter, m);
  }
  return node;
}

/* --- Bit-wise not -------------------------------------------------------- */

// (bvnot (bvnot x)) -> x
Node RewriteRule<RewriteRuleKind::BV_NOT_BV_NOT>::_apply(Rewriter &,
                                                         const Node &node) {
  if (node[0].kind() == Kind::BV_NOT) {
    return node[0][0];
  }
  return node;
}

// (bvnot (bvneg z)), also in core form -> (bvadd z ones)
Node RewriteRule<RewriteRuleKind::BV_NOT_BV_NEG>::_apply(Rewriter &rewriter,
                                                         const Node &node) {
  // ~(-z) is z - 1.
  Node z;
  if (!rewriter.is_bv_neg(node[0], z)) {
    return node;
  }
  Node ones = rewriter.nm().mk_value(BitVector::mk_ones(width(node)));
  return mk2(rewriter, Kind::BV_ADD, z, ones);
}

/* --- Shifts -------------------------------------------------------------- */

// A node over two values is left to the evaluation rule.

// (bvashr 0 x) -> 0, (bvashr x 0) -> x, x no value
Node RewriteRule<RewriteRuleKind::BV_ASHR_SPECIAL_CONST>::_apply(
    Rewriter &, const Node &node) {
  return shift_special_const(node);
}

// (bvshl 0 x) -> 0, (bvshl x 0) -> x, x no value
Node RewriteRule<RewriteRuleKind::BV_SHL_SPECIAL_CONST>::_apply(
    Rewriter &, const Node &node) {
  return shift_special_const(node);
}

// (bvlshr 0 x) -> 0, (bvlshr x 0) -> x, x no value
Node RewriteRule<RewriteRuleKind::BV_SHR_SPECIAL_CONST>::_apply(
    Rewriter &, const Node &node) {
  return shift_special_const(node);
}

// (bvlshr x x) -> 0
Node RewriteRule<RewriteRuleKind::BV_SHR_SAME>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  // x < 2^x, so x >> x is 0.
  if (node[0] != node[1]) {
    return node;
  }
  return zero(rewriter, width(node));
}

// (bvlshr x y), x and y negations of each other -> (bvlshr ones y)
Node RewriteRule<RewriteRuleKind::BV_SHR_NOT>::_apply(Rewriter &rewriter,
                                                      const Node &node) {
  // b < 2^b: ~b has every bit from position b up set, as ones has.
  if (!is_inverted_of(node[0], node[1])) {
    return node;
  }
  Node ones = rewriter.nm().mk_value(BitVector::mk_ones(width(node)));
  return mk2(rewriter, Kind::BV_SHR, ones, node[1]);
}

}  // namespace vexa
