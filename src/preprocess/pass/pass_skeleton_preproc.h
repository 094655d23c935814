#ifndef VEXA_PREPROCESS_PASS_PASS_SKELETON_PREPROC_H_INCLUDED
#define VEXA_PREPROCESS_PASS_PASS_SKELETON_PREPROC_H_INCLUDED

#include <cstdint>
#include <memory>
#include <string>

#include "backtrack/unordered_set.h"
#include "preprocess/pass/fixed_listener.h"
#include "preprocess/pass/reset_skel.h"
#include "preprocess/preprocessing_pass.h"

namespace vexa::sat {
class Cadical;
}

namespace vexa::preprocess::pass {

/**
 * Simplifies the Boolean skeleton of the assertions with a SAT solver (every
 * atom over wider operands is one opaque input) and asserts the literals the
 * solver fixes at the root level. Runs once, and again after a pop for the
 * assertions asserted since, each time with a fresh solver.
 */
class PassSkeletonPreproc : public PreprocessingPass {
 public:
  PassSkeletonPreproc(Env &env, backtrack::BacktrackManager *mgr);
  ~PassSkeletonPreproc() override;

  void apply(AssertionVector &assertions) override;

 private:
  /** Rounds of CaDiCaL's simplification per run. */
  static constexpr int s_simplify_rounds = 3;

  struct Statistics {
    Statistics(util::Statistics &stats, const std::string &prefix);
    util::TimerStatistic &time_sat;
    util::TimerStatistic &time_encode;
    uint64_t &new_assertions;
    uint64_t &resets;
    uint64_t &cnf_lits;
    uint64_t &cnf_clauses;
    uint64_t &fixed_unused;
  };

  std::unique_ptr<sat::Cadical> d_sat_solver;
  std::unique_ptr<FixedListener> d_fixed_listener;
  /** The AIG literal of every encoded assertion. */
  backtrack::unordered_set<int64_t> d_roots;
  ResetSkel d_reset;
  /** Run since the last pop. */
  bool d_done = false;
  Statistics d_sp_stats;
};

}  // namespace vexa::preprocess::pass

#endif
