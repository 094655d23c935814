/*
 * Checks the arbitrary-precision Integer against native 64-bit arithmetic on small operands, then
 * against fixed texts and values where native types run out. The remaining tests cover the rules
 * callers depend on: division rounds down, a zero divisor throws, narrowing conversions keep the
 * low bits, and a move leaves its source intact.
 */
#include "util/integer.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <stdexcept>

namespace vexa::util {

namespace {

int64_t floor_div(int64_t a, int64_t b) {
  // C++ division truncates towards zero, so the quotient is one too high when the division is
  // inexact and the signs differ: -7 / 2 gives -3 and is lowered to -4. `b` must not be 0.
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0)))
    --q;
  return q;
}

}  // namespace

TEST(IntegerTest, arithmetic_small_values) {
  // The range covers every sign combination and zero on either side, and stays small enough that
  // the native results can't overflow.
  for (int64_t a = -20; a <= 20; ++a) {
    for (int64_t b = -20; b <= 20; ++b) {
      Integer ia(a), ib(b);
      EXPECT_EQ((ia + ib).to_int64(), a + b);
      EXPECT_EQ((ia - ib).to_int64(), a - b);
      EXPECT_EQ((ia * ib).to_int64(), a * b);
      EXPECT_EQ(ia == ib, a == b);
      EXPECT_EQ(ia != ib, a != b);
      EXPECT_EQ(ia < ib, a < b);
      EXPECT_EQ(ia <= ib, a <= b);
      EXPECT_EQ(ia > ib, a > b);
      EXPECT_EQ(ia >= ib, a >= b);
      if (b != 0) {
        EXPECT_EQ((ia / ib).to_int64(), floor_div(a, b)) << a << " / " << b;
        Integer ic(a);
        ic /= ib;
        EXPECT_EQ(ic.to_int64(), floor_div(a, b));
      }
    }
    EXPECT_EQ((-Integer(a)).to_int64(), -a);
    // Compared with != 0 because the native remainder of a negative odd number is -1, not 1.
    EXPECT_EQ(Integer(a).is_odd(), a % 2 != 0) << a;
    EXPECT_EQ(Integer(a).str(), std::to_string(a));
  }
  EXPECT_EQ((Integer(-7) / Integer(2)).to_int64(), -4);
}

TEST(IntegerTest, in_place_operations_return_receiver) {
  Integer a(10);
  EXPECT_EQ(&(a += Integer(5)), &a);
  EXPECT_EQ(&(a -= Integer(3)), &a);
  EXPECT_EQ(&(a *= Integer(2)), &a);
  EXPECT_EQ(&(a /= Integer(5)), &a);
  // 10 + 5 - 3 = 12, times 2 is 24, and 24 / 5 rounds down to 4.
  EXPECT_EQ(a, Integer(4));
  EXPECT_EQ(&(++a), &a);
  EXPECT_EQ(a, Integer(5));
  EXPECT_EQ(&(--a), &a);
  EXPECT_EQ(a, Integer(4));
  // The postfix forms return the old value, while the receiver has already moved on.
  EXPECT_EQ(a++, Integer(4));
  EXPECT_EQ(a, Integer(5));
  EXPECT_EQ(a--, Integer(5));
  EXPECT_EQ(a, Integer(4));
}

TEST(IntegerTest, division_by_zero_throws) {
  Integer a(5);
  EXPECT_THROW(a / Integer(0), std::invalid_argument);
  EXPECT_THROW(a /= Integer(), std::invalid_argument);
  // The failed in-place division must leave the receiver as it was.
  EXPECT_EQ(a, Integer(5));
}

TEST(IntegerTest, ipow) {
  EXPECT_EQ(Integer(2).ipow(0), Integer(1));
  // Zero to the power of zero is defined as 1.
  EXPECT_EQ(Integer(0).ipow(0), Integer(1));
  EXPECT_EQ(Integer(-3).ipow(3), Integer(-27));
  EXPECT_EQ(Integer(2).ipow(100).str(), "1267650600228229401496703205376");
}

TEST(IntegerTest, constructors_and_conversions) {
  EXPECT_EQ(Integer().str(), "0");
  EXPECT_EQ(Integer(std::numeric_limits<int32_t>::min()).str(), "-2147483648");
  EXPECT_EQ(Integer(std::numeric_limits<int64_t>::min()).str(),
            "-9223372036854775808");
  EXPECT_EQ(Integer(std::numeric_limits<uint32_t>::max()).str(), "4294967295");
  EXPECT_EQ(Integer(std::numeric_limits<uint64_t>::max()).str(),
            "18446744073709551615");
  EXPECT_EQ(Integer("-123456789012345678901234567890").str(),
            "-123456789012345678901234567890");
  EXPECT_EQ(Integer(std::string("42")), Integer(42));
  // Text that does not parse gives 0 and no exception.
  EXPECT_EQ(Integer("not a number"), Integer(0));

  // The unsigned conversion takes the magnitude and drops the sign: -5 gives 5, not 2^64 - 5.
  EXPECT_EQ(Integer(-5).to_uint64(), 5u);
  EXPECT_EQ(Integer(-5).to_int64(), -5);
  // The sum is 2^64 + 5, so both conversions keep just the low 64 bits, 5.
  Integer big = Integer(std::numeric_limits<uint64_t>::max()) + Integer(6);
  EXPECT_EQ(big.str(), "18446744073709551621");
  EXPECT_EQ(big.to_uint64(), 5u);
  EXPECT_EQ(big.to_int64(), 5);
  // The low 64 bits are all ones, which read as a signed number are -1.
  EXPECT_EQ(Integer(std::numeric_limits<uint64_t>::max()).to_int64(), -1);
  EXPECT_EQ(Integer(std::numeric_limits<int64_t>::min()).to_int64(),
            std::numeric_limits<int64_t>::min());

  mpz_t z;
  mpz_init_set_si(z, -99);
  Integer from = Integer::from_mpz_t(z);
  // Changing the source afterwards shows that the Integer holds a copy of its own.
  mpz_set_si(z, 1);
  EXPECT_EQ(from, Integer(-99));
  mpz_clear(z);

  std::stringstream ss;
  ss << Integer(-12) << " " << Integer(7);
  EXPECT_EQ(ss.str(), "-12 7");
}

TEST(IntegerTest, value_semantics) {
  Integer a(17);
  Integer moved(std::move(a));
  EXPECT_EQ(moved, Integer(17));
  EXPECT_EQ(a, Integer(17));  // NOLINT: a move copies

  Integer b(3);
  b = std::move(moved);
  EXPECT_EQ(b, Integer(17));
  EXPECT_EQ(moved, Integer(17));  // NOLINT

  Integer &self = b;
  // Assigning an object to itself, by copy or by move, must not release the value before it is
  // read.
  b = self;
  b = std::move(self);
  EXPECT_EQ(b, Integer(17));

  Integer c(b);
  ++c;
  EXPECT_EQ(b, Integer(17));
  EXPECT_EQ(c, Integer(18));
}

}  // namespace vexa::util
