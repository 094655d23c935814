// The floating-point rules.

#include "rewrite/rules/rewrites.h"

#include "bv/bitvector.h"
#include "fp/floating_point.h"
#include "fp/rounding_mode.h"
#include "node/node_manager.h"
#include "rewrite/rewriter.h"

namespace vexa {

using node::Kind;

namespace {

bool all_values(const Node &node) {
  for (const Node &c : node) {
    if (!c.is_value()) {
      return false;
    }
  }
  return true;
}

const FloatingPoint &fp(const Node &node) {
  return node.value<FloatingPoint>();
}

RoundingMode rm(const Node &node) {
  return node.value<RoundingMode>();
}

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

Node RewriteRule<RewriteRuleKind::FP_ABS_EVAL>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  if (!all_values(node)) {
    return node;
  }
  return rewriter.nm().mk_value(fp(node[0]).fpabs());
}

Node RewriteRule<RewriteRuleKind::FP_ADD_EVAL>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  if (!all_values(node)) {
    return node;
  }
  return rewriter.nm().mk_value(fp(node[1]).fpadd(rm(node[0]), fp(node[2])));
}

Node RewriteRule<RewriteRuleKind::FP_DIV_EVAL>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  if (!all_values(node)) {
    return node;
  }
  return rewriter.nm().mk_value(fp(node[1]).fpdiv(rm(node[0]), fp(node[2])));
}

Node RewriteRule<RewriteRuleKind::FP_FMA_EVAL>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  if (!all_values(node)) {
    return node;
  }
  return rewriter.nm().mk_value(
      fp(node[1]).fpfma(rm(node[0]), fp(node[2]), fp(node[3])));
}

Node RewriteRule<RewriteRuleKind::FP_IS_INF_EVAL>::_apply(Rewriter &rewriter,
                                                          const Node &node) {
  if (!all_values(node)) {
    return node;
  }
  return rewriter.nm().mk_value(fp(node[0]).fpisinf());
}

Node RewriteRule<RewriteRuleKind::FP_IS_NAN_EVAL>::_apply(Rewriter &rewriter,
                                                          const Node &node) {
  if (!all_values(node)) {
    return node;
  }
  return rewriter.nm().mk_value(fp(node[0]).fpisnan());
}

Node RewriteRule<RewriteRuleKind::FP_IS_NEG_EVAL>::_apply(Rewriter &rewriter,
                                                          const Node &node) {
  if (!all_values(node)) {
    return node;
  }
  return rewriter.nm().mk_value(fp(node[0]).fpisneg());
}

Node RewriteRule<RewriteRuleKind::FP_IS_NORM_EVAL>::_apply(Rewriter &rewriter,
                                                           const Node &node) {
  if (!all_values(node)) {
    return node;
  }
  return rewriter.nm().mk_value(fp(node[0]).fpisnormal());
}

Node RewriteRule<RewriteRuleKind::FP_IS_POS_EVAL>::_apply(Rewriter &rewriter,
                                                          const Node &node) {
  if (!all_values(node)) {
    return node;
  }
  return rewriter.nm().mk_value(fp(node[0]).fpispos());
}

Node RewriteRule<RewriteRuleKind::FP_IS_SUBNORM_EVAL>::_apply(
    Rewriter &rewriter, const Node &node) {
  if (!all_values(node)) {
    return node;
  }
  return rewriter.nm().mk_value(fp(node[0]).fpissubnormal());
}

Node RewriteRule<RewriteRuleKind::FP_IS_ZERO_EVAL>::_apply(Rewriter &rewriter,
                                                           const Node &node) {
  if (!all_values(node)) {
    return node;
  }
  return rewriter.nm().mk_value(fp(node[0]).fpiszero());
}

Node RewriteRule<RewriteRuleKind::FP_LEQ_EVAL>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  if (!all_values(node)) {
    return node;
  }
  return rewriter.nm().mk_value(fp(node[0]).fple(fp(node[1])));
}

Node RewriteRule<RewriteRuleKind::FP_LT_EVAL>::_apply(Rewriter &rewriter,
                                                      const Node &node) {
  if (!all_values(node)) {
    return node;
  }
  return rewriter.nm().mk_value(fp(node[0]).fplt(fp(node[1])));
}

