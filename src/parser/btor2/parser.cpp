/*
 * Reads BTOR2 line by line, builds a sort, term, assertion or bad property from each line, and
 * then runs the satisfiability checks. read_line takes the id and keyword and hands the rest to
 * parse_sort or parse_operator, whose results are stored in d_sort_map and d_term_map. Operands
 * are looked up there, so a line can refer only to lines before it. Terms may be Boolean although
 * the format knows only bit-vectors and arrays; the operand helpers convert at each use. Failures
 * return false with a positioned message in d_error, which makes later stream parses refuse to
 * start.
 */
#include "parser/btor2/parser.h"

#include <new>
#include <sstream>

#include "bv/bitvector.h"
#include "orvane/enums.h"
#include "orvane/exception.h"
#include "orvane/option.h"
#include "util/number_string.h"
#include "util/timer.h"
#include "util/unsupported.h"

namespace vexa::parser::btor2 {

using orvane::Kind;
using orvane::Result;
using orvane::Sort;
using orvane::Term;

namespace {

/** Pops the level a bad property pushed, however its check ends. */
class PopGuard {
 public:
  // Construct it right after push(); if push() itself throws, there is no guard and nothing is
  // popped.
  explicit PopGuard(orvane::Orvane &solver) : d_solver(solver) {}
  PopGuard(const PopGuard &) = delete;
  PopGuard &operator=(const PopGuard &) = delete;
  ~PopGuard() {
    // An exception leaving a destructor would end the program, so it is swallowed here.
    try {
      d_solver.pop();
    } catch (...) {
      // Already unwinding from the solver's own exception.
    }
  }

 private:
  orvane::Orvane &d_solver;
};

/** The white space of the C locale's isspace, line feed aside. */
bool is_blank(int32_t ch) {
  return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\v' || ch == '\f';
}

/**
 * The signed 64-bit number at the start of `s`: an optional '-' and the
 * digits up to the first other character. False without digits or beyond
 * the 64-bit range.
 */
bool read_int64_prefix(const char *s, int64_t &res) {
  // A lone "-" or an empty text has no digit after the sign and is refused, while "12-3" yields
  // 12.
  bool neg = *s == '-';
  const char *p = neg ? s + 1 : s;
  if (*p < '0' || *p > '9') {
    return false;
  }
  // The magnitude, with room for the magnitude of the smallest value.
  const uint64_t limit = neg ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  uint64_t mag = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    uint64_t digit = static_cast<uint64_t>(*p - '0');
    // Tests for overflow before multiplying. For 9223372036854775808 the last step has mag
    // 922337203685477580 and digit 8: without a sign the bound is (limit - 8) / 10 =
    // 922337203685477579, so it is refused; with a minus sign the limit is one higher, the bound
    // is 922337203685477580, and it passes.
    if (mag > (limit - digit) / 10) {
      return false;
    }
    mag = mag * 10 + digit;
  }
  // Negates in unsigned arithmetic, where the magnitude 2^63 cannot overflow.
  res = neg ? static_cast<int64_t>(~mag + 1) : static_cast<int64_t>(mag);
  return true;
}

/** The magnitude of `v` as text, also for the smallest 64-bit value. */
std::string abs_str(int64_t v) {
  uint64_t mag = static_cast<uint64_t>(v);
  if (v < 0) {
    // Negating the signed value would overflow for the smallest one; unsigned negation gives
    // 9223372036854775808.
    mag = ~mag + 1;
  }
  return std::to_string(mag);
}

}  // namespace

Parser::Statistics::Statistics()
    : num_lines(d_stats.new_stat<uint64_t>("parser::btor2:num_lines")),
      time_parse(
          d_stats.new_stat<util::TimerStatistic>("parser::btor2::time_parse")) {
}

/* --- Construction -------------------------------------------------------- */

Parser::Parser(orvane::TermManager &tm,
               orvane::Options &options,
               std::ostream *out)
    : vexa::parser::Parser(tm, nullptr, options, out),
      d_lexer(std::make_unique<Lexer>()) {
  init_orvane();
  // These two constants are built once and shared by the conversions between Boolean terms and
  // bit-vectors of size 1.
  Sort bv1 = d_tm.mk_bv_sort(1);
  d_bv1_one = d_tm.mk_bv_one(bv1);
  d_bv1_zero = d_tm.mk_bv_zero(bv1);
}

