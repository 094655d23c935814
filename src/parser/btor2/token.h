#ifndef VEXA_PARSER_BTOR2_TOKEN_H_INCLUDED
#define VEXA_PARSER_BTOR2_TOKEN_H_INCLUDED

#include <cstdint>
#include <ostream>
#include <string>

namespace vexa::parser::btor2 {

/**
 * BTOR2 tokens: the lexer's results, then one token per keyword. The
 * keyword order is fixed: the values are part of the parser's tables.
 */
enum class Token : uint32_t {
  INVALID = 0,
  ENDOFFILE,
  NUMBER_DEC,
  NUMBER_BIN,
  NUMBER_HEX,
  SYMBOL,

  ADD,
  AND,
  ARRAY,
  BAD,
  BITVEC,
  CONCAT,
  CONST,
  CONSTRAINT,
  CONSTD,
  CONSTH,
  DEC,
  EQ,
  FAIR,
  IFF,
  IMPLIES,
  INC,
  INIT,
  INPUT,
  ITE,
  JUSTICE,
  MUL,
  NAND,
  NEQ,
  NEG,
  NEGO,
  NEXT,
  NOR,
  NOT,
  ONE,
  ONES,
  OR,
  OUTPUT,
  READ,
  REDAND,
  REDOR,
  REDXOR,
  ROL,
  ROR,
  SADDO,
  SDIV,
  SDIVO,
  SEXT,
  SGT,
  SGTE,
  SLICE,
  SLL,
  SLT,
  SLTE,
  SORT,
  SMOD,
  SMULO,
  SRA,
  SREM,
  SRL,
  SSUBO,
  STATE,
  SUB,
  UADDO,
  UDIV,
  UEXT,
  UGT,
  UGTE,
  ULT,
  ULTE,
  UMULO,
  UREM,
  USUBO,
  WRITE,
  XNOR,
  XOR,
  ZERO,
};

/** The first and the last keyword token. */
constexpr Token FIRST_KEYWORD = Token::ADD;
constexpr Token LAST_KEYWORD = Token::ZERO;

std::ostream &operator<<(std::ostream &out, Token token);

}  // namespace vexa::parser::btor2

namespace std {

/**
 * The printable name of the token: the keyword itself for keyword tokens,
 * "<... token>" for the others and "<unsupported token>" for a value that
 * is no token.
 */
std::string to_string(vexa::parser::btor2::Token token);

}  // namespace std

#endif
