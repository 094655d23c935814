#ifndef ORVANE_KIND_TABLE_H_INCLUDED
#define ORVANE_KIND_TABLE_H_INCLUDED

/*
 * The public kind table: one line per kind, in the order of orvane::Kind, so
 * that a row's position is its public number. The numbers are part of the
 * interface (the C and Java bindings pass them on unchanged): add a kind at
 * the end. orvane::Kind, OrvaneKind and the public-to-internal kind pairs are
 * expanded from this table.
 *
 * ORVANE_KIND_TABLE(X) calls X once per kind with these columns:
 *   enumerator   of orvane::Kind, OrvaneKind (with prefix ORVANE_KIND_) and,
 *                when paired, of the internal kinds
 *   paired       1 when the internal kind of the same name builds it; 0 for
 *                IFF, which the term manager builds as EQUAL
 *
 * Of note: BV_SHR is the logical shift right ("bvlshr"). Indices: BV_EXTRACT
 * upper and lower bit; BV_REPEAT the repeat count; BV_ROLI and BV_RORI the
 * rotation amount; BV_SIGN_EXTEND and BV_ZERO_EXTEND the number of added
 * bits; the FP_TO_FP_ kinds the exponent and significand widths; FP_TO_SBV
 * and FP_TO_UBV the result width.
 */

// clang-format off
#define ORVANE_KIND_TABLE(X) \
  X(CONSTANT,          1) \
  X(CONST_ARRAY,       1) \
  X(VALUE,             1) \
  X(VARIABLE,          1) \
  X(AND,               1) \
  X(DISTINCT,          1) \
  X(EQUAL,             1) \
  X(IFF,               0) \
  X(IMPLIES,           1) \
  X(NOT,               1) \
  X(OR,                1) \
  X(XOR,               1) \
  X(ITE,               1) \
  X(EXISTS,            1) \
  X(FORALL,            1) \
  X(APPLY,             1) \
  X(LAMBDA,            1) \
  X(SELECT,            1) \
  X(STORE,             1) \
  X(BV_ADD,            1) \
  X(BV_AND,            1) \
  X(BV_ASHR,           1) \
  X(BV_COMP,           1) \
  X(BV_CONCAT,         1) \
  X(BV_DEC,            1) \
  X(BV_INC,            1) \
  X(BV_MUL,            1) \
  X(BV_NAND,           1) \
  X(BV_NEG,            1) \
  X(BV_NEGO,           1) \
  X(BV_NOR,            1) \
  X(BV_NOT,            1) \
  X(BV_OR,             1) \
  X(BV_REDAND,         1) \
  X(BV_REDOR,          1) \
  X(BV_REDXOR,         1) \
  X(BV_ROL,            1) \
  X(BV_ROR,            1) \
  X(BV_SADDO,          1) \
  X(BV_SDIVO,          1) \
  X(BV_SDIV,           1) \
  X(BV_SGE,            1) \
  X(BV_SGT,            1) \
  X(BV_SHL,            1) \
  X(BV_SHR,            1) \
  X(BV_SLE,            1) \
  X(BV_SLT,            1) \
  X(BV_SMOD,           1) \
  X(BV_SMULO,          1) \
  X(BV_SREM,           1) \
  X(BV_SSUBO,          1) \
  X(BV_SUB,            1) \
  X(BV_UADDO,          1) \
  X(BV_UDIV,           1) \
  X(BV_UGE,            1) \
  X(BV_UGT,            1) \
  X(BV_ULE,            1) \
  X(BV_ULT,            1) \
  X(BV_UMULO,          1) \
  X(BV_UREM,           1) \
  X(BV_USUBO,          1) \
  X(BV_XNOR,           1) \
  X(BV_XOR,            1) \
  X(BV_EXTRACT,        1) \
  X(BV_REPEAT,         1) \
  X(BV_ROLI,           1) \
  X(BV_RORI,           1) \
  X(BV_SIGN_EXTEND,    1) \
  X(BV_ZERO_EXTEND,    1) \
  X(FP_ABS,            1) \
  X(FP_ADD,            1) \
  X(FP_DIV,            1) \
  X(FP_EQUAL,          1) \
  X(FP_FMA,            1) \
  X(FP_FP,             1) \
  X(FP_GEQ,            1) \
  X(FP_GT,             1) \
  X(FP_IS_INF,         1) \
  X(FP_IS_NAN,         1) \
  X(FP_IS_NEG,         1) \
  X(FP_IS_NORMAL,      1) \
  X(FP_IS_POS,         1) \
  X(FP_IS_SUBNORMAL,   1) \
  X(FP_IS_ZERO,        1) \
  X(FP_LEQ,            1) \
  X(FP_LT,             1) \
  X(FP_MAX,            1) \
  X(FP_MIN,            1) \
  X(FP_MUL,            1) \
  X(FP_NEG,            1) \
  X(FP_REM,            1) \
  X(FP_RTI,            1) \
  X(FP_SQRT,           1) \
  X(FP_SUB,            1) \
  X(FP_TO_FP_FROM_BV,  1) \
  X(FP_TO_FP_FROM_FP,  1) \
  X(FP_TO_FP_FROM_SBV, 1) \
  X(FP_TO_FP_FROM_UBV, 1) \
  X(FP_TO_SBV,         1) \
  X(FP_TO_UBV,         1)

// clang-format on

#endif
