/*
 * Stores derivations in both directions: d_parents leads from an assertion to its source,
 * d_children from a source to what was made of it. After track(b, a) and track(c, b),
 * find_children(a) walks down to a, b, c, and find_original({c}, {a}) walks up to a.
 */
#include "preprocess/assertion_tracker.h"

namespace vexa::preprocess {

AssertionTracker::AssertionTracker(backtrack::BacktrackManager *mgr)
    : d_parents(mgr), d_children(mgr) {}

void AssertionTracker::track(const Node &assertion, const Node &parent) {
  d_parents.emplace(assertion, parent);
  auto [it, inserted] = d_children.emplace(parent, std::vector<Node>());
  (void)inserted;
  it->second.push_back(assertion);
}

std::vector<Node> AssertionTracker::find_children(const Node &assertion) const {
  std::vector<Node> res;
  std::unordered_set<Node> visited;
  std::vector<Node> visit{assertion};
  while (!visit.empty()) {
    Node cur = visit.back();
    visit.pop_back();
    if (!visited.insert(cur).second) {
      continue;
    }
    res.push_back(cur);
    auto it = d_children.find(cur);
    if (it != d_children.end()) {
      visit.insert(visit.end(), it->second.begin(), it->second.end());
    }
  }
  return res;
}

void AssertionTracker::find_original(const std::vector<Node> &assertions,
                                     const std::unordered_set<Node> &originals,
                                     std::vector<Node> &out) const {
  std::vector<Node> work(assertions);
  std::unordered_set<Node> visited;
  // `work` grows inside the loop, hence the index and the copy in `cur`: push_back may move the
  // elements. A chain ends at its first original, or without output when no parent is recorded.
  for (size_t i = 0; i < work.size(); ++i) {
    Node cur = work[i];
    if (!visited.insert(cur).second) {
      continue;
    }
    if (originals.find(cur) != originals.end()) {
      out.push_back(cur);
      continue;
    }
    auto it = d_parents.find(cur);
    if (it != d_parents.end()) {
      work.push_back(it->second);
    }
  }
}

}  // namespace vexa::preprocess
