#include <gtest/gtest.h>

#include "env/env.h"
#include "pass_fixture.h"
#include "preprocess/pass/pass_normalize.h"

namespace vexa::test {

using preprocess::pass::PassNormalize;

class TestPassNormalize : public PassFixture {
 protected:
  TestPassNormalize() { d_options.pp_normalize.set(true, true); }

  Node add(const Node &a, const Node &b) { return mk(Kind::BV_ADD, {a, b}); }
  Node mul(const Node &a, const Node &b) { return mk(Kind::BV_MUL, {a, b}); }
  Node bnot(const Node &a) { return mk(Kind::BV_NOT, {a}); }

  uint64_t stat_no(SolvingContext &ctx, const std::string &name) {
    return stat(ctx, "preprocess::normalize::" + name);
  }

  /** The normalized form of `a` by a pass of its own. */
  Node normalize(const Node &a) {
    auto ctx = mk_context();
    PassNormalize pass(ctx->env(), nullptr);
    return pass.process(a);
  }

  Node a = cst(8, "a"), b = cst(8, "b"), c = cst(8, "c"), d = cst(8, "d");
};

TEST_F(TestPassNormalize, equal_normal_forms_become_true) {
  Node b1 = cst(8, "b1"), c1 = cst(8, "c1");
  std::vector<Node> cases = {
      eq(add(a, b), add(b, a)),
      eq(mul(mul(a, b), c), mul(a, mul(b, c))),
      eq(mul(a, add(b, c)), add(mul(a, b), mul(a, c))),
      eq(mul(add(a, b), add(c, d)),
         add(add(mul(a, c), mul(a, d)), add(mul(b, c), mul(b, d)))),
      eq(add(mul(mul(a, a), a), mul(b, b)), add(mul(b, b), mul(a, mul(a, a)))),
      // x*x*x*y*y in two orders: the exponents 3 and 2.
      eq(mul(mul(mul(mul(a, a), a), b), b), mul(b, mul(a, mul(b, mul(a, a))))),
      // not s = -s - 1
      eq(add(bnot(add(a, b)), a), add(bnot(b), bv(8, 0))),
      eq(add(mul(b1, add(a, c1)), c), add(add(c, mul(a, b1)), mul(c1, b1))),
  };
  for (const Node &e : cases) {
    EXPECT_EQ(normalize(e), tru()) << e;
  }
}

TEST_F(TestPassNormalize, builder_terminates_on_mixed_exponents) {
  // With the entries kept in order of the first step, the first exponent
  // went below zero here and the builder never stopped.
  Node z = cst(8, "z");
  Node p = mul(mul(mul(mul(a, a), a), b), b);
  Node r = normalize(eq(p, z));
  EXPECT_NE(r, fls());
  for (uint64_t e : {1, 2, 3, 5, 7, 8, 13, 64}) {
    PassNormalize::ProdMap m{{a, e}, {b, 2}, {c, 1}};
    auto ctx = mk_context();
    PassNormalize pass(ctx->env(), nullptr);
    Node t = pass.mk_prod(m);
    ASSERT_FALSE(t.is_null());
    PassNormalize::ProdMap back;
    pass.compute_occurrences_mul(t, back);
    pass.normalize_mul(t, back, false);
    for (auto it = back.begin(); it != back.end();) {
      it = it->second == 0 ? back.erase(it) : std::next(it);
    }
    EXPECT_EQ(back, m) << e;
  }
}

TEST_F(TestPassNormalize, constant_products_and_coefficients) {
  auto ctx = mk_context();
  PassNormalize pass(ctx->env(), nullptr);
  // 3*5 inside a sum is a constant, not a null monomial.
  Node s = add(mul(bv(8, 3), bv(8, 5)), a);
  PassNormalize::SumMap occs;
  pass.compute_occurrences_add(s, occs);
  BitVector k = pass.normalize_add(s, occs, false, true);
  EXPECT_EQ(k.to_uint64(), 15u);
  // a + 255*a: the coefficient 256 is 0 modulo 2^8.
  Node t = add(a, mul(bv(8, 255), a));
  PassNormalize::SumMap o2;
  pass.compute_occurrences_add(t, o2);
  pass.normalize_add(t, o2, false, true);
  EXPECT_TRUE(pass.mk_sum(o2).is_null());
  // -a is built as not a + 1, without a multiplication.
  PassNormalize::SumMap neg{{a, BitVector::mk_ones(8)}};
  Node n = pass.mk_sum(neg);
  std::vector<Node> visit{n};
  while (!visit.empty()) {
    Node cur = visit.back();
    visit.pop_back();
    EXPECT_NE(cur.kind(), Kind::BV_MUL) << n;
    visit.insert(visit.end(), cur.begin(), cur.end());
  }
}

TEST_F(TestPassNormalize, shared_sums_stay_polynomial) {
  // (a1 + b1) * ... * (a12 + b12) would expand to 4096 monomials; shared
  // sums s_{i+1} = s_i + s_i must not be walked once per path.
  Node p = add(a, b);
  for (int i = 0; i < 11; ++i) {
    p = mul(p, add(cst(8, "x" + std::to_string(i)),
                   cst(8, "y" + std::to_string(i))));
  }
  Node s = a;
  for (int i = 0; i < 200; ++i) {
    s = add(s, s);
  }
  Node r = normalize(eq(add(p, s), add(s, p)));
  EXPECT_EQ(r, tru());
}

TEST_F(TestPassNormalize, keeps_a_version_only_when_smaller) {
  auto ctx = mk_context();
  // (a*b)*c = a*(b*c) is true after normalization: smaller than two
  // multipliers.
  ctx->assert_formula(
      mk(Kind::NOT, {eq(mul(mul(a, b), c), mul(a, mul(b, c)))}));
  EXPECT_EQ(ctx->solve(), Result::UNSAT);
  EXPECT_GE(stat_no(*ctx, "num_normalized_assertions"), 1u);
}

TEST_F(TestPassNormalize, equisatisfiable_on_random_formulas) {
  // Sums and products over the generator's constants, related to each
  // other, so that the pass has something to normalize.
  auto extra = [this](RandomBvFormula &gen, std::vector<Node> &as) {
    std::vector<Node> cs;
    for (const Node &k : gen.consts()) {
      if (k.type().is_bv() && k.type().bv_size() == 8) {
        cs.push_back(k);
      }
    }
    auto pick = [&]() {
      return cs[gen.pick(static_cast<uint32_t>(cs.size()))];
    };
    auto term = [&](auto &self, int depth) -> Node {
      if (depth == 0 || gen.pick(4) == 0) {
        return gen.pick(4) == 0 ? bv(8, gen.pick(256)) : pick();
      }
      static const Kind kinds[] = {Kind::BV_ADD, Kind::BV_MUL, Kind::BV_NOT,
                                   Kind::BV_SUB, Kind::BV_SHL, Kind::BV_NEG};
      Kind k = kinds[gen.pick(6)];
      if (k == Kind::BV_NOT || k == Kind::BV_NEG) {
        return mk(k, {self(self, depth - 1)});
      }
      if (k == Kind::BV_SHL) {
        return mk(k, {self(self, depth - 1), bv(8, gen.pick(9))});
      }
      return mk(k, {self(self, depth - 1), self(self, depth - 1)});
    };
    for (int i = 0; i < 3; ++i) {
      Node l = term(term, 4), r = term(term, 4);
      switch (gen.pick(5)) {
        case 0:
          as.push_back(mk(Kind::BV_ULT, {l, r}));
          break;
        case 1:
          as.push_back(mk(Kind::BV_SLT, {l, r}));
          break;
        case 2:
          as.push_back(mk(Kind::NOT, {eq(l, r)}));
          break;
        case 3:
          as.push_back(eq(mk(Kind::BV_EXTRACT, {l}, {3, 0}),
                          mk(Kind::BV_EXTRACT, {r}, {3, 0})));
          break;
        default:
          as.push_back(eq(l, r));
          break;
      }
    }
  };
  auto enable = [](option::Options &o) { o.pp_normalize.set(true, true); };
  d_options.pp_normalize.set(false, true);
  run_equisat(enable, 150, extra, "preprocess::normalize::num_normalizations");
  // With unsat cores on the pass runs too.
  d_options.produce_unsat_cores.set(true, true);
  run_equisat(enable, 40, extra);
}

TEST_F(TestPassNormalize, over_push_and_pop) {
  auto ctx = mk_context();
  Node l = mul(a, add(b, c));
  ctx->assert_formula(eq(l, d));
  for (uint64_t k = 0; k < 3; ++k) {
    ctx->push();
    ctx->assert_formula(mk(Kind::NOT, {eq(add(mul(a, b), mul(c, a)), d)}));
    EXPECT_EQ(ctx->solve(), Result::UNSAT) << k;
    ctx->pop();
    ctx->push();
    ctx->assert_formula(eq(a, bv(8, 3 + k)));
    ctx->assert_formula(eq(b, bv(8, 5)));
    ASSERT_EQ(ctx->solve(), Result::SAT) << k;
    EXPECT_EQ(bv_value(*ctx, d), ((3 + k) * (5 + bv_value(*ctx, c))) & 255u);
    ctx->pop();
  }
}

}  // namespace vexa::test
