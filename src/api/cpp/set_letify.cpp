/*
 * Stores the flag inverted, because an untouched stream slot reads 0, which then means letify.
 */
#include "orvane/set_letify.h"

#include "util/stream_settings.h"

namespace orvane {

std::ostream &operator<<(std::ostream &out, const set_letify &l) {
  out.iword(vexa::util::set_letify::s_stream_index_no_letify) =
      l.d_letify ? 0 : 1;
  return out;
}

}  // namespace orvane
