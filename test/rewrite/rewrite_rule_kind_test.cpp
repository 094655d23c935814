/*
 * Pins the numbers and printed names of the rewrite rule kinds. A helper casts a plain number to
 * the enum and streams it, which lets the tests scan the whole range and step past its end. The
 * bounds 292 and 293 are literals here, so they must change together when a kind is added, and a
 * kind inserted in the middle shifts the later entries of the fixed table.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <sstream>
#include <string>

#include "rewrite/rewrite_rule_kind.h"

namespace vexa::test {

namespace {

// Returns an empty string for a number past the last kind, since the operator then writes nothing.
std::string name_of(uint32_t value) {
  std::ostringstream ss;
  ss << static_cast<RewriteRuleKind>(value);
  return ss.str();
}

}  // namespace

// The names are bucket names in printed statistics, so each value must keep
// its exact name.
TEST(RewriteRuleKind, NamesAtFixedValues) {
  struct Case {
    uint32_t value;
    RewriteRuleKind kind;
    const char *name;
  };
  // Pairs of neighbours such as 14 and 15 or 195 and 196 show exactly where a shift in numbering
  // begins.
  const Case cases[] = {
      {0, RewriteRuleKind::AND_SPECIAL_CONST, "AND_SPECIAL_CONST"},
      {14, RewriteRuleKind::AND_BV_LT, "AND_BV_LT"},
      {15, RewriteRuleKind::EQUAL_SPECIAL_CONST, "EQUAL_SPECIAL_CONST"},
      {35, RewriteRuleKind::EQUAL_BV_UDIV1, "EQUAL_BV_UDIV1"},
      {36, RewriteRuleKind::ITE_SAME, "ITE_SAME"},
      {49, RewriteRuleKind::NOT_EQUAL_BV1_BOOL, "NOT_EQUAL_BV1_BOOL"},
      {51, RewriteRuleKind::NORMALIZE_COMM, "NORMALIZE_COMM"},
      {63, RewriteRuleKind::XOR_EVAL, "XOR_EVAL"},
      {65, RewriteRuleKind::BV_ADD_CONST, "BV_ADD_CONST"},
      {78, RewriteRuleKind::NORM_FACT_BV_ADD_SHL, "NORM_FACT_BV_ADD_SHL"},
      {100, RewriteRuleKind::NORM_BV_CONCAT_BV_NOT, "NORM_BV_CONCAT_BV_NOT"},
      {112, RewriteRuleKind::NORM_BV_EXTRACT_ADD_MUL_REV3,
       "NORM_BV_EXTRACT_ADD_MUL_REV3"},
      {124, RewriteRuleKind::NORM_FACT_BV_MUL_SHL, "NORM_FACT_BV_MUL_SHL"},
      {142, RewriteRuleKind::BV_SLT_BV_UDIV1, "BV_SLT_BV_UDIV1"},
      {158, RewriteRuleKind::BV_XOR_NOT, "BV_XOR_NOT"},
      {159, RewriteRuleKind::BV_DEC_ELIM, "BV_DEC_ELIM"},
      {195, RewriteRuleKind::BV_COMP_ELIM, "BV_COMP_ELIM"},
      {196, RewriteRuleKind::BV_ADD_EVAL, "BV_ADD_EVAL"},
      {200, RewriteRuleKind::BV_COMP_BV1_CONST, "BV_COMP_BV1_CONST"},
      {216, RewriteRuleKind::BV_ROLI_EVAL, "BV_ROLI_EVAL"},
      {217, RewriteRuleKind::BV_ROL_EVAL, "BV_ROL_EVAL"},
      {246, RewriteRuleKind::BV_ZERO_EXTEND_EVAL, "BV_ZERO_EXTEND_EVAL"},
      {247, RewriteRuleKind::FP_ABS_EVAL, "FP_ABS_EVAL"},
      {268, RewriteRuleKind::FP_MIN_EVAL, "FP_MIN_EVAL"},
      {270, RewriteRuleKind::FP_MAX_EVAL, "FP_MAX_EVAL"},
      {284, RewriteRuleKind::FP_TO_FP_FROM_SBV_BV1_ELIM,
       "FP_TO_FP_FROM_SBV_BV1_ELIM"},
      {285, RewriteRuleKind::FP_TO_FP_FROM_UBV_EVAL, "FP_TO_FP_FROM_UBV_EVAL"},
      {286, RewriteRuleKind::FP_EQUAL_ELIM, "FP_EQUAL_ELIM"},
      {290, RewriteRuleKind::FP_SUB_ELIM, "FP_SUB_ELIM"},
      {291, RewriteRuleKind::ARRAY_PROP_SELECT, "ARRAY_PROP_SELECT"},
      {292, RewriteRuleKind::EXISTS_ELIM, "EXISTS_ELIM"},
  };
  for (const Case &c : cases) {
    // The enumerator is checked against the number first, then the number against its printed
    // name, so the two cannot drift apart together unnoticed.
    EXPECT_EQ(static_cast<uint32_t>(c.kind), c.value) << c.name;
    EXPECT_EQ(name_of(c.value), c.name);
  }
}

TEST(RewriteRuleKind, EveryValueHasADistinctName) {
  std::set<std::string> seen;
  for (uint32_t v = 0; v <= 292; ++v) {
    std::string name = name_of(v);
    ASSERT_FALSE(name.empty()) << v;
    // Only capitals, digits and underscores pass, so a placeholder with spaces, lower case or
    // punctuation would fail.
    for (char ch : name) {
      EXPECT_TRUE((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                  ch == '_')
          << name;
    }
    // insert reports false in second when the name is already in the set.
    EXPECT_TRUE(seen.insert(name).second) << "duplicate name " << name;
  }
  // Values 0 to 292 make 293 names; a duplicate would leave the set smaller.
  EXPECT_EQ(seen.size(), 293u);
}

TEST(RewriteRuleKind, OutOfRangeWritesNothing) {
  // 293 is the first number past the end, and the last entry is the largest the type can hold.
  for (uint32_t v : {293u, 294u, 1000u, std::numeric_limits<uint32_t>::max()}) {
    std::ostringstream ss;
    ss << "x";
    // The leading x shows that earlier output stays as it was. The operator must still return the
    // same stream in a good state, so that chained output goes on working.
    std::ostream &res = ss << static_cast<RewriteRuleKind>(v);
    EXPECT_EQ(&res, &ss);
    EXPECT_EQ(ss.str(), "x") << v;
    EXPECT_TRUE(ss.good());
  }
}

TEST(RewriteRuleKind, WritesOnlyTheName) {
  std::ostringstream ss;
  // With no separator or newline added by the operator, the two names run together.
  ss << RewriteRuleKind::BV_ADD_CONST << RewriteRuleKind::AND_CONST;
  EXPECT_EQ(ss.str(), "BV_ADD_CONSTAND_CONST");
}

}  // namespace vexa::test
