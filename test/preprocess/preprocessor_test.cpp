#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "backtrack/backtrack_manager.h"
#include "backtrack/unordered_map.h"
#include "bv/bitvector.h"
#include "node/assertion_stack.h"
#include "node/node_manager.h"
#include "option/options.h"
#include "preprocess/assertion_tracker.h"
#include "preprocess/assertion_vector.h"
#include "preprocess/preprocessing_pass.h"
#include "preprocess/preprocessor.h"
#include "sat/sat_solver_factory.h"
#include "solver/solving_context.h"

namespace vexa::preprocess {

using node::Kind;

namespace {

/** A pass that applies a function to every assertion of the window. */
class MapPass : public PreprocessingPass {
 public:
  MapPass(Env &env, std::function<Node(const Node &)> fun)
      : PreprocessingPass(env, nullptr, "map", "map"), d_fun(std::move(fun)) {}

  void apply(AssertionVector &assertions) override {
    for (uint64_t i = 0, n = assertions.size(); i < n; ++i) {
      assertions.replace(i, d_fun(assertions[i]));
    }
  }

 private:
  std::function<Node(const Node &)> d_fun;
};

/** Exposes the substitution helpers of the pass base. */
class SubstPass : public PreprocessingPass {
 public:
  SubstPass(Env &env, backtrack::BacktrackManager *mgr)
      : PreprocessingPass(env, mgr, "sub", "subst"), d_map(mgr) {}
  void apply(AssertionVector &assertions) override { (void)assertions; }
  std::pair<Node, uint64_t> subst(const Node &term,
                                  std::unordered_map<Node, Node> &cache) {
    return substitute(term, d_map, cache);
  }
  backtrack::unordered_map<Node, Node> d_map;
};

/** A terminator that always asks to stop. */
class StopTerminator : public orvane::Terminator {
 public:
  bool terminate() override { return true; }
};

/** Asks to stop from its `n`-th question on. */
class LateTerminator : public orvane::Terminator {
 public:
  explicit LateTerminator(uint64_t n) : d_n(n) {}
  bool terminate() override { return ++d_asked >= d_n; }

 private:
  uint64_t d_n;
  uint64_t d_asked = 0;
};

}  // namespace

class PreprocessorTest : public ::testing::Test {
 protected:
  PreprocessorTest() : d_factory(d_options) {
    // Level 0 only eliminates: the tests see the passes' own work.
    d_options.rewrite_level.set(0, true);
  }

  std::unique_ptr<SolvingContext> mk_context() {
    return std::make_unique<SolvingContext>(d_nm, d_options, d_factory, "pp");
  }

  /** The whole assertion stack of `ctx`. */
  static std::vector<Node> assertions(SolvingContext &ctx) {
    backtrack::AssertionView &view = ctx.assertions();
    std::vector<Node> res;
    for (uint64_t i = 0; i < view.end(); ++i) {
      res.push_back(view[i]);
    }
    return res;
  }

  static void add_pass(Preprocessor &pp, PreprocessingPass &pass) {
    pp.d_extra_passes.push_back(&pass);
  }
  /** The view whose cursor marks what the preprocessor has processed. */
  static backtrack::AssertionView &view(Preprocessor &pp) {
    return pp.d_assertions;
  }
  static uint64_t num_levels(Preprocessor &pp) {
    return pp.d_backtrack_mgr.num_levels();
  }
  static uint64_t stat(SolvingContext &ctx, const std::string &name) {
    return std::stoull(ctx.env().statistics().get().at(name));
  }

  Node b(const std::string &name) {
    return d_nm.mk_const(d_nm.mk_bool_type(), name);
  }
  Node mk(Kind k, const std::vector<Node> &children) {
    return d_nm.mk_node(k, children);
  }

