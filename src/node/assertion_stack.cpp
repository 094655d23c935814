/*
 * Keeps the assertions of all levels in one flat vector and marks the levels by their start
 * offsets in d_control, so push() records a size and pop() truncates back to it. d_inconsistent
 * holds one entry more than d_control, for level 0, and the two must grow and shrink together.
 * Views register in d_attached when constructed, which is how pop() reaches them; d_views only
 * owns those made by view().
 */
#include "node/assertion_stack.h"

#include <algorithm>

namespace vexa::backtrack {

/* --- AssertionStack ------------------------------------------------------ */

AssertionStack::AssertionStack() : AssertionStack(nullptr) {}

AssertionStack::AssertionStack(BacktrackManager *mgr)
    : Backtrackable(mgr), d_inconsistent{false} {
  // The flag of level 0 must be in place by now, since push() copies the last flag.
  catch_up();
}

AssertionStack::~AssertionStack() {
  // Views first, then flags, then assertions (first to last).
  d_views.clear();
  d_attached.clear();
  d_inconsistent.clear();
  d_assertions.clear();
}

bool AssertionStack::is_false(const Node &node) {
  return node.is_value() && node.type().is_bool() && !node.value<bool>();
}

bool AssertionStack::push_back(const Node &assertion) {
  uint64_t lvl = current_level();
  d_assertions.emplace_back(assertion, lvl);
  if (is_false(assertion)) {
    set_inconsistent(lvl);
  }
  return true;
}

bool AssertionStack::insert_at_level(uint64_t level, const Node &assertion) {
  if (level == current_level()) {
    return push_back(assertion);
  }
  if (is_false(assertion)) {
    set_inconsistent(level);
  }
  // Entry `level` of the level starts is where level + 1 begins.
  uint64_t pos = d_control[level];
  d_assertions.emplace(d_assertions.begin() + pos, assertion, level);
  // With starts {2, 5}, an insert at level 0 lands at index 2 and the starts become {3, 6}.
  for (size_t i = level, n = d_control.size(); i < n; ++i) {
    ++d_control[i];
  }
  return true;
}

bool AssertionStack::replace(uint64_t index, const Node &assertion) {
  auto &entry = d_assertions[index];
  if (entry.first == assertion) {
    return false;
  }
  if (is_false(assertion)) {
    set_inconsistent(entry.second);
  }
  entry.first = assertion;
  return true;
}

// Levels below `level` keep their flags, so popping to one of them leaves this inconsistency
// behind.
void AssertionStack::set_inconsistent(uint64_t level) {
  for (size_t i = level, n = d_inconsistent.size(); i < n; ++i) {
    d_inconsistent[i] = true;
  }
}

void AssertionStack::push() {
  d_control.push_back(d_assertions.size());
  // A level opened inside an inconsistent level starts inconsistent.
  bool inconsistent = d_inconsistent.back();
  d_inconsistent.push_back(inconsistent);
}

void AssertionStack::pop() {
  uint64_t start = d_control.back();
  d_control.pop_back();
  d_inconsistent.pop_back();
  while (d_assertions.size() > start) {
    d_assertions.pop_back();
  }
  // With start 3, a view at 5 moves to 3 and one at 2 stays.
  for (AssertionView *v : d_attached) {
    if (v->d_index > start) {
      v->d_index = start;
    }
  }
}

// With starts {2, 5} and 7 assertions, level 1 spans [2, 5) and level 2 spans [5, 7).
uint64_t AssertionStack::begin(uint64_t level) const {
  return level == 0 ? 0 : d_control[level - 1];
}

uint64_t AssertionStack::end(uint64_t level) const {
  return level < current_level() ? d_control[level] : d_assertions.size();
}

AssertionView &AssertionStack::view() {
  d_views.push_back(std::make_unique<AssertionView>(*this));
  return *d_views.back();
}

void AssertionStack::release_view(const AssertionView &view) {
  auto it = std::find_if(d_views.begin(), d_views.end(),
                         [&view](const std::unique_ptr<AssertionView> &p) {
                           return p.get() == &view;
                         });
  if (it != d_views.end()) {
    // This runs the view's destructor, which detaches it; the caller's reference dangles
    // afterwards.
    d_views.erase(it);
  }
}

void AssertionStack::attach(AssertionView *view) {
  d_attached.push_back(view);
}

void AssertionStack::detach(AssertionView *view) {
  auto it = std::find(d_attached.begin(), d_attached.end(), view);
  if (it != d_attached.end()) {
    d_attached.erase(it);
  }
}

/* --- AssertionView ------------------------------------------------------- */

AssertionView::AssertionView(AssertionStack &stack) : d_stack(stack) {
  d_stack.attach(this);
}

AssertionView::~AssertionView() {
  d_stack.detach(this);
}

Node AssertionView::next() {
  return d_stack[d_index++];
}

}  // namespace vexa::backtrack
