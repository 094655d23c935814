#include "api/cpp/enum_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <stdexcept>

#include "node/kind_info.h"
#include "option/options.h"
#include "orvane/enums.h"
#include "orvane/exception.h"

namespace orvane {
namespace {

using IKind = vexa::node::Kind;
using IOption = vexa::option::Option;

constexpr int s_num_public_kinds = 100;

TEST(EnumTables, KindTablesAreInverseAndMissTheRightKinds) {
  const auto &fwd = public_to_internal_kind_table();
  const auto &rev = internal_to_public_kind_table();
  EXPECT_EQ(fwd.size(), 99u);
  EXPECT_EQ(rev.size(), 99u);
  for (const auto &[pub, internal] : fwd) {
    EXPECT_EQ(rev.at(internal), pub);
    // Every public kind is named as its internal counterpart.
    EXPECT_STREQ(std::to_string(pub).c_str(),
                 vexa::node::s_info[internal].enum_name);
  }
  EXPECT_THROW(public_to_internal_kind(Kind::IFF), std::out_of_range);
  for (IKind k :
       {IKind::NULL_NODE, IKind::AM_ABSTRACT, IKind::FP_SYMFPU_EXP,
        IKind::FP_SYMFPU_INF, IKind::FP_SYMFPU_NAN, IKind::FP_SYMFPU_SIG,
        IKind::FP_SYMFPU_SIGN, IKind::FP_SYMFPU_ZERO}) {
    EXPECT_THROW(internal_to_public_kind(k), std::out_of_range)
        << vexa::node::s_info[k].enum_name;
  }
  // The public order differs from the internal one here.
  EXPECT_EQ(static_cast<int>(Kind::BV_SDIVO), 39);
  EXPECT_EQ(static_cast<int>(Kind::BV_SDIV), 40);
  EXPECT_EQ(public_to_internal_kind(Kind::BV_SDIVO), IKind::BV_SDIVO);
  EXPECT_EQ(public_to_internal_kind(Kind::BV_SDIV), IKind::BV_SDIV);
  EXPECT_EQ(public_to_internal_kind(Kind::CONST_ARRAY), IKind::CONST_ARRAY);
  EXPECT_EQ(static_cast<int>(Kind::FP_TO_UBV), 99);
}

TEST(EnumTables, KindNumbersAreFixed) {
  // Spot checks of the external numbering.
  EXPECT_EQ(static_cast<int>(Kind::CONSTANT), 0);
  EXPECT_EQ(static_cast<int>(Kind::AND), 4);
  EXPECT_EQ(static_cast<int>(Kind::IFF), 7);
  EXPECT_EQ(static_cast<int>(Kind::ITE), 12);
  EXPECT_EQ(static_cast<int>(Kind::STORE), 18);
  EXPECT_EQ(static_cast<int>(Kind::BV_ADD), 19);
  EXPECT_EQ(static_cast<int>(Kind::BV_XOR), 62);
  EXPECT_EQ(static_cast<int>(Kind::BV_EXTRACT), 63);
  EXPECT_EQ(static_cast<int>(Kind::BV_ZERO_EXTEND), 68);
  EXPECT_EQ(static_cast<int>(Kind::FP_ABS), 69);
  EXPECT_EQ(static_cast<int>(Kind::FP_TO_FP_FROM_BV), 94);
}

TEST(EnumTables, RoundingModeTables) {
  const auto &fwd = public_to_internal_rounding_mode_table();
  EXPECT_EQ(fwd.size(), 5u);
  EXPECT_EQ(internal_to_public_rounding_mode_table().size(), 5u);
  EXPECT_EQ(public_to_internal_rounding_mode(RoundingMode::RNE),
            vexa::RoundingMode::RNE);
  EXPECT_EQ(static_cast<int>(vexa::RoundingMode::RNE), 1);
  EXPECT_EQ(public_to_internal_rounding_mode(RoundingMode::RNA),
            vexa::RoundingMode::RNA);
  for (const auto &[pub, internal] : fwd) {
    EXPECT_EQ(internal_to_public_rounding_mode(internal), pub);
  }
  EXPECT_THROW(public_to_internal_rounding_mode(static_cast<RoundingMode>(5)),
               std::out_of_range);
}

TEST(EnumTables, OptionTablesFollowTheRegistry) {
  const auto &fwd = public_to_internal_option_table();
  const auto &rev = internal_to_public_option_table();
  EXPECT_EQ(fwd.size(), 62u);
  EXPECT_EQ(rev.size(), 62u);
  EXPECT_EQ(public_to_internal_option(static_cast<Option>(53)), IOption(55));
  EXPECT_EQ(public_to_internal_option(static_cast<Option>(54)), IOption(56));
  EXPECT_EQ(public_to_internal_option(static_cast<Option>(55)), IOption(54));
  EXPECT_EQ(rev.count(IOption(53)), 0u);
  EXPECT_THROW(internal_to_public_option(IOption(53)), std::out_of_range);

  // Every public option names the registry option of the same long name.
  vexa::option::Options options;
  std::set<IOption> seen;
  for (int i = 0; i < static_cast<int>(Option::NUM_OPTIONS); ++i) {
    Option pub = static_cast<Option>(i);
    IOption id = public_to_internal_option(pub);
    EXPECT_TRUE(seen.insert(id).second);
    EXPECT_EQ(internal_to_public_option(id), pub);
    EXPECT_EQ(options.option(options.lng(id)), id);
  }
  EXPECT_EQ(public_to_internal_option(Option::PRODUCE_INTERPOLANTS),
            options.option("produce-interpolants"));
  EXPECT_EQ(public_to_internal_option(Option::CHECK_INTERPOLANT),
            options.option("check-interpolant"));
}

// The public numbers are part of the external interface (the C interface
// and the bindings pass them on), so each is pinned to its option here,
// independently of the table the enumeration is generated from.
TEST(EnumTables, PublicOptionNumbersAreFixed) {
  const char *const by_number[] = {
      "log-level",
      "produce-models",
      "produce-interpolants",
      "produce-unsat-assumptions",
      "produce-unsat-cores",
      "seed",
      "verbosity",
      "time-limit-per",
      "memory-limit",
      "nthreads",
      "bv-solver",
      "rewrite-level",
      "sat-solver",
      "write-aiger",
      "write-cnf",
      "prop-const-bits",
      "prop-ineq-bounds",
      "prop-nprops",
      "prop-nupdates",
      "prop-opt-lt-concat-sext",
      "prop-path-sel",
      "prop-prob-pick-rand-input",
      "prop-prob-pick-inv-value",
      "prop-sext",
      "abstraction",
      "abstraction-bv-size",
      "abstraction-eager-refine",
      "abstraction-value-limit",
      "abstraction-value-only",
      "abstraction-assert",
      "abstraction-assert-refs",
      "abstraction-initial-lemmas",
      "abstraction-inc-bitblast",
      "abstraction-bvadd",
      "abstraction-bvmul",
      "abstraction-bvudiv",
      "abstraction-bvurem",
      "abstraction-ite",
      "interpolants-algo",
      "interpolants-lift",
      "interpolants-subst",
      "interpolants-simp",
      "interpolants-stats",
      "interpolants-print-stats",
      "preprocess",
      "pp-contr-ands",
      "pp-elim-extracts",
      "pp-elim-bvudiv",
      "pp-embedded",
      "pp-flatten-and",
      "pp-normalize",
      "pp-skeleton-preproc",
      "pp-variable-subst",
      "pp-variable-subst-norm-eq",
      "pp-variable-subst-norm-diseq",
      "pp-variable-subst-norm-bv-ineq",
      "dbg-rw-node-thresh",
      "dbg-pp-node-thresh",
      "check-interpolant",
      "check-model",
      "check-unsat-core",
  };
  // New options come after these; existing numbers never move.
  vexa::option::Options options;
  size_t i = 0;
  for (const char *lng : by_number) {
    ASSERT_LT(i, static_cast<size_t>(Option::NUM_OPTIONS));
    Option pub = static_cast<Option>(i);
    EXPECT_STREQ(options.lng(public_to_internal_option(pub)), lng)
        << "public option " << i;
    ++i;
  }
  EXPECT_EQ(static_cast<int>(Option::PRODUCE_INTERPOLANTS), 2);
  EXPECT_EQ(static_cast<int>(Option::CHECK_UNSAT_CORE), 60);
}

TEST(EnumTables, OptionCountIsRefusedBeforeTheRegistry) {
  // The count pair is in the tables ...
  EXPECT_EQ(public_to_internal_option_table().at(Option::NUM_OPTIONS),
            IOption::NUM_OPTIONS);
  EXPECT_EQ(internal_to_public_option(IOption::NUM_OPTIONS),
            Option::NUM_OPTIONS);
  // ... but names no option, so the lookup for registry operations refuses
  // it, as it refuses any other value that is no option.
  EXPECT_THROW(public_to_internal_option(Option::NUM_OPTIONS),
               std::out_of_range);
  EXPECT_THROW(public_to_internal_option(static_cast<Option>(-1)),
               std::out_of_range);
  EXPECT_THROW(public_to_internal_option(static_cast<Option>(100)),
               std::out_of_range);
}

std::string exception_text(const std::function<void()> &f) {
  try {
    f();
  } catch (const Exception &e) {
    return e.what();
  }
  return "<none>";
}

TEST(EnumText, Kinds) {
  EXPECT_EQ(std::to_string(Kind::IFF), "IFF");
  EXPECT_EQ(std::to_string(Kind::BV_SDIVO), "BV_SDIVO");
  EXPECT_EQ(std::to_string(Kind::BV_SDIV), "BV_SDIV");
  EXPECT_EQ(std::to_string(Kind::BV_SHR), "BV_SHR");
  EXPECT_EQ(std::to_string(Kind::CONSTANT), "CONSTANT");
  EXPECT_EQ(std::to_string(Kind::FP_TO_FP_FROM_UBV), "FP_TO_FP_FROM_UBV");
  std::stringstream ss;
  ss << Kind::BV_ADD << " " << Kind::IFF;
  EXPECT_EQ(ss.str(), "BV_ADD IFF");
  for (int k : {s_num_public_kinds, -1, 1000}) {
    EXPECT_EQ(exception_text([k] { std::to_string(static_cast<Kind>(k)); }),
              "invalid term kind");
    EXPECT_EQ(exception_text([k] {
                std::stringstream s;
                s << static_cast<Kind>(k);
              }),
              "invalid term kind");
  }
}

TEST(EnumText, RoundingModesAndResults) {
  EXPECT_EQ(std::to_string(RoundingMode::RNE), "RNE");
  EXPECT_EQ(std::to_string(RoundingMode::RNA), "RNA");
  EXPECT_EQ(std::to_string(RoundingMode::RTN), "RTN");
  EXPECT_EQ(std::to_string(RoundingMode::RTP), "RTP");
  EXPECT_EQ(std::to_string(RoundingMode::RTZ), "RTZ");
  std::stringstream ss;
  ss << RoundingMode::RNA << " " << Result::SAT << " " << Result::UNSAT << " "
     << Result::UNKNOWN;
  EXPECT_EQ(ss.str(), "RNA sat unsat unknown");
  EXPECT_EQ(
      exception_text([] { std::to_string(static_cast<RoundingMode>(5)); }),
      "invalid rounding mode");
  EXPECT_EQ(std::to_string(static_cast<Result>(5)), "unknown");
  EXPECT_EQ(std::to_string(Result::SAT), "sat");
  EXPECT_EQ(std::to_string(Result::UNSAT), "unsat");
}

}  // namespace
}  // namespace orvane
