#include "solver/fp/fp_solver.h"

#include <gtest/gtest.h>

#include "bv/bitvector.h"
#include "fp/floating_point.h"
#include "node/node_manager.h"
#include "option/options.h"
#include "sat/sat_solver_factory.h"
#include "solver/solving_context.h"

namespace vexa::fp {

using node::Kind;
using orvane::Result;

class FpSolverTest : public ::testing::Test {
 protected:
  FpSolverTest() : d_factory(d_options) {
    d_options.produce_models.set(true, true);
  }
  Node mk(Kind k, std::vector<Node> c, std::vector<uint64_t> idx = {}) {
    return d_nm.mk_node(k, c, idx);
  }
  Node fp_const(const std::string &name) {
    return d_nm.mk_const(d_nm.mk_fp_type(5, 11), name);
  }
  Node rne() { return d_nm.mk_value(RoundingMode::RNE); }
  Node zero(bool neg) {
    return d_nm.mk_value(FloatingPoint::fpzero(5, 11, neg));
  }

  NodeManager d_nm;
  option::Options d_options;
  sat::SatSolverFactory d_factory;
};

TEST_F(FpSolverTest, TheoryLeaves) {
  Node x = fp_const("x"), y = fp_const("y");
  Node r = d_nm.mk_const(d_nm.mk_rm_type(), "r");
  Node bv = d_nm.mk_const(d_nm.mk_bv_type(4), "b");
  EXPECT_FALSE(FpSolver::is_theory_leaf(mk(Kind::FP_GEQ, {x, y})));
  EXPECT_FALSE(FpSolver::is_theory_leaf(mk(Kind::FP_GT, {x, y})));
  EXPECT_FALSE(FpSolver::is_theory_leaf(mk(Kind::FP_ADD, {r, x, y})));
  EXPECT_FALSE(FpSolver::is_theory_leaf(mk(Kind::FP_MIN, {x, y})));
  EXPECT_FALSE(FpSolver::is_theory_leaf(mk(Kind::EQUAL, {bv, bv})));
  EXPECT_TRUE(FpSolver::is_theory_leaf(mk(Kind::EQUAL, {r, rne()})));
  EXPECT_TRUE(FpSolver::is_theory_leaf(mk(Kind::FP_LT, {x, y})));
  EXPECT_TRUE(FpSolver::is_theory_leaf(mk(Kind::FP_TO_UBV, {r, x}, {8})));
}

// SMT-LIB leaves fp.min and fp.max of two zeros of different sign open,
// each on its own, and likewise fp.to_sbv and fp.to_ubv of NaN.
TEST_F(FpSolverTest, OpenResultsAreIndependentPerOperator) {
  Node a = fp_const("a"), b = fp_const("b"), x = fp_const("x");
  struct Case {
    std::vector<Node> assertions;
    Result expected;
  };
  const Case cases[] = {
      {{mk(Kind::EQUAL, {a, zero(false)}), mk(Kind::EQUAL, {b, zero(true)}),
        mk(Kind::EQUAL, {mk(Kind::FP_MIN, {a, b}), mk(Kind::FP_MAX, {a, b})})},
       Result::SAT},
      {{mk(Kind::EQUAL, {a, zero(false)}), mk(Kind::EQUAL, {b, zero(true)}),
        mk(Kind::DISTINCT,
           {mk(Kind::FP_MIN, {a, b}), mk(Kind::FP_MAX, {a, b})})},
       Result::SAT},
      // A function all the same: equal arguments, equal results.
      {{mk(Kind::EQUAL, {a, zero(false)}), mk(Kind::EQUAL, {b, zero(true)}),
        mk(Kind::DISTINCT,
           {mk(Kind::FP_MIN, {a, b}), mk(Kind::FP_MIN, {zero(false), b})})},
       Result::UNSAT},
      {{mk(Kind::FP_IS_NAN, {x}),
        mk(Kind::DISTINCT, {mk(Kind::FP_TO_UBV, {rne(), x}, {8}),
                            mk(Kind::FP_TO_SBV, {rne(), x}, {8})})},
       Result::SAT},
      {{mk(Kind::FP_IS_NAN, {x}), mk(Kind::FP_IS_NAN, {a}),
        mk(Kind::DISTINCT, {mk(Kind::FP_TO_UBV, {rne(), x}, {8}),
                            mk(Kind::FP_TO_UBV, {rne(), a}, {8})})},
       Result::UNSAT},
  };
  for (const Case &c : cases) {
    SolvingContext ctx(d_nm, d_options, d_factory);
    for (const Node &f : c.assertions) {
      ctx.assert_formula(f);
    }
    EXPECT_EQ(ctx.solve(), c.expected) << c.assertions.back();
  }
}

// Validity constraints of constants hold in every scope, also after the
// scope in which the constant was first met is popped.
TEST_F(FpSolverTest, ConstantsStayValidAcrossScopes) {
  Node x = fp_const("x"), y = fp_const("y");
  Node r = d_nm.mk_const(d_nm.mk_rm_type(), "r");
  SolvingContext ctx(d_nm, d_options, d_factory);
  for (int round = 0; round < 3; ++round) {
    ctx.push();
    ctx.assert_formula(mk(Kind::FP_IS_NAN, {x}));
    ASSERT_EQ(ctx.solve(), Result::SAT);
    ctx.pop();
    ctx.push();
    // No NaN is also a zero or below another value.
    ctx.assert_formula(mk(Kind::FP_IS_NAN, {x}));
    ctx.assert_formula(
        mk(Kind::OR, {mk(Kind::FP_IS_ZERO, {x}), mk(Kind::FP_LEQ, {x, y})}));
    EXPECT_EQ(ctx.solve(), Result::UNSAT);
    ctx.pop();
    ctx.push();
    // Five rounding modes only.
    for (uint32_t i = 0; i < 5; ++i) {
      ctx.assert_formula(mk(
          Kind::NOT,
          {mk(Kind::EQUAL, {r, d_nm.mk_value(static_cast<RoundingMode>(i))})}));
    }
    EXPECT_EQ(ctx.solve(), Result::UNSAT);
    ctx.pop();
  }
}

TEST_F(FpSolverTest, ModelValues) {
  Node x = fp_const("x"), y = fp_const("y"), free = fp_const("free");
  Node r = d_nm.mk_const(d_nm.mk_rm_type(), "r");
  Node s = d_nm.mk_const(d_nm.mk_rm_type(), "s");
  SolvingContext ctx(d_nm, d_options, d_factory);
  ctx.assert_formula(mk(Kind::EQUAL, {r, d_nm.mk_value(RoundingMode::RTP)}));
  ctx.assert_formula(mk(Kind::FP_IS_NAN, {x}));
  ctx.assert_formula(mk(Kind::FP_IS_NAN, {y}));
  Node bits = d_nm.mk_value(BitVector::from_ui(8, 0x55));
  ctx.assert_formula(mk(Kind::EQUAL, {mk(Kind::FP_TO_SBV, {r, x}, {8}), bits}));
  ASSERT_EQ(ctx.solve(), Result::SAT);
  EXPECT_EQ(ctx.get_value(r), d_nm.mk_value(RoundingMode::RTP));
  EXPECT_TRUE(ctx.get_value(x).value<FloatingPoint>().fpisnan());
  // Never reached by a floating-point leaf: the defaults.
  EXPECT_EQ(ctx.get_value(free), zero(false));
  EXPECT_EQ(ctx.get_value(s), d_nm.mk_value(RoundingMode::RNA));
  // Open results agree with the model: the same arguments' values, the
  // same result, also for terms the check never saw.
  EXPECT_EQ(ctx.get_value(mk(Kind::FP_TO_SBV, {r, x}, {8})), bits);
  EXPECT_EQ(ctx.get_value(mk(Kind::FP_TO_SBV, {r, y}, {8})), bits);
  Node nan = d_nm.mk_value(FloatingPoint::fpnan(5, 11));
  Node rtp = d_nm.mk_value(RoundingMode::RTP);
  EXPECT_EQ(ctx.get_value(mk(Kind::FP_TO_SBV, {rtp, nan}, {8})), bits);
  Node u = ctx.get_value(mk(Kind::FP_TO_UBV, {rtp, nan}, {4}));
  EXPECT_EQ(u.type(), d_nm.mk_bv_type(4));
  Node m = ctx.get_value(mk(Kind::FP_MAX, {zero(false), zero(true)}));
  EXPECT_TRUE(m.value<FloatingPoint>().fpiszero());
  Node sum = ctx.get_value(mk(Kind::FP_ADD, {r, x, y}));
  EXPECT_TRUE(sum.value<FloatingPoint>().fpisnan());
}

}  // namespace vexa::fp
