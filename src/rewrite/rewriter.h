#ifndef VEXA_REWRITE_REWRITER_H_INCLUDED
#define VEXA_REWRITE_REWRITER_H_INCLUDED

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "node/kind.h"
#include "node/node.h"
#include "rewrite/rewrite_rule_kind.h"
#include "util/histogram_statistic.h"
#include "util/statistics.h"

namespace vexa {

class Env;
class NodeManager;

/**
 * Replaces terms by equivalent terms in the normal form of the rewrite
 * rules. Terms are walked bottom-up without recursion and every result is
 * cached; each operator node is offered to the rule schedule of its kind.
 *
 * Levels: 0 applies only the eliminations of derived operators, 1 adds
 * evaluation, ordering of commutative operands and local simplifications,
 * 2 (the default) adds rules that lift operators over if-then-else,
 * concatenation and extraction, 3 is the normalizing mode. Whatever the
 * level, a rewritten term holds no derived operator.
 */
class Rewriter {
 public:
  /** Nested mk_node calls beyond this only eliminate derived operators. */
  static constexpr uint64_t s_max_depth = 4096;
  /**
   * So do nested calls once less than this much of the thread's stack is
   * left: a nested call costs several hundred bytes of stack, so 4096 of
   * them do not fit a thread of 1 MB, the size of a Java thread's.
   */
  static constexpr uint64_t s_stack_reserve = 128 * 1024;

  /** `level` 0 to 3; `id` names the statistics (empty: the bare prefix). */
  Rewriter(Env &env, uint8_t level = 2, const std::string &id = "");
  Rewriter(const Rewriter &) = delete;
  Rewriter &operator=(const Rewriter &) = delete;

  /** The rewritten term; valid until clear_cache() or destruction. */
  const Node &rewrite(const Node &node);

  /** The term with every operator over values folded, and nothing else. */
  Node eval(const Node &node);

  /** The node of `kind` over `children` and `indices`, rewritten. The
   * children must be rewritten already. */
  const Node &mk_node(node::Kind kind,
                      const std::vector<Node> &children,
                      const std::vector<uint64_t> &indices = {});

  /** The child of a NOT or BV_NOT node (valid while `node` lives), else the
   * rewritten negation of `node`. */
  const Node &invert_node(const Node &node);
  /** invert_node(node) if `condition`, else `node`. */
  const Node &invert_node_if(bool condition, const Node &node);

  /** Empties the rewrite and the evaluation cache. */
  void clear_cache();

  NodeManager &nm();

  /** The schedule of BV_COMP nodes; a derived rewriter may replace it. */
  virtual Node rewrite_bv_comp(const Node &node);

  /* --- Matchers of derived operators, also in core form ----------------- */
  // On success they set their out-parameters, otherwise they leave them.

  /** (or a b), or (not (and u v)) as a = inv(u), b = inv(v). */
  bool is_or(const Node &node, Node &a, Node &b);
  /** (xor a b), or its core form (and (or a b) (not (and a b))). */
  bool is_xor(const Node &node, Node &a, Node &b);
  /** The negation of an exclusive or of a and b. */
  bool is_xnor(const Node &node, Node &a, Node &b);
  /** (bvor a b), or (bvnot (bvand u v)) as a = inv(u), b = inv(v). */
  bool is_bv_or(const Node &node, Node &a, Node &b);
  /** (bvxor a b), or its core form. */
  bool is_bv_xor(const Node &node, Node &a, Node &b);
  /** (bvxnor a b) or (bvnot (bvxor a b)). */
  bool is_bv_xnor(const Node &node, Node &a, Node &b);
  /** (bvneg a), or an addition of 1 to inv(a). */
  bool is_bv_neg(const Node &node, Node &a);
  /** (bvsub a b), or an addition of a and a negation of b. */
  bool is_bv_sub(const Node &node, Node &a, Node &b);

 private:
  using NodeMap = std::unordered_map<Node, Node>;

  /** The four statistics of a rewriter, in its environment's registry. */
  struct Statistics {
    Statistics(util::Statistics &stats, const std::string &prefix);
    util::HistogramStatistic &rewrites;
    util::HistogramStatistic &evals;
    uint64_t &num_rewrites;
    uint64_t &num_evals;
  };

  static std::string stats_prefix(const std::string &id);

  /** The bottom-up walk of rewrite and eval: `finish` maps a node rebuilt
   * over its children's results to its own result. */
  template <class Finish>
  const Node &walk(NodeMap &cache, const Node &node, Finish finish);
  /** Rewrites one node whose children are rewritten. */
  const Node &_rewrite(const Node &node);
  /** Evaluates one node whose children are evaluated. */
  const Node &_eval(const Node &node);
  /** The schedule of the node's kind, or the node for kinds without one. */
  Node dispatch(const Node &node);
  /** Only the eliminations of derived operators, as at level 0. */
  Node eliminate(const Node &node);

  Node normalize_commutative(const Node &node);

  template <RewriteRuleKind K>
  bool apply_rule(const Node &node, Node &res);
  template <RewriteRuleKind K>
  void record();

  /* --- Schedules, one per node kind ---------------------------------- */

  Node rewrite_distinct(const Node &node);
  Node rewrite_eq(const Node &node);
  Node rewrite_ite(const Node &node);
  Node rewrite_and(const Node &node);
  Node rewrite_implies(const Node &node);
  Node rewrite_not(const Node &node);
  Node rewrite_or(const Node &node);
  Node rewrite_xor(const Node &node);

