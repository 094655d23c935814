#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ls/bit_vector_node.h"
#include "node/evaluator.h"
#include "node/node_manager.h"
#include "nodeblast/aig_bitblaster.h"
#include "option/options.h"
#include "sat/sat_solver_factory.h"
#include "solver/bv/bv_prop_solver.h"
#include "solver/bv/kind_terms.h"
#include "solver/random_bv_formula.h"
#include "solver/result_str.h"
#include "solver/solver_fixture.h"
#include "solver/solver_state.h"
#include "solver/solving_context.h"
#include "solver/z3_oracle.h"
#include "util/rng.h"
#include "util/terminated.h"
#include "util/unsupported.h"

namespace vexa::test {

namespace {

RandomBvFormula::Model random_model(RandomBvFormula &gen,
                                    const std::vector<Node> &consts) {
  RandomBvFormula::Model model;
  for (const Node &c : consts) {
    uint64_t w = RandomBvFormula::width(c);
    model[c] = gen.rng()() & RandomBvFormula::mask(w);
  }
  return model;
}

/**
 * `base` with bv-solver `mode` and the i-th of the local-search settings
 * the checks cycle through; "prop" gets a limit of `nprops` propagations,
 * so that a formula local search cannot solve ends.
 */
option::Options mode_options(const option::Options &base,
                             const char *mode,
                             uint32_t i,
                             uint64_t nprops) {
  option::Options opts(base);
  opts.set("bv-solver", mode, true);
  if (std::string(mode) == "prop") {
    opts.set(option::Option::PROP_NPROPS, nprops, true);
  }
  switch (i % 6) {
    case 1:
      opts.set("prop-path-sel", "random", true);
      break;
    case 2:
      opts.prop_const_bits.set(false, true);
      break;
    case 3:
      opts.prop_ineq_bounds.set(false, true);
      break;
    case 4:
      opts.prop_sext.set(false, true);
      break;
    case 5:
      opts.prop_opt_lt_concat_sext.set(true, true);
      break;
    default:
      break;
  }
  opts.set(option::Option::SEED, uint64_t{i}, true);
  return opts;
}

/**
 * Collects formulas with the models "prop" gave for them and has z3 confirm
 * that each model satisfies its formula, so that the models are not judged
 * by an evaluation of our own only. Skipped without z3.
 */
class Z3ModelCheck {
 public:
  explicit Z3ModelCheck(const RandomBvFormula &gen)
      : d_prelude("(set-logic QF_BV)\n" + gen.smt2_preamble()) {}

  void add(const Node &f, const RandomBvFormula::Model &model) {
    std::stringstream ss;
    ss << "(and " << f;
    for (const auto &[c, v] : model) {
      if (c.type().is_bool()) {
        ss << " (= " << c << (v ? " true)" : " false)");
      } else {
        ss << " (= " << c << " (_ bv" << v << " " << c.type().bv_size() << "))";
      }
    }
    ss << ")";
    d_checks.push_back(ss.str());
  }

  void check() const {
    if (!Z3Oracle::available() || d_checks.empty()) {
      return;
    }
    std::vector<std::string> res = Z3Oracle::check_each(d_prelude, d_checks);
    ASSERT_EQ(res.size(), d_checks.size())
        << (res.empty() ? std::string("no output") : res[0]);
    for (size_t i = 0; i < res.size(); ++i) {
      EXPECT_EQ(res[i], "sat") << d_checks[i];
    }
  }

