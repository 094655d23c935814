#ifndef VEXA_UTIL_SAT_FACTORY_INTERFACE_H_INCLUDED
#define VEXA_UTIL_SAT_FACTORY_INTERFACE_H_INCLUDED

#include <memory>

#include "orvane/sat_solver.h"

namespace vexa {

/**
 * What an environment and its users ask of the SAT solver factory of a
 * solving context. The SAT back end implements it (sat::SatSolverFactory),
 * so that the environment, below that back end, needs no part of it.
 */
class SatFactoryInterface {
 public:
  virtual ~SatFactoryInterface() = default;

  /** A new solver; an interpolating one when `interpolants`. */
  virtual std::unique_ptr<orvane::SatSolver> new_sat_solver(
      bool interpolants) = 0;
  /** Whether the solvers made can be stopped by a terminator; asked afresh
   * each time. */
  virtual bool has_terminator_support() = 0;
};

}  // namespace vexa

#endif
