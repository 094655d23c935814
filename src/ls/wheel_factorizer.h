#ifndef VEXA_LS_WHEEL_FACTORIZER_H_INCLUDED
#define VEXA_LS_WHEEL_FACTORIZER_H_INCLUDED

#include <cstdint>

#include "bv/bitvector.h"

namespace vexa {

/**
 * Trial division of a bit-vector value along a 2-3-5 wheel. Factors come in
 * non-decreasing order, with multiplicity.
 */
class WheelFactorizer {
 public:
  /** `limit` bounds the unsuccessful trial divisions per call of `next`;
   * 0 means no bound. */
  WheelFactorizer(const BitVector &n, uint64_t limit);

  /** The next factor, valid until the next call; null when the
   * factorization is over (or the limit was hit). */
  const BitVector *next();

 private:
  BitVector d_num;
  BitVector d_fact;
  BitVector d_quot;
  BitVector d_rem;
  uint64_t d_pos = 0;
  uint64_t d_limit;
  bool d_done;
};

}  // namespace vexa

#endif
