// Parsers of SMT-LIB v2 and BTOR2 input.

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "api/c/buffers.h"
#include "api/c/checks.h"
#include "api/c/orvane_options.h"
#include "api/c/orvane_parser.h"
#include "orvane/set_bv_format.h"

namespace {

/** Keeps the text of a failed parse and points `error_msg` at it; a failure
 * without text must not look like success. */
void set_error(OrvaneParser *parser,
               const std::string &msg,
               const char **error_msg) {
  // Copied into the parser because the text of the exception goes away with it, and c_str() is
  // taken after the assignment, which may move the characters. The next failed parse replaces the
  // text, so an earlier error_msg pointer must not be read after that.
  parser->d_error_msg = msg.empty() ? "unknown parse error" : msg;
  *error_msg = parser->d_error_msg.c_str();
}

}  // namespace

extern "C" {

// The record is built inside a unique_ptr, so an exception from a later step, such as the Parser
// constructor, frees it and closes the output file. The caller owns the returned parser and ends
// it with orvane_parser_delete.
OrvaneParser *orvane_parser_new(OrvaneTermManager *tm,
                                OrvaneOptions *options,
                                const char *language,
                                uint8_t base,
                                const char *outfile_name) {
  ORVANE_C_TRY
  const char *sig =
      "OrvaneParser* orvane_parser_new(OrvaneTermManager*, OrvaneOptions*, "
      "const char*, uint8_t, const char*)";
  ORVANE_C_CHECK_NOT_NULL(tm);
  ORVANE_C_CHECK_NOT_NULL(options);
  ORVANE_C_CHECK_NOT_NULL(language);
  ORVANE_C_CHECK_NOT_NULL(outfile_name);
  auto res = std::make_unique<OrvaneParser>();
  // Borrowed, not owned: later calls export terms and sorts through this pointer, so the term
  // manager must outlive the parser.
  res->d_tm = tm;
  std::ostream *out = &std::cout;
  // Any name other than "<stdout>" is taken as a path, and an existing file there is emptied.
  if (std::strcmp(outfile_name, "<stdout>") != 0) {
    res->d_outfile.open(outfile_name, std::ios::out | std::ios::trunc);
    ORVANE_C_CHECK(res->d_outfile.is_open(),
                   "failed to open output file '" << outfile_name << "'");
    out = &res->d_outfile;
  }
  *out << orvane::set_bv_format(base);
  // `out` points at std::cout or at d_outfile inside the heap record. Releasing the unique_ptr
  // does not move the record, so the address given to the parser stays good.
  res->d_parser = std::make_unique<orvane::parser::Parser>(
      tm->d_tm, options->d_options, language, out);
  return res.release();
  ORVANE_C_CATCH
  return nullptr;
}

// The record returned by orvane_parser_get_orvane and the text returned by
// orvane_parser_get_error_msg belong to the parser and go with it; neither pointer may be used
// afterwards.
void orvane_parser_delete(OrvaneParser *parser) {
  ORVANE_C_TRY
  const char *sig = "void orvane_parser_delete(OrvaneParser*)";
  ORVANE_C_CHECK_NOT_NULL(parser);
  delete parser;
  ORVANE_C_CATCH
}

// d_parser needs no test of its own: orvane_parser_new sets it before it hands out the record.
void orvane_parser_configure_auto_print_model(OrvaneParser *parser,
                                              bool value) {
  ORVANE_C_TRY
  const char *sig =
      "void orvane_parser_configure_auto_print_model(OrvaneParser*, bool)";
  ORVANE_C_CHECK_NOT_NULL(parser);
  parser->d_parser->configure_auto_print_model(value);
  ORVANE_C_CATCH
}

// `fun` must not be null, so this call can replace a callback but not remove it. `state` may be
// null and is handed to CTerminator as it is. The parser owns the terminator, while `state` stays
// the caller's.
void orvane_parser_set_termination_callback(OrvaneParser *parser,
                                            int32_t (*fun)(void *),
                                            void *state) {
  ORVANE_C_TRY
  const char *sig =
      "void orvane_parser_set_termination_callback(OrvaneParser*, int32_t "
      "(*)(void*), void*)";
  ORVANE_C_CHECK_NOT_NULL(parser);
  ORVANE_C_CHECK_NOT_NULL(fun);
  auto terminator = std::make_unique<CTerminator>(fun, state);
  // Installed before the previous one goes, so that a failure leaves no
  // freed terminator in the solver.
  parser->d_parser->configure_terminator(terminator.get());
  // Assigning frees the previous terminator, which the solver no longer refers to once the new one
  // is installed.
  parser->d_terminator = std::move(terminator);
  ORVANE_C_CATCH
}

// Null means that no callback was set, that it was set with a null state, or that the call failed.
void *orvane_parser_get_termination_callback_state(OrvaneParser *parser) {
  ORVANE_C_TRY
  const char *sig =
      "void* orvane_parser_get_termination_callback_state(OrvaneParser*)";
  ORVANE_C_CHECK_NOT_NULL(parser);
  return parser->d_terminator ? parser->d_terminator->state() : nullptr;
  ORVANE_C_CATCH
  return nullptr;
}

// A parse error is a normal result: it is caught here and reported through *error_msg, where null
// means success. A failed argument check comes before the inner try and leaves *error_msg as it
// was.
void orvane_parser_parse(OrvaneParser *parser,
                         const char *input,
                         bool parse_only,
                         bool parse_file,
                         const char **error_msg) {
  ORVANE_C_TRY
  const char *sig =
      "void orvane_parser_parse(OrvaneParser*, const char*, bool, bool, const "
      "char**)";
  ORVANE_C_CHECK_NOT_NULL(parser);
  ORVANE_C_CHECK_NOT_NULL(input);
  ORVANE_C_CHECK_NOT_NULL(error_msg);
  try {
    parser->d_parser->parse(input, parse_only, parse_file);
    *error_msg = nullptr;
  } catch (const orvane::Exception &e) {
    set_error(parser, e.msg(), error_msg);
  }
  ORVANE_C_CATCH
}

// Reports errors as orvane_parser_parse does, with a null result beside the message. The term
// handle comes from the term manager given to orvane_parser_new, not from the parser.
orvane_term_t *orvane_parser_parse_term(OrvaneParser *parser,
                                        const char *input,
                                        const char **error_msg) {
  ORVANE_C_TRY
  const char *sig =
      "orvane_term_t* orvane_parser_parse_term(OrvaneParser*, const char*, "
      "const char**)";
  ORVANE_C_CHECK_NOT_NULL(parser);
  ORVANE_C_CHECK_NOT_NULL(input);
  ORVANE_C_CHECK_NOT_NULL(error_msg);
  try {
    orvane::Term term = parser->d_parser->parse_term(input);
    // Exported before *error_msg is cleared, so that an orvane::Exception raised by the export is
    // also reported as an error and not as success.
    orvane_term_t *res = parser->d_tm->export_term(term);
    *error_msg = nullptr;
    return res;
  } catch (const orvane::Exception &e) {
    set_error(parser, e.msg(), error_msg);
  }
  ORVANE_C_CATCH
  return nullptr;
}

// On success the result is a handle from the parser's term manager and *error_msg is null, which
// is set after the export has worked.
orvane_sort_t *orvane_parser_parse_sort(OrvaneParser *parser,
                                        const char *input,
                                        const char **error_msg) {
  ORVANE_C_TRY
  const char *sig =
      "orvane_sort_t* orvane_parser_parse_sort(OrvaneParser*, const char*, "
      "const char**)";
  ORVANE_C_CHECK_NOT_NULL(parser);
  ORVANE_C_CHECK_NOT_NULL(input);
  ORVANE_C_CHECK_NOT_NULL(error_msg);
  try {
    orvane::Sort sort = parser->d_parser->parse_sort(input);
    orvane_sort_t *res = parser->d_tm->export_sort(sort);
    *error_msg = nullptr;
    return res;
  } catch (const orvane::parser::Exception &e) {
    set_error(parser, e.msg(), error_msg);
  }
  ORVANE_C_CATCH
  return nullptr;
}

// Gives the text stored by the last failed parse. A later successful parse does not clear it, so
// use the error_msg of the parse call itself to tell success from failure.
const char *orvane_parser_get_error_msg(OrvaneParser *parser) {
  ORVANE_C_TRY
  const char *sig = "const char* orvane_parser_get_error_msg(OrvaneParser*)";
  ORVANE_C_CHECK_NOT_NULL(parser);
  return parser->d_error_msg.c_str();
  ORVANE_C_CATCH
  return nullptr;
}

// The parser keeps a single Orvane record, made on the first call and updated in place after a
// reset. A pointer obtained earlier therefore stays good and leads to the new solver. The parser
// owns it, so the caller must not delete it.
Orvane *orvane_parser_get_orvane(OrvaneParser *parser) {
  ORVANE_C_TRY
  const char *sig = "Orvane* orvane_parser_get_orvane(OrvaneParser*)";
  ORVANE_C_CHECK_NOT_NULL(parser);
  // Fails while the parser has no solver, also after a reset.
  std::shared_ptr<orvane::Orvane> solver = parser->d_parser->orvane();
  // Made on demand, because a solver may not exist yet when the parser is created.
  if (!parser->d_orvane) {
    parser->d_orvane = std::make_unique<Orvane>(solver, parser->d_tm);
  } else if (parser->d_orvane->d_orvane != solver.get()) {
    // A reset replaced the solver: the record follows the parser, with the
    // termination callback set on the record.
    if (parser->d_orvane->d_terminator) {
      // Done before the record changes: if this throws, the record still refers to its old solver,
      // and the next call tries the switch again.
      solver->configure_terminator(parser->d_orvane->d_terminator.get());
    }
    // d_shared keeps the solver alive while d_orvane is the plain pointer to it. The two must
    // change together, or the record would point at a solver it no longer holds.
    parser->d_orvane->d_shared = solver;
    parser->d_orvane->d_orvane = solver.get();
  }
  return parser->d_orvane.get();
  ORVANE_C_CATCH
  return nullptr;
}

// The array is built in a buffer that belongs to this function and thread, so read it before
// calling the function again on the same thread. The caller does not free it.
orvane_sort_t **orvane_parser_get_declared_sorts(OrvaneParser *parser,
                                                 size_t *size) {
  thread_local std::vector<orvane_sort_t *> buf;
  ORVANE_C_TRY
  const char *sig =
      "orvane_sort_t** orvane_parser_get_declared_sorts(OrvaneParser*, "
      "size_t*)";
  ORVANE_C_CHECK_NOT_NULL(parser);
  ORVANE_C_CHECK_NOT_NULL(size);
  return vexa::capi::export_sorts(
      parser->d_tm, parser->d_parser->get_declared_sorts(), buf, size);
  ORVANE_C_CATCH
  return nullptr;
}

orvane_term_t **orvane_parser_get_declared_funs(OrvaneParser *parser,
                                                size_t *size) {
  // Separate from the buffer of orvane_parser_get_declared_sorts, so the results of both functions
  // can be held at the same time.
  thread_local std::vector<orvane_term_t *> buf;
  ORVANE_C_TRY
  const char *sig =
      "orvane_term_t** orvane_parser_get_declared_funs(OrvaneParser*, "
      "size_t*)";
  ORVANE_C_CHECK_NOT_NULL(parser);
  ORVANE_C_CHECK_NOT_NULL(size);
  return vexa::capi::export_terms(
      parser->d_tm, parser->d_parser->get_declared_funs(), buf, size);
  ORVANE_C_CATCH
  return nullptr;
}

// The map holds the text and the two vectors hold the C pointers handed to the caller. All three
// outlive the call, but the next call on the same thread reuses them, so keys and values must be
// read or copied before that.
void orvane_parser_get_statistics(OrvaneParser *parser,
                                  const char ***keys,
                                  const char ***values,
                                  size_t *size) {
  thread_local std::map<std::string, std::string> map;
  thread_local std::vector<const char *> key_buf;
  thread_local std::vector<const char *> value_buf;
  ORVANE_C_TRY
  const char *sig =
      "void orvane_parser_get_statistics(OrvaneParser*, const char***, const "
      "char***, size_t*)";
  ORVANE_C_CHECK_NOT_NULL(parser);
  ORVANE_C_CHECK_NOT_NULL(keys);
  ORVANE_C_CHECK_NOT_NULL(values);
  ORVANE_C_CHECK_NOT_NULL(size);
  vexa::capi::fill_statistics(parser->d_parser->statistics(), map, key_buf,
                              value_buf, keys, values, size);
  ORVANE_C_CATCH
}
}
