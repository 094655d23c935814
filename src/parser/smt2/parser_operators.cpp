// SMT-LIB v2 parser: the operator table and operator application.

#include "parser/smt2/parser.h"

#include <algorithm>
#include <optional>

#include "api/cpp/enum_tables.h"
#include "bv/bitvector.h"
#include "node/check_args.h"
#include "node/kind.h"
#include "node/kind_info.h"
#include "node/node.h"
#include "parser/smt2/parser_internal.h"

namespace vexa::parser::smt2 {

using vexa::node::SortRule;

namespace {

/** The arguments of an operator: a fixed count, or at least two. */
constexpr int64_t AT_LEAST_2 = -1;
/** The conversions, whose count depends on the literals read. */
constexpr int64_t CONVERSION = -2;

// What pop_args needs to know before it looks at the arguments. `d_nargs` is an exact count if it
// is not negative, otherwise one of the two markers above.
struct OpInfo {
  int64_t d_nargs;
  uint64_t d_nidxs;
  vexa::node::SortRule d_rule;
};

/** The kinds of the operator tokens: each token names the kind with its
 * SMT-LIB name. Of the to_fp kinds the first is taken; the arguments read
 * choose among them. */
const std::unordered_map<Token, Kind> &op_table() {
  static const std::unordered_map<Token, Kind> table = [] {
    // Function application lies outside the ranges below and is entered by hand.
    std::unordered_map<Token, Kind> res = {{Token::FUN_APP, Kind::APPLY}};
    // Both ends are included. The ranges rely on the order of the Token enumerators: an operator
    // token placed outside them gets no entry, and pop_args then reports it as unsupported.
    const std::pair<Token, Token> ranges[] = {
        {Token::EXISTS, Token::EXISTS},
        {Token::FORALL, Token::FORALL},
        {Token::CORE_AND, Token::CORE_XOR},
        {Token::ARRAY_SELECT, Token::ARRAY_STORE},
        {Token::BV_ADD, Token::BV_USUBO},
        {Token::FP_ABS, Token::FP_TO_UBV},
    };
    for (const auto &[first, last] : ranges) {
      for (uint32_t t = static_cast<uint32_t>(first),
                    e = static_cast<uint32_t>(last);
           t <= e; ++t) {
        Token token = static_cast<Token>(t);
        // The printed form of the token is the key for the lookup. A token in a range whose name
        // belongs to no kind is left out of the table.
        std::optional<vexa::node::Kind> kind =
            vexa::node::kind_of_smt2_name(std::to_string(token));
        if (kind) {
          res.emplace(token, orvane::internal_to_public_kind(*kind));
        }
      }
    }
    return res;
  }();
  return table;
}

/** The arity, index count and argument rule of an operator of `kind`, read
 * from the kind table. */
OpInfo op_info(Kind kind) {
  // The table of kinds is indexed by the internal kind, while the parser and the term manager's
  // interface work with the public one.
  vexa::node::Kind ikind = orvane::public_to_internal_kind(kind);
  const vexa::node::KindInfo &info = vexa::node::s_info[ikind];
  int64_t nargs = info.num_children;
  SortRule rule = info.sort_rule;
  // These rules belong to the to_fp conversions. The count in the table fits just one of the kinds
  // behind the name, so pop_args does the counting itself.
  if (rule == SortRule::FP_FROM_BV || rule == SortRule::FP_FROM_FP ||
      rule == SortRule::FP_FROM_INT) {
    nargs = CONVERSION;
  } else if (vexa::node::takes_two_or_more(ikind) ||
             ikind == vexa::node::Kind::BV_SUB) {
    // SMT-LIB reads bvsub left-associative as well.
    nargs = AT_LEAST_2;
  }
  return {nargs, info.num_indices, rule};
}

}  // namespace

/* --- Terms: operators ----------------------------------------------------- */

bool Parser::parse_open_term_indexed() {
  // An operator head takes the position of the '(' before '_'.
  const Lexer::Coordinate lpar_coo = d_lexer->last_coo();
  // The '_' item is on top of d_work here. Its identifier and indices are collected on that item,
  // which then either gives way to a finished value or turns into the operator head.
  Token token = next_token();
  if (token == Token::ENDOFFILE) {
    return error_eof();
  }
  if (token == Token::INVALID) {
    return error_invalid();
  }
  // The text and the node are kept from the identifier, because the index tokens are read before
  // either is used for the last time.
  const std::string text = d_lexer->token();
  Node *ident = d_last_node;
  // How many indices follow, and the smallest value each may have.
  uint64_t nidxs;
  uint64_t min;
  Token id = token;
  switch (token) {
    case Token::SYMBOL: {
      // A plain symbol is accepted only as a bit-vector value: 'bv10' leaves the digits '10',
      // which become the decimal value, and the single index that follows is the width.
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
      // From here on the symbol is treated as a value token, so that the width check and the
      // second switch recognise it.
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
    // Zero has its own message; other small values name the bound. With a minimum of 2, an index
    // of 1 gives "expected index > 1, got '1'".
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
    // Values and positions are appended together, so d_idxs[i] was read at d_idxs_coo[i]; later
    // errors point at the index itself.
    us.d_idxs.push_back(idx);
    us.d_idxs_coo.push_back(d_lexer->coo());
  }
  if (!parse_rpar()) {
    return false;
  }

  // Stays empty for operators. Only identifiers that are complete once their indices are known,
  // such as '(_ bv10 32)' or '(_ NaN 8 24)', get a value here.
  std::optional<Term> value;
  const ParsedItem &us = d_work.back();
  switch (id) {
    case Token::BV_VALUE: {
      // Checked before the value is built, so that a width that would need too much memory ends in
      // an error at the index instead of an allocation.
      std::string too_large = check_value_memory(us.d_idxs[0]);
      if (!too_large.empty()) {
        return error(too_large, us.d_idxs_coo[0]);
      }
      value = d_tm.mk_bv_value(d_tm.mk_bv_sort(us.d_idxs[0]), us.d_strs[0], 10);
      break;
    }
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
    // The '_' item has served its purpose, and `us` refers to it, so `us` must not be used after
    // this. The value then closes the scope as the result of the whole '(_ ...)' expression.
    d_work.pop_back();
    close_term_scope(value);
    return true;
  }

  // An operator with indices has to be the head of an application, so '((_ extract 7 0) x)' needs
  // a '(' directly before the '(_'. The entry k is the position of the '_' item, k - 1 its own
  // '(', and k - 2 the outer one.
  size_t k = d_work_control.back();
  if (!(k > 1 && d_work[k - 2].d_token == Token::LPAR)) {
    return error("missing '(' before '(_'", d_work[k - 1].d_coo);
  }
  // Reuses the '_' item as the head, which keeps the indices already stored on it.
  ParsedItem &item = d_work.back();
  item.d_token = id;
  item.d_item = ident;
  item.d_coo = lpar_coo;
  // Removes the inner '(' and its control entry, as the scope that remains is the outer one. With
  // '(' at 0 and 1 and '_' at 2, erasing 1 moves the head to 1, right behind the outer '('.
  d_work.erase(d_work.begin() + static_cast<std::ptrdiff_t>(k - 1));
  d_work_control.pop_back();
  return true;
}

// Checks the items above the head at `k` against the operator's arity, indices and sorts. On
// success it moves the terms into `args` and leaves the head on top of d_work for the caller to
// overwrite with the result. On an error the items are still in place, since the messages read
// them.
bool Parser::pop_args(size_t k, std::vector<orvane::Term> &args) {
  const ParsedItem &head = d_work[k];
  const std::string op = std::to_string(head.d_token);
  const auto it = op_table().find(head.d_token);
  if (it == op_table().end()) {
    return error("unsupported term kind '" + op + "'", head.d_coo);
  }
  const OpInfo info = op_info(it->second);
  // All items above the head count, including the body marker of a quantifier.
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
    // The marker between the variables and the body of a quantifier is the one item that is not a
    // term, and no other operator may have it.
    if (t != Token::TERM &&
        !(t == Token::BINDER_BODY && info.d_rule == SortRule::QUANT)) {
      return error("expected term", arg(i).d_coo);
    }
  }
  // These helpers take positions among the items above the head. `term` and `sort` use std::get,
  // so they must not be applied to a body marker.
  auto term = [&](size_t i) { return std::get<Term>(arg(i).d_item); };
  auto sort = [&](size_t i) { return term(i).sort(); };
  auto at = [&](size_t i) { return arg(i).d_coo; };
  const std::string as_arg = " as argument to '" + op + "'";
  vexa::node::Kind ikind = orvane::public_to_internal_kind(it->second);
  // The items of the terms that the rules read: a binder's body marker is
  // none of them.
  std::vector<size_t> items;
  for (size_t i = 0; i < n; ++i) {
    items.push_back(i);
  }

  if (info.d_rule == SortRule::QUANT) {
    // Variables, the body marker and exactly one body.
    if (arg(n - 2).d_token != Token::BINDER_BODY) {
      return error("expected single term as body to '" + op + "'", at(n - 1));
    }
    // Everything before the marker has to be a term, which also rejects a second marker.
    for (size_t i = 0; i + 2 < n; ++i) {
      if (arg(i).d_token != Token::TERM) {
        return error("expected term", at(i));
      }
    }
    // Takes out the marker's position. For two variables the positions 0, 1, 2, 3 become 0, 1, 3,
    // so argument 2 of the check is the body at position 3.
    items.erase(items.end() - 2);
  } else if (info.d_nargs == CONVERSION) {
    // The arguments read choose among the to_fp kinds.
    size_t s = head.d_strs.size();
    // A fraction contributes two texts but is one argument. For '(/ 1 3)' s is 2 and sp is 1; for
    // a single literal both are 1.
    size_t sp = head.d_from_real ? s - 1 : s;
    bool is_unsigned = head.d_token == Token::FP_TO_FP_UNSIGNED;
    if (s > 0 && !is_unsigned) {
      // One term and one literal are required. A rounding mode followed by two separate literals
      // has n = 1 and sp = 2, and the message reports 3 arguments.
      if (n != 1 || sp != 1) {
        return error("expected 2 arguments to '" + op + "', got " +
                         std::to_string(n + sp),
                     head.d_coo);
      }
      // A value from a real or an integer: a rounding mode and the text.
      if (!sort(0).is_rm()) {
        return error("expected rounding-mode term at index 0" + as_arg, at(0));
      }
      // The rounding mode has just been checked. Left in the list, it would be judged as a
      // bit-vector, because n == 1 selects FP_TO_FP_FROM_BV below.
      items.clear();
    } else if (is_unsigned ? n != 2 : (n != 1 && n != 2)) {
      return error(std::string("expected ") + (is_unsigned ? "2" : "1 or 2") +
                       " arguments to '" + op + "', got " + std::to_string(n),
                   head.d_coo);
    }
    // One argument is a bit pattern to reinterpret; with two, the first is the rounding mode and
    // the sort of the second decides. close_term_fp makes the same choice when it builds the term,
    // so the two must be changed together.
    ikind = n == 1            ? vexa::node::Kind::FP_TO_FP_FROM_BV
            : sort(1).is_fp() ? vexa::node::Kind::FP_TO_FP_FROM_FP
            : is_unsigned     ? vexa::node::Kind::FP_TO_FP_FROM_UBV
                              : vexa::node::Kind::FP_TO_FP_FROM_SBV;
  }

  // The entries point at types owned by the terms' nodes. The terms stay in d_work until the check
  // is over, which keeps those pointers valid.
  std::vector<vexa::node::ArgSort> sorts;
  for (size_t i : items) {
    const Term &t = std::get<Term>(arg(i).d_item);
    sorts.push_back({&t.node().type(), t.is_variable()});
  }
  // Looked up again because the conversion step may have replaced the kind, in which case
  // info.d_rule can belong to another one.
  const SortRule rule = vexa::node::s_info[ikind].sort_rule;
  // The text of a broken rule; empty for the rules that the term manager
  // reports when it makes the term.
  using vexa::node::ArgFault;
  // The count is left out of this check, as it was settled above. The first violation that has a
  // message ends the function.
  for (const vexa::node::ArgViolation &v : vexa::node::check_args(
           ikind, sorts, head.d_idxs, vexa::node::ArgCount::NONE)) {
    // The violation counts checked arguments, so its index goes through `items` before it is used
    // as a position.
    size_t i = items[v.index];
    std::string idx = std::to_string(v.index);
    switch (v.fault) {
      case ArgFault::NOT_BOOL:
        if (rule == SortRule::QUANT) {
          return error("expected Boolean term as body to '" + op + "'", at(i));
        }
        return error("expected Boolean term at index " + idx + as_arg, at(i));
      case ArgFault::NOT_BV:
        // A floating-point argument would have selected the conversion from floating-point above,
        // so an argument that ends up here is neither of the two sorts.
        if (rule == SortRule::FP_FROM_INT) {
          return error_arg(
              "expected bit-vector or floating-point term at index 1" + as_arg);
        }
        // The first two arguments have size limits as well as a sort, so the message states the
        // size along with the sort.
        if (rule == SortRule::FP_FP && v.index < 2) {
          return error(
              v.index == 0
                  ? "expected bit-vector term of size 1 at index 0" + as_arg
                  : "expected bit-vector term of size > 1 at index "
                    "1" +
                        as_arg,
              at(i));
        }
        return error("expected bit-vector term at index " + idx + as_arg,
                     at(i));
      case ArgFault::BV_SIZE_1:
        return error("expected bit-vector term of size 1 at index 0" + as_arg,
                     at(i));
      case ArgFault::EXP_SIZE:
        return error("expected bit-vector term of size > 1 at index 1" + as_arg,
                     at(i));
      case ArgFault::NOT_FP:
        return error("expected floating-point term at index " + idx + as_arg,
                     at(i));
      case ArgFault::NOT_RM:
        return error("expected rounding-mode term at index 0" + as_arg, at(i));
      case ArgFault::MISMATCH:
        return error("expected terms of same sort at indices " +
                         std::to_string(v.other) + " and " + idx + as_arg,
                     at(i));
      case ArgFault::NOT_ARRAY:
        return error("expected array as first argument to '" + op + "'", at(i));
      case ArgFault::ARRAY_INDEX:
        return error("index sort of array and sort of index do not match",
                     at(i));
      case ArgFault::ARRAY_ELEMENT:
        return error("element sort of array and sort of element do not match",
                     at(i));
      case ArgFault::FUN_VAR:
        return error("variable of function sort not supported", at(i));
      case ArgFault::NOT_FUN:
        return error("unexpected function application, '" + term(0).str() +
                         "' is not a function",
                     at(0));
      // Argument 0 is the function itself, so the number of arguments given to it is n - 1.
      case ArgFault::DOMAIN_ARITY:
        return error("expected " + std::to_string(sort(0).fun_arity()) +
                         " arguments to '" + op + "', got " +
                         std::to_string(n - 1),
                     head.d_coo);
      // The same shift applies to the domain: a violation at argument 2 concerns the function's
      // second parameter, fun_domain()[1].
      case ArgFault::DOMAIN_SORT: {
        Sort domain = sort(0).fun_domain()[v.index - 1];
        return error("expected term of sort '" + domain.str() + "', got " +
                         sort(i).str(),
                     at(i));
      }
      // The position is that of the upper index, the first of the two, and not that of the term.
      case ArgFault::EXTRACT_HIGH:
        return error("upper index '" + std::to_string(head.d_idxs[0]) +
                         "' too high for bit-vector of size " +
                         std::to_string(sort(0).bv_size()) + as_arg,
                     head.d_idxs_coo[0]);
      case ArgFault::EXTRACT_ORDER:
        return error("upper index must be >= lower index" + as_arg,
                     head.d_idxs_coo[0]);
      // Concatenation has no index to blame, so its error points at an argument; the other
      // operators exceed the limit through their index.
      case ArgFault::WIDTH_MAX:
        if (rule == SortRule::BV_CONCAT) {
          return error(
              "resulting bit-vector size exceeds maximum bit-vector "
              "size of " +
                  std::to_string(BitVector::s_max_size) + as_arg,
              at(i));
        }
        return error("index '" + std::to_string(head.d_idxs[0]) +
                         "' as argument to '" + op +
                         "' too large, resulting bit-vector size exceeds "
                         "maximum bit-vector size of " +
                         std::to_string(BitVector::s_max_size),
                     head.d_idxs_coo[0]);
      case ArgFault::FORMAT_MISMATCH:
        return error("size of bit-vector term '" +
                     std::to_string(sort(0).bv_size()) +
                     " does not match floating-point format '" +
                     std::to_string(head.d_idxs[0]) + " " +
                     std::to_string(head.d_idxs[1]) + "'");
      case ArgFault::NUM_ARGS:
      case ArgFault::NUM_INDICES:
      case ArgFault::NOT_VAR:
      case ArgFault::FUN_ARG:
      case ArgFault::INDEX_ZERO:
        break;
    }
  }

  args.clear();
  // Skips the body marker, so a quantifier's arguments are its variables followed by the body.
  for (size_t i = 0; i < n; ++i) {
    if (arg(i).d_token == Token::TERM) {
      args.push_back(std::get<Term>(arg(i).d_item));
    }
  }
  // Keeps the head at `k`. The terms were copied into `args` first, because this drops their
  // items.
  truncate_work(k + 1);
  return true;
}

// Turns the head and its arguments into one TERM item at position `k`. The indices on the head are
// not passed on, so an operator that has indices needs one of the closers below.
bool Parser::close_term_core(size_t k) {
  std::vector<Term> args;
  if (!pop_args(k, args)) {
    return false;
  }
  ParsedItem &head = d_work[k];
  // The lookup cannot fail, since pop_args has already found this token in the table.
  Term res = d_tm.mk_term(op_table().at(head.d_token), args);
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

// Works like close_term_core, but passes the indices on and folds long subtractions.
bool Parser::close_term_bv(size_t k) {
  std::vector<Term> args;
  if (!pop_args(k, args)) {
    return false;
  }
  ParsedItem &head = d_work[k];
  Kind kind = op_table().at(head.d_token);
  Term res;
  if (kind == Kind::BV_SUB && args.size() > 2) {
    // SMT-LIB makes bvsub left-associative; its term takes two arguments.
    res = args[0];
    // Folds from the left: a, b, c becomes (a - b) - c. The grouping matters, as a - (b - c) is a
    // different value.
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

// Closes floating-point terms and also '/', which yields no term of its own: it only carries a
// fraction up to the to_fp around it.
bool Parser::close_term_fp(size_t k) {
  ParsedItem &head = d_work[k];
  if (head.d_token == Token::REAL_DIV) {
    // Literal operands are stored as texts on the head, so items above it are operands that are
    // real terms. A fraction must consist of two literals and nothing else.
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
    // The last control entry belongs to '/' itself; the one before it gives the head of the
    // enclosing term.
    ParsedItem &outer = d_work[d_work_control[nctrl - 2]];
    outer.d_strs.insert(outer.d_strs.end(), head.d_strs.begin(),
                        head.d_strs.end());
    outer.d_strs_coo.insert(outer.d_strs_coo.end(), head.d_strs_coo.begin(),
                            head.d_strs_coo.end());
    // Tells pop_args to count the two texts as one argument, and the code below to read them as
    // numerator and denominator.
    outer.d_from_real = true;
    // There are no items above '/', so this removes exactly its head, and the enclosing term never
    // sees it as an argument.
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
    // pop_args has made sure that one rounding mode and one literal are present, so args[0]
    // exists, and so does the second text if the value came from a fraction.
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
      // args[0] is the rounding mode; the operand that decides the kind is args[1].
      Kind kind = args[1].sort().is_fp()            ? Kind::FP_TO_FP_FROM_FP
                  : item.d_token == Token::FP_TO_FP ? Kind::FP_TO_FP_FROM_SBV
                                                    : Kind::FP_TO_FP_FROM_UBV;
      res = d_tm.mk_term(kind, args, item.d_idxs);
    }
  } else if (item.d_token == Token::FP_FP && args[0].is_value() &&
             args[1].is_value() && args[2].is_value()) {
    res = d_tm.mk_fp_value(args[0], args[1], args[2]);
  } else {
    res = d_tm.mk_term(op_table().at(item.d_token), args, item.d_idxs);
  }
  item.d_token = Token::TERM;
  item.d_item = res;
  return true;
}

}  // namespace vexa::parser::smt2
