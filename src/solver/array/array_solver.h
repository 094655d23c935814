#ifndef VEXA_SOLVER_ARRAY_ARRAY_SOLVER_H_INCLUDED
#define VEXA_SOLVER_ARRAY_ARRAY_SOLVER_H_INCLUDED

#include "env/env.h"
#include "node/kind.h"
#include "node/node.h"
#include "node/node_manager.h"
#include "node/node_utils.h"
#include "solver/solver.h"
#include "solver/solver_state.h"

namespace vexa::array {

/**
 * The array theory solver. Lemmas on demand are not available yet: an
 * array term that reaches the solver makes the check give up (unknown)
 * through Unsupported. Constants, which no registered term can constrain
 * then, take the default value of their sort.
 */
class ArraySolver : public Solver {
 public:
  /** Reads and equalities over array sorts. */
  static bool is_theory_leaf(const Node &term) {
    node::Kind k = term.kind();
    return k == node::Kind::SELECT ||
           (k == node::Kind::EQUAL && term[0].type().is_array());
  }

  ArraySolver(Env &env, SolverState &state) : Solver(env, state) {}

  /** Nothing is ever registered, so nothing needs refining. */
  bool check() override { return true; }

  Node value(const Node &term) override {
    if (term.is_const()) {
      return node::utils::mk_default_value(d_env.nm(), term.type());
    }
    d_solver_state.unsupported(
        "array solver not available: cannot compute value of '" + term.str() +
        "'");
  }

  void register_term(const Node &term) override {
    d_solver_state.unsupported("array solver not available: cannot solve '" +
                               term.str() + "'");
  }
};

}  // namespace vexa::array

#endif
