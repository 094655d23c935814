#ifndef VEXA_PREPROCESS_PASS_PASS_VARIABLE_SUBSTITUTION_H_INCLUDED
#define VEXA_PREPROCESS_PASS_PASS_VARIABLE_SUBSTITUTION_H_INCLUDED

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "backtrack/backtrackable.h"
#include "backtrack/unordered_map.h"
#include "backtrack/unordered_set.h"
#include "bv/bitvector.h"
#include "node/kind.h"
#include "preprocess/preprocessing_pass.h"
#include "util/poll_steps.h"

namespace vexa {
class Rewriter;
}

namespace vexa::preprocess::pass {

/** The comparison `kind` with its operands swapped. */
node::Kind get_subst_inv_ineq_kind(node::Kind kind);

/**
 * Eliminates the constants that the assertions define (x = t): x is
 * replaced by t everywhere, and the substitutions are kept, scoped, for
 * later checks and value queries.
 */
class PassVariableSubstitution : public PreprocessingPass {
 public:
  /** Candidates in the order of their defining assertions. */
  using Candidates = std::vector<std::pair<Node, Node>>;

  /**
   * The substitution map and the memoised substitution results, scoped.
   * A push only records how many substitutions there are, so that opening
   * many levels at once costs no copies; a pop erases the substitutions
   * added since and, if there were any, the results, which may use them.
   */
  class Cache : public backtrack::Backtrackable {
   public:
    explicit Cache(backtrack::BacktrackManager *mgr);
    void push() override;
    void pop() override;
    const std::unordered_map<Node, Node> &substitutions() const {
      return d_substitutions;
    }
    /** Adds var -> term unless `var` has a substitution already. */
    void add_substitution(const Node &var, const Node &term);
    std::unordered_map<Node, Node> &cache() { return d_cache; }

   private:
    std::unordered_map<Node, Node> d_substitutions;
    /** The keys of `d_substitutions` in the order they were added. */
    std::vector<Node> d_added;
    std::unordered_map<Node, Node> d_cache;
  };

  PassVariableSubstitution(Env &env, backtrack::BacktrackManager *mgr);

  void apply(AssertionVector &assertions) override;
  /** `term` with the substitutions applied, rewritten. */
  Node process(const Node &term) override;
  /** The same, but `excl` is not substituted. */
  Node process(const Node &term, const Node &excl);

  const std::unordered_map<Node, Node> &substitutions() const;
  /** The assertion from which the substitution of `var` was taken. */
  const Node &substitution_assertion(const Node &var) const;
  /** Keeps `vars` from ever being substituted. */
  void exclude(const std::unordered_set<Node> &vars);

  /** The candidate (constant, term) of `assertion`, or null nodes. */
  std::pair<Node, Node> find_substitution(const Node &assertion);
  /** Records the first occurrence of the constants below `assertion`. */
  void find_vars(const Node &assertion, size_t index);
  /** No assertion before `start` mentions `var`. */
  bool is_safe_to_substitute(const Node &var, size_t start);
  bool is_direct_cycle(const Node &var, const Node &term) const;
  /** Removes the candidates that close a cycle through others. */
  void remove_indirect_cycles(Candidates &substs) const;
  Node substitute(const Node &term,
                  const Node &excl,
                  const std::unordered_map<Node, Node> &substs,
                  std::unordered_map<Node, Node> &cache) const;

  /* Normalizations into defining equalities. */
  std::vector<Node> normalize_for_substitution(const Node &assertion);
  std::pair<Node, Node> normalize_substitution_eq(const Node &equality);
  std::vector<Node> normalize_substitution_eq_bv_concat(const Node &assertion);
  std::pair<Node, Node> normalize_substitution_bv_ineq(const Node &assertion);

 private:
  struct Statistics {
    Statistics(util::Statistics &stats, const std::string &prefix);
    util::TimerStatistic &time_register;
    util::TimerStatistic &time_direct_cycle_check;
    util::TimerStatistic &time_remove_cycles;
    util::TimerStatistic &time_substitute;
    util::TimerStatistic &time_find_vars;
    util::TimerStatistic &time_find_substitution;
    uint64_t &num_substs;
    uint64_t &num_linear_eq;
    uint64_t &num_gauss_elim;
    uint64_t &num_bv_concat;
    uint64_t &num_ult;
    uint64_t &num_slt;
  };

  /** Writes `term` as `coeff` * `var` + `rest` with an odd coefficient;
   * each call uses up one step of `budget`. */
  bool decompose_linear(const Node &term,
                        BitVector &coeff,
                        Node &var,
                        Node &rest,
                        uint64_t &budget);
  /** One split of a concatenation in an equation; asks the terminator
   * every few dozen: an equation over many pieces takes one per piece. */
  Node split_concat_eq(const Node &equality, size_t side);
  Node normalize_concat_eq(const Node &equality);
  /** Null when nothing changes. */
  Node normalize_concat_literal(Rewriter &rewriter, const Node &term);

  /** Substituted constant -> (term, defining assertion). */
  backtrack::unordered_map<Node, std::pair<Node, Node>> d_substitution_records;
  /** Absolute index of a defining assertion -> its constant. */
  backtrack::unordered_map<uint64_t, Node> d_substitution_indices;
  /** Constant -> absolute index of the first assertion that mentions it. */
  backtrack::unordered_map<Node, uint64_t> d_first_seen;
  backtrack::unordered_set<Node> d_find_vars_visited;
  Cache d_cache;
  std::unordered_set<Node> d_excluded;
  /** Counts the nodes that substitute visits, for the terminator. */
  mutable util::PollSteps d_poll_steps{1 << 12};
  /** Splits of concatenations, for the terminator's polls. */
  uint64_t d_num_splits = 0;
  Statistics d_vs_stats;
};

}  // namespace vexa::preprocess::pass

#endif
