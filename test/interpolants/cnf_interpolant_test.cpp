/*
 * Checks Craig interpolants of small clause sets by brute force. Random or fixed clauses, split
 * into sides A and B, go to a SAT solver with a proof tracer attached; after an unsat answer the
 * tracer is asked for an interpolant under labels worked out from where the variables occur, and
 * the result is evaluated under all assignments of the constants. Two further tests go below this
 * path: one leaves out a pivot's label, the other feeds a hand-written proof straight to the
 * tracer and compares truth tables. Clauses must be added, solved and the proof checked before an
 * interpolant is taken.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "env/env.h"
#include "interpolants/cadical_tracer.h"
#include "node/node_manager.h"
#include "nodeblast/aig_bitblaster.h"
#include "option/options.h"
#include "sat/cadical_interpol.h"
#include "sat/sat_solver_factory.h"

namespace vexa::sat::interpolants {

using orvane::Result;

namespace {

using Clause = std::vector<int32_t>;

/** The value of a Boolean term over constants, NOT and AND. */
bool eval(const Node &t, const std::unordered_map<Node, bool> &values) {
  // Post-order walk with an explicit stack: a node stays on the stack until its children are
  // cached, then gets its value on a later visit. The cache also makes shared subterms cost one
  // evaluation, and a node pushed twice is dropped at its second turn.
  std::unordered_map<Node, bool> cache;
  std::vector<Node> stack{t};
  while (!stack.empty()) {
    Node cur = stack.back();
    if (cache.count(cur)) {
      stack.pop_back();
      continue;
    }
    if (cur.is_value()) {
      cache[cur] = cur.value<bool>();
    } else if (cur.is_const()) {
      // Throws std::out_of_range for a constant that the caller gave no value.
      cache[cur] = values.at(cur);
    } else {
      bool ready = true;
      for (const Node &c : cur) {
        if (!cache.count(c)) {
          stack.push_back(c);
          ready = false;
        }
      }
      if (!ready)
        continue;
      if (cur.kind() == node::Kind::NOT) {
        cache[cur] = !cache.at(cur[0]);
      } else {
        // Reports an unexpected operator without stopping; the value is then computed as if it
        // were a binary AND.
        EXPECT_EQ(cur.kind(), node::Kind::AND) << cur;
        cache[cur] = cache.at(cur[0]) && cache.at(cur[1]);
      }
    }
    stack.pop_back();
  }
  return cache.at(t);
}

// Literals here are signed numbers of the constants counted from 1, not SAT variables: -3 is the
// negation of the third constant. CnfInterpolation::lit translates them for the solver.
struct Query {
  std::vector<Clause> a, b;
  /** Assumed literals of either side. */
  std::vector<int32_t> assume_a, assume_b;
};

// True when `sigma` makes all units and all clauses true. Index 0 of `sigma` is unused because
// literals start at 1. An empty clause gives false, while empty lists of clauses and units give
// true.
bool satisfies(const std::vector<Clause> &clauses,
               const std::vector<int32_t> &units,
               const std::vector<bool> &sigma) {
  auto val = [&](int32_t l) { return l > 0 ? sigma[l] : !sigma[-l]; };
  for (int32_t l : units) {
    if (!val(l))
      return false;
  }
  for (const Clause &c : clauses) {
    bool sat = false;
    for (int32_t l : c)
      sat = sat || val(l);
    if (!sat)
      return false;
  }
  return true;
}

/**
 * Solves the clauses of A and B (with their assumptions) over Boolean
 * constants whose AIG inputs are the SAT variables and, when unsat,
 * checks the interpolant over all assignments: A implies it, it
 * contradicts B, and it names only constants of both sides. Answers the
 * SAT result.
 */
class CnfInterpolation {
 public:
  CnfInterpolation(option::InterpolantsAlgo algo, bool lift, int32_t num_vars)
      : d_factory(d_options) {
    // Set before Env and the tracer are built, so that both start out with the chosen algorithm
    // and lifting.
    d_options.interpolants_algo.set(algo, true);
    d_options.interpolants_lift.set(lift, true);
    d_env = std::make_unique<Env>(d_nm, d_factory, d_options);
    for (int32_t i = 0; i < num_vars; ++i) {
      Node c = d_nm.mk_const(d_nm.mk_bool_type());
      d_bitblaster.bitblast(c);
      d_consts.push_back(c);
      // The id of the constant's single AIG bit doubles as its SAT variable, which lets the tracer
      // map proof variables back to terms through the bit-blaster.
      d_vars.push_back(static_cast<int32_t>(d_bitblaster.bits(c)[0].get_id()));
    }
    auto tracer = std::make_unique<CadicalTracer>(*d_env, d_bitblaster);
    // Taken before the move, after which the local pointer no longer holds the tracer.
    d_tracer = tracer.get();
    d_sat.connect_tracer(std::move(tracer));
  }

