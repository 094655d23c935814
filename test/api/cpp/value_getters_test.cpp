/*
 * Reads values back through value() from terms and from option infos, one call per result type,
 * and compares each with a known answer. The terms are built with a TermManager, while the option
 * infos come from an Options object nobody has changed, so the second test sees initial settings.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "orvane/orvane.h"

namespace orvane {
namespace {

// Every declared specialization of the value getters is called here, so a
// missing definition fails to link this test.

TEST(ValueGetters, EveryTermSpecializationIsDefined) {
  TermManager tm;
  EXPECT_TRUE(tm.mk_true().value<bool>());
  EXPECT_EQ(tm.mk_rm_value(RoundingMode::RTZ).value<RoundingMode>(),
            RoundingMode::RTZ);
  // The argument 16 is the number base: the 8-bit value 10 is expected as "a", without a leading
  // zero digit.
  EXPECT_EQ(tm.mk_bv_value_uint64(tm.mk_bv_sort(8), 10).value<std::string>(16),
            "a");
  Term one = tm.mk_fp_value(tm.mk_fp_sort(5, 11),
                            tm.mk_rm_value(RoundingMode::RNE), "1");
  // With 5 exponent bits the bias is 15, so 1.0 has exponent 01111. Of the 11 significand bits the
  // leading 1 is implied, which leaves ten stored zeros.
  auto [sign, exp, sig] =
      one.value<std::tuple<std::string, std::string, std::string>>();
  EXPECT_EQ(sign, "0");
  EXPECT_EQ(exp, "01111");
  EXPECT_EQ(sig, "0000000000");
}

TEST(ValueGetters, EveryOptionInfoSpecializationIsDefined) {
  Options opts;
  EXPECT_FALSE(
      OptionInfo(opts, Option::PRODUCE_MODELS).value<OptionInfo::Bool>().cur);
  EXPECT_EQ(OptionInfo(opts, Option::SEED).value<OptionInfo::Numeric>().dflt,
            27644437u);
  EXPECT_FALSE(OptionInfo(opts, Option::BV_SOLVER)
                   .value<OptionInfo::Mode>()
                   .modes.empty());
  EXPECT_EQ(OptionInfo(opts, Option::WRITE_CNF).value<OptionInfo::String>().cur,
            "");
}

}  // namespace
}  // namespace orvane
