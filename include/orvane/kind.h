#ifndef ORVANE_KIND_H_INCLUDED
#define ORVANE_KIND_H_INCLUDED

#include <cstdint>
#include <ostream>
#include <string>

namespace orvane {

/**
 * The kinds of terms. The numbers are part of the interface: the C and Java
 * bindings pass them on unchanged. Each enumerator prints as its name.
 */
enum class Kind {
  CONSTANT = 0,
  CONST_ARRAY,
  VALUE,
  VARIABLE,

  AND,
  DISTINCT,
  EQUAL,
  /** Boolean equivalence; built as EQUAL, so terms report EQUAL. */
  IFF,
  IMPLIES,
  NOT,
  OR,
  XOR,
  ITE,

  EXISTS,
  FORALL,
  APPLY,
  LAMBDA,
  SELECT,
  STORE,

  BV_ADD,
  BV_AND,
  BV_ASHR,
  BV_COMP,
  BV_CONCAT,
  BV_DEC,
  BV_INC,
  BV_MUL,
  BV_NAND,
  BV_NEG,
  BV_NEGO,
  BV_NOR,
  BV_NOT,
  BV_OR,
  BV_REDAND,
  BV_REDOR,
  BV_REDXOR,
  BV_ROL,
  BV_ROR,
  BV_SADDO,
  BV_SDIVO,
  BV_SDIV,
  BV_SGE,
  BV_SGT,
  BV_SHL,
  /** Logical shift right ("bvlshr"). */
  BV_SHR,
  BV_SLE,
  BV_SLT,
  BV_SMOD,
  BV_SMULO,
  BV_SREM,
  BV_SSUBO,
  BV_SUB,
  BV_UADDO,
  BV_UDIV,
  BV_UGE,
  BV_UGT,
  BV_ULE,
  BV_ULT,
  BV_UMULO,
  BV_UREM,
  BV_USUBO,
  BV_XNOR,
  BV_XOR,
  /** Indices: upper bit, lower bit. */
  BV_EXTRACT,
  /** Index: repeat count. */
  BV_REPEAT,
  /** Index: rotation amount. */
  BV_ROLI,
  /** Index: rotation amount. */
  BV_RORI,
  /** Index: number of added bits. */
  BV_SIGN_EXTEND,
  /** Index: number of added bits. */
  BV_ZERO_EXTEND,

  FP_ABS,
  FP_ADD,
  FP_DIV,
  FP_EQUAL,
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
  FP_NEG,
  FP_REM,
  FP_RTI,
  FP_SQRT,
  FP_SUB,
  /** Indices of the to_fp kinds: exponent width, significand width. */
  FP_TO_FP_FROM_BV,
  FP_TO_FP_FROM_FP,
  FP_TO_FP_FROM_SBV,
  FP_TO_FP_FROM_UBV,
  /** Index: result width. */
  FP_TO_SBV,
  /** Index: result width. */
  FP_TO_UBV,
};

/** Writes the kind's name; throws orvane::Exception ("invalid term kind")
 * for a value that is no kind. */
std::ostream &operator<<(std::ostream &out, Kind kind);

}  // namespace orvane

namespace std {
/** The kind's name, such as "BV_ADD"; throws orvane::Exception ("invalid
 * term kind") for a value that is no kind. */
std::string to_string(orvane::Kind kind);
}  // namespace std

#endif