  /** Adds the clauses of `q` beyond those added so far. */
  void add(const Query &q) {
    // Resumes at the stored count, so between calls `q` may only grow at the end; changing an
    // earlier clause would go unnoticed by the solver but not by the check. The labels are 1000,
    // 1001, ... for A and -2000, -2001, ... for B, which keeps them apart from the assumption
    // labels, the literals themselves, as long as AIG ids stay below 1000.
    for (; d_num_a < q.a.size(); ++d_num_a)
      add_clause(q.a[d_num_a], 1000 + static_cast<int64_t>(d_num_a));
    for (; d_num_b < q.b.size(); ++d_num_b)
      add_clause(q.b[d_num_b], -2000 - static_cast<int64_t>(d_num_b));
  }

  Result solve_and_check(const Query &q) {
    add(q);
    for (int32_t l : q.assume_a)
      d_sat.assume(lit(l));
    for (int32_t l : q.assume_b)
      d_sat.assume(lit(l));
    Result res = d_sat.solve();
    // Without a refutation there is nothing to interpolate, so the other answers go back unchecked
    // and the callers count the unsat ones.
    if (res != Result::UNSAT)
      return res;
    d_sat.check_proof();

    // Labels by occurrence.
    std::vector<int> side(d_consts.size() + 1, 0);  // bit 1 A, bit 2 B
    // Collects the sides by OR: a variable seen in both A and B ends up as 3 and becomes GLOBAL
    // below. Assumptions count as occurrences too, since they take part in the refutation like
    // unit clauses.
    auto occur = [&](int32_t l, int bit) { side[std::abs(l)] |= bit; };
    for (const Clause &c : q.a)
      for (int32_t l : c)
        occur(l, 1);
    for (int32_t l : q.assume_a)
      occur(l, 1);
    for (const Clause &c : q.b)
      for (int32_t l : c)
        occur(l, 2);
    for (int32_t l : q.assume_b)
      occur(l, 2);
    VariableLabels var_labels{{1, VariableKind::GLOBAL}};
    TermLabels term_labels;
    for (size_t v = 1; v < side.size(); ++v) {
      // Variables of neither side are in no clause; call them A.
      VariableKind k = side[v] == 3   ? VariableKind::GLOBAL
                       : side[v] == 2 ? VariableKind::B
                                      : VariableKind::A;
      var_labels[d_vars[v - 1]] = k;
      // Terms get the same label as their SAT variable; the two maps must agree for the tracer to
      // translate shared variables into permitted constants.
      term_labels[d_consts[v - 1]] = k;
    }
    ClauseLabels clause_labels;
    for (size_t i = 0; i < d_num_a; ++i)
      clause_labels[1000 + static_cast<int64_t>(i)] = ClauseKind::A;
    for (size_t i = 0; i < d_num_b; ++i)
      clause_labels[-2000 - static_cast<int64_t>(i)] = ClauseKind::B;
    for (int32_t l : q.assume_a)
      clause_labels[lit(l)] = ClauseKind::A;
    // Must follow the loop over A's assumptions, so that the entry for a literal on both sides is
    // overwritten with B.
    for (int32_t l : q.assume_b) {
      // A literal assumed on both sides counts as B, like a root of both.
      clause_labels[lit(l)] = ClauseKind::B;
    }

    Node itp =
        d_tracer->get_interpolant(var_labels, clause_labels, term_labels);
    EXPECT_FALSE(itp.is_null());
    if (itp.is_null())
      return res;

    size_t n = d_consts.size();
    // Bounds the enumeration below at 65536 assignments.
    EXPECT_LE(n, 16u);
    for (uint64_t bits = 0; bits < (uint64_t{1} << n); ++bits) {
      std::vector<bool> sigma(n + 1);
      std::unordered_map<Node, bool> values;
      for (size_t v = 1; v <= n; ++v) {
        // Bit v - 1 of the counter is the value of constant v: with n = 4, bits = 5 (0101) makes
        // constants 1 and 3 true.
        sigma[v] = (bits >> (v - 1)) & 1;
        values[d_consts[v - 1]] = sigma[v];
      }
      bool i = eval(itp, values);
      if (satisfies(q.a, q.assume_a, sigma)) {
        EXPECT_TRUE(i) << "A does not imply " << itp;
      }
      // Together with the check above this is the definition of an interpolant: true wherever A
      // holds, false wherever B holds. Where neither holds, either value is accepted.
      if (i) {
        EXPECT_FALSE(satisfies(q.b, q.assume_b, sigma))
            << itp << " is consistent with B";
      }
      // Stops at the first bad assignment rather than repeating the failure for up to 2^n of them.
      if (::testing::Test::HasFailure())
        return res;
    }
    // Only shared constants.
    std::vector<Node> stack{itp};
    std::unordered_set<Node> seen;
    while (!stack.empty()) {
      Node cur = stack.back();
      stack.pop_back();
      if (!seen.insert(cur).second)
        continue;
      if (cur.is_const()) {
        // Constants of neither side were labelled A, so an interpolant naming one of them fails
        // here as well. Values such as true are no constants in this sense and pass.
        EXPECT_EQ(term_labels.at(cur), VariableKind::GLOBAL) << cur;
      }
      stack.insert(stack.end(), cur.begin(), cur.end());
    }
    return res;
  }

