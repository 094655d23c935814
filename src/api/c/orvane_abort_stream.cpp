/*
 * Turns a caught exception into one line of text and delivers it from the destructor of a
 * temporary stream object. If the thread's callback returns, so does the destructor, and the C
 * function can go on to return its error value.
 */
#include "api/c/orvane_abort_stream.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "orvane/exception.h"

namespace vexa::capi {

namespace {
// Set per thread: a callback installed in one thread is not seen by another.
thread_local void (*abort_callback)(const char *) = nullptr;
}

OrvaneAbortStream::OrvaneAbortStream(const char *prefix) {
  d_stream << prefix << " ";
}

OrvaneAbortStream::~OrvaneAbortStream() {
  d_stream << std::endl;
  std::string text = d_stream.str();
  if (abort_callback != nullptr) {
    abort_callback(text.c_str());
    return;
  }
  std::cerr << text << std::endl;
  std::exit(EXIT_FAILURE);
}

void set_abort_callback(void (*fun)(const char *)) {
  abort_callback = fun;
}

void abort_current_exception() {
  std::string msg;
  try {
    // Rethrows the exception in flight so that the clauses below can sort it by type; with none in
    // flight this would call std::terminate.
    throw;
  } catch (const orvane::Exception &e) {
    msg = e.msg();
  } catch (const std::exception &e) {
    msg = e.what();
  } catch (...) {
    msg = "unknown exception";
  }
  // The temporary ends with this statement, after the message was appended, and its destructor
  // does the delivery.
  OrvaneAbortStream("orvane: error: ").ostream() << msg;
}

}  // namespace vexa::capi
