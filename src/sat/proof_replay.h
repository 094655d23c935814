#ifndef VEXA_SAT_PROOF_REPLAY_H_INCLUDED
#define VEXA_SAT_PROOF_REPLAY_H_INCLUDED

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "orvane/terminator.h"
#include "sat/proof_tracer.h"

namespace vexa::sat {

/**
 * Turns the clausal proof of a SAT solver into a resolution proof for a
 * proof tracer. Original clauses come from the caller and reach the tracer
 * at once; lemmas and deletions come from the solver's binary DRAT output
 * and are only stored while the solver runs.
 *
 * After an unsat answer, replay() works backwards from the conclusion: it
 * checks by unit propagation only the lemmas the refutation needs, each
 * against the clauses that were live when the solver wrote it, and hands
 * the tracer these lemmas with their chains (the reasons of the literals
 * they resolve in trail order, the falsified clause last). A literal fixed
 * at the root is resolved by a unit clause derived for it once. A needed
 * lemma that unit propagation does not confirm stops the replay for good
 * (see failed()): the proof can no longer be trusted.
 */
class ProofReplay {
 public:
  /** `tracer` is not owned and may be null. */
  explicit ProofReplay(ProofTracer *tracer = nullptr) : d_tracer(tracer) {}

  void set_tracer(ProofTracer *tracer) { d_tracer = tracer; }
  /**
   * Asked every few thousand propagation steps while replay() checks
   * lemmas; when it answers true, replay() throws vexa::Terminated before
   * the tracer has seen any of the refutation, and a later call replays it
   * afresh. Not owned; null (the default) never stops.
   */
  void set_terminator(orvane::Terminator *terminator) {
    d_terminator = terminator;
  }

  /** Records an original clause and returns its id. */
  uint64_t add_original(const std::vector<int32_t> &clause);
  /**
   * Stores binary DRAT bytes. A line cut off at the end is kept until the
   * next call completes it.
   */
  void parse(const char *data, size_t size);
  /** A lemma of the solver, checked when a refutation needs it. */
  void add_lemma(const std::vector<int32_t> &clause);
  /** Drops one live clause with these literals (as a set). */
  void delete_clause(const std::vector<int32_t> &clause);

  /** An assumption of the next solve. */
  void assume(int32_t lit);
  /** Forgets the assumptions and the conclusion of the last solve. */
  void reset_assumptions();
  /**
   * After an unsat answer: the refutation to replay concludes on the empty
   * clause if one was derived, else on a clause over the negated
   * assumptions.
   */
  void conclude_unsat();
  /**
   * Replays the refutation of the last unsat answer, once, and hands it to
   * the tracer. False when it failed (error()).
   */
  bool replay();

  /** Stops the replay: nothing after this point is trusted. */
  void fail(const std::string &msg);
  /** Whether the replay stopped on a step it could not confirm. */
  bool failed() const { return !d_error.empty(); }
  /** The reason of the last false answer of replay(). */
  const std::string &error() const {
    return d_error.empty() ? d_transient : d_error;
  }

  /** The number of clause ids given out to the tracer so far. */
  uint64_t num_clauses() const { return d_next_id; }
  /** The number of lemmas stored. */
  uint64_t num_lemmas() const { return d_num_lemmas; }
  /** The number of lemmas checked by unit propagation so far. */
  uint64_t num_checked() const { return d_num_checked; }

 private:
  enum Flags : uint8_t {
    ORIGINAL = 1,
    LEMMA = 2,
    TAUTOLOGY = 4,
  };
  struct Clause {
    /** Start of the literals in the arena: without duplicates. */
    uint64_t start = 0;
    uint32_t size = 0;
    uint8_t flags = 0;
    /** The tracer's id, 0 while the tracer has not seen it. */
    uint64_t id = 0;
  };
  class Pass;
  friend class Pass;

  static uint32_t var(int32_t lit) {
    return static_cast<uint32_t>(lit < 0 ? -static_cast<int64_t>(lit) : lit);
  }
  static size_t lit_index(int32_t lit) {
    return 2 * static_cast<size_t>(var(lit)) + (lit < 0);
  }
  static uint64_t set_hash(const int32_t *lits, size_t size);
  /** Stores `lits` as a new clause and makes it live. */
  uint64_t store(const std::vector<int32_t> &lits, uint8_t flags);

  /*
   * The root-level values as the solver goes, by unit propagation over the
   * live clauses. The solver deletes clauses that are satisfied at the
   * root, reasons of root values among them, without writing these values
   * as units: such a deletion is ignored, so that the values stay implied.
   */
  int8_t root_value(int32_t lit) const {
    uint32_t v = var(lit);
    if (v >= d_root_values.size())
      return 0;
    int8_t x = d_root_values[v];
    return lit < 0 ? static_cast<int8_t>(-x) : x;
  }
  void make_room(uint32_t v);
  void root_attach(uint64_t c);
  void root_propagate();

  struct RootWatch {
    uint64_t id;
    int32_t blocker;
  };
  std::vector<int8_t> d_root_values{0};
  std::vector<uint64_t> d_root_reasons{0};
  std::vector<int32_t> d_root_trail;
  size_t d_root_qhead = 0;
  std::vector<std::vector<RootWatch>> d_root_watches{{}, {}};
  /** Per clause: its two watched literals. */
  std::vector<std::pair<int32_t, int32_t>> d_root_watched{{0, 0}};
  /** Per clause: whether it is live. */
  std::vector<uint8_t> d_root_live{0};
  /** A live clause falsified at the root, or 0. */
  uint64_t d_root_conflict = 0;

  ProofTracer *d_tracer;
  orvane::Terminator *d_terminator = nullptr;

  std::vector<int32_t> d_arena;
  /** Indexed by our own clause index; entry 0 is unused. */
  std::vector<Clause> d_clauses{Clause()};
  /** Per event: clause index times 2, plus 1 for a deletion. */
  std::vector<uint64_t> d_events;
  /** Live clause indices by the hash of their literal set. */
  std::unordered_map<uint64_t, std::vector<uint64_t>> d_live;
  uint32_t d_max_var = 0;
  uint64_t d_next_id = 0;
  uint64_t d_num_lemmas = 0;
  uint64_t d_num_checked = 0;

  std::vector<int32_t> d_assumptions;
  /** The last unsat answer: the events before it and its assumptions. */
  struct Conclusion {
    bool pending = false;
    bool replayed = false;
    size_t num_events = 0;
    std::vector<int32_t> assumptions;
  } d_conclusion;

  /** The bytes of a line not yet complete. */
  std::vector<unsigned char> d_pending;
  std::string d_error;
  std::string d_transient;
};

}  // namespace vexa::sat

#endif
