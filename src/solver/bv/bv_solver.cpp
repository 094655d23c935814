#include "solver/bv/bv_solver.h"

namespace vexa::bv {

using node::Kind;

bool BvSolver::is_leaf(const Node &term) {
  switch (term.kind()) {
    case Kind::CONSTANT:
    case Kind::VALUE:
    case Kind::AM_ABSTRACT:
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
    case Kind::SELECT:
    case Kind::EXISTS:
    case Kind::FORALL:
    case Kind::APPLY:
      return true;
    case Kind::EQUAL: {
      // Equalities over arrays, functions, floating-point and other sorts
      // belong to the theory of their operands.
      const Type &type = term[0].type();
      return !type.is_bool() && !type.is_bv();
    }
    default:
      return false;
  }
}

}  // namespace vexa::bv
