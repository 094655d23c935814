#include <gmpxx.h>
#include <gtest/gtest.h>

#include <vector>

#include "fp/floating_point.h"
#include "solver/fp/exact_float.h"
#include "solver/solver_fixture.h"

namespace vexa::test {

namespace {

class TestFpTermination : public SolverFixture {
 protected:
  Node fp_cst(const std::string &name) {
    return d_nm.mk_const(d_nm.mk_fp_type(8, 24), name);
  }
  Node is(Kind kind, const Node &x) { return mk(kind, {x}); }
  Node no(Kind kind, const Node &x) { return mk(Kind::NOT, {is(kind, x)}); }
};

}  // namespace

// A terminator that fires at its k-th poll stops a check wherever it is:
// while the remainder circuit is word-blasted, while its lemma is rewritten
// or bit-blasted, or in the search. No definite answer may be wrong, and a
// later check without the terminator must be right: nothing the stopped
// check began may be lost or left half made.
TEST_F(TestFpTermination, stopped_at_every_stage) {
  Node x = fp_cst("x"), y = fp_cst("y"), z = fp_cst("z");
  Node rem = mk(Kind::FP_REM, {x, y});
  // The remainder is NaN only for a NaN or infinite x or a NaN or zero y.
  std::vector<Node> unsat = {is(Kind::FP_IS_NAN, rem), no(Kind::FP_IS_NAN, x),
                             no(Kind::FP_IS_INF, x), no(Kind::FP_IS_NAN, y),
                             no(Kind::FP_IS_ZERO, y)};
  std::vector<Node> sat = {mk(Kind::FP_EQUAL, {rem, z}),
                           is(Kind::FP_IS_NORMAL, z),
                           is(Kind::FP_IS_NORMAL, x)};
  for (bool want_sat : {false, true}) {
    const std::vector<Node> &assertions = want_sat ? sat : unsat;
    Result expected = want_sat ? Result::SAT : Result::UNSAT;
    // The number of polls of a whole check.
    CountingTerminator counter(0);
    {
      auto ctx = mk_context();
      ctx->configure_terminator(&counter);
      for (const Node &a : assertions) {
        ctx->assert_formula(a);
      }
      ASSERT_EQ(ctx->solve(), expected);
    }
    uint64_t polls = counter.polls();
    ASSERT_GT(polls, 10u);
    uint64_t num_unknown = 0;
    for (uint64_t k = 1; k <= polls; k += 1 + polls / 15) {
      SCOPED_TRACE(testing::Message() << (want_sat ? "sat" : "unsat") << " k "
                                      << k << " of " << polls);
      Result res;
      auto ctx = solve_stopped_at(assertions, k, res);
      if (res == Result::UNKNOWN) {
        ++num_unknown;
      } else {
        EXPECT_EQ(res, expected);
      }
      ASSERT_EQ(ctx->solve(), expected);
      if (want_sat) {
        // The model's remainder is the exact one.
        auto val = [&](const Node &t) {
          const FloatingPoint &v = ctx->get_value(t).value<FloatingPoint>();
          return fp::test::fp_decode(8, 24, mpz_class(v.as_bv().str(10), 10));
        };
        fp::test::ExactFloat want = fp::test::fp_rem(8, 24, val(x), val(y));
        EXPECT_TRUE(fp::test::same(want, val(z)));
      }
    }
    EXPECT_GT(num_unknown, 0u);
  }
}

// Some SymFPU templates hold a loop value behind a raw pointer (the
// remainder's divide steps above all, whose loop spans many polls): a stop
// inside them must free it, with the term it holds. Once a stopped context
// is gone, the node manager holds the assertions' terms and nothing else.
TEST_F(TestFpTermination, stop_inside_a_circuit_leaves_no_term) {
  Node x = fp_cst("x"), y = fp_cst("y");
  Node assertion = is(Kind::FP_IS_NAN, mk(Kind::FP_REM, {x, y}));
  size_t baseline = d_nm.size();
  CountingTerminator counter(0);
  {
    auto ctx = mk_context();
    ctx->configure_terminator(&counter);
    ctx->assert_formula(assertion);
    ASSERT_EQ(ctx->solve(), Result::SAT);
  }
  ASSERT_EQ(d_nm.size(), baseline);
  uint64_t polls = counter.polls();
  ASSERT_GT(polls, 10u);
  // The circuits are built in the first polls of the check.
  for (uint64_t k = 1; k <= polls / 4; ++k) {
    SCOPED_TRACE(testing::Message() << "k " << k << " of " << polls);
    Result res;
    solve_stopped_at({assertion}, k, res);
    ASSERT_EQ(d_nm.size(), baseline);
  }
}

}  // namespace vexa::test
