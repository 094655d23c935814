#include "util/hash.h"

#include <gmp.h>
#include <gtest/gtest.h>

#include "util/gmp_utils.h"
#include "util/integer.h"

namespace vexa::util {

TEST(HashTest, fnv1a_64) {
  EXPECT_EQ(hash::fnv1a_64(0, 0), 0u);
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
  EXPECT_EQ(mpz_hash(z, 0x77), 0x6ad3086c90e78681u);
  mpz_set_ui(z, 0);
  EXPECT_EQ(mpz_hash(z, 0x77), 0x77u);
  mpz_clear(z);

  EXPECT_EQ(Integer(1).hash(), 0x460bb7dcaebf2444u);
  EXPECT_EQ(Integer(-1).hash(), 0x460bb7dcaebf2444u);
  EXPECT_EQ(Integer(0).hash(), 0u);
  EXPECT_EQ(std::hash<Integer>()(Integer(1)), 0x460bb7dcaebf2444u);
}

}  // namespace vexa::util
