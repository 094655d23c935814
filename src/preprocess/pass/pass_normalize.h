#ifndef VEXA_PREPROCESS_PASS_PASS_NORMALIZE_H_INCLUDED
#define VEXA_PREPROCESS_PASS_PASS_NORMALIZE_H_INCLUDED

#include <gmpxx.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bv/bitvector.h"
#include "preprocess/preprocessing_pass.h"
#include "rewrite/rewriter.h"
#include "util/poll_steps.h"

namespace vexa::preprocess::pass {

/**
 * Brings sums and products, and the equalities and inequalities over them,
 * into a canonical shape: summands with their coefficients modulo 2^w,
 * factors with their exponents. Common summands of the two sides of an
 * equality cancel; common factors become one shared product. A normalized
 * version replaces the assertions only when bit-blasting it takes fewer
 * AND gates, or when it turns an assertion into false.
 */
class PassNormalize : public PreprocessingPass {
 public:
  /** Summand -> coefficient modulo 2^w, in node order. */
  using SumMap = std::map<Node, BitVector>;
  /** Factor -> exponent, in node order. */
  using ProdMap = std::map<Node, mpz_class>;

  PassNormalize(Env &env, backtrack::BacktrackManager *mgr);

  void apply(AssertionVector &assertions) override;
  Node process(const Node &term) override;

  /** From the second preprocessing call on: only re-apply what earlier
   * calls found. */
  void set_reuse_only() { d_reuse_only = true; }

  /** Adds the summands of `n` with their coefficients to `occs`. */
  void compute_occurrences_add(const Node &n, SumMap &occs) const;
  /** Adds the factors of `n` with their exponents to `occs`. */
  void compute_occurrences_mul(const Node &n, ProdMap &occs) const;
  /** Flattens `occs` of the sum `n` in place; returns its constant, which
   * is kept in the map as a value key when `keep_value`. */
  BitVector normalize_add(const Node &n,
                          SumMap &occs,
                          bool keep_value,
                          bool expand_negated_sums);
  /** The same for the product `n`; returns the constant factor. */
  BitVector normalize_mul(const Node &n, ProdMap &occs, bool keep_value);
  /** The sum of `occs`; null when nothing is left. */
  Node mk_sum(const SumMap &occs);
  /** The product of `occs`; null when nothing is left. */
  Node mk_prod(const ProdMap &occs);
  /** Every sum below `assertions` with its summands. */
  void collect_adders(const std::vector<Node> &assertions,
                      std::map<Node, SumMap> &adders) const;
  /** `assertions` with every sum rebuilt as a chain that adds the summands
   * one at a time, in one order for all sums, so that sums with common
   * summands share their partial sums; one result per assertion. */
  void normalize_adders(const std::vector<Node> &assertions,
                        std::vector<Node> &result);

  /** What the AIG counts so far settle. */
  enum class Verdict {
    /** Scoring goes on. */
    OPEN,
    /** Pass 1 replaces the assertions. */
    PASS1,
    /** Pass 2 replaces the assertions. */
    PASS2,
    /** Neither version is smaller: the assertions stay. */
    NONE,
  };
  /** The verdict on the counts of the assertions as they stand, pass 1 and
   * pass 2, each with whether it is complete. */
  static Verdict verdict(uint64_t initial,
                         bool initial_done,
                         uint64_t pass1,
                         bool pass1_done,
                         uint64_t pass2,
                         bool pass2_done);

 private:
  struct Statistics {
    Statistics(util::Statistics &stats, const std::string &prefix);
    util::TimerStatistic &time_normalize_add;
    util::TimerStatistic &time_normalize_mul;
    util::TimerStatistic &time_compute_occs;
    util::TimerStatistic &time_adder_chains;
    util::TimerStatistic &time_score;
    uint64_t &num_normalizations;
    uint64_t &num_common_normalizations;
    uint64_t &num_normalized_assertions;
    uint64_t &num_pass1;
    uint64_t &num_pass2;
    uint64_t &num_cycles_skipped;
  };

  /** Removes the common part of both maps and returns it. */
  static SumMap common_sum(SumMap &a, SumMap &b);
  static ProdMap common_prod(ProdMap &a, ProdMap &b);

  /** Equality of two sums or two products in normal form; the second is
   * true when it differs from the input. */
  std::pair<Node, bool> normalize_eq(node::Kind kind,
                                     const Node &l,
                                     const Node &r);
  /** A relation over sums or products under wrappers, with the common
   * part of both sides shared. */
  std::pair<Node, bool> normalize_comm_assoc(node::Kind kind,
                                             const Node &l,
                                             const Node &r);
  /** The arithmetic term under masks, extracts, shifts, concatenations
   * with values and negations. */
  static Node get_top(const Node &n);
  /** `n` with the term that `get_top` finds replaced by `new_top`. */
  Node rebuild_top(const Node &n, const Node &new_top);
  Node normalize_equality(const Node &e);
  /** The normal form of the sum `s`, memoized in `d_sum_cache`. */
  Node normalized_sum(const Node &s);

  /** True when following the recorded forms from `to` reaches `from`. */
  bool leads_back(const Node &from, const Node &to) const;

  /** Asks the terminator every thousand or so steps of the normalization and
   * throws Terminated when it answers true: expanding products of sums can
   * take far longer than any limit. A step over terms of `width` bits
   * counts more the wider they are: their coefficients are values of the
   * width. */
  void poll(uint64_t width = 0) const;

  std::unordered_map<Node, Node> d_cache;
  /** Sum -> its normal form, for sums met as factors; emptied with
   * `d_cache`. */
  std::unordered_map<Node, Node> d_sum_cache;
  /** Assertion -> the normalized form that replaced it. */
  std::unordered_map<Node, Node> d_normalized;
  Rewriter d_rewriter;
  bool d_enable_scoring = true;
  bool d_reuse_only = false;
  mutable util::PollSteps d_poll_steps;
  Statistics d_no_stats;
};

std::ostream &operator<<(std::ostream &out,
                         const std::map<Node, BitVector> &occs);

}  // namespace vexa::preprocess::pass

#endif
