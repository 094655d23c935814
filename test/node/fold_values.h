/*
 * Evaluates a term whose leaves are all values by a post-order walk over an explicit stack,
 * keeping each result in a map so that a shared subterm is computed once.
 */
#ifndef VEXA_TEST_NODE_FOLD_VALUES_H_INCLUDED
#define VEXA_TEST_NODE_FOLD_VALUES_H_INCLUDED

#include <unordered_map>
#include <utility>
#include <vector>

#include "node/evaluator.h"
#include "node/node.h"
#include "node/node_manager.h"

namespace vexa::test {

/**
 * Folds a term over value leaves bottom-up through the evaluator, one node
 * at a time, without recursion.
 */
inline Node fold_values(NodeManager &nm, const Node &root) {
  std::unordered_map<Node, Node> values;
  std::vector<std::pair<Node, bool>> stack{{root, false}};
  while (!stack.empty()) {
    // The pair is copied out because pop_back destroys it. A node is pushed again as done beneath
    // its children, so on its second pop they all have entries and values.at cannot throw.
    auto [n, done] = stack.back();
    stack.pop_back();
    if (values.count(n))
      continue;
    if (n.is_value()) {
      values.emplace(n, n);
      continue;
    }
    if (!done) {
      stack.emplace_back(n, true);
      for (const Node &c : n)
        stack.emplace_back(c, false);
      continue;
    }
    std::vector<Node> children;
    for (const Node &c : n)
      children.push_back(values.at(c));
    values.emplace(n, Evaluator::evaluate(nm, n.kind(), children, n.indices()));
  }
  return values.at(root);
}

}  // namespace vexa::test

#endif
