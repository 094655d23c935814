/*
 * Splits a signed range at the sign change and gives each part to its own unsigned generator,
 * because two's complement order agrees with unsigned order among values of equal sign. The
 * shorter constructors delegate to the last one, with the full signed range when none is given and
 * a null RNG when none is passed.
 */
#include "ls/bit_vector_domain_signed_generator.h"

#include "util/rng.h"

namespace vexa {

BitVectorDomainSignedGenerator::BitVectorDomainSignedGenerator(
    const BitVectorDomain &domain)
    : BitVectorDomainSignedGenerator(
          domain,
          nullptr,
          BitVectorRange(BitVector::mk_min_signed(domain.size()),
                         BitVector::mk_max_signed(domain.size()))) {}

BitVectorDomainSignedGenerator::BitVectorDomainSignedGenerator(
    const BitVectorDomain &domain, const BitVectorRange &range)
    : BitVectorDomainSignedGenerator(domain, nullptr, range) {}

BitVectorDomainSignedGenerator::BitVectorDomainSignedGenerator(
    const BitVectorDomain &domain, RNG *rng)
    : BitVectorDomainSignedGenerator(
          domain,
          rng,
          BitVectorRange(BitVector::mk_min_signed(domain.size()),
                         BitVector::mk_max_signed(domain.size()))) {}

BitVectorDomainSignedGenerator::BitVectorDomainSignedGenerator(
    const BitVectorDomain &domain, RNG *rng, const BitVectorRange &range)
    : BitVectorDomainDualGenerator(rng) {
  const BitVector &smin = range.min();
  const BitVector &smax = range.max();
  // A null end leaves both parts unset and start() uncalled.
  if (smin.is_null() || smax.is_null()) {
    return;
  }
  uint64_t size = smin.size();
  bool min_neg = smin.msb();
  bool max_neg = smax.msb();
  // For 4 bits and the range -3 to 2 (1101 to 0010), the first part is 1101 to 1111 and the second
  // 0000 to 0010.
  if (min_neg) {
    d_first.reset(new BitVectorDomainGenerator(
        domain, rng,
        BitVectorRange(smin, max_neg ? smax : BitVector::mk_ones(size))));
  }
  if (!max_neg) {
    d_second.reset(new BitVectorDomainGenerator(
        domain, rng,
        BitVectorRange(min_neg ? BitVector::mk_zero(size) : smin, smax)));
  }
  start();
}

}  // namespace vexa
