#ifndef VEXA_INTERPOLANTS_INTERPOLATOR_H_INCLUDED
#define VEXA_INTERPOLANTS_INTERPOLATOR_H_INCLUDED

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "backtrack/vector.h"
#include "node/kind.h"
#include "node/node.h"
#include "rewrite/rewriter.h"
#include "util/statistics.h"

namespace vexa {

class Env;
class NodeManager;
class SolvingContext;

namespace util {
class Logger;
}

/**
 * Answers one interpolation query of a solving context after an unsat
 * check: for each prefix of a list of partitions of the original
 * assertions, a formula that the prefix implies, that contradicts the other
 * assertions and that mentions only constants both sides share. It is
 * built for one query and destroyed after it.
 *
 * An interpolant comes from the preprocessing result when that alone
 * decided the check, by option from variable substitution, and otherwise
 * from the SAT solver's refutation of the bit-blasted assertions.
 */
class Interpolator {
 public:
  /**
   * The interpolator's own rewriter: rewrites like the base, except that
   * bit-vector comparisons are kept (only folded over values and over a
   * one-bit value), so that the one-bit forms of post-processing can match
   * them.
   */
  class Rewriter : public vexa::Rewriter {
   public:
    Rewriter(Env &env, uint8_t level, const std::string &id);
    Node rewrite_bv_comp(const Node &node) override;

   private:
    // The base's statistics under the same names; a rewriter built with an
    // empty id counts into the entries of the environment's rewriter.
    util::HistogramStatistic &d_rewrites;
    uint64_t &d_num_rewrites;
  };

  struct Statistics {
    Statistics(util::Statistics &stats, const std::string &prefix);
    util::TimerStatistic &time_get_interpolant;
    uint64_t &interpolant_subst_a;
    uint64_t &interpolant_subst_b;
    uint64_t &interpolant_bitlevel;
    util::TimerStatistic &time_bit_level;
    util::TimerStatistic &post_time_total;
    util::TimerStatistic &post_time_simplify;
    util::TimerStatistic &post_time_lower_bv1;
    util::TimerStatistic &post_time_extract_gates;
    util::TimerStatistic &post_time_bv1_bool;
    uint64_t &post_merged_eq;
    uint64_t &post_extracted_xor;
    uint64_t &post_extracted_xnor;
    uint64_t &post_merged_and;
    uint64_t &size_aig_bit_level;
    uint64_t &size_aig_eq_subst;
    uint64_t &size_aig_post_extract_gates;
    uint64_t &size_aig_post_simplify;
    uint64_t &size_node_bit_level;
    uint64_t &size_node_eq_subst;
    uint64_t &size_node_post_extract_gates;
    uint64_t &size_node_post_simplify;
  };

  /** Reads "interpolants-stats" once and resets the statistics. */
  explicit Interpolator(SolvingContext &context);
  ~Interpolator();
  Interpolator(const Interpolator &) = delete;
  Interpolator &operator=(const Interpolator &) = delete;

  /* --- Queries ----------------------------------------------------------- */

  /**
   * One interpolant per partition, in order: the i-th separates partitions
   * 0 to i from every other original assertion. Expects an unsat last
   * check and partitions of current original assertions.
   */
  std::vector<Node> get_interpolants(
      const std::vector<std::unordered_set<Node>> &partitions);
  /**
   * The interpolant of the original assertions `a` against the others;
   * `part` is the latest partition (a subset of `a`) and `prev` the
   * interpolant of the previous prefix, or null.
   */
  Node get_interpolant(const std::unordered_set<Node> &a,
                       const std::unordered_set<Node> &part,
                       const Node &prev);
  /**
   * `assertions` after one variable substitution pass of their own (the
   * defining assertions of the substituted variables appended); unchanged
   * when nothing is substituted. Not used by the queries.
   */
  std::vector<Node> apply_substs_local(const std::vector<Node> &assertions);

  /* --- Substitution-based interpolants ----------------------------------- */

