#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "orvane/orvane.h"
#include "util/stop_at.h"

namespace orvane {
namespace {

using vexa::test::StopAt;

/**
 * A check stopped anywhere leaves nothing that a later check trusts: the
 * check repeated on the same solver answers as a fresh solver does, and
 * every model it gives satisfies the assertions. Lemmas of the abstraction
 * module that were accepted but not yet registered when the stop came are
 * the case that once went wrong: they were dropped, and the lemma caches
 * refused them when they were sent again.
 */
class StoppedCheckTest : public ::testing::Test {
 public:
  /** Assertions; those from index `push_at` on are asserted one level
   * up. */
  struct Problem {
    std::vector<Term> assertions;
    size_t push_at;
  };
  using Formula = std::function<Problem(TermManager &)>;

  struct Config {
    const char *name;
    /** The value of "bv-solver". */
    const char *engine;
  };

 protected:
  static Term mk(TermManager &tm,
                 Kind k,
                 const std::vector<Term> &args,
                 const std::vector<uint64_t> &indices = {}) {
    return tm.mk_term(k, args, indices);
  }
  static Term bv(TermManager &tm, uint64_t width, uint64_t value) {
    return tm.mk_bv_value_uint64(tm.mk_bv_sort(width), value);
  }

  /** x * y = c with 1 < x, y < 2^8, at a width of at least 16 bits: unsat
   * for the prime 251, sat for 251 * 241. */
  static std::vector<Term> product(TermManager &tm,
                                   uint64_t width,
                                   uint64_t c) {
    Sort s = tm.mk_bv_sort(width);
    Term x = tm.mk_const(s, "x");
    Term y = tm.mk_const(s, "y");
    Term one = bv(tm, width, 1), bound = bv(tm, width, 256);
    return {
        mk(tm, Kind::BV_ULT, {one, x}), mk(tm, Kind::BV_ULT, {x, bound}),
        mk(tm, Kind::BV_ULT, {one, y}), mk(tm, Kind::BV_ULT, {y, bound}),
        mk(tm, Kind::EQUAL, {mk(tm, Kind::BV_MUL, {x, y}), bv(tm, width, c)})};
  }

  /** Three equations a*x + b*y + c*z = d; with `planted` the right-hand
   * sides are those of x = 5, y = 7, z = 11 (sat), else unsat (already
   * modulo 2^8). */
  static std::vector<Term> linear_system(TermManager &tm,
                                         uint64_t width,
                                         bool planted) {
    Sort s = tm.mk_bv_sort(width);
    Term x = tm.mk_const(s, "x"), y = tm.mk_const(s, "y"),
         z = tm.mk_const(s, "z");
    const uint64_t coeffs[3][4] = {
        {3, 5, 7, 11}, {13, 17, 19, 23}, {29, 31, 37, 41}};
    std::vector<Term> res;
    for (const auto &c : coeffs) {
      auto term = [&](uint64_t k, const Term &v) {
        return mk(tm, Kind::BV_MUL, {bv(tm, width, k), v});
      };
      uint64_t rhs = planted ? c[0] * 5 + c[1] * 7 + c[2] * 11 : c[3];
      Term sum = mk(tm, Kind::BV_ADD,
                    {term(c[0], x),
                     mk(tm, Kind::BV_ADD, {term(c[1], y), term(c[2], z)})});
      res.push_back(mk(tm, Kind::EQUAL, {sum, bv(tm, width, rhs)}));
    }
    return res;
  }

  static Options options(const Config &c) {
    Options opts;
    opts.set(Option::PRODUCE_MODELS, 1u);
    opts.set(Option::BV_SOLVER, std::string(c.engine));
    // Abstraction at modest widths, so that many stop points are cheap.
    opts.set(Option::ABSTRACTION_BV_SIZE, 8u);
    return opts;
  }

  /** Whether every assertion holds under the solver's model: the
   * constants replaced by their values, the assertion must simplify to
   * true. */
  static bool model_holds(TermManager &tm,
                          Orvane &s,
                          const std::vector<Term> &assertions,
                          const std::vector<Term> &consts) {
    std::unordered_map<Term, Term> values;
    for (const Term &c : consts) {
      values.emplace(c, s.get_value(c));
    }
    Orvane eval(tm);
    for (const Term &a : assertions) {
      Term t = eval.simplify(tm.substitute_term(a, values));
      if (!t.is_true()) {
        return false;
      }
    }
    return true;
  }

  /** The free constants of `assertions`. */
  static std::vector<Term> consts_of(const std::vector<Term> &assertions) {
    std::vector<Term> res, visit(assertions.begin(), assertions.end());
    while (!visit.empty()) {
      Term t = visit.back();
      visit.pop_back();
      if (t.is_const()) {
        bool seen = false;
        for (const Term &c : res) {
          seen = seen || c == t;
        }
        if (!seen) {
          res.push_back(t);
        }
        continue;
      }
      for (size_t i = 0; i < t.num_children(); ++i) {
        visit.push_back(t[i]);
      }
    }
    return res;
  }