 private:
  std::string d_prelude;
  std::vector<std::string> d_checks;
};

}  // namespace

/* --- Differential runs ---------------------------------------------------- */

// Conjunctions of random formulas that a random assignment satisfies: "prop"
// never answers unsat and "preprop" always sat, and every sat model satisfies
// the formula under the test's own evaluation.
TEST(TestPropSolver, planted_satisfiable_formulas) {
  constexpr uint32_t num_formulas = 400;
  NodeManager nm;
  RandomBvFormula gen(nm, 20261227);
  option::Options options;
  options.produce_models.set(true, true);
  sat::SatSolverFactory factory(options);
  {
    SolvingContext ctx(nm, options, factory);
    gen.exclude_uneliminated(ctx.rewriter());
  }
  std::vector<Node> consts = gen.consts();
  uint32_t num_prop_sat = 0;
  Z3ModelCheck z3_check(gen);
  for (uint32_t i = 0; i < num_formulas; ++i) {
    RandomBvFormula::Model planted = random_model(gen, consts);
    std::vector<Node> parts;
    for (int j = 0; j < 3; ++j) {
      Node f = gen.formula(2 + (i + j) % 3);
      parts.push_back(RandomBvFormula::eval(f, planted) == 1
                          ? f
                          : nm.mk_node(node::Kind::NOT, {f}));
    }
    Node f = nm.mk_node(
        node::Kind::AND,
        {parts[0], nm.mk_node(node::Kind::AND, {parts[1], parts[2]})});
    ASSERT_EQ(RandomBvFormula::eval(f, planted), 1u);
    SCOPED_TRACE(f.str());
    for (const char *mode : {"prop", "preprop"}) {
      SCOPED_TRACE(mode);
      option::Options opts = mode_options(options, mode, i, 20000);
      opts.check_model.set(i % 5 == 0, true);
      SolvingContext ctx(nm, opts, factory, "main");
      ctx.assert_formula(f);
      orvane::Result res = ctx.solve();
      if (std::string(mode) == "preprop") {
        ASSERT_EQ(res, orvane::Result::SAT);
      } else {
        ASSERT_NE(res, orvane::Result::UNSAT);
      }
      if (res == orvane::Result::SAT) {
        num_prop_sat += std::string(mode) == "prop";
        RandomBvFormula::Model model = RandomBvFormula::read_model(ctx, consts);
        ASSERT_EQ(RandomBvFormula::eval(f, model), 1u);
        z3_check.add(f, model);
      }
    }
  }
  // Local search alone solves most of them.
  EXPECT_GT(num_prop_sat, num_formulas / 2);
  z3_check.check();
}

// Random formulas, satisfiable or not: "prop" answers sat only where the
// bit-blasting engine does and unsat only where it does; "preprop" gives the
// same answer; sat models check.
TEST(TestPropSolver, random_formulas_against_bitblasting) {
  constexpr uint32_t num_formulas = 400;
  NodeManager nm;
  RandomBvFormula gen(nm, 1227);
  option::Options options;
  options.produce_models.set(true, true);
  sat::SatSolverFactory factory(options);
  {
    SolvingContext ctx(nm, options, factory);
    gen.exclude_uneliminated(ctx.rewriter());
  }
  std::vector<Node> consts = gen.consts();
  uint32_t num_sat = 0, num_unsat = 0;
  Z3ModelCheck z3_check(gen);
  for (uint32_t i = 0; i < num_formulas; ++i) {
    Node f = gen.formula(2 + i % 4);
    SCOPED_TRACE(f.str());
    orvane::Result expected;
    {
      SolvingContext ref(nm, options, factory, "ref");
      ref.assert_formula(f);
      expected = ref.solve();
    }
    ASSERT_NE(expected, orvane::Result::UNKNOWN);
    num_sat += expected == orvane::Result::SAT;
    num_unsat += expected == orvane::Result::UNSAT;
    for (const char *mode : {"prop", "preprop"}) {
      SCOPED_TRACE(mode);
      option::Options opts = mode_options(options, mode, i, 5000);
      SolvingContext ctx(nm, opts, factory, "main");
      ctx.assert_formula(f);
      orvane::Result res = ctx.solve();
      if (std::string(mode) == "preprop") {
        ASSERT_EQ(res, expected);
      } else if (res != orvane::Result::UNKNOWN) {
        ASSERT_EQ(res, expected);
      }
      if (res == orvane::Result::SAT) {
        RandomBvFormula::Model model = RandomBvFormula::read_model(ctx, consts);
        ASSERT_EQ(RandomBvFormula::eval(f, model), 1u);
        z3_check.add(f, model);
      }
    }
  }
  EXPECT_GT(num_sat, num_formulas / 10);
  EXPECT_GT(num_unsat, num_formulas / 20);
  z3_check.check();
}

// Planted systems over wide bit-vectors (up to 128 bits, where values are no
// machine words): random terms over every operator local search has a node
// for, each equated to its value under a random assignment. "prop" never
// answers unsat, "preprop" answers sat, and the model self-check passes on
// every sat answer.
TEST(TestPropSolver, planted_wide_systems) {
  using node::Kind;
  NodeManager nm;
  option::Options options;
  options.produce_models.set(true, true);
  options.check_model.set(true, true);
  sat::SatSolverFactory factory(options);
  RNG rng(1227);
  uint32_t num_prop_sat = 0;
  const uint64_t widths[] = {16, 33, 64, 65, 128};
  for (uint32_t i = 0; i < 60; ++i) {
    uint64_t w = widths[i % 5];
    Type bvt = nm.mk_bv_type(w);
    std::vector<Node> terms;
    std::unordered_map<Node, Node> value;
    for (int k = 0; k < 3; ++k) {
      Node c = nm.mk_const(bvt, "x" + std::to_string(k));
      terms.push_back(c);
      value[c] = nm.mk_value(BitVector(w, rng));
    }
    auto pick = [&]() { return terms[rng.pick<uint32_t>() % terms.size()]; };
    std::vector<Node> assertions;
    for (int k = 0; k < 4; ++k) {
      Node a = pick(), b = pick(), t;
      switch (rng.pick<uint32_t>() % 10) {
        case 0:
          t = nm.mk_node(Kind::BV_ADD, {a, b});
          break;
        case 1:
          t = nm.mk_node(Kind::BV_MUL, {a, b});
          break;
        case 2:
          t = nm.mk_node(Kind::BV_UDIV, {a, b});
          break;
        case 3:
          t = nm.mk_node(Kind::BV_UREM, {a, b});
          break;
        case 4:
          t = nm.mk_node(Kind::BV_AND, {a, b});
          break;
        case 5:
          t = nm.mk_node(Kind::BV_XOR, {a, nm.mk_node(Kind::BV_NOT, {b})});
          break;
        case 6: {
          Node amount =
              nm.mk_value(BitVector::from_ui(w, rng.pick<uint32_t>() % w));
          Kind k2 = rng.flip_coin() ? Kind::BV_SHL : Kind::BV_ASHR;
          t = nm.mk_node(k2, {a, nm.mk_node(Kind::BV_AND, {b, amount})});
          break;
        }
        case 7: {
          uint64_t lo = rng.pick<uint64_t>(0, w - 2);
          Node e = nm.mk_node(Kind::BV_EXTRACT, {a}, {w - 1, lo});
          Node f = nm.mk_node(Kind::BV_EXTRACT, {b}, {lo, 0});
          t = nm.mk_node(Kind::BV_CONCAT, {f, e});
          t = nm.mk_node(Kind::BV_EXTRACT, {t}, {w - 1, 0});
          break;
        }
        case 8: {
          Node cond =
              nm.mk_node(rng.flip_coin() ? Kind::BV_ULT : Kind::BV_SLT, {a, b});
          t = nm.mk_node(Kind::ITE,
                         {cond, a, nm.mk_node(Kind::BV_ADD, {a, b})});
          break;
        }
        default:
          t = nm.mk_node(Kind::BV_SHR, {a, b});
          break;
      }
      // Its value, bottom-up over the planted values.
      std::vector<Node> visit{t};
      while (!visit.empty()) {
        Node cur = visit.back();
        if (value.count(cur) > 0) {
          visit.pop_back();
          continue;
        }
        if (cur.is_value()) {
          value[cur] = cur;
          visit.pop_back();
          continue;
        }
        bool ready = true;
        for (const Node &child : cur) {
          if (value.count(child) == 0) {
            visit.push_back(child);
            ready = false;
          }
        }
        if (ready) {
          std::vector<Node> vals;
          for (const Node &child : cur) {
            vals.push_back(value.at(child));
          }
          value[cur] = Evaluator::evaluate(nm, cur.kind(), vals, cur.indices());
          visit.pop_back();
        }
      }
      terms.push_back(t);
      assertions.push_back(nm.mk_node(Kind::EQUAL, {t, value.at(t)}));
    }
    for (const char *mode : {"prop", "preprop"}) {
      SCOPED_TRACE(std::string(mode) + " width " + std::to_string(w));
      option::Options opts = mode_options(options, mode, i, 20000);
      SolvingContext ctx(nm, opts, factory, "main");
      for (const Node &a : assertions) {
        ctx.assert_formula(a);
      }
      orvane::Result res = ctx.solve();  // the model self-check runs on sat
      if (std::string(mode) == "preprop") {
        ASSERT_EQ(res, orvane::Result::SAT);
      } else {
        ASSERT_NE(res, orvane::Result::UNSAT);
        num_prop_sat += res == orvane::Result::SAT;
      }
    }
  }
  EXPECT_GT(num_prop_sat, 30u);
}

/* --- Scopes, limits, termination ------------------------------------------ */

class TestPropContext : public SolverFixture {
 protected:
  option::Options prop_options(const char *mode = "prop") {
    option::Options opts(d_options);
    opts.set("bv-solver", mode, true);
    return opts;
  }
};

// A popped assertion no longer constrains local search, and one asserted at
// the outer level survives every pop.
TEST_F(TestPropContext, scopes) {
  for (const char *mode : {"prop", "preprop"}) {
    SCOPED_TRACE(mode);
    option::Options opts = prop_options(mode);
    opts.set(option::Option::PROP_NPROPS, uint64_t{10000}, true);
    auto ctx = mk_context(opts);
    Node x = cst(8, "x");
    Node y = cst(8, "y");
    ctx->assert_formula(mk(Kind::BV_ULT, {x, bv(8, 100)}));
    for (uint64_t v : {7, 42, 99}) {
      ctx->push();
      ctx->assert_formula(eq(mk(Kind::BV_ADD, {x, y}), bv(8, v)));
      ctx->assert_formula(eq(y, bv(8, 3)));
      ASSERT_EQ(ctx->solve(), Result::SAT);
      EXPECT_EQ(bv_value(*ctx, x), v - 3);
      EXPECT_EQ(bv_value(*ctx, y), 3u);
      ctx->pop();
    }
    ctx->assert_formula(eq(x, bv(8, 200)));
    EXPECT_NE(ctx->solve(), Result::SAT);
  }
}

// With prop-nprops n, every check gets n fresh propagation steps.
TEST_F(TestPropContext, propagation_limit_per_check) {
  option::Options opts = prop_options();
  opts.set(option::Option::PROP_NPROPS, uint64_t{100}, true);
  // x <u y and y <u x: no root is a constant, local search runs into its
  // limit.
  Node x = cst(16, "x");
  Node y = cst(16, "y");
  std::vector<Node> assertions = {mk(Kind::BV_ULT, {x, y}),
                                  mk(Kind::BV_ULT, {y, x})};
  auto ctx = mk_context(opts);
  for (const Node &a : assertions) {
    ctx->assert_formula(a);
  }
  uint64_t before = 0;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ctx->solve(), Result::UNKNOWN);
    auto stats = ctx->env().statistics().get();
    uint64_t props = std::stoull(stats.at("solver::bv::prop::num_props"));
    EXPECT_GE(props, before + 100);
    EXPECT_LT(props, before + 200);
    before = props;
  }
  // "preprop" falls back to bit-blasting, which decides it.
  auto pre = mk_context(prop_options("preprop"));
  for (const Node &a : assertions) {
    pre->assert_formula(a);
  }
  EXPECT_EQ(pre->solve(), Result::UNSAT);
}

