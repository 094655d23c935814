#ifndef VEXA_PREPROCESS_ASSERTION_TRACKER_H_INCLUDED
#define VEXA_PREPROCESS_ASSERTION_TRACKER_H_INCLUDED

#include <unordered_set>
#include <vector>

#include "backtrack/unordered_map.h"
#include "node/node.h"

namespace vexa::backtrack {
class BacktrackManager;
}

namespace vexa::preprocess {

/**
 * Records which assertion each preprocessed assertion was derived from, so
 * that unsat cores over preprocessed assertions map back to the assertions
 * that were asserted. Entries follow the given backtrack manager.
 */
class AssertionTracker {
 public:
  explicit AssertionTracker(backtrack::BacktrackManager *mgr);

  /** Records that `assertion` was derived from `parent`; an assertion keeps
   * the first parent recorded for it. */
  void track(const Node &assertion, const Node &parent);

  /** `assertion` followed by every assertion derived from it,
   * transitively. */
  std::vector<Node> find_children(const Node &assertion) const;

  /** Appends to `out` the members of `originals` from which the given
   * assertions derive, each once per call. */
  void find_original(const std::vector<Node> &assertions,
                     const std::unordered_set<Node> &originals,
                     std::vector<Node> &out) const;

 private:
  backtrack::unordered_map<Node, Node> d_parents;
  backtrack::unordered_map<Node, std::vector<Node>> d_children;
};

}  // namespace vexa::preprocess

#endif
