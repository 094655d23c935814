/*
 * Checks array constraints against the current model: check() carries each select, and the writes
 * on both sides of a true equality, through stores, ites and equalities as far as the model values
 * let the element pass. d_array_accesses keeps which accesses reached which array. Two accesses
 * that meet with equal index values but different elements, or one that contradicts a store or
 * constant array, lead to a lemma, whose premises come from a second search for the path. A false
 * equality gets a witness index instead. value() reads the same access sets, so they stay filled
 * until the next check().
 */
#include "solver/array/array_solver.h"

#include <algorithm>

#include "env/env.h"
#include "fp/floating_point.h"
#include "node/node_manager.h"
#include "node/node_utils.h"
#include "rewrite/rewriter.h"
#include "solver/solver_state.h"
#include "util/logger.h"
#include "util/statistics.h"
#include "util/timer.h"

namespace vexa::array {

using node::Kind;

/* --- Access --------------------------------------------------------------- */

ArraySolver::Access::Access(const Node &access, SolverState &state)
    : d_access(access) {
  // The index value is read once, and the hash comes from it alone: accesses whose index terms
  // differ but have the same value, say i and j both 3, hash alike and can meet in an access set.
  d_index_value = state.value(index());
  d_hash = std::hash<Node>()(d_index_value);
  const Node &elem = element();
  // An element that is itself an array keeps its term here in place of a model value; is_equal()
  // compares such elements through an equality between the terms.
  if (elem.type().is_array()) {
    d_element_value = elem;
  } else {
    d_element_value = state.value(elem);
  }
}

// A select reads from its first child. A store counts as an access to itself, since it fixes the
// element at its own index, so its walk starts at the store and not at the array below it.
const Node &ArraySolver::Access::array() const {
  if (d_access.kind() == Kind::SELECT) {
    return d_access[0];
  }
  return d_access;
}

const Node &ArraySolver::Access::element() const {
  if (d_access.kind() == Kind::SELECT) {
    return d_access;
  }
  return d_access[2];
}

/* --- Statistics ----------------------------------------------------------- */

ArraySolver::Statistics::Statistics(util::Statistics &stats)
    : num_checks(stats.new_stat<uint64_t>("solver::array::num_checks")),
      num_propagations(stats.new_stat<uint64_t>("solver::array::propagations")),
      num_propagations_up(
          stats.new_stat<uint64_t>("solver::array::propagations_up")),
      num_propagations_down(
          stats.new_stat<uint64_t>("solver::array::propagations_down")),
      num_selects(stats.new_stat<uint64_t>("solver::array::selects")),
      num_equalities(stats.new_stat<uint64_t>("solver::array::equalities")),
      lemma_size(stats.new_stat<util::HistogramStatistic>(
          "solver::array::lemma_size")),
      lemmas(stats.new_stat<util::HistogramStatistic>("solver::array::lemmas")),
      time_check(
          stats.new_stat<util::TimerStatistic>("solver::array::time_check")) {}

/* --- Solver --------------------------------------------------------------- */

ArraySolver::ArraySolver(Env &env, SolverState &state)
    : Solver(env, state),
      d_selects(state.backtrack_mgr()),
      d_equalities(state.backtrack_mgr()),
      d_parents_recorded(state.backtrack_mgr()),
      d_disequality_witnesses(state.backtrack_mgr()),
      d_stats(env.statistics()) {}

ArraySolver::~ArraySolver() {}

// Other kinds need no list of their own, because the walks from selects and equalities come across
// the stores, ites and constant arrays. Both lists backtrack with the solver state.
void ArraySolver::register_term(const Node &term) {
  if (term.kind() == Kind::SELECT) {
    d_selects.push_back(term);
    ++d_stats.num_selects;
  } else if (term.kind() == Kind::EQUAL) {
    d_equalities.push_back(term);
    ++d_stats.num_equalities;
  }
}

// A term whose value is not a value node counts as false, so an ite with such a condition is read
// as its else branch.
bool ArraySolver::bool_value(const Node &term) {
  Node val = d_solver_state.value(term);
  return val.is_value() && val.value<bool>();
}

// Returns true whether or not lemmas were sent; those reach the engine through the solver state.
bool ArraySolver::check() {
  if (d_logger.is_log_enabled(1)) {
    d_logger.log(1);
    d_logger.log(1).stream() << "*** check arrays";
  }
  // The access sets hold pointers into d_accesses, so both go together. This happens before the
  // early return, or value() would still read the accesses of an earlier check.
  d_array_accesses.clear();
  d_accesses.clear();
  if (d_selects.empty() && d_equalities.empty()) {
    return true;
  }
  util::Timer timer(d_stats.time_check);
  d_checked_accesses.clear();
  d_sent_lemmas.clear();
  ++d_stats.num_checks;
  d_equality_values.clear();

  if (d_logger.is_log_enabled(2)) {
    d_logger.log(2).stream() << "active equalities:";
  }
  for (size_t i = 0; i < d_equalities.size(); ++i) {
    // A copy: registering terms may grow the vector.
    Node eq = d_equalities[i];
    bool val = bool_value(eq);
    if (d_logger.is_log_enabled(2)) {
      d_logger.log(2).stream()
          << "  " << (val ? "true" : "false") << ": " << eq;
    }
    // Done for the known equalities before the first access is checked: is_equal() looks up these
    // values and check_access() climbs the parent links, so a link recorded later would be missing
    // from a walk already done.
    d_equality_values.emplace(eq, val);
    compute_parents(eq);
  }

  size_t s = 0, q = 0;
  // Lemmas sent below can register further selects and equalities at the end of the two lists. The
  // outer loop runs until both are used up, so these are still visited in this round.
  while (s < d_selects.size() || q < d_equalities.size()) {
    for (; s < d_selects.size(); ++s) {
      Node sel = d_selects[s];
      check_access(sel);
    }
    for (; q < d_equalities.size(); ++q) {
      Node eq = d_equalities[q];
      check_equality(eq);
    }
  }
  return true;
}

// The record is built on first use and then shared, so the rest of the check works with the index
// and element values read at that moment.
ArraySolver::Access &ArraySolver::get_access(const Node &access) {
  auto it = d_accesses.find(access);
  if (it != d_accesses.end()) {
    return it->second;
  }
  Access a(access, d_solver_state);
  return d_accesses.emplace(access, std::move(a)).first->second;
}

bool ArraySolver::is_equal(const Access &a, const Node &n) {
  const Node &elem = a.element();
  if (elem.type().is_array()) {
    if (elem == n) {
      return true;
    }
    // The rewritten equality is first looked up among the values taken at the start of the check;
    // one that is not found there is evaluated now.
    Node eq =
        d_env.rewriter().rewrite(d_env.nm().mk_node(Kind::EQUAL, {elem, n}));
    auto it = d_equality_values.find(eq);
    if (it != d_equality_values.end()) {
      return it->second;
    }
    return bool_value(eq);
  }
  return d_solver_state.value(n) == a.element_value();
}

bool ArraySolver::is_equal(const Access &a, const Access &b) {
  if (a.element().type().is_array()) {
    return is_equal(a, b.element());
  }
  return a.element_value() == b.element_value();
}

// Links an array to the terms that pass its elements on: a store over it, an ite with it as a
// branch, an equality with it as a side. Stored elements and ite conditions get no link.
// d_parents_recorded keeps shared subterms from being linked again.
void ArraySolver::compute_parents(const Node &equality) {
  std::vector<Node> visit{equality};
  while (!visit.empty()) {
    Node t = visit.back();
    visit.pop_back();
    if (!d_parents_recorded.insert(t).second) {
      continue;
    }
    switch (t.kind()) {
      case Kind::EQUAL:
        d_parents[t[0]].push_back(t);
        d_parents[t[1]].push_back(t);
        visit.push_back(t[0]);
        visit.push_back(t[1]);
        break;
      case Kind::STORE:
        d_parents[t[0]].push_back(t);
        visit.push_back(t[0]);
        break;
      case Kind::ITE:
        d_parents[t[1]].push_back(t);
        d_parents[t[2]].push_back(t);
        visit.push_back(t[1]);
        visit.push_back(t[2]);
        break;
      default:
        break;
    }
  }
}

// Visits, with a worklist, the arrays that must hold this element at this index in the current
// model. For select(store(b, i, e), j) with i = 1 and j = 2 these are the store and then b. The
// walk stops at its first lemma, since that lemma already rules out the present values.
void ArraySolver::check_access(const Node &access) {
  if (!d_checked_accesses.insert(access).second) {
    return;
  }
  // A constant array has neither an index nor a stored element to make a record from, so it is
  // reported before get_access() is called. check_equality() passes one in just for this report.
  if (access.kind() == Kind::CONST_ARRAY) {
    d_solver_state.unsupported(
        "Equality over constant arrays not fully supported yet");
  }
  if (d_logger.is_log_enabled(2)) {
    d_logger.log(2);
  }
  if (d_logger.is_log_enabled(1)) {
    d_logger.log(1).stream() << "check: " << access;
  }
  // A pointer: the record's address is stable while d_accesses lives.
  Access *a = &get_access(access);
  if (d_logger.is_log_enabled(2)) {
    d_logger.log(2).stream() << "index:   " << a->index_value();
    d_logger.log(2).stream() << "element: " << a->element_value();
  }
  std::vector<Node> visit{a->array()};
  while (!visit.empty()) {
    Node x = visit.back();
    visit.pop_back();
    if (d_logger.is_log_enabled(2)) {
      d_logger.log(2).stream() << "> array: " << x;
    }
    ++d_stats.num_propagations;
    AccessSet &set = d_array_accesses[x];
    // A hit is an access with the same index value that came here earlier, possibly `a` itself. If
    // the elements agree, the steps onward would be the same ones, as they depend on the index
    // value; stopping here also ends cycles through equalities.
    auto it = set.find(a);
    if (it != set.end()) {
      const Access *b = *it;
      if (is_equal(*a, *b)) {
        continue;
      }
      if (d_logger.is_log_enabled(2)) {
        d_logger.log(2).stream() << "✖ congruence lemma";
        d_logger.log(2).stream() << "access1: " << a->get();
        d_logger.log(2).stream() << "access2: " << b->get();
      }
      add_congruence_lemma(x, *a, *b);
      return;
    }
    set.insert(a);

    switch (x.kind()) {
      case Kind::STORE: {
        Node v = d_solver_state.value(x[1]);
        if (d_logger.is_log_enabled(2)) {
          d_logger.log(2).stream() << "index: " << v;
        }
        // At the same index value this store decides the element, so the walk does not go below
        // it. At a different one the store leaves the base's element unchanged, and the access
        // moves on to the base.
        if (v == a->index_value()) {
          if (!is_equal(*a, x[2])) {
            if (d_logger.is_log_enabled(2)) {
              d_logger.log(2).stream() << "✖ access store lemma";
              d_logger.log(2).stream() << "access: " << a->get();
              d_logger.log(2).stream() << "store: " << x;
            }
            add_access_store_lemma(*a, x);
            return;
          }
        } else {
          visit.push_back(x[0]);
          ++d_stats.num_propagations_down;
          if (d_logger.is_log_enabled(2)) {
            d_logger.log(2).stream() << "D store: " << x[0];
          }
        }
        break;
      }
      case Kind::CONST_ARRAY:
        if (!is_equal(*a, x[0])) {
          add_access_const_array_lemma(*a, x);
          return;
        }
        break;
      case Kind::ITE: {
        const Node &branch = bool_value(x[0]) ? x[1] : x[2];
        visit.push_back(branch);
        ++d_stats.num_propagations_down;
        if (d_logger.is_log_enabled(2)) {
          d_logger.log(2).stream() << "D ite: " << branch;
        }
        break;
      }
      default:
        break;
    }

    // Going up is what lets an access leave its own chain. With a true equality store(b, i, e) =
    // c, i = 1, and an access to b at 2, the walk climbs from b to the store and crosses over to
    // c.
    if (!d_parents_recorded.contains(x)) {
      continue;
    }
    auto pit = d_parents.find(x);
    if (pit == d_parents.end()) {
      continue;
    }
    // A copy: recording parents while values are computed may grow it.
    std::vector<Node> parents = pit->second;
    for (const Node &p : parents) {
      if (p.kind() == Kind::STORE) {
        // At the same index value the store hides the element of x, so the access must not be
        // carried above it.
        if (d_solver_state.value(p[1]) != a->index_value()) {
          visit.push_back(p);
          ++d_stats.num_propagations_up;
          if (d_logger.is_log_enabled(2)) {
            d_logger.log(2).stream() << "U store: " << p;
          }
        }
      } else if (p.kind() == Kind::ITE) {
        const Node &branch = bool_value(p[0]) ? p[1] : p[2];
        // The ite has the contents of x only while x is the branch that its condition selects in
        // the model.
        if (branch == x) {
          visit.push_back(p);
          ++d_stats.num_propagations_up;
          if (d_logger.is_log_enabled(2)) {
            d_logger.log(2).stream() << "U ite: " << p;
          }
        }
      } else if (bool_value(p)) {
        const Node &other = p[0] == x ? p[1] : p[0];
        visit.push_back(other);
        ++d_stats.num_propagations_up;
        if (d_logger.is_log_enabled(2)) {
          d_logger.log(2).stream() << "U eq: " << other;
        }
      }
    }
  }
}

// Under a true equality each store on the way down is checked as an access, and the climb in
// check_access() takes its element over to the other side, where a differing one shows up. Under a
// false equality the two selects at the witness index are checked at once.
void ArraySolver::check_equality(const Node &equality) {
  if (bool_value(equality)) {
    std::vector<Node> visit{equality[0], equality[1]};
    std::unordered_set<Node> visited;
    std::vector<Node> const_arrays;
    bool has_base = false;
    while (!visit.empty()) {
      Node d = visit.back();
      visit.pop_back();
      if (!visited.insert(d).second) {
        continue;
      }
      switch (d.kind()) {
        case Kind::STORE:
          check_access(d);
          visit.push_back(d[0]);
          break;
        case Kind::ITE:
          visit.push_back(bool_value(d[0]) ? d[1] : d[2]);
          break;
        // This array is the element of an outer array. The select is checked as an access to that
        // outer array, and the descent ends here.
        case Kind::SELECT:
          check_access(d);
          has_base = true;
          break;
        case Kind::CONST_ARRAY:
          const_arrays.push_back(d);
          break;
        default:
          has_base = true;
          break;
      }
    }
    // Each side descends to a single end, so there are at most two constant arrays. Two with the
    // same element value agree wherever no store writes, and a lone one without another base is
    // the end of both sides; neither case is reported. Two that differ, or one that faces an
    // ordinary base, go to check_access() for the report.
    if (const_arrays.size() == 2) {
      if (d_solver_state.value(const_arrays[0][0]) !=
          d_solver_state.value(const_arrays[1][0])) {
        check_access(const_arrays[0]);
        check_access(const_arrays[1]);
      }
    } else if (!const_arrays.empty() && has_base) {
      check_access(const_arrays[0]);
    }
  } else {
    auto [r0, r1] = add_disequality_lemma(equality);
    check_access(r0);
    check_access(r1);
  }
}

/* --- Lemmas --------------------------------------------------------------- */

void ArraySolver::lemma(const Node &lemma, LemmaId id) {
  Node rewritten = d_env.rewriter().rewrite(lemma);
  // Lemmas are compared in rewritten form, so two conflicts that come down to the same formula
  // send it once per check.
  if (!d_sent_lemmas.insert(rewritten).second) {
    return;
  }
  d_stats.lemmas << id;
  d_solver_state.lemma(rewritten);
}

namespace {

Node mk_implication(NodeManager &nm,
                    const std::vector<Node> &conditions,
                    const Node &conclusion) {
  // For a select read straight from a constant array with element v there is no path and no index
  // to compare, so the lemma is just that the select equals v.
  if (conditions.empty()) {
    return conclusion;
  }
  return nm.mk_node(
      Kind::IMPLIES,
      {node::utils::mk_nary(nm, Kind::AND, conditions), conclusion});
}

}  // namespace

// Both accesses reached `array`, so under their path conditions each element is the array's
// element at its own index, and equal indices force equal elements. The premises hold in the
// current model and the conclusion does not, which is why the lemma excludes that model.
void ArraySolver::add_congruence_lemma(const Node &array,
                                       const Access &a,
                                       const Access &b) {
  NodeManager &nm = d_env.nm();
  Node conclusion = nm.mk_node(Kind::EQUAL, {a.element(), b.element()});
  std::vector<Node> conditions;
  collect_path_conditions(a, array, conditions);
  collect_path_conditions(b, array, conditions);
  conditions.push_back(nm.mk_node(Kind::EQUAL, {a.index(), b.index()}));
  d_stats.lemma_size << conditions.size();
  lemma(mk_implication(nm, conditions, conclusion), LemmaId::CONGRUENCE);
}

// Example: a select at j reaches store(b, i, e) while i and j are both 3 but the select and e have
// different values. The lemma then says that the path conditions and j = i imply that the select
// equals e.
void ArraySolver::add_access_store_lemma(const Access &a, const Node &store) {
  NodeManager &nm = d_env.nm();
  Node conclusion = nm.mk_node(Kind::EQUAL, {a.element(), store[2]});
  std::vector<Node> conditions;
  collect_path_conditions(a, store, conditions);
  conditions.push_back(nm.mk_node(Kind::EQUAL, {a.index(), store[1]}));
  d_stats.lemma_size << conditions.size();
  lemma(mk_implication(nm, conditions, conclusion), LemmaId::ACCESS_STORE);
}

void ArraySolver::add_access_const_array_lemma(const Access &a,
                                               const Node &const_array) {
  NodeManager &nm = d_env.nm();
  Node conclusion = nm.mk_node(Kind::EQUAL, {a.element(), const_array[0]});
  std::vector<Node> conditions;
  collect_path_conditions(a, const_array, conditions);
  d_stats.lemma_size << conditions.size();
  lemma(mk_implication(nm, conditions, conclusion),
        LemmaId::ACCESS_CONST_ARRAY);
}

std::pair<Node, Node> ArraySolver::add_disequality_lemma(const Node &equality) {
  // The witness selects are kept per equality in a map that backtracks, so later checks reuse them
  // and do not send the lemma again with another constant.
  auto it = d_disequality_witnesses.find(equality);
  if (it != d_disequality_witnesses.end()) {
    return it->second;
  }
  NodeManager &nm = d_env.nm();
  const Node &a = equality[0];
  const Node &b = equality[1];
  Node w = nm.mk_const(a.type().array_index(),
                       "@diseq_wit_" + std::to_string(equality.id()));
  Node sa = nm.mk_node(Kind::SELECT, {a, w});
  Node sb = nm.mk_node(Kind::SELECT, {b, w});
  lemma(nm.mk_node(Kind::IMPLIES, {nm.mk_node(Kind::NOT, {equality}),
                                   nm.mk_node(Kind::DISTINCT, {sa, sb})}),
        LemmaId::DISEQUALITY);
  d_disequality_witnesses.emplace(equality, std::make_pair(sa, sb));
  return {sa, sb};
}

// check_access() keeps no record of its route, so the path is searched again here, breadth first
// and by the same steps, from the access's array to `goal`. Walking back through `pred` then turns
// the steps into premises. Breadth-first order favours a route with few steps, which keeps the
// lemma short.
void ArraySolver::collect_path_conditions(const Access &a,
                                          const Node &goal,
                                          std::vector<Node> &conditions) {
  const Node &start = a.array();
  if (start == goal) {
    return;
  }
  if (d_logger.is_log_enabled(3)) {
    d_logger.log(3).stream() << "collect path: " << a.get();
    d_logger.log(3).stream() << "start: " << start;
    d_logger.log(3).stream() << "goal:  " << goal;
  }
  std::vector<std::pair<Node, bool>> queue{{start, false}};
  std::unordered_set<Node> visited;
  std::unordered_map<Node, Node> pred;
  std::unordered_set<Node> cache;
  bool reached = false;
  for (size_t head = 0; head < queue.size(); ++head) {
    // Copies: the queue grows below.
    Node t = queue[head].first;
    bool up = queue[head].second;
    if (t == goal) {
      // The walk back starts at the goal's predecessor, so the goal's own condition has to be
      // added here. It is needed only when the goal was entered from below: climbing through a
      // store relies on its index being different, while an access coming from above has not
      // passed through the goal yet.
      if (up) {
        add_path_condition(a, goal, conditions, cache);
      }
      reached = true;
      break;
    }
    if (!visited.insert(t).second) {
      continue;
    }
    if (t.kind() == Kind::STORE) {
      if (d_solver_state.value(t[1]) != a.index_value()) {
        queue.emplace_back(t[0], false);
        // emplace() keeps the first predecessor, the one that belongs to the earliest queue entry
        // of this array. Later routes to it therefore cannot redirect the path.
        pred.emplace(t[0], t);
        if (d_logger.is_log_enabled(3)) {
          d_logger.log(3).stream() << "D: " << t[0] << " -> " << t;
        }
      }
    } else if (t.kind() == Kind::ITE) {
      const Node &branch = bool_value(t[0]) ? t[1] : t[2];
      queue.emplace_back(branch, false);
      pred.emplace(branch, t);
      if (d_logger.is_log_enabled(3)) {
        d_logger.log(3).stream() << "D: " << branch << " -> " << t;
      }
    }
    if (!d_parents_recorded.contains(t)) {
      continue;
    }
    auto pit = d_parents.find(t);
    if (pit == d_parents.end()) {
      continue;
    }
    std::vector<Node> parents = pit->second;
    for (const Node &p : parents) {
      bool follow = false;
      if (p.kind() == Kind::STORE) {
        follow = d_solver_state.value(p[1]) != a.index_value();
      } else if (p.kind() == Kind::ITE) {
        follow = (bool_value(p[0]) ? p[1] : p[2]) == t;
      } else if (bool_value(p)) {
        // The equality is put into `pred` between its two sides but not into the queue, so that
        // the walk back meets it and adds it as a premise.
        pred.emplace(p, t);
        if (d_logger.is_log_enabled(3)) {
          d_logger.log(3).stream() << "U: " << p << " -> " << t;
        }
        const Node &other = p[0] == t ? p[1] : p[0];
        queue.emplace_back(other, false);
        pred.emplace(other, p);
        if (d_logger.is_log_enabled(3)) {
          d_logger.log(3).stream() << "D: " << other << " -> " << p;
        }
        continue;
      }
      if (follow) {
        queue.emplace_back(p, true);
        pred.emplace(p, t);
        if (d_logger.is_log_enabled(3)) {
          d_logger.log(3).stream() << "U: " << p << " -> " << t;
        }
      }
    }
  }
  if (!reached) {
    // The propagation reached the goal under the same model values, so the
    // search does too; without a path no sound premise can be given.
    d_solver_state.unsupported("array lemma without a propagation path");
  }
  Node p = pred.at(goal);
  // The start is included, because leaving a store or an ite downwards depends on its condition
  // too. The loop has to end there: the search may have given the start a predecessor as well, and
  // following it would run in a circle.
  while (true) {
    add_path_condition(a, p, conditions, cache);
    if (p == start) {
      break;
    }
    p = pred.at(p);
  }
}

// Adds what had to hold for the element to pass through `t`, worded so that it is true in the
// current model: a store index different from the access's, the ite condition or its negation, or
// the equality itself. Other terms add nothing, and `cache` drops repeats within one path.
void ArraySolver::add_path_condition(const Access &a,
                                     const Node &t,
                                     std::vector<Node> &conditions,
                                     std::unordered_set<Node> &cache) {
  if (d_logger.is_log_enabled(3)) {
    d_logger.log(3).stream() << "path: " << t;
  }
  NodeManager &nm = d_env.nm();
  Node cond;
  switch (t.kind()) {
    case Kind::STORE:
      // The values agree when the path starts at a store that is the access itself. A premise that
      // the indices differ would then be false in the model, and the lemma would not exclude
      // anything.
      if (d_solver_state.value(t[1]) != a.index_value()) {
        cond = nm.mk_node(Kind::DISTINCT, {t[1], a.index()});
      }
      break;
    case Kind::ITE:
      cond = bool_value(t[0]) ? t[0] : nm.mk_node(Kind::NOT, {t[0]});
      break;
    case Kind::EQUAL:
      cond = t;
      break;
    default:
      break;
  }
  if (cond.is_null()) {
    return;
  }
  if (cache.insert(cond).second) {
    conditions.push_back(cond);
    if (d_logger.is_log_enabled(3)) {
      d_logger.log(3).stream() << "  cond: " << cond;
    }
  } else if (d_logger.is_log_enabled(3)) {
    d_logger.log(3).stream() << "  duplicate: " << cond;
  }
}

/* --- Model values --------------------------------------------------------- */

Node ArraySolver::value(const Node &term) {
  NodeManager &nm = d_env.nm();
  if (term.kind() == Kind::EQUAL) {
    // Array values are canonical: equal arrays have the same value term.
    ModelCache cache;
    Node a = construct_model_value(term[0], cache, Node());
    Node b = construct_model_value(term[1], cache, Node());
    return nm.mk_value(a == b);
  }
  ModelCache cache;
  if (term.kind() == Kind::SELECT) {
    // Passing the index value lets the search stop at the one element that is needed, without
    // building the value of the whole array.
    return construct_model_value(term[0], cache, d_solver_state.value(term[1]));
  }
  return construct_model_value(term, cache, Node());
}

// With a null `index` this builds and caches the value of the whole array; otherwise it returns
// the element at that index value and leaves the array uncached. Stores are read from the outside
// in, then the base supplies the rest.
Node ArraySolver::construct_model_value(const Node &array,
                                        ModelCache &cache,
                                        const Node &index) {
  auto cit = cache.find(array);
  if (cit != cache.end()) {
    // Cached entries are whole arrays, so they do not answer a query for a single element.
    if (index.is_null()) {
      return cit->second;
    }
  }
  NodeManager &nm = d_env.nm();
  // Index value id -> (index value, element value).
  std::map<uint64_t, std::pair<Node, Node>> entries;
  Node d = array;
  while (d.kind() == Kind::STORE || d.kind() == Kind::ITE) {
    if (d.kind() == Kind::STORE) {
      Node v = d_solver_state.value(d[1]);
      // The outermost write to an index wins. In store(store(b, 1, x), 1, y) the entry for 1 is y,
      // and the inner store is skipped when the walk gets to it.
      if (entries.find(v.id()) == entries.end()) {
        Node elem = d[2].type().is_array()
                        ? construct_model_value(d[2], cache, Node())
                        : d_solver_state.value(d[2]);
        if (v == index) {
          return elem;
        }
        entries.emplace(v.id(), std::make_pair(v, elem));
      }
      // d[0] refers to a child of the term that d holds, so it is copied before d is overwritten.
      Node next = d[0];
      d = next;
    } else {
      Node next = bool_value(d[0]) ? d[1] : d[2];
      d = next;
    }
  }
  Node dflt;
  if (d.kind() == Kind::CONST_ARRAY) {
    dflt = d[0].type().is_array() ? construct_model_value(d[0], cache, Node())
                                  : d_solver_state.value(d[0]);
  } else {
    // What is known about a base array is the set of accesses that reached it in the last check().
    // An index that already has an entry is skipped, since a store above hides the base there or
    // an earlier access has supplied the element.
    auto ait = d_array_accesses.find(d);
    if (ait != d_array_accesses.end()) {
      // A copy: values computed below may not change the set, but keep the
      // iteration independent of it.
      std::vector<Access *> accesses(ait->second.begin(), ait->second.end());
      for (const Access *b : accesses) {
        Node v = d_solver_state.value(b->index());
        if (entries.find(v.id()) != entries.end()) {
          continue;
        }
        const Node &be = b->element();
        Node elem = be.type().is_array()
                        ? construct_model_value(be, cache, Node())
                        : d_solver_state.value(be);
        if (v == index) {
          return elem;
        }
        entries.emplace(v.id(), std::make_pair(v, elem));
      }
    }
    // Indices that neither a store nor an access mentions get the element of the sort's default
    // value, a constant array whose child 0 is that element.
    dflt = node::utils::mk_default_value(nm, d.type())[0];
  }
  if (!index.is_null()) {
    return dflt;
  }
  Node res = mk_array_value(array.type(), dflt, entries);
  cache.emplace(array, res);
  return res;
}

// value() decides equality by comparing terms, so equal contents must give the same term however
// the entries were collected. For this reason elements equal to the base are left out and the
// stores are nested in a fixed order.
Node ArraySolver::mk_array_value(
    const Type &type,
    const Node &dflt,
    const std::map<uint64_t, std::pair<Node, Node>> &entries) {
  NodeManager &nm = d_env.nm();
  uint64_t num_stores = 0;
  for (const auto &e : entries) {
    num_stores += e.second.second != dflt;
  }
  Node base_elem = dflt;
  std::vector<std::pair<Node, Node>> stores;
  // The default covers fewer indices than some stored element only when
  // the index sort has at most twice as many values as there are stores;
  // then the most frequent element becomes the base, so that the value
  // depends on the array's contents alone.
  std::optional<std::vector<Node>> domain;
  if (num_stores > 0) {
    // Example with a 2-bit index, which has 4 values: one store gives limit 2, nothing is
    // enumerated, and the default fills 3 of 4 places, a clear majority. Two stores give limit 4,
    // the default may only tie, and the contents are counted.
    domain = enumerate(type.array_index(), 2 * num_stores);
  }
  if (domain) {
    std::unordered_map<Node, uint64_t> counts;
    std::vector<std::pair<Node, Node>> all;
    for (const Node &i : *domain) {
      auto it = entries.find(i.id());
      Node e = it == entries.end() ? dflt : it->second.second;
      ++counts[e];
      all.emplace_back(i, e);
    }
    uint64_t best = 0;
    // With a 1-bit index, default 0 and both entries 1, the element 1 is counted twice and becomes
    // the base. No stores remain, so the result is the same term as a constant array of 1. Ties go
    // to the smaller id, which makes the choice independent of the hash map's order.
    for (const auto &c : counts) {
      if (c.second > best ||
          (c.second == best && c.first.id() < base_elem.id())) {
        best = c.second;
        base_elem = c.first;
      }
    }
    for (const auto &ie : all) {
      if (ie.second != base_elem) {
        stores.push_back(ie);
      }
    }
  } else {
    for (const auto &e : entries) {
      if (e.second.second != dflt) {
        stores.push_back(e.second);
      }
    }
  }
  // `entries` is already ordered by index id, but the enumerated domain need not be, so both cases
  // are brought into the same order here.
  std::sort(stores.begin(), stores.end(), [](const auto &x, const auto &y) {
    return x.first.id() < y.first.id();
  });
  Node res = nm.mk_const_array(type, base_elem);
  for (const auto &s : stores) {
    res = nm.mk_node(Kind::STORE, {res, s.first, s.second});
  }
  return res;
}

// Returns every value of the sort, or nothing when there are more than `limit`. The size is tested
// before values are made where it can be told in advance, so the work stays in proportion to the
// number of stores.
std::optional<std::vector<Node>> ArraySolver::enumerate(const Type &type,
                                                        uint64_t limit) {
  NodeManager &nm = d_env.nm();
  std::vector<Node> res;
  if (type.is_bool()) {
    if (limit < 2) {
      return std::nullopt;
    }
    return std::vector<Node>{nm.mk_value(false), nm.mk_value(true)};
  }
  if (type.is_bv()) {
    uint64_t w = type.bv_size();
    // The width is tested first so that the shift is evaluated only below 63 bits, where it cannot
    // overflow.
    if (w >= 63 || (uint64_t(1) << w) > limit) {
      return std::nullopt;
    }
    for (uint64_t i = 0, n = uint64_t(1) << w; i < n; ++i) {
      res.push_back(nm.mk_value(BitVector::from_ui(w, i)));
    }
    return res;
  }
  if (type.is_rm()) {
    if (limit < 5) {
      return std::nullopt;
    }
    for (RoundingMode rm :
         {RoundingMode::RNA, RoundingMode::RNE, RoundingMode::RTN,
          RoundingMode::RTP, RoundingMode::RTZ}) {
      res.push_back(nm.mk_value(rm));
    }
    return res;
  }
  if (type.is_fp()) {
    uint64_t e = type.fp_exp_size(), s = type.fp_sig_size();
    uint64_t w = e + s;
    // At least 2^w - 2^s distinct values (the NaN patterns collapse).
    if (w >= 63 || (uint64_t(1) << w) - (uint64_t(1) << s) > limit) {
      return std::nullopt;
    }
    std::unordered_set<Node> seen;
    for (uint64_t i = 0, n = uint64_t(1) << w; i < n; ++i) {
      Node v = nm.mk_value(FloatingPoint(e, s, BitVector::from_ui(w, i)));
      if (seen.insert(v).second) {
        res.push_back(v);
      }
    }
    // The test above uses a lower bound, so the exact count is compared once more. With e = 2 and
    // s = 3 there are 32 patterns and the bound is 24; 6 of them are NaNs that become one value,
    // which leaves 27. A limit of 26 passes the first test and fails here.
    if (res.size() > limit) {
      return std::nullopt;
    }
    return res;
  }
  // Arrays, functions and uninterpreted sorts as indices: treated as having
  // more values than any model stores.
  return std::nullopt;
}

}  // namespace vexa::array
