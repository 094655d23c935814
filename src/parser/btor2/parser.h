#ifndef VEXA_PARSER_BTOR2_PARSER_H_INCLUDED
#define VEXA_PARSER_BTOR2_PARSER_H_INCLUDED

#include <cstdint>
#include <iostream>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "orvane/kind.h"
#include "parser/btor2/lexer.h"
#include "parser/parser.h"
#include "util/statistics.h"

namespace vexa::parser::btor2 {

/**
 * The BTOR2 parser: reads the combinational subset line by line into the
 * solver, then checks each bad property on its own against the constraints
 * and prints the answers and, on request, the values of the inputs.
 */
class Parser : public vexa::parser::Parser {
 public:
  /** The kind of line that parse_line() read. */
  enum class ParsedKind { OTHER = 0, SORT = 1, TERM = 2 };

  /** Counter and timer of the parser; not reported by statistics(). */
  struct Statistics {
    Statistics();
    util::Statistics d_stats;
    uint64_t &num_lines;
    util::TimerStatistic &time_parse;
  };

  Parser(orvane::TermManager &tm,
         orvane::Options &options,
         std::ostream *out = &std::cout);
  /** Always throws Unsupported: a caller's SAT solver cannot be used. */
  Parser(orvane::TermManager &tm,
         orvane::SatSolverFactory *sat_factory,
         orvane::Options &options,
         std::ostream *out = &std::cout);
  ~Parser() override;

  bool parse(const std::string &input,
             bool parse_only = false,
             bool parse_file = true) override;
  bool parse(const std::string &infile_name,
             std::istream &input,
             bool parse_only = false) override;
  bool parse_term(const std::string &input, orvane::Term &res) override;
  bool parse_sort(const std::string &input, orvane::Sort &res) override;
  std::vector<orvane::Sort> get_declared_sorts() const override { return {}; }
  /** The named inputs. */
  std::vector<orvane::Term> get_declared_funs() const override;

 private:
  /** Largest line id, and largest absolute value of an operand id. */
  static constexpr int64_t s_max_id = 2147483647;

  void reset() { d_done = false; }

  /** Reads the one line of `input`, as parse_term and parse_sort take it. */
  bool parse_string_line(const std::string &input,
                         ParsedKind &kind,
                         int64_t &id);
  /**
   * Reads one line; at the end of input sets d_done and writes nothing.
   * What the term manager refuses is a located error at the line's keyword.
   */
  bool parse_line(ParsedKind *kind, int64_t *line_id);
  bool read_line(ParsedKind *kind, int64_t *line_id);
  bool parse_sort(int64_t line_id);
  /** Reads the id of a declared sort. */
  bool parse_sort_id(int64_t &sid, orvane::Sort &res);
  /** Reads an operand id; a negative id gives the negation. */
  bool parse_term(orvane::Term &res);
  bool parse_number(bool allow_negative,
                    int64_t &res,
                    bool have_token = false,
                    Token token = Token::INVALID);
  /** The symbol after a line's operands; null when the line ends first. */
  const char *parse_opt_symbol();

  /** Reads the operand and converts it with bool_term_to_bv1; it must
   * then be a bit-vector. */
  bool parse_bv_operand(orvane::Term &res);
  /** Reads the operand and converts it with bv1_term_to_bool. */
  bool parse_bool_operand(orvane::Term &res, bool must_be_bool);
  /** Reads a bad-property or constraint condition: one bit wide. */
  bool parse_condition(orvane::Term &res);
  /** The operands and term of an operator line of sort `sort`. */
  bool parse_operator(Token op,
                      int64_t line_id,
                      int64_t sid,
                      const orvane::Sort &sort,
                      const Lexer::Coordinate &sid_coo,
                      orvane::Term &res);
  bool parse_constant(Token op,
                      const orvane::Sort &sort,
                      const Lexer::Coordinate &sid_coo,
                      orvane::Term &res);

  orvane::Term bool_term_to_bv1(const orvane::Term &term);
  orvane::Term bv1_term_to_bool(const orvane::Term &term);

  bool error(const std::string &msg,
             const std::optional<Lexer::Coordinate> &coo = std::nullopt);
  bool error_invalid();
  bool error_eof();

  /** The answers for the constraints alone or for each bad property. */
  bool check();
  bool print_model();

  std::unordered_map<int64_t, orvane::Sort> d_sort_map;
  std::unordered_map<int64_t, orvane::Term> d_term_map;
  std::vector<std::pair<int64_t, orvane::Term>> d_inputs;
  orvane::Term d_bv1_one;
  orvane::Term d_bv1_zero;
  std::unique_ptr<Lexer> d_lexer;
  bool d_parse_only = false;
  /** Where the keyword of the line being read starts. */
  Lexer::Coordinate d_keyword_coo{};
  std::vector<std::tuple<orvane::Term, int64_t, std::string>> d_bad_properties;
  Statistics d_statistics;
};

}  // namespace vexa::parser::btor2

#endif
