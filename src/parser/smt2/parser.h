#ifndef VEXA_PARSER_SMT2_PARSER_H_INCLUDED
#define VEXA_PARSER_SMT2_PARSER_H_INCLUDED

#include <cstdint>
#include <iostream>
#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "backtrack/backtrack_manager.h"
#include "backtrack/unordered_map.h"
#include "backtrack/vector.h"
#include "orvane/kind.h"
#include "parser/parser.h"
#include "parser/smt2/lexer.h"
#include "parser/smt2/symbol_table.h"
#include "printer/smt2/token.h"
#include "util/statistics.h"

namespace vexa::parser::smt2 {

/**
 * The SMT-LIB v2 parser: reads a script command by command and executes
 * each command on the solver as soon as it is read. Terms and sorts are
 * parsed without recursion, on an explicit work stack.
 */
class Parser : public vexa::parser::Parser {
 public:
  /** One entry of the work stack of the term parser. */
  struct ParsedItem {
    ParsedItem(Token token, const Lexer::Coordinate &coo);
    ParsedItem(Token token,
               SymbolTable::Node *node,
               const Lexer::Coordinate &coo);
    ParsedItem(Token token,
               const orvane::Term &term,
               const Lexer::Coordinate &coo);

    Token d_token;
    Lexer::Coordinate d_coo;
    std::variant<SymbolTable::Node *, orvane::Sort, orvane::Term> d_item;
    /** Indices of an indexed identifier, with their coordinates. */
    std::vector<uint64_t> d_idxs;
    std::vector<Lexer::Coordinate> d_idxs_coo;
    /** Numeral and decimal texts read directly under this head. */
    std::vector<std::string> d_strs;
    std::vector<Lexer::Coordinate> d_strs_coo;
    /** A rational (/ n d) was folded into d_strs of this to_fp head. */
    bool d_from_real = false;
  };

  /** The parser's counters and timers; they sum over all parse calls. */
  struct Statistics {
    Statistics();
    util::Statistics d_stats;
    uint64_t &num_assertions;
    uint64_t &num_check_sat;
    uint64_t &num_commands;
    /** Queries at a moment without their answer, answered with an error. */
    uint64_t &num_error_answers;
    uint64_t &num_exit;
    uint64_t &num_set_logic;
    util::TimerStatistic &time_parse;
    util::TimerStatistic &time_check_sat;
  };

  Parser(orvane::TermManager &tm,
         orvane::Options &options,
         std::ostream *out = &std::cout);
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
  std::vector<orvane::Sort> get_declared_sorts() const override;
  std::vector<orvane::Term> get_declared_funs() const override;
  std::map<std::string, std::string> statistics() const override;

 protected:
  void prepare_input(InputKind kind) override;

 private:
  using Node = SymbolTable::Node;

  /** The names and the first pending binding of one open let binding
   * list. */
  struct LetScope {
    size_t d_pending_mark;
    std::unordered_set<std::string,
                       SymbolTable::SymbolHash,
                       SymbolTable::SymbolEqual>
        d_names;
  };

  /** A push command: its levels, and whether it pushed d_backtrack_mgr
   * (not under global declarations). */
  struct Scope {
    uint64_t d_levels;
    bool d_mgr_pushed;
  };

  /* --- Command loop -------------------------------------------------- */

  /** Clears the per-parse state. */
  void reset();
  /** Runs `parse` on the text `input`, as parse_term and parse_sort do. */
  template <class F>
  bool parse_from_string(const std::string &input, F &&parse);
  /** Reads and executes one command. */
  bool parse_command(bool parse_only);
  /** Dispatches the command `token` to its handler. */
  bool dispatch_command(Token token, bool parse_only);
  /** After a failed command or term: removes every binding made for the
   * scope of a term or a definition and everything half done. */
  void cleanup_after_error();

