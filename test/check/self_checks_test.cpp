#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "check/check_interpolant.h"
#include "check/check_model.h"
#include "check/check_unsat_core.h"
#include "sat/cadical.h"
#include "solver/error.h"
#include "solver/random_bv_formula.h"
#include "solver/result_str.h"
#include "solver/solver_fixture.h"
#include "solver/z3_oracle.h"

namespace vexa::test {

namespace {

/** CaDiCaL with one answer falsified. */
class LyingCadical : public sat::Cadical {
 public:
  enum class Lie { NONE, VALUES, FAILED };
  explicit LyingCadical(const Lie &lie) : d_lie(lie) {}
  int32_t value(int32_t lit) override {
    int32_t v = sat::Cadical::value(lit);
    return d_lie == Lie::VALUES ? -v : v;
  }
  bool failed(int32_t lit) override {
    return d_lie == Lie::FAILED ? false : sat::Cadical::failed(lit);
  }

 private:
  const Lie &d_lie;
};

/** Serves LyingCadical solvers that all follow one switch. */
class LyingFactory : public sat::SatSolverFactory {
 public:
  explicit LyingFactory(const option::Options &options)
      : sat::SatSolverFactory(options) {}
  std::unique_ptr<orvane::SatSolver> new_sat_solver(bool) override {
    return std::make_unique<LyingCadical>(d_lie);
  }
  LyingCadical::Lie d_lie = LyingCadical::Lie::NONE;
};

}  // namespace

class TestSelfChecks : public SolverFixture {
 protected:
  TestSelfChecks() {
    d_options.set_diagnostic_output_stream(d_diag);
    d_x = cst(8, "x");
    d_y = cst(8, "y");
  }

  Node ult(const Node &a, const Node &b) { return mk(Kind::BV_ULT, {a, b}); }
  Node mul(const Node &a, const Node &b) { return mk(Kind::BV_MUL, {a, b}); }
  bool warned(const std::string &what) {
    return d_diag.str().find("warning: " + what) != std::string::npos;
  }

