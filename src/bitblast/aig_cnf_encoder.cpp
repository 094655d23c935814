/*
 * Translates AIG cones into clauses for a SatInterface and reads node values back from its model.
 * encode hands cones to _encode, which works bottom-up, sets a node's flag in d_encoded and sends
 * its defining clauses, so later calls skip what is done. The flags must mirror what the sink
 * holds: once a node's clauses are dropped there, its flag has to be cleared before a cone needs
 * it again. value asks the sink about encoded nodes and computes other ANDs itself.
 */
#include "bitblast/aig_cnf_encoder.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "orvane/terminator.h"
#include "util/terminated.h"

namespace vexa::bitblast {

AigCnfEncoder::AigCnfEncoder(SatInterface &sat_solver, int64_t max_var)
    : d_sat_solver(sat_solver), d_max_var(max_var) {}

bool AigCnfEncoder::is_encoded(const AigNode &aig) const {
  if (aig.is_null())
    return false;
  return is_encoded_id(aig.get_id());
}

bool AigCnfEncoder::is_encoded_id(int64_t id) const {
  // Both signs of id n share slot n - 1. Id 0 wraps to the largest size_t and, like an id past the
  // table's end, reads as not encoded.
  size_t idx = static_cast<size_t>(std::llabs(id)) - 1;
  return idx < d_encoded.size() && d_encoded[idx];
}

// Requires an earlier resize for this node, since the index is not checked here.
void AigCnfEncoder::set_encoded(const AigNode &aig) {
  size_t idx = static_cast<size_t>(std::llabs(aig.get_id())) - 1;
  d_encoded[idx] = true;
  ++d_statistics.num_vars;
}

void AigCnfEncoder::clear_encoded(int64_t id) {
  size_t idx = static_cast<size_t>(std::llabs(id)) - 1;
  if (idx < d_encoded.size())
    d_encoded[idx] = false;
}

void AigCnfEncoder::forget_ids(const std::vector<int64_t> &ids) {
  bool listed = false;
  for (int64_t id : ids) {
    clear_encoded(id);
    size_t idx = static_cast<size_t>(std::llabs(id)) - 1;
    if (idx < d_listed.size() && d_listed[idx]) {
      // A flag left set would keep a new input with the same id out of d_inputs.
      d_listed[idx] = false;
      listed = true;
    }
  }
  if (listed) {
    // One sweep after all flags are cleared, however many ids were given. The listed ids are
    // positive, so they index the flags directly.
    auto end = std::remove_if(
        d_inputs.begin(), d_inputs.end(),
        [this](int64_t id) { return !d_listed[static_cast<size_t>(id) - 1]; });
    d_inputs.erase(end, d_inputs.end());
  }
}

void AigCnfEncoder::resize(const AigNode &aig) {
  size_t id = static_cast<size_t>(std::llabs(aig.get_id()));
  if (id > d_encoded.size())
    d_encoded.resize(id, false);
}

void AigCnfEncoder::check_var(const AigNode &aig) const {
  // Ids are never reused, so they can outgrow the sink's literal range;
  // narrowing them would silently wrap into other variables.
  if (std::llabs(aig.get_id()) > d_max_var) {
    throw std::overflow_error("AIG node id " + std::to_string(aig.get_id()) +
                              " exceeds the largest CNF variable " +
                              std::to_string(d_max_var));
  }
}

// Matches -(a0 & a1) & -(b0 & b1) where one b is the negation of one a. That b becomes c: when it
// holds, the first half is true and the result is -t; otherwise the second half is true and the
// result is -e. Inner ANDs with more than one parent are refused, because another gate may need
// their variables. Requires `aig` to be an AND.
bool AigCnfEncoder::is_ite(const AigNode &aig,
                           const AigNode *&c,
                           const AigNode *&t,
                           const AigNode *&e) {
  const AigNode &l = aig.left();
  const AigNode &r = aig.right();
  if (!l.is_negated() || !r.is_negated() || !l.is_and() || !r.is_and() ||
      l.parent_count() > 1 || r.parent_count() > 1) {
    return false;
  }
  const AigNode &a0 = l.left();
  const AigNode &a1 = l.right();
  const AigNode &b0 = r.left();
  const AigNode &b1 = r.right();
  if (b0.get_id() == -a1.get_id()) {
    c = &b0, t = &b1, e = &a0;
  } else if (b0.get_id() == -a0.get_id()) {
    c = &b0, t = &b1, e = &a1;
  } else if (b1.get_id() == -a1.get_id()) {
    c = &b1, t = &b0, e = &a0;
  } else if (b1.get_id() == -a0.get_id()) {
    c = &b1, t = &b0, e = &a1;
  } else {
    return false;
  }
  return true;
}

void AigCnfEncoder::add_clauses(const AigNode &aig) {
  int64_t v = std::llabs(aig.get_id());
  const AigNode *c, *t, *e;
  if (is_ite(aig, c, t, e)) {
    int64_t ci = c->get_id(), ti = t->get_id(), ei = e->get_id();
    // v <-> (c ? -t : -e)
    d_sat_solver.add_clause({-v, -ci, -ti}, v);
    d_sat_solver.add_clause({-v, ci, -ei}, v);
    d_sat_solver.add_clause({v, -ci, ti}, v);
    d_sat_solver.add_clause({v, ci, ei}, v);
    d_statistics.num_clauses += 4;
    d_statistics.num_literals += 12;
  } else {
    // For node 5 = 3 & -4 the clauses are (-5 3), (-5 -4) and (5 -3 4).
    int64_t l = aig.left().get_id(), r = aig.right().get_id();
    d_sat_solver.add_clause({-v, l}, v);
    d_sat_solver.add_clause({-v, r}, v);
    d_sat_solver.add_clause({v, -l, -r}, v);
    d_statistics.num_clauses += 3;
    d_statistics.num_literals += 7;
  }
}

// The step count runs on across calls, so many small cones reach the terminator as surely as one
// large cone. Steps are counted only while a terminator is set.
void AigCnfEncoder::poll() {
  if (d_terminator != nullptr && ++d_num_steps % (1 << 12) == 0 &&
      d_terminator->terminate()) {
    throw Terminated("terminated while encoding the AIG into clauses");
  }
}

// Depth-first walk with an explicit stack, so deep cones cannot exhaust the call stack. An AND is
// met twice: first to push its children, then, with `pushed` set, to emit its clauses. A shared
// node may be stacked several times; the copies left over are dropped once it is encoded.
void AigCnfEncoder::_encode(const AigNode &aig) {
  struct Entry {
    const AigNode *node;
    bool pushed;
  };
  std::vector<Entry> visit{{&aig, false}};
  while (!visit.empty()) {
    Entry &entry = visit.back();
    const AigNode *cur = entry.node;
    check_var(*cur);
    resize(*cur);
    if (is_encoded(*cur)) {
      visit.pop_back();
    } else if (!cur->is_and()) {
      poll();
      visit.pop_back();
      set_encoded(*cur);
      if (cur->is_const()) {
        size_t idx = static_cast<size_t>(std::llabs(cur->get_id())) - 1;
        if (idx >= d_listed.size()) {
          d_listed.resize(idx + 1, false);
        }
        // The listed flag survives clear_encoded, so an input that is encoded again is not listed
        // twice.
        if (!d_listed[idx]) {
          d_listed[idx] = true;
          d_inputs.push_back(std::llabs(cur->get_id()));
        }
      }
      if (cur->is_true() || cur->is_false()) {
        d_sat_solver.add_clause({1}, 1);
        d_statistics.num_clauses += 1;
        d_statistics.num_literals += 1;
      }
    } else if (!entry.pushed) {
      // Set before the pushes below, which may reallocate the stack and leave `entry` dangling.
      entry.pushed = true;
      const AigNode *c, *t, *e;
      // Must make the same choice as add_clauses: the inner ANDs of a multiplexer are bypassed
      // here and get no variable, so its clauses may mention only c, t and e.
      if (is_ite(*cur, c, t, e)) {
        visit.push_back({c, false});
        visit.push_back({t, false});
        visit.push_back({e, false});
      } else {
        visit.push_back({&cur->left(), false});
        visit.push_back({&cur->right(), false});
      }
    } else {
      // Polling before the flag and the clauses means that a throw leaves this node wholly
      // unencoded, and a later call can redo it.
      poll();
      visit.pop_back();
      set_encoded(*cur);
      add_clauses(*cur);
    }
  }
}

void AigCnfEncoder::encode(const AigNode &aig, bool top) {
  if (!top) {
    _encode(aig);
    return;
  }
  // Assert the leaves of the top-level conjunction as units instead of
  // introducing a variable for every AND of the conjunction.
  std::vector<const AigNode *> visit{&aig};
  // Holds signed ids, so a literal and its negation both stay and yield contradicting units.
  std::unordered_set<int64_t> seen;
  std::vector<const AigNode *> leaves;
  while (!visit.empty()) {
    const AigNode *cur = visit.back();
    visit.pop_back();
    // The conjunction of one wide equality has as many ANDs as bits.
    poll();
    if (!seen.insert(cur->get_id()).second)
      continue;
    // Only positive ANDs are split. With inputs 3 and 4, asserting 9 = 7 & -8 where 7 = 3 & 4
    // gives the units 3, 4 and -8, and neither 9 nor 7 gets a variable here.
    if (cur->is_negated() || !cur->is_and()) {
      leaves.push_back(cur);
      _encode(*cur);
    } else {
      visit.push_back(&cur->right());
      visit.push_back(&cur->left());
    }
  }
  // Units are sent only after all leaf cones are encoded, so a throw during encoding leaves
  // definitions in the sink but no part of this assertion.
  for (const AigNode *leaf : leaves) {
    d_sat_solver.add_clause({leaf->get_id()}, aig.get_id());
    d_statistics.num_clauses += 1;
  }
}

int32_t AigCnfEncoder::value(const AigNode &aig) {
  // Values of nodes (positive polarity). An encoded node reads its variable;
  // the ANDs of an asserted conjunction and the inner ANDs of multiplexers
  // are not encoded, so they are evaluated from their children.
  std::unordered_map<int64_t, bool> values;
  // Clears `known` only for an unencoded AND that has not been computed yet in this call.
  auto node_value = [&](const AigNode &n, bool &known) {
    known = true;
    if (n.is_true() || n.is_false())
      return true;
    if (is_encoded(n))
      return d_sat_solver.value(std::llabs(n.get_id()));
    if (!n.is_and())
      return false;
    auto it = values.find(std::llabs(n.get_id()));
    if (it != values.end())
      return it->second;
    known = false;
    return false;
  };
  auto lit_value = [](bool node_val, const AigNode &n) {
    return node_val != n.is_negated();
  };

  bool known;
  bool res = node_value(aig, known);
  if (!known) {
    // An AND stays on the stack until both children are known, then its value is stored and it is
    // popped. The explicit stack again avoids deep recursion.
    std::vector<const AigNode *> visit{&aig};
    while (!visit.empty()) {
      const AigNode *cur = visit.back();
      int64_t id = std::llabs(cur->get_id());
      if (values.count(id)) {
        visit.pop_back();
        continue;
      }
      bool lknown, rknown;
      bool l = node_value(cur->left(), lknown);
      bool r = node_value(cur->right(), rknown);
      if (lknown && rknown) {
        values.emplace(id,
                       lit_value(l, cur->left()) && lit_value(r, cur->right()));
        visit.pop_back();
      } else {
        if (!rknown)
          visit.push_back(&cur->right());
        if (!lknown)
          visit.push_back(&cur->left());
      }
    }
    res = values.at(std::llabs(aig.get_id()));
  }
  // `res` belongs to the positive node: if node 9 is true, literal 9 gives 1 and -9 gives -1.
  return lit_value(res, aig) ? 1 : -1;
}

}  // namespace vexa::bitblast