Node RewriteRule<RewriteRuleKind::FP_MUL_EVAL>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  if (!all_values(node)) {
    return node;
  }
  return rewriter.nm().mk_value(fp(node[1]).fpmul(rm(node[0]), fp(node[2])));
}

Node RewriteRule<RewriteRuleKind::FP_NEG_EVAL>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  if (!all_values(node)) {
    return node;
  }
  return rewriter.nm().mk_value(fp(node[0]).fpneg());
}

Node RewriteRule<RewriteRuleKind::FP_REM_EVAL>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  if (!all_values(node)) {
    return node;
  }
  return rewriter.nm().mk_value(fp(node[0]).fprem(fp(node[1])));
}

Node RewriteRule<RewriteRuleKind::FP_RTI_EVAL>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  if (!all_values(node)) {
    return node;
  }
  return rewriter.nm().mk_value(fp(node[1]).fprti(rm(node[0])));
}

Node RewriteRule<RewriteRuleKind::FP_SQRT_EVAL>::_apply(Rewriter &rewriter,
                                                        const Node &node) {
  if (!all_values(node)) {
    return node;
  }
  return rewriter.nm().mk_value(fp(node[1]).fpsqrt(rm(node[0])));
}

Node RewriteRule<RewriteRuleKind::FP_TO_FP_FROM_BV_EVAL>::_apply(
    Rewriter &rewriter, const Node &node) {
  if (!all_values(node)) {
    return node;
  }
  return rewriter.nm().mk_value(
      FloatingPoint(node.index(0), node.index(1), node[0].value<BitVector>()));
}

Node RewriteRule<RewriteRuleKind::FP_TO_FP_FROM_FP_EVAL>::_apply(
    Rewriter &rewriter, const Node &node) {
  if (!all_values(node)) {
    return node;
  }
  return rewriter.nm().mk_value(
      FloatingPoint(node.index(0), node.index(1), rm(node[0]), fp(node[1])));
}

Node RewriteRule<RewriteRuleKind::FP_TO_FP_FROM_SBV_EVAL>::_apply(
    Rewriter &rewriter, const Node &node) {
  if (!all_values(node)) {
    return node;
  }
  return rewriter.nm().mk_value(
      FloatingPoint(node.index(0), node.index(1), rm(node[0]),
                    node[1].value<BitVector>(), true));
}

Node RewriteRule<RewriteRuleKind::FP_TO_FP_FROM_UBV_EVAL>::_apply(
    Rewriter &rewriter, const Node &node) {
  if (!all_values(node)) {
    return node;
  }
  return rewriter.nm().mk_value(
      FloatingPoint(node.index(0), node.index(1), rm(node[0]),
                    node[1].value<BitVector>(), false));
}

/* --- Simplification ------------------------------------------------------ */

Node RewriteRule<RewriteRuleKind::FP_ABS_ABS_NEG>::_apply(Rewriter &rewriter,
                                                          const Node &node) {
  return strip_sign(rewriter, node, Kind::FP_ABS);
}

Node RewriteRule<RewriteRuleKind::FP_IS_INF_ABS_NEG>::_apply(Rewriter &rewriter,
                                                             const Node &node) {
  return strip_sign(rewriter, node, Kind::FP_IS_INF);
}

Node RewriteRule<RewriteRuleKind::FP_IS_NAN_ABS_NEG>::_apply(Rewriter &rewriter,
                                                             const Node &node) {
  return strip_sign(rewriter, node, Kind::FP_IS_NAN);
}

Node RewriteRule<RewriteRuleKind::FP_IS_NORM_ABS_NEG>::_apply(
    Rewriter &rewriter, const Node &node) {
  return strip_sign(rewriter, node, Kind::FP_IS_NORMAL);
}

Node RewriteRule<RewriteRuleKind::FP_IS_SUBNORM_ABS_NEG>::_apply(
    Rewriter &rewriter, const Node &node) {
  return strip_sign(rewriter, node, Kind::FP_IS_SUBNORMAL);
}