// Without limits "prop" searches until the terminator asks it to stop. It
// polls before the first move, so that a terminator that already says stop
// gets no move, and then once per 1024 units of work (moves, propagation
// steps, node updates), since a poll may read the clock and /proc: far fewer
// polls than moves, but never fewer than the work allows.
TEST_F(TestPropContext, terminator_stops_search) {
  Node x = cst(8, "x");
  Node y = cst(8, "y");
  for (uint64_t k : {1, 2000}) {
    SCOPED_TRACE(k);
    // Without the skeleton pass, whose SAT solver polls the same terminator.
    option::Options opts = prop_options();
    opts.set(option::Option::PP_SKELETON_PREPROC, false, true);
    auto ctx = mk_context(opts);
    ctx->assert_formula(mk(Kind::BV_ULT, {x, y}));
    ctx->assert_formula(mk(Kind::BV_ULT, {y, x}));
    CountingTerminator term(k);
    ctx->configure_terminator(&term);
    EXPECT_EQ(ctx->solve(), Result::UNKNOWN);
    EXPECT_EQ(term.polls(), k);
    auto stats = ctx->env().statistics().get();
    uint64_t moves = std::stoull(stats.at("solver::bv::prop::num_moves"));
    uint64_t work = moves +
                    std::stoull(stats.at("solver::bv::prop::num_props")) +
                    std::stoull(stats.at("solver::bv::prop::num_updates"));
    if (k == 1) {
      EXPECT_EQ(moves, 0u);
    } else {
      EXPECT_GE(moves, 10 * k);
      EXPECT_LE(work, 1100 * k);
    }
  }
}

