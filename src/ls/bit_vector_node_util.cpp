/*
 * Supplies small helpers for operator nodes: sign-fixed domains, the interval that solves a
 * comparison, and shift amounts read as numbers or drawn at random. They keep no state of their
 * own; an empty range or a null vector reports that no value exists.
 */
#include "ls/bit_vector_node_util.h"

#include "ls/bit_vector_domain_generator.h"

namespace vexa::ls {

BitVectorDomain with_sign(const BitVectorDomain &low, uint64_t n, bool sign) {
  BitVectorDomain l = low;
  l.fix_bit(l.size() - 1, sign);
  BitVector ext = sign ? BitVector::mk_ones(n) : BitVector::mk_zero(n);
  return BitVectorDomain(ext).bvconcat(l);
}

BitVectorRange less_than_range(const BitVector &t,
                               const BitVector &s,
                               uint64_t pos_x,
                               const BitVector &min,
                               const BitVector &max) {
  bool lt = t.is_true();
  if (pos_x == 0) {
    if (!lt) {
      return BitVectorRange(s, max);
    }
    // Tested first because decrementing min would wrap round; with unsigned 4-bit values and s =
    // 0101 the result is [0000, 0100].
    return s == min ? BitVectorRange() : BitVectorRange(min, s.bvdec());
  }
  if (!lt) {
    return BitVectorRange(min, s);
  }
  return s == max ? BitVectorRange() : BitVectorRange(s.bvinc(), max);
}

uint64_t shift_amount(const BitVector &s) {
  uint64_t n;
  return s.shift_is_uint64(&n) ? n : s.size();
}

BitVector random_amount_at_most(RNG *rng,
                                const BitVectorDomain &x,
                                uint64_t max) {
  uint64_t bw = x.size();
  BitVector m = BitVector::from_ui(bw, max);
  if (x.is_fixed()) {
    // A fixed amount is returned as it stands or rejected with null, without a random draw.
    return x.lo().compare(m) > 0 ? BitVector() : x.lo();
  }
  if (!x.has_fixed_bits()) {
    return BitVector::from_ui(bw, rng->pick<uint64_t>(0, max));
  }
  BitVectorDomainGenerator gen(x, rng, BitVectorRange(x.lo(), m));
  return gen.has_random() ? gen.random() : BitVector();
}

}  // namespace vexa::ls