  const CadicalTracer &tracer() const { return *d_tracer; }

 private:
  // `l` must be nonzero and at most the number of constants in magnitude: lit(-3) is -d_vars[2].
  int32_t lit(int32_t l) const {
    return l > 0 ? d_vars[l - 1] : -d_vars[-l - 1];
  }
  void add_clause(const Clause &c, int64_t label) {
    for (int32_t l : c)
      d_sat.add(lit(l), label);
    // The terminating 0 carries the clause's label as well, so an empty clause is labelled too.
    d_sat.add(0, label);
  }

  NodeManager d_nm;
  option::Options d_options;
  SatSolverFactory d_factory;
  std::unique_ptr<Env> d_env;
  bv::AigBitblaster d_bitblaster;
  std::vector<Node> d_consts;
  std::vector<int32_t> d_vars;
  // Declared after the environment and the bit-blaster, hence destroyed before them; the tracer
  // handed to it was built on both.
  CadicalInterpol d_sat;
  // Not owned; handed to d_sat in the constructor.
  CadicalTracer *d_tracer;
  size_t d_num_a = 0, d_num_b = 0;
};

struct Config {
  option::InterpolantsAlgo algo;
  bool lift;
};

const Config s_configs[] = {{option::InterpolantsAlgo::MCMILLAN, true},
                            {option::InterpolantsAlgo::PUDLAK, true},
                            {option::InterpolantsAlgo::MCMILLAN, false},
                            {option::InterpolantsAlgo::PUDLAK, false}};

}  // namespace

TEST(CnfInterpolants, random_partitions) {
  // Fixed seed for repeatable runs. The generator is not reseeded per configuration, so the
  // configurations see different formulas.
  std::mt19937 rng(42);
  for (const Config &config : s_configs) {
    uint32_t num_unsat = 0;
    for (int round = 0; round < 150; ++round) {
      int32_t num_vars = 4 + static_cast<int32_t>(rng() % 10);
      CnfInterpolation ci(config.algo, config.lift, num_vars);
      // A over the lower variables, B over the upper ones, with an overlap.
      int32_t split = 1 + static_cast<int32_t>(rng() % num_vars);
      // Example: 10 variables, split 5 and overlap 2 give A the variables 1 to 7 and B 3 to 10, so
      // 3 to 7 can be shared.
      int32_t overlap = 1 + static_cast<int32_t>(rng() % 3);
      auto lit = [&](int32_t lo, int32_t hi) {
        int32_t v = lo + static_cast<int32_t>(rng() % (hi - lo + 1));
        return rng() % 2 ? v : -v;
      };
      Query q;
      int num_clauses = num_vars * 2 + static_cast<int>(rng() % num_vars) * 2;
      for (int i = 0; i < num_clauses; ++i) {
        bool in_a = rng() % 2;
        int32_t lo = in_a ? 1 : std::max(1, split - overlap);
        int32_t hi = in_a ? std::min(num_vars, split + overlap) : num_vars;
        Clause c;
        // One to three literals drawn independently, so a clause may repeat a literal or hold both
        // signs of a variable.
        for (size_t k = 0, len = 1 + rng() % 3; k < len; ++k)
          c.push_back(lit(lo, hi));
        (in_a ? q.a : q.b).push_back(c);
      }
      if (ci.solve_and_check(q) == Result::UNSAT)
        ++num_unsat;
      if (::testing::Test::HasFailure())
        return;
    }
    // Guards against a vacuous pass: satisfiable rounds check no interpolant, so enough of the 150
    // must be unsat.
    EXPECT_GT(num_unsat, 40u);
  }
}

