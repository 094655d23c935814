#ifndef VEXA_LS_LOCAL_SEARCH_H_INCLUDED
#define VEXA_LS_LOCAL_SEARCH_H_INCLUDED

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "util/logger.h"
#include "util/rng.h"
#include "util/statistics.h"

namespace vexa::ls {

template <class VALUE>
class Node;

/** The outcome of one propagation down a path. */
template <class VALUE>
struct LocalSearchMove {
  LocalSearchMove() = default;
  LocalSearchMove(uint64_t nprops,
                  uint64_t nupdates,
                  Node<VALUE> *input,
                  const VALUE &assignment)
      : nprops(nprops),
        nupdates(nupdates),
        input(input),
        assignment(assignment) {}

  uint64_t nprops = 0;
  uint64_t nupdates = 0;
  /** The input to change; null after a conflict. */
  Node<VALUE> *input = nullptr;
  VALUE assignment;
};

/** Snapshot of the engine's root and propagation counters. */
struct LocalSearchStatistics {
  uint64_t num_roots = 0;
  uint64_t num_roots_ineq = 0;
  uint64_t num_roots_sat = 0;
  uint64_t num_roots_unsat = 0;
  uint64_t num_props = 0;
  uint64_t num_updates = 0;
  uint64_t num_moves = 0;
  uint64_t num_props_inv = 0;
};

/**
 * Propagation-based local search over a DAG of nodes. Roots are 1-bit nodes
 * that must all take the target value. A move picks an unsatisfied root,
 * propagates the target down one path to an input, assigns the input and
 * evaluates the cone above it.
 *
 * Node ids are indices into the node vector and children are created before
 * their parents, so ascending ids are a topological order.
 */
template <class VALUE>
class LocalSearch {
 public:
  /** Answers of move(). */
  static constexpr int32_t SAT = 10;
  static constexpr int32_t UNSAT = 20;
  static constexpr int32_t UNKNOWN = 0;

  /**
   * Limits of 0 mean no limit. With a null `statistics` the engine keeps a
   * registry of its own.
   */
  LocalSearch(uint64_t max_nprops,
              uint64_t max_nupdates,
              uint32_t seed,
              uint32_t log_level,
              uint32_t verbosity,
              const std::string &stats_prefix,
              const std::string &log_prefix,
              util::Statistics *statistics = nullptr);
  virtual ~LocalSearch();
  LocalSearch(const LocalSearch &) = delete;
  LocalSearch &operator=(const LocalSearch &) = delete;

  /**
   * Puts the path-selection settings of the setters below in force; call
   * before the first move. They belong to this engine alone.
   */
  void init();

  void set_max_nprops(uint64_t max) { d_max_nprops = max; }
  void set_max_nupdates(uint64_t max) { d_max_nupdates = max; }
  void set_path_sel_essential(bool value) { d_path_sel_essential = value; }
  void set_use_ineq_bounds(bool value) { d_use_ineq_bounds = value; }
  void set_use_opt_lt_concat_sext(bool value) {
    d_use_opt_lt_concat_sext = value;
  }
  void set_prob_pick_inv_value(uint32_t value) {
    d_prob_pick_inv_value = value;
  }
  void set_prob_pick_ess_input(uint32_t value) {
    d_prob_pick_ess_input = value;
  }
  bool path_sel_essential() const { return d_path_sel_essential; }
  uint32_t prob_pick_ess_input() const { return d_prob_pick_ess_input; }

  uint64_t num_moves() const { return d_stats.num_moves; }
  uint64_t num_props() const { return d_stats.num_props; }
  uint64_t num_updates() const { return d_stats.num_updates; }
  uint64_t num_conflicts() const { return d_stats.num_conflicts; }
  LocalSearchStatistics statistics() const;

  Node<VALUE> *get_node(uint64_t id) const { return d_nodes[id].get(); }
  uint64_t num_nodes() const { return d_nodes.size(); }
  const VALUE &get_assignment(uint64_t id) const;
  /** Sets the assignment of one node; nothing above it is evaluated. */
  void set_assignment(uint64_t id, const VALUE &value);
  bool is_leaf_node(const Node<VALUE> *node) const;
  uint64_t get_arity(uint64_t id) const;
  uint64_t get_child(uint64_t id, uint32_t i) const;
  bool is_ineq_root(const Node<VALUE> *node) const;

  /**
   * Makes node `id` a root. A `top_level` root belongs to the outermost
   * scope and survives every pop.
   */
  void register_root(uint64_t id, bool top_level);
  uint64_t get_num_roots() const { return d_roots.size(); }
  uint64_t get_num_roots_unsat() const { return d_unsat_roots.size(); }
  uint64_t get_num_roots_sat() const {
    return d_roots.size() - d_unsat_roots.size();
  }
  bool all_roots_sat() const { return d_unsat_roots.empty(); }
  /** The root that the last move answering UNSAT found constant false. */
  uint64_t get_false_root() const { return d_false_root; }

  void push();
  void pop();

