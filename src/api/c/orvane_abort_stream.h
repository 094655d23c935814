#ifndef ORVANE_API_C_ORVANE_ABORT_STREAM_H_INCLUDED
#define ORVANE_API_C_ORVANE_ABORT_STREAM_H_INCLUDED

#include <sstream>

namespace vexa::capi {

/**
 * Collects one error message of the C interface. The destructor hands the
 * text, ended by a newline, to this thread's abort callback, or without
 * one writes it to standard error and exits with status 1.
 */
class OrvaneAbortStream {
 public:
  explicit OrvaneAbortStream(const char *prefix);
  ~OrvaneAbortStream();
  OrvaneAbortStream(const OrvaneAbortStream &) = delete;
  OrvaneAbortStream &operator=(const OrvaneAbortStream &) = delete;

  std::ostream &ostream() { return d_stream; }

 private:
  std::stringstream d_stream;
};

/** This thread's abort callback, null for the default. */
void set_abort_callback(void (*fun)(const char *));

/**
 * Takes the abort path for the exception being handled: any exception, so
 * that none propagates through C frames. Call only from a catch block.
 */
void abort_current_exception();

}  // namespace vexa::capi

#endif
