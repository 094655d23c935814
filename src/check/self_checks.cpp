/*
 * Connects the solver layer to the three checkers: each call builds a temporary checker on the
 * given context and returns its verdict, so no state is carried from one check to the next.
 */
#include "check/self_checks.h"

#include "check/check_interpolant.h"
#include "check/check_model.h"
#include "check/check_unsat_core.h"

namespace vexa::check {

bool SelfChecks::check_model(SolvingContext &context) {
  return CheckModel(context).check();
}

bool SelfChecks::check_unsat_core(SolvingContext &context) {
  return CheckUnsatCore(context).check();
}

bool SelfChecks::check_interpolant(SolvingContext &context,
                                   const std::unordered_set<Node> &a,
                                   const Node &interpolant) {
  return CheckInterpolant(context).check(a, interpolant);
}

bool SelfChecks::check_inductive(SolvingContext &context,
                                 const Node &prev,
                                 const std::unordered_set<Node> &a,
                                 const Node &interpolant) {
  return CheckInterpolant(context).check_inductive(prev, a, interpolant);
}

namespace {

// The library's one set of self-checks, installed as it loads: the
// solving contexts below cannot name them.
SelfChecks s_self_checks;
// Its constructor does the registration during static initialisation. It stays below s_self_checks
// because objects in one source file are initialised in order of definition.
struct Installer {
  Installer() { SelfChecksInterface::install(&s_self_checks); }
} s_installer;

}  // namespace

}  // namespace vexa::check