// Always throws. The base class and the lexer are already built by then and are destroyed again as
// the exception leaves.
Parser::Parser(orvane::TermManager &tm,
               orvane::SatSolverFactory *sat_factory,
               orvane::Options &options,
               std::ostream *out)
    : vexa::parser::Parser(tm, sat_factory, options, out),
      d_lexer(std::make_unique<Lexer>()) {
  throw Unsupported("C bindings for external SAT solver factory not supported");
}

Parser::~Parser() = default;

/* --- Entry points -------------------------------------------------------- */

bool Parser::parse(const std::string &input, bool parse_only, bool parse_file) {
  reset();
  return parse_input(input, parse_only, parse_file);
}

// Parses a whole stream and, unless parse_only is set, checks the result. It does not call
// reset(), so sorts and terms from earlier calls can still be referred to.
bool Parser::parse(const std::string &infile_name,
                   std::istream &input,
                   bool parse_only) {
  d_done = false;
  d_parse_only = parse_only;
  util::Timer timer(d_statistics.time_parse);
  if (d_logger.is_log_enabled(2)) {
    d_logger.log(2).stream() << "parse " << infile_name;
  }
  d_infile_name = infile_name;
  d_lexer->init(&input);
  // An earlier error blocks this call before a character is read. The lexer is detached so that it
  // keeps no pointer to the caller's stream.
  if (!d_error.empty()) {
    d_lexer->init(nullptr);
    d_error = "parser in unsafe state after parse error";
    return false;
  }

  // The line statistic runs on across calls, so the message below reports the difference.
  const uint64_t lines_before = d_statistics.num_lines;
  bool ok = true;
  // The terminator is asked between lines only, so a line that has been started is finished.
  while (!d_done && !(d_terminator != nullptr && d_terminator->terminate())) {
    try {
      ok = parse_line(nullptr, nullptr);
    } catch (const std::bad_alloc &) {
      // A term too large for the memory left: refused on its line.
      ok = error("out of memory");
    }
    if (!ok) {
      break;
    }
    // Reaching the end of input sets d_done without having read a line, so that round is not
    // counted.
    if (!d_done) {
      d_statistics.num_lines += 1;
    }
  }
  d_lexer->init(nullptr);

  if (d_logger.is_msg_enabled(1)) {
    d_logger.msg(1).stream()
        << "parsed " << d_statistics.num_lines - lines_before << " lines in "
        << static_cast<double>(d_statistics.time_parse.elapsed()) / 1000
        << " seconds";
  }
  if (!ok || !d_error.empty()) {
    return false;
  }
  // Constraints were already asserted while parsing; parse_only skips just the checks.
  if (d_parse_only) {
    return true;
  }
  return check();
}

// Parses a single line from text and reports what it defined. The defaults OTHER and -1 remain
// when the text holds no line at all, which is how the callers recognize empty input.
bool Parser::parse_string_line(const std::string &input,
                               ParsedKind &kind,
                               int64_t &id) {
  reset();
  d_infile_name = "<string>";
  std::istringstream in(input);
  d_lexer->init(&in);
  kind = ParsedKind::OTHER;
  id = -1;
  bool ok = parse_line(&kind, &id);
  // The stream is local to this function, so the lexer must let go of it before the return.
  d_lexer->init(nullptr);
  return ok;
}

// Expects a full line with its id, such as "5 add 1 2 3", and the line stays defined afterwards. A
// bad or constraint line parses but is refused here, because it yields no term.
bool Parser::parse_term(const std::string &input, Term &res) {
  ParsedKind kind;
  int64_t id;
  if (!parse_string_line(input, kind, id)) {
    return false;
  }
  if (id < 0 || kind != ParsedKind::TERM) {
    d_error = "expected string that represents term";
    return false;
  }
  // Cannot miss: a line that succeeds with kind TERM has just stored its term under this id.
  res = d_term_map.at(id);
  return true;
}

bool Parser::parse_sort(const std::string &input, Sort &res) {
  ParsedKind kind;
  int64_t id;
  if (!parse_string_line(input, kind, id)) {
    return false;
  }
  if (id < 0 || kind != ParsedKind::SORT) {
    d_error = "expected string that represents sort declaration";
    return false;
  }
  res = d_sort_map.at(id);
  return true;
}

std::vector<Term> Parser::get_declared_funs() const {
  std::vector<Term> res;
  // Only constants made from a named input carry a symbol here, so unnamed inputs are left out.
  for (const auto &[id, term] : d_term_map) {
    if (term.symbol()) {
      res.push_back(term);
    }
  }
  return res;
}

/* --- Errors -------------------------------------------------------------- */

