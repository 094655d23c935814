#include "backtrack/backtrackable.h"

#include "backtrack/backtrack_manager.h"

namespace vexa::backtrack {

Backtrackable::Backtrackable(BacktrackManager *mgr) : d_mgr(mgr) {
  if (d_mgr) {
    // Only enter the set here; the derived push() does not exist yet.
    d_mgr->d_objects.insert(this);
  }
}

Backtrackable::~Backtrackable() {
  if (d_mgr) {
    d_mgr->remove_backtrackable(this);
  }
}

void Backtrackable::catch_up() {
  if (d_caught_up) {
    return;
  }
  d_caught_up = true;
  if (d_mgr) {
    for (uint64_t i = 0, n = d_mgr->num_levels(); i < n; ++i) {
      push();
    }
  }
}

}  // namespace vexa::backtrack
