/*
 * Treats asserted formulas as known facts and replaces their occurrences inside the assertions by
 * true or false. `apply` goes over the vector twice: first it records the facts, then it rebuilds
 * each assertion from substituted and rewritten children. With this order an assertion also
 * profits from facts that stand after it. The facts live in a map tied to the backtrack manager
 * and are not cleared between runs.
 */
#include "preprocess/pass/pass_embedded_constraints.h"

#include <vector>

#include "env/env.h"
#include "node/node_manager.h"
#include "option/options.h"
#include "preprocess/assertion_vector.h"
#include "rewrite/rewriter.h"
#include "util/logger.h"

namespace vexa::preprocess::pass {

PassEmbeddedConstraints::Statistics::Statistics(util::Statistics &stats,
                                                const std::string &prefix)
    : num_substs(stats.new_stat<uint64_t>(prefix + "num_substs")) {}

PassEmbeddedConstraints::PassEmbeddedConstraints(
    Env &env, backtrack::BacktrackManager *mgr)
    : PreprocessingPass(env, mgr, "ec", "embedded_constraints"),
      d_substitutions(mgr),
      d_ec_stats(env.statistics(), "preprocess::embedded_constraints::") {}

void PassEmbeddedConstraints::apply(AssertionVector &assertions) {
  util::Timer timer(d_stats.time_apply);
  const option::Options &options = d_env.options();
  // The tracker cannot follow these substitutions.
  if (options.produce_unsat_cores() || options.produce_interpolants()) {
    return;
  }
  if (d_logger.is_log_enabled(1)) {
    d_logger.log(1).stream() << "Apply embedded constraints preprocessing pass";
  }
  NodeManager &nm = d_env.nm();
  Node tru = nm.mk_value(true);
  Node fls = nm.mk_value(false);
  uint64_t num_found = 0;
  for (uint64_t i = 0, size = assertions.size(); i < size; ++i) {
    const Node &assertion = assertions[i];
    // A value must not become an entry: an asserted false would otherwise map false to true.
    if (assertion.is_value()) {
      continue;
    }
    ++num_found;
    // For an asserted not p the entry is p -> false, which reaches p whether or not it occurs
    // under a negation.
    if (assertion.is_inverted()) {
      d_substitutions.emplace(assertion[0], fls);
    } else {
      d_substitutions.emplace(assertion, tru);
    }
  }
  if (d_logger.is_log_enabled(1)) {
    d_logger.log(1).stream() << "Found " << num_found << " new substitutions";
  }
  // Facts kept from earlier runs count too, even if this run found none.
  if (d_substitutions.empty()) {
    return;
  }

  // One cache can serve the whole loop because no facts are added while it runs.
  std::unordered_map<Node, Node> cache;
  for (uint64_t i = 0, size = assertions.size(); i < size; ++i) {
    const Node &assertion = assertions[i];
    bool inverted = assertion.is_inverted();
    const Node &top = inverted ? assertion[0] : assertion;
    // A leaf, negated or not, has no children to simplify and stays asserted as it is.
    if (top.num_children() == 0) {
      continue;
    }
    // Only below the top node, or every assertion would become true
    // through its own entry.
    std::vector<Node> children;
    for (const Node &child : top) {
      children.push_back(_process(child, cache));
    }
    // If a < b and c = ite(a < b, d, e) are asserted, the condition in the second becomes true,
    // while a < b itself survives as an assertion.
    Node res = nm.mk_node(top.kind(), children, top.indices());
    if (inverted) {
      res = nm.invert_node(res);
    }
    assertions.replace(i, res);
  }
  if (d_logger.is_log_enabled(1)) {
    d_logger.log(1).stream()
        << d_ec_stats.num_substs << " embedded constraint substitutions";
  }
}

Node PassEmbeddedConstraints::process(const Node &term) {
  std::unordered_map<Node, Node> cache;
  return _process(term, cache);
}

Node PassEmbeddedConstraints::_process(const Node &term,
                                       std::unordered_map<Node, Node> &cache) {
  auto [res, num] = substitute(term, d_substitutions, cache);
  d_ec_stats.num_substs += num;
  return d_env.rewriter().rewrite(res);
}

}  // namespace vexa::preprocess::pass
