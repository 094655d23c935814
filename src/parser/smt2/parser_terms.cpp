// SMT-LIB v2 parser: terms, binders, annotations, symbols and sorts.

#include "parser/smt2/parser.h"

#include <algorithm>
#include <vector>

#include "node/kind.h"
#include "node/node.h"
#include "node/node_utils.h"
#include "orvane/rounding_mode.h"
#include "parser/smt2/parser_internal.h"

namespace vexa::parser::smt2 {

/* --- Terms: items and scopes --------------------------------------------- */

void Parser::bind_scoped(Node *node) {
  // Bindings are kept in the order they are made, because unbind_scoped and close_term_let both
  // undo them from the end.
  d_scoped_bindings.push_back(node);
}

// Undoes bindings newest first until `mark` of them are left, so a symbol that shadows another
// leaves the table before the one it covers. A mark at or above the current size removes nothing.
void Parser::unbind_scoped(size_t mark) {
  while (d_scoped_bindings.size() > mark) {
    d_table.remove(d_scoped_bindings.back());
    d_scoped_bindings.pop_back();
  }
}

// The top item must hold a Term. std::get throws on any other alternative, which is why the
// callers below test for Token::TERM first.
orvane::Term Parser::pop_term_arg() {
  Term term = std::get<Term>(d_work.back().d_item);
  d_work.pop_back();
  return term;
}

// With set_coo the position stored in the item overwrites the node's own; without it the node
// keeps the position where it was defined.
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

// If the top is the OPEN placeholder from open_term_scope, the item overwrites it instead of being
// appended. The first thing after '(' thus lands exactly at the index saved in d_work_control and
// becomes the head of that scope.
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

// Follows the same slot rule as the node overload. A term that lands in an OPEN slot becomes a
// head, and close_term rejects that.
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

// The bottom entry of d_work_control stands for no parenthesis, so a size of 1 means nothing is
// open. The result points into d_work and may go stale when a push makes the vector grow, so use
// it before pushing.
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

// Holds when the top item is the first thing after its '(': it sits directly on an LPAR and its
// index is the one saved for the innermost scope. In `(and let` the item below `let` is `and`, so
// the check fails.
bool Parser::check_head_position(const std::string &what) {
  size_t size = d_work.size();
  if (size >= 2 && d_work[size - 2].d_token == Token::LPAR &&
      d_work_control.size() > 1 && d_work_control.back() == size - 1) {
    return true;
  }
  return error("missing '(' before '" + what + "'");
}

// On an empty d_work this leaves LPAR at 0 and OPEN at 1, and pushes 1 on d_work_control. The size
// is read between the two pushes so that the saved index is that of the head, one above the
// parenthesis. When '(' directly follows another '(', the LPAR takes over the outer OPEN slot.
void Parser::open_term_scope() {
  const Lexer::Coordinate coo = d_lexer->coo();
  push_item(Token::LPAR, coo);
  d_work_control.push_back(d_work.size());
  push_item(Token::OPEN, coo);
}

// Expects the head and its arguments to be gone, with the LPAR on top. Given a term, the LPAR slot
// turns into that term and keeps the position of the '(' for later messages; otherwise the slot is
// dropped.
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

// Needs a non-empty d_strs. d_strs_coo runs parallel to it, so the error points at the literal and
// not at the closing parenthesis. A dot decides the wording: "1.5" is a decimal, "15" a numeral.
bool Parser::error_unused_literal(const ParsedItem &item) {
  const std::string &text = item.d_strs.front();
  bool decimal = text.find('.') != std::string::npos;
  return error(std::string("unexpected ") + (decimal ? "decimal" : "numeral") +
                   " '" + text + "'",
               item.d_strs_coo.front());
}

/* --- Terms: the token loop ----------------------------------------------- */

bool Parser::parse_term(bool look_ahead, Token la) {
  // Reads one whole term without recursion: nesting lives in d_work and d_work_control, and the
  // loop returns once d_work_control is back to its single bottom entry. A plain constant opens no
  // scope, so it ends after one round. The result stays on d_work.
  Token token = look_ahead ? la : next_token();
  for (;;) {
    if (!check_token(token)) {
      return false;
    }
    bool ok;
    if (d_expect_body_rpar) {
      if (token != Token::RPAR) {
        return error("missing ')'");
      }
      // Cleared before close_term, which may set it again. In `(let ((x a)) (let ((y b)) (f y)))`
      // closing the inner let completes the outer body, so the token after it must be ')' as well.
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
      // Dropped for the length of one binding, since the bound value may itself begin with '('.
      // close_term_letbind raises it again for the next binding.
      d_expect_var_binding = false;
      if (!parse_symbol("", true, true)) {
        return false;
      }
      Node *node = std::get<Node *>(d_work.back().d_item);
      // Names are compared within one let: `(let ((x a) (x b)) ...)` fails here, while a let
      // nested inside a binding's value has its own entry in d_let_scopes and may reuse x.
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
      // One set serves all quantifiers because a well-formed variable list contains sorts but no
      // terms, so no second list can begin before this one ends.
      if (!d_sorted_var_names.insert(node->d_symbol).second) {
        return error("symbol '" + node->d_symbol +
                     "' already bound in this binder list");
      }
      node->d_coo = d_lexer->coo();
      // Bound from here to the end of the quantifier.
      bind_scoped(node);
      Sort sort;
      if (!parse_sort(sort)) {
        return false;
      }
      // From here on the name resolves to the variable through node->d_term. The item pushed by
      // parse_symbol is still on top, as parse_sort returns its result by reference, and it turns
      // into the variable so that the list collects terms.
      Term var = d_tm.mk_var(sort, node->d_symbol);
      node->d_term = var;
      ParsedItem &item = d_work.back();
      item.d_token = Token::TERM;
      item.d_item = var;
      return true;
    }
    // A plain '(' leaves the OPEN placeholder in place; the next token decides what kind of scope
    // this is.
    return true;
  }
  // A ')' does not get here, since parse_term sends it to close_term. So a binding list can end at
  // this point, but anything else except '(' is an error.
  if (d_expect_var_binding) {
    return error("expected variable binding");
  }
  if (d_expect_sorted_var) {
    return error("expected sorted variable");
  }
  if (token == Token::KW_NAMED) {
    // The name is read right here by parse_symbol, so the symbol after it must not be taken for an
    // attribute value.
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
    // An attribute has a meaning only directly under '!'. Elsewhere it is pushed under its own
    // token, and parse_open_term_symbol reports it.
    if (head != nullptr && head->d_token == Token::BANG) {
      push_item(Token::SYMBOL, d_last_node, coo);
      d_is_attr_value = true;
      return true;
    }
    push_item(token, d_last_node, coo);
    return parse_open_term_symbol();
  }
  // Tokens without class bits, symbols aside, are dealt with entirely in this block and do not
  // reach parse_open_term_symbol.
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
      // Drops the two-character prefix; the digit count then fixes the width. `#b0101` has 4
      // digits and gives 4 bits, `#xff` has 2 digits and gives 4 * 2 = 8 bits, so leading zeros
      // count.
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
      // The literal is stored as text on the head and takes no place among the arguments on
      // d_work. close_term reports it if the head has no use for it.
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
        // The '(' of the binding list was just consumed by parse_lpar, so its scope is opened by
        // hand. The stack now ends in LPAR, LET, LPAR, PARLETBIND.
        open_term_scope();
        push_item(Token::PARLETBIND, d_lexer->coo());
        d_expect_var_binding = true;
        // The pending count is saved so that closing this list publishes the symbols added after
        // it, and leaves alone those still waiting in an enclosing let.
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
    // A symbol may exist in the table merely because its text was read. It can be used as a term
    // only once a declaration, binding or :named has given it one.
    if (node->d_term.is_null()) {
      return error("undefined symbol '" + node->d_symbol + "'");
    }
    // The symbol was popped from the head slot, so the stack now ends just below the saved index.
    // FUN_APP fills that slot and the function follows as first argument: `(f a)` becomes LPAR,
    // FUN_APP, f, a. A symbol in any other place is pushed as a plain term.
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
    // Bool names a sort, and sorts are read by parse_sort, so it cannot stand where a term is
    // expected. The array, bit-vector and floating-point sort names are refused below for the same
    // reason.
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
        // The last entry of d_work_control is the scope of '/', the one before it the enclosing
        // scope. In `((_ to_fp 8 24) RNE (/ 1 3))` that outer head is FP_TO_FP. Three entries are
        // needed because the bottom one is not a scope.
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
    // The short and the long spelling of a rounding mode give the same value. It replaces the
    // token in place, so it is an ordinary term argument from here on.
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

// Handles ')' in three steps: reject malformed scopes, let the handler for the head reduce the
// items from k upward, then remove the parenthesis and the control entry in the way this kind of
// head needs.
bool Parser::close_term() {
  if (d_work_control.size() == 1) {
    return error("expected expression");
  }
  size_t k = d_work_control.back();
  const Token head_token = d_work[k].d_token;
  if (head_token == Token::OPEN) {
    return error("unexpected '()'", d_work[k].d_coo);
  }
  // The first thing after '(' was itself a finished term, as in `(#b1 a)` or `((f a) b)`, so there
  // is no operator to apply.
  if (head_token == Token::TERM) {
    return error("missing identifier, invalid term", d_work[k].d_coo);
  }
  // The marker is still on top, so nothing was read between the binding list and this ')'.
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
      // Dispatch relies on the order of the Token enumerators. A new bit-vector or floating-point
      // operator must be placed inside its range, or it ends up as an unsupported term kind.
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
  // Testing k == 0 first keeps the unsigned k - 1 from wrapping around.
  if (k == 0 || d_work[k - 1].d_token != Token::LPAR) {
    return error("missing '(' before '" + std::to_string(head_token) + "'",
                 k < d_work.size() ? d_work[k].d_coo : d_lexer->coo());
  }
  switch (head_token) {
    case Token::SORTED_VARS:
      // Only the LPAR is left to remove, as the handler already erased the head. The variables
      // slide down to become arguments of the quantifier: LPAR, FORALL, x, y, BINDER_BODY.
      d_work.erase(d_work.begin() + static_cast<std::ptrdiff_t>(k - 1));
      d_work_control.pop_back();
      break;
    case Token::LETBIND: {
      // The stack ends in LPAR, LETBIND, symbol. The LPAR slot takes the node, so the finished
      // binding is one SYMBOL item in the list of its let.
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
      // Starts after the PARLETBIND head and stops before the BINDER_BODY marker on top. List
      // order matters, since close_term_let undoes the bindings from the last to the first.
      for (size_t i = k + 1; i + 1 < d_work.size(); ++i) {
        bind_scoped(std::get<Node *>(d_work[i].d_item));
      }
      auto begin = d_work.begin() + static_cast<std::ptrdiff_t>(k - 1);
      // Removes the LPAR and the PARLETBIND head together, which leaves the bound symbols and the
      // marker directly above LET.
      d_work.erase(begin, begin + 2);
      d_work_control.pop_back();
      break;
    }
    case Token::REAL_DIV:
      close_term_scope(std::nullopt);
      break;
    default:
      // The handler left its result in the head slot. Popping it exposes the LPAR, which
      // close_term_scope then turns into the result.
      if (d_work.back().d_token == Token::TERM) {
        close_term_scope(pop_term_arg());
      } else {
        close_term_scope(std::nullopt);
      }
  }
  size_t size = d_work.size();
  // A term directly above the marker is the finished body of a let or quantifier, and a body is a
  // single term, so parse_term must see ')' next.
  if (size >= 2 && d_work[size - 2].d_token == Token::BINDER_BODY) {
    d_expect_body_rpar = true;
  }
  return true;
}

/* --- Terms: let, binders, as and annotations ------------------------------ */

bool Parser::close_term_letbind(size_t k) {
  // Counts the LETBIND head too: head, symbol and value make 3. The message subtracts the head
  // again.
  size_t nitems = d_work.size() - k;
  if (nitems == 3) {
    if (d_work.back().d_token != Token::TERM) {
      return error_arg("expected term");
    }
    Term term = pop_term_arg();
    // The value is attached to the node now, but the node becomes visible when the whole list
    // closes. Let bindings are parallel, so a value does not see its siblings.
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
  // The marker separates the bindings from the body. Later checks use it to detect a missing body
  // and a second one.
  push_item(Token::BINDER_BODY, d_lexer->coo());
  return true;
}

bool Parser::close_term_let(size_t k) {
  size_t size = d_work.size();
  // The least is LET, marker and body, hence k + 3. A second term after the body would push the
  // marker away from size - 2 and fail here.
  if (size < k + 3 || d_work[size - 1].d_token != Token::TERM ||
      d_work[size - 2].d_token != Token::BINDER_BODY) {
    return error_arg("expected (single) term as argument to 'let'");
  }
  Term body = pop_term_arg();
  d_work.pop_back();  // the marker
  size_t nbindings = d_work.size() - k - 1;
  for (size_t i = 0; i < nbindings; ++i) {
    Node *node = std::get<Node *>(d_work.back().d_item);
    // The bindings are normally at the end of d_scoped_bindings in matching order, so this is the
    // usual path. The search covers the case where another binding lies on top.
    if (!d_scoped_bindings.empty() && d_scoped_bindings.back() == node) {
      d_scoped_bindings.pop_back();
    } else {
      auto it =
          std::find(d_scoped_bindings.begin(), d_scoped_bindings.end(), node);
      if (it != d_scoped_bindings.end()) {
        d_scoped_bindings.erase(it);
      }
    }
    // Taking the node out of the table ends its scope and lets a shadowed outer symbol be found
    // again. The body needs no substitution, because uses of the name were already replaced by the
    // bound term while parsing.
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
  // Everything bound after this mark belongs to this quantifier or to something nested in it;
  // close_term_quant unwinds to it.
  d_binder_marks.push_back(d_scoped_bindings.size());
  d_sorted_var_names.clear();
  return true;
}

bool Parser::close_term_sorted_var(size_t k) {
  // The head and the variable, whose sort was consumed on opening, make exactly 2 items. Anything
  // extra, as in `(x Bool y)`, is refused.
  if (d_work.size() - k != 2) {
    return error("expected one single variable at sorted variable expression",
                 d_work[k].d_coo);
  }
  d_expect_sorted_var = true;
  // With the head gone the variable lies directly on the LPAR, the layout close_term's default
  // case turns into one term.
  d_work.erase(d_work.begin() + static_cast<std::ptrdiff_t>(k));
  return true;
}

bool Parser::close_term_sorted_vars(size_t k) {
  d_expect_sorted_var = false;
  d_sorted_var_names.clear();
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
    // Must not happen before the body is complete, since its symbols are resolved through the
    // table. The terms already built keep their variables.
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
  // For `((as const S) v)` the stack is LPAR at 0, LPAR at 1, AS at 2, so idx is 2. The whole `(as
  // const S)` is read here, up to its ')', instead of going through close_term.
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
  if (!check_token(token)) {
    return false;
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
  // The sort is kept on the AS item. Erasing the inner LPAR moves AS from index 2 to 1, which is
  // the head index of the outer scope, so dropping the inner control entry makes AS the head of
  // the application to v.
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
  // The array is built before the head is overwritten, because its sort is stored in that same
  // slot.
  Term res = d_tm.mk_const_array(std::get<Sort>(head.d_item), value);
  head.d_token = Token::TERM;
  head.d_item = res;
  return true;
}

bool Parser::close_term_bang(size_t k) {
  size_t size = d_work.size();
  size_t nargs = size - k - 1;
  // The least is a term, one attribute and its value. The items after the term are then read in
  // pairs, which is why literal values keep a place on the stack.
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
      if (node::utils::has_free_variable(term.node())) {
        // A name stands for a closed term wherever it is used.
        return error("cannot name term '" + vnode->d_symbol +
                         "': it mentions a bound variable",
                     value.d_coo);
      }
      // From now on the name resolves to this term like any other symbol. It is set after the term
      // was read, so the term cannot refer to its own name.
      vnode->d_term = term;
      if (d_in_assert) {
        d_named_assertions.emplace(term, vnode);
      }
    } else if (anode->d_token == Token::ATTRIBUTE) {
      // An unknown attribute does not change the term; it is skipped together with its value, with
      // a warning at message level 1.
      if (d_logger.is_msg_enabled(1)) {
        d_logger.msg(1).stream()
            << "warning: unsupported annotation attribute '" << anode->d_symbol
            << "'";
      }
    } else {
      return error("invalid annotation syntax, expected attribute", attr.d_coo);
    }
  }
  // An unsupported attribute leaves this flag set. If it stayed so, the symbol x in a later `(! x
  // ...)` would be taken for an attribute value and not for a term.
  d_is_attr_value = false;
  truncate_work(k + 1);
  ParsedItem &head = d_work[k];
  head.d_token = Token::TERM;
  head.d_item = term;
  return true;
}

/* --- Symbols and sorts ---------------------------------------------------- */

bool Parser::parse_symbol(const std::string &error_msg,
                          bool shadow,
                          bool insert,
                          bool look_ahead,
                          Token la) {
  Token token = look_ahead ? la : next_token(insert);
  if (!check_token(token)) {
    return false;
  }
  if (token != Token::SYMBOL) {
    return error("expected symbol " + error_msg);
  }
  Node *node = d_last_node;
  // A name that is already defined gets a fresh node, and the old one stays intact for when the
  // inner scope ends. Without `shadow` the existing node is returned, and the caller decides
  // whether reuse is an error.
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
  // Trace of `(Array (_ BitVec 8) Bool)`: a frame is pushed, the 8-bit sort becomes its index,
  // then Bool arrives as the element, ')' is consumed and the array sort is built.
  std::vector<ArrayFrame> frames;
  Token token = look_ahead ? la : next_token();
  for (;;) {
    if (!check_token(token)) {
      return false;
    }
    Sort sort;
    switch (token) {
      case Token::CORE_BOOL:
        sort = d_tm.mk_bool_sort();
        break;
      case Token::FP_FLOAT16:
        // Exponent size, then significand size. The latter includes the hidden bit, so both add up
        // to the width of the format: 5 + 11 = 16, and below 8 + 24 = 32.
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
        if (!check_token(token)) {
          return false;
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
        // With arrays disabled the word does not arrive as ARRAY_SORT, so its text is compared to
        // give a more helpful message.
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
      // A null index means this frame still waits for its first sort; the loop stops and the next
      // token begins the second one.
      if (frame.d_index.is_null()) {
        frame.d_index = sort;
        break;
      }
      if (!parse_rpar()) {
        return false;
      }
      // The finished array is itself a complete sort, so the loop goes on and offers it to the
      // next outer frame, as its index or its element.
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

// Called after '(' and '_' were consumed, and reads up to and including the matching ')'. `res` is
// set on success only.
bool Parser::parse_sort_bv_fp(orvane::Sort &res) {
  Token token = next_token();
  if (!check_token(token)) {
    return false;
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
    // Each size is checked before the next token is read, so the error is raised while the lexer
    // is still at the offending number.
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

}  // namespace vexa::parser::smt2
