#include "sat/proof_replay.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <utility>

#include "orvane/terminator.h"

namespace vexa::sat {

namespace {

/** Work (lemmas and the trail they may resolve) between two questions to
 * the terminator; asking reads the clock and the memory usage. */
constexpr uint64_t s_work_per_poll = 1 << 14;

}  // namespace

uint64_t ProofReplay::multiset_hash(std::vector<int32_t> lits) {
  std::sort(lits.begin(), lits.end());
  uint64_t h = 1469598103934665603ull;
  for (int32_t l : lits) {
    h ^= static_cast<uint32_t>(l);
    h *= 1099511628211ull;
  }
  return h ^ lits.size();
}

void ProofReplay::make_room(int32_t lit) {
  size_t v = var(lit);
  if (v < d_values.size())
    return;
  size_t n = std::max(v + 1, 2 * d_values.size());
  d_values.resize(n, 0);
  d_reasons.resize(n, 0);
  d_trail_pos.resize(n, 0);
  d_keep.resize(2 * n, 0);
  d_seen.resize(n, 0);
  d_watches.resize(2 * n);
}

void ProofReplay::assign(int32_t lit, uint64_t reason) {
  uint32_t v = var(lit);
  d_values[v] = lit < 0 ? -1 : 1;
  d_reasons[v] = reason;
  d_trail_pos[v] = d_trail.size();
  d_trail.push_back(lit);
}

void ProofReplay::backtrack(size_t trail_size) {
  while (d_trail.size() > trail_size) {
    uint32_t v = var(d_trail.back());
    d_values[v] = 0;
    d_reasons[v] = 0;
    d_trail.pop_back();
  }
  d_qhead = std::min(d_qhead, trail_size);
}

uint64_t ProofReplay::propagate() {
  while (d_qhead < d_trail.size()) {
    int32_t falsified = -d_trail[d_qhead++];
    std::vector<Watch> &ws = d_watches[lit_index(falsified)];
    size_t i = 0, j = 0, n = ws.size();
    uint64_t conflict = 0;
    for (; i < n; ++i) {
      Watch w = ws[i];
      if (d_deleted[w.id])
        continue;
      int8_t bv = value(w.blocker);
      if (bv > 0) {
        ws[j++] = w;
        continue;
      }
      if (w.binary) {
        ws[j++] = w;
        if (bv < 0) {
          conflict = w.id;
          ++i;
          break;
        }
        assign(w.blocker, w.id);
        continue;
      }
      std::vector<int32_t> &lits = d_clauses[w.id].lits;
      if (lits[0] == falsified)
        std::swap(lits[0], lits[1]);
      int8_t v0 = value(lits[0]);
      if (v0 > 0) {
        ws[j++] = {w.id, lits[0], false};
        continue;
      }
      bool moved = false;
      for (size_t k = 2, size = lits.size(); k < size; ++k) {
        if (value(lits[k]) >= 0) {
          std::swap(lits[1], lits[k]);
          d_watches[lit_index(lits[1])].push_back({w.id, lits[0], false});
          moved = true;
          break;
        }
      }
      if (moved)
        continue;
      ws[j++] = {w.id, lits[0], false};
      if (v0 < 0) {
        conflict = w.id;
        ++i;
        break;
      }
      assign(lits[0], w.id);
    }
    for (; i < n; ++i)
      ws[j++] = ws[i];
    ws.resize(j);
    if (conflict != 0)
      return conflict;
  }
  return 0;
}

void ProofReplay::attach(uint64_t id) {
  if (d_root_conflict != 0)
    return;
  std::vector<int32_t> &lits = d_clauses[id].lits;
  // Non-false literals first; a root-level value never changes.
  size_t k = 0;
  for (size_t i = 0; i < lits.size(); ++i) {
    int8_t v = value(lits[i]);
    if (v > 0)
      return;  // satisfied for good
    if (v == 0)
      std::swap(lits[k++], lits[i]);
  }
  if (k == 0) {
    d_root_conflict = id;
  } else if (k == 1) {
    assign(lits[0], id);
    d_root_conflict = propagate();
  } else {
    bool binary = lits.size() == 2;
    d_watches[lit_index(lits[0])].push_back({id, lits[1], binary});
    d_watches[lit_index(lits[1])].push_back({id, lits[0], binary});
  }
}

uint64_t ProofReplay::new_clause(const std::vector<int32_t> &lits,
                                 bool redundant) {
  uint64_t id = d_clauses.size();
  d_clauses.emplace_back();
  d_deleted.push_back(0);
  Clause &c = d_clauses.back();
  c.redundant = redundant;
  c.lits = lits;
  std::sort(c.lits.begin(), c.lits.end());
  c.lits.erase(std::unique(c.lits.begin(), c.lits.end()), c.lits.end());
  if (c.lits.size() != lits.size())
    c.given = lits;
  for (int32_t l : c.lits)
    make_room(l);
  d_live[multiset_hash(lits)].push_back(id);
  bool tautology = false;
  for (int32_t l : c.lits) {
    if (l < 0 && std::binary_search(c.lits.begin(), c.lits.end(), -l)) {
      tautology = true;
      break;
    }
  }
  if (!tautology)
    attach(id);
  return id;
}

uint64_t ProofReplay::add_original(const std::vector<int32_t> &clause) {
  uint64_t id = d_clauses.size();
  if (d_tracer)
    d_tracer->add_original_clause(id, false, clause, false);
  new_clause(clause, false);
  return id;
}

void ProofReplay::analyze(uint64_t conflict,
                          std::vector<uint64_t> &chain,
                          std::vector<int32_t> &resolvent) {
  ++d_seen_stamp;
  // Latest assignment first: its reason resolves before those of the
  // literals it depends on.
  std::priority_queue<size_t> todo;
  auto see = [&](int32_t lit) {
    uint32_t v = var(lit);
    if (d_seen[v] == d_seen_stamp)
      return;
    d_seen[v] = d_seen_stamp;
    if (d_keep[lit_index(lit)] == d_keep_stamp) {
      resolvent.push_back(lit);
    } else {
      todo.push(d_trail_pos[v]);
    }
  };
  for (int32_t l : d_clauses[conflict].lits)
    see(l);
  std::vector<uint64_t> reversed;
  while (!todo.empty()) {
    int32_t lit = d_trail[todo.top()];
    todo.pop();
    uint64_t reason = d_reasons[var(lit)];
    reversed.push_back(reason);
    for (int32_t l : d_clauses[reason].lits) {
      if (l != lit)
        see(l);
    }
  }
  chain.assign(reversed.rbegin(), reversed.rend());
  chain.push_back(conflict);
}

bool ProofReplay::derive(const std::vector<int32_t> &clause,
                         std::vector<uint64_t> &chain) {
  ++d_keep_stamp;
  for (int32_t l : clause) {
    make_room(l);
    d_keep[lit_index(l)] = d_keep_stamp;
  }
  size_t root = d_trail.size();
  uint64_t conflict = d_root_conflict;
  for (size_t i = 0; conflict == 0 && i < clause.size(); ++i) {
    int32_t l = clause[i];
    int8_t v = value(l);
    if (v > 0) {
      if (d_trail_pos[var(l)] >= root) {
        backtrack(root);
        return false;  // a tautology
      }
      conflict = d_reasons[var(l)];
    } else if (v == 0) {
      assign(-l, 0);
    }
  }
  if (conflict == 0)
    conflict = propagate();
  if (conflict != 0) {
    std::vector<int32_t> resolvent;
    analyze(conflict, chain, resolvent);
  }
  backtrack(root);
  return conflict != 0;
}

void ProofReplay::fail(const std::string &msg) {
  if (d_error.empty())
    d_error = msg;
}

void ProofReplay::add_lemma(const std::vector<int32_t> &clause) {
  if (failed())
    return;
  // Weighed by the trail: each check may resolve all of it.
  d_work += 1 + d_trail.size();
  if (d_terminator != nullptr && d_work >= s_work_per_poll) {
    d_work = 0;
    if (d_terminator->terminate()) {
      d_stopped = true;
      fail("proof replay: terminated");
      return;
    }
  }
  std::vector<uint64_t> chain;
  if (!derive(clause, chain)) {
    fail("proof replay: lemma " + std::to_string(d_clauses.size()) +
         " is not implied by unit propagation");
    return;
  }
  uint64_t id = d_clauses.size();
  if (d_tracer)
    d_tracer->add_derived_clause(id, true, clause, chain);
  new_clause(clause, true);
  if (clause.empty() && d_empty_clause == 0)
    d_empty_clause = id;
}

void ProofReplay::delete_clause(const std::vector<int32_t> &clause) {
  if (failed())
    return;
  auto it = d_live.find(multiset_hash(clause));
  if (it == d_live.end())
    return;
  std::vector<int32_t> key = clause;
  std::sort(key.begin(), key.end());
  std::vector<uint64_t> &ids = it->second;
  for (size_t i = 0; i < ids.size(); ++i) {
    Clause &c = d_clauses[ids[i]];
    std::vector<int32_t> lits = c.given.empty() ? c.lits : c.given;
    std::sort(lits.begin(), lits.end());
    if (lits != key)
      continue;
    uint64_t id = ids[i];
    ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(i));
    if (ids.empty())
      d_live.erase(it);
    // Watch lists drop it lazily; as a reason it stays.
    d_deleted[id] = 1;
    if (d_tracer)
      d_tracer->delete_clause(id, c.redundant, clause);
    bool needed = id == d_root_conflict;
    for (int32_t l : c.lits)
      needed = needed || d_reasons[var(l)] == id;
    if (!needed) {
      std::vector<int32_t>().swap(c.lits);
      std::vector<int32_t>().swap(c.given);
    }
    return;
  }
}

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
  if (d_pending.empty())
    std::vector<unsigned char>().swap(d_pending);
}

