#ifndef VEXA_PRINTER_SMT2_TOKEN_H_INCLUDED
#define VEXA_PRINTER_SMT2_TOKEN_H_INCLUDED

#include <cstdint>
#include <ostream>
#include <string>

namespace vexa::parser::smt2 {

/**
 * The token classes. Every token of a class has the class bit set in its
 * value; the bits are disjoint.
 */
enum class TokenClass : uint32_t {
  LITERAL = 0x100,
  RESERVED = 0x200,
  COMMAND = 0x400,
  KEYWORD = 0x800,
  CORE = 0x1000,
  ARRAY = 0x2000,
  BV = 0x4000,
  FP = 0x8000,
  REALS = 0x10000,
};

/**
 * SMT-LIB v2 tokens. Apart from the first fifteen, a token's value is its
 * class bit plus its index within the class. The lexer produces only
 * INVALID, ENDOFFILE, LPAR, RPAR, SYMBOL, ATTRIBUTE, the literal tokens and
 * UNDERSCORE; the parser maps symbol and keyword texts to the other tokens
 * through its symbol table.
 */
enum class Token : uint32_t {
  INVALID = 0,
  ENDOFFILE,
  PARENT,
  LPAR,
  RPAR,
  SYMBOL,
  ATTRIBUTE,
  // Markers of the parser's work stack.
  OPEN,
  TERM,
  FUN_APP,
  LETBIND,
  PARLETBIND,
  SORTED_VAR,
  SORTED_VARS,
  BINDER_BODY,

  DECIMAL_VALUE = static_cast<uint32_t>(TokenClass::LITERAL),
  HEXADECIMAL_VALUE,
  BINARY_VALUE,
  STRING_VALUE,
  REAL_VALUE,

  BANG = static_cast<uint32_t>(TokenClass::RESERVED),
  UNDERSCORE,
  AS,
  RESERVED_BINARY,
  RESERVED_DECIMAL,
  EXISTS,
  RESERVED_HEXADECIMAL,
  FORALL,
  LET,
  RESERVED_NUMERAL,
  PAR,
  RESERVED_STRING,

  CMD_ASSERT = static_cast<uint32_t>(TokenClass::COMMAND),
  CMD_CHECK_SAT,
  CMD_CHECK_SAT_ASSUMING,
  CMD_DECLARE_CONST,
  CMD_DECLARE_FUN,
  CMD_DECLARE_SORT,
  CMD_DEFINE_CONST,
  CMD_DEFINE_FUN,
  CMD_DEFINE_SORT,
  CMD_ECHO,
  CMD_EXIT,
  CMD_GET_ASSERTIONS,
  CMD_GET_ASSIGNMENT,
  CMD_GET_INFO,
  CMD_GET_INTERPOLANT,
  CMD_GET_INTERPOLANTS,
  CMD_GET_MODEL,
  CMD_GET_OPTION,
  CMD_GET_PROOF,
  CMD_GET_UNSAT_ASSUMPTIONS,
  CMD_GET_UNSAT_CORE,
  CMD_GET_VALUE,
  CMD_POP,
  CMD_PUSH,
  CMD_RESET,
  CMD_RESET_ASSERTIONS,
  CMD_SET_INFO,
  CMD_SET_LOGIC,
  CMD_SET_OPTION,

  KW_ALL_STATISTICS = static_cast<uint32_t>(TokenClass::KEYWORD),
  KW_AUTHORS,
  KW_ASSERTION_STACK_LEVELS,
  KW_CATEGORY,
  KW_CHAINABLE,
  KW_DEFINITION,
  KW_DIAGNOSTIC_OUTPUT_CHANNEL,
  KW_ERROR_BEHAVIOR,
  KW_EXTENSIONS,
  KW_FUNS,
  KW_FUNS_DESCRIPTION,
  KW_GLOBAL_DECLARATIONS,
  KW_INTERACTIVE_MODE,
  KW_LANGUAGE,
  KW_LEFT_ASSOC,
  KW_LICENSE,
  KW_NAME,
  KW_NAMED,
  KW_NOTES,
  KW_PATTERN,
  KW_PRINT_SUCCESS,
  KW_PRODUCE_ASSIGNMENTS,
  KW_PRODUCE_MODELS,
  KW_PRODUCE_PROOFS,
  KW_PRODUCE_UNSAT_ASSUMPTIONS,
  KW_PRODUCE_UNSAT_CORES,
  KW_RANDOM_SEED,
  KW_REASON_UNKNOWN,
  KW_REGULAR_OUTPUT_CHANNEL,
  KW_REPRODUCIBLE_RESOURCE_LIMIT,
  KW_RIGHT_ASSOC,
  KW_SMT_LIB_VERSION,
  KW_SORTS,
  KW_SORTS_DESCRIPTION,
  KW_SOURCE,
  KW_STATUS,
  KW_THEORIES,
  KW_VALUES,
  KW_VERBOSITY,
  KW_VERSION,

