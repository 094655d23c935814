/*
 * Table-driven tests that pin down which strings the two validity checks accept and how the
 * decimal reader scans digits. The checks judge a whole string, while read_dec_uint64 starts at a
 * given position, moves it past the digits it finds and reports whether their value fits in 64
 * bits. A new case is one more row, and a failure prints the string concerned.
 */
#include "util/number_string.h"

#include <gtest/gtest.h>

namespace vexa::util {

TEST(NumberStringTest, is_valid_bv_str) {
  struct Case {
    const char *str;
    uint8_t base;
    bool expected;
  };
  // A minus sign passes in base 10 but not in base 2 or 16, and a prefix such as 0x is refused.
  // Base 8 is refused even for the octal digit 7.
  const Case cases[] = {
      {"0", 2, true},      {"1011", 2, true},  {"", 2, false},
      {"12", 2, false},    {"-1", 2, false},   {"10a", 2, false},
      {"0", 10, true},     {"-123", 10, true}, {"0123", 10, true},
      {"", 10, false},     {"-", 10, false},   {"--1", 10, false},
      {"1-", 10, false},   {"+1", 10, false},  {"1a", 10, false},
      {" 1", 10, false},   {"ff", 16, true},   {"09AfaF", 16, true},
      {"", 16, false},     {"-ff", 16, false}, {"fg", 16, false},
      {"0x1f", 16, false}, {"9a", 8, false},   {"7", 8, false},
      {"1", 0, false},     {"1", 1, false},    {"1", 3, false},
      {"1", 17, false},    {"1", 255, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(is_valid_bv_str(c.str, c.base), c.expected)
        << "\"" << c.str << "\" in base " << int(c.base);
  }
}

TEST(NumberStringTest, is_valid_real_str) {
  struct Case {
    const char *str;
    bool expected;
  };
  const Case cases[] = {
      {"0", true},      {"42", true},    {"-7", true},  {"1.", true},
      {".5", true},     {"-0.25", true}, {"-.5", true}, {"3.14", true},
      {"", false},      {"-", false},    {".", false},  {"-.", false},
      {"1.2.3", false}, {"1-2", false},  {"+1", false}, {"1e5", false},
      {"--1", false},   {"..1", false},  {"1 ", false}, {"0x1", false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(is_valid_real_str(c.str), c.expected) << "\"" << c.str << "\"";
  }
}

TEST(NumberStringTest, read_dec_uint64) {
  struct Case {
    const char *str;
    size_t pos;
    bool fits;
    size_t end;
    uint64_t value;  // when fits
  };
  // Finding no digit is not a failure: the call returns true, leaves the position alone and yields
  // 0. On overflow the position still moves past all the digits, as with the 23 nines before the
  // x.
  const Case cases[] = {
      {"", 0, true, 0, 0},
      {"abc", 0, true, 0, 0},
      {"-5", 0, true, 0, 0},
      {"-5", 1, true, 2, 5},
      {"0", 0, true, 1, 0},
      {"007", 0, true, 3, 7},
      {"12abc", 0, true, 2, 12},
      {"x42y", 1, true, 3, 42},
      {" 1", 0, true, 0, 0},
      {"18446744073709551615", 0, true, 20, UINT64_MAX},
      {"018446744073709551615", 0, true, 21, UINT64_MAX},
      {"18446744073709551616", 0, false, 20, 0},
      {"18446744073709551620", 0, false, 20, 0},
      {"99999999999999999999999x", 0, false, 23, 0},
      {"4", 1, true, 1, 0},
  };
  for (const Case &c : cases) {
    size_t pos = c.pos;
    // Starts at 1 so that a row expecting 0 fails if the call leaves the value unwritten.
    uint64_t value = 1;
    EXPECT_EQ(read_dec_uint64(c.str, pos, value), c.fits) << c.str;
    EXPECT_EQ(pos, c.end) << c.str;
    if (c.fits) {
      EXPECT_EQ(value, c.value) << c.str;
    }
  }
}

}  // namespace vexa::util
