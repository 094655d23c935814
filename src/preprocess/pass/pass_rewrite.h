#ifndef VEXA_PREPROCESS_PASS_PASS_REWRITE_H_INCLUDED
#define VEXA_PREPROCESS_PASS_PASS_REWRITE_H_INCLUDED

#include "preprocess/preprocessing_pass.h"

namespace vexa::preprocess::pass {

/**
 * Rewrites every assertion with the environment's rewriter. It runs first
 * in every iteration whatever the options say: the rewriter's eliminations
 * of derived operators, which the bit-blaster relies on, reach the
 * assertions through it.
 */
class PassRewrite : public PreprocessingPass {
 public:
  PassRewrite(Env &env, backtrack::BacktrackManager *mgr);

  void apply(AssertionVector &assertions) override;
  /** The rewritten term. */
  Node process(const Node &term) override;
};

}  // namespace vexa::preprocess::pass

#endif
