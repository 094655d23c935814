/*
 * Implements the public parser interface as a thin layer over a language parser held in d_parser.
 * The constructors obtain that parser from make_parser, which picks the SMT-LIB or BTOR2
 * implementation by language name. Parse calls check their arguments, forward them, and turn a
 * false result into an Exception carrying the parser's error message; the remaining methods mostly
 * pass straight through.
 */
#include "api/cpp/checks.h"
#include "orvane/parser.h"
#include "parser/btor2/parser.h"
#include "parser/parser.h"
#include "parser/smt2/parser.h"

// For entry points without a result.
#define ORVANE_PARSER_CHECK(sig, cond, ...)    \
  do {                                         \
    if (!(cond)) {                             \
      ORVANE_CHECK_STREAM(sig) << __VA_ARGS__; \
      return;                                  \
    }                                          \
  } while (0)

namespace orvane::parser {

Exception::Exception(const std::string &msg) : orvane::Exception(msg) {}

Exception::Exception(const std::stringstream &stream)
    : orvane::Exception(stream.str()) {}

Exception::~Exception() = default;

namespace {

/** The language parser, or null after a failed check. */
std::unique_ptr<vexa::parser::Parser> make_parser(const char *sig,
                                                  TermManager &tm,
                                                  SatSolverFactory *sat_factory,
                                                  Options &options,
                                                  const std::string &language,
                                                  std::ostream *out) {
  ORVANE_CHECK_SIG(sig, language == "smt2" || language == "btor2",
                   "invalid input language, expected 'smt2' or 'btor2'");
  // Tested before a parser is built, because both implementations are handed this pointer.
  ORVANE_CHECK_SIG(sig, out != nullptr, "expected non-null object");
  std::unique_ptr<vexa::parser::Parser> res;
  if (language == "smt2") {
    // Takes the factory even when it is null, so one call serves both public constructors; the
    // BTOR2 parser has a separate constructor for each case.
    res = std::make_unique<vexa::parser::smt2::Parser>(tm, sat_factory, options,
                                                       out);
  } else if (sat_factory != nullptr) {
    // Refuses the factory.
    res = std::make_unique<vexa::parser::btor2::Parser>(tm, sat_factory,
                                                        options, out);
  } else {
    res = std::make_unique<vexa::parser::btor2::Parser>(tm, options, out);
  }
  // A constructor can leave an error message instead of throwing, so the message is tested before
  // the parser is handed out.
  ORVANE_CHECK_SIG(sig, res->error_msg().empty(), res->error_msg());
  return res;
}

}  // namespace

// The null factory makes make_parser choose the BTOR2 constructor without a factory when the
// language is "btor2".
Parser::Parser(TermManager &tm,
               Options &options,
               const std::string &language,
               std::ostream *out)
    : d_parser(make_parser("orvane::parser::Parser::Parser(orvane::"
                           "TermManager&, orvane::Options&, const string&, "
                           "std::ostream*)",
                           tm,
                           nullptr,
                           options,
                           language,
                           out)) {}

// Only the factory's address is passed on, and nothing here takes ownership of it. With "btor2"
// this ends in the Unsupported exception of that parser's constructor.
Parser::Parser(TermManager &tm,
               SatSolverFactory &sat_factory,
               Options &options,
               const std::string &language,
               std::ostream *out)
    : d_parser(make_parser("orvane::parser::Parser::Parser(orvane::"
                           "TermManager&, orvane::SatSolverFactory&, "
                           "orvane::Options&, const string&, std::ostream*)",
                           tm,
                           &sat_factory,
                           options,
                           language,
                           out)) {}

// Defined where the language parser's type is complete, as deleting an object through a unique_ptr
// requires.
Parser::~Parser() = default;

// Empty input is rejected whatever parse_file says, before the language parser is reached.
void Parser::parse(const std::string &input, bool parse_only, bool parse_file) {
  ORVANE_PARSER_CHECK(
      "void orvane::parser::Parser::parse(const string&, bool, bool)",
      !input.empty(), "argument 'input' must not be an empty string");
  if (!d_parser->parse(input, parse_only, parse_file)) {
    throw Exception(d_parser->error_msg());
  }
}

void Parser::parse(const std::string &infile_name,
                   std::istream &input,
                   bool parse_only) {
  const char *sig =
      "void orvane::parser::Parser::parse(const string&, std::istream&, bool)";
  ORVANE_PARSER_CHECK(sig, !infile_name.empty(),
                      "argument 'infile_name' must not be an empty string");
  // A stream with just eofbit set passes, since fail() reports failbit and badbit but not end of
  // input.
  ORVANE_PARSER_CHECK(sig, !input.fail() && !input.bad(),
                      "invalid input stream");
  if (!d_parser->parse(infile_name, input, parse_only)) {
    throw Exception(d_parser->error_msg());
  }
}

// For BTOR2, the input is a single line, read by the same line reader as a whole file.
Term Parser::parse_term(const std::string &input) {
  ORVANE_CHECK_SIG(
      "orvane::Term orvane::parser::Parser::parse_term(const "
      "string&)",
      !input.empty(), "argument 'input' must not be an empty string");
  // Filled through the reference argument and returned only after success; on failure the
  // exception leaves and the caller gets no term.
  Term res;
  if (!d_parser->parse_term(input, res)) {
    throw Exception(d_parser->error_msg());
  }
  return res;
}

Sort Parser::parse_sort(const std::string &input) {
  ORVANE_CHECK_SIG(
      "orvane::Sort orvane::parser::Parser::parse_sort(const "
      "string&)",
      !input.empty(), "argument 'input' must not be an empty string");
  Sort res;
  if (!d_parser->parse_sort(input, res)) {
    throw Exception(d_parser->error_msg());
  }
  return res;
}

void Parser::configure_terminator(Terminator *terminator) {
  d_parser->configure_terminator(terminator);
}

void Parser::configure_auto_print_model(bool value) {
  d_parser->configure_auto_print_model(value);
}

// Always empty for BTOR2, whose parser does not report its sort lines here.
std::vector<Sort> Parser::get_declared_sorts() const {
  return d_parser->get_declared_sorts();
}

// For BTOR2 these are the inputs that have a name; unnamed ones are left out.
std::vector<Term> Parser::get_declared_funs() const {
  return d_parser->get_declared_funs();
}

std::map<std::string, std::string> Parser::statistics() const {
  return d_parser->statistics();
}

std::ostream *Parser::diagnostic_output_stream() {
  return d_parser->diagnostic_output_stream();
}

std::shared_ptr<Orvane> Parser::orvane() {
  // The solver instance may not exist yet, so a null pointer is reported as an error rather than
  // returned.
  ORVANE_CHECK_SIG(
      "std::shared_ptr<orvane::Orvane> orvane::parser::Parser::orvane()",
      d_parser->orvane() != nullptr, "Orvane instance not yet initialized");
  return d_parser->orvane();
}

}  // namespace orvane::parser
