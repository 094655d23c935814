#ifndef VEXA_BACKTRACK_POP_CALLBACK_H_INCLUDED
#define VEXA_BACKTRACK_POP_CALLBACK_H_INCLUDED

#include "backtrack/backtrackable.h"

namespace vexa::backtrack {

/**
 * Ties a private manager that lags behind a shared one to the shared
 * manager's pops: when the shared manager pops a level the private one has
 * opened too, the private manager is popped with it.
 */
class PopCallback : public Backtrackable {
 public:
  /** Registers with `watched`; neither manager is owned. */
  PopCallback(BacktrackManager *watched, BacktrackManager *to_pop);

  void push() override;
  void pop() override;

 private:
  BacktrackManager *d_watched;
  BacktrackManager *d_to_pop;
};

}  // namespace vexa::backtrack

#endif
