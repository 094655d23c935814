/*
 * Drives the solver API through GoogleTest, from asserting and checking to models, cores, printing
 * and refused calls. The tests build terms in a fixture's term manager, hand them to a local
 * solver and compare its answers with small facts that can be worked out by hand. Refusals are
 * compared by message text, mostly after cutting off the part that names the called function. A
 * counting SAT solver wraps CaDiCaL and writes to a log owned by its factory, so a test can
 * observe and disturb the engine while it runs. That log is held by reference, which is why the
 * factories are declared before the solvers that use them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "api_test_utils.h"
#include "orvane/orvane.h"
#include "sat/cadical.h"

namespace orvane {
namespace {

using test::error_of;

// Checked at compile time: giving either class a copy or move operation stops this test from
// building. The move checks are not implied by the copy checks, since a class may be movable
// without being copyable.
static_assert(!std::is_copy_constructible_v<Orvane>);
static_assert(!std::is_move_constructible_v<Orvane>);
static_assert(!std::is_copy_assignable_v<Orvane>);
static_assert(!std::is_move_assignable_v<Orvane>);
static_assert(!std::is_copy_constructible_v<TermManager>);
static_assert(!std::is_move_constructible_v<TermManager>);
static_assert(!std::is_copy_assignable_v<TermManager>);
static_assert(!std::is_move_assignable_v<TermManager>);

/** The detail of a failed argument check (the text after the frame). */
std::string detail_of(const std::function<void()> &call) {
  // A framed message reads "invalid call to '<function>', <detail>". The first "', " ends the
  // frame, and adding 3 skips the quote, the comma and one space. Any further space belongs to the
  // detail, which is why some interpolant messages below start with one. A message without the
  // frame comes back marked, so that it cannot equal an expected detail by accident.
  std::string msg = error_of(call);
  size_t end = msg.find("', ");
  if (msg.rfind("invalid call to '", 0) != 0 || end == std::string::npos) {
    return "<no frame: " + msg + ">";
  }
  return msg.substr(end + 3);
}

/** A terminator that answers true from its k-th poll on. */
class CountingTerminator : public Terminator {
 public:
  explicit CountingTerminator(uint64_t k) : d_k(k) {}
  // The poll is counted before the comparison: with k = 5, polls 1 to 4 answer false and the fifth
  // answers true. The count never goes back, so the answer stays true from then on.
  bool terminate() override { return ++d_polls >= d_k; }
  uint64_t polls() const { return d_polls; }

 private:
  // First poll, counted from 1, that answers true.
  uint64_t d_k;
  uint64_t d_polls = 0;
};

/** What the SAT solvers of a CountingFactory report. */
struct SatLog {
  // Counts wrappers built, not checks made; a factory that returns null leaves it unchanged.
  uint64_t solvers = 0;
  uint64_t solves = 0;
  // Includes the calls that pass null. Equality with the null count below therefore means that no
  // real terminator ever reached a solver.
  uint64_t terminator_calls = 0;
  uint64_t null_terminator_calls = 0;
  /** Solve calls from this number on throw (0: never). */
  uint64_t throw_at_solve = 0;
  /** Model values are reported inverted. */
  bool lie = false;
};

/** CaDiCaL behind a caller's SAT solver that counts its calls. */
class CountingSatSolver : public SatSolver {
 public:
  explicit CountingSatSolver(SatLog &log) : d_log(log) { ++d_log.solvers; }
  void add(int32_t lit, int64_t id) override { d_sat.add(lit, id); }
  void assume(int32_t lit) override { d_sat.assume(lit); }
  int32_t value(int32_t lit) override {
    // Flipping the sign turns true into false and back. The flag is read on each call, so a test
    // can switch it on for a solver that is already built.
    return d_log.lie ? -d_sat.value(lit) : d_sat.value(lit);
  }
  bool failed(int32_t lit) override { return d_sat.failed(lit); }
  int32_t fixed(int32_t lit) override { return d_sat.fixed(lit); }
  Result solve() override {
    ++d_log.solves;
    // Solves first, so that its assumptions are used up as the interface
    // promises, and then fails.
    Result res = d_sat.solve();
    // The call was counted above, so a threshold of 1 already fails the first solve. With a
    // threshold set, later solves fail too, until the test puts it back to 0.
    if (d_log.throw_at_solve != 0 && d_log.solves >= d_log.throw_at_solve) {
      throw Exception("SAT solver failure");
    }
    return res;
  }
  void configure_terminator(Terminator *terminator) override {
    ++d_log.terminator_calls;
    if (terminator == nullptr) {
      ++d_log.null_terminator_calls;
    }
    // Forwarded after counting, null included, so the wrapped solver can really be stopped or
    // detached.
    d_sat.configure_terminator(terminator);
  }
  const char *get_name() const override { return "counting"; }
  const char *get_version() const override { return "1"; }

 private:
  // Owned by the factory, which must outlive the solvers it hands out.
  SatLog &d_log;
  vexa::sat::Cadical d_sat;
};

// Hands out counting solvers that share one log, so the numbers add up over all solvers built from
// the same factory, even if they serve different solver instances. The two flags make it deny
// terminator support or return null in place of a solver.
class CountingFactory : public SatSolverFactory {
 public:
  explicit CountingFactory(bool terminator_support = true,
                           bool null_solvers = false)
      : d_terminator_support(terminator_support),
        d_null_solvers(null_solvers) {}
  std::unique_ptr<SatSolver> new_sat_solver() override {
    if (d_null_solvers) {
      return nullptr;
    }
    return std::make_unique<CountingSatSolver>(d_log);
  }
  bool has_terminator_support() override { return d_terminator_support; }

