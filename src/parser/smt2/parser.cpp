// SMT-LIB v2 parser: setup, entry points, command loop and control commands.

#include "parser/smt2/parser.h"

#include <limits>
#include <sstream>

#include "api/cpp/orvane_exception_stream.h"
#include "bv/bitvector.h"
#include "orvane/enums.h"
#include "orvane/exception.h"
#include "orvane/option.h"
#include "parser/smt2/parser_internal.h"
#include "util/timer.h"

namespace vexa::parser::smt2 {

namespace {

// Two characters at least, so that a lone double quote is not taken for both ends. The callers
// then cut the ends off with substr(1, size - 2), which leaves an empty text for "".
bool is_quoted_string(const std::string &s) {
  return s.size() >= 2 && s.front() == '"' && s.back() == '"';
}

}  // namespace

/* --- Items and statistics ------------------------------------------------ */

Parser::ParsedItem::ParsedItem(Token token, const Lexer::Coordinate &coo)
    : d_token(token), d_coo(coo), d_item(static_cast<Node *>(nullptr)) {}

Parser::ParsedItem::ParsedItem(Token token,
                               SymbolTable::Node *node,
                               const Lexer::Coordinate &coo)
    : d_token(token), d_coo(coo), d_item(node) {}

Parser::ParsedItem::ParsedItem(Token token,
                               const orvane::Term &term,
                               const Lexer::Coordinate &coo)
    : d_token(token), d_coo(coo), d_item(term) {}

Parser::Statistics::Statistics()
    : num_assertions(
          d_stats.new_stat<uint64_t>("parser::smt2::num_assertions")),
      num_check_sat(d_stats.new_stat<uint64_t>("parser::smt2::num_check_sat")),
      num_commands(d_stats.new_stat<uint64_t>("parser::smt2::num_commands")),
      num_error_answers(
          d_stats.new_stat<uint64_t>("parser::smt2::num_error_answers")),
      num_exit(d_stats.new_stat<uint64_t>("parser::smt2::num_exit")),
      num_set_logic(d_stats.new_stat<uint64_t>("parser::smt2::num_set_logic")),
      time_parse(
          d_stats.new_stat<util::TimerStatistic>("parser::smt2::time_parse")),
      time_check_sat(d_stats.new_stat<util::TimerStatistic>(
          "parser::smt2::time_check_sat")) {}

/* --- Construction -------------------------------------------------------- */

Parser::Parser(orvane::TermManager &tm,
               orvane::Options &options,
               std::ostream *out)
    : Parser(tm, nullptr, options, out) {}

// The three lists are tied to d_backtrack_mgr, so one push or pop of the manager moves them
// together; parse_command_push() and pop_levels() drive it. d_work_control starts with a single 0,
// the state that reset() goes back to.
Parser::Parser(orvane::TermManager &tm,
               orvane::SatSolverFactory *sat_factory,
               orvane::Options &options,
               std::ostream *out)
    : vexa::parser::Parser(tm, sat_factory, options, out),
      d_decl_funs(&d_backtrack_mgr),
      d_decl_sorts(&d_backtrack_mgr),
      d_work_control{0},
      d_named_assertions(&d_backtrack_mgr) {
  d_lexer = std::make_unique<Lexer>();
}

Parser::~Parser() {
  d_table.clear_pending_symbols();
}

/* --- Entry points -------------------------------------------------------- */

bool Parser::parse(const std::string &input, bool parse_only, bool parse_file) {
  return parse_input(input, parse_only, parse_file);
}

// A string input changes nothing here: it is read with the size set last, 1024 bytes at first or 1
// after standard input.
void Parser::prepare_input(InputKind kind) {
  // Standard input byte by byte, so that an interactive caller gets each
  // answer as soon as its command is complete.
  if (kind == InputKind::STDIN) {
    d_lexer->configure_buffer(1);
  } else if (kind == InputKind::FILE) {
    d_lexer->configure_buffer(1024);
  }
}

// Runs commands until one fails, the input ends, 'exit' is read or the caller's terminator fires.
// Once the loop has started, the result depends on d_error alone, so a run that was terminated
// early still returns true.
bool Parser::parse(const std::string &infile_name,
                   std::istream &input,
                   bool parse_only) {
  util::Timer timer(d_statistics.time_parse);
  if (d_logger.is_log_enabled(2)) {
    d_logger.log(2).stream() << "parse " << infile_name;
  }
  if (input.fail() || input.bad()) {
    orvane::OrvaneExceptionStream().ostream()
        << "invalid call to '"
        << "virtual bool vexa::parser::smt2::Parser::parse(const string&, "
           "std::istream&, bool)"
        << "', invalid input stream";
    return false;
  }
  // The text may also stem from parse_term() or parse_sort() on a string: they record their errors
  // in d_error as well, but do not test it themselves.
  if (!d_error.empty()) {
    d_error = "parser in unsafe state after parse error";
    return false;
  }
  reset();
  d_infile_name = infile_name;
  d_lexer->init(&input);

  bool ok;
  do {
    ok = parse_command(parse_only);
  } while (ok && !d_done &&
           !(d_terminator != nullptr && d_terminator->terminate()));
  // The stream belongs to the caller and may end after the return. Without a stream the lexer just
  // reports the end of input.
  d_lexer->init(nullptr);

  // A terminated run may not have reached the remaining commands, so it gets no warning about
  // missing ones.
  if (d_error.empty() &&
      !(d_terminator != nullptr && d_terminator->terminate()) &&
      d_verbosity > 0 && d_logger.is_msg_enabled(1)) {
    const Statistics &s = d_statistics;
    if (s.num_commands == 0) {
      d_logger.msg(1).stream()
          << "warning: no commands in '" << infile_name << "'";
    } else {
      const std::pair<uint64_t, const char *> checks[] = {
          {s.num_set_logic, "set-logic"},
          {s.num_assertions, "assert"},
          {s.num_check_sat, "check-sat"},
          {s.num_exit, "exit"}};
      for (const auto &[count, cmd] : checks) {
        if (count == 0) {
          d_logger.msg(1).stream() << "warning: no '" << cmd << "' command in '"
                                   << infile_name << "'";
        }
      }
    }
  }
  if (d_logger.is_msg_enabled(1)) {
    d_logger.msg(1).stream()
        << "parsed " << d_statistics.num_commands << " commands in "
        << static_cast<double>(d_statistics.time_parse.elapsed()) / 1000.0
        << " seconds";
  }
  return d_error.empty();
}

// The common frame of the string forms of parse_term() and parse_sort(). init_logic() comes first,
// so that the theory symbols exist even if no 'set-logic' was read. A failure leaves its text in
// d_error, and the cleanup makes the next string parse start without leftovers of this one.
template <class F>
bool Parser::parse_from_string(const std::string &input, F &&parse) {
  init_logic();
  reset();
  d_infile_name = "<string>";
  std::istringstream in(input);
  d_lexer->init(&in);
  bool ok;
  // The handlers go from special to general: std::bad_alloc is a std::exception too and would
  // otherwise be reported with its what() text.
  try {
    ok = parse();
  } catch (const std::bad_alloc &) {
    // A term too large for the memory left: refused where it stands.
    ok = error("out of memory");
  } catch (const orvane::Exception &e) {
    ok = error(without_signature(e.msg()));
  } catch (const std::exception &e) {
    ok = error(e.what());
  }
  if (!ok) {
    cleanup_after_error();
  }
  d_lexer->init(nullptr);
  return ok;
}

bool Parser::parse_term(const std::string &input, orvane::Term &res) {
  return parse_from_string(input, [&] {
    bool ok = parse_term() && check_top_term(true);
    // The caller's `res` is written on success only.
    if (ok) {
      res = pop_term_arg();
    }
    return ok;
  });
}

bool Parser::parse_sort(const std::string &input, orvane::Sort &res) {
  return parse_from_string(input, [&] { return parse_sort(res); });
}

std::vector<orvane::Sort> Parser::get_declared_sorts() const {
  std::vector<orvane::Sort> res;
  // The list follows the backtrack manager: sorts declared in a level that was popped since are
  // gone, unless declarations are global and the manager was never pushed.
  for (Node *n : d_decl_sorts) {
    res.push_back(n->d_sort);
  }
  return res;
}

std::vector<orvane::Term> Parser::get_declared_funs() const {
  std::vector<orvane::Term> res;
  for (Node *n : d_decl_funs) {
    res.push_back(n->d_term);
  }
  return res;
}

std::map<std::string, std::string> Parser::statistics() const {
  return d_statistics.d_stats.get();
}

/* --- Command loop -------------------------------------------------------- */

void Parser::reset() {
  // Clears just the state of a command being read. Symbols, assertion levels, logic and solver
  // stay, so a second input can use what the first one declared.
  d_work.clear();
  d_work_control.assign(1, 0);
  d_done = false;
  d_expect_sorted_var = false;
  d_expect_var_binding = false;
  d_expect_body_rpar = false;
  d_is_attr_value = false;
  d_record_expr = false;
  d_in_assert = false;
  d_last_node = nullptr;
  d_let_scopes.clear();
  d_binder_marks.clear();
}

void Parser::cleanup_after_error() {
  // Term and definition scopes that did not close must not stay bound: the
  // string entry points keep working in the unsafe state.
  unbind_scoped(0);
  d_binder_marks.clear();
  d_let_scopes.clear();
  d_table.clear_pending_symbols();
  // A definition that broke off leaves its node in place but emptied of term and sort. Coordinates
  // of real symbols count from 1, so (0, 0) cannot be mistaken for a position.
  if (d_defining_node != nullptr) {
    d_defining_node->d_coo = Lexer::Coordinate{0, 0};
    d_defining_node->d_term = orvane::Term();
    d_defining_node->d_sort = orvane::Sort();
    d_defining_node = nullptr;
  }
  d_last_node = nullptr;
  d_work.clear();
  d_work_control.assign(1, 0);
  d_expect_sorted_var = false;
  d_expect_var_binding = false;
  d_expect_body_rpar = false;
  d_is_attr_value = false;
  d_record_expr = false;
  d_in_assert = false;
}

bool Parser::parse_command(bool parse_only) {
  Token token = next_token();
  // Only here, between two commands, is the end of the input a success; inside a command
  // check_token() makes an error of it.
  if (token == Token::ENDOFFILE) {
    d_done = true;
    return true;
  }
  if (token == Token::INVALID) {
    return error_invalid();
  }
  if (token != Token::LPAR) {
    return error("missing '('");
  }
  token = next_token();
  if (!check_token(token)) {
    return false;
  }
  if (!is_token_class(token, TokenClass::COMMAND)) {
    return error("expected command at '" + std::string(d_lexer->token()) + "'");
  }
  // No item is pushed and no scope opened yet, so these exits need no cleanup_after_error().
  switch (token) {
    case Token::CMD_GET_ASSERTIONS:
    case Token::CMD_GET_ASSIGNMENT:
    case Token::CMD_GET_INFO:
    case Token::CMD_GET_OPTION:
    case Token::CMD_GET_PROOF:
      return error("unsupported command '" + std::string(d_lexer->token()) +
                   "'");
    default:
      break;
  }

  // The command's own item lies at the bottom of d_work and keeps the coordinate of its name.
  // Errors about the command as a whole are placed there, even when the lexer has already moved on
  // to the ')'.
  push_item(token, d_lexer->coo());
  if (d_logger.is_log_enabled(2)) {
    d_logger.log(2).stream() << "parse command '" << token << "'";
  }

  bool res;
  try {
    res = dispatch_command(token, parse_only);
  } catch (const std::bad_alloc &) {
    // A term or an answer too large for the memory left: refused at the
    // command that asked for it, and the process goes on.
    d_in_solver_call = false;
    res = error("out of memory");
  } catch (const orvane::Exception &e) {
    if (d_in_solver_call) {
      // The solver refused a call on a complete command: its exception is
      // the caller's to handle, and the parser stays usable. It names the
      // command, as a parse error would.
      d_in_solver_call = false;
      // Taken before the cleanup, which empties d_work.
      const Lexer::Coordinate coo =
          d_work.empty() ? d_lexer->coo() : d_work.front().d_coo;
      cleanup_after_error();
      // located() only builds the text. d_error stays empty, and that is what lets later calls of
      // parse() through.
      throw orvane::Exception(located(without_signature(e.msg()), coo));
    }
    // The term manager refused what the checks let through: that is bad
    // input, and the scopes of the half-read term must not survive it.
    res = error(without_signature(e.msg()));
  } catch (const std::exception &e) {
    if (d_in_solver_call) {
      d_in_solver_call = false;
      cleanup_after_error();
      throw;
    }
    res = error(e.what());
  }
  // The cleanup has to run while d_defining_node is still set, or the half-made definition would
  // not be undone. After a success the node is merely forgotten and the definition stands.
  if (!res) {
    cleanup_after_error();
  }
  d_defining_node = nullptr;
  // The command's own item may be left after a success; after an error the cleanup has emptied the
  // stack already.
  if (!d_work.empty()) {
    d_work.pop_back();
  }
  d_statistics.num_commands += 1;
  return res;
}

bool Parser::dispatch_command(Token token, bool parse_only) {
  // `parse_only` goes to the commands that check or ask for an answer. The others, 'push' and
  // 'pop' among them, run alike in both modes, so that levels and declarations stay right.
  switch (token) {
    case Token::CMD_ASSERT:
      return parse_command_assert();
    case Token::CMD_CHECK_SAT:
      return parse_command_check_sat(parse_only, false);
    case Token::CMD_CHECK_SAT_ASSUMING:
      return parse_command_check_sat(parse_only, true);
    case Token::CMD_DECLARE_CONST:
      return parse_command_declare_fun(true);
    case Token::CMD_DECLARE_FUN:
      return parse_command_declare_fun(false);
    case Token::CMD_DECLARE_SORT:
      return parse_command_declare_sort();
    case Token::CMD_DEFINE_CONST:
      return parse_command_define_const();
    case Token::CMD_DEFINE_FUN:
      return parse_command_define_fun();
    case Token::CMD_DEFINE_SORT:
      return parse_command_define_sort();
    case Token::CMD_ECHO:
      return parse_command_echo();
    case Token::CMD_EXIT:
      return parse_command_exit();
    case Token::CMD_GET_INTERPOLANT:
      return parse_command_get_interpolant(parse_only);
    case Token::CMD_GET_INTERPOLANTS:
      return parse_command_get_interpolants(parse_only);
    case Token::CMD_GET_MODEL:
      return parse_command_get_model(parse_only);
    case Token::CMD_GET_UNSAT_ASSUMPTIONS:
      return parse_command_get_unsat_assumptions(parse_only);
    case Token::CMD_GET_UNSAT_CORE:
      return parse_command_get_unsat_core(parse_only);
    case Token::CMD_GET_VALUE:
      return parse_command_get_value(parse_only);
    case Token::CMD_POP:
      return parse_command_pop();
    case Token::CMD_PUSH:
      return parse_command_push();
    case Token::CMD_RESET:
      return parse_command_reset();
    case Token::CMD_RESET_ASSERTIONS:
      return parse_command_reset_assertions();
    case Token::CMD_SET_INFO:
      return parse_command_set_info();
    case Token::CMD_SET_LOGIC:
      return parse_command_set_logic();
    case Token::CMD_SET_OPTION:
      return parse_command_set_option();
    default:
      return error("unsupported command '" + std::to_string(token) + "'");
  }
}

Token Parser::next_token(bool insert) {
  Token token = d_lexer->next_token();
  // The lexer knows only symbols and keywords; the table turns their text into the specific token,
  // so that "assert" becomes CMD_ASSERT. With `insert` a new node is made even if the name exists
  // already. Without it an existing node is reused, and only an unknown name gets a new one.
  // Either way d_last_node is the node of the symbol read last.
  if (token == Token::SYMBOL || token == Token::ATTRIBUTE) {
    const char *text = d_lexer->token();
    Node *node = insert ? nullptr : d_table.find(text);
    if (node == nullptr) {
      node = d_table.insert(token, text, insert, d_assertion_level);
    }
    token = node->d_token;
    d_last_node = node;
  }
  if (d_record_expr && token != Token::ENDOFFILE && token != Token::INVALID) {
    // Rebuilds the text with single spaces, none after '(' or before ')': the tokens of "( f  a b
    // )" are recorded as "(f a b)".
    if (!d_expr.empty() && d_expr.back() != '(' && token != Token::RPAR) {
      d_expr += ' ';
    }
    d_expr += d_lexer->token();
  }
  return token;
}

bool Parser::parse_lpar() {
  Token token = next_token();
  if (token == Token::INVALID) {
    return error_invalid();
  }
  if (token != Token::LPAR) {
    return error("missing '('");
  }
  return true;
}

bool Parser::parse_rpar() {
  Token token = next_token();
  if (token == Token::INVALID) {
    return error_invalid();
  }
  if (token != Token::RPAR) {
    return error("missing ')'");
  }
  return true;
}

// The result is always false, so that callers can return the call itself. Without `coo` the error
// is placed at the current token; a text already in d_error is replaced.
bool Parser::error(const std::string &msg,
                   const std::optional<Lexer::Coordinate> &coo) {
  d_error = located(msg, coo ? *coo : d_lexer->coo());
  return false;
}

std::string Parser::located(const std::string &msg,
                            const Lexer::Coordinate &coo) const {
  return d_infile_name + ":" + std::to_string(coo.line) + ":" +
         std::to_string(coo.col) + ": " + msg;
}

bool Parser::error_arg(const std::string &msg) {
  if (d_work.empty()) {
    return error(msg);
  }
  // The top item rather than the current token: for "(pop 3)" with one level pushed, the lexer
  // stands at the ')' while the error points at 'pop'.
  return error(msg, d_work.back().d_coo);
}

// Unlike error(), this prints the message as an answer and returns true: d_error stays empty and
// the next command is read. It suits a well-formed command that just cannot be answered now.
bool Parser::answer_error(const std::string &msg) {
  const Lexer::Coordinate coo =
      d_work.empty() ? d_lexer->coo() : d_work.back().d_coo;
  *d_out << error_response(located(msg, coo)) << std::endl;
  d_statistics.num_error_answers += 1;
  return true;
}

bool Parser::error_invalid() {
  return error(d_lexer->error_msg(), d_lexer->coo());
}

bool Parser::error_eof() {
  return error("unexpected end of file", d_lexer->coo());
}

bool Parser::check_token(Token token) {
  if (token == Token::ENDOFFILE) {
    return error_eof();
  }
  if (token == Token::INVALID) {
    return error_invalid();
  }
  return true;
}

// `nopen` counts the parentheses read but not yet closed. With 1, the rest "x (a b))" of a command
// takes it to 2 at '(', to 1 at the first ')' and to 0 at the second, which ends the loop.
bool Parser::skip_sexprs(uint64_t nopen) {
  while (nopen > 0) {
    Token token = next_token();
    if (token == Token::ENDOFFILE) {
      return error("missing ')' at end of file");
    }
    if (token == Token::INVALID) {
      return error_invalid();
    }
    if (token == Token::LPAR) {
      nopen += 1;
    } else if (token == Token::RPAR) {
      nopen -= 1;
    }
  }
  return true;
}

bool Parser::parse_string(std::string &res) {
  Token token = next_token();
  if (!check_token(token)) {
    return false;
  }
  std::string text = d_lexer->token();
  if (!is_quoted_string(text)) {
    return error("expected string");
  }
  res = text.substr(1, text.size() - 2);
  return true;
}

bool Parser::parse_uint64(uint64_t &res) {
  Token token = next_token();
  if (!check_token(token)) {
    return false;
  }
  if (token != Token::DECIMAL_VALUE) {
    return error("expected 64 bit integer");
  }
  const std::string text = d_lexer->token();
  constexpr uint64_t max = std::numeric_limits<uint64_t>::max();
  uint64_t value = 0;
  for (char c : text) {
    uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tests value * 10 + digit > max without computing it. At 1844674407370955161 a further 5
    // still passes, giving the maximum 18446744073709551615; a further 6 lowers the bound to
    // 1844674407370955160 and is refused.
    if (value > (max - digit) / 10) {
      return error("invalid 64 bit integer '" + text + "'");
    }
    value = value * 10 + digit;
  }
  res = value;
  return true;
}

bool Parser::parse_num_levels(uint64_t &res) {
  if (!parse_uint64(res)) {
    return false;
  }
  // The solver counts levels in 32 bits.
  constexpr uint64_t max = std::numeric_limits<uint32_t>::max();
  // 4294967295 passes and 4294967296 is refused; the casts to uint32_t in 'push' and 'pop' would
  // turn the latter into 0.
  if (res > max) {
    return error("number of levels '" + std::to_string(res) +
                 "' exceeds maximum of " + std::to_string(max));
  }
  return true;
}

bool Parser::check_bv_size(uint64_t size) {
  if (size > BitVector::s_max_size) {
    return error("bit-vector size '" + std::to_string(size) +
                 "' exceeds maximum bit-vector size of " +
                 std::to_string(BitVector::s_max_size));
  }
  return true;
}

bool Parser::parse_bool(bool &res) {
  Token token = next_token();
  if (!check_token(token)) {
    return false;
  }
  if (token == Token::CORE_TRUE || token == Token::CORE_FALSE) {
    res = token == Token::CORE_TRUE;
    return true;
  }
  return error("expected Boolean argument at '" +
               std::string(d_lexer->token()) + "'");
}

// The commands here call it as their last step, so that "success" is not printed for a command
// that still fails at its ')'.
void Parser::print_success() {
  if (d_print_success) {
    *d_out << "success" << std::endl;
  }
}

/* --- Logic --------------------------------------------------------------- */

void Parser::init_logic() {
  // Without a 'set-logic' everything is enabled. Setting d_logic makes later calls do nothing, and
  // a logic that was chosen is left alone.
  if (d_logic.empty()) {
    enable_theory("ALL", "", 0);
    d_logic = "ALL";
  }
}

void Parser::reset_logic() {
  // An empty name lets the next init_logic() enable the theories anew.
  d_logic.clear();
  d_arrays_enabled = false;
  d_bv_enabled = false;
  d_fp_enabled = false;
}

// Reads one part of a logic name: if `theory` stands at position `size` of `logic`, it is enabled
// and the position after it returned, otherwise `size` comes back unchanged. "ALL" enables every
// theory at once.
size_t Parser::enable_theory(const std::string &logic,
                             const std::string &theory,
                             size_t size) {
  if (logic == "ALL") {
    d_table.init_array_symbols();
    d_table.init_bv_symbols();
    d_table.init_fp_symbols();
    d_token_class_mask |= 0x1e000;
    d_arrays_enabled = d_bv_enabled = d_fp_enabled = true;
    return size;
  }
  if (size < logic.size() && logic.compare(size, theory.size(), theory) == 0) {
    if (theory == "A") {
      d_table.init_array_symbols();
      d_token_class_mask |= static_cast<uint64_t>(TokenClass::ARRAY);
      d_arrays_enabled = true;
    } else if (theory == "BV") {
      d_table.init_bv_symbols();
      d_token_class_mask |= static_cast<uint64_t>(TokenClass::BV);
      d_bv_enabled = true;
    } else if (theory == "FP") {
      d_table.init_fp_symbols();
      d_token_class_mask |= static_cast<uint64_t>(TokenClass::FP) |
                            static_cast<uint64_t>(TokenClass::REALS);
      d_fp_enabled = true;
    }
    // "QF_" and "UF" also get here; they enable nothing and only move the position on.
    return size + theory.size();
  }
  return size;
}

bool Parser::is_supported_logic(const std::string &logic) {
  if (logic.empty()) {
    return false;
  }
  if (logic == "ALL") {
    enable_theory(logic, "", 0);
    return true;
  }
  // No part for reals: a logic with them ("FPLRA") is refused here, not at
  // its first Real.
  size_t pos = 0;
  for (const char *theory : {"QF_", "A", "UF", "BV", "FP"}) {
    pos = enable_theory(logic, theory, pos);
  }
  // The whole name must be used up by the parts in this order. "QF_ABV" goes through 3, 4, 4, 6, 6
  // and is accepted at its length 6; "QF_UFLIA" stops at 5 of 8 and is refused.
  return pos == logic.size();
}

/* --- Control commands ---------------------------------------------------- */

bool Parser::parse_command_set_logic() {
  if (!parse_symbol("after 'set-logic'", false, false)) {
    return false;
  }
  std::string logic = pop_node_arg(false)->d_symbol;
  if (!is_supported_logic(logic)) {
    return error("unsupported logic '" + logic + "'");
  }
  // Kept for 'reset-assertions', which enables the same theories again from this name.
  d_logic = logic;
  if (d_logger.is_msg_enabled(1)) {
    d_logger.msg(1).stream() << "logic " << logic;
  }
  if (!parse_rpar()) {
    return false;
  }
  d_statistics.num_set_logic += 1;
  if (d_statistics.num_set_logic > 1 && d_logger.is_msg_enabled(1)) {
    d_logger.msg(1).stream() << "warning: additional 'set-logic' command";
  }
  print_success();
  return true;
}

bool Parser::open_channel(const std::string &name,
                          bool regular,
                          const Lexer::Coordinate &coo) {
  std::ostream *target;
  if (name == "stdout") {
    target = &std::cout;
  } else if (name == "stderr") {
    target = &std::cerr;
  } else {
    // Opened into a local first, so that a file that cannot be created leaves the channel as it
    // was.
    auto file = std::make_shared<std::ofstream>(name);
    if (!file->is_open()) {
      return error("cannot create '" + name + "'", coo);
    }
    // The previous file closes once nothing refers to it any more: a
    // diagnostic file may still be the stream of an existing solver.
    (regular ? d_outfile : d_errfile) = file;
    target = file.get();
  }
  if (regular) {
    d_out = target;
  } else {
    d_err = target;
    // This reaches solvers created from now on; an existing one was built from an earlier copy of
    // the options.
    d_options.set_diagnostic_output_stream(*target);
    d_logger.set_stream(*target);
    // Tells 'reset' to keep this stream when it copies the caller's options over d_options.
    d_err_channel_set = true;
  }
  return true;
}

bool Parser::parse_command_set_option() {
  Token token = next_token();
  if (!check_token(token)) {
    return false;
  }
  if (!is_token_class(token, TokenClass::KEYWORD) &&
      token != Token::ATTRIBUTE) {
    return error("missing keyword after 'set-option'");
  }
  // Both are copied now because reading the value replaces the lexer's token and coordinate.
  const Lexer::Coordinate kw_coo = d_lexer->coo();
  const std::string keyword = d_lexer->token();

  if (token == Token::KW_PRINT_SUCCESS) {
    bool value;
    if (!parse_bool(value) || !parse_rpar()) {
      return false;
    }
    // Stored before the answer: turning the option on is itself answered with "success", turning
    // it off is silent.
    d_print_success = value;
    print_success();
    return true;
  }
  if (token == Token::KW_GLOBAL_DECLARATIONS) {
    bool value;
    if (!parse_bool(value) || !parse_rpar()) {
      return false;
    }
    // Declarations made so far were scoped one way; switching later would
    // unpair the pushes and pops of the scoped lists.
    if (d_orvane) {
      return error("option '" + keyword.substr(1) +
                       "' cannot be set after the solver has been created",
                   kw_coo);
    }
    d_global_declarations = value;
    print_success();
    return true;
  }
  if (token == Token::KW_REGULAR_OUTPUT_CHANNEL ||
      token == Token::KW_DIAGNOSTIC_OUTPUT_CHANNEL) {
    std::string name;
    if (!parse_string(name)) {
      return false;
    }
    const Lexer::Coordinate coo = d_lexer->coo();
    // The ')' is read before the channel is opened, so that a malformed command creates no file
    // and redirects nothing.
    if (!parse_rpar() ||
        !open_channel(name, token == Token::KW_REGULAR_OUTPUT_CHANNEL, coo)) {
      return false;
    }
    print_success();
    return true;
  }

  const std::string name = keyword.substr(1);
  Token vtoken = next_token();
  if (!check_token(vtoken)) {
    return false;
  }
  const Lexer::Coordinate vcoo = d_lexer->coo();
  std::string value = d_lexer->token();

  if (!d_options.is_valid(name)) {
    if (d_logger.is_msg_enabled(1)) {
      d_logger.msg(1).stream()
          << "warning: unsupported option '" << name << "'";
    }
    // The value is optional and may be any s-expression; a ')' right after
    // the keyword closes the command.
    if (vtoken != Token::RPAR) {
      if (vtoken == Token::LPAR && !skip_sexprs(1)) {
        return false;
      }
      if (!parse_rpar()) {
        return false;
      }
    }
    print_success();
    return true;
  }

  orvane::Option opt = d_options.option(name.c_str());
  if (vtoken == Token::RPAR) {
    return error("missing value for option '" + name + "'", vcoo);
  }
  if (vtoken == Token::LPAR) {
    return error("invalid value '(' for option '" + name + "'", vcoo);
  }
  // A mode has to be quoted, a string may be, and a numeric option needs a numeral. A value of
  // another kind goes to set() as written, and a refusal there is caught below and placed at the
  // value.
  if (d_options.is_mode(opt)) {
    if (!is_quoted_string(value)) {
      return error("expected string argument to option '" + name + "'", vcoo);
    }
    value = value.substr(1, value.size() - 2);
  } else if (d_options.is_str(opt)) {
    if (is_quoted_string(value)) {
      value = value.substr(1, value.size() - 2);
    }
  } else if (d_options.is_numeric(opt) && vtoken != Token::DECIMAL_VALUE) {
    return error("expected numeral argument to option '" + name + "'", vcoo);
  }
  // Tried on a copy: neither a refused value nor a missing ')' leaves a change in d_options.
  orvane::Options options(d_options);
  try {
    options.set(name, value);
  } catch (const orvane::Exception &e) {
    return error(without_signature(e.msg()), vcoo);
  } catch (const std::logic_error &e) {
    return error(e.what(), vcoo);
  }
  if (!parse_rpar()) {
    return false;
  }
  d_options = options;
  // No warning for this one: the parser goes by its own d_verbosity, which changes at once.
  if (opt == orvane::Option::VERBOSITY) {
    d_verbosity = d_options.get(orvane::Option::VERBOSITY);
  } else if (d_orvane) {
    // The solver copied the options when it was created: the change waits
    // for the next one, and waiting silently would read as applied.
    d_logger.warn().stream()
        << "option '" << name
        << "' takes effect once the solver is created again, after "
           "'reset-assertions'";
  }
  print_success();
  return true;
}

bool Parser::parse_command_set_info() {
  Token token = next_token();
  if (!check_token(token)) {
    return false;
  }
  if (!is_token_class(token, TokenClass::KEYWORD) &&
      token != Token::ATTRIBUTE) {
    return error("missing keyword after 'set-info'");
  }
  if (token == Token::KW_STATUS) {
    token = next_token();
    if (!check_token(token)) {
      return false;
    }
    if (token == Token::RPAR) {
      return error("missing value for ':status'");
    }
    const std::string text = d_lexer->token();
    Result status;
    if (token == Token::SYMBOL && text == "sat") {
      status = Result::SAT;
    } else if (token == Token::SYMBOL && text == "unsat") {
      status = Result::UNSAT;
    } else if (token == Token::SYMBOL && text == "unknown") {
      status = Result::UNKNOWN;
    } else {
      return error("invalid value '" + text + "' for ':status'");
    }
    // The command's own '(' is the one still open; whatever follows the value up to its ')' is
    // skipped. The status is stored only after that.
    if (!skip_sexprs(1)) {
      return false;
    }
    d_status = status;
    if (d_logger.is_msg_enabled(1)) {
      d_logger.msg(1).stream()
          << "parsed status '" << std::to_string(status) << "'";
    }
    print_success();
    return true;
  }
  // Accepts a keyword with no value too: the ')' right after it already brings the count to 0.
  if (!skip_sexprs(1)) {
    return false;
  }
  print_success();
  return true;
}

bool Parser::parse_command_echo() {
  Token token = next_token();
  if (!check_token(token)) {
    return false;
  }
  if (token != Token::STRING_VALUE) {
    return error("expected string after 'echo'");
  }
  // Copied before parse_rpar() replaces the token. The quotes belong to the text, so (echo "a")
  // prints "a" with them.
  const std::string text = d_lexer->token();
  if (!parse_rpar()) {
    return false;
  }
  *d_out << text << std::endl;
  return true;
}

bool Parser::parse_command_exit() {
  if (!parse_rpar()) {
    return false;
  }
  d_statistics.num_exit += 1;
  // Ends the loop in parse() after this command; what follows in the input is not executed.
  d_done = true;
  print_success();
  return true;
}

bool Parser::parse_command_push() {
  uint64_t n;
  if (!parse_num_levels(n) || !parse_rpar()) {
    return false;
  }
  init_logic();
  solver_call([&] { init_orvane(); });
  d_result = Result::UNKNOWN;
  // The solver goes first: if it throws, the parser's own levels are still unchanged.
  solver_call([&] { d_orvane->push(static_cast<uint32_t>(n)); });
  if (n > 0) {
    // One manager level per command: the levels of one push share their
    // state, so a count of 4294967295 costs no more than 1.
    d_assertion_level += n;
    // The scope notes whether the manager was pushed along with it, so that popping undoes exactly
    // that.
    d_scopes.push_back({n, !d_global_declarations});
    if (!d_global_declarations) {
      d_backtrack_mgr.push();
    }
  }
  print_success();
  return true;
}

void Parser::pop_levels(uint64_t nlevels) {
  if (nlevels == 0) {
    return;
  }
  // Needs nlevels <= d_assertion_level, or the subtraction would wrap. After pushes of 2 and 3,
  // popping 4 leaves level 1: the scope of 3 goes whole, and the scope of 2 stays with one level.
  uint64_t level = d_assertion_level - nlevels;
  if (!d_global_declarations) {
    // One walk removes what one walk per level would.
    d_table.pop_level(level + 1);
  }
  d_assertion_level = level;
  // The d_levels of all scopes add up to d_assertion_level, so a scope is there as long as levels
  // remain to be popped.
  while (nlevels > 0) {
    Scope &scope = d_scopes.back();
    if (scope.d_levels <= nlevels) {
      nlevels -= scope.d_levels;
      if (scope.d_mgr_pushed) {
        d_backtrack_mgr.pop();
      }
      d_scopes.pop_back();
    } else {
      // The levels left of this push have its state at the time of the
      // push.
      scope.d_levels -= nlevels;
      if (scope.d_mgr_pushed) {
        d_backtrack_mgr.pop();
        d_backtrack_mgr.push();
      }
      nlevels = 0;
    }
  }
}

// Leaves the symbol table alone: 'reset' clears it as a whole, and 'reset-assertions' keeps it
// when declarations are global.
void Parser::pop_all_levels() {
  while (!d_scopes.empty()) {
    if (d_scopes.back().d_mgr_pushed) {
      d_backtrack_mgr.pop();
    }
    d_scopes.pop_back();
  }
  d_assertion_level = 0;
}

bool Parser::parse_command_pop() {
  uint64_t n;
  if (!parse_num_levels(n) || !parse_rpar()) {
    return false;
  }
  init_logic();
  solver_call([&] { init_orvane(); });
  // Tested before the solver is asked, and pop_levels() relies on it.
  if (d_assertion_level < n) {
    return error_arg("attempting to pop '" + std::to_string(n) +
                     "' but only '" + std::to_string(d_assertion_level) +
                     "' have been pushed previously");
  }
  d_result = Result::UNKNOWN;
  solver_call([&] { d_orvane->pop(static_cast<uint32_t>(n)); });
  pop_levels(n);
  print_success();
  return true;
}

bool Parser::parse_command_reset() {
  if (!parse_rpar()) {
    return false;
  }
  drop_orvane();
  // The manager's levels go before the lists are cleared, so that no later pop acts on lists
  // emptied in the meantime.
  pop_all_levels();
  d_table.reset();
  d_decl_funs.clear();
  d_decl_sorts.clear();
  d_named_assertions.clear();
  reset_logic();
  // Undoes what 'set-option' changed in d_options. The caller's options do not know a diagnostic
  // channel set by the input, hence the step after it.
  d_options = d_user_options;
  if (d_err_channel_set) {
    d_options.set_diagnostic_output_stream(*d_err);
  }
  d_result = Result::UNKNOWN;
  d_assumptions.clear();
  print_success();
  return true;
}

bool Parser::parse_command_reset_assertions() {
  if (!parse_rpar()) {
    return false;
  }
  // d_options is not restored here, unlike in 'reset': the next solver is created from it, and
  // options that were set while the old one existed take effect then.
  drop_orvane();
  pop_all_levels();
  d_result = Result::UNKNOWN;
  d_assumptions.clear();
  // The named assertions went with the solver.
  d_named_assertions.clear();
  if (!d_global_declarations) {
    d_table.reset();
    d_decl_funs.clear();
    d_decl_sorts.clear();
    // The theory symbols have to be entered again after the table was reset. is_supported_logic()
    // is called for that effect alone; its answer is known, since d_logic holds only names that
    // were accepted before.
    if (!d_logic.empty()) {
      is_supported_logic(d_logic);
    } else {
      init_logic();
    }
  }
  print_success();
  return true;
}

}  // namespace vexa::parser::smt2
