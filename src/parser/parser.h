#ifndef VEXA_PARSER_PARSER_H_INCLUDED
#define VEXA_PARSER_PARSER_H_INCLUDED

#include <cstdint>
#include <fstream>
#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "orvane/options.h"
#include "orvane/orvane_solver.h"
#include "orvane/result.h"
#include "orvane/sat_solver_factory.h"
#include "orvane/sort.h"
#include "orvane/term.h"
#include "orvane/term_manager.h"
#include "orvane/terminator.h"
#include "parser/relay_terminator.h"
#include "util/logger.h"

namespace vexa::parser {

/**
 * The base of the language parsers. A language parser reads its input and
 * executes it against one solver, which it creates itself when it first
 * needs one. Bad input never throws: the operation returns false and keeps
 * one error text, after which every later parse of input is refused.
 */
class Parser {
 public:
  /** `sat_factory` may be null; `options` must outlive the parser. */
  Parser(orvane::TermManager &tm,
         orvane::SatSolverFactory *sat_factory,
         orvane::Options &options,
         std::ostream *out);
  virtual ~Parser();

  Parser(const Parser &) = delete;
  Parser &operator=(const Parser &) = delete;

  /**
   * Parses the text `input` (`parse_file` false), standard input (`input`
   * "<stdin>") or the file named `input`. With `parse_only` no
   * satisfiability checks run.
   */
  virtual bool parse(const std::string &input,
                     bool parse_only = false,
                     bool parse_file = true) = 0;
  /** Parses `input`, named `infile_name` in error texts. */
  virtual bool parse(const std::string &infile_name,
                     std::istream &input,
                     bool parse_only = false) = 0;
  /** Parses one term from a string; works also in the unsafe state. */
  virtual bool parse_term(const std::string &input, orvane::Term &res) = 0;
  /** Parses one sort from a string; works also in the unsafe state. */
  virtual bool parse_sort(const std::string &input, orvane::Sort &res) = 0;
  virtual std::vector<orvane::Sort> get_declared_sorts() const = 0;
  virtual std::vector<orvane::Term> get_declared_funs() const = 0;
  virtual std::map<std::string, std::string> statistics() const { return {}; }

  /** Installs the terminator (null removes it), at once in the solver if
   * it exists. */
  void configure_terminator(orvane::Terminator *terminator);
  void configure_auto_print_model(bool value) { d_auto_print_model = value; }

  /** The solver, null until the parser has created it. */
  const std::shared_ptr<orvane::Orvane> &orvane() const { return d_orvane; }
  /** The kept error text; non-empty means the parser is unsafe. */
  const std::string &error_msg() const { return d_error; }
  std::ostream *diagnostic_output_stream() { return d_err; }

  /** SMT-LIB's error response for `msg`; a double quote in it is doubled. */
  static std::string error_response(const std::string &msg);

 protected:
  /** Where an input comes from, for the buffering a parser chooses. */
  enum class InputKind { STRING, STDIN, FILE };

  /**
   * The shared part of slot 2: opens the input, calls prepare_input() and
   * parses it with slot 3.
   */
  bool parse_input(const std::string &input, bool parse_only, bool parse_file);
  /** Called by parse_input() right before slot 3. */
  virtual void prepare_input(InputKind kind) { (void)kind; }

  /** Creates the solver from the parser's options unless it exists. */
  void init_orvane();
  /** Lets go of the solver (reset); where others still hold it, it no
   * longer polls the parser's terminator. */
  void drop_orvane();

  /**
   * The detail of a failed argument check of the public interface, without
   * its frame "invalid call to '<signature>', ": the author of an input
   * knows no C++ signature. Other messages come back unchanged.
   */
  static std::string without_signature(const std::string &msg);

  /** The options that apply now: those of the solver once it exists. */
  const orvane::Options &options_in_force() const {
    return d_orvane ? d_solver_options : d_options;
  }

  /**
   * Empty when a bit-vector value of `width` bits fits the memory limit (or
   * there is none), else the text of the error that refuses it: such a value
   * could never be held, so it is refused before it is built.
   */
  std::string check_value_memory(uint64_t width) const;

  /** The caller's options; `reset` copies them back into d_options. */
  orvane::Options &d_user_options;
  /** The parser's own copy; set-option changes only this one. */
  orvane::Options d_options;
  /** The copy the solver was created from. */
  orvane::Options d_solver_options;
  orvane::TermManager &d_tm;
  orvane::SatSolverFactory *d_sat_factory;
  std::shared_ptr<orvane::Orvane> d_orvane;
  orvane::Terminator *d_terminator = nullptr;
  /** What d_orvane polls for d_terminator; it lives with the solver. */
  RelayTerminator *d_relay = nullptr;
  std::string d_infile_name;
  uint64_t d_log_level;
  uint64_t d_verbosity;
  util::Logger d_logger;
  /**
   * Files behind the output channels. Shared, since a solver made while the
   * diagnostic file is set writes to it for as long as the solver lives,
   * which may be longer than the parser.
   */
  std::shared_ptr<std::ofstream> d_outfile;
  std::ostream *d_out;
  std::shared_ptr<std::ofstream> d_errfile;
  std::ostream *d_err;
  orvane::Result d_status = orvane::Result::UNKNOWN;
  orvane::Result d_result = orvane::Result::UNKNOWN;
  bool d_auto_print_model = false;
  bool d_done = false;
  std::string d_error;
};

}  // namespace vexa::parser

#endif
