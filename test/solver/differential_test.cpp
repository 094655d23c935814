#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "node/node_manager.h"
#include "option/options.h"
#include "sat/sat_solver_factory.h"
#include "solver/random_bv_formula.h"
#include "solver/result_str.h"
#include "solver/solving_context.h"
#include "solver/z3_oracle.h"

namespace vexa::test {

// Every answer of the context must agree with z3's, and every sat model must
// satisfy the formula under an evaluation written independently in the test.
TEST(TestDifferential, random_qf_bv_against_z3) {
  if (!Z3Oracle::available()) {
    GTEST_SKIP() << "z3 not found at " << Z3Oracle::s_path;
  }
  constexpr uint32_t num_formulas = 2000;
  NodeManager nm;
  RandomBvFormula gen(nm, 20261226);
  option::Options options;
  options.produce_models.set(true, true);
  sat::SatSolverFactory factory(options);
  {
    SolvingContext ctx(nm, options, factory);
    gen.exclude_uneliminated(ctx.rewriter());
  }
  std::vector<Node> formulas;
  std::vector<std::string> printed;
  for (uint32_t i = 0; i < num_formulas; ++i) {
    formulas.push_back(gen.formula(2 + i % 4));
    printed.push_back(formulas.back().str());
  }
  std::vector<std::string> expected = Z3Oracle::check_each(
      "(set-logic QF_BV)\n" + gen.smt2_preamble(), printed);
  ASSERT_EQ(expected.size(), formulas.size())
      << (expected.empty() ? std::string("no output") : expected[0]);

  std::vector<Node> consts = gen.consts();
  uint32_t num_sat = 0;
  for (uint32_t i = 0; i < num_formulas; ++i) {
    const Node &f = formulas[i];
    SCOPED_TRACE(f.str());
    option::Options opts(options);
    // Some checks also run the model self-check.
    opts.check_model.set(i % 10 == 0, true);
    SolvingContext ctx(nm, opts, factory, "main");
    ctx.assert_formula(f);
    orvane::Result res = ctx.solve();
    ASSERT_EQ(result_str(res), expected[i]);
    if (res == orvane::Result::SAT) {
      ++num_sat;
      RandomBvFormula::Model model = RandomBvFormula::read_model(ctx, consts);
      ASSERT_EQ(RandomBvFormula::eval(f, model), 1u);
    }
  }
  // Both answers occur often enough for the comparison to mean something.
  EXPECT_GT(num_sat, num_formulas / 10);
  EXPECT_LT(num_sat, num_formulas - num_formulas / 10);
}

}  // namespace vexa::test
