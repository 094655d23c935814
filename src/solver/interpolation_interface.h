#ifndef VEXA_SOLVER_INTERPOLATION_INTERFACE_H_INCLUDED
#define VEXA_SOLVER_INTERPOLATION_INTERFACE_H_INCLUDED

#include <memory>
#include <stdexcept>
#include <unordered_set>
#include <vector>

#include "node/node.h"

namespace vexa {

class Env;
class SolverState;
class SolvingContext;

namespace bv {
class AigBitblaster;
class BvBitblastSolver;
}  // namespace bv

namespace sat {
class ProofTracer;
}

/**
 * What a solving context and the bit-blasting solver ask of interpolation.
 * The interpolators and proof tracers read the solvers' state, so they sit
 * above the solvers (sat::interpolants::InterpolationFactory implements
 * this interface) and install themselves when the library is loaded.
 */
class InterpolationInterface {
 public:
  /** One interpolation query over the refutation of a bit-blasting
   * solver. */
  class BvQuery {
   public:
    virtual ~BvQuery() = default;
    /** An interpolant of `a` against `b` after an unsat solve. */
    virtual Node interpolant(const std::vector<Node> &a,
                             const std::vector<Node> &b) = 0;
  };

  virtual ~InterpolationInterface() = default;

  /** The proof tracer that an interpolating SAT solver of `bitblaster`'s
   * clauses reports to. */
  virtual std::unique_ptr<sat::ProofTracer> new_tracer(
      Env &env, bv::AigBitblaster &bitblaster) = 0;
  /** A query over the last refutation of `solver`. */
  virtual std::unique_ptr<BvQuery> new_bv_query(
      Env &env, SolverState &state, bv::BvBitblastSolver &solver) = 0;
  /** One interpolant per partition of the original assertions of
   * `context`, after an unsat check. */
  virtual std::vector<Node> get_interpolants(
      SolvingContext &context,
      const std::vector<std::unordered_set<Node>> &partitions) = 0;

  /** The installed interpolation; throws std::logic_error when none is. */
  static InterpolationInterface &installed() {
    if (s_installed == nullptr) {
      throw std::logic_error("no interpolation installed");
    }
    return *s_installed;
  }
  /** Makes `interpolation` (not owned) the one every solver uses. */
  static void install(InterpolationInterface *interpolation) {
    s_installed = interpolation;
  }

 private:
  static inline InterpolationInterface *s_installed = nullptr;
};

}  // namespace vexa

#endif