  // Public so that tests can read the counts and also change the failure switches between two
  // checks.
  SatLog d_log;

 private:
  bool d_terminator_support;
  bool d_null_solvers;
};

// GoogleTest builds a new fixture for each test, so no terms or options carry over. Tests that
// need further options copy d_models and add to it, which keeps model production on.
class SolverTest : public ::testing::Test {
 protected:
  SolverTest() {
    d_bv8 = d_tm.mk_bv_sort(8);
    d_bool = d_tm.mk_bool_sort();
    d_x = d_tm.mk_const(d_bv8, "x");
    d_y = d_tm.mk_const(d_bv8, "y");
    d_models.set(Option::PRODUCE_MODELS, 1u);
  }

  Term bv8(uint64_t v) { return d_tm.mk_bv_value_uint64(d_bv8, v); }
  Term eq(const Term &a, const Term &b) {
    return d_tm.mk_term(Kind::EQUAL, {a, b});
  }
  Term mk(Kind k, const std::vector<Term> &args) {
    return d_tm.mk_term(k, args);
  }
  // Reads the value as decimal text and parses it back, which gives a plain integer for arithmetic
  // in the test. It needs a solver whose last answer was sat and a bit-vector term of at most 64
  // bits.
  static uint64_t value_of(Orvane &s, const Term &t) {
    return std::stoull(s.get_value(t).value<std::string>(10));
  }

  /** a * b = p * q for two 30-bit primes, with both factors of 32 bits
   * and above 1: far beyond what a check finishes in a few seconds. */
  Term hard_formula() {
    Sort bv64 = d_tm.mk_bv_sort(64);
    Term a = d_tm.mk_const(bv64, "a");
    Term b = d_tm.mk_const(bv64, "b");
    Term one = d_tm.mk_bv_one(bv64);
    // Both factors stay below 2^32, so their product is at most (2^32 - 1)^2, which is less than
    // 2^64 and cannot wrap. Without the bounds, wrapping would make the formula easy: the product
    // is odd, so each odd a has a matching b modulo 2^64.
    Term bound = d_tm.mk_bv_value_uint64(bv64, uint64_t{1} << 32);
    return mk(Kind::AND,
              {eq(mk(Kind::BV_MUL, {a, b}),
                  d_tm.mk_bv_value_uint64(bv64, 476489955876122821u)),
               mk(Kind::BV_UGT, {a, one}), mk(Kind::BV_UGT, {b, one}),
               mk(Kind::BV_ULT, {a, bound}), mk(Kind::BV_ULT, {b, bound})});
  }

  // Declared before the sorts and terms, and so destroyed after them.
  TermManager d_tm;
  Options d_models;
  Sort d_bv8, d_bool;
  Term d_x, d_y;
};

TEST_F(SolverTest, AssertCheckGetValue) {
  Orvane s(d_tm, d_models);
  s.assert_formula(eq(mk(Kind::BV_MUL, {d_x, d_y}), bv8(35)));
  s.assert_formula(mk(Kind::BV_ULT, {d_x, d_y}));
  s.assert_formula(mk(Kind::BV_UGT, {d_x, bv8(1)}));
  ASSERT_EQ(s.check_sat(), Result::SAT);
  uint64_t x = value_of(s, d_x), y = value_of(s, d_y);
  // Eight-bit multiplication wraps, so the product is compared modulo 256. Besides 5 * 7 = 35, a
  // model such as x = 3, y = 97 is right too: 291 - 256 = 35.
  EXPECT_EQ((x * y) % 256, 35u);
  EXPECT_LT(x, y);
  EXPECT_GT(x, 1u);
  // Values of compound terms agree with the values of their parts.
  EXPECT_EQ(value_of(s, mk(Kind::BV_ADD, {d_x, d_y})), (x + y) % 256);
  EXPECT_TRUE(s.get_value(mk(Kind::BV_ULT, {d_x, d_y})).is_true());
  EXPECT_TRUE(s.get_value(d_x).is_value());
  EXPECT_EQ(s.term_mgr().mk_true(), d_tm.mk_true());

  // Contradicts the earlier x < y, and shows that assertions can be added after a sat answer and
  // are solved together with the old ones.
  s.assert_formula(eq(d_x, d_y));
  EXPECT_EQ(s.check_sat(), Result::UNSAT);
}

