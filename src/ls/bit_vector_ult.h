#ifndef VEXA_LS_BIT_VECTOR_ULT_H_INCLUDED
#define VEXA_LS_BIT_VECTOR_ULT_H_INCLUDED

#include "ls/bit_vector_node.h"

namespace vexa::ls {

/**
 * Local-search node of unsigned less-than (a 1-bit result). With
 * opt_concat_sext, an operand that is a sign extension (or, for unsigned
 * less-than, a concatenation) gets inverse values that respect its structure.
 */
class BitVectorUlt : public BitVectorNode {
 public:
  BitVectorUlt(RNG *rng,
               uint64_t size,
               BitVectorNode *child0,
               BitVectorNode *child1,
               bool opt_concat_sext);
  BitVectorUlt(RNG *rng,
               const BitVectorDomain &domain,
               BitVectorNode *child0,
               BitVectorNode *child1,
               bool opt_concat_sext);

  NodeKind kind() const override { return NodeKind::BV_ULT; }
  void evaluate() override;
  bool is_invertible(const BitVector &t,
                     uint64_t pos_x,
                     bool is_essential_check = false) override;
  bool is_consistent(const BitVector &t, uint64_t pos_x) override;
  std::pair<BitVectorRange, BitVectorRange> compute_min_max_bounds(
      const BitVector &t, uint64_t pos_x) override;

  /** The test against an explicit domain for x (its own or a refined
   * copy); stores the value unless is_essential_check. */
  bool _is_invertible(const BitVectorDomain &d,
                      const BitVector &t,
                      uint64_t pos_x,
                      bool is_essential_check,
                      bool is_concat);
  /** For a concatenation x: a value that changes one slice of x's current
   * value only, or the null value. */
  BitVector inverse_value_concat(const BitVector &t, uint64_t pos_x);

 private:
  bool d_opt_concat_sext;
};

}  // namespace vexa::ls

#endif
