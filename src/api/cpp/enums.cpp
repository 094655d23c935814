/*
 * Gives kinds, rounding modes and results their text. The stream operators call std::to_string,
 * which for kinds and rounding modes looks up the internal value and prints that.
 */
#include "orvane/enums.h"

#include <sstream>

#include "api/cpp/enum_tables.h"
#include "fp/rounding_mode.h"
#include "node/kind.h"
#include "orvane/exception.h"
#include "solver/result_str.h"

namespace orvane {

std::ostream &operator<<(std::ostream &out, Kind kind) {
  return out << std::to_string(kind);
}

std::ostream &operator<<(std::ostream &out, RoundingMode rm) {
  return out << std::to_string(rm);
}

std::ostream &operator<<(std::ostream &out, Result result) {
  return out << std::to_string(result);
}

}  // namespace orvane

namespace std {

std::string to_string(orvane::Kind kind) {
  // Handled first because IFF has no internal kind, so the lookup below would throw.
  if (kind == orvane::Kind::IFF) {
    return "IFF";
  }
  try {
    std::stringstream ss;
    // Streams the internal kind; streaming the public one would call this function again without
    // end.
    ss << orvane::public_to_internal_kind(kind);
    return ss.str();
  } catch (...) {
    // Replaces whatever was thrown, such as std::out_of_range for a missing key, by the public
    // exception type.
    throw orvane::Exception("invalid term kind");
  }
}

std::string to_string(orvane::RoundingMode rm) {
  try {
    std::stringstream ss;
    ss << orvane::public_to_internal_rounding_mode(rm);
    return ss.str();
  } catch (...) {
    throw orvane::Exception("invalid rounding mode");
  }
}

std::string to_string(orvane::Result result) {
  return vexa::result_str(result);
}

}  // namespace std
