#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "env/env.h"
#include "node/assertion_stack.h"
#include "pass_fixture.h"
#include "preprocess/assertion_vector.h"
#include "preprocess/pass/pass_normalize.h"
#include "printer/smt2_printer.h"
#include "solver/result_str.h"
#include "solver/z3_oracle.h"
#include "util/terminated.h"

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

  /** A context over `as` whose verbosity-1 messages go to `log`. */
  std::unique_ptr<SolvingContext> logged_context(const std::vector<Node> &as,
                                                 std::stringstream &log) {
    option::Options o(d_options);
    o.verbosity.set(1, true);
    auto ctx = mk_context(o);
    ctx->env().logger().set_stream(log);
    for (const Node &f : as) {
      ctx->assert_formula(f);
    }
    return ctx;
  }

  /** The normalized form of `a` by a pass of its own. */
  Node normalize(const Node &a) {
    auto ctx = mk_context();
    PassNormalize pass(ctx->env(), nullptr);
    return pass.process(a);
  }

  /** A relation between two random terms of sums, products, negations
   * and shifts over the generator's 8-bit constants. */
  Node relation(RandomBvFormula &gen) {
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
                                   Kind::BV_SUB, Kind::BV_SHL, Kind::BV_NEG,
                                   Kind::BV_ADD, Kind::BV_MUL};
      Kind k = kinds[gen.pick(8)];
      if (k == Kind::BV_NOT || k == Kind::BV_NEG) {
        return mk(k, {self(self, depth - 1)});
      }
      if (k == Kind::BV_SHL) {
        // Symbolic amounts too: the level-3 rewriter removes shifts by
        // values before the pass sees them.
        Node s = gen.pick(2) == 0 ? bv(8, gen.pick(9)) : self(self, depth - 1);
        return mk(k, {self(self, depth - 1), s});
      }
      return mk(k, {self(self, depth - 1), self(self, depth - 1)});
    };
    Node l = term(term, 4), r = term(term, 4);
    switch (gen.pick(6)) {
      case 0:
        return mk(Kind::BV_ULT, {l, r});
      case 1:
        return mk(Kind::BV_SLT, {l, r});
      case 2:
        return mk(Kind::NOT, {eq(l, r)});
      case 3:
        return eq(mk(Kind::BV_EXTRACT, {l}, {3, 0}),
                  mk(Kind::BV_EXTRACT, {r}, {3, 0}));
      case 4:
        return eq(mk(Kind::BV_EXTRACT, {pick()}, {5, 2}),
                  mk(Kind::BV_EXTRACT, {l}, {3, 0}));
      default:
        return eq(l, r);
    }
  }

  /**
   * An equality, or its negation, between a sum or product shape over the
   * generator's constants of 4 to 6 bits and its expansion or a shuffle of it:
   * subtraction, powers up to 4, products of binomials. The leaves shift by
   * symbolic amounts and negate; a third of the shapes is mutated into a
   * near miss (x << s read as x * s, a monomial dropped, a coefficient off
   * by one, not x read as -x).
   */
  Node shape(RandomBvFormula &gen) {
    // Narrow, so that the oracle decides the expansions quickly.
    uint64_t w = 4 + gen.pick(3);
    std::vector<Node> cs;
    for (const Node &k : gen.consts()) {
      if (k.type().is_bv() && k.type().bv_size() == w) {
        cs.push_back(k);
      }
    }
    auto var = [&]() { return cs[gen.pick(static_cast<uint32_t>(cs.size()))]; };
    bool mutate = gen.pick(3) == 0;
    // A leaf and the same value written another way.
    auto leaf = [&](Node &other) {
      Node x = var(), y = var();
      switch (gen.pick(6)) {
        case 0:
          other = mul(x, mk(Kind::BV_SHL, {bv(w, 1), y}));
          return mk(Kind::BV_SHL, {x, y});
        case 1:
          other = add(mk(Kind::BV_NEG, {x}), bv(w, (uint64_t{1} << w) - 1));
          return bnot(x);
        case 2:
          other = add(x, add(bnot(y), bv(w, 1)));
          return mk(Kind::BV_SUB, {x, y});
        case 3:
          other = mul(bv(w, 6), x);
          return add(mul(x, bv(w, 2)), add(x, mul(bv(w, 3), x)));
        default:
          other = x;
          return x;
      }
    };
    auto sum = [&](const std::vector<Node> &ts) {
      Node r = ts[0];
      for (size_t i = 1; i < ts.size(); ++i) {
        r = add(r, ts[i]);
      }
      return r;
    };
    auto prod = [&](const std::vector<Node> &ts) {
      Node r = ts[0];
      for (size_t i = 1; i < ts.size(); ++i) {
        r = mul(r, ts[i]);
      }
      return r;
    };
    auto shuffle = [&](std::vector<Node> ts) {
      std::shuffle(ts.begin(), ts.end(), gen.rng());
      return ts;
    };
    Node l, r;
    switch (gen.pick(5)) {
      case 0: {
        // x * (c - d) against c*x - d*x
        Node x2, c2, d2;
        Node x = leaf(x2), c1 = leaf(c2), d1 = leaf(d2);
        l = mul(x, mk(Kind::BV_SUB, {c1, d1}));
        r = mk(Kind::BV_SUB, {mul(c2, x2), mul(d2, mutate ? c2 : x2)});
        break;
      }
      case 1: {
        // (a + b)^n against its binomial expansion
        uint32_t n = 2 + gen.pick(3);
        Node a2, b2;
        Node a1 = leaf(a2), b1 = leaf(b2);
        l = prod(std::vector<Node>(n, add(a1, b1)));
        std::vector<Node> monos;
        uint64_t coef = 1;
        uint32_t off = gen.pick(n + 1);
        for (uint32_t i = 0; i <= n; ++i) {
          std::vector<Node> fs(n - i, a2);
          fs.insert(fs.end(), i, b2);
          uint64_t k = coef + (mutate && i == off ? 1 : 0);
          monos.push_back(mul(bv(w, k), prod(shuffle(fs))));
          coef = coef * (n - i) / (i + 1);
        }
        r = sum(shuffle(monos));
        break;
      }
      case 2:
      case 3: {
        // a product of binomials against its expansion, or a shuffle
        uint32_t n = 2 + gen.pick(3);
        std::vector<std::pair<Node, Node>> ps, qs;
        for (uint32_t i = 0; i < n; ++i) {
          Node u2, v2;
          Node u1 = leaf(u2), v1 = leaf(v2);
          ps.emplace_back(u1, v1);
          qs.emplace_back(u2, v2);
        }
        std::vector<Node> fs;
        for (const auto &[u, v] : ps) {
          fs.push_back(add(u, v));
        }
        l = prod(fs);
        if (gen.pick(2) == 0) {
          std::vector<Node> gs;
          for (const auto &[u, v] : qs) {
            gs.push_back(gen.pick(2) == 0 ? add(u, v) : add(v, u));
          }
          if (mutate) {
            gs[0] = add(qs[0].first, qs[0].first);
          }
          r = prod(shuffle(gs));
        } else {
          std::vector<Node> monos;
          for (uint32_t m = 0; m < (1u << n); ++m) {
            std::vector<Node> f;
            for (uint32_t i = 0; i < n; ++i) {
              f.push_back((m >> i) & 1 ? qs[i].second : qs[i].first);
            }
            monos.push_back(prod(shuffle(f)));
          }
          if (mutate) {
            monos.erase(monos.begin() + gen.pick(1u << n));
          }
          r = sum(shuffle(monos));
        }
        break;
      }
      default: {
        // x << s inside a product is x * 2^s, not x * s
        Node x = var(), y = var(), z = var();
        l = mul(mk(Kind::BV_SHL, {x, z}), y);
        r = mutate ? mul(mul(y, x), z)
                   : mul(mul(y, x), mk(Kind::BV_SHL, {bv(w, 1), z}));
        break;
      }
    }
    return gen.pick(2) == 0 ? eq(l, r) : mk(Kind::NOT, {eq(l, r)});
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
  // went below zero here and the builder never stopped. The result is an
  // equality with z of a product of a^3 and b^2, equivalent to the input.
  Node z = cst(8, "z");
  Node p = mul(mul(mul(mul(a, a), a), b), b);
  Node r = normalize(eq(p, z));
  ASSERT_EQ(r.kind(), Kind::EQUAL) << r;
  Node prod = r[0] == z ? r[1] : r[0];
  ASSERT_EQ(r[0] == z ? r[0] : r[1], z) << r;
  {
    auto ctx = mk_context();
    PassNormalize pass(ctx->env(), nullptr);
    PassNormalize::ProdMap occs;
    pass.compute_occurrences_mul(prod, occs);
    EXPECT_EQ(occs, (PassNormalize::ProdMap{{a, 3}, {b, 2}})) << r;
    auto chk = mk_context();
    chk->assert_formula(mk(Kind::NOT, {eq(r, eq(p, z))}));
    EXPECT_EQ(chk->solve(), Result::UNSAT) << r;
  }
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

TEST_F(TestPassNormalize, a_limit_stops_the_expansion) {
  // Sums and products nested in turn, ((c0 + c1) * c2 + c3) * c4 + ...,
  // expand to a polynomial of quadratic size in cubic time: the pass asks
  // the terminator while it normalizes. A check stopped there answers
  // unknown, and right when asked again without a limit.
  Node h = cst(8, "c0");
  for (int i = 1; i < 60; ++i) {
    Node c = cst(8, "c" + std::to_string(i));
    h = i % 2 ? add(h, c) : mul(h, c);
  }
  Node y = cst(8, "y");
  Node a = eq(h, y);
  {
    auto ctx = mk_context();
    CountingTerminator term(1);
    ctx->configure_terminator(&term);
    PassNormalize pass(ctx->env(), nullptr);
    EXPECT_THROW(pass.process(a), Terminated);
    EXPECT_GT(term.polls(), 0u);
  }
  for (uint64_t k : {1, 2, 3, 10}) {
    SCOPED_TRACE(k);
    Result stopped;
    auto ctx =
        solve_stopped_at({a, mk(Kind::BV_ULT, {y, bv(8, 3)})}, k, stopped);
    EXPECT_NE(stopped, Result::UNSAT);
    ASSERT_EQ(ctx->solve(), Result::SAT);
    EXPECT_LT(bv_value(*ctx, y), 3u);
    EXPECT_EQ(bv_value(*ctx, y), bv_value(*ctx, h));
  }
  // Many factors: the builder keeps its entries in order without sorting
  // them once per step, and gives back the same factors.
  PassNormalize::ProdMap m;
  for (int i = 0; i < 3000; ++i) {
    m.emplace(cst(8, "f" + std::to_string(i)), 1 + i % 3);
  }
  auto ctx = mk_context();
  PassNormalize pass(ctx->env(), nullptr);
  Node t = pass.mk_prod(m);
  PassNormalize::ProdMap back;
  pass.compute_occurrences_mul(t, back);
  EXPECT_EQ(back, m);
}

TEST_F(TestPassNormalize, wide_steps_ask_the_terminator) {
  // Each step over terms of 2^20 bits folds coefficients of that width: it
  // counts as many steps as its bits fill thousands of words, so the pass
  // asks the terminator at every such step, and a stop at any of those
  // polls ends it. At 16 bits the same few steps do not ask.
  for (uint64_t w : {uint64_t{16}, uint64_t{1} << 20}) {
    SCOPED_TRACE(w);
    Node x = cst(w, "x"), y = cst(w, "y");
    Node a = eq(mul(x, y), add(x, bv(w, 3)));
    uint64_t total;
    {
      auto ctx = mk_context();
      CountingTerminator term;
      ctx->configure_terminator(&term);
      PassNormalize pass(ctx->env(), nullptr);
      pass.process(a);
      total = term.polls();
    }
    if (w == 16) {
      EXPECT_EQ(total, 0u);
      continue;
    }
    EXPECT_GE(total, 8u);
    for (uint64_t k = 1; k <= total; ++k) {
      auto ctx = mk_context();
      CountingTerminator term(k);
      ctx->configure_terminator(&term);
      PassNormalize pass(ctx->env(), nullptr);
      EXPECT_THROW(pass.process(a), Terminated) << k;
    }
  }
}

TEST_F(TestPassNormalize, adder_chains_share_partial_sums) {
  auto ctx = mk_context();
  PassNormalize pass(ctx->env(), nullptr);
  Node z = cst(8, "z"), w = cst(8, "w");
  Node p = cst(8, "p"), q = cst(8, "q");
  // x + y + z and x + y + w share x + y; 3*z keeps its coefficient, and
  // x + not (x + y) leaves x out (coefficient 0).
  std::vector<Node> as = {eq(add(add(a, b), z), p), eq(add(add(a, w), b), q),
                          eq(add(mul(bv(8, 3), z), a), p),
                          eq(add(a, bnot(add(a, b))), q), eq(a, b)};
  std::vector<Node> res;
  pass.normalize_adders(as, res);
  ASSERT_EQ(res.size(), as.size());
  auto sums_below = [](const Node &n) {
    std::unordered_set<Node> sums;
    std::vector<Node> visit{n};
    while (!visit.empty()) {
      Node cur = visit.back();
      visit.pop_back();
      if (cur.kind() == Kind::BV_ADD) {
        sums.insert(cur);
      }
      visit.insert(visit.end(), cur.begin(), cur.end());
    }
    return sums;
  };
  auto s0 = sums_below(res[0]), s1 = sums_below(res[1]);
  bool shared = false;
  for (const Node &t : s0) {
    shared = shared || s1.count(t) > 0;
  }
  EXPECT_TRUE(shared) << res[0] << " " << res[1];
  // Each result is equivalent to its input.
  for (size_t i = 0; i < as.size(); ++i) {
    auto chk = mk_context();
    chk->assert_formula(mk(Kind::NOT, {eq(as[i], res[i])}));
    EXPECT_EQ(chk->solve(), Result::UNSAT) << as[i] << " vs " << res[i];
  }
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

TEST_F(TestPassNormalize, scoring_verdicts) {
  using V = PassNormalize::Verdict;
  struct Case {
    uint64_t i;
    bool i_done;
    uint64_t p;
    bool p_done;
    uint64_t q;
    bool q_done;
    V expected;
  };
  const Case cases[] = {
      // complete and smaller wins; equal to pass 2 chooses pass 1
      {10, true, 5, true, 7, true, V::PASS1},
      {10, true, 7, true, 5, true, V::PASS2},
      {10, true, 5, true, 5, true, V::PASS1},
      // a complete version below an incomplete count of the assertions
      {10, false, 5, true, 3, false, V::PASS1},
      {10, false, 12, true, 3, true, V::PASS2},
      // an incomplete count is only a lower bound: nothing is settled
      {10, false, 5, false, 5, false, V::OPEN},
      {10, true, 5, false, 20, true, V::OPEN},
      {8, false, 9, true, 9, true, V::OPEN},
      // equal to the assertions as they stand, or above: they stay
      {10, true, 10, true, 10, true, V::NONE},
      {10, true, 12, false, 10, true, V::NONE},
      {10, true, 12, false, 11, false, V::NONE},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(
        PassNormalize::verdict(c.i, c.i_done, c.p, c.p_done, c.q, c.q_done),
        c.expected)
        << c.i << c.i_done << " " << c.p << c.p_done << " " << c.q << c.q_done;
  }
}

TEST_F(TestPassNormalize, scoring_chooses_a_strictly_smaller_version) {
  // Through a context at 16 bits, with the scores read from the log: a
  // larger version is refused, pass 2 wins when its chains share a partial
  // sum that pass 1 does not, pass 1 wins when equal to pass 2.
  Node x = cst(16, "x"), y = cst(16, "y"), z = cst(16, "z"), w = cst(16, "w");
  Node a16 = cst(16, "a"), b16 = cst(16, "b"), c16 = cst(16, "c");
  struct Case {
    std::vector<Node> as;
    uint64_t pass1, pass2;
    int order;  // -1: the winner is smaller than I; 1: P and Q exceed I
  };
  const Case cases[] = {
      {{eq(add(mul(x, add(a16, b16)), c16), y)}, 0, 0, 1},
      {{eq(add(add(x, z), a16), b16), eq(add(add(y, z), a16), c16)}, 0, 1, -1},
      {{eq(mul(mul(x, y), z), mul(mul(z, y), w))}, 1, 0, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.as[0].str());
    std::stringstream log;
    auto ctx = logged_context(c.as, log);
    EXPECT_EQ(ctx->solve(), Result::SAT);
    std::vector<Node> after = assertions(*ctx);
    std::vector<uint64_t> sizes;
    std::string line;
    while (std::getline(log, line)) {
      auto pos = line.find("AIG size ");
      if (pos != std::string::npos) {
        sizes.push_back(std::stoull(line.substr(line.find(':', pos) + 1)));
      }
    }
    ASSERT_GE(sizes.size(), 3u) << log.str();
    uint64_t i = sizes[0], p = sizes[1], q = sizes[2];
    EXPECT_EQ(stat_no(*ctx, "num_pass1"), c.pass1);
    EXPECT_EQ(stat_no(*ctx, "num_pass2"), c.pass2);
    if (c.order > 0) {
      EXPECT_GT(p, i);
      EXPECT_GT(q, i);
      ASSERT_EQ(after.size(), 1u);
      EXPECT_EQ(after[0], ctx->rewriter().rewrite(c.as[0]));
      EXPECT_EQ(stat_no(*ctx, "num_normalized_assertions"), 0u);
    } else {
      EXPECT_LT(c.pass1 ? p : q, i);
      EXPECT_LE(c.pass1 ? p : q, c.pass1 ? q : p);
      EXPECT_NE(after[0], ctx->rewriter().rewrite(c.as[0]));
      EXPECT_GT(stat_no(*ctx, "num_normalized_assertions"), 0u);
    }
  }
}

TEST_F(TestPassNormalize, wide_terms_switch_scoring_off) {
  // With a 65-bit term in the window the pass-2 win above is not scored and
  // nothing is replaced; a normalization to false still is. The log line is
  // written once.
  Node x = cst(16, "x"), y = cst(16, "y"), z = cst(16, "z");
  Node a16 = cst(16, "a"), b16 = cst(16, "b"), c16 = cst(16, "c");
  Node u = cst(65, "u"), v = cst(65, "v");
  std::vector<Node> as = {eq(add(add(x, z), a16), b16),
                          eq(add(add(y, z), a16), c16),
                          mk(Kind::BV_ULT, {add(u, v), v})};
  for (bool with_false : {false, true}) {
    std::stringstream log;
    auto ctx = logged_context(as, log);
    ctx->push();
    ctx->assert_formula(eq(add(u, bv(65, 1)), add(bv(65, 3), u)));
    if (!with_false) {
      ctx->pop();
    }
    EXPECT_EQ(ctx->solve(), with_false ? Result::UNSAT : Result::SAT);
    std::string text = log.str();
    std::string msg = "Disable AIG scoring, found bit-vector of size 65";
    auto pos = text.find(msg);
    EXPECT_NE(pos, std::string::npos) << text;
    EXPECT_EQ(text.find(msg, pos + 1), std::string::npos) << text;
    EXPECT_EQ(text.find("AIG size"), std::string::npos) << text;
    if (!with_false) {
      std::vector<Node> rewritten;
      for (const Node &f : as) {
        rewritten.push_back(ctx->rewriter().rewrite(f));
      }
      EXPECT_EQ(assertions(*ctx), rewritten);
      EXPECT_EQ(stat_no(*ctx, "num_normalized_assertions"), 0u);
    }
  }
}

TEST_F(TestPassNormalize, second_check_only_reuses_recorded_forms) {
  // The first check normalizes; a later one leaves new assertions as they
  // are, but replaces a copy of an assertion that the first normalized by
  // its recorded form.
  Node x = cst(16, "x"), y = cst(16, "y"), z = cst(16, "z"), w = cst(16, "w");
  Node first = eq(mul(mul(x, y), z), mul(mul(z, y), w));
  Node fresh = eq(mul(mul(w, x), z), mul(mul(z, x), y));
  auto ctx = mk_context();
  ctx->push();
  ctx->assert_formula(first);
  EXPECT_EQ(ctx->solve(), Result::SAT);
  Node recorded = assertions(*ctx)[0];
  EXPECT_NE(recorded, first);
  ctx->pop();
  ctx->assert_formula(fresh);
  ctx->assert_formula(first);
  EXPECT_EQ(ctx->solve(), Result::SAT);
  std::vector<Node> after = assertions(*ctx);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0], ctx->rewriter().rewrite(fresh));
  EXPECT_EQ(after[1], recorded);
  // The same assertion normalized by a first check of its own.
  auto other = mk_context();
  other->assert_formula(fresh);
  EXPECT_EQ(other->solve(), Result::SAT);
  EXPECT_NE(assertions(*other)[0], other->rewriter().rewrite(fresh));
}

