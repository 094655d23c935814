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
      d_inverse.emplace(x.lo());
    }
    return true;
  }
  if (t.is_true()) {
    return is_invertible_operand(pos_x, s, is_essential_check);
  }
  // Not fully fixed: at least two values match, so some value differs
  // from s. Prefer one that x's operator can produce (a random value of a
  // wide sign extension's domain is almost never a sign extension); when a
  // few draws of those give only s, fall back to the domain.
  BitVector res;
  if (!is_essential_check) {
    BitVectorNode *cx = child(pos_x);
    for (uint32_t i = 0; i < 64; ++i) {
      BitVector v = cx->random_assignment();
      if (v != s) {
        d_inverse.emplace(std::move(v));
        return true;
      }
    }
  }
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
    d_inverse.emplace(std::move(res));
  }
  return true;
}

bool BitVectorEq::is_consistent(const BitVector &t, uint64_t pos_x) {
  (void)t;
  return is_consistent_any_value(pos_x);
}

}  // namespace vexa::ls
