/*
 * Checks that the rounding modes are numbered from 0 in the order RNA, RNE, RTN, RTP, RTZ and
 * stream as those names, and that the out-of-range values tried stream as nothing.
 */
#include "fp/rounding_mode.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vexa::test {

TEST(RoundingMode, numbering_and_text) {
  const std::pair<RoundingMode, const char *> cases[] = {
      {RoundingMode::RNA, "RNA"}, {RoundingMode::RNE, "RNE"},
      {RoundingMode::RTN, "RTN"}, {RoundingMode::RTP, "RTP"},
      {RoundingMode::RTZ, "RTZ"},
  };
  uint32_t expected_number = 0;
  for (const auto &[rm, text] : cases) {
    EXPECT_EQ(static_cast<uint32_t>(rm), expected_number++);
    std::stringstream ss;
    ss << rm;
    EXPECT_EQ(ss.str(), text);
  }
  static_assert(sizeof(RoundingMode) == 4);
}

TEST(RoundingMode, other_values_print_nothing) {
  for (uint32_t v : {5u, 6u, 100u, 0xffffffffu}) {
    std::stringstream ss;
    // The closing bracket also shows that the stream still accepts output afterwards.
    ss << "[" << static_cast<RoundingMode>(v) << "]";
    EXPECT_EQ(ss.str(), "[]");
  }
}

}  // namespace vexa::test