bool Parser::error(const std::string &msg,
                   const std::optional<Lexer::Coordinate> &coo) {
  // Without an explicit position the lexer's last token is blamed. The message reads like
  // "<string>:1:3: ...", and the constant false result lets callers write "return error(...)".
  const Lexer::Coordinate &c = coo ? *coo : d_lexer->coo();
  d_error = d_infile_name + ":" + std::to_string(c.line) + ":" +
            std::to_string(c.col) + ": " + msg;
  return false;
}

bool Parser::error_invalid() {
  return error(d_lexer->error_msg());
}

bool Parser::error_eof() {
  return error("unexpected end of file");
}

/* --- Lines --------------------------------------------------------------- */

bool Parser::parse_line(ParsedKind *kind, int64_t *line_id) {
  d_keyword_coo = Lexer::Coordinate{};
  try {
    return read_line(kind, line_id);
  } catch (const orvane::Exception &e) {
    return error(without_signature(e.msg()),
                 d_keyword_coo.line == 0
                     ? std::optional<Lexer::Coordinate>()
                     : std::optional<Lexer::Coordinate>(d_keyword_coo));
  }
}

// Reads one line: the id, the keyword, then whatever the keyword calls for. The optional outputs
// are filled as soon as they are known, so they mean something only when the result is true.
bool Parser::read_line(ParsedKind *kind, int64_t *line_id) {
  Token token = d_lexer->next_token(Token::NUMBER_DEC);
  if (token == Token::ENDOFFILE) {
    d_done = true;
    return true;
  }
  if (token == Token::INVALID) {
    return error_invalid();
  }
  int64_t id;
  // The token is already read, because the end of input is legal at this one place and has to be
  // told apart from a missing number.
  if (!parse_number(false, id, true, token)) {
    return false;
  }
  if (id > s_max_id) {
    return error("line id '" + std::to_string(id) + "' exceeds INT32_MAX");
  }
  if (line_id != nullptr) {
    *line_id = id;
  }

  token = d_lexer->next_token(Token::SYMBOL);
  if (token == Token::ENDOFFILE) {
    return error_eof();
  }
  if (token == Token::INVALID) {
    return error_invalid();
  }
  d_keyword_coo = d_lexer->coo();
  if (token == Token::SORT) {
    if (kind != nullptr) {
      *kind = ParsedKind::SORT;
    }
    return parse_sort(id);
  }
  if (kind != nullptr) {
    *kind = ParsedKind::TERM;
  }

  switch (token) {
    case Token::FAIR:
    case Token::INIT:
    case Token::JUSTICE:
    case Token::NEXT:
    case Token::OUTPUT:
    case Token::STATE:
      return error("unsupported operator '" + std::string(d_lexer->token()) +
                   "', model checking extensions not supported");
    case Token::BAD: {
      Term cond;
      if (!parse_condition(cond)) {
        return false;
      }
      if (kind != nullptr) {
        *kind = ParsedKind::OTHER;
      }
      // Points into the lexer's token buffer, so it has to be copied before the next token is
      // read; the entry stored below makes that copy.
      const char *symbol = parse_opt_symbol();
      // Only recorded here; check() later tries each property separately. The id is not entered in
      // d_term_map, so no later line can use it as an operand.
      d_bad_properties.emplace_back(bv1_term_to_bool(cond), id,
                                    symbol != nullptr ? symbol : "");
      return true;
    }
    case Token::CONSTRAINT: {
      Term cond;
      if (!parse_condition(cond)) {
        return false;
      }
      // Asserted at once and on the current level, so it holds for each later check of a bad
      // property.
      d_orvane->assert_formula(bv1_term_to_bool(cond));
      if (kind != nullptr) {
        *kind = ParsedKind::OTHER;
      }
      parse_opt_symbol();
      return true;
    }
    case Token::INVALID:
    case Token::ENDOFFILE:
    case Token::NUMBER_DEC:
    case Token::NUMBER_BIN:
    case Token::NUMBER_HEX:
    case Token::SYMBOL:
    case Token::ARRAY:
    case Token::BITVEC:
      // These tokens are no operators. The sort keywords are included, as they are legal only
      // after "sort".
      return error("expected operator, got '" + std::string(d_lexer->token()) +
                   "'");
    default:
      break;
  }

  int64_t sid;
  Sort sort;
  if (!parse_sort_id(sid, sort)) {
    return false;
  }
  // A copy, because coo() returns a reference that changes with the next token. Later errors about
  // the sort can thus point at the sort id.
  const Lexer::Coordinate sid_coo = d_lexer->coo();

  Term term;
  if (!parse_operator(token, id, sid, sort, sid_coo, term)) {
    return false;
  }
  // emplace does not replace an entry, so the first definition of an id survives. Sorts have a map
  // of their own, and a number used for a sort can be used for a term too.
  if (!d_term_map.emplace(id, term).second) {
    return error("invalid term id '" + std::to_string(id) +
                 "', already defined");
  }
  // Moves past a trailing symbol, which has no effect on operators other than an input, where
  // parse_operator has already consumed it.
  parse_opt_symbol();
  return true;
}

