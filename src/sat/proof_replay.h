#ifndef VEXA_SAT_PROOF_REPLAY_H_INCLUDED
#define VEXA_SAT_PROOF_REPLAY_H_INCLUDED

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "sat/proof_tracer.h"

namespace orvane {
class Terminator;
}

namespace vexa::sat {

/**
 * Turns the clausal proof of a SAT solver into a resolution proof for a
 * proof tracer. Original clauses come from the caller, lemmas and deletions
 * from the solver's binary DRAT output. Every lemma is checked by unit
 * propagation over the clauses known at that point; the conflict analysis
 * of that check gives its antecedents: the reasons of the literals it
 * resolves, root-level ones included, in trail order, and the falsified
 * clause last. A lemma that unit propagation does not confirm stops the
 * replay (see failed()): the proof can no longer be trusted.
 *
 * Deleted clauses stop taking part in propagation but keep their ids and
 * stay usable as reasons; a deletion never takes back a root-level
 * assignment.
 */
class ProofReplay {
 public:
  /** `tracer` is not owned and may be null. */
  explicit ProofReplay(ProofTracer *tracer = nullptr) : d_tracer(tracer) {}

  void set_tracer(ProofTracer *tracer) { d_tracer = tracer; }
  /**
   * Asked between lemmas (not owned, may be null). Checking a lemma may
   * resolve the whole trail, so a long proof is stopped here: the replay
   * then fails with stopped() true, and the solver goes on without it.
   */
  void set_terminator(orvane::Terminator *terminator) {
    d_terminator = terminator;
  }

  /** Records an original clause and returns its id. */
  uint64_t add_original(const std::vector<int32_t> &clause);
  /**
   * Replays binary DRAT bytes. A line cut off at the end is kept until the
   * next call completes it.
   */
  void parse(const char *data, size_t size);
  /** A lemma: checked, recorded with its antecedents, and used from now. */
  void add_lemma(const std::vector<int32_t> &clause);
  /** Drops one live clause with these literals (as a multiset). */
  void delete_clause(const std::vector<int32_t> &clause);

  /** An assumption of the next solve. */
  void assume(int32_t lit);
  /** Forgets the assumptions of the last solve. */
  void reset_assumptions();
  /**
   * After an unsat answer: concludes on the empty clause if one was
   * derived, else on a clause over the negated assumptions derived here.
   */
  void conclude_unsat();

  /** Stops the replay: nothing after this point is trusted. */
  void fail(const std::string &msg);
  /** Whether the replay stopped on a step it could not confirm. */
  bool failed() const { return !d_error.empty(); }
  const std::string &error() const { return d_error; }
  /** Whether the replay failed because the terminator asked to stop. */
  bool stopped() const { return d_stopped; }

  /** The number of clause ids given out so far. */
  uint64_t num_clauses() const { return d_clauses.size() - 1; }

 private:
  struct Clause {
    /** Without duplicates; reordered by watching. */
    std::vector<int32_t> lits;
    /** The literals as given, kept only when they had duplicates. */
    std::vector<int32_t> given;
    bool redundant = false;
  };

  static size_t lit_index(int32_t lit) {
    return 2 * static_cast<size_t>(lit < 0 ? -static_cast<int64_t>(lit) : lit) +
           (lit < 0);
  }
  static uint32_t var(int32_t lit) {
    return static_cast<uint32_t>(lit < 0 ? -static_cast<int64_t>(lit) : lit);
  }
  static uint64_t multiset_hash(std::vector<int32_t> lits);

  /** 1 true, -1 false, 0 unassigned. */
  int8_t value(int32_t lit) const {
    int8_t v = d_values[var(lit)];
    return lit < 0 ? static_cast<int8_t>(-v) : v;
  }
  void make_room(int32_t lit);
  void assign(int32_t lit, uint64_t reason);
  /** Unit propagation; the id of a falsified clause, or 0. */
  uint64_t propagate();
  void backtrack(size_t trail_size);
  /** Watches a new clause at the root, or assigns or refutes by it. */
  void attach(uint64_t id);
  uint64_t new_clause(const std::vector<int32_t> &lits, bool redundant);

  /**
   * The antecedents of `conflict` in trail order, `conflict` last, resolving
   * every literal except those stamped as kept; appends the kept literals
   * that remain to `resolvent`. A kept literal is false, or true at the
   * root with `conflict` its reason, so its negation never needs resolving.
   */
  void analyze(uint64_t conflict,
               std::vector<uint64_t> &chain,
               std::vector<int32_t> &resolvent);
  /** Checks `clause` by unit propagation; false when it is not implied. */
  bool derive(const std::vector<int32_t> &clause, std::vector<uint64_t> &chain);

  ProofTracer *d_tracer;
  orvane::Terminator *d_terminator = nullptr;
  /** Work done since the terminator was last asked. */
  uint64_t d_work = 0;
  bool d_stopped = false;
  /** Indexed by id; entry 0 is unused. */
  std::vector<Clause> d_clauses{Clause()};
  /** Per id: whether the clause takes no part in propagation. */
  std::vector<uint8_t> d_deleted{1};
  /** Live clause ids by the hash of their literal multiset. */
  std::unordered_map<uint64_t, std::vector<uint64_t>> d_live;

  std::vector<int8_t> d_values{0};
  std::vector<uint64_t> d_reasons{0};
  std::vector<size_t> d_trail_pos{0};
  /** Stamps of the literals kept by an analysis, of the variables seen. */
  std::vector<uint64_t> d_keep{0};
  std::vector<uint64_t> d_seen{0};
  uint64_t d_keep_stamp = 0;
  uint64_t d_seen_stamp = 0;
  /** A watched clause with a literal of it that, when true, spares a visit
   * (the other literal of a binary clause). */
  struct Watch {
    uint64_t id;
    int32_t blocker;
    bool binary;
  };
  std::vector<std::vector<Watch>> d_watches{{}, {}};
  std::vector<int32_t> d_trail;
  size_t d_qhead = 0;

  /** A clause falsified at the root, or 0. */
  uint64_t d_root_conflict = 0;
  /** The first empty clause derived, or 0. */
  uint64_t d_empty_clause = 0;
  std::vector<int32_t> d_assumptions;

  /** The bytes of a line not yet complete. */
  std::vector<unsigned char> d_pending;
  std::string d_error;
};

}  // namespace vexa::sat

#endif