TEST(CnfInterpolants, incremental_solves_with_assumptions) {
  // Several solves on one SAT instance, each under assumptions of either
  // side, some of them clashing; every unsat answer gets an interpolant.
  std::mt19937 rng(4711);
  for (const Config &config : s_configs) {
    uint32_t num_unsat = 0, num_under_assumptions = 0;
    for (int round = 0; round < 100; ++round) {
      int32_t num_vars = 6 + static_cast<int32_t>(rng() % 8);
      CnfInterpolation ci(config.algo, config.lift, num_vars);
      Query q;
      auto lit = [&]() {
        int32_t v = 1 + static_cast<int32_t>(rng() % num_vars);
        return rng() % 2 ? v : -v;
      };
      for (int solve = 0; solve < 5; ++solve) {
        // The clauses pile up over the five solves: with 10 variables each solve adds 5, so the
        // last one works on 25.
        for (int i = 0; i < num_vars / 2; ++i) {
          Clause c{lit(), lit(), lit()};
          (rng() % 2 ? q.a : q.b).push_back(c);
        }
        // Assumptions hold for one solve, whereas the clauses stay, as they do in the solver.
        q.assume_a.clear();
        q.assume_b.clear();
        for (size_t i = 0, n = rng() % 4; i < n; ++i)
          (rng() % 2 ? q.assume_a : q.assume_b).push_back(lit());
        Result res = ci.solve_and_check(q);
        if (::testing::Test::HasFailure())
          return;
        if (res == Result::UNSAT) {
          ++num_unsat;
          // Counts unsat answers given while assumptions were present and the core is not empty;
          // it does not tell whether the refutation needed them.
          if (ci.tracer().proof_core().size() > 0 &&
              !(q.assume_a.empty() && q.assume_b.empty())) {
            ++num_under_assumptions;
          }
        }
      }
    }
    EXPECT_GT(num_unsat, 30u);
    EXPECT_GT(num_under_assumptions, 10u);
  }
}

TEST(CnfInterpolants, clashing_assumptions) {
  for (const Config &config : s_configs) {
    CnfInterpolation ci(config.algo, config.lift, 3);
    Query q;
    q.a = {{1, 2}};
    q.b = {{2, 3}};
    // Constant 2 is the sole shared one. A holds with it true and B with it false (and 3 true), so
    // the interpolant has to be equivalent to constant 2.
    q.assume_a = {2};
    q.assume_b = {-2};
    EXPECT_EQ(ci.solve_and_check(q), Result::UNSAT);
    // The same instance again, now refuted by its clauses.
    q.assume_a.clear();
    q.assume_b.clear();
    // Now A alone is contradictory: (1 or 2), not 1, not 2. B still holds with 2 true, so the
    // interpolant must be false there.
    q.a.push_back({-1});
    q.a.push_back({-2});
    q.b.push_back({-3});
    EXPECT_EQ(ci.solve_and_check(q), Result::UNSAT);
  }
}

TEST(CnfInterpolants, pivot_without_label_is_an_internal_error) {
  option::Options options;
  NodeManager nm;
  SatSolverFactory factory(options);
  Env env(nm, factory, options);
  bv::AigBitblaster bb;
  Node x = nm.mk_const(nm.mk_bool_type());
  bb.bitblast(x);
  int32_t v = static_cast<int32_t>(bb.bits(x)[0].get_id());
  CadicalInterpol sat;
  auto tracer = std::make_unique<CadicalTracer>(env, bb);
  CadicalTracer *t = tracer.get();
  sat.connect_tracer(std::move(tracer));
  for (int32_t l : {v, -v}) {
    // Two unit clauses, each labelled with its own literal; the refutation resolves them on v.
    sat.add(l, l);
    sat.add(0, l);
  }
  ASSERT_EQ(sat.solve(), Result::UNSAT);
  sat.check_proof();
  ClauseLabels clause_labels{{v, ClauseKind::A}, {-v, ClauseKind::B}};
  // The label map covers variable 1 but not the pivot v. The failed call must leave the tracer
  // usable, as the next one asks it again with the same proof.
  EXPECT_THROW(
      t->get_interpolant({{1, VariableKind::GLOBAL}}, clause_labels, {}),
      std::out_of_range);
  // With its label the proof gives the shared variable itself.
  Node itp =
      t->get_interpolant({{1, VariableKind::GLOBAL}, {v, VariableKind::GLOBAL}},
                         clause_labels, {{x, VariableKind::GLOBAL}});
  EXPECT_EQ(itp, x);
}

}  // namespace vexa::sat::interpolants

