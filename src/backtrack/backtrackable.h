#ifndef VEXA_BACKTRACK_BACKTRACKABLE_H_INCLUDED
#define VEXA_BACKTRACK_BACKTRACKABLE_H_INCLUDED

#include <cstdint>
#include <vector>

namespace vexa::backtrack {

class BacktrackManager;

/**
 * Base of all state that push and pop of a backtrack manager restore.
 *
 * The constructor registers the object with its manager (when not null), the
 * destructor deregisters it. An object made while the manager has n open
 * levels must also hold n saved states, so that the next n pops balance.
 * That catch-up runs push(), which cannot be dispatched to the derived class
 * from this constructor: every concrete class calls catch_up() at the end of
 * its own constructor instead.
 *
 * Objects are registered by address and cannot be copied or moved.
 */
class Backtrackable {
 public:
  explicit Backtrackable(BacktrackManager *mgr);
  virtual ~Backtrackable();

  Backtrackable(const Backtrackable &) = delete;
  Backtrackable &operator=(const Backtrackable &) = delete;

  /** Save the state of a newly opened level. */
  virtual void push() = 0;
  /** Restore the state saved by the matching push(). */
  virtual void pop() = 0;

 protected:
  /**
   * Apply push() once per level open at the manager. Concrete classes call
   * this last in their constructor; further calls do nothing.
   */
  void catch_up();

  /** The manager, null for an object that follows none. */
  BacktrackManager *d_mgr;
  /** One saved size per level opened since the object exists. */
  std::vector<uint64_t> d_control;

 private:
  bool d_caught_up = false;
};

}  // namespace vexa::backtrack

#endif
