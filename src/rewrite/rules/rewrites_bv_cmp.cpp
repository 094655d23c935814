// The comparison, division and remainder rules.

#include "rewrite/rules/rewrites.h"

#include "bv/bitvector.h"
#include "node/node_manager.h"
#include "rewrite/rewriter.h"
#include "rewrite/rules/rule_helpers.h"

namespace vexa {

using node::Kind;

namespace {

using rewrite::rules::lift_ite;
using rewrite::rules::mk2;
using rewrite::rules::value;
using rewrite::rules::width;

/** (not (= a b)), the equality built first. */
Node mk_diseq(Rewriter &rw, const Node &a, const Node &b) {
  Node eq = mk2(rw, Kind::EQUAL, a, b);
  return rw.invert_node(eq);
}

/**
 * The special-value rules apply to nodes with exactly one value operand:
 * its index, or -1.
 */
int single_value_index(const Node &node) {
  bool v0 = node[0].is_value();
  bool v1 = node[1].is_value();
  if (v0 == v1) {
    return -1;
  }
  return v0 ? 0 : 1;
}

}  // namespace

/* --- Special values ------------------------------------------------------ */

// (bvslt max x), (bvslt x min) -> false; (bvslt min x), (bvslt x max) -> !=
Node RewriteRule<RewriteRuleKind::BV_SLT_SPECIAL_CONST>::_apply(
    Rewriter &rewriter, const Node &node) {
  int i = single_value_index(node);
  if (i < 0) {
    return node;
  }
  const BitVector &c = node[i].value<BitVector>();
  if (i == 0) {
    // Nothing is greater than max_signed; min_signed is below all others.
    if (c.is_max_signed()) {
      return rewriter.nm().mk_value(false);
    }
    if (c.is_min_signed()) {
      return mk_diseq(rewriter, node[0], node[1]);
    }
  } else {
    if (c.is_max_signed()) {
      return mk_diseq(rewriter, node[0], node[1]);
    }
    if (c.is_min_signed()) {
      return rewriter.nm().mk_value(false);
    }
  }
  return node;
}

// (bvult ones x), (bvult x 0) -> false; (bvult x 1) -> (= x 0); else !=
Node RewriteRule<RewriteRuleKind::BV_ULT_SPECIAL_CONST>::_apply(
    Rewriter &rewriter, const Node &node) {
  int i = single_value_index(node);
  if (i < 0) {
    return node;
  }
  const BitVector &c = node[i].value<BitVector>();
  if (i == 0) {
    if (c.is_zero()) {
      return mk_diseq(rewriter, node[0], node[1]);
    }
    if (c.is_ones()) {
      return rewriter.nm().mk_value(false);
    }
  } else {
    if (c.is_zero()) {
      return rewriter.nm().mk_value(false);
    }
    if (c.is_one()) {
      Node zero = value(rewriter, BitVector::mk_zero(c.size()));
      return mk2(rewriter, Kind::EQUAL, node[0], zero);
    }
    if (c.is_ones()) {
      return mk_diseq(rewriter, node[0], node[1]);
    }
  }
  return node;
}

// (bvudiv x 0) -> ones, x / 1 -> x, x / 2^k -> (bvlshr x k); 0 / x -> ite
Node RewriteRule<RewriteRuleKind::BV_UDIV_SPECIAL_CONST>::_apply(
    Rewriter &rewriter, const Node &node) {
  int i = single_value_index(node);
  if (i < 0) {
    return node;
  }
  const BitVector &c = node[i].value<BitVector>();
  uint64_t w = c.size();
  if (i == 0) {
    if (c.is_zero()) {
      // Division by zero gives ones, and 0 / x is 0 otherwise.
      const Node &x = node[1];
      Node eq = mk2(rewriter, Kind::EQUAL, x, node[0]);
      Node ones = value(rewriter, BitVector::mk_ones(w));
      return rewriter.mk_node(Kind::ITE, {eq, ones, node[0]});
    }
    return node;
  }
  const Node &x = node[0];
  if (c.is_zero()) {
    return value(rewriter, BitVector::mk_ones(w));
  }
  if (c.is_one()) {
    return x;
  }
  if (c.is_power_of_two()) {
    Node k = value(rewriter, BitVector::from_ui(w, c.count_trailing_zeros()));
    return mk2(rewriter, Kind::BV_SHR, x, k);
  }
  return node;
}

// (bvurem 0 x), (bvurem x 1) -> 0, x % 0 -> x, x % 2^k -> its low k bits
Node RewriteRule<RewriteRuleKind::BV_UREM_SPECIAL_CONST>::_apply(
    Rewriter &rewriter, const Node &node) {
  int i = single_value_index(node);
  if (i < 0) {
    return node;
  }
  const BitVector &c = node[i].value<BitVector>();
  uint64_t w = c.size();
  if (i == 0) {
    // 0 % x is 0, also for x = 0.
    return c.is_zero() ? node[0] : node;
  }
  const Node &x = node[0];
  if (c.is_zero()) {
    return x;
  }
  if (c.is_one()) {
    return value(rewriter, BitVector::mk_zero(w));
  }
  if (c.is_power_of_two()) {
    uint64_t k = c.count_trailing_zeros();
    Node low = rewriter.mk_node(Kind::BV_EXTRACT, {x}, {k - 1, 0});
    return rewriter.mk_node(Kind::BV_ZERO_EXTEND, {low}, {w - k});
  }
  return node;
}

/* --- Identical operands -------------------------------------------------- */

// (bvslt x x) -> false
Node RewriteRule<RewriteRuleKind::BV_SLT_SAME>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  return node[0] == node[1] ? rewriter.nm().mk_value(false) : node;
}

