/*
 * Compares two terms by structure, without calling the rewriter: one test looks for a direct
 * negation, the other tries both orders of the pair for sums that differ by a constant.
 */
#include "rewrite/rewrite_utils.h"

#include "bv/bitvector.h"
#include "node/node_manager.h"

namespace vexa::rewrite::utils {

using node::Kind;

bool is_inverted_of(const Node &a, const Node &b) {
  return (a.is_inverted() && a[0] == b) || (b.is_inverted() && b[0] == a);
}

namespace {

// Reads the value as a BitVector, so it is called only on operands of a BV_ADD.
bool is_nonzero_bv_value(const Node &n) {
  return n.is_value() && !n.value<BitVector>().is_zero();
}

}  // namespace

bool is_always_disequal(NodeManager &nm, const Node &a, const Node &b) {
  if (a.type().is_fun()) {
    return false;
  }
  const Node *pair[2][2] = {{&a, &b}, {&b, &a}};
  for (const auto &p : pair) {
    const Node &x = *p[0];
    const Node &y = *p[1];
    if (x.is_inverted() && x[0] == y) {
      return true;
    }
    const Node &xx = x.is_inverted() ? x[0] : x;
    if (xx.kind() != Kind::BV_ADD) {
      continue;
    }
    // c + t differs from t, and so do their negations.
    const Node *rest = nullptr;
    if (is_nonzero_bv_value(xx[0])) {
      rest = &xx[1];
    } else if (is_nonzero_bv_value(xx[1])) {
      rest = &xx[0];
    }
    if (rest != nullptr) {
      if (!x.is_inverted()) {
        if (y == *rest) {
          return true;
        }
      } else if (y == nm.invert_node(*rest)) {
        return true;
      }
    }
    const Node &yy = y.is_inverted() ? y[0] : y;
    // The negations must match: bvnot (1 + t) and 4 + t are equal for t = -3, where both give 1.
    if (yy.kind() != Kind::BV_ADD || x.is_inverted() != y.is_inverted()) {
      continue;
    }
    if (!xx[0].is_value() && !xx[1].is_value()) {
      continue;
    }
    if (!yy[0].is_value() && !yy[1].is_value()) {
      continue;
    }
    // c1 + t differs from c2 + t for different values c1 and c2.
    size_t xv = xx[0].is_value() ? 0 : 1;
    size_t yv = yy[0].is_value() ? 0 : 1;
    // For 1 + t and t + 4, xv is 0 and yv is 1; the rests match and 1 differs from 4.
    if (xx[1 - xv] == yy[1 - yv] && xx[xv] != yy[yv]) {
      return true;
    }
  }
  return false;
}

}  // namespace vexa::rewrite::utils
