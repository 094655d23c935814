// Bit-vector values: construction, text, hashing, comparison, counting,
// predicates, random values, and the worked cases of the operations.

#include "bv/bitvector.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "util/rng.h"

namespace vexa {
namespace {

// Setting bit n of a fresh zero gives 2^n exactly, also for n above 63 where a machine word would
// not do.
mpz_class pow2(uint64_t n) {
  mpz_class r;
  mpz_setbit(r.get_mpz_t(), n);
  return r;
}

// Builds a w-bit value from an integer of any size or sign. FromGmpInteger checks the reduction
// modulo 2^w that the later tests rely on here.
BitVector make(uint64_t w, const mpz_class &v) {
  return BitVector(w, v.get_mpz_t());
}

std::string repeat_char(char c, uint64_t n) {
  return std::string(n, c);
}

/* --- Construction -------------------------------------------------------- */

TEST(BitVectorValue, NullValue) {
  // The null value has width 0. It equals another null value or BitVector(0), but not a zero of
  // width 1, and it still answers is_false() with true.
  BitVector null;
  EXPECT_TRUE(null.is_null());
  EXPECT_EQ(null.size(), 0u);
  EXPECT_EQ(null.str(), "(nil)");
  EXPECT_EQ(null.str(16), "(nil)");
  EXPECT_EQ(null.hash(), 0u);
  EXPECT_TRUE(null.is_false());
  EXPECT_FALSE(null.is_true());
  EXPECT_EQ(null, BitVector());
  EXPECT_EQ(null, BitVector(0));
  EXPECT_NE(null, BitVector(1));
  EXPECT_NE(BitVector(1), null);
  EXPECT_EQ(null.compare(BitVector()), 0);
  EXPECT_EQ(null.signed_compare(BitVector()), 0);
  BitVector copy(null);
  EXPECT_TRUE(copy.is_null());
  std::ostringstream out;
  out << null;
  EXPECT_EQ(out.str(), "(nil)");
}

TEST(BitVectorValue, Makers) {
  // Widths on both sides of the 64-bit word. At w = 1 the minimum signed value is "1" and the
  // maximum is "0", as repeat_char() then returns an empty string.
  for (uint64_t w : {1u, 2u, 8u, 63u, 64u, 65u, 100u, 128u}) {
    SCOPED_TRACE(w);
    EXPECT_EQ(BitVector(w).str(), repeat_char('0', w));
    EXPECT_EQ(BitVector::mk_zero(w).str(), repeat_char('0', w));
    EXPECT_EQ(BitVector::mk_one(w).str(), repeat_char('0', w - 1) + "1");
    EXPECT_EQ(BitVector::mk_ones(w).str(), repeat_char('1', w));
    EXPECT_EQ(BitVector::mk_min_signed(w).str(), "1" + repeat_char('0', w - 1));
    EXPECT_EQ(BitVector::mk_max_signed(w).str(), "0" + repeat_char('1', w - 1));
    EXPECT_EQ(BitVector::mk_zero(w).size(), w);
  }
  EXPECT_EQ(BitVector::mk_true().str(), "1");
  EXPECT_EQ(BitVector::mk_false().str(), "0");
  EXPECT_TRUE(BitVector::mk_true().is_true());
  EXPECT_TRUE(BitVector::mk_false().is_false());
}

TEST(BitVectorValue, FromIntegers) {
  for (uint64_t w : {8u, 64u, 100u}) {
    // A negative value is sign-extended, so -1 fills all 100 bits, not just the low 64.
    EXPECT_TRUE(BitVector::from_si(w, -1).is_ones()) << w;
    EXPECT_TRUE(BitVector::from_si(w, -1, true).is_ones()) << w;
  }
  // 0x1ff needs nine bits; at width 8 the top one is dropped and 0xff remains.
  EXPECT_EQ(BitVector::from_ui(8, 0x1ff).to_uint64(), 0xffu);
  EXPECT_EQ(BitVector::from_ui(8, 0x1ff, true).to_uint64(), 0xffu);
  EXPECT_EQ(BitVector::from_ui(64, ~uint64_t{0}).str(16), "ffffffffffffffff");
  // An unsigned source is zero-extended: the 36 bits above the word stay 0, hence just 16 hex
  // digits.
  EXPECT_EQ(BitVector::from_ui(100, ~uint64_t{0}).str(16), "ffffffffffffffff");
  EXPECT_EQ(BitVector::from_si(8, -128).str(16), "80");
  // -9 lies below the 4-bit signed range and reduces modulo 16 to 7.
  EXPECT_EQ(BitVector::from_si(4, -9).to_uint64(), 7u);
  // -2^63 at 65 bits is 2^65 - 2^63, so the sign reaches bit 64 and the leading digits are 18.
  EXPECT_EQ(BitVector::from_si(65, INT64_MIN).str(16), "18000000000000000");
  EXPECT_EQ(BitVector::from_si(64, INT64_MIN).str(16), "8000000000000000");
}

TEST(BitVectorValue, FromGmpInteger) {
  struct Case {
    uint64_t w;
    mpz_class v;
    mpz_class expected;
  };
  // Each expected value is v modulo 2^w in the range 0 to 2^w - 1: 300 - 256 = 44, and -257 + 512
  // = 255. The wide cases repeat this with inputs whose excess bits lie above a word.
  std::vector<Case> cases = {
      {8, 300, 44},
      {8, -1, 255},
      {8, -256, 0},
      {8, -257, 255},
      {64, -1, pow2(64) - 1},
      {64, pow2(64) + 5, 5},
      {64, -(pow2(64) + 5), pow2(64) - 5},
      {65, -1, pow2(65) - 1},
      {65, pow2(65) + 3, 3},
      {100, -pow2(99), pow2(99)},
      {100, pow2(200) + pow2(99), pow2(99)},
      {1, -3, 1},
  };
  for (const Case &c : cases) {
    BitVector bv = make(c.w, c.v);
    EXPECT_EQ(bv.size(), c.w);
    EXPECT_EQ(bv.to_mpz(), c.expected) << c.w << " " << c.v.get_str();
    EXPECT_EQ(BitVector(c.w, c.v.get_mpz_t(), true), bv);
  }
}

TEST(BitVectorValue, CopyMoveAssign) {
  // Null, narrow and wide values. Assigning each to each covers every change of width and storage,
  // including a wide target that becomes narrow or null.
  std::vector<BitVector> vals = {
      BitVector(), BitVector::from_ui(8, 0xab), BitVector::from_ui(64, 0x1234),
      make(65, pow2(64) + 1), make(300, pow2(299) + 77)};
  for (const BitVector &src : vals) {
    for (const BitVector &dst0 : vals) {
      BitVector dst(dst0);
      dst = src;
      EXPECT_EQ(dst, src);
      EXPECT_EQ(dst.size(), src.size());
      // If copies shared storage, inverting dst would change src as well and the inequality below
      // would fail.
      dst.ibvnot();  // deep copy: the source stays
      if (!src.is_null()) {
        EXPECT_NE(dst, src);
      }
    }
    BitVector self(src);
    // Self-assignment must keep the value; an assignment that released its storage before copying
    // would lose it.
    BitVector &ref = self;
    self = ref;
    EXPECT_EQ(self, src);

    BitVector from(src);
    BitVector moved(std::move(from));
    EXPECT_EQ(moved, src);
    EXPECT_TRUE(from.is_null());  // NOLINT: a moved-from value is null
    // A moved-from value must remain usable, here as the source of a copy.
    BitVector again(from);
    EXPECT_TRUE(again.is_null());
  }
}

TEST(BitVectorValue, InPlaceSetters) {
  for (uint64_t w : {8u, 64u, 65u, 200u}) {
    SCOPED_TRACE(w);
    BitVector bv(w);
    bv.iset(0x1ffu);
    // 0x1ff has nine set bits, so width 8 keeps 0xff and the wider ones keep all of it.
    EXPECT_EQ(bv.to_uint64(), w == 8 ? 0xffu : 0x1ffu);
    bv.iset(BitVector::mk_ones(w));
    EXPECT_TRUE(bv.is_ones());
    // From here each step builds on the last: clearing the top bit of all ones leaves the signed
    // maximum, and flipping it restores all ones before the low bit is tried.
    bv.set_bit(w - 1, false);
    EXPECT_TRUE(bv.is_max_signed());
    EXPECT_FALSE(bv.msb());
    bv.flip_bit(w - 1);
    EXPECT_TRUE(bv.is_ones());
    bv.set_bit(0, false);
    EXPECT_FALSE(bv.lsb());
    EXPECT_FALSE(bv.bit(0));
    EXPECT_TRUE(bv.bit(1));
    bv.flip_bit(0);
    EXPECT_TRUE(bv.lsb());
    EXPECT_EQ(bv.size(), w);
  }
}

/* --- Strings ------------------------------------------------------------- */

TEST(BitVectorString, ReadAndPrint) {
  struct Case {
    uint64_t w;
    const char *text;
    uint32_t base;
    // Expected base 2 text, or nullptr where the value is compared without its text.
    const char *bin;
  };
  std::vector<Case> cases = {
      {8, "255", 10, "11111111"},
      {8, "256", 10, "00000000"},
      {8, "-1", 10, "11111111"},
      {8, "-128", 10, "10000000"},
      {8, "101", 2, "00000101"},
      {8, "0000000000101", 2, "00000101"},
      {8, "aB", 16, "10101011"},
      {4, "ff", 16, "1111"},
      {1, "1", 2, "1"},
      {64, "18446744073709551615", 10, nullptr},
      {64, "-9223372036854775808", 10, nullptr},
      {65, "18446744073709551616", 10, nullptr},
      {65, "-1", 10, nullptr},
  };
  for (const Case &c : cases) {
    BitVector bv(c.w, c.text, c.base);
    mpz_class v(c.text, static_cast<int>(c.base));
    // GMP parses the same text independently. The floor remainder is nonnegative even for negative
    // input, so -128 at width 8 becomes 128, matching the unsigned reading of the vector.
    mpz_fdiv_r_2exp(v.get_mpz_t(), v.get_mpz_t(), c.w);
    EXPECT_EQ(bv.to_mpz(), v) << c.text;
    if (c.bin) {
      EXPECT_EQ(bv.str(2), c.bin) << c.text;
    }
  }
  BitVector m(100, "-1", 10);
  EXPECT_TRUE(m.is_ones());
}

TEST(BitVectorString, Printing) {
  // Base 2 pads with zeros to the full width, while bases 10 and 16 drop leading zeros and print
  // zero as a single digit.
  EXPECT_EQ(BitVector::from_ui(8, 5).str(2), "00000101");
  EXPECT_EQ(BitVector::from_ui(8, 5).str(10), "5");
  EXPECT_EQ(BitVector::from_ui(8, 5).str(16), "5");
  EXPECT_EQ(BitVector::from_ui(12, 0xabc).str(16), "abc");
  EXPECT_EQ(BitVector::from_ui(8, 0).str(16), "0");
  EXPECT_EQ(BitVector::from_ui(8, 0).str(10), "0");
  EXPECT_EQ(BitVector::from_ui(65, 1).str(2), repeat_char('0', 64) + "1");
  EXPECT_EQ(BitVector::from_ui(65, 0).str(16), "0");
  EXPECT_EQ(BitVector::mk_ones(64).str(10), "18446744073709551615");
  EXPECT_EQ(BitVector::mk_ones(65).str(10), "36893488147419103231");
  EXPECT_EQ(BitVector::mk_min_signed(128).str(16), "8" + repeat_char('0', 31));
  std::ostringstream out;
  // Streaming uses the padded base 2 form.
  out << BitVector::from_ui(4, 6);
  EXPECT_EQ(out.str(), "0110");
}

// Bases other than 10 and 16 print as base 2 on both representations.
TEST(BitVectorString, OtherBasesPrintAsBinary) {
  for (uint64_t w : {8u, 64u, 65u, 130u}) {
    // Shifting right by 3 puts three zeros on top, 00011111 at width 8, so the size check below
    // also proves that the padding is there.
    BitVector bv = BitVector::mk_ones(w).bvshr(3);
    for (uint32_t base : {0u, 1u, 3u, 8u, 36u, 62u, 63u, 1000u}) {
      EXPECT_EQ(bv.str(base), bv.str(2)) << w << " base " << base;
    }
    EXPECT_EQ(bv.str(2).size(), w);
  }
}

TEST(BitVectorString, RoundTrips) {
  RNG rng(17);
  // Runs past 64 and 128 bits, so text of one, two and three words is read back. Each width gets
  // all ones, zero and two random values.
  for (uint64_t w = 1; w <= 140; ++w) {
    for (int i = 0; i < 4; ++i) {
      BitVector bv(w, rng);
      if (i == 0)
        bv = BitVector::mk_ones(w);
      if (i == 1)
        bv = BitVector::mk_zero(w);
      for (uint32_t base : {2u, 10u, 16u}) {
        std::string s = bv.str(base);
        EXPECT_EQ(BitVector(w, s, base), bv) << w << " " << s;
      }
      // The signed decimal reading comes back through a leading '-'.
      mpz_class sv = bv.to_mpz(true);
      // At width 8, all ones reads as -1 when signed; parsing "-1" must lead back to the same
      // bits.
      EXPECT_EQ(BitVector(w, sv.get_str(10), 10), bv) << w << " " << sv;
    }
  }
}

TEST(BitVectorString, RefusedTexts) {
  struct Case {
    const char *text;
    uint32_t base;
  };
  // Empty text, a lone sign, prefixes, spaces, a plus sign and digits outside the base are
  // refused, and so is a minus sign in bases 2 and 16. Bases 258, 266 and 272 equal 2, 10 and 16
  // modulo 256, so a base cut down to one byte would be accepted by mistake.
  std::vector<Case> cases = {
      {"", 2},    {"", 10},    {"", 16},   {"-", 10},   {"-", 2},
      {"-", 16},  {"12", 2},   {"-1", 2},  {"-ff", 16}, {"0x1f", 16},
      {"0b1", 2}, {" 1", 10},  {"1 ", 10}, {"+1", 10},  {"1a", 10},
      {"g", 16},  {"--1", 10}, {"1-", 10}, {"1", 8},    {"7", 8},
      {"1", 0},   {"1", 3},    {"1", 36},  {"1", 258},  {"1", 266},
      {"1", 272}, {"10", 1},
  };
  for (uint64_t w : {1u, 8u, 64u, 65u, 200u}) {
    for (const Case &c : cases) {
      try {
        BitVector bv(w, c.text, c.base);
        // Reached only if the constructor did not throw.
        ADD_FAILURE() << "accepted '" << c.text << "' in base " << c.base
                      << " at width " << w;
      } catch (const std::invalid_argument &e) {
        // The exception's type and message are the same at every width, so narrow and wide values
        // cannot be told apart by their errors.
        EXPECT_STREQ(e.what(), "stoull");
      } catch (...) {
        ADD_FAILURE() << "other error for '" << c.text << "' base " << c.base
                      << " at width " << w;
      }
    }
  }
}

TEST(BitVectorString, TooLargeForTheWord) {
  // Up to width 64 the magnitude of the number must itself fit a 64-bit word. 2^64 is out of range
  // even though it would reduce to 0 modulo 2^w, and the sign does not change that.
  for (uint64_t w : {1u, 8u, 64u}) {
    for (const char *text : {"18446744073709551616", "-18446744073709551616",
                             "99999999999999999999999999"}) {
      try {
        BitVector bv(w, text, 10);
        ADD_FAILURE() << text << " at width " << w;
      } catch (const std::out_of_range &e) {
        EXPECT_STREQ(e.what(), "stoull");
      }
    }
    try {
      // 17 hex digits of f need 68 bits.
      BitVector bv(w, repeat_char('f', 17), 16);
      ADD_FAILURE() << "17 hex digits at width " << w;
    } catch (const std::out_of_range &e) {
      EXPECT_STREQ(e.what(), "stoull");
    }
  }
  // Wide values reduce silently.
  EXPECT_TRUE(BitVector(65, "18446744073709551616", 10).is_min_signed());
  // The text is 2^65, which is 0 modulo 2^65.
  EXPECT_TRUE(BitVector(65, "36893488147419103232", 10).is_zero());
  // The full word still fits.
  EXPECT_TRUE(BitVector(64, repeat_char('1', 64), 2).is_ones());
  // The magnitude 2^64 - 1 is the largest one accepted. Negated and reduced modulo 256 it is 1.
  EXPECT_TRUE(BitVector(8, "-18446744073709551615", 10).is_one());
}

TEST(BitVectorString, FitsInSize) {
  struct StrCase {
    uint64_t w;
    const char *text;
    uint32_t base;
    bool fits;
  };
  // A text without a sign fits up to 2^w - 1, a negative one down to -2^(w-1): at width 8 the
  // limits are 255 and -128. Leading zeros do not count, so ten binary digits may fit in 2 bits.
  std::vector<StrCase> str_cases = {
      {8, "255", 10, true},
      {8, "256", 10, false},
      {8, "-128", 10, true},
      {8, "-129", 10, false},
      {8, "-0", 10, true},
      {1, "-1", 10, true},
      {1, "-2", 10, false},
      {2, "0000000011", 2, true},
      {2, "0000000100", 2, false},
      {1, "0001", 2, true},
      {8, "ff", 16, true},
      {8, "100", 16, false},
      {64, "18446744073709551615", 10, true},
      {64, "18446744073709551616", 10, false},
      {64, "-9223372036854775808", 10, true},
      {64, "-9223372036854775809", 10, false},
      {65, "18446744073709551616", 10, true},
      {65, "-18446744073709551616", 10, true},
      {65, "-18446744073709551617", 10, false},
  };
  for (const StrCase &c : str_cases) {
    EXPECT_EQ(BitVector::fits_in_size(c.w, c.text, c.base), c.fits)
        << c.w << " " << c.text;
  }
  struct IntCase {
    uint64_t w;
    uint64_t v;
    // When true, v is read as a two's complement number. Positive values keep the unsigned limit
    // all the same: 200 fits in 8 bits with the flag set, while -129 does not.
    bool sign;
    bool fits;
  };
  std::vector<IntCase> int_cases = {
      {8, 200, true, true},
      {8, static_cast<uint64_t>(-129), true, false},
      {8, static_cast<uint64_t>(-128), true, true},
      {8, 256, false, false},
      {8, 255, false, true},
      {1, 0, false, true},
      {1, 0, true, true},
      {1, static_cast<uint64_t>(-1), true, true},
      {1, static_cast<uint64_t>(-2), true, false},
      {64, ~uint64_t{0}, false, true},
      {63, ~uint64_t{0}, false, false},
      {64, static_cast<uint64_t>(INT64_MIN), true, true},
      {63, static_cast<uint64_t>(INT64_MIN), true, false},
      {65, static_cast<uint64_t>(INT64_MIN), true, true},
  };
  for (const IntCase &c : int_cases) {
    EXPECT_EQ(BitVector::fits_in_size(c.w, c.v, c.sign), c.fits)
        << c.w << " " << c.v << " " << c.sign;
  }
  mpz_class z = pow2(70);
  // 2^70 has its one set bit at position 70 and so needs 71 bits.
  EXPECT_TRUE(BitVector::fits_in_size(71, z.get_mpz_t()));
  EXPECT_FALSE(BitVector::fits_in_size(70, z.get_mpz_t()));
  mpz_class zero = 0;
  EXPECT_TRUE(BitVector::fits_in_size(1, zero.get_mpz_t()));
}

/* --- Hash, comparison, reading ------------------------------------------- */

TEST(BitVectorValue, Hash) {
  // These constants pin the hash function itself, so any change to how it mixes width and value
  // fails here.
  EXPECT_EQ(BitVector::from_ui(8, 5).hash(), 0x49e3b32071639433u);
  EXPECT_EQ(BitVector::from_ui(1, 0).hash(), 0x0917958d081b072cu);
  EXPECT_EQ(BitVector::from_ui(65, 1).hash(), 0x1039587ee04e25deu);
  EXPECT_EQ(BitVector().hash(), 0u);
  std::hash<BitVector> h;
  BitVector a = make(300, pow2(299) + 3);
  EXPECT_EQ(h(a), a.hash());
  EXPECT_EQ(BitVector(a).hash(), a.hash());
  // The width takes part in the hash.
  EXPECT_NE(BitVector::from_ui(8, 5).hash(), BitVector::from_ui(9, 5).hash());
  std::unordered_set<BitVector> set;
  for (uint64_t w : {1u, 8u, 64u, 65u}) {
    for (uint64_t v = 0; v < 2; ++v)
      set.insert(BitVector::from_ui(w, v));
  }
  // Four widths with two values each make eight distinct members. If equality ignored the width,
  // just two would remain.
  EXPECT_EQ(set.size(), 8u);
  EXPECT_EQ(set.count(BitVector::from_ui(65, 1)), 1u);
}

TEST(BitVectorValue, Compare) {
  BitVector a8 = BitVector::from_ui(8, 0x80), b8 = BitVector::from_ui(8, 0x7f);
  BitVector c16 = BitVector::from_ui(16, 0x80);
  // Values of different width compare as -1 in both directions. The result says that they differ
  // and gives no order, so mixed widths must not be sorted with compare().
  EXPECT_EQ(a8.compare(c16), -1);
  EXPECT_EQ(c16.compare(a8), -1);
  EXPECT_EQ(a8.signed_compare(c16), -1);
  EXPECT_EQ(c16.signed_compare(a8), -1);
  EXPECT_NE(a8, c16);
  // 0x80 is -128 when signed and 128 when unsigned, so the two comparisons with 0x7f have opposite
  // results.
  EXPECT_EQ(a8.signed_compare(b8), -1);
  EXPECT_EQ(b8.signed_compare(a8), 1);
  EXPECT_EQ(a8.compare(b8), 1);
  EXPECT_EQ(b8.compare(a8), -1);
  EXPECT_EQ(a8.compare(a8), 0);
  EXPECT_EQ(a8.signed_compare(BitVector::from_ui(8, 0x80)), 0);
  for (uint64_t w : {64u, 65u, 200u}) {
    BitVector min = BitVector::mk_min_signed(w),
              max = BitVector::mk_max_signed(w);
    BitVector ones = BitVector::mk_ones(w);
    // The same reversal at and above the word size: the signed minimum has the top bit set and is
    // the larger pattern when read as unsigned.
    EXPECT_GT(min.compare(max), 0);
    EXPECT_LT(min.signed_compare(max), 0);
    EXPECT_LT(ones.signed_compare(BitVector::mk_zero(w)), 0);
    EXPECT_GT(ones.compare(BitVector::mk_zero(w)), 0);
    EXPECT_LT(min.signed_compare(ones), 0);
    EXPECT_EQ(ones.compare(BitVector::from_si(w, -1)), 0);
  }
}

TEST(BitVectorValue, Counts) {
  struct Case {
    uint64_t w;
    mpz_class v;
    // Trailing zeros, trailing ones, leading zeros, leading ones. A count over uniform bits is the
    // full width, as with zero at width 100, and not the word size.
    uint64_t tz, to, lz, lo;
  };
  std::vector<Case> cases = {
      {8, 1, 0, 1, 7, 0},
      {8, 0xf0, 4, 0, 0, 4},
      {8, 0, 8, 0, 8, 0},
      {8, 0xff, 0, 8, 0, 8},
      {100, 1, 0, 1, 99, 0},
      {100, 0, 100, 0, 100, 0},
      {100, pow2(100) - 1, 0, 100, 0, 100},
      {64, pow2(64) - 1, 0, 64, 0, 64},
      {64, 0, 64, 0, 64, 0},
      {64, pow2(63), 63, 0, 0, 1},
      {65, pow2(64), 64, 0, 0, 1},
      {65, pow2(64) - 1, 0, 64, 1, 0},
      {128, pow2(64), 64, 0, 63, 0},
      {128, pow2(128) - pow2(64), 64, 0, 0, 64},
      {130, pow2(130) - 2, 1, 0, 0, 129},
  };
  for (const Case &c : cases) {
    BitVector bv = make(c.w, c.v);
    SCOPED_TRACE(std::to_string(c.w) + " " + c.v.get_str(16));
    EXPECT_EQ(bv.count_trailing_zeros(), c.tz);
    EXPECT_EQ(bv.count_trailing_ones(), c.to);
    EXPECT_EQ(bv.count_leading_zeros(), c.lz);
    EXPECT_EQ(bv.count_leading_ones(), c.lo);
    // The argument names the kind of bit: true counts leading zeros, false leading ones.
    EXPECT_EQ(bv.count_leading(true), c.lz);
    EXPECT_EQ(bv.count_leading(false), c.lo);
  }
  // Against a bit-by-bit count on random values.
  RNG rng(5);
  for (uint64_t w : {1u, 5u, 63u, 64u, 65u, 127u, 128u, 129u, 300u}) {
    for (int i = 0; i < 30; ++i) {
      // Draws bits from a random position upward and leaves those below it 0, which produces long
      // runs of trailing zeros. Inverting every second value turns them into runs of trailing
      // ones.
      BitVector bv(w, rng, w, rng.pick<uint64_t>(0, w));
      if (i % 2)
        bv.ibvnot();
      uint64_t tz = 0, to = 0, lz = 0, lo = 0;
      // The bound on the index comes first, so a value of all zeros stops at w and no bit outside
      // the vector is read.
      while (tz < w && !bv.bit(tz))
        ++tz;
      while (to < w && bv.bit(to))
        ++to;
      while (lz < w && !bv.bit(w - 1 - lz))
        ++lz;
      while (lo < w && bv.bit(w - 1 - lo))
        ++lo;
      EXPECT_EQ(bv.count_trailing_zeros(), tz) << bv;
      EXPECT_EQ(bv.count_trailing_ones(), to) << bv;
      EXPECT_EQ(bv.count_leading_zeros(), lz) << bv;
      EXPECT_EQ(bv.count_leading_ones(), lo) << bv;
    }
  }
}

TEST(BitVectorValue, ShiftIsUint64) {
  uint64_t res = 7;
  // The answer depends on the value, not on the width: 2^64 is the first amount that does not fit,
  // while 2^64 - 1 in the same 128 bits does.
  EXPECT_FALSE(make(128, pow2(64)).shift_is_uint64(&res));
  EXPECT_TRUE(make(128, pow2(64) - 1).shift_is_uint64(&res));
  EXPECT_EQ(res, ~uint64_t{0});
  // A further call overwrites the earlier result, so a write that was left out would show as a
  // stale value.
  EXPECT_TRUE(BitVector::mk_zero(200).shift_is_uint64(&res));
  EXPECT_EQ(res, 0u);
  EXPECT_TRUE(BitVector::from_ui(8, 200).shift_is_uint64(&res));
  EXPECT_EQ(res, 200u);
  EXPECT_TRUE(BitVector::mk_ones(64).shift_is_uint64(&res));
  EXPECT_EQ(res, ~uint64_t{0});
  EXPECT_FALSE(BitVector::mk_ones(65).shift_is_uint64(&res));
  EXPECT_TRUE(BitVector::from_ui(65, 12345).shift_is_uint64(&res));
  EXPECT_EQ(res, 12345u);
}

TEST(BitVectorValue, ToIntegers) {
  // The signed reading subtracts 2^w when the top bit is set: 255 - 256 = -1.
  EXPECT_EQ(BitVector::from_ui(8, 0xff).to_mpz(true), -1);
  EXPECT_EQ(BitVector::from_ui(8, 0xff).to_mpz(false), 255);
  EXPECT_EQ(BitVector::from_ui(8, 0x7f).to_mpz(true), 127);
  EXPECT_EQ(BitVector::mk_min_signed(64).to_mpz(true), -pow2(63));
  EXPECT_EQ(BitVector::mk_ones(64).to_mpz(), pow2(64) - 1);
  EXPECT_EQ(BitVector::mk_min_signed(65).to_mpz(true), -pow2(64));
  EXPECT_EQ(BitVector::mk_ones(200).to_mpz(true), -1);
  EXPECT_EQ(BitVector::mk_ones(200).to_mpz(), pow2(200) - 1);
  EXPECT_EQ(BitVector::mk_max_signed(200).to_mpz(true), pow2(199) - 1);
  // A single set bit is its own sign bit, hence -1.
  EXPECT_EQ(BitVector::mk_ones(1).to_mpz(true), -1);
  // to_uint64() yields the low 64 bits of a wider value, so 2^80 vanishes and 9 remains.
  EXPECT_EQ(make(100, pow2(80) + 9).to_uint64(), 9u);
  EXPECT_EQ(make(100, pow2(80) + 9).to_uint64(true), 9u);
  EXPECT_EQ(mpz_cmp(make(100, pow2(80)).gmp_value(), pow2(80).get_mpz_t()), 0);
}

TEST(BitVectorValue, Predicates) {
  struct Case {
    uint64_t w;
    mpz_class v;
    // The columns follow the order of the checks below. t and f demand width 1, so a 2-bit 1 is
    // one but not true. At width 1 the value 1 is at once true, one, ones, the signed minimum and
    // a power of two, and 0 is the signed maximum. Zero is not a power of two.
    bool t, f, zero, one, ones, min, max, pow2;
  };
  std::vector<Case> cases = {
      {1, 0, false, true, true, false, false, false, true, false},
      {1, 1, true, false, false, true, true, true, false, true},
      {2, 1, false, false, false, true, false, false, true, true},
      {2, 2, false, false, false, false, false, true, false, true},
      {8, 0x7f, false, false, false, false, false, false, true, false},
      {8, 0x80, false, false, false, false, false, true, false, true},
      {8, 0xff, false, false, false, false, true, false, false, false},
      {64, pow2(63), false, false, false, false, false, true, false, true},
      {64, pow2(63) - 1, false, false, false, false, false, false, true, false},
      {64, pow2(64) - 1, false, false, false, false, true, false, false, false},
      {65, 0, false, false, true, false, false, false, false, false},
      {65, 1, false, false, false, true, false, false, false, true},
      {65, pow2(64), false, false, false, false, false, true, false, true},
      {65, pow2(64) - 1, false, false, false, false, false, false, true, false},
      {65, pow2(65) - 1, false, false, false, false, true, false, false, false},
      {100, pow2(70) + 1, false, false, false, false, false, false, false,
       false},
  };
  for (const Case &c : cases) {
    BitVector bv = make(c.w, c.v);
    SCOPED_TRACE(std::to_string(c.w) + " " + c.v.get_str(16));
    EXPECT_EQ(bv.is_true(), c.t);
    EXPECT_EQ(bv.is_false(), c.f);
    EXPECT_EQ(bv.is_zero(), c.zero);
    EXPECT_EQ(bv.is_one(), c.one);
    EXPECT_EQ(bv.is_ones(), c.ones);
    EXPECT_EQ(bv.is_min_signed(), c.min);
    EXPECT_EQ(bv.is_max_signed(), c.max);
    EXPECT_EQ(bv.is_power_of_two(), c.pow2);
  }
}

/* --- Random values ------------------------------------------------------- */

TEST(BitVectorRandom, SameSeedSameValues) {
  for (uint64_t w : {1u, 7u, 63u, 64u, 65u, 128u, 1000u}) {
    // Each generator serves one side of the comparisons, so both stay in step only if a
    // constructor draws equally often for equal arguments.
    RNG r1(42), r2(42);
    BitVector lo = BitVector::mk_one(w), hi = BitVector::mk_max_signed(w);
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(BitVector(w, r1), BitVector(w, r2)) << w;
      EXPECT_EQ(BitVector(w, r1, lo, hi), BitVector(w, r2, lo, hi)) << w;
      EXPECT_EQ(BitVector(w, r1, w, w / 2), BitVector(w, r2, w, w / 2)) << w;
    }
  }
}

TEST(BitVectorRandom, UnboundedCoversTheWidth) {
  for (uint64_t w : {1u, 3u, 64u, 65u, 200u}) {
    RNG rng(3);
    bool top = false, bottom = false;
    for (int i = 0; i < 200; ++i) {
      BitVector bv(w, rng);
      ASSERT_EQ(bv.size(), w);
      // Over 200 draws the highest and the lowest bit must each appear as 1 at least once, which
      // fails if the random bits stop short of the width.
      top |= bv.msb();
      bottom |= bv.lsb();
    }
    EXPECT_TRUE(top && bottom) << w;
  }
}

TEST(BitVectorRandom, BoundsRespected) {
  RNG rng(7);
  for (uint64_t w : {4u, 8u, 63u, 64u, 65u, 128u, 300u}) {
    // Both bounds are inclusive. The third range crosses the signed boundary, where a signed
    // comparison would take the lower bound for the larger, and the last holds a single value.
    std::vector<std::pair<BitVector, BitVector>> ranges = {
        {BitVector::mk_zero(w), BitVector::mk_ones(w)},
        {BitVector::mk_one(w), BitVector::from_ui(w, 3)},
        {BitVector::mk_max_signed(w).bvdec(), BitVector::mk_ones(w)},
        {BitVector::from_ui(w, 5), BitVector::from_ui(w, 5)},
    };
    for (auto &[lo, hi] : ranges) {
      for (int i = 0; i < 50; ++i) {
        BitVector bv(w, rng, lo, hi, false);
        ASSERT_EQ(bv.size(), w);
        ASSERT_GE(bv.compare(lo), 0) << bv;
        ASSERT_LE(bv.compare(hi), 0) << bv;
        BitVector is(w);
        // iset() draws into an existing value and has to respect the same bounds as the
        // constructor.
        is.iset(rng, lo, hi);
        ASSERT_GE(is.compare(lo), 0);
        ASSERT_LE(is.compare(hi), 0);
      }
    }
    // Signed ranges, also across zero.
    std::vector<std::pair<BitVector, BitVector>> sranges = {
        {BitVector::mk_min_signed(w), BitVector::mk_max_signed(w)},
        {BitVector::from_si(w, -2), BitVector::from_si(w, 1)},
        {BitVector::mk_min_signed(w), BitVector::mk_min_signed(w).bvinc()},
        {BitVector::from_si(w, -1), BitVector::from_si(w, -1)},
    };
    for (auto &[lo, hi] : sranges) {
      for (int i = 0; i < 50; ++i) {
        BitVector bv(w, rng, lo, hi, true);
        ASSERT_EQ(bv.size(), w);
        ASSERT_GE(bv.signed_compare(lo), 0) << bv;
        ASSERT_LE(bv.signed_compare(hi), 0) << bv;
      }
    }
  }
}

TEST(BitVectorRandom, SignedRangeAcrossZero) {
  RNG rng(11);
  std::set<uint64_t> seen;
  for (int i = 0; i < 400; ++i) {
    BitVector bv(4, rng, BitVector::from_si(4, -2), BitVector::from_si(4, 1),
                 true);
    seen.insert(bv.to_uint64());
  }
  // -2 and -1 are 14 and 15 in 4 bits. Equality of the sets means that all four values were drawn
  // and nothing else was.
  EXPECT_EQ(seen, (std::set<uint64_t>{14, 15, 0, 1}));
}

// With both ranges given, both are drawn from.
TEST(BitVectorRandom, TwoRanges) {
  for (uint64_t w : {8u, 64u, 100u}) {
    RNG rng(23);
    BitVector lo0 = BitVector::from_ui(w, 1), hi0 = BitVector::from_ui(w, 2);
    BitVector lo1 = BitVector::from_ui(w, 10), hi1 = BitVector::from_ui(w, 11);
    std::set<uint64_t> seen;
    for (int i = 0; i < 200; ++i) {
      BitVector bv(w, rng, lo0, hi0, lo1, hi1);
      // The gap between the ranges matters: a draw from 1 to 11 as one range would put values such
      // as 5 into the set.
      seen.insert(bv.to_uint64());
    }
    EXPECT_EQ(seen, (std::set<uint64_t>{1, 2, 10, 11})) << w;
    // An absent range leaves the other.
    for (int i = 0; i < 50; ++i) {
      // A pair of null values marks a range as absent.
      uint64_t v0 =
          BitVector(w, rng, BitVector(), BitVector(), lo1, hi1).to_uint64();
      EXPECT_TRUE(v0 == 10 || v0 == 11) << v0;
      uint64_t v1 =
          BitVector(w, rng, lo0, hi0, BitVector(), BitVector()).to_uint64();
      EXPECT_TRUE(v1 == 1 || v1 == 2) << v1;
    }
    // Signed ranges.
    BitVector slo = BitVector::from_si(w, -3), shi = BitVector::from_si(w, -2);
    std::set<int64_t> sseen;
    for (int i = 0; i < 200; ++i) {
      BitVector bv(w, rng, slo, shi, lo1, hi1, true);
      // Signed conversion brings the patterns back to small integers, so the same expected set
      // serves all widths.
      sseen.insert(bv.to_mpz(true).get_si());
    }
    EXPECT_EQ(sseen, (std::set<int64_t>{-3, -2, 10, 11})) << w;
    // Same seed, same draws.
    RNG r1(5), r2(5);
    for (int i = 0; i < 20; ++i) {
      EXPECT_EQ(BitVector(w, r1, lo0, hi0, lo1, hi1),
                BitVector(w, r2, lo0, hi0, lo1, hi1));
    }
  }
}

TEST(BitVectorRandom, BitRange) {
  RNG rng(13);
  struct Case {
    // The range includes lo and excludes hi, so equal bounds describe an empty range and the value
    // must be 0.
    uint64_t w, hi, lo;
  };
  for (const Case &c : std::vector<Case>{{8, 6, 2},
                                         {8, 8, 0},
                                         {8, 0, 0},
                                         {64, 64, 0},
                                         {64, 64, 63},
                                         {64, 64, 64},
                                         {64, 10, 3},
                                         {65, 65, 64},
                                         {100, 70, 60},
                                         {200, 150, 3}}) {
    mpz_class any_set = 0;
    for (int i = 0; i < 60; ++i) {
      BitVector bv(c.w, rng, c.hi, c.lo);
      ASSERT_EQ(bv.size(), c.w);
      for (uint64_t b = 0; b < c.w; ++b) {
        // Bits outside the range must be 0 in each single draw, not just in the union below.
        if (b < c.lo || b >= c.hi) {
          ASSERT_FALSE(bv.bit(b)) << b;
        }
      }
      any_set |= bv.to_mpz();
    }
    // Every position of the range was drawn as 1 at least once.
    mpz_class range = pow2(c.hi) - pow2(c.lo);
    EXPECT_EQ(any_set, range) << c.w << " " << c.hi << ":" << c.lo;
  }
}

/* --- Worked cases of the operations -------------------------------------- */

struct OpCase {
  const char *what;
  std::function<BitVector()> compute;
  BitVector expected;
};

BitVector u8(uint64_t v) {
  return BitVector::from_ui(8, v);
}
// Takes a signed number, so s8(-3) is the pattern 253.
BitVector s8(int64_t v) {
  return BitVector::from_si(8, v);
}
BitVector u1(uint64_t v) {
  return BitVector::from_ui(1, v);
}

TEST(BitVectorOps, WorkedCases) {
  // 10000001 rotated left by 1 is 00000011. Amounts reduce modulo 8: 9 acts as 1, and a right
  // rotation by 255 is one by 7, the same as one to the left.
  BitVector x81 = u8(0x81);
  // Some results worth tracing: 3 * 171 = 513 is 1 modulo 256, so 171 is the inverse of 3. The
  // 1-bit product of 1 and 1 fits when unsigned, but signed it is -1 * -1 = 1, above the maximum
  // 0. Extending 2^59 + 1 from 60 to 70 bits adds 2^70 - 2^60, which gives 2^70 - 2^59 + 1.
  std::vector<OpCase> cases = {
      {"200 udiv 0", [] { return u8(200).bvudiv(u8(0)); }, u8(255)},
      {"200 urem 0", [] { return u8(200).bvurem(u8(0)); }, u8(200)},
      {"255 + 1", [] { return u8(255).bvadd(u8(1)); }, u8(0)},
      {"255 uaddo 1", [] { return u8(255).bvuaddo(u8(1)); }, u1(1)},
      {"0 - 1", [] { return u8(0).bvsub(u8(1)); }, u8(255)},
      {"0 usubo 1", [] { return u8(0).bvusubo(u8(1)); }, u1(1)},
      {"inc 255", [] { return u8(255).bvinc(); }, u8(0)},
      {"dec 0", [] { return u8(0).bvdec(); }, u8(255)},
      {"neg 0", [] { return u8(0).bvneg(); }, u8(0)},
      {"neg 128", [] { return u8(128).bvneg(); }, u8(128)},
      {"nego 128", [] { return u8(128).bvnego(); }, u1(1)},
      {"-7 sdiv 2", [] { return s8(-7).bvsdiv(s8(2)); }, s8(-3)},
      {"-7 srem 2", [] { return s8(-7).bvsrem(s8(2)); }, s8(-1)},
      {"-7 smod 2", [] { return s8(-7).bvsmod(s8(2)); }, s8(1)},
      {"7 smod -2", [] { return s8(7).bvsmod(s8(-2)); }, s8(-1)},
      {"-8 sdiv 0", [] { return s8(-8).bvsdiv(s8(0)); }, s8(1)},
      {"8 sdiv 0", [] { return s8(8).bvsdiv(s8(0)); }, s8(-1)},
      {"-8 srem 0", [] { return s8(-8).bvsrem(s8(0)); }, s8(-8)},
      {"-8 smod 0", [] { return s8(-8).bvsmod(s8(0)); }, s8(-8)},
      {"-128 sdiv -1", [] { return s8(-128).bvsdiv(s8(-1)); }, s8(-128)},
      {"-128 sdivo -1", [] { return s8(-128).bvsdivo(s8(-1)); }, u1(1)},
      {"127 saddo 1", [] { return s8(127).bvsaddo(s8(1)); }, u1(1)},
      {"-128 ssubo 1", [] { return s8(-128).bvssubo(s8(1)); }, u1(1)},
      {"16 umulo 16", [] { return u8(16).bvumulo(u8(16)); }, u1(1)},
      {"16 smulo 16", [] { return u8(16).bvsmulo(u8(16)); }, u1(1)},
      {"1-bit umulo", [] { return u1(1).bvumulo(u1(1)); }, u1(0)},
      {"1-bit smulo", [] { return u1(1).bvsmulo(u1(1)); }, u1(1)},
      {"-1 smulo -1", [] { return s8(-1).bvsmulo(s8(-1)); }, u1(0)},
      {"1 shl 7", [] { return u8(1).bvshl(7); }, u8(128)},
      {"1 shl 8", [] { return u8(1).bvshl(8); }, u8(0)},
      {"128 ashr 7", [] { return u8(128).bvashr(7); }, u8(255)},
      {"128 ashr 8", [] { return u8(128).bvashr(8); }, u8(255)},
      {"128 ashr 100", [] { return u8(128).bvashr(100); }, u8(255)},
      {"64 ashr 100", [] { return u8(64).bvashr(100); }, u8(0)},
      {"128 ashr bv 100", [] { return u8(128).bvashr(u8(100)); }, u8(255)},
      {"roli 1", [=] { return x81.bvroli(1); }, u8(0x03)},
      {"roli 9", [=] { return x81.bvroli(9); }, u8(0x03)},
      {"roli 8", [=] { return x81.bvroli(8); }, u8(0x81)},
      {"rori 1", [=] { return x81.bvrori(1); }, u8(0xc0)},
      {"rol bv 9", [=] { return x81.bvrol(u8(9)); }, u8(0x03)},
      {"ror bv 255", [=] { return x81.bvror(u8(255)); }, u8(0x03)},
      {"zext 0", [] { return u8(0xab).bvzext(0); }, u8(0xab)},
      {"sext 0x80", [] { return u8(0x80).bvsext(8); },
       BitVector::from_ui(16, 0xff80)},
      {"sext 0x7f", [] { return u8(0x7f).bvsext(8); },
       BitVector::from_ui(16, 0x007f)},
      {"sext 60 by 10",
       [] { return BitVector::mk_min_signed(60).bvinc().bvsext(10); },
       make(70, pow2(70) - pow2(59) + 1)},
      {"extract 7:0", [] { return u8(0xa5).bvextract(7, 0); }, u8(0xa5)},
      {"extract 0:0", [] { return u8(0xa5).bvextract(0, 0); }, u1(1)},
      {"extract 99:64",
       [] { return make(100, pow2(99) + pow2(64) + 5).bvextract(99, 64); },
       BitVector::from_ui(36, (uint64_t{1} << 35) + 1)},
      {"concat ab cd", [] { return u8(0xab).bvconcat(u8(0xcd)); },
       BitVector::from_ui(16, 0xabcd)},
      {"concat 40 40",
       [] {
         // Two operands that each fit a word give an 80-bit result that does not.
         return BitVector::from_ui(40, 3).bvconcat(BitVector::from_ui(40, 5));
       },
       make(80, mpz_class(3) * pow2(40) + 5)},
      {"repeat 2 x3", [] { return BitVector::from_ui(2, 2).bvrepeat(3); },
       BitVector::from_ui(6, 42)},
      {"modinv 3", [] { return u8(3).bvmodinv(); }, u8(171)},
      {"modinv 5", [] { return u8(5).bvmodinv(); }, u8(205)},
      {"modinv 1-bit", [] { return u1(1).bvmodinv(); }, u1(1)},
      {"modinv 64-bit 3", [] { return BitVector::from_ui(64, 3).bvmodinv(); },
       BitVector::from_ui(64, 0xaaaaaaaaaaaaaaabu)},
      {"modinv 65-bit 3", [] { return BitVector::from_ui(65, 3).bvmodinv(); },
       BitVector::from_ui(65, 0xaaaaaaaaaaaaaaabu)},
      {"3 * 171", [] { return u8(3).bvmul(u8(171)); }, u8(1)},
      {"3 pow 5",
       [] {
         mpz_class e = 5;
         return u8(3).bvpow(e.get_mpz_t());
       },
       u8(243)},
      {"2 pow 8",
       [] {
         // 2^8 = 256 is reduced to 0 at width 8.
         mpz_class e = 8;
         return u8(2).bvpow(e.get_mpz_t());
       },
       u8(0)},
      {"x pow 0",
       [] {
         mpz_class e = 0;
         return u8(77).bvpow(e.get_mpz_t());
       },
       u8(1)},
      {"3 pow 2^70 (64 bits)",
       [] {
         // The exponent itself exceeds 64 bits. An odd number raised to 2^62 is 1 modulo 2^64, and
         // 2^70 is a multiple of that exponent, hence the result 1.
         mpz_class e = pow2(70);
         return BitVector::from_ui(64, 3).bvpow(e.get_mpz_t());
       },
       BitVector::from_ui(64, 1)},
      {"redxor 0111", [] { return BitVector::from_ui(4, 7).bvredxor(); },
       u1(1)},
      {"redor 0", [] { return u8(0).bvredor(); }, u1(0)},
      {"redand ones", [] { return u8(255).bvredand(); }, u1(1)},
      {"implies 1 0", [] { return u1(1).bvimplies(u1(0)); }, u1(0)},
      {"implies 0 0", [] { return u1(0).bvimplies(u1(0)); }, u1(1)},
      {"implies 0 1", [] { return u1(0).bvimplies(u1(1)); }, u1(1)},
      {"implies 1 1", [] { return u1(1).bvimplies(u1(1)); }, u1(1)},
      {"ite 1", [] { return BitVector::bvite(u1(1), u8(1), u8(2)); }, u8(1)},
      {"ite 0", [] { return BitVector::bvite(u1(0), u8(1), u8(2)); }, u8(2)},
      {"ite wide cond",
       [] { return BitVector::bvite(BitVector::from_ui(2, 1), u8(1), u8(2)); },
       u8(2)},
      // Word products need 128 bits to test for overflow.
      {"64-bit 2^32 umulo 2^32",
       [] {
         return BitVector::from_ui(64, uint64_t{1} << 32)
             .bvumulo(BitVector::from_ui(64, uint64_t{1} << 32));
       },
       u1(1)},
      {"64-bit 2^32 umulo 2^32-1",
       [] {
         // The product is 2^64 - 2^32, just inside the word, whereas the case above reaches 2^64
         // exactly.
         return BitVector::from_ui(64, uint64_t{1} << 32)
             .bvumulo(BitVector::from_ui(64, (uint64_t{1} << 32) - 1));
       },
       u1(0)},
      {"64-bit 2^32 smulo 2^31",
       [] {
         // 2^63 is one more than the signed maximum of 64 bits.
         return BitVector::from_ui(64, uint64_t{1} << 32)
             .bvsmulo(BitVector::from_ui(64, uint64_t{1} << 31));
       },
       u1(1)},
      {"64-bit -2^32 smulo 2^31",
       [] {
         // -2^63 is exactly the signed minimum, so the negative product of the same magnitude does
         // not overflow.
         return BitVector::from_si(64, -(int64_t{1} << 32))
             .bvsmulo(BitVector::from_ui(64, uint64_t{1} << 31));
       },
       u1(0)},
      {"64-bit min smulo -1",
       [] {
         return BitVector::mk_min_signed(64).bvsmulo(BitVector::mk_ones(64));
       },
       u1(1)},
      {"64-bit min sdiv -1",
       [] {
         // The true quotient 2^63 wraps back to the minimum. The same division on int64_t is
         // undefined in C++, so it cannot be handed to the machine type unchecked.
         return BitVector::mk_min_signed(64).bvsdiv(BitVector::mk_ones(64));
       },
       BitVector::mk_min_signed(64)},
      {"64-bit min srem -1",
       [] {
         // The remainder is 0, although INT64_MIN % -1 is just as undefined in C++ as the
         // quotient.
         return BitVector::mk_min_signed(64).bvsrem(BitVector::mk_ones(64));
       },
       BitVector::mk_zero(64)},
      {"64-bit min smod -1",
       [] {
         return BitVector::mk_min_signed(64).bvsmod(BitVector::mk_ones(64));
       },
       BitVector::mk_zero(64)},
      {"65-bit min sdiv -1",
       [] {
         // The same boundary one bit beyond the word, where the wrapped quotient is 2^64 at width
         // 65.
         return BitVector::mk_min_signed(65).bvsdiv(BitVector::mk_ones(65));
       },
       BitVector::mk_min_signed(65)},
  };
  for (const OpCase &c : cases) {
    BitVector got = c.compute();
    EXPECT_EQ(got, c.expected)
        << c.what << ": got " << got << " (width " << got.size() << ")";
  }
}

// The receiver may be any operand of the explicit in-place forms.
TEST(BitVectorOps, ReceiverAliasesOperand) {
  for (uint64_t w : {8u, 64u, 65u, 128u}) {
    BitVector a = BitVector::from_si(w, -77), b = BitVector::from_ui(w, 10);
    // Expected results come from the plain forms on a and b, which no call below modifies. The
    // signed modulo of -77 and 10 is 3.
    BitVector sum = a.bvadd(b), mod = a.bvsmod(b);
    BitVector r(b);
    EXPECT_EQ(r.ibvadd(a, r), sum) << w;
    BitVector s(a);
    EXPECT_EQ(s.ibvsmod(s, b), mod) << w;
    BitVector t(b);
    EXPECT_EQ(t.ibvsmod(a, t), mod) << w;
    BitVector c(a);
    // The receiver is both operands and doubles in width, so at 64 bits it also outgrows its word
    // while it is being read.
    EXPECT_EQ(c.ibvconcat(c, c), a.bvconcat(a)) << w;
    BitVector e(a);
    EXPECT_EQ(e.ibvextract(e, w - 1, 1), a.bvextract(w - 1, 1)) << w;
    BitVector z(a);
    // Adding 70 bits takes each of these widths past 64, from 8 to 78 for instance.
    EXPECT_EQ(z.ibvsext(z, 70), a.bvsext(70)) << w;
    BitVector q(a), rem(b);
    BitVector eq, er;
    a.bvudivurem(b, &eq, &er);
    // Quotient and remainder are written crosswise into the operands, so afterwards rem holds the
    // quotient and q the remainder, as the checks below expect.
    q.bvudivurem(rem, &rem, &q);
    EXPECT_EQ(rem, eq) << w;
    EXPECT_EQ(q, er) << w;
  }
}

// A rotation by a multiple of the width still gives the receiver the
// operand's width and value.
TEST(BitVectorOps, RotateByMultipleOfWidth) {
  BitVector a = make(128, pow2(127) + pow2(3) + 1);
  for (BitVector r : {BitVector(), BitVector(8), BitVector(300)}) {
    // 256 is twice the width, so no bit moves. A shortcut for this case must still copy the
    // operand; otherwise the receiver would keep its old width of 0, 8 or 300.
    EXPECT_EQ(r.ibvroli(a, 256), a);
    EXPECT_EQ(r.size(), 128u);
  }
  for (BitVector r : {BitVector(), BitVector(8), BitVector(300)}) {
    EXPECT_EQ(r.ibvrori(a, 0), a);
    EXPECT_EQ(r.size(), 128u);
  }
}

// Shift amounts at or beyond 64 on both representations and at both sides
// of the word boundary: no shift of a word by 64 or more, no huge GMP shift.
TEST(BitVectorOps, HugeShiftAmounts) {
  std::vector<uint64_t> amounts = {64,
                                   65,
                                   127,
                                   128,
                                   uint64_t{1} << 32,
                                   uint64_t{1} << 63,
                                   ~uint64_t{0} - 1,
                                   ~uint64_t{0}};
  for (uint64_t w : {1u, 2u, 63u, 64u, 65u, 128u, 129u}) {
    // The top and the bottom bit are both set, so a bit lost at either end or a missing sign fill
    // changes the result. At width 1 the two coincide.
    BitVector neg = BitVector::mk_min_signed(w).bvor(BitVector::mk_one(w));
    BitVector pos = BitVector::mk_max_signed(w);
    for (uint64_t n : amounts) {
      SCOPED_TRACE(std::to_string(w) + " by " + std::to_string(n));
      // At widths above 64 some of the amounts are still below the width, such as 64 at width 65,
      // and these go to the rotation checks alone.
      bool beyond = n >= w;
      if (beyond) {
        EXPECT_TRUE(neg.bvshl(n).is_zero());
        EXPECT_TRUE(neg.bvshr(n).is_zero());
        EXPECT_TRUE(neg.bvashr(n).is_ones());
        EXPECT_TRUE(pos.bvashr(n).is_zero());
        // r starts as a copy of neg. The later calls name neg as operand, so what r holds from the
        // previous step has no influence.
        BitVector r(neg);
        EXPECT_TRUE(r.ibvshl(n).is_zero());
        EXPECT_TRUE(r.ibvshl(neg, n).is_zero());
        EXPECT_TRUE(r.ibvashr(neg, n).is_ones());
        EXPECT_TRUE(r.ibvshr(neg, n).is_zero());
      }
      // Reducing the amount first must make no difference: at width 65, a rotation by 2^64 - 1
      // equals one by 15.
      EXPECT_EQ(neg.bvroli(n), neg.bvroli(n % w));
      EXPECT_EQ(neg.bvrori(n), neg.bvrori(n % w));
      EXPECT_EQ(neg.bvroli(n).size(), w);
    }
    // As bit-vector amounts: all ones is at least the width for w >= 2.
    if (w >= 2) {
      // The amount is itself a w-bit vector, so at widths above 64 it does not fit a uint64_t and
      // has to be recognised as too large.
      BitVector amount = BitVector::mk_ones(w);
      EXPECT_TRUE(neg.bvshl(amount).is_zero());
      EXPECT_TRUE(neg.bvshr(amount).is_zero());
      EXPECT_TRUE(neg.bvashr(amount).is_ones());
      EXPECT_TRUE(pos.bvashr(amount).is_zero());
    }
  }
}

TEST(BitVectorOps, LongRepetitions) {
  // The binary text of 0xa5. Repeating the text gives the expected print of the repeated vector,
  // 1001 * 8 = 8008 digits.
  std::string block = "10100101";
  std::string expected;
  for (int i = 0; i < 1001; ++i)
    expected += block;
  BitVector r = BitVector::from_ui(8, 0xa5).bvrepeat(1001);
  EXPECT_EQ(r.size(), 8008u);
  EXPECT_EQ(r.str(2), expected);
  BitVector ones = BitVector::mk_true().bvrepeat(100000);
  EXPECT_EQ(ones.size(), 100000u);
  EXPECT_TRUE(ones.is_ones());
  // Each 65-bit copy has just its top bit set. Six copies therefore have 390 bits, six ones in
  // all, 64 zeros at the bottom and a single leading one.
  BitVector w = BitVector::mk_min_signed(65).bvrepeat(6);
  EXPECT_EQ(w.size(), 390u);
  EXPECT_EQ(w.count_trailing_zeros(), 64u);
  EXPECT_EQ(w.count_leading_ones(), 1u);
  EXPECT_EQ(mpz_popcount(w.gmp_value()), 6u);
}

TEST(BitVectorOps, ExtractAtWordEdges) {
  // The set bits 0, 63, 64, 127, 128 and 199 sit on both sides of the word boundaries, so an
  // extraction that is off by one gains or loses a bit.
  BitVector a =
      make(200, pow2(199) + pow2(128) + pow2(127) + pow2(64) + pow2(63) + 1);
  struct Case {
    uint64_t hi, lo;
    mpz_class expected;
  };
  // Bit i of the operand lands at i - lo: for 64:63 both set bits give 3, and for 199:136 bit 199
  // lands at 63. The range 100:65 lies between set bits and gives 0.
  for (const Case &c : std::vector<Case>{
           {63, 0, pow2(63) + 1},
           {64, 63, 3},
           {127, 64, pow2(63) + 1},
           {128, 64, pow2(64) + pow2(63) + 1},
           {191, 128, 1},
           {199, 136, pow2(63)},
           {199, 0, a.to_mpz()},
           {199, 199, 1},
           {128, 128, 1},
           {100, 65, 0},
       }) {
    BitVector e = a.bvextract(c.hi, c.lo);
    EXPECT_EQ(e.size(), c.hi - c.lo + 1);
    EXPECT_EQ(e.to_mpz(), c.expected) << c.hi << ":" << c.lo;
  }
}

}  // namespace
}  // namespace vexa
