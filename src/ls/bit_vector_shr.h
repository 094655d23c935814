#ifndef VEXA_LS_BIT_VECTOR_SHR_H_INCLUDED
#define VEXA_LS_BIT_VECTOR_SHR_H_INCLUDED

#include <memory>

#include "ls/bit_vector_node.h"

namespace vexa::ls {

/** Local-search node of the logical shift right: operand 0 is shifted by
 * operand 1. */
class BitVectorShr : public BitVectorNode {
 public:
  BitVectorShr(RNG *rng,
               uint64_t size,
               BitVectorNode *child0,
               BitVectorNode *child1);
  BitVectorShr(RNG *rng,
               const BitVectorDomain &domain,
               BitVectorNode *child0,
               BitVectorNode *child1);

  NodeKind kind() const override { return NodeKind::BV_SHR; }
  void evaluate() override;
  bool is_invertible(const BitVector &t,
                     uint64_t pos_x,
                     bool is_essential_check = false) override;
  bool is_consistent(const BitVector &t, uint64_t pos_x) override;

  /**
   * Whether s >> x = t (pos_x 1) or x >> s = t (pos_x 0) has a solution x
   * in domain `x`. With `inverse` given, a true answer also stores one.
   */
  static bool is_invertible(RNG *rng,
                            const BitVector &t,
                            const BitVector &s,
                            const BitVectorDomain &x,
                            uint64_t pos_x,
                            std::optional<BitVector> *inverse);
  /** A solution of the equation above, which must have one. */
  static void inverse_value(RNG *rng,
                            const BitVector &t,
                            const BitVector &s,
                            const BitVectorDomain &x,
                            uint64_t pos_x,
                            std::optional<BitVector> &inverse);
  /**
   * A random value of `x` (not fixed) that a right shift by some amount k in
   * [0, max] takes to t: t's low bits moved up by k, over k low bits that
   * the shift drops, free but for x's fixed bits; null when x's fixed bits
   * allow no such k.
   */
  static BitVector consistent_source(RNG *rng,
                                     const BitVectorDomain &x,
                                     const BitVector &t,
                                     uint64_t max);
};

}  // namespace vexa::ls

#endif
