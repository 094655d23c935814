#ifndef ORVANE_SET_BV_FORMAT_H_INCLUDED
#define ORVANE_SET_BV_FORMAT_H_INCLUDED

#include <cstdint>
#include <ostream>

namespace orvane {

/**
 * Stream manipulator: bit-vector values inserted into the stream afterwards
 * print in base 2, 10 or 16 (`out << set_bv_format(16) << term`). The
 * setting stays with the stream until overwritten.
 */
struct set_bv_format {
  /** Throws orvane::Exception for a base other than 2, 10 and 16. */
  explicit set_bv_format(uint8_t format);
  uint8_t d_format;
};

std::ostream &operator<<(std::ostream &out, const set_bv_format &f);

}  // namespace orvane

#endif
