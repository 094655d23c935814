#ifndef VEXA_LS_BIT_VECTOR_DOMAIN_GENERATOR_H_INCLUDED
#define VEXA_LS_BIT_VECTOR_DOMAIN_GENERATOR_H_INCLUDED

#include <cstdint>

#include "bv/bitvector.h"
#include "ls/bit_vector_domain.h"
#include "ls/bit_vector_range.h"

namespace vexa {

class RNG;

/**
 * Enumerates in ascending unsigned order, or draws uniformly at random, the
 * values that match a domain and lie in an unsigned range. With fixed bits
 * the counters run over the free bits only.
 */
class BitVectorDomainGenerator {
 public:
  explicit BitVectorDomainGenerator(const BitVectorDomain &domain);
  BitVectorDomainGenerator(const BitVectorDomain &domain,
                           const BitVectorRange &range);
  BitVectorDomainGenerator(const BitVectorDomain &domain, RNG *rng);
  BitVectorDomainGenerator(const BitVectorDomain &domain,
                           RNG *rng,
                           const BitVectorRange &range);

  bool has_next() const;
  /** Only after `has_next()` answered true. */
  BitVector next();
  bool has_random() const;
  /** Only after `has_random()` answered true, and only with an RNG. */
  BitVector random();
  /** Common body of `next` (false) and `random` (true). */
  BitVector generate_next(bool random);

 private:
  void init(const BitVector &min, const BitVector &max);
  /** The value of counter `c`: the free bits of the domain set to c. */
  BitVector counter_to_value(const BitVector &c) const;

  BitVectorDomain d_domain;
  RNG *d_rng = nullptr;
  bool d_is_fixed = false;
  bool d_has_fixed_bits = false;
  /** Counters (values without fixed bits); null when absent. */
  BitVector d_cur;
  BitVector d_min;
  BitVector d_max;
};

}  // namespace vexa

#endif
