#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "solver/random_bv_formula.h"
#include "solver/result_str.h"
#include "solver/solver_fixture.h"
#include "solver/z3_oracle.h"

namespace vexa::test {

/**
 * Long incremental runs in which popped levels' clauses are retired from the
 * SAT solver: every answer is compared with a fresh context (and, where
 * installed, with z3 over the same script), every sat model is evaluated,
 * every core and every set of failed assumptions is checked unsat on its own.
 */
class TestScopeRetirement : public SolverFixture {
 protected:
  /** Checks answered by an earlier model, over the runs of run_seeds. */
  uint64_t d_cached_models = 0;
  /** Whether every solve starts a new SAT solver with the live assertions. */
  bool d_rebuild_always = false;

  static void rebuild_always(SolvingContext &ctx) {
    ctx.solver_engine().bv_solver().bitblast_solver().set_rebuild_limits(0, 0);
  }

  struct Level {
    std::vector<Node> assertions;
    /** A level that only holds the assumptions of one check. */
    bool assumptions = false;
  };

  static std::vector<Node> active(const std::vector<Level> &levels,
                                  bool with_assumptions) {
    std::vector<Node> res;
    for (const Level &l : levels) {
      if (with_assumptions || !l.assumptions) {
        res.insert(res.end(), l.assertions.begin(), l.assertions.end());
      }
    }
    return res;
  }

  /** Checks one answer of `ctx` against a fresh context; returns it. */
  Result check(SolvingContext &ctx,
               const std::vector<Level> &levels,
               const std::vector<Node> &consts,
               bool cores) {
    std::vector<Node> assertions = active(levels, true);
    Result res = ctx.solve();
    Result expected = reference(assertions);
    EXPECT_NE(expected, Result::UNKNOWN);
    EXPECT_EQ(res, expected);
    if (res == Result::SAT) {
      RandomBvFormula::Model model = RandomBvFormula::read_model(ctx, consts);
      for (const Node &a : assertions) {
        EXPECT_EQ(RandomBvFormula::eval(a, model), 1u) << a;
      }
    } else if (res == Result::UNSAT && cores) {
      std::vector<Node> core = ctx.get_unsat_core();
      std::unordered_set<Node> set(assertions.begin(), assertions.end());
      for (const Node &c : core) {
        EXPECT_EQ(set.count(c), 1u) << c;
      }
      EXPECT_EQ(reference(core), Result::UNSAT);
      if (!levels.empty() && levels.back().assumptions) {
        // The failed assumptions with everything asserted are unsat.
        std::unordered_set<Node> assumed(levels.back().assertions.begin(),
                                         levels.back().assertions.end());
        std::vector<Node> failed = active(levels, false);
        for (const Node &c : core) {
          if (assumed.count(c)) {
            failed.push_back(c);
          }
        }
        EXPECT_EQ(reference(failed), Result::UNSAT);
      }
    }
    return res;
  }

