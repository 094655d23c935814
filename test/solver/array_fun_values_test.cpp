#include <gtest/gtest.h>

#include <unordered_set>

#include "solver/fun/fun_solver.h"
#include "solver/solver_fixture.h"

namespace vexa::test {

using node::Kind;
using orvane::Result;

class TestArrayFunValues : public SolverFixture {
 protected:
  Type arr_type(uint64_t iw, uint64_t ew) {
    return d_nm.mk_array_type(d_nm.mk_bv_type(iw), d_nm.mk_bv_type(ew));
  }
  Node select(const Node &a, const Node &i) { return mk(Kind::SELECT, {a, i}); }
};

// A 1-bit-indexed array whose two cells are 7 is the constant array of 7:
// a function cannot tell them apart, and their equality is true.
TEST_F(TestArrayFunValues, covered_array_equals_const_array) {
  Type arr = arr_type(1, 8);
  Node a = d_nm.mk_const(arr, "a");
  Node c7 = d_nm.mk_const_array(arr, bv(8, 7));
  Node h = d_nm.mk_const(d_nm.mk_fun_type({arr, d_nm.mk_bv_type(8)}), "h");
  std::vector<Node> cells = {eq(select(a, bv(1, 0)), bv(8, 7)),
                             eq(select(a, bv(1, 1)), bv(8, 7))};
  {
    auto ctx = mk_context();
    for (const Node &c : cells) {
      ctx->assert_formula(c);
    }
    ctx->assert_formula(
        mk(Kind::NOT, {eq(mk(Kind::APPLY, {h, a}), mk(Kind::APPLY, {h, c7}))}));
    EXPECT_NE(ctx->solve(), Result::SAT);
  }
  {
    auto ctx = mk_context();
    for (const Node &c : cells) {
      ctx->assert_formula(c);
    }
    ASSERT_EQ(ctx->solve(), Result::SAT);
    EXPECT_EQ(ctx->get_value(a), c7);
    EXPECT_EQ(ctx->get_value(eq(a, c7)), tru());
    // Stored cells that cover the index sort fold into the base.
    Node s = mk(Kind::STORE,
                {mk(Kind::STORE, {a, bv(1, 0), bv(8, 3)}), bv(1, 1), bv(8, 3)});
    EXPECT_EQ(ctx->get_value(s), d_nm.mk_const_array(arr, bv(8, 3)));
    EXPECT_EQ(ctx->get_value(eq(s, c7)), fls());
  }
}

// Every term over the model's sorts has a value: reads of constant arrays,
// reads of arrays never asserted, applications of lambdas over constants,
// applications at arguments no check has seen, equalities between functions
// and lambdas; each agrees with the values of the functions it mentions.
TEST_F(TestArrayFunValues, values_of_unregistered_terms) {
  Type arr = arr_type(4, 8);
  Type bv8 = d_nm.mk_bv_type(8);
  Type bv16 = d_nm.mk_bv_type(16);
  Type u = d_nm.mk_uninterpreted_type("U");
  Node a = d_nm.mk_const(arr, "a");
  Node b = d_nm.mk_const(arr, "b");
  Node i = cst(4, "i");
  Node x = cst(8, "x");
  Node f = d_nm.mk_const(d_nm.mk_fun_type({bv8, bv8}), "f");
  Node fu = d_nm.mk_const(d_nm.mk_fun_type({bv8, u}), "fu");
  Node pu = d_nm.mk_const(d_nm.mk_fun_type({u, d_nm.mk_bool_type()}), "pu");
  Node w = d_nm.mk_const(d_nm.mk_fun_type({bv16, bv16}), "w");
  auto ctx = mk_context();
  ctx->assert_formula(eq(select(a, i), bv(8, 9)));
  ctx->assert_formula(eq(mk(Kind::APPLY, {f, x}), bv(8, 4)));
  ctx->assert_formula(eq(x, bv(8, 2)));
  ctx->assert_formula(mk(Kind::APPLY, {pu, mk(Kind::APPLY, {fu, x})}));
  ASSERT_EQ(ctx->solve(), Result::SAT);
  Node c5 = d_nm.mk_const_array(arr, bv(8, 5));
  EXPECT_EQ(ctx->get_value(select(c5, i)), bv(8, 5));
  EXPECT_EQ(ctx->get_value(select(mk(Kind::STORE, {c5, i, x}), i)), bv(8, 2));
  EXPECT_EQ(ctx->get_value(select(b, i)), bv(8, 0));
  EXPECT_EQ(ctx->get_value(select(a, i)), bv(8, 9));
  Node y = d_nm.mk_var(bv8, "y");
  Node lam = mk(Kind::LAMBDA, {y, mk(Kind::BV_ADD, {y, x})});
  EXPECT_EQ(ctx->get_value(mk(Kind::APPLY, {lam, bv(8, 1)})), bv(8, 3));
  // A lambda over constants and functions has a value of its own.
  Node lf =
      mk(Kind::LAMBDA, {y, mk(Kind::APPLY, {f, mk(Kind::BV_SUB, {y, x})})});
  Node lv = ctx->get_value(lf);
  ASSERT_EQ(lv.kind(), Kind::LAMBDA);
  EXPECT_EQ(ctx->get_value(mk(Kind::APPLY, {lv, bv(8, 4)})), bv(8, 4));
  EXPECT_EQ(ctx->get_value(mk(Kind::APPLY, {lv, bv(8, 5)})), bv(8, 0));
  EXPECT_EQ(ctx->get_value(mk(Kind::APPLY, {f, bv(8, 2)})), bv(8, 4));
  EXPECT_EQ(ctx->get_value(mk(Kind::APPLY, {f, bv(8, 3)})), bv(8, 0));
  // The function's value is a lambda that gives the same answers.
  Node fv = ctx->get_value(f);
  ASSERT_EQ(fv.kind(), Kind::LAMBDA);
  EXPECT_EQ(ctx->get_value(mk(Kind::APPLY, {fv, bv(8, 2)})), bv(8, 4));
  EXPECT_EQ(ctx->get_value(eq(f, f)), tru());
  // Functions are compared by their models, not by their lambda terms.
  Node g1 = d_nm.mk_const(f.type(), "g1");
  Node g2 = d_nm.mk_const(f.type(), "g2");
  EXPECT_EQ(ctx->get_value(eq(g1, g2)), tru());
  EXPECT_EQ(ctx->get_value(eq(f, g1)), fls());
  // A lambda that agrees with f at the recorded argument and at the default
  // one, but not at 7; over 16 bits, too many arguments to try each.
  auto ite = [&](const Node &c, const Node &t, const Node &e) {
    return mk(Kind::ITE, {c, t, e});
  };
  Node at2 = ite(eq(y, bv(8, 2)), bv(8, 4), bv(8, 0));
  EXPECT_EQ(ctx->get_value(eq(f, mk(Kind::LAMBDA, {y, at2}))), tru());
  Node at7 = mk(Kind::LAMBDA, {y, ite(eq(y, bv(8, 7)), bv(8, 1), at2)});
  EXPECT_EQ(ctx->get_value(eq(f, at7)), fls());
  EXPECT_EQ(ctx->get_value(eq(at7, f)), fls());
  Node z = d_nm.mk_var(bv16, "z");
  Node zero16 = d_nm.mk_value(BitVector::from_ui(16, 0));
  Node one16 = d_nm.mk_value(BitVector::from_ui(16, 1));
  EXPECT_EQ(ctx->get_value(eq(w, mk(Kind::LAMBDA, {z, zero16}))), tru());
  Node far = mk(Kind::LAMBDA,
                {z, ite(eq(z, d_nm.mk_value(BitVector::from_ui(16, 0xbeef))),
                        one16, zero16)});
  EXPECT_EQ(ctx->get_value(eq(w, far)), fls());
  // Into an uninterpreted sort: an application at an argument that the
  // model of fu does not record gets what the model gives there, and an
  // application congruent to fu(x) gets its element.
  Node fuv = ctx->get_value(fu);
  ASSERT_EQ(fuv.kind(), Kind::LAMBDA);
  Node fu2 = ctx->get_value(mk(Kind::APPLY, {fu, bv(8, 2)}));
  Node fu3 = ctx->get_value(mk(Kind::APPLY, {fu, bv(8, 3)}));
  EXPECT_EQ(fu2, ctx->get_value(mk(Kind::APPLY, {fu, x})));
  EXPECT_EQ(fu2, ctx->get_value(mk(Kind::APPLY, {fuv, bv(8, 2)})));
  EXPECT_EQ(fu3, ctx->get_value(mk(Kind::APPLY, {fuv, bv(8, 3)})));
  EXPECT_NE(fu2, fu3);
  EXPECT_EQ(ctx->get_value(mk(Kind::APPLY, {pu, fu2})), tru());
  EXPECT_EQ(ctx->get_value(mk(Kind::APPLY, {pu, fu3})), fls());
  // fu equals the lambda that is fu(x)'s element at 2 and fu elsewhere, not
  // the one that is that element everywhere.
  Node fux = mk(Kind::APPLY, {fu, x});
  Node same = mk(Kind::LAMBDA,
                 {y, ite(eq(y, bv(8, 2)), fux, mk(Kind::APPLY, {fu, y}))});
  EXPECT_EQ(ctx->get_value(eq(fu, same)), tru());
  EXPECT_EQ(ctx->get_value(eq(fu, mk(Kind::LAMBDA, {y, fux}))), fls());
}

// Applications that agree on their arguments only in the model, with
// argument tuples whose id sums coincide; the tuples key the function
// models by a hash that tells permuted and shifted tuples apart.
TEST_F(TestArrayFunValues, congruence_over_tuples) {
  std::vector<Node> vals;
  for (uint64_t v = 0; v < 16; ++v) {
    vals.push_back(bv(4, v));
  }
  std::unordered_set<uint64_t> pairs, triples;
  for (const Node &a : vals) {
    for (const Node &b : vals) {
      pairs.insert(fun::FunSolver::hash_values({a, b}));
      for (const Node &c : vals) {
        triples.insert(fun::FunSolver::hash_values({a, b, c}));
      }
    }
  }
  EXPECT_EQ(pairs.size(), 16u * 16);
  EXPECT_EQ(triples.size(), 16u * 16 * 16);
  Type bv4 = d_nm.mk_bv_type(4);
  Node g = d_nm.mk_const(d_nm.mk_fun_type({bv4, bv4, bv4}), "g");
  Node p = cst(4, "p"), q = cst(4, "q");
  auto ctx = mk_context();
  // g(p, q) and g(q, p) are different applications with the same id sum;
  // they force p and q apart.
  ctx->assert_formula(eq(mk(Kind::APPLY, {g, p, q}), bv(4, 1)));
  ctx->assert_formula(eq(mk(Kind::APPLY, {g, q, p}), bv(4, 2)));
  EXPECT_EQ(ctx->solve(), Result::SAT);
  ctx->push();
  ctx->assert_formula(eq(mk(Kind::APPLY, {g, p, p}), bv(4, 3)));
  ctx->assert_formula(eq(mk(Kind::APPLY, {g, q, q}), bv(4, 4)));
  ctx->assert_formula(eq(p, bv(4, 5)));
  EXPECT_EQ(ctx->solve(), Result::SAT);
  EXPECT_EQ(ctx->get_value(mk(Kind::APPLY, {g, bv(4, 5), bv(4, 5)})), bv(4, 3));
  ctx->pop();
  ctx->assert_formula(eq(p, q));
  EXPECT_EQ(ctx->solve(), Result::UNSAT);
}

}  // namespace vexa::test
