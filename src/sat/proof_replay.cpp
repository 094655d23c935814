/*
 * Records clauses and proof lines while the solver runs and, on request, turns an unsat answer
 * into resolution chains for the tracer. parse() decodes the stream into lemmas and deletions,
 * which form one event log with the original clauses; root-level units are propagated as clauses
 * arrive. conclude_unsat() marks the log's length, and replay() runs a Pass backwards from there,
 * checking just the lemmas the refutation needs. Chains are reported at the end, antecedents
 * first. A clause is named by its index, with 0 standing for none.
 */
#include "sat/proof_replay.h"

#include <algorithm>
#include <new>
#include <queue>
#include <utility>

#include "util/terminated.h"

namespace vexa::sat {

namespace {

/** A chain entry naming a unit clause derived by the pass, not a stored
 * clause. */
constexpr uint64_t s_unit_ref = uint64_t(1) << 63;

}  // namespace

/**
 * One backward replay: the clause set at the conclusion, then event by
 * event back in time. Root-level values are kept across checks; removing
 * a clause that is the reason of one takes the trail back to it, and the
 * next check propagates everything again.
 */
class ProofReplay::Pass {
 public:
  // Variables index these arrays directly, hence the + 1. An assumption may use a variable that no
  // clause has, so the assumptions can raise the size too.
  explicit Pass(ProofReplay &r) : d_r(r) {
    size_t n = r.d_clauses.size();
    size_t nv = static_cast<size_t>(r.d_max_var) + 1;
    for (int32_t a : r.d_conclusion.assumptions)
      nv = std::max(nv, static_cast<size_t>(var(a)) + 1);
    d_values.assign(nv, 0);
    d_reasons.assign(nv, 0);
    d_trail_pos.assign(nv, 0);
    d_seen.assign(nv, 0);
    d_unit.assign(nv, 0);
    d_watches.resize(2 * nv);
    d_attached.assign(n, 0);
    d_gen.assign(n, 0);
    d_needed.assign(n, 0);
  }

  bool run();

 private:
  // blocker is another literal of the clause: while it is true, the clause need not be read. gen
  // is the clause's attach count at the time, which exposes an entry from before a detach even
  // after the clause is attached again.
  struct Watch {
    uint64_t id;
    int32_t blocker;
    uint32_t gen;
  };
  struct Unit {
    int32_t lit;
    std::vector<uint64_t> chain;
    uint64_t id = 0;
  };

  // Two slots for each variable: 3 maps to 6 and -3 to 7.
  static size_t lit_index(int32_t lit) {
    return 2 * static_cast<size_t>(var(lit)) + (lit < 0);
  }
  int32_t *lits(uint64_t c) {
    return d_r.d_arena.data() + d_r.d_clauses[c].start;
  }
  uint32_t size(uint64_t c) const { return d_r.d_clauses[c].size; }
  int8_t value(int32_t lit) const {
    int8_t v = d_values[var(lit)];
    return lit < 0 ? static_cast<int8_t>(-v) : v;
  }
  // Reason 0 marks a literal set by assumption rather than implied; analyze() stops at such
  // literals. lit must be unassigned.
  void assign(int32_t lit, uint64_t reason) {
    uint32_t v = var(lit);
    d_values[v] = lit < 0 ? -1 : 1;
    d_reasons[v] = reason;
    d_trail_pos[v] = d_trail.size();
    d_trail.push_back(lit);
  }
  // Forgets d_unit along with the value, because the unit rests on the old reason. Its entry in
  // d_derived stays, since chains already built may name it. d_trail_pos is left alone, and
  // check() reads it afterwards.
  void backtrack(size_t trail_size) {
    while (d_trail.size() > trail_size) {
      uint32_t v = var(d_trail.back());
      d_values[v] = 0;
      d_reasons[v] = 0;
      d_unit[v] = 0;
      d_trail.pop_back();
    }
    d_qhead = std::min(d_qhead, trail_size);
  }
  /** Backtracks the root: its values may now miss implications. */
  void backtrack_root(size_t trail_size) {
    backtrack(trail_size);
    d_conflict = 0;
    d_dirty = true;
  }

  void watch(uint64_t c, int32_t lit, int32_t blocker) {
    d_watches[lit_index(lit)].push_back({c, blocker, d_gen[c]});
  }
  void attach(uint64_t c);
  void detach(uint64_t c);
  /** Counts `steps` and asks the terminator every few thousand. */
  void poll(uint64_t steps);
  uint64_t propagate();
  /** Completes the root propagation; sets d_conflict. */
  void settle();
  /** A chain entry for the root literal `lit`: its unit clause. */
  uint64_t unit_ref(int32_t lit);
  void need(uint64_t ref);
  /**
   * The chain of `conflict` over the trail above `root`, `conflict` last,
   * root literals by their units first; appends to `resolvent` the false
   * literals above `root` without reason, and `keep`, a true literal of
   * `conflict` that it is the reason of.
   */
  void analyze(uint64_t conflict,
               size_t root,
               std::vector<uint64_t> &chain,
               std::vector<int32_t> &resolvent,
               int32_t keep = 0);
  /** Checks lemma `c` against the live clauses. */
  bool check(uint64_t c, std::vector<uint64_t> &chain);
  bool conclude();
  /** Hands a derived clause and, first, what it needs to the tracer. */
  void report(uint64_t ref);