  /**
   * A random script: assertions at level 0, nested levels, and runs of
   * checks under assumptions (each on a level of its own, popped before
   * the next step) with pops of enclosing levels between them. Returns the
   * answers and writes the same script for z3 to `script`.
   */
  std::vector<Result> run(uint32_t seed,
                          bool cores,
                          uint32_t num_steps,
                          std::string &script) {
    RandomBvFormula gen(d_nm, seed);
    option::Options options(d_options);
    options.produce_unsat_cores.set(cores, true);
    auto ctx = mk_context(options);
    if (d_rebuild_always) {
      rebuild_always(*ctx);
    }
    gen.exclude_uneliminated(ctx->rewriter());
    std::vector<Node> consts = gen.consts();
    std::vector<Level> levels(1);
    std::vector<Result> answers;
    script = "(set-logic QF_BV)\n" + gen.smt2_preamble();
    auto assert_formula = [&](const Node &f) {
      ctx->assert_formula(f);
      levels.back().assertions.push_back(f);
      script += "(assert " + f.str() + ")\n";
    };
    auto push = [&](bool assumptions) {
      ctx->push();
      levels.emplace_back();
      levels.back().assumptions = assumptions;
      script += "(push 1)\n";
    };
    // Formulas of popped levels: asserted again, their definitions come
    // back after being retired.
    std::vector<Node> popped;
    auto pop = [&]() {
      ctx->pop();
      popped.insert(popped.end(), levels.back().assertions.begin(),
                    levels.back().assertions.end());
      levels.pop_back();
      script += "(pop 1)\n";
    };
    auto solve = [&]() {
      answers.push_back(check(*ctx, levels, consts, cores));
      script += "(check-sat)\n";
    };
    for (uint32_t i = 0; i < 4; ++i) {
      assert_formula(gen.formula(2));
    }
    for (uint32_t step = 0; step < num_steps; ++step) {
      switch (gen.pick(6)) {
        case 0:
          if (!popped.empty() && gen.pick(3) == 0) {
            assert_formula(
                popped[gen.pick(static_cast<uint32_t>(popped.size()))]);
          } else {
            assert_formula(gen.formula(1 + gen.pick(3)));
          }
          break;
        case 1:
          if (levels.size() < 5) {
            // A check on the new level encodes its assertions there, so
            // that the assumption checks above it meet them encoded.
            push(false);
            assert_formula(gen.formula(1 + gen.pick(3)));
            solve();
          }
          break;
        case 2:
          if (levels.size() > 1) {
            pop();
          }
          break;
        case 3:
          solve();
          break;
        default:
          // Several checks under assumptions, with a pop or an assertion
          // between some of them.
          for (uint32_t j = 0, n = 1 + gen.pick(4); j < n; ++j) {
            push(true);
            for (uint32_t k = 0, m = 1 + gen.pick(3); k < m; ++k) {
              if (!popped.empty() && gen.pick(2) == 0) {
                assert_formula(
                    popped[gen.pick(static_cast<uint32_t>(popped.size()))]);
              } else {
                assert_formula(gen.formula(1 + gen.pick(2)));
              }
            }
            solve();
            pop();
            uint32_t between = gen.pick(3);
            if (between == 0 && levels.size() > 1) {
              pop();
            } else if (between == 1) {
              assert_formula(gen.formula(1 + gen.pick(2)));
            }
          }
          break;
      }
      if (HasFailure()) {
        break;
      }
    }
    d_cached_models += std::stoull(ctx->env().statistics().get().at(
        "solver::bv::bitblast::num_cached_models"));
    return answers;
  }

  void run_seeds(uint32_t first, uint32_t last, bool cores) {
    bool z3 = Z3Oracle::available();
    d_cached_models = 0;
    for (uint32_t seed = first; seed <= last; ++seed) {
      SCOPED_TRACE(seed);
      std::string script;
      std::vector<Result> answers = run(seed, cores, 120, script);
      if (HasFailure()) {
        return;
      }
      if (z3) {
        std::vector<std::string> expected = Z3Oracle::run(script);
        ASSERT_EQ(expected.size(), answers.size()) << script;
        for (size_t i = 0; i < answers.size(); ++i) {
          ASSERT_EQ(result_str(answers[i]), expected[i]) << "check " << i;
        }
      }
    }
    // Some checks were answered by an earlier model, checked as all others.
    EXPECT_GT(d_cached_models, 0u);
  }
};

TEST_F(TestScopeRetirement, random_scripts) {
  run_seeds(1, 12, false);
}

TEST_F(TestScopeRetirement, random_scripts_with_cores) {
  run_seeds(50, 61, true);
}

// The same scripts with a new SAT solver at every check.
TEST_F(TestScopeRetirement, random_scripts_rebuilt) {
  d_rebuild_always = true;
  run_seeds(1, 8, false);
  run_seeds(50, 55, true);
}

/**
 * A new SAT solver must hold the assertions of level 0, those of the open
 * levels and the lemmas sent for good on popped levels (the lemma cache does
 * not send them again), and nothing of a popped level.
 */
TEST_F(TestScopeRetirement, rebuild_keeps_exactly_the_live_assertions) {
  for (bool cores : {false, true}) {
    SCOPED_TRACE(cores ? "cores" : "");
    option::Options options(d_options);
    options.produce_unsat_cores.set(cores, true);
    auto ctx = mk_context(options);
    rebuild_always(*ctx);
    Node x = cst(8, "x"), y = cst(8, "y"), i = cst(8, "i"), j = cst(8, "j");
    Node v = cst(8, "v");
    Type arr = d_nm.mk_array_type(d_nm.mk_bv_type(8), d_nm.mk_bv_type(8));
    Node a = d_nm.mk_const(arr, "a");
    Node row = eq(mk(Kind::SELECT, {mk(Kind::STORE, {a, i, v}), j}), y);
    ctx->assert_formula(mk(Kind::BV_ULT, {x, bv(8, 100)}));
    ctx->push();
    ctx->assert_formula(eq(y, mk(Kind::BV_ADD, {x, bv(8, 1)})));
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(round);
      ctx->push();
      ctx->assert_formula(eq(x, bv(8, 7)));
      ASSERT_EQ(ctx->solve(), Result::SAT);
      EXPECT_EQ(bv_value(*ctx, y), 8u);
      ctx->pop();
      // Level 0.
      ctx->push();
      ctx->assert_formula(eq(x, bv(8, 200)));
      EXPECT_EQ(ctx->solve(), Result::UNSAT);
      ctx->pop();
      // The open level.
      ctx->push();
      ctx->assert_formula(eq(x, y));
      EXPECT_EQ(ctx->solve(), Result::UNSAT);
      ctx->pop();
      // The array lemma of the first round.
      ctx->push();
      ctx->assert_formula(row);
      ctx->assert_formula(eq(i, j));
      ctx->assert_formula(mk(Kind::NOT, {eq(v, y)}));
      EXPECT_EQ(ctx->solve(), Result::UNSAT);
      ctx->pop();
    }
    ctx->pop();
    // None of the popped levels.
    ctx->assert_formula(eq(x, bv(8, 7)));
    ctx->assert_formula(eq(y, bv(8, 7)));
    ctx->assert_formula(row);
    ctx->assert_formula(eq(v, bv(8, 7)));
    ASSERT_EQ(ctx->solve(), Result::SAT);
    EXPECT_EQ(bv_value(*ctx, x), 7u);
    EXPECT_EQ(bv_value(*ctx, y), 7u);
    EXPECT_GT(std::stoull(ctx->env().statistics().get().at(
                  "solver::bv::bitblast::sat::num_rebuilds")),
              10u);
  }
}

