#ifndef VEXA_BV_BITVECTOR_H_INCLUDED
#define VEXA_BV_BITVECTOR_H_INCLUDED

#include <gmp.h>
#include <gmpxx.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace vexa {

class RNG;

/**
 * A bit-vector value of a fixed width with SMT-LIB semantics.
 *
 * Widths up to 64 are held in one machine word, wider values in a GMP
 * integer. The value is always reduced modulo 2^width. Width 0 is the null
 * value, which stands for the absence of a value.
 *
 * Operations come in three forms: `bvX` (const, returns a new value with the
 * receiver as first operand), `ibvX` with all operands explicit (sets the
 * receiver, which may alias any operand) and `ibvX` with one operand fewer
 * (the receiver is the first operand).
 */
class BitVector {
 public:
  /**
   * The largest width a value can have: a GMP integer holds at most INT_MAX
   * limbs, and the wide operations form products of twice the width before
   * they reduce them.
   */
  static constexpr uint64_t s_max_size =
      static_cast<uint64_t>(INT_MAX) * GMP_NUMB_BITS / 2;

  /** Narrow reduction: `val` modulo 2^size for 1 <= size <= 64. */
  static uint64_t uint64_fdiv_r_2exp(uint64_t size, uint64_t val);

  /* --- Makers ----------------------------------------------------------- */

  static BitVector mk_zero(uint64_t size);
  static BitVector mk_one(uint64_t size);
  static BitVector mk_ones(uint64_t size);
  static BitVector mk_min_signed(uint64_t size);
  static BitVector mk_max_signed(uint64_t size);
  static BitVector mk_true();
  static BitVector mk_false();

  /** `value` modulo 2^size; the flag does not change the result. */
  static BitVector from_ui(uint64_t size,
                           uint64_t value,
                           bool truncate = false);
  /** Two's complement of `value` in `size` bits; the flag does not change the
   * result. */
  static BitVector from_si(uint64_t size, int64_t value, bool truncate = false);

  /* --- Fit tests -------------------------------------------------------- */

  /** Whether the number `str` in `base` fits `size` bits (a leading '-'
   * fits down to -2^(size-1)). */
  static bool fits_in_size(uint64_t size,
                           const std::string &str,
                           uint32_t base);
  /** Whether `value` (read as signed 64-bit when `sign`) fits `size` bits. */
  static bool fits_in_size(uint64_t size, uint64_t value, bool sign);
  /** Whether the magnitude of `value` needs at most `size` bits. */
  static bool fits_in_size(uint64_t size, mpz_srcptr value);

  /* --- If-then-else ----------------------------------------------------- */

  /** A copy of `t` when `c` is the 1-bit value 1, else a copy of `e`. */
  static BitVector bvite(const BitVector &c,
                         const BitVector &t,
                         const BitVector &e);

  /* --- Construction ----------------------------------------------------- */

  /** The null value. */
  BitVector() {}
  /** Zero of width `size` (0 gives the null value). */
  explicit BitVector(uint64_t size);
  /** `value` modulo 2^size (a negative value gives its two's complement);
   * the flag does not change the result. */
  BitVector(uint64_t size, mpz_srcptr value, bool is_signed = false);
  /**
   * The number `value` in `base` (2, 10 or 16) modulo 2^size.
   * Throws std::invalid_argument("stoull") for a text without digit, with a
   * character that is not a digit of the base, or for another base, and for
   * widths up to 64 std::out_of_range("stoull") when the number does not fit
   * 64 bits.
   */
  BitVector(uint64_t size, const std::string &value, uint32_t base);

  /** A uniformly random value of width `size`. */
  BitVector(uint64_t size, RNG &rng);
  /** A uniformly random value in [from, to] (both included, in the signed
   * reading when `sign`). */
  BitVector(uint64_t size,
            RNG &rng,
            const BitVector &from,
            const BitVector &to,
            bool sign = false);
  /** A random value from one of two ranges; a range whose lower bound is
   * null is absent. */
  BitVector(uint64_t size,
            RNG &rng,
            const BitVector &from0,
            const BitVector &to0,
            const BitVector &from1,
            const BitVector &to1,
            bool sign = false);
  /** A random value whose bits outside [idx_lo, idx_hi - 1] are clear. */
  BitVector(uint64_t size, RNG &rng, uint64_t idx_hi, uint64_t idx_lo);