// A check stopped while local search translates a large assertion answers
// unknown; the next check takes the assertion up again, with the terms
// translated so far, and answers with a model that the self-check accepts.
TEST_F(TestPropContext, stopped_translation_is_taken_up_again) {
  // x0 + ~x1 + ... + ~x399 != y: 800 wide terms.
  Node y = cst(64, "y");
  Node sum = cst(64, "x0");
  for (int i = 1; i < 400; ++i) {
    sum = mk(Kind::BV_ADD,
             {sum, mk(Kind::BV_NOT, {cst(64, "x" + std::to_string(i))})});
  }
  Node a = mk(Kind::NOT, {eq(sum, y)});
  for (uint64_t k : {1, 3, 6}) {
    SCOPED_TRACE(k);
    option::Options opts = prop_options();
    opts.set(option::Option::PP_SKELETON_PREPROC, false, true);
    opts.set(option::Option::PROP_CONST_BITS, false, true);
    opts.check_model.set(true, true);
    auto ctx = mk_context(opts);
    ctx->assert_formula(a);
    CountingTerminator term(k);
    ctx->configure_terminator(&term);
    EXPECT_EQ(ctx->solve(), Result::UNKNOWN);
    ctx->configure_terminator(nullptr);
    EXPECT_EQ(ctx->solve(), Result::SAT);
    EXPECT_NE(bv_value(*ctx, sum), bv_value(*ctx, y));
  }
}