/**
 * Many rounds of push, two 16-bit constraints, check and pop over one base
 * formula of products, then checks under assumptions over literals defined
 * at level 0: enough conflicts per round for the SAT solver to learn from,
 * simplify and eliminate between rounds. Answers against z3 where
 * installed, models evaluated with plain integer arithmetic.
 */
TEST_F(TestScopeRetirement, word_level_rounds) {
  constexpr uint64_t w = 16;
  constexpr uint64_t mask = (1u << w) - 1;
  std::mt19937 rng(20261227);
  std::vector<Node> vars;
  std::vector<uint64_t> sol;
  std::string script = "(set-logic QF_BV)\n";
  for (int i = 0; i < 4; ++i) {
    std::string name = "x" + std::to_string(i);
    vars.push_back(cst(w, name));
    sol.push_back(rng() & mask);
    script += "(declare-const " + name + " (_ BitVec 16))\n";
  }
  // A constraint: op 0 is x*y + k >= c, op 1 is (x & m) = c, op 2 is
  // x - y != c.
  struct Constraint {
    int op, x, y;
    uint64_t k, c;
  };
  auto holds = [&](const Constraint &f, const std::vector<uint64_t> &v) {
    switch (f.op) {
      case 0:
        return ((v[f.x] * v[f.y] + f.k) & mask) >= f.c;
      case 1:
        return (v[f.x] & f.k) == f.c;
      default:
        return ((v[f.x] - v[f.y]) & mask) != f.c;
    }
  };
  auto term = [&](const Constraint &f) {
    const Node &x = vars[f.x], &y = vars[f.y];
    switch (f.op) {
      case 0:
        return mk(Kind::BV_UGE,
                  {mk(Kind::BV_ADD, {mk(Kind::BV_MUL, {x, y}), bv(w, f.k)}),
                   bv(w, f.c)});
      case 1:
        return eq(mk(Kind::BV_AND, {x, bv(w, f.k)}), bv(w, f.c));
      default:
        return mk(Kind::NOT, {eq(mk(Kind::BV_SUB, {x, y}), bv(w, f.c))});
    }
  };
  auto random_constraint = [&]() {
    Constraint f{static_cast<int>(rng() % 3), static_cast<int>(rng() % 4),
                 static_cast<int>(rng() % 4), rng() & mask, 0};
    if (f.x == f.y) {
      f.y = (f.y + 1) % 4;
    }
    bool truth = rng() % 5 != 0;
    switch (f.op) {
      case 0: {
        uint64_t v = (sol[f.x] * sol[f.y] + f.k) & mask;
        f.c = truth ? v - (v > 0 ? rng() % (v + 1) : 0) : v + 1;
        f.c &= mask;
        break;
      }
      case 1:
        f.c = truth ? sol[f.x] & f.k : (sol[f.x] ^ f.k) & f.k;
        break;
      default:
        f.c = truth ? rng() & mask : (sol[f.x] - sol[f.y]) & mask;
        break;
    }
    return f;
  };
  auto ctx = mk_context();
  std::vector<Constraint> base;
  for (int i = 0; i < 2; ++i) {
    int a = i, b = (i + 1) % 4, c = (i + 2) % 4, d = (i + 3) % 4;
    uint64_t val = (sol[a] * sol[b] + sol[c] * sol[d]) & mask;
    Node f = eq(mk(Kind::BV_ADD, {mk(Kind::BV_MUL, {vars[a], vars[b]}),
                                  mk(Kind::BV_MUL, {vars[c], vars[d]})}),
                bv(w, val));
    ctx->assert_formula(f);
    script += "(assert " + f.str() + ")\n";
  }
  auto model = [&]() {
    std::vector<uint64_t> v;
    for (const Node &x : vars) {
      v.push_back(bv_value(*ctx, x));
    }
    // The base formula holds too.
    for (int i = 0; i < 2; ++i) {
      int a = i, b = (i + 1) % 4, c = (i + 2) % 4, d = (i + 3) % 4;
      EXPECT_EQ((v[a] * v[b] + v[c] * v[d]) & mask,
                (sol[a] * sol[b] + sol[c] * sol[d]) & mask);
    }
    return v;
  };
  std::vector<Result> answers;
  for (int round = 0; round < 150; ++round) {
    Constraint f = random_constraint(), g = random_constraint();
    ctx->push();
    ctx->assert_formula(term(f));
    ctx->assert_formula(term(g));
    script += "(push 1)\n(assert " + term(f).str() + ")\n(assert " +
              term(g).str() + ")\n(check-sat)\n(pop 1)\n";
    Result res = ctx->solve();
    answers.push_back(res);
    ASSERT_NE(res, Result::UNKNOWN);
    if (res == Result::SAT) {
      std::vector<uint64_t> v = model();
      ASSERT_TRUE(holds(f, v) && holds(g, v)) << "round " << round;
    }
    ctx->pop();
  }
  // Literals defined at level 0, assumed three at a time.
  std::vector<Node> lits;
  std::vector<Constraint> defs;
  for (int i = 0; i < 20; ++i) {
    std::string name = "p" + std::to_string(i);
    lits.push_back(bool_cst(name));
    defs.push_back(random_constraint());
    Node d = eq(lits.back(), term(defs.back()));
    ctx->assert_formula(d);
    script += "(declare-const " + name + " Bool)\n(assert " + d.str() + ")\n";
  }
  for (int round = 0; round < 150; ++round) {
    ctx->push();
    std::string assumed;
    std::vector<std::pair<int, bool>> picked;
    for (int j = 0; j < 3; ++j) {
      int i = static_cast<int>(rng() % lits.size());
      bool pos = rng() % 2 == 0;
      picked.emplace_back(i, pos);
      Node l = pos ? lits[i] : mk(Kind::NOT, {lits[i]});
      ctx->assert_formula(l);
      assumed += " " + l.str();
    }
    script += "(check-sat-assuming (" + assumed + "))\n";
    Result res = ctx->solve();
    answers.push_back(res);
    ASSERT_NE(res, Result::UNKNOWN);
    if (res == Result::SAT) {
      std::vector<uint64_t> v = model();
      for (auto [i, pos] : picked) {
        ASSERT_EQ(holds(defs[i], v), pos) << "round " << round;
      }
    }
    ctx->pop();
  }
  if (Z3Oracle::available()) {
    std::vector<std::string> expected = Z3Oracle::run(script);
    ASSERT_EQ(expected.size(), answers.size());
    for (size_t i = 0; i < answers.size(); ++i) {
      ASSERT_EQ(result_str(answers[i]), expected[i]) << "check " << i;
    }
  }
  // Both answers occur in both parts.
  uint32_t num_sat = 0;
  for (Result r : answers) {
    num_sat += r == Result::SAT;
  }
  EXPECT_GT(num_sat, answers.size() / 10);
  EXPECT_LT(num_sat, answers.size() - answers.size() / 10);
  EXPECT_GT(std::stoull(ctx->env().statistics().get().at(
                "solver::bv::bitblast::num_cached_models")),
            0u);
}