  ProofReplay &d_r;
  std::vector<int8_t> d_values;
  std::vector<uint64_t> d_reasons;
  std::vector<size_t> d_trail_pos;
  // A variable counts as seen when its entry equals d_seen_stamp, so raising the stamp clears the
  // marks without touching the array.
  std::vector<uint64_t> d_seen;
  uint64_t d_seen_stamp = 0;
  /** Per root variable: its unit's chain entry, or 0. */
  std::vector<uint64_t> d_unit;
  std::vector<std::vector<Watch>> d_watches;
  std::vector<int32_t> d_trail;
  size_t d_qhead = 0;
  std::vector<uint8_t> d_attached;
  std::vector<uint32_t> d_gen;
  /** Live unit clauses (some maybe detached since). */
  std::vector<uint64_t> d_units;
  /** A live clause falsified at the root, or 0. */
  uint64_t d_conflict = 0;
  bool d_dirty = false;
  /** Whether deleted clauses are live again. */
  bool d_resurrected = false;

  std::vector<uint8_t> d_needed;
  /** Needed lemmas not yet checked. */
  uint64_t d_open = 0;
  std::unordered_map<uint64_t, std::vector<uint64_t>> d_chains;
  std::vector<Unit> d_derived;

  /** Steps since the terminator was last asked. */
  uint64_t d_steps = 0;

  /** How the refutation ends. */
  uint64_t d_final = 0;
  // The clause that refutes the assumptions, made of negated assumptions; empty when the clauses
  // alone are contradictory.
  std::vector<int32_t> d_final_lits;
  std::vector<uint64_t> d_final_chain;
  bool d_final_assumptions = false;
};

// Makes the clause live and picks its watches under the current values. If one literal is left it
// is assigned at once, and if none is left the clause becomes d_conflict; propagation is left to
// settle().
void ProofReplay::Pass::attach(uint64_t c) {
  const Clause &cl = d_r.d_clauses[c];
  if (cl.flags & TAUTOLOGY)
    return;
  d_attached[c] = 1;
  ++d_gen[c];
  uint32_t n = cl.size;
  int32_t *ls = lits(c);
  if (n == 0) {
    if (d_conflict == 0)
      d_conflict = c;
    return;
  }
  if (n == 1) {
    d_units.push_back(c);
    int8_t v = value(ls[0]);
    if (v == 0) {
      assign(ls[0], c);
    } else if (v < 0 && d_conflict == 0) {
      d_conflict = c;
    }
    return;
  }
  // Non-false literals first, then the latest false one.
  uint32_t k = 0;
  for (uint32_t i = 0; i < n; ++i) {
    if (value(ls[i]) >= 0)
      std::swap(ls[k++], ls[i]);
  }
  // Backtracking undoes the latest assignments first, so false watches must be the latest false
  // literals, to be free again before the rest. With 1, 2 and 3 all false at trail positions 4, 7
  // and 5, this loop and the next turn (1 2 3) into (2 3 1).
  for (uint32_t i = k + 1; i < n && k < 2; ++i) {
    if (d_trail_pos[var(ls[i])] > d_trail_pos[var(ls[k])])
      std::swap(ls[k], ls[i]);
  }
  if (k == 0) {
    for (uint32_t i = 2; i < n; ++i) {
      if (d_trail_pos[var(ls[i])] > d_trail_pos[var(ls[1])])
        std::swap(ls[1], ls[i]);
    }
  }
  watch(c, ls[0], ls[1]);
  watch(c, ls[1], ls[0]);
  if (k == 0) {
    if (d_conflict == 0)
      d_conflict = c;
  } else if (k == 1 && value(ls[0]) == 0) {
    assign(ls[0], c);
  }
}

// Watches stay in their lists, and propagate() drops them when it meets them. At most one literal
// can have c as its reason; the trail is cut at that literal, taking with it everything assigned
// later.
void ProofReplay::Pass::detach(uint64_t c) {
  if (!d_attached[c])
    return;
  d_attached[c] = 0;
  if (c == d_conflict) {
    // Its propagation stopped short: go over the trail again.
    d_conflict = 0;
    d_dirty = true;
  }
  uint32_t n = size(c);
  int32_t *ls = lits(c);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t v = var(ls[i]);
    if (value(ls[i]) > 0 && d_reasons[v] == c) {
      backtrack_root(d_trail_pos[v]);
      break;
    }
  }
}

