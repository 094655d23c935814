#ifndef VEXA_TEST_SOLVER_FP_EXACT_FLOAT_H_INCLUDED
#define VEXA_TEST_SOLVER_FP_EXACT_FLOAT_H_INCLUDED

#include <gmpxx.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "fp/rounding_mode.h"

namespace vexa::fp::test {

/*
 * IEEE 754 binary formats of any widths over exact rationals, independent of
 * the value class and of the circuits: the oracle of the tests that check the
 * word-blasted floating-point operations. Bit patterns are integers; the
 * format (e, s) has e exponent bits and s significand bits, hidden bit
 * included.
 */
struct ExactFloat {
  enum class Class { NaN, Inf, Zero, Finite };
  Class cls = Class::NaN;
  bool neg = false;
  /** The magnitude of a finite value (positive). */
  mpq_class mag;

  bool is_nan() const { return cls == Class::NaN; }
  bool is_inf() const { return cls == Class::Inf; }
  bool is_zero() const { return cls == Class::Zero; }
  bool is_finite() const { return cls == Class::Finite; }
  /** The signed value of a zero or finite number. */
  mpq_class value() const {
    if (cls != Class::Finite) {
      return 0;
    }
    return neg ? mpq_class(-mag) : mag;
  }

  static ExactFloat nan() { return {}; }
  static ExactFloat inf(bool neg) { return {Class::Inf, neg, 0}; }
  static ExactFloat zero(bool neg) { return {Class::Zero, neg, 0}; }
  /** The value `q`, not rounded; 0 gives the zero of sign `zero_neg`. */
  static ExactFloat of(const mpq_class &q, bool zero_neg = false) {
    if (sgn(q) == 0) {
      return zero(zero_neg);
    }
    return {Class::Finite, sgn(q) < 0, abs(q)};
  }
};

/** 2^k as a rational, for any integer k. */
inline mpq_class pow2(int64_t k) {
  mpz_class p = 1;
  if (k >= 0) {
    p <<= static_cast<mp_bitcnt_t>(k);
    return mpq_class(p);
  }
  p <<= static_cast<mp_bitcnt_t>(-k);
  return mpq_class(mpz_class(1), p);
}

/** Bias of an exponent of `e` bits. */
inline int64_t fp_bias(uint64_t e) {
  return (int64_t{1} << (e - 1)) - 1;
}

/** The number whose bit pattern in format (e, s) is `bits`. */
inline ExactFloat fp_decode(uint64_t e, uint64_t s, const mpz_class &bits) {
  mpz_class sig_mask = (mpz_class(1) << static_cast<mp_bitcnt_t>(s - 1)) - 1;
  mpz_class exp_mask = (mpz_class(1) << static_cast<mp_bitcnt_t>(e)) - 1;
  mpz_class m = bits & sig_mask;
  mpz_class E = (bits >> static_cast<mp_bitcnt_t>(s - 1)) & exp_mask;
  bool neg = mpz_tstbit(bits.get_mpz_t(), e + s - 1) != 0;
  int64_t bias = fp_bias(e);
  if (E == exp_mask) {
    return m == 0 ? ExactFloat::inf(neg) : ExactFloat::nan();
  }
  if (E == 0) {
    if (m == 0) {
      return ExactFloat::zero(neg);
    }
    return {ExactFloat::Class::Finite, neg,
            mpq_class(m) * pow2(1 - bias - static_cast<int64_t>(s - 1))};
  }
  mpz_class full = m + (mpz_class(1) << static_cast<mp_bitcnt_t>(s - 1));
  return {
      ExactFloat::Class::Finite, neg,
      mpq_class(full) * pow2(E.get_si() - bias - static_cast<int64_t>(s - 1))};
}

/** floor(log2(q)) of a positive rational. */
inline int64_t floor_log2(const mpq_class &q) {
  int64_t x = static_cast<int64_t>(mpz_sizeinbase(q.get_num().get_mpz_t(), 2)) -
              static_cast<int64_t>(mpz_sizeinbase(q.get_den().get_mpz_t(), 2));
  while (q < pow2(x)) {
    --x;
  }
  while (q >= pow2(x + 1)) {
    ++x;
  }
  return x;
}

/** Whether rounding the positive `frac` (0 <= frac < 1) of an integer part
 * `fl` goes up under `rm` for a number of sign `neg`. */
inline bool round_up(RoundingMode rm,
                     bool neg,
                     const mpz_class &fl,
                     const mpq_class &frac) {
  if (sgn(frac) == 0) {
    return false;
  }
  mpq_class half(1, 2);
  switch (rm) {
    case RoundingMode::RNE:
      return frac > half || (frac == half && mpz_odd_p(fl.get_mpz_t()));
    case RoundingMode::RNA:
      return frac >= half;
    case RoundingMode::RTP:
      return !neg;
    case RoundingMode::RTN:
      return neg;
    default:
      return false;
  }
}

/** The magnitude `q` (>= 0) rounded to an integer under `rm`. */
inline mpz_class round_integer(RoundingMode rm, bool neg, const mpq_class &q) {
  mpz_class fl;
  mpz_fdiv_q(fl.get_mpz_t(), q.get_num().get_mpz_t(), q.get_den().get_mpz_t());
  mpq_class frac = q - mpq_class(fl);
  return round_up(rm, neg, fl, frac) ? mpz_class(fl + 1) : fl;
}

/** The finite or zero `x` rounded into format (e, s) under `rm`. */
inline ExactFloat fp_round(uint64_t e,
                           uint64_t s,
                           RoundingMode rm,
                           const ExactFloat &x) {
  if (!x.is_finite()) {
    return x;
  }
  int64_t bias = fp_bias(e);
  int64_t emin = 1 - bias;
  int64_t p = static_cast<int64_t>(s) - 1;
  int64_t ex = std::max(floor_log2(x.mag), emin);
  mpz_class m = round_integer(rm, x.neg, x.mag / pow2(ex - p));
  if (m == 0) {
    return ExactFloat::zero(x.neg);
  }
  if (m == mpz_class(1) << static_cast<mp_bitcnt_t>(s)) {
    m >>= 1;
    ++ex;
  }
  if (ex > bias) {
    bool to_inf = rm == RoundingMode::RNE || rm == RoundingMode::RNA ||
                  (rm == RoundingMode::RTP && !x.neg) ||
                  (rm == RoundingMode::RTN && x.neg);
    if (to_inf) {
      return ExactFloat::inf(x.neg);
    }
    mpz_class largest = (mpz_class(1) << static_cast<mp_bitcnt_t>(s)) - 1;
    return {ExactFloat::Class::Finite, x.neg,
            mpq_class(largest) * pow2(bias - p)};
  }
  return {ExactFloat::Class::Finite, x.neg, mpq_class(m) * pow2(ex - p)};
}

/** The bit pattern of `x` in format (e, s), where it is representable; the
 * NaN is the one with only the top significand bit set. */
inline mpz_class fp_encode(uint64_t e, uint64_t s, const ExactFloat &x) {
  mp_bitcnt_t sb = static_cast<mp_bitcnt_t>(s - 1);
  mpz_class exp_ones = (mpz_class(1) << static_cast<mp_bitcnt_t>(e)) - 1;
  mpz_class sign = x.neg ? mpz_class(1) << static_cast<mp_bitcnt_t>(e + s - 1)
                         : mpz_class(0);
  switch (x.cls) {
    case ExactFloat::Class::NaN:
      return (exp_ones << sb) | (mpz_class(1) << (sb - 1));
    case ExactFloat::Class::Inf:
      return sign | (exp_ones << sb);
    case ExactFloat::Class::Zero:
      return sign;
    default:
      break;
  }
  int64_t bias = fp_bias(e);
  int64_t p = static_cast<int64_t>(s) - 1;
  int64_t ex = std::max(floor_log2(x.mag), 1 - bias);
  mpq_class m = x.mag / pow2(ex - p);
  mpz_class mi = m.get_num();
  if (mi >= (mpz_class(1) << sb)) {
    return sign | (mpz_class(ex + bias) << sb) | (mi - (mpz_class(1) << sb));
  }
  return sign | mi;
}

/** Whether the integer `v` fits in `w` bits, signed or unsigned. */
inline bool fits(const mpz_class &v, uint64_t w, bool is_signed) {
  mp_bitcnt_t b = static_cast<mp_bitcnt_t>(w);
  if (is_signed) {
    mpz_class lim = mpz_class(1) << (b - 1);
    return v >= -lim && v < lim;
  }
  return v >= 0 && v < (mpz_class(1) << b);
}

/** fp.to_sbv / fp.to_ubv of `x` with `w` result bits: the integer, or
 * nothing where the result is unspecified. */
inline std::optional<mpz_class> fp_to_int(RoundingMode rm,
                                          const ExactFloat &x,
                                          uint64_t w,
                                          bool is_signed) {
  if (x.is_nan() || x.is_inf()) {
    return std::nullopt;
  }
  mpz_class i = round_integer(rm, x.neg, x.mag);
  if (x.neg) {
    i = -i;
  }
  if (!fits(i, w, is_signed)) {
    return std::nullopt;
  }
  return i;
}

/** The value of the `w`-bit pattern `bits` as a signed or unsigned integer. */
inline mpz_class bv_value(const mpz_class &bits, uint64_t w, bool is_signed) {
  if (is_signed && mpz_tstbit(bits.get_mpz_t(), w - 1)) {
    return bits - (mpz_class(1) << static_cast<mp_bitcnt_t>(w));
  }
  return bits;
}

/** The `w`-bit two's complement pattern of `v`. */
inline mpz_class bv_bits(const mpz_class &v, uint64_t w) {
  mpz_class m = mpz_class(1) << static_cast<mp_bitcnt_t>(w);
  mpz_class r = v % m;
  if (r < 0) {
    r += m;
  }
  return r;
}

}  // namespace vexa::fp::test

#endif