  BitVector(const BitVector &other);
  BitVector(BitVector &&other) noexcept;
  ~BitVector();

  /** Copy assignment (also used for temporaries). */
  BitVector &operator=(const BitVector &other);

  /* --- Changing in place ------------------------------------------------ */

  /** Copies `bv`, which has the receiver's width. */
  void iset(const BitVector &bv);
  /** `value` modulo 2^width, keeping the width. */
  void iset(uint64_t value);
  /** A random value in [from, to], keeping the width. */
  void iset(RNG &rng,
            const BitVector &from,
            const BitVector &to,
            bool sign = false);

  void set_bit(uint64_t idx, bool value);
  void flip_bit(uint64_t idx);

  /* --- Reading ---------------------------------------------------------- */

  uint64_t size() const { return d_size; }
  bool is_null() const { return d_size == 0; }

  bool bit(uint64_t idx) const;
  bool lsb() const { return bit(0); }
  bool msb() const { return bit(d_size - 1); }

  /** The low 64 bits; the flag does not change the result. */
  uint64_t to_uint64(bool truncate = false) const;
  /** A new GMP integer with the unsigned value, or the two's complement
   * reading when `sign`. */
  mpz_class to_mpz(bool sign = false) const;
  /** The GMP integer of a wide value (width above 64 only). */
  mpz_srcptr gmp_value() const { return d_val_gmp; }
  /** Whether the unsigned value is below 2^64; if so, stores it in `res`. */
  bool shift_is_uint64(uint64_t *res) const;

  uint64_t count_trailing_zeros() const;
  uint64_t count_trailing_ones() const;
  uint64_t count_leading_zeros() const;
  uint64_t count_leading_ones() const;
  /** Common form of the leading counts. */
  uint64_t count_leading(bool zeros) const;
  /**
   * Limb search of `count_leading`: the 1-based number of the most
   * significant limb that is not all zeros (`zeros`) or not all ones (bits
   * above the width counted as ones), 0 if there is none; stores that limb
   * (complemented when counting ones) in `limb`. `nbits_rem` is width mod 64.
   */
  uint64_t get_limb(uint64_t *limb, uint64_t nbits_rem, bool zeros) const;

  /** Text in base 2 (width digits), 10 or 16; other bases render as base 2.
   * The null value gives "(nil)". */
  std::string str(uint32_t base = 2) const;

  uint64_t hash() const;

  /* --- Predicates ------------------------------------------------------- */

  bool is_true() const;
  bool is_false() const;
  bool is_zero() const;
  bool is_one() const;
  bool is_ones() const;
  bool is_min_signed() const;
  bool is_max_signed() const;
  bool is_power_of_two() const;

  /* --- Comparison ------------------------------------------------------- */

  /** Unsigned comparison; -1 when the widths differ. */
  int32_t compare(const BitVector &bv) const;
  /** Two's complement comparison; -1 when the widths differ. */
  int32_t signed_compare(const BitVector &bv) const;
  bool operator==(const BitVector &bv) const;
  bool operator!=(const BitVector &bv) const { return !(*this == bv); }

  /* --- Overflow tests --------------------------------------------------- */

  bool is_uadd_overflow(const BitVector &bv) const;
  bool is_usub_overflow(const BitVector &bv) const;
  bool is_umul_overflow(const BitVector &bv) const;
  bool is_sadd_overflow(const BitVector &bv) const;
  bool is_ssub_overflow(const BitVector &bv) const;
  bool is_smul_overflow(const BitVector &bv) const;
  bool is_sdiv_overflow(const BitVector &bv) const;
  bool is_neg_overflow() const;

  /* --- Value-returning operations --------------------------------------- */

