#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "sat/cadical_interpol.h"
#include "sat/proof_replay.h"
#include "sat/proof_tracer.h"
#include "util/stop_at.h"
#include "util/terminated.h"
#include "util/unsupported.h"

namespace vexa::sat {

using orvane::Result;

namespace {

/** Records every callback and checks each step as it comes. */
class RecordingTracer : public ProofTracer {
 public:
  struct Record {
    std::vector<int32_t> lits;
    std::vector<uint64_t> antecedents;
    int64_t label = 0;
    bool derived = false;
  };

  void set_clause_label(int64_t label) override { d_label = label; }

  void add_original_clause(uint64_t id,
                           bool redundant,
                           const std::vector<int32_t> &clause,
                           bool restored) override {
    EXPECT_FALSE(redundant);
    EXPECT_FALSE(restored);
    add(id, clause, {}, d_label, false);
  }
  void add_derived_clause(uint64_t id,
                          bool redundant,
                          const std::vector<int32_t> &clause,
                          const std::vector<uint64_t> &antecedents) override {
    EXPECT_TRUE(redundant);
    add(id, clause, antecedents, 0, true);
    check_chain(id);
  }
  void delete_clause(uint64_t id,
                     bool redundant,
                     const std::vector<int32_t> &clause) override {
    (void)redundant;
    ASSERT_LT(id, records.size());
    std::vector<int32_t> a = clause, b = records[id].lits;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b) << "deletion mapped to clause " << id;
    ++num_deleted;
  }
  void add_assumption(int32_t lit) override { assumptions.insert(lit); }
  void reset_assumptions() override {
    assumptions.clear();
    ++num_resets;
  }
  void add_assumption_clause(
      uint64_t id,
      const std::vector<int32_t> &clause,
      const std::vector<uint64_t> &antecedents) override {
    add(id, clause, antecedents, 0, !antecedents.empty());
    for (int32_t l : clause) {
      EXPECT_TRUE(assumptions.count(-l)) << "literal " << l;
    }
    if (antecedents.empty()) {
      // Only for clashing assumptions.
      ASSERT_EQ(clause.size(), 2u);
      EXPECT_EQ(clause[0], -clause[1]);
    } else {
      check_chain(id);
    }
  }
  void conclude_unsat(ConclusionType type,
                      const std::vector<uint64_t> &ids) override {
    conclusion_type = type;
    conclusion = ids;
  }

  /** Resolves the chain of `id` from its last antecedent backwards; the
   * resolvent must be a subset of the clause, each step on one pivot. */
  void check_chain(uint64_t id) {
    const Record &r = records[id];
    ASSERT_FALSE(r.antecedents.empty());
    for (uint64_t a : r.antecedents) {
      ASSERT_LT(a, id);
      ASSERT_GT(a, 0u);
    }
    std::set<int32_t> res(records[r.antecedents.back()].lits.begin(),
                          records[r.antecedents.back()].lits.end());
    for (size_t j = r.antecedents.size() - 1; j-- > 0;) {
      const std::vector<int32_t> &c = records[r.antecedents[j]].lits;
      // Originals may repeat a literal: count each once.
      std::set<int32_t> pivots;
      for (int32_t l : c) {
        if (res.count(-l))
          pivots.insert(l);
      }
      ASSERT_EQ(pivots.size(), 1u) << "clause " << id << " antecedent " << j;
      int32_t pivot = *pivots.begin();
      res.erase(-pivot);
      for (int32_t l : c) {
        if (l != pivot)
          res.insert(l);
      }
    }
    std::set<int32_t> clause(r.lits.begin(), r.lits.end());
    for (int32_t l : res) {
      EXPECT_TRUE(clause.count(l))
          << "clause " << id << ": resolvent has " << l;
    }
    ++num_checked;
  }

  std::vector<Record> records{Record()};
  std::set<int32_t> assumptions;
  ConclusionType conclusion_type = CONSTRAINT;
  std::vector<uint64_t> conclusion;
  uint64_t num_checked = 0;
  uint64_t num_deleted = 0;
  uint64_t num_resets = 0;

