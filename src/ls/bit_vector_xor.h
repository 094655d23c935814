/*
 * Declares the exclusive-or node. evaluate() works upward from the assignments of the operands,
 * while is_invertible() and is_consistent() work downward from a target t to the operand at index
 * pos_x, which has to be 0 or 1.
 */
#ifndef VEXA_LS_BIT_VECTOR_XOR_H_INCLUDED
#define VEXA_LS_BIT_VECTOR_XOR_H_INCLUDED

#include "ls/bit_vector_node.h"

namespace vexa::ls {

/** Local-search node of bit-wise exclusive or (also the Boolean one). */
class BitVectorXor : public BitVectorNode {
 public:
  BitVectorXor(RNG *rng,
               uint64_t size,
               BitVectorNode *child0,
               BitVectorNode *child1);
  BitVectorXor(RNG *rng,
               const BitVectorDomain &domain,
               BitVectorNode *child0,
               BitVectorNode *child1);

  NodeKind kind() const override { return NodeKind::BV_XOR; }
  void evaluate() override;
  bool is_invertible(const BitVector &t,
                     uint64_t pos_x,
                     bool is_essential_check = false) override;
  bool is_consistent(const BitVector &t, uint64_t pos_x) override;
};

}  // namespace vexa::ls

#endif
