/*
 * Replaces applications of lambdas by the lambda's body with the arguments put in for the bound
 * variables. `process` computes images bottom-up in `d_cache` and hands an application to `reduce`
 * once its subterms have theirs; `reduce` peels off the binders and has `substitute_bound` rebuild
 * what is left. These two only read the cache, so they depend on that bottom-up order. The cache
 * is shared by the assertions of one `apply`, which empties it before and after.
 */
#include "preprocess/pass/pass_elim_lambda.h"

#include <vector>

#include "env/env.h"
#include "node/node_manager.h"
#include "node/node_utils.h"
#include "preprocess/assertion_vector.h"

namespace vexa::preprocess::pass {

namespace {

bool is_lambda_application(const Node &n) {
  return n.kind() == node::Kind::APPLY && n[0].kind() == node::Kind::LAMBDA;
}

}  // namespace

PassElimLambda::Statistics::Statistics(util::Statistics &stats,
                                       const std::string &prefix)
    : num_elim(stats.new_stat<uint64_t>(prefix + "num_elim")) {}

PassElimLambda::PassElimLambda(Env &env, backtrack::BacktrackManager *mgr)
    : PreprocessingPass(env, mgr, "el", "elim_lambda"),
      d_el_stats(env.statistics(), "preprocess::lambda::") {}

void PassElimLambda::apply(AssertionVector &assertions) {
  util::Timer timer(d_stats.time_apply);
  d_cache.clear();
  for (uint64_t i = 0, size = assertions.size(); i < size; ++i) {
    Node assertion = assertions[i];
    if (processed(assertion)) {
      continue;
    }
    // Assertions without the lambda flag skip the traversal but are still marked as processed
    // below.
    if (assertion.node_info() & node::NodeData::s_info_lambda) {
      Node res = process(assertion);
      assertions.replace(i, res);
      cache_assertion(res);
    }
    cache_assertion(assertions[i]);
  }
  d_cache.clear();
}

Node PassElimLambda::process(const Node &term) {
  NodeManager &nm = d_env.nm();
  std::vector<Node> visit{term};
  while (!visit.empty()) {
    Node cur = visit.back();
    auto [it, inserted] = d_cache.emplace(cur, Node());
    // The first visit leaves a null entry and pushes the children; when the term surfaces again,
    // the children have their images. A shared term that was pushed several times is later found
    // with its image set and is just popped.
    if (inserted) {
      visit.insert(visit.end(), cur.begin(), cur.end());
      continue;
    }
    if (it->second.is_null()) {
      if (is_lambda_application(cur)) {
        ++d_el_stats.num_elim;
        Node res = reduce(cur);
        d_cache[cur] = res;
      } else if (cur.num_children() == 0) {
        it->second = cur;
      } else {
        std::vector<Node> children;
        for (const Node &child : cur) {
          children.push_back(d_cache.at(child));
        }
        Node res = node::utils::rebuild_node(nm, cur, children);
        d_cache[cur] = res;
      }
    }
    visit.pop_back();
  }
  return d_cache.at(term);
}

Node PassElimLambda::reduce(const Node &node) const {
  NodeManager &nm = d_env.nm();
  std::unordered_map<Node, Node> bindings;
  Node body = node[0];
  size_t j = 1, n = node.num_children();
  // A lambda whose body is a function consumes fewer arguments than the
  // application has: the rest go to the reduced body.
  for (; j < n && body.kind() == node::Kind::LAMBDA; ++j) {
    // The innermost binder of a variable wins.
    bindings[body[0]] = d_cache.at(node[j]);
    body = body[1];
  }
  // The bindings are applied at once and the values put in are not searched for further bound
  // variables. For (lambda x. lambda x. x) applied to a and b, the second binder overwrites the
  // entry of the first, which leaves x -> b and the result b.
  Node res = substitute_bound(body, bindings);
  if (j == n) {
    return res;
  }
  // With two arguments a and b and a single binder, j stops at 2 while n is 3, so b is applied to
  // the reduced body.
  std::vector<Node> children{res};
  for (; j < n; ++j) {
    children.push_back(d_cache.at(node[j]));
  }
  return nm.mk_node(node::Kind::APPLY, children);
}

Node PassElimLambda::substitute_bound(
    const Node &term, const std::unordered_map<Node, Node> &bindings) const {
  NodeManager &nm = d_env.nm();
  auto rebinds = [&bindings](const Node &n) {
    return n.kind() == node::Kind::LAMBDA && bindings.count(n[0]) != 0;
  };
  std::unordered_map<Node, Node> visited;
  std::vector<Node> visit{term};
  while (!visit.empty()) {
    Node cur = visit.back();
    auto [it, inserted] = visited.emplace(cur, Node());
    if (inserted) {
      // The walk runs over the original body, not its image, so applications nested in it have to
      // be looked up here.
      auto cit = d_cache.find(cur);
      if (is_lambda_application(cur) && cit != d_cache.end() &&
          !cit->second.is_null()) {
        // Already reduced; the walk of its reduction applies our bindings.
        visit.push_back(cit->second);
      } else if (!rebinds(cur)) {
        visit.insert(visit.end(), cur.begin(), cur.end());
      }
      continue;
    }
    if (it->second.is_null()) {
      auto cit = d_cache.find(cur);
      Node res;
      if (is_lambda_application(cur) && cit != d_cache.end() &&
          !cit->second.is_null()) {
        // The reduction was pushed on top of this node, so its entry is complete by now.
        res = visited.at(cit->second);
      } else if (auto bit = bindings.find(cur); bit != bindings.end()) {
        res = bit->second;
      } else if (rebinds(cur)) {
        // The variable is bound anew: the outer binding does not reach the
        // body. Rare enough that recursing over such binders is fine.
        std::unordered_map<Node, Node> inner(bindings);
        // Given x -> a, the body of an inner lambda x must keep its own x, while the other
        // bindings still hold there. The entry is erased from a copy, and the recursive call has
        // its own `visited`, since images under the smaller map can differ from those out here.
        inner.erase(cur[0]);
        res = nm.mk_node(node::Kind::LAMBDA,
                         {cur[0], substitute_bound(cur[1], inner)});
      } else if (cur.num_children() == 0) {
        res = cur;
      } else {
        res = node::utils::rebuild_node(nm, cur, visited);
      }
      visited[cur] = res;
    }
    visit.pop_back();
  }
  return visited.at(term);
}

}  // namespace vexa::preprocess::pass
