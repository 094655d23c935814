/*
 * Computes a logical right shift and works it backwards from a target t by comparing leading
 * zeros. The member queries clear both caches and read the operands; the longer is_invertible()
 * takes everything as arguments, decides first, and then has inverse_value() build the operand.
 * is_consistent() lets the other operand change, drawing on consistent_source() for the shifted
 * value and on random_amount_at_most() for the amount.
 */
#include "ls/bit_vector_shr.h"

#include <memory>
#include <vector>

#include "ls/bit_vector_node_util.h"
#include "util/rng.h"

namespace vexa::ls {

BitVectorShr::BitVectorShr(RNG *rng,
                           uint64_t size,
                           BitVectorNode *child0,
                           BitVectorNode *child1)
    : BitVectorNode(rng, size, child0, child1) {
  fix_domain();
}

BitVectorShr::BitVectorShr(RNG *rng,
                           const BitVectorDomain &domain,
                           BitVectorNode *child0,
                           BitVectorNode *child1)
    : BitVectorNode(rng, domain, child0, child1) {
  fix_domain();
}

void BitVectorShr::evaluate() {
  d_assignment.ibvshr(child(0)->assignment(), child(1)->assignment());
}

bool BitVectorShr::is_invertible(const BitVector &t,
                                 uint64_t pos_x,
                                 bool is_essential_check) {
  d_inverse.reset();
  d_consistent.reset();
  // A null pointer asks for the answer alone, so an essential check leaves both caches empty.
  return is_invertible(d_rng, t, child(1 - pos_x)->assignment(),
                       child(pos_x)->domain(), pos_x,
                       is_essential_check ? nullptr : &d_inverse);
}

bool BitVectorShr::is_invertible(RNG *rng,
                                 const BitVector &t,
                                 const BitVector &s,
                                 const BitVectorDomain &x,
                                 uint64_t pos_x,
                                 std::optional<BitVector> *inverse) {
  uint64_t bw = t.size();
  if (pos_x == 0) {
    // x >> s = t
    if (t.bvshl(s).ibvshr(s) != t) {
      return false;
    }
    if (x.is_fixed()) {
      if (x.lo().bvshr(s) != t) {
        return false;
      }
    } else if (x.has_fixed_bits() && !x.bvshr(s).match_fixed_bits(t)) {
      return false;
    }
  } else {
    // s >> x = t
    uint64_t clz_s = s.count_leading_zeros();
    uint64_t clz_t = t.count_leading_zeros();
    if (clz_s > clz_t) {
      return false;
    }
    if (!t.is_zero()) {
      // Aligning the highest set bits leaves one candidate: s = 1100 and t = 0011 give 2 - 0 = 2,
      // and 1100 >> 2 is 0011. The comparison then covers the lower bits.
      BitVector amount = BitVector::from_ui(bw, clz_t - clz_s);
      if (s.bvshr(amount) != t) {
        return false;
      }
      if (x.has_fixed_bits() && !x.match_fixed_bits(amount)) {
        return false;
      }
    } else if (x.is_fixed()) {
      if (!s.bvshr(x.lo()).is_zero()) {
        return false;
      }
    } else if (!s.is_zero() && x.has_fixed_bits() &&
               x.hi().compare(BitVector::from_ui(bw, bw - clz_s)) < 0) {
      // The largest amount x allows still leaves a set bit of s: with 4-bit s = 0010 the amount
      // must be at least 4 - 2 = 2, as 0010 >> 1 is 0001.
      return false;
    }
  }
  if (inverse) {
    inverse_value(rng, t, s, x, pos_x, *inverse);
  }
  return true;
}

// Relies on is_invertible() having accepted these same arguments: it checks nothing again, and
// takes a fixed x, or the amount for a nonzero t, as it stands.
void BitVectorShr::inverse_value(RNG *rng,
                                 const BitVector &t,
                                 const BitVector &s,
                                 const BitVectorDomain &x,
                                 uint64_t pos_x,
                                 std::optional<BitVector> &inverse) {
  uint64_t bw = t.size();
  if (x.is_fixed()) {
    inverse.emplace(x.lo());
    return;
  }
  if (pos_x == 0) {
    uint64_t n = shift_amount(s);
    if (n >= bw) {
      inverse.emplace(random_value(rng, x));
    } else if (n == 0) {
      inverse.emplace(t);
    } else {
      // The bottom n bits are shifted out: free but for the fixed bits.
      BitVector right = random_value(rng, x.bvextract(n - 1, 0));
      inverse.emplace(t.bvextract(bw - 1 - n, 0).ibvconcat(right));
    }
    return;
  }
  if (!t.is_zero()) {
    inverse.emplace(BitVector::from_ui(
        bw, t.count_leading_zeros() - s.count_leading_zeros()));
    return;
  }
  if (s.is_zero()) {
    inverse.emplace(random_value(rng, x));
    return;
  }
  // Every amount of at least m shifts all set bits of s out.
  BitVector m = BitVector::from_ui(bw, bw - s.count_leading_zeros());
  inverse.emplace(random_value(rng, x, m, x.hi()));
}

// Needs max to be at most the leading zeros of t and below the width: a larger k would drop set
// bits of t or make the extracts invalid. Returns null when no amount fits x.
BitVector BitVectorShr::consistent_source(RNG *rng,
                                          const BitVectorDomain &x,
                                          const BitVector &t,
                                          uint64_t max) {
  uint64_t bw = t.size();
  if (!x.has_fixed_bits()) {
    uint64_t k = rng->pick<uint64_t>(0, max);
    if (k == 0) {
      return t;
    }
    return t.bvextract(bw - 1 - k, 0).ibvconcat(BitVector(k, *rng));
  }
  std::vector<uint64_t> amounts;
  for (uint64_t k = 0; k <= max; ++k) {
    // The bits of x from k upwards become the low bits of the result; for t = 0011 and k = 1 they
    // must match 011.
    if (x.bvextract(bw - 1, k).match_fixed_bits(t.bvextract(bw - 1 - k, 0))) {
      amounts.push_back(k);
    }
  }
  if (amounts.empty()) {
    return BitVector();
  }
  uint64_t k = amounts[rng->pick<uint64_t>(0, amounts.size() - 1)];
  BitVector value = t.bvextract(bw - 1 - k, 0);
  if (k > 0) {
    // The k bits shifted out do not affect the result, yet they must still match x, so they come
    // from a value of x.
    value.ibvconcat(random_value(rng, x).ibvextract(k - 1, 0));
  }
  return value;
}

bool BitVectorShr::is_consistent(const BitVector &t, uint64_t pos_x) {
  d_inverse.reset();
  d_consistent.reset();
  const BitVectorDomain &x = child(pos_x)->domain();

  if (t.is_zero()) {
    // Every value of x shifted by at least bw gives 0, and every amount
    // shifts 0 to 0.
    d_consistent.emplace(random_value(d_rng, x));
    return true;
  }
  uint64_t clz_t = t.count_leading_zeros();

  if (pos_x == 0) {
    // Is there an s with x >> s = t?
    if (x.is_fixed()) {
      const BitVector &v = x.lo();
      uint64_t clz_v = v.count_leading_zeros();
      // Leading zeros give the single shift to try: v = 0110 and t = 0011 differ by 1, and 0110 >>
      // 1 is 0011.
      if (clz_v > clz_t || v.bvshr(clz_t - clz_v) != t) {
        return false;
      }
      d_consistent.emplace(v);
      return true;
    }
    BitVector value = consistent_source(d_rng, x, t, clz_t);
    if (value.is_null()) {
      return false;
    }
    d_consistent.emplace(std::move(value));
    return true;
  }

  // Is there an s with s >> x = t? Exactly for the amounts up to clz(t).
  BitVector amount = random_amount_at_most(d_rng, x, clz_t);
  if (amount.is_null()) {
    return false;
  }
  d_consistent.emplace(std::move(amount));
  return true;
}

}  // namespace vexa::ls