  CORE_AND = static_cast<uint32_t>(TokenClass::CORE),
  CORE_BOOL,
  CORE_DISTINCT,
  CORE_EQUAL,
  CORE_FALSE,
  CORE_IMPLIES,
  CORE_ITE,
  CORE_NOT,
  CORE_OR,
  CORE_TRUE,
  CORE_XOR,

  ARRAY_SORT = static_cast<uint32_t>(TokenClass::ARRAY),
  ARRAY_SELECT,
  ARRAY_STORE,

  BV_BITVEC = static_cast<uint32_t>(TokenClass::BV),
  // "bv" followed by digits inside an indexed term; never in the table.
  BV_VALUE,
  BV_ADD,
  BV_AND,
  BV_ASHR,
  BV_COMP,
  BV_CONCAT,
  BV_EXTRACT,
  BV_LSHR,
  BV_MUL,
  BV_NAND,
  BV_NEG,
  BV_NOR,
  BV_NOT,
  BV_OR,
  BV_REPEAT,
  BV_ROL,
  BV_ROR,
  BV_ROTATE_LEFT,
  BV_ROTATE_RIGHT,
  BV_SDIV,
  BV_SGE,
  BV_SGT,
  BV_SHL,
  BV_SIGN_EXTEND,
  BV_SLE,
  BV_SLT,
  BV_SMOD,
  BV_SREM,
  BV_SUB,
  BV_UDIV,
  BV_UGE,
  BV_UGT,
  BV_ULE,
  BV_ULT,
  BV_UREM,
  BV_XNOR,
  BV_XOR,
  BV_ZERO_EXTEND,
  BV_DEC,
  BV_INC,
  BV_REDOR,
  BV_REDAND,
  BV_REDXOR,
  BV_NEGO,
  BV_SADDO,
  BV_UADDO,
  BV_SDIVO,
  BV_SMULO,
  BV_UMULO,
  BV_SSUBO,
  BV_USUBO,

  FP_FLOATINGPOINT = static_cast<uint32_t>(TokenClass::FP),
  FP_FLOAT16,
  FP_FLOAT32,
  FP_FLOAT64,
  FP_FLOAT128,
  FP_ROUNDINGMODE,
  FP_RM_RNA,
  FP_RM_RNA_LONG,
  FP_RM_RNE,
  FP_RM_RNE_LONG,
  FP_RM_RTN,
  FP_RM_RTN_LONG,
  FP_RM_RTP,
  FP_RM_RTP_LONG,
  FP_RM_RTZ,
  FP_RM_RTZ_LONG,
  FP_ABS,
  FP_ADD,
  FP_DIV,
  FP_EQ,
  FP_FMA,
  FP_FP,
  FP_GEQ,
  FP_GT,
  FP_IS_INF,
  FP_IS_NAN,
  FP_IS_NEG,
  FP_IS_NORMAL,
  FP_IS_POS,
  FP_IS_SUBNORMAL,
  FP_IS_ZERO,
  FP_LEQ,
  FP_LT,
  FP_MAX,
  FP_MIN,
  FP_MUL,
  FP_NAN_VALUE,
  FP_NEG,
  FP_NEG_INF,
  FP_NEG_ZERO,
  FP_POS_INF,
  FP_POS_ZERO,
  FP_REM,
  FP_RTI,
  FP_SQRT,
  FP_SUB,
  FP_TO_FP,
  FP_TO_FP_UNSIGNED,
  FP_TO_SBV,
  FP_TO_UBV,

  REAL_DIV = static_cast<uint32_t>(TokenClass::REALS),
};

/** True when the token's value and the class have a common bit. */
inline bool is_token_class(Token token, TokenClass tclass) {
  return (static_cast<uint32_t>(token) & static_cast<uint32_t>(tclass)) != 0;
}

std::ostream &operator<<(std::ostream &out, Token token);

}  // namespace vexa::parser::smt2

namespace std {

/**
 * The printable name of the token: the SMT-LIB text for reserved words,
 * commands, keywords and theory symbols, "<... token>" for the others and
 * "<unsupported token>" for a value that is no token.
 */
std::string to_string(vexa::parser::smt2::Token token);

}  // namespace std

#endif
