#ifndef VEXA_LS_BIT_VECTOR_DOMAIN_H_INCLUDED
#define VEXA_LS_BIT_VECTOR_DOMAIN_H_INCLUDED

#include <cstdint>
#include <ostream>
#include <string>

#include "bv/bitvector.h"
#include "ls/bit_vector_bounds.h"
#include "ls/bit_vector_range.h"

namespace vexa {

class RNG;

/**
 * Fixed bits of a bit-vector: bit i is fixed to 1 when lo[i] = hi[i] = 1,
 * fixed to 0 when both are 0, free when lo[i] = 0 and hi[i] = 1, and
 * contradictory when lo[i] = 1 and hi[i] = 0. Read as unsigned numbers, lo
 * and hi are the least and the greatest matching value. Width 0 is the null
 * domain.
 */
class BitVectorDomain {
 public:
  /** The null domain. */
  BitVectorDomain() = default;
  /** All bits free. */
  explicit BitVectorDomain(uint64_t size);
  BitVectorDomain(const BitVector &lo, const BitVector &hi);
  /** From its string form over '0', '1' and 'x', most significant first. */
  explicit BitVectorDomain(const std::string &value);
  /** Every bit fixed to `bv`. */
  explicit BitVectorDomain(const BitVector &bv);
  /** Every bit fixed to `value` modulo 2^size. */
  BitVectorDomain(uint64_t size, uint64_t value);
  BitVectorDomain(const BitVectorDomain &other);
  BitVectorDomain &operator=(const BitVectorDomain &other);

  uint64_t size() const { return d_lo.size(); }
  bool is_null() const { return d_lo.is_null(); }
  /** No bit is contradictory. */
  bool is_valid() const;
  /** Every bit is fixed. */
  bool is_fixed() const { return d_lo == d_hi; }
  bool has_fixed_bits() const { return d_has_fixed_bits; }
  /** Some bit is fixed to 1. */
  bool has_fixed_bits_true() const;
  /** Some bit is fixed to 0. */
  bool has_fixed_bits_false() const;
  /** Some bit is fixed to 1 and none to 0. */
  bool has_fixed_bits_true_only() const;
  /** Some bit is fixed to 0 and none to 1. */
  bool has_fixed_bits_false_only() const;
  bool is_fixed_bit(uint64_t idx) const;
  bool is_fixed_bit_true(uint64_t idx) const;
  bool is_fixed_bit_false(uint64_t idx) const;

  void fix_bit(uint64_t idx, bool value);
  /** Fixes every bit to `val` (of the domain's width). */
  void fix(const BitVector &val);

  /** Whether `bv` agrees with every fixed bit. */
  bool match_fixed_bits(const BitVector &bv) const;
  /** `bv` with the fixed bits forced to their values. */
  BitVector get_copy_with_fixed_bits(const BitVector &bv) const;

  BitVectorDomain bvnot() const;
  BitVectorDomain bvshl(const BitVector &shift) const;
  BitVectorDomain bvshr(const BitVector &shift) const;
  BitVectorDomain bvashr(const BitVector &shift) const;
  /** This domain as the high part, `bv` as the low part. */
  BitVectorDomain bvconcat(const BitVector &bv) const;
  BitVectorDomain bvconcat(const BitVectorDomain &d) const;
  BitVectorDomain bvextract(uint64_t idx_hi, uint64_t idx_lo) const;

  /**
   * A factor of `num` that matches the fixed bits and lies in `bounds`, at
   * random when `rng` is given, else the least prime factor if it fits;
   * `limit` bounds the unsuccessful trial divisions (0: none). The null
   * value when none is found.
   */
  BitVector get_factor(RNG *rng,
                       const BitVector &num,
                       const BitVectorBounds &bounds,
                       uint64_t limit) const;

  bool operator==(const BitVectorDomain &other) const;
  bool operator!=(const BitVectorDomain &other) const {
    return !(*this == other);
  }
  std::string str() const;

  const BitVector &lo() const { return d_lo; }
  const BitVector &hi() const { return d_hi; }

 private:
  void update_has_fixed_bits();

  BitVector d_lo;
  BitVector d_hi;
  bool d_has_fixed_bits = false;
};

std::ostream &operator<<(std::ostream &out, const BitVectorDomain &d);

}  // namespace vexa

#endif
