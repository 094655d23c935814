/*
 * Allocates one stream word slot per printer setting and stores the settings there. A setting
 * stays on its stream until another one overwrites it.
 */
#include "util/stream_settings.h"

namespace vexa::util {

// Defined in this order so that the slots are allocated in this order.
const int set_depth::s_stream_index_maximum_depth = std::ios_base::xalloc();
const int set_bv_format::s_stream_index_bv_format = std::ios_base::xalloc();
const int set_letify::s_stream_index_no_letify = std::ios_base::xalloc();

std::ostream &operator<<(std::ostream &out, const set_depth &d) {
  out.iword(set_depth::s_stream_index_maximum_depth) =
      static_cast<long>(d.d_max_depth);
  return out;
}

std::ostream &operator<<(std::ostream &out, const set_bv_format &f) {
  out.iword(set_bv_format::s_stream_index_bv_format) = f.d_format;
  return out;
}

std::ostream &operator<<(std::ostream &out, const set_letify &l) {
  // Stored inverted, so that a stream whose slot was never written has let bindings on.
  out.iword(set_letify::s_stream_index_no_letify) = l.d_letify ? 0 : 1;
  return out;
}

}  // namespace vexa::util
