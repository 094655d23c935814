/*
 * Expands one table into two switches over the node kind: one tries a kind's rewrite steps in
 * order, the other applies its single evaluation rule. The steps become template arguments, so a
 * scheduled rule is bound at compile time and needs its RewriteRule specialization. Control passes
 * from apply to run, which asks open whether a step may run now and lets try_rule apply and count
 * it. Level, normalizing flag and statistics belong to the Rewriter passed in; nothing is kept
 * here between calls. Evaluation takes the same table but ignores both the steps and the level.
 */
#include "rewrite/rewrite_schedule.h"

#include "node/kind.h"
#include "rewrite/rewriter.h"
#include "rewrite/rules/rewrites.h"

namespace vexa {

using node::Kind;

// The schedule: one entry per node kind that has rules,
//   S(node kind, evaluation rule, steps...)
// with EVAL(rule) or NO_EVAL, and the steps tried from left to right; the
// first that changes the node wins. A step names its rule and the levels at
// which it runs (see RewriteSchedule::Gate). The ALL steps of an entry are
// its elimination. Kinds without an entry (STORE, FORALL, APPLY, LAMBDA,
// leaves and the rest) are left as they are.
//
// BV_NOT_BV_CONCAT, the reverse of NORM_BV_CONCAT_BV_NOT, is never
// scheduled: the two would undo each other forever. Nor are EQUAL_BV_CONCAT,
// BV_ADD_SHL, NORM_BV_ADD_MUL, BV_ASHR_CONST and BV_XOR_ELIM.

// clang-format off
#define VEXA_REWRITE_SCHEDULE(S) \
  S(DISTINCT, EVAL(DISTINCT_EVAL), L123(DISTINCT_CARD), ALL(DISTINCT_ELIM)) \
  S(EQUAL, EVAL(EQUAL_EVAL), \
    L123(EQUAL_EVAL), L123(EQUAL_SPECIAL_CONST), L123(EQUAL_CONST), \
    L123(EQUAL_TRUE), L123(EQUAL_ITE), L123(EQUAL_FALSE), L123(EQUAL_INV), \
    L123(EQUAL_CONST_BV_ADD), L123(EQUAL_CONST_BV_MUL), \
    L123(EQUAL_CONST_BV_NOT), L123(EQUAL_BV_COMP_BV1), L23(EQUAL_BV_ADD), \
    L23(EQUAL_BV_ADD_ADD), L23(EQUAL_BV_SUB), L23(EQUAL_BV_MUL_UDIV_ZERO), \
    L23(EQUAL_EQUAL_CONST_BV1), L23(EQUAL_ITE_SAME), L23(EQUAL_ITE_INVERTED), \
    L23(EQUAL_ITE_DIS_BV1), L23(EQUAL_ITE_LIFT_COND), L23(EQUAL_BV_UDIV1)) \
  S(ITE, EVAL(ITE_EVAL), \
    L123(ITE_EVAL), L123(ITE_SAME), L123(ITE_THEN_ITE1), L123(ITE_THEN_ITE2), \
    L123(ITE_THEN_ITE3), L123(ITE_ELSE_ITE1), L123(ITE_ELSE_ITE2), \
    L123(ITE_ELSE_ITE3), L123(ITE_BOOL), L123(ITE_COND_EQUAL), \
    L23(ITE_BV_CONCAT), L23(ITE_BV_OP)) \
  S(AND, EVAL(AND_EVAL), \
    L123(AND_EVAL), L123(AND_SPECIAL_CONST), L123(AND_CONST), L123(AND_IDEM1), \
    L123(AND_IDEM2), L123(AND_IDEM3), L123(AND_CONTRA1), L123(AND_CONTRA2), \
    L123(AND_CONTRA3), L123(AND_RESOL1), L123(AND_SUBSUM1), L123(AND_SUBSUM2), \
    L123(AND_NOT_AND1), L123(AND_NOT_AND2), L123(AND_BV_LT_FALSE), \
    L123(AND_BV_LT)) \
  S(IMPLIES, EVAL(IMPLIES_EVAL), ALL(IMPLIES_ELIM)) \
  S(NOT, EVAL(NOT_EVAL), \
    L123(NOT_EVAL), L123(NOT_NOT), L123(NOT_XOR), L123(NOT_EQUAL_BV1_BOOL)) \
  S(OR, EVAL(OR_EVAL), ALL(OR_ELIM)) \
  S(XOR, EVAL(XOR_EVAL), ALL(XOR_ELIM)) \
  S(BV_ADD, EVAL(BV_ADD_EVAL), \
    L123(BV_ADD_EVAL), L123(BV_ADD_SPECIAL_CONST), L123(BV_ADD_CONST), \
    L123(BV_ADD_BV1), L123(BV_ADD_SAME), L123(BV_ADD_NOT), L123(BV_ADD_NEG), \
    L123(BV_ADD_UREM), L23(BV_ADD_ITE1), L23(BV_ADD_ITE2), \
    L23(BV_ADD_NEG_MUL), L3(NORM_BV_ADD_CONCAT), \
    L3(NORM_BV_EXTRACT_ADD_MUL_REV2), L3(NORM_FACT_BV_ADD_MUL), \
    L3(NORM_FACT_BV_ADD_SHL)) \
  S(BV_AND, EVAL(BV_AND_EVAL), \
    L123(BV_AND_EVAL), L123(BV_AND_SPECIAL_CONST), L123(BV_AND_CONST), \
    L123(BV_AND_IDEM1), L123(BV_AND_IDEM2), L123(BV_AND_IDEM3), \
    L123(BV_AND_CONTRA1), L123(BV_AND_CONTRA2), L123(BV_AND_CONTRA3), \
    L123(BV_AND_RESOL1), L123(BV_AND_SUBSUM1), L123(BV_AND_SUBSUM2), \
    L123(BV_AND_NOT_AND1), L123(BV_AND_NOT_AND2), L123(BV_AND_CONCAT), \
    L123(BV_AND_XOR), L123(BV_AND_XNOR)) \
  S(BV_ASHR, EVAL(BV_ASHR_EVAL), \
    L123(BV_ASHR_EVAL), L123(BV_ASHR_SPECIAL_CONST)) \
  S(BV_COMP, EVAL(BV_COMP_EVAL), ALL(BV_COMP_ELIM)) \
  S(BV_CONCAT, EVAL(BV_CONCAT_EVAL), \
    L123(BV_CONCAT_EVAL), L123(BV_CONCAT_CONST), L123(BV_CONCAT_EXTRACT), \
    L23(BV_CONCAT_AND), L23(NORM_BV_CONCAT_BV_NOT), L3(NORM_BV_MUL_POW2_REV)) \
  S(BV_DEC, EVAL(BV_DEC_EVAL), ALL(BV_DEC_ELIM)) \
  S(BV_EXTRACT, EVAL(BV_EXTRACT_EVAL), \
    L123(BV_EXTRACT_EVAL), L123(BV_EXTRACT_FULL), L123(BV_EXTRACT_EXTRACT), \
    L1(BV_EXTRACT_CONCAT_FULL_LHS), L1(BV_EXTRACT_CONCAT_FULL_RHS), \
    L23(BV_EXTRACT_CONCAT_LHS_RHS), L23(BV_EXTRACT_CONCAT), \
    L23(BV_EXTRACT_AND), L23(BV_EXTRACT_ITE), L012(BV_EXTRACT_ADD_MUL)) \
  S(BV_INC, EVAL(BV_INC_EVAL), ALL(BV_INC_ELIM)) \
  S(BV_MUL, EVAL(BV_MUL_EVAL), \
    L123(BV_MUL_EVAL), L123(BV_MUL_ZERO), L123(BV_MUL_ONE), L123(BV_MUL_ONES), \
    L12(BV_MUL_POW2), L123(BV_MUL_CONST), L123(BV_MUL_BV1), \
    L2(BV_MUL_CONST_ADD), L23(BV_MUL_CONST_SHL), L23(BV_MUL_NEG), \
    L23(BV_MUL_ITE), L3(NORM_BV_EXTRACT_ADD_MUL_REV3), \
    L3(NORM_FACT_BV_MUL_SHL)) \
  S(BV_NAND, EVAL(BV_NAND_EVAL), ALL(BV_NAND_ELIM)) \
  S(BV_NEG, EVAL(BV_NEG_EVAL), ALL(BV_NEG_ELIM)) \
  S(BV_NEGO, EVAL(BV_NEGO_EVAL), ALL(BV_NEGO_ELIM)) \
  S(BV_NOR, EVAL(BV_NOR_EVAL), ALL(BV_NOR_ELIM)) \
  S(BV_NOT, EVAL(BV_NOT_EVAL), \
    L123(BV_NOT_EVAL), L123(BV_NOT_BV_NOT), L23(BV_NOT_BV_NEG), \
    L3(NORM_BV_NOT_OR_SHL), L3(NORM_BV_EXTRACT_ADD_MUL_REV1)) \
  S(BV_OR, EVAL(BV_OR_EVAL), ALL(BV_OR_ELIM)) \
  S(BV_REDAND, EVAL(BV_REDAND_EVAL), ALL(BV_REDAND_ELIM)) \
  S(BV_REDOR, EVAL(BV_REDOR_EVAL), ALL(BV_REDOR_ELIM)) \
  S(BV_REDXOR, EVAL(BV_REDXOR_EVAL), ALL(BV_REDXOR_ELIM)) \
  S(BV_REPEAT, EVAL(BV_REPEAT_EVAL), ALL(BV_REPEAT_ELIM)) \
  S(BV_ROL, EVAL(BV_ROL_EVAL), ALL(BV_ROL_ELIM)) \
  S(BV_ROLI, EVAL(BV_ROLI_EVAL), ALL(BV_ROLI_ELIM)) \
  S(BV_ROR, EVAL(BV_ROR_EVAL), ALL(BV_ROR_ELIM)) \
  S(BV_RORI, EVAL(BV_RORI_EVAL), ALL(BV_RORI_ELIM)) \
  S(BV_SADDO, EVAL(BV_SADDO_EVAL), ALL(BV_SADDO_ELIM)) \
  S(BV_SDIV, EVAL(BV_SDIV_EVAL), ALL(BV_SDIV_ELIM)) \
  S(BV_SDIVO, EVAL(BV_SDIVO_EVAL), ALL(BV_SDIVO_ELIM)) \
  S(BV_SGE, EVAL(BV_SGE_EVAL), ALL(BV_SGE_ELIM)) \
  S(BV_SGT, EVAL(BV_SGT_EVAL), ALL(BV_SGT_ELIM)) \
  S(BV_SHL, EVAL(BV_SHL_EVAL), \
    L123(BV_SHL_EVAL), L123(BV_SHL_SPECIAL_CONST), L123(BV_SHL_CONST), \
    L3(NORM_BV_SHL_NEG), L3(NORM_FACT_BV_SHL_MUL)) \
  S(BV_SHR, EVAL(BV_SHR_EVAL), \
    L123(BV_SHR_EVAL), L123(BV_SHR_SPECIAL_CONST), L123(BV_SHR_CONST), \
    L123(BV_SHR_SAME), L123(BV_SHR_NOT)) \
  S(BV_SIGN_EXTEND, EVAL(BV_SIGN_EXTEND_EVAL), ALL(BV_SIGN_EXTEND_ELIM)) \
  S(BV_SLE, EVAL(BV_SLE_EVAL), ALL(BV_SLE_ELIM)) \
  S(BV_SLT, EVAL(BV_SLT_EVAL), \
    L123(BV_SLT_EVAL), L123(BV_SLT_SPECIAL_CONST), L123(BV_SLT_SAME), \
    L123(BV_SLT_BV1), L123(BV_SLT_ITE), L23(BV_SLT_CONCAT), \
    L23(BV_SLT_BV_UDIV1)) \
  S(BV_SMOD, EVAL(BV_SMOD_EVAL), ALL(BV_SMOD_ELIM)) \
  S(BV_SMULO, EVAL(BV_SMULO_EVAL), ALL(BV_SMULO_ELIM)) \
  S(BV_SREM, EVAL(BV_SREM_EVAL), ALL(BV_SREM_ELIM)) \
  S(BV_SSUBO, EVAL(BV_SSUBO_EVAL), ALL(BV_SSUBO_ELIM)) \
  S(BV_SUB, EVAL(BV_SUB_EVAL), ALL(BV_SUB_ELIM)) \
  S(BV_UADDO, EVAL(BV_UADDO_EVAL), ALL(BV_UADDO_ELIM)) \
  S(BV_UDIV, EVAL(BV_UDIV_EVAL), \
    L123(BV_UDIV_EVAL), L123(BV_UDIV_SPECIAL_CONST), L123(BV_UDIV_BV1), \
    L123(BV_UDIV_SAME), L123(BV_UDIV_POW2), L23(BV_UDIV_ITE)) \
  S(BV_UGE, EVAL(BV_UGE_EVAL), ALL(BV_UGE_ELIM)) \
  S(BV_UGT, EVAL(BV_UGT_EVAL), ALL(BV_UGT_ELIM)) \
  S(BV_ULE, EVAL(BV_ULE_EVAL), ALL(BV_ULE_ELIM)) \
  S(BV_ULT, EVAL(BV_ULT_EVAL), \
    L123(BV_ULT_EVAL), L123(BV_ULT_SPECIAL_CONST), L123(BV_ULT_SAME), \
    L123(BV_ULT_BV1), L123(BV_ULT_ITE), L23(BV_ULT_CONCAT)) \
  S(BV_UMULO, EVAL(BV_UMULO_EVAL), ALL(BV_UMULO_ELIM)) \
  S(BV_UREM, EVAL(BV_UREM_EVAL), \
    L123(BV_UREM_EVAL), L123(BV_UREM_SPECIAL_CONST), L123(BV_UREM_SAME), \
    L123(BV_UREM_BV1)) \
  S(BV_USUBO, EVAL(BV_USUBO_EVAL), ALL(BV_USUBO_ELIM)) \
  S(BV_XNOR, EVAL(BV_XNOR_EVAL), ALL(BV_XNOR_ELIM)) \
  S(BV_XOR, EVAL(BV_XOR_EVAL), \
    L123(BV_XOR_EVAL), L123(BV_XOR_SAME), L123(BV_XOR_SPECIAL_CONST), \
    L123(BV_XOR_NOT)) \
  S(BV_ZERO_EXTEND, EVAL(BV_ZERO_EXTEND_EVAL), ALL(BV_ZERO_EXTEND_ELIM)) \
  S(FP_ABS, EVAL(FP_ABS_EVAL), L123(FP_ABS_EVAL), L123(FP_ABS_ABS_NEG)) \
  S(FP_ADD, EVAL(FP_ADD_EVAL), L123(FP_ADD_EVAL)) \
  S(FP_DIV, EVAL(FP_DIV_EVAL), L123(FP_DIV_EVAL)) \
  S(FP_EQUAL, NO_EVAL, ALL(FP_EQUAL_ELIM)) \
  S(FP_FMA, EVAL(FP_FMA_EVAL), L123(FP_FMA_EVAL)) \
  S(FP_FP, NO_EVAL, ALL(FP_FP_ELIM)) \
  S(FP_GEQ, NO_EVAL, ALL(FP_GEQ_ELIM)) \
  S(FP_GT, NO_EVAL, ALL(FP_GT_ELIM)) \
  S(FP_IS_INF, EVAL(FP_IS_INF_EVAL), \
    L123(FP_IS_INF_EVAL), L123(FP_IS_INF_ABS_NEG)) \
  S(FP_IS_NAN, EVAL(FP_IS_NAN_EVAL), \
    L123(FP_IS_NAN_EVAL), L123(FP_IS_NAN_ABS_NEG)) \
  S(FP_IS_NEG, EVAL(FP_IS_NEG_EVAL), L123(FP_IS_NEG_EVAL)) \
  S(FP_IS_NORMAL, EVAL(FP_IS_NORM_EVAL), \
    L123(FP_IS_NORM_EVAL), L123(FP_IS_NORM_ABS_NEG)) \
  S(FP_IS_POS, EVAL(FP_IS_POS_EVAL), L123(FP_IS_POS_EVAL)) \
  S(FP_IS_SUBNORMAL, EVAL(FP_IS_SUBNORM_EVAL), \
    L123(FP_IS_SUBNORM_EVAL), L123(FP_IS_SUBNORM_ABS_NEG)) \
  S(FP_IS_ZERO, EVAL(FP_IS_ZERO_EVAL), \
    L123(FP_IS_ZERO_EVAL), L123(FP_IS_ZERO_ABS_NEG)) \
  S(FP_LEQ, EVAL(FP_LEQ_EVAL), L123(FP_LEQ_EVAL), L123(FP_LEQ_EQ)) \
  S(FP_LT, EVAL(FP_LT_EVAL), L123(FP_LT_EVAL), L123(FP_LT_EQ)) \
  S(FP_MAX, NO_EVAL, L123(FP_MAX_EQ)) \
  S(FP_MIN, NO_EVAL, L123(FP_MIN_EQ)) \
  S(FP_MUL, EVAL(FP_MUL_EVAL), L123(FP_MUL_EVAL)) \
  S(FP_NEG, EVAL(FP_NEG_EVAL), L123(FP_NEG_EVAL), L123(FP_NEG_NEG)) \
  S(FP_REM, EVAL(FP_REM_EVAL), \
    L123(FP_REM_EVAL), L123(FP_REM_SAME_DIV), L123(FP_REM_ABS_NEG), \
    L123(FP_REM_NEG)) \
  S(FP_RTI, EVAL(FP_RTI_EVAL), L123(FP_RTI_EVAL)) \
  S(FP_SQRT, EVAL(FP_SQRT_EVAL), L123(FP_SQRT_EVAL)) \
  S(FP_SUB, NO_EVAL, ALL(FP_SUB_ELIM)) \
  S(FP_TO_FP_FROM_BV, EVAL(FP_TO_FP_FROM_BV_EVAL), \
    L123(FP_TO_FP_FROM_BV_EVAL)) \
  S(FP_TO_FP_FROM_FP, EVAL(FP_TO_FP_FROM_FP_EVAL), \
    L123(FP_TO_FP_FROM_FP_EVAL)) \
  S(FP_TO_FP_FROM_SBV, EVAL(FP_TO_FP_FROM_SBV_EVAL), \
    L123(FP_TO_FP_FROM_SBV_EVAL), L123(FP_TO_FP_FROM_SBV_BV1_ELIM)) \
  S(FP_TO_FP_FROM_UBV, EVAL(FP_TO_FP_FROM_UBV_EVAL), \
    L123(FP_TO_FP_FROM_UBV_EVAL)) \
  S(SELECT, NO_EVAL, L123(ARRAY_PROP_SELECT)) \
  S(EXISTS, NO_EVAL, ALL(EXISTS_ELIM))
// clang-format on

#define ALL(rule) Step<Gate::ALL, RewriteRuleKind::rule>
// A function-like macro expands only when a parenthesis follows its name, so Gate::L1 in this body
// and in the case labels further down still names the enumerator. The names are short enough to
// clash elsewhere, hence the #undef lines at the end.
#define L1(rule) Step<Gate::L1, RewriteRuleKind::rule>
#define L12(rule) Step<Gate::L12, RewriteRuleKind::rule>
#define L123(rule) Step<Gate::L123, RewriteRuleKind::rule>
#define L2(rule) Step<Gate::L2, RewriteRuleKind::rule>
#define L23(rule) Step<Gate::L23, RewriteRuleKind::rule>
#define L3(rule) Step<Gate::L3, RewriteRuleKind::rule>
#define L012(rule) Step<Gate::L012, RewriteRuleKind::rule>
// EVAL and NO_EVAL yield tag types, not calls: the type alone picks the overload of evaluate.
#define EVAL(rule) Eval<RewriteRuleKind::rule>
#define NO_EVAL NoEval

// Decides from the level and the normalizing flag, which the Rewriter constructor sets exactly
// when the level is 3. At level 3, for example, L123, L23 and L3 are open while L1, L12, L2 and
// L012 are closed.
bool RewriteSchedule::open(const Rewriter &rw, Gate gate, bool eliminate_only) {
  if (eliminate_only) {
    // The level is not consulted here. A BV_ADD, whose entry has no ALL step, therefore comes back
    // unchanged, while a BV_SUB still goes through BV_SUB_ELIM.
    return gate == Gate::ALL;
  }
  switch (gate) {
    case Gate::ALL:
      return true;
    case Gate::L1:
      return rw.d_level == 1;
    case Gate::L12:
      // Level 3 is also different from 0, so the flag has to be tested as well to leave just 1 and
      // 2.
      return rw.d_level != 0 && !rw.d_normalize;
    case Gate::L123:
      return rw.d_level != 0;
    case Gate::L2:
      // Above 1 means 2 or 3, and the flag removes 3.
      return rw.d_level > 1 && !rw.d_normalize;
    case Gate::L23:
      return rw.d_level > 1;
    case Gate::L3:
      return rw.d_normalize;
    case Gate::L012:
      // This gate includes level 0. BV_EXTRACT_ADD_MUL is the one step that uses it, so that rule
      // can change a node even at level 0, where the other steps of its entry are closed.
      return !rw.d_normalize;
  }
  // Every enumerator returns above; this gives the function a result for a value outside the
  // enumeration.
  return false;
}

// A rule reports that it did not apply by returning the node itself, so the comparison is the
// whole test for success. On failure res is overwritten too and then equals the node. A rule that
// throws is not counted, because the counters come after the call.
template <RewriteRuleKind K>
bool RewriteSchedule::try_rule(Rewriter &rw, const Node &node, Node &res) {
  res = RewriteRule<K>::_apply(rw, node);
  if (res != node) {
    // The histogram and the total are raised together, so the total stays the sum of the buckets
    // filled here.
    rw.d_stats.rewrites << K;
    ++rw.d_stats.num_rewrites;
    return true;
  }
  return false;
}

// The compiler deduces two parallel packs from the step list, so the gate and the rule at one
// position belong together. The fold over || then gives the table its order: a closed gate skips
// its rule without running it, and a success ends the search. For DISTINCT at level 0,
// DISTINCT_CARD is skipped and DISTINCT_ELIM runs; at level 1, DISTINCT_ELIM runs only if
// DISTINCT_CARD left the node unchanged.
template <RewriteSchedule::Gate... G, RewriteRuleKind... K>
Node RewriteSchedule::run(Rewriter &rw,
                          const Node &node,
                          bool eliminate_only,
                          Steps<Step<G, K>...>) {
  // Null until a gate opens, so it may be returned only after a successful try_rule.
  Node res;
  // Left to right, stopping at the first rule that changes the node.
  if ((... || (open(rw, G, eliminate_only) && try_rule<K>(rw, node, res)))) {
    return res;
  }
  // Returns the node and not res, which is still null when every gate was closed.
  return node;
}

// At most one step of the node's entry succeeds per call, and its result is not sent through the
// schedule again here. The switch looks at the kind of the node passed in, so a caller that
// reorders operands first must pass the reordered node, as Rewriter::_rewrite does.
Node RewriteSchedule::apply(Rewriter &rw,
                            const Node &node,
                            bool eliminate_only) {
  switch (node.kind()) {
// The variadic part receives the steps with their commas and becomes the argument list of Steps.
// The evaluation rule is accepted to fit the shape of an entry and then dropped.
#define VEXA_SCHEDULE_CASE(kind, eval, ...) \
  case Kind::kind:                          \
    return run(rw, node, eliminate_only, Steps<__VA_ARGS__>{});
    // A kind may have only one entry: a second would produce a duplicate case label and fail to
    // compile.
    VEXA_REWRITE_SCHEDULE(VEXA_SCHEDULE_CASE)
#undef VEXA_SCHEDULE_CASE
    default:
      // A node kind added without an entry in the table ends up here silently, so its derived
      // operators would not be eliminated.
      return node;
  }
}

// NORMALIZE_COMM stands outside the table because it is not tied to one node kind.
// Rewriter::_rewrite calls this before the schedule, so that the rules see ordered operands, and
// again on the result, which may be a different node. Below the depth limit only; the elimination
// path does without it.
Node RewriteSchedule::normalize_commutative(Rewriter &rw, const Node &node) {
  if (rw.d_level == 0) {
    return node;
  }
  Node res;
  // Going through try_rule means that a change of operand order counts as a rewrite in the
  // statistics.
  if (try_rule<RewriteRuleKind::NORMALIZE_COMM>(rw, node, res)) {
    return res;
  }
  return node;
}

// Unlike try_rule, this counts the node even when the rule returns it unchanged, so num_evals
// measures rule applications and not successes. No gate is asked, so evaluation works the same at
// level 0 as at level 3.
template <RewriteRuleKind K>
Node RewriteSchedule::evaluate(Rewriter &rw, const Node &node, Eval<K>) {
  Node res = RewriteRule<K>::_apply(rw, node);
  // Counted after the call, so an evaluation that throws leaves the statistics as they were.
  rw.d_stats.evals << K;
  ++rw.d_stats.num_evals;
  return res;
}

// Chosen for the entries marked NO_EVAL, such as FP_EQUAL. FP_MIN and FP_MAX need it to compile,
// since their evaluation kinds have no RewriteRule specialization to call.
Node RewriteSchedule::evaluate(Rewriter &, const Node &node, NoEval) {
  return node;
}

// Looks at this node alone. Rewriter::eval walks the term from the leaves up and rebuilds each
// node over its evaluated children first, so the rule already finds their results as operands.
Node RewriteSchedule::eval(Rewriter &rw, const Node &node) {
  switch (node.kind()) {
// The parameter eval is replaced by the tag type, so eval{} creates an empty Eval or NoEval object
// and does not call this function. The steps disappear into the unused variadic part.
#define VEXA_EVAL_CASE(kind, eval, ...) \
  case Kind::kind:                      \
    return evaluate(rw, node, eval{});
    VEXA_REWRITE_SCHEDULE(VEXA_EVAL_CASE)
#undef VEXA_EVAL_CASE
    default:
      // Leaves and kinds outside the table evaluate to themselves and are not counted.
      return node;
  }
}

#undef ALL
#undef L1
#undef L12
#undef L123
#undef L2
#undef L23
#undef L3
#undef L012
#undef EVAL
#undef NO_EVAL

}  // namespace vexa
