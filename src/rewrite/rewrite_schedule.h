#ifndef VEXA_REWRITE_REWRITE_SCHEDULE_H_INCLUDED
#define VEXA_REWRITE_REWRITE_SCHEDULE_H_INCLUDED

#include <cstdint>

#include "node/node.h"
#include "rewrite/rewrite_rule_kind.h"

namespace vexa {

class Rewriter;

/**
 * Which rules the rewriter tries on a node of each kind, in which order and
 * at which levels, and which rule evaluates it. The table itself is in
 * rewrite_schedule.cpp; the rewriter's engine only asks it for one node at a
 * time. Every rule that changes a node is counted in the rewriter's
 * "rewrite" statistics, every evaluated node in its "eval" statistics.
 */
class RewriteSchedule {
 public:
  /**
   * The first result of the rules of the node's kind that differs from the
   * node, or the node. With `eliminate_only` only the rules that run at
   * every level are tried: these are the kind's elimination, which a
   * rewritten term needs whatever the level.
   */
  static Node apply(Rewriter &rw, const Node &node, bool eliminate_only);
  /** The node with its commutative operands ordered, from level 1 on. */
  static Node normalize_commutative(Rewriter &rw, const Node &node);
  /** The evaluation rule of the node's kind applied to it and counted, or
   * the node, uncounted, for kinds without one. */
  static Node eval(Rewriter &rw, const Node &node);

 private:
  /** The levels at which a step runs. */
  enum class Gate : uint8_t {
    ALL,   // every level: the elimination of the kind
    L1,    // level 1 only
    L12,   // levels 1 and 2
    L123,  // levels 1 to 3
    L2,    // level 2 only
    L23,   // levels 2 and 3
    L3,    // the normalizing level only
    L012,  // every level but the normalizing one
  };
  template <Gate G, RewriteRuleKind K>
  struct Step {};
  template <class... S>
  struct Steps {};
  struct NoEval {};
  template <RewriteRuleKind K>
  struct Eval {};

  static bool open(const Rewriter &rw, Gate gate, bool eliminate_only);
  /** Applies rule K; counts it and sets `res` if it changed the node. */
  template <RewriteRuleKind K>
  static bool try_rule(Rewriter &rw, const Node &node, Node &res);
  template <Gate... G, RewriteRuleKind... K>
  static Node run(Rewriter &rw,
                  const Node &node,
                  bool eliminate_only,
                  Steps<Step<G, K>...>);
  template <RewriteRuleKind K>
  static Node evaluate(Rewriter &rw, const Node &node, Eval<K>);
  static Node evaluate(Rewriter &rw, const Node &node, NoEval);
};

}  // namespace vexa

#endif
