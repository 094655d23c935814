#include "env/env.h"

#include <gtest/gtest.h>

#include <sstream>

#include "bv/bitvector.h"
#include "node/node_manager.h"
#include "option/options.h"
#include "orvane/terminator.h"
#include "sat/sat_solver_factory.h"
#include "util/unsupported.h"

namespace vexa::test {

namespace {

using node::Kind;

class CountingTerminator : public orvane::Terminator {
 public:
  bool terminate() override {
    ++d_calls;
    return d_answer;
  }
  bool d_answer = false;
  int d_calls = 0;
};

/** A factory whose solvers cannot be stopped. */
class NoTerminatorFactory : public sat::SatSolverFactory {
 public:
  using SatSolverFactory::SatSolverFactory;
  bool has_terminator_support() override {
    ++d_asked;
    return false;
  }
  int d_asked = 0;
};

class EnvTest : public ::testing::Test {
 protected:
  EnvTest() : d_factory(d_options) {}

  option::Options d_options;
  NodeManager d_nm;
  // Declared after d_options because members are initialised in declaration order and the factory
  // is constructed from the options.
  sat::SatSolverFactory d_factory;
};

TEST_F(EnvTest, LogLinesCarryTheNameInParentheses) {
  std::stringstream out;
  d_options.set_diagnostic_output_stream(out);
  d_options.log_level.set(1, true);
  {
    Env env(d_nm, d_factory, d_options, "main");
    env.logger().log(1).stream() << "hello";
  }
  // Searching backwards from position 0 can match only at the very start, so this demands the
  // prefix there and not just somewhere in the line.
  EXPECT_EQ(out.str().rfind("(main)", 0), 0u) << out.str();
  out.str("");
  {
    Env env(d_nm, d_factory, d_options, "");
    env.logger().log(1).stream() << "hello";
  }
  // An empty name must drop the parentheses altogether, not print an empty pair.
  EXPECT_EQ(out.str().find("("), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("hello"), std::string::npos);
}

TEST_F(EnvTest, RewriterTakesTheConfiguredLevel) {
  Node p = d_nm.mk_const(d_nm.mk_bool_type());
  Node contra = d_nm.mk_node(Kind::AND, {p, d_nm.mk_node(Kind::NOT, {p})});
  Node disj = d_nm.mk_node(Kind::OR, {p, p});
  d_options.rewrite_level.set(0, true);
  {
    Env env(d_nm, d_factory, d_options);
    // Level 0 eliminates, and nothing else.
    EXPECT_EQ(env.rewriter().rewrite(contra), contra);
    // The disjunction has to lose its OR kind even at level 0, whereas the contradiction above
    // stays as it is until level 1 turns it into false.
    EXPECT_NE(env.rewriter().rewrite(disj).kind(), Kind::OR);
  }
  d_options.rewrite_level.set(1, true);
  {
    Env env(d_nm, d_factory, d_options);
    EXPECT_EQ(env.rewriter().rewrite(contra), d_nm.mk_value(false));
  }
}

TEST_F(EnvTest, OptionsAreCompletedCopies) {
  d_options.produce_unsat_assumptions.set(true, true);
  Env env(d_nm, d_factory, d_options);
  EXPECT_TRUE(env.options().produce_unsat_cores());
  // Asking for unsat assumptions switches on unsat cores in the environment's copy only; the
  // caller's options stay as they were set.
  EXPECT_FALSE(d_options.produce_unsat_cores());
  EXPECT_EQ(&env.nm(), &d_nm);
  EXPECT_EQ(&env.sat_factory(), &d_factory);
}

TEST_F(EnvTest, RewriterStatisticsLiveInTheEnvironment) {
  Env env(d_nm, d_factory, d_options);
  Node x = d_nm.mk_const(d_nm.mk_bv_type(4));
  env.rewriter().rewrite(d_nm.mk_node(Kind::BV_NEG, {x}));
  auto s = env.statistics().get();
  EXPECT_EQ(s["rewriter::rewrite::BV_NEG_ELIM"], "1");
  EXPECT_EQ(s["rewriter::num_rewrites"], "1");
}

TEST_F(EnvTest, TerminatorIsAskedAfreshEachTime) {
  Env env(d_nm, d_factory, d_options);
  EXPECT_FALSE(env.terminate());
  CountingTerminator t;
  env.configure_terminator(&t);
  EXPECT_FALSE(env.terminate());
  t.d_answer = true;
  EXPECT_TRUE(env.terminate());
  t.d_answer = false;
  EXPECT_FALSE(env.terminate());
  // One call for each of the three answers false, true, false: a cached true would have broken the
  // last expectation.
  EXPECT_EQ(t.d_calls, 3);
  env.configure_terminator(nullptr);
  EXPECT_FALSE(env.terminate());
  // With the terminator removed, the count stays at 3, so the old object is no longer polled.
  EXPECT_EQ(t.d_calls, 3);
}

TEST_F(EnvTest, FactoryWithoutTerminatorSupportRefusesEvenNull) {
  NoTerminatorFactory factory(d_options);
  Env env(d_nm, factory, d_options);
  try {
    env.configure_terminator(nullptr);
    FAIL() << "no exception";
  } catch (const Unsupported &e) {
    EXPECT_STREQ(e.what(), "terminator not supported in configured SAT solver");
  }
  // Support is queried even though the argument is null, and exactly once.
  EXPECT_EQ(factory.d_asked, 1);
  EXPECT_FALSE(env.terminate());
}

TEST_F(EnvTest, RefusedTerminatorKeepsTheEarlierOne) {
  // The factory's answer may change between calls; a refusal must leave
  // the installed terminator.
  class Toggle : public sat::SatSolverFactory {
   public:
    using SatSolverFactory::SatSolverFactory;
    bool has_terminator_support() override { return d_support; }
    bool d_support = true;
  } factory(d_options);
  Env env(d_nm, factory, d_options);
  CountingTerminator t;
  t.d_answer = true;
  env.configure_terminator(&t);
  factory.d_support = false;
  CountingTerminator other;
  EXPECT_THROW(env.configure_terminator(&other), Unsupported);
  // True can only come from the first terminator, as the refused one would answer false and its
  // count stays 0.
  EXPECT_TRUE(env.terminate());
  EXPECT_EQ(other.d_calls, 0);
}

}  // namespace

}  // namespace vexa::test
