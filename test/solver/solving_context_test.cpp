#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "sat/cadical.h"
#include "solver/error.h"
#include "solver/solver_fixture.h"
#include "util/unsupported.h"

namespace vexa::test {

namespace {

/** A terminator that throws on its first poll. */
class ThrowingTerminator : public orvane::Terminator {
 public:
  bool terminate() override { throw std::runtime_error("terminator failed"); }
};

}  // namespace

class TestSolvingContext : public SolverFixture {
 protected:
  /** The core is made of original assertions and is unsat on its own. */
  void check_core(SolvingContext &ctx) {
    std::vector<Node> core = ctx.get_unsat_core();
    std::unordered_set<Node> originals(ctx.original_assertions().begin(),
                                       ctx.original_assertions().end());
    for (const Node &c : core) {
      EXPECT_EQ(originals.count(c), 1u) << c;
    }
    EXPECT_EQ(reference(core), Result::UNSAT);
  }
};

/* --- Scopes --------------------------------------------------------------- */

// x >u 5 is sat; with x = 3 on a deeper level it is unsat; popping that
// level must bring back sat with a model that satisfies x >u 5, whatever
// the options and however the deeper level is used.
TEST_F(TestSolvingContext, scopes) {
  enum class Variant {
    ONE_LEVEL,
    THREE_LEVELS,
    ASSUMPTION,
    THROWING_SOLVE,
  };
  struct Case {
    Variant variant;
    bool subst;
    bool cores;
  };
  std::vector<Case> cases;
  for (Variant v : {Variant::ONE_LEVEL, Variant::THREE_LEVELS,
                    Variant::ASSUMPTION, Variant::THROWING_SOLVE}) {
    for (bool subst : {false, true}) {
      for (bool cores : {false, true}) {
        cases.push_back({v, subst, cores});
      }
    }
  }
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "variant " << static_cast<int>(c.variant) << " subst "
                 << c.subst << " cores " << c.cores);
    option::Options options(d_options);
    options.pp_variable_subst.set(c.subst, true);
    options.produce_unsat_cores.set(c.cores, true);
    auto ctx = mk_context(options);
    Node x = cst(8, "x");
    Node gt5 = mk(Kind::BV_UGT, {x, bv(8, 5)});
    Node eq3 = eq(x, bv(8, 3));
    ctx->assert_formula(gt5);
    ASSERT_EQ(ctx->solve(), Result::SAT);
    EXPECT_GT(bv_value(*ctx, x), 5u);

    switch (c.variant) {
      case Variant::ONE_LEVEL:
        ctx->push();
        ctx->assert_formula(eq3);
        ASSERT_EQ(ctx->solve(), Result::UNSAT);
        if (c.cores) {
          check_core(*ctx);
        }
        ctx->pop();
        break;
      case Variant::THREE_LEVELS:
        ctx->push();
        ctx->assert_formula(eq3);
        ctx->push();
        ctx->push();
        for (int i = 0; i < 3; ++i) {
          ASSERT_EQ(ctx->solve(), Result::UNSAT);
          if (c.cores) {
            check_core(*ctx);
          }
          ctx->pop();
        }
        break;
      case Variant::ASSUMPTION: {
        // An assumption lives on a level of its own, which stays open for
        // the queries after the check.
        ctx->push();
        ctx->assert_formula(eq3);
        ASSERT_EQ(ctx->solve(), Result::UNSAT);
        if (c.cores) {
          std::vector<Node> core = ctx->get_unsat_core();
          EXPECT_NE(std::find(core.begin(), core.end(), eq3), core.end());
          check_core(*ctx);
        }
        ctx->pop();
        break;
      }
      case Variant::THROWING_SOLVE: {
        ThrowingTerminator thrower;
        ctx->push();
        ctx->assert_formula(eq3);
        ctx->configure_terminator(&thrower);
        EXPECT_THROW(ctx->solve(), std::runtime_error);
        ctx->configure_terminator(nullptr);
        ctx->pop();
        break;
      }
    }
    ASSERT_EQ(ctx->solve(), Result::SAT);
    EXPECT_GT(bv_value(*ctx, x), 5u);
    EXPECT_EQ(ctx->get_value(gt5), tru());
  }
}

