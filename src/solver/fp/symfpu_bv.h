/*
 * Evaluates SymFPU's bit-vector operations on concrete values by forwarding them to BitVector.
 * Methods lean on the implicit constructors: a BitVector result turns back into the wrapper on
 * return. Converting between the signed and the unsigned class keeps the bits and changes only how
 * later operations read them.
 */
#ifndef VEXA_SOLVER_FP_SYMFPU_BV_H_INCLUDED
#define VEXA_SOLVER_FP_SYMFPU_BV_H_INCLUDED

#include <cstdint>
#include <ostream>
#include <string>

#include "bv/bitvector.h"

namespace vexa::fp {

/**
 * A concrete bit-vector for the SymFPU templates. Signedness lives in the
 * type only and decides division, remainder, right shift, comparisons,
 * extension and the extreme values. Operands are not checked.
 */
template <bool is_signed>
class SymFpuBV {
 public:
  using bwt = uint32_t;

  SymFpuBV(unsigned int w, unsigned int a) : d_bv(BitVector::from_ui(w, a)) {}
  SymFpuBV(const bool &b)
      : d_bv(b ? BitVector::mk_true() : BitVector::mk_false()) {}
  // One of these two is the copy constructor of the class, the other the change of signedness. The
  // bits stay: 1111 is 15 unsigned and -1 signed.
  SymFpuBV(const SymFpuBV<true> &other) : d_bv(other.getBv()) {}
  SymFpuBV(const SymFpuBV<false> &other) : d_bv(other.getBv()) {}
  SymFpuBV(const BitVector &bv) : d_bv(bv) {}
  SymFpuBV &operator=(const SymFpuBV &other) = default;

  bwt getWidth() const { return static_cast<bwt>(d_bv.size()); }
  const BitVector &getBv() const { return d_bv; }
  std::string str() const { return d_bv.str(2); }

  SymFpuBV<true> toSigned() const { return SymFpuBV<true>(d_bv); }
  SymFpuBV<false> toUnsigned() const { return SymFpuBV<false>(d_bv); }

  static SymFpuBV one(const bwt &w) { return BitVector::mk_one(w); }
  static SymFpuBV zero(const bwt &w) { return BitVector::mk_zero(w); }
  static SymFpuBV allOnes(const bwt &w) { return BitVector::mk_ones(w); }
  // For w = 4 this is 0111 (7) when signed and 1111 (15) when unsigned.
  static SymFpuBV maxValue(const bwt &w) {
    return is_signed ? BitVector::mk_max_signed(w) : BitVector::mk_ones(w);
  }
  // For w = 4 this is 1000 (-8) when signed and 0000 when unsigned.
  static SymFpuBV minValue(const bwt &w) {
    return is_signed ? BitVector::mk_min_signed(w) : BitVector::mk_zero(w);
  }

  bool isAllOnes() const { return d_bv.is_ones(); }
  bool isAllZeros() const { return d_bv.is_zero(); }

