#include "abstract/abstraction_module.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "orvane/orvane.h"

namespace vexa::abstract {
namespace {

using orvane::Kind;
using orvane::Option;
using orvane::Result;
using orvane::Term;

uint64_t stat(const std::map<std::string, std::string> &stats,
              const std::string &name) {
  auto it = stats.find(name);
  return it == stats.end() ? 0 : std::stoull(it->second);
}

/** The sum of the buckets of histogram `name`. */
uint64_t histogram_total(const std::map<std::string, std::string> &stats,
                         const std::string &name) {
  uint64_t total = 0;
  for (const auto &[key, value] : stats) {
    if (key.rfind(name + "::", 0) == 0) {
      total += std::stoull(value);
    }
  }
  return total;
}

class AbstractionModuleTest : public ::testing::Test {
 protected:
  Term bv(uint64_t w, uint64_t v) {
    return d_tm.mk_bv_value_uint64(d_tm.mk_bv_sort(w), v);
  }
  Term mk(Kind k, const std::vector<Term> &args) {
    return d_tm.mk_term(k, args);
  }
  Term cst(uint64_t w) { return d_tm.mk_const(d_tm.mk_bv_sort(w)); }
  /** Bit 0 of `t` is `bit`. */
  Term parity(Term t, uint64_t bit) {
    return mk(Kind::EQUAL,
              {d_tm.mk_term(Kind::BV_EXTRACT, {t}, {0, 0}), bv(1, bit)});
  }
  /** lo <= t <= hi, in a form that no substitution removes. */
  std::vector<Term> between(Term t, uint64_t w, uint64_t lo, uint64_t hi) {
    return {mk(Kind::BV_UGE, {t, bv(w, lo)}), mk(Kind::BV_ULE, {t, bv(w, hi)})};
  }
  /** The statistics of one check of `assertions` under `options`, whose
   * answer must be `expected`. */
  std::map<std::string, std::string> run(
      const std::vector<std::pair<Option, uint64_t>> &options,
      const std::vector<Term> &assertions,
      Result expected) {
    orvane::Options opts;
    opts.set(Option::PRODUCE_MODELS, true);
    for (const auto &[o, v] : options) {
      if (o == Option::ABSTRACTION_VALUE_LIMIT ||
          o == Option::ABSTRACTION_BV_SIZE ||
          o == Option::ABSTRACTION_ASSERT_REFS) {
        opts.set(o, v);
      } else {
        opts.set(o, v != 0);
      }
    }
    orvane::Orvane solver(d_tm, opts);
    for (const Term &a : assertions) {
      solver.assert_formula(a);
    }
    EXPECT_EQ(solver.check_sat(), expected);
    return solver.statistics();
  }
  orvane::TermManager d_tm;
};

/** The accepted lemmas of kind `name`. */
uint64_t lemmas(const std::map<std::string, std::string> &stats,
                const std::string &name) {
  return stat(stats, "solver::abstract::lemmas::" + name);
}

/** The accepted lemmas of the lists, all but the kinds the refinement
 * makes itself. */
uint64_t list_lemmas(const std::map<std::string, std::string> &stats) {
  uint64_t n = histogram_total(stats, "solver::abstract::lemmas");
  for (const char *k :
       {"MUL_VALUE", "UDIV_VALUE", "UREM_VALUE", "ADD_VALUE", "BITBLAST_FULL",
        "BITBLAST_INC", "BITBLAST_BV_MUL", "BITBLAST_BV_MUL_SQUARE",
        "BITBLAST_BV_UDIV", "BITBLAST_BV_UREM", "ITE_EXPAND", "ASSERTION"}) {
    n -= lemmas(stats, k);
  }
  return n;
}

// A factorisation problem: abstraction on and off agree, the model
// multiplies out, and the statistics name the lemmas by kind.
TEST_F(AbstractionModuleTest, WideMultiplicationByKind) {
  for (bool on : {true, false}) {
    for (uint64_t w : {32, 33, 64}) {
      orvane::Options opts;
      opts.set(Option::ABSTRACTION, on);
      opts.set(Option::PRODUCE_MODELS, true);
      opts.set(Option::CHECK_MODEL, true);
      orvane::Orvane solver(d_tm, opts);
      orvane::Sort s = d_tm.mk_bv_sort(w);
      Term x = d_tm.mk_const(s), y = d_tm.mk_const(s);
      Term prod = mk(Kind::BV_MUL, {x, y});
      solver.assert_formula(mk(Kind::EQUAL, {prod, bv(w, 143)}));
      solver.assert_formula(mk(Kind::BV_UGT, {x, bv(w, 1)}));
      solver.assert_formula(mk(Kind::BV_UGT, {y, bv(w, 1)}));
      ASSERT_EQ(solver.check_sat(), Result::SAT);
      EXPECT_EQ(solver.get_value(prod), bv(w, 143));
      auto stats = solver.statistics();
      bool abstracted = on && w >= 33;
      EXPECT_EQ(stat(stats, "solver::abstract::terms::total") > 0, abstracted)
          << w << " " << on;
      EXPECT_EQ(histogram_total(stats, "solver::abstract::lemmas") > 0,
                abstracted)
          << w << " " << on;
      if (abstracted) {
        EXPECT_EQ(stat(stats, "solver::abstract::terms::BV_MUL"),
                  stat(stats, "solver::abstract::terms::total"));
      }
    }
  }
}

// Division and remainder: the quotient and remainder by a constant pin the
// dividend; asking for another one is unsat, also after a pop.
TEST_F(AbstractionModuleTest, DivisionAndRemainderAnswers) {
  for (bool on : {true, false}) {
    orvane::Options opts;
    opts.set(Option::ABSTRACTION, on);
    opts.set(Option::PRODUCE_MODELS, true);
    opts.set(Option::CHECK_MODEL, true);
    orvane::Orvane solver(d_tm, opts);
    orvane::Sort s = d_tm.mk_bv_sort(48);
    Term x = d_tm.mk_const(s), y = d_tm.mk_const(s);
    Term q = mk(Kind::BV_UDIV, {x, y});
    Term r = mk(Kind::BV_UREM, {x, y});
    solver.assert_formula(mk(Kind::EQUAL, {q, bv(48, 123456)}));
    solver.assert_formula(mk(Kind::EQUAL, {r, bv(48, 418644)}));
    solver.assert_formula(mk(Kind::BV_ULT, {y, bv(48, 1000004)}));
    solver.assert_formula(mk(Kind::BV_UGT, {y, bv(48, 1000002)}));
    ASSERT_EQ(solver.check_sat(), Result::SAT) << on;
    EXPECT_EQ(solver.get_value(x), bv(48, 123456789012)) << on;
    solver.push();
    solver.assert_formula(mk(Kind::DISTINCT, {x, bv(48, 123456789012)}));
    EXPECT_EQ(solver.check_sat(), Result::UNSAT) << on;
    solver.pop();
    EXPECT_EQ(solver.check_sat(), Result::SAT) << on;
    if (on) {
      EXPECT_GT(stat(solver.statistics(), "solver::abstract::terms::total"),
                0u);
    }
  }
}

// An unsat core names only assertions asserted now, also when an earlier,
// popped assertion had the same processed form.
TEST_F(AbstractionModuleTest, UnsatCoreAfterPop) {
  orvane::Options opts;
  opts.set(Option::PRODUCE_UNSAT_CORES, true);
  opts.set(Option::CHECK_UNSAT_CORE, true);
  orvane::Orvane solver(d_tm, opts);
  orvane::Sort s = d_tm.mk_bv_sort(40);
  Term x = d_tm.mk_const(s), y = d_tm.mk_const(s), z = d_tm.mk_const(s);
  Term a1 = mk(Kind::EQUAL, {mk(Kind::BV_MUL, {x, y}), z});
  Term a2 = mk(Kind::EQUAL, {z, mk(Kind::BV_MUL, {y, x})});
  Term d = mk(Kind::DISTINCT, {mk(Kind::BV_MUL, {x, y}), z});
  solver.push();
  solver.assert_formula(a1);
  EXPECT_EQ(solver.check_sat(), Result::SAT);
  solver.pop();
  solver.push();
  solver.assert_formula(a2);
  solver.assert_formula(d);
  ASSERT_EQ(solver.check_sat(), Result::UNSAT);
  for (const Term &t : solver.get_unsat_core()) {
    EXPECT_TRUE(t == a2 || t == d) << t;
  }
}

// Nothing under a binder is abstracted.
TEST_F(AbstractionModuleTest, NoAbstractionUnderBinders) {
  orvane::Options opts;
  orvane::Orvane solver(d_tm, opts);
  orvane::Sort s = d_tm.mk_bv_sort(40);
  Term x = d_tm.mk_const(s);
  Term v = d_tm.mk_var(s);
  Term body = mk(Kind::EQUAL, {mk(Kind::BV_MUL, {v, x}), bv(40, 6)});
  solver.assert_formula(mk(Kind::EXISTS, {v, body}));
  solver.assert_formula(
      mk(Kind::FORALL,
         {v, mk(Kind::DISTINCT, {mk(Kind::BV_MUL, {v, x}), bv(40, 7)})}));
  // A contradiction that only the bit-vector solver finds ends the check
  // after registration, before quantifier lemmas (ground instances, which
  // may be abstracted) exist.
  Term y = d_tm.mk_const(s);
  solver.assert_formula(mk(Kind::BV_ULT, {x, y}));
  solver.assert_formula(mk(Kind::BV_ULT, {y, x}));
  EXPECT_EQ(solver.check_sat(), orvane::Result::UNSAT);
  EXPECT_EQ(stat(solver.statistics(), "solver::abstract::terms::total"), 0u);
}

// x even times s odd is never odd, and no value of x and s makes it so:
// with the lists off, a product of width w gets w / 8 value instantiations,
// one per round, and then its definition; with the lists on, a lemma of the
// lists settles it.
TEST_F(AbstractionModuleTest, ValueInstantiationLimit) {
  struct Case {
    uint64_t width, limit;
    bool value_only;
    uint64_t values;
  };
  for (const Case &c : {Case{64, 8, true, 8}, Case{33, 8, true, 4},
                        Case{64, 0, true, 0}, Case{64, 8, false, 0}}) {
    Term x = cst(c.width), s = cst(c.width);
    auto stats =
        run({{Option::ABSTRACTION_VALUE_ONLY, c.value_only},
             {Option::ABSTRACTION_VALUE_LIMIT, c.limit}},
            {parity(x, 0), parity(s, 1),
             mk(Kind::EQUAL, {mk(Kind::BV_MUL, {x, s}), bv(c.width, 12345)})},
            Result::UNSAT);
    std::string what = std::to_string(c.width) + " " + std::to_string(c.limit) +
                       " " + std::to_string(c.value_only);
    EXPECT_EQ(lemmas(stats, "MUL_VALUE"), c.values) << what;
    EXPECT_EQ(list_lemmas(stats) == 0, c.value_only) << what;
    EXPECT_EQ(lemmas(stats, "BITBLAST_BV_MUL"), c.value_only ? 1u : 0u) << what;
  }
}

// A square of 33 bits is never 2 modulo 4. Every value instantiation has
// equal operand values, so after the 4 of them the square lemma comes
// instead of the definition.
TEST_F(AbstractionModuleTest, SquareLemma) {
  Term x = cst(33), s = cst(33);
  auto stats =
      run({{Option::ABSTRACTION_VALUE_ONLY, 1}},
          {mk(Kind::BV_ULE, {x, s}), mk(Kind::BV_ULE, {s, x}),
           mk(Kind::EQUAL, {mk(Kind::BV_MUL, {x, s}), bv(33, 4 * 12345 + 2)})},
          Result::UNSAT);
  EXPECT_EQ(lemmas(stats, "MUL_VALUE"), 4u);
  EXPECT_EQ(lemmas(stats, "BITBLAST_BV_MUL_SQUARE"), 1u);
  EXPECT_EQ(lemmas(stats, "BITBLAST_BV_MUL"), 0u);
}

// Incremental bit-blasting, value instantiations off: a 64-bit sum that
// first differs in a low bit gets the 32 low bits (BITBLAST_INC), then all
// bits; a 32-bit product gets all its bits at once.
TEST_F(AbstractionModuleTest, IncrementalBitblast) {
  std::vector<std::pair<Option, uint64_t>> opts{
      {Option::ABSTRACTION_BVADD, 1},
      {Option::ABSTRACTION_INC_BITBLAST, 1},
      {Option::ABSTRACTION_VALUE_ONLY, 1},
      {Option::ABSTRACTION_VALUE_LIMIT, 0},
      {Option::ABSTRACTION_BV_SIZE, 32}};
  Term x = cst(64), s = cst(64);
  auto stats = run(opts,
                   {mk(Kind::BV_ULT, {x, bv(64, 1 << 20)}),
                    mk(Kind::BV_ULT, {s, bv(64, 1 << 20)}),
                    mk(Kind::EQUAL, {mk(Kind::BV_ADD, {x, s}),
                                     bv(64, (uint64_t(1) << 40) + 12345)})},
                   Result::UNSAT);
  EXPECT_EQ(lemmas(stats, "BITBLAST_INC"), 1u);
  EXPECT_EQ(lemmas(stats, "BITBLAST_FULL"), 1u);
  Term a = cst(32), b = cst(32);
  stats = run(opts,
              {parity(a, 0), parity(b, 1),
               mk(Kind::EQUAL, {mk(Kind::BV_MUL, {a, b}), bv(32, 12345)})},
              Result::UNSAT);
  EXPECT_EQ(stat(stats, "solver::abstract::terms::BV_MUL"), 1u);
  EXPECT_EQ(lemmas(stats, "BITBLAST_INC"), 0u);
  EXPECT_EQ(lemmas(stats, "BITBLAST_FULL"), 1u);
  EXPECT_EQ(lemmas(stats, "BITBLAST_BV_MUL"), 0u);
}

// One operand of a product is 4 (of a sum 0), bounded so that no
// substitution sees it, once as operand 0 and once as operand 1: the
// power-of-two lemma (the zero lemma) refutes it either way, in the
// exchanged order when needed. Eager refinement sends every violated lemma
// of the list in the first round, else one.
TEST_F(AbstractionModuleTest, OperandSwapAndEagerRefinement) {
  for (bool eager : {false, true}) {
    for (bool first : {false, true}) {
      Term a = cst(64), b = cst(64);
      Term four = first ? a : b, other = first ? b : a;
      std::vector<Term> as = between(four, 64, 4, 4);
      as.push_back(parity(other, 1));
      as.push_back(mk(Kind::BV_UGT, {other, bv(64, 1)}));
      as.push_back(
          mk(Kind::EQUAL, {mk(Kind::BV_MUL, {a, b}), bv(64, 4 * 12345 + 1)}));
      auto stats =
          run({{Option::ABSTRACTION_EAGER_REFINE, eager}}, as, Result::UNSAT);
      EXPECT_EQ(lemmas(stats, "MUL_POW2"), 1u) << eager << first;
      EXPECT_EQ(list_lemmas(stats), eager ? 3u : 1u) << eager << first;
    }
  }
  for (bool first : {false, true}) {
    Term a = cst(64), b = cst(64), p = cst(64);
    Term zero = first ? a : b, other = first ? b : a;
    auto stats =
        run({{Option::ABSTRACTION_BVADD, 1}},
            {mk(Kind::BV_ULT, {zero, p}), mk(Kind::BV_ULE, {p, bv(64, 1)}),
             mk(Kind::BV_UGT, {other, bv(64, 1000)}),
             mk(Kind::BV_ULT, {mk(Kind::BV_ADD, {a, b}), bv(64, 7)})},
            Result::UNSAT);
    EXPECT_EQ(lemmas(stats, "ADD_ZERO"), 1u) << first;
  }
}

// Abstracted ite terms: an ite whose then-branch already has its value is
// left alone; one that has another value gets its lemma at once, and the
// value instantiation buffered for a product in that round is dropped.
TEST_F(AbstractionModuleTest, IteRefinementAndDroppedBuffer) {
  for (bool consistent : {true, false}) {
    Term p = cst(40), q = cst(40), a = cst(40), b = cst(40), y = cst(40);
    Term c = mk(Kind::BV_ULT, {p, q});
    std::vector<Term> as{mk(Kind::BV_ULE, {p, bv(40, 5)}),
                         mk(Kind::BV_UGE, {q, bv(40, 10)}),
                         mk(Kind::EQUAL, {mk(Kind::ITE, {c, a, b}), y})};
    if (consistent) {
      as.push_back(mk(Kind::BV_ULE, {a, y}));
      as.push_back(mk(Kind::BV_ULE, {y, a}));
    } else {
      // Unsat once the ite is refined; the product is never consistent.
      Term m = cst(40), n = cst(40);
      as.push_back(mk(Kind::BV_UGT, {a, y}));
      as.push_back(parity(m, 0));
      as.push_back(parity(n, 1));
      as.push_back(mk(Kind::EQUAL, {mk(Kind::BV_MUL, {m, n}), bv(40, 12345)}));
    }
    auto stats =
        run({{Option::ABSTRACTION_ITE, 1}, {Option::ABSTRACTION_VALUE_ONLY, 1}},
            as, consistent ? Result::SAT : Result::UNSAT);
    EXPECT_EQ(stat(stats, "solver::abstract::terms::ITE"), 1u);
    EXPECT_EQ(lemmas(stats, "ITE_EXPAND"), consistent ? 0u : 1u);
    EXPECT_EQ(lemmas(stats, "MUL_VALUE"), 0u);
    EXPECT_EQ(stat(stats, "solver::abstract::num_checks"), 1u);
  }
}

// Assertion abstraction: the first model violates the abstracted
// assertions; with one refinement per round each takes a round of its own,
// else they all go in the first.
TEST_F(AbstractionModuleTest, AssertionRefinementsPerRound) {
  for (uint64_t refs : {1, 100}) {
    std::vector<Term> as;
    for (uint64_t i = 0; i < 4; ++i) {
      Term x = cst(16);
      as.push_back(mk(Kind::EQUAL,
                      {mk(Kind::BV_AND, {x, bv(16, 0xff)}), bv(16, 0x12 + i)}));
    }
    auto stats = run({{Option::ABSTRACTION_ASSERT, 1},
                      {Option::ABSTRACTION_ASSERT_REFS, refs}},
                     as, Result::SAT);
    uint64_t n = lemmas(stats, "ASSERTION");
    EXPECT_GE(n, 4u) << refs;
    EXPECT_EQ(stat(stats, "solver::abstract::num_checks"),
              refs == 1 ? n + 1 : 2u)
        << refs;
  }
}

}  // namespace
}  // namespace vexa::abstract