TEST_F(TestSolvingContext, quantifier_flag_follows_levels) {
  std::stringstream out;
  option::Options options(d_options);
  options.set_diagnostic_output_stream(out);
  auto ctx = mk_context(options);
  EXPECT_EQ(ctx->solve(), Result::SAT);
  ctx->push();
  Node v = d_nm.mk_var(d_nm.mk_bv_type(4), "v");
  ctx->assert_formula(mk(Kind::FORALL, {v, eq(v, v)}));
  // The quantifier solver is not available: no made-up answer.
  EXPECT_NE(ctx->solve(), Result::UNSAT);
  ctx->pop();
  ctx->assert_formula(mk(Kind::BV_ULT, {cst(4, "a"), bv(4, 3)}));
  EXPECT_EQ(ctx->solve(), Result::SAT);
}

/* --- Values --------------------------------------------------------------- */

TEST_F(TestSolvingContext, values) {
  auto ctx = mk_context();
  Node x = cst(8, "x");
  Node y = cst(8, "y");
  Node z = cst(8, "z");
  Node p = bool_cst("p");
  ctx->assert_formula(eq(mk(Kind::BV_ADD, {x, bv(8, 1)}), y));
  ctx->assert_formula(mk(Kind::BV_ULT, {x, bv(8, 200)}));
  ASSERT_EQ(ctx->solve(), Result::SAT);
  uint64_t vx = bv_value(*ctx, x);
  EXPECT_EQ(bv_value(*ctx, y), (vx + 1) & 0xff);
  // Never asserted: evaluated over the values of x and y.
  EXPECT_EQ(bv_value(*ctx, mk(Kind::BV_ADD, {x, y})), (2 * vx + 1) & 0xff);
  // Derived operators are eliminated before the value is computed.
  EXPECT_EQ(bv_value(*ctx, mk(Kind::BV_SUB, {y, x})), 1u);
  // Constants that occur in no assertion take the default value.
  EXPECT_EQ(bv_value(*ctx, z), 0u);
  EXPECT_EQ(ctx->get_value(p), fls());
  // A value is its own value.
  EXPECT_EQ(ctx->get_value(bv(8, 42)), bv(8, 42));
}

// A term without a value is an error, never the term itself: a model check
// comparing it with itself would pass whatever the model.
TEST_F(TestSolvingContext, value_of_term_without_value_throws) {
  auto ctx = mk_context();
  Node x = cst(8, "x");
  ctx->assert_formula(mk(Kind::BV_ULT, {x, bv(8, 3)}));
  ASSERT_EQ(ctx->solve(), Result::SAT);
  Node v = d_nm.mk_var(d_nm.mk_bv_type(8), "v");
  EXPECT_THROW(ctx->get_value(mk(Kind::BV_ADD, {x, v})), Error);
  EXPECT_THROW(ctx->get_value(v), Error);
  // The failed walk leaves nothing behind that later queries could read.
  EXPECT_LT(bv_value(*ctx, x), 3u);
  EXPECT_EQ(bv_value(*ctx, mk(Kind::BV_ADD, {x, bv(8, 1)})),
            bv_value(*ctx, x) + 1);
}

/* --- Unsat cores ---------------------------------------------------------- */

