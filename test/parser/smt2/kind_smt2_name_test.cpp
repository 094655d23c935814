// Every kind that the reader knows by its SMT-LIB name reads as that kind,
// with the result sort its table row gives, and prints back as read.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "api/cpp/enum_tables.h"
#include "node/kind_info.h"
#include "orvane/options.h"
#include "orvane/parser.h"
#include "orvane/term_manager.h"

namespace vexa::parser::smt2 {

namespace {

using vexa::node::Kind;
using vexa::node::KindInfo;
using vexa::node::ResultSort;
using vexa::node::s_info;
using vexa::node::SortRule;

/** An application of a kind: argument names and indices. */
struct Application {
  std::vector<std::string> args;
  std::vector<uint64_t> indices;
};

/** Arguments of the right sorts for `kind`, chosen by its argument rule from
 * the constants the fixture declares; n-ary kinds get two. */
Application application(Kind kind) {
  const KindInfo &info = s_info[kind];
  size_t n = info.num_children == KindInfo::s_nary ? 2 : info.num_children;
  auto repeat = [n](const std::vector<std::string> &names) {
    return std::vector<std::string>(names.begin(), names.begin() + n);
  };
  switch (info.sort_rule) {
    case SortRule::SAME:
      return {repeat({"a", "b"}), {}};
    case SortRule::ITE:
      return {{"p", "a", "b"}, {}};
    case SortRule::BOOL:
      return {repeat({"p", "q"}), {}};
    case SortRule::BV:
      // The rotations by a constant take their amount as an index.
      return {repeat({"a", "b"}), std::vector<uint64_t>(info.num_indices, 3)};
    case SortRule::BV_CONCAT:
      return {{"a", "c"}, {}};
    case SortRule::BV_EXTRACT:
      return {{"a"}, {6, 2}};
    case SortRule::BV_REPEAT:
      return {{"c"}, {3}};
    case SortRule::BV_EXTEND:
      return {{"c"}, {5}};
    case SortRule::FP:
      return {repeat({"fa", "fb"}), {}};
    case SortRule::FP_RM: {
      std::vector<std::string> args{"r"};
      const char *fps[] = {"fa", "fb", "fc"};
      args.insert(args.end(), fps, fps + n - 1);
      return {args, {}};
    }
    case SortRule::FP_FP:
      return {{"s", "a", "m"}, {}};
    case SortRule::FP_FROM_BV:
      return {{"w"}, {8, 24}};
    case SortRule::FP_FROM_FP:
      return {{"r", "fa"}, {11, 53}};
    case SortRule::FP_FROM_INT:
      return {{"r", "a"}, {5, 11}};
    case SortRule::FP_TO_BV:
      return {{"r", "fa"}, {6}};
    case SortRule::SELECT:
      return {{"arr", "a"}, {}};
    case SortRule::STORE:
      return {{"arr", "a", "fa"}, {}};
    default:
      return {{}, {}};
  }
}

class KindSmt2NameTest : public testing::Test {
 protected:
  void SetUp() override {
    d_parser = std::make_unique<orvane::parser::Parser>(d_tm, d_options, "smt2",
                                                        &d_out);
    d_parser->parse(
        "(declare-const p Bool)(declare-const q Bool)"
        "(declare-const a (_ BitVec 8))(declare-const b (_ BitVec 8))"
        "(declare-const c (_ BitVec 3))(declare-const s (_ BitVec 1))"
        "(declare-const m (_ BitVec 23))(declare-const w (_ BitVec 32))"
        "(declare-const r RoundingMode)(declare-const fa Float32)"
        "(declare-const fb Float32)(declare-const fc Float32)"
        "(declare-const arr (Array (_ BitVec 8) Float32))",
        false, false);
  }

  orvane::Sort sort_of(const std::string &name) {
    return d_parser->parse_term(name).sort();
  }

  /** The result sort that `kind`'s table row gives for `app`, worked out
   * here from the row's meaning. */
  orvane::Sort expected_sort(Kind kind, const Application &app) {
    auto arg = [&](size_t i) { return sort_of(app.args[i]); };
    auto width = [&](size_t i) { return arg(i).bv_size(); };
    const std::vector<uint64_t> &idx = app.indices;
    switch (s_info[kind].result_sort) {
      case ResultSort::BOOL:
        return d_tm.mk_bool_sort();
      case ResultSort::ARG0:
        return arg(0);
      case ResultSort::ARG1:
        return arg(1);
      case ResultSort::BV1:
        return d_tm.mk_bv_sort(1);
      case ResultSort::CONCAT:
        return d_tm.mk_bv_sort(width(0) + width(1));
      case ResultSort::EXTRACT:
        return d_tm.mk_bv_sort(idx[0] - idx[1] + 1);
      case ResultSort::REPEAT:
        return d_tm.mk_bv_sort(width(0) * idx[0]);
      case ResultSort::EXTEND:
        return d_tm.mk_bv_sort(width(0) + idx[0]);
      case ResultSort::FP_OF_BVS:
        return d_tm.mk_fp_sort(width(1), width(2) + 1);
      case ResultSort::FP_INDEXED:
        return d_tm.mk_fp_sort(idx[0], idx[1]);
      case ResultSort::BV_INDEXED:
        return d_tm.mk_bv_sort(idx[0]);
      case ResultSort::ELEMENT:
        return arg(0).array_element();
      default:
        return orvane::Sort();
    }
  }

  orvane::TermManager d_tm;
  orvane::Options d_options;
  std::ostringstream d_out;
  std::unique_ptr<orvane::parser::Parser> d_parser;
};

TEST_F(KindSmt2NameTest, EachNamedKindReadsAsItselfAndPrintsBack) {
  const auto &publics = orvane::internal_to_public_kind_table();
  size_t tried = 0;
  for (uint64_t i = 0; i < vexa::node::s_num_kinds; ++i) {
    Kind kind = static_cast<Kind>(i);
    const KindInfo &info = s_info[kind];
    std::string name = info.smt2_name;
    // Internal kinds have no public kind to be read as; the binders read
    // bound variables of their own, tested with the quantifiers.
    if (name.empty() || publics.count(kind) == 0 ||
        vexa::node::is_binder(kind)) {
      continue;
    }
    SCOPED_TRACE(info.enum_name);
    Application app = application(kind);
    ASSERT_FALSE(app.args.empty());
    std::string head = name;
    if (!app.indices.empty()) {
      head = "(_ " + name;
      for (uint64_t idx : app.indices) {
        head += " " + std::to_string(idx);
      }
      head += ")";
    }
    std::string text = "(" + head;
    for (const std::string &a : app.args) {
      text += " " + a;
    }
    text += ")";
    orvane::Term t = d_parser->parse_term(text);
    EXPECT_EQ(t.kind(), publics.at(kind)) << text;
    EXPECT_EQ(t.sort(), expected_sort(kind, app)) << text;
    EXPECT_EQ(t.str(), text);
    ++tried;
  }
  // Every operator of the reader: all named kinds but the binders and the
  // solver's own.
  EXPECT_EQ(tried, 91u);
}

}  // namespace

}  // namespace vexa::parser::smt2
