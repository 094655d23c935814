#ifndef VEXA_LS_BIT_VECTOR_RANGE_H_INCLUDED
#define VEXA_LS_BIT_VECTOR_RANGE_H_INCLUDED

#include <ostream>
#include <string>

#include "bv/bitvector.h"

namespace vexa {

class BitVectorDomain;

/**
 * An inclusive interval [min, max] of bit-vector values. Both ends null is
 * the empty range.
 */
class BitVectorRange {
 public:
  /** The empty range. */
  BitVectorRange() = default;
  BitVectorRange(const BitVector &min, const BitVector &max);
  /** [lo, hi] of the domain. */
  explicit BitVectorRange(const BitVectorDomain &d);

  bool empty() const { return d_min.is_null() && d_max.is_null(); }
  void set_empty();
  /** The width of the lower end. */
  uint64_t size() const { return d_min.size(); }
  /** Whether the ends are ordered in the unsigned or the signed reading (an
   * empty range is valid). */
  bool valid() const;
  bool operator==(const BitVectorRange &other) const;
  bool operator!=(const BitVectorRange &other) const {
    return !(*this == other);
  }
  std::string str() const;

  const BitVector &min() const { return d_min; }
  const BitVector &max() const { return d_max; }
  BitVector &min() { return d_min; }
  BitVector &max() { return d_max; }

 private:
  BitVector d_min;
  BitVector d_max;
};

std::ostream &operator<<(std::ostream &out, const BitVectorRange &r);

}  // namespace vexa

#endif
