#ifndef ORVANE_PARSER_H_INCLUDED
#define ORVANE_PARSER_H_INCLUDED

#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "orvane/exception.h"
#include "orvane/options.h"
#include "orvane/orvane_solver.h"
#include "orvane/sat_solver_factory.h"
#include "orvane/sort.h"
#include "orvane/term.h"
#include "orvane/term_manager.h"
#include "orvane/terminator.h"

namespace vexa::parser {
class Parser;
}

namespace orvane::parser {

/** Bad input: the text is "<input>:<line>:<column>: <message>". */
class Exception : public orvane::Exception {
 public:
  explicit Exception(const std::string &msg);
  /** Takes the stream's current text. */
  explicit Exception(const std::stringstream &stream);
  ~Exception() override;
};

/**
 * Reads SMT-LIB v2 ("smt2") or BTOR2 ("btor2") input and executes it
 * against a solver that the parser creates itself when it first needs one.
 * After a parse error every later parse of input fails with "parser in
 * unsafe state after parse error"; parse_term() and parse_sort() still
 * work.
 */
class Parser {
 public:
  /** `options` and `tm` must outlive the parser; answers go to `out`. */
  Parser(TermManager &tm,
         Options &options,
         const std::string &language = "smt2",
         std::ostream *out = &std::cout);
  /** As above, with the caller's SAT solvers for the solver. */
  Parser(TermManager &tm,
         SatSolverFactory &sat_factory,
         Options &options,
         const std::string &language = "smt2",
         std::ostream *out = &std::cout);
  ~Parser();

  Parser(const Parser &) = delete;
  Parser &operator=(const Parser &) = delete;

  /**
   * Parses and executes the file named `input`, standard input when
   * `input` is "<stdin>", or with `parse_file` false the text `input`
   * itself. With `parse_only` no satisfiability check runs.
   */
  void parse(const std::string &input,
             bool parse_only = false,
             bool parse_file = true);
  /** Parses and executes `input`, named `infile_name` in error texts. */
  void parse(const std::string &infile_name,
             std::istream &input,
             bool parse_only = false);
  /** One term (or sort) of the current declarations, from a string. */
  Term parse_term(const std::string &input);
  Sort parse_sort(const std::string &input);

  /** Polled between commands and during checks; null removes it. */
  void configure_terminator(Terminator *terminator);
  /** Print the model after every sat answer. */
  void configure_auto_print_model(bool value);

  std::vector<Sort> get_declared_sorts() const;
  std::vector<Term> get_declared_funs() const;
  std::map<std::string, std::string> statistics() const;
  std::ostream *diagnostic_output_stream();
  /** The solver; fails while the parser has not created it yet. */
  std::shared_ptr<Orvane> orvane();

 private:
  std::unique_ptr<vexa::parser::Parser> d_parser;
};

}  // namespace orvane::parser

#endif
