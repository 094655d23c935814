#include "backtrack/pop_callback.h"

#include "backtrack/backtrack_manager.h"

namespace vexa::backtrack {

PopCallback::PopCallback(BacktrackManager *watched, BacktrackManager *to_pop)
    : Backtrackable(watched), d_watched(watched), d_to_pop(to_pop) {
  catch_up();
}

void PopCallback::push() {}

void PopCallback::pop() {
  // The watched count has not been decremented yet: equal counts mean the
  // private manager opened the level being closed.
  if (d_watched->num_levels() == d_to_pop->num_levels()) {
    d_to_pop->pop();
  }
}

}  // namespace vexa::backtrack
