#ifndef VEXA_LS_BIT_VECTOR_ITE_H_INCLUDED
#define VEXA_LS_BIT_VECTOR_ITE_H_INCLUDED

#include "ls/bit_vector_node.h"

namespace vexa::ls {

/**
 * Local-search node of if-then-else: operand 0 is the 1-bit condition,
 * operands 1 and 2 the branches. Paths lead into the condition or the
 * branch it selects; into the other branch only when both are values.
 */
class BitVectorIte : public BitVectorNode {
 public:
  BitVectorIte(RNG *rng,
               uint64_t size,
               BitVectorNode *child0,
               BitVectorNode *child1,
               BitVectorNode *child2);
  BitVectorIte(RNG *rng,
               const BitVectorDomain &domain,
               BitVectorNode *child0,
               BitVectorNode *child1,
               BitVectorNode *child2);

  NodeKind kind() const override { return NodeKind::ITE; }
  void evaluate() override;
  /** Essential when neither other operand is invertible for t. */
  bool is_essential(const BitVector &t, uint64_t pos_x) override;
  bool is_invertible(const BitVector &t,
                     uint64_t pos_x,
                     bool is_essential_check = false) override;
  /** Always true. */
  bool is_consistent(const BitVector &t, uint64_t pos_x) override;
  PathSelection select_path(const BitVector &t,
                            std::vector<uint64_t> &ess_inputs,
                            bool path_sel_essential,
                            uint32_t prob_pick_ess_input) override;
  /** The operands that are not values, leaving out the branch the condition
   * does not select; the list may be empty. */
  uint64_t select_path_non_const(std::vector<uint64_t> &inputs) const override;
};

}  // namespace vexa::ls

#endif
