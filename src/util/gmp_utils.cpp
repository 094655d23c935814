#include "util/gmp_utils.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

#include "util/hash.h"

namespace vexa::util {

static_assert(sizeof(mp_bitcnt_t) >= sizeof(uint64_t),
              "shift amounts must hold 64-bit values");

namespace {

constexpr bool s_ulong_is_64 = sizeof(unsigned long) >= sizeof(uint64_t);

void mix(uint64_t &h, uint64_t p, uint64_t q) {
  h ^= h >> 16;
  h *= p;
  h ^= h >> 16;
  h *= q;
  h ^= h >> 16;
}

/** Initialise `z` from a base-10 string; a malformed text yields 0. */
void init_set_dec(mpz_ptr z, const char *s) {
  if (mpz_init_set_str(z, s, 10) != 0) {
    mpz_set_ui(z, 0);
  }
}

/** Clear `q` and refuse it when its denominator is zero, else canonicalise. */
void finish(mpq_ptr q) {
  if (mpz_sgn(mpq_denref(q)) == 0) {
    mpq_clear(q);
    throw std::invalid_argument("rational with zero denominator");
  }
  mpq_canonicalize(q);
}

// GMP's own functions abort on failure. These throw instead: GMP leaves the
// operand it was growing as it was, so the caller can unwind.

void *gmp_allocate(size_t size) {
  void *res = std::malloc(size);
  if (res == nullptr && size != 0) {
    throw std::bad_alloc();
  }
  return res;
}

void *gmp_reallocate(void *ptr, size_t, size_t size) {
  void *res = std::realloc(ptr, size);
  if (res == nullptr && size != 0) {
    throw std::bad_alloc();
  }
  return res;
}

void gmp_free(void *ptr, size_t) {
  std::free(ptr);
}

const bool s_gmp_allocators_installed = (install_gmp_allocators(), true);

}  // namespace

void install_gmp_allocators() {
  void *(*alloc)(size_t);
  void *(*realloc)(void *, size_t, size_t);
  void (*free)(void *, size_t);
  mp_get_memory_functions(&alloc, &realloc, &free);
  if (alloc != gmp_allocate) {
    mp_set_memory_functions(gmp_allocate, gmp_reallocate, gmp_free);
  }
}

void mpz_set_ull(mpz_ptr z, uint64_t v) {
  if constexpr (s_ulong_is_64) {
    mpz_set_ui(z, static_cast<unsigned long>(v));
  } else {
    mpz_set_ui(z, static_cast<unsigned long>(v >> 32));
    mpz_mul_2exp(z, z, 32);
    mpz_add_ui(z, z, static_cast<unsigned long>(v & 0xffffffffu));
  }
}

void mpz_init_set_ull(mpz_ptr z, uint64_t v) {
  mpz_init(z);
  mpz_set_ull(z, v);
}

void mpz_init_set_sll(mpz_ptr z, int64_t v) {
  if constexpr (sizeof(long) >= sizeof(int64_t)) {
    mpz_init_set_si(z, static_cast<long>(v));
  } else {
    uint64_t mag = v < 0 ? 0 - static_cast<uint64_t>(v) : v;
    mpz_init_set_ull(z, mag);
    if (v < 0)
      mpz_neg(z, z);
  }
}

uint64_t mpz_get_ull(mpz_srcptr z) {
  size_t n = mpz_size(z);
  if (n == 0)
    return 0;
#if GMP_LIMB_BITS >= 64
  return static_cast<uint64_t>(mpz_getlimbn(z, 0));
#else
  uint64_t res = static_cast<uint64_t>(mpz_getlimbn(z, 0));
  if (n > 1)
    res |= static_cast<uint64_t>(mpz_getlimbn(z, 1)) << 32;
  return res;
#endif
}

mpz_class uint64_to_mpz_class(uint64_t v) {
  mpz_class res(static_cast<unsigned int>(v >> 32));
  res <<= 32;
  res += static_cast<unsigned int>(v & 0xffffffffu);
  return res;
}

void mpz_fdiv_q_2exp_ull(mpz_ptr r, mpz_srcptr a, uint64_t n) {
  mpz_fdiv_q_2exp(r, a, static_cast<mp_bitcnt_t>(n));
}

void mpz_fdiv_r_2exp_ull(mpz_ptr r, mpz_srcptr a, uint64_t n) {
  mpz_fdiv_r_2exp(r, a, static_cast<mp_bitcnt_t>(n));
}

void mpz_mul_2exp_ull(mpz_ptr r, mpz_srcptr a, uint64_t n) {
  mpz_mul_2exp(r, a, static_cast<mp_bitcnt_t>(n));
}

namespace {

/** Limbs from which on a hash reads a sample of the limbs only. */
constexpr size_t s_hash_all_limbs = size_t{1} << 16;
/** Limbs read in each of the three parts of the sample. */
constexpr size_t s_hash_sample_limbs = size_t{1} << 12;

}  // namespace

uint64_t mpz_hash(mpz_srcptr z, uint64_t seed) {
  const uint64_t *m = hash::s_hash_primes;
  size_t n = mpz_size(z);
  uint64_t h = seed;
  size_t k = 0;
  auto limb_hash = [&](size_t i) {
    uint64_t limb = static_cast<uint64_t>(mpz_getlimbn(z, i));
    h ^= limb;
    mix(h, m[k % 3], m[(k + 1) % 3]);
#if GMP_LIMB_BITS >= 64
    h ^= limb >> 32;
    mix(h, m[(k + 2) % 3], m[(k + 3) % 3]);
    k += 4;
#else
    k += 2;
#endif
  };
  if (n < s_hash_all_limbs) {
    for (size_t i = 0; i < n; ++i) {
      limb_hash(i);
    }
    return h;
  }
  // A value of 2^32 bits takes a second to hash in full, and the node
  // manager hashes every value it makes: a huge one hashes its size, its
  // lowest and highest limbs and limbs spread evenly between them. Equal
  // values still hash alike; the unique table compares them in full.
  h ^= n;
  mix(h, m[0], m[1]);
  size_t stride = n / s_hash_sample_limbs;
  for (size_t i = 0; i < s_hash_sample_limbs; ++i) {
    limb_hash(i);
    limb_hash(i * stride);
    limb_hash(n - 1 - i);
  }
  return h;
}

void mpq_from_ui(mpq_ptr q, uint32_t num, uint32_t den) {
  if (den == 0) {
    throw std::invalid_argument("rational with zero denominator");
  }
  mpq_init(q);
  mpq_set_ui(q, num, den);
  mpq_canonicalize(q);
}

void mpq_from_dec_string(mpq_ptr q, std::string s) {
  mpq_init(q);
  size_t pos = s.find('.');
  if (pos == std::string::npos) {
    // A malformed text reads as 0 rather than as a half-read fraction.
    if (mpq_set_str(q, s.c_str(), 10) != 0) {
      mpq_set_ui(q, 0, 1);
    }
    finish(q);
    return;
  }
  size_t digits = s.size() - pos - 1;
  s.erase(pos, 1);
  if (mpz_set_str(mpq_numref(q), s.c_str(), 10) != 0) {
    mpz_set_ui(mpq_numref(q), 0);
  }
  mpz_ui_pow_ui(mpq_denref(q), 10, digits);
  mpq_canonicalize(q);
}

void mpq_from_rat_string(mpq_ptr q, const char *num, const char *den) {
  bool num_dec = std::strchr(num, '.') != nullptr;
  bool den_dec = std::strchr(den, '.') != nullptr;
  if (!num_dec && !den_dec) {
    mpq_init(q);
    if (mpz_set_str(mpq_numref(q), num, 10) != 0) {
      mpz_set_ui(mpq_numref(q), 0);
    }
    // A malformed denominator reads as 0 and is refused with it.
    if (mpz_set_str(mpq_denref(q), den, 10) != 0) {
      mpz_set_ui(mpq_denref(q), 0);
    }
    finish(q);
    return;
  }

  mpq_t n, d;
  if (num_dec) {
    mpq_from_dec_string(n, num);
  } else {
    mpq_init(n);
    mpz_t tmp;
    init_set_dec(tmp, num);
    mpq_set_z(n, tmp);
    mpz_clear(tmp);
  }
  if (den_dec) {
    mpq_from_dec_string(d, den);
  } else {
    mpq_init(d);
    mpz_t tmp;
    init_set_dec(tmp, den);
    mpq_set_z(d, tmp);
    mpz_clear(tmp);
  }
  if (mpq_sgn(d) == 0) {
    mpq_clear(n);
    mpq_clear(d);
    throw std::invalid_argument("rational with zero denominator");
  }
  mpq_init(q);
  mpq_div(q, n, d);
  mpq_canonicalize(q);
  mpq_clear(n);
  mpq_clear(d);
}

}  // namespace vexa::util
