/*
 * Writes a rounding mode to a stream as its three-letter name; the switch has no default, so a
 * value outside the enumerators leaves the stream untouched.
 */
#include "fp/rounding_mode.h"

namespace vexa {

std::ostream &operator<<(std::ostream &out, RoundingMode rm) {
  switch (rm) {
    case RoundingMode::RNA:
      out << "RNA";
      break;
    case RoundingMode::RNE:
      out << "RNE";
      break;
    case RoundingMode::RTN:
      out << "RTN";
      break;
    case RoundingMode::RTP:
      out << "RTP";
      break;
    case RoundingMode::RTZ:
      out << "RTZ";
      break;
  }
  return out;
}

}  // namespace vexa
