// The floating-point rules.

#include "rewrite/rules/rewrites.h"

#include "bv/bitvector.h"
#include "node/node_manager.h"
#include "rewrite/rewriter.h"
#include "rewrite/rules/rule_helpers.h"

namespace vexa {

using node::Kind;

namespace {

/** Whether `node` is an absolute value or a negation. */
bool is_abs_or_neg(const Node &node) {
  return node.kind() == Kind::FP_ABS || node.kind() == Kind::FP_NEG;
}

/**
 * The predicate `kind` over x for (kind (fp.abs x)) and (kind (fp.neg x)):
 * the class of a value does not depend on its sign.
 */
Node strip_sign(Rewriter &rewriter, const Node &node, Kind kind) {
  if (!is_abs_or_neg(node[0])) {
    return node;
  }
  return rewriter.mk_node(kind, {node[0][0]});
}

}  // namespace

/* --- Evaluation ---------------------------------------------------------- */

// The value of the node once every child of it is a value.
#define VEXA_FP_EVAL(kind)                                            \
  Node RewriteRule<RewriteRuleKind::kind>::_apply(Rewriter &rewriter, \
                                                  const Node &node) { \
    return rewrite::rules::fold_values(rewriter, node);               \
  }

// (fp.abs c) -> its value
VEXA_FP_EVAL(FP_ABS_EVAL)
// (fp.add rm c1 c2) -> its value
VEXA_FP_EVAL(FP_ADD_EVAL)
// (fp.div rm c1 c2) -> its value
VEXA_FP_EVAL(FP_DIV_EVAL)
// (fp.fma rm c1 c2 c3) -> its value
VEXA_FP_EVAL(FP_FMA_EVAL)
// (fp.isInfinite c) -> true or false
VEXA_FP_EVAL(FP_IS_INF_EVAL)
// (fp.isNaN c) -> true or false
VEXA_FP_EVAL(FP_IS_NAN_EVAL)
// (fp.isNegative c) -> true or false
VEXA_FP_EVAL(FP_IS_NEG_EVAL)
// (fp.isNormal c) -> true or false
VEXA_FP_EVAL(FP_IS_NORM_EVAL)
// (fp.isPositive c) -> true or false
VEXA_FP_EVAL(FP_IS_POS_EVAL)
// (fp.isSubnormal c) -> true or false
VEXA_FP_EVAL(FP_IS_SUBNORM_EVAL)
// (fp.isZero c) -> true or false
VEXA_FP_EVAL(FP_IS_ZERO_EVAL)
// (fp.leq c1 c2) -> true or false
VEXA_FP_EVAL(FP_LEQ_EVAL)
// (fp.lt c1 c2) -> true or false
VEXA_FP_EVAL(FP_LT_EVAL)
// (fp.mul rm c1 c2) -> its value
VEXA_FP_EVAL(FP_MUL_EVAL)
// (fp.neg c) -> its value
VEXA_FP_EVAL(FP_NEG_EVAL)
// (fp.rem c1 c2) -> its value
VEXA_FP_EVAL(FP_REM_EVAL)
// (fp.roundToIntegral rm c) -> its value
VEXA_FP_EVAL(FP_RTI_EVAL)
// (fp.sqrt rm c) -> its value
VEXA_FP_EVAL(FP_SQRT_EVAL)
// ((_ to_fp e s) c) over the bits of c -> its value
VEXA_FP_EVAL(FP_TO_FP_FROM_BV_EVAL)
// ((_ to_fp e s) rm c) over a float c -> its value
VEXA_FP_EVAL(FP_TO_FP_FROM_FP_EVAL)
// ((_ to_fp e s) rm c), c a signed integer -> its value
VEXA_FP_EVAL(FP_TO_FP_FROM_SBV_EVAL)
// ((_ to_fp_unsigned e s) rm c) -> its value
VEXA_FP_EVAL(FP_TO_FP_FROM_UBV_EVAL)

#undef VEXA_FP_EVAL

/* --- Simplification ------------------------------------------------------ */

// (fp.abs (fp.abs x)), (fp.abs (fp.neg x)) -> (fp.abs x)
Node RewriteRule<RewriteRuleKind::FP_ABS_ABS_NEG>::_apply(Rewriter &rewriter,
                                                          const Node &node) {
  return strip_sign(rewriter, node, Kind::FP_ABS);
}

// (fp.isInfinite (fp.abs x)) or of (fp.neg x) -> (fp.isInfinite x)
Node RewriteRule<RewriteRuleKind::FP_IS_INF_ABS_NEG>::_apply(Rewriter &rewriter,
                                                             const Node &node) {
  return strip_sign(rewriter, node, Kind::FP_IS_INF);
}

// (fp.isNaN (fp.abs x)) or of (fp.neg x) -> (fp.isNaN x)
Node RewriteRule<RewriteRuleKind::FP_IS_NAN_ABS_NEG>::_apply(Rewriter &rewriter,
                                                             const Node &node) {
  return strip_sign(rewriter, node, Kind::FP_IS_NAN);
}

// (fp.isNormal (fp.abs x)) or of (fp.neg x) -> (fp.isNormal x)
Node RewriteRule<RewriteRuleKind::FP_IS_NORM_ABS_NEG>::_apply(
    Rewriter &rewriter, const Node &node) {
  return strip_sign(rewriter, node, Kind::FP_IS_NORMAL);
}

// (fp.isSubnormal (fp.abs x)), of (fp.neg x) -> (fp.isSubnormal x)
Node RewriteRule<RewriteRuleKind::FP_IS_SUBNORM_ABS_NEG>::_apply(
    Rewriter &rewriter, const Node &node) {
  return strip_sign(rewriter, node, Kind::FP_IS_SUBNORMAL);
}

// (fp.isZero (fp.abs x)) or of (fp.neg x) -> (fp.isZero x)
Node RewriteRule<RewriteRuleKind::FP_IS_ZERO_ABS_NEG>::_apply(
    Rewriter &rewriter, const Node &node) {
  return strip_sign(rewriter, node, Kind::FP_IS_ZERO);
}

// (fp.leq x x) -> (not (fp.isNaN x))
Node RewriteRule<RewriteRuleKind::FP_LEQ_EQ>::_apply(Rewriter &rewriter,
                                                     const Node &node) {
  if (node[0] != node[1]) {
    return node;
  }
  Node isnan = rewriter.mk_node(Kind::FP_IS_NAN, {node[0]});
  return rewriter.invert_node(isnan);
}

// (fp.lt x x) -> false
Node RewriteRule<RewriteRuleKind::FP_LT_EQ>::_apply(Rewriter &rewriter,
                                                    const Node &node) {
  if (node[0] != node[1]) {
    return node;
  }
  return rewriter.nm().mk_value(false);
}

// (fp.min x x) -> x
Node RewriteRule<RewriteRuleKind::FP_MIN_EQ>::_apply(Rewriter &,
                                                     const Node &node) {
  return node[0] == node[1] ? node[0] : node;
}

// (fp.max x x) -> x
Node RewriteRule<RewriteRuleKind::FP_MAX_EQ>::_apply(Rewriter &,
                                                     const Node &node) {
  return node[0] == node[1] ? node[0] : node;
}

// (fp.neg (fp.neg x)) -> x
Node RewriteRule<RewriteRuleKind::FP_NEG_NEG>::_apply(Rewriter &,
                                                      const Node &node) {
  return node[0].kind() == Kind::FP_NEG ? node[0][0] : node;
}

// A remainder r of x by y has |r| <= |y| / 2, ties having gone to an even
// quotient, so dividing it by y again leaves it as it is.
// (fp.rem (fp.rem x y) y) -> (fp.rem x y)
Node RewriteRule<RewriteRuleKind::FP_REM_SAME_DIV>::_apply(Rewriter &,
                                                           const Node &node) {
  const Node &inner = node[0];
  if (inner.kind() == Kind::FP_REM && inner[1] == node[1]) {
    return inner;
  }
  return node;
}

// The sign of the divisor only flips the sign of the quotient.
// (fp.rem x (fp.abs y)), (fp.rem x (fp.neg y)) -> (fp.rem x y)
Node RewriteRule<RewriteRuleKind::FP_REM_ABS_NEG>::_apply(Rewriter &rewriter,
                                                          const Node &node) {
  if (!is_abs_or_neg(node[1])) {
    return node;
  }
  return rewriter.mk_node(Kind::FP_REM, {node[0], node[1][0]});
}

// The remainder takes the sign of the dividend, a zero remainder included.
// (fp.rem (fp.neg x) y) -> (fp.neg (fp.rem x y))
Node RewriteRule<RewriteRuleKind::FP_REM_NEG>::_apply(Rewriter &rewriter,
                                                      const Node &node) {
  if (node[0].kind() != Kind::FP_NEG) {
    return node;
  }
  Node rem = rewriter.mk_node(Kind::FP_REM, {node[0][0], node[1]});
  return rewriter.mk_node(Kind::FP_NEG, {rem});
}

/* --- Elimination --------------------------------------------------------- */

// (to_fp rm b), b of width 1 -> (ite (= b #b1) (fp.neg u) u), u unsigned
Node RewriteRule<RewriteRuleKind::FP_TO_FP_FROM_SBV_BV1_ELIM>::_apply(
    Rewriter &rewriter, const Node &node) {
  const Node &b = node[1];
  if (b.type().bv_size() != 1) {
    return node;
  }
  // As a signed integer #b1 is -1 and #b0 is 0.
  Node u =
      rewriter.mk_node(Kind::FP_TO_FP_FROM_UBV, {node[0], b}, node.indices());
  Node is_one = rewriter.mk_node(
      Kind::EQUAL, {b, rewriter.nm().mk_value(BitVector::mk_one(1))});
  Node neg = rewriter.mk_node(Kind::FP_NEG, {u});
  return rewriter.mk_node(Kind::ITE, {is_one, neg, u});
}

// (fp.eq a b) -> no NaN among a, b and (a = b or both zero)
Node RewriteRule<RewriteRuleKind::FP_EQUAL_ELIM>::_apply(Rewriter &rewriter,
                                                         const Node &node) {
  const Node &a = node[0];
  const Node &b = node[1];
  Node nan_a = rewriter.mk_node(Kind::FP_IS_NAN, {a});
  Node not_nan_a = rewriter.invert_node(nan_a);
  Node nan_b = rewriter.mk_node(Kind::FP_IS_NAN, {b});
  Node not_nan_b = rewriter.invert_node(nan_b);
  Node no_nan = rewriter.mk_node(Kind::AND, {not_nan_a, not_nan_b});
  // Term equality holds for two NaNs and fails for +0 and -0: the NaN
  // guard and the zero case below mend both.
  Node same = rewriter.mk_node(Kind::EQUAL, {a, b});
  Node zero_a = rewriter.mk_node(Kind::FP_IS_ZERO, {a});
  Node zero_b = rewriter.mk_node(Kind::FP_IS_ZERO, {b});
  Node zeros = rewriter.mk_node(Kind::AND, {zero_a, zero_b});
  Node equal = rewriter.mk_node(Kind::OR, {same, zeros});
  return rewriter.mk_node(Kind::AND, {no_nan, equal});
}

// (fp s e m) -> ((_ to_fp |e| |m|+1) (concat s e m))
Node RewriteRule<RewriteRuleKind::FP_FP_ELIM>::_apply(Rewriter &rewriter,
                                                      const Node &node) {
  uint64_t we = node[1].type().bv_size();
  uint64_t wm = node[2].type().bv_size();
  Node em = rewriter.mk_node(Kind::BV_CONCAT, {node[1], node[2]});
  Node bits = rewriter.mk_node(Kind::BV_CONCAT, {node[0], em});
  return rewriter.mk_node(Kind::FP_TO_FP_FROM_BV, {bits}, {we, wm + 1});
}

// (fp.geq a b) -> (fp.leq b a)
Node RewriteRule<RewriteRuleKind::FP_GEQ_ELIM>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  return rewriter.mk_node(Kind::FP_LEQ, {node[1], node[0]});
}

// (fp.gt a b) -> (fp.lt b a)
Node RewriteRule<RewriteRuleKind::FP_GT_ELIM>::_apply(Rewriter &rewriter,
                                                      const Node &node) {
  return rewriter.mk_node(Kind::FP_LT, {node[1], node[0]});
}

// (fp.sub rm a b) -> (fp.add rm a (fp.neg b))
Node RewriteRule<RewriteRuleKind::FP_SUB_ELIM>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  Node neg = rewriter.mk_node(Kind::FP_NEG, {node[2]});
  return rewriter.mk_node(Kind::FP_ADD, {node[0], node[1], neg});
}

}  // namespace vexa
