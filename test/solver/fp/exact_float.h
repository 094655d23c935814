#ifndef VEXA_TEST_SOLVER_FP_EXACT_FLOAT_H_INCLUDED
#define VEXA_TEST_SOLVER_FP_EXACT_FLOAT_H_INCLUDED

#include <gmpxx.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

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

/** The sign of an exact zero sum of `a` and `b` (IEEE 754 6.3). */
inline bool zero_sum_sign(RoundingMode rm,
                          const ExactFloat &a,
                          const ExactFloat &b) {
  if (a.is_zero() && b.is_zero() && a.neg == b.neg) {
    return a.neg;
  }
  return rm == RoundingMode::RTN;
}

/** a + b rounded into (e, s). */
inline ExactFloat fp_add(uint64_t e,
                         uint64_t s,
                         RoundingMode rm,
                         const ExactFloat &a,
                         const ExactFloat &b) {
  if (a.is_nan() || b.is_nan()) {
    return ExactFloat::nan();
  }
  if (a.is_inf() && b.is_inf()) {
    return a.neg == b.neg ? a : ExactFloat::nan();
  }
  if (a.is_inf()) {
    return a;
  }
  if (b.is_inf()) {
    return b;
  }
  mpq_class q = a.value() + b.value();
  if (sgn(q) == 0) {
    return ExactFloat::zero(zero_sum_sign(rm, a, b));
  }
  return fp_round(e, s, rm, ExactFloat::of(q));
}

inline ExactFloat fp_neg(const ExactFloat &a) {
  ExactFloat r = a;
  if (!r.is_nan()) {
    r.neg = !r.neg;
  }
  return r;
}

inline ExactFloat fp_mul(uint64_t e,
                         uint64_t s,
                         RoundingMode rm,
                         const ExactFloat &a,
                         const ExactFloat &b) {
  bool neg = a.neg != b.neg;
  if (a.is_nan() || b.is_nan() || (a.is_inf() && b.is_zero()) ||
      (a.is_zero() && b.is_inf())) {
    return ExactFloat::nan();
  }
  if (a.is_inf() || b.is_inf()) {
    return ExactFloat::inf(neg);
  }
  if (a.is_zero() || b.is_zero()) {
    return ExactFloat::zero(neg);
  }
  ExactFloat x{ExactFloat::Class::Finite, neg, a.mag * b.mag};
  return fp_round(e, s, rm, x);
}

inline ExactFloat fp_div(uint64_t e,
                         uint64_t s,
                         RoundingMode rm,
                         const ExactFloat &a,
                         const ExactFloat &b) {
  bool neg = a.neg != b.neg;
  if (a.is_nan() || b.is_nan() || (a.is_inf() && b.is_inf()) ||
      (a.is_zero() && b.is_zero())) {
    return ExactFloat::nan();
  }
  if (a.is_inf() || b.is_zero()) {
    return ExactFloat::inf(neg);
  }
  if (a.is_zero() || b.is_inf()) {
    return ExactFloat::zero(neg);
  }
  ExactFloat x{ExactFloat::Class::Finite, neg, a.mag / b.mag};
  return fp_round(e, s, rm, x);
}

/** a * b + c with one rounding. */
inline ExactFloat fp_fma(uint64_t e,
                         uint64_t s,
                         RoundingMode rm,
                         const ExactFloat &a,
                         const ExactFloat &b,
                         const ExactFloat &c) {
  bool pneg = a.neg != b.neg;
  if (a.is_nan() || b.is_nan() || c.is_nan() || (a.is_inf() && b.is_zero()) ||
      (a.is_zero() && b.is_inf())) {
    return ExactFloat::nan();
  }
  if (a.is_inf() || b.is_inf()) {
    if (c.is_inf() && c.neg != pneg) {
      return ExactFloat::nan();
    }
    return ExactFloat::inf(pneg);
  }
  if (c.is_inf()) {
    return c;
  }
  ExactFloat p =
      (a.is_zero() || b.is_zero())
          ? ExactFloat::zero(pneg)
          : ExactFloat{ExactFloat::Class::Finite, pneg, a.mag * b.mag};
  mpq_class q = p.value() + c.value();
  if (sgn(q) == 0) {
    return ExactFloat::zero(zero_sum_sign(rm, p, c));
  }
  return fp_round(e, s, rm, ExactFloat::of(q));
}

