#ifndef ORVANE_API_CPP_CHECKS_H_INCLUDED
#define ORVANE_API_CPP_CHECKS_H_INCLUDED

#include "api/cpp/orvane_exception_stream.h"

// Argument checks of the public entry points. A failed check throws
// orvane::Exception with "invalid call to '<signature>', <detail>", the
// detail being the remaining macro arguments joined by <<. If the check
// cannot throw because an exception is already propagating, the entry point
// returns at once (the variants say with what), so it never goes on with
// the invalid argument.

/** Writes the start of a failure message with signature `sig`. */
#define ORVANE_CHECK_STREAM(sig)              \
  ::orvane::OrvaneExceptionStream().ostream() \
      << "invalid call to '" << (sig) << "', "

/** Returns `ret` when the check cannot throw. */
#define ORVANE_CHECK_RET(cond, ret, ...)                       \
  do {                                                         \
    if (!(cond)) {                                             \
      ORVANE_CHECK_STREAM(__PRETTY_FUNCTION__) << __VA_ARGS__; \
      return ret;                                              \
    }                                                          \
  } while (0)

/** Returns a value-initialised result when the check cannot throw. */
#define ORVANE_CHECK(cond, ...) ORVANE_CHECK_RET(cond, {}, __VA_ARGS__)

/** For entry points without a result. */
#define ORVANE_CHECK_VOID(cond, ...)                           \
  do {                                                         \
    if (!(cond)) {                                             \
      ORVANE_CHECK_STREAM(__PRETTY_FUNCTION__) << __VA_ARGS__; \
      return;                                                  \
    }                                                          \
  } while (0)

/** For helpers that check on behalf of the entry point whose signature is
 * `sig`; the helper returns a value-initialised result (false for a
 * Boolean) when the check cannot throw. */
#define ORVANE_CHECK_SIG(sig, cond, ...)       \
  do {                                         \
    if (!(cond)) {                             \
      ORVANE_CHECK_STREAM(sig) << __VA_ARGS__; \
      return {};                               \
    }                                          \
  } while (0)

#endif