 private:
  void add(uint64_t id,
           const std::vector<int32_t> &lits,
           const std::vector<uint64_t> &antecedents,
           int64_t label,
           bool derived) {
    ASSERT_EQ(id, records.size()) << "ids count 1, 2, 3, ...";
    records.push_back({lits, antecedents, label, derived});
  }
  int64_t d_label = 0;
};

struct Solver {
  Solver() {
    auto t = std::make_unique<RecordingTracer>();
    tracer = t.get();
    sat.connect_tracer(std::move(t));
  }
  void clause(const std::vector<int32_t> &lits, int64_t label = 0) {
    for (int32_t l : lits)
      sat.add(l, label);
    sat.add(0, label);
  }
  CadicalInterpol sat;
  RecordingTracer *tracer;
};

/** After an unsat answer: the conclusion is the empty clause or a clause
 * over negated assumptions. */
void check_conclusion(const RecordingTracer &t) {
  ASSERT_EQ(t.conclusion.size(), 1u);
  const RecordingTracer::Record &r = t.records.at(t.conclusion[0]);
  if (t.conclusion_type == ProofTracer::CONFLICT) {
    EXPECT_TRUE(r.lits.empty());
    EXPECT_TRUE(r.derived);
  } else {
    ASSERT_EQ(t.conclusion_type, ProofTracer::ASSUMPTIONS);
    for (int32_t l : r.lits)
      EXPECT_TRUE(t.assumptions.count(-l));
  }
}

}  // namespace

TEST(ProofReplay, random_incremental_cnf_with_assumptions) {
  std::mt19937 rng(20261227);
  uint64_t num_unsat = 0, num_assumption_unsat = 0, num_checked = 0;
  for (int round = 0; round < 200; ++round) {
    Solver s;
    int32_t num_vars = 8 + static_cast<int32_t>(rng() % 40);
    auto lit = [&]() {
      int32_t v = 1 + static_cast<int32_t>(rng() % num_vars);
      return rng() % 2 ? v : -v;
    };
    for (int solve = 0; solve < 6; ++solve) {
      int num_clauses = static_cast<int>(num_vars * (1 + rng() % 3));
      for (int i = 0; i < num_clauses; ++i) {
        // Mostly ternary, some units, binaries, duplicates and tautologies.
        size_t len = rng() % 10 == 0 ? 1 + rng() % 2 : 3 + rng() % 2;
        std::vector<int32_t> c;
        for (size_t k = 0; k < len; ++k)
          c.push_back(lit());
        s.clause(c, static_cast<int64_t>(i + 1));
      }
      size_t num_assumptions = rng() % 5;
      for (size_t i = 0; i < num_assumptions; ++i)
        s.sat.assume(lit());
      Result res = s.sat.solve();
      if (res == Result::UNSAT) {
        EXPECT_NO_THROW(s.sat.check_proof());
        // Once is enough: asking again replays nothing.
        uint64_t checked = s.tracer->num_checked;
        EXPECT_NO_THROW(s.sat.check_proof());
        EXPECT_EQ(s.tracer->num_checked, checked);
        ++num_unsat;
        check_conclusion(*s.tracer);
        if (s.tracer->conclusion_type == ProofTracer::CONFLICT)
          break;
        ++num_assumption_unsat;
      }
    }
    num_checked += s.tracer->num_checked;
  }
  // The random instances cover both kinds of refutation.
  EXPECT_GT(num_unsat, 20u);
  EXPECT_GT(num_assumption_unsat, 5u);
  EXPECT_GT(num_checked, 1000u);
}

TEST(ProofReplay, harder_instances_exercise_inprocessing) {
  // Random 3-SAT near the threshold: long enough searches for restarts,
  // reductions, probing, vivification and subsumption to write lines.
  std::mt19937 rng(7);
  uint64_t num_unsat = 0, num_checked = 0;
  for (int round = 0; round < 4; ++round) {
    Solver s;
    int32_t num_vars = 150;
    auto lit = [&]() {
      int32_t v = 1 + static_cast<int32_t>(rng() % num_vars);
      return rng() % 2 ? v : -v;
    };
    for (int solve = 0; solve < 3; ++solve) {
      for (int i = 0; i < 220; ++i)
        s.clause({lit(), lit(), lit()}, i + 1);
      for (int i = 0; i < 3; ++i)
        s.sat.assume(lit());
      Result res = s.sat.solve();
      if (res == Result::UNSAT) {
        EXPECT_NO_THROW(s.sat.check_proof());
        check_conclusion(*s.tracer);
        ++num_unsat;
      }
    }
    num_checked += s.tracer->num_checked;
  }
  EXPECT_GT(num_unsat, 2u);
  EXPECT_GT(num_checked, 100u);
}

