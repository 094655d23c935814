#ifndef VEXA_SOLVER_SOLVER_ENGINE_H_INCLUDED
#define VEXA_SOLVER_SOLVER_ENGINE_H_INCLUDED

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "backtrack/backtrack_manager.h"
#include "backtrack/pop_callback.h"
#include "backtrack/unordered_set.h"
#include "backtrack/vector.h"
#include "node/node.h"
#include "orvane/result.h"
#include "solver/abstraction_module_interface.h"
#include "solver/bv/bv_solver.h"
#include "solver/fp/fp_solver.h"
#include "solver/quant/quant_solver.h"
#include "solver/solver_state.h"
#include "util/statistics.h"

namespace vexa {

class Env;
class SolvingContext;

namespace backtrack {
class AssertionView;
}

namespace util {
class Logger;
}

/**
 * Decides the preprocessed assertions of a solving context by combining the
 * theory solvers in rounds: the bit-vector solver decides the bit-blasted
 * formula, and if that is satisfiable the other solvers check the model
 * against their theories and add lemmas; the next round adds them. The loop
 * ends when the bit-vector answer is not sat or a round adds nothing.
 *
 * The engine keeps its own backtrack manager, which follows the context's
 * scope levels lazily: it is pushed only when assertions of a deeper level
 * are processed, and popped with the context's manager through a pop
 * callback. The theory solvers keep their per-scope state on it.
 */
class SolverEngine {
 public:
  explicit SolverEngine(SolvingContext &context);
  ~SolverEngine();

  /** Processes the new assertions and runs the round loop. */
  orvane::Result solve();

  /**
   * The model value of `term`. During the round loop, the term and its
   * subterms are registered with their theory solvers first. Throws
   * ComputeValueException for a term without a value (a free bound
   * variable, an unregistered quantifier, or a kind without a value rule).
   */
  Node value(const Node &term);

  /**
   * Gives a value to every term of `terms`, registering the terms that need
   * it and solving again. The answer is sat when the model stands (as is or
   * after solving again); anything else means the model could not be
   * completed.
   */
  orvane::Result ensure_model(const std::vector<Node> &terms);

  /** After unsat: appends the preprocessed assertions of an unsat core. */
  void unsat_core(std::vector<Node> &core) const;

  /**
   * After unsat: the bit-level interpolant of the preprocessed assertions
   * `a` against `b`, from the SAT solver's refutation. Throws Unsupported
   * for queries the bit-level interpolator cannot label.
   */
  Node interpolant(const std::unordered_set<Node> &a,
                   const std::unordered_set<Node> &b);

  /**
   * Queues a lemma for the next round; true when the rewritten lemma is
   * new. A `scoped` lemma depends on the current scope level and is dropped
   * with it; any other is a fact valid on its own and stays (see
   * vexa::Solver).
   */
  bool lemma(const Node &lemma, bool scoped = false);

  backtrack::BacktrackManager *backtrack_mgr() { return &d_backtrack_mgr; }
  /** Pushes the own manager up to `level` levels; never pops. */
  void sync_scope(uint64_t level);

  /** The status line, at verbosity 1 and above. */
  void print_statistics();

  const fp::FpSolver &fp_solver() const { return *d_fp_solver; }
  bv::BvSolver &bv_solver() { return d_bv_solver; }
  /** Null when option abstraction is off. */
  AbstractionModuleInterface *abstraction_module() {
    return d_abstraction_module.get();
  }
  const backtrack::unordered_set<Node> &lemma_cache() const {
    return d_lemma_cache;
  }
  /** The form in which `lemma`, an entry of the lemma cache, was
   * registered: abstraction may have changed it. */
  const Node &registered_lemma(const Node &lemma) const;

  /** Whether `term` counts as registered for value computation. */
  bool registered(const Node &term) const;
  /** The model value of `term` by the bottom-up walk; registers nothing. */
  Node _value(const Node &term);

 private:
  struct Statistics {
    explicit Statistics(util::Statistics &stats);
    uint64_t &num_lemmas;
    uint64_t &num_lemmas_abstr;
    util::TimerStatistic &time_register_term;
    util::TimerStatistic &time_solve;
  };

