#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "node/node_manager.h"
#include "sat/cadical.h"
#include "solver/solver_engine.h"
#include "solver/solver_fixture.h"
#include "util/unsupported.h"

namespace vexa::test {

class TestSolverEngine : public SolverFixture {
 protected:
  static std::string stat(SolvingContext &ctx, const std::string &name) {
    return ctx.env().statistics().get().at(name);
  }
};

// Which solver owns a term as a leaf: reads and predicates of a theory and
// equalities by their operands' sort; the bit-vector solver takes each of
// them as a leaf, and none of the terms that build a theory's own terms.
TEST_F(TestSolverEngine, leaf_owners) {
  using node::Theory;
  Type bv4 = d_nm.mk_bv_type(4);
  Type arr = d_nm.mk_array_type(bv4, bv4);
  Type fun = d_nm.mk_fun_type({bv4, bv4});
  Type us = d_nm.mk_uninterpreted_type("U");
  Type fp = d_nm.mk_fp_type(5, 11);
  Node x = cst(4, "x"), a = d_nm.mk_const(arr, "a"),
       b = d_nm.mk_const(arr, "b");
  Node f = d_nm.mk_const(fun, "f"), u = d_nm.mk_const(us, "u");
  Node fx = d_nm.mk_const(fp, "fx"), rm = d_nm.mk_value(RoundingMode::RNE);
  Node v = d_nm.mk_var(bv4, "v");
  Node forall = mk(Kind::FORALL, {v, mk(Kind::EQUAL, {v, x})});
  struct Case {
    Node term;
    Theory owner;
  } cases[] = {
      {mk(Kind::SELECT, {a, x}), Theory::ARRAY},
      {mk(Kind::EQUAL, {a, b}), Theory::ARRAY},
      {mk(Kind::STORE, {a, x, x}), Theory::NONE},
      {d_nm.mk_const_array(arr, x), Theory::NONE},
      {mk(Kind::APPLY, {f, x}), Theory::FUN},
      {mk(Kind::EQUAL, {f, f}), Theory::FUN},
      {mk(Kind::EQUAL, {u, u}), Theory::FUN},
      {mk(Kind::LAMBDA, {v, x}), Theory::NONE},
      {forall, Theory::QUANT},
      {mk(Kind::EQUAL, {fx, fx}), Theory::FP},
      {mk(Kind::EQUAL, {rm, rm}), Theory::FP},
      {mk(Kind::FP_IS_NAN, {fx}), Theory::FP},
      {mk(Kind::FP_TO_SBV, {rm, fx}, {8}), Theory::FP},
      {mk(Kind::FP_SYMFPU_SIGN, {fx}), Theory::FP},
      {mk(Kind::FP_ADD, {rm, fx, fx}), Theory::NONE},
      {mk(Kind::FP_GEQ, {fx, fx}), Theory::NONE},
      {mk(Kind::EQUAL, {x, x}), Theory::NONE},
      {mk(Kind::BV_ADD, {x, x}), Theory::NONE},
      {mk(Kind::AND, {bool_cst("p"), bool_cst("q")}), Theory::NONE},
      {x, Theory::NONE},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.term.str());
    EXPECT_EQ(Solver::leaf_theory(c.term), c.owner);
    if (c.owner != Theory::NONE) {
      EXPECT_TRUE(bv::BvSolver::is_leaf(c.term));
    }
  }
}

TEST_F(TestSolverEngine, empty_check) {
  auto ctx = mk_context();
  CountingTerminator never(0);
  ctx->configure_terminator(&never);
  EXPECT_EQ(ctx->solve(), Result::SAT);
  EXPECT_EQ(stat(*ctx, "solver::bv::num_checks"), "1");
  CountingTerminator now(1);
  ctx->configure_terminator(&now);
  EXPECT_EQ(ctx->solve(), Result::UNKNOWN);
  // A stopped check runs no engine and is not counted.
  EXPECT_EQ(stat(*ctx, "solver::bv::num_checks"), "1");
  EXPECT_EQ(stat(*ctx, "solver::bv::bitblast::sat::time_solve").back(), 's');
}