void ProofReplay::Pass::poll(uint64_t steps) {
  d_steps += steps;
  if (d_steps < (1 << 14) || d_r.d_terminator == nullptr) {
    return;
  }
  d_steps = 0;
  // Nothing has reached the tracer when this throws, and replay() lets the exception through
  // without setting replayed, so the next call starts over with a new Pass.
  if (d_r.d_terminator->terminate()) {
    throw Terminated("terminated while replaying the proof");
  }
}

// Returns the first clause found false, or 0 once the queue is empty. Each list is compacted in
// place, i reading and j writing, so a watch is dropped by not copying it.
uint64_t ProofReplay::Pass::propagate() {
  while (d_qhead < d_trail.size()) {
    int32_t falsified = -d_trail[d_qhead++];
    std::vector<Watch> &ws = d_watches[lit_index(falsified)];
    // A watch list of the replay costs as it does in the solver.
    poll(1 + ws.size());
    size_t i = 0, j = 0, n = ws.size();
    uint64_t conflict = 0;
    for (; i < n; ++i) {
      Watch w = ws[i];
      if (!d_attached[w.id] || d_gen[w.id] != w.gen)
        continue;
      int8_t bv = value(w.blocker);
      if (bv > 0) {
        ws[j++] = w;
        continue;
      }
      int32_t *ls = lits(w.id);
      uint32_t sz = size(w.id);
      if (ls[0] == falsified)
        std::swap(ls[0], ls[1]);
      int8_t v0 = value(ls[0]);
      if (v0 > 0) {
        ws[j++] = {w.id, ls[0], w.gen};
        continue;
      }
      bool moved = false;
      for (uint32_t k = 2; k < sz; ++k) {
        if (value(ls[k]) >= 0) {
          std::swap(ls[1], ls[k]);
          // This grows another list than ws: ls[1] is now a literal that is not false, so ws stays
          // valid.
          watch(w.id, ls[1], ls[0]);
          moved = true;
          break;
        }
      }
      if (moved)
        continue;
      ws[j++] = {w.id, ls[0], w.gen};
      if (v0 < 0) {
        conflict = w.id;
        ++i;
        break;
      }
      assign(ls[0], w.id);
    }
    // A conflict leaves the loop early; the watches not yet visited must be kept, or their clauses
    // would lose a watch.
    for (; i < n; ++i)
      ws[j++] = ws[i];
    ws.resize(j);
    if (conflict != 0)
      return conflict;
  }
  return 0;
}

void ProofReplay::Pass::settle() {
  if (d_conflict != 0)
    return;
  if (d_dirty) {
    d_dirty = false;
    // Starting over from the first trail entry and the live units finds again whatever a backtrack
    // or a newly attached clause left open.
    d_qhead = 0;
    size_t j = 0;
    for (uint64_t u : d_units) {
      if (!d_attached[u])
        continue;
      d_units[j++] = u;
      int32_t l = lits(u)[0];
      int8_t v = value(l);
      if (v == 0) {
        assign(l, u);
      } else if (v < 0 && d_conflict == 0) {
        d_conflict = u;
      }
    }
    d_units.resize(j);
    if (d_conflict != 0)
      return;
  }
  d_conflict = propagate();
}

// Marks a lemma for the backward walk to check. Original clauses have an id, as do lemmas reported
// by an earlier replay, so neither is checked again. For a derived unit, unit_ref() has already
// asked for the reason.
void ProofReplay::Pass::need(uint64_t ref) {
  if (ref & s_unit_ref)
    return;
  const Clause &cl = d_r.d_clauses[ref];
  if ((cl.flags & LEMMA) && cl.id == 0 && !d_needed[ref]) {
    d_needed[ref] = 1;
    ++d_open;
  }
}

// Derives the unit clause of a true root literal from its reason, with an explicit stack in place
// of recursion. For 3 with reason (-1 -2 3) the chain is the unit of 1, the unit of 2, then the
// reason. It ends because a reason's other literals were assigned earlier, and d_unit lets later
// chains share the result.
uint64_t ProofReplay::Pass::unit_ref(int32_t lit) {
  uint32_t v0 = var(lit);
  if (d_unit[v0] != 0)
    return d_unit[v0];
  std::vector<int32_t> stack{lit};
  while (!stack.empty()) {
    int32_t l = stack.back();
    uint32_t v = var(l);
    if (d_unit[v] != 0) {
      stack.pop_back();
      continue;
    }
    uint64_t reason = d_reasons[v];
    if (size(reason) == 1) {
      need(reason);
      d_unit[v] = reason;
      stack.pop_back();
      continue;
    }
    bool ready = true;
    int32_t *ls = lits(reason);
    for (uint32_t i = 0, n = size(reason); i < n; ++i) {
      if (ls[i] != l && d_unit[var(ls[i])] == 0) {
        stack.push_back(-ls[i]);
        ready = false;
      }
    }
    if (!ready)
      continue;
    Unit u;
    u.lit = l;
    for (uint32_t i = 0, n = size(reason); i < n; ++i) {
      if (ls[i] != l)
        u.chain.push_back(d_unit[var(ls[i])]);
    }
    u.chain.push_back(reason);
    need(reason);
    d_unit[v] = s_unit_ref | d_derived.size();
    d_derived.push_back(std::move(u));
    stack.pop_back();
  }
  return d_unit[v0];
}

