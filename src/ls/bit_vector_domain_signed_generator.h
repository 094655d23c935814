#ifndef VEXA_LS_BIT_VECTOR_DOMAIN_SIGNED_GENERATOR_H_INCLUDED
#define VEXA_LS_BIT_VECTOR_DOMAIN_SIGNED_GENERATOR_H_INCLUDED

#include "ls/bit_vector_domain_dual_generator.h"
#include "ls/bit_vector_domain_generator.h"

namespace vexa {

/**
 * The values of a domain within a signed range, in ascending signed order:
 * the negative part first, then the non-negative part. A random draw picks
 * either part with probability one half (when both have values).
 */
class BitVectorDomainSignedGenerator : private BitVectorDomainDualGenerator {
 public:
  explicit BitVectorDomainSignedGenerator(const BitVectorDomain &domain);
  BitVectorDomainSignedGenerator(const BitVectorDomain &domain,
                                 const BitVectorRange &range);
  BitVectorDomainSignedGenerator(const BitVectorDomain &domain, RNG *rng);
  /** `range` is read in two's complement order. */
  BitVectorDomainSignedGenerator(const BitVectorDomain &domain,
                                 RNG *rng,
                                 const BitVectorRange &range);

  using BitVectorDomainDualGenerator::has_next;
  using BitVectorDomainDualGenerator::has_random;
  using BitVectorDomainDualGenerator::next;
  using BitVectorDomainDualGenerator::random;
};

}  // namespace vexa

#endif
