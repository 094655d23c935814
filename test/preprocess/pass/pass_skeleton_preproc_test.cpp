/*
 * Checks the preprocessing pass that hands the Boolean structure of the asserted formulas to a SAT
 * solver and appends the literals this structure alone forces. Tests assert formulas into a
 * solving context, call preprocess or solve, then read the tail of the assertion stack, the pass's
 * counters and the answers. The resets counter serves as the number of runs, because the pass
 * works on a window that begins at the first assertion. Scoped and random tests compare with
 * reference solving or with a context that has the pass switched off.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "pass_fixture.h"
#include "preprocess/pass/pass_skeleton_preproc.h"

namespace vexa::test {

class TestPassSkeletonPreproc : public PassFixture {
 protected:
  // Contexts built from d_options get the pass; a test that wants other settings copies the
  // options first.
  TestPassSkeletonPreproc() { d_options.pp_skeleton_preproc.set(true, true); }

  uint64_t sp_stat(SolvingContext &ctx, const std::string &name) {
    return stat(ctx, "preprocess::skeleton_preproc::" + name);
  }
  /** The assertions after the first `n`. */
  static std::vector<Node> appended(SolvingContext &ctx, size_t n) {
    std::vector<Node> all = assertions(ctx);
    // Clamping n keeps the start iterator within the vector: a stack of two with n = 3 gives an
    // empty result.
    return std::vector<Node>(all.begin() + std::min(n, all.size()), all.end());
  }
  static bool contains(const std::vector<Node> &v, const Node &n) {
    return std::find(v.begin(), v.end(), n) != v.end();
  }

  Node p = bool_cst("p"), q = bool_cst("q");
  Node x = cst(8, "x"), y = cst(8, "y");
};

TEST_F(TestPassSkeletonPreproc, asserts_fixed_literals) {
  Node ult = mk(Kind::BV_ULT, {x, y});
  Node exy = eq(x, y);
  Node b1 = cst(1, "b1"), c1 = cst(1, "c1");
  Node one = bv(1, 1);
  struct Case {
    std::vector<Node> asserted;
    std::vector<Node> expected;
  };
  // In each case the structure leaves a literal one possible value: given p, the clause (not p or
  // x < y) can hold through x < y alone, and not (p and x = y) makes x = y false.
  std::vector<Case> cases = {
      // Only the conjunction is a root; its leaves are new.
      {{mk(Kind::AND, {p, q})}, {p, q}},
      // An atom fixed by propagation.
      {{p, mk(Kind::OR, {mk(Kind::NOT, {p}), ult})}, {ult}},
      // A literal fixed false appends the negated term.
      {{p, mk(Kind::NOT, {mk(Kind::AND, {p, exy})})}, {mk(Kind::NOT, {exy})}},
      // 1-bit terms become equalities with one.
      {{eq(mk(Kind::BV_AND, {b1, c1}), one)}, {eq(b1, one), eq(c1, one)}},
  };
  for (const Case &c : cases) {
    auto ctx = mk_context();
    for (const Node &a : c.asserted) {
      ctx->assert_formula(a);
    }
    ASSERT_EQ(ctx->preprocess(), Result::UNKNOWN);
    // Counts from the bottom of the stack, so it relies on each asserted formula still holding
    // exactly one slot.
    std::vector<Node> got = appended(*ctx, c.asserted.size());
    for (const Node &e : c.expected) {
      // An appended literal may stand in its rewritten form, so either form counts.
      Node r = ctx->rewriter().rewrite(e);
      EXPECT_TRUE(contains(got, e) || contains(got, r)) << e;
    }
    // Roots are never appended again.
    for (const Node &a : c.asserted) {
      EXPECT_FALSE(contains(got, ctx->rewriter().rewrite(a))) << a;
    }
    // Ties the counter to the stack: nothing but this pass may have made it longer.
    EXPECT_EQ(sp_stat(*ctx, "new_assertions"), got.size());
    EXPECT_EQ(sp_stat(*ctx, "resets"), 1u);
    EXPECT_GT(sp_stat(*ctx, "cnf::clauses"), 0u);
    EXPECT_EQ(ctx->solve(), Result::SAT);
  }
}