  /** The next token, resolved through the symbol table. */
  Token next_token(bool insert = false);
  bool parse_lpar();
  bool parse_rpar();
  bool error(const std::string &msg,
             const std::optional<Lexer::Coordinate> &coo = std::nullopt);
  /** `msg` prefixed with the input's name, line and column of `coo`. */
  std::string located(const std::string &msg,
                      const Lexer::Coordinate &coo) const;
  bool error_arg(const std::string &msg);
  /**
   * For a complete query asked after an answer that it does not apply to:
   * writes the located `msg`, at the command, as its answer and returns
   * true. The script goes on, as it would after any other answer.
   */
  bool answer_error(const std::string &msg);
  bool error_invalid();
  bool error_eof();
  /** Reports the end of the input or an invalid token; false if it did. */
  bool check_token(Token token);
  bool skip_sexprs(uint64_t nopen);
  bool parse_string(std::string &res);
  bool parse_uint64(uint64_t &res);
  /** A push or pop count, which the solver takes as 32 bits. */
  bool parse_num_levels(uint64_t &res);
  /** Refuses a bit-vector width that no value can have, at the current
   * token. */
  bool check_bv_size(uint64_t size);
  bool parse_bool(bool &res);
  void print_success();

  void init_logic();
  void reset_logic();
  bool is_supported_logic(const std::string &logic);
  size_t enable_theory(const std::string &logic,
                       const std::string &theory,
                       size_t size);

  bool parse_command_set_logic();
  bool parse_command_set_option();
  bool parse_command_set_info();
  bool parse_command_echo();
  bool parse_command_exit();
  bool parse_command_push();
  bool parse_command_pop();
  bool parse_command_reset();
  bool parse_command_reset_assertions();
  /** Opens the output channel file `name`, replacing the previous one. */
  bool open_channel(const std::string &name,
                    bool regular,
                    const Lexer::Coordinate &coo);
  /** Pops every level, parser, manager and counter together. */
  void pop_all_levels();
  /** Pops `nlevels` levels of the parser's own state. */
  void pop_levels(uint64_t nlevels);

  /** Runs a solver call; its exceptions are the solver's, not bad input. */
  template <class F>
  auto solver_call(F &&f) -> decltype(f());

  /* --- Terms and sorts ----------------------------------------------- */

  bool parse_term(bool look_ahead = false, Token la = Token::INVALID);
  bool parse_sort(orvane::Sort &res,
                  bool look_ahead = false,
                  Token la = Token::INVALID);
  bool parse_sort_bv_fp(orvane::Sort &res);
  bool parse_symbol(const std::string &error_msg,
                    bool shadow,
                    bool insert,
                    bool look_ahead = false,
                    Token la = Token::INVALID);
  /** Whether the top item holds a term; else reports "expected term". */
  bool check_top_term(bool at_item);

  orvane::Term pop_term_arg();
  Node *pop_node_arg(bool set_coo);
  Lexer::Coordinate arg_coo(uint64_t idx) const;
  void push_item(Token token, const Lexer::Coordinate &coo);
  void push_item(Token token, Node *node, const Lexer::Coordinate &coo);
  void push_item(Token token,
                 const orvane::Term &term,
                 const Lexer::Coordinate &coo);
  /** Drops the work items from index `size` on. */
  void truncate_work(size_t size);
  /** The head of the innermost open parenthesis, null if none is open. */
  ParsedItem *innermost_head();

  void open_term_scope();
  void close_term_scope(const std::optional<orvane::Term> &term);
  bool close_term();
  bool parse_open_term(Token token);
  bool parse_open_term_symbol();
  bool parse_open_term_as();
  bool parse_open_term_quant();
  bool parse_open_term_indexed();
  /** Whether the top item heads a parenthesis; else "missing '(' before". */
  bool check_head_position(const std::string &what);

  bool close_term_letbind(size_t k);
  bool close_term_parletbind(size_t k);
  bool close_term_let(size_t k);
  bool close_term_sorted_var(size_t k);
  bool close_term_sorted_vars(size_t k);
  bool close_term_quant(size_t k);
  bool close_term_as(size_t k);
  bool close_term_bang(size_t k);
  bool close_term_core(size_t k);
  bool close_term_array(size_t k);
  bool close_term_bv(size_t k);
  bool close_term_fp(size_t k);
  bool close_term_fun_app(size_t k);
  // The close operations take the work index of the head of the scope.

