#ifndef VEXA_UTIL_GMP_UTILS_H_INCLUDED
#define VEXA_UTIL_GMP_UTILS_H_INCLUDED

#include <gmpxx.h>

#include <cstdint>
#include <string>

namespace vexa::util {

// 64-bit conversions that are exact whatever the width of GMP's limbs and of
// the platform's unsigned long.

void mpz_set_ull(mpz_ptr z, uint64_t v);
void mpz_init_set_ull(mpz_ptr z, uint64_t v);
void mpz_init_set_sll(mpz_ptr z, int64_t v);
/** The low 64 bits of the magnitude of `z` (the sign is ignored). */
uint64_t mpz_get_ull(mpz_srcptr z);
mpz_class uint64_to_mpz_class(uint64_t v);

/** r = floor(a / 2^n). */
void mpz_fdiv_q_2exp_ull(mpz_ptr r, mpz_srcptr a, uint64_t n);
/** r = a mod 2^n, always non-negative. */
void mpz_fdiv_r_2exp_ull(mpz_ptr r, mpz_srcptr a, uint64_t n);
/** r = a * 2^n. */
void mpz_mul_2exp_ull(mpz_ptr r, mpz_srcptr a, uint64_t n);

/**
 * Makes GMP's allocation functions throw std::bad_alloc instead of ending
 * the process when memory runs out. Runs when the library is loaded; calling
 * it again does nothing.
 */
void install_gmp_allocators();

/** Hash of the magnitude of `z`; z and -z hash alike, 0 hashes to `seed`. */
uint64_t mpz_hash(mpz_srcptr z, uint64_t seed);

// The rational functions below initialise the (not yet initialised) target
// and leave it in canonical form. A zero denominator throws
// std::invalid_argument and leaves the target uninitialised.

/** q = num / den. */
void mpq_from_ui(mpq_ptr q, uint32_t num, uint32_t den);
/**
 * q = the value of a decimal string such as "-1.25" or ".5", or of a fraction
 * "n/d" without a point.
 */
void mpq_from_dec_string(mpq_ptr q, std::string s);
/** q = num / den, where either side may be an integer or a decimal string. */
void mpq_from_rat_string(mpq_ptr q, const char *num, const char *den);

}  // namespace vexa::util

#endif
