#include "env/env.h"
#include "interpolants/interpolator.h"
#include "node/node_manager.h"
#include "node/node_utils.h"
#include "util/timer.h"

namespace vexa {

using node::Kind;

// Gate extraction is not written yet: every function keeps the conjunction
// it is given.

Node Interpolator::extract_gates(const Node &term) {
  util::Timer timer(d_stats.post_time_extract_gates);
  return term;
}

std::vector<Node> Interpolator::share_aware_flatten_and(const Node &node) {
  return std::vector<Node>(node.begin(), node.end());
}

std::vector<Node> Interpolator::flatten_and(const Node &node) {
  return std::vector<Node>(node.begin(), node.end());
}

std::vector<Node> Interpolator::and_distrib(
    Rewriter &rewriter, const std::vector<Node> &conjuncts) {
  (void)rewriter;
  return conjuncts;
}

Node Interpolator::mk_bv_and(Rewriter &rewriter,
                             const std::vector<Node> &conjuncts) {
  return rewriter.rewrite(
      node::utils::mk_nary(d_env.nm(), Kind::BV_AND, conjuncts));
}

}  // namespace vexa