TEST_F(SolverTest, ArgumentAndStateRefusals) {
  // Terms belong to the manager that made them; this second one supplies a Boolean term that is
  // well formed but foreign to the solvers below.
  TermManager other;
  Term foreign = other.mk_const(other.mk_bool_sort(), "f");
  Term var = d_tm.mk_var(d_bool, "v");
  Term b = d_tm.mk_const(d_bool, "b");
  Term w = d_tm.mk_var(d_bool, "w");
  Term not_var = mk(Kind::NOT, {var});
  // Binds w but not v, so v stays free although the term is a quantifier.
  Term half_bound = mk(Kind::FORALL, {w, mk(Kind::OR, {w, var})});
  Options plain;
  Orvane s(d_tm, d_models);
  // Has no model production, so a value query fails on the option, while the same query on s gets
  // as far as the missing sat answer.
  Orvane p(d_tm, plain);
  // Pairs of a call and the detail it must fail with. The calls run later, in the loop, and
  // capture by reference, so the solvers and terms above have to stay in scope until then.
  std::vector<std::pair<std::function<void()>, std::string>> cases = {
      {[&]() { s.assert_formula(Term()); }, "expected non-null term"},
      {[&]() { s.assert_formula(d_x); }, "expected Boolean term"},
      {[&]() { s.assert_formula(var); }, "expected non-variable term"},
      // Nested or under a binder of another variable, it is just as free.
      {[&]() { s.assert_formula(not_var); },
       "expected term without free variables"},
      {[&]() {
         s.assert_formula(mk(Kind::AND, {b, half_bound}));
       },
       "expected term without free variables"},
      {[&]() { s.assert_formula(foreign); },
       "mismatching term manager for asserted formula"},
      {[&]() {
         s.check_sat({b, Term()});
       },
       "expected non-null term"},
      {[&]() { s.check_sat({d_x}); }, "expected Boolean term"},
      {[&]() {
         s.check_sat({b, var});
       },
       "expected non-variable term"},
      {[&]() {
         s.check_sat({b, not_var});
       },
       "expected term without free variables"},
      {[&]() {
         // Positions count from 0 and duplicates take up a position: b, b, foreign puts the
         // foreign term at 2.
         s.check_sat({b, b, foreign});
       },
       "mismatching term manager for assumption at position 2"},
      {[&]() { s.pop(1); },
       "number of context levels to pop (1) greater than number of pushed "
       "context levels (0)"},
      {[&]() { s.simplify(Term()); }, "expected non-null term"},
      {[&]() { s.simplify(foreign); }, "mismatching term manager for term"},
      {[&]() { s.get_value(Term()); }, "expected non-null term"},
      {[&]() { p.get_value(b); }, "model production not enabled"},
      {[&]() { s.get_value(b); },
       "cannot get value if input formula is not sat"},
      {[&]() { s.get_unsat_core(); }, "unsat core production not enabled"},
      {[&]() { s.get_unsat_assumptions(); },
       "unsat assumptions production not enabled"},
      {[&]() { s.is_unsat_assumption(b); },
       "unsat assumptions production not enabled"},
      {[&]() { s.get_interpolant({b}); },
       "interpolants production not enabled"},
      {[&]() { s.get_interpolants({{b}}); },
       "interpolants production not enabled"},
      {[&]() {
         std::ostringstream out;
         s.print_formula(out, "");
       },
       "argument 'format' must not be an empty string"},
      {[&]() {
         std::ostringstream out;
         s.print_formula(out, "smt");
       },
       "invalid format, expected 'smt2' or 'btor2'"},
      {[&]() {
         std::ostringstream out;
         s.print_unsat_core(out, "btor2");
       },
       "invalid format, expected 'smt2'"},
      {[&]() {
         std::ostringstream out;
         s.print_unsat_core(out, "smt2");
       },
       "unsat core production not enabled"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    // Goes on after a mismatch and names the index, so one run shows all the cases that differ.
    EXPECT_EQ(detail_of(cases[i].first), cases[i].second) << "case " << i;
  }
  // Nothing was asserted or opened by the refused calls.
  EXPECT_TRUE(s.get_assertions().empty());
  EXPECT_EQ(s.check_sat(), Result::SAT);
  // Bound where it occurs, a variable is no free one.
  s.assert_formula(mk(Kind::FORALL, {var, mk(Kind::OR, {var, not_var})}));
  // Satisfiable with b true, and accepted as an assumption because w is bound by the quantifier.
  EXPECT_EQ(s.check_sat({mk(Kind::EXISTS, {w, mk(Kind::AND, {w, b})})}),
            Result::SAT);
  // Compares the whole message once, including the function signature that detail_of cuts off
  // elsewhere.
  EXPECT_EQ(error_of([&]() { s.assert_formula(Term()); }),
            "invalid call to 'void orvane::Orvane::assert_formula(const "
            "orvane::Term&)', expected non-null term");
  // The foreign manager's terms are not mixed in either.
  EXPECT_EQ(detail_of([&]() { s.get_value(foreign); }),
            "mismatching term manager for term");
}

TEST_F(SolverTest, AssumptionsStayUntilTheNextChangeOfState) {
  Orvane s(d_tm, d_models);
  s.assert_formula(mk(Kind::BV_ULT, {d_x, bv8(10)}));
  ASSERT_EQ(s.check_sat({eq(d_x, bv8(3))}), Result::SAT);
  EXPECT_EQ(value_of(s, d_x), 3u);
  // One assertion plus one assumption: the assumptions of the last check are listed as long as
  // they are pending.
  EXPECT_EQ(s.get_assertions().size(), 2u);
  // A push of no levels is still a change of state.
  s.push(0);
  EXPECT_EQ(detail_of([&]() { s.get_value(d_x); }),
            "cannot get value if input formula is not sat");
  EXPECT_EQ(s.get_assertions().size(), 1u);

  // The second check starts by dropping the first one's assumptions.
  ASSERT_EQ(s.check_sat({eq(d_x, bv8(3))}), Result::SAT);
  // Would be unsat if x = 3 from the check before were still in force.
  ASSERT_EQ(s.check_sat({eq(d_x, bv8(4))}), Result::SAT);
  EXPECT_EQ(value_of(s, d_x), 4u);
  // 12 breaks the asserted x < 10. The check after it has no assumptions and is sat again, so the
  // unsat answer came from the assumption alone.
  EXPECT_EQ(s.check_sat({eq(d_x, bv8(12))}), Result::UNSAT);
  EXPECT_EQ(s.check_sat(), Result::SAT);
}

TEST_F(SolverTest, PopAfterAssumptionsClosesTheCallersLevel) {
  Orvane s(d_tm, d_models);
  s.push(1);
  s.assert_formula(eq(d_x, bv8(1)));
  ASSERT_EQ(s.check_sat({eq(d_y, bv8(2))}), Result::SAT);
  // Popping more than pushed fails and leaves everything as it was.
  EXPECT_EQ(detail_of([&]() { s.pop(2); }),
            "number of context levels to pop (2) greater than number of "
            "pushed context levels (1)");
  // The value query still works, so the refused pop neither dropped the model nor closed the level
  // of the assumption.
  EXPECT_EQ(value_of(s, d_y), 2u);
  EXPECT_EQ(s.get_assertions().size(), 2u);
  // The pending level does not count against the one popped level.
  s.pop(1);
  EXPECT_TRUE(s.get_assertions().empty());
  // The popped level held x = 1; had it survived, x = 5 would be unsat.
  ASSERT_EQ(s.check_sat({eq(d_x, bv8(5))}), Result::SAT);
  EXPECT_EQ(value_of(s, d_x), 5u);
}

TEST_F(SolverTest, PushOfAllCountsCostsOneLevel) {
  Orvane s(d_tm, d_models);
  s.assert_formula(mk(Kind::BV_UGT, {d_x, bv8(5)}));
  // The two pushes add up to 2 * (2^32 - 1) = 8589934590 levels, more than 32 bits can count. The
  // test can finish only if a push does not cost work or memory for each of its levels.
  s.push(UINT32_MAX);
  s.push(UINT32_MAX);
  s.assert_formula(eq(d_x, bv8(3)));
  EXPECT_EQ(s.check_sat(), Result::UNSAT);
  s.pop(0);
  // One level is enough to drop x = 3, which was asserted at the deepest level. The pop of 0
  // before it must not remove any level.
  s.pop(1);
  ASSERT_EQ(s.check_sat(), Result::SAT);
  EXPECT_GT(value_of(s, d_x), 5u);
  s.pop(UINT32_MAX);
  // The pops now add up to 1 + (2^32 - 1) + (2^32 - 2) = 2 * (2^32 - 1), exactly what was pushed.
  // One more is therefore refused, with 0 levels left, and the assertion made before the pushes
  // remains.
  s.pop(UINT32_MAX - 1);
  EXPECT_EQ(detail_of([&]() { s.pop(1); }),
            "number of context levels to pop (1) greater than number of "
            "pushed context levels (0)");
  EXPECT_EQ(s.get_assertions().size(), 1u);
}

// Compares the solver with a simple model of its stack. Pushes and pops of 0 levels occur as well;
// after a check they still have to drop the assumption, or the sizes compared at each step would
// differ.
TEST_F(SolverTest, PushesAndPopsOfManyLevelsFollowOneLevelPerCount) {
  // Random pushes, asserts of x <= c and pops against a list of (level, c).
  std::mt19937 rng(7);
  Orvane s(d_tm, d_models);
  std::vector<std::pair<uint64_t, uint64_t>> ref;
  uint64_t level = 0;
  for (int step = 0; step < 300; ++step) {
    switch (rng() % 3) {
      case 0: {
        uint32_t n = rng() % 4;
        s.push(n);
        level += n;
        break;
      }
      case 1: {
        // Runs from 255 down to 56 and then starts over at step 200, so later bounds are sometimes
        // weaker than the ones already open.
        uint64_t c = 255 - step % 200;
        s.assert_formula(mk(Kind::BV_ULE, {d_x, bv8(c)}));
        ref.emplace_back(level, c);
        break;
      }
      default: {
        // Picks from 0 up to all open levels, so this pop is never refused.
        uint32_t n = level == 0 ? 0 : rng() % (level + 1);
        s.pop(n);
        level -= n;
        // Levels in the list never decrease towards the back, because entries above the current
        // level are removed before new ones are added. Removing from the back is therefore enough.
        while (!ref.empty() && ref.back().first > level) {
          ref.pop_back();
        }
      }
    }
    ASSERT_EQ(s.get_assertions().size(), ref.size()) << "step " << step;
    if (step % 10 == 0) {
      // The bound in force is the least c of the open levels.
      uint64_t m = 255;
      for (const auto &e : ref) {
        m = std::min(m, e.second);
      }
      // x = m meets all open bounds, while x = m + 1 breaks the least one. The two answers
      // together pin the bound exactly.
      ASSERT_EQ(s.check_sat({eq(d_x, bv8(m))}), Result::SAT) << step;
      // With m = 255 the value m + 1 would be 256, which does not fit into 8 bits.
      if (m < 255) {
        ASSERT_EQ(s.check_sat({eq(d_x, bv8(m + 1))}), Result::UNSAT) << step;
      }
    }
  }
  EXPECT_EQ(detail_of([&]() { s.pop(level + 1); }),
            "number of context levels to pop (" + std::to_string(level + 1) +
                ") greater than number of pushed context levels (" +
                std::to_string(level) + ")");
}

TEST_F(SolverTest, ScopesTable) {
  // assert x > 5; push; assert x = 3; pop, over several configurations.
  struct Config {
    const char *name;
    bool cores;
    bool preprocess;
    bool as_assumption;
  };
  for (const Config &c :
       std::vector<Config>{{"plain", false, true, false},
                           {"cores", true, true, false},
                           {"no pp", false, false, false},
                           {"assume", false, true, true},
                           {"assume cores", true, true, true}}) {
    Options opts(d_models);
    opts.set(Option::PRODUCE_UNSAT_CORES, c.cores);
    opts.set(Option::PREPROCESS, c.preprocess);
    Orvane s(d_tm, opts);
    s.assert_formula(mk(Kind::BV_UGT, {d_x, bv8(5)}));
    EXPECT_EQ(s.check_sat(), Result::SAT) << c.name;
    // The contradiction x = 3 comes either as an assumption or as an assertion in its own level.
    // In both forms it must be gone by the last check.
    if (c.as_assumption) {
      EXPECT_EQ(s.check_sat({eq(d_x, bv8(3))}), Result::UNSAT) << c.name;
    } else {
      s.push(1);
      s.assert_formula(eq(d_x, bv8(3)));
      EXPECT_EQ(s.check_sat(), Result::UNSAT) << c.name;
      s.pop(1);
    }
    ASSERT_EQ(s.check_sat(), Result::SAT) << c.name;
    EXPECT_GT(value_of(s, d_x), 5u) << c.name;
  }
}

TEST_F(SolverTest, UnsatCoreOfNamedAssertions) {
  Options opts(d_models);
  opts.set(Option::PRODUCE_UNSAT_CORES, 1u);
  Orvane s(d_tm, opts);
  Term a1 = mk(Kind::BV_ULT, {d_x, bv8(4)});
  Term a2 = mk(Kind::BV_UGT, {d_y, bv8(200)});
  // Subtracting x on both sides leaves 0 = 10, which stays false modulo 256.
  Term a3 = eq(d_x, mk(Kind::BV_ADD, {bv8(10), d_x}));  // false alone
  Term a4 = mk(Kind::BV_UGT, {d_x, bv8(8)});
  s.assert_formula(a1);
  s.assert_formula(a2);
  s.assert_formula(a4);
  ASSERT_EQ(s.check_sat(), Result::UNSAT);
  std::vector<Term> core = s.get_unsat_core();
  // Only x < 4 and x > 8 clash; the assertion about y must not appear. Compared as sets, because
  // the order in the core is not what is tested here.
  EXPECT_EQ(std::unordered_set<Term>(core.begin(), core.end()),
            (std::unordered_set<Term>{a1, a4}));
  // A repeated query gives the same terms in the same order.
  EXPECT_EQ(s.get_unsat_core(), core);
  // The core is itself unsat.
  {
    Orvane r(d_tm);
    for (const Term &t : core)
      r.assert_formula(t);
    EXPECT_EQ(r.check_sat(), Result::UNSAT);
  }
  std::ostringstream out;
  s.print_unsat_core(out);
  EXPECT_NE(out.str().find("(assert"), std::string::npos) << out.str();

  s.push(1);
  s.assert_formula(a3);
  // The new assertion has made the earlier unsat answer stale, so the core is refused until the
  // next check.
  EXPECT_EQ(detail_of([&]() { s.get_unsat_core(); }),
            "cannot get unsat core if input formula is not unsat");
  ASSERT_EQ(s.check_sat(), Result::UNSAT);
  core = s.get_unsat_core();
  // Two separate reasons for unsat now exist, the old pair and the assertion that is false alone.
  // Either makes a valid core, so the test asks only that it is not empty.
  EXPECT_FALSE(core.empty());
}

TEST_F(SolverTest, FailedAssumptions) {
  Options opts(d_models);
  opts.set(Option::PRODUCE_UNSAT_ASSUMPTIONS, 1u);
  Orvane s(d_tm, opts);
  Term a = mk(Kind::BV_ULT, {d_x, bv8(4)});
  Term b = mk(Kind::BV_UGT, {d_x, bv8(8)});
  Term c = mk(Kind::BV_UGT, {d_y, bv8(8)});
  Term other = d_tm.mk_const(d_bool, "other");
  s.assert_formula(mk(Kind::BV_ULT, {d_y, bv8(100)}));
  // a and b clash on x. c agrees with the asserted y < 100, for example with y = 9, so it must not
  // be reported as failed.
  ASSERT_EQ(s.check_sat({a, b, c}), Result::UNSAT);
  std::vector<Term> failed = s.get_unsat_assumptions();
  EXPECT_EQ(std::unordered_set<Term>(failed.begin(), failed.end()),
            (std::unordered_set<Term>{a, b}));
  EXPECT_TRUE(s.is_unsat_assumption(a));
  EXPECT_TRUE(s.is_unsat_assumption(b));
  EXPECT_FALSE(s.is_unsat_assumption(c));
  // A term that was never assumed gives false, not an error.
  EXPECT_FALSE(s.is_unsat_assumption(other));
  // Unsat assumptions imply unsat cores.
  std::vector<Term> core = s.get_unsat_core();
  EXPECT_EQ(std::unordered_set<Term>(core.begin(), core.end()),
            (std::unordered_set<Term>{a, b}));
  // After sat, nothing can be asked.
  ASSERT_EQ(s.check_sat({a, c}), Result::SAT);
  EXPECT_EQ(detail_of([&]() { s.get_unsat_assumptions(); }),
            "cannot get unsat assumptions if input formula is not unsat");
  EXPECT_EQ(detail_of([&]() { s.is_unsat_assumption(a); }),
            "cannot query for unsat assumptions if input formula is not "
            "unsat");
  std::ostringstream out;
  // Unlike the two queries above, printing after a sat answer does not throw; it writes nothing.
  s.print_unsat_core(out);
  EXPECT_EQ(out.str(), "");
}

TEST_F(SolverTest, TimeLimitThenCheckAgain) {
  Options opts(d_models);
  // The limit holds for the second check too, which starts on the first
  // one's learned clauses: in the sanitizer build on a loaded machine that
  // took more than 200 ms.
  opts.set(Option::TIME_LIMIT_PER, 2000u);
  Orvane s(d_tm, opts);
  s.push(1);
  s.assert_formula(hard_formula());
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(s.check_sat(), Result::UNKNOWN);
  // Leaves ample room above the limit of 2 seconds; it is meant to catch a check that ignores the
  // limit, not to measure how exact it is.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  // Takes the hard formula away again, so the second check has only x = 9 to solve. An unknown
  // answer must not block later checks.
  s.pop(1);
  s.assert_formula(eq(d_x, bv8(9)));
  ASSERT_EQ(s.check_sat(), Result::SAT);
  EXPECT_EQ(value_of(s, d_x), 9u);
}

TEST_F(SolverTest, TerminatorStopsARunningCheck) {
  Options opts(d_models);
  // Only a safety net: the terminator must stop the check long before.
  opts.set(Option::TIME_LIMIT_PER, 20000u);
  // Stops at the first poll, after a few and after many, to reach different points of a running
  // check.
  for (uint64_t n : {1u, 5u, 50u}) {
    Orvane s(d_tm, opts);
    CountingTerminator t(n);
    s.configure_terminator(&t);
    s.push(1);
    s.assert_formula(hard_formula());
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(s.check_sat(), Result::UNKNOWN) << n;
    // Half of the 20 second limit, so a check ended by the time limit and not by the terminator
    // fails here.
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::seconds(10));
    // The terminator first answers true at poll n, so a check that it stopped has polled at least
    // n times.
    EXPECT_GE(t.polls(), n);
    s.pop(1);
    // The terminator would go on answering true and stop the next check as well, so it is detached
    // first.
    s.configure_terminator(nullptr);
    s.assert_formula(mk(Kind::BV_ULT, {d_x, bv8(2)}));
    s.assert_formula(mk(Kind::BV_UGT, {d_x, bv8(0)}));
    ASSERT_EQ(s.check_sat(), Result::SAT) << n;
    EXPECT_EQ(value_of(s, d_x), 1u);
  }
}

