#ifndef VEXA_LS_BIT_VECTOR_DOMAIN_DUAL_GENERATOR_H_INCLUDED
#define VEXA_LS_BIT_VECTOR_DOMAIN_DUAL_GENERATOR_H_INCLUDED

#include <memory>

#include "ls/bit_vector_bounds.h"
#include "ls/bit_vector_domain_generator.h"

namespace vexa {

/**
 * The values of a domain within bounds: first those of the msb-0 half, then
 * those of the msb-1 half. A random draw picks either half with probability
 * one half (when both have values).
 */
class BitVectorDomainDualGenerator {
 public:
  BitVectorDomainDualGenerator(const BitVectorDomain &domain,
                               const BitVectorBounds &bounds,
                               RNG *rng = nullptr);

  bool has_next();
  BitVector next();
  bool has_random();
  BitVector random();

 protected:
  /** No generators yet: a derived generator sets d_first and d_second, then
   * calls start(). */
  explicit BitVectorDomainDualGenerator(RNG *rng) : d_rng(rng) {}
  /** Makes the first generator there is the active one. */
  void start() { d_active = d_first ? d_first.get() : d_second.get(); }

  RNG *d_rng;
  std::unique_ptr<BitVectorDomainGenerator> d_first;
  std::unique_ptr<BitVectorDomainGenerator> d_second;
  BitVectorDomainGenerator *d_active = nullptr;
};

}  // namespace vexa

#endif
