#ifndef VEXA_INTERPOLANTS_INTERPOLATION_FACTORY_H_INCLUDED
#define VEXA_INTERPOLANTS_INTERPOLATION_FACTORY_H_INCLUDED

#include "solver/interpolation_interface.h"

namespace vexa::sat::interpolants {

/**
 * The interpolation that every solver uses: CadicalTracer as the proof
 * tracer, bv::BvInterpolator for bit-level queries and Interpolator for
 * the queries of a solving context.
 */
class InterpolationFactory : public InterpolationInterface {
 public:
  std::unique_ptr<ProofTracer> new_tracer(
      Env &env, bv::AigBitblaster &bitblaster) override;
  std::unique_ptr<BvQuery> new_bv_query(Env &env,
                                        SolverState &state,
                                        bv::BvBitblastSolver &solver) override;
  std::vector<Node> get_interpolants(
      SolvingContext &context,
      const std::vector<std::unordered_set<Node>> &partitions) override;
};

}  // namespace vexa::sat::interpolants

#endif
