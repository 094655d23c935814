#ifndef VEXA_PREPROCESS_PASS_PASS_CONTRADICTING_ANDS_H_INCLUDED
#define VEXA_PREPROCESS_PASS_PASS_CONTRADICTING_ANDS_H_INCLUDED

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "backtrack/unordered_map.h"
#include "preprocess/preprocessing_pass.h"

namespace vexa::preprocess::pass {

/** Replaces every bit-wise conjunction whose conjunction tree holds both a
 * term and its bit-wise negation by zero. */
class PassContradictingAnds : public PreprocessingPass {
 public:
  PassContradictingAnds(Env &env, backtrack::BacktrackManager *mgr);

  void apply(AssertionVector &assertions) override;
  Node process(const Node &term) override;

  /** The leaves of the conjunction tree of `node` and false, or an empty
   * set and true when the tree is contradicting. Nested conjunctions are
   * added to `visited`. */
  std::pair<std::unordered_set<Node>, bool> is_contradicting_and(
      const Node &node, std::unordered_set<Node> &visited);

 private:
  struct Statistics {
    Statistics(util::Statistics &stats, const std::string &prefix);
    uint64_t &num_substs;
  };

  backtrack::unordered_map<Node, Node> d_substitutions;
  std::unordered_map<Node, Node> d_cache;
  Statistics d_ca_stats;
};

}  // namespace vexa::preprocess::pass

#endif
