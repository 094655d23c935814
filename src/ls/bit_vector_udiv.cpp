/*
 * Evaluates unsigned division and finds operand values that yield a wanted quotient, using the
 * convention that division by zero gives all ones. The inverse search keeps the other operand at
 * its current assignment and turns the equation into an interval of solutions, from which a value
 * matching the fixed bits is drawn. The consistency search leaves the other operand open and picks
 * a value for which some partner exists. Each search first clears both caches and stores its
 * result only on success.
 */
#include "ls/bit_vector_udiv.h"

#include "ls/bit_vector_domain_generator.h"

namespace vexa::ls {

BitVectorUdiv::BitVectorUdiv(RNG *rng,
                             uint64_t size,
                             BitVectorNode *child0,
                             BitVectorNode *child1)
    : BitVectorNode(rng, size, child0, child1) {
  fix_domain();
}

BitVectorUdiv::BitVectorUdiv(RNG *rng,
                             const BitVectorDomain &domain,
                             BitVectorNode *child0,
                             BitVectorNode *child1)
    : BitVectorNode(rng, domain, child0, child1) {
  fix_domain();
}

void BitVectorUdiv::evaluate() {
  d_assignment.ibvudiv(child(0)->assignment(), child(1)->assignment());
}

bool BitVectorUdiv::is_invertible(const BitVector &t,
                                  uint64_t pos_x,
                                  bool is_essential_check) {
  d_inverse.reset();
  d_consistent.reset();
  const BitVector &s = child(1 - pos_x)->assignment();
  const BitVectorDomain &x = child(pos_x)->domain();
  uint64_t size = s.size();
  BitVector ones = BitVector::mk_ones(size);

  if (pos_x == 0) {
    // Rounding and overflow show up here: with 4 bits, s = 6 and t = 3, the product wraps to 2 and
    // 2 / 6 = 0, so 3 is unreachable.
    if (s.bvmul(t).ibvudiv(s) != t) {
      return false;
    }
  } else if (s.bvudiv(s.bvudiv(t)) != t) {
    return false;
  }

  BitVector res;
  if (x.is_fixed()) {
    BitVector r = pos_x == 0 ? x.lo().bvudiv(s) : s.bvudiv(x.lo());
    if (r != t) {
      return false;
    }
    res = x.lo();
  } else if (pos_x == 0) {
    bool fixed = x.has_fixed_bits();
    // A zero quotient needs x < s, which fails once the smallest value of the domain reaches s.
    if (fixed && t.is_zero() && x.lo().compare(s) >= 0) {
      return false;
    }
    if (fixed && !t.is_zero() && !s.is_zero()) {
      // x in [s * t, s * t + s - 1].
      BitVector lo = s.bvmul(t);
      // The top is capped at all ones when s * t + s does not fit. For s = 3 and t = 2 the
      // interval is 6 to 8.
      BitVector hi = lo.is_uadd_overflow(s) ? ones : lo.bvadd(s).ibvdec();
      BitVectorDomainGenerator gen(x, d_rng, BitVectorRange(lo, hi));
      if (!gen.has_next()) {
        return false;
      }
      if (!is_essential_check) {
        res = gen.random();
      }
    } else {
      if (is_essential_check) {
        return true;
      }
      // After the test above, an all-ones quotient leaves only s = 1, where x must be all ones, or
      // s = 0, where any x works.
      if (t.is_ones()) {
        res = s.is_one() ? ones : random_value(d_rng, x);
      } else {
        BitVector st = s.bvmul(t);
        if (d_rng->flip_coin() && x.match_fixed_bits(st)) {
          res = st;
        } else {
          BitVector tinc = t.bvinc();
          BitVector hi =
              s.is_umul_overflow(tinc) ? ones : s.bvmul(tinc).ibvdec();
          res = random_value(d_rng, x, st, hi);
        }
      }
    }
  } else {
    bool fixed = x.has_fixed_bits();
    if (!fixed && is_essential_check) {
      return true;
    }
    BitVector one = BitVector::mk_one(size);
    // 0 / x is 0 for every x except 0, which would give all ones.
    if (s.is_zero() && t.is_zero()) {
      if (is_essential_check) {
        return true;
      }
      res = random_value(d_rng, x, one, ones);
    } else {
      // The largest divisor gives the smallest quotient, so if that is already above t no value of
      // the domain can work.
      if (fixed && s.bvudiv(x.hi()).compare(t) > 0) {
        return false;
      }
      BitVector lo, hi;
      // Divisor 0 always gives all ones; divisor 1 does so only when s is all ones itself.
      if (t.is_ones()) {
        lo = BitVector::mk_zero(size);
        hi = s.is_ones() ? one : BitVector::mk_zero(size);
      } else if (s == t) {
        lo = one;
        hi = one;
      } else {
        // For s = 13 and t = 2 this gives 13 / 3 + 1 = 5 to 13 / 2 = 6. For t = 0 it gives s + 1
        // up to all ones, as s / 0 is all ones.
        lo = s.bvudiv(t.bvinc()).ibvinc();
        hi = s.bvudiv(t);
      }
      if (fixed) {
        BitVectorDomainGenerator gen(x, d_rng, BitVectorRange(lo, hi));
        if (!gen.has_random()) {
          return false;
        }
        if (!is_essential_check) {
          res = gen.random();
        }
      } else {
        res = BitVector(size, *d_rng, lo, hi);
      }
    }
  }
  if (!is_essential_check) {
    d_inverse.emplace(std::move(res));
  }
  return true;
}

// Guesses a divisor e of at least 2 and looks for x in [e * t, e * t + e - 1], where x / e = t.
// Divisor 1 fits only x = t, which the caller tries itself when this returns null. t must not be
// zero.
BitVector BitVectorUdiv::consistent_value_pos0_aux(const BitVector &t) {
  const BitVectorDomain &x = child(0)->domain();
  uint64_t size = x.size();
  BitVector ones = BitVector::mk_ones(size);
  BitVector lo = x.lo().bvudiv(t);
  if (lo.compare(BitVector::mk_one(size)) <= 0) {
    if (t.is_uadd_overflow(t)) {
      return BitVector();
    }
    lo = BitVector::from_ui(size, 2);
  }
  BitVector hi = x.hi().bvudiv(t);
  if (lo.compare(hi) > 0) {
    hi = ones;
  }
  for (uint32_t i = 0; i < 20; ++i) {
    BitVector e(size, *d_rng, lo, hi);
    // A product that wraps would describe an interval unrelated to t, so this divisor is skipped.
    if (e.is_umul_overflow(t)) {
      continue;
    }
    BitVector xlo = e.bvmul(t);
    BitVector xhi = xlo.is_uadd_overflow(e) ? ones : xlo.bvadd(e).ibvdec();
    if (x.is_fixed()) {
      if (x.lo().compare(xlo) >= 0 && x.lo().compare(xhi) <= 0) {
        return x.lo();
      }
      continue;
    }
    BitVector res = random_value_in(d_rng, x, xlo, xhi);
    if (!res.is_null()) {
      return res;
    }
  }
  return BitVector();
}

bool BitVectorUdiv::is_consistent(const BitVector &t, uint64_t pos_x) {
  d_inverse.reset();
  d_consistent.reset();
  const BitVectorDomain &x = child(pos_x)->domain();
  uint64_t size = x.size();
  bool fixed = x.has_fixed_bits();
  BitVector zero = BitVector::mk_zero(size);
  BitVector one = BitVector::mk_one(size);
  BitVector ones = BitVector::mk_ones(size);
  BitVector res;

  if (pos_x == 1) {
    if (x.hi().is_zero()) {
      if (!t.is_ones()) {
        return false;
      }
      res = zero;
    } else if (t.is_ones()) {
      bool m0 = !fixed || x.match_fixed_bits(zero);
      bool m1 = !fixed || x.match_fixed_bits(one);
      if (!m0 && !m1) {
        return false;
      }
      if (m0 && m1) {
        res = d_rng->flip_coin() ? one : zero;
      } else {
        res = m1 ? one : zero;
      }
    } else if (!fixed) {
      BitVector max = ones;
      res = BitVector(size, *d_rng, one, max);
      // Terminates because max drops below each rejected divisor and 1 * t cannot overflow.
      // Without overflow, res * t is a dividend that gives t.
      while (res.is_umul_overflow(t)) {
        max = res.bvdec();
        res = BitVector(size, *d_rng, one, max);
      }
    } else {
      // If the smallest value already overflows with t, every larger one does too.
      if (x.lo().is_umul_overflow(t)) {
        return false;
      }
      if (x.is_fixed()) {
        res = x.lo();
      } else {
        res = random_value_in(d_rng, x, one, x.hi());
        while (res.is_umul_overflow(t)) {
          res = random_value_in(d_rng, x, one, res.bvdec());
          // For 4 bits, x in {0, 8} and t = 3, 8 * 3 overflows and nothing is left in 1 to 7, so
          // the test fails.
          if (res.is_null()) {
            return false;
          }
        }
      }
    }
  } else if (t.is_zero()) {
    // A zero quotient needs a divisor above x, and nothing exceeds all ones.
    if (fixed && x.lo().is_ones()) {
      return false;
    }
    if (x.is_fixed()) {
      res = x.lo();
    } else if (fixed) {
      res = random_value_in(d_rng, x, zero, ones.bvdec());
    } else {
      res = BitVector(size, *d_rng, zero, ones.bvdec());
    }
  } else if (t.is_ones()) {
    res = random_value(d_rng, x);
  } else if (t.is_one()) {
    // Any nonzero x gives 1 when divided by itself; 0 gives only 0 or all ones.
    if (fixed && x.hi().is_zero()) {
      return false;
    }
    if (!fixed) {
      res = BitVector(size, *d_rng, one, ones);
    } else if (x.is_fixed()) {
      res = x.lo();
    } else {
      res = random_value_in(d_rng, x, one, x.hi());
    }
  } else if (fixed) {
    if (x.hi().compare(t) < 0) {
      return false;
    }
    res = consistent_value_pos0_aux(t);
    if (res.is_null()) {
      if (!x.match_fixed_bits(t)) {
        return false;
      }
      res = t;
    }
  } else {
    // Picks a divisor h, then a remainder r below h that keeps h * t + r in range. For 4 bits and
    // t = 3, h = 4 allows 12 to 15, while h = 5 allows only 15.
    BitVector h(size, *d_rng, one, ones.bvudiv(t));
    BitVector ht = h.bvmul(t);
    BitVector rem = ones.bvsub(ht);
    BitVector hdec = h.bvdec();
    BitVector r(size, *d_rng, zero, rem.compare(hdec) < 0 ? rem : hdec);
    res = ht.ibvadd(r);
  }
  d_consistent.emplace(std::move(res));
  return true;
}

}  // namespace vexa::ls
