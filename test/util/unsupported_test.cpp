/*
 * Throws Unsupported and checks that it can be caught as std::exception with the message in
 * what(), and as itself with that text in d_msg.
 */
#include "util/unsupported.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vexa {

TEST(UnsupportedTest, caught_as_standard_exception) {
  const std::string msg = "terminator not supported in configured SAT solver";
  try {
    throw Unsupported(msg);
  } catch (const std::exception &e) {
    EXPECT_STREQ(e.what(), msg.c_str());
  }
  try {
    throw Unsupported(msg);
  } catch (const Unsupported &e) {
    EXPECT_EQ(e.d_msg, msg);
  }
}

}  // namespace vexa
