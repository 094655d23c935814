/*
 * Checks the domain that describes a set of bit vectors by fixed and free bits, together with the
 * ranges and split bounds used to restrict values. A domain is held as a lower and an upper
 * vector: a bit is fixed where both agree and free where they are 0 and 1. The tests compare its
 * string form, matching and flags with bit-by-bit readings on small widths, then check shifts,
 * slices and concatenation on worked patterns. The rest covers null domains, empty ranges and
 * bounds whose halves are told apart by the most significant bit.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "ls/bit_vector_domain.h"
#include "operator_node_test_util.h"
#include "util/rng.h"

namespace vexa {

namespace {

BitVector bv(const std::string &s) {
  return BitVector(s.size(), s, 2);
}

// All values of width `size` that match `d`, by brute force.
bool matches_brute(const BitVectorDomain &d, const BitVector &v) {
  // Only fixed bits can rule a value out. Comparing with lo() is enough, as lo and hi agree at a
  // fixed bit.
  for (uint64_t i = 0; i < d.size(); ++i) {
    if (d.is_fixed_bit(i) && d.lo().bit(i) != v.bit(i)) {
      return false;
    }
  }
  return true;
}

}  // namespace

TEST(BitVectorDomain, FreeDomain) {
  BitVectorDomain d(4);
  EXPECT_EQ(d.str(), "xxxx");
  EXPECT_FALSE(d.is_fixed());
  EXPECT_FALSE(d.has_fixed_bits());
  EXPECT_TRUE(d.is_valid());
  for (uint64_t v = 0; v < 16; ++v) {
    EXPECT_TRUE(d.match_fixed_bits(BitVector::from_ui(4, v)));
  }
}

TEST(BitVectorDomain, StringFormAndMatching) {
  // The leftmost character is the most significant bit. Each x becomes 0 in lo and 1 in hi, which
  // gives 0100 and 1110.
  BitVectorDomain d("x1x0");
  EXPECT_EQ(d.lo(), bv("0100"));
  EXPECT_EQ(d.hi(), bv("1110"));
  EXPECT_EQ(d.str(), "x1x0");
  EXPECT_TRUE(d.match_fixed_bits(bv("0110")));
  EXPECT_FALSE(d.match_fixed_bits(bv("0111")));
  // Fixed bits overwrite the argument and free bits keep it: in 1011, bit 2 becomes 1 and bit 0
  // becomes 0, giving 1110.
  EXPECT_EQ(d.get_copy_with_fixed_bits(bv("1011")), bv("1110"));
  std::stringstream ss;
  ss << d;
  EXPECT_EQ(ss.str(), "x1x0");

  // Bit 0 is 1 in lo but 0 in hi, which no value can satisfy. It prints as i and makes the domain
  // invalid.
  BitVectorDomain inv(bv("0001"), bv("0000"));
  EXPECT_EQ(inv.str(), "000i");
  EXPECT_FALSE(inv.is_valid());
}

// Every domain of widths 1 to 4: string round trip, matching and the fixed
// copy against a bit-by-bit reading.
TEST(BitVectorDomain, ExhaustiveMatching) {
  for (uint64_t w = 1; w <= 4; ++w) {
    for (const std::string &s : ls::test::all_domains(w)) {
      BitVectorDomain d(s);
      ASSERT_EQ(d.str(), s);
      ASSERT_TRUE(d.is_valid());
      // The pattern string serves as the reference: each flag must agree with whether the
      // characters 0, 1 and x occur in it. The two "only" flags are both false for an all-x
      // domain, since they need at least one fixed bit.
      ASSERT_EQ(d.has_fixed_bits(), s.find_first_not_of('x') != s.npos);
      ASSERT_EQ(d.is_fixed(), s.find('x') == s.npos);
      ASSERT_EQ(d.has_fixed_bits_true(), s.find('1') != s.npos);
      ASSERT_EQ(d.has_fixed_bits_false(), s.find('0') != s.npos);
      ASSERT_EQ(d.has_fixed_bits_true_only(),
                s.find('1') != s.npos && s.find('0') == s.npos);
      ASSERT_EQ(d.has_fixed_bits_false_only(),
                s.find('0') != s.npos && s.find('1') == s.npos);
      for (uint64_t v = 0; v < (1u << w); ++v) {
        BitVector x = BitVector::from_ui(w, v);
        ASSERT_EQ(d.match_fixed_bits(x), matches_brute(d, x)) << s << " " << x;
        BitVector y = d.get_copy_with_fixed_bits(x);
        ASSERT_TRUE(d.match_fixed_bits(y));
        // Matching alone would accept a copy that simply returned lo, so the free bits are also
        // checked to come from x unchanged.
        for (uint64_t i = 0; i < w; ++i) {
          if (!d.is_fixed_bit(i)) {
            ASSERT_EQ(y.bit(i), x.bit(i));
          }
        }
      }
    }
  }
}

TEST(BitVectorDomain, Operations) {
  BitVectorDomain d("x1x0");
  EXPECT_EQ(d.bvnot().str(), "x0x1");
  // Logical shifts bring in bits fixed to 0, while free bits move along with their neighbours.
  EXPECT_EQ(d.bvshl(BitVector::from_ui(4, 1)).str(), "1x00");
  EXPECT_EQ(d.bvshr(BitVector::from_ui(4, 1)).str(), "0x1x");
  // An arithmetic shift repeats the top bit: a fixed 1 comes in as 1s here, and a free top bit in
  // the next case comes in as another x.
  EXPECT_EQ(BitVectorDomain("1x00").bvashr(BitVector::from_ui(4, 2)).str(),
            "111x");
  EXPECT_EQ(BitVectorDomain("x100").bvashr(BitVector::from_ui(4, 1)).str(),
            "xx10");
  // Both indices are inclusive with the upper one first, so bits 2 and 1 are taken.
  EXPECT_EQ(d.bvextract(2, 1).str(), "1x");
  // The receiver supplies the high bits and the argument the low ones.
  EXPECT_EQ(d.bvconcat(BitVectorDomain("01")).str(), "x1x001");
  EXPECT_EQ(d.bvconcat(bv("01")).str(), "x1x001");
}

TEST(BitVectorDomain, FixedBitsFlag) {
  // All zeros in lo and all ones in hi describe the same set as a free domain, so nothing counts
  // as fixed yet.
  BitVectorDomain d(BitVector::mk_zero(4), BitVector::mk_ones(4));
  EXPECT_FALSE(d.has_fixed_bits());
  d.fix_bit(0, true);
  EXPECT_TRUE(d.has_fixed_bits());
  EXPECT_TRUE(d.has_fixed_bits_true_only());
  EXPECT_TRUE(d.is_fixed_bit_true(0));
  EXPECT_FALSE(d.is_fixed_bit(1));

  BitVectorDomain f(bv("0110"));
  EXPECT_TRUE(f.is_fixed());
  EXPECT_TRUE(f.has_fixed_bits_true());
  EXPECT_TRUE(f.has_fixed_bits_false());
  BitVectorDomain ones(4, 15);
  EXPECT_TRUE(ones.has_fixed_bits_true());
  EXPECT_FALSE(ones.has_fixed_bits_false());
  EXPECT_TRUE(ones.has_fixed_bits_true_only());

  // Fixing every bit to the value of a free domain still marks it fixed.
  BitVectorDomain g(4);
  // The value equals the free domain's lo, so comparing lo before and after would miss the change.
  g.fix(BitVector::mk_zero(4));
  EXPECT_TRUE(g.has_fixed_bits());
  EXPECT_TRUE(g.is_fixed());
  BitVectorDomain copy = g;
  EXPECT_TRUE(copy.has_fixed_bits());
  EXPECT_EQ(copy, g);
}

TEST(BitVectorDomain, NullAndEquality) {
  // A default-constructed domain is null and has no width. It must still survive being copied,
  // compared and printed.
  BitVectorDomain null;
  BitVectorDomain copy(null);
  EXPECT_EQ(copy, null);
  EXPECT_FALSE(copy.has_fixed_bits());
  EXPECT_EQ(copy.str(), "(nil)");
  EXPECT_NE(BitVectorDomain(4), null);
  EXPECT_NE(BitVectorDomain(4), BitVectorDomain(5));
  EXPECT_EQ(BitVectorDomain("x1"), BitVectorDomain("x1"));
}

TEST(BitVectorRange, ValidityAndText) {
  // Read as signed numbers this is -1 to 1, so it is valid although its unsigned order is
  // reversed. The next range runs from 4 to 3 and is reversed under both readings.
  EXPECT_TRUE(BitVectorRange(bv("1111"), bv("0001")).valid());
  EXPECT_FALSE(BitVectorRange(bv("0100"), bv("0011")).valid());
  BitVectorRange r(bv("0010"), bv("0100"));
  EXPECT_EQ(r.str(), "[0010, 0100]");
  // The size is the bit width of the limits, not the three values the range spans.
  EXPECT_EQ(r.size(), 4u);
  BitVectorRange e;
  EXPECT_TRUE(e.empty());
  EXPECT_TRUE(e.valid());
  EXPECT_EQ(e.str(), "[(nil), (nil)]");
  r.set_empty();
  EXPECT_TRUE(r.empty());
  // The range runs from lo to hi and so may include values the domain rejects, such as 0101, whose
  // bit 0 is not 0.
  BitVectorRange dr(BitVectorDomain("x1x0"));
  EXPECT_EQ(dr, BitVectorRange(bv("0100"), bv("1110")));
}

TEST(BitVectorBounds, Containment) {
  BitVectorBounds b(BitVectorRange(bv("0000"), bv("0011")),
                    BitVectorRange(bv("1100"), bv("1111")));
  EXPECT_TRUE(b.valid());
  EXPECT_TRUE(b.contains(bv("0010")));
  EXPECT_TRUE(b.contains(bv("1101")));
  // 0101 belongs to the lower half by its top bit but lies above that half's limit of 0011.
  EXPECT_FALSE(b.contains(bv("0101")));
  EXPECT_TRUE(b.lo_contains(bv("0000")));
  EXPECT_FALSE(b.hi_contains(bv("0000")));

  // The lower range must not reach a value with the top bit set, and 1000 has it set.
  BitVectorBounds bad(BitVectorRange(bv("0000"), bv("1000")), BitVectorRange());
  EXPECT_FALSE(bad.valid());

  BitVectorBounds none;
  EXPECT_TRUE(none.valid());
  EXPECT_TRUE(none.empty());
  EXPECT_FALSE(none.contains(bv("0000")));
  // Emptying one half leaves the other in place, so 0010, which was contained before, no longer
  // is.
  b.set_lo_empty();
  EXPECT_FALSE(b.has_lo());
  EXPECT_TRUE(b.has_hi());
  EXPECT_FALSE(b.contains(bv("0010")));
}

}  // namespace vexa
