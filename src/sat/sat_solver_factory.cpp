/*
 * Builds a new CaDiCaL back end on each call and hands its ownership to the caller, the
 * interpolating one on request and else the plain one; option values are read once, at
 * construction.
 */
#include "sat/sat_solver_factory.h"

#include "sat/cadical.h"
#include "sat/cadical_interpol.h"

namespace vexa::sat {

SatSolverFactory::SatSolverFactory(const option::Options &options)
    : d_sat_solver(options.get<option::SatSolver>(option::Option::SAT_SOLVER)),
      d_num_threads(options.get<uint64_t>(option::Option::NTHREADS)) {}

SatSolverFactory::~SatSolverFactory() {}

std::unique_ptr<orvane::SatSolver> SatSolverFactory::new_sat_solver(
    bool interpolants) {
  if (interpolants)
    return std::make_unique<CadicalInterpol>();
  return std::make_unique<Cadical>();
}

bool SatSolverFactory::has_terminator_support() {
  return true;
}

}  // namespace vexa::sat