bool Parser::parse_sort(int64_t line_id) {
  Token token = d_lexer->next_token(Token::SYMBOL);
  if (token == Token::ENDOFFILE) {
    return error_eof();
  }
  if (token == Token::INVALID) {
    return error_invalid();
  }
  Sort sort;
  if (token == Token::BITVEC) {
    int64_t width;
    if (!parse_number(false, width)) {
      return false;
    }
    // Refused here rather than by the sort constructor, so the error
    // points at the width.
    if (width == 0) {
      return error("invalid bit-vector size '0'");
    }
    if (static_cast<uint64_t>(width) > BitVector::s_max_size) {
      return error("bit-vector size '" + std::to_string(width) +
                   "' exceeds maximum bit-vector size of " +
                   std::to_string(BitVector::s_max_size));
    }
    sort = d_tm.mk_bv_sort(static_cast<uint64_t>(width));
  } else if (token == Token::ARRAY) {
    // The index sort comes first and the element sort second; both must be defined already.
    Sort sorts[2];
    for (Sort &s : sorts) {
      int64_t sid;
      if (!parse_sort_id(sid, s)) {
        return false;
      }
    }
    sort = d_tm.mk_array_sort(sorts[0], sorts[1]);
  } else {
    return error("unexpected token '" + std::string(d_lexer->token()) + "'");
  }
  if (!d_sort_map.emplace(line_id, sort).second) {
    return error("invalid sort id '" + std::to_string(line_id) +
                 "', already defined");
  }
  return true;
}

bool Parser::parse_sort_id(int64_t &sid, Sort &res) {
  if (!parse_number(false, sid)) {
    return false;
  }
  // The id 0 passes the number check and is refused here unless a line defined it.
  auto it = d_sort_map.find(sid);
  if (it == d_sort_map.end()) {
    return error("invalid sort id '" + std::to_string(sid) + "'");
  }
  res = it->second;
  return true;
}

bool Parser::parse_term(Term &res) {
  int64_t id;
  if (!parse_number(true, id)) {
    return false;
  }
  // Ids are 32 bits; this also keeps the magnitude of the smallest 64-bit
  // value from overflowing.
  if (id > s_max_id || id < -s_max_id) {
    return error("invalid term id '" + abs_str(id) + "'");
  }
  auto it = d_term_map.find(id < 0 ? -id : id);
  // A minus sign is not part of the stored id; it asks for the negation of the term, which is
  // built below.
  if (it == d_term_map.end()) {
    return error("invalid term id '" + abs_str(id) + "'");
  }
  if (id >= 0) {
    res = it->second;
    return true;
  }
  const Term &t = it->second;
  // Boolean terms need a logical NOT and bit-vectors a bitwise one: -4 flips all 8 bits when term
  // 4 has size 8. Arrays have no negation.
  if (t.sort().is_bool()) {
    res = d_tm.mk_term(Kind::NOT, {t});
  } else if (t.sort().is_bv()) {
    res = d_tm.mk_term(Kind::BV_NOT, {t});
  } else {
    return error("invalid negative id '-" + abs_str(id) +
                 "' for term that is neither bit-vector nor boolean");
  }
  return true;
}

// With have_token set, the caller has read the token and already dealt with end of input and lexer
// errors; otherwise both are handled here.
bool Parser::parse_number(bool allow_negative,
                          int64_t &res,
                          bool have_token,
                          Token token) {
  if (!have_token) {
    token = d_lexer->next_token(Token::NUMBER_DEC);
    if (token == Token::ENDOFFILE) {
      return error_eof();
    }
    if (token == Token::INVALID) {
      return error_invalid();
    }
  }
  const std::string text = d_lexer->token();
  if (token != Token::NUMBER_DEC) {
    return error("expected integer, got '" + text + "'");
  }
  if (!read_int64_prefix(text.c_str(), res)) {
    return error("invalid 64 bit integer '" + text + "'");
  }
  // "-0" reads as 0 and passes even where negative numbers are not allowed.
  if (res < 0 && !allow_negative) {
    return error("expected non-negative integer, got '" + text + "'");
  }
  return true;
}

