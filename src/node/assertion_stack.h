#ifndef VEXA_NODE_ASSERTION_STACK_H_INCLUDED
#define VEXA_NODE_ASSERTION_STACK_H_INCLUDED

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "backtrack/backtrackable.h"
#include "node/node.h"

namespace vexa::backtrack {

class AssertionView;

/**
 * The asserted formulas with their scope levels, in level order, and one
 * inconsistency flag per level (set once the value false is asserted in it
 * or in an enclosing level). Popping a level drops its assertions and pulls
 * every view back to the end of the surviving ones.
 *
 * Indices and levels are not checked: an index at or past size(), or a
 * level above the current one, is outside the contract.
 */
class AssertionStack : public Backtrackable {
 public:
  /** A stack that follows no manager; it stays at level 0 unless its owner
   * pushes and pops it. */
  AssertionStack();
  explicit AssertionStack(BacktrackManager *mgr);
  ~AssertionStack() override;

  /** Append at the current level; always true. */
  bool push_back(const Node &assertion);
  /**
   * Append at the end of the block of `level` (at most the current level);
   * later assertions move up by one. Views are not moved, so callers insert
   * only at or after every view's index. Always true.
   */
  bool insert_at_level(uint64_t level, const Node &assertion);
  /** Replace the assertion at `index`, keeping its level; false when it is
   * already `assertion`. */
  bool replace(uint64_t index, const Node &assertion);
  /** Mark `level` and every deeper level inconsistent. */
  void set_inconsistent(uint64_t level);

  void push() override;
  void pop() override;

  /** The number of assertions over all levels. */
  uint64_t size() const { return d_assertions.size(); }
  /** The index of the first assertion of `level`. */
  uint64_t begin(uint64_t level) const;
  /** One past the index of the last assertion of `level`. */
  uint64_t end(uint64_t level) const;
  /** The level of the assertion at `index`. */
  uint64_t level(uint64_t index) const { return d_assertions[index].second; }
  /** Valid until the stack changes. */
  const Node &operator[](uint64_t index) const {
    return d_assertions[index].first;
  }

  /**
   * A new view at index 0. The stack owns it; it stays valid until it is
   * released or the stack is destroyed, whatever views are made later.
   */
  AssertionView &view();
  /** Destroy a view made by view(); any other view is ignored. */
  void release_view(const AssertionView &view);

 private:
  friend class AssertionView;

  uint64_t current_level() const { return d_control.size(); }
  bool is_inconsistent() const { return d_inconsistent.back(); }
  static bool is_false(const Node &node);

  void attach(AssertionView *view);
  void detach(AssertionView *view);

  /** Owned views, kept by pointer so that handed-out references stay put. */
  std::vector<std::unique_ptr<AssertionView>> d_views;
  /** Every live view of this stack, owned or not; pop() moves them. */
  std::vector<AssertionView *> d_attached;
  /** One flag per level from 0 to the current level. */
  std::vector<bool> d_inconsistent;
  /** (assertion, level), in level order. */
  std::vector<std::pair<Node, uint64_t>> d_assertions;
};

/**
 * A cursor over an assertion stack: the index of the next assertion its
 * holder has not consumed. A pop that removes assertions at or past the
 * index pulls it back to the new end. A view made directly (not through
 * AssertionStack::view()) follows the stack the same way until it is
 * destroyed, which must happen before the stack goes.
 */
class AssertionView {
 public:
  explicit AssertionView(AssertionStack &stack);
  ~AssertionView();

  AssertionView(const AssertionView &) = delete;
  AssertionView &operator=(const AssertionView &) = delete;

  /** The assertion at the index; advances the index. Requires !empty(). */
  Node next();

  /** The index of the next unconsumed assertion. */
  uint64_t begin() const { return d_index; }
  /** The number of assertions in the stack. */
  uint64_t end() const { return d_stack.size(); }
  bool empty() const { return d_index >= end(); }
  /** The number of unconsumed assertions. */
  uint64_t size() const { return end() - d_index; }
  void set_index(uint64_t index) { d_index = index; }

  uint64_t begin(uint64_t level) const { return d_stack.begin(level); }
  uint64_t end(uint64_t level) const { return d_stack.end(level); }
  uint64_t level(uint64_t index) const { return d_stack.level(index); }
  const Node &operator[](uint64_t index) const { return d_stack[index]; }
  bool replace(uint64_t index, const Node &assertion) {
    return d_stack.replace(index, assertion);
  }
  bool insert_at_level(uint64_t level, const Node &assertion) {
    return d_stack.insert_at_level(level, assertion);
  }

  /** Whether the stack's current level is inconsistent. */
  bool is_inconsistent() const { return d_stack.is_inconsistent(); }

 private:
  friend class AssertionStack;

  AssertionStack &d_stack;
  uint64_t d_index = 0;
};

}  // namespace vexa::backtrack

#endif