void ProofReplay::assume(int32_t lit) {
  make_room(lit);
  d_assumptions.push_back(lit);
  if (d_tracer)
    d_tracer->add_assumption(lit);
}

void ProofReplay::reset_assumptions() {
  d_assumptions.clear();
  if (d_tracer)
    d_tracer->reset_assumptions();
}

void ProofReplay::conclude_unsat() {
  if (failed())
    return;
  if (d_root_conflict != 0 && d_empty_clause == 0) {
    // The solver wrote no empty clause (its conflict came with an added
    // clause): derive it here.
    add_lemma({});
    if (failed())
      return;
  }
  if (d_empty_clause != 0) {
    if (d_tracer)
      d_tracer->conclude_unsat(ProofTracer::CONFLICT, {d_empty_clause});
    return;
  }
  if (d_assumptions.empty()) {
    fail("proof replay: unsat without a refutation");
    return;
  }
  // Assume as the solver does, in order, and refute the first assumption
  // found false or the conflict of their propagation.
  ++d_keep_stamp;
  for (int32_t a : d_assumptions)
    d_keep[lit_index(-a)] = d_keep_stamp;
  size_t root = d_trail.size();
  std::vector<int32_t> clause;
  std::vector<uint64_t> chain;
  bool clash = false;
  uint64_t conflict = 0;
  for (int32_t a : d_assumptions) {
    int8_t v = value(a);
    if (v > 0)
      continue;
    if (v < 0) {
      uint64_t reason = d_reasons[var(a)];
      if (reason == 0) {
        clash = true;  // -a is assumed too
        clause = {-a, a};
      } else {
        conflict = reason;
      }
      break;
    }
    assign(a, 0);
    conflict = propagate();
    if (conflict != 0)
      break;
  }
  if (conflict != 0)
    analyze(conflict, chain, clause);
  backtrack(root);
  if (!clash && conflict == 0) {
    fail("proof replay: the assumptions are not refuted");
    return;
  }
  uint64_t id = d_clauses.size();
  // Recorded only for its id: it depends on the assumptions.
  d_clauses.emplace_back();
  d_deleted.push_back(1);
  d_clauses.back().redundant = true;
  if (d_tracer) {
    d_tracer->add_assumption_clause(id, clause, chain);
    d_tracer->conclude_unsat(ProofTracer::ASSUMPTIONS, {id});
  }
}

}  // namespace vexa::sat
