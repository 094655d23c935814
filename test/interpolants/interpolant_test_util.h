#ifndef VEXA_TEST_INTERPOLANTS_INTERPOLANT_TEST_UTIL_H_INCLUDED
#define VEXA_TEST_INTERPOLANTS_INTERPOLANT_TEST_UTIL_H_INCLUDED

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "node/node.h"
#include "solver/z3_oracle.h"

namespace vexa::test {

/** The constants that `terms` are made of. */
inline std::unordered_set<Node> consts_of(const std::vector<Node> &terms) {
  std::unordered_set<Node> res, visited;
  std::vector<Node> visit(terms);
  while (!visit.empty()) {
    Node cur = visit.back();
    visit.pop_back();
    if (visited.insert(cur).second) {
      if (cur.is_const()) {
        res.insert(cur);
      }
      visit.insert(visit.end(), cur.begin(), cur.end());
    }
  }
  return res;
}

/** The conjunction of `terms` in SMT-LIB form. */
inline std::string conj(const std::vector<std::string> &terms) {
  if (terms.empty()) {
    return "true";
  }
  std::string res = "(and true";
  for (const std::string &t : terms) {
    res += " " + t;
  }
  return res + ")";
}

/**
 * The checks of interpolant `itp` number `i` of a sequence over `formulas`,
 * where formula j is in partition part_of[j] (A up to i is every formula of
 * a partition up to i, B the rest): it names constants of both A and B only,
 * and the z3 queries "A and not I" and "I and B", which must be unsat, are
 * added to `queries` with what they stand for in `what`.
 */
inline void check_sequence_interpolant(const std::vector<Node> &formulas,
                                       const std::vector<uint32_t> &part_of,
                                       uint32_t i,
                                       const Node &itp,
                                       const std::string &trace,
                                       std::vector<std::string> &queries,
                                       std::vector<std::string> &what) {
  std::vector<Node> a, b;
  std::vector<std::string> sa, sb;
  for (size_t j = 0; j < formulas.size(); ++j) {
    if (part_of[j] <= i) {
      a.push_back(formulas[j]);
      sa.push_back(formulas[j].str());
    } else {
      b.push_back(formulas[j]);
      sb.push_back(formulas[j].str());
    }
  }
  std::unordered_set<Node> ca = consts_of(a), cb = consts_of(b);
  for (const Node &c : consts_of({itp})) {
    EXPECT_TRUE(ca.count(c) && cb.count(c))
        << "interpolant " << i << " names " << c << ": " << itp;
  }
  std::string si = itp.str();
  sa.push_back("(not " + si + ")");
  queries.push_back(conj(sa));
  what.push_back(trace + ": A and not I" + std::to_string(i) + ": " + si);
  sb.push_back(si);
  queries.push_back(conj(sb));
  what.push_back(trace + ": I" + std::to_string(i) + " and B: " + si);
}

/** z3 answers unsat on every one of `queries` after `preamble`; the test is
 * skipped when z3 is not there. */
inline void expect_unsat_on_z3(const std::string &preamble,
                               const std::vector<std::string> &queries,
                               const std::vector<std::string> &what) {
  if (!Z3Oracle::available()) {
    GTEST_SKIP() << "z3 not found at " << Z3Oracle::s_path
                 << "; only the self-check ran";
  }
  std::vector<std::string> answers = Z3Oracle::check_each(preamble, queries);
  ASSERT_EQ(answers.size(), queries.size())
      << (answers.empty() ? std::string("no output") : answers[0]);
  for (size_t i = 0; i < queries.size(); ++i) {
    EXPECT_EQ(answers[i], "unsat") << what[i];
  }
}

}  // namespace vexa::test

#endif
