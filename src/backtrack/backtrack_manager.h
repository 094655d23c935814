#ifndef VEXA_BACKTRACK_BACKTRACK_MANAGER_H_INCLUDED
#define VEXA_BACKTRACK_BACKTRACK_MANAGER_H_INCLUDED

#include <cstdint>
#include <unordered_set>

namespace vexa::backtrack {

class Backtrackable;

/**
 * Counts the open scope levels and pushes and pops every registered object.
 * It does not own the objects and must outlive them. Objects are visited in
 * no particular order.
 */
class BacktrackManager {
 public:
  /** Push every registered object, then open a level. */
  void push();
  /**
   * Pop every registered object, then close a level. Requires an open level;
   * callers check the requested count.
   */
  void pop();
  /** The number of open levels; during push() and pop() the old count. */
  uint64_t num_levels() const { return d_num_levels; }

  /**
   * Register `b` and apply its push() once per open level. Registering an
   * object that is already registered does nothing.
   */
  void register_backtrackable(Backtrackable *b);
  /** Deregister `b`; an object that is not registered is ignored. */
  void remove_backtrackable(Backtrackable *b);

 private:
  friend class Backtrackable;

  uint64_t d_num_levels = 0;
  std::unordered_set<Backtrackable *> d_objects;
};

}  // namespace vexa::backtrack

#endif
