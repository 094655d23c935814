#ifndef VEXA_SOLVER_FP_WORD_BLASTER_H_INCLUDED
#define VEXA_SOLVER_FP_WORD_BLASTER_H_INCLUDED

#include <cstdint>

#include "node/node.h"

namespace vexa::fp {

/** Translates floating-point terms into bit-vector terms. */
class WordBlaster {
 public:
  /** Significand width, hidden bit included, of the unpacked form of
   * `node`, which has a floating-point sort. */
  static uint32_t unpacked_sig_size(const Node &node);
  /** Exponent width of the unpacked form of `node`, which has a
   * floating-point sort: wide enough for the exponents of normalised
   * subnormal numbers. */
  static uint32_t unpacked_exp_size(const Node &node);
};

}  // namespace vexa::fp

#endif
