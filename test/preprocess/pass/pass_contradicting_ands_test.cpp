/*
 * Checks that a bit-vector conjunction holding both a term and its negation is replaced by zero,
 * and that other conjunctions stay as built. The first tests stop after preprocess() and compare
 * the remaining assertions node by node, along with the substitution counter. The later ones go
 * through solve() and judge answers, a model value and an unsat core, across push and pop and on
 * random formulas.
 */
#include <gtest/gtest.h>

#include "env/env.h"
#include "pass_fixture.h"
#include "preprocess/pass/pass_contradicting_ands.h"

namespace vexa::test {

class TestPassContradictingAnds : public PassFixture {
 protected:
  TestPassContradictingAnds() {
    // Rewriting must not remove the conjunctions before the pass sees them.
    d_options.rewrite_level.set(0, true);
    // The base constructor has already switched this option off, so it has to be set here, after
    // it.
    d_options.pp_contr_ands.set(true, true);
  }

  // stat() gives the largest 64-bit value for an unknown name, so a wrong name fails the
  // comparisons with 0 and 1.
  uint64_t num_substs(SolvingContext &ctx) {
    return stat(ctx, "preprocess::contradicting_ands::num_substs");
  }

  Node x = cst(8, "x"), y = cst(8, "y"), p = cst(8, "p"), q = cst(8, "q");
};

TEST_F(TestPassContradictingAnds, replaces_contradicting_conjunctions) {
  Node nx = mk(Kind::BV_NOT, {x});
  Node zero = bv(8, 0);
  struct Case {
    Node assertion;
    Node expected;
  };
  std::vector<Case> cases = {
      {eq(mk(Kind::BV_AND, {x, nx}), y), eq(zero, y)},
      // Nested trees are one conjunction.
      {eq(mk(Kind::BV_AND, {x, mk(Kind::BV_AND, {y, nx})}), y), eq(zero, y)},
      // The outer conjunction is fine; the walk finds the inner one.
      {eq(mk(Kind::BV_AND,
             {p, mk(Kind::BV_ADD, {mk(Kind::BV_AND, {nx, x}), y})}),
          q),
       eq(mk(Kind::BV_AND, {p, mk(Kind::BV_ADD, {zero, y})}), q)},
      // A nested conjunction and its negation contradict each other.
      {eq(mk(Kind::BV_AND, {mk(Kind::BV_AND, {x, y}),
                            mk(Kind::BV_NOT, {mk(Kind::BV_AND, {x, y})})}),
          q),
       eq(zero, q)},
      // Under a negated assertion.
      {mk(Kind::NOT, {eq(mk(Kind::BV_AND, {x, nx}), y)}),
       mk(Kind::NOT, {eq(zero, y)})},
  };
  for (const Case &c : cases) {
    // A new context for each case keeps the expected count at 1 instead of adding up over the
    // cases.
    auto ctx = mk_context();
    ctx->assert_formula(c.assertion);
    ctx->preprocess();
    EXPECT_EQ(assertions(*ctx), std::vector<Node>{c.expected}) << c.assertion;
    EXPECT_EQ(num_substs(*ctx), 1u) << c.assertion;
  }
}

TEST_F(TestPassContradictingAnds, leaves_other_conjunctions) {
  auto ctx = mk_context();
  Node a = eq(mk(Kind::BV_AND, {x, y}), p);
  Node b = eq(mk(Kind::BV_AND, {x, mk(Kind::BV_NOT, {y})}), p);
  // Triple negation is not recognised.
  Node c =
      eq(mk(Kind::BV_AND,
            {x, mk(Kind::BV_NOT, {mk(Kind::BV_NOT, {mk(Kind::BV_NOT, {x})})})}),
         q);
  ctx->assert_formula(a);
  ctx->assert_formula(b);
  ctx->assert_formula(c);
  ctx->preprocess();
  EXPECT_EQ(assertions(*ctx), (std::vector<Node>{a, b, c}));
  EXPECT_EQ(num_substs(*ctx), 0u);
}

TEST_F(TestPassContradictingAnds, found_conjunction_replaced_in_later_checks) {
  auto ctx = mk_context();
  // The conjunction is zero for every x, so the first check forces y to 0.
  Node c = mk(Kind::BV_AND, {x, mk(Kind::BV_NOT, {x})});
  ctx->assert_formula(eq(c, y));
  EXPECT_EQ(ctx->solve(), Result::SAT);
  EXPECT_EQ(bv_value(*ctx, y), 0u);
  ctx->push();
  // With c as zero this reads 3 < 0 + q, and q = 2 makes it 3 < 2, hence the UNSAT until the level
  // is popped.
  ctx->assert_formula(mk(Kind::BV_ULT, {bv(8, 3), mk(Kind::BV_ADD, {c, q})}));
  ctx->assert_formula(eq(q, bv(8, 2)));
  EXPECT_EQ(ctx->solve(), Result::UNSAT);
  ctx->pop();
  EXPECT_EQ(ctx->solve(), Result::SAT);
}

TEST_F(TestPassContradictingAnds, unsat_core_names_originals) {
  option::Options options(d_options);
  options.produce_unsat_cores.set(true, true);
  auto ctx = mk_context(options);
  Node a = eq(mk(Kind::BV_AND, {x, mk(Kind::BV_NOT, {x})}), y);
  Node b = eq(y, bv(8, 1));
  Node c = eq(p, q);
  ctx->assert_formula(a);
  ctx->assert_formula(b);
  ctx->assert_formula(c);
  ASSERT_EQ(ctx->solve(), Result::UNSAT);
  std::vector<Node> core = ctx->get_unsat_core();
  // The conflict is y = 0 against y = 1; the equality of p and q has no part in it and must not be
  // named.
  for (const Node &n : core) {
    EXPECT_TRUE(n == a || n == b) << n;
  }
  EXPECT_EQ(reference(core), Result::UNSAT);
}

TEST_F(TestPassContradictingAnds, random_equisatisfiable) {
  run_equisat(
      [](option::Options &o) { o.pp_contr_ands.set(true, true); }, 60,
      [this](RandomBvFormula &gen, std::vector<Node> &assertions) {
        // Give the pass a contradicting conjunction inside a formula.
        Node t = assertions[0];
        // The term is 5 or 9 depending on t, but its conjunction with its own negation is 0 either
        // way. The added assertion thus means 0 < k for a k from 0 to 2: false for 0, true
        // otherwise, so both answers can come up.
        Node b = mk(Kind::ITE, {t, bv(4, 5), bv(4, 9)});
        Node c = mk(Kind::BV_AND, {b, mk(Kind::BV_NOT, {b})});
        assertions.push_back(
            mk(Kind::BV_ULT, {c, mk(Kind::BV_ADD, {c, bv(4, gen.pick(3))})}));
      },
      "preprocess::contradicting_ands::num_substs");
}

}  // namespace vexa::test
