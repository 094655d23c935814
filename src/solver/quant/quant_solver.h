#ifndef VEXA_SOLVER_QUANT_QUANT_SOLVER_H_INCLUDED
#define VEXA_SOLVER_QUANT_QUANT_SOLVER_H_INCLUDED

#include "node/kind.h"
#include "node/node.h"
#include "solver/solver.h"
#include "solver/solver_state.h"

namespace vexa::quant {

/**
 * The quantifier solver. Instantiation is not available yet: a quantifier
 * that reaches the solver makes the check give up (unknown) through
 * Unsupported.
 */
class QuantSolver : public Solver {
 public:
  static bool is_theory_leaf(const Node &term) {
    return term.kind() == node::Kind::FORALL;
  }

  QuantSolver(Env &env, SolverState &state) : Solver(env, state) {}

  /** No quantifier is ever registered: the model needs no instance. */
  bool check() override { return true; }

  Node value(const Node &term) override {
    d_solver_state.unsupported(
        "quantifier solver not available: cannot compute value of '" +
        term.str() + "'");
  }

  void register_assertion(const Node &assertion) { (void)assertion; }

  void register_term(const Node &term) override {
    d_solver_state.unsupported(
        "quantifier solver not available: cannot solve '" + term.str() + "'");
  }
};

}  // namespace vexa::quant

#endif