Node RewriteRule<RewriteRuleKind::FP_IS_ZERO_ABS_NEG>::_apply(
    Rewriter &rewriter, const Node &node) {
  return strip_sign(rewriter, node, Kind::FP_IS_ZERO);
}

Node RewriteRule<RewriteRuleKind::FP_LEQ_EQ>::_apply(Rewriter &rewriter,
                                                     const Node &node) {
  if (node[0] != node[1]) {
    return node;
  }
  Node isnan = rewriter.mk_node(Kind::FP_IS_NAN, {node[0]});
  return rewriter.invert_node(isnan);
}

Node RewriteRule<RewriteRuleKind::FP_LT_EQ>::_apply(Rewriter &rewriter,
                                                    const Node &node) {
  if (node[0] != node[1]) {
    return node;
  }
  return rewriter.nm().mk_value(false);
}

Node RewriteRule<RewriteRuleKind::FP_MIN_EQ>::_apply(Rewriter &,
                                                     const Node &node) {
  return node[0] == node[1] ? node[0] : node;
}

Node RewriteRule<RewriteRuleKind::FP_MAX_EQ>::_apply(Rewriter &,
                                                     const Node &node) {
  return node[0] == node[1] ? node[0] : node;
}

Node RewriteRule<RewriteRuleKind::FP_NEG_NEG>::_apply(Rewriter &,
                                                      const Node &node) {
  return node[0].kind() == Kind::FP_NEG ? node[0][0] : node;
}

// A remainder r of x by y has |r| <= |y| / 2, ties having gone to an even
// quotient, so dividing it by y again leaves it as it is.
Node RewriteRule<RewriteRuleKind::FP_REM_SAME_DIV>::_apply(Rewriter &,
                                                           const Node &node) {
  const Node &inner = node[0];
  if (inner.kind() == Kind::FP_REM && inner[1] == node[1]) {
    return inner;
  }
  return node;
}

// The sign of the divisor only flips the sign of the quotient.
Node RewriteRule<RewriteRuleKind::FP_REM_ABS_NEG>::_apply(Rewriter &rewriter,
                                                          const Node &node) {
  if (!is_abs_or_neg(node[1])) {
    return node;
  }
  return rewriter.mk_node(Kind::FP_REM, {node[0], node[1][0]});
}

// The remainder takes the sign of the dividend, a zero remainder included.
Node RewriteRule<RewriteRuleKind::FP_REM_NEG>::_apply(Rewriter &rewriter,
                                                      const Node &node) {
  if (node[0].kind() != Kind::FP_NEG) {
    return node;
  }
  Node rem = rewriter.mk_node(Kind::FP_REM, {node[0][0], node[1]});
  return rewriter.mk_node(Kind::FP_NEG, {rem});
}

/* --- Elimination --------------------------------------------------------- */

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

Node RewriteRule<RewriteRuleKind::FP_FP_ELIM>::_apply(Rewriter &rewriter,
                                                      const Node &node) {
  uint64_t we = node[1].type().bv_size();
  uint64_t wm = node[2].type().bv_size();
  Node em = rewriter.mk_node(Kind::BV_CONCAT, {node[1], node[2]});
  Node bits = rewriter.mk_node(Kind::BV_CONCAT, {node[0], em});
  return rewriter.mk_node(Kind::FP_TO_FP_FROM_BV, {bits}, {we, wm + 1});
}

Node RewriteRule<RewriteRuleKind::FP_GEQ_ELIM>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  return rewriter.mk_node(Kind::FP_LEQ, {node[1], node[0]});
}

Node RewriteRule<RewriteRuleKind::FP_GT_ELIM>::_apply(Rewriter &rewriter,
                                                      const Node &node) {
  return rewriter.mk_node(Kind::FP_LT, {node[1], node[0]});
}

Node RewriteRule<RewriteRuleKind::FP_SUB_ELIM>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  Node neg = rewriter.mk_node(Kind::FP_NEG, {node[2]});
  return rewriter.mk_node(Kind::FP_ADD, {node[0], node[1], neg});
}

}  // namespace vexa