// "preprop" answers from bit-blasting when local search reaches its limit,
// and from local search again in a later check that it solves; values come
// from the engine that answered.
TEST_F(TestPropContext, preprop_falls_back_to_bitblasting) {
  option::Options opts = prop_options("preprop");
  opts.set(option::Option::PROP_NPROPS, uint64_t{1}, true);
  auto ctx = mk_context(opts);
  const bv::BvSolver &front = ctx->solver_engine().bv_solver();
  Node z = cst(8, "z");
  ctx->assert_formula(mk(Kind::BV_ULT, {z, bv(8, 3)}));
  ASSERT_EQ(ctx->solve(), Result::SAT);
  EXPECT_EQ(front.cur_solver(), option::BvSolver::PROP);
  EXPECT_LT(bv_value(*ctx, z), 3u);

  ctx->push();
  Node x = cst(8, "x");
  Node y = cst(8, "y");
  ctx->assert_formula(eq(mk(Kind::BV_MUL, {x, y}), bv(8, 35)));
  ctx->assert_formula(mk(Kind::BV_ULT, {bv(8, 1), x}));
  ctx->assert_formula(mk(Kind::BV_ULT, {bv(8, 1), y}));
  ASSERT_EQ(ctx->solve(), Result::SAT);
  EXPECT_EQ(front.cur_solver(), option::BvSolver::BITBLAST);
  uint64_t vx = bv_value(*ctx, x), vy = bv_value(*ctx, y);
  EXPECT_EQ(vx * vy % 256, 35u);
  EXPECT_GT(vx, 1u);
  EXPECT_GT(vy, 1u);
  ctx->pop();

  ASSERT_EQ(ctx->solve(), Result::SAT);
  EXPECT_EQ(front.cur_solver(), option::BvSolver::PROP);
  EXPECT_LT(bv_value(*ctx, z), 3u);
}

// An assertion whose bits are constant false is unsat for local search; the
// core is that assertion.
TEST_F(TestPropContext, constant_false_assertion_is_the_core) {
  option::Options opts = prop_options();
  opts.produce_unsat_cores.set(true, true);
  opts.pp_variable_subst.set(false, true);
  auto ctx = mk_context(opts);
  Node x = cst(8, "x");
  Node a = mk(Kind::BV_ULT, {x, bv(8, 50)});
  // x * 2 is even: its lowest bit is a constant 0.
  Node b = eq(mk(Kind::BV_MUL, {x, bv(8, 2)}), bv(8, 5));
  ctx->assert_formula(a);
  ctx->assert_formula(b);
  ASSERT_EQ(ctx->solve(), Result::UNSAT);
  std::vector<Node> core = ctx->get_unsat_core();
  ASSERT_EQ(core.size(), 1u);
  EXPECT_EQ(core[0], b);
}

/* --- Translation into nodes ----------------------------------------------- */

class TestPropTranslation : public SolverFixture {
 protected:
  std::unique_ptr<bv::BvPropSolver> mk_solver(const option::Options &opts) {
    d_ctx = mk_context(opts);
    d_state = std::make_unique<SolverState>(d_ctx->solver_engine());
    d_bitblaster = std::make_unique<bv::AigBitblaster>();
    return std::make_unique<bv::BvPropSolver>(d_ctx->env(), *d_state,
                                              *d_bitblaster);
  }
  std::unique_ptr<bv::BvPropSolver> mk_solver() { return mk_solver(d_options); }

  std::unique_ptr<SolvingContext> d_ctx;
  std::unique_ptr<SolverState> d_state;
  std::unique_ptr<bv::AigBitblaster> d_bitblaster;
};

