#include "ls/bit_vector_eq.h"

#include "ls/bit_vector_domain_generator.h"

namespace vexa::ls {

BitVectorEq::BitVectorEq(RNG *rng,
                         uint64_t size,
                         BitVectorNode *child0,
                         BitVectorNode *child1)
    : BitVectorNode(rng, size, child0, child1) {
  fix_domain();
}

BitVectorEq::BitVectorEq(RNG *rng,
                         const BitVectorDomain &domain,
                         BitVectorNode *child0,
                         BitVectorNode *child1)
    : BitVectorNode(rng, domain, child0, child1) {
  fix_domain();
}

void BitVectorEq::evaluate() {
  d_assignment.ibveq(child(0)->assignment(), child(1)->assignment());
}

bool BitVectorEq::is_invertible(const BitVector &t,
                                uint64_t pos_x,
                                bool is_essential_check) {
  d_inverse.reset();
  d_consistent.reset();
  const BitVector &s = child(1 - pos_x)->assignment();
  const BitVectorDomain &x = child(pos_x)->domain();
  uint64_t size = x.size();

  if (x.is_fixed()) {
    if ((x.lo() == s) != t.is_true()) {
      return false;
    }
    if (!is_essential_check) {
      d_inverse.reset(new BitVector(x.lo()));
    }
    return true;
  }
  if (t.is_true()) {
    if (x.has_fixed_bits() && !x.match_fixed_bits(s)) {
      return false;
    }
    if (!is_essential_check) {
      d_inverse.reset(new BitVector(s));
    }
    return true;
  }
  // Not fully fixed: at least two values match, so some value differs
  // from s.
  BitVector res;
  if (x.has_fixed_bits()) {
    BitVectorDomainGenerator gen(x, d_rng);
    do {
      res = gen.random();
    } while (res == s);
  } else if (!is_essential_check) {
    do {
      res = BitVector(size, *d_rng);
    } while (res == s);
  }
  if (!is_essential_check) {
    d_inverse.reset(new BitVector(std::move(res)));
  }
  return true;
}

bool BitVectorEq::is_consistent(const BitVector &t, uint64_t pos_x) {
  (void)t;
  return is_consistent_any_value(pos_x);
}

}  // namespace vexa::ls
