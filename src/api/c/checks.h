#ifndef ORVANE_API_C_CHECKS_H_INCLUDED
#define ORVANE_API_C_CHECKS_H_INCLUDED

#include <cstddef>
#include <vector>

#include "api/c/orvane_abort_stream.h"
#include "api/c/orvane_term_manager.h"
#include "api/cpp/orvane_exception_stream.h"
#include "orvane/c/orvane.h"

// Every C function runs its body inside ORVANE_C_TRY ... ORVANE_C_CATCH and
// returns its error value after that: no exception crosses into C. The
// checks name the function by the local `sig`, its declaration text.

#define ORVANE_C_TRY try {
#define ORVANE_C_CATCH                       \
  }                                          \
  catch (...) {                              \
    ::vexa::capi::abort_current_exception(); \
  }

/** Raises "invalid call to '<sig>', <detail>" unless `cond` holds. */
#define ORVANE_C_CHECK(cond, ...)                                \
  do {                                                           \
    if (!(cond)) {                                               \
      ::orvane::OrvaneExceptionStream().ostream()                \
          << "invalid call to '" << sig << "', " << __VA_ARGS__; \
    }                                                            \
  } while (0)

#define ORVANE_C_CHECK_NOT_NULL(arg) \
  ORVANE_C_CHECK((arg) != nullptr, "expected non-null object")
#define ORVANE_C_CHECK_TERM(arg) \
  ORVANE_C_CHECK((arg) != nullptr, "invalid term")
#define ORVANE_C_CHECK_SORT(arg) \
  ORVANE_C_CHECK((arg) != nullptr, "invalid sort")
#define ORVANE_C_CHECK_TERM_AT(arg, i) \
  ORVANE_C_CHECK((arg) != nullptr, "invalid term at index " << (i))
#define ORVANE_C_CHECK_SORT_AT(arg, i) \
  ORVANE_C_CHECK((arg) != nullptr, "invalid sort at index " << (i))
/** Negative kinds pass; the C++ interface refuses them itself. */
#define ORVANE_C_CHECK_KIND(kind)                                \
  ORVANE_C_CHECK(static_cast<int>(kind) < ORVANE_KIND_NUM_KINDS, \
                 "invalid term kind")
#define ORVANE_C_CHECK_RM_RANGE(rm)                                          \
  ORVANE_C_CHECK(                                                            \
      static_cast<int>(rm) >= 0 && static_cast<int>(rm) < ORVANE_RM_NUM_RMS, \
      "invalid rounding mode")
#define ORVANE_C_CHECK_OPTION(opt)                                \
  ORVANE_C_CHECK(static_cast<int>(opt) >= 0 &&                    \
                     static_cast<int>(opt) < ORVANE_OPT_NUM_OPTS, \
                 "invalid option")
#define ORVANE_C_CHECK_NOT_ZERO(arg, name) \
  ORVANE_C_CHECK((arg) != 0, "argument '" << (name) << "' must be > 0")

namespace vexa::capi {

/** The terms of the `n` handles of `args`; a null handle is refused by its
 * index, in the words of the function `sig`. */
inline std::vector<orvane::Term> checked_terms(const char *sig,
                                               size_t n,
                                               orvane_term_t *const args[]) {
  std::vector<orvane::Term> terms;
  for (size_t i = 0; i < n; ++i) {
    ORVANE_C_CHECK_TERM_AT(args[i], i);
    terms.push_back(args[i]->d_term);
  }
  return terms;
}

}  // namespace vexa::capi

#endif