  /** Checks and collects the arguments of the head at work index `k`. */
  bool pop_args(size_t k, std::vector<orvane::Term> &args);
  /** Reports the first literal collected under a head that takes none. */
  bool error_unused_literal(const ParsedItem &item);

  /** Binds `node` for the scope of a term or definition. */
  void bind_scoped(Node *node);
  /** Ends the scope of the bindings made since `mark`, newest first. */
  void unbind_scoped(size_t mark);

  /* --- Declarations and definitions --------------------------------- */

  /** Reads the name of a declaration or definition and defines it. */
  bool parse_defined_symbol(const std::string &cmd, Node *&node);
  bool parse_command_assert();
  bool parse_command_declare_fun(bool is_const);
  bool parse_command_declare_sort();
  bool parse_command_define_const();
  bool parse_command_define_fun();
  bool parse_command_define_sort();

  /* --- Queries -------------------------------------------------------- */

  bool parse_term_list(std::vector<orvane::Term> &terms,
                       std::vector<std::string> *texts);
  /** Reports the first of `terms` that is not a formula, as the `what` at
   * its index. */
  bool check_formulas(const std::vector<orvane::Term> &terms,
                      const std::string &what);
  bool parse_command_check_sat(bool parse_only, bool with_assumptions);
  bool parse_command_get_value(bool parse_only);
  bool parse_command_get_model(bool parse_only);
  bool parse_command_get_unsat_assumptions(bool parse_only);
  bool parse_command_get_unsat_core(bool parse_only);
  bool parse_command_get_interpolant(bool parse_only);
  bool parse_command_get_interpolants(bool parse_only);
  /** Writes the model; `query` tells get-model from the model printed
   * after a check, which prints nothing unless the answer was sat. */
  bool print_model(bool query);

  /* --- Data ----------------------------------------------------------- */

  backtrack::BacktrackManager d_backtrack_mgr;
  std::unique_ptr<Lexer> d_lexer;
  SymbolTable d_table;
  bool d_print_success = false;
  bool d_global_declarations = false;
  bool d_arrays_enabled = false;
  bool d_bv_enabled = false;
  bool d_fp_enabled = false;
  std::string d_logic;
  /** The levels pushed and not yet popped; kept across parse calls, like
   * the levels of the solver and of d_backtrack_mgr. */
  uint64_t d_assertion_level = 0;
  backtrack::vector<Node *> d_decl_funs;
  backtrack::vector<Node *> d_decl_sorts;
  std::vector<ParsedItem> d_work;
  std::vector<uint64_t> d_work_control;
  uint64_t d_token_class_mask = 0x1e00;
  bool d_expect_sorted_var = false;
  bool d_expect_var_binding = false;
  /** One entry per let whose binding list is being read. */
  std::vector<LetScope> d_let_scopes;
  bool d_expect_body_rpar = false;
  bool d_is_attr_value = false;
  Node *d_last_node = nullptr;
  bool d_record_expr = false;
  std::string d_expr;
  bool d_in_assert = false;
  backtrack::unordered_map<orvane::Term, Node *> d_named_assertions;
  std::unordered_map<orvane::Term, std::string> d_assumptions;
  Statistics d_statistics;

  /** One entry per push command whose levels are not all popped. */
  std::vector<Scope> d_scopes;
  /** Bindings of let, quantifier and parameter names, in binding order. */
  std::vector<Node *> d_scoped_bindings;
  /** Per open quantifier: the number of scoped bindings at its start. */
  std::vector<size_t> d_binder_marks;
  /** The names of the quantifier's variable list being read: the lists do
   * not nest. */
  std::unordered_set<std::string,
                     SymbolTable::SymbolHash,
                     SymbolTable::SymbolEqual>
      d_sorted_var_names;
  /** The name of the declaration or definition being read. */
  Node *d_defining_node = nullptr;
  /** True while a solver call runs. */
  bool d_in_solver_call = false;
  /** The diagnostic channel was set by the script. */
  bool d_err_channel_set = false;
};

}  // namespace vexa::parser::smt2

#endif