TEST_F(TestSolverEngine, same_assertion_registered_once) {
  auto ctx = mk_context();
  Node a = mk(Kind::BV_ULT, {cst(4, "x"), bv(4, 3)});
  ctx->assert_formula(a);
  ctx->assert_formula(a);
  EXPECT_EQ(ctx->solve(), Result::SAT);
  EXPECT_EQ(stat(*ctx, "solver::bv::num_assertions"), "1");
}

// The engine's manager reaches a level only when the engine processes
// assertions there, and always the context's level at the end of a check.
TEST_F(TestSolverEngine, backtrack_manager_follows_lazily) {
  auto ctx = mk_context();
  SolverEngine &engine = ctx->solver_engine();
  ctx->push();
  ctx->push();
  ctx->assert_formula(mk(Kind::BV_ULT, {cst(4, "x"), bv(4, 3)}));
  EXPECT_EQ(engine.backtrack_mgr()->num_levels(), 0u);
  EXPECT_EQ(ctx->solve(), Result::SAT);
  EXPECT_EQ(engine.backtrack_mgr()->num_levels(), 2u);
  ctx->pop();
  EXPECT_EQ(engine.backtrack_mgr()->num_levels(), 1u);
  ctx->push();
  ctx->push();
  ctx->push();
  EXPECT_EQ(engine.backtrack_mgr()->num_levels(), 1u);
  EXPECT_EQ(ctx->solve(), Result::SAT);
  EXPECT_EQ(engine.backtrack_mgr()->num_levels(), 4u);
  for (int i = 0; i < 4; ++i) {
    ctx->pop();
  }
  EXPECT_EQ(engine.backtrack_mgr()->num_levels(), 0u);
}

TEST_F(TestSolverEngine, lemma_cache) {
  auto ctx = mk_context();
  SolverEngine &engine = ctx->solver_engine();
  Node x = cst(4, "x");
  Node l = mk(Kind::BV_ULT, {x, bv(4, 9)});
  ctx->push();
  EXPECT_EQ(ctx->solve(), Result::SAT);
  EXPECT_TRUE(engine.lemma(l));
  EXPECT_FALSE(engine.lemma(l));
  // Rewriting to a lemma added before counts as the same lemma.
  EXPECT_FALSE(engine.lemma(mk(Kind::BV_UGT, {bv(4, 9), x})));
  EXPECT_EQ(stat(*ctx, "solver::engine::lemmas::total"), "1");
  EXPECT_EQ(ctx->solve(), Result::SAT);
  EXPECT_LT(bv_value(*ctx, x), 9u);
  ctx->pop();
  EXPECT_TRUE(engine.lemma(l));
}

// Lemmas valid on their own outlive the level at which they were added; a
// scoped lemma goes with its level.
TEST_F(TestSolverEngine, scoped_lemmas) {
  for (bool cores : {false, true}) {
    SCOPED_TRACE(cores);
    option::Options options(d_options);
    options.produce_unsat_cores.set(cores, true);
    auto ctx = mk_context(options);
    SolverEngine &engine = ctx->solver_engine();
    Node x = cst(8, "x");
    Node gt5 = mk(Kind::BV_UGT, {x, bv(8, 5)});
    ctx->assert_formula(gt5);
    ctx->push();
    ASSERT_EQ(ctx->solve(), Result::SAT);
    // Only valid under the current level: x = 3 contradicts x > 5.
    EXPECT_TRUE(engine.lemma(eq(x, bv(8, 3)), true));
    ASSERT_EQ(ctx->solve(), Result::UNSAT);
    if (cores) {
      // Lemmas never appear in a core.
      for (const Node &c : ctx->get_unsat_core()) {
        EXPECT_EQ(c, gt5);
      }
    }
    ctx->pop();
    ASSERT_EQ(ctx->solve(), Result::SAT);
    EXPECT_GT(bv_value(*ctx, x), 5u);

    // A lemma queued but not processed before its level goes is dropped.
    ctx->push();
    ASSERT_EQ(ctx->solve(), Result::SAT);
    EXPECT_TRUE(engine.lemma(eq(x, bv(8, 4)), true));
    ctx->pop();
    ASSERT_EQ(ctx->solve(), Result::SAT);

    // An unscoped lemma is a fact for good: it stays after the pop.
    ctx->push();
    ASSERT_EQ(ctx->solve(), Result::SAT);
    EXPECT_TRUE(engine.lemma(mk(Kind::BV_ULT, {x, bv(8, 7)})));
    ASSERT_EQ(ctx->solve(), Result::SAT);
    ctx->pop();
    ASSERT_EQ(ctx->solve(), Result::SAT);
    EXPECT_EQ(bv_value(*ctx, x), 6u);
  }
}

