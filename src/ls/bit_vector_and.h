#ifndef VEXA_LS_BIT_VECTOR_AND_H_INCLUDED
#define VEXA_LS_BIT_VECTOR_AND_H_INCLUDED

#include "ls/bit_vector_node.h"

namespace vexa::ls {

/** Local-search node of bit-wise conjunction (also the Boolean one). */
class BitVectorAnd : public BitVectorNode {
 public:
  BitVectorAnd(RNG *rng,
               uint64_t size,
               BitVectorNode *child0,
               BitVectorNode *child1);
  BitVectorAnd(RNG *rng,
               const BitVectorDomain &domain,
               BitVectorNode *child0,
               BitVectorNode *child1);

  NodeKind kind() const override { return NodeKind::BV_AND; }
  void evaluate() override;
  bool is_invertible(const BitVector &t,
                     uint64_t pos_x,
                     bool is_essential_check = false) override;
  bool is_consistent(const BitVector &t, uint64_t pos_x) override;
  /** The values of operand pos_x that keep its fixed bits and yield t with
   * the other operand's value, within the operand's own ranges. */
  std::pair<BitVectorRange, BitVectorRange> compute_min_max_bounds(
      const BitVector &t, uint64_t pos_x) override;

 private:
  /** The candidate range of the last `compute_min_max_bounds`. */
  BitVectorRange d_candidates;
};

}  // namespace vexa::ls

#endif