  SymFpuBV operator<<(const SymFpuBV &b) const { return d_bv.bvshl(b.d_bv); }
  // 1000 shifted by one is 1100 when signed and 0100 when unsigned.
  SymFpuBV operator>>(const SymFpuBV &b) const {
    return is_signed ? d_bv.bvashr(b.d_bv) : d_bv.bvshr(b.d_bv);
  }
  // Shifts arithmetically even in the unsigned class. b must not be wider than this value, since
  // the difference of the widths is unsigned and would wrap.
  SymFpuBV signExtendRightShift(const SymFpuBV &b) const {
    return d_bv.bvashr(b.d_bv.bvsext(getWidth() - b.getWidth()));
  }
  SymFpuBV operator|(const SymFpuBV &b) const { return d_bv.bvor(b.d_bv); }
  SymFpuBV operator&(const SymFpuBV &b) const { return d_bv.bvand(b.d_bv); }
  SymFpuBV operator+(const SymFpuBV &b) const { return d_bv.bvadd(b.d_bv); }
  SymFpuBV operator-(const SymFpuBV &b) const { return d_bv.bvsub(b.d_bv); }
  SymFpuBV operator*(const SymFpuBV &b) const { return d_bv.bvmul(b.d_bv); }
  // 1001 / 0010 is 1101 (-7 / 2 = -3) when signed and 0100 (9 / 2 = 4) when unsigned.
  SymFpuBV operator/(const SymFpuBV &b) const {
    return is_signed ? d_bv.bvsdiv(b.d_bv) : d_bv.bvudiv(b.d_bv);
  }
  // The signed remainder takes the sign of the dividend: 1001 % 0010 is 1111 (-1) when signed and
  // 0001 when unsigned.
  SymFpuBV operator%(const SymFpuBV &b) const {
    return is_signed ? d_bv.bvsrem(b.d_bv) : d_bv.bvurem(b.d_bv);
  }
  SymFpuBV operator-() const { return d_bv.bvneg(); }
  SymFpuBV operator~() const { return d_bv.bvnot(); }
  SymFpuBV increment() const { return d_bv.bvinc(); }
  SymFpuBV decrement() const { return d_bv.bvdec(); }

  // Fixed-width arithmetic already wraps modulo 2^w, so the modular forms are the plain operators.
  SymFpuBV modularLeftShift(const SymFpuBV &b) const { return *this << b; }
  SymFpuBV modularRightShift(const SymFpuBV &b) const { return *this >> b; }
  SymFpuBV modularIncrement() const { return increment(); }
  SymFpuBV modularDecrement() const { return decrement(); }
  SymFpuBV modularAdd(const SymFpuBV &b) const { return *this + b; }
  SymFpuBV modularSubtract(const SymFpuBV &b) const { return *this - b; }
  SymFpuBV modularNegate() const { return -*this; }

  bool operator==(const SymFpuBV &b) const {
    return d_bv.bveq(b.d_bv).is_true();
  }
  bool operator<=(const SymFpuBV &b) const { return cmp(b) <= 0; }
  bool operator>=(const SymFpuBV &b) const { return cmp(b) >= 0; }
  bool operator<(const SymFpuBV &b) const { return cmp(b) < 0; }
  bool operator>(const SymFpuBV &b) const { return cmp(b) > 0; }

  // k counts the bits to add and is not the new width: 1010 extended by 2 is 111010 when signed
  // and 001010 when unsigned.
  SymFpuBV extend(bwt k) const {
    return is_signed ? d_bv.bvsext(k) : d_bv.bvzext(k);
  }
  // Drops the k top bits: width 8 and k = 3 keep bits 4 to 0. k must be smaller than the width.
  SymFpuBV contract(bwt k) const {
    return d_bv.bvextract(getWidth() - 1 - k, 0);
  }
  // Here k is the final width, so the difference is what goes to extend or contract.
  SymFpuBV resize(bwt k) const {
    bwt w = getWidth();
    if (k > w)
      return extend(k - w);
    if (k < w)
      return contract(w - k);
    return *this;
  }
  // b must be at least as wide as this value; the unsigned difference would wrap otherwise.
  SymFpuBV matchWidth(const SymFpuBV &b) const {
    return extend(b.getWidth() - getWidth());
  }
  SymFpuBV append(const SymFpuBV &b) const { return d_bv.bvconcat(b.d_bv); }
  // Both bounds are included: u = 4 and l = 2 give three bits.
  SymFpuBV extract(bwt u, bwt l) const { return d_bv.bvextract(u, l); }

 private:
  // Three-way result: negative, zero or positive as this value is below, equal to or above b.
  int32_t cmp(const SymFpuBV &b) const {
    return is_signed ? d_bv.signed_compare(b.d_bv) : d_bv.compare(b.d_bv);
  }

  BitVector d_bv;
};

template <bool is_signed>
std::ostream &operator<<(std::ostream &out, const SymFpuBV<is_signed> &bv) {
  return out << bv.str();
}

}  // namespace vexa::fp

#endif
