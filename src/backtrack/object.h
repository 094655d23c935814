#ifndef VEXA_BACKTRACK_OBJECT_H_INCLUDED
#define VEXA_BACKTRACK_OBJECT_H_INCLUDED

#include <vector>

#include "backtrack/backtrackable.h"

namespace vexa::backtrack {

/**
 * A single value that a pop restores to what it was at the matching push.
 * Reads and assignments go to the current value.
 */
template <class T>
class object : public Backtrackable {
 public:
  explicit object(BacktrackManager *mgr, const T &value = T())
      : Backtrackable(mgr), d_values{Slot{value}} {
    catch_up();
  }

  const T &get() const { return d_values.back().value; }
  void set(const T &value) { d_values.back().value = value; }
  object &operator=(const T &value) {
    set(value);
    return *this;
  }

  /** Saves a copy of the current value; no saved size is recorded. */
  void push() override { d_values.push_back(d_values.back()); }
  void pop() override { d_values.pop_back(); }

 private:
  // Wrapped so that get() can hand out a reference for bool as well.
  struct Slot {
    T value;
  };
  /** Stack of values, never empty; the last one is current. */
  std::vector<Slot> d_values;
};

}  // namespace vexa::backtrack

#endif
