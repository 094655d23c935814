/*
 * Checks that unsigned division and remainder are replaced by constants with constraints that fix
 * their values. One test looks at the structure after preprocess(), another at terms under
 * binders, which must stay untouched. The others solve: each pair of four-bit operands, random
 * formulas, and one division used again over several levels of push and pop.
 */
#include <gtest/gtest.h>

#include "env/env.h"
#include "pass_fixture.h"
#include "preprocess/pass/pass_elim_udiv.h"

namespace vexa::test {

class TestPassElimUdiv : public PassFixture {
 protected:
  TestPassElimUdiv() {
    // The rewriter would fold the constraints before the tests see them.
    d_options.rewrite_level.set(0, true);
    d_options.pp_elim_bvudiv.set(true, true);
  }

  // Searches the term graph with an explicit stack and stops at the first node of the kind; the
  // set keeps shared subterms from being expanded again.
  static bool contains(const Node &term, node::Kind kind) {
    std::vector<Node> visit{term};
    std::unordered_set<Node> seen;
    while (!visit.empty()) {
      Node cur = visit.back();
      visit.pop_back();
      if (cur.kind() == kind) {
        return true;
      }
      if (seen.insert(cur).second) {
        visit.insert(visit.end(), cur.begin(), cur.end());
      }
    }
    return false;
  }

  Node x = cst(4, "x"), y = cst(4, "y"), z = cst(4, "z");
};

TEST_F(TestPassElimUdiv, replaces_divisions_by_constants) {
  Node div = mk(Kind::BV_UDIV, {x, y});
  Node rem = mk(Kind::BV_UREM, {x, y});
  auto ctx = mk_context();
  ctx->assert_formula(eq(mk(Kind::BV_ADD, {div, rem}), z));
  ctx->preprocess();
  std::vector<Node> as = assertions(*ctx);
  ASSERT_EQ(as.size(), 1u);
  // The constraints are joined to the assertion that held the operators, so there is still one
  // assertion, now a conjunction.
  EXPECT_EQ(as[0].kind(), Kind::AND);
  EXPECT_FALSE(contains(as[0], Kind::BV_UDIV));
  EXPECT_FALSE(contains(as[0], Kind::BV_UREM));
  // Quotient and remainder count separately although they share their operands.
  EXPECT_EQ(stat(*ctx, "preprocess::elim_udiv::num_eliminated"), 2u);
}

TEST_F(TestPassElimUdiv, leaves_binders_alone) {
  // A division under a binder over its bound variable must stay there: its
  // constraints would speak of the variable outside its scope.
  Node v = d_nm.mk_var(d_nm.mk_bv_type(4), "v");
  Node forall = mk(Kind::FORALL, {v, eq(mk(Kind::BV_UDIV, {v, y}), z)});
  Node lambda = mk(Kind::LAMBDA, {v, mk(Kind::BV_UREM, {v, y})});
  Node f = d_nm.mk_const(d_nm.mk_fun_type({x.type(), x.type()}), "f");
  Node with_lambda = eq(lambda, f);
  for (const Node &a : {forall, with_lambda}) {
    auto ctx = mk_context();
    ctx->assert_formula(a);
    ctx->preprocess();
    EXPECT_EQ(assertions(*ctx), std::vector<Node>{a});
    EXPECT_EQ(stat(*ctx, "preprocess::elim_udiv::num_eliminated"), 0u);
  }
}

TEST_F(TestPassElimUdiv, exhaustive_at_width_four) {
  // Every x, y: with the division eliminated, the only model of q and r is
  // the operators' value, division by zero included.
  for (uint64_t vx = 0; vx < 16; ++vx) {
    for (uint64_t vy = 0; vy < 16; ++vy) {
      // Division by zero follows SMT-LIB: the quotient is all ones, 15 at this width, and the
      // remainder is the dividend. Otherwise, 13 and 4 give q = 3 and r = 1.
      uint64_t q = vy == 0 ? 15 : vx / vy;
      uint64_t r = vy == 0 ? vx : vx % vy;
      auto ctx = mk_context();
      ctx->assert_formula(eq(x, bv(4, vx)));
      ctx->assert_formula(eq(y, bv(4, vy)));
      ctx->assert_formula(eq(mk(Kind::BV_UDIV, {x, y}), z));
      // Denying the expected remainder must leave no model, which shows that the constraints allow
      // no other value. The quotient is only bound to the free z here, so it cannot cause the
      // conflict; it is read from a model below.
      ctx->assert_formula(
          mk(Kind::NOT, {eq(mk(Kind::BV_UREM, {x, y}), bv(4, r))}));
      EXPECT_EQ(ctx->solve(), Result::UNSAT) << vx << " " << vy;
      auto sat = mk_context();
      sat->assert_formula(eq(x, bv(4, vx)));
      sat->assert_formula(eq(y, bv(4, vy)));
      sat->assert_formula(eq(mk(Kind::BV_UDIV, {x, y}), z));
      ASSERT_EQ(sat->solve(), Result::SAT);
      EXPECT_EQ(bv_value(*sat, z), q) << vx << " " << vy;
    }
  }
}

TEST_F(TestPassElimUdiv, equisatisfiable_on_random_formulas) {
  // Undoes the level 0 of the constructor, since this test judges answers and not the form of the
  // assertions.
  d_options.rewrite_level.set(2, true);
  run_equisat([](option::Options &o) { o.pp_elim_bvudiv.set(true, true); }, 60,
              nullptr, "preprocess::elim_udiv::num_eliminated");
}

TEST_F(TestPassElimUdiv, over_push_and_pop) {
  d_options.rewrite_level.set(2, true);
  auto ctx = mk_context();
  Node div = mk(Kind::BV_UDIV, {x, y});
  ctx->assert_formula(eq(y, bv(4, 3)));
  for (uint64_t k = 0; k < 3; ++k) {
    ctx->push();
    // With y = 3 the quotients 2, 3 and 4 allow x in 6 to 8, 9 to 11 and 12 to 14. The ranges do
    // not overlap, so a constraint surviving a pop would make the next round fail.
    ctx->assert_formula(eq(div, bv(4, 2 + k)));
    ASSERT_EQ(ctx->solve(), Result::SAT);
    EXPECT_EQ(bv_value(*ctx, x) / 3, 2 + k);
    ctx->pop();
  }
  // The same division now appears at the base level, after the levels that used it are gone. Its
  // value must still be tied to x and y: a quotient above 3 needs x of at least 12.
  ctx->assert_formula(mk(Kind::BV_ULT, {bv(4, 3), div}));
  ASSERT_EQ(ctx->solve(), Result::SAT);
  EXPECT_GT(bv_value(*ctx, x) / 3, 3u);
}

}  // namespace vexa::test