TEST_F(TestSolvingContext, unsat_core) {
  option::Options options(d_options);
  options.produce_unsat_cores.set(true, true);
  auto ctx = mk_context(options);
  Node x = cst(8, "x");
  Node p = bool_cst("p");
  Node a = mk(Kind::OR, {p, mk(Kind::BV_ULT, {x, bv(8, 10)})});
  Node b = mk(Kind::BV_UGT, {x, bv(8, 20)});
  Node c = mk(Kind::AND, {mk(Kind::NOT, {p}),
                          eq(mk(Kind::BV_AND, {x, bv(8, 1)}), bv(8, 1))});
  ctx->assert_formula(b);
  ctx->assert_formula(c);
  ctx->assert_formula(a);
  ASSERT_EQ(ctx->solve(), Result::UNSAT);
  std::vector<Node> core = ctx->get_unsat_core();
  // c is flattened, yet the core names the assertion as given.
  std::unordered_set<Node> set(core.begin(), core.end());
  EXPECT_EQ(set.size(), core.size());
  EXPECT_EQ(set.count(a), 1u);
  EXPECT_EQ(set.count(b), 1u);
  EXPECT_EQ(set.count(c), 1u);
  check_core(*ctx);
}

TEST_F(TestSolvingContext, unsat_core_of_asserted_false) {
  option::Options options(d_options);
  options.produce_unsat_cores.set(true, true);
  auto ctx = mk_context(options);
  ctx->assert_formula(mk(Kind::BV_ULT, {cst(4, "x"), bv(4, 3)}));
  ctx->assert_formula(fls());
  ASSERT_EQ(ctx->solve(), Result::UNSAT);
  EXPECT_EQ(ctx->pp_result(), Result::UNSAT);
  EXPECT_EQ(ctx->get_unsat_core(), std::vector<Node>{fls()});
}

TEST_F(TestSolvingContext, self_checks) {
  option::Options options(d_options);
  options.produce_unsat_cores.set(true, true);
  options.check_model.set(true, true);
  options.check_unsat_core.set(true, true);
  auto ctx = mk_context(options);
  Node x = cst(6, "x");
  Node y = cst(6, "y");
  ctx->assert_formula(eq(mk(Kind::BV_MUL, {x, y}), bv(6, 35)));
  ctx->assert_formula(mk(Kind::BV_ULT, {bv(6, 1), x}));
  ctx->assert_formula(mk(Kind::BV_ULT, {bv(6, 1), y}));
  EXPECT_EQ(ctx->solve(), Result::SAT);
  ctx->assert_formula(mk(Kind::BV_ULT, {x, bv(6, 5)}));
  ctx->assert_formula(mk(Kind::BV_ULT, {y, bv(6, 5)}));
  EXPECT_EQ(ctx->solve(), Result::UNSAT);
}

/* --- Unsupported input ---------------------------------------------------- */

// Terms of a theory whose solver is not available, and the equalities that
// the array and function solvers refuse, make the check answer unknown with
// a warning; a sub-solver stays silent.
TEST_F(TestSolvingContext, unsupported_theories) {
  Type bv4 = d_nm.mk_bv_type(4);
  Type arr = d_nm.mk_array_type(bv4, bv4);
  Type fun = d_nm.mk_fun_type({bv4, bv4});
  Type usort = d_nm.mk_uninterpreted_type("U");
  Node f = d_nm.mk_const(fun, "f");
  Node g = d_nm.mk_const(fun, "g");
  Node a = d_nm.mk_const(arr, "a");
  Node i = cst(4, "i");
  struct Case {
    Node assertion;
    std::string theory;
  };
  std::vector<Case> cases = {
      // Equalities that variable substitution cannot remove.
      {eq(mk(Kind::STORE, {a, i, i}), d_nm.mk_const_array(arr, i)),
       "Equality over constant arrays not fully supported yet"},
      {mk(Kind::NOT, {eq(f, g)}),
       "Equalities over functions not yet supported."},
      {mk(Kind::NOT,
          {eq(d_nm.mk_const(usort, "u1"), d_nm.mk_const(usort, "u2"))}),
       "Equalities over uninterpreted sorts not yet supported."},
  };
  for (bool subsolver : {false, true}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(c.theory);
      std::stringstream out;
      option::Options options(d_options);
      options.set_diagnostic_output_stream(out);
      auto ctx = mk_context(options, subsolver);
      ctx->assert_formula(c.assertion);
      EXPECT_EQ(ctx->solve(), Result::UNKNOWN);
      // Refused again, not mistaken for a bit-vector input the second time.
      EXPECT_EQ(ctx->solve(), Result::UNKNOWN);
      if (subsolver) {
        EXPECT_EQ(out.str(), "");
      } else {
        EXPECT_NE(out.str().find("warning"), std::string::npos) << out.str();
        EXPECT_NE(out.str().find(c.theory), std::string::npos) << out.str();
      }
      // An unrelated contradiction is still found.
      ctx->assert_formula(fls());
      EXPECT_EQ(ctx->solve(), Result::UNSAT);
    }
  }
}

