#ifndef VEXA_PREPROCESS_PASS_PASS_ELIM_LAMBDA_H_INCLUDED
#define VEXA_PREPROCESS_PASS_PASS_ELIM_LAMBDA_H_INCLUDED

#include <cstdint>
#include <string>
#include <unordered_map>

#include "preprocess/preprocessing_pass.h"

namespace vexa::preprocess::pass {

/** Beta-reduces every application of a lambda. */
class PassElimLambda : public PreprocessingPass {
 public:
  PassElimLambda(Env &env, backtrack::BacktrackManager *mgr);

  void apply(AssertionVector &assertions) override;
  Node process(const Node &term) override;

 private:
  struct Statistics {
    Statistics(util::Statistics &stats, const std::string &prefix);
    uint64_t &num_elim;
  };

  /** The reduction of an application of a lambda whose subterms all have
   * their images in the reduction cache. */
  Node reduce(const Node &node) const;
  /** `term` with the bound variables replaced by their values and every
   * application of a lambda by its reduction. */
  Node substitute_bound(const Node &term,
                        const std::unordered_map<Node, Node> &bindings) const;

  /** Lambda-free image of every term `process` visited. */
  std::unordered_map<Node, Node> d_cache;
  Statistics d_el_stats;
};

}  // namespace vexa::preprocess::pass

#endif