TEST_F(SolverTest, CallersSatSolverReplacesTheBuiltInOne) {
  // Declared before the solver, so the log is still there when the SAT solver that refers to it is
  // destroyed.
  CountingFactory factory;
  Orvane s(d_tm, factory, d_models);
  // The engine asks for its solver while the solver is built.
  EXPECT_EQ(factory.d_log.solvers, 1u);
  s.assert_formula(eq(mk(Kind::BV_MUL, {d_x, d_x}), bv8(49)));
  s.assert_formula(mk(Kind::BV_ULT, {d_x, bv8(130)}));
  ASSERT_EQ(s.check_sat(), Result::SAT);
  uint64_t x = value_of(s, d_x);
  EXPECT_EQ((x * x) % 256, 49u);
  // The squares equal to 49 modulo 256 are those of 7, 121, 135 and 249, and the bound of 130
  // leaves the first two. For example, 121 * 121 = 14641 = 57 * 256 + 49.
  EXPECT_TRUE(x == 7 || x == 121) << x;
  EXPECT_GT(factory.d_log.solves, 0u);
  EXPECT_GT(factory.d_log.terminator_calls, 0u);
  // Remembered so that the later comparison shows that checks under assumptions reach the caller's
  // solver too.
  uint64_t solves = factory.d_log.solves;
  EXPECT_EQ(s.check_sat({eq(d_x, bv8(7)), eq(d_x, bv8(8))}), Result::UNSAT);
  EXPECT_EQ(s.check_sat({mk(Kind::BV_UGT, {d_x, bv8(7)})}), Result::SAT);
  EXPECT_GT(factory.d_log.solves, solves);
  // With x > 7 assumed, 121 is the only solution left.
  EXPECT_EQ(value_of(s, d_x), 121u);

  // Terminators are passed on to the caller's solvers.
  CountingTerminator t(1);
  s.configure_terminator(&t);
  s.assert_formula(hard_formula());
  // No time limit is set in this test, so the unknown answer has to come from the terminator,
  // which says stop at its first poll.
  EXPECT_EQ(s.check_sat(), Result::UNKNOWN);
  EXPECT_GE(t.polls(), 1u);
}