// An assertion that cannot be bit-blasted fails every check that meets it,
// and is never dropped as if it had been registered.
TEST_F(TestSolvingContext, untranslatable_assertion_fails_every_check) {
  auto ctx = mk_context();
  // Two free variables, so that no rewrite rule can decide the atom.
  Node v = d_nm.mk_var(d_nm.mk_bv_type(4), "v");
  Node w = d_nm.mk_var(d_nm.mk_bv_type(4), "w");
  ctx->assert_formula(mk(Kind::BV_ULT, {v, w}));
  EXPECT_THROW(ctx->solve(), std::logic_error);
  EXPECT_THROW(ctx->solve(), std::logic_error);
}

TEST_F(TestSolvingContext, refused_configurations) {
  // The local-search modes are accepted and decide.
  for (std::string mode : {"prop", "preprop"}) {
    option::Options options(d_options);
    options.set(option::Option::BV_SOLVER, mode, true);
    auto ctx = mk_context(options);
    Node x = cst(8, "x");
    ctx->assert_formula(eq(mk(Kind::BV_ADD, {x, bv(8, 5)}), bv(8, 2)));
    ASSERT_EQ(ctx->solve(), Result::SAT) << mode;
    EXPECT_EQ(bv_value(*ctx, x), 253u) << mode;
  }
  // Interpolation mode has its proof-tracing back end.
  option::Options options(d_options);
  options.produce_interpolants.set(true, true);
  EXPECT_NO_THROW(mk_context(options));
}

/* --- Termination and limits ----------------------------------------------- */

// A terminator that fires at its k-th poll may cut any check short, but no
// definite answer may be wrong, and a later check without it is right.
TEST_F(TestSolvingContext, terminator_at_kth_poll) {
  Node x = cst(12, "x");
  Node y = cst(12, "y");
  Node one = bv(12, 1);
  // 3599 = 59 * 61: sat; 3607 is prime: unsat within these bounds.
  auto factor = [&](uint64_t n) {
    return std::vector<Node>{
        eq(mk(Kind::BV_MUL, {mk(Kind::BV_ZERO_EXTEND, {x}, {12}),
                             mk(Kind::BV_ZERO_EXTEND, {y}, {12})}),
           bv(24, n)),
        mk(Kind::BV_ULT, {one, x}), mk(Kind::BV_ULT, {one, y})};
  };
  for (uint64_t n : {3599, 3607}) {
    std::vector<Node> assertions = factor(n);
    Result expected = reference(assertions);
    ASSERT_NE(expected, Result::UNKNOWN);
    uint64_t num_unknown = 0;
    for (uint64_t k = 1; k <= 40; ++k) {
      SCOPED_TRACE(testing::Message() << "n " << n << " k " << k);
      Result res;
      auto ctx = solve_stopped_at(assertions, k, res);
      if (res == Result::UNKNOWN) {
        ++num_unknown;
      } else {
        EXPECT_EQ(res, expected);
      }
      EXPECT_EQ(ctx->solve(), expected);
      if (expected == Result::SAT) {
        EXPECT_EQ(bv_value(*ctx, x) * bv_value(*ctx, y), n);
      }
    }
    // The early polls do stop the check.
    EXPECT_GT(num_unknown, 0u);
  }
}

