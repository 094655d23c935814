/*
 * Checks that memory figures are plausible for the running process, and that the statm reader
 * falls back to 0 on bad input.
 */
#include "util/memory_usage.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace vexa::util {

TEST(MemoryUsageTest, process) {
  EXPECT_GT(maximum_memory_usage(), 0u);
  EXPECT_GT(current_memory_usage(), 0u);
  EXPECT_EQ(current_memory_usage() % sysconf(_SC_PAGESIZE), 0u);
}

TEST(MemoryUsageTest, statm) {
  EXPECT_EQ(detail::statm_memory_usage("/nonexistent/statm"), 0u);

  std::string path = ::testing::TempDir() + "memory_usage_test_statm";
  struct Case {
    const char *content;
    uint64_t pages;
  };
  // The second field counts: with pages of 4096 bytes, 25 gives 102400. A missing or unreadable
  // field gives 0.
  const Case cases[] = {
      {"100 25 3 1 0 7 0\n", 25}, {"garbage", 0}, {"", 0}, {"100", 0}};
  for (const Case &c : cases) {
    // The temporary stream closes at the semicolon, so the content is on disk before it is read.
    std::ofstream(path) << c.content;
    EXPECT_EQ(detail::statm_memory_usage(path.c_str()),
              c.pages * sysconf(_SC_PAGESIZE))
        << c.content;
  }
  std::remove(path.c_str());
}

}  // namespace vexa::util
