#ifndef VEXA_SOLVER_FUN_FUN_SOLVER_H_INCLUDED
#define VEXA_SOLVER_FUN_FUN_SOLVER_H_INCLUDED

#include "env/env.h"
#include "node/kind.h"
#include "node/node.h"
#include "node/node_manager.h"
#include "node/node_utils.h"
#include "solver/solver.h"
#include "solver/solver_state.h"

namespace vexa::fun {

/**
 * The solver of uninterpreted functions and sorts. Congruence lemmas are
 * not available yet: an application or an equality over functions or
 * uninterpreted sorts that reaches the solver makes the check give up
 * (unknown) through Unsupported. Constants, which no registered term can
 * constrain then, take the default value of their sort.
 */
class FunSolver : public Solver {
 public:
  /** Applications and equalities over function and uninterpreted sorts. */
  static bool is_theory_leaf(const Node &term) {
    node::Kind k = term.kind();
    if (k == node::Kind::APPLY) {
      return true;
    }
    if (k != node::Kind::EQUAL) {
      return false;
    }
    const Type &type = term[0].type();
    return type.is_fun() || type.is_uninterpreted();
  }

  FunSolver(Env &env, SolverState &state) : Solver(env, state) {}

  /** Nothing is ever registered, so nothing needs refining. */
  bool check() override { return true; }

  Node value(const Node &term) override {
    if (term.is_const()) {
      return node::utils::mk_default_value(d_env.nm(), term.type());
    }
    d_solver_state.unsupported(
        "function solver not available: cannot compute value of '" +
        term.str() + "'");
  }

  void register_term(const Node &term) override {
    d_solver_state.unsupported("function solver not available: cannot solve '" +
                               term.str() + "'");
  }
};

}  // namespace vexa::fun

#endif