TEST(ProofReplay, clauses_added_after_elimination_and_substitution) {
  // Frequent elimination and substitution, then clauses over eliminated
  // and substituted variables: the solver brings back clauses it had
  // deleted, and later refutations may rest on them.
  std::mt19937 rng(11);
  uint64_t num_unsat = 0, num_eliminated = 0;
  for (int round = 0; round < 12; ++round) {
    Solver s;
    for (const char *opt : {"elimint", "probeint", "subsumeint"})
      ASSERT_TRUE(s.sat.solver().set(opt, 1)) << opt;
    int32_t num_vars = 60;
    auto lit = [&]() {
      int32_t v = 1 + static_cast<int32_t>(rng() % num_vars);
      return rng() % 2 ? v : -v;
    };
    for (int i = 0; i < num_vars / 2; ++i) {
      // Equivalences for substitution.
      int32_t a = lit(), b = lit();
      if (a != b && a != -b) {
        s.clause({-a, b}, 1);
        s.clause({a, -b}, 1);
      }
    }
    for (int solve = 0; solve < 8; ++solve) {
      for (int i = 0; i < 40; ++i)
        s.clause({lit(), lit(), lit()}, i + 1);
      for (int i = 0; i < 2; ++i)
        s.sat.assume(lit());
      Result res = s.sat.solve();
      num_eliminated +=
          static_cast<uint64_t>(num_vars - s.sat.solver().active());
      if (res == Result::UNSAT) {
        ++num_unsat;
        EXPECT_NO_THROW(s.sat.check_proof());
        check_conclusion(*s.tracer);
        if (s.tracer->conclusion_type == ProofTracer::CONFLICT)
          break;
      }
    }
  }
  EXPECT_GT(num_unsat, 12u);
  EXPECT_GT(num_eliminated, 100u);
}

TEST(ProofReplay, original_labels_and_lines_written_while_adding) {
  Solver s;
  s.clause({1}, 7);
  s.clause({-1, 2, 3}, -8);  // shortened while added
  s.clause({1, 4}, 9);       // satisfied, deleted while added
  s.clause({5, 5, 6}, 10);   // duplicate literal
  s.clause({7, -7}, 11);     // tautology
  s.clause({1}, 12);         // a unit again
  EXPECT_EQ(s.sat.solve(), Result::SAT);
  const auto &r = s.tracer->records;
  ASSERT_GE(r.size(), 7u);
  EXPECT_EQ(r[1].label, 7);
  EXPECT_EQ(r[2].label, -8);
  EXPECT_EQ(r[4].lits, (std::vector<int32_t>{5, 5, 6}));
  EXPECT_EQ(r[6].label, 12);
  // No refutation to replay.
  EXPECT_THROW(s.sat.check_proof(), Unsupported);
  // A falsified unit: the solver writes the empty clause while adding.
  s.clause({-1}, 13);
  EXPECT_EQ(s.sat.solve(), Result::UNSAT);
  EXPECT_NO_THROW(s.sat.check_proof());
  check_conclusion(*s.tracer);
  EXPECT_EQ(s.tracer->conclusion_type, ProofTracer::CONFLICT);
}

