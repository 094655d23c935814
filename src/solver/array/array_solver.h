#ifndef VEXA_SOLVER_ARRAY_ARRAY_SOLVER_H_INCLUDED
#define VEXA_SOLVER_ARRAY_ARRAY_SOLVER_H_INCLUDED

#include <cstddef>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "backtrack/unordered_map.h"
#include "backtrack/unordered_set.h"
#include "backtrack/vector.h"
#include "node/kind.h"
#include "node/node.h"
#include "solver/array/lemma_id.h"
#include "solver/solver.h"
#include "util/histogram_statistic.h"
#include "util/timer_statistic.h"

namespace vexa {
class Env;
class SolverState;
namespace util {
class Statistics;
}
}  // namespace vexa

namespace vexa::array {

/**
 * The array theory solver, by lemmas on demand. The bit-vector solver sees
 * reads and array equalities as opaque terms; after each sat answer this
 * solver propagates every access (a read, or the write of a store) along
 * the array terms that must agree with it at its index, and sends a lemma
 * at the first conflict.
 */
class ArraySolver : public Solver {
 public:
  ArraySolver(Env &env, SolverState &state);
  ~ArraySolver() override;

  /** Owns reads and equalities over array sorts. */
  node::Theory theory() const override { return node::Theory::ARRAY; }
  const char *name() const override { return "array"; }
  const char *term_name() const override { return "array"; }

  bool check() override;
  Node value(const Node &term) override;
  void register_term(const Node &term) override;

 private:
  /** One access with the model values of its index and element. */
  class Access {
   public:
    Access(const Node &access, SolverState &state);

    const Node &get() const { return d_access; }
    uint64_t hash() const { return d_hash; }
    const Node &element_value() const { return d_element_value; }
    const Node &index_value() const { return d_index_value; }

    /** The array the access applies to: the read's array, or the store. */
    const Node &array() const;
    const Node &index() const { return d_access[1]; }
    /** The value read, or the value written. */
    const Node &element() const;

   private:
    Node d_access;
    uint64_t d_hash;
    Node d_element_value;
    Node d_index_value;
  };

  struct HashAccess {
    size_t operator()(const Access *a) const { return a->hash(); }
  };
  struct CompareAccess {
    bool operator()(const Access *a, const Access *b) const {
      return a->index_value() == b->index_value();
    }
  };
  using AccessSet = std::unordered_set<Access *, HashAccess, CompareAccess>;
  using ModelCache = std::unordered_map<Node, Node>;

  struct Statistics {
    explicit Statistics(util::Statistics &stats);
    uint64_t &num_checks;
    uint64_t &num_propagations;
    uint64_t &num_propagations_up;
    uint64_t &num_propagations_down;
    uint64_t &num_selects;
    uint64_t &num_equalities;
    util::HistogramStatistic &lemma_size;
    util::HistogramStatistic &lemmas;
    util::TimerStatistic &time_check;
  };

  Access &get_access(const Node &access);
  bool is_equal(const Access &a, const Node &n);
  bool is_equal(const Access &a, const Access &b);

  void compute_parents(const Node &equality);
  void check_access(const Node &access);
  void check_equality(const Node &equality);

  void lemma(const Node &lemma, LemmaId id);
  void add_congruence_lemma(const Node &array,
                            const Access &a,
                            const Access &b);
  void add_access_store_lemma(const Access &a, const Node &store);
  void add_access_const_array_lemma(const Access &a, const Node &const_array);
  std::pair<Node, Node> add_disequality_lemma(const Node &equality);
  void collect_path_conditions(const Access &a,
                               const Node &goal,
                               std::vector<Node> &conditions);
  void add_path_condition(const Access &a,
                          const Node &t,
                          std::vector<Node> &conditions,
                          std::unordered_set<Node> &cache);

  /**
   * With a null `index`, the whole-array value of `array`; otherwise its
   * element value at `index`.
   */
  Node construct_model_value(const Node &array,
                             ModelCache &cache,
                             const Node &index);
  /**
   * The value of the array of sort `type` that maps the index values of
   * `entries` (keyed by id) to their elements and every other index to
   * `dflt`. Canonical: extensionally equal arrays get the same term, also
   * when the entries cover every index of a finite index sort.
   */
  Node mk_array_value(const Type &type,
                      const Node &dflt,
                      const std::map<uint64_t, std::pair<Node, Node>> &entries);
  /** Every value of `type` when the sort has at most `limit` values. */
  std::optional<std::vector<Node>> enumerate(const Type &type, uint64_t limit);

  /** Model value of a term, as a Boolean for Boolean terms. */
  bool bool_value(const Node &term);

  backtrack::vector<Node> d_selects;
  backtrack::vector<Node> d_equalities;
  std::unordered_map<Node, AccessSet> d_array_accesses;
  std::unordered_map<Node, Access> d_accesses;
  std::unordered_set<Node> d_checked_accesses;
  std::unordered_map<Node, std::vector<Node>> d_parents;
  backtrack::unordered_set<Node> d_parents_recorded;
  backtrack::unordered_map<Node, std::pair<Node, Node>> d_disequality_witnesses;
  std::unordered_set<Node> d_sent_lemmas;
  std::unordered_map<Node, bool> d_equality_values;
  Statistics d_stats;
};

}  // namespace vexa::array

#endif