TEST_F(TestSolvingContext, terminator_that_fires_at_once) {
  CountingTerminator term(1);
  auto ctx = mk_context();
  ctx->configure_terminator(&term);
  EXPECT_EQ(ctx->solve(), Result::UNKNOWN);
  ctx->assert_formula(fls());
  // Inconsistency found by preprocessing wins over the terminator.
  EXPECT_EQ(ctx->solve(), Result::UNSAT);
}

namespace {

/** x * y = n over 48 bits with 1 < x, y: hard to decide for a product of
 * two large primes. */
std::vector<Node> factoring_48(SolverFixture &f, NodeManager &nm) {
  (void)f;
  Type t = nm.mk_bv_type(48);
  Node x = nm.mk_const(t, "x");
  Node y = nm.mk_const(t, "y");
  Node one = nm.mk_value(BitVector::from_ui(48, 1));
  // 9900509 * 13936333
  Node n = nm.mk_value(BitVector::from_ui(48, 137976790293497ull));
  Node z = nm.mk_value(BitVector::from_ui(24, 0));
  return {
      nm.mk_node(Kind::EQUAL, {nm.mk_node(Kind::BV_MUL, {x, y}), n}),
      nm.mk_node(Kind::BV_ULT, {one, x}), nm.mk_node(Kind::BV_ULT, {one, y}),
      // Both factors below 2^24 keep the multiplication exact.
      nm.mk_node(Kind::EQUAL, {nm.mk_node(Kind::BV_EXTRACT, {x}, {47, 24}), z}),
      nm.mk_node(Kind::EQUAL,
                 {nm.mk_node(Kind::BV_EXTRACT, {y}, {47, 24}), z})};
}

}  // namespace

TEST_F(TestSolvingContext, time_limit) {
  option::Options options(d_options);
  options.time_limit_per.set(200, true);
  auto ctx = mk_context(options);
  for (const Node &a : factoring_48(*this, d_nm)) {
    ctx->assert_formula(a);
  }
  for (int i = 0; i < 2; ++i) {
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ctx->solve(), Result::UNKNOWN);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now() - start)
                  .count();
    // Generous: the check stops near its limit, not at the end of a search.
    EXPECT_LT(ms, 5000);
  }
  // The deadline belongs to the check: afterwards nothing sees it.
  EXPECT_FALSE(ctx->env().terminate());
  // An easy check under the same limit is decided.
  ctx->push();
  ctx->assert_formula(fls());
  EXPECT_EQ(ctx->solve(), Result::UNSAT);
  ctx->pop();
  ctx->push();
  ctx->assert_formula(eq(cst(48, "x2"), bv(48, 7)));
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  // A stale deadline would stop this check at once.
  EXPECT_FALSE(ctx->env().terminate());
  ctx->pop();
  auto easy = mk_context(options);
  easy->assert_formula(mk(Kind::BV_ULT, {cst(48, "u"), cst(48, "w")}));
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  EXPECT_EQ(easy->solve(), Result::SAT);
}

TEST_F(TestSolvingContext, memory_limit) {
  option::Options options(d_options);
  // The process is already larger than one megabyte.
  options.memory_limit.set(1, true);
  auto ctx = mk_context(options);
  ctx->assert_formula(mk(Kind::BV_ULT, {cst(8, "x"), bv(8, 3)}));
  EXPECT_EQ(ctx->solve(), Result::UNKNOWN);
  EXPECT_EQ(ctx->solve(), Result::UNKNOWN);
  EXPECT_FALSE(ctx->env().terminate());
  // Huge limits are no limit, not "at once".
  for (uint64_t huge : {uint64_t{1} << 44, UINT64_MAX}) {
    option::Options big(d_options);
    big.memory_limit.set(huge, true);
    big.time_limit_per.set(huge, true);
    auto c = mk_context(big);
    c->assert_formula(mk(Kind::BV_ULT, {cst(8, "x"), bv(8, 3)}));
    EXPECT_EQ(c->solve(), Result::SAT) << huge;
  }
}

