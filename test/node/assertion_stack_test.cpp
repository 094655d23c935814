/*
 * Drives a stack of assertions and its views through scripted pushes, pops, inserts and
 * replacements, then through random ones checked against a plain model. Most tests tie the stack
 * to a backtrack manager, so a push or pop on the manager opens or closes a level in the stack,
 * and a pop also drops that level's inconsistency mark and pulls back views that stood beyond the
 * remaining assertions. Indices run across levels, and begin(l) and end(l) bound the half-open
 * range of level l. The fixture supplies the nodes and outlives the stacks, which are locals of
 * the tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "backtrack/backtrack_manager.h"
#include "bv/bitvector.h"
#include "node/assertion_stack.h"
#include "node/node_manager.h"

namespace vexa::backtrack::test {

namespace {

class AssertionStackTest : public ::testing::Test {
 protected:
  // The order checks compare nodes, so they need a different constant from each call; with equal
  // nodes a swapped a and b would go unnoticed.
  Node mk_bool_const() { return d_nm.mk_const(d_nm.mk_bool_type()); }

  /** The assertions of `stack`, in index order. */
  static std::vector<Node> contents(const AssertionStack &stack) {
    std::vector<Node> res;
    for (uint64_t i = 0; i < stack.size(); ++i) {
      res.push_back(stack[i]);
    }
    return res;
  }

  // Must stay the first member: the initializers below create their nodes through it, and reverse
  // destruction order lets those nodes go before their manager.
  NodeManager d_nm;
  Node d_false = d_nm.mk_value(false);
  Node d_true = d_nm.mk_value(true);
  Node a = mk_bool_const(), b = mk_bool_const(), c = mk_bool_const();
  Node x = mk_bool_const();
};

}  // namespace

// Level 0 exists before any push and has the empty range [0, 0).
TEST_F(AssertionStackTest, NewStackAndView) {
  BacktrackManager mgr;
  AssertionStack stack(&mgr);
  EXPECT_EQ(stack.size(), 0u);
  EXPECT_EQ(stack.begin(0), 0u);
  EXPECT_EQ(stack.end(0), 0u);
  AssertionView &view = stack.view();
  EXPECT_TRUE(view.empty());
  EXPECT_EQ(view.size(), 0u);
  EXPECT_EQ(view.begin(), 0u);
  EXPECT_FALSE(view.is_inconsistent());
}

TEST_F(AssertionStackTest, LevelsAndRanges) {
  BacktrackManager mgr;
  AssertionStack stack(&mgr);
  EXPECT_TRUE(stack.push_back(a));
  mgr.push();
  stack.push_back(b);
  stack.push_back(c);
  EXPECT_EQ(stack.size(), 3u);
  // Index 0 belongs to level 0 and indices 1 and 2 to level 1, which gives the ranges [0, 1) and
  // [1, 3).
  EXPECT_EQ(stack.begin(0), 0u);
  EXPECT_EQ(stack.end(0), 1u);
  EXPECT_EQ(stack.begin(1), 1u);
  EXPECT_EQ(stack.end(1), 3u);
  EXPECT_EQ(stack.level(0), 0u);
  EXPECT_EQ(stack.level(2), 1u);
  EXPECT_EQ(stack[2], c);

  mgr.pop();
  EXPECT_EQ(contents(stack), (std::vector<Node>{a}));
  // The end of level 0 is still 1: before the pop level 1 started there, now the stack itself ends
  // there.
  EXPECT_EQ(stack.end(0), 1u);
}

TEST_F(AssertionStackTest, FalseAtInnerLevelIsForgottenOnPop) {
  BacktrackManager mgr;
  AssertionStack stack(&mgr);
  AssertionView &view = stack.view();
  stack.push_back(a);
  mgr.push();
  stack.push_back(d_true);  // a true value marks nothing
  EXPECT_FALSE(view.is_inconsistent());
  stack.push_back(d_false);
  EXPECT_TRUE(view.is_inconsistent());
  // The mark goes with the level that held false; level 0 has only a.
  mgr.pop();
  EXPECT_FALSE(view.is_inconsistent());
}

TEST_F(AssertionStackTest, LevelOpenedInsideInconsistentLevelStartsSo) {
  BacktrackManager mgr;
  AssertionStack stack(&mgr);
  AssertionView &view = stack.view();
  stack.push_back(d_false);
  // No assertion is added at the new level before the check, so the mark has to be carried over
  // from level 0.
  mgr.push();
  EXPECT_TRUE(view.is_inconsistent());
  stack.push_back(a);
  mgr.push();
  stack.push_back(b);
  EXPECT_TRUE(view.is_inconsistent());
  mgr.pop();
  mgr.pop();
  // Both inner levels are gone, but false itself sits at level 0 and is still on the stack.
  EXPECT_TRUE(view.is_inconsistent());
}

