/*
 * Multiplies modulo 2^w and solves x * s = t for one operand x, given the other, s. is_invertible
 * first tests whether a solution exists at all, then applies x's bounds and fixed bits; a zero s
 * permits every x, an odd s exactly one, and any other s a set of values that share their low
 * bits. is_consistent leaves s open, so it looks for an x with no more trailing zeros than t.
 */
#include "ls/bit_vector_mul.h"

#include "ls/bit_vector_domain_dual_generator.h"
#include "ls/bit_vector_domain_generator.h"

namespace vexa::ls {

BitVectorMul::BitVectorMul(RNG *rng,
                           uint64_t size,
                           BitVectorNode *child0,
                           BitVectorNode *child1)
    : BitVectorNode(rng, size, child0, child1) {
  fix_domain();
}

BitVectorMul::BitVectorMul(RNG *rng,
                           const BitVectorDomain &domain,
                           BitVectorNode *child0,
                           BitVectorNode *child1)
    : BitVectorNode(rng, domain, child0, child1) {
  fix_domain();
}

void BitVectorMul::evaluate() {
  d_assignment.ibvmul(child(0)->assignment(), child(1)->assignment());
}

std::pair<BitVectorRange, BitVectorRange> BitVectorMul::compute_min_max_bounds(
    const BitVector &t, uint64_t pos_x) {
  (void)t;
  // The product puts no range on x, so the full unsigned range is merely cut down to x's own
  // bounds. The signed range stays empty, and compute_normalized_bounds then takes x's own signed
  // bounds.
  uint64_t size = child(pos_x)->assignment().size();
  return child(pos_x)->tighten_bounds(
      BitVectorRange(BitVector::mk_zero(size), BitVector::mk_ones(size)),
      BitVectorRange());
}

bool BitVectorMul::is_invertible(const BitVector &t,
                                 uint64_t pos_x,
                                 bool is_essential_check) {
  d_inverse.reset();
  d_consistent.reset();
  const BitVector &s = child(1 - pos_x)->assignment();
  const BitVectorDomain &x = child(pos_x)->domain();
  uint64_t size = s.size();

  // t may have no 1 below the lowest 1 of s.
  if (s.bvneg().ibvor(s).ibvand(t) != t) {
    return false;
  }
  // Without ranges of its own, x (but for a sign extension, which narrows
  // them to its sign bits) may take every value: the bounds are the whole
  // range, which contains every candidate, and are built only where a
  // generator needs them.
  const BitVectorNode *xn = child(pos_x);
  bool unbounded = xn->bounds_u().empty() && xn->bounds_s().empty() &&
                   xn->kind() != NodeKind::BV_SEXT;
  BitVectorBounds bounds;
  if (!unbounded) {
    bounds = compute_normalized_bounds(t, pos_x);
    if (bounds.empty()) {
      return false;
    }
  }
  auto all_bounds = [&]() -> const BitVectorBounds & {
    if (unbounded && bounds.empty()) {
      bounds = compute_normalized_bounds(t, pos_x);
    }
    return bounds;
  };
  auto in_bounds = [&](const BitVector &v) {
    return unbounded || bounds.contains(v);
  };

  BitVector res;
  if (x.is_fixed()) {
    if (x.lo().bvmul(s) != t || !in_bounds(x.lo())) {
      return false;
    }
    res = x.lo();
  } else if (s.is_zero()) {
    // t = 0: every value of x within the bounds.
    if (x.has_fixed_bits()) {
      BitVectorDomainDualGenerator gen(x, all_bounds(), d_rng);
      if (!gen.has_random()) {
        return false;
      }
      if (!is_essential_check) {
        res = gen.random();
      }
    } else if (!is_essential_check) {
      const BitVectorBounds &b = all_bounds();
      res = BitVector(size, *d_rng, b.lo().min(), b.lo().max(), b.hi().min(),
                      b.hi().max());
    }
  } else if (s.lsb()) {
    // An odd s has an inverse modulo 2^w, which makes this the only solution. With 4 bits, s = 3
    // and t = 5, x is 5 * 11 = 55, that is 7, and 7 * 3 = 21 is 5 again.
    res = t.bvmul(s.bvmodinv());
    if ((x.has_fixed_bits() && !x.match_fixed_bits(res)) || !in_bounds(res)) {
      return false;
    }
  } else {
    // The low w - c bits of x are determined, the top c bits are free.
    uint64_t c = s.count_trailing_zeros();
    // Dividing both sides by 2^c leaves an odd factor to invert. With 4 bits, s = 6 and t = 4, c
    // is 1 and y is the low 3 bits of 2 * 11 = 22, that is 110; x may be 0110 or 1110, and both
    // give 4.
    BitVector y =
        t.bvshr(c).ibvmul(s.bvshr(c).ibvmodinv()).ibvextract(size - c - 1, 0);
    // Describes exactly the solutions that agree with x's fixed bits: the top c bits come from x,
    // the rest are fixed to y.
    BitVectorDomain d2;
    if (x.has_fixed_bits()) {
      if (!x.bvextract(size - c - 1, 0).match_fixed_bits(y)) {
        return false;
      }
      d2 = x.bvextract(size - 1, size - c).bvconcat(y);
    } else {
      d2 = BitVectorDomain(c).bvconcat(y);
    }
    if (d2.is_fixed()) {
      if (!in_bounds(d2.lo())) {
        return false;
      }
      res = d2.lo();
    } else {
      BitVectorDomainDualGenerator gen(d2, all_bounds(), d_rng);
      if (!gen.has_random()) {
        return false;
      }
      if (!is_essential_check) {
        res = gen.random();
      }
    }
  }
  if (!is_essential_check) {
    d_inverse.emplace(std::move(res));
  }
  return true;
}

bool BitVectorMul::is_consistent(const BitVector &t, uint64_t pos_x) {
  d_inverse.reset();
  d_consistent.reset();
  const BitVectorDomain &x = child(pos_x)->domain();
  uint64_t size = x.size();
  BitVector one = BitVector::mk_one(size);

  if (!x.has_fixed_bits()) {
    if (t.is_zero()) {
      d_consistent.emplace(size, *d_rng);
      return true;
    }
    BitVector v(size, *d_rng, one, BitVector::mk_ones(size));
    if (t.lsb()) {
      v.set_bit(0, true);
    } else {
      // t is even and not zero here, so e is at least 1 and e - 1 cannot wrap. Each choice below
      // ends with at most e trailing zeros, or no s could give t. For t = 0100, e is 2, and a
      // drawn v = 1000 becomes 1001 or 1010.
      uint64_t e = t.count_trailing_zeros();
      if (d_rng->pick_with_prob(100)) {
        v = one.bvshl(d_rng->pick<uint64_t>(0, e - 1));
      } else if (d_rng->pick_with_prob(100)) {
        v = t.bvshr(d_rng->pick<uint64_t>(0, e));
      } else if (v.count_trailing_zeros() > e) {
        v.set_bit(d_rng->pick<uint64_t>(0, e - 1), true);
      }
    }
    d_consistent.emplace(std::move(v));
    return true;
  }

  if (x.hi().is_zero()) {
    if (!t.is_zero()) {
      return false;
    }
    d_consistent.emplace(BitVector::mk_zero(size));
    return true;
  }

  if (!t.lsb()) {
    uint64_t e = t.count_trailing_zeros();
    bool found = false;
    // A non-zero t needs a bit at or below position e that x can set to 1. The test i < size keeps
    // the index inside x whatever e is.
    for (uint64_t i = 0; i < size && i <= e; ++i) {
      if (!x.is_fixed_bit_false(i)) {
        found = true;
        break;
      }
    }
    if (!found) {
      return false;
    }
    BitVectorDomainGenerator gen(
        x, d_rng,
        BitVectorRange(t.is_zero() ? BitVector::mk_zero(size) : one, x.hi()));
    BitVector v = gen.has_random() ? gen.random() : x.lo();
    if (!t.is_zero()) {
      uint64_t m;
      // This ends because the search above found a position from 0 to e that is not fixed to 0.
      do {
        m = d_rng->pick<uint64_t>(0, e);
      } while (x.is_fixed_bit_false(m));
      v.set_bit(m, true);
    }
    d_consistent.emplace(std::move(v));
    return true;
  }

  // t odd: x must be odd.
  if (x.is_fixed_bit_false(0)) {
    return false;
  }
  if (x.is_fixed()) {
    d_consistent.emplace(x.lo());
    return true;
  }
  BitVectorDomainGenerator gen(x, d_rng, BitVectorRange(one, x.hi()));
  BitVector v = gen.random();
  // Bit 0 is not fixed to 0, so setting it makes the value odd without leaving the domain.
  v.set_bit(0, true);
  d_consistent.emplace(std::move(v));
  return true;
}

}  // namespace vexa::ls