TEST(ProofReplay, assumption_conclusions) {
  struct Case {
    std::vector<std::vector<int32_t>> clauses;
    std::vector<int32_t> assumptions;
    std::vector<int32_t> expected;  // sorted literals of the conclusion
  };
  std::vector<Case> cases = {
      // Propagation of one assumption falsifies another.
      {{{-1, 2}, {-2, 3}}, {1, -3}, {-1, 3}},
      // An assumption false at the root: a unit clause over it alone.
      {{{-4}, {1, 2}}, {1, 4}, {-4}},
      // An assumption false by root propagation.
      {{{-5}, {5, -6}}, {6}, {-6}},
      // Clashing assumptions.
      {{{1, 2}}, {3, -3}, {-3, 3}},
      // A conflict among the clauses under two assumptions.
      {{{-1, -2, 3}, {-1, -2, -3}}, {1, 2}, {-2, -1}},
  };
  for (const Case &c : cases) {
    Solver s;
    for (const auto &cl : c.clauses)
      s.clause(cl, 1);
    for (int32_t a : c.assumptions)
      s.sat.assume(a);
    ASSERT_EQ(s.sat.solve(), Result::UNSAT);
    s.sat.check_proof();
    ASSERT_EQ(s.tracer->conclusion_type, ProofTracer::ASSUMPTIONS);
    std::vector<int32_t> lits =
        s.tracer->records.at(s.tracer->conclusion[0]).lits;
    std::sort(lits.begin(), lits.end());
    EXPECT_EQ(lits, c.expected);
    // The next solve drops the assumptions and is satisfiable.
    EXPECT_EQ(s.sat.solve(), Result::SAT);
    EXPECT_TRUE(s.tracer->assumptions.empty());
    EXPECT_EQ(s.tracer->num_resets, 1u);
  }
}

TEST(ProofReplay, only_needed_lemmas_are_checked) {
  RecordingTracer t;
  ProofReplay replay(&t);
  replay.add_original({1, 2});
  replay.add_lemma({1});  // not implied, but no refutation needs it
  replay.add_original({3, 4});
  replay.add_original({3, -4});
  replay.add_lemma({3});
  replay.add_original({-3});
  replay.add_lemma({});
  replay.conclude_unsat();
  ASSERT_TRUE(replay.replay()) << replay.error();
  EXPECT_EQ(replay.num_checked(), 2u);
  EXPECT_EQ(t.conclusion_type, ProofTracer::CONFLICT);
  EXPECT_TRUE(t.records.at(t.conclusion[0]).lits.empty());
  EXPECT_EQ(t.num_checked, 2u);
}

TEST(ProofReplay, needed_lemma_not_implied_stops_the_replay) {
  ProofReplay replay;
  replay.add_original({1, 2});
  replay.add_lemma({1});
  // Later clauses do not justify it.
  replay.add_original({-1, 3});
  replay.add_original({-1, -3});
  replay.add_original({-2});
  replay.add_lemma({});
  replay.conclude_unsat();
  EXPECT_FALSE(replay.replay());
  EXPECT_TRUE(replay.failed());
  // For good: the solver's later answers are refused too.
  replay.reset_assumptions();
  replay.conclude_unsat();
  EXPECT_FALSE(replay.replay());
}

TEST(ProofReplay, deleted_reasons_keep_root_assignments) {
  RecordingTracer t;
  ProofReplay replay(&t);
  replay.add_original({1});
  replay.add_original({-1, 2});
  replay.delete_clause({1});
  replay.delete_clause({2, -1});  // any literal order
  // Still implied by the root assignments of the deleted clauses.
  replay.add_lemma({2, 3});
  replay.add_original({-2});
  replay.conclude_unsat();
  ASSERT_TRUE(replay.replay()) << replay.error();
  EXPECT_EQ(t.conclusion_type, ProofTracer::CONFLICT);
}

TEST(ProofReplay, deleted_clauses_come_back_when_needed) {
  // The solver may use a clause again that it deleted (a clause of an
  // eliminated variable that a later clause brings back).
  RecordingTracer t;
  ProofReplay replay(&t);
  replay.add_original({1, 2});
  replay.add_original({1, -2});
  replay.delete_clause({1, -2});
  replay.add_lemma({1});
  replay.add_original({-1});
  replay.add_lemma({});
  replay.conclude_unsat();
  ASSERT_TRUE(replay.replay()) << replay.error();
  EXPECT_EQ(t.num_checked, 2u);
  EXPECT_EQ(t.records.at(4).antecedents, (std::vector<uint64_t>{1, 2}));
}

