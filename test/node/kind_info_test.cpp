#include "node/kind_info.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "node/kind.h"

namespace vexa::node {

TEST(KindInfoTest, Sample) {
  struct Row {
    Kind kind;
    int value;
    const char *name;
    const char *smt2;
    int children;
    int indices;
    AssocKind assoc;
    bool commutative;
  };
  const Row rows[] = {
      {Kind::NULL_NODE, 0, "NULL_NODE", "", 0, 0, AssocKind::NONE, false},
      {Kind::VARIABLE, 3, "VARIABLE", "", 0, 0, AssocKind::NONE, false},
      {Kind::DISTINCT, 4, "DISTINCT", "distinct", 255, 0, AssocKind::PAIRWISE,
       false},
      {Kind::EQUAL, 5, "EQUAL", "=", 2, 0, AssocKind::CHAINABLE, true},
      {Kind::IMPLIES, 8, "IMPLIES", "=>", 2, 0, AssocKind::RIGHT, false},
      {Kind::AM_ABSTRACT, 12, "AM_ABSTRACT", "vexa.abstract", 1, 0,
       AssocKind::NONE, false},
      {Kind::BV_ADD, 13, "BV_ADD", "bvadd", 2, 0, AssocKind::LEFT, true},
      {Kind::BV_COMP, 16, "BV_COMP", "bvcomp", 2, 0, AssocKind::CHAINABLE,
       true},
      {Kind::BV_CONCAT, 17, "BV_CONCAT", "concat", 2, 0, AssocKind::LEFT,
       false},
      {Kind::BV_EXTRACT, 19, "BV_EXTRACT", "extract", 1, 2, AssocKind::NONE,
       false},
      {Kind::BV_NAND, 22, "BV_NAND", "bvnand", 2, 0, AssocKind::NONE, true},
      {Kind::BV_ROLI, 33, "BV_ROLI", "rotate_left", 1, 1, AssocKind::NONE,
       false},
      {Kind::BV_SHR, 42, "BV_SHR", "bvlshr", 2, 0, AssocKind::NONE, false},
      {Kind::BV_UMULO, 57, "BV_UMULO", "bvumulo", 2, 0, AssocKind::NONE, true},
      {Kind::BV_USUBO, 59, "BV_USUBO", "bvusubo", 2, 0, AssocKind::NONE, false},
      {Kind::BV_ZERO_EXTEND, 62, "BV_ZERO_EXTEND", "zero_extend", 1, 1,
       AssocKind::NONE, false},
      {Kind::FP_EQUAL, 66, "FP_EQUAL", "fp.eq", 2, 0, AssocKind::CHAINABLE,
       false},
      {Kind::FP_FMA, 67, "FP_FMA", "fp.fma", 4, 0, AssocKind::NONE, false},
      {Kind::FP_IS_SUBNORMAL, 76, "FP_IS_SUBNORMAL", "fp.isSubnormal", 1, 0,
       AssocKind::NONE, false},
      {Kind::FP_RTI, 85, "FP_RTI", "fp.roundToIntegral", 2, 0, AssocKind::NONE,
       false},
      {Kind::FP_TO_FP_FROM_BV, 88, "FP_TO_FP_FROM_BV", "to_fp", 1, 2,
       AssocKind::NONE, false},
      {Kind::FP_TO_FP_FROM_UBV, 91, "FP_TO_FP_FROM_UBV", "to_fp_unsigned", 2, 2,
       AssocKind::NONE, false},
      {Kind::FP_TO_UBV, 93, "FP_TO_UBV", "fp.to_ubv", 2, 1, AssocKind::NONE,
       false},
      {Kind::FP_SYMFPU_SIGN, 98, "FP_SYMFPU_SIGN", "fp.symfpu_sign", 1, 0,
       AssocKind::NONE, false},
      {Kind::CONST_ARRAY, 100, "CONST_ARRAY", "", 1, 0, AssocKind::NONE, false},
      {Kind::STORE, 102, "STORE", "store", 3, 0, AssocKind::NONE, false},
      {Kind::FORALL, 104, "FORALL", "forall", 2, 0, AssocKind::RIGHT, false},
      {Kind::APPLY, 105, "APPLY", "", 255, 0, AssocKind::NONE, false},
      {Kind::LAMBDA, 106, "LAMBDA", "lambda", 2, 0, AssocKind::RIGHT, false},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    const KindInfo &info = s_info[r.kind];
    EXPECT_EQ(static_cast<int>(r.kind), r.value);
    EXPECT_STREQ(info.enum_name, r.name);
    EXPECT_STREQ(info.smt2_name, r.smt2);
    EXPECT_EQ(info.num_children, r.children);
    EXPECT_EQ(info.num_indices, r.indices);
    EXPECT_EQ(info.assoc, r.assoc);
    EXPECT_EQ(info.commutative != 0, r.commutative);
  }
}

TEST(KindInfoTest, WholeTable) {
  EXPECT_EQ(s_info.size, 107u);
  std::set<std::string> names;
  int commutative = 0, indexed = 0, nary = 0;
  for (uint64_t i = 0; i < s_info.size; ++i) {
    const KindInfo &info = s_info.infos[i];
    names.insert(info.enum_name);
    commutative += info.commutative;
    indexed += info.num_indices != 0;
    nary += info.num_children == KindInfo::s_nary;
    EXPECT_LE(info.num_indices, 2);
    std::stringstream ss;
    ss << static_cast<Kind>(i);
    EXPECT_EQ(ss.str(), info.enum_name);
  }
  EXPECT_EQ(names.size(), 107u);
  EXPECT_EQ(commutative, 16);
  EXPECT_EQ(indexed, 12);
  EXPECT_EQ(nary, 2);
  // Leaves are exactly the first four kinds.
  for (uint64_t i = 0; i < s_info.size; ++i) {
    EXPECT_EQ(s_info.infos[i].num_children == 0, i < 4) << i;
  }
}

TEST(KindInfoTest, Classes) {
  // The floating-point terms the bit-vector solver takes as leaves: the
  // predicates, the conversions to bit-vectors and the word-blaster's parts.
  const std::set<Kind> fp_leaves = {
      Kind::FP_EQUAL,        Kind::FP_IS_INF,      Kind::FP_IS_NAN,
      Kind::FP_IS_NEG,       Kind::FP_IS_NORMAL,   Kind::FP_IS_POS,
      Kind::FP_IS_SUBNORMAL, Kind::FP_IS_ZERO,     Kind::FP_LEQ,
      Kind::FP_LT,           Kind::FP_TO_SBV,      Kind::FP_TO_UBV,
      Kind::FP_SYMFPU_EXP,   Kind::FP_SYMFPU_INF,  Kind::FP_SYMFPU_NAN,
      Kind::FP_SYMFPU_SIG,   Kind::FP_SYMFPU_SIGN, Kind::FP_SYMFPU_ZERO};
  for (uint64_t i = 0; i < s_info.size; ++i) {
    Kind k = static_cast<Kind>(i);
    const KindInfo &info = s_info[k];
    std::string name = info.enum_name;
    EXPECT_EQ(is_fp_bv_leaf(k), fp_leaves.count(k) == 1) << name;
    EXPECT_EQ(is_fp_word_part(k), name.rfind("FP_SYMFPU_", 0) == 0) << name;
    EXPECT_EQ(info.kind_class == KindClass::LEAF, info.num_children == 0)
        << name;
    if (name.rfind("BV_", 0) == 0) {
      EXPECT_EQ(info.theory, Theory::BV) << name;
    }
    if (name.rfind("FP_", 0) == 0) {
      EXPECT_EQ(info.theory, Theory::FP) << name;
    }
    // Kinds without argument rules have nothing to check: the leaves, the
    // abstraction wrapper and the constant array.
    EXPECT_EQ(info.sort_rule == SortRule::NONE, info.num_children == 0 ||
                                                    k == Kind::AM_ABSTRACT ||
                                                    k == Kind::CONST_ARRAY)
        << name;
  }
}

TEST(KindInfoTest, Print) {
  std::stringstream ss;
  ss << Kind::BV_ADD << " " << Kind::FP_TO_FP_FROM_SBV;
  EXPECT_EQ(ss.str(), "BV_ADD FP_TO_FP_FROM_SBV");
}

}  // namespace vexa::node
