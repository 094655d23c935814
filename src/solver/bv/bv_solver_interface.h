#ifndef VEXA_SOLVER_BV_BV_SOLVER_INTERFACE_H_INCLUDED
#define VEXA_SOLVER_BV_BV_SOLVER_INTERFACE_H_INCLUDED

#include <vector>

#include "node/node.h"
#include "orvane/result.h"

namespace vexa::bv {

/** What every bit-vector engine offers besides vexa::Solver. */
class BvSolverInterface {
 public:
  virtual ~BvSolverInterface() {}

  /**
   * Takes a Boolean assertion. `top` marks an assertion of scope level 0,
   * `lemma` one that the engine derived; lemmas never appear in unsat cores.
   */
  virtual void register_assertion(const Node &assertion,
                                  bool top,
                                  bool lemma) = 0;
  /** Decides the registered assertions. */
  virtual orvane::Result solve() = 0;
  /** After unsat: appends the registered assertions of an unsat core. */
  virtual void unsat_core(std::vector<Node> &core) const = 0;
};

}  // namespace vexa::bv

#endif