TEST_F(TestSolverEngine, ensure_model) {
  auto ctx = mk_context();
  SolverEngine &engine = ctx->solver_engine();
  Node x = cst(8, "x");
  ctx->assert_formula(mk(Kind::BV_ULT, {x, bv(8, 7)}));
  ASSERT_EQ(ctx->solve(), Result::SAT);
  std::string checks = stat(*ctx, "solver::bv::num_checks");
  // Terms with values: computed, and no further round runs.
  EXPECT_EQ(engine.ensure_model({x, cst(8, "unused")}), Result::SAT);
  EXPECT_EQ(stat(*ctx, "solver::bv::num_checks"), checks);
  // A term that has no value even once registered: the model cannot be
  // completed, which is no sat answer.
  Node v = d_nm.mk_var(d_nm.mk_bv_type(8), "v");
  EXPECT_NE(engine.ensure_model({mk(Kind::BV_ADD, {x, v})}), Result::SAT);
  EXPECT_LT(bv_value(*ctx, x), 7u);
}

TEST_F(TestSolverEngine, status_line) {
  std::stringstream out;
  option::Options options(d_options);
  options.verbosity.set(1, true);
  options.set_diagnostic_output_stream(out);
  auto ctx = mk_context(options);
  ctx->assert_formula(mk(Kind::BV_ULT, {cst(4, "x"), bv(4, 3)}));
  EXPECT_EQ(ctx->solve(), Result::SAT);
  std::string s = out.str();
  EXPECT_NE(s.find("lemmas"), std::string::npos);
  EXPECT_NE(s.find("clauses"), std::string::npos);
  EXPECT_NE(s.find("initialized SAT solver: CaDiCaL"), std::string::npos);
  // One header for the check, status lines with the engine in front.
  EXPECT_NE(s.find("[vexa]  s"), std::string::npos) << s;
}

TEST_F(TestSolverEngine, solver_value_cache) {
  auto ctx = mk_context();
  Solver &solver = ctx->solver_engine().bv_solver();
  Node x = cst(4, "x");
  EXPECT_TRUE(solver.get_cached_value(x).is_null());
  solver.reset_cached_values();
  solver.cache_value(x, bv(4, 1));
  solver.cache_value(x, bv(4, 2));
  EXPECT_EQ(solver.get_cached_value(x), bv(4, 1));
  solver.reset_cached_values();
  EXPECT_TRUE(solver.get_cached_value(x).is_null());
}

/* --- Bit-blasting engine -------------------------------------------------- */

namespace {

/** A factory that hands out plain back ends, also for interpolation. */
class PlainFactory : public sat::SatSolverFactory {
 public:
  using sat::SatSolverFactory::SatSolverFactory;
  std::unique_ptr<orvane::SatSolver> new_sat_solver(bool) override {
    return std::make_unique<sat::Cadical>();
  }
};

/** Counts the solvers it makes; interpolating ones when asked. */
class CountingFactory : public sat::SatSolverFactory {
 public:
  using sat::SatSolverFactory::SatSolverFactory;
  std::unique_ptr<orvane::SatSolver> new_sat_solver(bool interpol) override {
    ++d_count;
    return sat::SatSolverFactory::new_sat_solver(interpol);
  }
  int d_count = 0;
};

/** A factory whose solvers cannot be stopped. */
class NoTerminatorFactory : public sat::SatSolverFactory {
 public:
  using sat::SatSolverFactory::SatSolverFactory;
  bool has_terminator_support() override { return false; }
};

}  // namespace

