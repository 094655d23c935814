/*
 * Local-search node for addition: it computes the sum of its children and, for a target t, the
 * value that one child must take while the other keeps its assignment.
 */
#include "ls/bit_vector_add.h"

namespace vexa::ls {

BitVectorAdd::BitVectorAdd(RNG *rng,
                           uint64_t size,
                           BitVectorNode *child0,
                           BitVectorNode *child1)
    : BitVectorNode(rng, size, child0, child1) {
  fix_domain();
}

BitVectorAdd::BitVectorAdd(RNG *rng,
                           const BitVectorDomain &domain,
                           BitVectorNode *child0,
                           BitVectorNode *child1)
    : BitVectorNode(rng, domain, child0, child1) {
  fix_domain();
}

void BitVectorAdd::evaluate() {
  d_assignment.ibvadd(child(0)->assignment(), child(1)->assignment());
}

bool BitVectorAdd::is_invertible(const BitVector &t,
                                 uint64_t pos_x,
                                 bool is_essential_check) {
  d_inverse.reset();
  d_consistent.reset();
  const BitVector &s = child(1 - pos_x)->assignment();
  // Subtraction wraps, so there is exactly one inverse: with 8 bits, t = 3 and s = 5 give 254, and
  // 254 + 5 wraps to 3.
  BitVector inverse = t.bvsub(s);
  return is_invertible_operand(pos_x, std::move(inverse), is_essential_check);
}

bool BitVectorAdd::is_consistent(const BitVector &t, uint64_t pos_x) {
  (void)t;
  // For any x the other operand t - x reaches t, so t puts no limit on x.
  return is_consistent_any_value(pos_x);
}

}  // namespace vexa::ls
