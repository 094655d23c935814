#ifndef VEXA_BACKTRACK_UNORDERED_MAP_H_INCLUDED
#define VEXA_BACKTRACK_UNORDERED_MAP_H_INCLUDED

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "backtrack/backtrackable.h"

namespace vexa::backtrack {

/**
 * A hash map from which a pop erases the keys inserted since the matching
 * push, newest first. An insertion of a key that is present changes nothing;
 * values changed in place are not restored. There is no removal of single
 * elements.
 */
template <class K,
          class V,
          class Hash = std::hash<K>,
          class KeyEqual = std::equal_to<K>>
class unordered_map : public Backtrackable {
  using map_type = std::unordered_map<K, V, Hash, KeyEqual>;

 public:
  using key_type = K;
  using mapped_type = V;
  using value_type = typename map_type::value_type;
  using iterator = typename map_type::iterator;
  using const_iterator = typename map_type::const_iterator;

  explicit unordered_map(BacktrackManager *mgr) : Backtrackable(mgr) {
    catch_up();
  }

  /** Insert unless the key is present; only a new key is recorded. */
  template <class... Args>
  std::pair<iterator, bool> emplace(Args &&...args) {
    auto res = d_data.emplace(std::forward<Args>(args)...);
    if (res.second) {
      d_log.push_back(&res.first->first);
    }
    return res;
  }

  iterator find(const K &key) { return d_data.find(key); }
  const_iterator find(const K &key) const { return d_data.find(key); }
  size_t count(const K &key) const { return d_data.count(key); }
  bool contains(const K &key) const { return d_data.find(key) != d_data.end(); }
  V &at(const K &key) { return d_data.at(key); }
  const V &at(const K &key) const { return d_data.at(key); }

  size_t size() const { return d_data.size(); }
  bool empty() const { return d_data.empty(); }

  iterator begin() { return d_data.begin(); }
  iterator end() { return d_data.end(); }
  const_iterator begin() const { return d_data.begin(); }
  const_iterator end() const { return d_data.end(); }

  /**
   * Remove every element and forget the sizes saved for the open levels,
   * so that later pops have nothing to erase.
   */
  void clear() {
    d_data.clear();
    d_log.clear();
    for (uint64_t &s : d_control) {
      s = 0;
    }
  }

  void push() override { d_control.push_back(d_log.size()); }

  void pop() override {
    uint64_t size = d_control.back();
    d_control.pop_back();
    while (d_log.size() > size) {
      // Find first: the key to look up lives inside the element erased.
      auto it = d_data.find(*d_log.back());
      d_data.erase(it);
      d_log.pop_back();
    }
  }

 private:
  map_type d_data;
  /** Keys inside `d_data`, in insertion order; nodes never move. */
  std::vector<const K *> d_log;
};

}  // namespace vexa::backtrack

#endif