  BitVector bvnot() const;
  BitVector bvneg() const;
  BitVector bvinc() const;
  BitVector bvdec() const;
  BitVector bvredand() const;
  BitVector bvredor() const;
  BitVector bvredxor() const;
  BitVector bvnego() const;
  /** Inverse modulo 2^width of an odd value. */
  BitVector bvmodinv() const;

  BitVector bvadd(const BitVector &bv) const;
  BitVector bvsub(const BitVector &bv) const;
  BitVector bvmul(const BitVector &bv) const;
  BitVector bvand(const BitVector &bv) const;
  BitVector bvor(const BitVector &bv) const;
  BitVector bvxor(const BitVector &bv) const;
  BitVector bvnand(const BitVector &bv) const;
  BitVector bvnor(const BitVector &bv) const;
  BitVector bvxnor(const BitVector &bv) const;
  BitVector bvimplies(const BitVector &bv) const;
  BitVector bveq(const BitVector &bv) const;
  BitVector bvne(const BitVector &bv) const;
  BitVector bvult(const BitVector &bv) const;
  BitVector bvule(const BitVector &bv) const;
  BitVector bvugt(const BitVector &bv) const;
  BitVector bvuge(const BitVector &bv) const;
  BitVector bvslt(const BitVector &bv) const;
  BitVector bvsle(const BitVector &bv) const;
  BitVector bvsgt(const BitVector &bv) const;
  BitVector bvsge(const BitVector &bv) const;
  BitVector bvudiv(const BitVector &bv) const;
  BitVector bvurem(const BitVector &bv) const;
  BitVector bvsdiv(const BitVector &bv) const;
  BitVector bvsrem(const BitVector &bv) const;
  BitVector bvsmod(const BitVector &bv) const;
  BitVector bvuaddo(const BitVector &bv) const;
  BitVector bvusubo(const BitVector &bv) const;
  BitVector bvumulo(const BitVector &bv) const;
  BitVector bvsaddo(const BitVector &bv) const;
  BitVector bvssubo(const BitVector &bv) const;
  BitVector bvsmulo(const BitVector &bv) const;
  BitVector bvsdivo(const BitVector &bv) const;
  BitVector bvconcat(const BitVector &bv) const;

  BitVector bvshl(uint64_t shift) const;
  BitVector bvshl(const BitVector &shift) const;
  BitVector bvshr(uint64_t shift) const;
  BitVector bvshr(const BitVector &shift) const;
  BitVector bvashr(uint64_t shift) const;
  BitVector bvashr(const BitVector &shift) const;
  BitVector bvrol(const BitVector &shift) const;
  BitVector bvror(const BitVector &shift) const;
  BitVector bvroli(uint64_t shift) const;
  BitVector bvrori(uint64_t shift) const;

  BitVector bvzext(uint64_t n) const;
  BitVector bvsext(uint64_t n) const;
  /** `n` (at least 1) copies side by side. */
  BitVector bvrepeat(uint64_t n) const;
  /** Bits `idx_hi` down to `idx_lo`. */
  BitVector bvextract(uint64_t idx_hi, uint64_t idx_lo) const;
  /** The value to the power `exp` (non-negative) modulo 2^width. */
  BitVector bvpow(mpz_srcptr exp) const;

  /** Quotient and remainder of the unsigned division by `bv` at once; either
   * result may be the receiver or `bv`. */
  void bvudivurem(const BitVector &bv, BitVector *quot, BitVector *rem) const;

  /* --- In-place operations, explicit operands --------------------------- */

  BitVector &ibvnot(const BitVector &bv);
  BitVector &ibvneg(const BitVector &bv);
  BitVector &ibvinc(const BitVector &bv);
  BitVector &ibvdec(const BitVector &bv);
  BitVector &ibvredand(const BitVector &bv);
  BitVector &ibvredor(const BitVector &bv);
  BitVector &ibvredxor(const BitVector &bv);
  BitVector &ibvnego(const BitVector &bv);
  /** The receiver must already have the width of `bv`. */
  BitVector &ibvmodinv(const BitVector &bv);

