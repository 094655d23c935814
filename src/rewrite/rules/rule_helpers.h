#ifndef VEXA_REWRITE_RULES_RULE_HELPERS_H_INCLUDED
#define VEXA_REWRITE_RULES_RULE_HELPERS_H_INCLUDED

// Small shorthands shared by the rule files.

#include <cstdint>
#include <vector>

#include "bv/bitvector.h"
#include "node/evaluator.h"
#include "node/node.h"
#include "node/node_manager.h"
#include "rewrite/rewrite_rule.h"
#include "rewrite/rewriter.h"

namespace vexa::rewrite::rules {

inline uint64_t width(const Node &n) {
  return n.type().bv_size();
}

inline const BitVector &bv(const Node &n) {
  return n.value<BitVector>();
}

inline bool is_zero(const Node &n) {
  return n.is_value() && bv(n).is_zero();
}

inline Node value(Rewriter &rw, const BitVector &bv) {
  return rw.nm().mk_value(bv);
}

inline Node zero(Rewriter &rw, uint64_t w) {
  return rw.nm().mk_value(BitVector::mk_zero(w));
}

inline Node mk2(Rewriter &rw, node::Kind k, const Node &a, const Node &b) {
  return rw.mk_node(k, {a, b});
}

inline Node extract(Rewriter &rw,
                    const Node &x,
                    uint64_t upper,
                    uint64_t lower) {
  return rw.mk_node(node::Kind::BV_EXTRACT, {x}, {upper, lower});
}

/**
 * (op (ite c a b) (ite c d e)) -> (ite c (op a d) (op b e)) when one pair
 * of branches is the same term, so that one of the branch terms folds. Over
 * two negated ites the branches are taken negated, and the plain form
 * cannot match.
 */
inline Node lift_ite(Rewriter &rw, const Node &node, node::Kind op) {
  bool neg = node[0].kind() == node::Kind::BV_NOT &&
             node[1].kind() == node::Kind::BV_NOT;
  const Node &l = neg ? node[0][0] : node[0];
  const Node &r = neg ? node[1][0] : node[1];
  if (l.kind() != node::Kind::ITE || r.kind() != node::Kind::ITE ||
      l[0] != r[0]) {
    return node;
  }
  if (l[1] != r[1] && l[2] != r[2]) {
    return node;
  }
  Node a = rw.invert_node_if(neg, l[1]);
  Node d = rw.invert_node_if(neg, r[1]);
  Node then_op = mk2(rw, op, a, d);
  Node b = rw.invert_node_if(neg, l[2]);
  Node e = rw.invert_node_if(neg, r[2]);
  Node else_op = mk2(rw, op, b, e);
  return rw.mk_node(node::Kind::ITE, {l[0], then_op, else_op});
}

/** (op c1 (op c2 x)) -> (op (op c1 c2) x) for values c1 and c2, in either
 * operand order. */
inline Node combine_values(Rewriter &rw, const Node &node, node::Kind op) {
  return apply_either_order(
      rw, node, [op](Rewriter &r, const Node &n, size_t i) {
        const Node &c1 = n[i];
        const Node &inner = n[1 - i];
        if (!c1.is_value() || inner.kind() != op) {
          return n;
        }
        size_t j = inner[0].is_value() ? 0 : (inner[1].is_value() ? 1 : 2);
        if (j == 2) {
          return n;
        }
        Node c = mk2(r, op, c1, inner[j]);
        return mk2(r, op, c, inner[1 - j]);
      });
}

/** The value of `node` when all its children are values; `node` itself
 * otherwise. The constant folding rules share the evaluator's semantics. */
inline Node fold_values(Rewriter &rw, const Node &node) {
  for (const Node &c : node) {
    if (!c.is_value()) {
      return node;
    }
  }
  return Evaluator::evaluate(rw.nm(), node.kind(),
                             std::vector<Node>(node.begin(), node.end()),
                             node.indices());
}

}  // namespace vexa::rewrite::rules

#endif
