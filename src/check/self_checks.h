#ifndef VEXA_CHECK_SELF_CHECKS_H_INCLUDED
#define VEXA_CHECK_SELF_CHECKS_H_INCLUDED

#include "solver/self_checks_interface.h"

namespace vexa::check {

/**
 * The self-checks that every solving context runs: CheckModel,
 * CheckUnsatCore and CheckInterpolant, each on a fresh checker.
 */
class SelfChecks : public SelfChecksInterface {
 public:
  bool check_model(SolvingContext &context) override;
  bool check_unsat_core(SolvingContext &context) override;
  bool check_interpolant(SolvingContext &context,
                         const std::unordered_set<Node> &a,
                         const Node &interpolant) override;
  bool check_inductive(SolvingContext &context,
                       const Node &prev,
                       const std::unordered_set<Node> &a,
                       const Node &interpolant) override;
};

}  // namespace vexa::check

#endif