// Walks back from the conflict through the reasons. Suppose 1 was assumed false, (1 2) implied 2,
// (-2 3) implied 3 and (-2 -3) is the conflict: 3 is taken first, then 2, and 1 goes to the
// resolvent. The chain is (1 2), (-2 3), (-2 -3), and resolving from its end yields (1).
void ProofReplay::Pass::analyze(uint64_t conflict,
                                size_t root,
                                std::vector<uint64_t> &chain,
                                std::vector<int32_t> &resolvent,
                                int32_t keep) {
  ++d_seen_stamp;
  // Latest assignment first: its reason resolves before those of the
  // literals it depends on.
  std::priority_queue<size_t> todo;
  std::vector<int32_t> root_lits;
  auto see = [&](int32_t lit) {
    uint32_t v = var(lit);
    if (d_seen[v] == d_seen_stamp)
      return;
    d_seen[v] = d_seen_stamp;
    size_t pos = d_trail_pos[v];
    if (lit == keep) {
      resolvent.push_back(lit);
    } else if (pos < root) {
      root_lits.push_back(-lit);
    } else if (d_reasons[v] == 0) {
      resolvent.push_back(lit);
    } else {
      todo.push(pos);
    }
  };
  for (uint32_t i = 0, n = size(conflict); i < n; ++i)
    see(lits(conflict)[i]);
  std::vector<uint64_t> reversed;
  while (!todo.empty()) {
    int32_t lit = d_trail[todo.top()];
    todo.pop();
    uint64_t reason = d_reasons[var(lit)];
    reversed.push_back(reason);
    int32_t *ls = lits(reason);
    for (uint32_t i = 0, n = size(reason); i < n; ++i) {
      if (ls[i] != lit)
        see(ls[i]);
    }
  }
  chain.clear();
  for (int32_t l : root_lits)
    chain.push_back(unit_ref(l));
  chain.insert(chain.end(), reversed.rbegin(), reversed.rend());
  chain.push_back(conflict);
  for (uint64_t ref : reversed)
    need(ref);
  need(conflict);
}

// Assumes the negation of the lemma's literals and propagates; a conflict proves the lemma, as
// does a contradiction already present at the root. The caller must have detached c, or it would
// prove itself. The assumptions are undone before returning.
bool ProofReplay::Pass::check(uint64_t c, std::vector<uint64_t> &chain) {
  settle();
  std::vector<int32_t> resolvent;
  size_t root = d_trail.size();
  if (d_conflict != 0) {
    analyze(d_conflict, root, chain, resolvent);
    return true;
  }
  int32_t *ls = lits(c);
  uint32_t n = size(c);
  for (uint32_t i = 0; i < n; ++i) {
    int8_t v = value(ls[i]);
    // A literal true at the root proves the lemma by its unit alone. Above the root it is true
    // because its negation was just assumed, so the lemma has both signs and there is no chain to
    // give.
    if (v > 0) {
      backtrack(root);
      if (d_trail_pos[var(ls[i])] >= root || d_reasons[var(ls[i])] == 0)
        return false;
      chain = {unit_ref(ls[i])};
      return true;
    }
    if (v == 0)
      assign(-ls[i], 0);
  }
  // The lemma's literals may have been moved by the propagation.
  uint64_t conflict = propagate();
  if (conflict != 0)
    analyze(conflict, root, chain, resolvent);
  // Must follow analyze(), which reads the trail and the reasons.
  backtrack(root);
  return conflict != 0;
}