TEST_F(SolverTest, FactoryWithoutTerminatorSupport) {
  CountingFactory factory(false);
  Orvane s(d_tm, factory, d_models);
  const std::string msg = "terminator not supported in configured SAT solver";
  CountingTerminator t(1);
  // Compared without detail_of, since this message has no frame. Null is refused like a real
  // terminator.
  EXPECT_EQ(error_of([&]() { s.configure_terminator(&t); }), msg);
  EXPECT_EQ(error_of([&]() { s.configure_terminator(nullptr); }), msg);
  s.assert_formula(eq(d_x, mk(Kind::BV_ADD, {d_y, bv8(1)})));
  ASSERT_EQ(s.check_sat(), Result::SAT);
  // The engine may still call the solver with null, but nothing else, when the factory denies
  // support.
  EXPECT_EQ(factory.d_log.terminator_calls,
            factory.d_log.null_terminator_calls);
  EXPECT_GT(factory.d_log.null_terminator_calls, 0u);

  Options limited(d_models);
  // A time limit needs a terminator to stop the solver. The conflict shows up in the check and not
  // at construction, and the second check must fail in the same way as the first.
  limited.set(Option::TIME_LIMIT_PER, 1000u);
  Orvane l(d_tm, factory, limited);
  l.assert_formula(eq(d_x, bv8(1)));
  EXPECT_EQ(error_of([&]() { l.check_sat(); }), msg);
  EXPECT_EQ(error_of([&]() { l.check_sat(); }), msg);
}

