#ifndef VEXA_LS_BIT_VECTOR_NODE_UTIL_H_INCLUDED
#define VEXA_LS_BIT_VECTOR_NODE_UTIL_H_INCLUDED

#include <cstdint>

#include "ls/bit_vector_domain.h"
#include "ls/bit_vector_range.h"
#include "util/rng.h"

namespace vexa::ls {

/** The sign extension by `n` bits of `low` with its sign fixed to `sign`. */
BitVectorDomain with_sign(const BitVectorDomain &low, uint64_t n, bool sign);

/**
 * The values of x within [min, max] (in the order of the comparison) for
 * which x < s (pos_x 0) or s < x (pos_x 1) is t; empty when there are none.
 */
BitVectorRange less_than_range(const BitVector &t,
                               const BitVector &s,
                               uint64_t pos_x,
                               const BitVector &min,
                               const BitVector &max);

/** The amount `s` as a number; `s.size()` stands for every amount of at least
 * the width that does not fit in 64 bits. */
uint64_t shift_amount(const BitVector &s);

/**
 * A random value of `x` that is at most `max` (uniform over [0, max] without
 * fixed bits), or null when there is none: a shift amount that keeps a
 * value's set bits in.
 */
BitVector random_amount_at_most(RNG *rng,
                                const BitVectorDomain &x,
                                uint64_t max);

/**
 * Inversion of an operand x that is a sign extension by `n` > 0 bits, with
 * domain `dx`: x is tried through `try_domain` on the domains with a fixed
 * sign that agree with the fixed bits of its extension and its sign bit.
 * With both signs open, the negative one is tried first and kept with
 * probability 1/2; `redraw_kept` asks `try_domain` once more for a kept
 * negative value, so that it is drawn afresh.
 */
template <class TryDomain>
bool invert_sign_extended(const BitVectorDomain &dx,
                          uint64_t n,
                          RNG *rng,
                          bool redraw_kept,
                          TryDomain try_domain) {
  uint64_t size = dx.size();
  BitVectorDomain ext = dx.bvextract(size - 1, size - n);
  BitVectorDomain low = dx.bvextract(size - n - 1, 0);
  uint64_t m = size - n - 1;
  if (low.is_fixed_bit_true(m) ||
      (!low.is_fixed_bit(m) && ext.has_fixed_bits_true())) {
    if (ext.has_fixed_bits_false()) {
      return false;
    }
    return try_domain(with_sign(low, n, true));
  }
  if (!low.is_fixed_bit(m) && !ext.has_fixed_bits()) {
    BitVectorDomain d1 = with_sign(low, n, true);
    bool r1 = try_domain(d1);
    if (r1 && !rng->flip_coin()) {
      return redraw_kept ? try_domain(d1) : true;
    }
    bool r0 = try_domain(with_sign(low, n, false));
    return r1 || r0;
  }
  if (ext.has_fixed_bits_true()) {
    return false;
  }
  return try_domain(with_sign(low, n, false));
}

}  // namespace vexa::ls

#endif
