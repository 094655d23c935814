#ifndef VEXA_TEST_FP_IEEE_REFERENCE_H_INCLUDED
#define VEXA_TEST_FP_IEEE_REFERENCE_H_INCLUDED

#include <gmpxx.h>

#include <cstdint>

#include "fp/rounding_mode.h"

namespace vexa::test {

/**
 * A slow, independent model of IEEE 754 binary arithmetic for formats of at
 * most 64 bits: patterns are decoded into exact rationals, every operation
 * is computed exactly with GMP and rounded once by integer arithmetic.
 * Results are bit patterns; every NaN is the quiet pattern with only the top
 * trailing-significand bit set.
 */
class IeeeReference {
 public:
  /** A decoded value: NaN, a signed infinity, or a signed rational (zero
   * included, its sign in `neg`). */
  struct Value {
    bool nan = false;
    bool inf = false;
    bool neg = false;
    mpq_class q;
    bool is_zero() const { return !nan && !inf && q == 0; }
  };

  IeeeReference(uint64_t exp_size, uint64_t sig_size);

  uint64_t width() const { return d_e + d_s; }
  uint64_t num_patterns() const { return uint64_t(1) << width(); }

  Value decode(uint64_t bits) const;

  uint64_t nan() const;
  uint64_t inf(bool neg) const;
  uint64_t zero(bool neg) const;

  /** The exact rational `q` (any value, zero with sign `neg_zero`) rounded
   * into the format. */
  uint64_t round(RoundingMode rm, const mpq_class &q, bool neg_zero) const;
  /** An exact value (NaN, infinity or rational) rounded into the format. */
  uint64_t round(RoundingMode rm, const Value &v) const;

  uint64_t add(RoundingMode rm, uint64_t x, uint64_t y) const;
  uint64_t mul(RoundingMode rm, uint64_t x, uint64_t y) const;
  uint64_t div(RoundingMode rm, uint64_t x, uint64_t y) const;
  uint64_t fma(RoundingMode rm, uint64_t x, uint64_t y, uint64_t z) const;
  uint64_t sqrt(RoundingMode rm, uint64_t x) const;
  uint64_t rem(uint64_t x, uint64_t y) const;
  uint64_t rti(RoundingMode rm, uint64_t x) const;
  uint64_t min(uint64_t x, uint64_t y) const;
  uint64_t max(uint64_t x, uint64_t y) const;
  bool eq(uint64_t x, uint64_t y) const;
  bool lt(uint64_t x, uint64_t y) const;
  bool le(uint64_t x, uint64_t y) const;

 private:
  /** Rounds (i + frac) * 2^(exp - (s - 1)), where i < 2^s, exp is at least
   * the smallest normal exponent, and frac is described by its comparison
   * with 1/2 and whether it is non-zero. */
  uint64_t round_parts(RoundingMode rm,
                       bool neg,
                       int64_t exp,
                       mpz_class i,
                       int half_cmp,
                       bool inexact) const;
  /** Whether to add one unit to a truncated magnitude `i`. */
  static bool round_up(RoundingMode rm,
                       bool neg,
                       const mpz_class &i,
                       int half_cmp,
                       bool inexact);
  uint64_t pack(bool neg, uint64_t exp_field, uint64_t trailing) const;
  /** Sum of two finite values with IEEE zero-sign rules. */
  uint64_t add_finite(RoundingMode rm, const Value &a, const Value &b) const;

  uint64_t d_e;
  uint64_t d_s;
  int64_t d_bias;
};

}  // namespace vexa::test

#endif
