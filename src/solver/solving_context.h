#ifndef VEXA_SOLVER_SOLVING_CONTEXT_H_INCLUDED
#define VEXA_SOLVER_SOLVING_CONTEXT_H_INCLUDED

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "backtrack/backtrack_manager.h"
#include "backtrack/object.h"
#include "backtrack/vector.h"
#include "env/env.h"
#include "node/assertion_stack.h"
#include "node/node.h"
#include "orvane/result.h"
#include "preprocess/preprocessor.h"
#include "solver/resource_terminator.h"
#include "solver/solver_engine.h"
#include "util/statistics.h"

namespace orvane {
class Terminator;
}

namespace vexa {

class NodeManager;

namespace option {
class Options;
}

class SatFactoryInterface;

namespace util {
class Logger;
}

/**
 * One solving instance: the asserted formulas with their scope levels, one
 * satisfiability check at a time (preprocessing, then the solver engine),
 * model values and unsat cores of the last check, and the per-check time
 * and memory limits.
 *
 * Terminators are installed through configure_terminator, so that the
 * context can wrap the caller's terminator while a limited check runs.
 */
class SolvingContext {
 public:
  /**
   * A context over `nm` with its own copy of `options`. A sub-solver logs
   * no warning when it gives up on unsupported input. Throws Unsupported
   * for a configuration that cannot be solved (the local-search modes of
   * "bv-solver", interpolants with a SAT back end that cannot trace
   * proofs).
   */
  SolvingContext(NodeManager &nm,
                 const option::Options &options,
                 SatFactoryInterface &sat_factory,
                 const std::string &name = "",
                 bool subsolver = false);
  ~SolvingContext();

  SolvingContext(const SolvingContext &) = delete;
  SolvingContext &operator=(const SolvingContext &) = delete;

  void assert_formula(const Node &formula);
  void push();
  /** Closes the innermost scope level; callers never pop more levels than
   * are open. */
  void pop();

  /**
   * One satisfiability check of the current assertions. A stop by the
   * terminator or a time or memory limit answers unknown, and so does a
   * check that meets input the solvers do not support (logged as a
   * warning). Throws Error when an enabled self-check fails.
   */
  orvane::Result solve();
  /** One run of the preprocessor; unsat when the assertions became
   * inconsistent, else unknown. */
  orvane::Result preprocess();

  /**
   * After a sat check: the model value of `term` (a value, or for arrays
   * and functions a term over values). Throws Error when the term has no
   * value.
   */
  Node get_value(const Node &term);
  /** After an unsat check: original assertions whose conjunction is
   * unsat. */
  std::vector<Node> get_unsat_core();
  /**
   * After an unsat check: an interpolant of the original assertions `a`
   * against the other original assertions. Throws Error when option
   * "check-interpolant" is on and the interpolant fails its check, and
   * Unsupported for a query that cannot be answered.
   */
  Node get_interpolant(const std::unordered_set<Node> &a);
  /**
   * After an unsat check: one interpolant per partition, the i-th of
   * partitions 0 to i against the other original assertions. With option
   * "check-interpolant" each is checked, and so is that each follows from
   * the one before and its partition.
   */
  std::vector<Node> get_interpolants(
      const std::vector<std::unordered_set<Node>> &partitions);

  /** `term` rewritten by the environment's rewriter. */
  Node rewrite(const Node &term);

  /**
   * Installs the caller's terminator (null removes it). Throws Unsupported
   * when the SAT solver factory cannot terminate its solvers.
   */
  void configure_terminator(orvane::Terminator *terminator);
  /** The terminator the caller installed, if any. */
  orvane::Terminator *terminator() const { return d_terminator; }

  Env &env() { return d_env; }
  const option::Options &options() const { return d_env.options(); }
  Rewriter &rewriter() { return d_env.rewriter(); }
  backtrack::BacktrackManager *backtrack_mgr() { return &d_backtrack_mgr; }
  /** A new view at index 0, owned by the assertion stack. */
  backtrack::AssertionView &assertions();
  /** Destroys a view made by assertions(), so that one-off readers leave
   * nothing for every later pop to move. */
  void release_assertions(const backtrack::AssertionView &view) {
    d_assertions.release_view(view);
  }
  const backtrack::vector<Node> &original_assertions() const {
    return d_original_assertions;
  }
  SolverEngine &solver_engine() { return d_solver_engine; }
  preprocess::Preprocessor &preprocessor() { return d_preprocessor; }

  orvane::Result result() const { return d_sat_state; }
  /** Unsat when preprocessing alone decided the last check. */
  orvane::Result pp_result() const { return d_pp_sat_state; }

  /**
   * Completes the model when quantifiers occur. Sat when the model stands;
   * any other answer means it could not be completed.
   */
  orvane::Result ensure_model();
  /** Counts the node kinds of the current assertions into `histogram`. */
  void compute_formula_statistics(util::HistogramStatistic &histogram);
  /** Debugging aid: aborts when an assertion holds a free bound
   * variable. */
  void check_no_free_variables() const;

 private:
  struct Statistics {
    explicit Statistics(util::Statistics &stats);
    util::TimerStatistic &time_solve;
    util::TimerStatistic &time_ensure_model;
    util::TimerStatistic &time_check_model;
    util::TimerStatistic &time_check_unsat_core;
    util::TimerStatistic &time_check_interpolant;
    util::TimerStatistic &time_check_interpolant_inductive;
    uint64_t &max_memory;
    util::HistogramStatistic &formula_kinds_pre;
    util::HistogramStatistic &formula_kinds_post;
  };

  /** Arms the limits on entry and disarms them on every exit, so that no
   * deadline outlives its check. */
  class ResourceLimits {
   public:
    explicit ResourceLimits(SolvingContext &context);
    ~ResourceLimits();
    ResourceLimits(const ResourceLimits &) = delete;
    ResourceLimits &operator=(const ResourceLimits &) = delete;

   private:
    SolvingContext &d_context;
  };

  void set_resource_limits();
  orvane::Result _preprocess();
  /** The self-checks of the last answer. */
  void check();
  /** Ends a stopped check with unknown: logs it and gives the freed memory
   * back to the system. */
  void stop_check(const char *reason, const char *what);
  /** Logs why a check answers unknown after a stop: `reason`, or when null
   * the terminator's; `what` names the step that was stopped, if known. */
  void log_termination(const char *reason, const char *what);

  Env d_env;
  util::Logger &d_logger;
  backtrack::BacktrackManager d_backtrack_mgr;
  backtrack::AssertionStack d_assertions;
  backtrack::vector<Node> d_original_assertions;
  backtrack::object<bool> d_has_quantifier;
  preprocess::Preprocessor d_preprocessor;
  SolverEngine d_solver_engine;
  orvane::Result d_sat_state = orvane::Result::UNKNOWN;
  orvane::Result d_pp_sat_state = orvane::Result::UNKNOWN;
  std::unique_ptr<ResourceTerminator> d_resource_terminator;
  /** The caller's terminator; not owned. */
  orvane::Terminator *d_terminator = nullptr;
  bool d_subsolver;
  Statistics d_stats;
};

}  // namespace vexa

#endif