TEST_F(TestPassNormalize, equisatisfiable_on_random_formulas) {
  auto extra = [this](RandomBvFormula &gen, std::vector<Node> &as) {
    for (int i = 0; i < 3; ++i) {
      as.push_back(relation(gen));
    }
  };
  auto enable = [](option::Options &o) { o.pp_normalize.set(true, true); };
  d_options.pp_normalize.set(false, true);
  run_equisat(enable, 150, extra, "preprocess::normalize::num_normalizations");
  // With unsat cores on the pass runs too; the cores are checked, and so
  // are the models.
  d_options.produce_unsat_cores.set(true, true);
  d_options.check_unsat_core.set(true, true);
  d_options.check_model.set(true, true);
  run_equisat(enable, 40, extra);
}

TEST_F(TestPassNormalize, incremental_against_z3) {
  // Every pass on, one context over push and pop: the answers agree with
  // z3's and every model satisfies the assertions of its level.
  if (!Z3Oracle::available()) {
    GTEST_SKIP() << "z3 not found at " << Z3Oracle::s_path;
  }
  auto smt2 = [](const Node &n) {
    std::stringstream ss;
    Smt2Printer::print(ss, n);
    return ss.str();
  };
  uint64_t fired = 0;
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    RandomBvFormula gen(d_nm, seed);
    option::Options opts(d_options);
    opts.pp_elim_extracts.set(true, true);
    opts.pp_elim_bvudiv.set(true, true);
    opts.pp_variable_subst.set(true, true);
    opts.pp_embedded.set(true, true);
    opts.pp_flatten_and.set(true, true);
    opts.pp_skeleton_preproc.set(seed % 2 == 0, true);
    auto ctx = mk_context(opts);
    std::stringstream script;
    script << "(set-logic QF_BV)\n" << gen.smt2_preamble();
    std::vector<Node> base{relation(gen)};
    script << "(assert " << smt2(base[0]) << ")\n";
    ctx->assert_formula(base[0]);
    std::vector<std::vector<Node>> levels;
    for (int round = 0; round < 12; ++round) {
      std::vector<Node> level{relation(gen), relation(gen)};
      script << "(push 1)\n";
      for (const Node &f : level) {
        script << "(assert " << smt2(f) << ")\n";
      }
      script << "(check-sat)\n(pop 1)\n";
      levels.push_back(level);
    }
    std::vector<std::string> expected = Z3Oracle::run(script.str());
    ASSERT_EQ(expected.size(), levels.size())
        << (expected.empty() ? std::string("no output") : expected[0]);
    for (size_t i = 0; i < levels.size(); ++i) {
      SCOPED_TRACE(std::to_string(seed) + "/" + std::to_string(i));
      // Normal forms are computed in the first check of a context only:
      // odd seeds start a new one for every level.
      if (seed % 2 == 1 && i > 0) {
        fired += stat_no(*ctx, "num_normalizations");
        ctx = mk_context(opts);
        ctx->assert_formula(base[0]);
      }
      ctx->push();
      for (const Node &f : levels[i]) {
        ctx->assert_formula(f);
      }
      Result res = ctx->solve();
      ASSERT_EQ(result_str(res), expected[i]);
      if (res == Result::SAT) {
        std::vector<Node> all(base);
        all.insert(all.end(), levels[i].begin(), levels[i].end());
        check_model(*ctx, gen, all);
      }
      ctx->pop();
    }
  }
  EXPECT_GT(fired, 0u);
}

