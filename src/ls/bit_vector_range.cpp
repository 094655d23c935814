/*
 * Stores an interval by its two ends and tests their order, without recording whether the bounds
 * are meant as signed or unsigned; two null ends mark it empty.
 */
#include "ls/bit_vector_range.h"

#include "ls/bit_vector_domain.h"

namespace vexa {

BitVectorRange::BitVectorRange(const BitVector &min, const BitVector &max)
    : d_min(min), d_max(max) {}

BitVectorRange::BitVectorRange(const BitVectorDomain &d)
    : d_min(d.lo()), d_max(d.hi()) {}

void BitVectorRange::set_empty() {
  // Called for every operand on every propagation step: mostly empty already.
  if (!d_min.is_null()) {
    d_min = BitVector();
  }
  if (!d_max.is_null()) {
    d_max = BitVector();
  }
}

bool BitVectorRange::valid() const {
  if (d_min.is_null()) {
    return d_max.is_null();
  }
  if (d_max.size() != d_min.size()) {
    return false;
  }
  // One ordering is enough: 4-bit [1110, 0001] fails unsigned, as 14 > 1, but passes signed, as -2
  // <= 1.
  return d_min.compare(d_max) <= 0 || d_min.signed_compare(d_max) <= 0;
}

bool BitVectorRange::operator==(const BitVectorRange &other) const {
  return d_min == other.d_min && d_max == other.d_max;
}

std::string BitVectorRange::str() const {
  return "[" + d_min.str(2) + ", " + d_max.str(2) + "]";
}

std::ostream &operator<<(std::ostream &out, const BitVectorRange &r) {
  return out << r.str();
}

}  // namespace vexa
