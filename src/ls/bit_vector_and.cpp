/*
 * Local-search node for bitwise AND: it evaluates the children and looks for a child value that
 * yields a target t, either with the other child fixed at s or with that child free. Fixed bits
 * are checked first, then bounds on the child narrow the choice. An essential check asks only for
 * the answer and stores no inverse.
 */
#include "ls/bit_vector_and.h"

#include <memory>

#include "ls/bit_vector_domain_dual_generator.h"

namespace vexa::ls {

BitVectorAnd::BitVectorAnd(RNG *rng,
                           uint64_t size,
                           BitVectorNode *child0,
                           BitVectorNode *child1)
    : BitVectorNode(rng, size, child0, child1) {
  fix_domain();
}

BitVectorAnd::BitVectorAnd(RNG *rng,
                           const BitVectorDomain &domain,
                           BitVectorNode *child0,
                           BitVectorNode *child1)
    : BitVectorNode(rng, domain, child0, child1) {
  fix_domain();
}

void BitVectorAnd::evaluate() {
  d_assignment.ibvand(child(0)->assignment(), child(1)->assignment());
}

bool BitVectorAnd::is_invertible(const BitVector &t,
                                 uint64_t pos_x,
                                 bool is_essential_check) {
  d_inverse.reset();
  d_consistent.reset();
  const BitVectorNode *x = child(pos_x);
  const BitVectorDomain &d = x->domain();
  const BitVector &s = child(1 - pos_x)->assignment();

  // x & s = t needs t to have no 1 where s has a 0.
  if (t.bvand(s) != t) {
    return false;
  }
  if (d.has_fixed_bits()) {
    if (d.is_fixed() && d.lo().bvand(s) != t) {
      return false;
    }
    // The mask is 1 where lo and hi agree, that is, where x is fixed. With lo = 0100 and hi = 0111
    // it is 1100; for s = 0110 the fixed bits give 0100, so t = 0010 fails.
    BitVector mask = d.lo().bvxnor(d.hi());
    if (s.bvand(d.hi()).ibvand(mask) != t.bvand(mask)) {
      return false;
    }
  }

  if (x->bounds_u().empty() && x->bounds_s().empty()) {
    if (!is_essential_check) {
      // Bits where s is 1 copy t, the others are free.
      BitVector r = random_value(d_rng, d);
      d_inverse.emplace(t.bvand(s).ibvor(s.bvnot().ibvand(r)));
    }
    return true;
  }

  BitVectorBounds bounds = compute_normalized_bounds(t, pos_x);
  if (bounds.empty()) {
    return false;
  }
  if (d_candidates.min() != d_candidates.max()) {
    // Where t is 1, x must be 1; where s is 1 and t is 0, x must be 0. For s = 0110, t = 0010 and
    // an unfixed x, this leaves 0010 to 1011 with bits 3 and 0 free.
    BitVectorDomain dd(d.lo().bvor(t), d.hi().bvand(s.bvxor(t).ibvnot()));
    BitVectorDomainDualGenerator gen(dd, bounds, d_rng);
    if (!gen.has_random()) {
      return false;
    }
    if (!is_essential_check) {
      d_inverse.emplace(gen.random());
    }
    return true;
  }
  if (!is_essential_check) {
    d_inverse.emplace(d_candidates.min());
  }
  return true;
}

bool BitVectorAnd::is_consistent(const BitVector &t, uint64_t pos_x) {
  d_inverse.reset();
  d_consistent.reset();
  const BitVectorDomain &d = child(pos_x)->domain();
  if (d.has_fixed_bits() && t.bvand(d.hi()) != t) {
    return false;
  }
  if (d.is_fixed()) {
    d_consistent.emplace(d.lo());
  } else {
    // Setting the 1 bits of t keeps the fixed bits intact, as the check above ruled out a fixed 0
    // there. The other operand can then be t itself.
    d_consistent.emplace(random_value(d_rng, d).ibvor(t));
  }
  return true;
}

std::pair<BitVectorRange, BitVectorRange> BitVectorAnd::compute_min_max_bounds(
    const BitVector &t, uint64_t pos_x) {
  const BitVectorNode *x = child(pos_x);
  const BitVectorDomain &d = x->domain();
  const BitVector &s = child(1 - pos_x)->assignment();
  d_candidates =
      BitVectorRange(d.lo().bvor(t), d.hi().bvand(s.bvxor(t).ibvnot()));
  return x->tighten_bounds(d_candidates, BitVectorRange());
}

}  // namespace vexa::ls
