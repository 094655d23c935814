/*
 * Checks that a formula asserted on its own is replaced by true where it occurs inside other
 * assertions, and by false if its negation was asserted. The facts also apply to terms handed to
 * the preprocessor later, and they vanish with the level that introduced them. With unsat cores
 * enabled no replacement may happen. Random formulas compare the answers with and without the
 * pass.
 */
#include <gtest/gtest.h>

#include "pass_fixture.h"
#include "preprocess/pass/pass_embedded_constraints.h"

namespace vexa::test {

class TestPassEmbeddedConstraints : public PassFixture {
 protected:
  TestPassEmbeddedConstraints() { d_options.pp_embedded.set(true, true); }

  Node p = bool_cst("p"), q = bool_cst("q");
  Node x = cst(8, "x"), y = cst(8, "y");
};

TEST_F(TestPassEmbeddedConstraints, asserted_formula_becomes_true_inside) {
  auto ctx = mk_context();
  ctx->assert_formula(p);
  ctx->assert_formula(mk(Kind::OR, {p, q}));
  ctx->preprocess();
  // The assertion p itself stays, as it is the source of the fact; only its occurrence in the
  // disjunction is replaced, which then folds to true.
  EXPECT_EQ(assertions(*ctx), (std::vector<Node>{p, tru()}));
  EXPECT_EQ(stat(*ctx, "preprocess::embedded_constraints::num_substs"), 1u);
  // A term outside the assertions sees the fact as well.
  preprocess::Preprocessor &pp = ctx->preprocessor();
  EXPECT_EQ(pp.process(p), tru());
  Node t = mk(Kind::AND, {mk(Kind::NOT, {p}), q});
  EXPECT_EQ(pp.process(t), fls());
  EXPECT_EQ(pp.process(q), q);
}

TEST_F(TestPassEmbeddedConstraints, negated_fact_makes_assertions_false) {
  auto ctx = mk_context();
  ctx->assert_formula(mk(Kind::NOT, {p}));
  ctx->assert_formula(mk(Kind::AND, {p, q}));
  // With p false the conjunction folds to false, so the conflict is already known before solving.
  EXPECT_EQ(ctx->preprocess(), Result::UNSAT);
  EXPECT_EQ(ctx->solve(), Result::UNSAT);
}

TEST_F(TestPassEmbeddedConstraints, facts_popped_with_their_level) {
  auto ctx = mk_context();
  Node e = mk(Kind::BV_ULT, {x, y});
  ctx->assert_formula(q);
  ctx->push();
  ctx->assert_formula(e);
  // Since e is asserted, its negation is false here and only x = 4 can satisfy the disjunction.
  ctx->assert_formula(mk(Kind::OR, {mk(Kind::NOT, {e}), eq(x, bv(8, 4))}));
  ASSERT_EQ(ctx->solve(), Result::SAT);
  EXPECT_EQ(bv_value(*ctx, x), 4u);
  EXPECT_EQ(ctx->preprocessor().process(e), tru());
  ctx->pop();
  // If the popped fact were still in use, this assertion would turn into false and the check would
  // be UNSAT.
  ctx->assert_formula(mk(Kind::NOT, {e}));
  ASSERT_EQ(ctx->solve(), Result::SAT);
  EXPECT_GE(bv_value(*ctx, x), bv_value(*ctx, y));
  EXPECT_EQ(ctx->preprocessor().process(e), fls());
}

TEST_F(TestPassEmbeddedConstraints, nothing_changes_with_cores) {
  option::Options options(d_options);
  options.produce_unsat_cores.set(true, true);
  auto ctx = mk_context(options);
  Node a = mk(Kind::OR, {p, q});
  ctx->assert_formula(p);
  ctx->assert_formula(a);
  ctx->preprocess();
  // The disjunction keeps p and is changed only by the rewriter, which still runs.
  EXPECT_EQ(assertions(*ctx),
            (std::vector<Node>{p, ctx->rewriter().rewrite(a)}));
  EXPECT_EQ(stat(*ctx, "preprocess::embedded_constraints::num_substs"), 0u);

  auto ctx2 = mk_context(options);
  Node b = mk(Kind::AND, {p, eq(x, y)});
  Node c = eq(x, bv(8, 1));
  Node d = mk(Kind::NOT, {p});
  Node e = eq(y, bv(8, 2));
  // There are two separate conflicts, p against its negation and x = y with the values 1 and 2.
  // Either one is an acceptable core, so the test asks only that the core consists of asserted
  // formulas and is unsatisfiable by itself.
  for (const Node &n : {b, c, d, e}) {
    ctx2->assert_formula(n);
  }
  ASSERT_EQ(ctx2->solve(), Result::UNSAT);
  std::vector<Node> core = ctx2->get_unsat_core();
  for (const Node &n : core) {
    EXPECT_TRUE(n == b || n == c || n == d || n == e) << n;
  }
  EXPECT_EQ(reference(core), Result::UNSAT);
}

TEST_F(TestPassEmbeddedConstraints, random_equisatisfiable) {
  run_equisat([](option::Options &o) { o.pp_embedded.set(true, true); }, 60,
              [this](RandomBvFormula &gen, std::vector<Node> &assertions) {
                // Reuse an assertion inside another one.
                Node a = assertions[gen.pick(assertions.size())];
                Node b = gen.formula(2);
                // As a is asserted too, the disjunction can become true, while the exclusive or
                // comes down to the negation of b and so still constrains the answer.
                assertions.push_back(gen.pick(2) ? mk(Kind::OR, {a, b})
                                                 : mk(Kind::XOR, {a, b}));
              },
              "preprocess::embedded_constraints::num_substs");
}

}  // namespace vexa::test
