/*
 * Implements the membership and validity tests of bounds split at the sign bit, with two helpers
 * that treat one half each, so that an empty half contains nothing yet counts as valid.
 */
#include "ls/bit_vector_bounds.h"

namespace vexa {

namespace {

bool in_range(const BitVectorRange &r, const BitVector &v) {
  // The width is tested before any compare, so a value of another width is simply outside.
  return !r.empty() && r.min().size() == v.size() && r.min().compare(v) <= 0 &&
         v.compare(r.max()) <= 0;
}

bool half_valid(const BitVectorRange &r, bool msb) {
  if (r.empty()) {
    return true;
  }
  // For width 4, the lo half must stay within 0..7 and the hi half within 8..15.
  return r.valid() && !r.min().is_null() && !r.max().is_null() &&
         r.min().msb() == msb && r.max().msb() == msb;
}

}  // namespace

BitVectorBounds::BitVectorBounds(const BitVectorRange &lo,
                                 const BitVectorRange &hi)
    : d_lo(lo), d_hi(hi) {}

bool BitVectorBounds::valid() const {
  return half_valid(d_lo, false) && half_valid(d_hi, true);
}

bool BitVectorBounds::lo_contains(const BitVector &v) const {
  return in_range(d_lo, v);
}

bool BitVectorBounds::hi_contains(const BitVector &v) const {
  return in_range(d_hi, v);
}

std::string BitVectorBounds::str() const {
  return "{" + d_lo.str() + ", " + d_hi.str() + "}";
}

std::ostream &operator<<(std::ostream &out, const BitVectorBounds &b) {
  return out << b.str();
}

}  // namespace vexa
