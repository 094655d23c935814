/*
 * Polls the connected solver for root-level values and passes on each new one as a signed literal,
 * so variable 3 fixed to false arrives as -3.
 */
#include "preprocess/pass/fixed_listener.h"

#include <cadical.hpp>

namespace vexa::preprocess::pass {

void FixedListener::notify_fixed_assignment(int lit) {
  d_fixed.push_back(lit);
}

void FixedListener::collect() {
  if (d_solver == nullptr) {
    return;
  }
  int num_vars = d_solver->vars();
  // Variables count from 1, so slot 0 stays unused.
  if (d_notified.size() < static_cast<size_t>(num_vars) + 1) {
    d_notified.resize(static_cast<size_t>(num_vars) + 1, false);
  }
  for (int var = 1; var <= num_vars; ++var) {
    if (d_notified[var]) {
      continue;
    }
    int value = d_solver->fixed(var);
    if (value != 0) {
      d_notified[var] = true;
      notify_fixed_assignment(value > 0 ? var : -var);
    }
  }
}

}  // namespace vexa::preprocess::pass
