/*
 * Declares the shift-left node, which is evaluated from its operands and queried backwards from a
 * target, either with the other operand held at its value or with it free to change.
 */
#ifndef VEXA_LS_BIT_VECTOR_SHL_H_INCLUDED
#define VEXA_LS_BIT_VECTOR_SHL_H_INCLUDED

#include <memory>

#include "ls/bit_vector_node.h"

namespace vexa::ls {

/** Local-search node of the logical shift left: operand 0 is shifted by
 * operand 1. */
class BitVectorShl : public BitVectorNode {
 public:
  BitVectorShl(RNG *rng,
               uint64_t size,
               BitVectorNode *child0,
               BitVectorNode *child1);
  BitVectorShl(RNG *rng,
               const BitVectorDomain &domain,
               BitVectorNode *child0,
               BitVectorNode *child1);

  NodeKind kind() const override { return NodeKind::BV_SHL; }
  void evaluate() override;
  // With is_essential_check the answer comes without a stored value.
  bool is_invertible(const BitVector &t,
                     uint64_t pos_x,
                     bool is_essential_check = false) override;
  bool is_consistent(const BitVector &t, uint64_t pos_x) override;
};

}  // namespace vexa::ls

#endif
