#ifndef ORVANE_SAT_SOLVER_FACTORY_H_INCLUDED
#define ORVANE_SAT_SOLVER_FACTORY_H_INCLUDED

#include <memory>

#include "orvane/sat_solver.h"

namespace orvane {

/**
 * A caller's factory of SAT solvers, handed to a solver in place of the
 * built-in back end. Interpolation is not available with it.
 */
class SatSolverFactory {
 public:
  virtual ~SatSolverFactory() {}
  /** A new, empty SAT solver, owned by the caller of this operation. It
   * must not be null. */
  virtual std::unique_ptr<SatSolver> new_sat_solver() = 0;
  /** Whether the solvers of this factory honour configure_terminator; a
   * time or memory limit needs it. */
  virtual bool has_terminator_support() = 0;
};

}  // namespace orvane

#endif
