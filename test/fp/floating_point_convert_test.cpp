// Conversions into floating-point formats against the rational model.

#include <gtest/gtest.h>

#include <cfenv>
#include <random>
#include <stdexcept>
#include <vector>

#include "bv/bitvector.h"
#include "fp/floating_point.h"
#include "fp/ieee_reference.h"

namespace vexa::test {

namespace {

const RoundingMode s_modes[] = {RoundingMode::RNA, RoundingMode::RNE,
                                RoundingMode::RTN, RoundingMode::RTP,
                                RoundingMode::RTZ};

// Nineteen bytes are enough for the longest result: "0x", sixteen digits and the terminator.
std::string hex(uint64_t v) {
  char buf[32];
  snprintf(buf, sizeof(buf), "0x%llx", static_cast<unsigned long long>(v));
  return buf;
}

// Reads the value back as one word, so it only serves formats of at most 64 bits. Comparing
// patterns instead of values tells +0 from -0, and NaN results can be compared too because NaN has
// a single canonical pattern.
uint64_t bits(const FloatingPoint &fp) {
  return fp.as_bv().to_uint64();
}

// The significand width s counts the hidden bit, so sign, exponent field and s - 1 stored bits add
// up to e + s. For (5, 11) that is 1 + 5 + 10 = 16.
FloatingPoint make(uint64_t e, uint64_t s, uint64_t pattern) {
  return FloatingPoint(e, s, BitVector::from_ui(e + s, pattern));
}

struct Fmt {
  uint64_t e, s;
};

/** Patterns of a format: all of them when it has at most 16 bits, else the
 * extremes of each class and random ones. */
std::vector<uint64_t> patterns(Fmt f, uint32_t seed) {
  std::vector<uint64_t> res;
  uint64_t w = f.e + f.s;
  // Full enumeration stops at 16 bits, which is 65536 patterns for (5, 11).
  if (w <= 16) {
    for (uint64_t b = 0; b < (uint64_t(1) << w); ++b)
      res.push_back(b);
    return res;
  }
  // The stored significand has s - 1 bits. For (8, 24) t_mask is 0x7fffff and e_max is 255.
  uint64_t t_mask = (uint64_t(1) << (f.s - 1)) - 1;
  uint64_t e_max = (uint64_t(1) << f.e) - 1;
  // Gives 2 * 5 * 3 = 30 boundary patterns. Exponent field 0 yields zeros and subnormals, e_max
  // yields infinities and NaNs, and e_max / 2 is the bias, so with a zero significand it yields 1
  // and -1.
  for (uint64_t sign = 0; sign < 2; ++sign) {
    for (uint64_t ef :
         {uint64_t(0), uint64_t(1), e_max / 2, e_max - 1, e_max}) {
      for (uint64_t t : {uint64_t(0), uint64_t(1), t_mask}) {
        res.push_back((sign << (w - 1)) | (ef << (f.s - 1)) | t);
      }
    }
  }
  std::mt19937_64 rng(seed);
  // Shifting a 64-bit value by 64 is undefined, so the full-width format needs its own mask.
  uint64_t mask = w == 64 ? ~uint64_t(0) : (uint64_t(1) << w) - 1;
  for (int i = 0; i < 3000; ++i) {
    // Exponents spread over the whole range, so that many values fall
    // outside the range of a smaller target format.
    res.push_back(rng() & mask);
  }
  return res;
}

}  // namespace

// The model decodes the source pattern to an exact value in one format and rounds that value once
// into the other. The pairs cover narrowing, widening, and (5, 11) to (6, 8), where the exponent
// grows while the significand shrinks.
TEST(FloatingPointConvert, between_formats) {
  const std::pair<Fmt, Fmt> cases[] = {
      {{5, 11}, {3, 5}},   {{5, 11}, {2, 3}},   {{5, 11}, {4, 3}},
      {{5, 11}, {8, 24}},  {{3, 5}, {5, 11}},   {{3, 5}, {2, 3}},
      {{2, 3}, {3, 5}},    {{11, 53}, {5, 11}}, {{11, 53}, {3, 5}},
      {{11, 53}, {8, 24}}, {{8, 24}, {5, 11}},  {{8, 24}, {11, 53}},
      {{5, 11}, {6, 8}},
  };
  for (const auto &[from, to] : cases) {
    IeeeReference src(from.e, from.s), dst(to.e, to.s);
    int failures = 0;
    for (uint64_t x : patterns(from, 3)) {
      FloatingPoint a = make(from.e, from.s, x);
      for (RoundingMode rm : s_modes) {
        uint64_t got = bits(FloatingPoint(to.e, to.s, rm, a));
        // The decoded value carries NaN, infinity and sign along with the rational, so special
        // patterns take the same path as ordinary numbers.
        uint64_t want = dst.round(rm, src.decode(x));
        // The counter only moves on a mismatch, because && skips it otherwise. Past five reports
        // the remaining mismatches of this format pair stay silent, but the test has already
        // failed.
        if (got != want && failures++ < 5) {
          ADD_FAILURE() << "(" << from.e << "," << from.s << ") -> (" << to.e
                        << "," << to.s << ") " << rm << " " << hex(x)
                        << ": got " << hex(got) << " want " << hex(want);
        }
      }
    }
  }
}

// Runs through all bit vectors of a few small widths and reads each one both as unsigned and as
// two's complement.
TEST(FloatingPointConvert, from_all_small_integers) {
  const Fmt formats[] = {{2, 3}, {3, 5}, {4, 3}, {5, 11}, {8, 24}};
  for (Fmt f : formats) {
    IeeeReference ref(f.e, f.s);
    for (uint64_t width :
         {uint64_t(1), uint64_t(3), uint64_t(8), uint64_t(16)}) {
      // The 16-bit sweep is kept for (5, 11) and (8, 24). The three smaller formats already
      // overflow within 8 bits: their largest finite values are 3.5, 15.5 and 224, all below 255.
      if (width == 16 && f.e + f.s < 16)
        continue;
      int failures = 0;
      for (uint64_t v = 0; v < (uint64_t(1) << width); ++v) {
        BitVector bv = BitVector::from_ui(width, v);
        for (bool sign : {false, true}) {
          int64_t ival = static_cast<int64_t>(v);
          // A set top bit weighs -2^(width-1) in two's complement, so 2^width is taken off. With
          // width 3, v = 6 becomes -2.
          if (sign && (v >> (width - 1)))
            ival -= int64_t(1) << width;
          for (RoundingMode rm : s_modes) {
            uint64_t got = bits(FloatingPoint(f.e, f.s, rm, bv, sign));
            uint64_t want = ref.round(rm, mpq_class(mpz_class(ival)), false);
            if (got != want && failures++ < 5) {
              ADD_FAILURE()
                  << "(" << f.e << "," << f.s << ") from "
                  << (sign ? "signed " : "unsigned ") << width << "-bit " << v
                  << " " << rm << ": got " << hex(got) << " want " << hex(want);
            }
          }
        }
      }
    }
  }
}

// Repeats the integer check at 64 bits and above, where the operand no longer fits an int64_t in
// both readings. The expected integers are therefore built with GMP.
TEST(FloatingPointConvert, from_wide_integers) {
  const Fmt formats[] = {{3, 5}, {5, 11}, {8, 24}, {11, 53}};
  std::mt19937_64 rng(5);
  for (Fmt f : formats) {
    IeeeReference ref(f.e, f.s);
    int failures = 0;
    for (uint64_t width :
         {uint64_t(64), uint64_t(65), uint64_t(100), uint64_t(200)}) {
      for (int k = 0; k < 300; ++k) {
        // Random values with random magnitude, and runs of ones that make
        // ties and carries likely.
        mpz_class z = 0;
        // Draws whole 64-bit words until the width is covered. Width 65 takes two draws and width
        // 200 takes four, and the surplus bits are cut off by the modulo below.
        for (uint64_t i = 0; i < width; i += 64) {
          z = (z << 64) + mpz_class(std::to_string(rng()));
        }
        z >>= static_cast<mp_bitcnt_t>(rng() % width);
        // Every third value becomes 2^j - 1 with j below width. With j = 30 the thirty ones exceed
        // binary32's 24 bits, so rounding to nearest carries all the way up to 2^30. With j = 0
        // the value is 0.
        if (k % 3 == 0)
          z = (mpz_class(1) << static_cast<mp_bitcnt_t>(rng() % width)) - 1;
        if (k % 3 == 1)
          z |= mpz_class(1) << static_cast<mp_bitcnt_t>(rng() % width);
        mpz_class m = mpz_class(1) << static_cast<mp_bitcnt_t>(width);
        // Brings z into 0 .. 2^width - 1, so that the bit vector and the expected integer stand
        // for the same number.
        z %= m;
        BitVector bv(width, z.get_mpz_t());
        for (bool sign : {false, true}) {
          mpz_class ival = z;
          // Same two's complement step as for the small widths. For width 64, z = 2^63 is read as
          // 2^63 - 2^64 = -2^63.
          if (sign && mpz_tstbit(z.get_mpz_t(), width - 1))
            ival -= m;
          for (RoundingMode rm : s_modes) {
            uint64_t got = bits(FloatingPoint(f.e, f.s, rm, bv, sign));
            uint64_t want = ref.round(rm, mpq_class(ival), false);
            if (got != want && failures++ < 5) {
              ADD_FAILURE()
                  << "(" << f.e << "," << f.s << ") from " << width << "-bit "
                  << ival.get_str() << " " << (sign ? "signed " : "unsigned ")
                  << rm << ": got " << hex(got) << " want " << hex(want);
            }
          }
        }
      }
    }
  }
}

// Each round builds two inputs along with their exact rationals: a decimal text for from_real and
// a fraction for from_rational. Both are then rounded under all five modes and compared with the
// model.
TEST(FloatingPointConvert, from_real_and_rational) {
  const Fmt formats[] = {{2, 3}, {3, 5}, {5, 11}, {8, 24}, {11, 53}};
  std::mt19937_64 rng(9);
  for (Fmt f : formats) {
    IeeeReference ref(f.e, f.s);
    int failures = 0;
    for (int k = 0; k < 1500; ++k) {
      // A decimal n / 10^d written with d digits after the point.
      int64_t n = static_cast<int64_t>(rng() % 2000001) - 1000000;
      // Every fourth round uses n between -100 and 99. With up to seven decimals this often gives
      // values with zeros right after the point.
      if (k % 4 == 0)
        n = static_cast<int64_t>(rng() % 200) - 100;
      unsigned d = static_cast<unsigned>(rng() % 8);
      std::string digits = std::to_string(n < 0 ? -n : n);
      // Pads until there is one more digit than d, so a digit is left in front of the point. n = 5
      // with d = 3 becomes "0005" and then "0.005".
      while (digits.size() <= d)
        digits = "0" + digits;
      std::string real = (n < 0 ? "-" : "") +
                         digits.substr(0, digits.size() - d) +
                         (d ? "." + digits.substr(digits.size() - d) : "");
      mpz_class p10;
      mpz_ui_pow_ui(p10.get_mpz_t(), 10, d);
      mpq_class qreal(mpz_class(std::to_string(n)), p10);
      // GMP expects rationals in lowest terms before they are used: -1250/1000 becomes -5/4.
      qreal.canonicalize();
      // A fraction of random integers, some far outside the format.
      mpz_class num(
          std::to_string(static_cast<int64_t>(rng() % 100001) - 50000));
      // The added 1 keeps the denominator in 1 .. 100000, so it is never zero.
      mpz_class den(std::to_string(rng() % 100000 + 1));
      // Shifting by up to 79 bits drives many numerators past the largest value of the three small
      // formats.
      if (k % 5 == 0)
        num <<= static_cast<mp_bitcnt_t>(rng() % 80);
      // Shifting by up to 1099 bits reaches below 2^-1074, the smallest binary64 subnormal, so
      // underflow is hit in all the formats.
      if (k % 5 == 1)
        den <<= static_cast<mp_bitcnt_t>(rng() % 1100);
      // The fraction is reduced in a copy. num and den stay as drawn, so from_rational is handed
      // unreduced fractions.
      mpq_class qrat(num, den);
      qrat.canonicalize();
      for (RoundingMode rm : s_modes) {
        uint64_t got = bits(FloatingPoint::from_real(f.e, f.s, rm, real));
        uint64_t want = ref.round(rm, qreal, false);
        if (got != want && failures++ < 5) {
          ADD_FAILURE() << "(" << f.e << "," << f.s << ") from_real " << real
                        << " " << rm << ": got " << hex(got) << " want "
                        << hex(want);
        }
        got = bits(FloatingPoint::from_rational(f.e, f.s, rm, num.get_str(),
                                                den.get_str()));
        want = ref.round(rm, qrat, false);
        if (got != want && failures++ < 5) {
          ADD_FAILURE() << "(" << f.e << "," << f.s << ") from_rational "
                        << num.get_str() << "/" << den.get_str() << " " << rm
                        << ": got " << hex(got) << " want " << hex(want);
        }
      }
    }
  }
}

TEST(FloatingPointConvert, binary32_tie_from_real) {
  // 2^24 + 1 lies halfway between 2^24 and 2^24 + 2.
  const std::pair<RoundingMode, const char *> cases[] = {
      {RoundingMode::RNE, "16777216.0"}, {RoundingMode::RNA, "16777218.0"},
      {RoundingMode::RTP, "16777218.0"}, {RoundingMode::RTN, "16777216.0"},
      {RoundingMode::RTZ, "16777216.0"},
  };
  // The tie goes to 2^24 under RNE because its last significand bit is 0, while that of 2^24 + 2
  // is 1.
  for (const auto &[rm, want] : cases) {
    EXPECT_EQ(FloatingPoint::from_real(8, 24, rm, "16777217").to_real_str(),
              want)
        << rm;
    // 33554434 / 2 is the same tie, given as a fraction that is not in lowest terms.
    EXPECT_EQ(
        FloatingPoint::from_rational(8, 24, rm, "33554434", "2").to_real_str(),
        want)
        << rm;
  }
}

TEST(FloatingPointConvert, rational_with_decimal_parts) {
  // 1.5 / 0.25 = 6; -0.1 / 1 rounds like the decimal -0.1.
  EXPECT_EQ(
      FloatingPoint::from_rational(8, 24, RoundingMode::RNE, "1.5", "0.25")
          .to_real_str(),
      "6.0");
  EXPECT_EQ(FloatingPoint::from_rational(8, 24, RoundingMode::RTZ, "-0.1", "1"),
            FloatingPoint::from_real(8, 24, RoundingMode::RTZ, "-0.1"));
  // Equality here tells +0 from -0, so these two checks fix the sign. The text "-0.0" names the
  // real number zero, which has no sign, and reads as +0 even under RTN.
  EXPECT_EQ(FloatingPoint::from_real(8, 24, RoundingMode::RNE, "0"),
            FloatingPoint::fpzero(8, 24, false));
  EXPECT_EQ(FloatingPoint::from_real(8, 24, RoundingMode::RTN, "-0.0"),
            FloatingPoint::fpzero(8, 24, false));
}

TEST(FloatingPointConvert, zero_denominator_throws) {
  // MPFR's exponent range is state shared by all its users. It is read before the throwing calls
  // so the test can show that leaving by exception does not change it.
  mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
  EXPECT_THROW(FloatingPoint::from_rational(8, 24, RoundingMode::RNE, "1", "0"),
               std::invalid_argument);
  EXPECT_THROW(
      FloatingPoint::from_rational(8, 24, RoundingMode::RNE, "0", "0.0"),
      std::invalid_argument);
  EXPECT_EQ(mpfr_get_emin(), emin);
  EXPECT_EQ(mpfr_get_emax(), emax);
}

TEST(FloatingPointConvert, wide_value_outside_narrow_range) {
  // The source lies far outside the target's exponent range.
  FloatingPoint huge = FloatingPoint::from_real(11, 53, RoundingMode::RNE,
                                                "1" + std::string(300, '0'));
  FloatingPoint tiny = FloatingPoint::from_rational(
      11, 53, RoundingMode::RNE, "1", "1" + std::string(300, '0'));
  // 65504 is the largest finite binary16 value and 1/16777216 = 2^-24 its smallest subnormal. A
  // directed mode reaches infinity, or the smallest subnormal, only on the side it rounds toward.
  const struct {
    RoundingMode rm;
    const char *huge_pos, *huge_neg, *tiny_pos, *tiny_neg;
  } cases[] = {
      {RoundingMode::RNE, "(fp.to_real (_ +oo 5 11))",
       "(fp.to_real (_ -oo 5 11))", "0.0", "0.0"},
      {RoundingMode::RNA, "(fp.to_real (_ +oo 5 11))",
       "(fp.to_real (_ -oo 5 11))", "0.0", "0.0"},
      {RoundingMode::RTZ, "65504.0", "-65504.0", "0.0", "0.0"},
      {RoundingMode::RTP, "(fp.to_real (_ +oo 5 11))", "-65504.0", "1/16777216",
       "0.0"},
      {RoundingMode::RTN, "65504.0", "(fp.to_real (_ -oo 5 11))", "0.0",
       "-1/16777216"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(FloatingPoint(5, 11, c.rm, huge).to_real_str(), c.huge_pos);
    EXPECT_EQ(FloatingPoint(5, 11, c.rm, huge.fpneg()).to_real_str(),
              c.huge_neg);
    FloatingPoint tp(5, 11, c.rm, tiny), tn(5, 11, c.rm, tiny.fpneg());
    // Both zeros print as "0.0", so the text alone cannot show the sign. That is why fpisneg is
    // checked afterwards.
    EXPECT_EQ(tp.to_real_str(), c.tiny_pos);
    EXPECT_EQ(tn.to_real_str(), c.tiny_neg);
    // Underflow to zero keeps the sign.
    EXPECT_EQ(tp.fpisneg(), false);
    EXPECT_EQ(tn.fpisneg(), true);
  }
}

}  // namespace vexa::test