// Returns the symbol at the end of a line, or null if there is none. The text lives in the lexer
// and is valid until the next token is read. The token kind is ignored, so a keyword such as "add"
// may serve as a symbol.
const char *Parser::parse_opt_symbol() {
  int32_t ch;
  // Blanks are skipped by hand because next_token would skip the line feed too and take the id of
  // the next line for a symbol.
  do {
    ch = d_lexer->next_char();
  } while (is_blank(ch));
  // Put back so that the line feed or comment is consumed by the next token request, with correct
  // positions.
  d_lexer->save_char(ch);
  if (ch == '\n' || ch == ';') {
    return nullptr;
  }
  // At the end of input the token is the empty text: a symbol all the same.
  d_lexer->next_token(Token::SYMBOL);
  return d_lexer->token();
}

/* --- Operands ------------------------------------------------------------ */

Term Parser::bool_term_to_bv1(const Term &term) {
  // Gives 1 for true and 0 for false, so that a comparison result can be used as an operand of,
  // say, an addition.
  if (term.sort().is_bool()) {
    return d_tm.mk_term(Kind::ITE, {term, d_bv1_one, d_bv1_zero});
  }
  return term;
}

// The reverse of bool_term_to_bv1, true exactly when the bit is 1. Wider bit-vectors, arrays and
// Boolean terms come back unchanged.
Term Parser::bv1_term_to_bool(const Term &term) {
  if (term.sort().is_bv() && term.sort().bv_size() == 1) {
    return d_tm.mk_term(Kind::EQUAL, {term, d_bv1_one});
  }
  return term;
}

bool Parser::parse_bv_operand(Term &res) {
  if (!parse_term(res)) {
    return false;
  }
  // Converting before the test lets Boolean terms through; only arrays are refused.
  res = bool_term_to_bv1(res);
  if (!res.sort().is_bv()) {
    return error("expected bit-vector term, got term '" +
                 std::string(d_lexer->token()) + "'");
  }
  return true;
}

// Without must_be_bool the conversion still takes place, so a Boolean term and a bit-vector of
// size 1 end up with the same sort and can be compared.
bool Parser::parse_bool_operand(Term &res, bool must_be_bool) {
  if (!parse_term(res)) {
    return false;
  }
  res = bv1_term_to_bool(res);
  if (must_be_bool && !res.sort().is_bool()) {
    return error("expected bit-vector term of size 1, got term '" +
                 std::string(d_lexer->token()) + "'");
  }
  return true;
}

bool Parser::parse_condition(Term &res) {
  // A wider condition would only fail in the solver, after the line was
  // taken.
  return parse_bool_operand(res, true);
}

bool Parser::parse_constant(Token op,
                            const Sort &sort,
                            const Lexer::Coordinate &sid_coo,
                            Term &res) {
  // The keyword decides the base, and the lexer must know it in advance: "101" is read with binary
  // digits for const, but as a decimal run for constd.
  Token mode = op == Token::CONST    ? Token::NUMBER_BIN
               : op == Token::CONSTD ? Token::NUMBER_DEC
                                     : Token::NUMBER_HEX;
  uint8_t base = op == Token::CONST ? 2 : op == Token::CONSTD ? 10 : 16;
  Token token = d_lexer->next_token(mode);
  if (token == Token::ENDOFFILE) {
    return error_eof();
  }
  if (token == Token::INVALID) {
    return error_invalid();
  }
  // The sort is tested after the constant has been read, so the position of the sort id is passed
  // explicitly.
  if (!sort.is_bv()) {
    return error("expected bit-vector sort", sid_coo);
  }
  // Must precede the conversion below, which would build a value of that size; a nonempty text is
  // the reason for refusal.
  if (std::string msg = check_value_memory(sort.bv_size()); !msg.empty()) {
    return error(msg, sid_coo);
  }
  // A decimal run may hold minus signs anywhere.
  const std::string digits = d_lexer->token();
  if (!util::is_valid_bv_str(digits, base)) {
    return error("invalid decimal constant '" + digits + "'");
  }
  if (!BitVector::fits_in_size(sort.bv_size(), digits, base)) {
    return error("'" + digits + "' of base " + std::to_string(base) +
                 "does not fit into bit-vector of size " +
                 std::to_string(sort.bv_size()));
  }
  res = d_tm.mk_bv_value(sort, digits, base);
  return true;
}