inline ExactFloat fp_sqrt(uint64_t e,
                          uint64_t s,
                          RoundingMode rm,
                          const ExactFloat &a) {
  if (a.is_nan() || (a.neg && !a.is_zero())) {
    return ExactFloat::nan();
  }
  if (!a.is_finite()) {
    return a;
  }
  // m = floor(sqrt(a) * 2^k) with 2^-k well below the result's quantum;
  // an inexact root is replaced by a number strictly between m and m + 1,
  // where no rounding boundary lies.
  int64_t l = floor_log2(a.mag);
  int64_t k = static_cast<int64_t>(s) + 4 - (l >= 0 ? l / 2 : -((1 - l) / 2));
  mpq_class scaled = a.mag * pow2(2 * k);
  mpz_class n;
  mpz_fdiv_q(n.get_mpz_t(), scaled.get_num().get_mpz_t(),
             scaled.get_den().get_mpz_t());
  mpz_class m;
  mpz_sqrt(m.get_mpz_t(), n.get_mpz_t());
  mpq_class root(m);
  if (mpq_class(m * m) != scaled) {
    root += mpq_class(1, 2);
  }
  return fp_round(e, s, rm,
                  {ExactFloat::Class::Finite, false, root * pow2(-k)});
}

/** IEEE 754 remainder: a - b * n, n the integer nearest a / b (ties even). */
inline ExactFloat fp_rem(uint64_t e,
                         uint64_t s,
                         const ExactFloat &a,
                         const ExactFloat &b) {
  if (a.is_nan() || b.is_nan() || a.is_inf() || b.is_zero()) {
    return ExactFloat::nan();
  }
  if (b.is_inf() || a.is_zero()) {
    return a;
  }
  mpq_class qt = a.value() / b.value();
  mpz_class n = round_integer(RoundingMode::RNE, sgn(qt) < 0, abs(qt));
  if (sgn(qt) < 0) {
    n = -n;
  }
  mpq_class r = a.value() - b.value() * mpq_class(n);
  // Exact: the remainder is representable.
  return fp_round(e, s, RoundingMode::RNE, ExactFloat::of(r, a.neg));
}

inline ExactFloat fp_rti(RoundingMode rm, const ExactFloat &a) {
  if (!a.is_finite()) {
    return a;
  }
  mpz_class i = round_integer(rm, a.neg, a.mag);
  if (i == 0) {
    return ExactFloat::zero(a.neg);
  }
  return {ExactFloat::Class::Finite, a.neg, mpq_class(i)};
}

/** a < b and a <= b, false where either is a NaN. */
inline bool fp_lt(const ExactFloat &a, const ExactFloat &b) {
  if (a.is_nan() || b.is_nan()) {
    return false;
  }
  auto key = [](const ExactFloat &x) -> std::pair<int, mpq_class> {
    if (x.is_inf()) {
      return {x.neg ? -1 : 1, 0};
    }
    return {0, x.value()};
  };
  return key(a) < key(b);
}

inline bool fp_eq(const ExactFloat &a, const ExactFloat &b) {
  return !a.is_nan() && !b.is_nan() && !fp_lt(a, b) && !fp_lt(b, a);
}

inline bool fp_leq(const ExactFloat &a, const ExactFloat &b) {
  return fp_lt(a, b) || fp_eq(a, b);
}

/** Whether `x` is a normal number of format (e, s). */
inline bool fp_is_normal(uint64_t e, const ExactFloat &x) {
  return x.is_finite() && x.mag >= pow2(1 - fp_bias(e));
}

/** The same number, both NaN, or equal zeros of the same sign. */
inline bool same(const ExactFloat &a, const ExactFloat &b) {
  if (a.cls != b.cls) {
    return false;
  }
  if (a.is_nan()) {
    return true;
  }
  return a.neg == b.neg && a.mag == b.mag;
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
