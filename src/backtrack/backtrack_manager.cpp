/*
 * Keeps registered objects in step with the level count, which changes only after each object's
 * own push or pop has run.
 */
#include "backtrack/backtrack_manager.h"

#include "backtrack/backtrackable.h"

namespace vexa::backtrack {

void BacktrackManager::push() {
  for (Backtrackable *b : d_objects) {
    b->push();
  }
  ++d_num_levels;
}

void BacktrackManager::pop() {
  for (Backtrackable *b : d_objects) {
    b->pop();
  }
  --d_num_levels;
}

void BacktrackManager::register_backtrackable(Backtrackable *b) {
  if (!d_objects.insert(b).second) {
    // Replaying the levels twice would give the object more saved states than open levels.
    return;
  }
  for (uint64_t i = 0; i < d_num_levels; ++i) {
    b->push();
  }
}

void BacktrackManager::remove_backtrackable(Backtrackable *b) {
  d_objects.erase(b);
}

}  // namespace vexa::backtrack
