/*
 * Computes a slice of an operand and, in the other direction, builds an operand value whose slice
 * equals a target. Inversion puts the target in the middle and takes the bits around it either
 * from the current assignment or from fill_part, which respects the operand's fixed bits.
 * Consistency reuses inversion, so consistent_value reads the inverse cache and needs a successful
 * check before it.
 */
#include "ls/bit_vector_extract.h"

#include <memory>
#include <sstream>

#include "ls/bit_vector_domain_generator.h"
#include "util/rng.h"

namespace vexa::ls {

BitVectorExtract::BitVectorExtract(
    RNG *rng, uint64_t size, BitVectorNode *child0, uint64_t hi, uint64_t lo)
    : BitVectorNode(rng, size, child0), d_hi(hi), d_lo(lo) {
  fix_domain();
}

BitVectorExtract::BitVectorExtract(RNG *rng,
                                   const BitVectorDomain &domain,
                                   BitVectorNode *child0,
                                   uint64_t hi,
                                   uint64_t lo)
    : BitVectorNode(rng, domain, child0), d_hi(hi), d_lo(lo) {
  fix_domain();
}

void BitVectorExtract::evaluate() {
  d_assignment.ibvextract(child(0)->assignment(), d_hi, d_lo);
}

bool BitVectorExtract::is_essential(const BitVector &t, uint64_t pos_x) {
  return !is_invertible(t, pos_x, true);
}

BitVector BitVectorExtract::fill_part(bool left, bool random) {
  const BitVectorDomain &x = child(0)->domain();
  uint64_t bw = x.size();
  // The requested side must exist: with d_lo = 0, d_lo - 1 would wrap around, and with d_hi at the
  // top bit the left slice would have no bits. is_invertible tests has_left and has_right before
  // calling.
  uint64_t hi = left ? bw - 1 : d_lo - 1;
  uint64_t lo = left ? d_hi + 1 : 0;
  if (!x.has_fixed_bits()) {
    if (random) {
      return BitVector(hi - lo + 1, *d_rng);
    }
    return d_rng->flip_coin() ? BitVector::mk_zero(hi - lo + 1)
                              : BitVector::mk_ones(hi - lo + 1);
  }
  std::unique_ptr<BitVectorDomain> &slice = left ? d_left_slice : d_right_slice;
  if (!slice) {
    slice = std::make_unique<BitVectorDomain>(x.bvextract(hi, lo));
  }
  if (slice->is_fixed()) {
    return slice->lo();
  }
  if (!random) {
    // lo has a 1 just where a bit is fixed to 1, and hi a 0 just where one is fixed to 0. So lo =
    // 0000 permits all zeros and hi = 1111 all ones, while a slice like 1xx0 permits neither and
    // falls through to the random draw.
    bool none_true = slice->lo().is_zero();
    bool none_false = slice->hi().is_ones();
    if (none_true && none_false) {
      return d_rng->flip_coin() ? BitVector::mk_zero(slice->size())
                                : BitVector::mk_ones(slice->size());
    }
    if (none_true) {
      return BitVector::mk_zero(slice->size());
    }
    if (none_false) {
      return BitVector::mk_ones(slice->size());
    }
  }
  return BitVectorDomainGenerator(*slice, d_rng).random();
}

bool BitVectorExtract::is_invertible(const BitVector &t,
                                     uint64_t pos_x,
                                     bool is_essential_check) {
  d_inverse.reset();
  d_consistent.reset();
  const BitVectorNode *c = child(pos_x);
  const BitVectorDomain &x = c->domain();
  // Only the fixed bits inside the slice can rule out t, since the bits outside it do not reach
  // the result.
  if (x.has_fixed_bits() && !x.bvextract(d_hi, d_lo).match_fixed_bits(t)) {
    return false;
  }
  if (is_essential_check) {
    return true;
  }
  uint64_t bw = x.size();
  bool has_left = d_hi < bw - 1;
  bool has_right = d_lo > 0;
  // Grows outwards from t: for 8 bits with hi 5 and lo 2, two bits go in front of the 4-bit t and
  // two behind it.
  BitVector value = t;
  if (d_rng->pick_with_prob(500)) {
    // Keep the other bits as they are.
    BitVector cur = x.get_copy_with_fixed_bits(c->assignment());
    if (has_left) {
      value = cur.bvextract(bw - 1, d_hi + 1).ibvconcat(value);
    }
    if (has_right) {
      value.ibvconcat(cur.bvextract(d_lo - 1, 0));
    }
  } else {
    bool random = d_rng->flip_coin();
    if (has_left) {
      value = fill_part(true, random).ibvconcat(value);
    }
    if (has_right) {
      value.ibvconcat(fill_part(false, random));
    }
  }
  d_inverse.emplace(std::move(value));
  return true;
}

bool BitVectorExtract::is_consistent(const BitVector &t, uint64_t pos_x) {
  return is_invertible(t, pos_x, false);
}

const BitVector &BitVectorExtract::consistent_value(const BitVector &t,
                                                    uint64_t pos_x) {
  return inverse_value(t, pos_x);
}

std::string BitVectorExtract::str() const {
  std::stringstream ss;
  ss << "[" << d_id << "] " << kind() << ": [" << d_hi << ":" << d_lo
     << "]: " << d_domain.str() << " (" << d_assignment.str(2) << ")";
  return ss.str();
}

}  // namespace vexa::ls
