#ifndef ORVANE_API_CPP_ORVANE_EXCEPTION_STREAM_H_INCLUDED
#define ORVANE_API_CPP_ORVANE_EXCEPTION_STREAM_H_INCLUDED

#include <ostream>
#include <sstream>

namespace orvane {

/**
 * Collects the message of a failed argument check; the destructor throws
 * orvane::Exception with it. Used only as a temporary in the statement that
 * reports the failure. While another exception is propagating the
 * destructor throws nothing, so a check made during unwinding cannot end
 * the program.
 */
class OrvaneExceptionStream {
 public:
  OrvaneExceptionStream() = default;
  ~OrvaneExceptionStream() noexcept(false);

  OrvaneExceptionStream(const OrvaneExceptionStream &) = delete;
  OrvaneExceptionStream &operator=(const OrvaneExceptionStream &) = delete;

  std::ostream &ostream() { return d_stream; }

 private:
  std::stringstream d_stream;
};

}  // namespace orvane

#endif