// Terms are given to the solver unrewritten here, so that operators the
// rewriter would remove reach the translation.
TEST_F(TestPropTranslation, or_and_xor_are_translated) {
  for (Kind kind : {Kind::OR, Kind::XOR}) {
    auto prop = mk_solver();
    Node a = bool_cst("a");
    Node b = bool_cst("b");
    prop->register_assertion(mk(kind, {a, b}), true, false);
    prop->register_assertion(mk(Kind::NOT, {b}), true, false);
    ASSERT_EQ(prop->solve(), Result::SAT);
    EXPECT_EQ(prop->value(a), tru());
    EXPECT_EQ(prop->value(b), fls());
  }
  // a or b, not a, not b: no assignment satisfies all three, and none is
  // a constant: local search runs into its limit.
  option::Options opts(d_options);
  opts.set(option::Option::PROP_NPROPS, uint64_t{1000}, true);
  auto prop = mk_solver(opts);
  Node a = bool_cst("a");
  Node b = bool_cst("b");
  prop->register_assertion(mk(Kind::OR, {a, b}), true, false);
  prop->register_assertion(mk(Kind::NOT, {a}), true, false);
  prop->register_assertion(mk(Kind::NOT, {b}), true, false);
  EXPECT_EQ(prop->solve(), Result::UNKNOWN);
}

TEST_F(TestPropTranslation, operator_without_node_is_refused) {
  auto prop = mk_solver();
  Node x = cst(4, "x");
  Node y = cst(4, "y");
  for (Kind kind : {Kind::BV_SUB, Kind::BV_OR, Kind::BV_NEG}) {
    Node t = kind == Kind::BV_NEG ? mk(kind, {x}) : mk(kind, {x, y});
    EXPECT_THROW(prop->register_assertion(eq(t, bv(4, 3)), true, false),
                 Unsupported);
  }
  // Nothing was registered: the empty set of roots holds.
  EXPECT_EQ(prop->engine().get_num_roots(), 0u);
}

// Every operator is either refused with nothing registered, or translated
// to a node that computes the operator: on a sat answer the term's value is
// what the evaluator gives for its children's values.
TEST_F(TestPropTranslation, every_kind_refused_or_translated_faithfully) {
  uint64_t translated = 0;
  for (uint64_t k = 0; k < node::s_num_kinds; ++k) {
    Kind kind = static_cast<Kind>(k);
    std::stringstream ss;
    ss << kind;
    SCOPED_TRACE(ss.str());
    auto prop = mk_solver();
    test::KindTerms terms(d_nm);
    Node term = terms.mk(kind);
    if (term.is_null() || kind == Kind::CONSTANT || kind == Kind::VALUE ||
        kind == Kind::VARIABLE || bv::BvSolver::is_leaf(term) ||
        (!term.type().is_bool() && !term.type().is_bv())) {
      continue;
    }
    bool children_ok = true;
    for (const Node &c : term) {
      children_ok &= (c.type().is_bool() || c.type().is_bv()) &&
                     c.kind() != Kind::VARIABLE;
    }
    if (!children_ok)
      continue;
    // Pin the result so that the search must move the operands.
    Node assertion =
        term.type().is_bool()
            ? term
            : eq(term,
                 d_nm.mk_value(BitVector::from_ui(term.type().bv_size(), 5)));
    try {
      prop->register_assertion(assertion, true, false);
    } catch (const Unsupported &) {
      EXPECT_EQ(prop->engine().get_num_roots(), 0u);
      continue;
    }
    ++translated;
    if (prop->solve() != Result::SAT)
      continue;
    std::vector<Node> values;
    for (const Node &c : term)
      values.push_back(prop->value(c));
    EXPECT_EQ(prop->value(term),
              Evaluator::evaluate(d_nm, kind, values, term.indices()));
  }
  // Every operator the translation has a node for.
  EXPECT_EQ(translated, 21u);
}

// The translation of a large assertion asks the terminator on the way, so
// that a limit stops it before it has taken its memory: nothing is
// registered then, and a later registration completes the translation.
TEST_F(TestPropTranslation, terminator_stops_translation) {
  option::Options opts(d_options);
  opts.set(option::Option::PROP_CONST_BITS, false, true);
  auto prop = mk_solver(opts);
  Node y = cst(64, "y");
  Node sum = cst(64, "x0");
  for (int i = 1; i < 400; ++i) {
    sum = mk(Kind::BV_ADD,
             {sum, mk(Kind::BV_NOT, {cst(64, "x" + std::to_string(i))})});
  }
  Node a = mk(Kind::NOT, {eq(sum, y)});
  CountingTerminator term(1);
  d_ctx->configure_terminator(&term);
  EXPECT_THROW(prop->register_assertion(a, true, false), Terminated);
  EXPECT_EQ(term.polls(), 1u);
  const ls::LocalSearchBV &ls = prop->engine();
  EXPECT_EQ(ls.get_num_roots(), 0u);
  EXPECT_LT(ls.num_nodes(), 400u);
  d_ctx->configure_terminator(nullptr);
  prop->register_assertion(a, true, false);
  EXPECT_EQ(ls.get_num_roots(), 1u);
  ASSERT_EQ(prop->solve(), Result::SAT);
  EXPECT_NE(prop->value(sum), prop->value(y));
}

