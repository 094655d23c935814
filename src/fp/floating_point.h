#ifndef VEXA_FP_FLOATING_POINT_H_INCLUDED
#define VEXA_FP_FLOATING_POINT_H_INCLUDED

#include <mpfr.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "bv/bitvector.h"
#include "fp/rounding_mode.h"

namespace vexa {

/**
 * An IEEE 754 binary floating-point value of an arbitrary format.
 *
 * A format has `e` exponent bits and `s` significand bits, the hidden bit
 * included (binary32 is e = 8, s = 24). The value is an MPFR number of
 * precision s; bounded exponents and gradual underflow are emulated with
 * MPFR's exponent range, range check and subnormalisation. MPFR's exponent
 * range and flags are per-thread state: every operation saves them on entry
 * and restores them on exit, so callers never see them change.
 *
 * The empty value (both sizes 0) is what zero-filled storage and the default
 * constructor hold: its MPFR number is not initialised, every predicate is
 * false for it, and it is meant to receive a value by copy assignment.
 *
 * Operands of binary operations must share the receiver's format; this is
 * not checked.
 */
class FloatingPoint {
 public:
  /** Multipliers of the hash; the first three are used. */
  static const uint64_t s_hash_primes[];

  /* --- Static makers ---------------------------------------------------- */

  /** The zero of the format, negative when `sign`. */
  static FloatingPoint fpzero(uint64_t exp_size, uint64_t sig_size, bool sign);
  /** The infinity of the format, negative when `sign`. */
  static FloatingPoint fpinf(uint64_t exp_size, uint64_t sig_size, bool sign);
  /** The NaN of the format. */
  static FloatingPoint fpnan(uint64_t exp_size, uint64_t sig_size);
  /**
   * The value of the IEEE pattern sign :: exp :: sig, of format
   * (exp.size(), sig.size() + 1).
   */
  static FloatingPoint fpfp(const BitVector &sign,
                            const BitVector &exp,
                            const BitVector &sig);
  /** The decimal `real` (such as "-1.25" or "3/4") rounded under `rm`. */
  static FloatingPoint from_real(uint64_t exp_size,
                                 uint64_t sig_size,
                                 RoundingMode rm,
                                 const std::string &real);
  /** The quotient `num` / `den` rounded under `rm`; either side may be an
   * integer or a decimal. A zero denominator throws std::invalid_argument. */
  static FloatingPoint from_rational(uint64_t exp_size,
                                     uint64_t sig_size,
                                     RoundingMode rm,
                                     const std::string &num,
                                     const std::string &den);

  /**
   * Splits the IEEE pattern `bv` of format (exp_size, sig_size) into its sign
   * bit, its biased exponent field and its trailing significand.
   */
  static void ieee_bv_as_bvs(uint64_t exp_size,
                             uint64_t sig_size,
                             const BitVector &bv,
                             BitVector &sign,
                             BitVector &exp,
                             BitVector &sig);

  /* --- Construction ----------------------------------------------------- */

  /** The empty value. */
  FloatingPoint() {}
  /** A value of the format, initialised to NaN. */
  FloatingPoint(uint64_t exp_size, uint64_t sig_size);
  /** The value of the IEEE pattern `bv` (width exp_size + sig_size). */
  FloatingPoint(uint64_t exp_size, uint64_t sig_size, const BitVector &bv);
  /** `fp` converted to the format under `rm`. */
  FloatingPoint(uint64_t exp_size,
                uint64_t sig_size,
                RoundingMode rm,
                const FloatingPoint &fp);
  /** The integer `bv` (two's complement when `sign`, else unsigned)
   * converted to the format under `rm`. */
  FloatingPoint(uint64_t exp_size,
                uint64_t sig_size,
                RoundingMode rm,
                const BitVector &bv,
                bool sign);

  FloatingPoint(const FloatingPoint &other);
  ~FloatingPoint();
  /** Deep copy; `other` must not be empty. */
  FloatingPoint &operator=(const FloatingPoint &other);