TEST_F(TestSolvingContext, limits_wrap_user_terminator) {
  option::Options options(d_options);
  options.time_limit_per.set(100000, true);
  auto ctx = mk_context(options);
  ctx->assert_formula(mk(Kind::BV_ULT, {cst(8, "x"), bv(8, 3)}));
  CountingTerminator first(1);
  ctx->configure_terminator(&first);
  EXPECT_EQ(ctx->solve(), Result::UNKNOWN);
  EXPECT_GT(first.polls(), 0u);
  // A terminator installed after a limited check is wrapped at the next.
  CountingTerminator second(0);
  ctx->configure_terminator(&second);
  EXPECT_EQ(ctx->solve(), Result::SAT);
  EXPECT_GT(second.polls(), 0u);
  EXPECT_EQ(ctx->terminator(), &second);
}

/* --- CNF dump ------------------------------------------------------------- */

namespace {

/** Solves a DIMACS file with the SAT back end. */
Result solve_dimacs(const std::string &file) {
  std::ifstream in(file);
  std::string tok;
  sat::Cadical sat;
  bool header = false;
  while (in >> tok) {
    if (tok == "p") {
      in >> tok >> tok >> tok;
      header = true;
      continue;
    }
    sat.add(std::stoi(tok), 0);
  }
  EXPECT_TRUE(header);
  return sat.solve();
}

}  // namespace

// The dump holds the assertions of the open levels only.
TEST_F(TestSolvingContext, cnf_dump_follows_scopes) {
  char name[] = "/tmp/vexa_cnf_XXXXXX";
  int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  close(fd);
  option::Options options(d_options);
  options.write_cnf.set(std::string(name), true);
  auto ctx = mk_context(options);
  Node x = cst(4, "x");
  ctx->push();
  ctx->assert_formula(eq(x, bv(4, 1)));
  EXPECT_EQ(ctx->solve(), Result::SAT);
  EXPECT_EQ(solve_dimacs(name), Result::SAT);
  ctx->pop();
  ctx->push();
  ctx->assert_formula(eq(x, bv(4, 2)));
  EXPECT_EQ(ctx->solve(), Result::SAT);
  EXPECT_EQ(solve_dimacs(name), Result::SAT);
  ctx->pop();
  ctx->assert_formula(mk(Kind::BV_ULT, {x, bv(4, 2)}));
  ctx->push();
  ctx->assert_formula(mk(Kind::BV_ULT, {bv(4, 5), x}));
  EXPECT_EQ(ctx->solve(), Result::UNSAT);
  EXPECT_EQ(solve_dimacs(name), Result::UNSAT);
  std::remove(name);
}

TEST_F(TestSolvingContext, cnf_dump_failure_does_not_stop_check) {
  option::Options options(d_options);
  std::stringstream out;
  options.set_diagnostic_output_stream(out);
  options.write_cnf.set(std::string("/nonexistent-dir/x.cnf"), true);
  auto ctx = mk_context(options);
  ctx->assert_formula(mk(Kind::BV_ULT, {cst(4, "x"), bv(4, 2)}));
  EXPECT_EQ(ctx->solve(), Result::SAT);
  EXPECT_NE(out.str().find("CNF"), std::string::npos);
}

/* --- Statistics ----------------------------------------------------------- */

TEST_F(TestSolvingContext, formula_statistics_only_when_verbose) {
  for (uint64_t verbosity : {0, 1}) {
    std::stringstream out;
    option::Options options(d_options);
    options.verbosity.set(verbosity, true);
    options.set_diagnostic_output_stream(out);
    auto ctx = mk_context(options);
    ctx->assert_formula(mk(Kind::BV_ULT, {cst(4, "x"), bv(4, 2)}));
    ctx->solve();
    ctx->solve();
    auto stats = ctx->env().statistics().get();
    auto it = stats.find("formula::pre::node::BV_ULT");
    if (verbosity == 0) {
      EXPECT_EQ(it, stats.end());
    } else {
      ASSERT_NE(it, stats.end());
      EXPECT_NE(out.str().find("seconds"), std::string::npos);
    }
  }
}

}  // namespace vexa::test