// A rebuild stopped at any point answers unknown and leaves the next check,
// with the same levels or after a pop, the right answer.
TEST_F(TestScopeRetirement, stopped_rebuild) {
  auto ctx = mk_context();
  bv::BvBitblastSolver &bb = ctx->solver_engine().bv_solver().bitblast_solver();
  // Wide enough for the encoding to poll the terminator several times.
  constexpr uint64_t w = 128;
  Node x = cst(w, "x"), y = cst(w, "y");
  Node one = bv(w, 1);
  // x * y = 143 with both factors above 1 and below 2^16, so 11 and 13.
  ctx->assert_formula(eq(mk(Kind::BV_MUL, {x, y}), bv(w, 143)));
  for (const Node &f : {x, y}) {
    ctx->assert_formula(mk(Kind::BV_ULT, {one, f}));
    ctx->assert_formula(mk(Kind::BV_ULT, {f, bv(w, 1 << 16)}));
  }
  ctx->assert_formula(mk(Kind::BV_ULE, {x, y}));
  ASSERT_EQ(ctx->solve(), Result::SAT);
  uint64_t stopped = 0;
  for (uint64_t k = 1; k <= 12; ++k) {
    SCOPED_TRACE(k);
    ctx->push();
    ctx->assert_formula(eq(x, bv(w, 13)));
    CountingTerminator term(k);
    ctx->configure_terminator(&term);
    rebuild_always(*ctx);
    Result res = ctx->solve();
    ctx->configure_terminator(nullptr);
    // Only the stopped rebuild itself may rebuild again.
    bb.set_rebuild_limits(UINT64_MAX, 0);
    if (res == Result::UNKNOWN) {
      ++stopped;
      if (k % 2 == 0) {
        EXPECT_EQ(ctx->solve(), Result::UNSAT);
      }
    } else {
      EXPECT_EQ(res, Result::UNSAT);
    }
    ctx->pop();
    ctx->push();
    ctx->assert_formula(eq(x, bv(w, 11)));
    ASSERT_EQ(ctx->solve(), Result::SAT);
    EXPECT_EQ(bv_value(*ctx, y), 13u);
    ctx->pop();
  }
  EXPECT_GT(stopped, 0u);
}

