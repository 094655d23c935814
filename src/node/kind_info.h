#ifndef VEXA_NODE_KIND_INFO_H_INCLUDED
#define VEXA_NODE_KIND_INFO_H_INCLUDED

#include <array>
#include <cstdint>
#include <ostream>

namespace vexa::node {

/** How n-ary applications of a kind are read. */
enum class AssocKind : uint32_t {
  NONE,
  /** Nest to the left. */
  LEFT,
  /** Nest to the right (binders, IMPLIES). */
  RIGHT,
  /** Conjunction over consecutive pairs. */
  CHAINABLE,
  /** Conjunction over all pairs. */
  PAIRWISE,
};

/** The theory that owns the terms of a kind. */
enum class Theory : uint8_t {
  /** Leaves and wrappers: their sort decides. */
  NONE,
  BOOL,
  BV,
  FP,
  ARRAY,
  FUN,
  QUANT,
};

/** What the solvers see in a term of a kind. */
enum class KindClass : uint8_t {
  /** No children. */
  LEAF,
  OPERATOR,
  /** A floating-point term of Boolean or bit-vector sort that the bit-vector
   * solver takes as a leaf: the floating-point solver owns its meaning. */
  FP_BV_LEAF,
  /** A part of an unpacked floating-point term, read by the word-blaster;
   * also a leaf of the bit-vector solver, valued by its sort. */
  FP_WORD_PART,
};

/** The argument rules of a kind, checked by check_args for the type
 * checker, the term manager's checks and the SMT-LIB parser; each writes
 * its own messages. */
enum class SortRule : uint8_t {
  /** Nothing to check (leaves, wrappers, constant arrays). */
  NONE,
  /** Arguments of one sort. */
  SAME,
  ITE,
  /** Boolean arguments. */
  BOOL,
  /** Bit-vector arguments of one sort. */
  BV,
  BV_CONCAT,
  BV_EXTRACT,
  BV_REPEAT,
  BV_EXTEND,
  /** Floating-point arguments of one sort. */
  FP,
  /** A rounding mode, then floating-point arguments of one sort. */
  FP_RM,
  FP_FP,
  FP_FROM_BV,
  FP_FROM_FP,
  /** A rounding mode and a bit-vector. */
  FP_FROM_INT,
  FP_TO_BV,
  SELECT,
  STORE,
  QUANT,
  LAMBDA,
  APPLY,
};

/** How the result sort of a kind follows from its arguments and indices. */
enum class ResultSort : uint8_t {
  /** No sort of its own (leaves, constant arrays: given when made). */
  NONE,
  BOOL,
  /** The sort of the first argument. */
  ARG0,
  /** The sort of the second argument (after a condition or rounding mode). */
  ARG1,
  /** A bit-vector of one bit. */
  BV1,
  /** A bit-vector as wide as the first two arguments together. */
  CONCAT,
  /** A bit-vector of index 0 - index 1 + 1 bits. */
  EXTRACT,
  /** A bit-vector of index 0 times the width of the first argument. */
  REPEAT,
  /** A bit-vector of index 0 more bits than the first argument. */
  EXTEND,
  /** The floating-point format of the sign, exponent and significand. */
  FP_OF_BVS,
  /** The floating-point format given by the two indices. */
  FP_INDEXED,
  /** A bit-vector of index 0 bits. */
  BV_INDEXED,
  /** The unpacked exponent of the first argument's format. */
  UNPACKED_EXP,
  /** The unpacked significand of the first argument's format. */
  UNPACKED_SIG,
  /** The element sort of the array argument. */
  ELEMENT,
  /** The codomain of the applied function. */
  CODOMAIN,
  /** The function from the variable's sort to the body's. */
  LAMBDA,
};

/** Marker of the number of children for kinds that take any number. */
inline constexpr uint8_t s_nary = UINT8_MAX;

// clang-format off
/**
 * The kinds, one per line, in the order of their values (the public kind
 * tables map to these values): enumerator, children (s_nary: any number),
 * indices, SMT-LIB name (empty when the kind has none of its own),
 * associativity, commutativity, owning theory, class, argument rules,
 * result sort, whether a model value is folded from the children's values,
 * BTOR2 operator name (empty when BTOR2 has none).
 */
#define VEXA_NODE_KINDS(X) \
  X(NULL_NODE,         0,      0, "",                   NONE,      0, NONE,  LEAF,         NONE,        NONE,         0, "") \
  X(CONSTANT,          0,      0, "",                   NONE,      0, NONE,  LEAF,         NONE,        NONE,         0, "") \
  X(VALUE,             0,      0, "",                   NONE,      0, NONE,  LEAF,         NONE,        NONE,         0, "") \
  X(VARIABLE,          0,      0, "",                   NONE,      0, NONE,  LEAF,         NONE,        NONE,         0, "") \
  X(DISTINCT,          s_nary, 0, "distinct",           PAIRWISE,  0, BOOL,  OPERATOR,     SAME,        BOOL,         0, "neq") \
  X(EQUAL,             2,      0, "=",                  CHAINABLE, 1, BOOL,  OPERATOR,     SAME,        BOOL,         1, "eq") \
  X(ITE,               3,      0, "ite",                NONE,      0, BOOL,  OPERATOR,     ITE,         ARG1,         1, "ite") \
  X(AND,               2,      0, "and",                LEFT,      1, BOOL,  OPERATOR,     BOOL,        BOOL,         1, "and") \
  X(IMPLIES,           2,      0, "=>",                 RIGHT,     0, BOOL,  OPERATOR,     BOOL,        BOOL,         0, "implies") \
  X(NOT,               1,      0, "not",                NONE,      0, BOOL,  OPERATOR,     BOOL,        BOOL,         1, "not") \
  X(OR,                2,      0, "or",                 LEFT,      1, BOOL,  OPERATOR,     BOOL,        BOOL,         1, "or") \
  X(XOR,               2,      0, "xor",                LEFT,      1, BOOL,  OPERATOR,     BOOL,        BOOL,         0, "xor") \
  X(AM_ABSTRACT,       1,      0, "vexa.abstract",      NONE,      0, NONE,  OPERATOR,     NONE,        ARG0,         0, "") \
  X(BV_ADD,            2,      0, "bvadd",              LEFT,      1, BV,    OPERATOR,     BV,          ARG0,         1, "add") \
  X(BV_AND,            2,      0, "bvand",              LEFT,      1, BV,    OPERATOR,     BV,          ARG0,         1, "and") \
  X(BV_ASHR,           2,      0, "bvashr",             NONE,      0, BV,    OPERATOR,     BV,          ARG0,         1, "sra") \
  X(BV_COMP,           2,      0, "bvcomp",             CHAINABLE, 1, BV,    OPERATOR,     BV,          BV1,          1, "eq") \
  X(BV_CONCAT,         2,      0, "concat",             LEFT,      0, BV,    OPERATOR,     BV_CONCAT,   CONCAT,       1, "concat") \
  X(BV_DEC,            1,      0, "bvdec",              NONE,      0, BV,    OPERATOR,     BV,          ARG0,         1, "dec") \
  X(BV_EXTRACT,        1,      2, "extract",            NONE,      0, BV,    OPERATOR,     BV_EXTRACT,  EXTRACT,      1, "slice") \
  X(BV_INC,            1,      0, "bvinc",              NONE,      0, BV,    OPERATOR,     BV,          ARG0,         1, "inc") \
  X(BV_MUL,            2,      0, "bvmul",              LEFT,      1, BV,    OPERATOR,     BV,          ARG0,         1, "mul") \
  X(BV_NAND,           2,      0, "bvnand",             NONE,      1, BV,    OPERATOR,     BV,          ARG0,         0, "nand") \
  X(BV_NEG,            1,      0, "bvneg",              NONE,      0, BV,    OPERATOR,     BV,          ARG0,         0, "neg") \
  X(BV_NEGO,           1,      0, "bvnego",             NONE,      0, BV,    OPERATOR,     BV,          BOOL,         0, "nego") \
  X(BV_NOR,            2,      0, "bvnor",              NONE,      1, BV,    OPERATOR,     BV,          ARG0,         0, "nor") \
  X(BV_NOT,            1,      0, "bvnot",              NONE,      0, BV,    OPERATOR,     BV,          ARG0,         1, "not") \
  X(BV_OR,             2,      0, "bvor",               LEFT,      1, BV,    OPERATOR,     BV,          ARG0,         0, "or") \
  X(BV_REDAND,         1,      0, "bvredand",           NONE,      0, BV,    OPERATOR,     BV,          BV1,          0, "redand") \
  X(BV_REDOR,          1,      0, "bvredor",            NONE,      0, BV,    OPERATOR,     BV,          BV1,          0, "redor") \
  X(BV_REDXOR,         1,      0, "bvredxor",           NONE,      0, BV,    OPERATOR,     BV,          BV1,          0, "redxor") \
  X(BV_REPEAT,         1,      1, "repeat",             NONE,      0, BV,    OPERATOR,     BV_REPEAT,   REPEAT,       0, "") \
  X(BV_ROL,            2,      0, "bvrol",              NONE,      0, BV,    OPERATOR,     BV,          ARG0,         0, "rol") \
  X(BV_ROLI,           1,      1, "rotate_left",        NONE,      0, BV,    OPERATOR,     BV,          ARG0,         0, "") \
  X(BV_ROR,            2,      0, "bvror",              NONE,      0, BV,    OPERATOR,     BV,          ARG0,         0, "ror") \
  X(BV_RORI,           1,      1, "rotate_right",       NONE,      0, BV,    OPERATOR,     BV,          ARG0,         0, "") \
  X(BV_SADDO,          2,      0, "bvsaddo",            NONE,      1, BV,    OPERATOR,     BV,          BOOL,         0, "saddo") \
  X(BV_SDIV,           2,      0, "bvsdiv",             NONE,      0, BV,    OPERATOR,     BV,          ARG0,         0, "sdiv") \
  X(BV_SDIVO,          2,      0, "bvsdivo",            NONE,      0, BV,    OPERATOR,     BV,          BOOL,         0, "sdivo") \
  X(BV_SGE,            2,      0, "bvsge",              NONE,      0, BV,    OPERATOR,     BV,          BOOL,         0, "sgte") \
  X(BV_SGT,            2,      0, "bvsgt",              NONE,      0, BV,    OPERATOR,     BV,          BOOL,         0, "sgt") \
  X(BV_SHL,            2,      0, "bvshl",              NONE,      0, BV,    OPERATOR,     BV,          ARG0,         1, "sll") \
  X(BV_SHR,            2,      0, "bvlshr",             NONE,      0, BV,    OPERATOR,     BV,          ARG0,         1, "srl") \
  X(BV_SIGN_EXTEND,    1,      1, "sign_extend",        NONE,      0, BV,    OPERATOR,     BV_EXTEND,   EXTEND,       0, "sext") \
  X(BV_SLE,            2,      0, "bvsle",              NONE,      0, BV,    OPERATOR,     BV,          BOOL,         0, "slte") \
  X(BV_SLT,            2,      0, "bvslt",              NONE,      0, BV,    OPERATOR,     BV,          BOOL,         1, "slt") \
  X(BV_SMOD,           2,      0, "bvsmod",             NONE,      0, BV,    OPERATOR,     BV,          ARG0,         0, "smod") \
  X(BV_SMULO,          2,      0, "bvsmulo",            NONE,      0, BV,    OPERATOR,     BV,          BOOL,         0, "smulo") \
  X(BV_SREM,           2,      0, "bvsrem",             NONE,      0, BV,    OPERATOR,     BV,          ARG0,         0, "srem") \
  X(BV_SSUBO,          2,      0, "bvssubo",            NONE,      0, BV,    OPERATOR,     BV,          BOOL,         0, "ssubo") \
  X(BV_SUB,            2,      0, "bvsub",              NONE,      0, BV,    OPERATOR,     BV,          ARG0,         0, "sub") \
  X(BV_UADDO,          2,      0, "bvuaddo",            NONE,      1, BV,    OPERATOR,     BV,          BOOL,         0, "uaddo") \
  X(BV_UDIV,           2,      0, "bvudiv",             NONE,      0, BV,    OPERATOR,     BV,          ARG0,         1, "udiv") \
  X(BV_UGE,            2,      0, "bvuge",              NONE,      0, BV,    OPERATOR,     BV,          BOOL,         0, "ugte") \
  X(BV_UGT,            2,      0, "bvugt",              NONE,      0, BV,    OPERATOR,     BV,          BOOL,         0, "ugt") \
  X(BV_ULE,            2,      0, "bvule",              NONE,      0, BV,    OPERATOR,     BV,          BOOL,         0, "ulte") \
  X(BV_ULT,            2,      0, "bvult",              NONE,      0, BV,    OPERATOR,     BV,          BOOL,         1, "ult") \
  X(BV_UMULO,          2,      0, "bvumulo",            NONE,      1, BV,    OPERATOR,     BV,          BOOL,         0, "umulo") \
  X(BV_UREM,           2,      0, "bvurem",             NONE,      0, BV,    OPERATOR,     BV,          ARG0,         1, "urem") \
  X(BV_USUBO,          2,      0, "bvusubo",            NONE,      0, BV,    OPERATOR,     BV,          BOOL,         0, "usubo") \
  X(BV_XNOR,           2,      0, "bvxnor",             NONE,      1, BV,    OPERATOR,     BV,          ARG0,         0, "xnor") \
  X(BV_XOR,            2,      0, "bvxor",              LEFT,      1, BV,    OPERATOR,     BV,          ARG0,         1, "xor") \
  X(BV_ZERO_EXTEND,    1,      1, "zero_extend",        NONE,      0, BV,    OPERATOR,     BV_EXTEND,   EXTEND,       0, "uext") \
  X(FP_ABS,            1,      0, "fp.abs",             NONE,      0, FP,    OPERATOR,     FP,          ARG0,         1, "") \
  X(FP_ADD,            3,      0, "fp.add",             NONE,      0, FP,    OPERATOR,     FP_RM,       ARG1,         1, "") \
  X(FP_DIV,            3,      0, "fp.div",             NONE,      0, FP,    OPERATOR,     FP_RM,       ARG1,         1, "") \
  X(FP_EQUAL,          2,      0, "fp.eq",              CHAINABLE, 0, FP,    FP_BV_LEAF,   FP,          BOOL,         1, "") \
  X(FP_FMA,            4,      0, "fp.fma",             NONE,      0, FP,    OPERATOR,     FP_RM,       ARG1,         1, "") \
  X(FP_FP,             3,      0, "fp",                 NONE,      0, FP,    OPERATOR,     FP_FP,       FP_OF_BVS,    1, "") \
  X(FP_GEQ,            2,      0, "fp.geq",             CHAINABLE, 0, FP,    OPERATOR,     FP,          BOOL,         1, "") \
  X(FP_GT,             2,      0, "fp.gt",              CHAINABLE, 0, FP,    OPERATOR,     FP,          BOOL,         1, "") \
  X(FP_IS_INF,         1,      0, "fp.isInfinite",      NONE,      0, FP,    FP_BV_LEAF,   FP,          BOOL,         1, "") \
  X(FP_IS_NAN,         1,      0, "fp.isNaN",           NONE,      0, FP,    FP_BV_LEAF,   FP,          BOOL,         1, "") \
  X(FP_IS_NEG,         1,      0, "fp.isNegative",      NONE,      0, FP,    FP_BV_LEAF,   FP,          BOOL,         1, "") \
  X(FP_IS_NORMAL,      1,      0, "fp.isNormal",        NONE,      0, FP,    FP_BV_LEAF,   FP,          BOOL,         1, "") \
  X(FP_IS_POS,         1,      0, "fp.isPositive",      NONE,      0, FP,    FP_BV_LEAF,   FP,          BOOL,         1, "") \
  X(FP_IS_SUBNORMAL,   1,      0, "fp.isSubnormal",     NONE,      0, FP,    FP_BV_LEAF,   FP,          BOOL,         1, "") \
  X(FP_IS_ZERO,        1,      0, "fp.isZero",          NONE,      0, FP,    FP_BV_LEAF,   FP,          BOOL,         1, "") \
  X(FP_LEQ,            2,      0, "fp.leq",             CHAINABLE, 0, FP,    FP_BV_LEAF,   FP,          BOOL,         1, "") \
  X(FP_LT,             2,      0, "fp.lt",              CHAINABLE, 0, FP,    FP_BV_LEAF,   FP,          BOOL,         1, "") \
  X(FP_MAX,            2,      0, "fp.max",             NONE,      0, FP,    OPERATOR,     FP,          ARG0,         0, "") \
  X(FP_MIN,            2,      0, "fp.min",             NONE,      0, FP,    OPERATOR,     FP,          ARG0,         0, "") \
  X(FP_MUL,            3,      0, "fp.mul",             NONE,      0, FP,    OPERATOR,     FP_RM,       ARG1,         1, "") \
  X(FP_NEG,            1,      0, "fp.neg",             NONE,      0, FP,    OPERATOR,     FP,          ARG0,         1, "") \
  X(FP_REM,            2,      0, "fp.rem",             NONE,      0, FP,    OPERATOR,     FP,          ARG0,         1, "") \
  X(FP_RTI,            2,      0, "fp.roundToIntegral", NONE,      0, FP,    OPERATOR,     FP_RM,       ARG1,         1, "") \
  X(FP_SQRT,           2,      0, "fp.sqrt",            NONE,      0, FP,    OPERATOR,     FP_RM,       ARG1,         1, "") \
  X(FP_SUB,            3,      0, "fp.sub",             NONE,      0, FP,    OPERATOR,     FP_RM,       ARG1,         1, "") \
  X(FP_TO_FP_FROM_BV,  1,      2, "to_fp",              NONE,      0, FP,    OPERATOR,     FP_FROM_BV,  FP_INDEXED,   1, "") \
  X(FP_TO_FP_FROM_FP,  2,      2, "to_fp",              NONE,      0, FP,    OPERATOR,     FP_FROM_FP,  FP_INDEXED,   1, "") \
  X(FP_TO_FP_FROM_SBV, 2,      2, "to_fp",              NONE,      0, FP,    OPERATOR,     FP_FROM_INT, FP_INDEXED,   1, "") \
  X(FP_TO_FP_FROM_UBV, 2,      2, "to_fp_unsigned",     NONE,      0, FP,    OPERATOR,     FP_FROM_INT, FP_INDEXED,   1, "") \
  X(FP_TO_SBV,         2,      1, "fp.to_sbv",          NONE,      0, FP,    FP_BV_LEAF,   FP_TO_BV,    BV_INDEXED,   0, "") \
  X(FP_TO_UBV,         2,      1, "fp.to_ubv",          NONE,      0, FP,    FP_BV_LEAF,   FP_TO_BV,    BV_INDEXED,   0, "") \
  X(FP_SYMFPU_EXP,     1,      0, "fp.symfpu_exp",      NONE,      0, FP,    FP_WORD_PART, FP,          UNPACKED_EXP, 0, "") \
  X(FP_SYMFPU_INF,     1,      0, "fp.symfpu_inf",      NONE,      0, FP,    FP_WORD_PART, FP,          BV1,          0, "") \
  X(FP_SYMFPU_NAN,     1,      0, "fp.symfpu_nan",      NONE,      0, FP,    FP_WORD_PART, FP,          BV1,          0, "") \
  X(FP_SYMFPU_SIG,     1,      0, "fp.symfpu_sig",      NONE,      0, FP,    FP_WORD_PART, FP,          UNPACKED_SIG, 0, "") \
  X(FP_SYMFPU_SIGN,    1,      0, "fp.symfpu_sign",     NONE,      0, FP,    FP_WORD_PART, FP,          BV1,          0, "") \
  X(FP_SYMFPU_ZERO,    1,      0, "fp.symfpu_zero",     NONE,      0, FP,    FP_WORD_PART, FP,          BV1,          0, "") \
  X(CONST_ARRAY,       1,      0, "",                   NONE,      0, ARRAY, OPERATOR,     NONE,        NONE,         0, "") \
  X(SELECT,            2,      0, "select",             NONE,      0, ARRAY, OPERATOR,     SELECT,      ELEMENT,      0, "read") \
  X(STORE,             3,      0, "store",              NONE,      0, ARRAY, OPERATOR,     STORE,       ARG0,         0, "write") \
  X(EXISTS,            2,      0, "exists",             RIGHT,     0, QUANT, OPERATOR,     QUANT,       BOOL,         0, "") \
  X(FORALL,            2,      0, "forall",             RIGHT,     0, QUANT, OPERATOR,     QUANT,       BOOL,         0, "") \
  X(APPLY,             s_nary, 0, "",                   NONE,      0, FUN,   OPERATOR,     APPLY,       CODOMAIN,     0, "") \
  X(LAMBDA,            2,      0, "lambda",             RIGHT,     0, FUN,   OPERATOR,     LAMBDA,      LAMBDA,       0, "")

// clang-format on

/** The kinds of terms. */
enum class Kind : uint8_t {
#define VEXA_NODE_KIND_ENUM(name, ...) name,
  VEXA_NODE_KINDS(VEXA_NODE_KIND_ENUM)
#undef VEXA_NODE_KIND_ENUM
};

/** Writes the enumerator name of `kind`. */
std::ostream &operator<<(std::ostream &out, Kind kind);

struct KindInfo {
  static constexpr uint8_t s_nary = node::s_nary;