  /* --- Format ----------------------------------------------------------- */

  uint64_t get_exponent_size() const { return d_size_exp; }
  /** Significand size, hidden bit included. */
  uint64_t get_significand_size() const { return d_size_sig; }

  /* --- Classification --------------------------------------------------- */

  bool fpiszero() const;
  bool fpisnormal() const;
  bool fpissubnormal() const;
  bool fpisnan() const;
  bool fpisinf() const;
  /** Negative numbers, -0 and -inf; false for NaN. */
  bool fpisneg() const;
  /** Positive numbers, +0 and +inf; false for NaN. */
  bool fpispos() const;

  /* --- IEEE comparisons (false when an operand is NaN, +0 == -0) -------- */

  bool fpeq(const FloatingPoint &fp) const;
  bool fplt(const FloatingPoint &fp) const;
  bool fple(const FloatingPoint &fp) const;
  bool fpgt(const FloatingPoint &fp) const;
  bool fpge(const FloatingPoint &fp) const;

  /* --- Operations ------------------------------------------------------- */

  FloatingPoint fpabs() const;
  FloatingPoint fpneg() const;
  FloatingPoint fpsqrt(RoundingMode rm) const;
  /** Rounds to an integral value under `rm`. */
  FloatingPoint fprti(RoundingMode rm) const;
  /** IEEE remainder: this - n * fp, n the integer nearest this / fp (ties to
   * even). */
  FloatingPoint fprem(const FloatingPoint &fp) const;
  /** A NaN operand yields the other one; min(+0, -0) is -0. */
  FloatingPoint fpmin(const FloatingPoint &fp) const;
  /** A NaN operand yields the other one; max(+0, -0) is +0. */
  FloatingPoint fpmax(const FloatingPoint &fp) const;
  FloatingPoint fpadd(RoundingMode rm, const FloatingPoint &fp) const;
  FloatingPoint fpmul(RoundingMode rm, const FloatingPoint &fp) const;
  FloatingPoint fpdiv(RoundingMode rm, const FloatingPoint &fp) const;
  /** this * fp0 + fp1, rounded once under `rm`. */
  FloatingPoint fpfma(RoundingMode rm,
                      const FloatingPoint &fp0,
                      const FloatingPoint &fp1) const;

  /* --- Output and identity ---------------------------------------------- */

  /** The IEEE bit pattern; every NaN gives the quiet pattern. */
  BitVector as_bv() const;
  /**
   * "(fp #b.. #b.. #b..)" for base 2, else
   * "(fp (_ bvS 1) (_ bvE e) (_ bvT s-1))" with decimal field values;
   * "(null)" for the empty value.
   */
  std::string str(uint8_t base = 2) const;
  /** The exact value as an SMT-LIB real ("1/2", "3.0", "0.0"), or
   * "(fp.to_real (_ NaN e s))" and the like for the special values. */
  std::string to_real_str() const;
  uint64_t hash() const;

  /** Identity of values: NaN equals NaN, +0 differs from -0, formats must
   * match. */
  bool operator==(const FloatingPoint &other) const;
  bool operator!=(const FloatingPoint &other) const;

 private:
  bool is_empty() const { return d_size_sig == 0; }

  /** Number of exponent bits; 0 for the empty value. */
  uint64_t d_size_exp = 0;
  /** Number of significand bits, hidden bit included; 0 for the empty
   * value. */
  uint64_t d_size_sig = 0;
  /** The value at precision d_size_sig; uninitialised when empty. */
  mpfr_t d_mpfr;
};

/** Writes `str` with base 2. */
std::ostream &operator<<(std::ostream &out, const FloatingPoint &fp);

}  // namespace vexa

namespace std {
template <>
struct hash<vexa::FloatingPoint> {
  size_t operator()(const vexa::FloatingPoint &fp) const { return fp.hash(); }
};
}  // namespace std

#endif