  NodeManager d_nm;
  option::Options d_options;
  sat::SatSolverFactory d_factory;
};

/* --- Flattening ----------------------------------------------------------- */

TEST_F(PreprocessorTest, flatten_and) {
  // Substitution would turn the Boolean conjuncts into true.
  d_options.pp_variable_subst.set(false, true);
  Node x = b("x"), y = b("y"), z = b("z");
  Node tru = d_nm.mk_value(true);
  struct Case {
    std::vector<Node> asserted;
    std::vector<Node> expected;
    uint64_t flattened;
    uint64_t added;
  };
  Node nested = mk(Kind::AND, {x, mk(Kind::AND, {y, z})});
  Node negated = mk(Kind::NOT, {mk(Kind::AND, {x, y})});
  std::vector<Case> cases = {
      {{nested}, {tru, x, y, z}, 2, 3},
      {{mk(Kind::AND, {x, x})}, {tru, x}, 1, 1},
      // A conjunct met in an earlier assertion of the same call is added
      // once.
      {{mk(Kind::AND, {x, y}), mk(Kind::AND, {y, z})},
       {tru, tru, x, y, z},
       2,
       3},
      {{negated}, {negated}, 0, 0},
      {{tru}, {tru}, 0, 0},
  };
  for (const Case &c : cases) {
    auto ctx = mk_context();
    for (const Node &a : c.asserted) {
      ctx->assert_formula(a);
    }
    EXPECT_EQ(ctx->preprocess(), orvane::Result::UNKNOWN);
    EXPECT_EQ(assertions(*ctx), c.expected);
    EXPECT_EQ(stat(*ctx, "preprocess::flatten_and::num_flattened"),
              c.flattened);
    EXPECT_EQ(stat(*ctx, "preprocess::flatten_and::num_assertions"), c.added);
  }
}

TEST_F(PreprocessorTest, flatten_and_false_conjunct_is_inconsistent) {
  auto ctx = mk_context();
  ctx->assert_formula(mk(Kind::AND, {b("x"), d_nm.mk_value(false)}));
  EXPECT_EQ(ctx->preprocess(), orvane::Result::UNSAT);
  EXPECT_TRUE(ctx->preprocessor().is_inconsistent());
}

/* --- Window --------------------------------------------------------------- */

TEST_F(PreprocessorTest, window_counts_and_tracks) {
  backtrack::BacktrackManager mgr;
  backtrack::AssertionStack stack(&mgr);
  AssertionTracker tracker(&mgr);
  Node x = b("x"), y = b("y");
  stack.push_back(x);
  stack.push_back(y);
  backtrack::AssertionView view(stack);
  {
    AssertionVector window(view, &tracker);
    EXPECT_TRUE(window.initial_assertions());
    EXPECT_EQ(window.size(), 2u);
    window.replace(0, x);
    EXPECT_FALSE(window.modified());
    window.replace(0, d_nm.mk_value(true));
    EXPECT_EQ(window.num_modified(), 1u);
    EXPECT_EQ(window.num_simplified(), 1u);
    window.push_back(y, x);
    EXPECT_EQ(window.num_modified(), 2u);
    EXPECT_EQ(window.size(), 3u);
    EXPECT_EQ(window[2], y);
    window.replace(1, d_nm.mk_value(false));
    EXPECT_EQ(window.num_modified(), 3u);
    EXPECT_EQ(window.num_simplified(), 1u);
    EXPECT_TRUE(window.is_inconsistent());
  }
  view.set_index(1);
  AssertionVector later(view, nullptr);
  EXPECT_FALSE(later.initial_assertions());
  std::vector<Node> out;
  tracker.find_original({y}, {x}, out);
  EXPECT_EQ(out, std::vector<Node>{x});
}

/* --- Tracker -------------------------------------------------------------- */

TEST_F(PreprocessorTest, tracker) {
  backtrack::BacktrackManager mgr;
  AssertionTracker tracker(&mgr);
  Node a = b("a"), bb = b("b"), c = b("c"), t = d_nm.mk_value(true);
  tracker.track(bb, a);
  tracker.track(c, bb);
  std::vector<Node> out;
  tracker.find_original({c}, {a}, out);
  EXPECT_EQ(out, std::vector<Node>{a});
  EXPECT_EQ(tracker.find_children(a), (std::vector<Node>{a, bb, c}));

  // The flatten-and shape: true first, then the conjuncts; the children
  // are taken from the end of the list.
  Node d = b("d"), e = b("e"), f = b("f");
  tracker.track(t, d);
  tracker.track(e, d);
  tracker.track(f, d);
  EXPECT_EQ(tracker.find_children(d), (std::vector<Node>{d, f, e, t}));

  // Entries of a popped level go; children added there to older lists stay.
  mgr.push();
  Node g = b("g");
  tracker.track(g, d);
  tracker.track(t, g);
  mgr.pop();
  out.clear();
  tracker.find_original({g}, {d}, out);
  EXPECT_TRUE(out.empty());
  // true keeps its first parent.
  out.clear();
  tracker.find_original({t, e, f}, {d}, out);
  EXPECT_EQ(out, std::vector<Node>{d});
}

TEST_F(PreprocessorTest, unsat_core_maps_to_originals_once) {
  d_options.produce_unsat_cores.set(true, true);
  auto ctx = mk_context();
  Node x = b("x"), y = b("y"), z = b("z");
  Node conj = mk(Kind::AND, {x, y});
  ctx->assert_formula(conj);
  ctx->assert_formula(z);
  ctx->preprocess();
  std::vector<Node> res = ctx->preprocessor().post_process_unsat_core(
      {x, y, z, b("unrelated")}, {conj, z});
  // Breadth first: z is an original itself, conj is one step up.
  EXPECT_EQ(res, (std::vector<Node>{z, conj}));
  EXPECT_EQ(ctx->preprocessor().preprocessed_assertions(conj).front(), conj);
}

TEST_F(PreprocessorTest, substitute_over_backtrackable_map) {
  auto ctx = mk_context();
  backtrack::BacktrackManager mgr;
  SubstPass pass(ctx->env(), &mgr);
  Type bv4 = d_nm.mk_bv_type(4);
  Node x = d_nm.mk_const(bv4, "x"), y = d_nm.mk_const(bv4, "y");
  Node one = d_nm.mk_value(BitVector::from_ui(4, 1));
  Node add = d_nm.mk_node(Kind::BV_ADD, {x, x});
  // The base transformation of a term is the term itself.
  EXPECT_EQ(pass.process(add), add);
  std::unordered_map<Node, Node> cache;
  EXPECT_EQ(pass.subst(add, cache), std::make_pair(add, uint64_t{0}));
  pass.d_map.emplace(x, one);
  cache.clear();
  // Not rewritten, and the shared x counts once.
  EXPECT_EQ(
      pass.subst(add, cache),
      std::make_pair(d_nm.mk_node(Kind::BV_ADD, {one, one}), uint64_t{1}));
  // An image is not substituted again.
  pass.d_map.emplace(y, x);
  cache.clear();
  EXPECT_EQ(pass.subst(d_nm.mk_node(Kind::BV_ADD, {y, x}), cache).first,
            d_nm.mk_node(Kind::BV_ADD, {x, one}));
  // The map follows its manager.
  mgr.push();
  Node z = d_nm.mk_const(bv4, "z");
  pass.d_map.emplace(z, one);
  mgr.pop();
  cache.clear();
  EXPECT_EQ(pass.subst(z, cache), std::make_pair(z, uint64_t{0}));
}

/* --- Schedule ------------------------------------------------------------- */

TEST_F(PreprocessorTest, incremental_windows_and_levels) {
  auto ctx = mk_context();
  Preprocessor &pp = ctx->preprocessor();
  EXPECT_EQ(ctx->preprocess(), orvane::Result::UNKNOWN);
  Node x = b("x"), y = b("y");
  ctx->assert_formula(mk(Kind::AND, {x, y}));
  ctx->preprocess();
  uint64_t iterations = stat(*ctx, "preprocessor::num_iterations");
  // Nothing new: nothing runs.
  ctx->preprocess();
  EXPECT_EQ(stat(*ctx, "preprocessor::num_iterations"), iterations);
  // Levels 1 and 2: the own manager follows up to the deepest level seen.
  ctx->push();
  ctx->push();
  ctx->assert_formula(mk(Kind::AND, {x, b("z")}));
  EXPECT_EQ(num_levels(pp), 0u);
  ctx->preprocess();
  EXPECT_EQ(num_levels(pp), 2u);
  ctx->pop();
  EXPECT_EQ(num_levels(pp), 1u);
  ctx->push();
  ctx->push();
  ctx->pop();
  // The own manager never went to level 3 and only follows back down.
  EXPECT_EQ(num_levels(pp), 1u);
  ctx->pop();
  ctx->pop();
  EXPECT_EQ(num_levels(pp), 0u);
  ctx->assert_formula(d_nm.mk_value(false));
  EXPECT_EQ(ctx->preprocess(), orvane::Result::UNSAT);
  EXPECT_EQ(ctx->preprocess(), orvane::Result::UNSAT);
}

// Two passes that undo each other's work must not loop: the rewriter
// removes the double negation that the other pass adds.
TEST_F(PreprocessorTest, passes_undoing_each_other_terminate) {
  d_options.rewrite_level.set(2, true);
  auto ctx = mk_context();
  MapPass negate(ctx->env(), [&](const Node &a) {
    return mk(Kind::NOT, {mk(Kind::NOT, {a})});
  });
  add_pass(ctx->preprocessor(), negate);
  Node x = b("x");
  ctx->assert_formula(x);
  EXPECT_EQ(ctx->preprocess(), orvane::Result::UNKNOWN);
  EXPECT_LE(stat(*ctx, "preprocessor::num_iterations"), 3u);
  EXPECT_EQ(stat(*ctx, "preprocessor::num_iteration_limit_reached"), 0u);
  EXPECT_EQ(ctx->solve(), orvane::Result::SAT);
}

// A pass that never settles is cut off at the iteration bound, and the
// statistics report it.
TEST_F(PreprocessorTest, iteration_bound) {
  auto ctx = mk_context();
  MapPass fresh(ctx->env(), [&](const Node &a) {
    (void)a;
    return b("fresh");
  });
  add_pass(ctx->preprocessor(), fresh);
  ctx->assert_formula(b("x"));
  EXPECT_EQ(ctx->preprocess(), orvane::Result::UNKNOWN);
  EXPECT_EQ(stat(*ctx, "preprocessor::num_iterations"),
            Preprocessor::s_max_iterations);
  EXPECT_EQ(stat(*ctx, "preprocessor::num_iteration_limit_reached"), 1u);
}

TEST_F(PreprocessorTest, terminator_ends_iterations) {
  auto ctx = mk_context();
  StopTerminator stop;
  ctx->configure_terminator(&stop);
  MapPass fresh(ctx->env(), [&](const Node &a) {
    (void)a;
    return b("fresh");
  });
  add_pass(ctx->preprocessor(), fresh);
  ctx->assert_formula(b("x"));
  ctx->preprocess();
  EXPECT_EQ(stat(*ctx, "preprocessor::num_iterations"), 1u);
  // A later window still gets its first iteration.
  ctx->push();
  ctx->assert_formula(b("y"));
  ctx->preprocess();
  EXPECT_EQ(stat(*ctx, "preprocessor::num_iterations"), 2u);
}

// Many pending levels, each defining its constant by the one below: a stop
// while catching up leaves the later levels to the next call, which may
// come after pops, and the answers stay right.
TEST_F(PreprocessorTest, terminator_stops_catching_up_levels) {
  d_options.produce_models.set(true, true);
  const uint64_t num_levels_pushed = 600;
  for (uint64_t popped : {uint64_t{0}, uint64_t{400}}) {
    SCOPED_TRACE(popped);
    auto ctx = mk_context();
    Type bv16 = d_nm.mk_bv_type(16);
    Node one = d_nm.mk_value(BitVector::from_ui(16, 1));
    std::vector<Node> xs{d_nm.mk_const(bv16, "x0")};
    for (uint64_t i = 1; i <= num_levels_pushed; ++i) {
      ctx->push();
      xs.push_back(d_nm.mk_const(bv16, "x" + std::to_string(i)));
      ctx->assert_formula(d_nm.mk_node(
          Kind::EQUAL, {xs[i], mk(Kind::BV_ADD, {xs[i - 1], one})}));
    }
    LateTerminator stop(10);
    ctx->configure_terminator(&stop);
    EXPECT_EQ(ctx->preprocess(), orvane::Result::UNKNOWN);
    EXPECT_GT(view(ctx->preprocessor()).begin(), 0u);
    EXPECT_LT(view(ctx->preprocessor()).begin(), num_levels_pushed);
    EXPECT_LT(num_levels(ctx->preprocessor()), num_levels_pushed);

    ctx->configure_terminator(nullptr);
    for (uint64_t i = 0; i < popped; ++i) {
      ctx->pop();
    }
    uint64_t top = num_levels_pushed - popped;
    EXPECT_EQ(ctx->preprocess(), orvane::Result::UNKNOWN);
    EXPECT_TRUE(view(ctx->preprocessor()).empty());
    EXPECT_EQ(num_levels(ctx->preprocessor()), top);
    ctx->assert_formula(d_nm.mk_node(
        Kind::EQUAL, {xs[0], d_nm.mk_value(BitVector::from_ui(16, 7))}));
    ASSERT_EQ(ctx->solve(), orvane::Result::SAT);
    EXPECT_EQ(ctx->get_value(xs[top]).value<BitVector>().to_uint64(), 7 + top);
    ctx->push();
    ctx->assert_formula(d_nm.mk_node(
        Kind::EQUAL, {xs[top], d_nm.mk_value(BitVector::from_ui(16, 0))}));
    EXPECT_EQ(ctx->solve(), orvane::Result::UNSAT);
  }
}

TEST_F(PreprocessorTest, process_and_rewrite_pass) {
  d_options.rewrite_level.set(2, true);
  auto ctx = mk_context();
  Node x = d_nm.mk_const(d_nm.mk_bv_type(4), "x");
  Node sub = d_nm.mk_node(Kind::BV_SUB, {x, x});
  // Derived operators are gone from processed terms.
  Node p = ctx->preprocessor().process(sub);
  EXPECT_NE(p.kind(), Kind::BV_SUB);
  ctx->assert_formula(b("y"));
  ctx->preprocess();
  // An assertion the rewriter leaves alone is no modification.
  EXPECT_EQ(stat(*ctx, "preprocessor::num_iterations"), 1u);
}

TEST_F(PreprocessorTest, statistics_table) {
  std::stringstream out;
  d_options.verbosity.set(1, true);
  d_options.set_diagnostic_output_stream(out);
  auto ctx = mk_context();
  ctx->assert_formula(mk(Kind::AND, {b("x"), b("y")}));
  ctx->preprocess();
  std::string s = out.str();
  EXPECT_NE(s.find("preprocessing"), std::string::npos);
  EXPECT_NE(s.find("  --"), std::string::npos);
  EXPECT_NE(s.find("  rw"), std::string::npos);
  EXPECT_NE(s.find("  fa"), std::string::npos);
  EXPECT_NE(s.find("  **"), std::string::npos);
}

}  // namespace vexa::preprocess
