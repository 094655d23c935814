// The distinct rules.

#include "rewrite/rules/rewrites.h"

#include <string>
#include <vector>

#include "bv/bitvector.h"
#include "fp/floating_point.h"
#include "fp/rounding_mode.h"
#include "node/node_manager.h"
#include "rewrite/rewriter.h"
#include "type/cardinality.h"
#include "util/integer.h"

namespace vexa {

using node::Kind;

namespace {

/** Whether the values `a` and `b` of one sort are the same value; false in
 * `known` for sorts whose values are not compared here. */
bool same_value(const Node &a, const Node &b, bool &known) {
  const Type &type = a.type();
  known = true;
  if (type.is_bool()) {
    return a.value<bool>() == b.value<bool>();
  }
  if (type.is_bv()) {
    return a.value<BitVector>() == b.value<BitVector>();
  }
  if (type.is_fp()) {
    return a.value<FloatingPoint>() == b.value<FloatingPoint>();
  }
  if (type.is_rm()) {
    return a.value<RoundingMode>() == b.value<RoundingMode>();
  }
  if (type.is_uninterpreted()) {
    return a == b;
  }
  known = false;
  return false;
}

}  // namespace

// (distinct t1 .. tn), n > 2 and more than the sort has values -> false
Node RewriteRule<RewriteRuleKind::DISTINCT_CARD>::_apply(Rewriter &rewriter,
                                                         const Node &node) {
  size_t n = node.num_children();
  if (n <= 2) {
    return node;
  }
  // Only sorts whose number of values is known exactly: for arrays and
  // functions a count that is too small would make a satisfiable distinct
  // false.
  const Type &type = node[0].type();
  if (!type.is_bool() && !type.is_bv() && !type.is_rm() && !type.is_fp()) {
    return node;
  }
  if (util::Integer(static_cast<uint64_t>(n)) >
      type::compute_cardinality(type)) {
    return rewriter.nm().mk_value(false);
  }
  return node;
}

// (distinct t1 .. tn) -> the conjunction of (not (= ti tj)), i < j
Node RewriteRule<RewriteRuleKind::DISTINCT_ELIM>::_apply(Rewriter &rewriter,
                                                         const Node &node) {
  size_t n = node.num_children();
  if (n < 2) {
    // No pair to tell apart.
    return rewriter.nm().mk_value(true);
  }
  Node res;
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i + 1; j < n; ++j) {
      Node eq = rewriter.mk_node(Kind::EQUAL, {node[i], node[j]});
      Node d = rewriter.invert_node(eq);
      res = res.is_null() ? d : rewriter.mk_node(Kind::AND, {res, d});
    }
  }
  return res;
}

// (distinct c1 .. cn) over values -> true or false
Node RewriteRule<RewriteRuleKind::DISTINCT_EVAL>::_apply(Rewriter &rewriter,
                                                         const Node &node) {
  size_t n = node.num_children();
  for (const Node &c : node) {
    if (!c.is_value()) {
      return node;
    }
  }
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i + 1; j < n; ++j) {
      bool known;
      bool same = same_value(node[i], node[j], known);
      if (!known) {
        return node;
      }
      if (same) {
        return rewriter.nm().mk_value(false);
      }
    }
  }
  return rewriter.nm().mk_value(true);
}

}  // namespace vexa
