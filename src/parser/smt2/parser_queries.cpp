// SMT-LIB v2 parser: check-sat and the commands that query its answer.

#include "parser/smt2/parser.h"

#include <sstream>

#include "orvane/option.h"
#include "parser/smt2/parser_internal.h"
#include "util/timer.h"

namespace vexa::parser::smt2 {

namespace {

/**
 * Writes the parameters of a function value, one per nested lambda, as
 * "(x1 S1) (x2 S2) ..." and returns the body below the last of them.
 */
orvane::Term write_parameters(std::ostream &out, const orvane::Term &value) {
  orvane::Term cur = value;
  bool first = true;
  // Each lambda binds one variable: child 0 is the variable and child 1 the rest. Nested lambdas
  // over x and y write both and return the innermost body.
  while (cur.kind() == orvane::Kind::LAMBDA) {
    if (!first) {
      out << " ";
    }
    first = false;
    orvane::Term var = cur[0];
    out << "(" << var << " " << var.sort() << ")";
    cur = cur[1];
  }
  return cur;
}

/** A value; a function of several arguments as one lambda over all of them,
 * which reads back as a value of the function's sort. */
void write_value(std::ostream &out, const orvane::Term &value) {
  if (value.kind() != orvane::Kind::LAMBDA) {
    out << value;
    return;
  }
  out << "(lambda (";
  orvane::Term body = write_parameters(out, value);
  out << ") " << body << ")";
}

}  // namespace

/* --- Queries ---------------------------------------------------------------
 */

bool Parser::parse_term_list(std::vector<orvane::Term> &terms,
                             std::vector<std::string> *texts) {
  // Expects the opening '(' to have been read and consumes the closing ')' itself. `terms` is
  // cleared but `texts` is only appended to, so callers pass in an empty one to keep texts[i]
  // paired with terms[i].
  terms.clear();
  for (;;) {
    d_expr.clear();
    // Recording has to start before the token is read, or the text would lack the first token of
    // the term.
    d_record_expr = true;
    Token token = next_token();
    if (!check_token(token)) {
      d_record_expr = false;
      return false;
    }
    // An empty list is accepted here; a caller that needs at least one term checks for it.
    if (token == Token::RPAR) {
      d_record_expr = false;
      return true;
    }
    if (!parse_term(true, token)) {
      return false;
    }
    // Stops before the next token, so the text covers this term alone.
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

// The index in the message counts from 0.
bool Parser::check_formulas(const std::vector<orvane::Term> &terms,
                            const std::string &what) {
  for (size_t i = 0; i < terms.size(); ++i) {
    if (!terms[i].sort().is_bool()) {
      return error_arg(what + " at index " + std::to_string(i) +
                       " is not a formula");
    }
  }
  return true;
}

// Serves check-sat and check-sat-assuming. With `parse_only` the command is read and checked, but
// the solver is not asked.
bool Parser::parse_command_check_sat(bool parse_only, bool with_assumptions) {
  init_logic();
  solver_call([&] { init_orvane(); });
  std::vector<Term> assumptions;
  std::vector<std::string> texts;
  if (with_assumptions) {
    if (!parse_lpar() || !parse_term_list(assumptions, &texts)) {
      return false;
    }
    if (!check_formulas(assumptions, "assumption")) {
      return false;
    }
  }
  if (!parse_rpar()) {
    return false;
  }
  // Replaced only once the whole command has been read. The text is kept as typed so that
  // get-unsat-assumptions can repeat it.
  d_assumptions.clear();
  for (size_t i = 0; i < assumptions.size(); ++i) {
    d_assumptions.emplace(assumptions[i], texts[i]);
  }
  if (!parse_only) {
    // Clears the old answer first, so that it cannot pass for the new one if the call does not
    // return normally.
    d_result = Result::UNKNOWN;
    // The timer lives until the end of this block and so measures the solver call without the
    // printing.
    util::Timer timer(d_statistics.time_check_sat);
    d_result = solver_call([&] { return d_orvane->check_sat(assumptions); });
  }
  d_statistics.num_check_sat += 1;
  if (d_result == Result::SAT) {
    *d_out << "sat" << std::endl;
    // The answer is printed before it is compared with the expected status, so it appears even if
    // the mismatch ends in an error. An unknown answer is not compared.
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
  // Passing false keeps print_model quiet when the answer is not sat.
  if (d_auto_print_model) {
    return print_model(false);
  }
  return true;
}

bool Parser::parse_command_get_value(bool parse_only) {
  init_logic();
  solver_call([&] { init_orvane(); });
  // Tested before the terms are read, so a script without models enabled gets this error even when
  // it is only parsed.
  if (options_in_force().get(orvane::Option::PRODUCE_MODELS) == 0) {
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
    return answer_error("cannot get value if input formula is not sat");
  }
  // All values are fetched before anything is written, so a failing call cannot leave half an
  // answer in the output.
  std::vector<Term> values;
  for (const Term &t : terms) {
    values.push_back(solver_call([&] { return d_orvane->get_value(t); }));
  }
  size_t n = terms.size();
  std::ostream &out = *d_out;
  out << "(";
  for (size_t i = 0; i < n; ++i) {
    // A single pair stays on one line, as in '((a v))'; with several, each gets a line of its own.
    if (n > 1) {
      out << std::endl << "  ";
    }
    // Repeats the term as the user typed it, not as the solver would print it.
    out << "(" << texts[i] << " ";
    write_value(out, values[i]);
    out << ")";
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
  // Parsing alone still reports that models are disabled, but goes no further.
  if (parse_only) {
    return options_in_force().get(orvane::Option::PRODUCE_MODELS) != 0 ||
           error("model generation is not enabled");
  }
  // Also with automatic model printing: the command asks for an answer.
  return print_model(true);
}

// With `query` set, a missing model is answered with an error; otherwise the function returns
// silently. Disabled models are an error in both cases.
bool Parser::print_model(bool query) {
  if (options_in_force().get(orvane::Option::PRODUCE_MODELS) == 0) {
    return error("model generation is not enabled");
  }
  if (d_result != Result::SAT) {
    if (query) {
      return answer_error("cannot get model if input formula is not sat");
    }
    return true;
  }
  // The model is gathered in a buffer and written in one go, so nothing appears if fetching a
  // value fails midway.
  std::stringstream ss;
  ss << "(" << std::endl;
  for (Node *node : d_decl_funs) {
    const Term &term = node->d_term;
    Sort sort = term.sort();
    // Leaves the parameter list open. Both branches below close it, a constant at once and a
    // function after its parameters.
    ss << "  (define-fun " << node->d_symbol << " (";
    Term value = solver_call([&] { return d_orvane->get_value(term); });
    if (!sort.is_fun()) {
      ss << ") " << sort << " " << value << ")" << std::endl;
      continue;
    }
    // The parameters come from the lambdas of the value, so the result sort printed next is the
    // codomain and not the function sort.
    Term body = write_parameters(ss, value);
    ss << ") " << sort.fun_codomain() << " " << body << ")" << std::endl;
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
  if (options_in_force().get(orvane::Option::PRODUCE_UNSAT_CORES) == 0) {
    return error("unsat core production is not enabled");
  }
  if (parse_only) {
    return true;
  }
  // A core exists only after an unsat answer. In other states the query still gets a reply.
  if (d_result != Result::UNSAT) {
    return answer_error("cannot get unsat core if input formula is not unsat");
  }
  std::vector<Term> core =
      solver_call([&] { return d_orvane->get_unsat_core(); });
  std::ostream &out = *d_out;
  out << "(";
  bool first = true;
  for (const Term &t : core) {
    // The core is printed by name, so assertions that were never given one are left out of the
    // list.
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
  // Without its option the solver refuses the query, whatever the answer
  // before it: that refusal ends the script, as for the other queries.
  if (d_result != Result::UNSAT &&
      options_in_force().get(orvane::Option::PRODUCE_UNSAT_ASSUMPTIONS) != 0) {
    return answer_error(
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
    // Prefers the text from the last check-sat-assuming and falls back on the solver's own
    // printing of the term.
    auto it = d_assumptions.find(failed[i]);
    out << (it == d_assumptions.end() ? failed[i].str() : it->second);
  }
  out << ")" << std::endl;
  return true;
}

bool Parser::parse_command_get_interpolant(bool parse_only) {
  init_logic();
  solver_call([&] { init_orvane(); });
  if (options_in_force().get(orvane::Option::PRODUCE_INTERPOLANTS) == 0) {
    return error("interpolant generation is not enabled");
  }
  std::vector<Term> terms;
  // The interpolant is printed by the solver, so the texts of the terms are not needed.
  if (!parse_lpar() || !parse_term_list(terms, nullptr)) {
    return false;
  }
  if (!check_formulas(terms, "term")) {
    return false;
  }
  if (!parse_rpar()) {
    return false;
  }
  if (parse_only) {
    return true;
  }
  if (d_result != Result::UNSAT) {
    return answer_error("cannot get interpolant if input formula is not unsat");
  }
  Term res = solver_call([&] { return d_orvane->get_interpolant(terms); });
  *d_out << res << std::endl;
  return true;
}

// Reads one or more groups of formulas up to the ')' of the command: '(get-interpolants (a b)
// (c))' gives the partitions {a, b} and {c}.
bool Parser::parse_command_get_interpolants(bool parse_only) {
  init_logic();
  solver_call([&] { init_orvane(); });
  if (options_in_force().get(orvane::Option::PRODUCE_INTERPOLANTS) == 0) {
    return error("interpolant generation is not enabled");
  }
  std::vector<std::vector<Term>> partitions;
  Token token = next_token();
  for (;;) {
    // Covers the first token as well as those fetched at the end of each round.
    if (!check_token(token)) {
      return false;
    }
    if (token != Token::LPAR) {
      return error("missing '('");
    }
    std::vector<Term> terms;
    if (!parse_term_list(terms, nullptr)) {
      return false;
    }
    // Unlike get-interpolant, which accepts an empty list, each group here needs at least one
    // formula.
    if (terms.empty()) {
      return error("empty term list");
    }
    if (!check_formulas(terms, "term")) {
      return false;
    }
    partitions.push_back(std::move(terms));
    token = next_token();
    // This is the ')' that ends the command, so no parse_rpar follows. It is tested only after a
    // group, which is why a command without groups fails with "missing '('".
    if (token == Token::RPAR) {
      break;
    }
  }
  if (parse_only) {
    return true;
  }
  if (d_result != Result::UNSAT) {
    return answer_error(
        "cannot get interpolants if input formula is not unsat");
  }
  std::vector<Term> res =
      solver_call([&] { return d_orvane->get_interpolants(partitions); });
  std::ostream &out = *d_out;
  out << "(" << std::endl;
  // One interpolant per line, in the order in which the solver returns them.
  for (const Term &t : res) {
    out << t << std::endl;
  }
  out << ")" << std::endl;
  return true;
}

}  // namespace vexa::parser::smt2
