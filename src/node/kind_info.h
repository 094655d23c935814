#ifndef VEXA_NODE_KIND_INFO_H_INCLUDED
#define VEXA_NODE_KIND_INFO_H_INCLUDED

#include <array>
#include <cstdint>

#include "node/kind.h"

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

struct KindInfo {
  /** Marker of `num_children` for kinds that take any number of children. */
  static constexpr uint8_t s_nary = UINT8_MAX;

  uint8_t num_children;
  uint8_t num_indices;
  const char *enum_name;
  /** Empty when the kind has no SMT-LIB symbol of its own. */
  const char *smt2_name;
  AssocKind assoc;
  uint8_t commutative;
};

inline constexpr uint64_t s_num_kinds = 107;

struct KindInfoTable {
  uint64_t size;
  std::array<KindInfo, s_num_kinds> infos;

  constexpr const KindInfo &operator[](Kind kind) const {
    return infos[static_cast<uint8_t>(kind)];
  }
};

inline constexpr KindInfoTable s_info = {
    s_num_kinds,
    {{
        {0, 0, "NULL_NODE", "", AssocKind::NONE, 0},
        {0, 0, "CONSTANT", "", AssocKind::NONE, 0},
        {0, 0, "VALUE", "", AssocKind::NONE, 0},
        {0, 0, "VARIABLE", "", AssocKind::NONE, 0},
        {255, 0, "DISTINCT", "distinct", AssocKind::PAIRWISE, 0},
        {2, 0, "EQUAL", "=", AssocKind::CHAINABLE, 1},
        {3, 0, "ITE", "ite", AssocKind::NONE, 0},
        {2, 0, "AND", "and", AssocKind::LEFT, 1},
        {2, 0, "IMPLIES", "=>", AssocKind::RIGHT, 0},
        {1, 0, "NOT", "not", AssocKind::NONE, 0},
        {2, 0, "OR", "or", AssocKind::LEFT, 1},
        {2, 0, "XOR", "xor", AssocKind::LEFT, 1},
        {1, 0, "AM_ABSTRACT", "vexa.abstract", AssocKind::NONE, 0},
        {2, 0, "BV_ADD", "bvadd", AssocKind::LEFT, 1},
        {2, 0, "BV_AND", "bvand", AssocKind::LEFT, 1},
        {2, 0, "BV_ASHR", "bvashr", AssocKind::NONE, 0},
        {2, 0, "BV_COMP", "bvcomp", AssocKind::CHAINABLE, 1},
        {2, 0, "BV_CONCAT", "concat", AssocKind::LEFT, 0},
        {1, 0, "BV_DEC", "bvdec", AssocKind::NONE, 0},
        {1, 2, "BV_EXTRACT", "extract", AssocKind::NONE, 0},
        {1, 0, "BV_INC", "bvinc", AssocKind::NONE, 0},
        {2, 0, "BV_MUL", "bvmul", AssocKind::LEFT, 1},
        {2, 0, "BV_NAND", "bvnand", AssocKind::NONE, 1},
        {1, 0, "BV_NEG", "bvneg", AssocKind::NONE, 0},
        {1, 0, "BV_NEGO", "bvnego", AssocKind::NONE, 0},
        {2, 0, "BV_NOR", "bvnor", AssocKind::NONE, 1},
        {1, 0, "BV_NOT", "bvnot", AssocKind::NONE, 0},
        {2, 0, "BV_OR", "bvor", AssocKind::LEFT, 1},
        {1, 0, "BV_REDAND", "bvredand", AssocKind::NONE, 0},
        {1, 0, "BV_REDOR", "bvredor", AssocKind::NONE, 0},
        {1, 0, "BV_REDXOR", "bvredxor", AssocKind::NONE, 0},
        {1, 1, "BV_REPEAT", "repeat", AssocKind::NONE, 0},
        {2, 0, "BV_ROL", "bvrol", AssocKind::NONE, 0},
        {1, 1, "BV_ROLI", "rotate_left", AssocKind::NONE, 0},
        {2, 0, "BV_ROR", "bvror", AssocKind::NONE, 0},
        {1, 1, "BV_RORI", "rotate_right", AssocKind::NONE, 0},
        {2, 0, "BV_SADDO", "bvsaddo", AssocKind::NONE, 1},
        {2, 0, "BV_SDIV", "bvsdiv", AssocKind::NONE, 0},
        {2, 0, "BV_SDIVO", "bvsdivo", AssocKind::NONE, 0},
        {2, 0, "BV_SGE", "bvsge", AssocKind::NONE, 0},
        {2, 0, "BV_SGT", "bvsgt", AssocKind::NONE, 0},
        {2, 0, "BV_SHL", "bvshl", AssocKind::NONE, 0},
        {2, 0, "BV_SHR", "bvlshr", AssocKind::NONE, 0},
        {1, 1, "BV_SIGN_EXTEND", "sign_extend", AssocKind::NONE, 0},
        {2, 0, "BV_SLE", "bvsle", AssocKind::NONE, 0},
        {2, 0, "BV_SLT", "bvslt", AssocKind::NONE, 0},
        {2, 0, "BV_SMOD", "bvsmod", AssocKind::NONE, 0},
        {2, 0, "BV_SMULO", "bvsmulo", AssocKind::NONE, 0},
        {2, 0, "BV_SREM", "bvsrem", AssocKind::NONE, 0},
        {2, 0, "BV_SSUBO", "bvssubo", AssocKind::NONE, 0},
        {2, 0, "BV_SUB", "bvsub", AssocKind::NONE, 0},
        {2, 0, "BV_UADDO", "bvuaddo", AssocKind::NONE, 1},
        {2, 0, "BV_UDIV", "bvudiv", AssocKind::NONE, 0},
        {2, 0, "BV_UGE", "bvuge", AssocKind::NONE, 0},
        {2, 0, "BV_UGT", "bvugt", AssocKind::NONE, 0},
        {2, 0, "BV_ULE", "bvule", AssocKind::NONE, 0},
        {2, 0, "BV_ULT", "bvult", AssocKind::NONE, 0},
        {2, 0, "BV_UMULO", "bvumulo", AssocKind::NONE, 1},
        {2, 0, "BV_UREM", "bvurem", AssocKind::NONE, 0},
        {2, 0, "BV_USUBO", "bvusubo", AssocKind::NONE, 0},
        {2, 0, "BV_XNOR", "bvxnor", AssocKind::NONE, 1},
        {2, 0, "BV_XOR", "bvxor", AssocKind::LEFT, 1},
        {1, 1, "BV_ZERO_EXTEND", "zero_extend", AssocKind::NONE, 0},
        {1, 0, "FP_ABS", "fp.abs", AssocKind::NONE, 0},
        {3, 0, "FP_ADD", "fp.add", AssocKind::NONE, 0},
        {3, 0, "FP_DIV", "fp.div", AssocKind::NONE, 0},
        {2, 0, "FP_EQUAL", "fp.eq", AssocKind::CHAINABLE, 0},
        {4, 0, "FP_FMA", "fp.fma", AssocKind::NONE, 0},
        {3, 0, "FP_FP", "fp", AssocKind::NONE, 0},
        {2, 0, "FP_GEQ", "fp.geq", AssocKind::CHAINABLE, 0},
        {2, 0, "FP_GT", "fp.gt", AssocKind::CHAINABLE, 0},
        {1, 0, "FP_IS_INF", "fp.isInfinite", AssocKind::NONE, 0},
        {1, 0, "FP_IS_NAN", "fp.isNaN", AssocKind::NONE, 0},
        {1, 0, "FP_IS_NEG", "fp.isNegative", AssocKind::NONE, 0},
        {1, 0, "FP_IS_NORMAL", "fp.isNormal", AssocKind::NONE, 0},
        {1, 0, "FP_IS_POS", "fp.isPositive", AssocKind::NONE, 0},
        {1, 0, "FP_IS_SUBNORMAL", "fp.isSubnormal", AssocKind::NONE, 0},
        {1, 0, "FP_IS_ZERO", "fp.isZero", AssocKind::NONE, 0},
        {2, 0, "FP_LEQ", "fp.leq", AssocKind::CHAINABLE, 0},
        {2, 0, "FP_LT", "fp.lt", AssocKind::CHAINABLE, 0},
        {2, 0, "FP_MAX", "fp.max", AssocKind::NONE, 0},
        {2, 0, "FP_MIN", "fp.min", AssocKind::NONE, 0},
        {3, 0, "FP_MUL", "fp.mul", AssocKind::NONE, 0},
        {1, 0, "FP_NEG", "fp.neg", AssocKind::NONE, 0},
        {2, 0, "FP_REM", "fp.rem", AssocKind::NONE, 0},
        {2, 0, "FP_RTI", "fp.roundToIntegral", AssocKind::NONE, 0},
        {2, 0, "FP_SQRT", "fp.sqrt", AssocKind::NONE, 0},
        {3, 0, "FP_SUB", "fp.sub", AssocKind::NONE, 0},
        {1, 2, "FP_TO_FP_FROM_BV", "to_fp", AssocKind::NONE, 0},
        {2, 2, "FP_TO_FP_FROM_FP", "to_fp", AssocKind::NONE, 0},
        {2, 2, "FP_TO_FP_FROM_SBV", "to_fp", AssocKind::NONE, 0},
        {2, 2, "FP_TO_FP_FROM_UBV", "to_fp_unsigned", AssocKind::NONE, 0},
        {2, 1, "FP_TO_SBV", "fp.to_sbv", AssocKind::NONE, 0},
        {2, 1, "FP_TO_UBV", "fp.to_ubv", AssocKind::NONE, 0},
        {1, 0, "FP_SYMFPU_EXP", "fp.symfpu_exp", AssocKind::NONE, 0},
        {1, 0, "FP_SYMFPU_INF", "fp.symfpu_inf", AssocKind::NONE, 0},
        {1, 0, "FP_SYMFPU_NAN", "fp.symfpu_nan", AssocKind::NONE, 0},
        {1, 0, "FP_SYMFPU_SIG", "fp.symfpu_sig", AssocKind::NONE, 0},
        {1, 0, "FP_SYMFPU_SIGN", "fp.symfpu_sign", AssocKind::NONE, 0},
        {1, 0, "FP_SYMFPU_ZERO", "fp.symfpu_zero", AssocKind::NONE, 0},
        {1, 0, "CONST_ARRAY", "", AssocKind::NONE, 0},
        {2, 0, "SELECT", "select", AssocKind::NONE, 0},
        {3, 0, "STORE", "store", AssocKind::NONE, 0},
        {2, 0, "EXISTS", "exists", AssocKind::RIGHT, 0},
        {2, 0, "FORALL", "forall", AssocKind::RIGHT, 0},
        {255, 0, "APPLY", "", AssocKind::NONE, 0},
        {2, 0, "LAMBDA", "lambda", AssocKind::RIGHT, 0},
    }}};

static_assert(s_info[Kind::LAMBDA].enum_name[0] == 'L' &&
                  static_cast<uint8_t>(Kind::LAMBDA) + 1 == s_num_kinds,
              "kind table out of step with the enumeration");

}  // namespace vexa::node

#endif