// Finds how the refutation ends: with an empty lemma in the log, with a conflict at the root, or
// with assumptions that propagation contradicts. The last case also fills d_final_lits. Returns
// false, with the error set, if none applies.
bool ProofReplay::Pass::conclude() {
  const Conclusion &cc = d_r.d_conclusion;
  for (size_t e = 0; e < cc.num_events; ++e) {
    uint64_t c = d_r.d_events[e] >> 1;
    const Clause &cl = d_r.d_clauses[c];
    if (!(d_r.d_events[e] & 1) && (cl.flags & LEMMA) && cl.size == 0) {
      d_final = c;
      need(c);
      return true;
    }
  }
  settle();
  std::vector<int32_t> resolvent;
  if (d_conflict != 0) {
    // The solver wrote no empty clause (its conflict came with an added
    // clause): derive it here.
    analyze(d_conflict, d_trail.size(), d_final_chain, resolvent);
    return true;
  }
  if (cc.assumptions.empty()) {
    d_r.fail("proof replay: unsat without a refutation");
    return false;
  }
  // Assume as the solver does, in order, and refute the first assumption
  // found false or the conflict of their propagation.
  d_final_assumptions = true;
  size_t root = d_trail.size();
  uint64_t conflict = 0;
  bool clash = false;
  int32_t keep = 0;
  for (int32_t a : cc.assumptions) {
    int8_t v = value(a);
    if (v > 0)
      continue;
    if (v < 0) {
      uint32_t va = var(a);
      if (d_trail_pos[va] < root) {
        d_final_lits = {-a};
        d_final_chain = {unit_ref(-a)};
        backtrack(root);
        return true;
      }
      if (d_reasons[va] == 0) {
        clash = true;  // -a is assumed too
        d_final_lits = {-a, a};
      } else {
        // -a was implied by earlier assumptions. Its reason plays the conflict and -a is kept:
        // with assumptions 1 and 2 and the clause (-1 -2), 1 implies -2, and the final clause is
        // (-1 -2).
        conflict = d_reasons[va];
        keep = -a;
      }
      break;
    }
    assign(a, 0);
    conflict = propagate();
    if (conflict != 0)
      break;
  }
  if (conflict != 0)
    analyze(conflict, root, d_final_chain, d_final_lits, keep);
  backtrack(root);
  if (!clash && conflict == 0) {
    d_r.fail("proof replay: the assumptions are not refuted");
    return false;
  }
  return true;
}

// Gives top and its unreported antecedents their ids, depth first, so that a chain names clauses
// the tracer already has. A nonzero id means reported, which covers original clauses and repeats
// on the stack. Lemma ids outlive the pass; those of derived units do not.
void ProofReplay::Pass::report(uint64_t top) {
  ProofTracer *tracer = d_r.d_tracer;
  auto id_of = [&](uint64_t ref) {
    return (ref & s_unit_ref) ? d_derived[ref & ~s_unit_ref].id
                              : d_r.d_clauses[ref].id;
  };
  auto chain_of = [&](uint64_t ref) -> const std::vector<uint64_t> & {
    if (ref & s_unit_ref)
      return d_derived[ref & ~s_unit_ref].chain;
    return d_chains.at(ref);
  };
  std::vector<uint64_t> stack{top};
  std::vector<uint64_t> ids;
  while (!stack.empty()) {
    uint64_t ref = stack.back();
    if (id_of(ref) != 0) {
      stack.pop_back();
      continue;
    }
    bool ready = true;
    for (uint64_t a : chain_of(ref)) {
      if (id_of(a) == 0) {
        stack.push_back(a);
        ready = false;
      }
    }
    if (!ready)
      continue;
    stack.pop_back();
    ids.clear();
    for (uint64_t a : chain_of(ref))
      ids.push_back(id_of(a));
    uint64_t id = ++d_r.d_next_id;
    if (ref & s_unit_ref) {
      Unit &u = d_derived[ref & ~s_unit_ref];
      u.id = id;
      if (tracer)
        tracer->add_derived_clause(id, true, {u.lit}, ids);
    } else {
      Clause &cl = d_r.d_clauses[ref];
      cl.id = id;
      if (tracer) {
        std::vector<int32_t> ls(lits(ref), lits(ref) + cl.size);
        tracer->add_derived_clause(id, true, ls, ids);
      }
    }
  }
}

