/*
 * Checks the reference counting of RefHandle with a record that counts its own references and logs
 * its id when it frees itself. While a record lives the tests read its count through a handle;
 * after that they look at the log, because the record is gone.
 */
#include "util/ref_handle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace vexa::util {

namespace {

/** A record that may hold a handle to another one; frees itself at zero. */
class Rec {
 public:
  Rec(int id, std::vector<int> &freed) : d_id(id), d_freed(freed) {}
  void inc_ref() { ++d_refs; }
  void dec_ref() {
    if (--d_refs == 0) {
      d_freed.push_back(d_id);
      delete this;
    }
  }
  int d_id;
  // Must outlive the record, so each test declares the vector before its handles.
  std::vector<int> &d_freed;
  uint32_t d_refs = 0;
  RefHandle<Rec> d_child;
};

Rec *rec(int id, std::vector<int> &freed) {
  return new Rec(id, freed);
}

}  // namespace

TEST(RefHandleTest, counts_copies_and_moves) {
  std::vector<int> freed;
  {
    RefHandle<Rec> a(rec(1, freed));
    EXPECT_EQ(a->d_refs, 1u);
    RefHandle<Rec> b(a);
    EXPECT_EQ(a->d_refs, 2u);
    RefHandle<Rec> c(std::move(b));
    EXPECT_FALSE(b);
    EXPECT_EQ(a->d_refs, 2u);
    EXPECT_EQ(a, c);
    c = a;  // same record: no change
    EXPECT_EQ(a->d_refs, 2u);
    RefHandle<Rec> &alias = a;
    a = alias;
    EXPECT_EQ(a->d_refs, 2u);
    // A self-move must leave the handle set; emptying the source after the transfer would lose a
    // reference.
    a = std::move(alias);
    EXPECT_EQ(a->d_refs, 2u);
    RefHandle<Rec> d;
    EXPECT_NE(d, a);
    a = d;
    EXPECT_FALSE(a);
    EXPECT_EQ(c->d_refs, 1u);
    EXPECT_TRUE(freed.empty());
  }
  EXPECT_EQ(freed, std::vector<int>{1});
}

// The assigned handle lives inside the record that the assignment drops.
TEST(RefHandleTest, assign_from_inside_the_dropped_record) {
  std::vector<int> freed;
  RefHandle<Rec> h(rec(1, freed));
  h->d_child = RefHandle<Rec>(rec(2, freed));
  // Record 2 must gain its new reference before record 1 is dropped: freeing record 1 destroys
  // d_child, which would otherwise take record 2 to zero.
  h = h->d_child;
  EXPECT_EQ(freed, std::vector<int>{1});
  EXPECT_EQ(h->d_id, 2);
  EXPECT_EQ(h->d_refs, 1u);

  h->d_child = RefHandle<Rec>(rec(3, freed));
  h = std::move(h->d_child);
  EXPECT_EQ(freed, (std::vector<int>{1, 2}));
  EXPECT_EQ(h->d_id, 3);
  EXPECT_EQ(h->d_refs, 1u);
}

TEST(RefHandleTest, release_keeps_the_reference) {
  std::vector<int> freed;
  RefHandle<Rec> h(rec(1, freed));
  // The count of 1 now belongs to the raw pointer, so dec_ref has to be called by hand.
  Rec *r = h.release();
  EXPECT_FALSE(h);
  EXPECT_EQ(r->d_refs, 1u);
  EXPECT_TRUE(freed.empty());
  r->dec_ref();
  EXPECT_EQ(freed, std::vector<int>{1});
}

}  // namespace vexa::util
