#include "orvane/set_bv_format.h"

#include "api/cpp/checks.h"
#include "util/stream_settings.h"

namespace orvane {

set_bv_format::set_bv_format(uint8_t format) : d_format(format) {
  if (format != 2 && format != 10 && format != 16) {
    // Left at the printers' default if the check cannot throw.
    d_format = 0;
    ORVANE_CHECK_STREAM(__PRETTY_FUNCTION__)
        << "invalid bit-vector output number format, expected '2', '10' or "
           "'16'";
  }
}

std::ostream &operator<<(std::ostream &out, const set_bv_format &f) {
  out.iword(vexa::util::set_bv_format::s_stream_index_bv_format) = f.d_format;
  return out;
}

}  // namespace orvane
