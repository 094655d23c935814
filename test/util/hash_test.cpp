/*
 * Pins hash results to exact constants, so that a change to the mixing shows up even where equal
 * values still hash alike. It goes from the single mixing step to pairs and then to big integers,
 * small and huge.
 */
#include "util/hash.h"

#include <gmp.h>
#include <gtest/gtest.h>

#include "util/gmp_utils.h"
#include "util/integer.h"

namespace vexa::util {

TEST(HashTest, fnv1a_64) {
  EXPECT_EQ(hash::fnv1a_64(0, 0), 0u);
  // One step is (a xor b) times the 64-bit FNV prime, so 3 and 1 give 2 times the prime below.
  EXPECT_EQ(hash::fnv1a_64(1, 0), 0x100000001b3u);
  EXPECT_EQ(hash::fnv1a_64(3, 1), 2 * 0x100000001b3u);
}

TEST(HashTest, pair) {
  std::hash<std::pair<uint64_t, uint64_t>> h;
  EXPECT_EQ(h({1, 2}), 0x082f2407b4e8902au);
  EXPECT_NE(h({1, 2}), h({2, 1}));
}

TEST(HashTest, mpz_hash) {
  mpz_t z;
  mpz_init_set_ull(z, 0xfedcba98u);
  mpz_mul_2exp(z, z, 64);
  mpz_add(z, z, uint64_to_mpz_class(0x0123456789abcdefu).get_mpz_t());
  ASSERT_EQ(mpz_size(z), 2u);
  EXPECT_EQ(mpz_hash(z, 0x77), 0x6ad3086c90e78681u);
  mpz_neg(z, z);
  // The sign is left out of the hash, so a number and its negation collide by design.
  EXPECT_EQ(mpz_hash(z, 0x77), 0x6ad3086c90e78681u);
  mpz_set_ui(z, 0);
  // Zero has no limbs to mix in, so the seed comes back unchanged.
  EXPECT_EQ(mpz_hash(z, 0x77), 0x77u);
  mpz_clear(z);

  EXPECT_EQ(Integer(1).hash(), 0x460bb7dcaebf2444u);
  EXPECT_EQ(Integer(-1).hash(), 0x460bb7dcaebf2444u);
  EXPECT_EQ(Integer(0).hash(), 0u);
  EXPECT_EQ(std::hash<Integer>()(Integer(1)), 0x460bb7dcaebf2444u);
}

TEST(HashTest, mpz_hash_of_huge_values) {
  // From 2^16 limbs on a sample of the limbs is hashed: equal values still
  // hash alike, and the size, the lowest, the highest and evenly spread
  // limbs all count.
  const size_t n = size_t{1} << 17, stride = n / (size_t{1} << 12);
  mpz_class a, b;
  // Setting the top bit of the last limb makes the number exactly `n` limbs long.
  mpz_setbit(a.get_mpz_t(), 64 * n - 1);
  a += 12345;
  mpz_setbit(b.get_mpz_t(), 64 * n - 1);
  b += 12345;
  ASSERT_EQ(mpz_size(a.get_mpz_t()), n);
  uint64_t h = mpz_hash(a.get_mpz_t(), 0x77);
  EXPECT_EQ(mpz_hash(b.get_mpz_t(), 0x77), h);
  for (size_t limb : {size_t{0}, size_t{1}, 3000 * stride, n - 2}) {
    mpz_class c = a;
    // Flips one bit in a limb below the top one, so the size stays the same and only that limb can
    // change the hash.
    mpz_combit(c.get_mpz_t(), 64 * limb + 3);
    EXPECT_NE(mpz_hash(c.get_mpz_t(), 0x77), h) << "limb " << limb;
  }
  mpz_class shorter = a;
  mpz_clrbit(shorter.get_mpz_t(), 64 * n - 1);
  // The new top bit lies one limb lower, which makes the number n - 1 limbs long.
  mpz_setbit(shorter.get_mpz_t(), 64 * (n - 1) - 1);
  EXPECT_NE(mpz_hash(shorter.get_mpz_t(), 0x77), h);
}

}  // namespace vexa::util
