/*
 * Evaluates signed less-than and finds operand values that give a wanted truth value. Inverse
 * values respect the other operand's current assignment: the comparison becomes a signed range,
 * which is normalized into bounds and matched against the operand's domain. Consistent values
 * ignore that assignment and exclude only the extreme that no other operand can satisfy. Both
 * tests clear the two caches before storing a new value.
 */
#include "ls/bit_vector_slt.h"

#include "ls/bit_vector_domain_signed_generator.h"
#include "ls/bit_vector_node_util.h"

namespace vexa::ls {

BitVectorSlt::BitVectorSlt(RNG *rng,
                           uint64_t size,
                           BitVectorNode *child0,
                           BitVectorNode *child1,
                           bool opt_concat_sext)
    : BitVectorNode(rng, size, child0, child1),
      d_opt_concat_sext(opt_concat_sext) {
  fix_domain();
}

BitVectorSlt::BitVectorSlt(RNG *rng,
                           const BitVectorDomain &domain,
                           BitVectorNode *child0,
                           BitVectorNode *child1,
                           bool opt_concat_sext)
    : BitVectorNode(rng, domain, child0, child1),
      d_opt_concat_sext(opt_concat_sext) {
  fix_domain();
}

void BitVectorSlt::evaluate() {
  d_assignment.ibvslt(child(0)->assignment(), child(1)->assignment());
}

std::pair<BitVectorRange, BitVectorRange> BitVectorSlt::compute_min_max_bounds(
    const BitVector &t, uint64_t pos_x) {
  const BitVector &s = child(1 - pos_x)->assignment();
  uint64_t size = s.size();
  BitVectorRange range =
      less_than_range(t, s, pos_x, BitVector::mk_min_signed(size),
                      BitVector::mk_max_signed(size));
  if (range.empty()) {
    return {};
  }
  // The range is passed second, as the signed one; the unsigned range stays empty.
  return child(pos_x)->tighten_bounds(BitVectorRange(), range);
}

bool BitVectorSlt::is_invertible(const BitVector &t,
                                 uint64_t pos_x,
                                 bool is_essential_check) {
  d_inverse.reset();
  d_consistent.reset();
  BitVectorNode *x = child(pos_x);
  const BitVectorDomain &dx = x->domain();

  if (d_opt_concat_sext && x->kind() == NodeKind::BV_SEXT) {
    uint64_t size = dx.size();
    uint64_t n = size - x->child(0)->assignment().size();
    // An extension by zero bits adds no structure, so it takes the plain path below.
    if (n > 0) {
      const BitVector &s = child(1 - pos_x)->assignment();
      // Nothing is below the signed minimum or above the signed maximum, so no refinement of the
      // domain can help.
      if (t.is_true() && ((pos_x == 0 && s.is_min_signed()) ||
                          (pos_x == 1 && s.is_max_signed()))) {
        return false;
      }
      return invert_sign_extended(
          dx, n, d_rng, true, [&](const BitVectorDomain &d) {
            return _is_invertible(d, t, pos_x, is_essential_check);
          });
    }
  }
  return _is_invertible(dx, t, pos_x, is_essential_check);
}

bool BitVectorSlt::_is_invertible(const BitVectorDomain &d,
                                  const BitVector &t,
                                  uint64_t pos_x,
                                  bool is_essential_check) {
  BitVectorBounds bounds = compute_normalized_bounds(t, pos_x);
  if (bounds.empty()) {
    return false;
  }
  // A fixed domain has one candidate, so a bounds test decides it without drawing a value.
  if (d.is_fixed()) {
    if (!bounds.contains(d.lo())) {
      return false;
    }
    if (!is_essential_check) {
      d_inverse.emplace(d.lo());
    }
    return true;
  }
  return is_invertible_in_bounds(d, bounds, is_essential_check, true);
}

bool BitVectorSlt::is_consistent(const BitVector &t, uint64_t pos_x) {
  d_inverse.reset();
  d_consistent.reset();
  const BitVectorDomain &x = child(pos_x)->domain();
  uint64_t size = x.size();
  // For x < s, x must not be the signed maximum; for s < x, not the signed minimum. With 4 bits
  // that leaves -8 to 6 on the left and -7 to 7 on the right.
  if (t.is_true()) {
    BitVector min = BitVector::mk_min_signed(size);
    BitVector max = BitVector::mk_max_signed(size);
    if (x.is_fixed()) {
      if (pos_x == 1 ? x.lo() == min : x.lo() == max) {
        return false;
      }
      d_consistent.emplace(x.lo());
      return true;
    }
    if (pos_x == 1) {
      min.ibvinc();
    } else {
      max.ibvdec();
    }
    if (!x.has_fixed_bits()) {
      d_consistent.emplace(size, *d_rng, min, max, true);
    } else {
      // The domain is not fixed, so it holds at least two values; dropping one extreme still
      // leaves one to draw.
      BitVectorDomainSignedGenerator gen(x, d_rng, BitVectorRange(min, max));
      d_consistent.emplace(gen.random());
    }
    return true;
  }
  // A false comparison suits every x, since the other operand can equal x.
  d_consistent.emplace(random_value(d_rng, x));
  return true;
}

}  // namespace vexa::ls