  uint8_t num_children;
  uint8_t num_indices;
  const char *enum_name;
  /** Empty when the kind has no SMT-LIB symbol of its own. */
  const char *smt2_name;
  AssocKind assoc;
  uint8_t commutative;
  Theory theory;
  KindClass kind_class;
  SortRule sort_rule;
  ResultSort result_sort;
  /** 1 when the engine folds a model value of the kind from its children's
   * values (once no theory solver owns the term). 0 for the kinds with a
   * rule of their own and for most kinds the rewriter eliminates: those
   * have no model value. */
  uint8_t evaluated;
  /** Empty when BTOR2 has no operator for the kind. */
  const char *btor2_name;
};

#define VEXA_NODE_KIND_COUNT(...) +1
inline constexpr uint64_t s_num_kinds = 0 VEXA_NODE_KINDS(VEXA_NODE_KIND_COUNT);
#undef VEXA_NODE_KIND_COUNT

struct KindInfoTable {
  uint64_t size;
  std::array<KindInfo, s_num_kinds> infos;

  constexpr const KindInfo &operator[](Kind kind) const {
    return infos[static_cast<uint8_t>(kind)];
  }
};

#define VEXA_NODE_KIND_INFO(name, children, indices, smt2, assoc, comm,  \
                            theory, cls, rule, result, evaluated, btor2) \
  KindInfo{children,                                                     \
           indices,                                                      \
           #name,                                                        \
           smt2,                                                         \
           AssocKind::assoc,                                             \
           comm,                                                         \
           Theory::theory,                                               \
           KindClass::cls,                                               \
           SortRule::rule,                                               \
           ResultSort::result,                                           \
           evaluated,                                                    \
           btor2},
