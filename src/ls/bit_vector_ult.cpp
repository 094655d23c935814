/*
 * Evaluates unsigned less-than and finds operand values that give a wanted truth value. The
 * inverse search turns the comparison with the other operand's current value into bounds and picks
 * a value of the domain inside them. With the structural option on, a sign-extended operand is
 * tried through refined domains, and a concatenation first through a change to one slice of its
 * current value. The consistency search ignores the other operand's assignment and rules out only
 * values that no partner can satisfy.
 */
#include "ls/bit_vector_ult.h"

#include "ls/bit_vector_domain_generator.h"
#include "ls/bit_vector_node_util.h"

namespace vexa::ls {

BitVectorUlt::BitVectorUlt(RNG *rng,
                           uint64_t size,
                           BitVectorNode *child0,
                           BitVectorNode *child1,
                           bool opt_concat_sext)
    : BitVectorNode(rng, size, child0, child1),
      d_opt_concat_sext(opt_concat_sext) {
  fix_domain();
}

BitVectorUlt::BitVectorUlt(RNG *rng,
                           const BitVectorDomain &domain,
                           BitVectorNode *child0,
                           BitVectorNode *child1,
                           bool opt_concat_sext)
    : BitVectorNode(rng, domain, child0, child1),
      d_opt_concat_sext(opt_concat_sext) {
  fix_domain();
}

void BitVectorUlt::evaluate() {
  d_assignment.ibvult(child(0)->assignment(), child(1)->assignment());
}

std::pair<BitVectorRange, BitVectorRange> BitVectorUlt::compute_min_max_bounds(
    const BitVector &t, uint64_t pos_x) {
  const BitVector &s = child(1 - pos_x)->assignment();
  uint64_t size = s.size();
  BitVectorRange range = less_than_range(t, s, pos_x, BitVector::mk_zero(size),
                                         BitVector::mk_ones(size));
  if (range.empty()) {
    return {};
  }
  // The range is passed first, as the unsigned one; the signed range stays empty.
  return child(pos_x)->tighten_bounds(range, BitVectorRange());
}

bool BitVectorUlt::is_invertible(const BitVector &t,
                                 uint64_t pos_x,
                                 bool is_essential_check) {
  d_inverse.reset();
  d_consistent.reset();
  BitVectorNode *x = child(pos_x);
  const BitVectorDomain &dx = x->domain();

  if (d_opt_concat_sext && x->kind() == NodeKind::BV_SEXT) {
    uint64_t size = dx.size();
    uint64_t n = size - x->child(0)->assignment().size();
    if (n > 0) {
      const BitVector &s = child(1 - pos_x)->assignment();
      // Nothing is below zero or above all ones, so the refined domains need not be tried.
      if (t.is_true() &&
          ((pos_x == 0 && s.is_zero()) || (pos_x == 1 && s.is_ones()))) {
        return false;
      }
      return invert_sign_extended(
          dx, n, d_rng, false, [&](const BitVectorDomain &d) {
            return _is_invertible(d, t, pos_x, is_essential_check, false);
          });
    }
  }
  return _is_invertible(dx, t, pos_x, is_essential_check,
                        d_opt_concat_sext && x->kind() == NodeKind::BV_CONCAT);
}

bool BitVectorUlt::_is_invertible(const BitVectorDomain &d,
                                  const BitVector &t,
                                  uint64_t pos_x,
                                  bool is_essential_check,
                                  bool is_concat) {
  BitVectorBounds bounds = compute_normalized_bounds(t, pos_x);
  if (bounds.empty()) {
    return false;
  }
  // A fixed domain has one candidate, so testing it against the bounds settles the answer.
  if (d.is_fixed()) {
    if (!bounds.contains(d.lo())) {
      return false;
    }
    if (!is_essential_check) {
      d_inverse.emplace(d.lo());
    }
    return true;
  }
  if (is_concat) {
    BitVector v = inverse_value_concat(t, pos_x);
    // The slice heuristic compares only with s, so its value must still match d and the bounds. If
    // it fails, the general search below decides, and a null value is no proof that x has no
    // solution.
    if (!v.is_null() && d.match_fixed_bits(v) && bounds.contains(v)) {
      if (!is_essential_check) {
        d_inverse.emplace(std::move(v));
      }
      return true;
    }
  }
  return is_invertible_in_bounds(d, bounds, is_essential_check, false);
}

// Keeps one slice of x's current value and redraws the other, so that one child of the
// concatenation can stay as it is. When the current value already satisfies t, neither stage
// applies and the result is null.
BitVector BitVectorUlt::inverse_value_concat(const BitVector &t,
                                             uint64_t pos_x) {
  BitVectorNode *x = child(pos_x);
  const BitVector &s = child(1 - pos_x)->assignment();
  const BitVectorDomain &dx = x->domain();
  uint64_t size = s.size();
  uint64_t wl = x->child(1)->assignment().size();
  uint64_t wh = size - wl;
  const BitVector &xv = x->assignment();
  BitVector xh = xv.bvextract(size - 1, wl);
  BitVector xl = xv.bvextract(wl - 1, 0);
  BitVector sh = s.bvextract(size - 1, wl);
  BitVector sl = s.bvextract(wl - 1, 0);
  BitVectorDomain dh = dx.bvextract(size - 1, wl);
  BitVectorDomain dl = dx.bvextract(wl - 1, 0);
  int32_t ch = xh.compare(sh);
  int32_t cl = xl.compare(sl);
  bool tt = t.is_true();

  // Stage a changes the high slice, stage b the low slice.
  auto check = [&](const BitVector &cand) {
    int32_t c = cand.compare(s);
    if (pos_x == 0) {
      return tt ? c < 0 : c >= 0;
    }
    return tt ? c > 0 : c <= 0;
  };
  bool stage_a, stage_b;
  BitVector amin, amax, bmin, bmax;
  // For x < s, a smaller high slice is enough whatever the low slice holds; with equal high
  // slices, a smaller low slice also works. With 4-bit slices, s = 0x52 and x = 0x57, stage a
  // draws the high slice from 0 to 4, and stage b the low slice from 0 to 1.
  if (pos_x == 0 && tt) {
    stage_a = !sh.is_zero() && ch >= 0;
    // The guard on zero comes first because decrementing a zero slice would wrap to all ones.
    if (stage_a) {
      amin = BitVector::mk_zero(wh);
      amax = sh.bvdec();
    }
    stage_b = !sl.is_zero() && ch == 0 && cl >= 0;
    if (stage_b) {
      bmin = BitVector::mk_zero(wl);
      bmax = sl.bvdec();
    }
  } else if (pos_x == 0) {
    stage_a = ch < 0;
    amin = sh;
    amax = BitVector::mk_ones(wh);
    stage_b = ch == 0 && cl < 0;
    bmin = sl;
    bmax = BitVector::mk_ones(wl);
  } else if (tt) {
    stage_a = !sh.is_ones() && ch < 0;
    if (stage_a) {
      amin = sh.bvinc();
      amax = BitVector::mk_ones(wh);
    }
    stage_b = ch == 0 && !sl.is_ones() && cl <= 0;
    if (stage_b) {
      bmin = sl.bvinc();
      bmax = BitVector::mk_ones(wl);
    }
  } else {
    stage_a = ch > 0;
    amin = BitVector::mk_zero(wh);
    amax = sh;
    stage_b = ch == 0 && cl > 0;
    bmin = BitVector::mk_zero(wl);
    bmax = sl;
  }
  if (stage_a) {
    BitVector nh = random_value(d_rng, dh, amin, amax);
    if (!nh.is_null()) {
      BitVector cand = nh.bvconcat(xl);
      if (check(cand)) {
        return cand;
      }
    }
  }
  // Reached also when stage a found no usable value, which matters for x < s, where both stages
  // can apply at once.
  if (stage_b) {
    BitVector nl = random_value(d_rng, dl, bmin, bmax);
    if (!nl.is_null()) {
      BitVector cand = xh.bvconcat(nl);
      if (check(cand)) {
        return cand;
      }
    }
  }
  return BitVector();
}

bool BitVectorUlt::is_consistent(const BitVector &t, uint64_t pos_x) {
  d_inverse.reset();
  d_consistent.reset();
  const BitVectorDomain &x = child(pos_x)->domain();
  uint64_t size = x.size();
  BitVector min, max;
  if (t.is_true() && pos_x == 1) {
    // s < x needs some s below x, so x = 0 is out; a domain whose largest value is 0 holds nothing
    // else.
    if (x.hi().is_zero()) {
      return false;
    }
    min = BitVector::mk_one(size);
    max = BitVector::mk_ones(size);
  } else if (t.is_true()) {
    // x < s needs some s above x, so x cannot be all ones.
    if (x.lo().is_ones()) {
      return false;
    }
    min = BitVector::mk_zero(size);
    max = BitVector::mk_ones(size).ibvdec();
  } else {
    min = BitVector::mk_zero(size);
    max = BitVector::mk_ones(size);
  }
  if (!x.has_fixed_bits()) {
    d_consistent.emplace(size, *d_rng, min, max);
  } else if (x.is_fixed()) {
    d_consistent.emplace(x.lo());
  } else {
    // A domain that is not fixed has at least two values, so at least one remains after an extreme
    // is excluded.
    BitVectorDomainGenerator gen(x, d_rng, BitVectorRange(min, max));
    d_consistent.emplace(gen.random());
  }
  return true;
}

}  // namespace vexa::ls
