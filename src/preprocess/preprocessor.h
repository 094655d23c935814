#ifndef VEXA_PREPROCESS_PREPROCESSOR_H_INCLUDED
#define VEXA_PREPROCESS_PREPROCESSOR_H_INCLUDED

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "backtrack/backtrack_manager.h"
#include "backtrack/pop_callback.h"
#include "node/node.h"
#include "orvane/result.h"
#include "preprocess/assertion_tracker.h"
#include "preprocess/pass/pass_contradicting_ands.h"
#include "preprocess/pass/pass_elim_extract.h"
#include "preprocess/pass/pass_elim_lambda.h"
#include "preprocess/pass/pass_elim_udiv.h"
#include "preprocess/pass/pass_embedded_constraints.h"
#include "preprocess/pass/pass_flatten_and.h"
#include "preprocess/pass/pass_miniscope.h"
#include "preprocess/pass/pass_normalize.h"
#include "preprocess/pass/pass_rewrite.h"
#include "preprocess/pass/pass_skeleton_preproc.h"
#include "preprocess/pass/pass_variable_substitution.h"
#include "util/statistics.h"

namespace vexa {
class Env;
}  // namespace vexa

namespace vexa::util {
class Logger;
}

namespace vexa::backtrack {
class AssertionView;
}

namespace vexa::preprocess {

class AssertionVector;
class PreprocessingPass;

/**
 * Simplifies the assertions of a solving context before each check. Only
 * assertions that no earlier call has seen are taken, one scope level at a
 * time; each level runs the passes, iteration after iteration, until an
 * iteration brings no assertion that the level has not held before, the
 * assertions become inconsistent, or the terminator asks to stop. A stop
 * between levels leaves the later levels to the next call.
 */
class Preprocessor {
 public:
  /** Upper bound of the iterations over one window; reaching it is
   * counted in "preprocessor::num_iteration_limit_reached". */
  static constexpr uint64_t s_max_iterations = 1000;

  /**
   * Takes the assertions of `assertions`, a view of the solving context's
   * assertion stack, whose levels follow `context_mgr`, the context's
   * backtrack manager.
   */
  Preprocessor(Env &env,
               backtrack::AssertionView &assertions,
               backtrack::BacktrackManager *context_mgr);
  ~Preprocessor();

  /** Preprocesses the new assertions; unsat when they are inconsistent,
   * else unknown. */
  orvane::Result preprocess();
  /** `term` with the simplifications found so far applied. */
  Node process(const Node &term);

  /** Keeps the variables from being substituted. */
  void exclude(const std::unordered_set<Node> &variables);
  /** The variable substitutions found so far. */
  const std::unordered_map<Node, Node> &substitutions() const;

  /** `assertion` and everything derived from it; needs the tracker. */
  std::vector<Node> preprocessed_assertions(const Node &assertion) const;
  /** The original assertions from which the core's assertions derive, in
   * order of first appearance; needs the tracker. */
  std::vector<Node> post_process_unsat_core(
      const std::vector<Node> &core,
      const std::unordered_set<Node> &original_assertions) const;

  bool is_inconsistent() const;
  /** Whether a stop left assertions for the next call; they are not fit
   * for solving before then (substitutions found earlier are not applied
   * to them). */
  bool has_unprocessed() const;

 private:
  friend class PreprocessorTest;

  struct Statistics {
    explicit Statistics(util::Statistics &stats);
    util::TimerStatistic &time_preprocess;
    util::TimerStatistic &time_process;
    uint64_t &num_iterations;
    uint64_t &num_iteration_limit_reached;
  };

  /** Runs the iterations over one window. */
  void apply(AssertionVector &assertions);
  /** Applies one pass and prints its statistics line. */
  void apply_pass(PreprocessingPass &pass, AssertionVector &assertions);
  /**
   * Pushes the own manager up to `level` levels; never pops. False when the
   * terminator stopped it first: the manager stays lower, as it may.
   */
  bool sync_scope(uint64_t level);
  /** Asks the terminator; when it says stop, logs why at verbosity 1. */
  bool terminate();

  void print_statistics_header() const;
  void print_statistics(const std::string &label);
  void print_statistics(const PreprocessingPass &pass,
                        const AssertionVector &assertions);

  Env &d_env;
  util::Logger &d_logger;
  uint64_t d_num_calls = 0;
  backtrack::AssertionView &d_assertions;
  backtrack::BacktrackManager d_backtrack_mgr;
  backtrack::BacktrackManager *d_context_mgr;
  backtrack::PopCallback d_pop_callback;
  std::unique_ptr<AssertionTracker> d_tracker;

  pass::PassRewrite d_pass_rewrite;
  pass::PassContradictingAnds d_pass_contradicting_ands;
  pass::PassElimLambda d_pass_elim_lambda;
  pass::PassMiniscope d_pass_miniscope;
  pass::PassElimUdiv d_pass_elim_udiv;
  pass::PassNormalize d_pass_normalize;
  pass::PassElimExtract d_pass_elim_extract;
  pass::PassEmbeddedConstraints d_pass_embedded_constraints;
  pass::PassVariableSubstitution d_pass_variable_substitution;
  pass::PassFlattenAnd d_pass_flatten_and;
  pass::PassSkeletonPreproc d_pass_skeleton_preproc;
  /** Passes run after the schedule in every iteration; for tests of the
   * fixed point only. */
  std::vector<PreprocessingPass *> d_extra_passes;

  uint64_t d_num_stats_lines = 0;
  Statistics d_stats;
};

}  // namespace vexa::preprocess

#endif
