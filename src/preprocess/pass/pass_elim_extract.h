#ifndef VEXA_PREPROCESS_PASS_PASS_ELIM_EXTRACT_H_INCLUDED
#define VEXA_PREPROCESS_PASS_PASS_ELIM_EXTRACT_H_INCLUDED

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "preprocess/preprocessing_pass.h"

namespace vexa::preprocess::pass {

/**
 * Defines every constant read through extracts as the concatenation of
 * fresh constants, one per piece that the extracts' bounds cut, so that
 * substitution and rewriting can drop the extracts.
 */
class PassElimExtract : public PreprocessingPass {
 public:
  PassElimExtract(Env &env, backtrack::BacktrackManager *mgr);

  void apply(AssertionVector &assertions) override;

  /** Bit ranges (upper, lower) that partition [width - 1 : 0] at every cut
   * that the given ranges make, most significant first. */
  static std::vector<std::pair<uint64_t, uint64_t>> pieces(
      uint64_t width, const std::vector<std::pair<uint64_t, uint64_t>> &ranges);

 private:
  struct Statistics {
    Statistics(util::Statistics &stats, const std::string &prefix);
    /** Constants defined by a concatenation. */
    uint64_t &num_elim;
  };

  /** Adds the extracts over constants in `assertion` to `extracts`. */
  void collect_extracts(const Node &assertion,
                        std::unordered_map<Node, std::vector<Node>> &extracts,
                        std::vector<Node> &order);

  std::unordered_set<Node> d_visited;
  Statistics d_ee_stats;
};

}  // namespace vexa::preprocess::pass

#endif
