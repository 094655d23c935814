/*
 * Declares the node that solves sign-filling right shifts for either operand; both queries first
 * drop the cached d_inverse and d_consistent, then may store a new value there.
 */
#ifndef VEXA_LS_BIT_VECTOR_ASHR_H_INCLUDED
#define VEXA_LS_BIT_VECTOR_ASHR_H_INCLUDED

#include <memory>

#include "ls/bit_vector_node.h"

namespace vexa::ls {

/** Local-search node of the arithmetic shift right: operand 0 is shifted by
 * operand 1. */
class BitVectorAshr : public BitVectorNode {
 public:
  BitVectorAshr(RNG *rng,
                uint64_t size,
                BitVectorNode *child0,
                BitVectorNode *child1);
  BitVectorAshr(RNG *rng,
                const BitVectorDomain &domain,
                BitVectorNode *child0,
                BitVectorNode *child1);

  NodeKind kind() const override { return NodeKind::BV_ASHR; }
  void evaluate() override;
  // With `is_essential_check` set, only the answer is computed and d_inverse stays empty.
  bool is_invertible(const BitVector &t,
                     uint64_t pos_x,
                     bool is_essential_check = false) override;
  // Ignores the other operand's current value.
  bool is_consistent(const BitVector &t, uint64_t pos_x) override;
};

}  // namespace vexa::ls

#endif
