#ifndef VEXA_TEST_PREPROCESS_PASS_PASS_FIXTURE_H_INCLUDED
#define VEXA_TEST_PREPROCESS_PASS_PASS_FIXTURE_H_INCLUDED

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "env/env.h"
#include "node/assertion_stack.h"
#include "solver/random_bv_formula.h"
#include "solver/solver_fixture.h"

namespace vexa::test {

/** Contexts with all optional passes off, so that a test switches on only
 * the pass it examines. */
class PassFixture : public SolverFixture {
 protected:
  PassFixture() {
    d_options.pp_contr_ands.set(false, true);
    d_options.pp_embedded.set(false, true);
    d_options.pp_flatten_and.set(false, true);
    d_options.pp_skeleton_preproc.set(false, true);
    d_options.pp_variable_subst.set(false, true);
    d_options.pp_normalize.set(false, true);
    d_options.pp_elim_extracts.set(false, true);
  }

  /** The printed value of statistic `name` of the context. */
  static uint64_t stat(SolvingContext &ctx, const std::string &name) {
    auto stats = ctx.env().statistics().get();
    auto it = stats.find(name);
    return it == stats.end() ? ~uint64_t{0} : std::stoull(it->second);
  }

  /** The assertions of the context from its first to its last. */
  static std::vector<Node> assertions(SolvingContext &ctx) {
    backtrack::AssertionView &view = ctx.assertions();
    std::vector<Node> res;
    for (size_t i = 0; i < view.end(); ++i) {
      res.push_back(view[i]);
    }
    return res;
  }

  /** Every original assertion holds under the context's model of the
   * generator's constants. */
  static void check_model(SolvingContext &ctx,
                          const RandomBvFormula &gen,
                          const std::vector<Node> &originals) {
    RandomBvFormula::Model model;
    for (const Node &c : gen.consts()) {
      Node v = ctx.get_value(c);
      model[c] = c.type().is_bool() ? v.value<bool>()
                                    : v.value<BitVector>().to_uint64();
    }
    for (const Node &a : originals) {
      ASSERT_EQ(RandomBvFormula::eval(a, model), 1u) << a;
    }
  }

  /**
   * Random sets of assertions, solved with `enable` applied to the options
   * and without: the same answer, and a model that satisfies the original
   * assertions. `extra` may add assertions built from the generator, so
   * that the pass has something to do. With `fired_stat`, the counter of
   * that name must have grown in some round.
   */
  void run_equisat(
      const std::function<void(option::Options &)> &enable,
      uint32_t num_rounds,
      const std::function<void(RandomBvFormula &, std::vector<Node> &)> &extra =
          nullptr,
      const std::string &fired_stat = "") {
    uint64_t fired = 0;
    for (uint32_t seed = 1; seed <= num_rounds; ++seed) {
      RandomBvFormula gen(d_nm, seed);
      option::Options on(d_options);
      enable(on);
      auto ctx_on = mk_context(on);
      auto ctx_off = mk_context(d_options);
      gen.exclude_uneliminated(ctx_on->rewriter());
      std::vector<Node> originals;
      uint32_t n = 1 + gen.pick(4);
      for (uint32_t i = 0; i < n; ++i) {
        originals.push_back(gen.formula(3));
      }
      if (extra) {
        extra(gen, originals);
      }
      SCOPED_TRACE(seed);
      for (const Node &a : originals) {
        ctx_on->assert_formula(a);
        ctx_off->assert_formula(a);
      }
      Result res_on = ctx_on->solve();
      Result res_off = ctx_off->solve();
      if (!fired_stat.empty()) {
        fired += stat(*ctx_on, fired_stat);
      }
      ASSERT_NE(res_off, Result::UNKNOWN);
      ASSERT_EQ(res_on, res_off);
      if (res_on == Result::SAT) {
        check_model(*ctx_on, gen, originals);
      }
    }
    if (!fired_stat.empty()) {
      EXPECT_GT(fired, 0u) << fired_stat;
    }
  }
};

}  // namespace vexa::test

#endif
