#ifndef ORVANE_API_CPP_SAT_SOLVER_FACTORY_INTERNAL_H_INCLUDED
#define ORVANE_API_CPP_SAT_SOLVER_FACTORY_INTERNAL_H_INCLUDED

#include <memory>

#include "orvane/sat_solver_factory.h"
#include "sat/sat_solver_factory.h"

namespace orvane {

/** Serves the SAT solvers of a caller's factory to the rest of the
 * library, which knows only the internal factory interface. */
class SatSolverFactoryInternal : public vexa::sat::SatSolverFactory {
 public:
  /** `factory` is not owned and must outlive this adapter. */
  SatSolverFactoryInternal(const vexa::option::Options &options,
                           orvane::SatSolverFactory &factory);
  ~SatSolverFactoryInternal() override;

  /** Refuses interpolation, and a null solver from the caller's factory,
   * with orvane::Exception. */
  std::unique_ptr<orvane::SatSolver> new_sat_solver(bool interpolants) override;
  bool has_terminator_support() override;

 private:
  orvane::SatSolverFactory &d_factory;
};

}  // namespace orvane

#endif