// Builds the term of one operator line. Most bit-vector operators differ only in kind and operand
// count and are driven by a table; the switch handles those with indices, other operand sorts or
// extra checks.
bool Parser::parse_operator(Token op,
                            int64_t line_id,
                            int64_t sid,
                            const Sort &sort,
                            const Lexer::Coordinate &sid_coo,
                            Term &res) {
  struct BvOp {
    Token token;
    Kind kind;
    size_t arity;
    bool same_sort;
  };
  static const BvOp bv_ops[] = {
      {Token::DEC, Kind::BV_DEC, 1, false},
      {Token::INC, Kind::BV_INC, 1, false},
      {Token::NEG, Kind::BV_NEG, 1, false},
      {Token::NEGO, Kind::BV_NEGO, 1, false},
      {Token::NOT, Kind::BV_NOT, 1, false},
      {Token::REDAND, Kind::BV_REDAND, 1, false},
      {Token::REDOR, Kind::BV_REDOR, 1, false},
      {Token::REDXOR, Kind::BV_REDXOR, 1, false},
      {Token::ADD, Kind::BV_ADD, 2, true},
      {Token::AND, Kind::BV_AND, 2, true},
      {Token::MUL, Kind::BV_MUL, 2, true},
      {Token::NAND, Kind::BV_NAND, 2, true},
      {Token::NOR, Kind::BV_NOR, 2, true},
      {Token::OR, Kind::BV_OR, 2, true},
      {Token::XNOR, Kind::BV_XNOR, 2, true},
      {Token::XOR, Kind::BV_XOR, 2, true},
      {Token::SUB, Kind::BV_SUB, 2, true},
      {Token::SDIV, Kind::BV_SDIV, 2, true},
      {Token::UDIV, Kind::BV_UDIV, 2, true},
      {Token::SREM, Kind::BV_SREM, 2, true},
      {Token::UREM, Kind::BV_UREM, 2, true},
      {Token::SMOD, Kind::BV_SMOD, 2, true},
      {Token::SLL, Kind::BV_SHL, 2, true},
      {Token::SRL, Kind::BV_SHR, 2, true},
      {Token::SRA, Kind::BV_ASHR, 2, true},
      {Token::ROL, Kind::BV_ROL, 2, true},
      {Token::ROR, Kind::BV_ROR, 2, true},
      {Token::SGT, Kind::BV_SGT, 2, true},
      {Token::SGTE, Kind::BV_SGE, 2, true},
      {Token::SLT, Kind::BV_SLT, 2, true},
      {Token::SLTE, Kind::BV_SLE, 2, true},
      {Token::UGT, Kind::BV_UGT, 2, true},
      {Token::UGTE, Kind::BV_UGE, 2, true},
      {Token::ULT, Kind::BV_ULT, 2, true},
      {Token::ULTE, Kind::BV_ULE, 2, true},
      {Token::SADDO, Kind::BV_SADDO, 2, true},
      {Token::SDIVO, Kind::BV_SDIVO, 2, true},
      {Token::SMULO, Kind::BV_SMULO, 2, true},
      {Token::SSUBO, Kind::BV_SSUBO, 2, true},
      {Token::UADDO, Kind::BV_UADDO, 2, true},
      {Token::UMULO, Kind::BV_UMULO, 2, true},
      {Token::USUBO, Kind::BV_USUBO, 2, true},
      {Token::CONCAT, Kind::BV_CONCAT, 2, false},
  };
  // An operator found in the table returns from inside this loop, so the switch below sees only
  // the others.
  for (const BvOp &o : bv_ops) {
    if (o.token != op) {
      continue;
    }
    std::vector<Term> args(o.arity);
    for (size_t i = 0; i < o.arity; ++i) {
      if (!parse_bv_operand(args[i])) {
        return false;
      }
      // Compares sorts after conversion, so a Boolean operand matches a bit-vector of size 1.
      // concat is exempt, as its operands may differ in size.
      if (o.same_sort && i > 0 && args[i].sort() != args[i - 1].sort()) {
        return error("terms with mismatching sort");
      }
    }
    res = d_tm.mk_term(o.kind, args);
    return true;
  }

  const std::string sid_str = std::to_string(sid);
  switch (op) {
    case Token::INPUT: {
      const char *symbol = parse_opt_symbol();
      // The symbol is copied into a string because the lexer reuses its buffer. d_inputs keeps the
      // id next to the constant for print_model.
      res = symbol != nullptr ? d_tm.mk_const(sort, std::string(symbol))
                              : d_tm.mk_const(sort);
      d_inputs.emplace_back(line_id, res);
      return true;
    }
    case Token::ONE:
    case Token::ONES:
    case Token::ZERO:
      if (!sort.is_bv()) {
        return error("expected bit-vector sort", sid_coo);
      }
      // Checked before the value is built, as in parse_constant, so that a size that is refused
      // points at the sort id.
      if (std::string msg = check_value_memory(sort.bv_size()); !msg.empty()) {
        return error(msg, sid_coo);
      }
      res = op == Token::ONE    ? d_tm.mk_bv_one(sort)
            : op == Token::ONES ? d_tm.mk_bv_ones(sort)
                                : d_tm.mk_bv_zero(sort);
      return true;
    case Token::CONST:
    case Token::CONSTD:
    case Token::CONSTH:
      return parse_constant(op, sort, sid_coo, res);
    case Token::IFF:
    case Token::IMPLIES:
    case Token::EQ:
    case Token::NEQ: {
      // iff and implies work on truth values only, while eq and neq take operands of any sort as
      // long as both agree.
      const bool must_be_bool = op == Token::IFF || op == Token::IMPLIES;
      Term args[2];
      for (size_t i = 0; i < 2; ++i) {
        if (!parse_bool_operand(args[i], must_be_bool)) {
          return false;
        }
      }
      if (args[0].sort() != args[1].sort()) {
        return error("terms with mismatching sort");
      }
      Kind kind = op == Token::IFF       ? Kind::EQUAL
                  : op == Token::IMPLIES ? Kind::IMPLIES
                  : op == Token::EQ      ? Kind::EQUAL
                                         : Kind::DISTINCT;
      res = d_tm.mk_term(kind, {args[0], args[1]});
      return true;
    }
    case Token::ITE: {
      Term args[3];
      for (size_t i = 0; i < 3; ++i) {
        // Only the condition has to be Boolean. Branches of size 1 are converted as well, which
        // lets them match a Boolean branch.
        if (!parse_bool_operand(args[i], i == 0)) {
          return false;
        }
      }
      if (args[1].sort() != args[2].sort()) {
        return error("terms with mismatching sort");
      }
      res = d_tm.mk_term(Kind::ITE, {args[0], args[1], args[2]});
      return true;
    }
    case Token::READ:
    case Token::WRITE: {
      Term array;
      // Read without conversion, since an array can be neither Boolean nor a bit-vector.
      if (!parse_term(array)) {
        return false;
      }
      if (!array.sort().is_array()) {
        return error("expected array term, got term '" +
                     std::string(d_lexer->token()) + "'");
      }
      // A write yields an array of the same sort as its operand, so the declared sort must match
      // it; a read yields an element, and this test does not apply.
      if (op == Token::WRITE && array.sort() != sort) {
        return error("expected array term of sort '" + sid_str + "'");
      }
      Term index;
      if (!parse_bv_operand(index)) {
        return false;
      }
      if (op == Token::READ) {
        res = d_tm.mk_term(Kind::SELECT, {array, index});
        return true;
      }
      // The index was converted from Boolean if needed, so a comparison result fits an array
      // indexed by a single bit.
      if (index.sort() != array.sort().array_index()) {
        return error("index term does not match index sort of array");
      }
      Term element;
      if (!parse_bv_operand(element)) {
        return false;
      }
      if (element.sort() != array.sort().array_element()) {
        return error("element term does not match element sort of array");
      }
      res = d_tm.mk_term(Kind::STORE, {array, index, element});
      return true;
    }
    case Token::SLICE: {
      Term arg;
      int64_t upper, lower;
      if (!parse_bv_operand(arg) || !parse_number(false, upper) ||
          !parse_number(false, lower)) {
        return false;
      }
      // Must come before the width is computed, because the unsigned subtraction below would wrap
      // around for upper < lower.
      if (upper < lower) {
        return error(
            "invalid indices for 'slice', expected first index to be >= "
            "second index");
      }
      if (!sort.is_bv()) {
        return error("expected bit-vector sort", sid_coo);
      }
      // Both are non-negative, so the width fits 64 unsigned bits.
      uint64_t width =
          static_cast<uint64_t>(upper) - static_cast<uint64_t>(lower) + 1;
      // Bits 7 to 4 give 7 - 4 + 1 = 4, so the line has to declare a sort of size 4.
      if (width != sort.bv_size()) {
        return error("term with id " + std::to_string(line_id) +
                     " has bit-vector size " + std::to_string(width) +
                     " but expected sort '" + sid_str + "' of size " +
                     std::to_string(sort.bv_size()));
      }
      res = d_tm.mk_term(
          Kind::BV_EXTRACT, {arg},
          {static_cast<uint64_t>(upper), static_cast<uint64_t>(lower)});
      return true;
    }
    case Token::SEXT:
    case Token::UEXT: {
      Term arg;
      int64_t n;
      if (!parse_bv_operand(arg) || !parse_number(false, n)) {
        return false;
      }
      if (!sort.is_bv()) {
        return error("expected bit-vector sort", sid_coo);
      }
      // The number is how many bits are added, not the final size: a term of size 8 extended by 24
      // needs a sort of size 32.
      uint64_t width = arg.sort().bv_size() + static_cast<uint64_t>(n);
      if (width != sort.bv_size()) {
        return error("expected bit-vector term of size " +
                     std::to_string(sort.bv_size()) +
                     ", got a bit-vector term of size " +
                     std::to_string(width));
      }
      res = d_tm.mk_term(
          op == Token::SEXT ? Kind::BV_SIGN_EXTEND : Kind::BV_ZERO_EXTEND,
          {arg}, {static_cast<uint64_t>(n)});
      return true;
    }
    default:
      break;
  }
  return error("expected operator, got '" + std::to_string(op) + "'");
}