// (bvult x x) -> false
Node RewriteRule<RewriteRuleKind::BV_ULT_SAME>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  return node[0] == node[1] ? rewriter.nm().mk_value(false) : node;
}

// (bvudiv x x) -> (ite (= x 0) ones 1)
Node RewriteRule<RewriteRuleKind::BV_UDIV_SAME>::_apply(Rewriter &rewriter,
                                                        const Node &node) {
  if (node[0] != node[1]) {
    return node;
  }
  const Node &x = node[0];
  uint64_t w = width(x);
  Node zero = value(rewriter, BitVector::mk_zero(w));
  Node eq = mk2(rewriter, Kind::EQUAL, x, zero);
  Node ones = value(rewriter, BitVector::mk_ones(w));
  Node one = value(rewriter, BitVector::mk_one(w));
  return rewriter.mk_node(Kind::ITE, {eq, ones, one});
}

// (bvurem x x) -> 0
Node RewriteRule<RewriteRuleKind::BV_UREM_SAME>::_apply(Rewriter &rewriter,
                                                        const Node &node) {
  if (node[0] != node[1]) {
    return node;
  }
  return value(rewriter, BitVector::mk_zero(width(node)));
}

/* --- Width one ----------------------------------------------------------- */

// (bvslt a b), width 1 -> (= (bvand a (bvnot b)) #b1)
Node RewriteRule<RewriteRuleKind::BV_SLT_BV1>::_apply(Rewriter &rewriter,
                                                      const Node &node) {
  if (width(node[0]) != 1) {
    return node;
  }
  // Over one bit, #b1 is -1 and the only value below #b0.
  Node nb = rewriter.invert_node(node[1]);
  Node conj = mk2(rewriter, Kind::BV_AND, node[0], nb);
  return mk2(rewriter, Kind::EQUAL, conj,
             value(rewriter, BitVector::mk_one(1)));
}

// (bvult a b), width 1 -> (= (bvand (bvnot a) b) #b1)
Node RewriteRule<RewriteRuleKind::BV_ULT_BV1>::_apply(Rewriter &rewriter,
                                                      const Node &node) {
  if (width(node[0]) != 1) {
    return node;
  }
  Node na = rewriter.invert_node(node[0]);
  Node conj = mk2(rewriter, Kind::BV_AND, na, node[1]);
  return mk2(rewriter, Kind::EQUAL, conj,
             value(rewriter, BitVector::mk_one(1)));
}

// (bvudiv a b), width 1 -> (bvnot (bvand (bvnot a) b))
Node RewriteRule<RewriteRuleKind::BV_UDIV_BV1>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  if (width(node[0]) != 1) {
    return node;
  }
  // a / #b1 is a, a / #b0 is #b1: a | ~b.
  Node na = rewriter.invert_node(node[0]);
  Node conj = mk2(rewriter, Kind::BV_AND, na, node[1]);
  return rewriter.invert_node(conj);
}

// (bvurem a b), width 1 -> (bvand a (bvnot b))
Node RewriteRule<RewriteRuleKind::BV_UREM_BV1>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  if (width(node[0]) != 1) {
    return node;
  }
  // a % #b1 is #b0, a % #b0 is a.
  Node nb = rewriter.invert_node(node[1]);
  return mk2(rewriter, Kind::BV_AND, node[0], nb);
}

