#ifndef VEXA_PREPROCESS_PASS_PASS_FLATTEN_AND_H_INCLUDED
#define VEXA_PREPROCESS_PASS_PASS_FLATTEN_AND_H_INCLUDED

#include <cstdint>
#include <string>

#include "preprocess/preprocessing_pass.h"

namespace vexa::preprocess::pass {

/** Splits every asserted conjunction, nested ones included, into its
 * conjuncts, each of which becomes an assertion of the same level. */
class PassFlattenAnd : public PreprocessingPass {
 public:
  PassFlattenAnd(Env &env, backtrack::BacktrackManager *mgr);

  void apply(AssertionVector &assertions) override;

 private:
  struct Statistics {
    Statistics(util::Statistics &stats, const std::string &prefix);
    uint64_t &num_flattened;
    uint64_t &num_assertions;
  };

  Statistics d_flatten_stats;
};

}  // namespace vexa::preprocess::pass

#endif
