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
  orvane::TermManager d_tm;
};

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

}  // namespace
}  // namespace vexa::abstract
