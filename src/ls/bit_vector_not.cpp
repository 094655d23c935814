/*
 * Negates its operand bit by bit and inverts a target the same way, since applying NOT twice gives
 * the value back. Both queries therefore end in is_invertible(), and one cached value serves
 * inversion and consistency alike.
 */
#include "ls/bit_vector_not.h"

#include <memory>

namespace vexa::ls {

BitVectorNot::BitVectorNot(RNG *rng, uint64_t size, BitVectorNode *child0)
    : BitVectorNode(rng, size, child0) {
  fix_domain();
}

BitVectorNot::BitVectorNot(RNG *rng,
                           const BitVectorDomain &domain,
                           BitVectorNode *child0)
    : BitVectorNode(rng, domain, child0) {
  fix_domain();
}

void BitVectorNot::evaluate() {
  d_assignment.ibvnot(child(0)->assignment());
}

bool BitVectorNot::is_essential(const BitVector &t, uint64_t pos_x) {
  return !is_invertible(t, pos_x, true);
}

bool BitVectorNot::is_invertible(const BitVector &t,
                                 uint64_t pos_x,
                                 bool is_essential_check) {
  // Dropped before the test, so a failed query leaves no value from an earlier target behind.
  d_inverse.reset();
  d_consistent.reset();
  const BitVectorDomain &d = child(pos_x)->domain();
  // For t = 0110 the operand must be 1001.
  BitVector inverse = t.bvnot();
  return is_invertible_single(d, std::move(inverse), is_essential_check);
}

bool BitVectorNot::is_consistent(const BitVector &t, uint64_t pos_x) {
  return is_invertible(t, pos_x, false);
}

const BitVector &BitVectorNot::consistent_value(const BitVector &t,
                                                uint64_t pos_x) {
  return inverse_value(t, pos_x);
}

}  // namespace vexa::ls
