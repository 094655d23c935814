#ifndef VEXA_LS_BIT_VECTOR_BOUNDS_H_INCLUDED
#define VEXA_LS_BIT_VECTOR_BOUNDS_H_INCLUDED

#include <ostream>
#include <string>

#include "ls/bit_vector_range.h"

namespace vexa {

/**
 * Interval bounds split at the sign bit: `lo` holds the allowed values whose
 * most significant bit is 0, `hi` those whose most significant bit is 1.
 * An empty half allows no value of that half.
 */
class BitVectorBounds {
 public:
  /** Both halves empty. */
  BitVectorBounds() = default;
  BitVectorBounds(const BitVectorRange &lo, const BitVectorRange &hi);

  void set_lo_empty() { d_lo.set_empty(); }
  void set_hi_empty() { d_hi.set_empty(); }
  bool has_lo() const { return !d_lo.empty(); }
  bool has_hi() const { return !d_hi.empty(); }
  bool empty() const { return !has_lo() && !has_hi(); }
  /** Each present half is a valid range on its side of the sign bit. */
  bool valid() const;
  bool lo_contains(const BitVector &v) const;
  bool hi_contains(const BitVector &v) const;
  bool contains(const BitVector &v) const {
    return lo_contains(v) || hi_contains(v);
  }
  bool operator==(const BitVectorBounds &other) const {
    return d_lo == other.d_lo && d_hi == other.d_hi;
  }
  std::string str() const;

  const BitVectorRange &lo() const { return d_lo; }
  const BitVectorRange &hi() const { return d_hi; }
  BitVectorRange &lo() { return d_lo; }
  BitVectorRange &hi() { return d_hi; }

 private:
  BitVectorRange d_lo;
  BitVectorRange d_hi;
};

std::ostream &operator<<(std::ostream &out, const BitVectorBounds &b);

}  // namespace vexa

#endif