// With p and q false, the first clause needs x < y and the third needs y <= x, its exact negation,
// so the conflict shows without bit-level reasoning.
TEST_F(TestPassSkeletonPreproc, unsat_skeleton_makes_assertions_false) {
  auto ctx = mk_context();
  ctx->assert_formula(mk(Kind::OR, {p, mk(Kind::BV_ULT, {x, y})}));
  ctx->assert_formula(mk(Kind::NOT, {p}));
  ctx->assert_formula(mk(Kind::OR, {mk(Kind::BV_ULE, {y, x}), q}));
  ctx->assert_formula(mk(Kind::NOT, {q}));
  EXPECT_EQ(ctx->preprocess(), Result::UNSAT);
  EXPECT_EQ(ctx->solve(), Result::UNSAT);

  // No single assertion shows it; only the simplification's answer does.
  auto ctx2 = mk_context();
  ctx2->assert_formula(mk(Kind::OR, {p, q}));
  ctx2->assert_formula(mk(Kind::NOT, {p}));
  ctx2->assert_formula(mk(Kind::NOT, {q}));
  EXPECT_EQ(ctx2->preprocess(), Result::UNSAT);
  // An unsatisfiable skeleton ends the run with an answer, so no literal is counted as new.
  EXPECT_EQ(sp_stat(*ctx2, "new_assertions"), 0u);
}

// The first solve processes the assertion at the bottom of the stack. Both later windows begin
// behind it, the one after pop included, so neither counter may move.
TEST_F(TestPassSkeletonPreproc, runs_once) {
  auto ctx = mk_context();
  ctx->assert_formula(mk(Kind::AND, {p, q}));
  ASSERT_EQ(ctx->solve(), Result::SAT);
  uint64_t added = sp_stat(*ctx, "new_assertions");
  ctx->push();
  ctx->assert_formula(mk(Kind::AND, {mk(Kind::BV_ULT, {x, y}), p}));
  ASSERT_EQ(ctx->solve(), Result::SAT);
  ctx->pop();
  // Satisfiable only if the popped x < y is really gone, since x = y contradicts it.
  ctx->assert_formula(mk(Kind::AND, {eq(x, y), q}));
  ASSERT_EQ(ctx->solve(), Result::SAT);
  EXPECT_EQ(sp_stat(*ctx, "new_assertions"), added);
  EXPECT_EQ(sp_stat(*ctx, "resets"), 1u);
  EXPECT_EQ(bv_value(*ctx, x), bv_value(*ctx, y));
}

TEST_F(TestPassSkeletonPreproc, runs_again_after_pop) {
  // Scopes pushed, checked and popped one after the other on one context:
  // each starts at the first assertion again, and only its own assertions
  // may reach the skeleton's fresh solver.
  Node ult = mk(Kind::BV_ULT, {x, y});
  Node not_p = mk(Kind::NOT, {p});
  Node not_q = mk(Kind::NOT, {q});
  struct Scope {
    std::vector<Node> asserted;
    Result preprocessed;
    Result solved;
    std::vector<Node> appended;
    std::vector<Node> not_appended;
  };
  // In the second case, scope one derives p from (p or q) with q false, scope two asserts not p
  // and derives x < y, and scope three splits a conjunction. Clauses kept between scopes would
  // bring p and not p together.
  std::vector<std::vector<Scope>> cases = {
      // The later check is decided by its skeleton alone.
      {{{p}, Result::UNKNOWN, Result::SAT, {}, {}},
       {{mk(Kind::OR, {p, q}), not_p, not_q},
        Result::UNSAT,
        Result::UNSAT,
        {},
        {}}},
      // p, fixed by the popped scope, must not leak into the next one.
      {{{mk(Kind::OR, {p, q}), not_q}, Result::UNKNOWN, Result::SAT, {p}, {}},
       {{not_p, mk(Kind::OR, {p, ult})},
        Result::UNKNOWN,
        Result::SAT,
        {ult},
        {p}},
       {{mk(Kind::AND, {q, p})}, Result::UNKNOWN, Result::SAT, {p, q}, {}}},
  };
  for (const std::vector<Scope> &scopes : cases) {
    auto ctx = mk_context();
    uint64_t num_runs = 0;
    for (const Scope &scope : scopes) {
      SCOPED_TRACE(scope.asserted[0]);
      ctx->push();
      for (const Node &a : scope.asserted) {
        ctx->assert_formula(a);
      }
      EXPECT_EQ(ctx->preprocess(), scope.preprocessed);
      // Each scope must cost exactly one run, so the expected count rises by one per scope.
      EXPECT_EQ(sp_stat(*ctx, "resets"), ++num_runs);
      // The previous pop left the stack empty, so the offset again counts from this scope's own
      // first assertion.
      std::vector<Node> got = appended(*ctx, scope.asserted.size());
      for (const Node &n : scope.appended) {
        EXPECT_TRUE(contains(got, n)) << n;
      }
      for (const Node &n : scope.not_appended) {
        EXPECT_FALSE(contains(got, n)) << n;
      }
      EXPECT_EQ(ctx->solve(), scope.solved);
      // A second solve with nothing new asserted must repeat the answer, now measured against the
      // fixture's reference.
      EXPECT_EQ(ctx->solve(), reference(scope.asserted));
      ctx->pop();
    }
  }
}

