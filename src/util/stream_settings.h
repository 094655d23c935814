#ifndef VEXA_UTIL_STREAM_SETTINGS_H_INCLUDED
#define VEXA_UTIL_STREAM_SETTINGS_H_INCLUDED

#include <cstdint>
#include <ostream>

// Printer settings travel on the output stream itself, each in a word slot
// of its own; a slot never written reads 0.

namespace vexa::util {

/** Depth limit for printing terms; 0 means no limit. */
struct set_depth {
  static const int s_stream_index_maximum_depth;
  explicit set_depth(uint64_t max_depth) : d_max_depth(max_depth) {}
  uint64_t d_max_depth;
};

/** Number base of bit-vector values (2, 10 or 16); 0 is read as 2. */
struct set_bv_format {
  static const int s_stream_index_bv_format;
  explicit set_bv_format(uint8_t format) : d_format(format) {}
  uint8_t d_format;
};

/** Let bindings on or off; the slot holds 1 when they are off. */
struct set_letify {
  static const int s_stream_index_no_letify;
  explicit set_letify(bool letify) : d_letify(letify) {}
  bool d_letify;
};

std::ostream &operator<<(std::ostream &out, const set_depth &d);
std::ostream &operator<<(std::ostream &out, const set_bv_format &f);
std::ostream &operator<<(std::ostream &out, const set_letify &l);

}  // namespace vexa::util

#endif