// Rebuilds the state at the conclusion, then walks the events backwards. Take add 1, add 2, delete
// 1, add 3, with lemma 3 needed: 3 is detached and checked against 2; stepping over the deletion
// brings 1 back, so 2, if it is a needed lemma, is checked with 1 live.
bool ProofReplay::Pass::run() {
  const Conclusion &cc = d_r.d_conclusion;
  // The clauses live at the conclusion.
  for (size_t e = 0; e < cc.num_events; ++e) {
    uint64_t ev = d_r.d_events[e];
    d_attached[ev >> 1] = !(ev & 1);
  }
  // The root values with the reasons they had when first implied, so that
  // chains rest on the clauses of that time.
  for (int32_t l : d_r.d_root_trail)
    assign(l, d_r.d_root_reasons[var(l)]);
  for (uint64_t c = 1; c < d_attached.size(); ++c) {
    poll(1);
    if (d_attached[c])
      attach(c);
  }
  d_dirty = true;
  if (!conclude())
    return false;
  for (uint64_t ref : d_final_chain)
    need(ref);

  std::vector<uint64_t> checked;
  for (size_t e = cc.num_events; e-- > 0 && d_open > 0;) {
    poll(1);
    uint64_t ev = d_r.d_events[e];
    uint64_t c = ev >> 1;
    if (ev & 1) {
      if (!d_attached[c])
        attach(c);
      continue;
    }
    // Removed before the check, so that a lemma rests on clauses stored before it.
    detach(c);
    if (!d_needed[c])
      continue;
    --d_open;
    std::vector<uint64_t> chain;
    bool ok = check(c, chain);
    if (!ok && !d_resurrected) {
      // The solver brings back clauses it deleted (eliminated ones, when
      // later clauses use their variables) without a proof line: from here
      // on, every clause written before counts, deleted or not.
      d_resurrected = true;
      // Stopping below c keeps the proof free of circles: a lemma must not rest on itself or on
      // later ones.
      for (uint64_t d = 1; d < c; ++d) {
        if (!d_attached[d])
          attach(d);
      }
      d_dirty = true;
      ok = check(c, chain);
    }
    if (!ok) {
      d_r.fail("proof replay: lemma " + std::to_string(c) +
               " is not implied by unit propagation");
      return false;
    }
    ++d_r.d_num_checked;
    d_chains.emplace(c, std::move(chain));
    checked.push_back(c);
  }

  // Antecedents before the clauses derived from them. No stop from here
  // on: the tracer would hold part of the refutation.
  std::sort(checked.begin(), checked.end());
  for (uint64_t c : checked)
    report(c);
  for (uint64_t ref : d_final_chain)
    report(ref);
  ProofTracer *tracer = d_r.d_tracer;
  // The empty lemma has its id by now, from the reports above or from an earlier replay.
  if (d_final != 0) {
    if (tracer)
      tracer->conclude_unsat(ProofTracer::CONFLICT,
                             {d_r.d_clauses[d_final].id});
    return true;
  }
  std::vector<uint64_t> ids;
  for (uint64_t ref : d_final_chain) {
    ids.push_back((ref & s_unit_ref) ? d_derived[ref & ~s_unit_ref].id
                                     : d_r.d_clauses[ref].id);
  }
  uint64_t id = ++d_r.d_next_id;
  if (tracer) {
    if (d_final_assumptions) {
      tracer->add_assumption_clause(id, d_final_lits, ids);
      tracer->conclude_unsat(ProofTracer::ASSUMPTIONS, {id});
    } else {
      tracer->add_derived_clause(id, true, {}, ids);
      tracer->conclude_unsat(ProofTracer::CONFLICT, {id});
    }
  }
  return true;
}

// Duplicates would change the result, so store() and delete_clause() remove them first. x | 1
// keeps each factor odd, so the product cannot collapse to 0. Different clauses may still share a
// hash, which is why delete_clause() compares the literals.
uint64_t ProofReplay::set_hash(const int32_t *lits, size_t size) {
  // Order-free: a sum and a product of mixed literals.
  uint64_t sum = 0, prod = 1;
  for (size_t i = 0; i < size; ++i) {
    uint64_t x = static_cast<uint32_t>(lits[i]);
    x = (x ^ (x >> 16)) * 0x45d9f3b3335b369ull;
    x ^= x >> 29;
    sum += x;
    prod *= x | 1;
  }
  return (sum ^ (prod * 0x9e3779b97f4a7c15ull)) + size;
}

// Appends the clause sorted and without duplicates: -5 2 2 is stored as (-5 2). The index returned
// also addresses d_root_watched and d_root_live, which must grow in step with d_clauses.
// root_attach() comes last because it uses those entries and the room made for the variables.
uint64_t ProofReplay::store(const std::vector<int32_t> &lits, uint8_t flags) {
  uint64_t c = d_clauses.size();
  Clause cl;
  cl.start = d_arena.size();
  cl.flags = flags;
  d_arena.insert(d_arena.end(), lits.begin(), lits.end());
  // Taken after the insert, which may move the arena.
  int32_t *begin = d_arena.data() + cl.start;
  int32_t *end = d_arena.data() + d_arena.size();
  std::sort(begin, end);
  end = std::unique(begin, end);
  d_arena.resize(static_cast<size_t>(end - d_arena.data()));
  cl.size = static_cast<uint32_t>(end - begin);
  for (int32_t *p = begin; p != end; ++p) {
    d_max_var = std::max(d_max_var, var(*p));
    if (*p < 0 && std::binary_search(begin, end, -*p))
      cl.flags |= TAUTOLOGY;
  }
  d_clauses.push_back(cl);
  d_live[set_hash(begin, cl.size)].push_back(c);
  d_events.push_back(c << 1);
  d_root_watched.emplace_back(0, 0);
  d_root_live.push_back(1);
  make_room(d_max_var);
  root_attach(c);
  return c;
}

