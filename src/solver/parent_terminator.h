#ifndef VEXA_SOLVER_PARENT_TERMINATOR_H_INCLUDED
#define VEXA_SOLVER_PARENT_TERMINATOR_H_INCLUDED

#include "orvane/terminator.h"

namespace vexa {

class Env;
class SolvingContext;

/**
 * Lets a sub-context (of a self-check, or of the interpolator) stop when
 * its parent would: each poll asks whatever terminator the parent's
 * environment holds at that moment, the caller's own or the one enforcing
 * the parent's time and memory limits. Must outlive the sub-context it is
 * installed in.
 */
class ParentTerminator : public orvane::Terminator {
 public:
  explicit ParentTerminator(const Env &parent);

  bool terminate() override;

  /** Installs this terminator in `sub`, unless the SAT solvers cannot be
   * terminated (then the parent has no terminator either). */
  void install(SolvingContext &sub);

 private:
  const Env &d_parent;
};

}  // namespace vexa

#endif
