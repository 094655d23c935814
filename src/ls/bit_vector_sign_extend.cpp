/*
 * Propagates target values through a sign extension. A target is reachable only if its top n + 1
 * bits agree, and the slice below the extension is then the single operand value that produces it.
 * Invertibility and consistency therefore share one test and the inverse cache, which that test
 * clears before it starts. Sampling, membership and bounds rely on the same bit pattern and
 * combine the operand's domain with the node's own.
 */
#include "ls/bit_vector_sign_extend.h"

#include <memory>
#include <sstream>

namespace vexa::ls {

BitVectorSignExtend::BitVectorSignExtend(RNG *rng,
                                         uint64_t size,
                                         BitVectorNode *child0,
                                         uint64_t n)
    : BitVectorNode(rng, size, child0), d_n(n) {
  fix_domain();
}

BitVectorSignExtend::BitVectorSignExtend(RNG *rng,
                                         const BitVectorDomain &domain,
                                         BitVectorNode *child0,
                                         uint64_t n)
    : BitVectorNode(rng, domain, child0), d_n(n) {
  fix_domain();
}

void BitVectorSignExtend::evaluate() {
  d_assignment.ibvsext(child(0)->assignment(), d_n);
}

// The test clears both value caches even in essential-check mode, so a value cached by an earlier
// test must be used before this call.
bool BitVectorSignExtend::is_essential(const BitVector &t, uint64_t pos_x) {
  return !is_invertible(t, pos_x, true);
}

bool BitVectorSignExtend::is_invertible(const BitVector &t,
                                        uint64_t pos_x,
                                        bool is_essential_check) {
  d_inverse.reset();
  d_consistent.reset();
  const BitVectorDomain &x = child(pos_x)->domain();
  uint64_t bw = t.size();
  // The extension bits and the operand's sign bit are copies of each other.
  BitVector top = t.bvextract(bw - 1, bw - 1 - d_n);
  // With n = 2, the 4-bit target 1110 has top bits 111 and comes from 10; 0110 has top bits 011
  // and no operand value yields it.
  if (!top.is_zero() && !top.is_ones()) {
    return false;
  }
  BitVector inverse = t.bvextract(bw - 1 - d_n, 0);
  return is_invertible_single(x, std::move(inverse), is_essential_check);
}

bool BitVectorSignExtend::is_consistent(const BitVector &t, uint64_t pos_x) {
  return is_invertible(t, pos_x, false);
}

// There is no second operand to adapt, so the value comes from the inverse cache that
// is_consistent fills through is_invertible.
const BitVector &BitVectorSignExtend::consistent_value(const BitVector &t,
                                                       uint64_t pos_x) {
  return inverse_value(t, pos_x);
}

BitVector BitVectorSignExtend::random_assignment() {
  BitVector res = random_value(d_rng, child(0)->domain()).bvsext(d_n);
  // Only the node's own domain needs testing, since res is built from a value of the operand's
  // domain.
  if (!BitVectorNode::can_take(res)) {
    return BitVectorNode::random_assignment();
  }
  return res;
}

bool BitVectorSignExtend::can_take(const BitVector &v) const {
  uint64_t bw = v.size();
  BitVector top = v.bvextract(bw - 1, bw - 1 - d_n);
  if (!top.is_zero() && !top.is_ones()) {
    return false;
  }
  return child(0)->can_take(v.bvextract(bw - 1 - d_n, 0)) &&
         BitVectorNode::can_take(v);
}

BitVectorBounds BitVectorSignExtend::normalize_bounds(
    const BitVectorRange &range_u, const BitVectorRange &range_s) {
  BitVectorBounds res = BitVectorNode::normalize_bounds(range_u, range_s);
  if (res.empty() || d_n == 0) {
    return res;
  }
  uint64_t w = size();
  uint64_t cw = w - d_n;
  // The top n + 1 bits are copies of the sign bit: the value lies in
  // [sign bits, lo[cw-2:0]] to [sign bits, hi[cw-2:0]] (concatenated).
  BitVectorDomain sign = d_domain.bvextract(w - 1, w - 1 - d_n);
  auto limits = [cw](const BitVector &top, const BitVectorDomain &d) {
    // For a one-bit operand the top n + 1 bits are the whole value, and cw - 2 would wrap around.
    if (cw == 1) {
      return std::make_pair(top, top);
    }
    return std::make_pair(top.bvconcat(d.lo().bvextract(cw - 2, 0)),
                          top.bvconcat(d.hi().bvextract(cw - 2, 0)));
  };
  auto narrow = [](BitVectorRange &half,
                   const std::pair<BitVector, BitVector> &lim) {
    if (half.empty()) {
      return;
    }
    // Intersects the half with the limits; disjoint intervals empty it. For w = 4 and n = 2 with
    // nothing fixed, the limits are 0000 to 0001 and 1110 to 1111.
    if (lim.second.compare(half.min()) < 0 ||
        lim.first.compare(half.max()) > 0) {
      half.set_empty();
      return;
    }
    if (lim.first.compare(half.min()) > 0) {
      half.min() = lim.first;
    }
    if (lim.second.compare(half.max()) < 0) {
      half.max() = lim.second;
    }
  };
  if (!sign.has_fixed_bits() || sign.has_fixed_bits_false()) {
    narrow(res.lo(), limits(BitVector::mk_zero(d_n + 1), child(0)->domain()));
  }
  if (!sign.has_fixed_bits() || sign.has_fixed_bits_true()) {
    narrow(res.hi(), limits(BitVector::mk_ones(d_n + 1), d_domain));
  }
  return res;
}

std::string BitVectorSignExtend::str() const {
  std::stringstream ss;
  ss << "[" << d_id << "] " << kind() << ": " << d_domain.str() << " ("
     << d_assignment.str(2) << ")";
  return ss.str();
}

}  // namespace vexa::ls