// Only Boolean false counts: a false-valued 1-bit vector is not the value
// false.
TEST_F(AssertionStackTest, OnlyBooleanFalseMarksInconsistent) {
  AssertionStack stack;
  AssertionView &view = stack.view();
  stack.push_back(d_nm.mk_value(BitVector::mk_zero(1)));
  // An unconstrained one-bit constant is not a value at all, so it must not count either.
  stack.push_back(d_nm.mk_const(d_nm.mk_bv_type(1)));
  EXPECT_FALSE(view.is_inconsistent());
}

// Inserts below two open levels. b and c move up one index, from 1 and 2 to 2 and 3, yet keep
// their levels 1 and 2. A false inserted at level 0 has to mark the levels already open above it
// as well, which is why the flag is checked again after each pop.
TEST_F(AssertionStackTest, InsertAtLowerLevel) {
  struct Case {
    bool insert_false;
  };
  for (Case cs : {Case{false}, Case{true}}) {
    SCOPED_TRACE(cs.insert_false);
    BacktrackManager mgr;
    AssertionStack stack(&mgr);
    AssertionView &view = stack.view();
    stack.push_back(a);
    mgr.push();
    stack.push_back(b);
    mgr.push();
    stack.push_back(c);
    Node ins = cs.insert_false ? d_false : x;
    EXPECT_TRUE(stack.insert_at_level(0, ins));
    EXPECT_EQ(contents(stack), (std::vector<Node>{a, ins, b, c}));
    EXPECT_EQ(stack.end(0), 2u);
    EXPECT_EQ(stack.begin(1), 2u);
    EXPECT_EQ(stack.end(1), 3u);
    EXPECT_EQ(stack.begin(2), 3u);
    EXPECT_EQ(stack.end(2), 4u);
    EXPECT_EQ(stack.level(1), 0u);
    EXPECT_EQ(stack.level(2), 1u);
    EXPECT_EQ(stack.level(3), 2u);
    EXPECT_EQ(view.is_inconsistent(), cs.insert_false);
    mgr.pop();
    EXPECT_EQ(view.is_inconsistent(), cs.insert_false);
    EXPECT_EQ(contents(stack), (std::vector<Node>{a, ins, b}));
    mgr.pop();
    EXPECT_EQ(view.is_inconsistent(), cs.insert_false);
    EXPECT_EQ(contents(stack), (std::vector<Node>{a, ins}));
  }
}

TEST_F(AssertionStackTest, InsertIntoMiddleLevelShiftsLaterStarts) {
  BacktrackManager mgr;
  AssertionStack stack(&mgr);
  stack.push_back(a);
  mgr.push();
  stack.push_back(b);
  mgr.push();
  stack.push_back(c);
  // Level 3 is opened and left empty, so its start has to be shifted although no assertion there
  // moves.
  mgr.push();
  stack.insert_at_level(1, x);
  // x lands at the end of level 1, behind b. The starts of levels 2 and 3 go from 2 and 3 to 3 and
  // 4, while level 1 still starts at 1.
  EXPECT_EQ(contents(stack), (std::vector<Node>{a, b, x, c}));
  EXPECT_EQ(stack.begin(1), 1u);
  EXPECT_EQ(stack.end(1), 3u);
  EXPECT_EQ(stack.begin(2), 3u);
  EXPECT_EQ(stack.begin(3), 4u);
  EXPECT_EQ(stack.end(3), 4u);
  mgr.pop();
  mgr.pop();
  EXPECT_EQ(contents(stack), (std::vector<Node>{a, b, x}));
}

