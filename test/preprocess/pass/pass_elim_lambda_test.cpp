#include <gtest/gtest.h>

#include "node/node_utils.h"
#include "pass_fixture.h"
#include "preprocess/pass/pass_elim_lambda.h"

namespace vexa::test {

class TestPassElimLambda : public PassFixture {
 protected:
  TestPassElimLambda() {
    // Only the pass may reduce.
    d_options.rewrite_level.set(0, true);
  }

  Node var(uint64_t width, const std::string &name) {
    return d_nm.mk_var(d_nm.mk_bv_type(width), name);
  }
  /** A function constant from 8-bit to 8-bit. */
  Node fun(const std::string &name) {
    Type bv8 = d_nm.mk_bv_type(8);
    return d_nm.mk_const(d_nm.mk_fun_type({bv8, bv8}), name);
  }
  Node lambda(const Node &v, const Node &body) {
    return mk(Kind::LAMBDA, {v, body});
  }
  uint64_t num_elim(SolvingContext &ctx) {
    return stat(ctx, "preprocess::lambda::num_elim");
  }

  Node a = cst(8, "a"), b = cst(8, "b"), c = cst(8, "c");
};

TEST_F(TestPassElimLambda, reduces_applications) {
  Node x = var(8, "x"), y = var(8, "y"), z = var(8, "z");
  // (λx. λy. x - y) a b
  Node f2 = lambda(x, lambda(y, mk(Kind::BV_SUB, {x, y})));
  Node app2 = mk(Kind::APPLY, {f2, a, b});
  // (λz. (λy. y * z) (z + 1)) c: the inner reduction gets the outer binding.
  Node inner = mk(Kind::APPLY, {lambda(y, mk(Kind::BV_MUL, {y, z})),
                                mk(Kind::BV_ADD, {z, bv(8, 1)})});
  Node app_nested = mk(Kind::APPLY, {lambda(z, inner), c});
  // An argument that is itself an application is reduced first.
  Node app_arg = mk(Kind::APPLY, {f2, app2, c});
  struct Case {
    Node term;
    Node expected;
    uint64_t num_elim;
  };
  // The innermost binder of a variable bound twice wins.
  Node twice = mk(Kind::APPLY, {lambda(x, lambda(x, x)), bv(8, 1), bv(8, 2)});
  Node twice_mid =
      mk(Kind::APPLY,
         {lambda(x, lambda(y, lambda(x, mk(Kind::BV_SUB, {x, y})))), a, b, c});
  // Lambdas whose body is a function take fewer arguments than applied:
  // the rest go to the reduced body.
  Node f = fun("f"), g = fun("g");
  Node to_fun = mk(Kind::APPLY, {lambda(x, f), a, b});
  Node to_fun2 = mk(Kind::APPLY, {lambda(x, lambda(y, g)), a, b, c});
  Node choose = mk(Kind::ITE, {eq(x, a), f, g});
  Node to_ite = mk(Kind::APPLY, {lambda(x, choose), b, c});
  // A lambda left unapplied in the body that binds x again keeps its x.
  Node inc = lambda(x, mk(Kind::BV_ADD, {x, bv(8, 1)}));
  Node to_shadow =
      mk(Kind::APPLY, {lambda(x, mk(Kind::ITE, {eq(x, a), inc, g})), b, c});
  std::vector<Case> cases = {
      {app2, mk(Kind::BV_SUB, {a, b}), 1},
      {twice, bv(8, 2), 1},
      {twice_mid, mk(Kind::BV_SUB, {c, b}), 1},
      {to_fun, mk(Kind::APPLY, {f, b}), 1},
      {to_fun2, mk(Kind::APPLY, {g, c}), 1},
      {to_ite, mk(Kind::APPLY, {mk(Kind::ITE, {eq(b, a), f, g}), c}), 1},
      {to_shadow, mk(Kind::APPLY, {mk(Kind::ITE, {eq(b, a), inc, g}), c}), 1},
      // The remaining argument is reduced as well.
      {mk(Kind::APPLY, {lambda(x, f), a, app2}),
       mk(Kind::APPLY, {f, mk(Kind::BV_SUB, {a, b})}), 2},
      {app_nested, mk(Kind::BV_MUL, {mk(Kind::BV_ADD, {c, bv(8, 1)}), c}), 2},
      {app_arg, mk(Kind::BV_SUB, {mk(Kind::BV_SUB, {a, b}), c}), 2},
  };
  for (const Case &cs : cases) {
    auto ctx = mk_context();
    ctx->assert_formula(eq(cs.term, a));
    ctx->preprocess();
    // Level 0 still eliminates derived operators.
    Node expected = ctx->rewriter().rewrite(eq(cs.expected, a));
    EXPECT_EQ(assertions(*ctx), std::vector<Node>{expected}) << cs.term;
    EXPECT_EQ(num_elim(*ctx), cs.num_elim) << cs.term;
  }
}

TEST_F(TestPassElimLambda, innermost_binder_decides_the_answer) {
  Node x = var(8, "x"), y = var(8, "y");
  // (λx. λy. λx. x - y) a b c is c - b.
  Node app =
      mk(Kind::APPLY,
         {lambda(x, lambda(y, lambda(x, mk(Kind::BV_SUB, {x, y})))), a, b, c});
  struct Case {
    Node assertion;
    Result expected;
  };
  std::vector<Case> cases = {
      {eq(mk(Kind::APPLY, {lambda(x, lambda(x, x)), bv(8, 1), bv(8, 2)}),
          bv(8, 2)),
       Result::SAT},
      {eq(mk(Kind::APPLY, {lambda(x, lambda(x, x)), bv(8, 1), bv(8, 2)}),
          bv(8, 1)),
       Result::UNSAT},
      {mk(Kind::NOT, {eq(app, mk(Kind::BV_SUB, {c, b}))}), Result::UNSAT},
  };
  for (const Case &cs : cases) {
    auto ctx = mk_context();
    ctx->assert_formula(cs.assertion);
    EXPECT_EQ(ctx->solve(), cs.expected) << cs.assertion;
  }
}

TEST_F(TestPassElimLambda, shared_application_reduced_once) {
  Node x = var(8, "x");
  Node app = mk(Kind::APPLY, {lambda(x, mk(Kind::BV_NEG, {x})), a});
  auto ctx = mk_context();
  ctx->assert_formula(eq(app, b));
  ctx->assert_formula(mk(Kind::BV_ULT, {app, c}));
  Node plain = mk(Kind::BV_ULT, {a, c});
  ctx->assert_formula(plain);
  ctx->preprocess();
  Node neg = ctx->rewriter().rewrite(mk(Kind::BV_NEG, {a}));
  EXPECT_EQ(assertions(*ctx),
            (std::vector<Node>{eq(neg, b), mk(Kind::BV_ULT, {neg, c}), plain}));
  EXPECT_EQ(num_elim(*ctx), 1u);
}

TEST_F(TestPassElimLambda, without_lambdas_nothing_changes) {
  auto ctx = mk_context();
  Node e = eq(mk(Kind::BV_ADD, {a, b}), c);
  ctx->assert_formula(e);
  ctx->preprocess();
  EXPECT_EQ(assertions(*ctx), std::vector<Node>{e});
  EXPECT_EQ(num_elim(*ctx), 0u);
}

TEST_F(TestPassElimLambda, lambda_in_function_position_stays_unreduced) {
  Node x = var(8, "x");
  Node inc = lambda(x, mk(Kind::BV_ADD, {x, bv(8, 1)}));
  Node g = d_nm.mk_var(inc.type(), "g");
  Node outer = lambda(g, mk(Kind::APPLY, {g, a}));
  auto ctx = mk_context();
  ctx->assert_formula(eq(mk(Kind::APPLY, {outer, inc}), b));
  ctx->preprocess();
  EXPECT_EQ(assertions(*ctx),
            std::vector<Node>{eq(mk(Kind::APPLY, {inc, a}), b)});
}

TEST_F(TestPassElimLambda, value_queries_and_random_formulas) {
  // Each random formula is asserted as a lambda over one of its constants,
  // applied to that constant.
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    RandomBvFormula gen(d_nm, seed);
    auto ctx = mk_context();
    gen.exclude_uneliminated(ctx->rewriter());
    std::vector<Node> consts = gen.consts();
    std::vector<Node> originals;
    for (uint32_t i = 0, n = 1 + gen.pick(3); i < n; ++i) {
      Node f = gen.formula(3);
      Node k = consts[3 + gen.pick(consts.size() - 3)];
      Node v = d_nm.mk_var(k.type(), "v");
      std::unordered_map<Node, Node> map{{k, v}}, cache;
      Node body = node::utils::substitute(d_nm, f, map, cache);
      ctx->assert_formula(mk(Kind::APPLY, {lambda(v, body), k}));
      originals.push_back(f);
    }
    SCOPED_TRACE(seed);
    Result res = ctx->solve();
    ASSERT_EQ(res, reference(originals));
    if (res == Result::SAT) {
      check_model(*ctx, gen, originals);
    }
  }
}

}  // namespace vexa::test