namespace vexa::sat::interpolants {

/**
 * A fixed refutation on which the two constructions differ. A is g1 and
 * (g1 -> g2), B is (not g2), all shared; the proof resolves the A clauses
 * on g1, then the result with B on g2. McMillan keeps the shared literals
 * of the A clauses and gives g1 and g2; Pudlak starts the A clauses from
 * false and gives g2.
 */
TEST(CnfInterpolants, mcmillan_and_pudlak_differ) {
  struct Case {
    option::InterpolantsAlgo algo;
    bool lift;
    /** The interpolant's value for g1 g2 = 00, 01, 10, 11. */
    std::vector<bool> table;
  };
  // McMillan: the A clauses start as g1 and (not g1 or g2), B as true; shared pivots conjoin,
  // giving g1 and g2. Pudlak: A starts as false and B as true; the step on g1 gives (g1 or false)
  // and (not g1 or false), which is false, and the step on g2 gives (g2 or false) and (not g2 or
  // true), which is g2.
  const Case cases[] = {
      {option::InterpolantsAlgo::MCMILLAN, true, {false, false, false, true}},
      {option::InterpolantsAlgo::MCMILLAN, false, {false, false, false, true}},
      {option::InterpolantsAlgo::PUDLAK, true, {false, true, false, true}},
      {option::InterpolantsAlgo::PUDLAK, false, {false, true, false, true}}};
  for (const Case &c : cases) {
    NodeManager nm;
    option::Options options;
    options.interpolants_algo.set(c.algo, true);
    options.interpolants_lift.set(c.lift, true);
    SatSolverFactory factory(options);
    Env env(nm, factory, options);
    bv::AigBitblaster bb;
    Node g1 = nm.mk_const(nm.mk_bool_type(), "g1");
    Node g2 = nm.mk_const(nm.mk_bool_type(), "g2");
    bb.bitblast(g1);
    bb.bitblast(g2);
    int32_t v1 = static_cast<int32_t>(bb.bits(g1)[0].get_id());
    int32_t v2 = static_cast<int32_t>(bb.bits(g2)[0].get_id());
    CadicalTracer t(env, bb);
    // The label applies to the original clauses added after it, so it is set anew before each one.
    t.set_clause_label(10);
    t.add_original_clause(1, false, {v1}, false);
    t.set_clause_label(11);
    t.add_original_clause(2, false, {-v1, v2}, false);
    t.set_clause_label(12);
    t.add_original_clause(3, false, {-v2}, false);
    // Writing the proof by hand fixes the order of the resolutions. A solver could refute the same
    // clauses along another path and yield another interpolant.
    t.add_derived_clause(4, true, {v2}, {1, 2});
    t.add_derived_clause(5, true, {}, {4, 3});
    t.conclude_unsat(ProofTracer::CONFLICT, {5});
    Node itp = t.get_interpolant(
        {{1, VariableKind::GLOBAL},
         {v1, VariableKind::GLOBAL},
         {v2, VariableKind::GLOBAL}},
        {{10, ClauseKind::A}, {11, ClauseKind::A}, {12, ClauseKind::B}},
        {{g1, VariableKind::GLOBAL}, {g2, VariableKind::GLOBAL}});
    ASSERT_FALSE(itp.is_null());
    for (uint32_t bits = 0; bits < 4; ++bits) {
      // g1 is the high bit, matching the table's order. Index 1 (g1 false, g2 true) is the entry
      // where the two algorithms differ.
      bool b1 = bits & 2, b2 = bits & 1;
      EXPECT_EQ(eval(itp, {{g1, b1}, {g2, b2}}), c.table[bits])
          << (c.algo == option::InterpolantsAlgo::PUDLAK ? "pudlak"
                                                         : "mcmillan")
          << " lift " << c.lift << ": " << itp << " at g1 " << b1 << " g2 "
          << b2;
    }
  }
}

}  // namespace vexa::sat::interpolants