// A model of earlier checks must satisfy what was asserted for good since.
/**
 * Abstraction lemmas are sent for good while a level is open: a pop drops
 * their bits, and a new SAT solver must bit-blast them again. The answers
 * after the pop need the lemmas of the product.
 */
TEST_F(TestScopeRetirement, rebuild_bitblasts_lemmas_of_popped_levels) {
  for (bool cores : {false, true}) {
    SCOPED_TRACE(cores ? "cores" : "");
    option::Options options(d_options);
    options.abstraction.set(true, true);
    options.produce_unsat_cores.set(cores, true);
    auto ctx = mk_context(options);
    rebuild_always(*ctx);
    constexpr uint64_t w = 64;
    Node x = cst(w, "x"), y = cst(w, "y");
    Node prod = mk(Kind::BV_MUL, {x, y});
    Node small = mk(Kind::BV_ULT, {x, bv(w, 1 << 16)});
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(round);
      ctx->push();
      ctx->assert_formula(eq(prod, bv(w, 143)));
      ctx->assert_formula(mk(Kind::BV_ULT, {bv(w, 1), x}));
      ctx->assert_formula(mk(Kind::BV_ULT, {bv(w, 1), y}));
      ctx->assert_formula(mk(Kind::BV_ULT, {x, y}));
      ctx->assert_formula(small);
      ctx->assert_formula(mk(Kind::BV_ULT, {y, bv(w, 1 << 16)}));
      ASSERT_EQ(ctx->solve(), Result::SAT);
      EXPECT_EQ(bv_value(*ctx, x), 11u);
      EXPECT_EQ(bv_value(*ctx, y), 13u);
      ctx->pop();
      ctx->push();
      ctx->assert_formula(eq(x, bv(w, 6)));
      ctx->assert_formula(eq(prod, bv(w, 9)));
      EXPECT_EQ(ctx->solve(), Result::UNSAT);
      ctx->pop();
      ctx->push();
      ctx->assert_formula(eq(x, bv(w, 3)));
      ctx->assert_formula(eq(prod, bv(w, 9)));
      ASSERT_EQ(ctx->solve(), Result::SAT);
      EXPECT_EQ(bv_value(*ctx, y) * 3u, 9u);
      ctx->pop();
    }
    EXPECT_GT(std::stoull(ctx->env().statistics().get().at(
                  "solver::engine::lemmas::abstr")),
              0u);
  }
}

