#ifndef VEXA_PREPROCESS_PASS_PASS_EMBEDDED_CONSTRAINTS_H_INCLUDED
#define VEXA_PREPROCESS_PASS_PASS_EMBEDDED_CONSTRAINTS_H_INCLUDED

#include <cstdint>
#include <string>
#include <unordered_map>

#include "backtrack/unordered_map.h"
#include "preprocess/preprocessing_pass.h"

namespace vexa::preprocess::pass {

/** Uses the asserted formulas as facts within the other assertions: an
 * asserted formula becomes true there, one whose negation is asserted
 * false. */
class PassEmbeddedConstraints : public PreprocessingPass {
 public:
  PassEmbeddedConstraints(Env &env, backtrack::BacktrackManager *mgr);

  void apply(AssertionVector &assertions) override;
  /** The whole term substituted, so that an asserted term yields true. */
  Node process(const Node &term) override;

 private:
  struct Statistics {
    Statistics(util::Statistics &stats, const std::string &prefix);
    uint64_t &num_substs;
  };

  Node _process(const Node &term, std::unordered_map<Node, Node> &cache);

  backtrack::unordered_map<Node, Node> d_substitutions;
  Statistics d_ec_stats;
};

}  // namespace vexa::preprocess::pass

#endif
