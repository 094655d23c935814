// SMT-LIB v2 parser: declarations, definitions and assertions.

#include "parser/smt2/parser.h"

#include "parser/smt2/parser_internal.h"

namespace vexa::parser::smt2 {

/* --- Declarations and definitions ----------------------------------------- */

bool Parser::parse_defined_symbol(const std::string &cmd, Node *&node) {
  init_logic();
  // The symbol's node stays on top of d_work until it has passed the check below, and only then is
  // it popped.
  if (!parse_symbol("after '" + cmd + "'", false, false)) {
    return false;
  }
  Node *n = std::get<Node *>(d_work.back().d_item);
  // A line of 0 marks a node that has no definition yet. Any other value means that the name is
  // taken, and the same coordinate tells the user where.
  if (n->d_coo.line != 0) {
    return error_arg("symbol '" + n->d_symbol + "' already defined at " +
                     coo_str(n->d_coo));
  }
  node = pop_node_arg(true);
  // A text may have been read before (in set-info, say) at a lower level;
  // the name belongs to the level where it is defined, so that pop removes
  // it.
  node->d_assertion_level = d_global_declarations ? 0 : d_assertion_level;
  // Names the node whose definition is in progress. The callers give it a sort or a term only
  // after the closing ')' has been read, so a command that fails to parse leaves both untouched.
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
  // The arity has to be read even though only 0 is accepted: '(declare-sort U 0)' passes,
  // '(declare-sort U 1)' ends in the error.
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

// Serves declare-const and declare-fun. With `is_const` there is no domain list to read, so
// `domain` stays empty and both commands share the rest.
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
    // The loop has already taken the first token of each sort while looking for ')', so it hands
    // that token on to parse_sort.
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
  // An empty domain gives a plain constant of the sort itself, not a function without arguments:
  // '(declare-fun c () Bool)' and '(declare-const c Bool)' build the same kind of term.
  Term term = domain.empty() ? d_tm.mk_const(sort, node->d_symbol)
                             : d_tm.mk_const(d_tm.mk_fun_sort(domain, sort),
                                             node->d_symbol);
  if (!parse_rpar()) {
    return false;
  }
  node->d_term = term;
  // print_model walks this list from front to back, so a model lists the symbols in the order of
  // declaration. Symbols from define-fun and define-const are not added and so do not show up
  // there.
  d_decl_funs.push_back(node);
  print_success();
  return true;
}

// Makes the symbol another name for an existing sort. No new sort is created, so terms declared
// with either name have the same sort.
bool Parser::parse_command_define_sort() {
  Node *node;
  if (!parse_defined_symbol("define-sort", node) || !parse_lpar()) {
    return false;
  }
  Token token = next_token();
  if (!check_token(token)) {
    return false;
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
  // The sort comes first and the term second; the term must be checked as the top item before
  // pop_term_arg takes it off.
  if (!parse_sort(sort) || !parse_term() || !check_top_term(true)) {
    return false;
  }
  Term term = pop_term_arg();
  // The term is stored under the symbol as it is, without a new constant, so its sort must equal
  // the declared one exactly.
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

// Reads the parameters as scoped variables, then the body in which they are visible, and stores a
// lambda over them in the function's node. Without parameters the node holds the body itself.
bool Parser::parse_command_define_fun() {
  Node *node;
  if (!parse_defined_symbol("define-fun", node) || !parse_lpar()) {
    return false;
  }
  // From this mark up, d_work holds one node for each parameter read so far. The duplicate check
  // and the final truncate_work both depend on that.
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
    // The new parameter is the top item, and `i + 1 < size` keeps it from being compared with
    // itself. For '((x Bool) (x Bool))' the second x finds the first one at work_mark.
    for (size_t i = work_mark; i + 1 < d_work.size(); ++i) {
      if (eq(std::get<Node *>(d_work[i].d_item)->d_symbol, param->d_symbol)) {
        return error_arg("symbol '" + param->d_symbol +
                         "' already defined as argument to function '" +
                         node->d_symbol + "'");
      }
    }
    param->d_coo = d_work.back().d_coo;
    // The binding is undone down to scoped_mark after the body, so a parameter's name does not
    // outlive the definition.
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
    // The variables come first, in order, and the body last: parameters x and y give the children
    // x, y, body.
    std::vector<Term> children = params;
    children.push_back(body);
    def = d_tm.mk_term(Kind::LAMBDA, children);
  }
  // The parameters' scope ends with the definition.
  unbind_scoped(scoped_mark);
  // The body has been popped by now, so this drops just the parameter nodes kept for the duplicate
  // check.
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
  // Must come before the std::get below, which throws if the top item holds something other than a
  // term.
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
  // A new formula makes the previous answer stale. Until the next check-sat, queries that need sat
  // or unsat are refused.
  d_result = Result::UNKNOWN;
  solver_call([&] { d_orvane->assert_formula(term); });
  print_success();
  d_statistics.num_assertions += 1;
  d_in_assert = false;
  return true;
}

}  // namespace vexa::parser::smt2