TEST_F(AssertionStackTest, InsertAtCurrentLevelIsPushBack) {
  BacktrackManager mgr;
  // Both stacks follow the same manager, so one push or pop drives the two in step and their
  // contents can be compared directly.
  AssertionStack s1(&mgr), s2(&mgr);
  for (AssertionStack *s : {&s1, &s2}) {
    s->push_back(a);
  }
  mgr.push();
  s1.push_back(b);
  s2.insert_at_level(1, b);
  s1.push_back(d_false);
  s2.insert_at_level(1, d_false);
  // These views are made after false was added, so a fresh view must report a mark that is already
  // set.
  AssertionView &v1 = s1.view();
  AssertionView &v2 = s2.view();
  EXPECT_EQ(contents(s1), contents(s2));
  for (uint64_t i = 0; i < s1.size(); ++i) {
    EXPECT_EQ(s1.level(i), s2.level(i));
  }
  EXPECT_EQ(s1.end(0), s2.end(0));
  EXPECT_TRUE(v1.is_inconsistent());
  EXPECT_TRUE(v2.is_inconsistent());
  mgr.pop();
  EXPECT_FALSE(v1.is_inconsistent());
  EXPECT_FALSE(v2.is_inconsistent());
}

TEST_F(AssertionStackTest, Replace) {
  BacktrackManager mgr;
  AssertionStack stack(&mgr);
  AssertionView &view = stack.view();
  stack.push_back(a);
  mgr.push();
  stack.push_back(b);
  mgr.push();
  stack.push_back(c);

  // Same term: nothing changes.
  EXPECT_FALSE(stack.replace(1, b));
  EXPECT_FALSE(view.is_inconsistent());
  // A replacement made through the view changes the stack itself, and the slot keeps its level 2.
  EXPECT_TRUE(view.replace(2, x));
  EXPECT_EQ(stack[2], x);
  EXPECT_EQ(stack.level(2), 2u);

  // False at level 1 marks levels 1 and 2, not 0.
  EXPECT_TRUE(stack.replace(1, d_false));
  EXPECT_EQ(stack.level(1), 1u);
  EXPECT_TRUE(view.is_inconsistent());
  mgr.pop();
  EXPECT_TRUE(view.is_inconsistent());
  mgr.pop();
  EXPECT_FALSE(view.is_inconsistent());
  // Slot 0 still holds a, so this too is a replacement by the same term and reports no change.
  EXPECT_FALSE(stack.replace(0, a));
}

TEST_F(AssertionStackTest, SetInconsistentMarksDeeperLevels) {
  BacktrackManager mgr;
  AssertionStack stack(&mgr);
  AssertionView &view = stack.view();
  mgr.push();
  mgr.push();
  // Marks level 1 with no assertion on the stack. Level 2 is already open and must be marked too,
  // while level 0 stays unmarked, as the two pops show.
  stack.set_inconsistent(1);
  EXPECT_TRUE(view.is_inconsistent());
  mgr.pop();
  EXPECT_TRUE(view.is_inconsistent());
  mgr.pop();
  EXPECT_FALSE(view.is_inconsistent());
}

TEST_F(AssertionStackTest, ViewNextAndIndex) {
  AssertionStack stack;
  stack.push_back(a);
  stack.push_back(b);
  AssertionView &view = stack.view();
  EXPECT_EQ(view.size(), 2u);
  // next() returns the assertion at the view's position and then advances; size() counts what is
  // left, here 2, then 1, then none.
  EXPECT_EQ(view.next(), a);
  EXPECT_EQ(view.begin(), 1u);
  EXPECT_EQ(view.end(), 2u);
  EXPECT_EQ(view.size(), 1u);
  EXPECT_FALSE(view.empty());
  EXPECT_EQ(view.next(), b);
  EXPECT_TRUE(view.empty());
  view.set_index(0);
  EXPECT_EQ(view[1], b);
  EXPECT_EQ(view.level(1), 0u);
  // With a level as argument, begin and end give that level's range in the stack; without one,
  // begin is the view's own position.
  EXPECT_EQ(view.begin(0), 0u);
  EXPECT_EQ(view.end(0), 2u);
  EXPECT_TRUE(view.insert_at_level(0, c));
  EXPECT_EQ(view.size(), 3u);
}

TEST_F(AssertionStackTest, PopPullsViewsBack) {
  BacktrackManager mgr;
  AssertionStack stack(&mgr);
  for (int i = 0; i < 3; ++i) {
    stack.push_back(mk_bool_const());
  }
  mgr.push();
  for (int i = 0; i < 3; ++i) {
    stack.push_back(mk_bool_const());
  }
  AssertionView &v1 = stack.view();
  AssertionView &v2 = stack.view();
  AssertionView &v3 = stack.view();
  AssertionView &v4 = stack.view();
  v1.set_index(5);
  v2.set_index(2);
  v3.set_index(3);
  v4.set_index(4);
  // Three assertions remain, so positions beyond 3 are cut to 3 (5 and 4) and the others stay (2
  // and 3). A view at 3 is then at the end and empty, while the one at 2 still has one assertion
  // to read.
  mgr.pop();
  EXPECT_EQ(v1.begin(), 3u);
  EXPECT_EQ(v2.begin(), 2u);
  EXPECT_EQ(v3.begin(), 3u);
  EXPECT_EQ(v4.begin(), 3u);
  EXPECT_TRUE(v1.empty());
  EXPECT_EQ(v2.size(), 1u);
}

