#ifndef VEXA_SOLVER_FP_FP_SOLVER_H_INCLUDED
#define VEXA_SOLVER_FP_FP_SOLVER_H_INCLUDED

#include "env/env.h"
#include "node/kind.h"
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
    switch (term.kind()) {
      case Kind::FP_EQUAL:
      case Kind::FP_IS_INF:
      case Kind::FP_IS_NAN:
      case Kind::FP_IS_NEG:
      case Kind::FP_IS_NORMAL:
      case Kind::FP_IS_POS:
      case Kind::FP_IS_SUBNORMAL:
      case Kind::FP_IS_ZERO:
      case Kind::FP_LEQ:
      case Kind::FP_LT:
      case Kind::FP_TO_SBV:
      case Kind::FP_TO_UBV:
      case Kind::FP_SYMFPU_EXP:
      case Kind::FP_SYMFPU_INF:
      case Kind::FP_SYMFPU_NAN:
      case Kind::FP_SYMFPU_SIG:
      case Kind::FP_SYMFPU_SIGN:
      case Kind::FP_SYMFPU_ZERO:
        return true;
      case Kind::EQUAL:
        return term[0].type().is_fp() || term[0].type().is_rm();
      default:
        return false;
    }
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