void ProofReplay::make_room(uint32_t v) {
  if (v < d_root_values.size())
    return;
  // At least doubling keeps repeated growth cheap: with 8 slots, variable 9 leads to max(10, 16) =
  // 16.
  size_t n = std::max(static_cast<size_t>(v) + 1, 2 * d_root_values.size());
  d_root_values.resize(n, 0);
  d_root_reasons.resize(n, 0);
  d_root_watches.resize(2 * n);
}

// Propagates root units as clauses arrive, without undoing them later. The watches go to literals
// that are not false: with 1 false, (1 2 3) watches 2 and 3; with 2 false as well, 3 is implied
// with c as its reason. Once there is a root conflict, the work stops.
void ProofReplay::root_attach(uint64_t c) {
  const Clause &cl = d_clauses[c];
  if (d_root_conflict != 0 || (cl.flags & TAUTOLOGY))
    return;
  const int32_t *ls = d_arena.data() + cl.start;
  int32_t w[2] = {0, 0};
  uint32_t k = 0;
  for (uint32_t i = 0; i < cl.size && k < 2; ++i) {
    int8_t v = root_value(ls[i]);
    if (v > 0)
      return;  // satisfied for good
    if (v == 0)
      w[k++] = ls[i];
  }
  if (k == 0) {
    d_root_conflict = c;
  } else if (k == 1) {
    uint32_t v = var(w[0]);
    d_root_values[v] = w[0] < 0 ? -1 : 1;
    d_root_reasons[v] = c;
    d_root_trail.push_back(w[0]);
    root_propagate();
  } else {
    // The pair is kept beside the clause rather than as its first two literals, so a Pass that
    // reorders the arena does not disturb it.
    d_root_watched[c] = {w[0], w[1]};
    d_root_watches[lit_index(w[0])].push_back({c, w[1]});
    d_root_watches[lit_index(w[1])].push_back({c, w[0]});
  }
}

void ProofReplay::root_propagate() {
  while (d_root_conflict == 0 && d_root_qhead < d_root_trail.size()) {
    int32_t falsified = -d_root_trail[d_root_qhead++];
    std::vector<RootWatch> &ws = d_root_watches[lit_index(falsified)];
    size_t i = 0, j = 0, n = ws.size();
    for (; i < n; ++i) {
      RootWatch w = ws[i];
      if (!d_root_live[w.id])
        continue;
      if (root_value(w.blocker) > 0) {
        ws[j++] = w;
        continue;
      }
      std::pair<int32_t, int32_t> &wd = d_root_watched[w.id];
      int32_t other = wd.first == falsified ? wd.second : wd.first;
      if (root_value(other) > 0) {
        ws[j++] = {w.id, other};
        continue;
      }
      const Clause &cl = d_clauses[w.id];
      const int32_t *ls = d_arena.data() + cl.start;
      int32_t repl = 0;
      for (uint32_t k = 0; k < cl.size; ++k) {
        if (ls[k] != other && ls[k] != falsified && root_value(ls[k]) >= 0) {
          repl = ls[k];
          break;
        }
      }
      if (repl != 0) {
        wd = {other, repl};
        d_root_watches[lit_index(repl)].push_back({w.id, other});
        continue;
      }
      ws[j++] = w;
      if (root_value(other) < 0) {
        d_root_conflict = w.id;
        ++i;
        break;
      }
      uint32_t v = var(other);
      d_root_values[v] = other < 0 ? -1 : 1;
      d_root_reasons[v] = w.id;
      d_root_trail.push_back(other);
    }
    for (; i < n; ++i)
      ws[j++] = ws[i];
    ws.resize(j);
  }
}

uint64_t ProofReplay::add_original(const std::vector<int32_t> &clause) {
  uint64_t id = ++d_next_id;
  // After a failure the stored clauses may be half updated: leave them.
  if (failed())
    return id;
  // The solver gets the clause in any case: running out of memory here
  // must cost the proof, not the clause.
  try {
    if (d_tracer)
      d_tracer->add_original_clause(id, false, clause, false);
    uint64_t c = store(clause, ORIGINAL);
    // A nonzero id marks the clause as known to the tracer: need() and report() stop there.
    d_clauses[c].id = id;
  } catch (const std::bad_alloc &) {
    fail("proof replay: out of memory");
  }
  return id;
}

void ProofReplay::fail(const std::string &msg) {
  if (d_error.empty())
    d_error = msg;
}

void ProofReplay::add_lemma(const std::vector<int32_t> &clause) {
  if (failed())
    return;
  // Stored without an id: the lemma gets one when a replay needs and reports it.
  store(clause, LEMMA);
  ++d_num_lemmas;
}

