/*
 * Drives one long-lived solver context through random scripts while a list of assertion levels
 * mirrors its stack. Each push, pop or assertion is applied to both, and the flattened list is
 * what the reference solver, the model evaluation and the core checks work on. If the two stacks
 * ever went out of step, answers would be compared for different problems.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <unordered_set>
#include <vector>

#include "printer/smt2_printer.h"
#include "solver/random_bv_formula.h"
#include "solver/solver_fixture.h"

namespace vexa::test {

namespace {

std::string smt2(const std::vector<Node> &assertions) {
  std::stringstream ss;
  for (const Node &a : assertions) {
    Smt2Printer::print(ss, a);
    ss << "\n";
  }
  return ss.str();
}

}  // namespace

class TestIncremental : public SolverFixture {
 protected:
  /**
   * Runs a random script of pushes, pops, assertions and checks (with and
   * without assumptions, which live on a level of their own until the next
   * change) and compares every answer with a fresh context over the same
   * assertions. Sat models must satisfy every active assertion; unsat cores
   * must be active assertions and unsat on their own.
   */
  void run_script(uint32_t seed, bool cores, uint32_t num_steps) {
    RandomBvFormula gen(d_nm, seed);
    option::Options options(d_options);
    options.produce_unsat_cores.set(cores, true);
    auto ctx = mk_context(options);
    gen.exclude_uneliminated(ctx->rewriter());
    std::vector<Node> consts = gen.consts();
    // Active assertions per open level, the assumption level included.
    std::vector<std::vector<Node>> levels(1);
    // True while the top level holds assumptions, which also means the context has one matching
    // push to undo.
    bool assumptions_open = false;
    // Each step calls this first, so assumptions from the previous check are dropped before
    // anything else touches the stack.
    auto change = [&]() {
      if (assumptions_open) {
        ctx->pop();
        levels.pop_back();
        assumptions_open = false;
      }
    };
    auto active = [&]() {
      std::vector<Node> res;
      for (const auto &l : levels) {
        res.insert(res.end(), l.begin(), l.end());
      }
      return res;
    };
    auto check = [&]() {
      std::vector<Node> assertions = active();
      SCOPED_TRACE(smt2(assertions));
      Result res = ctx->solve();
      Result expected = reference(assertions);
      // An undecided reference would make the comparison below meaningless.
      ASSERT_NE(expected, Result::UNKNOWN);
      ASSERT_EQ(res, expected);
      if (res == Result::SAT) {
        RandomBvFormula::Model model =
            RandomBvFormula::read_model(*ctx, consts);
        for (const Node &a : assertions) {
          ASSERT_EQ(RandomBvFormula::eval(a, model), 1u) << a;
        }
      } else if (cores) {
        std::vector<Node> core = ctx->get_unsat_core();
        // Only membership matters, so an assertion made twice may collapse into one entry.
        std::unordered_set<Node> set(assertions.begin(), assertions.end());
        for (const Node &c : core) {
          ASSERT_EQ(set.count(c), 1u) << c;
        }
        ASSERT_EQ(reference(core), Result::UNSAT);
      }
    };
    for (uint32_t step = 0; step < num_steps; ++step) {
      // Of the values 0 to 6, two assert, one each pushes, pops and checks, and 5 and 6 reach the
      // default, a check under assumptions.
      switch (gen.pick(7)) {
        case 0:
        case 1:
          change();
          {
            Node f = gen.formula(1 + gen.pick(3));
            ctx->assert_formula(f);
            levels.back().push_back(f);
          }
          break;
        case 2:
          change();
          // Ordinary pushes stop at four levels, base included; an assumption level may still come
          // on top as a fifth.
          if (levels.size() < 4) {
            ctx->push();
            levels.emplace_back();
          }
          break;
        case 3:
          change();
          // The base level is never popped. With two levels, one of them assumptions, change() has
          // already left one and nothing more is popped.
          if (levels.size() > 1) {
            ctx->pop();
            levels.pop_back();
          }
          break;
        case 4:
          change();
          check();
          break;
        default: {
          change();
          ctx->push();
          levels.emplace_back();
          // n is drawn once in the initialiser; drawing it in the condition would change the bound
          // on each pass.
          for (uint32_t i = 0, n = 1 + gen.pick(3); i < n; ++i) {
            Node f = gen.formula(1 + gen.pick(2));
            ctx->assert_formula(f);
            levels.back().push_back(f);
          }
          // The level stays open after the check, and the flag makes the next step remove it.
          assumptions_open = true;
          check();
          break;
        }
      }
      // A failed ASSERT inside check leaves only that lambda, so the script has to stop here
      // itself.
      if (HasFatalFailure()) {
        return;
      }
    }
  }
};

TEST_F(TestIncremental, random_scripts) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    run_script(seed, false, 30);
    // The same applies one call further out: a fatal failure in run_script does not end this loop.
    if (HasFatalFailure()) {
      return;
    }
  }
}

TEST_F(TestIncremental, random_scripts_with_cores) {
  // These seeds do not overlap with 1 to 40 above, so the runs with cores start from different
  // seeds.
  for (uint32_t seed = 100; seed <= 140; ++seed) {
    SCOPED_TRACE(seed);
    run_script(seed, true, 30);
    if (HasFatalFailure()) {
      return;
    }
  }
}

}  // namespace vexa::test
