// Solvers: assertions, checks, cores, values, statistics, interpolants and
// printing to C files.

#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "api/c/buffers.h"
#include "api/c/checks.h"
#include "api/c/orvane.h"
#include "api/c/orvane_options.h"
#include "orvane/set_bv_format.h"

namespace {

// The text goes through a "%s" format rather than being the format itself, so a percent sign
// inside a printed symbol is written as it stands and not read as a conversion. The file stays
// open and remains the caller's.
void write_to_file(const std::string &text, FILE *file) {
  std::fprintf(file, "%s", text.c_str());
}

}  // namespace

using vexa::capi::checked_terms;
using vexa::capi::export_terms;
using vexa::capi::fill_statistics;

extern "C" {

// Null `options` is accepted and means a default-constructed Options; a null `tm` is refused,
// since both branches read its `d_tm`.
Orvane *orvane_new(OrvaneTermManager *tm, const OrvaneOptions *options) {
  ORVANE_C_TRY
  const char *sig =
      "Orvane* orvane_new(OrvaneTermManager*, const OrvaneOptions*)";
  ORVANE_C_CHECK_NOT_NULL(tm);
  std::unique_ptr<orvane::Orvane> solver;
  if (options == nullptr) {
    solver = std::make_unique<orvane::Orvane>(tm->d_tm, orvane::Options());
  } else {
    solver = std::make_unique<orvane::Orvane>(tm->d_tm, options->d_options);
  }
  // The unique_ptr still owns the solver while the wrapper is allocated, so a throwing allocation
  // frees the solver. Only once the wrapper exists does release() give up that ownership;
  // releasing earlier would leak on failure, and leaving it out would destroy the solver on return
  // while the wrapper still points to it.
  auto res = std::make_unique<Orvane>(solver.get(), true, tm);
  solver.release();
  return res.release();
  ORVANE_C_CATCH
  return nullptr;
}

// Unlike a plain delete, a null pointer is refused by the check instead of being ignored.
void orvane_delete(Orvane *orvane) {
  ORVANE_C_TRY
  const char *sig = "void orvane_delete(Orvane*)";
  ORVANE_C_CHECK_NOT_NULL(orvane);
  delete orvane;
  ORVANE_C_CATCH
}

// `fun` must not be null, so passing null is not a way to remove a callback, while a null `state`
// is let through. `state` is handed on as a raw pointer and is not freed here, so the caller keeps
// whatever `fun` reads through it alive as long as the callback is in use.
void orvane_set_termination_callback(Orvane *orvane,
                                     int32_t (*fun)(void *),
                                     void *state) {
  ORVANE_C_TRY
  const char *sig =
      "void orvane_set_termination_callback(Orvane*, int32_t (*)(void*), "
      "void*)";
  ORVANE_C_CHECK_NOT_NULL(orvane);
  ORVANE_C_CHECK_NOT_NULL(fun);
  orvane->set_terminator(std::make_unique<CTerminator>(fun, state));
  ORVANE_C_CATCH
}

void *orvane_get_termination_callback_state(Orvane *orvane) {
  ORVANE_C_TRY
  const char *sig = "void* orvane_get_termination_callback_state(Orvane*)";
  ORVANE_C_CHECK_NOT_NULL(orvane);
  // Null comes back both when no terminator is set and when one was set with a null state; the
  // caller cannot tell the two apart.
  return orvane->d_terminator ? orvane->d_terminator->state() : nullptr;
  ORVANE_C_CATCH
  return nullptr;
}

void orvane_push(Orvane *orvane, uint64_t nlevels) {
  ORVANE_C_TRY
  const char *sig = "void orvane_push(Orvane*, uint64_t)";
  ORVANE_C_CHECK_NOT_NULL(orvane);
  orvane->d_orvane->push(static_cast<uint32_t>(nlevels));
  ORVANE_C_CATCH
}

void orvane_pop(Orvane *orvane, uint64_t nlevels) {
  ORVANE_C_TRY
  const char *sig = "void orvane_pop(Orvane*, uint64_t)";
  ORVANE_C_CHECK_NOT_NULL(orvane);
  orvane->d_orvane->pop(static_cast<uint32_t>(nlevels));
  ORVANE_C_CATCH
}

void orvane_assert(Orvane *orvane, OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "void orvane_assert(Orvane*, OrvaneTerm)";
  ORVANE_C_CHECK_NOT_NULL(orvane);
  ORVANE_C_CHECK_TERM(term);
  orvane->d_orvane->assert_formula(term->d_term);
  ORVANE_C_CATCH
}

OrvaneResult orvane_check_sat(Orvane *orvane) {
  ORVANE_C_TRY
  const char *sig = "OrvaneResult orvane_check_sat(Orvane*)";
  ORVANE_C_CHECK_NOT_NULL(orvane);
  // An empty list means no assumptions. The cast carries over the number of the C++ result, so
  // both enums have to give the same number to the same outcome.
  return static_cast<OrvaneResult>(orvane->d_orvane->check_sat({}));
  ORVANE_C_CATCH
  return ORVANE_RESULT_UNKNOWN;
}

// `args` must be non-null even when `argc` is 0, which is stricter than orvane_mk_term; a caller
// with nothing to assume can use orvane_check_sat.
OrvaneResult orvane_check_sat_assuming(Orvane *orvane,
                                       uint32_t argc,
                                       orvane_term_t *args[]) {
  ORVANE_C_TRY
  const char *sig =
      "OrvaneResult orvane_check_sat_assuming(Orvane*, uint32_t, "
      "orvane_term_t**)";
  ORVANE_C_CHECK_NOT_NULL(orvane);
  ORVANE_C_CHECK_NOT_NULL(args);
  std::vector<orvane::Term> assumptions = checked_terms(sig, argc, args);
  return static_cast<OrvaneResult>(orvane->d_orvane->check_sat(assumptions));
  ORVANE_C_CATCH
  return ORVANE_RESULT_UNKNOWN;
}

bool orvane_is_unsat_assumption(Orvane *orvane, OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_is_unsat_assumption(Orvane*, OrvaneTerm)";
  ORVANE_C_CHECK_NOT_NULL(orvane);
  ORVANE_C_CHECK_TERM(term);
  return orvane->d_orvane->is_unsat_assumption(term->d_term);
  ORVANE_C_CATCH
  return false;
}

// The term array lives in a vector kept for each thread, and is not the caller's to free. Calls on
// the same thread share that vector even for different solvers, so copy the array before calling
// this function again. The core and assertion getters have their own vectors and do not disturb
// it.
orvane_term_t *const *orvane_get_unsat_assumptions(Orvane *orvane,
                                                   size_t *size) {
  thread_local std::vector<orvane_term_t *> buf;
  ORVANE_C_TRY
  const char *sig =
      "orvane_term_t* const* orvane_get_unsat_assumptions(Orvane*, size_t*)";
  ORVANE_C_CHECK_NOT_NULL(orvane);
  ORVANE_C_CHECK_NOT_NULL(size);
  return export_terms(orvane->d_tm, orvane->d_orvane->get_unsat_assumptions(),
                      buf, size);
  ORVANE_C_CATCH
  return nullptr;
}

orvane_term_t *const *orvane_get_unsat_core(Orvane *orvane, size_t *size) {
  thread_local std::vector<orvane_term_t *> buf;
  ORVANE_C_TRY
  const char *sig =
      "orvane_term_t* const* orvane_get_unsat_core(Orvane*, size_t*)";
  ORVANE_C_CHECK_NOT_NULL(orvane);
  ORVANE_C_CHECK_NOT_NULL(size);
  return export_terms(orvane->d_tm, orvane->d_orvane->get_unsat_core(), buf,
                      size);
  ORVANE_C_CATCH
  return nullptr;
}

orvane_term_t *const *orvane_get_assertions(Orvane *orvane, size_t *size) {
  thread_local std::vector<orvane_term_t *> buf;
  ORVANE_C_TRY
  const char *sig =
      "orvane_term_t* const* orvane_get_assertions(Orvane*, size_t*)";
  ORVANE_C_CHECK_NOT_NULL(orvane);
  ORVANE_C_CHECK_NOT_NULL(size);
  return export_terms(orvane->d_tm, orvane->d_orvane->get_assertions(), buf,
                      size);
  ORVANE_C_CATCH
  return nullptr;
}

// Works on the solver's own state and returns nothing; orvane_simplify_term is the one that hands
// back a simplified term.
void orvane_simplify(Orvane *orvane) {
  ORVANE_C_TRY
  const char *sig = "void orvane_simplify(Orvane*)";
  ORVANE_C_CHECK_NOT_NULL(orvane);
  orvane->d_orvane->simplify();
  ORVANE_C_CATCH
}

orvane_term_t *orvane_simplify_term(Orvane *orvane, OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "orvane_term_t* orvane_simplify_term(Orvane*, OrvaneTerm)";
  ORVANE_C_CHECK_NOT_NULL(orvane);
  ORVANE_C_CHECK_TERM(term);
  // The solver returns a C++ term, which the solver's term manager turns into the handle that C
  // callers can hold.
  return orvane->d_tm->export_term(orvane->d_orvane->simplify(term->d_term));
  ORVANE_C_CATCH
  return nullptr;
}

orvane_term_t *orvane_get_value(Orvane *orvane, OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "orvane_term_t* orvane_get_value(Orvane*, OrvaneTerm)";
  ORVANE_C_CHECK_NOT_NULL(orvane);
  ORVANE_C_CHECK_TERM(term);
  return orvane->d_tm->export_term(orvane->d_orvane->get_value(term->d_term));
  ORVANE_C_CATCH
  return nullptr;
}

void orvane_get_statistics(Orvane *orvane,
                           const char ***keys,
                           const char ***values,
                           size_t *size) {
  // The two vectors hold bare pointers and own no characters, so the strings need a home that
  // outlives the call. All three containers are therefore thread-local, and a later call on the
  // same thread reuses them.
  thread_local std::map<std::string, std::string> map;
  thread_local std::vector<const char *> key_buf;
  thread_local std::vector<const char *> value_buf;
  ORVANE_C_TRY
  const char *sig =
      "void orvane_get_statistics(Orvane*, const char***, const char***, "
      "size_t*)";
  ORVANE_C_CHECK_NOT_NULL(orvane);
  ORVANE_C_CHECK_NOT_NULL(keys);
  ORVANE_C_CHECK_NOT_NULL(values);
  ORVANE_C_CHECK_NOT_NULL(size);
  fill_statistics(orvane->d_orvane->statistics(), map, key_buf, value_buf, keys,
                  values, size);
  ORVANE_C_CATCH
}

orvane_term_t *orvane_get_interpolant(Orvane *orvane,
                                      uint32_t size,
                                      orvane_term_t *A[]) {
  ORVANE_C_TRY
  const char *sig =
      "orvane_term_t* orvane_get_interpolant(Orvane*, uint32_t, "
      "orvane_term_t**)";
  ORVANE_C_CHECK_NOT_NULL(orvane);
  ORVANE_C_CHECK_NOT_NULL(A);
  std::vector<orvane::Term> terms = checked_terms(sig, size, A);
  return orvane->d_tm->export_term(orvane->d_orvane->get_interpolant(terms));
  ORVANE_C_CATCH
  return nullptr;
}

// `psizes[i]` is the length of `partitions[i]`: with `size` 2 and `psizes` {2, 1}, the first group
// has two terms and the second one. With `size` 0 the loop is skipped and the solver gets an empty
// list, but both arrays must still be non-null.
orvane_term_t **orvane_get_interpolants(Orvane *orvane,
                                        uint32_t size,
                                        uint32_t *psizes,
                                        orvane_term_t **partitions[],
                                        size_t *res_size) {
  thread_local std::vector<orvane_term_t *> buf;
  ORVANE_C_TRY
  const char *sig =
      "orvane_term_t** orvane_get_interpolants(Orvane*, uint32_t, uint32_t*, "
      "orvane_term_t***, size_t*)";
  ORVANE_C_CHECK_NOT_NULL(orvane);
  ORVANE_C_CHECK_NOT_NULL(psizes);
  ORVANE_C_CHECK_NOT_NULL(partitions);
  std::vector<std::vector<orvane::Term>> parts;
  for (uint32_t i = 0; i < size; ++i) {
    ORVANE_C_CHECK_NOT_NULL(partitions[i]);
    parts.push_back(checked_terms(sig, psizes[i], partitions[i]));
  }
  // Checked before the solver is asked, so a null `res_size` is refused without first computing
  // interpolants.
  ORVANE_C_CHECK_NOT_NULL(res_size);
  std::vector<orvane::Term> res = orvane->d_orvane->get_interpolants(parts);
  return export_terms(orvane->d_tm, res, buf, res_size);
  ORVANE_C_CATCH
  return nullptr;
}

void orvane_print_formula(Orvane *orvane,
                          const char *format,
                          FILE *file,
                          uint8_t base) {
  ORVANE_C_TRY
  const char *sig =
      "void orvane_print_formula(Orvane*, const char*, FILE*, uint8_t)";
  ORVANE_C_CHECK_NOT_NULL(orvane);
  ORVANE_C_CHECK_NOT_NULL(format);
  ORVANE_C_CHECK_NOT_NULL(file);
  std::stringstream ss;
  // The format is a setting of the stream, so it has to go in before anything is printed; a value
  // written earlier would not follow `base`.
  ss << orvane::set_bv_format(base);
  orvane->d_orvane->print_formula(ss, format);
  // The C++ side prints to a stream while the caller has a FILE, so the text is gathered first. If
  // printing throws, nothing has reached the file.
  write_to_file(ss.str(), file);
  ORVANE_C_CATCH
}

void orvane_print_unsat_core(Orvane *orvane,
                             const char *format,
                             FILE *file,
                             uint8_t base) {
  ORVANE_C_TRY
  const char *sig =
      "void orvane_print_unsat_core(Orvane*, const char*, FILE*, uint8_t)";
  ORVANE_C_CHECK_NOT_NULL(orvane);
  ORVANE_C_CHECK_NOT_NULL(format);
  ORVANE_C_CHECK_NOT_NULL(file);
  std::stringstream ss;
  ss << orvane::set_bv_format(base);
  orvane->d_orvane->print_unsat_core(ss, format);
  write_to_file(ss.str(), file);
  ORVANE_C_CATCH
}

// Needs no solver, only the sort handle.
void orvane_sort_print(OrvaneSort sort, FILE *file) {
  ORVANE_C_TRY
  const char *sig = "void orvane_sort_print(OrvaneSort, FILE*)";
  ORVANE_C_CHECK_SORT(sort);
  ORVANE_C_CHECK_NOT_NULL(file);
  std::stringstream ss;
  ss << sort->d_sort;
  write_to_file(ss.str(), file);
  ORVANE_C_CATCH
}

// Leaves the stream's bit-vector format untouched; orvane_term_print_fmt is the variant that takes
// a base.
void orvane_term_print(OrvaneTerm term, FILE *file) {
  ORVANE_C_TRY
  const char *sig = "void orvane_term_print(OrvaneTerm, FILE*)";
  ORVANE_C_CHECK_TERM(term);
  ORVANE_C_CHECK_NOT_NULL(file);
  std::stringstream ss;
  ss << term->d_term;
  write_to_file(ss.str(), file);
  ORVANE_C_CATCH
}

void orvane_term_print_fmt(OrvaneTerm term, FILE *file, uint8_t base) {
  ORVANE_C_TRY
  const char *sig = "void orvane_term_print_fmt(OrvaneTerm, FILE*, uint8_t)";
  ORVANE_C_CHECK_TERM(term);
  ORVANE_C_CHECK_NOT_NULL(file);
  std::stringstream ss;
  // The order within the chain matters: the format is applied to the stream first, then the term
  // is printed under it.
  ss << orvane::set_bv_format(base) << term->d_term;
  write_to_file(ss.str(), file);
  ORVANE_C_CATCH
}
}