TEST_F(SolverTest, FactoryRefusals) {
  CountingFactory null_factory(true, true);
  std::string msg = error_of([&]() { Orvane s(d_tm, null_factory, d_models); });
  EXPECT_NE(msg.find("SAT solver factory returned a null solver"),
            std::string::npos)
      << msg;
  // A null solver is reported as a refused constructor call, with the usual frame.
  EXPECT_EQ(msg.rfind("invalid call to '", 0), 0u) << msg;

  // This factory returns working solvers, so the refusal below is due to the interpolation option
  // alone.
  CountingFactory factory;
  Options opts;
  opts.set(Option::PRODUCE_INTERPOLANTS, 1u);
  msg = error_of([&]() { Orvane s(d_tm, factory, opts); });
  EXPECT_NE(msg.find("', interpolant generation not supported with external "
                     "SAT solver factory"),
            std::string::npos)
      << msg;
}

TEST_F(SolverTest, ThrowingSolveLeavesNoAssumptionBehind) {
  CountingFactory factory;
  Orvane s(d_tm, factory, d_models);
  s.assert_formula(mk(Kind::BV_ULT, {d_x, bv8(10)}));
  // Set after construction and read through the shared log, so it affects the SAT solver that
  // already exists.
  factory.d_log.throw_at_solve = 1;
  EXPECT_EQ(error_of([&]() { s.check_sat({eq(d_x, bv8(3))}); }),
            "SAT solver failure");
  // The assumption level is closed by the next change of state.
  s.push(0);
  EXPECT_EQ(s.get_assertions().size(), 1u);
  factory.d_log.throw_at_solve = 0;
  // x = 4 would be unsat if x = 3 from the failed check had stayed behind, either in the solver's
  // own list or in the SAT solver.
  ASSERT_EQ(s.check_sat({eq(d_x, bv8(4))}), Result::SAT);
  EXPECT_EQ(value_of(s, d_x), 4u);
  EXPECT_EQ(s.check_sat(), Result::SAT);
  EXPECT_EQ(s.check_sat({eq(d_x, bv8(11))}), Result::UNSAT);
}

