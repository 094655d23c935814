#ifndef VEXA_LS_BIT_VECTOR_EXTRACT_H_INCLUDED
#define VEXA_LS_BIT_VECTOR_EXTRACT_H_INCLUDED

#include <memory>

#include "ls/bit_vector_node.h"

namespace vexa::ls {

/** Local-search node of the extraction of bits hi down to lo. */
class BitVectorExtract : public BitVectorNode {
 public:
  BitVectorExtract(
      RNG *rng, uint64_t size, BitVectorNode *child0, uint64_t hi, uint64_t lo);
  BitVectorExtract(RNG *rng,
                   const BitVectorDomain &domain,
                   BitVectorNode *child0,
                   uint64_t hi,
                   uint64_t lo);

  NodeKind kind() const override { return NodeKind::BV_EXTRACT; }
  void evaluate() override;
  bool is_essential(const BitVector &t, uint64_t pos_x) override;
  bool is_invertible(const BitVector &t,
                     uint64_t pos_x,
                     bool is_essential_check = false) override;
  /** The same as invertibility; the value goes to the inverse cache. */
  bool is_consistent(const BitVector &t, uint64_t pos_x) override;
  const BitVector &consistent_value(const BitVector &t,
                                    uint64_t pos_x) override;
  std::string str() const override;

  uint64_t hi() const { return d_hi; }
  uint64_t lo() const { return d_lo; }

 private:
  /** New bits of the operand above hi (left) or below lo (right): at random
   * or, unless `random`, all zeros or all ones where the fixed bits allow. */
  BitVector fill_part(bool left, bool random);

  uint64_t d_hi;
  uint64_t d_lo;
  /** The operand's domain above hi and below lo, built on first use. */
  std::unique_ptr<BitVectorDomain> d_left_slice;
  std::unique_ptr<BitVectorDomain> d_right_slice;
};

}  // namespace vexa::ls

#endif
