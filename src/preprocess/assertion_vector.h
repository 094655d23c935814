#ifndef VEXA_PREPROCESS_ASSERTION_VECTOR_H_INCLUDED
#define VEXA_PREPROCESS_ASSERTION_VECTOR_H_INCLUDED

#include <cstdint>

#include "node/node.h"

namespace vexa::backtrack {
class AssertionView;
}

namespace vexa::preprocess {

class AssertionTracker;

/**
 * The window of one scope level's unprocessed assertions: from the view's
 * index to the end of the level that the assertion there belongs to. Every
 * change goes through it, so that it can count modifications and
 * simplifications and report derivations to the tracker.
 */
class AssertionVector {
 public:
  /** Opens the window at the view's index, which must not be at the end of
   * the stack. The tracker may be null. */
  AssertionVector(backtrack::AssertionView &view, AssertionTracker *tracker);

  /** Grows with push_back. */
  uint64_t size() const;
  const Node &operator[](uint64_t i) const;

  /** Appends `assertion`, derived from `parent`, at the window's level. */
  void push_back(const Node &assertion, const Node &parent);
  /** Replaces the i-th assertion; nothing happens when it already is
   * `assertion`. */
  void replace(uint64_t i, const Node &assertion);

  /** Whether the window starts at the first assertion of the stack. */
  bool initial_assertions() const { return d_begin == 0; }
  uint64_t start_index() const { return d_begin; }
  uint64_t level() const { return d_level; }
  bool is_inconsistent() const;

  void reset_modified();
  uint64_t num_modified() const { return d_modified; }
  uint64_t num_simplified() const { return d_simplified; }
  bool modified() const { return d_modified != 0; }

 private:
  backtrack::AssertionView &d_view;
  uint64_t d_level;
  uint64_t d_begin;
  uint64_t d_modified = 0;
  uint64_t d_simplified = 0;
  AssertionTracker *d_tracker;
};

}  // namespace vexa::preprocess

#endif
