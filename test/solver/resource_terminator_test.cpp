#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "solver/resource_terminator.h"
#include "solver/solver_fixture.h"

namespace vexa::test {

TEST(TestResourceTerminator, unarmed_forwards) {
  ResourceTerminator rt;
  EXPECT_FALSE(rt.terminate());
  CountingTerminator user(2);
  rt.set_terminator(&user);
  EXPECT_FALSE(rt.terminate());
  EXPECT_TRUE(rt.terminate());
  EXPECT_EQ(user.polls(), 2u);
  // Chains of resource terminators work.
  ResourceTerminator outer;
  outer.set_terminator(&rt);
  EXPECT_TRUE(outer.terminate());
}

TEST(TestResourceTerminator, time_limit) {
  ResourceTerminator rt;
  rt.set_time_limit(1);
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(rt.terminate());
  // Re-arming measures from now.
  rt.set_time_limit(60000);
  EXPECT_FALSE(rt.terminate());
  rt.set_time_limit(1);
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  rt.disarm();
  EXPECT_FALSE(rt.terminate());
  rt.set_time_limit(0);
  EXPECT_FALSE(rt.terminate());
}

// Limits too large for the clock or for a byte count are no limits; they
// must not wrap around into limits that fire at once.
TEST(TestResourceTerminator, huge_limits_are_no_limits) {
  for (uint64_t v : {uint64_t{1} << 43, uint64_t{1} << 44, uint64_t{1} << 63,
                     UINT64_MAX / 1000000, UINT64_MAX / 1000, UINT64_MAX}) {
    SCOPED_TRACE(v);
    ResourceTerminator rt;
    rt.set_time_limit(v);
    rt.set_memory_limit(v);
    EXPECT_FALSE(rt.terminate());
  }
}

TEST(TestResourceTerminator, memory_limit) {
  ResourceTerminator rt;
  // The test process is larger than a megabyte and smaller than a
  // terabyte.
  rt.set_memory_limit(1 << 20);
  EXPECT_FALSE(rt.terminate());
  rt.set_memory_limit(1);
  EXPECT_TRUE(rt.terminate());
  EXPECT_EQ(rt.memory_limit(), uint64_t{1} << 20);
  rt.set_memory_limit(0);
  EXPECT_FALSE(rt.terminate());
}

}  // namespace vexa::test
