#ifndef VEXA_SOLVER_SOLVER_STATE_H_INCLUDED
#define VEXA_SOLVER_SOLVER_STATE_H_INCLUDED

#include <string>

#include "backtrack/unordered_set.h"
#include "node/node.h"

namespace vexa {

class SolverEngine;

namespace backtrack {
class BacktrackManager;
}

namespace fp {
class FpSolver;
}

/**
 * What a theory solver sees of the solver engine: model values, lemmas, the
 * engine's backtrack manager and the unsupported-input exit.
 */
class SolverState {
 public:
  explicit SolverState(SolverEngine &engine);

  /** The model value of `term`; during the engine's round loop this also
   * registers the term with the theory solvers. */
  Node value(const Node &term);

  /**
   * Queues a lemma that holds on its own; it is never retracted, not even by
   * a pop (see vexa::Solver). True when the rewritten lemma is new.
   */
  bool lemma(const Node &lemma);
  /**
   * Queues a lemma that depends on the scope level open now; it is dropped
   * when that level is popped. True when the rewritten lemma is new.
   */
  bool scoped_lemma(const Node &lemma);

  /** The engine's own backtrack manager; theory solvers keep their
   * per-scope state on it. */
  backtrack::BacktrackManager *backtrack_mgr();

  /** Prints the engine's status line (at verbosity 1 and above). */
  void print_statistics();

  const fp::FpSolver &fp_solver() const;
  /** Every lemma accepted so far, after rewriting. */
  const backtrack::unordered_set<Node> &lemma_cache() const;
  /** The form in which a lemma of the cache was registered with the
   * bit-vector solver. */
  const Node &registered_lemma(const Node &lemma) const;

  /** Throws Unsupported carrying `msg`. */
  [[noreturn]] void unsupported(const std::string &msg);

 private:
  SolverEngine &d_engine;
};

}  // namespace vexa

#endif
