/*
 * Tests the random generator by replaying a std::mt19937 with the same seed beside it, and by
 * checking bounds and frequencies. The replay works only if a draw takes as many engine outputs as
 * the reference does; one output more or less shifts everything after it. The reference must also
 * give up its first output before it lines up with the draws. Seeds are fixed, so the statistical
 * tests see the same counts on every run.
 */
#include "util/rng.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <vector>

namespace vexa {

namespace {

/** The raw engine as the generator sees it: the first output seeds GMP. */
std::mt19937 user_engine(uint32_t seed) {
  std::mt19937 e(seed);
  e();
  return e;
}

/** A sample of every kind of draw, to compare whole sequences. */
std::vector<uint64_t> draws(RNG &rng) {
  std::vector<uint64_t> res;
  std::vector<uint64_t> set = {3, 5, 7, 11};
  mpz_t z;
  mpz_init(z);
  for (int i = 0; i < 200; ++i) {
    res.push_back(rng.pick_with_prob(300));
    res.push_back(rng.flip_coin());
    res.push_back(rng.pick_one_of_three());
    res.push_back(rng.pick_one_of_four());
    res.push_back(rng.pick_one_of_five());
    res.push_back(rng.pick_from_set(set));
    res.push_back(rng.pick<uint32_t>(10, 1000));
    res.push_back(rng.pick<uint64_t>());
    res.push_back(static_cast<uint64_t>(rng.pick<int64_t>(-5, 5)));
    // Draws from the GMP state too, so a copy or a seeding that misses it shows up when sequences
    // are compared.
    mpz_urandomb(z, rng.get_gmp_state(), 100);
    res.push_back(mpz_get_ui(z));
  }
  mpz_clear(z);
  return res;
}

}  // namespace

TEST(RngTest, same_seed_same_sequence) {
  RNG a(42), b(42), c(43);
  EXPECT_EQ(a.seed(), 42u);
  EXPECT_EQ(RNG().seed(), 27644437u);
  std::vector<uint64_t> da = draws(a);
  EXPECT_EQ(da, draws(b));
  EXPECT_NE(da, draws(c));
}

TEST(RngTest, copy_continues_identically) {
  RNG a(7);
  draws(a);
  // Copied in mid-sequence. The two must not share engine or GMP state, or the draws that run
  // first would advance the other generator as well.
  RNG b(a);
  EXPECT_EQ(draws(a), draws(b));
}

TEST(RngTest, seeding) {
  // The first engine output seeds GMP; users see the outputs after it.
  const uint32_t seed = 12345;
  std::mt19937 e(seed);
  gmp_randstate_t ref;
  gmp_randinit_mt(ref);
  gmp_randseed_ui(ref, e());

  RNG rng(seed);
  for (int i = 0; i < 1000; ++i) {
    // A 32-bit pick without bounds hands out one engine output unchanged.
    EXPECT_EQ(rng.pick<uint32_t>(), e());
  }
  mpz_t x, y;
  mpz_init(x);
  mpz_init(y);
  mpz_urandomb(x, rng.get_gmp_state(), 200);
  mpz_urandomb(y, ref, 200);
  EXPECT_EQ(mpz_cmp(x, y), 0);
  mpz_clear(x);
  mpz_clear(y);
  gmp_randclear(ref);
}

TEST(RngTest, full_64_bit_range) {
  const uint32_t seed = 99;
  std::mt19937 e = user_engine(seed);
  RNG rng(seed);
  for (int i = 0; i < 100; ++i) {
    // The first output forms the high half. It is read in its own statement because C++ does not
    // fix the order of two calls within one such expression.
    uint64_t hi = e();
    uint64_t expected = (hi << 32) | e();
    // Rotates through the forms with and without explicit limits, which must give the same result.
    // Signed draws are offset from the minimum: a raw 0 becomes INT64_MIN, whose bit pattern is
    // 2^63, hence the added 2^63 modulo 2^64.
    switch (i % 4) {
      case 0:
        EXPECT_EQ(rng.pick<uint64_t>(), expected);
        break;
      case 1:
        EXPECT_EQ(rng.pick<uint64_t>(0, std::numeric_limits<uint64_t>::max()),
                  expected);
        break;
      case 2:
        EXPECT_EQ(static_cast<uint64_t>(rng.pick<int64_t>()),
                  expected + (uint64_t(1) << 63));
        break;
      default:
        EXPECT_EQ(static_cast<uint64_t>(
                      rng.pick<int64_t>(std::numeric_limits<int64_t>::min(),
                                        std::numeric_limits<int64_t>::max())),
                  expected + (uint64_t(1) << 63));
    }
  }
}

TEST(RngTest, probabilities) {
  RNG rng;
  int hits = 0;
  for (int i = 0; i < 10000; ++i) {
    // Probabilities are in thousandths: 0 never hits, 1000 always does, and larger values act like
    // 1000.
    EXPECT_FALSE(rng.pick_with_prob(0));
    EXPECT_TRUE(rng.pick_with_prob(1000));
    EXPECT_TRUE(rng.pick_with_prob(5000));
    hits += rng.pick_with_prob(250);
  }
  // 250 in 1000 over 10000 draws gives about 2500 hits; the tolerance is more than five standard
  // deviations.
  EXPECT_NEAR(hits, 2500, 250);

  RNG a(5), b(5);
  for (int i = 0; i < 1000; ++i) {
    // Agreement over the whole loop also requires both calls to consume equally many outputs.
    EXPECT_EQ(a.flip_coin(), b.pick_with_prob(500));
  }
}

TEST(RngTest, choices_are_uniform) {
  RNG rng(3);
  const int n = 60000;
  std::vector<int> c3(3), c4(4), c5(5);
  for (int i = 0; i < n; ++i) {
    uint32_t r3 = rng.pick_one_of_three();
    uint32_t r4 = rng.pick_one_of_four();
    uint32_t r5 = rng.pick_one_of_five();
    // These must be assertions that end the test, since a larger value would index past the
    // vectors below.
    ASSERT_LT(r3, 3u);
    ASSERT_LT(r4, 4u);
    ASSERT_LT(r5, 5u);
    ++c3[r3];
    ++c4[r4];
    ++c5[r5];
  }
  // The expected counts are 20000, 15000 and 12000, each with a tolerance of ten percent.
  for (int c : c3)
    EXPECT_NEAR(c, n / 3, n / 30);
  for (int c : c4)
    EXPECT_NEAR(c, n / 4, n / 40);
  for (int c : c5)
    EXPECT_NEAR(c, n / 5, n / 50);
}

TEST(RngTest, pick_from_set) {
  const uint32_t seed = 8;
  std::mt19937 e = user_engine(seed);
  RNG rng(seed);
  std::vector<uint64_t> one = {77};
  std::vector<uint64_t> three = {1, 2, 3};
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(rng.pick_from_set(one), 77u);
    // A set of one element still uses up an engine output, so the reference skips one as well.
    e();
    // The index is a plain remainder of one output, without rejection.
    EXPECT_EQ(rng.pick_from_set(three), three[e() % 3]);
  }
}

