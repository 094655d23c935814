/*
 * Implements the exclusive-or node of the search: evaluation from the operands, and the tests
 * whether a target can be reached through one operand.
 */
#include "ls/bit_vector_xor.h"

#include <memory>

namespace vexa::ls {

BitVectorXor::BitVectorXor(RNG *rng,
                           uint64_t size,
                           BitVectorNode *child0,
                           BitVectorNode *child1)
    : BitVectorNode(rng, size, child0, child1) {
  fix_domain();
}

BitVectorXor::BitVectorXor(RNG *rng,
                           const BitVectorDomain &domain,
                           BitVectorNode *child0,
                           BitVectorNode *child1)
    : BitVectorNode(rng, domain, child0, child1) {
  fix_domain();
}

void BitVectorXor::evaluate() {
  d_assignment.ibvxor(child(0)->assignment(), child(1)->assignment());
}

bool BitVectorXor::is_invertible(const BitVector &t,
                                 uint64_t pos_x,
                                 bool is_essential_check) {
  d_inverse.reset();
  d_consistent.reset();
  // x ^ s = t has exactly one solution, x = s ^ t, whichever side x is on: s = 0110 and t = 1010
  // give 1100.
  BitVector inverse = child(1 - pos_x)->assignment().bvxor(t);
  return is_invertible_operand(pos_x, std::move(inverse), is_essential_check);
}

bool BitVectorXor::is_consistent(const BitVector &t, uint64_t pos_x) {
  (void)t;
  // If the other operand may change too, every x has a partner x ^ t, so t rules nothing out.
  return is_consistent_any_value(pos_x);
}

}  // namespace vexa::ls
