#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "orvane/orvane.h"
#include "solver/fp/symfpu_nm.h"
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
    /** Whether unsat cores are on: assertions become assumptions. */
    bool cores = false;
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
    opts.set(Option::PRODUCE_UNSAT_CORES, c.cores);
    return opts;
  }

  /** Whether `core` is a subset of `assertions` that a fresh solver
   * without cores finds unsat. */
  static bool core_holds(TermManager &tm,
                         const std::vector<Term> &core,
                         const std::vector<Term> &assertions) {
    Orvane s(tm);
    for (const Term &t : core) {
      bool asserted = false;
      for (const Term &a : assertions) {
        asserted = asserted || a == t;
      }
      if (!asserted) {
        return false;
      }
      s.assert_formula(t);
    }
    return s.check_sat() == Result::UNSAT;
  }

  /** `t` with its constants replaced by `values` and every application
   * of a function value (a lambda) reduced. */
  static Term instantiate(TermManager &tm,
                          const Term &t,
                          const std::unordered_map<Term, Term> &values) {
    if (t.is_const()) {
      return values.at(t);
    }
    if (t.num_children() == 0) {
      return t;
    }
    std::vector<Term> args;
    for (size_t i = 0; i < t.num_children(); ++i) {
      args.push_back(instantiate(tm, t[i], values));
    }
    if (t.kind() != Kind::APPLY || args[0].kind() != Kind::LAMBDA) {
      return mk(tm, t.kind(), args, t.indices());
    }
    Term f = args[0];
    for (size_t i = 1; i < args.size(); ++i) {
      f = tm.substitute_term(f[1], {{f[0], args[i]}});
    }
    return f;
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
      Term t = eval.simplify(instantiate(tm, a, values));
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
   * Moves this thread's count of the terms that the floating-point
   * adapters build so that they next ask the terminator at their `n`-th
   * term from now (1 <= n <= their poll interval). Returns false if `n`
   * exceeds the interval.
   */
  static bool align_word_blast_poll(uint64_t n) {
    StopAt count;
    vexa::fp::SymFpuNM::PollScope scope(&count);
    while (count.polls() == 0) {
      vexa::fp::SymFpuNM::poll();
    }
    uint64_t interval = 0;
    while (count.polls() == 1) {
      vexa::fp::SymFpuNM::poll();
      ++interval;
    }
    for (uint64_t i = n; i < interval; ++i) {
      vexa::fp::SymFpuNM::poll();
    }
    return n <= interval;
  }

  /**
   * For every stop point k from 1 to the polls of an unstopped check: a
   * fresh solver's first check stops at its k-th poll; with the
   * bit-blasting engine the check repeated without a stop must answer
   * `expected`, with local search two more checks of `budget` polls each
   * may answer unknown. No answer may contradict `expected`, every
   * model must satisfy the assertions and every unsat core must be unsat.
   * The solvers of one sweep share the process, and with it whatever
   * outlives a solver.
   *
   * The floating-point adapters ask the terminator once per so many terms,
   * at a count kept per thread, so which of their terms a stop point hits
   * depends on the solvers before. With a `term_step`, the first check
   * also stops at every `term_step`-th term of the first word-blasting
   * round in turn.
   */
  void sweep(const Config &c,
             const Formula &formula,
             Result expected,
             uint64_t budget,
             uint64_t term_step = 0) {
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
    Options opts = options(c);
    if (term_step > 0) {
      // For the message that names where a check stopped.
      opts.set(Option::VERBOSITY, 1u);
    }
    uint64_t total;
    {
      Orvane fresh(tm, opts);
      StopAt term;
      term.stop_at(complete ? std::numeric_limits<uint64_t>::max() : budget);
      fresh.configure_terminator(&term);
      assert_all(fresh);
      testing::internal::CaptureStderr();
      Result res = fresh.check_sat();
      testing::internal::GetCapturedStderr();
      total = term.polls();
      if (complete) {
        ASSERT_EQ(res, expected) << c.name;
      }
    }
    uint64_t wrong = 0;
    // A fresh solver whose first check stops at poll k; true if that check
    // stopped while word-blasting.
    auto stopped_at = [&](uint64_t k, const std::string &where) {
      Orvane s(tm, opts);
      StopAt term;
      s.configure_terminator(&term);
      assert_all(s);
      bool word_blasting = false;
      for (uint64_t round = 0; round < (complete ? 2 : 3); ++round) {
        if (round == 0) {
          term.stop_at(k);
        } else if (complete) {
          term.never();
        } else {
          term.stop_at(budget);
        }
        testing::internal::CaptureStderr();
        Result res = s.check_sat();
        std::string log = testing::internal::GetCapturedStderr();
        if (round == 0) {
          word_blasting = log.find("while word-blasting") != std::string::npos;
        }
        bool bad = false;
        if (res == Result::SAT) {
          bad = expected != Result::SAT ||
                !model_holds(tm, s, assertions, consts);
        } else if (res == Result::UNSAT) {
          bad = expected != Result::UNSAT ||
                (c.cores && !core_holds(tm, s.get_unsat_core(), assertions));
        } else {
          bad = round > 0 && complete;
        }
        if (bad) {
          ++wrong;
          ADD_FAILURE() << c.name << ": stopped at poll " << k << " of "
                        << total << where << ", check " << round + 1
                        << " answered " << res << ", expected " << expected;
          break;
        }
      }
      return word_blasting;
    };
    for (uint64_t k = 1; k <= total && wrong < 3; ++k) {
      stopped_at(k, "");
    }
    if (term_step == 0 || wrong >= 3) {
      return;
    }
    // The poll at which word-blasting asks first; it stays where it is
    // when the count moves.
    uint64_t k = 1;
    for (; k <= total; ++k) {
      ASSERT_TRUE(align_word_blast_poll(1));
      if (stopped_at(k, ", at the first term")) {
        break;
      }
    }
    ASSERT_LE(k, total) << c.name << ": no stop while word-blasting";
    uint64_t n = 1 + term_step;
    for (; wrong < 3 && align_word_blast_poll(n); n += term_step) {
      if (!stopped_at(k, ", at term " + std::to_string(n))) {
        break;
      }
    }
    // Well more than the terms of one validity constraint.
    EXPECT_GT(n, 200u) << c.name;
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

// Floating-point constants, array reads and function applications of
// floating-point sort each get a validity constraint when first
// word-blasted. A stop while one was built left the form without it, and
// a later check took the form as complete: it answered with values that
// are no encoding of the format.
TEST_F(StoppedCheckTest, FloatingPointArraysFunctionsWithCores) {
  // Local search answers nothing here; the bit-blasting engine with and
  // without cores (which make the assertions assumptions).
  const Config configs[] = {{"bitblast+cores", "bitblast", true},
                            {"bitblast", "bitblast", false}};
  struct Consts {
    Sort f;
    Term f0, f1, f2, rm, b, i, j, a, g, h;
  };
  // Over (2,4) floats.
  auto consts = [](TermManager &tm) {
    Sort f = tm.mk_fp_sort(2, 4), b6 = tm.mk_bv_sort(6), b2 = tm.mk_bv_sort(2);
    return Consts{f,
                  tm.mk_const(f, "f0"),
                  tm.mk_const(f, "f1"),
                  tm.mk_const(f, "f2"),
                  tm.mk_const(tm.mk_rm_sort(), "rm"),
                  tm.mk_const(b6, "b"),
                  tm.mk_const(b2, "i"),
                  tm.mk_const(b2, "j"),
                  tm.mk_const(tm.mk_array_sort(b2, f), "a"),
                  tm.mk_const(tm.mk_fun_sort({f}, b6), "g"),
                  tm.mk_const(tm.mk_fun_sort({b6}, f), "h")};
  };
  // f0 infinite, f2 - f1 <= -b, a[i] = f1, g(f2) = b; with a[j] = f2,
  // i = j and f1 < f2 one level up, unsat.
  auto sub = [&](TermManager &tm, bool sat) {
    Consts v = consts(tm);
    std::vector<Term> assertions{
        mk(tm, Kind::FP_IS_INF, {mk(tm, Kind::FP_NEG, {v.f0})}),
        mk(tm, Kind::FP_LEQ,
           {mk(tm, Kind::FP_SUB, {v.rm, v.f2, v.f1}),
            mk(tm, Kind::FP_NEG,
               {mk(tm, Kind::FP_TO_FP_FROM_BV, {v.b}, {2, 4})})}),
        mk(tm, Kind::EQUAL, {mk(tm, Kind::SELECT, {v.a, v.i}), v.f1}),
        mk(tm, Kind::EQUAL, {mk(tm, Kind::APPLY, {v.g, v.f2}), v.b})};
    size_t push_at = assertions.size();
    if (!sat) {
      assertions.push_back(
          mk(tm, Kind::EQUAL, {mk(tm, Kind::SELECT, {v.a, v.j}), v.f2}));
      assertions.push_back(mk(tm, Kind::EQUAL, {v.i, v.j}));
      assertions.push_back(mk(tm, Kind::FP_LT, {v.f1, v.f2}));
    }
    return Problem{assertions, push_at};
  };
  Formula sat = [&](TermManager &tm) { return sub(tm, true); };
  Formula unsat = [&](TermManager &tm) { return sub(tm, false); };
  // 0 < h(b) < a[i] <= the least subnormal: no float lies between, but
  // forms without their validity constraint do.
  Formula between = [&](TermManager &tm) {
    Consts v = consts(tm);
    Term least = tm.mk_fp_value(bv(tm, 1, 0), bv(tm, 2, 0), bv(tm, 3, 1));
    Term hb = mk(tm, Kind::APPLY, {v.h, v.b});
    Term ai = mk(tm, Kind::SELECT, {v.a, v.i});
    return Problem{
        {mk(tm, Kind::FP_LT, {tm.mk_fp_pos_zero(v.f), hb}),
         mk(tm, Kind::FP_LT, {hb, ai}), mk(tm, Kind::FP_LEQ, {ai, least})},
        1};
  };
  for (const Config &c : configs) {
    // Every 8th term: several stops in each validity constraint.
    sweep(c, sat, Result::SAT, 0, 8);
    sweep(c, unsat, Result::UNSAT, 0, 8);
    sweep(c, between, Result::UNSAT, 0, 8);
  }
}

}  // namespace
}  // namespace orvane
