#include "solver/fp/fp_solver.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>

#include "bv/bitvector.h"
#include "fp/floating_point.h"
#include "node/node_manager.h"
#include "option/options.h"
#include "sat/sat_solver_factory.h"
#include "solver/solver_fixture.h"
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
  auto fp_leaf = [](const Node &t) {
    return Solver::leaf_theory(t) == node::Theory::FP;
  };
  EXPECT_FALSE(fp_leaf(mk(Kind::FP_GEQ, {x, y})));
  EXPECT_FALSE(fp_leaf(mk(Kind::FP_GT, {x, y})));
  EXPECT_FALSE(fp_leaf(mk(Kind::FP_ADD, {r, x, y})));
  EXPECT_FALSE(fp_leaf(mk(Kind::FP_MIN, {x, y})));
  EXPECT_FALSE(fp_leaf(mk(Kind::EQUAL, {bv, bv})));
  EXPECT_TRUE(fp_leaf(mk(Kind::EQUAL, {r, rne()})));
  EXPECT_TRUE(fp_leaf(mk(Kind::FP_LT, {x, y})));
  EXPECT_TRUE(fp_leaf(mk(Kind::FP_TO_UBV, {r, x}, {8})));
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
// scope in which the constant was first met is popped, and also when the
// check of that scope was stopped at any point: its validity lemmas may then
// be dropped with the scope before they reach the SAT solver, and a later
// scope must send them again.
TEST_F(FpSolverTest, ConstantsStayValidAcrossScopes) {
  Node x = fp_const("x"), y = fp_const("y");
  Node r = d_nm.mk_const(d_nm.mk_rm_type(), "r");
  // No NaN is also a zero or below another value.
  std::vector<Node> nan_zero = {
      mk(Kind::FP_IS_NAN, {x}),
      mk(Kind::OR, {mk(Kind::FP_IS_ZERO, {x}), mk(Kind::FP_LEQ, {x, y})})};
  // Five rounding modes only.
  std::vector<Node> no_mode;
  for (uint32_t i = 0; i < 5; ++i) {
    no_mode.push_back(mk(
        Kind::NOT,
        {mk(Kind::EQUAL, {r, d_nm.mk_value(static_cast<RoundingMode>(i))})}));
  }
  auto check_unsat = [](SolvingContext &ctx, const std::vector<Node> &fs) {
    ctx.push();
    for (const Node &f : fs) {
      ctx.assert_formula(f);
    }
    Result res = ctx.solve();
    ctx.pop();
    return res == Result::UNSAT;
  };
  // The first check stopped at its k-th poll of the terminator, until it
  // is no longer stopped; k = 0 never stops it.
  for (uint64_t k = 1;; ++k) {
    ASSERT_LT(k, 100000u);
    SolvingContext ctx(d_nm, d_options, d_factory);
    test::CountingTerminator stop(k);
    ctx.configure_terminator(&stop);
    ctx.push();
    ctx.assert_formula(mk(Kind::FP_IS_NAN, {x}));
    ctx.assert_formula(mk(Kind::NOT, {mk(Kind::EQUAL, {r, rne()})}));
    Result first = ctx.solve();
    ctx.pop();
    ctx.configure_terminator(nullptr);
    for (int round = 0; round < 2; ++round) {
      EXPECT_TRUE(check_unsat(ctx, nan_zero)) << k;
      EXPECT_TRUE(check_unsat(ctx, no_mode)) << k;
    }
    if (first != Result::UNKNOWN) {
      break;
    }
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

// Formats with a two-bit exponent are solved: a square root that is NaN
// needs a negative operand.
TEST_F(FpSolverTest, TwoBitExponentFormats) {
  for (uint64_t s : {2, 3, 4, 5, 6}) {
    SolvingContext ctx(d_nm, d_options, d_factory);
    Node x = d_nm.mk_const(d_nm.mk_fp_type(2, s));
    Node r = d_nm.mk_const(d_nm.mk_rm_type());
    Node root = mk(Kind::FP_SQRT, {r, x});
    ctx.assert_formula(mk(Kind::FP_IS_NAN, {root}));
    ctx.assert_formula(mk(Kind::NOT, {mk(Kind::FP_IS_NAN, {x})}));
    ASSERT_EQ(ctx.solve(), Result::SAT) << s;
    FloatingPoint xv = ctx.get_value(x).value<FloatingPoint>();
    EXPECT_TRUE(xv.fpisneg() && !xv.fpiszero()) << xv;
    ctx.assert_formula(mk(Kind::FP_IS_POS, {x}));
    EXPECT_EQ(ctx.solve(), Result::UNSAT) << s;
  }
}

// Small formats, where the circuits need the most care with widths: each
// operator under every rounding mode over spread values, through the
// circuit (no rewriting or substitution computes the result with the value
// class itself).
TEST_F(FpSolverTest, SmallFormatsAgreeWithValueClass) {
  option::Options options(d_options);
  options.rewrite_level.set(0, true);
  options.pp_variable_subst.set(false, true);
  options.pp_embedded.set(false, true);
  options.pp_skeleton_preproc.set(false, true);
  options.pp_normalize.set(false, true);
  struct Format {
    uint64_t e, s;
  };
  for (Format f : {Format{2, 2}, Format{3, 2}, Format{3, 3}, Format{3, 4},
                   Format{3, 5}, Format{4, 3}, Format{4, 5}}) {
    SCOPED_TRACE(::testing::Message() << f.e << " " << f.s);
    SolvingContext ctx(d_nm, options, d_factory);
    std::vector<std::tuple<Node, FloatingPoint, std::string>> checks;
    uint64_t w = f.e + f.s;
    uint64_t step = (uint64_t{1} << w) / 16 + 1;
    for (uint32_t m = 0; m < 5; ++m) {
      RoundingMode rm = static_cast<RoundingMode>(m);
      Node r = d_nm.mk_const(d_nm.mk_rm_type());
      ctx.assert_formula(mk(Kind::EQUAL, {r, d_nm.mk_value(rm)}));
      for (uint64_t bits = m; bits < (uint64_t{1} << w); bits += step) {
        FloatingPoint v(f.e, f.s, BitVector::from_ui(w, bits));
        FloatingPoint yv(f.e, f.s, BitVector::from_ui(w, bits * 5 + 3));
        Node x = d_nm.mk_const(d_nm.mk_fp_type(f.e, f.s));
        Node y = d_nm.mk_const(d_nm.mk_fp_type(f.e, f.s));
        ctx.assert_formula(mk(Kind::EQUAL, {x, d_nm.mk_value(v)}));
        ctx.assert_formula(mk(Kind::EQUAL, {y, d_nm.mk_value(yv)}));
        std::vector<std::pair<Node, FloatingPoint>> terms = {
            {mk(Kind::FP_SQRT, {r, x}), v.fpsqrt(rm)},
            {mk(Kind::FP_ADD, {r, x, y}), v.fpadd(rm, yv)},
            {mk(Kind::FP_MUL, {r, x, y}), v.fpmul(rm, yv)},
            {mk(Kind::FP_DIV, {r, x, y}), v.fpdiv(rm, yv)},
            {mk(Kind::FP_FMA, {r, x, y, x}), v.fpfma(rm, yv, v)},
            {mk(Kind::FP_REM, {x, y}), v.fprem(yv)},
            {mk(Kind::FP_TO_FP_FROM_FP, {r, x}, {5, 11}),
             FloatingPoint(5, 11, rm, v)},
        };
        terms.emplace_back(mk(Kind::FP_RTI, {r, x}), v.fprti(rm));
        for (auto &[t, want] : terms) {
          Node out = d_nm.mk_const(t.type());
          ctx.assert_formula(mk(Kind::EQUAL, {out, t}));
          std::stringstream what;
          what << t.kind() << " " << rm << " " << v << " " << yv;
          checks.emplace_back(out, want, what.str());
        }
      }
    }
    ASSERT_EQ(ctx.solve(), Result::SAT);
    for (auto &[out, want, what] : checks) {
      EXPECT_EQ(ctx.get_value(out).value<FloatingPoint>().as_bv(), want.as_bv())
          << what;
    }
  }
}

}  // namespace vexa::fp
