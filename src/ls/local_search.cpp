/*
 * Searches for input values that make every registered root true. register_root() queues a root;
 * move() first gives the nodes below queued roots their parent lists and values, then draws an
 * unsatisfied root, lets select_move() carry the target down one path to an input, and lets
 * update_cone() re-evaluate what lies above that input. The list of unsatisfied roots ties these
 * steps together: registration, initial evaluation and cone updates refresh it, and move() answers
 * SAT when it is empty. pop() withdraws the roots of the innermost scope but keeps what was
 * computed for their nodes.
 */
#include "ls/local_search.h"

#include <algorithm>
#include <functional>
#include <iostream>

#include "bv/bitvector.h"
#include "ls/node.h"
#include "util/timer.h"

namespace vexa::ls {

namespace {

const char *const DASHES =
    "----------------------------------------------------------------";

}  // namespace

// The members are references to counters created in the given registry, so that registry has to
// outlive this object.
template <class VALUE>
LocalSearch<VALUE>::StatisticsInternal::StatisticsInternal(
    util::Statistics &stats, const std::string &prefix)
    : num_roots(stats.new_stat<uint64_t>(prefix + "num_roots")),
      num_roots_ineq(stats.new_stat<uint64_t>(prefix + "num_roots_ineq")),
      num_roots_sat(stats.new_stat<uint64_t>(prefix + "num_roots_sat")),
      num_roots_unsat(stats.new_stat<uint64_t>(prefix + "num_roots_unsat")),
      num_props(stats.new_stat<uint64_t>(prefix + "num_props")),
      num_updates(stats.new_stat<uint64_t>(prefix + "num_updates")),
      num_moves(stats.new_stat<uint64_t>(prefix + "num_moves")),
      num_props_inv(stats.new_stat<uint64_t>(prefix + "num_props_inv")),
      num_props_cons(stats.new_stat<uint64_t>(prefix + "num_props_cons")),
      num_conflicts(stats.new_stat<uint64_t>(prefix + "num_conflicts")),
      time_move(stats.new_stat<util::TimerStatistic>(prefix + "time_move")),
      time_update_cone(
          stats.new_stat<util::TimerStatistic>(prefix + "time_update_cone")),
      time_init_assignment(stats.new_stat<util::TimerStatistic>(
          prefix + "time_init_assignment")) {}

// Runs while d_stats is being initialized and may store a new registry in `own`. This relies on
// d_own_statistics being declared before d_stats: in the reverse order its own initialization
// would come later and lose the registry.
template <class VALUE>
util::Statistics &LocalSearch<VALUE>::stats_registry(
    util::Statistics *given, std::unique_ptr<util::Statistics> &own) {
  if (given != nullptr) {
    return *given;
  }
  own = std::make_unique<util::Statistics>();
  return *own;
}

template <class VALUE>
LocalSearch<VALUE>::LocalSearch(uint64_t max_nprops,
                                uint64_t max_nupdates,
                                uint32_t seed,
                                uint32_t log_level,
                                uint32_t verbosity,
                                const std::string &stats_prefix,
                                const std::string &log_prefix,
                                util::Statistics *statistics)
    : d_rng(seed),
      d_max_nprops(max_nprops),
      d_max_nupdates(max_nupdates),
      d_seed(seed),
      d_stats(stats_registry(statistics, d_own_statistics), stats_prefix),
      d_logger(log_level, verbosity, std::cerr, log_prefix) {}

// Defined here because the header only forward-declares Node, while destroying d_nodes needs the
// complete type.
template <class VALUE>
LocalSearch<VALUE>::~LocalSearch() {}

// Until this runs again, later changes to these two settings have no effect on path selection.
// Other settings, such as d_prob_pick_inv_value, are read directly and apply at once.
template <class VALUE>
void LocalSearch<VALUE>::init() {
  // The nodes get these with every path selection: each engine keeps its
  // own, so that engines on other threads do not interfere.
  d_active_path_sel_essential = d_path_sel_essential;
  d_active_prob_pick_ess_input = d_prob_pick_ess_input;
}

// The four root counters are as of the last move that reached an input; roots registered or popped
// since then do not show. The get_num_roots functions give the current numbers.
template <class VALUE>
LocalSearchStatistics LocalSearch<VALUE>::statistics() const {
  LocalSearchStatistics res;
  res.num_roots = d_stats.num_roots;
  res.num_roots_ineq = d_stats.num_roots_ineq;
  res.num_roots_sat = d_stats.num_roots_sat;
  res.num_roots_unsat = d_stats.num_roots_unsat;
  res.num_props = d_stats.num_props;
  res.num_updates = d_stats.num_updates;
  res.num_moves = d_stats.num_moves;
  res.num_props_inv = d_stats.num_props_inv;
  return res;
}

template <class VALUE>
const VALUE &LocalSearch<VALUE>::get_assignment(uint64_t id) const {
  return d_nodes[id]->assignment();
}

template <class VALUE>
void LocalSearch<VALUE>::set_assignment(uint64_t id, const VALUE &value) {
  d_nodes[id]->set_assignment(value);
}

template <class VALUE>
bool LocalSearch<VALUE>::is_leaf_node(const Node<VALUE> *node) const {
  return node->arity() == 0;
}

template <class VALUE>
uint64_t LocalSearch<VALUE>::get_arity(uint64_t id) const {
  return d_nodes[id]->arity();
}

template <class VALUE>
uint64_t LocalSearch<VALUE>::get_child(uint64_t id, uint32_t i) const {
  return (*d_nodes[id])[i]->id();
}

template <class VALUE>
bool LocalSearch<VALUE>::is_ineq_root(const Node<VALUE> *node) const {
  return ineq_polarity(node->id()) != 0;
}

template <class VALUE>
bool LocalSearch<VALUE>::ineq_root_polarity(const Node<VALUE> *node) const {
  int8_t polarity = ineq_polarity(node->id());
  if (polarity == 0) {
    throw std::out_of_range("_Map_base::at");
  }
  return polarity > 0;
}

template <class VALUE>
const std::vector<uint64_t> &LocalSearch<VALUE>::get_parents(
    uint64_t id) const {
  // d_covered grows only in compute_initial_assignment(), so a node created after that can lie
  // past its end and counts as uncovered.
  if (id >= d_covered.size() || !d_covered[id]) {
    throw std::out_of_range("_Map_base::at");
  }
  return d_parents[id];
}

/* --- Roots ---------------------------------------------------------------- */

template <class VALUE>
void LocalSearch<VALUE>::insert_unsat_root(uint64_t id) {
  // Nodes may have been added since the last resize. New slots start at 0, which means "not in the
  // list".
  if (d_unsat_pos.size() <= id) {
    d_unsat_pos.resize(d_nodes.size(), 0);
  }
  if (d_unsat_pos[id] == 0) {
    d_unsat_roots.push_back(id);
    // Read after the push, the size is the index plus 1: the first entry gets 1 for index 0.
    d_unsat_pos[id] = d_unsat_roots.size();
  }
}

// Fills the gap with the last entry, which takes constant time but does not keep the order.
// Erasing 4 from [4, 7, 9] moves 9 to index 0, sets its position to 1 and leaves [9, 7].
template <class VALUE>
void LocalSearch<VALUE>::erase_unsat_root(uint64_t id) {
  if (id >= d_unsat_pos.size() || d_unsat_pos[id] == 0) {
    return;
  }
  uint64_t pos = d_unsat_pos[id] - 1;
  uint64_t last = d_unsat_roots.back();
  d_unsat_roots[pos] = last;
  d_unsat_pos[last] = pos + 1;
  d_unsat_roots.pop_back();
  // Has to come last: if id was itself the last entry, the assignment to d_unsat_pos[last] above
  // has just written this slot.
  d_unsat_pos[id] = 0;
}

// Acts only when the list disagrees with the root's value, so repeated calls do no harm and a root
// registered twice is listed once.
template <class VALUE>
void LocalSearch<VALUE>::update_unsat_roots(Node<VALUE> *root) {
  uint64_t id = root->id();
  bool unsat = id < d_unsat_pos.size() && d_unsat_pos[id] != 0;
  if (unsat && root->assignment().is_true()) {
    erase_unsat_root(id);
  } else if (!unsat && root->assignment().is_false()) {
    insert_unsat_root(id);
  }
}

// A repeated registration only raises the count, so the entry lasts until remove_ineq_root() has
// been called equally often. d_ineq_polarity mirrors the map by node id and must change together
// with it.
template <class VALUE>
void LocalSearch<VALUE>::add_ineq_root(const Node<VALUE> *node, bool polarity) {
  auto [it, inserted] = d_ineq_roots.emplace(node, IneqRoot{polarity, 1});
  if (!inserted) {
    ++it->second.count;
    return;
  }
  uint64_t id = node->id();
  if (d_ineq_polarity.size() <= id) {
    d_ineq_polarity.resize(id + 1, 0);
  }
  d_ineq_polarity[id] = polarity ? 1 : -1;
}

template <class VALUE>
void LocalSearch<VALUE>::remove_ineq_root(const Node<VALUE> *node) {
  auto it = d_ineq_roots.find(node);
  if (it != d_ineq_roots.end() && --it->second.count == 0) {
    d_ineq_roots.erase(it);
    // The slot exists, since add_ineq_root() grew the vector when it made the entry.
    d_ineq_polarity[node->id()] = 0;
  }
}

template <class VALUE>
void LocalSearch<VALUE>::register_root(uint64_t id, bool top_level) {
  // Makes the next move() run compute_initial_assignment(), which covers the new root.
  d_initialized = false;
  // With scopes open, a top-level root goes to the front and every mark moves up by one, so no pop
  // reaches it. With roots [3, 8] and marks [1], adding 5 gives [5, 3, 8] and [2]; pop() then
  // still removes only 8.
  if (top_level && !d_scope_marks.empty()) {
    d_roots.insert(d_roots.begin(), id);
    for (uint64_t &mark : d_scope_marks) {
      ++mark;
    }
  } else {
    d_roots.push_back(id);
  }
  d_pending_roots.push_back(id);
  Node<VALUE> *root = d_nodes[id].get();
  root->set_is_root(true);
  ++d_root_counts[id];
  // An inequality root must be true, one directly under a negated root must be false. pop()
  // repeats these tests to undo the entry, so both places have to change together.
  if (root->is_inequality()) {
    add_ineq_root(root, true);
  } else if (root->is_not() && (*root)[0]->is_inequality()) {
    add_ineq_root((*root)[0], false);
  }
  // The root may not have been evaluated yet; compute_initial_assignment() checks it again once it
  // has.
  update_unsat_roots(root);
}

template <class VALUE>
void LocalSearch<VALUE>::push() {
  if (d_logger.is_log_enabled(1)) {
    d_logger.log(1).stream() << "push";
  }
  d_scope_marks.push_back(d_roots.size());
}

// Does nothing without an open scope. Parent lists and d_covered stay as they are, so nodes of
// withdrawn roots are still evaluated with each cone and are current if they are registered again.
template <class VALUE>
void LocalSearch<VALUE>::pop() {
  if (d_logger.is_log_enabled(1)) {
    d_logger.log(1).stream() << "pop";
  }
  if (d_scope_marks.empty()) {
    return;
  }
  uint64_t mark = d_scope_marks.back();
  d_scope_marks.pop_back();
  while (d_roots.size() > mark) {
    uint64_t id = d_roots.back();
    d_roots.pop_back();
    Node<VALUE> *root = d_nodes[id].get();
    // Each registration put at most one inequality entry in place.
    if (root->is_inequality()) {
      remove_ineq_root(root);
    } else if (root->is_not() && (*root)[0]->is_inequality()) {
      remove_ineq_root((*root)[0]);
    }
    // The same node may also be registered in an outer scope; only its last registration takes the
    // root flag and the unsatisfied entry with it.
    auto it = d_root_counts.find(id);
    if (it->second == 1) {
      erase_unsat_root(id);
      root->set_is_root(false);
      d_root_counts.erase(it);
    } else {
      --it->second;
    }
  }
}

/* --- Initial assignment --------------------------------------------------- */

template <class VALUE>
void LocalSearch<VALUE>::compute_initial_assignment() {
  util::Timer timer(d_stats.time_init_assignment);
  if (d_logger.is_log_enabled(1)) {
    d_logger.log(1).stream() << "*** compute parents and initial assignment";
  }
  d_initialized = true;
  d_parents.resize(d_nodes.size());
  d_covered.resize(d_nodes.size(), false);

  // Only nodes not yet below a root need parents and values: the others are
  // kept current by every cone update. Post-order: a node is evaluated once
  // all its children are (d_covered), each new node is expanded once.
  std::vector<std::pair<uint64_t, bool>> visit;
  for (uint64_t id : d_pending_roots) {
    if (!d_covered[id]) {
      visit.emplace_back(id, false);
    }
    while (!visit.empty()) {
      uint64_t cur = visit.back().first;
      Node<VALUE> *node = d_nodes[cur].get();
      if (d_covered[cur]) {
        // Done through another path since this entry was pushed.
        visit.pop_back();
        continue;
      }
      // The flag means that the children were pushed. When the entry is on top again they are all
      // covered, so the node can be evaluated. For root 5 over inputs 2 and 3 the order is 3, 2,
      // 5.
      if (visit.back().second) {
        node->evaluate();
        d_covered[cur] = true;
        visit.pop_back();
        continue;
      }
      visit.back().second = true;
      for (uint32_t i = 0, n = node->arity(); i < n; ++i) {
        uint64_t child = (*node)[i]->id();
        // A node is expanded once and adds all its entries in this loop, so a repeat can only be
        // the last entry.
        std::vector<uint64_t> &parents = d_parents[child];
        // A child met twice under one parent is listed once.
        if (parents.empty() || parents.back() != cur) {
          parents.push_back(cur);
        }
        if (!d_covered[child]) {
          visit.emplace_back(child, false);
        }
      }
    }
  }
  d_pending_roots.clear();
  for (uint64_t id : d_roots) {
    update_unsat_roots(d_nodes[id].get());
  }
}

template <class VALUE>
void LocalSearch<VALUE>::log_parents_map(uint32_t level) const {
  // Leaves before the count, which walks all node ids, because update_cone() calls this for every
  // changed input.
  if (!d_logger.is_log_enabled(level)) {
    return;
  }
  uint64_t n = 0;
  for (bool c : d_covered) {
    n += c;
  }
  d_logger.log(level).stream() << "** parents map: " << n;
  for (uint64_t id = 0; id < d_covered.size(); ++id) {
    if (!d_covered[id]) {
      continue;
    }
    auto line = d_logger.log(level);
    line.stream() << "   " << id << " -> {";
    for (uint64_t p : d_parents[id]) {
      line.stream() << " " << p;
    }
    line.stream() << " }";
  }
}

/* --- Moves ---------------------------------------------------------------- */

template <class VALUE>
int32_t LocalSearch<VALUE>::move() {
  if (!d_initialized) {
    compute_initial_assignment();
  }
  util::Timer timer(d_stats.time_move);

  if (d_logger.is_log_enabled(1)) {
    d_logger.log(1).stream() << DASHES;
    d_logger.log(1).stream() << "*** move: " << d_stats.num_moves + 1;
    d_logger.log(1).stream() << DASHES;
    d_logger.log(1).stream() << "    unsatisfied roots:";
    for (uint64_t id : d_unsat_roots) {
      d_logger.log(1).stream() << "      - " << d_nodes[id]->str();
    }
    d_logger.log(1);
    d_logger.log(1).stream() << "    satisfied roots:";
    for (uint64_t id : d_roots) {
      if (id >= d_unsat_pos.size() || d_unsat_pos[id] == 0) {
        d_logger.log(1).stream() << "      + " << d_nodes[id]->str();
      }
    }
  }

  // Comes before the limits, so a satisfied state is reported even when they are used up. With no
  // roots at all the answer is SAT too.
  if (d_unsat_roots.empty()) {
    return SAT;
  }

  // Checked only between moves, so one move can overshoot: with a limit of 100 and 99 propagations
  // done, a path of 5 steps ends at 104 and the next call stops here.
  if ((d_max_nprops > 0 && d_stats.num_props >= d_max_nprops) ||
      (d_max_nupdates > 0 && d_stats.num_updates >= d_max_nupdates)) {
    return UNKNOWN;
  }

  // With r = 7 and three unsatisfied roots, index 1 is taken. The result also depends on the order
  // of the list, so a change to how erase_unsat_root() moves entries changes the run of a given
  // seed.
  uint32_t r = d_rng.pick<uint32_t>();
  Node<VALUE> *root = d_nodes[d_unsat_roots[r % d_unsat_roots.size()]].get();
  // A constant false root is noticed only when it is drawn; until then moves work on other roots.
  if (root->is_value_false()) {
    d_false_root = root->id();
    return UNSAT;
  }
  if (d_logger.is_log_enabled(1)) {
    d_logger.log(1);
    d_logger.log(1).stream() << " ** select constraint: " << root->str();
  }

  // This class never sets d_target, so a derived class has to do so before a move gets here.
  LocalSearchMove<VALUE> m = select_move(root, *d_target);
  d_stats.num_props += m.nprops;
  d_stats.num_updates += m.nupdates;

  if (m.input == nullptr) {
    // A conflict at the root itself takes no step; count it anyway, so that
    // a state where every path conflicts still runs into the limits. The
    // caller polls its terminator before the next move.
    if (m.nprops == 0) {
      ++d_stats.num_props;
    }
    return UNKNOWN;
  }

  if (d_logger.is_log_enabled(1)) {
    d_logger.log(1);
    d_logger.log(1).stream() << " >> move";
    d_logger.log(1).stream() << "  | input: " << m.input->str();
    d_logger.log(1).stream()
        << "  | prev. assignment: " << m.input->assignment();
    d_logger.log(1).stream() << "  | new   assignment: " << m.assignment;
    d_logger.log(1);
  }

  ++d_stats.num_moves;
  d_stats.num_updates += update_cone(m.input, m.assignment);

  d_stats.num_roots = d_roots.size();
  d_stats.num_roots_ineq = d_ineq_roots.size();
  d_stats.num_roots_unsat = d_unsat_roots.size();
  d_stats.num_roots_sat = d_roots.size() - d_unsat_roots.size();

  if (d_logger.is_log_enabled(1)) {
    d_logger.log(1).stream()
        << "*** number of propagations: " << d_stats.num_props;
    d_logger.log(1).stream()
        << "*** number of updates: " << d_stats.num_updates;
    d_logger.log(1);
  }

  if (d_unsat_roots.empty()) {
    if (d_logger.is_log_enabled(1)) {
      d_logger.log(1).stream() << " all roots satisfied";
    }
    return SAT;
  }
  return UNKNOWN;
}

// Walks from the root to an input. Each round turns the target of the current node into a target
// for one operand and steps down to it; no assignment changes here. nprops counts the steps, so
// root, inner node, input gives 2, and a root that is itself an input gives 0.
template <class VALUE>
LocalSearchMove<VALUE> LocalSearch<VALUE>::select_move(Node<VALUE> *root,
                                                       const VALUE &t) {
  uint64_t nprops = 0;
  Node<VALUE> *cur = root;
  VALUE target = t;
  // Kept across moves: a fresh list would allocate on most moves.
  std::vector<uint64_t> &ess_inputs = d_ess_inputs;
  bool log = d_logger.is_log_enabled(1);

  while (true) {
    if (log) {
      d_logger.log(1);
      d_logger.log(1).stream() << " ** propagate:";
      d_logger.log(1).stream()
          << "    * node: " << cur->str() << (cur->is_root() ? " (root)" : "");
    }

    if (cur->arity() == 0) {
      if (log) {
        d_logger.log(1).stream() << "    *> target value: " << target;
      }
      return LocalSearchMove<VALUE>(nprops, 0, cur, target);
    }

    if (cur->is_value() || cur->all_value()) {
      if (log) {
        d_logger.log(1).stream() << "    *> target value: " << target;
      }
      break;
    }

    // Has to precede the choice of path and value, which are meant to work within the restricted
    // ranges.
    if (d_use_ineq_bounds) {
      compute_bounds(cur);
    }

    if (log) {
      for (const std::string &line : cur->log()) {
        d_logger.log(1).stream() << line;
      }
      d_logger.log(1).stream() << "    *> target value: " << target;
    }

    auto [pos_x, forced, ess_computed] =
        cur->select_path(target, ess_inputs, d_active_path_sel_essential,
                         d_active_prob_pick_ess_input);

    if (log) {
      d_logger.log(1).stream() << "    *> select path: node[" << pos_x << "]";
      std::vector<uint64_t> ess = ess_inputs;
      bool computed = ess_computed;
      // For the log only: if the essential operands were not computed but just one operand is not
      // constant, that one is shown as essential. The list is a copy and no random number is
      // drawn, so logging does not alter the search.
      if (!ess_computed) {
        std::vector<uint64_t> non_const;
        for (uint32_t i = 0; i < cur->arity(); ++i) {
          if (!(*cur)[i]->is_value()) {
            non_const.push_back(i);
          }
        }
        if (non_const.size() == 1) {
          ess = non_const;
          computed = true;
        }
      }
      for (uint32_t i = 0; i < cur->arity(); ++i) {
        auto line = d_logger.log(1);
        line.stream() << "          |- is_essential[" << i << "]: ";
        if (!computed) {
          line.stream() << "-";
        } else {
          bool is_ess = false;
          for (uint64_t e : ess) {
            is_ess = is_ess || e == i;
          }
          line.stream() << (is_ess ? "true" : "false");
        }
      }
    }

    bool found = false;
    // A forced choice skips the random draw. The test must come before inverse_value(), since a
    // node may keep results between the two calls, as BitVectorXor does with d_inverse. From here
    // on target belongs to operand pos_x.
    if (forced || d_rng.pick_with_prob(d_prob_pick_inv_value)) {
      if (cur->is_invertible(target, pos_x, false)) {
        target = cur->inverse_value(target, pos_x);
        if (log) {
          d_logger.log(1).stream() << "    *> select inverse value: " << target;
        }
        ++d_stats.num_props_inv;
        found = true;
      }
    }
    // Reached when the draw went against the inverse value or none exists. A consistent value may
    // need other operands to change as well: for x ^ 0110 = 1010 the only inverse is 1100, while
    // is_consistent() of BitVectorXor does not look at 0110 at all.
    if (!found) {
      if (cur->is_consistent(target, pos_x)) {
        target = cur->consistent_value(target, pos_x);
        if (log) {
          d_logger.log(1).stream()
              << "    *> select consistent value: " << target;
        }
        ++d_stats.num_props_cons;
        found = true;
      }
    }
    if (!found) {
      ++d_stats.num_conflicts;
      break;
    }

    cur = (*cur)[pos_x];
    ++nprops;
  }

  if (log) {
    d_logger.log(1).stream() << "*** conflict";
  }
  // The null input marks the conflict; the steps taken so far are still reported, so they count
  // towards the limit.
  return LocalSearchMove<VALUE>(nprops, 0, nullptr, VALUE());
}

// Returns the number of nodes given a value, input included, or 0 if the input already had it. For
// input 2 with parents 5 and 7, where 7 is also a parent of 5, it evaluates 5, then 7 once, and
// returns 3.
template <class VALUE>
uint64_t LocalSearch<VALUE>::update_cone(Node<VALUE> *input,
                                         const VALUE &value) {
  util::Timer timer(d_stats.time_update_cone);
  if (d_logger.is_log_enabled(1)) {
    d_logger.log(1).stream()
        << "*** update cone: " << input->str() << " with: " << value;
    d_logger.log(1);
  }
  if (input->assignment().compare(value) == 0) {
    return 0;
  }
  input->set_assignment(value);
  log_parents_map(2);

  // The cone is walked in ascending id order through a min-heap: every
  // parent has a larger id than its children, so each node is evaluated
  // after all of its changed children, once.
  ++d_cone_epoch;
  // A node is marked when its stamp equals the epoch, so raising the epoch drops all old marks at
  // once. New slots get 0, which never matches because the epoch is at least 1 here.
  d_cone_stamp.resize(d_nodes.size(), 0);
  // Kept across moves: a fresh heap would allocate on every move.
  std::vector<uint64_t> &heap = d_cone_heap;
  heap.clear();
  auto push_parents = [&](uint64_t id) {
    // Throws for an input below no root; the inputs that select_move() finds are always below one.
    for (uint64_t p : get_parents(id)) {
      // The stamp stays after a node leaves the heap. No second visit is needed, since whatever is
      // evaluated later has a larger id and so cannot be its child.
      if (d_cone_stamp[p] != d_cone_epoch) {
        d_cone_stamp[p] = d_cone_epoch;
        heap.push_back(p);
        std::push_heap(heap.begin(), heap.end(), std::greater<uint64_t>());
      }
    }
  };
  push_parents(input->id());
  // The input itself never enters the heap, so its root entry is refreshed here.
  if (input->is_root()) {
    update_unsat_roots(input);
  }

  uint64_t n = 0;
  bool log = d_logger.is_log_enabled(2);
  while (!heap.empty()) {
    std::pop_heap(heap.begin(), heap.end(), std::greater<uint64_t>());
    uint64_t id = heap.back();
    heap.pop_back();
    Node<VALUE> *node = d_nodes[id].get();
    if (log) {
      d_logger.log(2).stream() << "  node: " << node->str();
    }
    node->evaluate();
    if (log) {
      d_logger.log(2).stream()
          << "      -> new assignment: " << node->assignment();
      for (const std::string &line : node->log()) {
        d_logger.log(2).stream() << line;
      }
      d_logger.log(2);
    }
    if (node->is_root()) {
      update_unsat_roots(node);
    }
    // Parents are visited even if this node kept its value, so the count is the size of the cone
    // and not the number of changes.
    push_parents(id);
    ++n;
  }
  return n + 1;
}

// The member definitions are in this file and not in the header, so another VALUE type needs its
// own instantiation here.
template class LocalSearch<BitVector>;

}  // namespace vexa::ls