  Node rewrite_bv_add(const Node &node);
  Node rewrite_bv_and(const Node &node);
  Node rewrite_bv_ashr(const Node &node);
  Node rewrite_bv_concat(const Node &node);
  Node rewrite_bv_dec(const Node &node);
  Node rewrite_bv_extract(const Node &node);
  Node rewrite_bv_inc(const Node &node);
  Node rewrite_bv_mul(const Node &node);
  Node rewrite_bv_nand(const Node &node);
  Node rewrite_bv_neg(const Node &node);
  Node rewrite_bv_nego(const Node &node);
  Node rewrite_bv_nor(const Node &node);
  Node rewrite_bv_not(const Node &node);
  Node rewrite_bv_or(const Node &node);
  Node rewrite_bv_redand(const Node &node);
  Node rewrite_bv_redor(const Node &node);
  Node rewrite_bv_redxor(const Node &node);
  Node rewrite_bv_repeat(const Node &node);
  Node rewrite_bv_rol(const Node &node);
  Node rewrite_bv_roli(const Node &node);
  Node rewrite_bv_ror(const Node &node);
  Node rewrite_bv_rori(const Node &node);
  Node rewrite_bv_saddo(const Node &node);
  Node rewrite_bv_sdiv(const Node &node);
  Node rewrite_bv_sdivo(const Node &node);
  Node rewrite_bv_sge(const Node &node);
  Node rewrite_bv_sgt(const Node &node);
  Node rewrite_bv_shl(const Node &node);
  Node rewrite_bv_shr(const Node &node);
  Node rewrite_bv_sign_extend(const Node &node);
  Node rewrite_bv_sle(const Node &node);
  Node rewrite_bv_slt(const Node &node);
  Node rewrite_bv_smod(const Node &node);
  Node rewrite_bv_smulo(const Node &node);
  Node rewrite_bv_srem(const Node &node);
  Node rewrite_bv_ssubo(const Node &node);
  Node rewrite_bv_sub(const Node &node);
  Node rewrite_bv_uaddo(const Node &node);
  Node rewrite_bv_udiv(const Node &node);
  Node rewrite_bv_uge(const Node &node);
  Node rewrite_bv_ugt(const Node &node);
  Node rewrite_bv_ule(const Node &node);
  Node rewrite_bv_ult(const Node &node);
  Node rewrite_bv_umulo(const Node &node);
  Node rewrite_bv_urem(const Node &node);
  Node rewrite_bv_usubo(const Node &node);
  Node rewrite_bv_xnor(const Node &node);
  Node rewrite_bv_xor(const Node &node);
  Node rewrite_bv_zero_extend(const Node &node);

  Node rewrite_fp_abs(const Node &node);
  Node rewrite_fp_add(const Node &node);
  Node rewrite_fp_div(const Node &node);
  Node rewrite_fp_equal(const Node &node);
  Node rewrite_fp_fma(const Node &node);
  Node rewrite_fp_fp(const Node &node);
  Node rewrite_fp_geq(const Node &node);
  Node rewrite_fp_gt(const Node &node);
  Node rewrite_fp_is_inf(const Node &node);
  Node rewrite_fp_is_nan(const Node &node);
  Node rewrite_fp_is_neg(const Node &node);
  Node rewrite_fp_is_normal(const Node &node);
  Node rewrite_fp_is_pos(const Node &node);
  Node rewrite_fp_is_subnormal(const Node &node);
  Node rewrite_fp_is_zero(const Node &node);
  Node rewrite_fp_leq(const Node &node);
  Node rewrite_fp_lt(const Node &node);
  Node rewrite_fp_max(const Node &node);
  Node rewrite_fp_min(const Node &node);
  Node rewrite_fp_mul(const Node &node);
  Node rewrite_fp_neg(const Node &node);
  Node rewrite_fp_rem(const Node &node);
  Node rewrite_fp_rti(const Node &node);
  Node rewrite_fp_sqrt(const Node &node);
  Node rewrite_fp_sub(const Node &node);
  Node rewrite_fp_to_fp_from_bv(const Node &node);
  Node rewrite_fp_to_fp_from_fp(const Node &node);
  Node rewrite_fp_to_fp_from_sbv(const Node &node);
  Node rewrite_fp_to_fp_from_ubv(const Node &node);

  Node rewrite_select(const Node &node);
  Node rewrite_store(const Node &node);
  Node rewrite_exists(const Node &node);
  Node rewrite_forall(const Node &node);
  Node rewrite_apply(const Node &node);
  Node rewrite_lambda(const Node &node);

  Env &d_env;
  uint8_t d_level;
  bool d_normalize;
  /** Results of rewriting; a null result marks a node under way. */
  NodeMap d_cache;
  // Evaluation results stay apart from rewrite results at every level: a
  // partly evaluated term is no rewrite result, it may hold derived
  // operators.
  NodeMap d_eval_cache;
  /** Number of mk_node calls in progress. */
  uint64_t d_depth = 0;
  /** Stack addresses below this are too close to the end of the stack;
   * set by the outermost mk_node call. */
  uintptr_t d_stack_limit = 0;
  Statistics d_stats;
};

}  // namespace vexa

#endif
