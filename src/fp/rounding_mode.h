#ifndef VEXA_FP_ROUNDING_MODE_H_INCLUDED
#define VEXA_FP_ROUNDING_MODE_H_INCLUDED

#include <cstdint>
#include <ostream>

namespace vexa {

/**
 * The rounding modes of IEEE 754 binary floating-point arithmetic.
 *
 * The numbering is internal and differs from the public one (which lists RNE
 * first). Every value above RTP, whether RTZ or not, rounds toward zero.
 */
enum class RoundingMode : uint32_t {
  RNA = 0,  ///< to nearest, ties away from zero
  RNE = 1,  ///< to nearest, ties to even
  RTN = 2,  ///< toward negative
  RTP = 3,  ///< toward positive
  RTZ = 4,  ///< toward zero
};

/** Writes "RNA", "RNE", "RTN", "RTP" or "RTZ"; nothing for other values. */
std::ostream &operator<<(std::ostream &out, RoundingMode rm);

}  // namespace vexa

#endif