  /**
   * One move: SAT when every root holds, UNSAT when a root is constant false
   * (see get_false_root), UNKNOWN after a move, after a conflict, or at a
   * limit. A conflict ends the call so that the caller can poll its
   * terminator.
   */
  int32_t move();

 protected:
  /** Restricts the ranges of `node`'s operands before propagating. */
  virtual void compute_bounds(Node<VALUE> *node) = 0;

  /** The parents of a node below some root; std::out_of_range for a node
   * that is below none. */
  const std::vector<uint64_t> &get_parents(uint64_t id) const;
  /** The polarity of an inequality root; std::out_of_range if none. */
  bool ineq_root_polarity(const Node<VALUE> *node) const;
  /** The entry of node `id` in d_ineq_polarity, 0 past its end. */
  int8_t ineq_polarity(uint64_t id) const {
    return id < d_ineq_polarity.size() ? d_ineq_polarity[id] : 0;
  }

  LocalSearchMove<VALUE> select_move(Node<VALUE> *root, const VALUE &t);
  uint64_t update_cone(Node<VALUE> *input, const VALUE &value);
  void update_unsat_roots(Node<VALUE> *root);
  /** Covers the roots registered since the last call: parents and initial
   * values of the nodes below them. */
  void compute_initial_assignment();
  void log_parents_map(uint32_t level) const;

  bool d_path_sel_essential = true;
  bool d_use_ineq_bounds = false;
  bool d_use_opt_lt_concat_sext = false;
  uint32_t d_prob_pick_inv_value = 990;
  uint32_t d_prob_pick_ess_input = 990;
  /** The path-selection settings in force: those of the last init(). */
  bool d_active_path_sel_essential = true;
  uint32_t d_active_prob_pick_ess_input = 990;

  RNG d_rng;
  std::vector<std::unique_ptr<Node<VALUE>>> d_nodes;

  /** Registered roots, one entry per registration. */
  std::vector<uint64_t> d_roots;
  /** Per open scope: the number of roots when it was opened. */
  std::vector<uint64_t> d_scope_marks;
  /** Registrations per root id. */
  std::unordered_map<uint64_t, uint64_t> d_root_counts;
  /** The roots whose assignment is false, in a vector so that a random one
   * is picked in constant time; d_unsat_pos[id] is its index plus 1, or 0
   * when the node is not an unsatisfied root. */
  std::vector<uint64_t> d_unsat_roots;
  std::vector<uint64_t> d_unsat_pos;
  uint64_t d_false_root = 0;

  /** Inequality roots and inequalities under negated roots, with the
   * polarity they must have and the number of registrations that put them
   * there. */
  struct IneqRoot {
    bool polarity;
    uint64_t count;
  };
  std::unordered_map<const Node<VALUE> *, IneqRoot> d_ineq_roots;
  /** The same per node id, for the bound computation on every propagation
   * step: 0 for no entry, 1 for polarity true, -1 for polarity false. */
  std::vector<int8_t> d_ineq_polarity;

  /** Parents per node id; only nodes below some root are covered. */
  std::vector<std::vector<uint64_t>> d_parents;
  std::vector<bool> d_covered;
  /** Roots registered since the parents were last extended. */
  std::vector<uint64_t> d_pending_roots;
  /** Stamps of the cone walk, per node id. */
  std::vector<uint64_t> d_cone_stamp;
  uint64_t d_cone_epoch = 0;
  /** Min-heap of the cone walk. */
  std::vector<uint64_t> d_cone_heap;

  std::unique_ptr<VALUE> d_target;
  /** Scratch list of essential operands for `select_move`. */
  std::vector<uint64_t> d_ess_inputs;

  uint64_t d_max_nprops;
  uint64_t d_max_nupdates;
  uint32_t d_seed;

  std::unique_ptr<util::Statistics> d_own_statistics;

  struct StatisticsInternal {
    StatisticsInternal(util::Statistics &stats, const std::string &prefix);
    uint64_t &num_roots;
    uint64_t &num_roots_ineq;
    uint64_t &num_roots_sat;
    uint64_t &num_roots_unsat;
    uint64_t &num_props;
    uint64_t &num_updates;
    uint64_t &num_moves;
    uint64_t &num_props_inv;
    uint64_t &num_props_cons;
    uint64_t &num_conflicts;
    util::TimerStatistic &time_move;
    util::TimerStatistic &time_update_cone;
    util::TimerStatistic &time_init_assignment;
  };
  StatisticsInternal d_stats;
  /** Logging changes no state of the search. */
  mutable util::Logger d_logger;

  bool d_initialized = false;

 private:
  static util::Statistics &stats_registry(
      util::Statistics *given, std::unique_ptr<util::Statistics> &own);
  void insert_unsat_root(uint64_t id);
  void erase_unsat_root(uint64_t id);
  void add_ineq_root(const Node<VALUE> *node, bool polarity);
  void remove_ineq_root(const Node<VALUE> *node);
};

}  // namespace vexa::ls

#endif