TEST_F(SolverTest, ModelCheckCatchesAWrongModel) {
  CountingFactory factory;
  Options opts(d_models);
  opts.set(Option::CHECK_MODEL, 1u);
  Orvane s(d_tm, factory, opts);
  s.assert_formula(eq(mk(Kind::BV_MUL, {d_x, d_y}), bv8(35)));
  s.assert_formula(mk(Kind::BV_UGT, {d_x, bv8(1)}));
  s.assert_formula(mk(Kind::BV_UGT, {d_y, bv8(1)}));
  // First a check with honest values: it shows that the model check accepts a right model, so the
  // later failure is due to the inverted values.
  ASSERT_EQ(s.check_sat(), Result::SAT);
  // A SAT solver that reports inverted values gives a wrong model, which
  // the model check must refuse.
  factory.d_log.lie = true;
  s.assert_formula(mk(Kind::BV_ULT, {d_x, d_y}));
  EXPECT_EQ(error_of([&]() { s.check_sat(); }), "model check failed");
}

/** Runs failing checks from a destructor while an exception propagates. */
struct CallsOnUnwind {
  Orvane &s;
  Result &result;
  std::vector<Term> &core;
  // Each of these calls breaks a rule: no level is open, the terms are null and cores are not
  // enabled. An exception leaving a destructor during unwinding would end the program, so the
  // calls have to return without throwing. The results go through references because this object
  // is gone when the test looks at them.
  ~CallsOnUnwind() {
    s.pop(3);
    result = s.check_sat({Term()});
    core = s.get_unsat_core();
    s.assert_formula(Term());
  }
};

TEST_F(SolverTest, FailedChecksDuringUnwindingReturnAtOnce) {
  Orvane s(d_tm, d_models);
  s.assert_formula(eq(d_x, bv8(1)));
  ASSERT_EQ(s.check_sat(), Result::SAT);
  // Start values that differ from the expected results, so the test notices if the calls in the
  // destructor write nothing back.
  Result result = Result::SAT;
  std::vector<Term> core{d_x};
  try {
    // Built before the throw, so its destructor runs while the exception is on its way to the
    // handler.
    CallsOnUnwind calls{s, result, core};
    throw std::runtime_error("first");
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), "first");
  }
  EXPECT_EQ(result, Result::UNKNOWN);
  EXPECT_TRUE(core.empty());
  // Nothing was popped, solved or asserted: the last answer still stands.
  EXPECT_EQ(value_of(s, d_x), 1u);
  EXPECT_EQ(s.get_assertions().size(), 1u);
}

TEST_F(SolverTest, PrintFormula) {
  Orvane s(d_tm, d_models);
  s.assert_formula(
      mk(Kind::NOT, {mk(Kind::NOT, {mk(Kind::BV_ULT, {d_x, d_y})})}));
  std::ostringstream first;
  s.print_formula(first);
  // Before any simplification the assertion is printed as it was given, with its double negation.
  EXPECT_NE(first.str().find("(not"), std::string::npos) << first.str();
  EXPECT_NE(first.str().find("(check-sat)"), std::string::npos);
  // Repeated prints, across levels, print the current assertions each time.
  for (int i = 0; i < 3; ++i) {
    s.push(1);
    s.assert_formula(eq(d_y, bv8(7)));
    std::ostringstream inner;
    s.print_formula(inner, "smt2");
    EXPECT_NE(inner.str().find("(push 1)"), std::string::npos) << inner.str();
    s.pop(1);
    std::ostringstream again;
    s.print_formula(again, "smt2");
    // Identical text shows that neither printing nor the popped level leaves a trace in what is
    // printed later.
    EXPECT_EQ(again.str(), first.str());
  }
  std::ostringstream btor;
  s.print_formula(btor, "btor2");
  EXPECT_NE(btor.str().find("constraint"), std::string::npos) << btor.str();

  // After simplify() the preprocessed assertions are printed.
  s.simplify();
  std::ostringstream simplified;
  s.print_formula(simplified);
  EXPECT_EQ(simplified.str().find("(not"), std::string::npos)
      << simplified.str();
  EXPECT_NE(simplified.str().find("(assert (bvult x y))"), std::string::npos)
      << simplified.str();
  EXPECT_EQ(s.check_sat(), Result::SAT);
}

