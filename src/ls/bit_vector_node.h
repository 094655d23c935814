#ifndef VEXA_LS_BIT_VECTOR_NODE_H_INCLUDED
#define VEXA_LS_BIT_VECTOR_NODE_H_INCLUDED

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "bv/bitvector.h"
#include "ls/bit_vector_bounds.h"
#include "ls/bit_vector_domain.h"
#include "ls/bit_vector_range.h"
#include "ls/node.h"

namespace vexa::ls {

/**
 * A local-search node over bit-vector values. A plain BitVectorNode is a leaf
 * (an input, or a constant when its domain is fixed); the operator classes
 * derive from it. Every value chosen for the node matches its domain, and the
 * unsigned and signed ranges (empty: no bound) carry what the satisfied
 * inequalities above the node allow.
 *
 * An operator whose children are all values is a value itself. Its
 * constructor cannot see the operator's `evaluate` yet, so every operator
 * class calls `fix_domain()` at the end of its constructors; calling it again
 * later (for instance from the factory) changes nothing.
 */
class BitVectorNode : public Node<BitVector> {
 public:
  /** A leaf; a value exactly when the domain is fixed. */
  BitVectorNode(RNG *rng,
                const BitVector &assignment,
                const BitVectorDomain &domain);
  /** A leaf of width `size`, all bits free, assignment zero. */
  BitVectorNode(RNG *rng, uint64_t size);
  /** Operators: the initial assignment is the domain's lo. */
  BitVectorNode(RNG *rng, const BitVectorDomain &domain, BitVectorNode *child0);
  BitVectorNode(RNG *rng,
                const BitVectorDomain &domain,
                BitVectorNode *child0,
                BitVectorNode *child1);
  BitVectorNode(RNG *rng,
                const BitVectorDomain &domain,
                BitVectorNode *child0,
                BitVectorNode *child1,
                BitVectorNode *child2);
  BitVectorNode(RNG *rng, uint64_t size, BitVectorNode *child0);
  BitVectorNode(RNG *rng,
                uint64_t size,
                BitVectorNode *child0,
                BitVectorNode *child1);
  BitVectorNode(RNG *rng,
                uint64_t size,
                BitVectorNode *child0,
                BitVectorNode *child1,
                BitVectorNode *child2);

  bool is_inequality() const override;
  /** Only the bit-vector negation counts, not the Boolean one. */
  bool is_not() const override;
  bool is_value_false() const override;
  void set_assignment(const BitVector &assignment) override;
  std::string str() const override;
  std::vector<std::string> log() const override;

  /** The bounds of this node that both ranges allow, split at the sign
   * bit. */
  virtual BitVectorBounds normalize_bounds(const BitVectorRange &range_u,
                                           const BitVectorRange &range_s);
  /** The (unsigned, signed) ranges that target t imposes on operand pos_x;
   * none here. */
  virtual std::pair<BitVectorRange, BitVectorRange> compute_min_max_bounds(
      const BitVector &t, uint64_t pos_x);
  /** The bounds of operand pos_x that target t and that operand's own
   * ranges allow; empty when this operator imposes none. */
  BitVectorBounds compute_normalized_bounds(const BitVector &t, uint64_t pos_x);

  /**
   * When every child is a value and this node is not yet one: evaluates the
   * node and fixes its domain to the result, making it a value.
   */
  void fix_domain();
  void fix_bit(uint64_t idx, bool value);

  /**
   * A random value for this node to take: one of its domain, or, where the
   * operator can produce only some of those (sign extension), one of those.
   * Operators above choose their operand values with it, so that a path does
   * not end at this node in a conflict it could have avoided.
   */
  virtual BitVector random_assignment();
  /** Whether this node can take value v: v matches its domain and, where the
   * operator can produce only some values (sign extension), is one of them. */
  virtual bool can_take(const BitVector &v) const;

  BitVectorNode *child(uint64_t i) const {
    return static_cast<BitVectorNode *>(d_children[i]);
  }
  uint64_t size() const { return d_assignment.size(); }
  const BitVectorDomain &domain() const { return d_domain; }
  const BitVectorRange &bounds_u() const { return d_bounds_u; }
  const BitVectorRange &bounds_s() const { return d_bounds_s; }

  /**
   * Narrows the signed (is_signed) or unsigned range to [min, max], each end
   * exclusive as asked; an end is only ever moved inwards.
   */
  void update_bounds(const BitVector &min,
                     const BitVector &max,
                     bool min_is_exclusive,
                     bool max_is_exclusive,
                     bool is_signed);
  void reset_bounds();
  /** (range_u within bounds_u, range_s within bounds_s). */
  std::pair<BitVectorRange, BitVectorRange> tighten_bounds(
      const BitVectorRange &range_u, const BitVectorRange &range_s) const;
  /** The same with explicit own ranges. An empty range_u (range_s) gives an
   * empty result; an empty own range does not restrict. */
  static std::pair<BitVectorRange, BitVectorRange> tighten_bounds(
      const BitVectorRange &own_u,
      const BitVectorRange &own_s,
      const BitVectorRange &range_u,
      const BitVectorRange &range_s);

 protected:
  /** `is_invertible` of an operator whose only inverse value is `inverse`:
   * true when it matches the fixed bits of `d`, the domain of the operand;
   * the value is stored unless is_essential_check. */
  bool is_invertible_single(const BitVectorDomain &d,
                            BitVector inverse,
                            bool is_essential_check);
  /** `is_invertible` of a comparison once x's value only has to lie within
   * `bounds` (not empty) and match the domain `d`, which is not fixed; the
   * ranges are read signed with `is_signed`. A value is stored unless
   * is_essential_check. */
  /** `is_invertible_single` for operand pos_x, asking the operand whether
   * it can take the value (`can_take`). */
  bool is_invertible_operand(uint64_t pos_x,
                             BitVector inverse,
                             bool is_essential_check);
  bool is_invertible_in_bounds(const BitVectorDomain &d,
                               const BitVectorBounds &bounds,
                               bool is_essential_check,
                               bool is_signed);
  /** `is_consistent` of an operator whose every target is reachable from any
   * value of an operand when the other may change: stores a random value
   * operand pos_x can take (`random_assignment`). */
  bool is_consistent_any_value(uint64_t pos_x);
  /** A uniformly random value of `d` (any value without fixed bits, the
   * fixed value when every bit is fixed), drawn from `rng`. */
  static BitVector random_value(RNG *rng, const BitVectorDomain &d);
  /** A random value of `d` within [min, max]: uniform over the range without
   * fixed bits, else a generator's draw (null when no value of `d` lies in
   * the range). */
  static BitVector random_value(RNG *rng,
                                const BitVectorDomain &d,
                                const BitVector &min,
                                const BitVector &max);
  /** One draw of a generator over `d` within [min, max], or null when no
   * value of `d` lies in that range. */
  static BitVector random_value_in(RNG *rng,
                                   const BitVectorDomain &d,
                                   const BitVector &min,
                                   const BitVector &max);

  BitVectorDomain d_domain;
  BitVectorRange d_bounds_u;
  BitVectorRange d_bounds_s;
};

std::ostream &operator<<(std::ostream &out, const BitVectorNode &node);

}  // namespace vexa::ls

#endif