/** Runs out of memory on the given calls, counting every callback. */
class FailingTracer : public RecordingTracer {
 public:
  explicit FailingTracer(std::set<uint64_t> fail_at)
      : d_fail_at(std::move(fail_at)) {}
  void add_original_clause(uint64_t id,
                           bool redundant,
                           const std::vector<int32_t> &clause,
                           bool restored) override {
    maybe_fail();
    RecordingTracer::add_original_clause(id, redundant, clause, restored);
  }
  void add_derived_clause(uint64_t id,
                          bool redundant,
                          const std::vector<int32_t> &clause,
                          const std::vector<uint64_t> &antecedents) override {
    maybe_fail();
    RecordingTracer::add_derived_clause(id, redundant, clause, antecedents);
  }

 private:
  void maybe_fail() {
    if (d_fail_at.count(d_calls++))
      throw std::bad_alloc();
  }
  std::set<uint64_t> d_fail_at;
  uint64_t d_calls = 0;
};

TEST(ProofReplay, out_of_memory_refuses_every_later_replay) {
  // Call 6 is a lemma reported by the first replay, call 1 an original.
  for (uint64_t at : {1u, 6u}) {
    SCOPED_TRACE(at);
    FailingTracer t({at});
    ProofReplay replay(&t);
    std::vector<std::vector<int32_t>> originals{
        {1, 2}, {1, -2}, {-1, 3}, {-1, -3}};
    for (const auto &c : originals)
      EXPECT_NO_THROW(replay.add_original(c));
    replay.add_lemma({1});
    replay.add_lemma({3});
    replay.add_lemma({});
    replay.conclude_unsat();
    bool ok = true;
    EXPECT_NO_THROW(ok = replay.replay());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(replay.failed());
    EXPECT_NE(replay.error().find("out of memory"), std::string::npos);
    // Clauses after the failure are taken without touching the record,
    // and no later refutation is handed to a tracer that missed clauses.
    EXPECT_NO_THROW(replay.add_original({-1, 4}));
    replay.reset_assumptions();
    replay.conclude_unsat();
    EXPECT_FALSE(replay.replay());
  }
}

TEST(ProofReplay, stopped_replay_is_replayed_afresh) {
  // A refutation of random 3-SAT far beyond the threshold: thousands of
  // lemmas, a replay of many polls.
  std::mt19937 rng(3);
  Solver s;
  int32_t num_vars = 200;
  auto lit = [&]() {
    int32_t v = 1 + static_cast<int32_t>(rng() % num_vars);
    return rng() % 2 ? v : -v;
  };
  for (int i = 0; i < 1000; ++i)
    s.clause({lit(), lit(), lit()}, i + 1);
  ASSERT_EQ(s.sat.solve(), Result::UNSAT);
  test::StopAt stop;
  s.sat.configure_terminator(&stop);
  size_t originals = s.tracer->records.size();
  for (uint64_t k : {1u, 3u}) {
    SCOPED_TRACE(k);
    stop.stop_at(k);
    EXPECT_THROW(s.sat.check_proof(), Terminated);
    // The tracer saw nothing of the stopped replay.
    EXPECT_EQ(s.tracer->records.size(), originals);
    EXPECT_TRUE(s.tracer->conclusion.empty());
  }
  stop.never();
  EXPECT_NO_THROW(s.sat.check_proof());
  EXPECT_GT(stop.polls(), 3u);
  check_conclusion(*s.tracer);
  EXPECT_GT(s.tracer->num_checked, 100u);
}

TEST(ProofReplay, unsat_without_refutation_fails) {
  ProofReplay replay;
  replay.add_original({1, 2});
  replay.conclude_unsat();
  EXPECT_FALSE(replay.replay());
  EXPECT_TRUE(replay.failed());
}

TEST(ProofReplay, tracer_only_before_the_first_clause) {
  Solver s;
  s.clause({1, 2}, 1);
  ASSERT_EQ(s.sat.solve(), Result::SAT);
  // Another tracer once clauses exist would miss them.
  EXPECT_THROW(s.sat.connect_tracer(std::make_unique<RecordingTracer>()),
               std::logic_error);
}

}  // namespace vexa::sat
