#ifndef VEXA_REWRITE_REWRITER_H_INCLUDED
#define VEXA_REWRITE_REWRITER_H_INCLUDED

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "node/kind.h"
#include "node/node.h"
#include "rewrite/rewrite_rule_kind.h"
#include "util/histogram_statistic.h"
#include "util/poll_steps.h"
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

  /** Empties the rewrite and the evaluation cache; the representatives of
   * quantifiers are kept. */
  void clear_cache();

  /**
   * While set, rewriting asks the environment's terminator every few
   * thousand nodes and throws Terminated when it answers true: a single
   * rule may build millions of nodes. Results finished before the stop stay
   * cached. Set only by callers that can give up a rewrite half-way.
   */
  void set_terminable(bool value) { d_terminable = value; }
  bool terminable() const { return d_terminable; }

  NodeManager &nm();

  /** The schedule of BV_COMP nodes; a derived rewriter may replace it. The
   * rules of every kind are in RewriteSchedule. */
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
  friend class RewriteSchedule;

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
  const Node &walk(NodeMap &cache,
                   const Node &node,
                   Finish finish,
                   bool rename = false);
  /** The first quantifier met that is equal to `node` up to the names of
   * its bound variables, `node` itself when it is the first. */
  const Node &representative(const Node &node);
  /**
   * `node` with the variables of its binders renamed to the node manager's
   * bound variables, each by the number of binders nested in its body, so
   * that terms equal up to the names of their bound variables become one
   * term; `node` itself when it holds a bound variable already.
   */
  Node rename_bound_vars(const Node &node);
  /** Rewrites one node whose children are rewritten. */
  const Node &_rewrite(const Node &node);
  /** Evaluates one node whose children are evaluated. */
  const Node &_eval(const Node &node);

  Env &d_env;
  uint8_t d_level;
  bool d_normalize;
  /** Results of rewriting; a null result marks a node under way. */
  NodeMap d_cache;
  // Evaluation results stay apart from rewrite results at every level: a
  // partly evaluated term is no rewrite result, it may hold derived
  // operators.
  NodeMap d_eval_cache;
  /** Results of rename_bound_vars with the binder nesting height of each
   * term; a null result marks a term that holds a bound variable. */
  std::unordered_map<Node, std::pair<Node, uint64_t>> d_renamed;
  /** The first quantifier met per renamed quantifier. */
  NodeMap d_representatives;
  /** The first rewritten forall met per renamed forall. */
  NodeMap d_result_representatives;
  /** Asks the terminator every s_steps_per_poll steps when terminable. A
   * step over `node` counts more the wider its bit-vectors are. */
  void poll();
  void poll(const Node &node);
  /** Throws Terminated when the terminator answers true. */
  void ask_terminator();

  bool d_terminable = false;
  util::PollSteps d_poll_steps;
  /** Number of mk_node calls in progress. */
  uint64_t d_depth = 0;
  /** Stack addresses below this are too close to the end of the stack;
   * set by the outermost mk_node call. */
  uintptr_t d_stack_limit = 0;
  Statistics d_stats;
};

}  // namespace vexa

#endif
