#include "parser/smt2/parser.h"

#include <algorithm>
#include <limits>
#include <sstream>
#include <type_traits>

#include "api/cpp/orvane_exception_stream.h"
#include "bv/bitvector.h"
#include "orvane/enums.h"
#include "orvane/exception.h"
#include "orvane/option.h"
#include "orvane/rounding_mode.h"
#include "util/timer.h"

namespace vexa::parser::smt2 {

namespace {

using orvane::Kind;
using orvane::Result;
using orvane::Sort;
using orvane::Term;

bool is_quoted_string(const std::string &s) {
  return s.size() >= 2 && s.front() == '"' && s.back() == '"';
}

/** How an operator's arguments are checked. */
enum class Rule { B, S, I, A, V, W, F, M, P, T, Q, U };

/** The arguments of an operator: a fixed count, or at least two. */
constexpr int64_t AT_LEAST_2 = -1;
/** The conversions, whose count depends on the literals read. */
constexpr int64_t CONVERSION = -2;

struct OpInfo {
  int64_t d_nargs;
  uint64_t d_nidxs;
  Rule d_rule;
  Kind d_kind;
};

const std::unordered_map<Token, OpInfo> &op_table() {
  static const std::unordered_map<Token, OpInfo> table = {
      {Token::CORE_AND, {AT_LEAST_2, 0, Rule::B, Kind::AND}},
      {Token::CORE_OR, {AT_LEAST_2, 0, Rule::B, Kind::OR}},
      {Token::CORE_XOR, {AT_LEAST_2, 0, Rule::B, Kind::XOR}},
      {Token::CORE_IMPLIES, {AT_LEAST_2, 0, Rule::B, Kind::IMPLIES}},
      {Token::CORE_NOT, {1, 0, Rule::B, Kind::NOT}},
      {Token::CORE_EQUAL, {AT_LEAST_2, 0, Rule::S, Kind::EQUAL}},
      {Token::CORE_DISTINCT, {AT_LEAST_2, 0, Rule::S, Kind::DISTINCT}},
      {Token::CORE_ITE, {3, 0, Rule::I, Kind::ITE}},
      {Token::ARRAY_SELECT, {2, 0, Rule::A, Kind::SELECT}},
      {Token::ARRAY_STORE, {3, 0, Rule::A, Kind::STORE}},
      {Token::BV_ADD, {AT_LEAST_2, 0, Rule::V, Kind::BV_ADD}},
      {Token::BV_AND, {AT_LEAST_2, 0, Rule::V, Kind::BV_AND}},
      {Token::BV_MUL, {AT_LEAST_2, 0, Rule::V, Kind::BV_MUL}},
      {Token::BV_OR, {AT_LEAST_2, 0, Rule::V, Kind::BV_OR}},
      {Token::BV_SUB, {AT_LEAST_2, 0, Rule::V, Kind::BV_SUB}},
      {Token::BV_XOR, {AT_LEAST_2, 0, Rule::V, Kind::BV_XOR}},
      {Token::BV_CONCAT, {AT_LEAST_2, 0, Rule::W, Kind::BV_CONCAT}},
      {Token::BV_ASHR, {2, 0, Rule::V, Kind::BV_ASHR}},
      {Token::BV_COMP, {2, 0, Rule::V, Kind::BV_COMP}},
      {Token::BV_LSHR, {2, 0, Rule::V, Kind::BV_SHR}},
      {Token::BV_NAND, {2, 0, Rule::V, Kind::BV_NAND}},
      {Token::BV_NOR, {2, 0, Rule::V, Kind::BV_NOR}},
      {Token::BV_ROL, {2, 0, Rule::V, Kind::BV_ROL}},
      {Token::BV_ROR, {2, 0, Rule::V, Kind::BV_ROR}},
      {Token::BV_SDIV, {2, 0, Rule::V, Kind::BV_SDIV}},
      {Token::BV_SMOD, {2, 0, Rule::V, Kind::BV_SMOD}},
      {Token::BV_SREM, {2, 0, Rule::V, Kind::BV_SREM}},
      {Token::BV_UDIV, {2, 0, Rule::V, Kind::BV_UDIV}},
      {Token::BV_UREM, {2, 0, Rule::V, Kind::BV_UREM}},
      {Token::BV_SHL, {2, 0, Rule::V, Kind::BV_SHL}},
      {Token::BV_XNOR, {2, 0, Rule::V, Kind::BV_XNOR}},
      {Token::BV_SGE, {2, 0, Rule::V, Kind::BV_SGE}},
      {Token::BV_SGT, {2, 0, Rule::V, Kind::BV_SGT}},
      {Token::BV_SLE, {2, 0, Rule::V, Kind::BV_SLE}},
      {Token::BV_SLT, {2, 0, Rule::V, Kind::BV_SLT}},
      {Token::BV_UGE, {2, 0, Rule::V, Kind::BV_UGE}},
      {Token::BV_UGT, {2, 0, Rule::V, Kind::BV_UGT}},
      {Token::BV_ULE, {2, 0, Rule::V, Kind::BV_ULE}},
      {Token::BV_ULT, {2, 0, Rule::V, Kind::BV_ULT}},
      {Token::BV_SADDO, {2, 0, Rule::V, Kind::BV_SADDO}},
      {Token::BV_UADDO, {2, 0, Rule::V, Kind::BV_UADDO}},
      {Token::BV_SDIVO, {2, 0, Rule::V, Kind::BV_SDIVO}},
      {Token::BV_SMULO, {2, 0, Rule::V, Kind::BV_SMULO}},
      {Token::BV_UMULO, {2, 0, Rule::V, Kind::BV_UMULO}},
      {Token::BV_SSUBO, {2, 0, Rule::V, Kind::BV_SSUBO}},
      {Token::BV_USUBO, {2, 0, Rule::V, Kind::BV_USUBO}},
      {Token::BV_NEG, {1, 0, Rule::V, Kind::BV_NEG}},
      {Token::BV_NOT, {1, 0, Rule::V, Kind::BV_NOT}},
      {Token::BV_DEC, {1, 0, Rule::V, Kind::BV_DEC}},
      {Token::BV_INC, {1, 0, Rule::V, Kind::BV_INC}},
      {Token::BV_REDOR, {1, 0, Rule::V, Kind::BV_REDOR}},
      {Token::BV_REDAND, {1, 0, Rule::V, Kind::BV_REDAND}},
      {Token::BV_REDXOR, {1, 0, Rule::V, Kind::BV_REDXOR}},
      {Token::BV_NEGO, {1, 0, Rule::V, Kind::BV_NEGO}},
      {Token::BV_EXTRACT, {1, 2, Rule::V, Kind::BV_EXTRACT}},
      {Token::BV_REPEAT, {1, 1, Rule::V, Kind::BV_REPEAT}},
      {Token::BV_SIGN_EXTEND, {1, 1, Rule::V, Kind::BV_SIGN_EXTEND}},
      {Token::BV_ZERO_EXTEND, {1, 1, Rule::V, Kind::BV_ZERO_EXTEND}},
      {Token::BV_ROTATE_LEFT, {1, 1, Rule::V, Kind::BV_ROLI}},
      {Token::BV_ROTATE_RIGHT, {1, 1, Rule::V, Kind::BV_RORI}},
      {Token::FP_ABS, {1, 0, Rule::F, Kind::FP_ABS}},
      {Token::FP_NEG, {1, 0, Rule::F, Kind::FP_NEG}},
      {Token::FP_IS_INF, {1, 0, Rule::F, Kind::FP_IS_INF}},
      {Token::FP_IS_NAN, {1, 0, Rule::F, Kind::FP_IS_NAN}},
      {Token::FP_IS_NEG, {1, 0, Rule::F, Kind::FP_IS_NEG}},
      {Token::FP_IS_NORMAL, {1, 0, Rule::F, Kind::FP_IS_NORMAL}},
      {Token::FP_IS_POS, {1, 0, Rule::F, Kind::FP_IS_POS}},
      {Token::FP_IS_SUBNORMAL, {1, 0, Rule::F, Kind::FP_IS_SUBNORMAL}},
      {Token::FP_IS_ZERO, {1, 0, Rule::F, Kind::FP_IS_ZERO}},
      {Token::FP_EQ, {AT_LEAST_2, 0, Rule::F, Kind::FP_EQUAL}},
      {Token::FP_LEQ, {AT_LEAST_2, 0, Rule::F, Kind::FP_LEQ}},
      {Token::FP_LT, {AT_LEAST_2, 0, Rule::F, Kind::FP_LT}},
      {Token::FP_GEQ, {AT_LEAST_2, 0, Rule::F, Kind::FP_GEQ}},
      {Token::FP_GT, {AT_LEAST_2, 0, Rule::F, Kind::FP_GT}},
      {Token::FP_MAX, {2, 0, Rule::F, Kind::FP_MAX}},
      {Token::FP_MIN, {2, 0, Rule::F, Kind::FP_MIN}},
      {Token::FP_REM, {2, 0, Rule::F, Kind::FP_REM}},
      {Token::FP_SQRT, {2, 0, Rule::M, Kind::FP_SQRT}},
      {Token::FP_RTI, {2, 0, Rule::M, Kind::FP_RTI}},
      {Token::FP_ADD, {3, 0, Rule::M, Kind::FP_ADD}},
      {Token::FP_SUB, {3, 0, Rule::M, Kind::FP_SUB}},
      {Token::FP_MUL, {3, 0, Rule::M, Kind::FP_MUL}},
      {Token::FP_DIV, {3, 0, Rule::M, Kind::FP_DIV}},
      {Token::FP_FMA, {4, 0, Rule::M, Kind::FP_FMA}},
      {Token::FP_FP, {3, 0, Rule::P, Kind::FP_FP}},
      {Token::FP_TO_SBV, {2, 1, Rule::M, Kind::FP_TO_SBV}},
      {Token::FP_TO_UBV, {2, 1, Rule::M, Kind::FP_TO_UBV}},
      {Token::FP_TO_FP, {CONVERSION, 2, Rule::T, Kind::FP_TO_FP_FROM_BV}},
      {Token::FP_TO_FP_UNSIGNED,
       {CONVERSION, 2, Rule::T, Kind::FP_TO_FP_FROM_UBV}},
      {Token::EXISTS, {AT_LEAST_2, 0, Rule::Q, Kind::EXISTS}},
      {Token::FORALL, {AT_LEAST_2, 0, Rule::Q, Kind::FORALL}},
      {Token::FUN_APP, {AT_LEAST_2, 0, Rule::U, Kind::APPLY}},
  };
  return table;
}

std::string coo_str(const Lexer::Coordinate &coo) {
  return "line " + std::to_string(coo.line) + " column " +
         std::to_string(coo.col);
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

void Parser::prepare_input(InputKind kind) {
  // Standard input byte by byte, so that an interactive caller gets each
  // answer as soon as its command is complete.
  if (kind == InputKind::STDIN) {
    d_lexer->configure_buffer(1);
  } else if (kind == InputKind::FILE) {
    d_lexer->configure_buffer(1024);
  }
}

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
  d_lexer->init(nullptr);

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

bool Parser::parse_term(const std::string &input, orvane::Term &res) {
  init_logic();
  reset();
  d_infile_name = "<string>";
  std::istringstream in(input);
  d_lexer->init(&in);
  bool ok;
  try {
    ok = parse_term() && check_top_term(true);
    if (ok) {
      res = pop_term_arg();
    }
  } catch (const std::bad_alloc &) {
    cleanup_after_error();
    d_lexer->init(nullptr);
    throw;
  } catch (const orvane::Exception &e) {
    ok = error(e.msg());
  } catch (const std::exception &e) {
    ok = error(e.what());
  }
  if (!ok) {
    cleanup_after_error();
  }
  d_lexer->init(nullptr);
  return ok;
}

bool Parser::parse_sort(const std::string &input, orvane::Sort &res) {
  init_logic();
  reset();
  d_infile_name = "<string>";
  std::istringstream in(input);
  d_lexer->init(&in);
  bool ok;
  try {
    ok = parse_sort(res);
  } catch (const std::bad_alloc &) {
    cleanup_after_error();
    d_lexer->init(nullptr);
    throw;
  } catch (const orvane::Exception &e) {
    ok = error(e.msg());
  } catch (const std::exception &e) {
    ok = error(e.what());
  }
  if (!ok) {
    cleanup_after_error();
  }
  d_lexer->init(nullptr);
  return ok;
}

std::vector<orvane::Sort> Parser::get_declared_sorts() const {
  std::vector<orvane::Sort> res;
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

template <class F>
auto Parser::solver_call(F &&f) -> decltype(f()) {
  d_in_solver_call = true;
  if constexpr (std::is_void_v<decltype(f())>) {
    f();
    d_in_solver_call = false;
  } else {
    auto res = f();
    d_in_solver_call = false;
    return res;
  }
}

bool Parser::parse_command(bool parse_only) {
  Token token = next_token();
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
  if (token == Token::ENDOFFILE) {
    return error_eof();
  }
  if (token == Token::INVALID) {
    return error_invalid();
  }
  if (!is_token_class(token, TokenClass::COMMAND)) {
    return error("expected command at '" + std::string(d_lexer->token()) + "'");
  }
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

  push_item(token, d_lexer->coo());
  if (d_logger.is_log_enabled(2)) {
    d_logger.log(2).stream() << "parse command '" << token << "'";
  }

  bool res;
  try {
    res = dispatch_command(token, parse_only);
  } catch (const std::bad_alloc &) {
    d_in_solver_call = false;
    cleanup_after_error();
    throw;
  } catch (const orvane::Exception &e) {
    if (d_in_solver_call) {
      // The solver refused a call on a complete command: its exception is
      // the caller's to handle, and the parser stays usable.
      d_in_solver_call = false;
      cleanup_after_error();
      throw;
    }
    // The term manager refused what the checks let through: that is bad
    // input, and the scopes of the half-read term must not survive it.
    res = error(e.msg());
  } catch (const std::exception &e) {
    if (d_in_solver_call) {
      d_in_solver_call = false;
      cleanup_after_error();
      throw;
    }
    res = error(e.what());
  }
  if (!res) {
    cleanup_after_error();
  }
  d_defining_node = nullptr;
  if (!d_work.empty()) {
    d_work.pop_back();
  }
  d_statistics.num_commands += 1;
  return res;
}

bool Parser::dispatch_command(Token token, bool parse_only) {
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

bool Parser::error(const std::string &msg,
                   const std::optional<Lexer::Coordinate> &coo) {
  const Lexer::Coordinate &c = coo ? *coo : d_lexer->coo();
  d_error = d_infile_name + ":" + std::to_string(c.line) + ":" +
            std::to_string(c.col) + ": " + msg;
  return false;
}

bool Parser::error_arg(const std::string &msg) {
  if (d_work.empty()) {
    return error(msg);
  }
  return error(msg, d_work.back().d_coo);
}

bool Parser::error_invalid() {
  return error(d_lexer->error_msg(), d_lexer->coo());
}

bool Parser::error_eof() {
  return error("unexpected end of file", d_lexer->coo());
}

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
  if (token == Token::ENDOFFILE) {
    return error_eof();
  }
  if (token == Token::INVALID) {
    return error_invalid();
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
  if (token == Token::ENDOFFILE) {
    return error_eof();
  }
  if (token == Token::INVALID) {
    return error_invalid();
  }
  if (token != Token::DECIMAL_VALUE) {
    return error("expected 64 bit integer");
  }
  const std::string text = d_lexer->token();
  constexpr uint64_t max = std::numeric_limits<uint64_t>::max();
  uint64_t value = 0;
  for (char c : text) {
    uint64_t digit = static_cast<uint64_t>(c - '0');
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
  if (token == Token::ENDOFFILE) {
    return error_eof();
  }
  if (token == Token::INVALID) {
    return error_invalid();
  }
  if (token == Token::CORE_TRUE || token == Token::CORE_FALSE) {
    res = token == Token::CORE_TRUE;
    return true;
  }
  return error("expected Boolean argument at '" +
               std::string(d_lexer->token()) + "'");
}

void Parser::print_success() {
  if (d_print_success) {
    *d_out << "success" << std::endl;
  }
}

/* --- Logic --------------------------------------------------------------- */

void Parser::init_logic() {
  if (d_logic.empty()) {
    enable_theory("ALL", "", 0);
    d_logic = "ALL";
  }
}

void Parser::reset_logic() {
  d_logic.clear();
  d_arrays_enabled = false;
  d_bv_enabled = false;
  d_fp_enabled = false;
}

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
    } else if (theory == "FPLRA" || theory == "FP") {
      d_table.init_fp_symbols();
      d_token_class_mask |= static_cast<uint64_t>(TokenClass::FP) |
                            static_cast<uint64_t>(TokenClass::REALS);
      d_fp_enabled = true;
    }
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
  size_t pos = 0;
  for (const char *theory : {"QF_", "A", "UF", "BV", "FPLRA", "FP"}) {
    pos = enable_theory(logic, theory, pos);
  }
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
    d_options.set_diagnostic_output_stream(*target);
    d_logger.set_stream(*target);
    d_err_channel_set = true;
  }
  return true;
}

bool Parser::parse_command_set_option() {
  Token token = next_token();
  if (token == Token::ENDOFFILE) {
    return error_eof();
  }
  if (token == Token::INVALID) {
    return error_invalid();
  }
  if (!is_token_class(token, TokenClass::KEYWORD) &&
      token != Token::ATTRIBUTE) {
    return error("missing keyword after 'set-option'");
  }
  const Lexer::Coordinate kw_coo = d_lexer->coo();
  const std::string keyword = d_lexer->token();

  if (token == Token::KW_PRINT_SUCCESS) {
    bool value;
    if (!parse_bool(value) || !parse_rpar()) {
      return false;
    }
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
    if (!parse_rpar() ||
        !open_channel(name, token == Token::KW_REGULAR_OUTPUT_CHANNEL, coo)) {
      return false;
    }
    print_success();
    return true;
  }

  const std::string name = keyword.substr(1);
  Token vtoken = next_token();
  if (vtoken == Token::ENDOFFILE) {
    return error_eof();
  }
  if (vtoken == Token::INVALID) {
    return error_invalid();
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
  // A solver copies its options when it is created: what is set later
  // would silently not apply to it.
  if (d_orvane && opt != orvane::Option::VERBOSITY) {
    return error(
        "option '" + name + "' cannot be set after the solver has been created",
        kw_coo);
  }
  orvane::Options options(d_options);
  try {
    options.set(name, value);
  } catch (const orvane::Exception &e) {
    return error(e.msg(), vcoo);
  } catch (const std::logic_error &e) {
    return error(e.what(), vcoo);
  }
  if (!parse_rpar()) {
    return false;
  }
  d_options = options;
  if (opt == orvane::Option::VERBOSITY) {
    d_verbosity = d_options.get(orvane::Option::VERBOSITY);
  }
  print_success();
  return true;
}

bool Parser::parse_command_set_info() {
  Token token = next_token();
  if (token == Token::ENDOFFILE) {
    return error_eof();
  }
  if (token == Token::INVALID) {
    return error_invalid();
  }
  if (!is_token_class(token, TokenClass::KEYWORD) &&
      token != Token::ATTRIBUTE) {
    return error("missing keyword after 'set-info'");
  }
  if (token == Token::KW_STATUS) {
    token = next_token();
    if (token == Token::ENDOFFILE) {
      return error_eof();
    }
    if (token == Token::INVALID) {
      return error_invalid();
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
  if (!skip_sexprs(1)) {
    return false;
  }
  print_success();
  return true;
}

bool Parser::parse_command_echo() {
  Token token = next_token();
  if (token == Token::ENDOFFILE) {
    return error_eof();
  }
  if (token == Token::INVALID) {
    return error_invalid();
  }
  if (token != Token::STRING_VALUE) {
    return error("expected string after 'echo'");
  }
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
  solver_call([&] { d_orvane->push(static_cast<uint32_t>(n)); });
  if (n > 0) {
    // One manager level per command: the levels of one push share their
    // state, so a count of 4294967295 costs no more than 1.
    d_assertion_level += n;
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
  uint64_t level = d_assertion_level - nlevels;
  if (!d_global_declarations) {
    // One walk removes what one walk per level would.
    d_table.pop_level(level + 1);
  }
  d_assertion_level = level;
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
  d_orvane.reset();
  pop_all_levels();
  d_table.reset();
  d_decl_funs.clear();
  d_decl_sorts.clear();
  d_named_assertions.clear();
  reset_logic();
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
  d_orvane.reset();
  pop_all_levels();
  d_result = Result::UNKNOWN;
  d_assumptions.clear();
  // The named assertions went with the solver.
  d_named_assertions.clear();
  if (!d_global_declarations) {
    d_table.reset();
    d_decl_funs.clear();
    d_decl_sorts.clear();
    if (!d_logic.empty()) {
      is_supported_logic(d_logic);
    } else {
      init_logic();
    }
  }
  print_success();
  return true;
}

/* --- Terms: items and scopes --------------------------------------------- */

void Parser::bind_scoped(Node *node) {
  d_scoped_bindings.push_back(node);
}

void Parser::unbind_scoped(size_t mark) {
  while (d_scoped_bindings.size() > mark) {
    d_table.remove(d_scoped_bindings.back());
    d_scoped_bindings.pop_back();
  }
}

orvane::Term Parser::pop_term_arg() {
  Term term = std::get<Term>(d_work.back().d_item);
  d_work.pop_back();
  return term;
}

Parser::Node *Parser::pop_node_arg(bool set_coo) {
  Node *node = std::get<Node *>(d_work.back().d_item);
  if (set_coo) {
    node->d_coo = d_work.back().d_coo;
  }
  d_work.pop_back();
  return node;
}

Lexer::Coordinate Parser::arg_coo(uint64_t idx) const {
  return d_work[idx].d_coo;
}

void Parser::push_item(Token token, const Lexer::Coordinate &coo) {
  push_item(token, static_cast<Node *>(nullptr), coo);
}

void Parser::push_item(Token token, Node *node, const Lexer::Coordinate &coo) {
  if (!d_work.empty() && d_work.back().d_token == Token::OPEN) {
    ParsedItem &item = d_work.back();
    item.d_token = token;
    item.d_coo = coo;
    item.d_item = node;
    return;
  }
  d_work.emplace_back(token, node, coo);
}

void Parser::push_item(Token token,
                       const orvane::Term &term,
                       const Lexer::Coordinate &coo) {
  if (!d_work.empty() && d_work.back().d_token == Token::OPEN) {
    ParsedItem &item = d_work.back();
    item.d_token = token;
    item.d_coo = coo;
    item.d_item = term;
    return;
  }
  d_work.emplace_back(token, term, coo);
}

void Parser::truncate_work(size_t size) {
  d_work.erase(d_work.begin() + static_cast<std::ptrdiff_t>(size),
               d_work.end());
}

Parser::ParsedItem *Parser::innermost_head() {
  if (d_work_control.size() < 2) {
    return nullptr;
  }
  return &d_work[d_work_control.back()];
}

bool Parser::check_top_term(bool at_item) {
  if (!d_work.empty() && d_work.back().d_token == Token::TERM) {
    return true;
  }
  return at_item ? error_arg("expected term") : error("expected term");
}

bool Parser::check_head_position(const std::string &what) {
  size_t size = d_work.size();
  if (size >= 2 && d_work[size - 2].d_token == Token::LPAR &&
      d_work_control.size() > 1 && d_work_control.back() == size - 1) {
    return true;
  }
  return error("missing '(' before '" + what + "'");
}

void Parser::open_term_scope() {
  const Lexer::Coordinate coo = d_lexer->coo();
  push_item(Token::LPAR, coo);
  d_work_control.push_back(d_work.size());
  push_item(Token::OPEN, coo);
}

void Parser::close_term_scope(const std::optional<orvane::Term> &term) {
  if (term) {
    ParsedItem &item = d_work.back();
    item.d_token = Token::TERM;
    item.d_item = *term;
  } else {
    d_work.pop_back();
  }
  d_work_control.pop_back();
}

bool Parser::error_unused_literal(const ParsedItem &item) {
  const std::string &text = item.d_strs.front();
  bool decimal = text.find('.') != std::string::npos;
  return error(std::string("unexpected ") + (decimal ? "decimal" : "numeral") +
                   " '" + text + "'",
               item.d_strs_coo.front());
}

/* --- Terms: the token loop ----------------------------------------------- */

bool Parser::parse_term(bool look_ahead, Token la) {
  Token token = look_ahead ? la : next_token();
  for (;;) {
    if (token == Token::ENDOFFILE) {
      return error_eof();
    }
    if (token == Token::INVALID) {
      return error_invalid();
    }
    bool ok;
    if (d_expect_body_rpar) {
      if (token != Token::RPAR) {
        return error("missing ')'");
      }
      d_expect_body_rpar = false;
      ok = close_term();
    } else if (token == Token::RPAR) {
      ok = close_term();
    } else {
      ok = parse_open_term(token);
    }
    if (!ok) {
      return false;
    }
    if (d_work_control.size() == 1) {
      return true;
    }
    token = next_token();
  }
}

bool Parser::parse_open_term(Token token) {
  const Lexer::Coordinate coo = d_lexer->coo();
  if (token == Token::LPAR) {
    open_term_scope();
    if (d_expect_var_binding) {
      push_item(Token::LETBIND, coo);
      d_expect_var_binding = false;
      if (!parse_symbol("", true, true)) {
        return false;
      }
      Node *node = std::get<Node *>(d_work.back().d_item);
      if (!d_let_scopes.back().d_names.insert(node->d_symbol).second) {
        return error_arg("symbol '" + node->d_symbol +
                         "' already bound in current let scope");
      }
      node->d_coo = d_lexer->coo();
      return true;
    }
    if (d_expect_sorted_var) {
      push_item(Token::SORTED_VAR, coo);
      d_expect_sorted_var = false;
      if (!parse_symbol("in sorted var", true, false)) {
        return false;
      }
      Node *node = std::get<Node *>(d_work.back().d_item);
      node->d_coo = d_lexer->coo();
      // Bound from here to the end of the quantifier.
      bind_scoped(node);
      Sort sort;
      if (!parse_sort(sort)) {
        return false;
      }
      Term var = d_tm.mk_var(sort, node->d_symbol);
      node->d_term = var;
      ParsedItem &item = d_work.back();
      item.d_token = Token::TERM;
      item.d_item = var;
      return true;
    }
    return true;
  }
  if (d_expect_var_binding) {
    return error("expected variable binding");
  }
  if (d_expect_sorted_var) {
    return error("expected sorted variable");
  }
  if (token == Token::KW_NAMED) {
    d_is_attr_value = false;
    push_item(Token::SYMBOL, d_last_node, coo);
    if (!parse_symbol("as attribute value to :named", false, false)) {
      return false;
    }
    Node *node = std::get<Node *>(d_work.back().d_item);
    if (node->d_coo.line == 0) {
      node->d_coo = d_lexer->coo();
      // The name belongs to the level where it is given, not to the one
      // where its text was first read.
      node->d_assertion_level = d_global_declarations ? 0 : d_assertion_level;
      return true;
    }
    return error("symbol '" + node->d_symbol + "' already defined at " +
                 coo_str(node->d_coo));
  }
  if (token == Token::ATTRIBUTE) {
    ParsedItem *head = innermost_head();
    if (head != nullptr && head->d_token == Token::BANG) {
      push_item(Token::SYMBOL, d_last_node, coo);
      d_is_attr_value = true;
      return true;
    }
    push_item(token, d_last_node, coo);
    return parse_open_term_symbol();
  }
  if (token != Token::SYMBOL &&
      (static_cast<uint64_t>(token) & d_token_class_mask) == 0) {
    std::string text = d_lexer->token();
    ParsedItem *head = innermost_head();
    if (d_is_attr_value && head != nullptr && head->d_token == Token::BANG &&
        (token == Token::DECIMAL_VALUE || token == Token::REAL_VALUE ||
         token == Token::STRING_VALUE)) {
      // The value of an attribute; it keeps its place, so that the next
      // attribute is read as one.
      push_item(token, coo);
      return true;
    }
    if (token == Token::BINARY_VALUE || token == Token::HEXADECIMAL_VALUE) {
      std::string digits = text.substr(2);
      bool bin = token == Token::BINARY_VALUE;
      Sort sort = d_tm.mk_bv_sort(bin ? digits.size() : 4 * digits.size());
      push_item(Token::TERM, d_tm.mk_bv_value(sort, digits, bin ? 2 : 16), coo);
      return true;
    }
    if (token == Token::DECIMAL_VALUE || token == Token::REAL_VALUE) {
      // Only some heads take literals; each checks them when it closes.
      if (head == nullptr || head->d_token == Token::OPEN) {
        ParsedItem item(token, coo);
        item.d_strs.push_back(text);
        item.d_strs_coo.push_back(coo);
        return error_unused_literal(item);
      }
      head->d_strs.push_back(text);
      head->d_strs_coo.push_back(coo);
      return true;
    }
    return error("unexpected token");
  }
  if (token == Token::SYMBOL) {
    push_item(Token::SYMBOL, d_last_node, coo);
  } else {
    push_item(token, coo);
  }
  return parse_open_term_symbol();
}

bool Parser::parse_open_term_symbol() {
  const Lexer::Coordinate coo = d_lexer->coo();
  Token token = d_work.back().d_token;
  if (is_token_class(token, TokenClass::COMMAND)) {
    return error("unexpected command '" + std::to_string(token) + "'");
  }
  if (is_token_class(token, TokenClass::KEYWORD)) {
    return error("unexpected keyword '" + std::to_string(token) + "'");
  }
  if (is_token_class(token, TokenClass::RESERVED)) {
    switch (token) {
      case Token::BANG:
        return check_head_position("!");
      case Token::UNDERSCORE:
        if (!check_head_position("_")) {
          return false;
        }
        return parse_open_term_indexed();
      case Token::AS:
        return parse_open_term_as();
      case Token::EXISTS:
      case Token::FORALL:
        return parse_open_term_quant();
      case Token::LET:
        if (!check_head_position("let") || !parse_lpar()) {
          return false;
        }
        open_term_scope();
        push_item(Token::PARLETBIND, d_lexer->coo());
        d_expect_var_binding = true;
        d_let_scopes.push_back({d_table.num_pending(), {}});
        return true;
      default:
        return error("unsupported reserved word '" + std::to_string(token) +
                     "'");
    }
  }
  if (token == Token::SYMBOL) {
    Node *node = std::get<Node *>(d_work.back().d_item);
    d_work.pop_back();
    ParsedItem *head = innermost_head();
    if (d_is_attr_value && head != nullptr && head->d_token == Token::BANG) {
      push_item(Token::SYMBOL, node, coo);
      return true;
    }
    if (node->d_term.is_null()) {
      return error("undefined symbol '" + node->d_symbol + "'");
    }
    if (d_work_control.size() > 1 && d_work.size() == d_work_control.back()) {
      push_item(Token::FUN_APP, coo);
    }
    push_item(Token::TERM, node->d_term, coo);
    return true;
  }
  if (token == Token::CORE_TRUE || token == Token::CORE_FALSE) {
    ParsedItem &item = d_work.back();
    item.d_item = token == Token::CORE_TRUE ? d_tm.mk_true() : d_tm.mk_false();
    item.d_token = Token::TERM;
    return true;
  }
  if (token == Token::ATTRIBUTE) {
    return error("unexpected attribute '" + std::string(d_lexer->token()) +
                 "'");
  }
  if (is_token_class(token, TokenClass::CORE)) {
    if (token == Token::CORE_BOOL) {
      return error("unexpected '" + std::to_string(token) + "'");
    }
    return true;
  }
  if (is_token_class(token, TokenClass::ARRAY) && d_arrays_enabled) {
    if (token == Token::ARRAY_SORT) {
      return error("unexpected '" + std::to_string(token) + "'");
    }
    return true;
  }
  if (is_token_class(token, TokenClass::BV) && d_bv_enabled) {
    if (token == Token::BV_BITVEC) {
      return error("unexpected '" + std::to_string(token) + "'");
    }
    return true;
  }
  if (d_fp_enabled) {
    switch (token) {
      case Token::REAL_DIV: {
        size_t n = d_work_control.size();
        if (n >= 3 &&
            d_work[d_work_control[n - 2]].d_token == Token::FP_TO_FP) {
          return true;
        }
        return error("invalid term, '" + std::to_string(token) +
                     "' only allowed to represent rational values under '" +
                     "to_fp'");
      }
      case Token::FP_FLOATINGPOINT:
      case Token::FP_FLOAT16:
      case Token::FP_FLOAT32:
      case Token::FP_FLOAT64:
      case Token::FP_FLOAT128:
        return error("unexpected '" + std::to_string(token) + "'");
      default:
        break;
    }
    std::optional<orvane::RoundingMode> rm;
    switch (token) {
      case Token::FP_RM_RNE:
      case Token::FP_RM_RNE_LONG:
        rm = orvane::RoundingMode::RNE;
        break;
      case Token::FP_RM_RNA:
      case Token::FP_RM_RNA_LONG:
        rm = orvane::RoundingMode::RNA;
        break;
      case Token::FP_RM_RTN:
      case Token::FP_RM_RTN_LONG:
        rm = orvane::RoundingMode::RTN;
        break;
      case Token::FP_RM_RTP:
      case Token::FP_RM_RTP_LONG:
        rm = orvane::RoundingMode::RTP;
        break;
      case Token::FP_RM_RTZ:
      case Token::FP_RM_RTZ_LONG:
        rm = orvane::RoundingMode::RTZ;
        break;
      default:
        break;
    }
    if (rm) {
      ParsedItem &item = d_work.back();
      item.d_item = d_tm.mk_rm_value(*rm);
      item.d_token = Token::TERM;
    }
    return true;
  }
  if (token == Token::REAL_DIV) {
    return true;
  }
  return error("unexpected token '" + std::to_string(token) + "'");
}

bool Parser::close_term() {
  if (d_work_control.size() == 1) {
    return error("expected expression");
  }
  size_t k = d_work_control.back();
  const Token head_token = d_work[k].d_token;
  if (head_token == Token::OPEN) {
    return error("unexpected '()'", d_work[k].d_coo);
  }
  if (head_token == Token::TERM) {
    return error("missing identifier, invalid term", d_work[k].d_coo);
  }
  if (d_work.back().d_token == Token::BINDER_BODY) {
    return error("missing body to '" + std::to_string(head_token) + "'");
  }
  // Numerals are arguments of to_fp and of '/' only (a let binding reports
  // its own count first); anywhere else they would be dropped unread.
  if (head_token != Token::FP_TO_FP && head_token != Token::REAL_DIV &&
      head_token != Token::LETBIND && !d_work[k].d_strs.empty()) {
    return error_unused_literal(d_work[k]);
  }

  bool ok;
  switch (head_token) {
    case Token::FUN_APP:
      ok = close_term_fun_app(k);
      break;
    case Token::LETBIND:
      ok = close_term_letbind(k);
      if (ok && !d_work[k].d_strs.empty()) {
        return error_unused_literal(d_work[k]);
      }
      break;
    case Token::PARLETBIND:
      ok = close_term_parletbind(k);
      break;
    case Token::SORTED_VAR:
      ok = close_term_sorted_var(k);
      break;
    case Token::SORTED_VARS:
      ok = close_term_sorted_vars(k);
      break;
    case Token::BANG:
      ok = close_term_bang(k);
      break;
    case Token::AS:
      ok = close_term_as(k);
      break;
    case Token::EXISTS:
    case Token::FORALL:
      ok = close_term_quant(k);
      break;
    case Token::LET:
      ok = close_term_let(k);
      break;
    case Token::CORE_AND:
    case Token::CORE_DISTINCT:
    case Token::CORE_EQUAL:
    case Token::CORE_IMPLIES:
    case Token::CORE_ITE:
    case Token::CORE_NOT:
    case Token::CORE_OR:
    case Token::CORE_XOR:
      ok = close_term_core(k);
      break;
    case Token::ARRAY_SELECT:
    case Token::ARRAY_STORE:
      ok = close_term_array(k);
      break;
    default: {
      uint32_t v = static_cast<uint32_t>(head_token);
      if (v >= static_cast<uint32_t>(Token::BV_ADD) &&
          v <= static_cast<uint32_t>(Token::BV_USUBO)) {
        ok = close_term_bv(k);
      } else if ((v >= static_cast<uint32_t>(Token::FP_ABS) &&
                  v <= static_cast<uint32_t>(Token::FP_TO_UBV)) ||
                 head_token == Token::REAL_DIV) {
        ok = close_term_fp(k);
      } else {
        return error("unsupported term kind '" + std::to_string(head_token) +
                     "'");
      }
    }
  }
  if (!ok) {
    return false;
  }

  k = d_work_control.back();
  if (k == 0 || d_work[k - 1].d_token != Token::LPAR) {
    return error("missing '(' before '" + std::to_string(head_token) + "'",
                 k < d_work.size() ? d_work[k].d_coo : d_lexer->coo());
  }
  switch (head_token) {
    case Token::SORTED_VARS:
      d_work.erase(d_work.begin() + static_cast<std::ptrdiff_t>(k - 1));
      d_work_control.pop_back();
      break;
    case Token::LETBIND: {
      Node *node = pop_node_arg(false);
      d_work.pop_back();
      d_work_control.pop_back();
      ParsedItem &item = d_work.back();
      item.d_token = Token::SYMBOL;
      item.d_item = node;
      break;
    }
    case Token::PARLETBIND: {
      // The bindings of this let only, in list order, shadowing outer ones.
      d_table.insert_pending_symbols(d_let_scopes.back().d_pending_mark);
      d_let_scopes.pop_back();
      for (size_t i = k + 1; i + 1 < d_work.size(); ++i) {
        bind_scoped(std::get<Node *>(d_work[i].d_item));
      }
      auto begin = d_work.begin() + static_cast<std::ptrdiff_t>(k - 1);
      d_work.erase(begin, begin + 2);
      d_work_control.pop_back();
      break;
    }
    case Token::REAL_DIV:
      close_term_scope(std::nullopt);
      break;
    default:
      if (d_work.back().d_token == Token::TERM) {
        close_term_scope(pop_term_arg());
      } else {
        close_term_scope(std::nullopt);
      }
  }
  size_t size = d_work.size();
  if (size >= 2 && d_work[size - 2].d_token == Token::BINDER_BODY) {
    d_expect_body_rpar = true;
  }
  return true;
}

/* --- Terms: let, binders, as and annotations ------------------------------ */

bool Parser::close_term_letbind(size_t k) {
  size_t nitems = d_work.size() - k;
  if (nitems == 3) {
    if (d_work.back().d_token != Token::TERM) {
      return error_arg("expected term");
    }
    Term term = pop_term_arg();
    std::get<Node *>(d_work.back().d_item)->d_term = term;
    d_expect_var_binding = true;
    return true;
  }
  return error("expected 2 arguments to variable binding, got " +
                   std::to_string(nitems - 1),
               d_work[k].d_coo);
}

bool Parser::close_term_parletbind(size_t k) {
  (void)k;
  d_expect_var_binding = false;
  push_item(Token::BINDER_BODY, d_lexer->coo());
  return true;
}

bool Parser::close_term_let(size_t k) {
  size_t size = d_work.size();
  if (size < k + 3 || d_work[size - 1].d_token != Token::TERM ||
      d_work[size - 2].d_token != Token::BINDER_BODY) {
    return error_arg("expected (single) term as argument to 'let'");
  }
  Term body = pop_term_arg();
  d_work.pop_back();  // the marker
  size_t nbindings = d_work.size() - k - 1;
  for (size_t i = 0; i < nbindings; ++i) {
    Node *node = std::get<Node *>(d_work.back().d_item);
    if (!d_scoped_bindings.empty() && d_scoped_bindings.back() == node) {
      d_scoped_bindings.pop_back();
    } else {
      auto it =
          std::find(d_scoped_bindings.begin(), d_scoped_bindings.end(), node);
      if (it != d_scoped_bindings.end()) {
        d_scoped_bindings.erase(it);
      }
    }
    d_table.remove(node);
    d_work.pop_back();
  }
  ParsedItem &head = d_work[k];
  head.d_token = Token::TERM;
  head.d_item = body;
  return true;
}

bool Parser::parse_open_term_quant() {
  const std::string name = std::to_string(d_work.back().d_token);
  if (!check_head_position(name) || !parse_lpar()) {
    return false;
  }
  open_term_scope();
  push_item(Token::SORTED_VARS, d_lexer->coo());
  d_expect_sorted_var = true;
  d_binder_marks.push_back(d_scoped_bindings.size());
  return true;
}

bool Parser::close_term_sorted_var(size_t k) {
  if (d_work.size() - k != 2) {
    return error("expected one single variable at sorted variable expression",
                 d_work[k].d_coo);
  }
  d_expect_sorted_var = true;
  d_work.erase(d_work.begin() + static_cast<std::ptrdiff_t>(k));
  return true;
}

bool Parser::close_term_sorted_vars(size_t k) {
  d_expect_sorted_var = false;
  d_work.erase(d_work.begin() + static_cast<std::ptrdiff_t>(k));
  push_item(Token::BINDER_BODY, d_lexer->coo());
  return true;
}

bool Parser::close_term_quant(size_t k) {
  std::vector<Term> args;
  if (!pop_args(k, args)) {
    return false;
  }
  // The variables' scope ends with the quantifier.
  if (!d_binder_marks.empty()) {
    unbind_scoped(d_binder_marks.back());
    d_binder_marks.pop_back();
  }
  ParsedItem &head = d_work[k];
  Kind kind = head.d_token == Token::FORALL ? Kind::FORALL : Kind::EXISTS;
  Term res = d_tm.mk_term(kind, args);
  ParsedItem &item = d_work[k];
  item.d_token = Token::TERM;
  item.d_item = res;
  return true;
}

bool Parser::parse_open_term_as() {
  size_t idx = d_work.size() - 1;
  const Lexer::Coordinate as_coo = d_work[idx].d_coo;
  // (as const S) must itself be the head of an application.
  if (!(d_work_control.size() >= 3 && d_work_control.back() == idx &&
        idx >= 2 && d_work[idx - 1].d_token == Token::LPAR &&
        d_work[idx - 2].d_token == Token::LPAR &&
        d_work_control[d_work_control.size() - 2] == idx - 1)) {
    return error("missing '(' before '(as'", as_coo);
  }
  Token token = next_token();
  if (token == Token::ENDOFFILE) {
    return error_eof();
  }
  if (token == Token::INVALID) {
    return error_invalid();
  }
  if (token != Token::SYMBOL) {
    return error("expected identifier");
  }
  const std::string text = d_lexer->token();
  if (text != "const" && text != "const-array") {
    return error("invalid identifier '" + text + "'");
  }
  Sort sort;
  if (!parse_sort(sort)) {
    return false;
  }
  if (!sort.is_array()) {
    return error("expected array sort");
  }
  if (!parse_rpar()) {
    return false;
  }
  d_work[idx].d_item = sort;
  d_work.erase(d_work.begin() + static_cast<std::ptrdiff_t>(idx - 1));
  d_work_control.pop_back();
  return true;
}

bool Parser::close_term_as(size_t k) {
  size_t nargs = d_work.size() - k - 1;
  if (nargs != 1) {
    return error("expected exactly 1 term argument to 'as', got " +
                     std::to_string(nargs),
                 d_work[k].d_coo);
  }
  if (d_work.back().d_token != Token::TERM) {
    return error_arg("expected term");
  }
  Term value = pop_term_arg();
  ParsedItem &head = d_work[k];
  Term res = d_tm.mk_const_array(std::get<Sort>(head.d_item), value);
  head.d_token = Token::TERM;
  head.d_item = res;
  return true;
}

bool Parser::close_term_bang(size_t k) {
  size_t size = d_work.size();
  size_t nargs = size - k - 1;
  if (nargs < 3) {
    return error(
        "invalid annotation syntax, expected at least 3 arguments, got " +
            std::to_string(nargs),
        d_work[k].d_coo);
  }
  if (d_work[k + 1].d_token != Token::TERM) {
    return error("invalid annotation syntax, expected term",
                 d_work[k + 1].d_coo);
  }
  Term term = std::get<Term>(d_work[k + 1].d_item);
  for (size_t i = k + 2; i < size; i += 2) {
    const ParsedItem &attr = d_work[i];
    if (attr.d_token != Token::SYMBOL) {
      return error("invalid annotation syntax, expected attribute", attr.d_coo);
    }
    Node *anode = std::get<Node *>(attr.d_item);
    if (anode->d_token == Token::KW_NAMED) {
      if (i + 1 >= size) {
        return error("invalid annotation syntax, expected symbol", attr.d_coo);
      }
      const ParsedItem &value = d_work[i + 1];
      if (value.d_token != Token::SYMBOL) {
        return error("invalid annotation syntax, expected symbol", value.d_coo);
      }
      Node *vnode = std::get<Node *>(value.d_item);
      vnode->d_term = term;
      if (d_in_assert) {
        d_named_assertions.emplace(term, vnode);
      }
    } else if (anode->d_token == Token::ATTRIBUTE) {
      if (d_logger.is_msg_enabled(1)) {
        d_logger.msg(1).stream()
            << "warning: unsupported annotation attribute '" << anode->d_symbol
            << "'";
      }
    } else {
      return error("invalid annotation syntax, expected attribute", attr.d_coo);
    }
  }
  d_is_attr_value = false;
  truncate_work(k + 1);
  ParsedItem &head = d_work[k];
  head.d_token = Token::TERM;
  head.d_item = term;
  return true;
}

/* --- Terms: operators ----------------------------------------------------- */

bool Parser::parse_open_term_indexed() {
  // An operator head takes the position of the '(' before '_'.
  const Lexer::Coordinate lpar_coo = d_lexer->last_coo();
  Token token = next_token();
  if (token == Token::ENDOFFILE) {
    return error_eof();
  }
  if (token == Token::INVALID) {
    return error_invalid();
  }
  const std::string text = d_lexer->token();
  Node *ident = d_last_node;
  uint64_t nidxs;
  uint64_t min;
  Token id = token;
  switch (token) {
    case Token::SYMBOL: {
      if (text.size() < 2 || text.compare(0, 2, "bv") != 0) {
        return error("invalid indexed term '" + text + "'");
      }
      std::string digits = text.substr(2);
      if (!std::all_of(digits.begin(), digits.end(),
                       [](char c) { return c >= '0' && c <= '9'; })) {
        return error("invalid bit-vector value '" + text + "'");
      }
      ParsedItem &us = d_work.back();
      us.d_strs.push_back(digits);
      us.d_strs_coo.push_back(d_lexer->coo());
      id = Token::BV_VALUE;
      nidxs = 1;
      min = 1;
      break;
    }
    case Token::BV_EXTRACT:
      nidxs = 2;
      min = 0;
      break;
    case Token::BV_REPEAT:
    case Token::BV_ROTATE_LEFT:
    case Token::BV_ROTATE_RIGHT:
    case Token::BV_SIGN_EXTEND:
    case Token::BV_ZERO_EXTEND:
      nidxs = 1;
      min = 0;
      break;
    case Token::FP_TO_SBV:
    case Token::FP_TO_UBV:
      nidxs = 1;
      min = 1;
      break;
    case Token::FP_TO_FP:
    case Token::FP_TO_FP_UNSIGNED:
    case Token::FP_NAN_VALUE:
    case Token::FP_POS_INF:
    case Token::FP_NEG_INF:
    case Token::FP_POS_ZERO:
    case Token::FP_NEG_ZERO:
      nidxs = 2;
      min = 2;
      break;
    default:
      return error("expected identifier, got '" + text + "'");
  }
  for (uint64_t i = 0; i < nidxs; ++i) {
    uint64_t idx;
    if (!parse_uint64(idx)) {
      return false;
    }
    if (idx < min) {
      if (idx == 0) {
        return error("expected non-zero index");
      }
      return error("expected index > " + std::to_string(min - 1) + ", got '" +
                   std::to_string(idx) + "'");
    }
    // The index is the width of the result.
    bool is_width = id == Token::BV_VALUE || id == Token::FP_TO_SBV ||
                    id == Token::FP_TO_UBV;
    if (is_width && !check_bv_size(idx)) {
      return false;
    }
    ParsedItem &us = d_work.back();
    us.d_idxs.push_back(idx);
    us.d_idxs_coo.push_back(d_lexer->coo());
  }
  if (!parse_rpar()) {
    return false;
  }

  std::optional<Term> value;
  const ParsedItem &us = d_work.back();
  switch (id) {
    case Token::BV_VALUE:
      value = d_tm.mk_bv_value(d_tm.mk_bv_sort(us.d_idxs[0]), us.d_strs[0], 10);
      break;
    case Token::FP_NAN_VALUE:
      value = d_tm.mk_fp_nan(d_tm.mk_fp_sort(us.d_idxs[0], us.d_idxs[1]));
      break;
    case Token::FP_POS_INF:
      value = d_tm.mk_fp_pos_inf(d_tm.mk_fp_sort(us.d_idxs[0], us.d_idxs[1]));
      break;
    case Token::FP_NEG_INF:
      value = d_tm.mk_fp_neg_inf(d_tm.mk_fp_sort(us.d_idxs[0], us.d_idxs[1]));
      break;
    case Token::FP_POS_ZERO:
      value = d_tm.mk_fp_pos_zero(d_tm.mk_fp_sort(us.d_idxs[0], us.d_idxs[1]));
      break;
    case Token::FP_NEG_ZERO:
      value = d_tm.mk_fp_neg_zero(d_tm.mk_fp_sort(us.d_idxs[0], us.d_idxs[1]));
      break;
    default:
      break;
  }
  if (value) {
    d_work.pop_back();
    close_term_scope(value);
    return true;
  }

  size_t k = d_work_control.back();
  if (!(k > 1 && d_work[k - 2].d_token == Token::LPAR)) {
    return error("missing '(' before '(_'", d_work[k - 1].d_coo);
  }
  ParsedItem &item = d_work.back();
  item.d_token = id;
  item.d_item = ident;
  item.d_coo = lpar_coo;
  d_work.erase(d_work.begin() + static_cast<std::ptrdiff_t>(k - 1));
  d_work_control.pop_back();
  return true;
}

bool Parser::pop_args(size_t k, std::vector<orvane::Term> &args) {
  const ParsedItem &head = d_work[k];
  const std::string op = std::to_string(head.d_token);
  const auto it = op_table().find(head.d_token);
  if (it == op_table().end()) {
    return error("unsupported term kind '" + op + "'", head.d_coo);
  }
  const OpInfo &info = it->second;
  const size_t n = d_work.size() - k - 1;
  auto arg = [&](size_t i) -> const ParsedItem & { return d_work[k + 1 + i]; };

  // Arity.
  if (info.d_nargs == AT_LEAST_2) {
    if (n < 2) {
      return error("expected at least 2 arguments to '" + op + "', got " +
                       std::to_string(n),
                   head.d_coo);
    }
  } else if (info.d_nargs >= 0 && n != static_cast<size_t>(info.d_nargs)) {
    return error("expected " + std::to_string(info.d_nargs) + " argument" +
                     (info.d_nargs == 1 ? "" : "s") + " to '" + op + "', got " +
                     std::to_string(n),
                 head.d_coo);
  }
  // Indices.
  if (head.d_idxs.size() < info.d_nidxs) {
    return error("expected " + std::to_string(info.d_nidxs) + " " +
                     (info.d_nidxs == 2 ? "indices" : "index") +
                     " as argument to '" + op + "', got " +
                     std::to_string(head.d_idxs.size()),
                 head.d_coo);
  }
  // Argument items.
  for (size_t i = 0; i < n; ++i) {
    Token t = arg(i).d_token;
    if (t != Token::TERM &&
        !(t == Token::BINDER_BODY && info.d_rule == Rule::Q)) {
      return error("expected term", arg(i).d_coo);
    }
  }
  auto sort = [&](size_t i) { return std::get<Term>(arg(i).d_item).sort(); };
  auto at = [&](size_t i) { return arg(i).d_coo; };
  const std::string as_arg = " as argument to '" + op + "'";
  auto same_sort = [&](size_t i) {
    if (sort(i) != sort(i - 1)) {
      return error("expected terms of same sort at indices " +
                       std::to_string(i - 1) + " and " + std::to_string(i) +
                       as_arg,
                   at(i));
    }
    return true;
  };
  auto is_bv = [&](size_t i) {
    if (!sort(i).is_bv()) {
      return error(
          "expected bit-vector term at index " + std::to_string(i) + as_arg,
          at(i));
    }
    return true;
  };
  auto is_fp = [&](size_t i) {
    if (!sort(i).is_fp()) {
      return error(
          "expected floating-point term at index " + std::to_string(i) + as_arg,
          at(i));
    }
    return true;
  };
  auto is_rm = [&](size_t i) {
    if (!sort(i).is_rm()) {
      return error("expected rounding-mode term at index 0" + as_arg, at(i));
    }
    return true;
  };

  switch (info.d_rule) {
    case Rule::B:
      for (size_t i = 0; i < n; ++i) {
        if (!sort(i).is_bool()) {
          return error(
              "expected Boolean term at index " + std::to_string(i) + as_arg,
              at(i));
        }
      }
      break;
    case Rule::S:
      for (size_t i = 1; i < n; ++i) {
        if (!same_sort(i)) {
          return false;
        }
      }
      break;
    case Rule::I:
      if (!sort(0).is_bool()) {
        return error("expected Boolean term at index 0" + as_arg, at(0));
      }
      if (sort(2) != sort(1)) {
        return error("expected terms of same sort at indices 1 and 2" + as_arg,
                     at(2));
      }
      break;
    case Rule::A:
      if (!sort(0).is_array()) {
        return error("expected array as first argument to '" + op + "'", at(0));
      }
      if (sort(1) != sort(0).array_index()) {
        return error("index sort of array and sort of index do not match",
                     at(1));
      }
      if (n == 3 && sort(2) != sort(0).array_element()) {
        return error("element sort of array and sort of element do not match",
                     at(2));
      }
      break;
    case Rule::V:
      for (size_t i = 0; i < n; ++i) {
        if (!is_bv(i) || (i > 0 && !same_sort(i))) {
          return false;
        }
      }
      break;
    case Rule::W: {
      uint64_t width = 0;
      for (size_t i = 0; i < n; ++i) {
        if (!is_bv(i)) {
          return false;
        }
        uint64_t w = sort(i).bv_size();
        if (w > BitVector::s_max_size - width) {
          return error(
              "resulting bit-vector size exceeds maximum bit-vector "
              "size of " +
                  std::to_string(BitVector::s_max_size) + as_arg,
              at(i));
        }
        width += w;
      }
      break;
    }
    case Rule::F:
      for (size_t i = 0; i < n; ++i) {
        if (!is_fp(i) || (i > 0 && !same_sort(i))) {
          return false;
        }
      }
      break;
    case Rule::M:
      if (!is_rm(0)) {
        return false;
      }
      for (size_t i = 1; i < n; ++i) {
        if (!is_fp(i) || (i > 1 && !same_sort(i))) {
          return false;
        }
      }
      break;
    case Rule::P:
      if (!sort(0).is_bv() || sort(0).bv_size() != 1) {
        return error("expected bit-vector term of size 1 at index 0" + as_arg,
                     at(0));
      }
      if (!sort(1).is_bv() || sort(1).bv_size() < 2) {
        return error("expected bit-vector term of size > 1 at index 1" + as_arg,
                     at(1));
      }
      if (!sort(2).is_bv()) {
        return error("expected bit-vector term at index 2" + as_arg, at(2));
      }
      break;
    case Rule::Q: {
      // Variables, the body marker and exactly one body.
      if (arg(n - 2).d_token != Token::BINDER_BODY) {
        return error("expected single term as body to '" + op + "'", at(n - 1));
      }
      for (size_t i = 0; i + 2 < n; ++i) {
        if (arg(i).d_token != Token::TERM) {
          return error("expected term", at(i));
        }
        if (sort(i).is_fun()) {
          return error("variable of function sort not supported", at(i));
        }
      }
      if (!sort(n - 1).is_bool()) {
        return error("expected Boolean term as body to '" + op + "'",
                     at(n - 1));
      }
      break;
    }
    case Rule::U: {
      Term fun = std::get<Term>(arg(0).d_item);
      Sort fsort = fun.sort();
      if (!fsort.is_fun()) {
        return error("unexpected function application, '" + fun.str() +
                         "' is not a function",
                     at(0));
      }
      if (fsort.fun_arity() != n - 1) {
        return error("expected " + std::to_string(fsort.fun_arity()) +
                         " arguments to '" + op + "', got " +
                         std::to_string(n - 1),
                     head.d_coo);
      }
      std::vector<Sort> domain = fsort.fun_domain();
      for (size_t j = 1; j < n; ++j) {
        if (sort(j) != domain[j - 1]) {
          return error("expected term of sort '" + domain[j - 1].str() +
                           "', got " + sort(j).str(),
                       at(j));
        }
      }
      break;
    }
    case Rule::T: {
      size_t s = head.d_strs.size();
      size_t sp = head.d_from_real ? s - 1 : s;
      bool is_unsigned = head.d_token == Token::FP_TO_FP_UNSIGNED;
      if (s > 0 && !is_unsigned) {
        if (n != 1 || sp != 1) {
          return error("expected 2 arguments to '" + op + "', got " +
                           std::to_string(n + sp),
                       head.d_coo);
        }
        if (!is_rm(0)) {
          return false;
        }
        break;
      }
      if (is_unsigned ? n != 2 : (n != 1 && n != 2)) {
        return error(std::string("expected ") + (is_unsigned ? "2" : "1 or 2") +
                         " arguments to '" + op + "', got " + std::to_string(n),
                     head.d_coo);
      }
      if (n == 1) {
        if (!sort(0).is_bv()) {
          return error("expected bit-vector term at index 0" + as_arg, at(0));
        }
        // Without overflow: index 0 plus index 1 may exceed 64 bits.
        uint64_t w = sort(0).bv_size();
        uint64_t e = head.d_idxs[0];
        uint64_t sg = head.d_idxs[1];
        if (!(e <= w && w - e == sg)) {
          return error("size of bit-vector term '" + std::to_string(w) +
                       " does not match floating-point format '" +
                       std::to_string(e) + " " + std::to_string(sg) + "'");
        }
        break;
      }
      if (!is_rm(0)) {
        return false;
      }
      if (!sort(1).is_bv() && !sort(1).is_fp()) {
        return error_arg(
            "expected bit-vector or floating-point term at index 1" + as_arg);
      }
      break;
    }
  }

  // Index rules.
  if (head.d_token == Token::BV_EXTRACT) {
    uint64_t hi = head.d_idxs[0];
    uint64_t lo = head.d_idxs[1];
    uint64_t w = sort(0).bv_size();
    if (hi >= w) {
      return error("upper index '" + std::to_string(hi) +
                       "' too high for bit-vector of size " +
                       std::to_string(w) + as_arg,
                   head.d_idxs_coo[0]);
    }
    if (hi < lo) {
      return error("upper index must be >= lower index" + as_arg,
                   head.d_idxs_coo[0]);
    }
  } else if (head.d_token == Token::BV_REPEAT ||
             head.d_token == Token::BV_SIGN_EXTEND ||
             head.d_token == Token::BV_ZERO_EXTEND) {
    constexpr uint64_t max = BitVector::s_max_size;
    uint64_t i = head.d_idxs[0];
    uint64_t w = sort(0).bv_size();
    bool fits =
        head.d_token == Token::BV_REPEAT ? (i <= max / w) : (i <= max - w);
    if (!fits) {
      return error("index '" + std::to_string(i) + "' as argument to '" + op +
                       "' too large, resulting bit-vector size exceeds "
                       "maximum bit-vector size of " +
                       std::to_string(max),
                   head.d_idxs_coo[0]);
    }
  }

  args.clear();
  for (size_t i = 0; i < n; ++i) {
    if (arg(i).d_token == Token::TERM) {
      args.push_back(std::get<Term>(arg(i).d_item));
    }
  }
  truncate_work(k + 1);
  return true;
}

bool Parser::close_term_core(size_t k) {
  std::vector<Term> args;
  if (!pop_args(k, args)) {
    return false;
  }
  ParsedItem &head = d_work[k];
  Term res = d_tm.mk_term(op_table().at(head.d_token).d_kind, args);
  head.d_token = Token::TERM;
  head.d_item = res;
  return true;
}

bool Parser::close_term_array(size_t k) {
  return close_term_core(k);
}

bool Parser::close_term_fun_app(size_t k) {
  return close_term_core(k);
}

bool Parser::close_term_bv(size_t k) {
  std::vector<Term> args;
  if (!pop_args(k, args)) {
    return false;
  }
  ParsedItem &head = d_work[k];
  Kind kind = op_table().at(head.d_token).d_kind;
  Term res;
  if (kind == Kind::BV_SUB && args.size() > 2) {
    // SMT-LIB makes bvsub left-associative; its term takes two arguments.
    res = args[0];
    for (size_t i = 1; i < args.size(); ++i) {
      res = d_tm.mk_term(kind, {res, args[i]});
    }
  } else {
    res = d_tm.mk_term(kind, args, head.d_idxs);
  }
  head.d_token = Token::TERM;
  head.d_item = res;
  return true;
}

bool Parser::close_term_fp(size_t k) {
  ParsedItem &head = d_work[k];
  if (head.d_token == Token::REAL_DIV) {
    size_t nterms = d_work.size() - k - 1;
    size_t n = head.d_strs.size() + nterms;
    if (n != 2 || nterms != 0) {
      return error("expected 2 arguments to '/', got " + std::to_string(n),
                   head.d_coo);
    }
    size_t nctrl = d_work_control.size();
    if (nctrl < 3) {
      return error(
          "invalid term, '/' only allowed to represent rational "
          "values under 'to_fp'",
          head.d_coo);
    }
    ParsedItem &outer = d_work[d_work_control[nctrl - 2]];
    outer.d_strs.insert(outer.d_strs.end(), head.d_strs.begin(),
                        head.d_strs.end());
    outer.d_strs_coo.insert(outer.d_strs_coo.end(), head.d_strs_coo.begin(),
                            head.d_strs_coo.end());
    outer.d_from_real = true;
    d_work.pop_back();
    return true;
  }

  std::vector<Term> args;
  if (!pop_args(k, args)) {
    return false;
  }
  ParsedItem &item = d_work[k];
  Term res;
  if (item.d_token == Token::FP_TO_FP ||
      item.d_token == Token::FP_TO_FP_UNSIGNED) {
    if (item.d_token == Token::FP_TO_FP && !item.d_strs.empty()) {
      Sort sort = d_tm.mk_fp_sort(item.d_idxs[0], item.d_idxs[1]);
      if (item.d_from_real) {
        res = d_tm.mk_fp_value(sort, args[0], item.d_strs[0], item.d_strs[1]);
      } else {
        res = d_tm.mk_fp_value(sort, args[0], item.d_strs[0]);
      }
    } else if (args.size() == 1) {
      res = d_tm.mk_term(Kind::FP_TO_FP_FROM_BV, args, item.d_idxs);
    } else {
      Kind kind = args[1].sort().is_fp()            ? Kind::FP_TO_FP_FROM_FP
                  : item.d_token == Token::FP_TO_FP ? Kind::FP_TO_FP_FROM_SBV
                                                    : Kind::FP_TO_FP_FROM_UBV;
      res = d_tm.mk_term(kind, args, item.d_idxs);
    }
  } else if (item.d_token == Token::FP_FP && args[0].is_value() &&
             args[1].is_value() && args[2].is_value()) {
    res = d_tm.mk_fp_value(args[0], args[1], args[2]);
  } else {
    res = d_tm.mk_term(op_table().at(item.d_token).d_kind, args, item.d_idxs);
  }
  item.d_token = Token::TERM;
  item.d_item = res;
  return true;
}

/* --- Symbols and sorts ---------------------------------------------------- */

bool Parser::parse_symbol(const std::string &error_msg,
                          bool shadow,
                          bool insert,
                          bool look_ahead,
                          Token la) {
  Token token = look_ahead ? la : next_token(insert);
  if (token == Token::ENDOFFILE) {
    return error_eof();
  }
  if (token == Token::INVALID) {
    return error_invalid();
  }
  if (token != Token::SYMBOL) {
    return error("expected symbol " + error_msg);
  }
  Node *node = d_last_node;
  if (shadow && node->d_coo.line != 0) {
    node = d_table.insert(Token::SYMBOL, d_lexer->token(), insert,
                          d_assertion_level);
    node->d_coo = d_lexer->coo();
    d_last_node = node;
  }
  push_item(Token::SYMBOL, node, d_lexer->coo());
  return true;
}

bool Parser::parse_sort(orvane::Sort &res, bool look_ahead, Token la) {
  // Array sorts nest; each open (Array ...) waits for its two sorts here
  // instead of on the call stack.
  struct ArrayFrame {
    Sort d_index;
  };
  std::vector<ArrayFrame> frames;
  Token token = look_ahead ? la : next_token();
  for (;;) {
    if (token == Token::ENDOFFILE) {
      return error_eof();
    }
    if (token == Token::INVALID) {
      return error_invalid();
    }
    Sort sort;
    switch (token) {
      case Token::CORE_BOOL:
        sort = d_tm.mk_bool_sort();
        break;
      case Token::FP_FLOAT16:
        sort = d_tm.mk_fp_sort(5, 11);
        break;
      case Token::FP_FLOAT32:
        sort = d_tm.mk_fp_sort(8, 24);
        break;
      case Token::FP_FLOAT64:
        sort = d_tm.mk_fp_sort(11, 53);
        break;
      case Token::FP_FLOAT128:
        sort = d_tm.mk_fp_sort(15, 113);
        break;
      case Token::FP_ROUNDINGMODE:
        sort = d_tm.mk_rm_sort();
        break;
      case Token::SYMBOL:
        if (d_last_node == nullptr || d_last_node->d_sort.is_null()) {
          return error("invalid sort '" + std::string(d_lexer->token()) + "'");
        }
        sort = d_last_node->d_sort;
        break;
      case Token::LPAR:
        token = next_token();
        if (token == Token::ENDOFFILE) {
          return error_eof();
        }
        if (token == Token::INVALID) {
          return error_invalid();
        }
        if (token == Token::UNDERSCORE) {
          if (!parse_sort_bv_fp(sort)) {
            return false;
          }
          break;
        }
        if (token == Token::ARRAY_SORT) {
          frames.push_back({});
          token = next_token();
          continue;
        }
        if (d_arrays_enabled) {
          return error("expected '_' or 'Array'");
        }
        if (std::string(d_lexer->token()) == "Array") {
          return error("expected '_' (arrays not enabled)");
        }
        return error("expected '_'");
      default:
        return error("expected '(' or sort keyword");
    }
    // A complete sort: the index or the element of the innermost array.
    while (!frames.empty()) {
      ArrayFrame &frame = frames.back();
      if (frame.d_index.is_null()) {
        frame.d_index = sort;
        break;
      }
      if (!parse_rpar()) {
        return false;
      }
      sort = d_tm.mk_array_sort(frame.d_index, sort);
      frames.pop_back();
    }
    if (frames.empty()) {
      res = sort;
      return true;
    }
    token = next_token();
  }
}

bool Parser::parse_sort_bv_fp(orvane::Sort &res) {
  Token token = next_token();
  if (token == Token::ENDOFFILE) {
    return error_eof();
  }
  if (token == Token::INVALID) {
    return error_invalid();
  }
  if (token == Token::BV_BITVEC) {
    uint64_t size;
    if (!parse_uint64(size)) {
      return false;
    }
    if (size == 0) {
      return error("invalid bit-vector size '0'");
    }
    if (!check_bv_size(size)) {
      return false;
    }
    if (!parse_rpar()) {
      return false;
    }
    res = d_tm.mk_bv_sort(size);
    return true;
  }
  if (token == Token::FP_FLOATINGPOINT) {
    uint64_t esize;
    uint64_t ssize;
    if (!parse_uint64(esize)) {
      return false;
    }
    if (esize < 2) {
      return error("invalid exponent size '" + std::to_string(esize) +
                   "', must be > 1");
    }
    if (!parse_uint64(ssize)) {
      return false;
    }
    if (ssize < 2) {
      return error("invalid significand size '" + std::to_string(ssize) +
                   "', must be > 1");
    }
    if (!parse_rpar()) {
      return false;
    }
    res = d_tm.mk_fp_sort(esize, ssize);
    return true;
  }
  return error("expected 'BitVec' or 'FloatingPoint'");
}

/* --- Declarations and definitions ----------------------------------------- */

bool Parser::parse_defined_symbol(const std::string &cmd, Node *&node) {
  init_logic();
  if (!parse_symbol("after '" + cmd + "'", false, false)) {
    return false;
  }
  Node *n = std::get<Node *>(d_work.back().d_item);
  if (n->d_coo.line != 0) {
    return error_arg("symbol '" + n->d_symbol + "' already defined at " +
                     coo_str(n->d_coo));
  }
  node = pop_node_arg(true);
  // A text may have been read before (in set-info, say) at a lower level;
  // the name belongs to the level where it is defined, so that pop removes
  // it.
  node->d_assertion_level = d_global_declarations ? 0 : d_assertion_level;
  d_defining_node = node;
  return true;
}

bool Parser::parse_command_declare_sort() {
  Node *node;
  if (!parse_defined_symbol("declare-sort", node)) {
    return false;
  }
  uint64_t arity;
  if (!parse_uint64(arity)) {
    return false;
  }
  if (arity != 0) {
    return error("'declare-sort' of arity > 0 not supported");
  }
  Sort sort = d_tm.mk_uninterpreted_sort(node->d_symbol);
  if (!parse_rpar()) {
    return false;
  }
  node->d_sort = sort;
  d_decl_sorts.push_back(node);
  print_success();
  return true;
}

bool Parser::parse_command_declare_fun(bool is_const) {
  Node *node;
  if (!parse_defined_symbol(is_const ? "declare-const" : "declare-fun", node)) {
    return false;
  }
  std::vector<Sort> domain;
  if (!is_const) {
    if (!parse_lpar()) {
      return false;
    }
    for (Token token = next_token(); token != Token::RPAR;
         token = next_token()) {
      Sort sort;
      if (!parse_sort(sort, true, token)) {
        return false;
      }
      domain.push_back(sort);
    }
  }
  Sort sort;
  if (!parse_sort(sort)) {
    return false;
  }
  Term term = domain.empty() ? d_tm.mk_const(sort, node->d_symbol)
                             : d_tm.mk_const(d_tm.mk_fun_sort(domain, sort),
                                             node->d_symbol);
  if (!parse_rpar()) {
    return false;
  }
  node->d_term = term;
  d_decl_funs.push_back(node);
  print_success();
  return true;
}

bool Parser::parse_command_define_sort() {
  Node *node;
  if (!parse_defined_symbol("define-sort", node) || !parse_lpar()) {
    return false;
  }
  Token token = next_token();
  if (token == Token::ENDOFFILE) {
    return error_eof();
  }
  if (token == Token::INVALID) {
    return error_invalid();
  }
  if (token != Token::RPAR) {
    return error("parameterized 'define-sort' not supported, expected ')'");
  }
  Sort sort;
  if (!parse_sort(sort) || !parse_rpar()) {
    return false;
  }
  node->d_sort = sort;
  print_success();
  return true;
}

bool Parser::parse_command_define_const() {
  Node *node;
  if (!parse_defined_symbol("define-const", node)) {
    return false;
  }
  Sort sort;
  if (!parse_sort(sort) || !parse_term() || !check_top_term(true)) {
    return false;
  }
  Term term = pop_term_arg();
  if (term.sort() != sort) {
    return error_arg("expected term of sort '" + sort.str() + "' but got '" +
                     term.sort().str() + "'");
  }
  if (!parse_rpar()) {
    return false;
  }
  node->d_term = term;
  print_success();
  return true;
}

bool Parser::parse_command_define_fun() {
  Node *node;
  if (!parse_defined_symbol("define-fun", node) || !parse_lpar()) {
    return false;
  }
  const size_t work_mark = d_work.size();
  const size_t scoped_mark = d_scoped_bindings.size();
  std::vector<Term> params;
  for (;;) {
    Token token = next_token();
    if (token == Token::RPAR) {
      break;
    }
    if (token == Token::INVALID) {
      return error_invalid();
    }
    if (token != Token::LPAR) {
      return error("missing '('");
    }
    if (!parse_symbol("in sorted var", true, false)) {
      return false;
    }
    Node *param = std::get<Node *>(d_work.back().d_item);
    SymbolTable::SymbolEqual eq;
    for (size_t i = work_mark; i + 1 < d_work.size(); ++i) {
      if (eq(std::get<Node *>(d_work[i].d_item)->d_symbol, param->d_symbol)) {
        return error_arg("symbol '" + param->d_symbol +
                         "' already defined as argument to function '" +
                         node->d_symbol + "'");
      }
    }
    param->d_coo = d_work.back().d_coo;
    bind_scoped(param);
    Sort sort;
    if (!parse_sort(sort) || !parse_rpar()) {
      return false;
    }
    Term var = d_tm.mk_var(sort, param->d_symbol);
    param->d_term = var;
    params.push_back(var);
  }
  Sort sort;
  if (!parse_sort(sort) || !parse_term() || !check_top_term(true)) {
    return false;
  }
  Term body = pop_term_arg();
  if (body.sort() != sort) {
    return error_arg("expected term of sort '" + sort.str() + "' but got '" +
                     body.sort().str() + "'");
  }
  Term def = body;
  if (!params.empty()) {
    std::vector<Term> children = params;
    children.push_back(body);
    def = d_tm.mk_term(Kind::LAMBDA, children);
  }
  // The parameters' scope ends with the definition.
  unbind_scoped(scoped_mark);
  truncate_work(work_mark);
  if (!parse_rpar()) {
    return false;
  }
  node->d_term = def;
  print_success();
  return true;
}

bool Parser::parse_command_assert() {
  init_logic();
  solver_call([&] { init_orvane(); });
  d_in_assert = true;
  Token token = next_token();
  if (!parse_term(true, token)) {
    return false;
  }
  if (d_work.empty() || d_work.back().d_token != Token::TERM) {
    return error("expected term");
  }
  if (!std::get<Term>(d_work.back().d_item).sort().is_bool()) {
    return error_arg("asserted term is not a formula");
  }
  Term term = pop_term_arg();
  if (!parse_rpar()) {
    return false;
  }
  d_result = Result::UNKNOWN;
  solver_call([&] { d_orvane->assert_formula(term); });
  print_success();
  d_statistics.num_assertions += 1;
  d_in_assert = false;
  return true;
}

/* --- Queries ---------------------------------------------------------------
 */

bool Parser::parse_term_list(std::vector<orvane::Term> &terms,
                             std::vector<std::string> *texts) {
  terms.clear();
  for (;;) {
    d_expr.clear();
    d_record_expr = true;
    Token token = next_token();
    if (token == Token::ENDOFFILE) {
      d_record_expr = false;
      return error_eof();
    }
    if (token == Token::INVALID) {
      d_record_expr = false;
      return error_invalid();
    }
    if (token == Token::RPAR) {
      d_record_expr = false;
      return true;
    }
    if (!parse_term(true, token)) {
      return false;
    }
    d_record_expr = false;
    if (texts != nullptr) {
      texts->push_back(d_expr);
    }
    if (d_work.empty() || d_work.back().d_token != Token::TERM) {
      return error("missing '('");
    }
    terms.push_back(pop_term_arg());
  }
}

bool Parser::parse_command_check_sat(bool parse_only, bool with_assumptions) {
  init_logic();
  solver_call([&] { init_orvane(); });
  std::vector<Term> assumptions;
  std::vector<std::string> texts;
  if (with_assumptions) {
    if (!parse_lpar() || !parse_term_list(assumptions, &texts)) {
      return false;
    }
    for (size_t i = 0; i < assumptions.size(); ++i) {
      if (!assumptions[i].sort().is_bool()) {
        return error_arg("assumption at index " + std::to_string(i) +
                         " is not a formula");
      }
    }
  }
  if (!parse_rpar()) {
    return false;
  }
  d_assumptions.clear();
  for (size_t i = 0; i < assumptions.size(); ++i) {
    d_assumptions.emplace(assumptions[i], texts[i]);
  }
  if (!parse_only) {
    d_result = Result::UNKNOWN;
    util::Timer timer(d_statistics.time_check_sat);
    d_result = solver_call([&] { return d_orvane->check_sat(assumptions); });
  }
  d_statistics.num_check_sat += 1;
  if (d_result == Result::SAT) {
    *d_out << "sat" << std::endl;
    if (d_status == Result::UNSAT) {
      return error("'sat' but status is 'unsat'");
    }
  } else if (d_result == Result::UNSAT) {
    *d_out << "unsat" << std::endl;
    if (d_status == Result::SAT) {
      return error("'unsat' but status is 'sat'");
    }
  } else if (!parse_only) {
    *d_out << "unknown" << std::endl;
  }
  d_out->flush();
  if (d_auto_print_model) {
    return print_model(false);
  }
  return true;
}

bool Parser::parse_command_get_value(bool parse_only) {
  init_logic();
  solver_call([&] { init_orvane(); });
  if (d_options.get(orvane::Option::PRODUCE_MODELS) == 0) {
    return error("model generation is not enabled");
  }
  std::vector<Term> terms;
  std::vector<std::string> texts;
  if (!parse_lpar() || !parse_term_list(terms, &texts) || !parse_rpar()) {
    return false;
  }
  if (parse_only) {
    return true;
  }
  // Every query gets an answer: a tool on a pipe would otherwise wait.
  if (d_result != Result::SAT) {
    return error_arg("cannot get value if input formula is not sat");
  }
  std::vector<Term> values;
  for (const Term &t : terms) {
    values.push_back(solver_call([&] { return d_orvane->get_value(t); }));
  }
  size_t n = terms.size();
  std::ostream &out = *d_out;
  out << "(";
  for (size_t i = 0; i < n; ++i) {
    if (n > 1) {
      out << std::endl << "  ";
    }
    out << "(" << texts[i] << " " << values[i] << ")";
  }
  if (n > 1) {
    out << std::endl;
  }
  out << ")" << std::endl;
  return true;
}

bool Parser::parse_command_get_model(bool parse_only) {
  if (!parse_rpar()) {
    return false;
  }
  init_logic();
  solver_call([&] { init_orvane(); });
  if (parse_only) {
    return d_options.get(orvane::Option::PRODUCE_MODELS) != 0 ||
           error("model generation is not enabled");
  }
  // Also with automatic model printing: the command asks for an answer.
  return print_model(true);
}

bool Parser::print_model(bool query) {
  if (d_options.get(orvane::Option::PRODUCE_MODELS) == 0) {
    return error("model generation is not enabled");
  }
  if (d_result != Result::SAT) {
    if (query) {
      return error_arg("cannot get model if input formula is not sat");
    }
    return true;
  }
  std::stringstream ss;
  ss << "(" << std::endl;
  for (Node *node : d_decl_funs) {
    const Term &term = node->d_term;
    Sort sort = term.sort();
    ss << "  (define-fun " << node->d_symbol << " (";
    Term value = solver_call([&] { return d_orvane->get_value(term); });
    if (!sort.is_fun()) {
      ss << ") " << sort << " " << value << ")" << std::endl;
      continue;
    }
    Term cur = value;
    bool first = true;
    while (cur.kind() == Kind::LAMBDA) {
      if (!first) {
        ss << " ";
      }
      first = false;
      Term var = cur[0];
      ss << "(" << var << " " << var.sort() << ")";
      cur = cur[1];
    }
    ss << ") " << sort.fun_codomain() << " " << cur << ")" << std::endl;
  }
  ss << ")" << std::endl;
  *d_out << ss.str() << std::flush;
  return true;
}

bool Parser::parse_command_get_unsat_core(bool parse_only) {
  if (!parse_rpar()) {
    return false;
  }
  init_logic();
  solver_call([&] { init_orvane(); });
  if (d_options.get(orvane::Option::PRODUCE_UNSAT_CORES) == 0) {
    return error("unsat core production is not enabled");
  }
  if (parse_only) {
    return true;
  }
  if (d_result != Result::UNSAT) {
    return error_arg("cannot get unsat core if input formula is not unsat");
  }
  std::vector<Term> core =
      solver_call([&] { return d_orvane->get_unsat_core(); });
  std::ostream &out = *d_out;
  out << "(";
  bool first = true;
  for (const Term &t : core) {
    auto it = d_named_assertions.find(t);
    if (it == d_named_assertions.end()) {
      continue;
    }
    if (!first) {
      out << " ";
    }
    first = false;
    out << it->second->d_symbol;
  }
  out << ")" << std::endl;
  return true;
}

bool Parser::parse_command_get_unsat_assumptions(bool parse_only) {
  if (!parse_rpar()) {
    return false;
  }
  init_logic();
  solver_call([&] { init_orvane(); });
  if (parse_only) {
    return true;
  }
  if (d_result != Result::UNSAT) {
    return error_arg(
        "cannot get unsat assumptions if input formula is not unsat");
  }
  std::vector<Term> failed =
      solver_call([&] { return d_orvane->get_unsat_assumptions(); });
  std::ostream &out = *d_out;
  out << "(";
  for (size_t i = 0; i < failed.size(); ++i) {
    if (i > 0) {
      out << " ";
    }
    auto it = d_assumptions.find(failed[i]);
    out << (it == d_assumptions.end() ? failed[i].str() : it->second);
  }
  out << ")" << std::endl;
  return true;
}

bool Parser::parse_command_get_interpolant(bool parse_only) {
  init_logic();
  solver_call([&] { init_orvane(); });
  if (d_options.get(orvane::Option::PRODUCE_INTERPOLANTS) == 0) {
    return error("interpolant generation is not enabled");
  }
  std::vector<Term> terms;
  if (!parse_lpar() || !parse_term_list(terms, nullptr)) {
    return false;
  }
  for (size_t i = 0; i < terms.size(); ++i) {
    if (!terms[i].sort().is_bool()) {
      return error_arg("term at index " + std::to_string(i) +
                       " is not a formula");
    }
  }
  if (!parse_rpar()) {
    return false;
  }
  if (parse_only) {
    return true;
  }
  if (d_result != Result::UNSAT) {
    return error_arg("cannot get interpolant if input formula is not unsat");
  }
  Term res = solver_call([&] { return d_orvane->get_interpolant(terms); });
  *d_out << res << std::endl;
  return true;
}

bool Parser::parse_command_get_interpolants(bool parse_only) {
  init_logic();
  solver_call([&] { init_orvane(); });
  if (d_options.get(orvane::Option::PRODUCE_INTERPOLANTS) == 0) {
    return error("interpolant generation is not enabled");
  }
  std::vector<std::vector<Term>> partitions;
  Token token = next_token();
  for (;;) {
    if (token == Token::ENDOFFILE) {
      return error_eof();
    }
    if (token == Token::INVALID) {
      return error_invalid();
    }
    if (token != Token::LPAR) {
      return error("missing '('");
    }
    std::vector<Term> terms;
    if (!parse_term_list(terms, nullptr)) {
      return false;
    }
    if (terms.empty()) {
      return error("empty term list");
    }
    for (size_t i = 0; i < terms.size(); ++i) {
      if (!terms[i].sort().is_bool()) {
        return error_arg("term at index " + std::to_string(i) +
                         " is not a formula");
      }
    }
    partitions.push_back(std::move(terms));
    token = next_token();
    if (token == Token::RPAR) {
      break;
    }
  }
  if (parse_only) {
    return true;
  }
  if (d_result != Result::UNSAT) {
    return error_arg("cannot get interpolants if input formula is not unsat");
  }
  std::vector<Term> res =
      solver_call([&] { return d_orvane->get_interpolants(partitions); });
  std::ostream &out = *d_out;
  out << "(" << std::endl;
  for (const Term &t : res) {
    out << t << std::endl;
  }
  out << ")" << std::endl;
  return true;
}

}  // namespace vexa::parser::smt2
