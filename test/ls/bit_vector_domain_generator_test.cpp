/*
 * Checks the generators that walk through, or draw at random from, the bit vectors that match a
 * pattern of fixed and free bits and lie within unsigned, signed or split bounds. On small widths
 * a brute-force filter over the values builds the expected list, which enumeration must equal and
 * which random draws must not leave. Hand-picked cases then cover a wide vector and the spread of
 * random draws. The last two tests cover splitting a number into prime factors and picking a
 * factor that satisfies both a pattern and bounds.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "ls/bit_vector_domain.h"
#include "ls/bit_vector_domain_dual_generator.h"
#include "ls/bit_vector_domain_generator.h"
#include "ls/bit_vector_domain_signed_generator.h"
#include "ls/wheel_factorizer.h"
#include "operator_node_test_util.h"
#include "util/rng.h"

namespace vexa {

namespace {

// The width is the length of the string, so leading zeros count: "0001" is four bits wide.
BitVector bv(const std::string &s) {
  return BitVector(s.size(), s, 2);
}
BitVector ui(uint64_t w, uint64_t v) {
  return BitVector::from_ui(w, v);
}

using ls::test::all_domains;

// Reads the low w bits of v as a two's complement number. For w = 4, v = 14 is at least 8 and
// becomes 14 - 16 = -2, while v = 5 stays 5.
int64_t sval(uint64_t w, uint64_t v) {
  return v >= (1ull << (w - 1)) ? static_cast<int64_t>(v) - (1ll << w)
                                : static_cast<int64_t>(v);
}

// Drains the generator through the reference, asking has_next() before each next(). The caller's
// generator is therefore exhausted afterwards, which the tests rely on when they query it again.
template <class G>
std::vector<BitVector> enumerate(G &g) {
  std::vector<BitVector> res;
  while (g.has_next())
    res.push_back(g.next());
  return res;
}

}  // namespace

// Every domain and every unsigned range of widths 1 to 5: enumeration yields
// exactly the matching values of the range in ascending order, and random
// draws stay among them.
TEST(BitVectorDomainGenerator, ExhaustiveAgainstBruteForce) {
  RNG rng(7);
  for (uint64_t w = 1; w <= 5; ++w) {
    uint64_t n = 1ull << w;
    for (const std::string &s : all_domains(w)) {
      BitVectorDomain d(s);
      for (uint64_t a = 0; a < n; ++a) {
        // Pairs with a > b are included on purpose: the loop over v then never runs, the expected
        // list stays empty, and the generator must report no values for the reversed range.
        for (uint64_t b = 0; b < n; ++b) {
          std::vector<BitVector> expected;
          for (uint64_t v = a; v <= b; ++v) {
            if (d.match_fixed_bits(ui(w, v)))
              expected.push_back(ui(w, v));
          }
          BitVectorDomainGenerator g(d, &rng,
                                     BitVectorRange(ui(w, a), ui(w, b)));
          ASSERT_EQ(g.has_random(), !expected.empty())
              << s << " [" << a << ", " << b << "]";
          // These draws come before the enumeration on the same generator, so the comparison below
          // also shows that drawing does not advance the enumeration.
          for (int k = 0; k < 3 && g.has_random(); ++k) {
            BitVector r = g.random();
            ASSERT_TRUE(d.match_fixed_bits(r));
            ASSERT_TRUE(r.compare(ui(w, a)) >= 0 && r.compare(ui(w, b)) <= 0);
          }
          ASSERT_EQ(enumerate(g), expected)
              << s << " [" << a << ", " << b << "]";
          ASSERT_FALSE(g.has_next());
          // Random draws do not depend on enumeration.
          ASSERT_EQ(g.has_random(), !expected.empty());
        }
      }
    }
  }
}

// Every domain and every signed range of widths 1 to 4: ascending signed
// enumeration of exactly the matching values.
TEST(BitVectorDomainSignedGenerator, ExhaustiveAgainstBruteForce) {
  RNG rng(11);
  for (uint64_t w = 1; w <= 4; ++w) {
    uint64_t n = 1ull << w;
    for (const std::string &s : all_domains(w)) {
      BitVectorDomain d(s);
      for (uint64_t a = 0; a < n; ++a) {
        for (uint64_t b = 0; b < n; ++b) {
          std::vector<BitVector> expected;
          // Walks the range in signed order. For w = 4, a = 14 and b = 1 this visits -2, -1, 0, 1,
          // so a range that is reversed when read unsigned is still non-empty here.
          for (int64_t v = sval(w, a); v <= sval(w, b); ++v) {
            BitVector x = BitVector::from_si(w, v);
            if (d.match_fixed_bits(x))
              expected.push_back(x);
          }
          BitVectorDomainSignedGenerator g(d, &rng,
                                           BitVectorRange(ui(w, a), ui(w, b)));
          ASSERT_EQ(g.has_random(), !expected.empty()) << s;
          if (g.has_random()) {
            BitVector r = g.random();
            ASSERT_TRUE(d.match_fixed_bits(r));
            ASSERT_TRUE(r.signed_compare(ui(w, a)) >= 0 &&
                        r.signed_compare(ui(w, b)) <= 0);
          }
          // Enumeration uses a second generator built without an RNG, since only random draws need
          // one.
          BitVectorDomainSignedGenerator e(d,
                                           BitVectorRange(ui(w, a), ui(w, b)));
          ASSERT_EQ(enumerate(e), expected) << s;
        }
      }
    }
  }
}

// Every domain and every pair of halves of width 3 and 4.
TEST(BitVectorDomainDualGenerator, ExhaustiveAgainstBruteForce) {
  RNG rng(13);
  for (uint64_t w = 3; w <= 4; ++w) {
    uint64_t half = 1ull << (w - 1);
    // Each list starts with a default, empty range, so the pairs also cover bounds with only a
    // lower half, only an upper half, or neither.
    std::vector<BitVectorRange> los{BitVectorRange()}, his{BitVectorRange()};
    // Lower ranges stay below `half` and upper ones are the same ranges shifted by it, which sets
    // the most significant bit. For w = 3 they lie within 0..3 and 4..7.
    for (uint64_t a = 0; a < half; ++a) {
      for (uint64_t b = a; b < half; ++b) {
        los.emplace_back(ui(w, a), ui(w, b));
        his.emplace_back(ui(w, a + half), ui(w, b + half));
      }
    }
    for (const std::string &s : all_domains(w)) {
      BitVectorDomain d(s);
      for (const BitVectorRange &lo : los) {
        for (const BitVectorRange &hi : his) {
          BitVectorBounds bounds(lo, hi);
          std::vector<BitVector> expected;
          // Values are collected in ascending unsigned order, so the generator has to finish the
          // lower half before it starts on the upper one.
          for (uint64_t v = 0; v < 2 * half; ++v) {
            if (d.match_fixed_bits(ui(w, v)) && bounds.contains(ui(w, v))) {
              expected.push_back(ui(w, v));
            }
          }
          BitVectorDomainDualGenerator g(d, bounds, &rng);
          ASSERT_EQ(g.has_random(), !expected.empty());
          if (g.has_random()) {
            BitVector r = g.random();
            ASSERT_TRUE(d.match_fixed_bits(r) && bounds.contains(r));
          }
          BitVectorDomainDualGenerator e(d, bounds);
          ASSERT_EQ(enumerate(e), expected);
        }
      }
    }
  }
}

TEST(BitVectorDomainGenerator, Examples) {
  RNG rng(1);
  BitVectorDomain d("x1x0");
  {
    BitVectorDomainGenerator g(d, &rng, BitVectorRange(bv("0000"), bv("1111")));
    std::set<uint64_t> seen;
    // With an even pick among four values, the chance that 200 draws miss one of them is
    // negligible, so the set should hold 4, 6, 12 and 14.
    for (int i = 0; i < 200; ++i)
      seen.insert(g.random().to_uint64());
    EXPECT_EQ(seen, (std::set<uint64_t>{4, 6, 12, 14}));
    EXPECT_EQ(enumerate(g), (std::vector<BitVector>{bv("0100"), bv("0110"),
                                                    bv("1100"), bv("1110")}));
  }
  {
    // The only value in the range has bit 0 set, but the domain fixes that bit to 0, so nothing is
    // left to enumerate or draw.
    BitVectorDomainGenerator g(d, BitVectorRange(bv("1111"), bv("1111")));
    EXPECT_FALSE(g.has_next());
    EXPECT_FALSE(g.has_random());
  }
  {
    // With every bit fixed there is a single candidate. Drawing it does not use it up, and it can
    // still be drawn after the enumeration has ended.
    BitVectorDomain f("0101");
    BitVectorDomainGenerator g(f, &rng, BitVectorRange(bv("0000"), bv("1111")));
    EXPECT_EQ(g.random(), bv("0101"));
    EXPECT_EQ(g.random(), bv("0101"));
    EXPECT_EQ(enumerate(g), (std::vector<BitVector>{bv("0101")}));
    EXPECT_TRUE(g.has_random());
  }
  {
    // Wide values: the counters run over the free bits only.
    BitVectorDomain w(100);
    w.fix_bit(99, true);
    w.fix_bit(0, false);
    BitVectorDomainGenerator g(w, &rng);
    for (int i = 0; i < 20; ++i) {
      BitVector r = g.random();
      EXPECT_TRUE(r.msb());
      EXPECT_FALSE(r.lsb());
    }
    BitVector first = g.next();
    EXPECT_EQ(first, w.lo());
    // Bit 0 is fixed, so the lowest free bit is bit 1 and the second value lies 2 above the first.
    EXPECT_EQ(g.next(), w.lo().bvadd(BitVector::from_ui(100, 2)));
  }
}

TEST(BitVectorDomainSignedGenerator, RandomPicksEitherPart) {
  RNG rng(3);
  // In signed order the range is -2, -1, 0, 1, which crosses zero and has two values on each side.
  // An even choice gives about 200 negatives in 400 draws with a standard deviation of 10, so the
  // limits 150 and 250 leave five deviations of room.
  BitVectorDomainSignedGenerator g(BitVectorDomain(4), &rng,
                                   BitVectorRange(bv("1110"), bv("0001")));
  int neg = 0;
  for (int i = 0; i < 400; ++i)
    neg += g.random().msb();
  EXPECT_GT(neg, 150);
  EXPECT_LT(neg, 250);
}

TEST(BitVectorDomainDualGenerator, OnlyUpperHalf) {
  RNG rng(3);
  // The lower half is empty, so each draw has to come from 1000 to 1010.
  BitVectorBounds b(BitVectorRange(), BitVectorRange(bv("1000"), bv("1010")));
  BitVectorDomainDualGenerator g(BitVectorDomain(4), b, &rng);
  ASSERT_TRUE(g.has_random());
  for (int i = 0; i < 50; ++i) {
    EXPECT_TRUE(b.hi_contains(g.random()));
  }
}

TEST(WheelFactorizer, Factors) {
  struct Case {
    uint64_t width, n, limit;
    std::vector<uint64_t> factors;
  };
  // Factors are listed in ascending order and repeated by multiplicity. The number 1 yields itself
  // at width 8 but nothing at widths 1 and 2. With a limit of 2 the search gives up on 97 without
  // returning it, whereas a limit of 0 lets it finish.
  std::vector<Case> cases{
      {8, 12, 0, {2, 2, 3}},
      {8, 49, 0, {7, 7}},
      {8, 97, 0, {97}},
      {8, 1, 0, {1}},
      {2, 3, 0, {3}},
      {2, 2, 0, {2}},
      {2, 1, 0, {}},
      {1, 1, 0, {}},
      {8, 97, 2, {}},
      {16, 221, 0, {13, 17}},
      {32, 4294967291ull, 0, {4294967291ull}},
  };
  for (const Case &c : cases) {
    WheelFactorizer wf(ui(c.width, c.n), c.limit);
    std::vector<uint64_t> got;
    // A null pointer marks the end. Each factor is read out before the next call, so the loop does
    // not depend on how long the pointer stays valid.
    for (const BitVector *f = wf.next(); f; f = wf.next()) {
      got.push_back(f->to_uint64());
    }
    EXPECT_EQ(got, c.factors) << c.n;
    // Asking again after the end must keep returning null.
    EXPECT_EQ(wf.next(), nullptr);
  }
  // Without a limit the factors multiply back to the number.
  for (uint64_t n = 2; n < 256; ++n) {
    WheelFactorizer wf(ui(8, n), 0);
    uint64_t prod = 1;
    uint64_t last = 0;
    for (const BitVector *f = wf.next(); f; f = wf.next()) {
      // Equal neighbours are allowed because prime factors repeat: 12 gives 2, 2, 3.
      EXPECT_GE(f->to_uint64(), last);
      last = f->to_uint64();
      prod *= last;
    }
    EXPECT_EQ(prod, n);
  }
}

TEST(BitVectorDomain, GetFactor) {
  RNG rng(5);
  BitVectorDomain d(8);
  // Of the factors 1, 2, 3, 4, 6 and 12, only 6 and 12 are at least 5. The upper range is empty.
  BitVectorBounds b(BitVectorRange(ui(8, 5), ui(8, 127)), BitVectorRange());
  for (int i = 0; i < 50; ++i) {
    BitVector f = d.get_factor(&rng, ui(8, 12), b, 256);
    ASSERT_FALSE(f.is_null());
    EXPECT_TRUE(f.to_uint64() == 6 || f.to_uint64() == 12) << f;
  }
  // No factor of 12 reaches 13, and the failure is reported as a null bit vector.
  BitVectorBounds none(BitVectorRange(ui(8, 13), ui(8, 127)), BitVectorRange());
  EXPECT_TRUE(d.get_factor(&rng, ui(8, 12), none, 256).is_null());
  // Without a generator only the least prime factor is tried.
  BitVectorBounds all(BitVectorRange(ui(8, 0), ui(8, 127)),
                      BitVectorRange(ui(8, 128), ui(8, 255)));
  EXPECT_EQ(d.get_factor(nullptr, ui(8, 12), all, 256), ui(8, 2));
  // The least prime factor of 12 is 2, which is even and so misses the fixed 1 in bit 0. The
  // factor 3 would match but is not tried without an RNG.
  EXPECT_TRUE(BitVectorDomain("xxxxxxx1")
                  .get_factor(nullptr, ui(8, 12), all, 256)
                  .is_null());
  // Fixed bits: only odd factors of 45 match.
  for (int i = 0; i < 50; ++i) {
    // 90 is 2 * 45, so the fixed low bit leaves 1, 3, 5, 9, 15 and 45 as possible answers.
    BitVector f =
        BitVectorDomain("xxxxxxx1").get_factor(&rng, ui(8, 90), all, 256);
    ASSERT_FALSE(f.is_null());
    EXPECT_EQ(90 % f.to_uint64(), 0u);
    EXPECT_TRUE(f.lsb());
  }
}

}  // namespace vexa
