#ifndef VEXA_LS_BIT_VECTOR_UDIV_H_INCLUDED
#define VEXA_LS_BIT_VECTOR_UDIV_H_INCLUDED

#include "ls/bit_vector_node.h"

namespace vexa::ls {

/** Local-search node of unsigned division (x / 0 is all ones). */
class BitVectorUdiv : public BitVectorNode {
 public:
  BitVectorUdiv(RNG *rng,
                uint64_t size,
                BitVectorNode *child0,
                BitVectorNode *child1);
  BitVectorUdiv(RNG *rng,
                const BitVectorDomain &domain,
                BitVectorNode *child0,
                BitVectorNode *child1);

  NodeKind kind() const override { return NodeKind::BV_UDIV; }
  void evaluate() override;
  bool is_invertible(const BitVector &t,
                     uint64_t pos_x,
                     bool is_essential_check = false) override;
  bool is_consistent(const BitVector &t, uint64_t pos_x) override;
  /** A value of child 0's domain with which t is reachable as the result,
   * or the null value. */
  BitVector consistent_value_pos0_aux(const BitVector &t);
};

}  // namespace vexa::ls

#endif
