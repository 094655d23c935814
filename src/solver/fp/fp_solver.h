#ifndef VEXA_SOLVER_FP_FP_SOLVER_H_INCLUDED
#define VEXA_SOLVER_FP_FP_SOLVER_H_INCLUDED

#include "env/env.h"
#include "node/kind_info.h"
#include "node/node.h"
#include "node/node_manager.h"
#include "node/node_utils.h"
#include "solver/solver.h"
#include "solver/solver_state.h"

namespace vexa::fp {

/**
 * The floating-point theory solver. Word-blasting is not available yet:
 * a floating-point term that reaches the solver makes the check give up
 * (unknown) through Unsupported. Constants, which no registered term can
 * constrain then, take the default value of their sort.
 */
class FpSolver : public Solver {
 public:
  /** Floating-point predicates, conversions to bit-vectors, the word
   * blaster's operators and equalities over floating-point and rounding
   * mode sorts. */
  static bool is_theory_leaf(const Node &term) {
    using node::Kind;
    if (term.kind() == Kind::EQUAL) {
      return term[0].type().is_fp() || term[0].type().is_rm();
    }
    return node::is_fp_bv_leaf(term.kind());
  }

  FpSolver(Env &env, SolverState &state) : Solver(env, state) {}

  /** Nothing is ever registered, so nothing needs refining. */
  bool check() override { return true; }

  Node value(const Node &term) override {
    if (term.is_const()) {
      return node::utils::mk_default_value(d_env.nm(), term.type());
    }
    d_solver_state.unsupported(
        "floating-point solver not available: cannot compute value of '" +
        term.str() + "'");
  }

  void register_term(const Node &term) override {
    d_solver_state.unsupported(
        "floating-point solver not available: cannot solve '" + term.str() +
        "'");
  }
};

}  // namespace vexa::fp

#endif
