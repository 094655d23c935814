#ifndef VEXA_SOLVER_BV_BV_SOLVER_H_INCLUDED
#define VEXA_SOLVER_BV_BV_SOLVER_H_INCLUDED

#include "node/node.h"

namespace vexa::bv {

/** The bit-vector solver front. */
class BvSolver {
 public:
  /**
   * Whether `term` is a leaf of the bit-vector solver: a term whose value
   * another solver (or the SAT solver itself, for constants) decides, so
   * that bit-blasting gives it fresh inputs instead of translating its
   * children.
   */
  static bool is_leaf(const Node &term);
};

}  // namespace vexa::bv

#endif