TEST_F(TestPropTranslation, sign_extension_and_leaves) {
  for (bool sext : {true, false}) {
    option::Options opts(d_options);
    opts.prop_sext.set(sext, true);
    auto prop = mk_solver(opts);
    Node x = cst(4, "x");
    Node sign = mk(Kind::BV_EXTRACT, {x}, {3, 3});
    Node high = mk(Kind::ITE, {eq(sign, bv(1, 1)), bv(3, 7), bv(3, 0)});
    Node ext = mk(Kind::BV_CONCAT, {high, x});
    prop->register_assertion(eq(ext, bv(7, 0x7a)), true, false);
    const ls::LocalSearchBV &ls = prop->engine();
    // The root is the last node; its first child the concatenation.
    uint64_t root = ls.num_nodes() - 1;
    const ls::BitVectorNode *n = ls.get_node(ls.get_child(root, 0));
    EXPECT_EQ(n->kind(),
              sext ? ls::NodeKind::BV_SEXT : ls::NodeKind::BV_CONCAT);
    ASSERT_EQ(prop->solve(), Result::SAT);
    EXPECT_EQ(prop->value(x), bv(4, 0xa));
  }
  // An equality between arrays is an input of width 1, its operands are not
  // translated; a value is a fixed input.
  auto prop = mk_solver();
  Type arr = d_nm.mk_array_type(d_nm.mk_bv_type(4), d_nm.mk_bv_type(4));
  Node aeq = eq(d_nm.mk_const(arr, "a1"), d_nm.mk_const(arr, "a2"));
  prop->register_assertion(aeq, true, false);
  const ls::LocalSearchBV &ls = prop->engine();
  ASSERT_EQ(ls.num_nodes(), 1u);
  EXPECT_EQ(ls.get_arity(0), 0u);
  EXPECT_EQ(ls.get_domain(0).size(), 1u);
  prop->register_assertion(tru(), true, false);
  EXPECT_TRUE(ls.get_node(1)->is_value());
  EXPECT_EQ(ls.get_domain(1).str(), "1");
  // Registering again adds no node.
  prop->register_assertion(aeq, true, false);
  EXPECT_EQ(ls.num_nodes(), 2u);
  ASSERT_EQ(prop->solve(), Result::SAT);
  EXPECT_EQ(prop->value(aeq), tru());
  // A term never translated gets the default value of its sort.
  EXPECT_EQ(prop->value(cst(4, "z")), bv(4, 0));
}

