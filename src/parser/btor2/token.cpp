/*
 * Turns token values into printable names through a single table indexed by the numeric value of
 * Token. Both the stream operator and std::to_string go through token_name, so they give the same
 * spelling.
 */
#include "parser/btor2/token.h"

#include <iterator>

namespace vexa::parser::btor2 {

namespace {

// Entries follow the enumerator order of Token. Six names for non-keywords come first, so
// Token::ADD, with value 6, finds "add".
constexpr const char *s_names[] = {
    "<invalid token>",
    "<eof token>",
    "<decimal number token>",
    "<binary number token>",
    "<hex number token>",
    "<symbol token>",
    // Keywords.
    "add",
    "and",
    "array",
    "bad",
    "bitvec",
    "concat",
    "const",
    "constraint",
    "constd",
    "consth",
    "dec",
    "eq",
    "fair",
    "iff",
    "implies",
    "inc",
    "init",
    "input",
    "ite",
    "justice",
    "mul",
    "nand",
    "neq",
    "neg",
    "nego",
    "next",
    "nor",
    "not",
    "one",
    "ones",
    "or",
    "output",
    "read",
    "redand",
    "redor",
    "redxor",
    "rol",
    "ror",
    "saddo",
    "sdiv",
    "sdivo",
    "sext",
    "sgt",
    "sgte",
    "slice",
    "sll",
    "slt",
    "slte",
    "sort",
    "smod",
    "smulo",
    "sra",
    "srem",
    "srl",
    "ssubo",
    "state",
    "sub",
    "uaddo",
    "udiv",
    "uext",
    "ugt",
    "ugte",
    "ult",
    "ulte",
    "umulo",
    "urem",
    "usubo",
    "write",
    "xnor",
    "xor",
    "zero",
};

// Ties the table size to the enum: 6 + 71 = 77 entries, with LAST_KEYWORD at 76. Two swapped names
// would still compile, so order must be kept by hand.
static_assert(std::size(s_names) == static_cast<size_t>(LAST_KEYWORD) + 1);
static_assert(static_cast<uint32_t>(LAST_KEYWORD) -
                  static_cast<uint32_t>(FIRST_KEYWORD) + 1 ==
              71);

// A value past the table, such as 77, gets the fallback name instead of an out-of-bounds read.
const char *token_name(Token token) {
  const uint32_t value = static_cast<uint32_t>(token);
  if (value < std::size(s_names)) {
    return s_names[value];
  }
  return "<unsupported token>";
}

}  // namespace

std::ostream &operator<<(std::ostream &out, Token token) {
  return out << token_name(token);
}

}  // namespace vexa::parser::btor2

namespace std {

std::string to_string(vexa::parser::btor2::Token token) {
  return vexa::parser::btor2::token_name(token);
}

}  // namespace std
