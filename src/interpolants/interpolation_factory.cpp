/*
 * Connects the solver-side interpolation interface to its concrete classes: two methods hand the
 * caller a newly allocated object to own, and the third runs a whole query through a temporary
 * Interpolator. The factory holds no state, and one static instance is registered during static
 * initialization.
 */
#include "interpolants/interpolation_factory.h"

#include "interpolants/bv_interpolator.h"
#include "interpolants/cadical_tracer.h"
#include "interpolants/interpolator.h"

namespace vexa::sat::interpolants {

std::unique_ptr<ProofTracer> InterpolationFactory::new_tracer(
    Env &env, bv::AigBitblaster &bitblaster) {
  return std::make_unique<CadicalTracer>(env, bitblaster);
}

std::unique_ptr<InterpolationInterface::BvQuery>
InterpolationFactory::new_bv_query(Env &env,
                                   SolverState &state,
                                   bv::BvBitblastSolver &solver) {
  return std::make_unique<bv::BvInterpolator>(env, state, solver);
}

std::vector<Node> InterpolationFactory::get_interpolants(
    SolvingContext &context,
    const std::vector<std::unordered_set<Node>> &partitions) {
  Interpolator interpolator(context);
  return interpolator.get_interpolants(partitions);
}

namespace {

// The library's one interpolation, installed as it loads: the solvers
// below cannot name it.
InterpolationFactory s_interpolation;
// Must stay below s_interpolation: statics of one source file are constructed in order of
// definition, so the installed pointer refers to a constructed object.
struct Installer {
  Installer() { InterpolationInterface::install(&s_interpolation); }
} s_installer;

}  // namespace

}  // namespace vexa::sat::interpolants