// Takes one stored copy out of d_live: with two copies of (1 2), a single line leaves the other. A
// clause that is not found is ignored. A root reason or the root conflict gets no deletion event,
// so a replay keeps it live for the root values that rest on it.
void ProofReplay::delete_clause(const std::vector<int32_t> &clause) {
  if (failed())
    return;
  std::vector<int32_t> key = clause;
  std::sort(key.begin(), key.end());
  key.erase(std::unique(key.begin(), key.end()), key.end());
  auto it = d_live.find(set_hash(key.data(), key.size()));
  if (it == d_live.end())
    return;
  std::vector<uint64_t> &cs = it->second;
  for (size_t i = 0; i < cs.size(); ++i) {
    const Clause &cl = d_clauses[cs[i]];
    if (cl.size != key.size())
      continue;
    // The literals of a stored clause may have been reordered by a pass.
    std::vector<int32_t> ls(
        d_arena.begin() + static_cast<ptrdiff_t>(cl.start),
        d_arena.begin() + static_cast<ptrdiff_t>(cl.start + cl.size));
    std::sort(ls.begin(), ls.end());
    if (ls != key)
      continue;
    // Copied before the erase shifts cs; d_live.erase(it) may then destroy cs itself.
    uint64_t c = cs[i];
    cs.erase(cs.begin() + static_cast<std::ptrdiff_t>(i));
    if (cs.empty())
      d_live.erase(it);
    bool reason = c == d_root_conflict;
    for (int32_t l : ls)
      reason = reason || (root_value(l) > 0 && d_root_reasons[var(l)] == c);
    if (!reason) {
      d_events.push_back((c << 1) | 1);
      d_root_live[c] = 0;
    }
    return;
  }
}

// Decodes binary DRAT: 'a' or 'd', then literals in groups of 7 bits, lowest first, ended by a 0
// byte. The number is twice the variable, plus 1 if negative: 6 is 3, 9 is -4, and the bytes 0x81
// 0x01 give 1 + 128 = 129, which is -64. A call may end in the middle of a line.
void ProofReplay::parse(const char *data, size_t size) {
  const unsigned char *bytes = reinterpret_cast<const unsigned char *>(data);
  d_pending.insert(d_pending.end(), bytes, bytes + size);
  size_t pos = 0, n = d_pending.size();
  std::vector<int32_t> lits;
  while (pos < n && !failed()) {
    size_t start = pos;
    unsigned char type = d_pending[pos++];
    if (type != 'a' && type != 'd') {
      fail("proof replay: unexpected proof line type " + std::to_string(type));
      break;
    }
    lits.clear();
    bool complete = false;
    while (pos < n) {
      uint64_t x = 0;
      unsigned shift = 0;
      unsigned char b;
      bool ended = false;
      while (pos < n) {
        b = d_pending[pos++];
        x |= static_cast<uint64_t>(b & 127) << shift;
        shift += 7;
        if (!(b & 128)) {
          ended = true;
          break;
        }
      }
      if (!ended)
        break;
      if (x == 0) {
        complete = true;
        break;
      }
      int32_t l = static_cast<int32_t>(x >> 1);
      lits.push_back((x & 1) ? -l : l);
    }
    if (!complete) {
      // Back to the start of the line, whose bytes stay in d_pending until more arrive.
      pos = start;
      break;
    }
    if (type == 'a') {
      add_lemma(lits);
    } else {
      delete_clause(lits);
    }
  }
  d_pending.erase(d_pending.begin(),
                  d_pending.begin() + static_cast<std::ptrdiff_t>(pos));
  // The swap gives the memory back, which erase would not.
  if (d_pending.empty())
    std::vector<unsigned char>().swap(d_pending);
}

void ProofReplay::assume(int32_t lit) {
  d_assumptions.push_back(lit);
  if (d_tracer)
    d_tracer->add_assumption(lit);
}

// With a fresh Conclusion, replay() refuses until the next conclude_unsat().
void ProofReplay::reset_assumptions() {
  d_assumptions.clear();
  d_conclusion = Conclusion();
  if (d_tracer)
    d_tracer->reset_assumptions();
}

// Takes a snapshot, so that clauses stored later stay out of the replay; the work itself waits for
// replay().
void ProofReplay::conclude_unsat() {
  d_conclusion = Conclusion();
  d_conclusion.pending = true;
  d_conclusion.num_events = d_events.size();
  d_conclusion.assumptions = d_assumptions;
}

// d_transient concerns this call alone, while an error set by fail() also blocks later calls.
// Calling again after a success returns true without handing the tracer anything twice.
bool ProofReplay::replay() {
  d_transient.clear();
  if (failed())
    return false;
  if (!d_conclusion.pending) {
    d_transient = "proof replay: the last solve gave no refutation";
    return false;
  }
  if (d_conclusion.replayed)
    return true;
  bool ok;
  try {
    Pass pass(*this);
    ok = pass.run();
  } catch (const std::bad_alloc &) {
    // The tracer may hold part of the clauses reported: a later replay
    // would hand it ids it never saw.
    fail("proof replay: out of memory");
    ok = false;
  }
  d_conclusion.replayed = ok;
  return ok;
}

}  // namespace vexa::sat
