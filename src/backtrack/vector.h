#ifndef VEXA_BACKTRACK_VECTOR_H_INCLUDED
#define VEXA_BACKTRACK_VECTOR_H_INCLUDED

#include <cstdint>
#include <utility>
#include <vector>

#include "backtrack/backtrackable.h"

namespace vexa::backtrack {

/**
 * A growable array that a pop truncates to its length at the matching push.
 * Elements below that length may be overwritten in place; a pop does not
 * restore them.
 */
template <class T>
class vector : public Backtrackable {
 public:
  using value_type = T;
  using const_iterator = typename std::vector<T>::const_iterator;
  using iterator = typename std::vector<T>::iterator;

  explicit vector(BacktrackManager *mgr) : Backtrackable(mgr) { catch_up(); }

  void push_back(const T &value) { d_data.push_back(value); }
  void push_back(T &&value) { d_data.push_back(std::move(value)); }
  template <class... Args>
  T &emplace_back(Args &&...args) {
    return d_data.emplace_back(std::forward<Args>(args)...);
  }

  T &operator[](size_t i) { return d_data[i]; }
  const T &operator[](size_t i) const { return d_data[i]; }
  T &back() { return d_data.back(); }
  const T &back() const { return d_data.back(); }
  size_t size() const { return d_data.size(); }
  bool empty() const { return d_data.empty(); }

  iterator begin() { return d_data.begin(); }
  iterator end() { return d_data.end(); }
  const_iterator begin() const { return d_data.begin(); }
  const_iterator end() const { return d_data.end(); }

  /**
   * Remove every element and forget the lengths saved for the open levels,
   * so that later pops have nothing to restore.
   */
  void clear() {
    clear_back_to(0);
    for (uint64_t &s : d_control) {
      s = 0;
    }
  }

  void push() override { d_control.push_back(d_data.size()); }

  void pop() override {
    uint64_t size = d_control.back();
    d_control.pop_back();
    clear_back_to(size);
  }

 private:
  // Newest first, so later elements are released before earlier ones.
  void clear_back_to(uint64_t size) {
    while (d_data.size() > size) {
      d_data.pop_back();
    }
  }

  std::vector<T> d_data;
};

}  // namespace vexa::backtrack

#endif
