/*
 * Checks the GMP helpers: 64-bit conversions, shifts by powers of two, parsing of rationals and
 * the replacement allocation functions. Results are mostly compared as decimal text, which the two
 * str() helpers produce independently of the conversions under test. The helpers that create a
 * number also initialize it, so the tests pass them raw variables and clear these afterwards.
 */
#include "util/gmp_utils.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <limits>
#include <new>
#include <stdexcept>

namespace vexa::util {

namespace {

std::string str(mpq_srcptr q) {
  // With a null buffer GMP allocates the text through its current allocation function, so it has
  // to go back through the matching free function, not plain free().
  char *s = mpq_get_str(nullptr, 10, q);
  std::string res(s);
  void (*free_func)(void *, size_t);
  mp_get_memory_functions(nullptr, nullptr, &free_func);
  // GMP's free function also takes the block size, which is the text length plus the terminating
  // zero.
  free_func(s, res.size() + 1);
  return res;
}

std::string str(mpz_srcptr z) {
  return mpz_class(z).get_str();
}

}  // namespace

TEST(GmpUtilsTest, uint64_round_trip) {
  // The values sit on both sides of the 32-bit boundary, where a conversion through a narrower
  // type would lose the upper half.
  const uint64_t values[] = {0,
                             1,
                             0xffffffffu,
                             0x100000000u,
                             0x0123456789abcdefu,
                             std::numeric_limits<uint64_t>::max()};
  for (uint64_t v : values) {
    mpz_t z;
    mpz_init_set_ull(z, v);
    EXPECT_EQ(str(z), std::to_string(v));
    EXPECT_EQ(mpz_get_ull(z), v);
    // Flipping the lowest bit gives a different value, so the set can't pass by leaving the old
    // one in place.
    mpz_set_ull(z, v ^ 1);
    EXPECT_EQ(mpz_get_ull(z), v ^ 1);
    mpz_clear(z);
    EXPECT_EQ(uint64_to_mpz_class(v).get_str(), std::to_string(v));
  }

  const int64_t svalues[] = {0, -1, 1, std::numeric_limits<int64_t>::min(),
                             std::numeric_limits<int64_t>::max()};
  for (int64_t v : svalues) {
    mpz_t z;
    mpz_init_set_sll(z, v);
    EXPECT_EQ(str(z), std::to_string(v));
    mpz_clear(z);
  }
}

TEST(GmpUtilsTest, get_ull_ignores_sign_and_high_limbs) {
  mpz_class z("-340282366920938463463374607431768211461");  // -(2^128 + 5)
  // The low 64 bits of the magnitude are returned: 5, not the two's complement of -5.
  EXPECT_EQ(mpz_get_ull(z.get_mpz_t()), 5u);
}

TEST(GmpUtilsTest, power_of_two_scaling) {
  mpz_class a(-13), r;
  mpz_fdiv_q_2exp_ull(r.get_mpz_t(), a.get_mpz_t(), 2);
  // The quotient rounds towards minus infinity: -13 / 4 = -3.25 becomes -4, where truncation would
  // give -3.
  EXPECT_EQ(r, -4);
  mpz_fdiv_r_2exp_ull(r.get_mpz_t(), a.get_mpz_t(), 4);
  EXPECT_EQ(r, 3);  // -13 in 4-bit two's complement
  mpz_mul_2exp_ull(r.get_mpz_t(), a.get_mpz_t(), 70);
  EXPECT_EQ(r, a * (mpz_class(1) << 70));
  // Source and destination are the same number here, and a shift of 70 bits spans more than one
  // 64-bit limb.
  mpz_fdiv_q_2exp_ull(r.get_mpz_t(), r.get_mpz_t(), 70);
  EXPECT_EQ(r, a);
}

TEST(GmpUtilsTest, rationals) {
  struct DecCase {
    const char *in;
    const char *expected;
  };
  // Plain fractions are accepted besides decimals, and results are in lowest terms, so "6/4" gives
  // 3/2.
  const DecCase dec_cases[] = {
      {"0.10", "1/10"}, {"-.5", "-1/2"}, {"-1.25", "-5/4"}, {"1.", "1"},
      {".5", "1/2"},    {"42", "42"},    {"6/4", "3/2"},    {"-0.0", "0"},
  };
  for (const DecCase &c : dec_cases) {
    mpq_t q;
    mpq_from_dec_string(q, c.in);
    EXPECT_EQ(str(q), c.expected) << c.in;
    mpq_clear(q);
  }

  struct RatCase {
    const char *num;
    const char *den;
    const char *expected;
  };
  // Both parts may be decimals, as in 1.5 / 0.5 = 3, and the sign always ends up in the numerator.
  const RatCase rat_cases[] = {
      {"3", "-6", "-1/2"}, {"1.5", "0.5", "3"}, {"1", "4", "1/4"},
      {"-2", "-4", "1/2"}, {"1", "0.25", "4"},  {"0.3", "3", "1/10"},
      {"0", "7", "0"},     {"10", "2.5", "4"},
  };
  for (const RatCase &c : rat_cases) {
    mpq_t q;
    mpq_from_rat_string(q, c.num, c.den);
    EXPECT_EQ(str(q), c.expected) << c.num << " / " << c.den;
    mpq_clear(q);
  }

  mpq_t q;
  mpq_from_ui(q, 6, 4);
  EXPECT_EQ(str(q), "3/2");
  mpq_clear(q);
}

TEST(GmpUtilsTest, zero_denominator_is_refused) {
  mpq_t q;
  // `q` is never initialized or cleared in this test, so a refused call must leave nothing behind
  // to release.
  EXPECT_THROW(mpq_from_ui(q, 1, 0), std::invalid_argument);
  EXPECT_THROW(mpq_from_ui(q, 0, 0), std::invalid_argument);
  const char *zeros[] = {"0", "-0", "000", "0.0", ".0", "0."};
  for (const char *z : zeros) {
    EXPECT_THROW(mpq_from_rat_string(q, "1", z), std::invalid_argument) << z;
    EXPECT_THROW(mpq_from_rat_string(q, "1.5", z), std::invalid_argument) << z;
  }
  EXPECT_THROW(mpq_from_dec_string(q, "1/0"), std::invalid_argument);
}

namespace {

/** Exits 0 when growing an integer beyond the address space throws and
 * leaves the integer as it was. */
void grow_beyond_address_space() {
  // The limit applies to the whole process and would starve later tests if it were set outside a
  // child.
  rlimit limit{uint64_t{4} << 30, uint64_t{4} << 30};
  setrlimit(RLIMIT_AS, &limit);
  mpz_t z;
  mpz_init_set_ui(z, 7);
  int code = 1;
  try {
    // A shift by 2^36 bits needs 2^33 bytes, 8 GiB, twice the limit.
    mpz_mul_2exp(z, z, uint64_t{1} << 36);
  } catch (const std::bad_alloc &) {
    // Exit code 1 means nothing was thrown, and 2 means the exception came but the value had
    // changed.
    code = mpz_cmp_ui(z, 7) == 0 ? 0 : 2;
  }
  mpz_clear(z);
  std::exit(code);
}

}  // namespace

TEST(GmpUtilsTest, allocation_failure_throws) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "an address-space limit breaks AddressSanitizer";
#endif
  // Installed when the library is loaded: GMP's own functions would end
  // the process. In a child, under an address-space limit of 4 GB.
  EXPECT_EXIT(grow_beyond_address_space(), ::testing::ExitedWithCode(0), "");
  // Calling it again keeps the same functions.
  void *(*before)(size_t);
  mp_get_memory_functions(&before, nullptr, nullptr);
  install_gmp_allocators();
  void *(*after)(size_t);
  mp_get_memory_functions(&after, nullptr, nullptr);
  EXPECT_EQ(before, after);
}

}  // namespace vexa::util