inline constexpr KindInfoTable s_info = {
    s_num_kinds, {{VEXA_NODE_KINDS(VEXA_NODE_KIND_INFO)}}};
#undef VEXA_NODE_KIND_INFO

static_assert(s_num_kinds == 107, "the kinds are numbered 0 to 106");

/** Whether the bit-vector solver takes a term of `kind` as a leaf because it
 * is a floating-point term of Boolean or bit-vector sort. */
constexpr bool is_fp_bv_leaf(Kind kind) {
  KindClass c = s_info[kind].kind_class;
  return c == KindClass::FP_BV_LEAF || c == KindClass::FP_WORD_PART;
}

/** Whether `kind` binds the variable of its first child in its body. */
constexpr bool is_binder(Kind kind) {
  return kind == Kind::FORALL || kind == Kind::EXISTS || kind == Kind::LAMBDA;
}

/** Whether `kind` reads a part of an unpacked floating-point term. */
constexpr bool is_fp_word_part(Kind kind) {
  return s_info[kind].kind_class == KindClass::FP_WORD_PART;
}

/** Whether an application of `kind` takes two or more arguments: the n-ary
 * kinds and those with an associativity class, by which the arguments are
 * folded. BV_COMP takes exactly two: a chain of comparisons would join 1-bit
 * results with the Boolean AND. */
constexpr bool takes_two_or_more(Kind kind) {
  const KindInfo &info = s_info[kind];
  return info.num_children == s_nary ||
         (info.assoc != AssocKind::NONE && kind != Kind::BV_COMP);
}

}  // namespace vexa::node

#endif