TEST_F(TestScopeRetirement, cached_models_and_new_assertions) {
  auto ctx = mk_context();
  Node x = cst(8, "x");
  ctx->assert_formula(mk(Kind::BV_ULT, {x, bv(8, 100)}));
  for (uint64_t v = 0; v < 6; ++v) {
    ctx->push();
    ctx->assert_formula(eq(x, bv(8, v)));
    ASSERT_EQ(ctx->solve(), Result::SAT);
    ctx->pop();
  }
  // Each of x = 0 .. 5 is held; x = 3 comes from the cache.
  ctx->push();
  ctx->assert_formula(mk(Kind::BV_ULT, {bv(8, 2), x}));
  ctx->assert_formula(mk(Kind::BV_ULT, {x, bv(8, 4)}));
  ASSERT_EQ(ctx->solve(), Result::SAT);
  EXPECT_EQ(bv_value(*ctx, x), 3u);
  ctx->pop();
  EXPECT_EQ(ctx->env().statistics().get().at(
                "solver::bv::bitblast::num_cached_models"),
            "1");
  // None of them may answer once x > 5 holds for good.
  ctx->assert_formula(mk(Kind::BV_ULT, {bv(8, 5), x}));
  ASSERT_EQ(ctx->solve(), Result::SAT);
  uint64_t v = bv_value(*ctx, x);
  EXPECT_GT(v, 5u);
  EXPECT_LT(v, 100u);
  ctx->push();
  ctx->assert_formula(mk(Kind::BV_ULT, {x, bv(8, 4)}));
  EXPECT_EQ(ctx->solve(), Result::UNSAT);
  ctx->pop();
}

/**
 * Pops free the AIG of the terms bit-blasted on the popped level, and new
 * nodes take the freed ids. The formulas here share subformulas across
 * levels: one first bit-blasted on a deep level comes back on a shallower
 * one after the pop, or under a new parent while other terms built from it
 * are alive, and constants first used on a popped level come back. Every
 * answer is compared with a fresh context and every model evaluated, also
 * with unsat cores (every assertion assumed).
 */
TEST_F(TestScopeRetirement, shared_subterms_across_levels) {
  for (bool cores : {false, true}) {
    for (uint32_t seed = 1; seed <= 12; ++seed) {
      SCOPED_TRACE(std::to_string(seed) + (cores ? " cores" : ""));
      RandomBvFormula gen(d_nm, 700 + seed);
      option::Options options(d_options);
      options.produce_unsat_cores.set(cores, true);
      auto ctx = mk_context(options);
      gen.exclude_uneliminated(ctx->rewriter());
      std::vector<Node> consts = gen.consts();
      std::vector<Node> pool;
      for (uint32_t i = 0; i < 10; ++i) {
        pool.push_back(gen.formula(1 + gen.pick(3)));
      }
      auto any = [&]() {
        return pool[gen.pick(static_cast<uint32_t>(pool.size()))];
      };
      auto shared = [&]() {
        switch (gen.pick(4)) {
          case 0:
            return mk(Kind::OR, {any(), any()});
          case 1:
            return mk(Kind::OR, {mk(Kind::NOT, {any()}), any()});
          case 2:
            return mk(Kind::XOR, {any(), mk(Kind::NOT, {any()})});
          default:
            return any();
        }
      };
      std::vector<Level> levels(1);
      auto assert_formula = [&](const Node &f) {
        ctx->assert_formula(f);
        levels.back().assertions.push_back(f);
      };
      assert_formula(shared());
      for (uint32_t step = 0; step < 150 && !HasFailure(); ++step) {
        uint32_t op = gen.pick(10);
        if (op < 3 && levels.size() < 5) {
          ctx->push();
          levels.emplace_back();
        } else if (op < 6 && levels.size() > 1) {
          ctx->pop();
          levels.pop_back();
        } else if (op == 6) {
          // New terms over the pool: their nodes may take freed ids.
          pool[gen.pick(static_cast<uint32_t>(pool.size()))] =
              gen.formula(1 + gen.pick(3));
        } else {
          assert_formula(shared());
        }
        if (gen.pick(2) == 0) {
          check(*ctx, levels, consts, cores);
        }
      }
    }
  }
}

