/*
 * Works in two phases: apply() first walks the unprocessed assertions and maps each contradicting
 * BV_AND to zero in d_substitutions, then rebuilds those assertions with the substitutions
 * applied. Both phases use explicit stacks or the shared `d_cache`, so common subterms are handled
 * once. Boolean AND is walked like any other operator.
 */
#include "preprocess/pass/pass_contradicting_ands.h"

#include <vector>

#include "bv/bitvector.h"
#include "env/env.h"
#include "node/node_manager.h"
#include "preprocess/assertion_vector.h"
#include "rewrite/rewriter.h"

namespace vexa::preprocess::pass {

PassContradictingAnds::Statistics::Statistics(util::Statistics &stats,
                                              const std::string &prefix)
    : num_substs(stats.new_stat<uint64_t>(prefix + "num_substs")) {}

PassContradictingAnds::PassContradictingAnds(Env &env,
                                             backtrack::BacktrackManager *mgr)
    : PreprocessingPass(env, mgr, "ca", "contradicting_ands"),
      d_substitutions(mgr),
      d_ca_stats(env.statistics(), "preprocess::contradicting_ands::") {}

void PassContradictingAnds::apply(AssertionVector &assertions) {
  util::Timer timer(d_stats.time_apply);
  std::unordered_set<Node> visited;
  std::vector<Node> visit;
  for (uint64_t i = 0, size = assertions.size(); i < size; ++i) {
    if (!processed(assertions[i])) {
      visit.push_back(assertions[i]);
    }
  }
  NodeManager &nm = d_env.nm();
  while (!visit.empty()) {
    Node cur = visit.back();
    visit.pop_back();
    if (!visited.insert(cur).second) {
      continue;
    }
    if (cur.kind() == node::Kind::BV_AND) {
      auto [leaves, found] = is_contradicting_and(cur, visited);
      if (found) {
        d_substitutions.emplace(
            cur, nm.mk_value(BitVector::mk_zero(cur.type().bv_size())));
      } else {
        // The nested conjunctions are already in `visited`, and a part of a tree without a
        // contradiction cannot contain one, so the walk goes on at the leaves.
        visit.insert(visit.end(), leaves.begin(), leaves.end());
      }
    } else {
      visit.insert(visit.end(), cur.begin(), cur.end());
    }
  }
  if (d_substitutions.empty()) {
    return;
  }

  // Cached results depend on the substitutions they were made with, and the walk above may have
  // added new ones.
  d_cache.clear();
  for (uint64_t i = 0, size = assertions.size(); i < size; ++i) {
    const Node &assertion = assertions[i];
    if (processed(assertion)) {
      continue;
    }
    bool inverted = assertion.is_inverted();
    // The negation is peeled off and put back afterwards: for not (a = b), a and b are processed,
    // the equality is rebuilt and then inverted.
    const Node &top = inverted ? assertion[0] : assertion;
    if (top.num_children() == 0) {
      continue;
    }
    std::vector<Node> children;
    for (const Node &child : top) {
      children.push_back(process(child));
    }
    Node res = nm.mk_node(top.kind(), children, top.indices());
    if (inverted) {
      res = nm.invert_node(res);
    }
    assertions.replace(i, res);
    cache_assertion(res);
  }
  d_cache.clear();
}

Node PassContradictingAnds::process(const Node &term) {
  auto [res, num] = substitute(term, d_substitutions, d_cache);
  d_ca_stats.num_substs += num;
  // Rewriting lets a zero that was just put in simplify the terms around it.
  return d_env.rewriter().rewrite(res);
}

std::pair<std::unordered_set<Node>, bool>
PassContradictingAnds::is_contradicting_and(const Node &node,
                                            std::unordered_set<Node> &visited) {
  std::unordered_set<Node> leaves;
  std::unordered_map<Node, bool> polarity;
  std::vector<Node> visit(node.begin(), node.end());
  while (!visit.empty()) {
    Node cur = visit.back();
    visit.pop_back();
    bool negated = cur.is_inverted();
    const Node &base = negated ? cur[0] : cur;
    // Each term is stored without its negation, next to the polarity first seen. For (x & y) & (~x
    // & z), ~x is met first and stores x as negated; the later plain x disagrees, which proves the
    // conjunction zero. A repeat with equal polarity adds nothing.
    auto [it, inserted] = polarity.emplace(base, negated);
    if (!inserted) {
      if (it->second != negated) {
        return {{}, true};
      }
      continue;
    }
    if (cur.kind() == node::Kind::BV_AND) {
      visited.insert(cur);
      visit.insert(visit.end(), cur.begin(), cur.end());
    } else {
      leaves.insert(cur);
    }
  }
  return {leaves, false};
}

}  // namespace vexa::preprocess::pass
