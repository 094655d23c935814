// Helpers shared by the source files of the SMT-LIB v2 parser.
#ifndef VEXA_PARSER_SMT2_PARSER_INTERNAL_H_INCLUDED
#define VEXA_PARSER_SMT2_PARSER_INTERNAL_H_INCLUDED

#include <string>
#include <type_traits>

#include "parser/smt2/parser.h"

namespace vexa::parser::smt2 {

using orvane::Kind;
using orvane::Result;
using orvane::Sort;
using orvane::Term;

inline std::string coo_str(const Lexer::Coordinate &coo) {
  return "line " + std::to_string(coo.line) + " column " +
         std::to_string(coo.col);
}

// Keeps d_in_solver_call set while `f` runs and passes its result through. The flag is cleared
// only when `f` returns normally.
template <class F>
auto Parser::solver_call(F &&f) -> decltype(f()) {
  d_in_solver_call = true;
  // A void result cannot be stored in a variable, so the two cases need separate branches to clear
  // the flag after the call.
  if constexpr (std::is_void_v<decltype(f())>) {
    f();
    d_in_solver_call = false;
  } else {
    auto res = f();
    d_in_solver_call = false;
    return res;
  }
}

}  // namespace vexa::parser::smt2

#endif
