/*
 * Translates window positions into stack positions by adding d_begin, which is fixed at
 * construction together with the level. The size is asked from the view each time, so with d_begin
 * 3 and a level end of 8 it is 5, and 6 after a push_back.
 */
#include "preprocess/assertion_vector.h"

#include "node/assertion_stack.h"
#include "preprocess/assertion_tracker.h"

namespace vexa::preprocess {

AssertionVector::AssertionVector(backtrack::AssertionView &view,
                                 AssertionTracker *tracker)
    : d_view(view),
      d_level(view.level(view.begin())),
      d_begin(view.begin()),
      d_tracker(tracker) {}

uint64_t AssertionVector::size() const {
  return d_view.end(d_level) - d_begin;
}

const Node &AssertionVector::operator[](uint64_t i) const {
  return d_view[d_begin + i];
}

void AssertionVector::push_back(const Node &assertion, const Node &parent) {
  d_view.insert_at_level(d_level, assertion);
  ++d_modified;
  if (d_tracker) {
    d_tracker->track(assertion, parent);
  }
}

void AssertionVector::replace(uint64_t i, const Node &assertion) {
  // Copied, not referenced, because the tracker needs the old assertion as parent after the view
  // has overwritten it.
  Node old = d_view[d_begin + i];
  if (old == assertion) {
    return;
  }
  d_view.replace(d_begin + i, assertion);
  ++d_modified;
  // Only a replacement by the value true counts as a simplification.
  if (assertion.is_value() && assertion.type().is_bool() &&
      assertion.value<bool>()) {
    ++d_simplified;
  }
  if (d_tracker) {
    d_tracker->track(assertion, old);
  }
}

bool AssertionVector::is_inconsistent() const {
  return d_view.is_inconsistent();
}

void AssertionVector::reset_modified() {
  d_modified = 0;
  d_simplified = 0;
}

}  // namespace vexa::preprocess