  /**
   * For every stop point k from 1 to the polls of an unstopped check: a
   * fresh solver's first check stops at its k-th poll; with the
   * bit-blasting engine the check repeated without a stop must answer
   * `expected`, with local search two more checks of `budget` polls each
   * may answer unknown. No answer may contradict `expected`, and every
   * model must satisfy the assertions.
   */
  void sweep(const Config &c,
             const Formula &formula,
             Result expected,
             uint64_t budget) {
    TermManager tm;
    Problem p = formula(tm);
    const std::vector<Term> &assertions = p.assertions;
    std::vector<Term> consts = consts_of(assertions);
    auto assert_all = [&p](Orvane &s) {
      for (size_t i = 0; i < p.assertions.size(); ++i) {
        if (i == p.push_at) {
          s.push(1);
        }
        s.assert_formula(p.assertions[i]);
      }
    };
    bool complete = std::string(c.engine) == "bitblast";
    uint64_t total;
    {
      Orvane fresh(tm, options(c));
      StopAt term;
      term.stop_at(complete ? std::numeric_limits<uint64_t>::max() : budget);
      fresh.configure_terminator(&term);
      assert_all(fresh);
      Result res = fresh.check_sat();
      total = term.polls();
      if (complete) {
        ASSERT_EQ(res, expected) << c.name;
      }
    }
    uint64_t wrong = 0;
    for (uint64_t k = 1; k <= total; ++k) {
      Orvane s(tm, options(c));
      StopAt term;
      s.configure_terminator(&term);
      assert_all(s);
      for (uint64_t round = 0; round < (complete ? 2 : 3); ++round) {
        if (round == 0) {
          term.stop_at(k);
        } else if (complete) {
          term.never();
        } else {
          term.stop_at(budget);
        }
        Result res = s.check_sat();
        bool bad = false;
        if (res == Result::SAT) {
          bad = expected != Result::SAT ||
                !model_holds(tm, s, assertions, consts);
        } else if (res == Result::UNSAT) {
          bad = expected != Result::UNSAT;
        } else {
          bad = round > 0 && complete;
        }
        if (bad) {
          ++wrong;
          ADD_FAILURE() << c.name << ": stopped at poll " << k << " of "
                        << total << ", check " << round + 1 << " answered "
                        << res << ", expected " << expected;
          break;
        }
      }
      if (wrong >= 3) {
        break;
      }
    }
  }
};

// Abstraction is on by default.
const StoppedCheckTest::Config bitblast{"bitblast", "bitblast"};
const StoppedCheckTest::Config prop{"prop", "prop"};
const StoppedCheckTest::Config preprop{"preprop", "preprop"};

TEST_F(StoppedCheckTest, RepeatedCheckAfterAStopAnywhere) {
  // Wide enough that registering a lemma bit-blasts long enough to be
  // stopped.
  const uint64_t w = 28;
  // Local search on an unsat formula never ends: its checks get this many
  // polls.
  const uint64_t budget = 60;
  auto at_level_0 = [](std::vector<Term> assertions) {
    size_t n = assertions.size();
    return Problem{std::move(assertions), n};
  };
  Formula prime = [&](TermManager &tm) {
    return at_level_0(product(tm, w, 251));
  };
  Formula semiprime = [&](TermManager &tm) {
    return at_level_0(product(tm, w, 251 * 241));
  };
  Formula unsat = [&](TermManager &tm) {
    return at_level_0(linear_system(tm, w, false));
  };
  Formula planted = [&](TermManager &tm) {
    return at_level_0(linear_system(tm, w, true));
  };
  // x = y + 1 makes preprocessing substitute x; a stop before the next
  // level left that level's assertions to the engine with x free.
  Formula substituted = [](TermManager &tm) {
    Sort s = tm.mk_bv_sort(8);
    Term x = tm.mk_const(s, "x"), y = tm.mk_const(s, "y");
    Term sum = mk(tm, Kind::BV_ADD, {y, bv(tm, 8, 1)});
    return Problem{
        {mk(tm, Kind::EQUAL, {x, sum}),
         mk(tm, Kind::BV_SGT,
            {mk(tm, Kind::BV_SDIV, {x, y}), mk(tm, Kind::BV_SUB, {y, x})}),
         mk(tm, Kind::EQUAL,
            {mk(tm, Kind::BV_RORI, {x}, {3}), mk(tm, Kind::BV_NEG, {y})})},
        1};
  };
  struct Case {
    Config config;
    Formula formula;
    Result expected;
  } cases[] = {
      {bitblast, prime, Result::UNSAT},
      {bitblast, semiprime, Result::SAT},
      {prop, unsat, Result::UNSAT},
      {preprop, unsat, Result::UNSAT},
      {prop, planted, Result::SAT},
      {preprop, planted, Result::SAT},
      {bitblast, substituted, Result::UNSAT},
  };
  for (const Case &c : cases) {
    sweep(c.config, c.formula, c.expected, budget);
  }
}

}  // namespace
}  // namespace orvane