// Handed-out views must stay valid however many views are made after them.
TEST_F(AssertionStackTest, ViewsStayValidWhenMoreAreMade) {
  BacktrackManager mgr;
  AssertionStack stack(&mgr);
  stack.push_back(a);
  mgr.push();
  stack.push_back(b);
  AssertionView &first = stack.view();
  first.set_index(2);
  AssertionView *first_addr = &first;
  std::vector<AssertionView *> more;
  // Enough views that storage which moves its elements as it grows would leave `first` dangling.
  for (int i = 0; i < 1000; ++i) {
    more.push_back(&stack.view());
  }
  EXPECT_EQ(&first, first_addr);
  EXPECT_EQ(first.begin(), 2u);
  more[500]->set_index(1);
  mgr.pop();
  // One assertion is left, so `first` goes from 2 back to 1; the view set to 1 and the untouched
  // one at 0 stay where they are.
  EXPECT_EQ(first.begin(), 1u);
  EXPECT_EQ(more[500]->begin(), 1u);
  EXPECT_EQ(more[999]->begin(), 0u);
}

TEST_F(AssertionStackTest, ReleasedViewsAreNoLongerMoved) {
  BacktrackManager mgr;
  AssertionStack stack(&mgr);
  stack.push_back(a);
  mgr.push();
  stack.push_back(b);
  AssertionView &keep = stack.view();
  keep.set_index(2);
  // Each released view stood at index 2, beyond what the later pop leaves. The reference is dead
  // after the release and must not be used again.
  for (int i = 0; i < 100; ++i) {
    AssertionView &tmp = stack.view();
    tmp.set_index(2);
    stack.release_view(tmp);
  }
  AssertionView other(stack);  // a view the stack does not own
  stack.release_view(other);   // ignored
  other.set_index(2);
  mgr.pop();
  EXPECT_EQ(keep.begin(), 1u);
  // The release of a view the stack does not own had no effect, so the pop still moves it from 2
  // to 1.
  EXPECT_EQ(other.begin(), 1u);
  {
    // Destroyed at the end of this block, so the next pop must no longer reach it.
    AssertionView scoped(stack);
    EXPECT_EQ(scoped.begin(), 0u);
  }
  mgr.push();
  stack.push_back(c);
  keep.set_index(2);
  mgr.pop();
  EXPECT_EQ(keep.begin(), 1u);
}

TEST_F(AssertionStackTest, StackMadeAtOpenLevels) {
  BacktrackManager mgr;
  mgr.push();
  mgr.push();
  // The stack starts with the manager's two levels already open, so a lands at level 2 and levels
  // 0 and 1 are empty.
  AssertionStack stack(&mgr);
  stack.push_back(a);
  EXPECT_EQ(stack.level(0), 2u);
  EXPECT_EQ(stack.begin(2), 0u);
  EXPECT_EQ(stack.end(1), 0u);
  stack.insert_at_level(0, b);
  EXPECT_EQ(contents(stack), (std::vector<Node>{b, a}));
  // Removes a with level 2; the second pop closes level 1, which is empty, and leaves b at level
  // 0.
  mgr.pop();
  EXPECT_EQ(contents(stack), (std::vector<Node>{b}));
  mgr.pop();
  EXPECT_EQ(contents(stack), (std::vector<Node>{b}));
}

TEST_F(AssertionStackTest, WithoutManagerFollowsOnlyItsOwner) {
  BacktrackManager mgr;
  AssertionStack stack;
  stack.push_back(a);
  // This stack has no manager, so b still lands at level 0 and the pop below removes nothing; only
  // its own push() and pop() change its levels.
  mgr.push();
  stack.push_back(b);
  EXPECT_EQ(stack.level(1), 0u);
  mgr.pop();
  EXPECT_EQ(stack.size(), 2u);
  stack.push();
  stack.push_back(c);
  EXPECT_EQ(stack.level(2), 1u);
  stack.pop();
  EXPECT_EQ(contents(stack), (std::vector<Node>{a, b}));
}