/* --- If-then-else lifting ------------------------------------------------ */

// (bvslt (ite c a b) (ite c a e)) -> (ite c (bvslt a a) (bvslt b e))
Node RewriteRule<RewriteRuleKind::BV_SLT_ITE>::_apply(Rewriter &rewriter,
                                                      const Node &node) {
  return lift_ite(rewriter, node, Kind::BV_SLT);
}

// (bvult (ite c a b) (ite c a e)) -> (ite c (bvult a a) (bvult b e))
Node RewriteRule<RewriteRuleKind::BV_ULT_ITE>::_apply(Rewriter &rewriter,
                                                      const Node &node) {
  return lift_ite(rewriter, node, Kind::BV_ULT);
}

// (bvudiv (ite c a b) (ite c a e)) -> (ite c (bvudiv a a) (bvudiv b e))
Node RewriteRule<RewriteRuleKind::BV_UDIV_ITE>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  return lift_ite(rewriter, node, Kind::BV_UDIV);
}

/* --- Concatenations ------------------------------------------------------ */

// (bvslt (concat a l) (concat b l)) -> (bvslt a b)
Node RewriteRule<RewriteRuleKind::BV_SLT_CONCAT>::_apply(Rewriter &rewriter,
                                                         const Node &node) {
  const Node &l = node[0];
  const Node &r = node[1];
  if (l.kind() != Kind::BV_CONCAT || r.kind() != Kind::BV_CONCAT ||
      l[1] != r[1]) {
    return node;
  }
  // The high parts carry the sign; with equal low parts they decide.
  return mk2(rewriter, Kind::BV_SLT, l[0], r[0]);
}

// (bvult (concat h a) (concat h b)) -> (bvult a b); equal low parts likewise
Node RewriteRule<RewriteRuleKind::BV_ULT_CONCAT>::_apply(Rewriter &rewriter,
                                                         const Node &node) {
  const Node &l = node[0];
  const Node &r = node[1];
  if (l.kind() != Kind::BV_CONCAT || r.kind() != Kind::BV_CONCAT) {
    return node;
  }
  if (l[0] == r[0]) {
    return mk2(rewriter, Kind::BV_ULT, l[1], r[1]);
  }
  if (l[1] == r[1]) {
    return mk2(rewriter, Kind::BV_ULT, l[0], r[0]);
  }
  return node;
}

/* --- Other rules --------------------------------------------------------- */

// (bvslt 0 (bvudiv c y)), c >= 0 -> (and (bvule y c) (bvult 0 y))
Node RewriteRule<RewriteRuleKind::BV_SLT_BV_UDIV1>::_apply(Rewriter &rewriter,
                                                           const Node &node) {
  const Node &zero = node[0];
  const Node &div = node[1];
  if (!zero.is_value() || !zero.value<BitVector>().is_zero() ||
      div.kind() != Kind::BV_UDIV || !div[0].is_value() ||
      div[0].value<BitVector>().msb()) {
    return node;
  }
  // With c non-negative, c / y is non-negative for y > 0, and positive
  // exactly when y <= c; c / 0 is ones, which is negative.
  const Node &c = div[0];
  const Node &y = div[1];
  Node le = mk2(rewriter, Kind::BV_ULE, y, c);
  Node pos = mk2(rewriter, Kind::BV_ULT, zero, y);
  return mk2(rewriter, Kind::AND, le, pos);
}

// (bvudiv x 2^k) -> (concat 0 ((_ extract w-1 k) x))
Node RewriteRule<RewriteRuleKind::BV_UDIV_POW2>::_apply(Rewriter &rewriter,
                                                        const Node &node) {
  const Node &c = node[1];
  if (!c.is_value() || !c.value<BitVector>().is_power_of_two()) {
    return node;
  }
  const Node &x = node[0];
  uint64_t w = width(x);
  uint64_t k = c.value<BitVector>().count_trailing_zeros();
  Node high = rewriter.mk_node(Kind::BV_EXTRACT, {x}, {w - 1, k});
  if (k == 0) {
    return high;
  }
  Node zero = value(rewriter, BitVector::mk_zero(k));
  return mk2(rewriter, Kind::BV_CONCAT, zero, high);
}

}  // namespace vexa
