#ifndef VEXA_LS_BIT_VECTOR_NOT_H_INCLUDED
#define VEXA_LS_BIT_VECTOR_NOT_H_INCLUDED

#include "ls/bit_vector_node.h"

namespace vexa::ls {

/** Local-search node of bit-wise negation (also the Boolean one). */
class BitVectorNot : public BitVectorNode {
 public:
  BitVectorNot(RNG *rng, uint64_t size, BitVectorNode *child0);
  BitVectorNot(RNG *rng, const BitVectorDomain &domain, BitVectorNode *child0);

  NodeKind kind() const override { return NodeKind::BV_NOT; }
  void evaluate() override;
  /** The single operand is essential when it cannot take NOT t. */
  bool is_essential(const BitVector &t, uint64_t pos_x) override;
  bool is_invertible(const BitVector &t,
                     uint64_t pos_x,
                     bool is_essential_check = false) override;
  /** The same as invertibility; the value goes to the inverse cache. */
  bool is_consistent(const BitVector &t, uint64_t pos_x) override;
  const BitVector &consistent_value(const BitVector &t,
                                    uint64_t pos_x) override;
};

}  // namespace vexa::ls

#endif