  void process_assertions();
  void process_assertion(const Node &assertion, bool top, bool lemma);
  void process_term(const Node &term);
  void process_lemmas();
  /** Rewrites the pending lemmas whose rewriting was stopped; throws
   * Terminated at a limit, with every lemma still pending. */
  size_t num_pending_lemmas() const;

  /** A theory solver with the count of the lemmas of its rounds. */
  struct TheorySolver {
    std::unique_ptr<Solver> solver;
    uint64_t *num_lemmas;
  };

  /** Appends a theory solver to the list; its checks come after those of
   * the solvers before it. */
  template <class T>
  T &add_theory();
  /** The solver of `theory`: the bit-vector solver for BOOL and BV. */
  Solver &theory_solver(node::Theory theory);
  /** The solver of the theory of `term`'s kind. */
  Solver &kind_solver(const Node &term);
  /** The theory solver that owns `term` as a leaf, or null. */
  Solver *leaf_owner(const Node &term) const;
  /** The lemmas sent in the rounds of `theory`'s solver. */
  uint64_t num_lemmas(node::Theory theory) const;

  /** Whether `term` is a leaf of any theory solver. */
  bool is_theory_leaf(const Node &term) const;
  /** The value of `term` by the rule of its kind; its children have
   * values. */
  Node compute_value(const Node &term);
  /** The value from the theory solver of the term's sort. */
  Node value_by_sort(const Node &term);
  /** The constant evaluation of `term` over its children's values. */
  Node evaluate(const Node &term);
  /** `term`'s operator rebuilt over the values of its children. */
  Node rebuild_over_values(const Node &term);
  const Node &cached_value(const Node &term) const;

  uint64_t d_num_printed = 0;
  /** A null value marks a term whose children are under way. */
  std::unordered_map<Node, Node> d_value_cache;
  SolvingContext &d_context;
  backtrack::BacktrackManager d_backtrack_mgr;
  backtrack::PopCallback d_pop_callback;
  backtrack::AssertionView &d_assertions;
  backtrack::unordered_set<Node> d_register_assertion_cache;
  /** Terms registered with their solvers, and everything below them. */
  backtrack::unordered_set<Node> d_register_term_cache;
  /** Terms already handed to their theory solver. */
  backtrack::unordered_set<Node> d_register_theory_cache;
  /** Lemmas valid on their own, not yet processed. */
  std::vector<Node> d_pending_lemmas;
  /** Scope-dependent lemmas not yet processed; a pop drops those of its
   * level. */
  backtrack::vector<Node> d_pending_scoped_lemmas;
  bool d_new_terms_registered = false;
  backtrack::unordered_set<Node> d_lemma_cache;
  orvane::Result d_sat_state = orvane::Result::UNKNOWN;
  bool d_in_solving_mode = false;

  Env &d_env;
  util::Logger &d_logger;
  Statistics d_stats;

  SolverState d_solver_state;
  bv::BvSolver d_bv_solver;
  /** The solvers that check the bit-vector model, in the order of their
   * checks in a round. */
  std::vector<TheorySolver> d_theory_solvers;
  /** The abstraction module checks before the theory solver at this place
   * of the list. */
  size_t d_abstraction_round = 0;
  /** Of the list, for the terms that the engine hands them specifically. */
  fp::FpSolver *d_fp_solver = nullptr;
  quant::QuantSolver *d_quant_solver = nullptr;
  /** Registered assertions that abstraction changed, and the assertions
   * they came from, of the scope levels open now. */
  backtrack::vector<Node> d_abstracted_assertions;
  backtrack::vector<Node> d_abstracted_originals;
  /** Lemmas that abstraction changed, to their registered forms. The
   * abstraction module keeps its cache over pops, so a lemma sent again
   * gets the same form. */
  std::unordered_map<Node, Node> d_abstracted_lemmas;
  /** Last, so that it goes first: it holds lemma objects only. */
  std::unique_ptr<AbstractionModuleInterface> d_abstraction_module;
};

}  // namespace vexa

#endif