  BitVector &ibvadd(const BitVector &bv0, const BitVector &bv1);
  BitVector &ibvsub(const BitVector &bv0, const BitVector &bv1);
  BitVector &ibvmul(const BitVector &bv0, const BitVector &bv1);
  BitVector &ibvand(const BitVector &bv0, const BitVector &bv1);
  BitVector &ibvor(const BitVector &bv0, const BitVector &bv1);
  BitVector &ibvxor(const BitVector &bv0, const BitVector &bv1);
  BitVector &ibvnand(const BitVector &bv0, const BitVector &bv1);
  BitVector &ibvnor(const BitVector &bv0, const BitVector &bv1);
  BitVector &ibvxnor(const BitVector &bv0, const BitVector &bv1);
  BitVector &ibvimplies(const BitVector &bv0, const BitVector &bv1);
  BitVector &ibveq(const BitVector &bv0, const BitVector &bv1);
  BitVector &ibvne(const BitVector &bv0, const BitVector &bv1);
  BitVector &ibvult(const BitVector &bv0, const BitVector &bv1);
  BitVector &ibvule(const BitVector &bv0, const BitVector &bv1);
  BitVector &ibvugt(const BitVector &bv0, const BitVector &bv1);
  BitVector &ibvuge(const BitVector &bv0, const BitVector &bv1);
  BitVector &ibvslt(const BitVector &bv0, const BitVector &bv1);
  BitVector &ibvsle(const BitVector &bv0, const BitVector &bv1);
  BitVector &ibvsgt(const BitVector &bv0, const BitVector &bv1);
  BitVector &ibvsge(const BitVector &bv0, const BitVector &bv1);
  BitVector &ibvudiv(const BitVector &bv0, const BitVector &bv1);
  BitVector &ibvurem(const BitVector &bv0, const BitVector &bv1);
  BitVector &ibvsdiv(const BitVector &bv0, const BitVector &bv1);
  BitVector &ibvsrem(const BitVector &bv0, const BitVector &bv1);
  BitVector &ibvsmod(const BitVector &bv0, const BitVector &bv1);
  BitVector &ibvuaddo(const BitVector &bv0, const BitVector &bv1);
  BitVector &ibvusubo(const BitVector &bv0, const BitVector &bv1);
  BitVector &ibvumulo(const BitVector &bv0, const BitVector &bv1);
  BitVector &ibvsaddo(const BitVector &bv0, const BitVector &bv1);
  BitVector &ibvssubo(const BitVector &bv0, const BitVector &bv1);
  BitVector &ibvsmulo(const BitVector &bv0, const BitVector &bv1);
  BitVector &ibvsdivo(const BitVector &bv0, const BitVector &bv1);
  BitVector &ibvconcat(const BitVector &bv0, const BitVector &bv1);

  BitVector &ibvshl(const BitVector &bv, uint64_t shift);
  BitVector &ibvshl(const BitVector &bv, const BitVector &shift);
  BitVector &ibvshr(const BitVector &bv, uint64_t shift);
  BitVector &ibvshr(const BitVector &bv, const BitVector &shift);
  BitVector &ibvashr(const BitVector &bv, uint64_t shift);
  BitVector &ibvashr(const BitVector &bv, const BitVector &shift);
  BitVector &ibvrol(const BitVector &bv, const BitVector &shift);
  BitVector &ibvror(const BitVector &bv, const BitVector &shift);
  BitVector &ibvroli(const BitVector &bv, uint64_t shift);
  BitVector &ibvrori(const BitVector &bv, uint64_t shift);

  BitVector &ibvzext(const BitVector &bv, uint64_t n);
  BitVector &ibvsext(const BitVector &bv, uint64_t n);
  BitVector &ibvrepeat(const BitVector &bv, uint64_t n);
  BitVector &ibvextract(const BitVector &bv, uint64_t idx_hi, uint64_t idx_lo);
  /** The receiver must already have the width of `bv`. */
  BitVector &ibvpow(const BitVector &bv, mpz_srcptr exp);

  /** Sets the receiver to `t` when `c` is the 1-bit value 1, else to `e`. */
  BitVector &ibvite(const BitVector &c, const BitVector &t, const BitVector &e);

