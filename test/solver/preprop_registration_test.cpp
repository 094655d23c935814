#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "orvane/orvane.h"
#include "util/stop_at.h"

namespace vexa {
namespace {

using orvane::Kind;
using orvane::Option;
using orvane::Result;
using orvane::Term;

using vexa::test::StopAt;

uint64_t stat(const std::map<std::string, std::string> &stats,
              const std::string &name) {
  auto it = stats.find(name);
  return it == stats.end() ? 0 : std::stoull(it->second);
}

// Under local search with the bit-blasting engine behind it, an assertion
// whose registration a limit stopped is registered again at the next
// check: the bit-blasting engine must list it once. For every stop point
// of the first check, the second check answers unsat with the assertions
// of an unstopped check, and after a stop during registration with its
// clauses, no more.
TEST(PrepropRegistrationTest, StoppedRegistrationListsOnce) {
  // Wide enough that translating one assertion for local search polls.
  const uint64_t w = 2048;
  orvane::TermManager tm;
  orvane::Sort sort = tm.mk_bv_sort(w);
  auto bv = [&](uint64_t v) { return tm.mk_bv_value_uint64(sort, v); };
  Term x = tm.mk_const(sort, "x"), y = tm.mk_const(sort, "y"),
       z = tm.mk_const(sort, "z");
  // y - z = (x + y) - (x + z) = 5 - 9, not 3.
  std::vector<Term> assertions{
      tm.mk_term(Kind::EQUAL, {tm.mk_term(Kind::BV_ADD, {x, y}), bv(5)}),
      tm.mk_term(Kind::EQUAL, {tm.mk_term(Kind::BV_ADD, {x, z}), bv(9)}),
      tm.mk_term(Kind::EQUAL, {tm.mk_term(Kind::BV_SUB, {y, z}), bv(3)})};

  orvane::Options opts;
  opts.set(Option::BV_SOLVER, std::string("preprop"));
  opts.set(Option::ABSTRACTION, false);
  opts.set(Option::PREPROCESS, false);
  opts.set(Option::PROP_NPROPS, 200u);
  opts.set(Option::VERBOSITY, 1u);
  auto run = [&](orvane::Orvane &s, StopAt &term) {
    s.configure_terminator(&term);
    for (const Term &a : assertions) {
      s.assert_formula(a);
    }
  };

  uint64_t total, clauses, num_assertions;
  {
    orvane::Orvane s(tm, opts);
    StopAt term;
    run(s, term);
    ASSERT_EQ(s.check_sat(), Result::UNSAT);
    total = term.polls();
    auto stats = s.statistics();
    clauses = stat(stats, "solver::bv::bitblast::cnf::num_clauses");
    num_assertions = stat(stats, "solver::bv::num_assertions");
  }
  ASSERT_GT(total, 0u);
  uint64_t registration_stops = 0;
  for (uint64_t k = 1; k <= total; ++k) {
    orvane::Orvane s(tm, opts);
    StopAt term;
    run(s, term);
    term.stop_at(k);
    testing::internal::CaptureStderr();
    Result first = s.check_sat();
    std::string log = testing::internal::GetCapturedStderr();
    if (first == Result::UNSAT) {
      continue;
    }
    ASSERT_EQ(first, Result::UNKNOWN) << "stopped at poll " << k;
    term.never();
    ASSERT_EQ(s.check_sat(), Result::UNSAT) << "stopped at poll " << k;
    auto stats = s.statistics();
    EXPECT_EQ(stat(stats, "solver::bv::num_assertions"), num_assertions)
        << "stopped at poll " << k << " of " << total;
    // A stop inside the encoding into clauses is another matter: the
    // clauses are those of the stops during registration.
    if (log.find("encoding the AIG into clauses") == std::string::npos) {
      ++registration_stops;
      EXPECT_EQ(stat(stats, "solver::bv::bitblast::cnf::num_clauses"), clauses)
          << "stopped at poll " << k << " of " << total;
    }
  }
  EXPECT_GT(registration_stops, 0u);
}

}  // namespace
}  // namespace vexa