/* --- Checks and models --------------------------------------------------- */

bool Parser::check() {
  // Without bad properties the constraints alone are checked, and the plain result is printed.
  if (d_bad_properties.empty()) {
    d_result = d_orvane->check_sat();
    *d_out << d_result << std::endl;
    if (d_auto_print_model && d_result == Result::SAT) {
      return print_model();
    }
    return true;
  }
  // Each property is asserted on a level of its own, so it does not affect the next one. d_result
  // ends up holding the outcome of the last check.
  for (const auto &[cond, id, symbol] : d_bad_properties) {
    d_orvane->push();
    // Lives until the end of the iteration, so the model is printed while the property is still
    // asserted, and the early return below pops the level too.
    PopGuard guard(*d_orvane);
    d_orvane->assert_formula(cond);
    d_result = d_orvane->check_sat();
    *d_out << "Bad property " << id;
    if (!symbol.empty()) {
      *d_out << " (" << symbol << ")";
    }
    if (d_result == Result::SAT) {
      *d_out << " satisfiable." << std::endl;
      if (d_auto_print_model && !print_model()) {
        return false;
      }
    } else if (d_result == Result::UNSAT) {
      *d_out << " unsatisfiable." << std::endl;
    } else {
      *d_out << " unknown." << std::endl;
    }
  }
  // Keeps a later parse with the same parser from checking these properties again.
  d_bad_properties.clear();
  return true;
}