TEST_F(TestSolverEngine, unsat_core_of_bitblaster) {
  option::Options options(d_options);
  options.produce_unsat_cores.set(true, true);
  auto ctx = mk_context(options);
  Node p = bool_cst("p");
  Node a = mk(Kind::BV_ULT, {cst(4, "x"), bv(4, 3)});
  Node na = mk(Kind::NOT, {p});
  ctx->assert_formula(a);
  ctx->assert_formula(p);
  ctx->assert_formula(na);
  ASSERT_EQ(ctx->solve(), Result::UNSAT);
  std::vector<Node> core;
  ctx->solver_engine().unsat_core(core);
  EXPECT_EQ(core, (std::vector<Node>{p, na}));
}

// In interpolation mode a pop starts a new SAT solver, into which the
// assertions of level 0 are encoded again.
TEST_F(TestSolverEngine, interpolation_mode_reencodes_after_pop) {
  option::Options options(d_options);
  options.produce_interpolants.set(true, true);
  options.check_interpolant.set(true, true);
  {
    // Interpolants need a back end that traces its proof.
    PlainFactory plain(options);
    EXPECT_THROW(SolvingContext(d_nm, options, plain, "main"), Unsupported);
  }
  CountingFactory factory(options);
  SolvingContext ctx(d_nm, options, factory, "main");
  Node x = cst(4, "x");
  Node x1 = eq(x, bv(4, 1)), x2 = eq(x, bv(4, 2));
  ctx.assert_formula(x1);
  ASSERT_EQ(ctx.solve(), Result::SAT);
  ctx.push();
  ctx.assert_formula(x2);
  ASSERT_EQ(ctx.solve(), Result::UNSAT);
  EXPECT_EQ(factory.d_count, 1);
  // The self-check solves in contexts of its own.
  EXPECT_FALSE(ctx.get_interpolant({x1}).is_null());
  int made = factory.d_count;
  ctx.pop();
  ASSERT_EQ(ctx.solve(), Result::SAT);
  EXPECT_EQ(factory.d_count, made + 1);
  EXPECT_EQ(bv_value(ctx, x), 1u);
  ASSERT_EQ(ctx.solve(), Result::SAT);
  EXPECT_EQ(factory.d_count, made + 1);
  // The fresh SAT solver traces its own proof.
  ctx.push();
  ctx.assert_formula(x2);
  ASSERT_EQ(ctx.solve(), Result::UNSAT);
  EXPECT_EQ(factory.d_count, made + 1);
  EXPECT_FALSE(ctx.get_interpolant({x2}).is_null());
}

TEST_F(TestSolverEngine, factory_without_terminator_support) {
  NoTerminatorFactory factory(d_options);
  {
    SolvingContext ctx(d_nm, d_options, factory, "main");
    CountingTerminator term;
    EXPECT_THROW(ctx.configure_terminator(&term), Unsupported);
    ctx.assert_formula(mk(Kind::BV_ULT, {cst(4, "x"), bv(4, 3)}));
    EXPECT_EQ(ctx.solve(), Result::SAT);
  }
  option::Options options(d_options);
  options.time_limit_per.set(1000, true);
  SolvingContext ctx(d_nm, options, factory, "main");
  ctx.assert_formula(mk(Kind::BV_ULT, {cst(4, "x"), bv(4, 3)}));
  try {
    ctx.solve();
    FAIL() << "a limit needs a terminator";
  } catch (const Unsupported &e) {
    EXPECT_EQ(std::string(e.what()),
              "terminator not supported in configured SAT solver");
  }
}

}  // namespace vexa::test