TEST(RngTest, pick_respects_bounds_and_hits_all) {
  RNG rng(11);
  std::set<int32_t> seen;
  std::set<uint64_t> seen_u;
  std::set<int> seen8;
  for (int i = 0; i < 20000; ++i) {
    int32_t v = rng.pick<int32_t>(-3, 4);
    ASSERT_GE(v, -3);
    ASSERT_LE(v, 4);
    seen.insert(v);
    // The range ends at the largest 64-bit value, so an upper check would be pointless, and bound
    // arithmetic that wraps would show up as a value below the lower limit.
    uint64_t u = rng.pick<uint64_t>(0xfffffffffffffff0u, 0xffffffffffffffffu);
    ASSERT_GE(u, 0xfffffffffffffff0u);
    seen_u.insert(u);
    seen8.insert(rng.pick<int8_t>());
    EXPECT_EQ(rng.pick<uint32_t>(9, 9), 9u);
    uint64_t w = rng.pick<uint64_t>(5, uint64_t(1) << 40);
    ASSERT_GE(w, 5u);
    ASSERT_LE(w, uint64_t(1) << 40);
  }
  // The inclusive ranges hold 8 values from -3 to 4, 16 at the top of uint64_t, and 256 for
  // int8_t. With 20000 draws, missing even one of them by chance is practically impossible.
  EXPECT_EQ(seen.size(), 8u);
  EXPECT_EQ(seen_u.size(), 16u);
  EXPECT_EQ(seen8.size(), 256u);
}

TEST(RngTest, wide_ranges_are_spread) {
  // Ranges just above 2^32 reject often; make sure both halves are reached.
  RNG rng(13);
  const uint64_t max = (uint64_t(1) << 32) + 1;
  int high = 0;
  for (int i = 0; i < 2000; ++i) {
    uint64_t v = rng.pick<uint64_t>(0, max);
    ASSERT_LE(v, max);
    // max / 2 is 2^31, so about half of the 2000 draws should lie above it.
    high += v > max / 2;
  }
  EXPECT_NEAR(high, 1000, 150);
}

#if defined(_GLIBCXX_RELEASE) && _GLIBCXX_RELEASE >= 11 && \
    _GLIBCXX_RELEASE <= 13
// This standard library reduces ranges by the same method, so the draws must
// agree with its distribution over the same engine outputs.
TEST(RngTest, agrees_with_standard_distribution) {
  const uint32_t seed = 2024;
  std::mt19937 e = user_engine(seed);
  RNG rng(seed);
  using D32 = std::uniform_int_distribution<uint32_t>;
  using D64 = std::uniform_int_distribution<uint64_t>;
  using DS = std::uniform_int_distribution<int64_t>;
  // Both sides run on a single engine each, so the order of the lines matters, and one draw that
  // consumes a different number of outputs throws off the later ones too.
  for (int i = 0; i < 2000; ++i) {
    EXPECT_EQ(rng.pick_with_prob(400), D32(0, 999)(e) < 400);
    // The choices draw from a range three times as large and divide by 3: for one of four, 0 to 11
    // maps to 0 to 3, with 5 giving 1.
    EXPECT_EQ(rng.pick_one_of_three(), D32(0, 8)(e) / 3);
    EXPECT_EQ(rng.pick_one_of_four(), D32(0, 11)(e) / 3);
    EXPECT_EQ(rng.pick_one_of_five(), D32(0, 14)(e) / 3);
    EXPECT_EQ(rng.pick<uint32_t>(7, 0x9abcdef0u), D32(7, 0x9abcdef0u)(e));
    EXPECT_EQ(rng.pick<uint64_t>(3, 0x1234567890u), D64(3, 0x1234567890u)(e));
    EXPECT_EQ(rng.pick<uint64_t>(0, (uint64_t(1) << 32) + 1),
              D64(0, (uint64_t(1) << 32) + 1)(e));
    EXPECT_EQ(rng.pick<int64_t>(-(int64_t(1) << 50), 17),
              DS(-(int64_t(1) << 50), 17)(e));
  }
}
#endif

}  // namespace vexa
