/*
 * Checks the stack bottom and the current stack address that the probe reports, on the main thread
 * and on two threads of known stack size. The stack is taken to grow downwards, so a deeper frame
 * has a smaller address that is still above the bottom.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstddef>
#include <cstdint>

#include "util/stack_probe.h"

namespace vexa::test {

namespace {

using util::StackProbe;

/** The probe's address `depth` frames further down. */
__attribute__((noinline)) uintptr_t address_below(int depth) {
  // Gives each frame at least 256 bytes, so 16 levels move the address by over 4096.
  volatile char pad[256];
  pad[0] = 0;
  uintptr_t res = depth == 0 ? StackProbe::address() : address_below(depth - 1);
  // Adds 0, but the read after the call keeps the recursion from becoming a tail call that reuses
  // one frame.
  return res + pad[0];
}

struct ThreadReport {
  uintptr_t bottom = 0;
  uintptr_t bottom_again = 0;
  uintptr_t address = 0;
  uintptr_t deeper = 0;
};

void *report(void *arg) {
  auto *r = static_cast<ThreadReport *>(arg);
  r->bottom = StackProbe::bottom();
  r->address = StackProbe::address();
  r->deeper = address_below(16);
  r->bottom_again = StackProbe::bottom();
  return nullptr;
}

}  // namespace

TEST(StackProbe, MainThreadStackIsKnown) {
  uintptr_t bottom = StackProbe::bottom();
  ASSERT_NE(bottom, 0u);
  uintptr_t here = StackProbe::address();
  EXPECT_GT(here, bottom);
  // Deeper frames are closer to the bottom.
  uintptr_t deeper = address_below(16);
  EXPECT_LT(deeper, here);
  EXPECT_GT(deeper, bottom);
}

// Each thread reports its own stack, within the size it was given, also
// after another thread asked first.
TEST(StackProbe, EachThreadReportsItsOwnStack) {
  constexpr size_t stack_size = 1024 * 1024;
  ThreadReport reports[2];
  // Each thread is joined before the next starts, so the reports need no lock. The second thread
  // may get the same stack memory as the first, which is why their bottoms are not compared with
  // each other.
  for (ThreadReport &r : reports) {
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, stack_size), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, report, &r), 0);
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
    pthread_attr_destroy(&attr);
  }
  uintptr_t main_bottom = StackProbe::bottom();
  for (const ThreadReport &r : reports) {
    ASSERT_NE(r.bottom, 0u);
    EXPECT_NE(r.bottom, main_bottom);
    EXPECT_EQ(r.bottom_again, r.bottom);
    EXPECT_GT(r.address, r.bottom);
    EXPECT_LE(r.address - r.bottom, stack_size);
    EXPECT_LT(r.deeper, r.address);
    EXPECT_GT(r.deeper, r.bottom);
  }
}

}  // namespace vexa::test
