/*
 * Checks FloatingPoint against results worked out by hand, where the other floating-point tests
 * compare it with a model or the host. Values are built from decimal text, fractions or bit
 * strings and read back through to_real_str, str and as_bv. Many checks rely on ==, which is
 * identity and not IEEE equality: NaN equals itself, +0 differs from -0, and the same number in
 * two formats is unequal. The last tests turn to the object itself: copying, the empty value,
 * destruction in raw storage, and MPFR's shared exponent range and flags, which the final test
 * changes and must put back.
 */
#include "fp/floating_point.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <sstream>
#include <unordered_set>

#include "bv/bitvector.h"

namespace vexa::test {

namespace {

const RoundingMode s_modes[] = {RoundingMode::RNA, RoundingMode::RNE,
                                RoundingMode::RTN, RoundingMode::RTP,
                                RoundingMode::RTZ};

// The decimal text is rounded into binary32 here, so the mode matters for a value such as 0.1 that
// has no exact binary form.
FloatingPoint f32(const std::string &real,
                  RoundingMode rm = RoundingMode::RNE) {
  return FloatingPoint::from_real(8, 24, rm, real);
}

FloatingPoint f16(const std::string &real,
                  RoundingMode rm = RoundingMode::RNE) {
  return FloatingPoint::from_real(5, 11, rm, real);
}

// The string lists sign, exponent field and stored significand from the highest bit down. For (2,
// 3), "01011" is sign 0, field 10 and significand 11, which is 1.75 * 2 = 3.5.
FloatingPoint pattern(uint64_t e, uint64_t s, const std::string &bin) {
  return FloatingPoint(e, s, BitVector(e + s, bin, 2));
}

}  // namespace

TEST(FloatingPoint, text_forms_of_binary32) {
  FloatingPoint one = f32("1");
  // The exponent field is biased by 127, so 1 = 2^0 is stored as 127 with an empty significand.
  EXPECT_EQ(one.str(2), "(fp #b0 #b01111111 #b00000000000000000000000)");
  EXPECT_EQ(one.str(10), "(fp (_ bv0 1) (_ bv127 8) (_ bv0 23))");
  // Base 16 has no form of its own and prints like base 10.
  EXPECT_EQ(one.str(16), one.str(10));
  EXPECT_EQ(one.to_real_str(), "1.0");
  std::stringstream ss;
  ss << one;
  EXPECT_EQ(ss.str(), one.str(2));

  // Integers end in ".0" and other finite values are fractions in lowest terms. Infinities and NaN
  // have no real value and stay as an fp.to_real term that names the format. Both zeros print
  // alike.
  const std::pair<FloatingPoint, const char *> reals[] = {
      {f32("0.5"), "1/2"},
      {f32("-1.25"), "-5/4"},
      {f32("3"), "3.0"},
      {f32("-3"), "-3.0"},
      {FloatingPoint::fpzero(8, 24, true), "0.0"},
      {FloatingPoint::fpzero(8, 24, false), "0.0"},
      {FloatingPoint::fpinf(8, 24, true), "(fp.to_real (_ -oo 8 24))"},
      {FloatingPoint::fpinf(8, 24, false), "(fp.to_real (_ +oo 8 24))"},
      {FloatingPoint::fpnan(8, 24), "(fp.to_real (_ NaN 8 24))"},
      {FloatingPoint::fpnan(3, 5), "(fp.to_real (_ NaN 3 5))"},
  };
  for (const auto &[fp, text] : reals)
    EXPECT_EQ(fp.to_real_str(), text);

  FloatingPoint m = f32("-1.5");
  EXPECT_EQ(m.str(2), "(fp #b1 #b01111111 #b10000000000000000000000)");
  // -1.5 stores only the top significand bit, which is 2^22 = 4194304 when the 23 bits are read as
  // a number.
  EXPECT_EQ(m.str(10), "(fp (_ bv1 1) (_ bv127 8) (_ bv4194304 23))");
  EXPECT_EQ(FloatingPoint::fpnan(8, 24).str(),
            "(fp #b0 #b11111111 #b10000000000000000000000)");
  EXPECT_EQ(FloatingPoint::fpinf(3, 5, true).str(10),
            "(fp (_ bv1 1) (_ bv7 3) (_ bv0 4))");
}

TEST(FloatingPoint, nan_pattern_is_canonical) {
  // Every NaN pattern, signalling or negative, reads back as the quiet one.
  for (const char *bits : {"0111110000000001", "1111111111111111",
                           "0111111000000000", "1111110000000001"}) {
    FloatingPoint nan = pattern(5, 11, bits);
    EXPECT_TRUE(nan.fpisnan());
    EXPECT_FALSE(nan.fpisneg());
    EXPECT_FALSE(nan.fpispos());
    EXPECT_EQ(nan.as_bv().str(2), "0111111000000000");
    EXPECT_EQ(nan, FloatingPoint::fpnan(5, 11));
    // Equal values need equal hashes, or a hash set could keep several NaNs.
    EXPECT_EQ(nan.hash(), FloatingPoint::fpnan(5, 11).hash());
  }
  // The smallest significand width keeps the quiet bit.
  EXPECT_EQ(FloatingPoint::fpnan(3, 2).as_bv().str(2), "01111");
}

TEST(FloatingPoint, binary64_extreme_subnormal_and_normal) {
  // A lone lowest bit is 2^(-1022 - 52) = 2^-1074, the smallest positive binary64 value.
  FloatingPoint min_sub = pattern(11, 53, std::string(63, '0') + "1");
  EXPECT_TRUE(min_sub.fpissubnormal());
  EXPECT_FALSE(min_sub.fpisnormal());
  mpz_class p;
  mpz_ui_pow_ui(p.get_mpz_t(), 2, 1074);
  EXPECT_EQ(min_sub.to_real_str(), "1/" + p.get_str());
  EXPECT_EQ(min_sub.as_bv().str(2), std::string(63, '0') + "1");

  FloatingPoint max_sub =
      pattern(11, 53, "0" + std::string(11, '0') + std::string(52, '1'));
  EXPECT_TRUE(max_sub.fpissubnormal());
  // Exponent field 1 with an empty significand is 2^-1022, the pattern directly after the largest
  // subnormal.
  FloatingPoint min_norm =
      pattern(11, 53, "0" + std::string(10, '0') + "1" + std::string(52, '0'));
  EXPECT_TRUE(min_norm.fpisnormal());
  EXPECT_FALSE(min_norm.fpissubnormal());
  mpz_ui_pow_ui(p.get_mpz_t(), 2, 1022);
  EXPECT_EQ(min_norm.to_real_str(), "1/" + p.get_str());
  // The largest subnormal plus the smallest is the smallest normal.
  EXPECT_EQ(max_sub.fpadd(RoundingMode::RNE, min_sub), min_norm);
}

TEST(FloatingPoint, round_to_integral_ties) {
  // 2.5 lies halfway between 2 and 3. The directed modes are not symmetric: RTP takes 2.5 up to 3
  // but -2.5 up to -2, and RTN does the reverse.
  const struct {
    RoundingMode rm;
    const char *pos, *neg;
  } cases[] = {
      {RoundingMode::RNE, "2.0", "-2.0"}, {RoundingMode::RNA, "3.0", "-3.0"},
      {RoundingMode::RTP, "3.0", "-2.0"}, {RoundingMode::RTN, "2.0", "-3.0"},
      {RoundingMode::RTZ, "2.0", "-2.0"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(f32("2.5").fprti(c.rm).to_real_str(), c.pos) << c.rm;
    EXPECT_EQ(f32("-2.5").fprti(c.rm).to_real_str(), c.neg) << c.rm;
  }
  // A zero result keeps the operand's sign.
  for (RoundingMode rm : {RoundingMode::RNE, RoundingMode::RTP,
                          RoundingMode::RTZ, RoundingMode::RNA}) {
    // RTN is missing from this list because it takes -0.25 to -1, not to a zero.
    FloatingPoint r = f32("-0.25").fprti(rm);
    EXPECT_TRUE(r.fpiszero() && r.fpisneg()) << rm;
  }
  FloatingPoint r = f32("0.25").fprti(RoundingMode::RTN);
  EXPECT_TRUE(r.fpiszero() && r.fpispos());
  EXPECT_EQ(f32("0.25").fprti(RoundingMode::RTP).to_real_str(), "1.0");
  EXPECT_EQ(f32("-0.5").fprti(RoundingMode::RNA).to_real_str(), "-1.0");
}

TEST(FloatingPoint, round_to_integral_beyond_largest_finite) {
  // In (2,3) the largest finite value 3.5 is not an integer: rounding it up
  // to 4 overflows.
  FloatingPoint max = pattern(2, 3, "01011");
  EXPECT_EQ(max.to_real_str(), "7/2");
  // 3.5 is a tie between 3 and 4. RNE picks 4 because it is even, and 4 is beyond the range of (2,
  // 3), so the result is an infinity.
  EXPECT_TRUE(max.fprti(RoundingMode::RNE).fpisinf());
  EXPECT_TRUE(max.fprti(RoundingMode::RNA).fpisinf());
  EXPECT_TRUE(max.fprti(RoundingMode::RTP).fpisinf());
  EXPECT_EQ(max.fprti(RoundingMode::RTN).to_real_str(), "3.0");
  EXPECT_EQ(max.fprti(RoundingMode::RTZ).to_real_str(), "3.0");
  EXPECT_TRUE(max.fpneg().fprti(RoundingMode::RTN).fpisinf());
  EXPECT_TRUE(max.fpneg().fprti(RoundingMode::RTN).fpisneg());
}

TEST(FloatingPoint, remainder) {
  // The quotient is rounded to the nearest integer, not truncated, so the result can be negative
  // for positive operands. 5 / 3 is about 1.67, which rounds to 2, and 5 - 2 * 3 = -1.
  EXPECT_EQ(f32("5").fprem(f32("3")).to_real_str(), "-1.0");
  EXPECT_TRUE(f32("5").fprem(f32("0")).fpisnan());
  // Ties of the quotient go to the even integer: 5 / 2 = 2.5 -> 2.
  EXPECT_EQ(f32("5").fprem(f32("2")).to_real_str(), "1.0");
  // 7 / 2 = 3.5 goes to the even 4, and 7 - 4 * 2 = -1.
  EXPECT_EQ(f32("7").fprem(f32("2")).to_real_str(), "-1.0");
  // An exact division leaves a zero that takes the sign of the dividend.
  FloatingPoint z = f32("-4").fprem(f32("2"));
  EXPECT_TRUE(z.fpiszero() && z.fpisneg());
  // A finite dividend comes back unchanged when the divisor is infinite, while an infinite
  // dividend gives NaN.
  EXPECT_EQ(f32("1.5").fprem(FloatingPoint::fpinf(8, 24, false)), f32("1.5"));
  EXPECT_TRUE(FloatingPoint::fpinf(8, 24, true).fprem(f32("2")).fpisnan());
}

TEST(FloatingPoint, min_max_and_signed_zeros) {
  FloatingPoint pz = FloatingPoint::fpzero(8, 24, false);
  FloatingPoint nz = FloatingPoint::fpzero(8, 24, true);
  FloatingPoint nan = FloatingPoint::fpnan(8, 24);
  // Both operand orders are tried. -0 counts as the smaller zero whichever side it stands on.
  EXPECT_EQ(pz.fpmin(nz), nz);
  EXPECT_EQ(nz.fpmin(pz), nz);
  EXPECT_EQ(pz.fpmax(nz), pz);
  EXPECT_EQ(nz.fpmax(pz), pz);
  // A single NaN operand is ignored and the other operand is returned. Only two NaNs give NaN.
  EXPECT_EQ(nan.fpmin(f32("1")), f32("1"));
  EXPECT_EQ(f32("1").fpmax(nan), f32("1"));
  EXPECT_TRUE(nan.fpmin(nan).fpisnan());
  EXPECT_EQ(f32("-2").fpmin(f32("1")), f32("-2"));
  EXPECT_EQ(FloatingPoint::fpinf(8, 24, true)
                .fpmax(f32("-1000000000000000000000000000000")),
            f32("-1000000000000000000000000000000"));
}

TEST(FloatingPoint, comparisons_versus_identity) {
  FloatingPoint nan = FloatingPoint::fpnan(8, 24);
  FloatingPoint pz = FloatingPoint::fpzero(8, 24, false);
  FloatingPoint nz = FloatingPoint::fpzero(8, 24, true);
  // fpeq follows IEEE, where NaN is unequal to itself and the two zeros are equal. The == operator
  // says the opposite in both cases.
  EXPECT_FALSE(nan.fpeq(nan));
  EXPECT_TRUE(nan == nan);
  EXPECT_TRUE(pz.fpeq(nz));
  EXPECT_FALSE(pz == nz);
  EXPECT_TRUE(pz != nz);
  // Being unordered, NaN makes all four relations false, including less-or-equal with itself.
  EXPECT_FALSE(nan.fple(nan) || nan.fplt(pz) || nan.fpge(pz) || pz.fpgt(nan));
  EXPECT_TRUE(nz.fple(pz) && nz.fpge(pz));
  EXPECT_FALSE(nz.fplt(pz) || pz.fpgt(nz));
  // Formats are part of a value's identity.
  EXPECT_FALSE(FloatingPoint::fpnan(8, 24) == FloatingPoint::fpnan(5, 11));
  EXPECT_FALSE(FloatingPoint::fpzero(8, 24, false) ==
               FloatingPoint::fpzero(8, 25, false));
  EXPECT_FALSE(f32("1") == f16("1"));
  EXPECT_TRUE(f32("0.1") == f32("0.1"));
  // 0.1 is not representable in binary32, so rounding down and rounding up give two neighbouring
  // values.
  EXPECT_FALSE(f32("0.1", RoundingMode::RTN) == f32("0.1", RoundingMode::RTP));
}

TEST(FloatingPoint, exact_zero_results) {
  // x - x and x + (-x): +0 except toward negative.
  for (RoundingMode rm : s_modes) {
    // The third operand is below binary32's smallest normal value of about 1.18e-38, so exact
    // cancellation is tested on a subnormal as well.
    for (const char *x :
         {"1.5", "-3", "0.0000000000000000000000000000000000000001"}) {
      FloatingPoint a = f32(x);
      FloatingPoint r = a.fpadd(rm, a.fpneg());
      EXPECT_TRUE(r.fpiszero()) << rm;
      EXPECT_EQ(r.fpisneg(), rm == RoundingMode::RTN) << rm << " " << x;
      // The fused form a * 1 - a also cancels exactly and must follow the same sign rule.
      FloatingPoint f = a.fpfma(rm, f32("1"), a.fpneg());
      EXPECT_EQ(f.fpisneg(), rm == RoundingMode::RTN) << rm << " " << x;
    }
    FloatingPoint nz = FloatingPoint::fpzero(8, 24, true);
    // The sum of two negative zeros stays negative in all modes, unlike the cancellation above.
    EXPECT_TRUE(nz.fpadd(rm, nz).fpisneg()) << rm;
    EXPECT_TRUE(nz.fpmul(rm, f32("3")).fpisneg()) << rm;
  }
}

TEST(FloatingPoint, overflow_by_rounding_direction) {
  FloatingPoint max = f16("65504");
  // Each row says whether the positive and the negative sum become infinite. RTP lets only the
  // positive one overflow and RTN only the negative one.
  const struct {
    RoundingMode rm;
    bool pos_inf, neg_inf;
  } cases[] = {
      {RoundingMode::RNE, true, true},   {RoundingMode::RNA, true, true},
      {RoundingMode::RTZ, false, false}, {RoundingMode::RTP, true, false},
      {RoundingMode::RTN, false, true},
  };
  for (const auto &c : cases) {
    // 65504 + 65504 = 131008, about twice the largest binary16 value.
    FloatingPoint p = max.fpadd(c.rm, max);
    FloatingPoint n = max.fpneg().fpadd(c.rm, max.fpneg());
    EXPECT_EQ(p.fpisinf(), c.pos_inf) << c.rm;
    EXPECT_EQ(n.fpisinf(), c.neg_inf) << c.rm;
    // A mode that does not round toward infinity stops at the largest finite value.
    if (!c.pos_inf) {
      EXPECT_EQ(p, max) << c.rm;
    }
    if (!c.neg_inf) {
      EXPECT_EQ(n, max.fpneg()) << c.rm;
    }
  }
  // Halfway to the next binade overflows under both ties modes; just below
  // it rounds back to the largest value.
  EXPECT_TRUE(f16("65520").fpisinf());
  // 65520 is halfway between 65504 and 65536, the value that would follow if the exponent range
  // went on.
  EXPECT_TRUE(f16("65520", RoundingMode::RNA).fpisinf());
  EXPECT_EQ(f16("65519.99"), max);
  EXPECT_EQ(f16("65519.99", RoundingMode::RNA), max);
}

TEST(FloatingPoint, fma_rounds_once) {
  // (1 + 2^-23)^2 - (1 + 2^-22) = 2^-46, lost when the product is rounded.
  FloatingPoint a = f32("1.00000011920928955078125");
  FloatingPoint c = f32("-1.0000002384185791015625");
  mpz_class p;
  mpz_ui_pow_ui(p.get_mpz_t(), 2, 46);
  EXPECT_EQ(a.fpfma(RoundingMode::RNE, a, c).to_real_str(), "1/" + p.get_str());
  // The exact square is 1 + 2^-22 + 2^-46. Rounding it to 24 bits drops the last term, and adding
  // c then cancels the rest to zero.
  FloatingPoint unfused =
      a.fpmul(RoundingMode::RNE, a).fpadd(RoundingMode::RNE, c);
  EXPECT_TRUE(unfused.fpiszero());
}

TEST(FloatingPoint, rounding_mode_beyond_rtz_rounds_toward_zero) {
  // A mode value past RTZ must act like RTZ in every operation and conversion tried below.
  const RoundingMode odd = static_cast<RoundingMode>(7);
  FloatingPoint a = f32("1.1"), b = f32("3.3"), c = f32("-0.7");
  EXPECT_EQ(a.fpadd(odd, b), a.fpadd(RoundingMode::RTZ, b));
  EXPECT_EQ(a.fpmul(odd, b), a.fpmul(RoundingMode::RTZ, b));
  EXPECT_EQ(a.fpdiv(odd, b), a.fpdiv(RoundingMode::RTZ, b));
  EXPECT_EQ(b.fpsqrt(odd), b.fpsqrt(RoundingMode::RTZ));
  EXPECT_EQ(a.fpfma(odd, b, c), a.fpfma(RoundingMode::RTZ, b, c));
  EXPECT_EQ(f32("-2.5").fprti(odd), f32("-2"));
  EXPECT_EQ(FloatingPoint(5, 11, odd, f32("-0.1")),
            FloatingPoint(5, 11, RoundingMode::RTZ, f32("-0.1")));
  // 4097 needs 13 bits and binary16 keeps 11, so neighbours near 4096 are 4 apart and truncation
  // gives 4096.
  EXPECT_EQ(FloatingPoint(5, 11, odd, BitVector::from_ui(16, 4097), false),
            f16("4096"));
  EXPECT_EQ(FloatingPoint::from_real(8, 24, odd, "-0.1"),
            f32("-0.1", RoundingMode::RTZ));
  EXPECT_EQ(FloatingPoint::from_rational(8, 24, odd, "1", "3"),
            FloatingPoint::from_rational(8, 24, RoundingMode::RTZ, "1", "3"));
  // Shows that the mode has an effect at all: RNE rounds 0.1 up in binary32, while rounding toward
  // zero gives the value just below it.
  EXPECT_NE(f32("0.1", odd), f32("0.1", RoundingMode::RNE));
}

TEST(FloatingPoint, fields_and_fpfp) {
  BitVector sign, exp, sig;
  // Cuts the 16 bits into 1, 5 and 10 and stores them in the three output arguments.
  FloatingPoint::ieee_bv_as_bvs(5, 11, BitVector(16, "1100101010101011", 2),
                                sign, exp, sig);
  EXPECT_EQ(sign.str(2), "1");
  EXPECT_EQ(exp.str(2), "10010");
  EXPECT_EQ(sig.str(2), "1010101011");
  // The format follows from the widths of the parts: a 5-bit exponent and 10 stored bits plus the
  // hidden one give (5, 11).
  FloatingPoint v = FloatingPoint::fpfp(sign, exp, sig);
  EXPECT_EQ(v.get_exponent_size(), 5u);
  EXPECT_EQ(v.get_significand_size(), 11u);
  EXPECT_EQ(v.as_bv().str(2), "1100101010101011");
  // Field 18 less the bias 15 is 3, and the significand is (1024 + 683) / 1024. Multiplied by 8
  // this is 1707/128, with the sign from the first bit.
  EXPECT_EQ(v.to_real_str(), "-1707/128");
  FloatingPoint inf = FloatingPoint::fpfp(
      BitVector::mk_zero(1), BitVector::mk_ones(8), BitVector::mk_zero(23));
  EXPECT_EQ(inf, FloatingPoint::fpinf(8, 24, false));
}

TEST(FloatingPoint, wide_significand) {
  // binary128 1/3: exponent field 0x3ffd, trailing significand 0x5555...
  const std::string bits_rne = "3ffd" + std::string(28, '5');
  // 1/3 is 1.0101... * 2^-2, so its stored bits repeat 5 in hexadecimal. The cut-off rest is below
  // one half, so RNE rounds down, and RTP lies one step higher and ends in 6.
  const std::string bits_rtp = "3ffd" + std::string(27, '5') + "6";
  FloatingPoint rne =
      FloatingPoint::from_rational(15, 113, RoundingMode::RNE, "1", "3");
  FloatingPoint rtp =
      FloatingPoint::from_rational(15, 113, RoundingMode::RTP, "1", "3");
  // At 128 bits the pattern no longer fits one word, so whole bit vectors are compared.
  EXPECT_EQ(rne.as_bv(), BitVector(128, bits_rne, 16));
  EXPECT_EQ(rtp.as_bv(), BitVector(128, bits_rtp, 16));
  EXPECT_EQ(FloatingPoint(15, 113, BitVector(128, bits_rne, 16)), rne);
  EXPECT_NE(rne.hash(), rtp.hash());
  FloatingPoint three =
      FloatingPoint::from_real(15, 113, RoundingMode::RNE, "3");
  // The value rounded up times three is 1 + 2^-113. That is less than one step above 1, so
  // truncation returns exactly 1.
  EXPECT_EQ(rtp.fpmul(RoundingMode::RTZ, three).to_real_str(), "1.0");
  mpz_class p;
  // 3 * (1/3 - 2^-114 / 3) = 1 - 2^-114 lies between 1 - 2^-113 and 1.
  mpz_ui_pow_ui(p.get_mpz_t(), 2, 113);
  EXPECT_EQ(rne.fpmul(RoundingMode::RTP, three).to_real_str(), "1.0");
  // (2^113 - 1) / 2^113 = 1 - 2^-113 is the largest binary128 value below 1.
  EXPECT_EQ(rne.fpmul(RoundingMode::RTN, three).to_real_str(),
            mpz_class(p - 1).get_str() + "/" + p.get_str());
  // Smallest binary128 subnormal round trip.
  BitVector min_sub = BitVector::mk_one(128);
  EXPECT_EQ(FloatingPoint(15, 113, min_sub).as_bv(), min_sub);
  EXPECT_TRUE(FloatingPoint(15, 113, min_sub).fpissubnormal());
}

TEST(FloatingPoint, huge_exponent_format) {
  // Exponent width 62 uses most of MPFR's exponent range.
  FloatingPoint one = FloatingPoint::from_real(62, 24, RoundingMode::RNE, "1");
  // 10^4000 would overflow binary64 but is an ordinary normal value in this format.
  FloatingPoint big = FloatingPoint::from_rational(
      62, 24, RoundingMode::RNE, "1" + std::string(4000, '0'), "1");
  EXPECT_TRUE(big.fpisnormal());
  EXPECT_EQ(FloatingPoint(62, 24, big.as_bv()), big);
  EXPECT_EQ(big.fpdiv(RoundingMode::RNE, big), one);
  FloatingPoint inf = FloatingPoint::fpinf(62, 24, false);
  EXPECT_EQ(FloatingPoint(62, 24, inf.as_bv()), inf);
  // Both sides multiply the square by big, with the operands swapped. They must match however the
  // square was rounded.
  EXPECT_EQ(big.fpmul(RoundingMode::RNE, big).fpmul(RoundingMode::RNE, big),
            big.fpmul(RoundingMode::RNE, big.fpmul(RoundingMode::RNE, big)));
}

TEST(FloatingPoint, hash_follows_identity) {
  // The same value reached along different routes.
  FloatingPoint a = f32("0.75");
  FloatingPoint b = f32("0.5").fpadd(RoundingMode::RNE, f32("0.25"));
  // Widening from binary16 is exact for 0.75, so the mode plays no part.
  FloatingPoint c = FloatingPoint(8, 24, RoundingMode::RNE, f16("0.75"));
  FloatingPoint d = pattern(8, 24, "00111111010000000000000000000000");
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, c);
  EXPECT_EQ(a, d);
  EXPECT_EQ(a.hash(), b.hash());
  EXPECT_EQ(a.hash(), c.hash());
  EXPECT_EQ(a.hash(), d.hash());
  EXPECT_EQ(std::hash<FloatingPoint>()(a), a.hash());
  std::unordered_set<FloatingPoint> set;
  for (const FloatingPoint &v :
       {a, b, c, d, a.fpneg(), FloatingPoint::fpzero(8, 24, false),
        FloatingPoint::fpzero(8, 24, true), FloatingPoint::fpnan(8, 24),
        FloatingPoint::fpnan(8, 24), f16("0.75")}) {
    set.insert(v);
  }
  // Ten values go in and six stay: the four routes to 0.75 are one element and the two NaNs
  // another. -0.75, the two zeros and the binary16 0.75 each count separately.
  EXPECT_EQ(set.size(), 6u);
}

TEST(FloatingPoint, copies_are_deep) {
  FloatingPoint a = f32("1.5");
  FloatingPoint b = a;
  EXPECT_EQ(a, b);
  // Assignment across formats takes the other format and precision.
  b = FloatingPoint::from_real(11, 53, RoundingMode::RNE, "0.1");
  EXPECT_EQ(b.get_exponent_size(), 11u);
  EXPECT_EQ(b.get_significand_size(), 53u);
  EXPECT_EQ(b.as_bv().str(2).size(), 64u);
  EXPECT_EQ(b, FloatingPoint::from_real(11, 53, RoundingMode::RNE, "0.1"));
  // Overwriting b must not reach a, which would happen if the two shared their MPFR storage.
  EXPECT_EQ(a, f32("1.5"));
  b = a;
  EXPECT_EQ(b, a);
  // Self-assignment must keep the value, so the target cannot be torn down before the source has
  // been read.
  b = b;
  EXPECT_EQ(b, a);
}

TEST(FloatingPoint, empty_value) {
  FloatingPoint empty, other_empty;
  // An empty value belongs to no class and has no sign.
  EXPECT_FALSE(empty.fpiszero() || empty.fpisinf() || empty.fpisnan() ||
               empty.fpisnormal() || empty.fpissubnormal() || empty.fpisneg() ||
               empty.fpispos());
  FloatingPoint one = f32("1");
  // The IEEE comparisons are false as soon as one side is empty, whereas == further down treats
  // two empty values as equal.
  EXPECT_FALSE(empty.fpeq(one) || one.fpeq(empty) || empty.fple(one) ||
               one.fpge(empty));
  EXPECT_EQ(empty.str(), "(null)");
  EXPECT_EQ(empty.str(10), "(null)");
  EXPECT_EQ(empty.to_real_str(), "(null)");
  EXPECT_EQ(empty.hash(), 0u);
  EXPECT_TRUE(empty == other_empty);
  EXPECT_FALSE(empty == one);
  EXPECT_FALSE(one == empty);
  EXPECT_FALSE(empty == FloatingPoint::fpnan(8, 24));
  FloatingPoint copy(empty);
  EXPECT_TRUE(copy == empty);
  // The target holds no number yet, so assignment has to set up its storage before copying.
  copy = one;
  EXPECT_EQ(copy, one);
}

TEST(FloatingPoint, destroying_unassigned_storage) {
  // Term storage holds a value that is zero-filled and may be destroyed
  // without ever being assigned; garbage in the MPFR part must not be
  // freed either.
  for (unsigned char fill : {0x00, 0xa5}) {
    // Raw bytes with the size and alignment of the type let the test choose what the memory held
    // before construction.
    alignas(FloatingPoint) unsigned char buf[sizeof(FloatingPoint)];
    std::memset(buf, fill, sizeof(buf));
    FloatingPoint *fp = new (buf) FloatingPoint();
    EXPECT_EQ(fp->str(), "(null)");
    // Placement new leaves destruction to the caller. Here the destructor runs on a value that was
    // never assigned.
    fp->~FloatingPoint();
    // The second pass assigns a value first, so that the destructor also meets an object with
    // something to release.
    std::memset(buf, fill, sizeof(buf));
    fp = new (buf) FloatingPoint();
    *fp = f16("2.5");
    EXPECT_EQ(fp->to_real_str(), "5/2");
    fp->~FloatingPoint();
  }
}

TEST(FloatingPoint, mpfr_state_is_left_alone) {
  // A caller's own exponent range and flags survive every operation, and
  // do not change results.
  mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
  // This range is far too small for the operands below: 10^200 alone needs an exponent of about
  // 665. An operation that worked in the caller's range would give wrong results.
  mpfr_set_emin(-20);
  mpfr_set_emax(30);
  mpfr_clear_flags();
  // One flag is raised beforehand, so the check at the end notices flags that were cleared as well
  // as flags that were added.
  mpfr_set_divby0();
  mpfr_flags_t flags = mpfr_flags_save();

  FloatingPoint big = FloatingPoint::from_real(11, 53, RoundingMode::RNE,
                                               "1" + std::string(200, '0'));
  FloatingPoint tiny = pattern(11, 53, std::string(63, '0') + "1");
  FloatingPoint nan = FloatingPoint::fpnan(11, 53);
  FloatingPoint r = big.fpmul(RoundingMode::RNE, big);  // overflows
  EXPECT_TRUE(r.fpisinf());
  EXPECT_TRUE(tiny.fpmul(RoundingMode::RNE, tiny).fpiszero());  // underflows
  EXPECT_TRUE(big.fpdiv(RoundingMode::RNA, tiny).fpisinf());
  EXPECT_FALSE(nan.fplt(big));  // sets erange inside MPFR
  EXPECT_TRUE(tiny.fplt(big));
  EXPECT_EQ(FloatingPoint(11, 53, tiny.as_bv()), tiny);
  EXPECT_EQ(FloatingPoint(5, 11, RoundingMode::RNE, big).to_real_str(),
            "(fp.to_real (_ +oo 5 11))");
  // The root is near 10^100, far above 2^53, where all binary64 values are integers. Rounding to
  // integral must return it unchanged.
  EXPECT_EQ(big.fpsqrt(RoundingMode::RTZ).fprti(RoundingMode::RNE),
            big.fpsqrt(RoundingMode::RTZ));
  // The quotient rounds to 0, so the remainder is the dividend itself.
  EXPECT_EQ(tiny.fprem(big), tiny);
  EXPECT_FALSE(big.fpeq(tiny));
  EXPECT_NE(big.hash(), tiny.hash());
  (void)big.to_real_str();
  (void)big.str(10);

  EXPECT_EQ(mpfr_get_emin(), -20);
  EXPECT_EQ(mpfr_get_emax(), 30);
  EXPECT_EQ(mpfr_flags_save(), flags);
  // The range outlives the test, so it is put back for whatever runs next in this process. The
  // checks above are EXPECTs, so a failed one still lets control reach this point.
  mpfr_set_emin(emin);
  mpfr_set_emax(emax);
  mpfr_clear_flags();
}

}  // namespace vexa::test
