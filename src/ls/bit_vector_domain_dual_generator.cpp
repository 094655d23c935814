/*
 * Chains one generator per half of the split bounds, so that enumeration ascends through the msb-0
 * values and then the msb-1 values. Call has_next before each next, since next itself does not
 * leave an exhausted first half.
 */
#include "ls/bit_vector_domain_dual_generator.h"

#include "util/rng.h"

namespace vexa {

BitVectorDomainDualGenerator::BitVectorDomainDualGenerator(
    const BitVectorDomain &domain, const BitVectorBounds &bounds, RNG *rng)
    : d_rng(rng) {
  if (bounds.has_lo()) {
    d_first.reset(new BitVectorDomainGenerator(domain, rng, bounds.lo()));
  }
  if (bounds.has_hi()) {
    d_second.reset(new BitVectorDomainGenerator(domain, rng, bounds.hi()));
  }
  start();
}

bool BitVectorDomainDualGenerator::has_next() {
  if (!d_active) {
    return false;
  }
  if (d_active->has_next()) {
    return true;
  }
  if (d_active == d_first.get() && d_second) {
    d_active = d_second.get();
    return d_active->has_next();
  }
  return false;
}

BitVector BitVectorDomainDualGenerator::next() {
  return d_active->next();
}

bool BitVectorDomainDualGenerator::has_random() {
  if (!d_active) {
    return false;
  }
  if (d_active->has_random()) {
    return true;
  }
  if (d_active == d_first.get() && d_second) {
    // This skips nothing that next could still return: a half without random values has no
    // counters to enumerate either.
    d_active = d_second.get();
    return d_active->has_random();
  }
  return false;
}

BitVector BitVectorDomainDualGenerator::random() {
  // Both halves are asked afresh, so a draw does not depend on where enumeration stands.
  bool a = d_first && d_first->has_random();
  bool b = d_second && d_second->has_random();
  if (a && b) {
    return d_rng->flip_coin() ? d_first->random() : d_second->random();
  }
  return a ? d_first->random() : d_second->random();
}

}  // namespace vexa