  /* --- In-place operations on the receiver ------------------------------ */

  BitVector &ibvnot();
  BitVector &ibvneg();
  BitVector &ibvinc();
  BitVector &ibvdec();
  BitVector &ibvredand();
  BitVector &ibvredor();
  BitVector &ibvredxor();
  BitVector &ibvnego();
  BitVector &ibvmodinv();

  BitVector &ibvadd(const BitVector &bv);
  BitVector &ibvsub(const BitVector &bv);
  BitVector &ibvmul(const BitVector &bv);
  BitVector &ibvand(const BitVector &bv);
  BitVector &ibvor(const BitVector &bv);
  BitVector &ibvxor(const BitVector &bv);
  BitVector &ibvnand(const BitVector &bv);
  BitVector &ibvnor(const BitVector &bv);
  BitVector &ibvxnor(const BitVector &bv);
  BitVector &ibvimplies(const BitVector &bv);
  BitVector &ibveq(const BitVector &bv);
  BitVector &ibvne(const BitVector &bv);
  BitVector &ibvult(const BitVector &bv);
  BitVector &ibvule(const BitVector &bv);
  BitVector &ibvugt(const BitVector &bv);
  BitVector &ibvuge(const BitVector &bv);
  BitVector &ibvslt(const BitVector &bv);
  BitVector &ibvsle(const BitVector &bv);
  BitVector &ibvsgt(const BitVector &bv);
  BitVector &ibvsge(const BitVector &bv);
  BitVector &ibvudiv(const BitVector &bv);
  BitVector &ibvurem(const BitVector &bv);
  BitVector &ibvsdiv(const BitVector &bv);
  BitVector &ibvsrem(const BitVector &bv);
  BitVector &ibvsmod(const BitVector &bv);
  BitVector &ibvuaddo(const BitVector &bv);
  BitVector &ibvusubo(const BitVector &bv);
  BitVector &ibvumulo(const BitVector &bv);
  BitVector &ibvsaddo(const BitVector &bv);
  BitVector &ibvssubo(const BitVector &bv);
  BitVector &ibvsmulo(const BitVector &bv);
  BitVector &ibvsdivo(const BitVector &bv);
  BitVector &ibvconcat(const BitVector &bv);

  BitVector &ibvshl(uint64_t shift);
  BitVector &ibvshl(const BitVector &shift);
  BitVector &ibvshr(uint64_t shift);
  BitVector &ibvshr(const BitVector &shift);
  BitVector &ibvashr(uint64_t shift);
  BitVector &ibvashr(const BitVector &shift);
  BitVector &ibvrol(const BitVector &shift);
  BitVector &ibvror(const BitVector &shift);
  BitVector &ibvroli(uint64_t shift);
  BitVector &ibvrori(uint64_t shift);

  BitVector &ibvzext(uint64_t n);
  BitVector &ibvsext(uint64_t n);
  BitVector &ibvrepeat(uint64_t n);
  BitVector &ibvextract(uint64_t idx_hi, uint64_t idx_lo);
  BitVector &ibvpow(mpz_srcptr exp);

 private:
  /** Gives the receiver width `size` and value 0, switching representation
   * as needed. */
  void resize_zero(uint64_t size);
  /** Gives the receiver width `size`, switching representation as needed;
   * the caller sets the value afterwards. */
  void resize(uint64_t size);
  /** Sets a 1-bit result. */
  BitVector &set_bool(bool value);

  /** Number of bits; 0 for the null value. */
  uint64_t d_size = 0;
  union {
    /** Value of widths up to 64. */
    uint64_t d_val_uint64 = 0;
    /** Value of widths above 64. */
    mpz_t d_val_gmp;
  };
};

std::ostream &operator<<(std::ostream &out, const BitVector &bv);

}  // namespace vexa

namespace std {
template <>
struct hash<vexa::BitVector> {
  size_t operator()(const vexa::BitVector &bv) const { return bv.hash(); }
};
}  // namespace std

#endif
