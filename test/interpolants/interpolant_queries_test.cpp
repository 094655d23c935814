#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "interpolants/interpolator.h"
#include "node/node_manager.h"
#include "option/options.h"
#include "printer/smt2_printer.h"
#include "sat/sat_solver_factory.h"
#include "solver/error.h"
#include "solver/random_bv_formula.h"
#include "solver/result_str.h"
#include "solver/solving_context.h"
#include "solver/z3_oracle.h"
#include "util/unsupported.h"

namespace vexa::test {

namespace {

using node::Kind;

std::string smt2(const Node &n) {
  std::stringstream ss;
  Smt2Printer::print(ss, n);
  return ss.str();
}

std::string conj(const std::vector<std::string> &terms) {
  if (terms.empty()) {
    return "true";
  }
  std::string res = "(and true";
  for (const std::string &t : terms) {
    res += " " + t;
  }
  return res + ")";
}

std::unordered_set<Node> consts_of(const std::vector<Node> &terms) {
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

struct Config {
  const char *name;
  bool pudlak;
  bool subst;
};

}  // namespace

/**
 * Random unsat sets of QF_BV formulas, partitioned at random into a
 * sequence of one to three partitions and the rest, under each algorithm,
 * with and without substitution. Every interpolant passes the self-check
 * (on here), and z3 confirms independently that A implies it, that it
 * contradicts B, that each follows from its predecessor and its partition;
 * the test itself checks that it names shared constants only.
 */
TEST(InterpolantQueries, RandomPartitionsAgainstZ3) {
  constexpr uint32_t rounds_per_config = 30;
  const Config configs[] = {{"mcmillan", false, false},
                            {"pudlak", true, false},
                            {"mcmillan+subst", false, true},
                            {"pudlak+subst", true, true}};
  NodeManager nm;
  RandomBvFormula gen(nm, 20261227);
  option::Options plain;
  sat::SatSolverFactory factory(plain);
  {
    SolvingContext ctx(nm, plain, factory);
    gen.exclude_uneliminated(ctx.rewriter());
  }

  try {
    option::Options options;
    options.produce_interpolants.set(true, true);
    SolvingContext ctx(nm, options, factory);
  } catch (const Unsupported &e) {
    GTEST_SKIP() << e.what();
  }

  // z3 queries that must all answer unsat, with what they stand for.
  std::vector<std::string> queries, what;
  uint32_t num_queries = 0, num_sequences = 0;
  for (const Config &config : configs) {
    option::Options options;
    options.produce_interpolants.set(true, true);
    options.check_interpolant.set(true, true);
    options.interpolants_algo.set(config.pudlak
                                      ? option::InterpolantsAlgo::PUDLAK
                                      : option::InterpolantsAlgo::MCMILLAN,
                                  true);
    options.interpolants_subst.set(config.subst, true);
    for (uint32_t round = 0; round < rounds_per_config; ++round) {
      // Formulas until their conjunction is unsat.
      std::vector<Node> formulas;
      {
        SolvingContext ref(nm, plain, factory, "ref");
        for (uint32_t i = 0; i < 24; ++i) {
          Node f = gen.formula(2 + gen.pick(3));
          formulas.push_back(f);
          ref.assert_formula(f);
          if (ref.solve() == orvane::Result::UNSAT) {
            break;
          }
        }
        if (ref.solve() != orvane::Result::UNSAT) {
          continue;
        }
      }
      uint32_t num_parts = 1 + gen.pick(3);
      // Partition of each formula; num_parts stands for B.
      std::vector<std::unordered_set<Node>> parts(num_parts);
      std::vector<uint32_t> part_of;
      for (size_t i = 0; i < formulas.size(); ++i) {
        uint32_t p =
            i < num_parts ? static_cast<uint32_t>(i) : gen.pick(num_parts + 1);
        part_of.push_back(p);
        if (p < num_parts) {
          parts[p].insert(formulas[i]);
        }
      }
      std::string trace =
          std::string(config.name) + " round " + std::to_string(round);
      SCOPED_TRACE(trace);

      SolvingContext ctx(nm, options, factory, "main");
      for (const Node &f : formulas) {
        ctx.assert_formula(f);
      }
      ASSERT_EQ(ctx.solve(), orvane::Result::UNSAT);
      std::vector<Node> interpolants;
      try {
        interpolants = ctx.get_interpolants(parts);
      } catch (const Error &e) {
        FAIL() << e.what();
      } catch (const Unsupported &e) {
        FAIL() << e.what();
      }
      ASSERT_EQ(interpolants.size(), parts.size());
      ++num_queries;
      num_sequences += num_parts > 1;

      for (uint32_t i = 0; i < num_parts; ++i) {
        std::vector<Node> a, b;
        std::vector<std::string> sa, sb;
        for (size_t j = 0; j < formulas.size(); ++j) {
          if (part_of[j] <= i) {
            a.push_back(formulas[j]);
            sa.push_back(smt2(formulas[j]));
          } else {
            b.push_back(formulas[j]);
            sb.push_back(smt2(formulas[j]));
          }
        }
        const Node &itp = interpolants[i];
        ASSERT_TRUE(itp.type().is_bool());
        std::unordered_set<Node> ca = consts_of(a), cb = consts_of(b);
        for (const Node &c : consts_of({itp})) {
          EXPECT_TRUE(ca.count(c) && cb.count(c))
              << "interpolant " << i << " names " << c << ": " << itp;
        }
        std::string si = smt2(itp);
        sa.push_back("(not " + si + ")");
        queries.push_back(conj(sa));
        what.push_back(trace + ": A and not I" + std::to_string(i) + ": " + si);
        sb.push_back(si);
        queries.push_back(conj(sb));
        what.push_back(trace + ": I" + std::to_string(i) + " and B: " + si);
        if (i > 0) {
          std::vector<std::string> sp{smt2(interpolants[i - 1]),
                                      "(not " + si + ")"};
          for (const Node &t : parts[i]) {
            sp.push_back(smt2(t));
          }
          queries.push_back(conj(sp));
          what.push_back(trace + ": I" + std::to_string(i - 1) + " and P" +
                         std::to_string(i) + " and not I" + std::to_string(i));
        }
      }
    }
  }
  EXPECT_GT(num_queries, 60u);
  EXPECT_GT(num_sequences, 20u);

  if (!Z3Oracle::available()) {
    GTEST_SKIP() << "z3 not found at " << Z3Oracle::s_path
                 << "; only the self-check ran";
  }
  std::vector<std::string> answers = Z3Oracle::check_each(
      "(set-logic QF_BV)\n" + gen.smt2_preamble(), queries);
  ASSERT_EQ(answers.size(), queries.size())
      << (answers.empty() ? std::string("no output") : answers[0]);
  for (size_t i = 0; i < queries.size(); ++i) {
    EXPECT_EQ(answers[i], "unsat") << what[i];
  }
}

}  // namespace vexa::test
