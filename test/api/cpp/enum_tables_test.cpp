/*
 * Checks the tables that translate public term kinds, rounding modes and options to their internal
 * counterparts and back, and the text forms of kinds, rounding modes and results. The table tests
 * walk one direction, look the result up in the other and compare names with the internal
 * metadata. Separate tests pin public numbers to names written out by hand, so a reordered
 * enumeration fails even when both tables still agree with each other. The tests share no mutable
 * state, and the two that resolve option names each build their own registry.
 */
#include "api/cpp/enum_tables.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "node/kind_info.h"
#include "option/options.h"
#include "orvane/enums.h"
#include "orvane/exception.h"

namespace orvane {
namespace {

using IKind = vexa::node::Kind;
using IOption = vexa::option::Option;

// One past the last public kind, as the numbers run from 0 to 99. IFF is counted here, which is
// why the kind tables have one entry fewer.
constexpr int s_num_public_kinds = 100;

// Equal sizes together with the round trip in the loop make the tables inverse to each other: 99
// public kinds come back to themselves, so no two share an internal kind and the 99 reverse
// entries leave no room for extras.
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
  // IFF has a public number and a text but no entry in the table, so the lookup has to throw.
  EXPECT_THROW(public_to_internal_kind(Kind::IFF), std::out_of_range);
  // These internal kinds have no public counterpart; the lookup must refuse them instead of
  // handing out some public number.
  for (IKind k :
       {IKind::NULL_NODE, IKind::AM_ABSTRACT, IKind::FP_SYMFPU_EXP,
        IKind::FP_SYMFPU_INF, IKind::FP_SYMFPU_NAN, IKind::FP_SYMFPU_SIG,
        IKind::FP_SYMFPU_SIGN, IKind::FP_SYMFPU_ZERO}) {
    EXPECT_THROW(internal_to_public_kind(k), std::out_of_range)
        << vexa::node::s_info[k].enum_name;
  }
  // The public order differs from the internal one here.
  EXPECT_EQ(static_cast<int>(Kind::BV_SDIVO), 39);
  // BV_SDIVO comes before BV_SDIV in the public numbers, so converting by a cast or a constant
  // offset would mix up the pair; the lookups below show that the table goes by name.
  EXPECT_EQ(static_cast<int>(Kind::BV_SDIV), 40);
  EXPECT_EQ(public_to_internal_kind(Kind::BV_SDIVO), IKind::BV_SDIVO);
  EXPECT_EQ(public_to_internal_kind(Kind::BV_SDIV), IKind::BV_SDIV);
  EXPECT_EQ(public_to_internal_kind(Kind::CONST_ARRAY), IKind::CONST_ARRAY);
  EXPECT_EQ(static_cast<int>(Kind::FP_TO_UBV), 99);
}

TEST(EnumTables, KindNumbersAreFixed) {
  // The public numbers, which the C and Java bindings and their callers
  // keep: this list changes only by growing at the end.
  const std::pair<const char *, int> golden[] = {
      {"CONSTANT", 0},
      {"CONST_ARRAY", 1},
      {"VALUE", 2},
      {"VARIABLE", 3},
      {"AND", 4},
      {"DISTINCT", 5},
      {"EQUAL", 6},
      {"IFF", 7},
      {"IMPLIES", 8},
      {"NOT", 9},
      {"OR", 10},
      {"XOR", 11},
      {"ITE", 12},
      {"EXISTS", 13},
      {"FORALL", 14},
      {"APPLY", 15},
      {"LAMBDA", 16},
      {"SELECT", 17},
      {"STORE", 18},
      {"BV_ADD", 19},
      {"BV_AND", 20},
      {"BV_ASHR", 21},
      {"BV_COMP", 22},
      {"BV_CONCAT", 23},
      {"BV_DEC", 24},
      {"BV_INC", 25},
      {"BV_MUL", 26},
      {"BV_NAND", 27},
      {"BV_NEG", 28},
      {"BV_NEGO", 29},
      {"BV_NOR", 30},
      {"BV_NOT", 31},
      {"BV_OR", 32},
      {"BV_REDAND", 33},
      {"BV_REDOR", 34},
      {"BV_REDXOR", 35},
      {"BV_ROL", 36},
      {"BV_ROR", 37},
      {"BV_SADDO", 38},
      {"BV_SDIVO", 39},
      {"BV_SDIV", 40},
      {"BV_SGE", 41},
      {"BV_SGT", 42},
      {"BV_SHL", 43},
      {"BV_SHR", 44},
      {"BV_SLE", 45},
      {"BV_SLT", 46},
      {"BV_SMOD", 47},
      {"BV_SMULO", 48},
      {"BV_SREM", 49},
      {"BV_SSUBO", 50},
      {"BV_SUB", 51},
      {"BV_UADDO", 52},
      {"BV_UDIV", 53},
      {"BV_UGE", 54},
      {"BV_UGT", 55},
      {"BV_ULE", 56},
      {"BV_ULT", 57},
      {"BV_UMULO", 58},
      {"BV_UREM", 59},
      {"BV_USUBO", 60},
      {"BV_XNOR", 61},
      {"BV_XOR", 62},
      {"BV_EXTRACT", 63},
      {"BV_REPEAT", 64},
      {"BV_ROLI", 65},
      {"BV_RORI", 66},
      {"BV_SIGN_EXTEND", 67},
      {"BV_ZERO_EXTEND", 68},
      {"FP_ABS", 69},
      {"FP_ADD", 70},
      {"FP_DIV", 71},
      {"FP_EQUAL", 72},
      {"FP_FMA", 73},
      {"FP_FP", 74},
      {"FP_GEQ", 75},
      {"FP_GT", 76},
      {"FP_IS_INF", 77},
      {"FP_IS_NAN", 78},
      {"FP_IS_NEG", 79},
      {"FP_IS_NORMAL", 80},
      {"FP_IS_POS", 81},
      {"FP_IS_SUBNORMAL", 82},
      {"FP_IS_ZERO", 83},
      {"FP_LEQ", 84},
      {"FP_LT", 85},
      {"FP_MAX", 86},
      {"FP_MIN", 87},
      {"FP_MUL", 88},
      {"FP_NEG", 89},
      {"FP_REM", 90},
      {"FP_RTI", 91},
      {"FP_SQRT", 92},
      {"FP_SUB", 93},
      {"FP_TO_FP_FROM_BV", 94},
      {"FP_TO_FP_FROM_FP", 95},
      {"FP_TO_FP_FROM_SBV", 96},
      {"FP_TO_FP_FROM_UBV", 97},
      {"FP_TO_SBV", 98},
      {"FP_TO_UBV", 99},
  };
  ASSERT_EQ(std::size(golden), static_cast<size_t>(s_num_public_kinds));
  // The check goes from number to name: were BV_SDIV and BV_SDIVO swapped in the enumeration, 39
  // would print as BV_SDIV and fail.
  for (const auto &[name, number] : golden) {
    EXPECT_EQ(std::to_string(static_cast<Kind>(number)), name) << number;
  }
  // Number 100 must have no text yet. A kind appended together with its text, but without
  // extending the list, is caught here.
  EXPECT_THROW(std::to_string(static_cast<Kind>(s_num_public_kinds)),
               Exception);
}

TEST(EnumTables, RoundingModeTables) {
  const auto &fwd = public_to_internal_rounding_mode_table();
  EXPECT_EQ(fwd.size(), 5u);
  EXPECT_EQ(internal_to_public_rounding_mode_table().size(), 5u);
  EXPECT_EQ(public_to_internal_rounding_mode(RoundingMode::RNE),
            vexa::RoundingMode::RNE);
  // The internal number is pinned as well, so reordering the internal enumeration shows up here
  // even though the lookups by name would still pass.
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
  // The 61 options, numbered 0 to 60, plus the NUM_OPTIONS pair give 62 entries.
  EXPECT_EQ(fwd.size(), 62u);
  EXPECT_EQ(rev.size(), 62u);
  // Here the two numberings part: public 53, 54 and 55 map to internal 55, 56 and 54, and internal
  // 53 has no public option. A cast between the enumerations would pick a wrong option without any
  // error.
  EXPECT_EQ(public_to_internal_option(static_cast<Option>(53)), IOption(55));
  EXPECT_EQ(public_to_internal_option(static_cast<Option>(54)), IOption(56));
  EXPECT_EQ(public_to_internal_option(static_cast<Option>(55)), IOption(54));
  EXPECT_EQ(rev.count(IOption(53)), 0u);
  EXPECT_THROW(internal_to_public_option(IOption(53)), std::out_of_range);

  // Every public option names the registry option of the same long name.
  vexa::option::Options options;
  // Collects the internal options reached so far; insert() reports false when two public options
  // lead to the same one.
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
  // The index in this array is the public number, so existing entries must keep their places: one
  // added in the middle would shift the expected number of those after it.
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
    // Stops before the cast yields NUM_OPTIONS or more, for which public_to_internal_option()
    // would throw instead of giving a plain failure.
    ASSERT_LT(i, static_cast<size_t>(Option::NUM_OPTIONS));
    Option pub = static_cast<Option>(i);
    EXPECT_STREQ(options.lng(public_to_internal_option(pub)), lng)
        << "public option " << i;
    ++i;
  }
  // The loop ties numbers to long names; these two lines tie enumerators to numbers, the second at
  // the last of the 61 entries, index 60.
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

// Returns the message of the Exception that f throws, or a placeholder if f returns normally. An
// exception of an unrelated type is not caught here and fails the calling test, so comparing the
// text checks the type too.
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
  // One past the last kind, a negative number and one far outside: to_string() and the stream
  // operator must both refuse them with the same text.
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
  // Unlike kinds and rounding modes, a number that is no result does not throw; it reads as
  // unknown.
  EXPECT_EQ(std::to_string(static_cast<Result>(5)), "unknown");
  EXPECT_EQ(std::to_string(Result::SAT), "sat");
  EXPECT_EQ(std::to_string(Result::UNSAT), "unsat");
}

}  // namespace
}  // namespace orvane