// Random pushes, pops, appends, lower-level inserts and replacements against
// a model that keeps (assertion, level) pairs and per-level flags.
TEST_F(AssertionStackTest, RandomAgainstModel) {
  // d_false must stay at index 0: the draw below takes index 0 for one step in four and otherwise
  // picks among the rest.
  std::vector<Node> pool{d_false, d_true, a, b, c, x};
  for (int i = 0; i < 10; ++i) {
    pool.push_back(mk_bool_const());
  }
  for (uint32_t seed : {3u, 77u}) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    auto pick = [&rng](uint64_t lo, uint64_t hi) {
      return std::uniform_int_distribution<uint64_t>(lo, hi)(rng);
    };
    BacktrackManager mgr;
    AssertionStack stack(&mgr);
    AssertionView &view = stack.view();
    std::vector<std::pair<Node, uint64_t>> model;
    // One flag per open level, level 0 included, so flags.size() - 1 is the current level and
    // flags.back() the expected consistency.
    std::vector<bool> flags{false};
    uint64_t view_index = 0;
    for (int step = 0; step < 3000; ++step) {
      uint64_t lvl = flags.size() - 1;
      // The draw is split into bands, and a blocked operation falls through to a later branch: a
      // push at level 10 becomes a pop, and a pop at level 0 becomes an append.
      uint64_t op = pick(0, 99);
      // Mostly not false, so that consistency flips back and forth.
      Node t = pool[pick(0, 3) == 0 ? 0 : pick(1, pool.size() - 1)];
      bool is_f = t == d_false;
      if (op < 12 && lvl < 10) {
        mgr.push();
        flags.push_back(flags.back());
      } else if (op < 24 && lvl > 0) {
        mgr.pop();
        flags.pop_back();
        // lvl is still the number of the level just closed, and its pairs sit at the back because
        // the model is ordered by level.
        while (!model.empty() && model.back().second == lvl) {
          model.pop_back();
        }
        view_index = std::min<uint64_t>(view_index, model.size());
      } else if (op < 60) {
        stack.push_back(t);
        model.emplace_back(t, lvl);
        if (is_f) {
          for (uint64_t l = lvl; l < flags.size(); ++l) {
            flags[l] = true;
          }
        }
      } else if (op < 75) {
        uint64_t l = pick(0, lvl);
        // Insert only at or after the view, as the stack's callers do.
        size_t pos = 0;
        // Finds the end of level l. With levels 0, 1, 1, 2 and l = 1 it stops at 3.
        while (pos < model.size() && model[pos].second <= l) {
          ++pos;
        }
        if (pos < view_index) {
          // Neither side has changed, so skipping the checks below loses nothing.
          continue;
        }
        stack.insert_at_level(l, t);
        model.insert(model.begin() + pos, {t, l});
        if (is_f) {
          for (uint64_t k = l; k < flags.size(); ++k) {
            flags[k] = true;
          }
        }
      } else if (op < 88 && !model.empty()) {
        uint64_t i = pick(0, model.size() - 1);
        bool changed = model[i].first != t;
        EXPECT_EQ(stack.replace(i, t), changed);
        // Only a new false changes the flags. Replacing a false by another term leaves them set,
        // so a mark lasts until its level is popped.
        if (changed) {
          model[i].first = t;
          if (is_f) {
            for (uint64_t k = model[i].second; k < flags.size(); ++k) {
              flags[k] = true;
            }
          }
        }
      } else if (!view.empty()) {
        EXPECT_EQ(view.next(), model[view_index].first);
        ++view_index;
      }

      ASSERT_EQ(stack.size(), model.size());
      ASSERT_EQ(view.begin(), view_index);
      ASSERT_EQ(view.is_inconsistent(), flags.back());
      for (uint64_t i = 0; i < model.size(); ++i) {
        ASSERT_EQ(stack[i], model[i].first) << i;
        ASSERT_EQ(stack.level(i), model[i].second) << i;
      }
      for (uint64_t l = 0; l < flags.size(); ++l) {
        // Levels are in order: a level's range is bounded by the counts of
        // assertions below it and up to it.
        uint64_t b = 0, e = 0;
        for (const auto &[n, nl] : model) {
          // Adds 0 or 1 per pair. With levels 0, 1, 1 and l = 1 this gives b = 1 and e = 3.
          b += nl < l;
          e += nl <= l;
        }
        ASSERT_EQ(stack.begin(l), b) << l;
        ASSERT_EQ(stack.end(l), e) << l;
      }
    }
  }
}

}  // namespace vexa::backtrack::test
