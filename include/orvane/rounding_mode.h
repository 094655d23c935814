#ifndef ORVANE_ROUNDING_MODE_H_INCLUDED
#define ORVANE_ROUNDING_MODE_H_INCLUDED

#include <ostream>
#include <string>

namespace orvane {

/** The rounding modes of IEEE 754 floating-point arithmetic. */
enum class RoundingMode {
  /** To nearest, ties to even. */
  RNE = 0,
  /** To nearest, ties away from zero. */
  RNA = 1,
  /** Toward negative infinity. */
  RTN = 2,
  /** Toward positive infinity. */
  RTP = 3,
  /** Toward zero. */
  RTZ = 4,
};

/** Writes "RNE", "RNA", "RTN", "RTP" or "RTZ"; throws orvane::Exception
 * ("invalid rounding mode") for any other value. */
std::ostream &operator<<(std::ostream &out, RoundingMode rm);

}  // namespace orvane

namespace std {
/** "RNE", "RNA", "RTN", "RTP" or "RTZ"; throws orvane::Exception ("invalid
 * rounding mode") for any other value. */
std::string to_string(orvane::RoundingMode rm);
}  // namespace std

#endif
