/*
 * Draws random floating-point formulas over one shared node manager, gets the oracle's answers for
 * the whole batch, then solves the formulas one at a time and compares by index. Each formula has
 * its own solving context, so no assertion carries over to the next. Sat answers are also tested
 * by evaluating the formula under the values read from that context.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "node/node_manager.h"
#include "option/options.h"
#include "sat/sat_solver_factory.h"
#include "solver/random_fp_formula.h"
#include "solver/result_str.h"
#include "solver/solving_context.h"
#include "solver/z3_oracle.h"

namespace vexa::test {

// Every answer agrees with z3's (the oracle for formats other than Float32
// and Float64), and every sat model satisfies the formula under evaluation
// with the floating-point value class.
TEST(TestFpDifferential, random_qf_fp_against_z3) {
  if (!Z3Oracle::available()) {
    GTEST_SKIP() << "z3 not found at " << Z3Oracle::s_path;
  }
  // bench/fp_differential.sh runs more formulas under other seeds.
  const char *env_seed = std::getenv("ORVANE_FP_DIFF_SEED");
  const char *env_num = std::getenv("ORVANE_FP_DIFF_FORMULAS");
  const uint32_t seed =
      env_seed ? static_cast<uint32_t>(std::strtoul(env_seed, nullptr, 10))
               : 20261227;
  const uint32_t num_formulas =
      env_num ? static_cast<uint32_t>(std::strtoul(env_num, nullptr, 10)) : 300;
  NodeManager nm;
  RandomFpFormula gen(nm, seed);
  option::Options options;
  // get_value below needs model production, so it is set before any context is built from these
  // options.
  options.produce_models.set(true, true);
  sat::SatSolverFactory factory(options);
  std::vector<Node> formulas;
  std::vector<std::string> printed;
  for (uint32_t i = 0; i < num_formulas; ++i) {
    formulas.push_back(gen.formula(1 + i % 3));
    printed.push_back(formulas.back().str());
  }
  std::vector<std::string> expected = Z3Oracle::check_each(
      "(set-logic QF_BVFP)\n" + gen.smt2_preamble(), printed);
  // The solving loop indexes expected by formula number, so a short reply must stop the test here;
  // its first line is shown because it may hold an error message.
  ASSERT_EQ(expected.size(), formulas.size())
      << (expected.empty() ? std::string("no output") : expected[0]);

  std::vector<Node> consts = gen.consts();
  uint32_t num_sat = 0;
  for (uint32_t i = 0; i < num_formulas; ++i) {
    const Node &f = formulas[i];
    SCOPED_TRACE(f.str());
    // Without a verdict there is nothing to compare; the formula still counts in num_formulas for
    // the bounds at the end.
    if (expected[i] == "unknown") {
      continue;
    }
    SolvingContext ctx(nm, options, factory, "main");
    ctx.assert_formula(f);
    orvane::Result res = ctx.solve();
    ASSERT_EQ(result_str(res), expected[i]);
    if (res == orvane::Result::SAT) {
      ++num_sat;
      RandomFpFormula::Model model;
      for (const Node &c : consts) {
        model[c] = ctx.get_value(c);
      }
      // The callback reads from ctx, so evaluation has to happen while this context still holds
      // its sat answer.
      Node v = gen.eval(f, model,
                        [&ctx](const Node &n) { return ctx.get_value(n); });
      ASSERT_TRUE(v.value<bool>());
    }
  }
  // With 300 formulas, 31 to 269 must be sat, so a generator drifting towards one answer fails the
  // test.
  EXPECT_GT(num_sat, num_formulas / 10);
  EXPECT_LT(num_sat, num_formulas - num_formulas / 10);
}

}  // namespace vexa::test