namespace {

/**
 * A value in a model line: the binary digits of a bit-vector, as the format
 * has them; BTOR2 has no form for an array element that is itself an array,
 * so that one is given in SMT-LIB text.
 */
std::string model_text(const Term &value) {
  return value.sort().is_bv() ? value.value<std::string>(2) : value.str();
}

}  // namespace

// Prints one line per bit-vector input and one per known element of an array input, each starting
// with the input's id.
bool Parser::print_model() {
  if (!d_options.get(orvane::Option::PRODUCE_MODELS)) {
    d_error = "model generation is not enabled";
    return false;
  }
  // Collected first and written in one go, so an exception from get_value leaves no half-printed
  // model in the output.
  std::ostringstream lines;
  for (const auto &[id, input] : d_inputs) {
    Term value = d_orvane->get_value(input);
    const auto symbol = input.symbol();
    const std::string suffix =
        symbol ? " " + symbol->get() + "\n" : std::string("\n");
    if (input.sort().is_bv()) {
      lines << id << " " << value.value<std::string>(2) << suffix;
    } else if (input.sort().is_array()) {
      // An array value is a chain of stores, walked from the outermost inwards: operand 0 is the
      // array below, 1 the index and 2 the element. An input with id 3 and symbol mem may print
      // "3[01] 11 mem".
      while (value.kind() == Kind::STORE) {
        lines << id << "[" << model_text(d_orvane->get_value(value[1])) << "] "
              << model_text(d_orvane->get_value(value[2])) << suffix;
        value = value[0];
      }
      // The chain may end in a constant array, whose element is the value at the indices not
      // listed before; it prints as "3[*] 00 mem".
      if (value.kind() == Kind::CONST_ARRAY) {
        lines << id << "[*] " << model_text(value[0]) << suffix;
      }
    }
  }
  *d_out << lines.str() << std::flush;
  return true;
}

}  // namespace vexa::parser::btor2