  /** The constants that occur in `terms`. */
  std::unordered_set<Node> get_consts(const std::unordered_set<Node> &terms);
  /** The constants that occur in both sets of terms. */
  std::unordered_set<Node> shared_consts(const std::unordered_set<Node> &x,
                                         const std::unordered_set<Node> &y);
  /**
   * The conjunction of `formulas` as preprocessing with variable
   * substitution of every unshared constant leaves it, rewritten; null when
   * `formulas` is empty or an unshared constant is left.
   */
  Node apply_substs(const std::unordered_set<Node> &formulas,
                    const std::unordered_set<Node> &shared);
  /** An interpolant by substitution on the A side, or for a single
   * interpolant on the negated B side; null when neither works. */
  Node interpolant_by_substitution(const std::unordered_set<Node> &a,
                                   const std::unordered_set<Node> &b,
                                   const std::unordered_set<Node> &pp_a_part,
                                   const std::unordered_set<Node> &pp_b,
                                   const Node &prev);

  /* --- Post-processing of bit-level interpolants ------------------------- */
  // interpolator_simplify.cpp

  Node post_process_bit_level(const Node &interpolant);
  /** The term rebuilt from what preprocessing makes of it. */
  Node simplify(const Node &term);
  /** The Boolean term as a one-bit bit-vector term (1 is true). */
  Node lower_bv1(const Node &term);
  /** The one-bit term back as a Boolean term. */
  Node lift_bv1_bool(const Node &term);

  // interpolator_gates.cpp

  /** The one-bit term with its conjunctions flattened and factored. */
  Node extract_gates(const Node &term);
  /** The conjuncts of `node`, expanding only unshared nested ones. */
  std::vector<Node> share_aware_flatten_and(const Node &node);
  /** The conjuncts of `node`, expanding every nested conjunction. */
  std::vector<Node> flatten_and(const Node &node);
  /** Conjuncts with the same conjunction, negated conjunctions with a
   * common operand factored. */
  std::vector<Node> and_distrib(Rewriter &rewriter,
                                const std::vector<Node> &conjuncts);
  /** The one-bit conjunction of `conjuncts`. */
  Node mk_bv_and(Rewriter &rewriter, const std::vector<Node> &conjuncts);

  // interpolator_xor.cpp

  /** Conjuncts with pairs of negated conjunctions merged into xors. */
  std::vector<Node> extract_xor(const std::vector<Node> &conjuncts);
  /** Conjuncts with bit-wise equalities merged into word-level ones. */
  std::vector<Node> extract_cmp(const std::vector<Node> &conjuncts);

  /* --- Shared helpers ---------------------------------------------------- */

  /** The node of `kind`, rewritten by `rewriter`. */
  Node mk_node(Rewriter &rewriter,
               node::Kind kind,
               const std::vector<Node> &children,
               const std::vector<uint64_t> &indices = {});

  Rewriter &rewriter() { return d_rewriter; }
  const Statistics &statistics() const { return d_stats; }

 private:
  /** The current assertions of `ctx`: what preprocessing left of them. */
  static std::vector<Node> current_assertions(SolvingContext &ctx);
  /** With "interpolants-stats": the sizes of `term` into the two entries. */
  void record_sizes(const Node &term, uint64_t &aig_size, uint64_t &node_size);

  SolvingContext &d_ctx;
  Env &d_env;
  util::Logger &d_logger;
  Rewriter d_rewriter;
  const backtrack::vector<Node> &d_original_assertions;
  /** Per term of the interpolant under post-processing: its number of
   * parents (gate extraction). */
  std::unordered_map<Node, uint64_t> d_parents_count;
  bool d_stats_on;
  /** Whether the current query has more than one partition. */
  bool d_sequence_mode = false;
  Statistics d_stats;
};

namespace interpolator_utils {

/** The number of AND gates of `term` bit-blasted on its own. */
uint64_t aig_size(const Node &term);
/** The number of distinct terms with children in the DAG of `term`. */
uint64_t node_size(const Node &term);
/** The negation of `term`, not rewritten: the child of a negation, else a
 * new NOT (Boolean) or BV_NOT over it. */
Node mk_inverted(NodeManager &nm, const Node &term);

}  // namespace interpolator_utils

}  // namespace vexa

#endif
