#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "node/node_manager.h"
#include "option/options.h"
#include "orvane/result.h"
#include "sat/sat_solver_factory.h"
#include "solver/cvc5_oracle.h"
#include "solver/random_array_formula.h"
#include "solver/solving_context.h"
#include "solver/z3_oracle.h"

namespace vexa::test {

using node::Kind;
using orvane::Result;

namespace {

/** The model value of `c` as an SMT-LIB definition of `c`. */
std::string define(const Node &c, const Node &value) {
  if (!c.type().is_fun()) {
    return "(define-fun " + c.str() + " () " + c.type().str() + " " +
           value.str() + ")\n";
  }
  std::string vars;
  Node body = value;
  while (body.kind() == Kind::LAMBDA) {
    vars += "(" + body[0].str() + " " + body[0].type().str() + ")";
    Node next = body[1];
    body = next;
  }
  return "(define-fun " + c.str() + " (" + vars + ") " +
         c.type().fun_types().back().str() + " " + body.str() + ")\n";
}

/**
 * cvc5's answers to `script`, or nothing when cvc5 is not installed. It
 * settles the cases where z3 4.8 gets models with array arguments wrong.
 */
std::vector<std::string> run_cvc5(const std::string &script) {
  return Cvc5Oracle::run("(set-logic ALL)\n(set-option :incremental true)\n" +
                         script);
}

}  // namespace

// Random array and function formulas over push and pop, with 2-bit and
// 1-bit indices and at every rewrite level, with and without preprocessing:
// every answer other than unknown agrees with z3, and z3 confirms every sat
// model (the definitions of all constants by their values make the
// assertions true).
TEST(TestArrayFunDifferential, random_formulas_against_z3) {
  if (!Z3Oracle::available()) {
    GTEST_SKIP() << "z3 not found at " << Z3Oracle::s_path;
  }
  uint64_t num_checks = 0, num_unknown = 0, num_sat = 0;
  for (uint32_t seed = 0; seed < 100; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    NodeManager nm;
    option::Options options;
    options.produce_models.set(true, true);
    options.rewrite_level.set(seed % 3, true);
    options.preprocess.set(seed % 4 != 1, true);
    std::stringstream diagnostics;
    options.set_diagnostic_output_stream(diagnostics);
    sat::SatSolverFactory factory(options);
    SolvingContext ctx(nm, options, factory, "main", false);
    bool narrow = seed % 2 == 1;
    RandomArrayFormula gen(nm, seed, narrow ? 1 : 2, narrow ? 2 : 3);
    std::string script = gen.declarations();
    std::vector<std::vector<Node>> levels(1);
    std::vector<Result> ours;
    std::mt19937 rng(seed);
    for (int step = 0; step < 4; ++step) {
      if (step > 0 && levels.size() > 1 && rng() % 3 == 0) {
        ctx.pop();
        levels.pop_back();
        script += "(pop 1)\n";
      }
      if (rng() % 2) {
        ctx.push();
        levels.emplace_back();
        script += "(push 1)\n";
      }
      for (uint32_t k = 0, n = 1 + rng() % 2; k < n; ++k) {
        Node f = gen.formula(3);
        ctx.assert_formula(f);
        levels.back().push_back(f);
        script += "(assert " + f.str() + ")\n";
      }
      Result res = ctx.solve();
      ours.push_back(res);
      script += "(check-sat)\n";
      if (res != Result::SAT) {
        continue;
      }
      ++num_sat;
      std::string check;
      for (const Node &c : gen.consts()) {
        check += define(c, ctx.get_value(c));
      }
      check += "(assert (not (and true";
      for (const auto &level : levels) {
        for (const Node &f : level) {
          check += " " + f.str();
        }
      }
      check += ")))\n(check-sat)\n";
      std::vector<std::string> lines = Z3Oracle::run(check);
      if (lines != std::vector<std::string>{"unsat"}) {
        lines = run_cvc5(check);
      }
      ASSERT_EQ(lines, std::vector<std::string>{"unsat"})
          << "model not confirmed:\n"
          << check;
    }
    std::vector<std::string> z3 = Z3Oracle::run(script);
    ASSERT_EQ(z3.size(), ours.size()) << script << "z3:\n"
                                      << testing::PrintToString(z3);
    std::vector<std::string> cvc5;
    for (size_t i = 0; i < ours.size(); ++i) {
      ++num_checks;
      if (ours[i] == Result::UNKNOWN) {
        ++num_unknown;
        continue;
      }
      std::string answer = ours[i] == Result::SAT ? "sat" : "unsat";
      if (answer != z3[i] && cvc5.empty()) {
        cvc5 = run_cvc5(script);
      }
      // Where z3 errs, cvc5 must side with us.
      bool settled =
          answer != z3[i] && cvc5.size() == ours.size() && cvc5[i] == answer;
      EXPECT_TRUE(answer == z3[i] || settled)
          << "check " << i << ": " << answer << ", z3 " << z3[i] << " of\n"
          << script;
    }
  }
  // Most checks are decided: unknown is for the refused equalities only.
  EXPECT_LT(num_unknown * 4, num_checks)
      << num_unknown << " of " << num_checks << " unknown";
  EXPECT_GT(num_sat, 0u);
}

}  // namespace vexa::test
