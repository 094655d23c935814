/*
 * Computes a left shift and works it backwards from a target t. is_invertible() keeps the other
 * operand's current value s and fills the inverse cache, while is_consistent() lets the other
 * operand change and fills the consistent cache. Both begin by clearing the two caches, and both
 * compare trailing zeros, as a left shift moves zeros in from below.
 */
#include "ls/bit_vector_shl.h"

#include <memory>
#include <vector>

#include "ls/bit_vector_node_util.h"
#include "util/rng.h"

namespace vexa::ls {

BitVectorShl::BitVectorShl(RNG *rng,
                           uint64_t size,
                           BitVectorNode *child0,
                           BitVectorNode *child1)
    : BitVectorNode(rng, size, child0, child1) {
  fix_domain();
}

BitVectorShl::BitVectorShl(RNG *rng,
                           const BitVectorDomain &domain,
                           BitVectorNode *child0,
                           BitVectorNode *child1)
    : BitVectorNode(rng, domain, child0, child1) {
  fix_domain();
}

void BitVectorShl::evaluate() {
  d_assignment.ibvshl(child(0)->assignment(), child(1)->assignment());
}

bool BitVectorShl::is_invertible(const BitVector &t,
                                 uint64_t pos_x,
                                 bool is_essential_check) {
  d_inverse.reset();
  d_consistent.reset();
  const BitVectorDomain &x = child(pos_x)->domain();
  const BitVector &s = child(1 - pos_x)->assignment();
  uint64_t bw = t.size();

  if (pos_x == 0) {
    // x << s = t
    if (t.bvshr(s).ibvshl(s) != t) {
      // Shifting right and back left clears the low s bits, so a t with one of them set cannot be
      // a result.
      return false;
    }
    if (x.is_fixed()) {
      if (x.lo().bvshl(s) != t) {
        return false;
      }
    } else if (x.has_fixed_bits() && !x.bvshl(s).match_fixed_bits(t)) {
      return false;
    }
    if (is_essential_check) {
      return true;
    }
    uint64_t n = shift_amount(s);
    if (x.is_fixed()) {
      d_inverse.emplace(x.lo());
    } else if (n >= bw) {
      // t passed the round trip above, so it is zero here and any value of x gives it.
      d_inverse.emplace(random_value(d_rng, x));
    } else if (n == 0) {
      d_inverse.emplace(t);
    } else {
      // The top n bits are shifted out: free but for the fixed bits.
      BitVector left = random_value(d_rng, x.bvextract(bw - 1, bw - n));
      d_inverse.emplace(left.ibvconcat(t.bvextract(bw - 1, n)));
    }
    return true;
  }

  // s << x = t
  uint64_t ctz_s = s.count_trailing_zeros();
  uint64_t ctz_t = t.count_trailing_zeros();
  // A left shift never lowers the number of trailing zeros.
  if (ctz_s > ctz_t) {
    return false;
  }
  if (!t.is_zero()) {
    // The lowest set bits must line up, which leaves one candidate: s = 0011 and t = 1100 give 2 -
    // 0 = 2. The higher bits still need the comparison, as t = 0100 gives 2 too, but 0011 << 2 is
    // 1100.
    BitVector amount = BitVector::from_ui(bw, ctz_t - ctz_s);
    if (s.bvshl(amount) != t) {
      return false;
    }
    if (x.has_fixed_bits() && !x.match_fixed_bits(amount)) {
      return false;
    }
    if (!is_essential_check) {
      d_inverse.emplace(std::move(amount));
    }
    return true;
  }
  if (x.is_fixed()) {
    if (!s.bvshl(x.lo()).is_zero()) {
      return false;
    }
    if (!is_essential_check) {
      d_inverse.emplace(x.lo());
    }
    return true;
  }
  if (s.is_zero()) {
    if (!is_essential_check) {
      d_inverse.emplace(random_value(d_rng, x));
    }
    return true;
  }
  // Every amount of at least m shifts all set bits of s out.
  BitVector m = BitVector::from_ui(bw, bw - ctz_s);
  // For 4-bit s = 0100, m is 4 - 2 = 2. x.hi() is the largest value of x, so if it is below m no
  // amount will do; otherwise the draw below has at least x.hi() to return.
  if (x.has_fixed_bits() && x.hi().compare(m) < 0) {
    return false;
  }
  if (!is_essential_check) {
    d_inverse.emplace(random_value(d_rng, x, m, x.hi()));
  }
  return true;
}

bool BitVectorShl::is_consistent(const BitVector &t, uint64_t pos_x) {
  d_inverse.reset();
  d_consistent.reset();
  const BitVectorDomain &x = child(pos_x)->domain();
  uint64_t bw = t.size();

  if (t.is_zero()) {
    // Every value of x shifted by at least bw gives 0, and every amount
    // shifts 0 to 0.
    d_consistent.emplace(random_value(d_rng, x));
    return true;
  }
  uint64_t ctz_t = t.count_trailing_zeros();

  if (pos_x == 0) {
    // Is there an s with x << s = t?
    if (x.is_fixed()) {
      const BitVector &v = x.lo();
      uint64_t ctz_v = v.count_trailing_zeros();
      if (ctz_v > ctz_t || v.bvshl(ctz_t - ctz_v) != t) {
        return false;
      }
      d_consistent.emplace(v);
      return true;
    }
    if (!x.has_fixed_bits()) {
      uint64_t k = d_rng->pick<uint64_t>(0, ctz_t);
      if (k == 0) {
        d_consistent.emplace(t);
      } else {
        d_consistent.emplace(
            BitVector(k, *d_rng).ibvconcat(t.bvextract(bw - 1, k)));
      }
      return true;
    }
    std::vector<uint64_t> amounts;
    for (uint64_t k = 0; k <= ctz_t; ++k) {
      // The low bw - k bits of x end up in the bits of t from k upwards; the k bits above them are
      // lost and need no test.
      if (x.bvextract(bw - 1 - k, 0).match_fixed_bits(t.bvextract(bw - 1, k))) {
        amounts.push_back(k);
      }
    }
    if (amounts.empty()) {
      return false;
    }
    uint64_t k = amounts[d_rng->pick<uint64_t>(0, amounts.size() - 1)];
    BitVector value = t.bvextract(bw - 1, k);
    if (k > 0) {
      value =
          random_value(d_rng, x).ibvextract(bw - 1, bw - k).ibvconcat(value);
    }
    d_consistent.emplace(std::move(value));
    return true;
  }

  // Is there an s with s << x = t? Exactly for the amounts up to ctz(t).
  BitVector amount = random_amount_at_most(d_rng, x, ctz_t);
  if (amount.is_null()) {
    return false;
  }
  d_consistent.emplace(std::move(amount));
  return true;
}

}  // namespace vexa::ls