/**
 * Rebuilds at every check, stopped at every poll in turn, with abstraction,
 * UF, arrays, a quantifier and cores: the check stopped and the checks after
 * it (at the same levels and after pops) must give the right answers,
 * models and cores.
 */
TEST_F(TestScopeRetirement, stopped_rebuilds_with_lemmas) {
  for (int mode = 0; mode < 4; ++mode) {
    bool cores = mode & 1, quant = mode & 2;
    for (uint64_t k = 1; k <= 30; ++k) {
      SCOPED_TRACE(std::to_string(mode) + " k " + std::to_string(k));
      option::Options options(d_options);
      options.abstraction.set(true, true);
      options.produce_unsat_cores.set(cores, true);
      auto ctx = mk_context(options);
      rebuild_always(*ctx);
      constexpr uint64_t w = 40;
      Type bvw = d_nm.mk_bv_type(w);
      Type bv8 = d_nm.mk_bv_type(8);
      Node x = cst(w, "x"), y = cst(w, "y"), c = cst(8, "c");
      Node f = d_nm.mk_const(d_nm.mk_fun_type({bvw, bv8}), "f");
      Type arr = d_nm.mk_array_type(bv8, bv8);
      Node a = d_nm.mk_const(arr, "a");
      Node prod = mk(Kind::BV_MUL, {x, y});
      Node fx = mk(Kind::APPLY, {f, x});
      ctx->assert_formula(eq(prod, bv(w, 143)));
      ctx->assert_formula(mk(Kind::BV_ULT, {bv(w, 1), x}));
      ctx->assert_formula(mk(Kind::BV_ULT, {x, y}));
      ctx->assert_formula(mk(Kind::BV_ULT, {y, bv(w, 1 << 16)}));
      ctx->assert_formula(eq(fx, mk(Kind::SELECT, {a, c})));
      if (quant) {
        Node v = d_nm.mk_var(bv8, "v");
        // Every index but c reads 0.
        ctx->assert_formula(
            mk(Kind::FORALL,
               {v, mk(Kind::OR,
                      {eq(v, c), eq(mk(Kind::SELECT, {a, v}), bv(8, 0))})}));
      }
      for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ctx->push();
        Node g =
            eq(mk(Kind::SELECT, {mk(Kind::STORE, {a, c, bv(8, 5)}), c}), fx);
        ctx->assert_formula(g);
        ctx->push();
        Node h = eq(x, bv(w, 13));
        ctx->assert_formula(h);
        CountingTerminator term(k + round);
        ctx->configure_terminator(&term);
        Result res = ctx->solve();
        ctx->configure_terminator(nullptr);
        if (res != Result::UNKNOWN) {
          EXPECT_EQ(res, Result::UNSAT);
        }
        EXPECT_EQ(ctx->solve(), Result::UNSAT);
        if (cores) {
          std::vector<Node> core = ctx->get_unsat_core();
          bool has = false;
          for (const Node &n : core) {
            has |= n == h;
          }
          EXPECT_TRUE(has);
        }
        ctx->pop();
        ctx->push();
        ctx->assert_formula(eq(x, bv(w, 11)));
        CountingTerminator term2(k);
        ctx->configure_terminator(&term2);
        res = ctx->solve();
        ctx->configure_terminator(nullptr);
        if (res != Result::UNKNOWN) {
          EXPECT_EQ(res, Result::SAT);
        }
        ASSERT_EQ(ctx->solve(), Result::SAT);
        EXPECT_EQ(bv_value(*ctx, y), 13u);
        EXPECT_EQ(bv_value(*ctx, fx), 5u);
        if (quant) {
          EXPECT_EQ(bv_value(*ctx, mk(Kind::SELECT,
                                      {a, mk(Kind::BV_ADD, {c, bv(8, 1)})})),
                    0u);
        }
        ctx->pop();
        ctx->pop();
        ctx->push();
        ctx->assert_formula(eq(fx, bv(8, 7)));
        ctx->assert_formula(eq(c, bv(8, 3)));
        ASSERT_EQ(ctx->solve(), Result::SAT);
        EXPECT_EQ(bv_value(*ctx, mk(Kind::SELECT, {a, bv(8, 3)})), 7u);
        EXPECT_EQ(bv_value(*ctx, x), 11u);
        ctx->pop();
      }
    }
  }
}
}  // namespace vexa::test
