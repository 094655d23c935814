/*
 * Represents partly known bit-vectors as a pair lo and hi, so that matching, shifting, slicing and
 * concatenation become plain operations on both vectors. Derived domains go through the two-vector
 * constructor, which recomputes d_has_fixed_bits, whereas fix_bit and fix set that flag directly.
 * On top of this, get_factor multiplies prime factors of a number until a product matches the
 * fixed bits and the given bounds.
 */
#include "ls/bit_vector_domain.h"

#include <algorithm>
#include <vector>

#include "ls/wheel_factorizer.h"
#include "util/rng.h"

namespace vexa {

namespace {

std::string replace_x(std::string s, char c) {
  std::replace(s.begin(), s.end(), 'x', c);
  return s;
}

}  // namespace

BitVectorDomain::BitVectorDomain(uint64_t size)
    : d_lo(BitVector::mk_zero(size)), d_hi(BitVector::mk_ones(size)) {}

BitVectorDomain::BitVectorDomain(const BitVector &lo, const BitVector &hi)
    : d_lo(lo), d_hi(hi) {
  update_has_fixed_bits();
}

// Each 'x' becomes 0 in lo and 1 in hi: "1x0" gives lo = 100 and hi = 110.
BitVectorDomain::BitVectorDomain(const std::string &value)
    : BitVectorDomain(BitVector(value.size(), replace_x(value, '0'), 2),
                      BitVector(value.size(), replace_x(value, '1'), 2)) {}

BitVectorDomain::BitVectorDomain(const BitVector &bv)
    : d_lo(bv), d_hi(bv), d_has_fixed_bits(true) {}

BitVectorDomain::BitVectorDomain(uint64_t size, uint64_t value)
    : BitVectorDomain(BitVector::from_ui(size, value)) {}

BitVectorDomain::BitVectorDomain(const BitVectorDomain &other)
    : d_lo(other.d_lo),
      d_hi(other.d_hi),
      d_has_fixed_bits(!other.is_null() && other.d_has_fixed_bits) {}

BitVectorDomain &BitVectorDomain::operator=(const BitVectorDomain &other) {
  if (this != &other) {
    d_lo = other.d_lo;
    d_hi = other.d_hi;
    d_has_fixed_bits = other.d_has_fixed_bits;
  }
  return *this;
}

void BitVectorDomain::update_has_fixed_bits() {
  // Every bit is free for just one pair, all zeros and all ones, so two whole-vector tests replace
  // a scan of the bits.
  d_has_fixed_bits = !(d_lo.is_zero() && d_hi.is_ones());
}

bool BitVectorDomain::is_valid() const {
  // A bit of this disjunction is 0 exactly where lo is 1 and hi is 0, the contradictory case.
  return d_lo.bvnot().ibvor(d_hi).is_ones();
}

bool BitVectorDomain::has_fixed_bits_true() const {
  return d_has_fixed_bits && !d_lo.is_zero();
}

bool BitVectorDomain::has_fixed_bits_false() const {
  return d_has_fixed_bits && !d_hi.is_ones();
}

bool BitVectorDomain::has_fixed_bits_true_only() const {
  if (!has_fixed_bits_true()) {
    return false;
  }
  BitVector not_lo = d_lo.bvnot();
  // Wherever lo is 0, hi must be 1, so that no bit is fixed to 0. "1x" passes (01 & 11 = 01);
  // "10x" fails (011 & 101 = 001).
  return not_lo.bvand(d_hi) == not_lo;
}

bool BitVectorDomain::has_fixed_bits_false_only() const {
  if (!has_fixed_bits_false()) {
    return false;
  }
  BitVector not_hi = d_hi.bvnot();
  // The mirrored test: a bit fixed to 1 would add a 1 to ~hi and break the equality.
  return not_hi.bvor(d_lo) == not_hi;
}

bool BitVectorDomain::is_fixed_bit(uint64_t idx) const {
  return d_lo.bit(idx) == d_hi.bit(idx);
}

bool BitVectorDomain::is_fixed_bit_true(uint64_t idx) const {
  return d_lo.bit(idx) && d_hi.bit(idx);
}

bool BitVectorDomain::is_fixed_bit_false(uint64_t idx) const {
  return !d_lo.bit(idx) && !d_hi.bit(idx);
}

void BitVectorDomain::fix_bit(uint64_t idx, bool value) {
  d_lo.set_bit(idx, value);
  d_hi.set_bit(idx, value);
  d_has_fixed_bits = true;
}

void BitVectorDomain::fix(const BitVector &val) {
  d_lo.iset(val);
  d_hi.iset(val);
  d_has_fixed_bits = true;
}

bool BitVectorDomain::match_fixed_bits(const BitVector &bv) const {
  // Asked on most propagation steps: narrow values without temporaries.
  if (bv.size() <= 64 && d_hi.size() == bv.size()) {
    uint64_t v = bv.to_uint64();
    // Masking with hi clears bits fixed to 0 and or-ing lo sets bits fixed to 1; v matches if
    // neither step changes it. For "1x0", 101 turns into 100 and is rejected.
    return ((v & d_hi.to_uint64()) | d_lo.to_uint64()) == v;
  }
  return bv.bvand(d_hi).ibvor(d_lo) == bv;
}

BitVector BitVectorDomain::get_copy_with_fixed_bits(const BitVector &bv) const {
  return bv.bvand(d_hi).ibvor(d_lo);
}

BitVectorDomain BitVectorDomain::bvnot() const {
  // Complementing swaps the roles of the bounds: "1x0" (100, 110) becomes "0x1" (001, 011).
  return BitVectorDomain(d_hi.bvnot(), d_lo.bvnot());
}

BitVectorDomain BitVectorDomain::bvshl(const BitVector &shift) const {
  // Both bounds are filled with zeros, so the vacated positions come out fixed to 0: "x1x" shifted
  // by 1 is "1x0".
  return BitVectorDomain(d_lo.bvshl(shift), d_hi.bvshl(shift));
}

BitVectorDomain BitVectorDomain::bvshr(const BitVector &shift) const {
  return BitVectorDomain(d_lo.bvshr(shift), d_hi.bvshr(shift));
}

BitVectorDomain BitVectorDomain::bvashr(const BitVector &shift) const {
  // A free sign bit fills with free bits: "x10" shifted by 1 is "xx1". The domain cannot express
  // that these copies are equal, so a match alone does not prove a value reachable;
  // BitVectorAshr::is_invertible tests the sign fill of t separately.
  return BitVectorDomain(d_lo.bvashr(shift), d_hi.bvashr(shift));
}

BitVectorDomain BitVectorDomain::bvconcat(const BitVector &bv) const {
  return BitVectorDomain(d_lo.bvconcat(bv), d_hi.bvconcat(bv));
}

BitVectorDomain BitVectorDomain::bvconcat(const BitVectorDomain &d) const {
  return BitVectorDomain(d_lo.bvconcat(d.d_lo), d_hi.bvconcat(d.d_hi));
}

BitVectorDomain BitVectorDomain::bvextract(uint64_t idx_hi,
                                           uint64_t idx_lo) const {
  return BitVectorDomain(d_lo.bvextract(idx_hi, idx_lo),
                         d_hi.bvextract(idx_hi, idx_lo));
}

BitVector BitVectorDomain::get_factor(RNG *rng,
                                      const BitVector &num,
                                      const BitVectorBounds &bounds,
                                      uint64_t limit) const {
  WheelFactorizer wf(num, limit);
  if (rng == nullptr) {
    // Without an RNG just the first factor is tried; null here does not mean that no other factor
    // would fit.
    const BitVector *fact = wf.next();
    if (fact && match_fixed_bits(*fact) && bounds.contains(*fact)) {
      return *fact;
    }
    return BitVector();
  }
  std::vector<BitVector> factors;
  for (const BitVector *fact = wf.next(); fact; fact = wf.next()) {
    factors.push_back(*fact);
  }
  if (factors.empty()) {
    return BitVector();
  }
  uint64_t k = factors.size();
  uint64_t size = num.size();
  // The search is bounded, so a null result after the last try does not prove that no fitting
  // factor exists.
  for (uint32_t tries = 0; tries < 1000; ++tries) {
    uint64_t r = rng->pick<uint64_t>(0, k - 1);
    BitVector p = BitVector::mk_zero(size);
    // A partial shuffle picks r + 1 list entries without reusing one, so a prime occurs at most as
    // often as it was listed. For 12 with factors 2, 2, 3 and r = 1, swapping 3 to the front and
    // then taking a 2 gives p = 6. The order left behind carries over to the next try, which is
    // harmless because the list stays a permutation.
    for (uint64_t i = 0; i <= r; ++i) {
      uint64_t j = rng->pick<uint64_t>(i, k - 1);
      if (i != j && factors[i] != factors[j]) {
        std::swap(factors[i], factors[j]);
      }
      if (p.is_zero()) {
        p = factors[i];
      } else {
        BitVector prod = factors[i].bvmul(p);
        if (prod.compare(num) <= 0) {
          p = prod;
        }
      }
    }
    if (match_fixed_bits(p) && bounds.contains(p)) {
      return p;
    }
  }
  return BitVector();
}

bool BitVectorDomain::operator==(const BitVectorDomain &other) const {
  if (is_null()) {
    return other.is_null();
  }
  return d_lo == other.d_lo && d_hi == other.d_hi;
}

std::string BitVectorDomain::str() const {
  if (is_null()) {
    return "(nil)";
  }
  std::string lo = d_lo.str(2);
  std::string hi = d_hi.str(2);
  std::string res(lo.size(), 'x');
  for (size_t i = 0; i < lo.size(); ++i) {
    if (lo[i] == hi[i]) {
      res[i] = lo[i];
    } else if (lo[i] == '1') {
      // A contradictory bit prints as 'i', which the string constructor does not translate back.
      res[i] = 'i';
    }
  }
  return res;
}

std::ostream &operator<<(std::ostream &out, const BitVectorDomain &d) {
  return out << d.str();
}

}  // namespace vexa