  std::ostringstream d_diag;
  Node d_x, d_y;
};

/* --- Model check -------------------------------------------------------- */

TEST_F(TestSelfChecks, model_check_refuses_a_wrong_model) {
  option::Options opts(d_options);
  opts.check_model.set(true, true);
  LyingFactory factory(opts);
  SolvingContext ctx(d_nm, opts, factory, "main");
  ctx.assert_formula(eq(mul(d_x, d_y), bv(8, 35)));
  ctx.assert_formula(ult(bv(8, 1), d_x));
  ctx.assert_formula(ult(bv(8, 1), d_y));
  ASSERT_EQ(ctx.solve(), Result::SAT);
  check::CheckModel good(ctx);
  EXPECT_TRUE(good.check());

  // Inverted model values violate the assertions.
  factory.d_lie = LyingCadical::Lie::VALUES;
  ctx.assert_formula(ult(d_x, d_y));
  try {
    ctx.solve();
    FAIL() << "no exception";
  } catch (const Error &e) {
    EXPECT_STREQ(e.what(), "model check failed");
  }
}

TEST_F(TestSelfChecks, unsat_core_check_refuses_a_wrong_core) {
  option::Options opts(d_options);
  opts.produce_unsat_cores.set(true, true);
  opts.check_unsat_core.set(true, true);
  LyingFactory factory(opts);
  SolvingContext ctx(d_nm, opts, factory, "main");
  // No square is 2 modulo 256.
  ctx.assert_formula(eq(mul(d_x, d_x), bv(8, 2)));
  ctx.assert_formula(ult(d_y, bv(8, 9)));
  ASSERT_EQ(ctx.solve(), Result::UNSAT);
  EXPECT_TRUE(check::CheckUnsatCore(ctx).check());

  // No failed assumption: the core comes out empty, which is sat.
  factory.d_lie = LyingCadical::Lie::FAILED;
  ctx.push();
  ctx.assert_formula(ult(d_x, bv(8, 200)));
  try {
    ctx.solve();
    FAIL() << "no exception";
  } catch (const Error &e) {
    EXPECT_STREQ(e.what(), "unsat core failed");
  }
}

TEST_F(TestSelfChecks, checks_off_do_nothing) {
  option::Options opts(d_options);
  opts.check_unsat_core.set(true, true);  // without unsat cores
  LyingFactory factory(opts);
  factory.d_lie = LyingCadical::Lie::VALUES;
  SolvingContext ctx(d_nm, opts, factory, "main");
  ctx.assert_formula(eq(mul(d_x, d_y), bv(8, 35)));
  ASSERT_EQ(ctx.solve(), Result::SAT);
  EXPECT_TRUE(check::CheckModel(ctx).check());
  ctx.assert_formula(eq(mul(d_x, d_x), bv(8, 2)));
  ASSERT_EQ(ctx.solve(), Result::UNSAT);
  EXPECT_TRUE(check::CheckUnsatCore(ctx).check());
  EXPECT_EQ(d_diag.str(), "");
}

// The sub-contexts stop when the parent's terminator says so. A stopped
// check is a warning, neither a silent pass nor a failure: a stop is no
// evidence against the model, the core or the interpolant.
TEST_F(TestSelfChecks, checks_follow_the_parents_terminator) {
  option::Options opts(d_options);
  opts.produce_unsat_cores.set(true, true);
  opts.check_model.set(true, true);
  opts.check_unsat_core.set(true, true);
  opts.check_interpolant.set(true, true);
  SolvingContext ctx(d_nm, opts, d_factory, "main");
  ctx.assert_formula(eq(mul(d_x, d_y), bv(8, 35)));
  ctx.assert_formula(ult(bv(8, 1), d_x));
  ctx.assert_formula(ult(bv(8, 1), d_y));
  ASSERT_EQ(ctx.solve(), Result::SAT);
  EXPECT_EQ(d_diag.str(), "");

  CountingTerminator stop(1);
  ctx.configure_terminator(&stop);
  EXPECT_TRUE(check::CheckModel(ctx).check());
  EXPECT_GT(stop.polls(), 0u);
  EXPECT_TRUE(warned("model check inconclusive")) << d_diag.str();

  ctx.configure_terminator(nullptr);
  ctx.push();
  ctx.assert_formula(eq(mul(d_x, d_x), bv(8, 2)));
  ASSERT_EQ(ctx.solve(), Result::UNSAT);
  ctx.configure_terminator(&stop);
  uint64_t polls = stop.polls();
  EXPECT_TRUE(check::CheckUnsatCore(ctx).check());
  EXPECT_GT(stop.polls(), polls);
  EXPECT_TRUE(warned("unsat core check inconclusive")) << d_diag.str();

  // Stopped, the interpolant checks are inconclusive; the same interpolant
  // passes without the stop. The symbols are still checked: a constant of
  // neither side fails also when the solving was stopped.
  Node a = eq(mul(d_x, d_x), bv(8, 2));
  check::CheckInterpolant ci(ctx);
  polls = stop.polls();
  d_diag.str("");
  EXPECT_TRUE(ci.check({a}, fls()));
  EXPECT_GT(stop.polls(), polls);
  EXPECT_TRUE(warned("interpolant check inconclusive")) << d_diag.str();
  polls = stop.polls();
  d_diag.str("");
  EXPECT_TRUE(ci.check_inductive(tru(), {a}, fls()));
  EXPECT_GT(stop.polls(), polls);
  EXPECT_TRUE(warned("inductive interpolant check inconclusive"))
      << d_diag.str();
  d_diag.str("");
  EXPECT_FALSE(ci.check({a}, eq(cst(8, "fresh"), bv(8, 3))));
  EXPECT_FALSE(warned("interpolant check inconclusive")) << d_diag.str();
  ctx.configure_terminator(nullptr);
  EXPECT_TRUE(ci.check({a}, fls()));
  EXPECT_TRUE(ci.check_inductive(tru(), {a}, fls()));
}

/* --- Interpolant check --------------------------------------------------- */

TEST_F(TestSelfChecks, interpolant_check) {
  option::Options opts(d_options);
  opts.check_interpolant.set(true, true);
  opts.log_level.set(1, true);
  SolvingContext ctx(d_nm, opts, d_factory, "main");
  Node z = cst(8, "z"), w = cst(8, "w");
  Node a1 = ult(d_x, bv(8, 3));
  Node a2 = ult(w, bv(8, 200));
  Node b1 = ult(bv(8, 5), d_x);
  ctx.assert_formula(a1);
  ctx.assert_formula(a2);
  ctx.assert_formula(b1);
  ASSERT_EQ(ctx.solve(), Result::UNSAT);
  check::CheckInterpolant ci(ctx);
  std::unordered_set<Node> a{a1, a2};

  EXPECT_TRUE(ci.check(a, ult(d_x, bv(8, 4))));
  EXPECT_TRUE(ci.check(a, ult(d_x, bv(8, 6))));
  EXPECT_NE(d_diag.str().find("*** check interpolant"), std::string::npos);
  EXPECT_NE(d_diag.str().find("(and A (not I)): unsat"), std::string::npos);
  // Too weak, too strong, and Boolean values.
  EXPECT_FALSE(ci.check(a, ult(d_x, bv(8, 10))));
  EXPECT_FALSE(ci.check(a, ult(d_x, bv(8, 2))));
  EXPECT_FALSE(ci.check(a, tru()));
  EXPECT_FALSE(ci.check(a, fls()));

  // A constant of A only, and one of neither: the log shows the label
  // right-aligned in six characters.
  d_diag.str("");
  EXPECT_FALSE(ci.check(a, mk(Kind::AND, {ult(d_x, bv(8, 4)), eq(w, w)})));
  EXPECT_NE(d_diag.str().find(":      A: ✖"), std::string::npos)
      << d_diag.str();
  d_diag.str("");
  EXPECT_FALSE(ci.check(a, mk(Kind::AND, {ult(d_x, bv(8, 4)), eq(z, z)})));
  EXPECT_NE(d_diag.str().find(":  (new) : ✖"), std::string::npos)
      << d_diag.str();

  // A constant that occurs in A only inside a term that is not asserted
  // still counts as occurring in A.
  Node b2 = ult(z, bv(8, 7));
  ctx.assert_formula(b2);
  ASSERT_EQ(ctx.solve(), Result::UNSAT);
  std::unordered_set<Node> az{a1, eq(z, z)};
  EXPECT_TRUE(ci.check(az, mk(Kind::AND, {ult(d_x, bv(8, 4)), eq(z, z)})));

  // Each interpolant of a sequence follows from its predecessor and the
  // next partition.
  std::unordered_set<Node> p1{b2};
  EXPECT_TRUE(ci.check_inductive(ult(d_x, bv(8, 4)), p1, ult(d_x, bv(8, 5))));
  EXPECT_FALSE(ci.check_inductive(ult(d_x, bv(8, 4)), p1, ult(d_x, bv(8, 2))));
  EXPECT_FALSE(warned("")) << d_diag.str();

  // Off: nothing is checked.
  option::Options off(d_options);
  SolvingContext plain(d_nm, off, d_factory, "main");
  check::CheckInterpolant none(plain);
  d_diag.str("");
  EXPECT_TRUE(none.check(a, tru()));
  EXPECT_TRUE(none.check_inductive(tru(), a, fls()));
  EXPECT_EQ(d_diag.str(), "");
}

/* --- Correct input never fails a self-check ------------------------------ */

// Random formulas in groups on three levels, solved with the model and
// unsat-core checks on: every answer agrees with z3, and no self-check may
// ever fail. Without z3 the answers are still checked against the
// independent evaluation of the formula under each model.
TEST_F(TestSelfChecks, random_qf_bv_with_self_checks) {
  constexpr uint32_t num_groups = 500;
  RandomBvFormula gen(d_nm, 20261227);
  option::Options opts(d_options);
  opts.produce_unsat_cores.set(true, true);
  opts.check_model.set(true, true);
  opts.check_unsat_core.set(true, true);
  {
    SolvingContext ctx(d_nm, opts, d_factory);
    gen.exclude_uneliminated(ctx.rewriter());
  }
  std::vector<std::vector<Node>> groups;
  std::stringstream script;
  script << "(set-logic QF_BV)\n" << gen.smt2_preamble();
  for (uint32_t i = 0; i < num_groups; ++i) {
    std::vector<Node> &g = groups.emplace_back();
    script << "(push 1)\n";
    for (uint32_t j = 0; j < 3; ++j) {
      g.push_back(gen.formula(1 + (i + j) % 4));
      script << "(assert " << g.back().str() << ")\n(check-sat)\n";
    }
    script << "(pop 1)\n";
  }
  std::vector<std::string> expected;
  if (Z3Oracle::available()) {
    expected = Z3Oracle::run(script.str());
    ASSERT_EQ(expected.size(), 3 * num_groups)
        << (expected.empty() ? std::string("no output") : expected[0]);
  }

  std::vector<Node> consts = gen.consts();
  uint32_t num_sat = 0, num_unsat = 0;
  for (uint32_t i = 0; i < num_groups; ++i) {
    SolvingContext ctx(d_nm, opts, d_factory, "main");
    for (uint32_t j = 0; j < 3; ++j) {
      const Node &f = groups[i][j];
      SCOPED_TRACE(f.str());
      if (j > 0) {
        ctx.push();
      }
      ctx.assert_formula(f);
      Result res = Result::UNKNOWN;
      ASSERT_NO_THROW(res = ctx.solve());
      if (!expected.empty()) {
        ASSERT_EQ(result_str(res), expected[3 * i + j]);
      }
      if (res == Result::SAT) {
        ++num_sat;
        RandomBvFormula::Model model;
        for (const Node &c : consts) {
          Node v = ctx.get_value(c);
          model[c] = c.type().is_bool() ? v.value<bool>()
                                        : v.value<BitVector>().to_uint64();
        }
        for (uint32_t k = 0; k <= j; ++k) {
          ASSERT_EQ(RandomBvFormula::eval(groups[i][k], model), 1u);
        }
      } else if (res == Result::UNSAT) {
        ++num_unsat;
      }
    }
  }
  EXPECT_EQ(d_diag.str(), "");
  EXPECT_GT(num_sat, num_groups / 4);
  EXPECT_GT(num_unsat, num_groups / 4);
}

}  // namespace vexa::test
