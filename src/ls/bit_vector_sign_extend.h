#ifndef VEXA_LS_BIT_VECTOR_SIGN_EXTEND_H_INCLUDED
#define VEXA_LS_BIT_VECTOR_SIGN_EXTEND_H_INCLUDED

#include "ls/bit_vector_node.h"

namespace vexa::ls {

/** Local-search node of sign extension by n bits. */
class BitVectorSignExtend : public BitVectorNode {
 public:
  BitVectorSignExtend(RNG *rng,
                      uint64_t size,
                      BitVectorNode *child0,
                      uint64_t n);
  BitVectorSignExtend(RNG *rng,
                      const BitVectorDomain &domain,
                      BitVectorNode *child0,
                      uint64_t n);

  NodeKind kind() const override { return NodeKind::BV_SEXT; }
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
  /** The sign extension of a random value of the operand's domain (a value
   * of this node's domain when that does not match the node's own). */
  BitVector random_assignment() override;
  /** Whether v is the sign extension of a value of the operand's domain and
   * matches this node's domain. */
  bool can_take(const BitVector &v) const override;
  /** The base bounds, narrowed to what a sign extension can produce. */
  BitVectorBounds normalize_bounds(const BitVectorRange &range_u,
                                   const BitVectorRange &range_s) override;

  uint64_t n() const { return d_n; }

 private:
  uint64_t d_n;
};

}  // namespace vexa::ls

#endif
