#ifndef VEXA_BACKTRACK_UNORDERED_SET_H_INCLUDED
#define VEXA_BACKTRACK_UNORDERED_SET_H_INCLUDED

#include <cstdint>
#include <functional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "backtrack/backtrackable.h"

namespace vexa::backtrack {

/**
 * A hash set from which a pop erases the elements inserted since the
 * matching push, newest first. There is no removal of single elements.
 */
template <class T, class Hash = std::hash<T>, class KeyEqual = std::equal_to<T>>
class unordered_set : public Backtrackable {
  using set_type = std::unordered_set<T, Hash, KeyEqual>;

 public:
  using key_type = T;
  using value_type = T;
  using iterator = typename set_type::iterator;
  using const_iterator = typename set_type::const_iterator;

  explicit unordered_set(BacktrackManager *mgr) : Backtrackable(mgr) {
    catch_up();
  }

  /** Insert unless present; only a new element is recorded. */
  std::pair<iterator, bool> insert(const T &value) {
    return record(d_data.insert(value));
  }
  std::pair<iterator, bool> insert(T &&value) {
    return record(d_data.insert(std::move(value)));
  }
  template <class... Args>
  std::pair<iterator, bool> emplace(Args &&...args) {
    return record(d_data.emplace(std::forward<Args>(args)...));
  }

  iterator find(const T &value) { return d_data.find(value); }
  const_iterator find(const T &value) const { return d_data.find(value); }
  size_t count(const T &value) const { return d_data.count(value); }
  bool contains(const T &value) const {
    return d_data.find(value) != d_data.end();
  }

  size_t size() const { return d_data.size(); }
  bool empty() const { return d_data.empty(); }

  iterator begin() { return d_data.begin(); }
  iterator end() { return d_data.end(); }
  const_iterator begin() const { return d_data.begin(); }
  const_iterator end() const { return d_data.end(); }

  void push() override { d_control.push_back(d_log.size()); }

  void pop() override {
    uint64_t size = d_control.back();
    d_control.pop_back();
    while (d_log.size() > size) {
      // Find first: the value to look up lives inside the element erased.
      auto it = d_data.find(*d_log.back());
      d_data.erase(it);
      d_log.pop_back();
    }
  }

 private:
  std::pair<iterator, bool> record(std::pair<iterator, bool> res) {
    if (res.second) {
      d_log.push_back(&*res.first);
    }
    return res;
  }

  set_type d_data;
  /** Elements inside `d_data`, in insertion order; nodes never move. */
  std::vector<const T *> d_log;
};

}  // namespace vexa::backtrack

#endif
