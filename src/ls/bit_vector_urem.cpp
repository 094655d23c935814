/*
 * Evaluates unsigned remainder and finds operand values that yield a wanted remainder, with x % 0
 * = x. For the inverse, the dividends are t plus multiples of the divisor, while the divisors are
 * factors of s - t that exceed t; fixed bits turn either case into a search with a limited number
 * of tries. Consistency needs only some partner, so simple ranges around t and 2t + 1 are enough.
 * Both tests clear the two caches before they store a result.
 */
#include "ls/bit_vector_urem.h"

#include "ls/bit_vector_domain_generator.h"

namespace vexa::ls {

BitVectorUrem::BitVectorUrem(RNG *rng,
                             uint64_t size,
                             BitVectorNode *child0,
                             BitVectorNode *child1)
    : BitVectorNode(rng, size, child0, child1) {
  fix_domain();
}

BitVectorUrem::BitVectorUrem(RNG *rng,
                             const BitVectorDomain &domain,
                             BitVectorNode *child0,
                             BitVectorNode *child1)
    : BitVectorNode(rng, domain, child0, child1) {
  fix_domain();
}

void BitVectorUrem::evaluate() {
  d_assignment.ibvurem(child(0)->assignment(), child(1)->assignment());
}

namespace {

/** Bound on the draws and trial divisions of one search. */
uint64_t attempt_limit(uint64_t size) {
  return size <= 6 ? (uint64_t{1} << size) : 100;
}

}  // namespace

bool BitVectorUrem::is_invertible(const BitVector &t,
                                  uint64_t pos_x,
                                  bool is_essential_check) {
  d_inverse.reset();
  d_consistent.reset();
  const BitVector &s = child(1 - pos_x)->assignment();
  const BitVectorDomain &x = child(pos_x)->domain();
  uint64_t size = s.size();
  bool fixed = x.has_fixed_bits();
  BitVector zero = BitVector::mk_zero(size);
  BitVector one = BitVector::mk_one(size);
  BitVector ones = BitVector::mk_ones(size);

  if (pos_x == 0) {
    // The left side equals s - 1, the largest remainder s can leave. For s = 0 it wraps to all
    // ones and admits every t.
    if (s.bvneg().ibvnot().compare(t) < 0) {
      return false;
    }
  } else if (t.bvadd(t).ibvsub(s).ibvand(s).compare(t) < 0) {
    return false;
  }

  BitVector res;
  if (x.is_fixed()) {
    BitVector r = pos_x == 0 ? x.lo().bvurem(s) : s.bvurem(x.lo());
    if (r != t) {
      return false;
    }
    res = x.lo();
  } else if (pos_x == 0) {
    // Holds when s + t still fits, so that at least one solution besides t exists.
    if (!s.is_zero() && !t.is_ones() && ones.bvsub(s).compare(t) >= 0) {
      // The solutions are s * j + t for j in [0, k].
      BitVector k = ones.bvudiv(s);
      // Lowers k until s * k + t fits. For 4 bits, s = 5 and t = 2, k starts at 3, 15 - 15 < 2
      // lowers it to 2, and the solutions are 2, 7 and 12.
      while (ones.bvsub(s.bvmul(k)).compare(t) < 0) {
        k.ibvdec();
      }
      if (!fixed) {
        if (!is_essential_check) {
          BitVector j(size, *d_rng, zero, k);
          res = s.bvmul(j).ibvadd(t);
        }
      } else if (x.match_fixed_bits(t)) {
        res = t;
      } else {
        BitVector max = s.bvmul(k).ibvadd(t);
        BitVectorDomainGenerator gen(x, d_rng, BitVectorRange(x.lo(), max));
        if (!gen.has_random()) {
          return false;
        }
        // Random values of the domain, and random solutions s * j + t.
        uint64_t n = attempt_limit(size);
        // The first loop draws values that match the fixed bits and tests the remainder; the
        // second draws exact solutions and tests the fixed bits. The second runs only if the first
        // finds nothing.
        for (uint64_t i = 0; i < n && res.is_null(); ++i) {
          BitVector v = gen.random();
          if (v.bvurem(s) == t) {
            res = v;
          }
        }
        for (uint64_t i = 0; i < n && res.is_null(); ++i) {
          BitVector v = s.bvmul(BitVector(size, *d_rng, zero, k)).ibvadd(t);
          if (x.match_fixed_bits(v)) {
            res = v;
          }
        }
        if (res.is_null()) {
          return false;
        }
        // Found by search: keep it also for an essential check.
        d_inverse.emplace(std::move(res));
        return true;
      }
    } else {
      // Only x = t: for s = 0, for t = ones, and when t + s overflows.
      if (fixed && !x.match_fixed_bits(t)) {
        return false;
      }
      res = t;
    }
  } else if (t.is_ones()) {
    if (fixed && !x.match_fixed_bits(zero)) {
      return false;
    }
    res = zero;
  } else if (s == t) {
    // x = 0 or any x > t.
    if (fixed && !x.lo().is_zero() && x.hi().compare(t) <= 0) {
      return false;
    }
    if (is_essential_check) {
      return true;
    }
    if (d_rng->pick_with_prob(250) && (!fixed || x.match_fixed_bits(zero))) {
      res = zero;
    } else {
      // A null draw means the domain has nothing above t; the check above then guarantees that it
      // contains 0.
      res = random_value(d_rng, x, t.bvinc(), ones);
      if (res.is_null()) {
        res = zero;
      }
    }
  } else {
    // x divides v = s - t and exceeds t.
    BitVector v = s.bvsub(t);
    uint64_t n = attempt_limit(size);
    BitVectorBounds bounds =
        normalize_bounds(BitVectorRange(t.bvinc(), ones), BitVectorRange());
    // Without v, or 1 in the case t = 0, as a ready solution, a factor of v that matches the fixed
    // bits has to be found.
    if (fixed && !x.match_fixed_bits(v) &&
        !(t.is_zero() && x.match_fixed_bits(one))) {
      res = x.get_factor(d_rng, v, bounds, n);
      if (res.is_null()) {
        return false;
      }
    } else {
      if (is_essential_check) {
        return true;
      }
      // Says whether v is allowed by the fixed bits; it is cleared below when 1 is no alternative.
      bool u = !fixed || x.match_fixed_bits(v);
      bool coin = d_rng->flip_coin();
      if (u && coin) {
        res = v;
      } else {
        bool one_candidate = false;
        if (t.is_zero()) {
          if (fixed && !x.match_fixed_bits(one)) {
            (void)d_rng->pick_with_prob(100);
            u = false;
          } else if (d_rng->pick_with_prob(100)) {
            res = one;
          } else {
            one_candidate = true;
          }
        } else {
          (void)d_rng->pick_with_prob(100);
          u = false;
        }
        if (res.is_null()) {
          res = x.get_factor(d_rng, v, bounds, n);
          if (res.is_null()) {
            // If u is still set, t is 0 and both v and 1 match the domain. Otherwise exactly one
            // of them is known to be usable, and one_candidate tells which.
            if (u) {
              res = d_rng->flip_coin() ? v : one;
            } else {
              res = one_candidate ? one : v;
            }
          }
        }
      }
    }
  }
  if (!is_essential_check) {
    d_inverse.emplace(std::move(res));
  }
  return true;
}

// A dividend other than t needs a divisor x - t > t, so x must be at least 2t + 1. For t = 3 that
// is 7, and 7 % 4 = 3, whereas 6 % 3 = 0. Null if 2t + 1 overflows or the domain has no such
// value. t must not be all ones, as t + 1 would wrap.
BitVector BitVectorUrem::consistent_value_pos0_aux(const BitVector &t) {
  const BitVectorDomain &x = child(0)->domain();
  BitVector tinc = t.bvinc();
  if (tinc.is_uadd_overflow(t)) {
    return BitVector();
  }
  BitVector lo = tinc.ibvadd(t);
  if (x.is_fixed() && x.lo().compare(lo) >= 0) {
    return x.lo();
  }
  return random_value_in(d_rng, x, lo, x.hi());
}

bool BitVectorUrem::is_consistent(const BitVector &t, uint64_t pos_x) {
  d_inverse.reset();
  d_consistent.reset();
  const BitVectorDomain &x = child(pos_x)->domain();
  uint64_t size = x.size();
  bool fixed = x.has_fixed_bits();
  BitVector zero = BitVector::mk_zero(size);
  BitVector ones = BitVector::mk_ones(size);
  BitVector res;

  // Divisor 0 is consistent with every t, since s = t then gives t; any other divisor must exceed
  // t.
  if (pos_x == 1) {
    if (fixed) {
      bool m0 = x.match_fixed_bits(zero);
      if (t.is_ones()) {
        if (!m0) {
          return false;
        }
        res = zero;
      } else if (m0 && d_rng->pick_with_prob(100)) {
        res = zero;
      } else if (x.is_fixed() && x.lo().compare(t) > 0) {
        res = x.lo();
      } else {
        res = random_value_in(d_rng, x, t.bvinc(), x.hi());
        if (res.is_null()) {
          if (!m0) {
            return false;
          }
          res = zero;
        }
      }
    } else if (t.is_ones() || d_rng->pick_with_prob(100)) {
      res = zero;
    } else {
      res = BitVector(size, *d_rng, t.bvinc(), ones);
    }
  } else if (fixed) {
    bool m = x.match_fixed_bits(t);
    // A remainder of all ones needs divisor 0, which returns the dividend unchanged, so x must be
    // all ones too.
    if (t.is_ones()) {
      if (!m) {
        return false;
      }
      res = ones;
    } else if (m && d_rng->pick_with_prob(100)) {
      res = t;
    } else if (t.compare(ones.bvsub(t)) > 0) {
      if (!m) {
        return false;
      }
      res = t;
    } else {
      res = consistent_value_pos0_aux(t);
      if (res.is_null()) {
        if (!m) {
          return false;
        }
        res = t;
      }
    }
  } else if (t.is_ones()) {
    res = ones;
  } else if (d_rng->pick_with_prob(100)) {
    res = t;
  } else {
    BitVector tinc = t.bvinc();
    BitVector rest = ones.bvsub(t);
    // Adding t + 1 up to ones - t to t covers 2t + 1 up to all ones without overflow. For 4 bits
    // and t = 3, adding 4 to 12 gives 7 to 15.
    if (tinc.compare(rest) <= 0) {
      res = t.bvadd(BitVector(size, *d_rng, tinc, rest));
    } else {
      res = t;
    }
  }
  d_consistent.emplace(std::move(res));
  return true;
}

}  // namespace vexa::ls
