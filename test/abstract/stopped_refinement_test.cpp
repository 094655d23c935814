#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "orvane/orvane.h"
#include "util/stop_at.h"

namespace vexa::abstract {
namespace {

using orvane::Kind;
using orvane::Option;
using orvane::Result;
using orvane::Term;

using vexa::test::StopAt;

// The refinement over wide values evaluates and rewrites lemmas whose
// values take long to fold and hash: it must stop at a limit, and a stop
// there must leave nothing that a later check trusts. For every stop point
// of a check, the check repeated without a limit answers sat with a model
// that multiplies out; some of the stops land in the refinement's own
// rewriting.
TEST(StoppedRefinementTest, WideValuesStopAtEveryPoll) {
  const uint64_t w = 1 << 16;
  orvane::TermManager tm;
  orvane::Sort sort = tm.mk_bv_sort(w);
  auto bv = [&](uint64_t v) { return tm.mk_bv_value_uint64(sort, v); };
  Term y = tm.mk_const(sort, "y");
  std::vector<Term> xs{tm.mk_const(sort, "x0")};
  std::vector<Term> assertions;
  for (int i = 0; i < 3; ++i) {
    xs.push_back(tm.mk_const(sort, "x" + std::to_string(i + 1)));
    assertions.push_back(tm.mk_term(
        Kind::EQUAL, {xs.back(), tm.mk_term(Kind::BV_MUL, {xs[i], y})}));
  }
  assertions.push_back(tm.mk_term(Kind::DISTINCT, {xs.back(), bv(0)}));
  assertions.push_back(tm.mk_term(Kind::DISTINCT, {y, bv(1)}));

  orvane::Options opts;
  opts.set(Option::PRODUCE_MODELS, true);
  opts.set(Option::BV_SOLVER, std::string("prop"));
  opts.set(Option::PROP_CONST_BITS, false);
  opts.set(Option::VERBOSITY, 1u);
  auto model_holds = [&](orvane::Orvane &s) {
    std::unordered_map<Term, Term> values;
    for (const Term &c : xs) {
      values.emplace(c, s.get_value(c));
    }
    values.emplace(y, s.get_value(y));
    orvane::Orvane eval(tm);
    for (const Term &a : assertions) {
      if (!eval.simplify(tm.substitute_term(a, values)).is_true()) {
        return false;
      }
    }
    return true;
  };

  uint64_t total;
  {
    orvane::Orvane s(tm, opts);
    StopAt term;
    s.configure_terminator(&term);
    for (const Term &a : assertions) {
      s.assert_formula(a);
    }
    testing::internal::CaptureStderr();
    Result res = s.check_sat();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(res, Result::SAT);
    EXPECT_TRUE(model_holds(s));
    total = term.polls();
  }
  uint64_t in_refinement = 0;
  for (uint64_t k = 1; k <= total; ++k) {
    orvane::Orvane s(tm, opts);
    StopAt term;
    s.configure_terminator(&term);
    for (const Term &a : assertions) {
      s.assert_formula(a);
    }
    term.stop_at(k);
    testing::internal::CaptureStderr();
    Result first = s.check_sat();
    std::string log = testing::internal::GetCapturedStderr();
    // Preprocessing rewrites before the first refinement round; rewriting
    // stopped once a round began is the refinement's.
    auto stats = s.statistics();
    auto it = stats.find("solver::abstract::num_checks");
    if (log.find("(terminated while rewriting)") != std::string::npos &&
        it != stats.end() && std::stoull(it->second) > 0) {
      ++in_refinement;
    }
    if (first == Result::SAT) {
      ASSERT_TRUE(model_holds(s)) << "stopped at poll " << k;
      continue;
    }
    ASSERT_EQ(first, Result::UNKNOWN) << "stopped at poll " << k;
    term.never();
    testing::internal::CaptureStderr();
    Result second = s.check_sat();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(second, Result::SAT) << "stopped at poll " << k;
    ASSERT_TRUE(model_holds(s)) << "stopped at poll " << k;
  }
  EXPECT_GT(in_refinement, 0u) << total << " polls";
}

}  // namespace
}  // namespace vexa::abstract
