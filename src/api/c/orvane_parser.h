#ifndef ORVANE_API_C_ORVANE_PARSER_H_INCLUDED
#define ORVANE_API_C_ORVANE_PARSER_H_INCLUDED

#include <fstream>
#include <memory>
#include <string>

#include "api/c/c_terminator.h"
#include "api/c/orvane.h"
#include "api/c/orvane_term_manager.h"
#include "orvane/c/orvane.h"
#include "orvane/parser.h"

/** A parser of the C interface. */
struct OrvaneParser {
  /** Ends everything in the reverse order of use: the solver polls the
   * terminators and writes to the output file. */
  ~OrvaneParser();

  std::unique_ptr<orvane::parser::Parser> d_parser;
  /** The text of the last failed parse. */
  std::string d_error_msg;
  /** The record of the parser's solver, made on the first request. */
  std::unique_ptr<Orvane> d_orvane;
  OrvaneTermManager *d_tm = nullptr;
  std::unique_ptr<CTerminator> d_terminator;
  std::ofstream d_outfile;
};

#endif