TEST_F(TestPassSkeletonPreproc, random_scopes_equisatisfiable) {
  // Scopes of random assertions one after the other on one context, with
  // the pass and without: the same answers, and models of each scope.
  uint64_t runs = 0;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    RandomBvFormula gen(d_nm, seed);
    // The copy differs in this one option, so a deviating answer points at the pass.
    option::Options off(d_options);
    off.pp_skeleton_preproc.set(false, true);
    auto ctx_on = mk_context();
    auto ctx_off = mk_context(off);
    gen.exclude_uneliminated(ctx_on->rewriter());
    SCOPED_TRACE(seed);
    for (uint32_t scope = 0; scope < 3; ++scope) {
      std::vector<Node> originals;
      for (uint32_t i = 0, n = 1 + gen.pick(3); i < n; ++i) {
        originals.push_back(gen.formula(3));
      }
      Node b = gen.consts()[gen.pick(3)];
      // For b and the first formula f, the clause (b or f) joined half the time by not b forces f,
      // which gives the pass a literal to find. Otherwise the clause stays undecided.
      originals.push_back(mk(Kind::OR, {b, originals[0]}));
      if (gen.pick(2) == 0) {
        originals.push_back(mk(Kind::NOT, {b}));
      }
      ctx_on->push();
      ctx_off->push();
      for (const Node &a : originals) {
        ctx_on->assert_formula(a);
        ctx_off->assert_formula(a);
      }
      Result res = ctx_off->solve();
      // An unknown reference answer would make the comparison below meaningless.
      ASSERT_NE(res, Result::UNKNOWN);
      ASSERT_EQ(ctx_on->solve(), res);
      if (res == Result::SAT) {
        check_model(*ctx_on, gen, originals);
      }
      ctx_on->pop();
      ctx_off->pop();
    }
    // Twenty contexts with one run each would sum to 20, so a larger total shows that later scopes
    // were processed as well.
    runs += sp_stat(*ctx_on, "resets");
  }
  // Every scope but those decided before the pass runs gets its own run.
  EXPECT_GT(runs, 20u);
}

TEST_F(TestPassSkeletonPreproc, values_only_leave_pass_ready) {
  // The value true has no structure to encode, so the pass does not run, yet the assertion takes
  // the bottom slot and moves the next window past it.
  auto ctx = mk_context();
  ctx->assert_formula(tru());
  ASSERT_EQ(ctx->solve(), Result::SAT);
  EXPECT_EQ(sp_stat(*ctx, "resets"), 0u);
  // Later windows never start at the first assertion.
  ctx->assert_formula(mk(Kind::AND, {p, q}));
  ASSERT_EQ(ctx->solve(), Result::SAT);
  EXPECT_EQ(sp_stat(*ctx, "resets"), 0u);
}

TEST_F(TestPassSkeletonPreproc, nothing_changes_with_cores) {
  option::Options options(d_options);
  options.produce_unsat_cores.set(true, true);
  auto ctx = mk_context(options);
  Node a = mk(Kind::OR, {p, mk(Kind::BV_ULT, {x, y})});
  Node b = mk(Kind::NOT, {p});
  Node c = mk(Kind::BV_ULE, {y, x});
  Node d = mk(Kind::AND, {q, eq(x, bv(8, 3))});
  // Formula d goes first although it plays no part in the conflict between a, b and c, so a core
  // padded with early assertions would be noticed.
  for (const Node &n : {d, a, b, c}) {
    ctx->assert_formula(n);
  }
  // With cores off, this kind of conflict already gives UNSAT here. UNKNOWN, four assertions and
  // zero resets together show that the pass stood aside and left the conflict to solve.
  ASSERT_EQ(ctx->preprocess(), Result::UNKNOWN);
  EXPECT_EQ(assertions(*ctx).size(), 4u);
  EXPECT_EQ(sp_stat(*ctx, "resets"), 0u);
  ASSERT_EQ(ctx->solve(), Result::UNSAT);
  std::vector<Node> core = ctx->get_unsat_core();
  for (const Node &n : core) {
    EXPECT_TRUE(n == a || n == b || n == c) << n;
  }
  EXPECT_EQ(reference(core), Result::UNSAT);
}

TEST_F(TestPassSkeletonPreproc, random_equisatisfiable) {
  run_equisat(
      [](option::Options &o) { o.pp_skeleton_preproc.set(true, true); }, 60,
      [this](RandomBvFormula &gen, std::vector<Node> &assertions) {
        // Boolean structure that fixes some literals.
        Node b = gen.consts()[gen.pick(3)];
        assertions.push_back(b);
        // With b asserted, (not b or f) forces f, the first formula in the list, by unit
        // propagation.
        assertions.push_back(mk(Kind::OR, {mk(Kind::NOT, {b}), assertions[0]}));
      },
      "preprocess::skeleton_preproc::cnf::clauses");
}

}  // namespace vexa::test
