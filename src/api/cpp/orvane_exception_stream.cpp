/*
 * Ends a failed check by throwing its collected message, unless an exception is already
 * propagating.
 */
#include "api/cpp/orvane_exception_stream.h"

#include <exception>

#include "orvane/exception.h"

namespace orvane {

OrvaneExceptionStream::~OrvaneExceptionStream() noexcept(false) {
  if (std::uncaught_exceptions() == 0) {
    throw Exception(d_stream);
  }
}

}  // namespace orvane
