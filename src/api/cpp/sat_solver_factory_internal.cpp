#include "api/cpp/sat_solver_factory_internal.h"

#include <string>

#include "orvane/exception.h"

namespace orvane {

namespace {

/**
 * Throws the argument-check error of `sig` with `detail`. Thrown even
 * while another exception propagates: the engine cannot go on without a
 * solver, and a null one would only be dereferenced later.
 */
[[noreturn]] void refuse(const char *sig, const char *detail) {
  throw Exception(std::string("invalid call to '") + sig + "', " + detail);
}

}  // namespace

SatSolverFactoryInternal::SatSolverFactoryInternal(
    const vexa::option::Options &options, orvane::SatSolverFactory &factory)
    : vexa::sat::SatSolverFactory(options), d_factory(factory) {}

SatSolverFactoryInternal::~SatSolverFactoryInternal() {}

std::unique_ptr<orvane::SatSolver> SatSolverFactoryInternal::new_sat_solver(
    bool interpolants) {
  if (interpolants) {
    refuse(__PRETTY_FUNCTION__,
           "interpolant generation not supported with external SAT solver "
           "factory");
  }
  std::unique_ptr<orvane::SatSolver> res = d_factory.new_sat_solver();
  if (res == nullptr) {
    refuse(__PRETTY_FUNCTION__, "SAT solver factory returned a null solver");
  }
  return res;
}

bool SatSolverFactoryInternal::has_terminator_support() {
  return d_factory.has_terminator_support();
}

}  // namespace orvane