// Sums that are a constant multiple of one operand become products; other
// sums stay sums. Exhaustively over all values of x (4 bits) and y (2 bits,
// zero-extended): with x and y pinned, the translated term must take its
// true value and no other. The table holds the value by arithmetic of its
// own.
TEST_F(TestPropTranslation, sums_of_multiples_become_products) {
  Node x = cst(4, "x");
  Node y = cst(2, "y");
  Node z = mk(Kind::BV_CONCAT, {bv(2, 0), y});
  auto low = [&](const Node &t, uint64_t hi) {
    return mk(Kind::BV_EXTRACT, {t}, {hi, 0});
  };
  auto add = [&](const Node &a, const Node &b) {
    return mk(Kind::BV_ADD, {a, b});
  };
  auto shl = [&](const Node &a, uint64_t k) {
    return mk(Kind::BV_SHL, {a, bv(4, k)});
  };
  auto mul = [&](const Node &a, uint64_t c) {
    return mk(Kind::BV_MUL, {a, bv(4, c)});
  };
  Node xz = add(x, z);
  // x + x (3 bits), zero-extended: the carry out of bit 2 is lost.
  Node twice3 = mk(Kind::BV_CONCAT, {bv(1, 0), add(low(x, 2), low(x, 2))});
  struct Case {
    Node term;
    bool product;
    uint64_t (*value)(uint64_t x, uint64_t y);
  };
  std::vector<Case> cases = {
      {add(x, shl(x, 1)), true, [](uint64_t a, uint64_t) { return 3 * a; }},
      {add(x, mk(Kind::BV_CONCAT, {low(x, 1), bv(2, 0)})), true,
       [](uint64_t a, uint64_t) { return 5 * a; }},
      {add(mk(Kind::BV_CONCAT, {low(x, 2), bv(1, 0)}), mul(x, 3)), true,
       [](uint64_t a, uint64_t) { return 5 * a; }},
      {add(shl(x, 2), shl(x, 2)), true,
       [](uint64_t a, uint64_t) { return 8 * a; }},
      // The rewriter's split form of 5 * (x + y): 4 * (x + y) from a 2-bit
      // sum of slices, plus (x + y) itself.
      {add(mk(Kind::BV_CONCAT, {add(low(x, 1), low(z, 1)), bv(2, 0)}), xz),
       true, [](uint64_t a, uint64_t b) { return 5 * (a + b); }},
      {add(mk(Kind::BV_NOT, {mk(Kind::BV_NOT, {x})}), shl(x, 1)), true,
       [](uint64_t a, uint64_t) { return 3 * a; }},
      // Not multiples (a shift by the width or more gives 0).
      {add(x, shl(x, 9)), false, [](uint64_t a, uint64_t) { return a; }},
      {add(x, mk(Kind::BV_NOT, {x})), false,
       [](uint64_t, uint64_t) -> uint64_t { return 15; }},
      {add(x, shl(z, 1)), false,
       [](uint64_t a, uint64_t b) { return a + 2 * b; }},
      {add(x, twice3), false,
       [](uint64_t a, uint64_t) { return a + (2 * a) % 8; }},
      {add(x,
           mk(Kind::BV_CONCAT, {mk(Kind::BV_EXTRACT, {x}, {3, 1}), bv(1, 0)})),
       false, [](uint64_t a, uint64_t) { return a + (a & 14); }},
      // Zero extensions that are not the value itself: of a slice of a
      // wider leaf, and of a sum with a constant (its carry is lost).
      {add(x, mk(Kind::BV_CONCAT, {bv(1, 0), low(x, 2)})), false,
       [](uint64_t a, uint64_t) { return a + a % 8; }},
      {add(mk(Kind::BV_CONCAT, {bv(2, 0), add(y, bv(2, 1))}),
           add(shl(z, 1), bv(4, 2))),
       false, [](uint64_t, uint64_t b) { return (b + 1) % 4 + 2 * b + 2; }},
  };
  option::Options opts(d_options);
  opts.set(option::Option::PROP_NPROPS, uint64_t{2000}, true);
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case &c = cases[i];
    for (uint64_t a = 0; a < 16; ++a) {
      for (uint64_t b = 0; b < 4; ++b) {
        uint64_t v = c.value(a, b) % 16;
        for (uint64_t k : {v, (v + 1 + a % 15) % 16}) {
          auto prop = mk_solver(opts);
          prop->register_assertion(eq(c.term, bv(4, k)), true, false);
          const ls::LocalSearchBV &ls = prop->engine();
          uint64_t root = ls.num_nodes() - 1;
          ls::NodeKind kind = ls.get_node(ls.get_child(root, 0))->kind();
          EXPECT_EQ(kind,
                    c.product ? ls::NodeKind::BV_MUL : ls::NodeKind::BV_ADD)
              << "case " << i;
          prop->register_assertion(eq(x, bv(4, a)), true, false);
          prop->register_assertion(eq(y, bv(2, b)), true, false);
          // Pinned x and y leave no other value: never sat for k != v
          // (unsat when the constant bits already rule k out).
          EXPECT_EQ(prop->solve() == Result::SAT, k == v)
              << "case " << i << " x=" << a << " y=" << b << " k=" << k;
        }
      }
    }
  }
}

TEST_F(TestPropTranslation, constant_bits_fix_domains) {
  for (bool const_bits : {true, false}) {
    option::Options opts(d_options);
    opts.prop_const_bits.set(const_bits, true);
    auto prop = mk_solver(opts);
    Node x = cst(4, "x");
    Node m = mk(Kind::BV_MUL, {x, bv(4, 4)});
    prop->register_assertion(eq(m, bv(4, 8)), true, false);
    const ls::LocalSearchBV &ls = prop->engine();
    uint64_t root = ls.num_nodes() - 1;
    std::string dom = ls.get_domain(ls.get_child(root, 0)).str();
    // x * 4 has its two low bits constant 0.
    EXPECT_EQ(dom, const_bits ? "xx00" : "xxxx");
    auto stats = d_ctx->env().statistics().get();
    EXPECT_EQ(stats.at("solver::bv::prop::num_bits_fixed"),
              const_bits ? "2" : "0");
    ASSERT_EQ(prop->solve(), Result::SAT);
    EXPECT_EQ(prop->value(x).value<BitVector>().to_uint64() * 4 % 16, 8u);
  }
}

}  // namespace vexa::test