TEST_F(SolverTest, PrintFormulaPushLevels) {
  // The printed script opens each scope with the count it was pushed with,
  // also after a pop that took part of a push.
  struct Step {
    int push;  // levels pushed before the assertion; negative: popped
    uint64_t value;
  };
  struct Case {
    std::vector<Step> steps;
    std::vector<std::string> lines;
  };
  // In the third case 3 + 1 - 2 = 2 levels stay open. The assertions at levels 3 and 4 are gone,
  // and the first push is printed with the 2 levels left of its 3. In the last case a push of 0
  // levels prints no push line.
  const Case cases[] = {
      {{{2, 1}}, {"(push 2)", "(assert (= x #b00000001))"}},
      {{{1, 1}, {1, 2}},
       {"(push 1)", "(assert (= x #b00000001))", "(push 1)",
        "(assert (= x #b00000010))"}},
      {{{3, 1}, {1, 2}, {-2, 3}}, {"(push 2)", "(assert (= x #b00000011))"}},
      {{{0, 1}, {1, 2}},
       {"(assert (= x #b00000001))", "(push 1)", "(assert (= x #b00000010))"}},
  };
  for (const Case &c : cases) {
    Orvane s(d_tm, d_models);
    for (const Step &step : c.steps) {
      if (step.push >= 0) {
        s.push(static_cast<uint32_t>(step.push));
      } else {
        s.pop(static_cast<uint32_t>(-step.push));
      }
      s.assert_formula(eq(d_x, bv8(step.value)));
    }
    std::ostringstream out;
    s.print_formula(out);
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) {
      // Keeps only the lines that show scopes and assertions, in order, so the rest of the script
      // may change without breaking this test.
      if (line.rfind("(push", 0) == 0 || line.rfind("(assert", 0) == 0) {
        lines.push_back(line);
      }
    }
    EXPECT_EQ(lines, c.lines) << out.str();
  }
}

TEST_F(SolverTest, SimplifyTermAndStatistics) {
  Orvane s(d_tm, d_models);
  Term b = d_tm.mk_const(d_bool, "b");
  // The result has to equal the term b itself, not just mean the same.
  EXPECT_EQ(s.simplify(mk(Kind::NOT, {mk(Kind::NOT, {b})})), b);
  EXPECT_TRUE(s.simplify(mk(Kind::AND, {b, mk(Kind::NOT, {b})})).is_false());
  s.assert_formula(mk(Kind::BV_ULT, {d_x, d_y}));
  ASSERT_EQ(s.check_sat(), Result::SAT);
  std::map<std::string, std::string> stats = s.statistics();
  // Only the presence of these entries is tested, as time and memory differ from run to run.
  EXPECT_EQ(stats.count("solving_context::time_solve"), 1u);
  EXPECT_EQ(stats.count("solving_context::max_memory"), 1u);
}

TEST_F(SolverTest, OptionsAreCopiedAtConstruction) {
  Options opts;
  Orvane s(d_tm, opts);
  // Comes too late for s, which keeps the options it was built with, so the value query below is
  // still refused after a sat answer.
  opts.set(Option::PRODUCE_MODELS, 1u);
  s.assert_formula(eq(d_x, bv8(1)));
  ASSERT_EQ(s.check_sat(), Result::SAT);
  EXPECT_EQ(detail_of([&]() { s.get_value(d_x); }),
            "model production not enabled");
}

TEST_F(SolverTest, InterpolantArgumentChecks) {
  Options opts;
  opts.set(Option::PRODUCE_INTERPOLANTS, 1u);
  // A pointer lets construction happen inside the try block while the solver is used after it. If
  // the constructor throws, the test is skipped and not failed.
  std::unique_ptr<Orvane> s;
  try {
    s = std::make_unique<Orvane>(d_tm, opts);
  } catch (const Exception &e) {
    GTEST_SKIP() << "interpolants not available: " << e.msg();
  }
  Term a = eq(d_x, bv8(1));
  Term b = eq(d_x, bv8(2));
  s->assert_formula(a);
  // No check has been made yet, so this fails on the state although the argument is an asserted
  // formula.
  EXPECT_EQ(detail_of([&]() { s->get_interpolant({a}); }),
            "cannot get interpolant if input formula is not unsat");
  s->assert_formula(b);
  ASSERT_EQ(s->check_sat(), Result::UNSAT);
  EXPECT_EQ(detail_of([&]() { s->get_interpolant({}); }),
            "expected non-empty set of A formulas as argument to "
            "get-interpolant");
  EXPECT_EQ(detail_of([&]() { s->get_interpolant({eq(d_y, bv8(0))}); }),
            " assertion at position 0 is not currently asserted");
  // Both numbers count from 0, and the position starts again in each partition: d_x is the second
  // term of the second partition.
  EXPECT_EQ(detail_of([&]() {
              s->get_interpolants({{a}, {b, d_x}});
            }),
            " assertion at position 1 in partition 1 is not currently "
            "asserted");
}

}  // namespace
}  // namespace orvane
