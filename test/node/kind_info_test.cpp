#include "node/kind_info.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "node/kind.h"

namespace vexa::node {

TEST(KindInfoTest, WholeTable) {
  std::set<std::string> names;
  for (uint64_t i = 0; i < s_info.size; ++i) {
    const KindInfo &info = s_info.infos[i];
    names.insert(info.enum_name);
    EXPECT_LE(info.num_indices, 2);
    std::stringstream ss;
    ss << static_cast<Kind>(i);
    EXPECT_EQ(ss.str(), info.enum_name);
    // A kind that folds its arguments takes two of them.
    if (info.assoc != AssocKind::NONE) {
      EXPECT_TRUE(info.num_children == 2 ||
                  info.num_children == KindInfo::s_nary)
          << info.enum_name;
    }
    // Only leaves and constant arrays get their sort from the maker.
    EXPECT_EQ(
        info.result_sort == ResultSort::NONE,
        info.num_children == 0 || static_cast<Kind>(i) == Kind::CONST_ARRAY)
        << info.enum_name;
  }
  EXPECT_EQ(names.size(), s_info.size);
  // Leaves are exactly the first four kinds.
  for (uint64_t i = 0; i < s_info.size; ++i) {
    EXPECT_EQ(s_info.infos[i].num_children == 0, i < 4) << i;
  }
}

TEST(KindInfoTest, Smt2NamesFindTheFirstKindOfTheName) {
  for (uint64_t i = 0; i < s_info.size; ++i) {
    const KindInfo &info = s_info.infos[i];
    std::optional<Kind> k = kind_of_smt2_name(info.smt2_name);
    if (*info.smt2_name == '\0') {
      EXPECT_FALSE(k.has_value()) << info.enum_name;
      continue;
    }
    ASSERT_TRUE(k.has_value()) << info.enum_name;
    EXPECT_LE(static_cast<uint64_t>(*k), i) << info.enum_name;
    EXPECT_STREQ(s_info[*k].smt2_name, info.smt2_name);
  }
  EXPECT_EQ(kind_of_smt2_name("to_fp"), Kind::FP_TO_FP_FROM_BV);
  EXPECT_EQ(kind_of_smt2_name("bvlshr"), Kind::BV_SHR);
  EXPECT_FALSE(kind_of_smt2_name("bvadd ").has_value());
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
    // The engine folds only operators of the Boolean, bit-vector and
    // floating-point theories; the word-blaster's parts are valued by their
    // sort, and the evaluator refuses the rest.
    if (info.evaluated) {
      EXPECT_TRUE(info.theory == Theory::BOOL || info.theory == Theory::BV ||
                  info.theory == Theory::FP)
          << name;
      EXPECT_FALSE(is_fp_word_part(k)) << name;
    }
    // Only Boolean, bit-vector and array operators have BTOR2 names.
    if (*info.btor2_name != '\0') {
      EXPECT_TRUE(info.theory == Theory::BOOL || info.theory == Theory::BV ||
                  info.theory == Theory::ARRAY)
          << name;
    }
  }
}

TEST(KindInfoTest, Print) {
  std::stringstream ss;
  ss << Kind::BV_ADD << " " << Kind::FP_TO_FP_FROM_SBV;
  EXPECT_EQ(ss.str(), "BV_ADD FP_TO_FP_FROM_SBV");
}

}  // namespace vexa::node
