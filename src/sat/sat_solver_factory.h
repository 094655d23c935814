#ifndef VEXA_SAT_SAT_SOLVER_FACTORY_H_INCLUDED
#define VEXA_SAT_SAT_SOLVER_FACTORY_H_INCLUDED

#include <cstdint>
#include <memory>

#include "option/options.h"
#include "orvane/sat_solver.h"
#include "util/sat_factory_interface.h"

namespace vexa::sat {

/** The factory of the SAT solvers of a solving context. */
class SatSolverFactory : public SatFactoryInterface {
 public:
  /** Copies the values of "sat-solver" and "nthreads". */
  explicit SatSolverFactory(const option::Options &options);
  ~SatSolverFactory() override;

  /** An interpolating CaDiCaL when `interpolants`, else a plain one;
   * CaDiCaL is the only back end. */
  std::unique_ptr<orvane::SatSolver> new_sat_solver(bool interpolants) override;
  bool has_terminator_support() override;

 private:
  option::SatSolver d_sat_solver;
  uint64_t d_num_threads;
};

}  // namespace vexa::sat

#endif
