/*
 * Relays a sub-context's termination polls to the parent environment, which is held by reference
 * and must outlive this object.
 */
#include "solver/parent_terminator.h"

#include "env/env.h"
#include "sat/sat_solver_factory.h"
#include "solver/solving_context.h"

namespace vexa {

ParentTerminator::ParentTerminator(const Env &parent) : d_parent(parent) {}

bool ParentTerminator::terminate() {
  return d_parent.terminate();
}

void ParentTerminator::install(SolvingContext &sub) {
  // The support asked about is that of the sub-context's own factory, not the parent's.
  if (sub.env().sat_factory().has_terminator_support()) {
    sub.configure_terminator(this);
  }
}

}  // namespace vexa
