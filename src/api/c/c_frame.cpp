// Term managers, handle references, texts of enumerations, terms and sorts,
// versions and the abort callback.

#include <string>

#include "api/c/checks.h"
#include "api/c/orvane.h"
#include "api/c/orvane_term_manager.h"
#include "orvane/enums.h"
#include "orvane/kind.h"
#include "orvane/option.h"
#include "orvane/version.h"

namespace {

// The C enumerations carry the values of the C++ ones; a value passes by a
// plain conversion.
#define ORVANE_C_SAME_KIND(k, ...)                                            \
  static_assert(                                                              \
      static_cast<int>(ORVANE_KIND_##k) == static_cast<int>(orvane::Kind::k), \
      "C and C++ kind " #k " differ");
// One assertion per table entry, so renumbering the kinds on one side alone stops the build. The
// cast in orvane_kind_to_string() depends on this.
ORVANE_KIND_TABLE(ORVANE_C_SAME_KIND)
#undef ORVANE_C_SAME_KIND
static_assert(ORVANE_KIND_NUM_KINDS == 100);
#define ORVANE_C_SAME_OPTION(enumerator, ...)                     \
  static_assert(static_cast<int>(ORVANE_OPT_##enumerator) ==      \
                    static_cast<int>(orvane::Option::enumerator), \
                "C and C++ option " #enumerator " differ");
// The comparison of the two counts below adds what the entries cannot show: an option appended to
// one enumeration alone.
ORVANE_OPTION_TABLE(ORVANE_C_SAME_OPTION)
#undef ORVANE_C_SAME_OPTION
static_assert(static_cast<int>(ORVANE_OPT_NUM_OPTS) ==
              static_cast<int>(orvane::Option::NUM_OPTIONS));
static_assert(ORVANE_RM_RNE == static_cast<int>(orvane::RoundingMode::RNE) &&
              ORVANE_RM_RNA == static_cast<int>(orvane::RoundingMode::RNA) &&
              ORVANE_RM_RTN == static_cast<int>(orvane::RoundingMode::RTN) &&
              ORVANE_RM_RTP == static_cast<int>(orvane::RoundingMode::RTP) &&
              ORVANE_RM_RTZ == static_cast<int>(orvane::RoundingMode::RTZ));
// orvane_result_to_string() casts between these two enumerations, so their numbers must agree.
static_assert(ORVANE_RESULT_SAT == static_cast<int>(orvane::Result::SAT) &&
              ORVANE_RESULT_UNSAT == static_cast<int>(orvane::Result::UNSAT) &&
              ORVANE_RESULT_UNKNOWN ==
                  static_cast<int>(orvane::Result::UNKNOWN));

}  // namespace

extern "C" {

// The one entry point without the try and catch macros; it merely passes the pointer on.
void orvane_set_abort_callback(void (*fun)(const char *msg)) {
  vexa::capi::set_abort_callback(fun);
}

// The caller owns the new manager and ends it with orvane_term_manager_delete(). The trailing
// nullptr is reached only when the try block did not return.
OrvaneTermManager *orvane_term_manager_new(void) {
  ORVANE_C_TRY
  return new OrvaneTermManager();
  ORVANE_C_CATCH
  return nullptr;
}

// Destroys the manager object, so `tm` must not be used afterwards. orvane_term_manager_release()
// instead leaves the object itself in place.
void orvane_term_manager_delete(OrvaneTermManager *tm) {
  ORVANE_C_TRY
  const char *sig = "void orvane_term_manager_delete(OrvaneTermManager*)";
  ORVANE_C_CHECK_NOT_NULL(tm);
  delete tm;
  ORVANE_C_CATCH
}

void orvane_term_manager_release(OrvaneTermManager *tm) {
  ORVANE_C_TRY
  const char *sig = "void orvane_term_manager_release(OrvaneTermManager*)";
  ORVANE_C_CHECK_NOT_NULL(tm);
  tm->release();
  ORVANE_C_CATCH
}

orvane_term_t *orvane_term_copy(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "orvane_term_t* orvane_term_copy(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  // A handle carries its manager in `d_tm`, which is why the caller names none. The request has to
  // go to that manager and no other.
  return term->d_tm->copy(term);
  ORVANE_C_CATCH
  return nullptr;
}

void orvane_term_release(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "void orvane_term_release(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  term->d_tm->release(term);
  ORVANE_C_CATCH
}

orvane_sort_t *orvane_sort_copy(OrvaneSort sort) {
  ORVANE_C_TRY
  const char *sig = "orvane_sort_t* orvane_sort_copy(OrvaneSort)";
  ORVANE_C_CHECK_SORT(sort);
  return sort->d_tm->copy(sort);
  ORVANE_C_CATCH
  return nullptr;
}

void orvane_sort_release(OrvaneSort sort) {
  ORVANE_C_TRY
  const char *sig = "void orvane_sort_release(OrvaneSort)";
  ORVANE_C_CHECK_SORT(sort);
  // As for terms, the sort's own manager does the release, so that manager must still exist at
  // this point.
  sort->d_tm->release(sort);
  ORVANE_C_CATCH
}

OrvaneTermManager *orvane_get_term_mgr(Orvane *orvane) {
  ORVANE_C_TRY
  const char *sig = "OrvaneTermManager* orvane_get_term_mgr(Orvane*)";
  ORVANE_C_CHECK_NOT_NULL(orvane);
  // Hands out the pointer the instance already holds; no manager is created here.
  return orvane->d_tm;
  ORVANE_C_CATCH
  return nullptr;
}

const char *orvane_kind_to_string(OrvaneKind kind) {
  // One string per thread and per function: the returned pointer holds its text until the same
  // thread calls this function again. To use two kind names together, copy the first before asking
  // for the second. It is declared ahead of the try block because the return after the catch needs
  // it.
  thread_local std::string str;
  ORVANE_C_TRY
  const char *sig = "const char* orvane_kind_to_string(OrvaneKind)";
  ORVANE_C_CHECK_KIND(kind);
  // The cast selects to_string for the C++ enumeration; the prefix then turns its text into the C
  // spelling.
  str = "ORVANE_KIND_" + std::to_string(static_cast<orvane::Kind>(kind));
  ORVANE_C_CATCH
  return str.c_str();
}

const char *orvane_rm_to_string(OrvaneRoundingMode rm) {
  thread_local std::string str;
  ORVANE_C_TRY
  const char *sig = "const char* orvane_rm_to_string(OrvaneRoundingMode)";
  // The count is an exclusive upper bound, so ORVANE_RM_NUM_RMS itself is refused.
  ORVANE_C_CHECK(static_cast<int>(rm) < ORVANE_RM_NUM_RMS,
                 "invalid rounding mode");
  str = "ORVANE_RM_" + std::to_string(static_cast<orvane::RoundingMode>(rm));
  ORVANE_C_CATCH
  return str.c_str();
}

const char *orvane_result_to_string(OrvaneResult result) {
  thread_local std::string str;
  ORVANE_C_TRY
  const char *sig = "const char* orvane_result_to_string(OrvaneResult)";
  // Compared value by value instead of against a count, so an integer between or beyond the three
  // results is refused too.
  ORVANE_C_CHECK(result == ORVANE_RESULT_SAT || result == ORVANE_RESULT_UNSAT ||
                     result == ORVANE_RESULT_UNKNOWN,
                 "invalid result");
  // No prefix is added here, unlike for kinds and rounding modes.
  str = std::to_string(static_cast<orvane::Result>(result));
  ORVANE_C_CATCH
  return str.c_str();
}

const char *orvane_term_to_string(OrvaneTerm term) {
  thread_local std::string str;
  ORVANE_C_TRY
  const char *sig = "const char* orvane_term_to_string(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  // Base 2 is fixed here; orvane_term_to_string_fmt() lets the caller choose.
  str = term->d_term.str(2);
  ORVANE_C_CATCH
  return str.c_str();
}

const char *orvane_term_to_string_fmt(OrvaneTerm term, uint8_t base) {
  thread_local std::string str;
  ORVANE_C_TRY
  const char *sig =
      "const char* orvane_term_to_string_fmt(OrvaneTerm, uint8_t)";
  ORVANE_C_CHECK_TERM(term);
  // `base` reaches str() unchanged, so str() decides what it accepts. Passing 2 makes the same
  // call as orvane_term_to_string(), but the text sits in a separate buffer, so neither function
  // overwrites the other's result.
  str = term->d_term.str(base);
  ORVANE_C_CATCH
  return str.c_str();
}

const char *orvane_term_fp_value_to_real_string(OrvaneTerm term) {
  thread_local std::string str;
  ORVANE_C_TRY
  const char *sig =
      "const char* orvane_term_fp_value_to_real_string(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  str = term->d_term.fp_value_to_real_str();
  ORVANE_C_CATCH
  return str.c_str();
}

const char *orvane_sort_to_string(OrvaneSort sort) {
  thread_local std::string str;
  ORVANE_C_TRY
  const char *sig = "const char* orvane_sort_to_string(OrvaneSort)";
  ORVANE_C_CHECK_SORT(sort);
  // Assigning to the buffer keeps the characters alive after the temporary from str() is gone.
  str = sort->d_sort.str();
  ORVANE_C_CATCH
  return str.c_str();
}

// This and the two functions below return the library's pointer directly, with no thread-local
// buffer in between.
const char *orvane_copyright(void) {
  ORVANE_C_TRY
  return orvane::copyright();
  ORVANE_C_CATCH
  return nullptr;
}

const char *orvane_version(void) {
  ORVANE_C_TRY
  return orvane::version();
  ORVANE_C_CATCH
  return nullptr;
}

const char *orvane_git_id(void) {
  ORVANE_C_TRY
  return orvane::git_id();
  ORVANE_C_CATCH
  return nullptr;
}
}