TEST_F(TestPassNormalize, shapes_against_z3) {
  // Each case alone in a context of its own against z3; models are checked
  // on the original assertions.
  if (!Z3Oracle::available()) {
    GTEST_SKIP() << "z3 not found at " << Z3Oracle::s_path;
  }
  uint64_t normalized = 0;
  for (uint32_t seed = 1; seed <= 16; ++seed) {
    RandomBvFormula gen(d_nm, seed);
    std::vector<std::vector<Node>> cases;
    std::vector<std::string> printed;
    for (int i = 0; i < 20; ++i) {
      std::vector<Node> as{shape(gen)};
      if (gen.pick(3) == 0) {
        as.push_back(relation(gen));
      }
      std::stringstream ss;
      ss << "(and true";
      for (const Node &f : as) {
        Smt2Printer::print(ss << " ", f);
      }
      ss << ")";
      cases.push_back(as);
      printed.push_back(ss.str());
    }
    std::vector<std::string> expected = Z3Oracle::check_each(
        "(set-option :timeout 1000)\n(set-logic QF_BV)\n" + gen.smt2_preamble(),
        printed);
    ASSERT_EQ(expected.size(), cases.size())
        << (expected.empty() ? std::string("no output") : expected[0]);
    for (size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(std::to_string(seed) + "/" + std::to_string(i) + ": " +
                   printed[i]);
      if (expected[i] == "unknown") {
        continue;
      }
      auto ctx = mk_context();
      for (const Node &f : cases[i]) {
        ctx->assert_formula(f);
      }
      Result res = ctx->solve();
      ASSERT_EQ(result_str(res), expected[i]);
      if (res == Result::SAT) {
        check_model(*ctx, gen, cases[i]);
      }
      normalized += stat_no(*ctx, "num_normalized_assertions");
    }
  }
  EXPECT_GT(normalized, 0u);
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

TEST_F(TestPassNormalize, applications_reach_a_fixed_point) {
  // Assertions normalized by one application stay in the window when new
  // ones arrive (as from variable substitution in a later iteration); the
  // pass-2 chains over the grown window can rebuild a normalized assertion
  // as the form it replaced. Recording that form would undo the first
  // replacement in every later application.
  std::vector<Node> vs;
  for (int i = 0; i < 5; ++i) {
    vs.push_back(cst(8, "v" + std::to_string(i)));
  }
  uint64_t cycles = 0;
  for (uint32_t seed = 1; seed <= 2000; ++seed) {
    std::mt19937 rng(seed);
    auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    auto sum = [&]() {
      Node s = pick(5) == 0 ? bv(8, pick(256)) : vs[pick(5)];
      for (uint32_t i = 0, n = pick(4); i < n; ++i) {
        Node t = pick(6) == 0 ? mul(vs[pick(5)], vs[pick(5)]) : vs[pick(5)];
        s = pick(2) ? add(s, t) : add(t, s);
      }
      return s;
    };
    auto relation = [&]() {
      Node l = sum(), r = sum();
      switch (pick(3)) {
        case 0:
          return eq(l, r);
        case 1:
          return mk(Kind::BV_ULT, {l, r});
        default:
          return mk(Kind::NOT, {eq(l, r)});
      }
    };
    auto ctx = mk_context();
    backtrack::BacktrackManager mgr;
    backtrack::AssertionStack stack(&mgr);
    backtrack::AssertionView &view = stack.view();
    PassNormalize pass(ctx->env(), nullptr);
    uint32_t n1 = 1 + pick(3), n2 = 1 + pick(2);
    for (uint32_t i = 0; i < n1; ++i) {
      stack.push_back(ctx->rewriter().rewrite(relation()));
    }
    {
      preprocess::AssertionVector window(view, nullptr);
      pass.apply(window);
    }
    for (uint32_t i = 0; i < n2; ++i) {
      stack.push_back(ctx->rewriter().rewrite(relation()));
    }
    for (int k = 0; k < 3; ++k) {
      view.set_index(0);
      preprocess::AssertionVector window(view, nullptr);
      pass.apply(window);
      if (k > 0) {
        ASSERT_FALSE(window.modified()) << seed << " " << k;
      }
    }
    cycles += stat_no(*ctx, "num_cycles_skipped");
  }
  EXPECT_GT(cycles, 0u);
}

}  // namespace vexa::test
