/*
 * Solves concatenation, where operand 0 supplies the high bits of the result and operand 1 the low
 * bits. Both queries cut the operand's slice out of the target t; is_invertible also demands that
 * the rest of t equal the other operand's current value, while is_consistent leaves that value
 * open.
 */
#include "ls/bit_vector_concat.h"

#include <memory>

namespace vexa::ls {

BitVectorConcat::BitVectorConcat(RNG *rng,
                                 uint64_t size,
                                 BitVectorNode *child0,
                                 BitVectorNode *child1)
    : BitVectorNode(rng, size, child0, child1) {
  fix_domain();
}

BitVectorConcat::BitVectorConcat(RNG *rng,
                                 const BitVectorDomain &domain,
                                 BitVectorNode *child0,
                                 BitVectorNode *child1)
    : BitVectorNode(rng, domain, child0, child1) {
  fix_domain();
}

void BitVectorConcat::evaluate() {
  d_assignment.ibvconcat(child(0)->assignment(), child(1)->assignment());
}

bool BitVectorConcat::is_invertible(const BitVector &t,
                                    uint64_t pos_x,
                                    bool is_essential_check) {
  // Clearing both caches first means that a false answer leaves no value from an earlier query
  // behind.
  d_inverse.reset();
  d_consistent.reset();
  const BitVectorDomain &x = child(pos_x)->domain();
  const BitVector &s = child(1 - pos_x)->assignment();
  uint64_t bw = t.size();
  uint64_t ws = s.size();
  BitVector inverse;
  if (pos_x == 0) {
    if (t.bvextract(ws - 1, 0) != s) {
      return false;
    }
    // With t = 1011 and s = 11, the low two bits agree and x must be 10.
    inverse = t.bvextract(bw - 1, ws);
  } else {
    if (t.bvextract(bw - 1, bw - ws) != s) {
      return false;
    }
    // Here s is the high part: t = 1011 and s = 10 leave x = 11.
    inverse = t.bvextract(bw - ws - 1, 0);
  }
  return is_invertible_single(x, std::move(inverse), is_essential_check);
}

bool BitVectorConcat::is_consistent(const BitVector &t, uint64_t pos_x) {
  d_inverse.reset();
  d_consistent.reset();
  const BitVectorDomain &x = child(pos_x)->domain();
  uint64_t bw = t.size();
  uint64_t wx = x.size();
  BitVector value =
      pos_x == 0 ? t.bvextract(bw - 1, bw - wx) : t.bvextract(wx - 1, 0);
  // The slice is the one value x could take, so a clash with a fixed bit settles the answer.
  if (x.has_fixed_bits() && !x.match_fixed_bits(value)) {
    return false;
  }
  d_consistent.emplace(std::move(value));
  return true;
}

}  // namespace vexa::ls
