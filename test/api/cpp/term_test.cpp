/*
 * Pins down the observable behaviour of the public term and sort handles: what they answer for
 * valid objects, and the exact message they give when a query does not apply. A fixture supplies a
 * term manager with a few sorts and two constants, and the tests build further objects from that
 * manager. Misuse is wrapped in lambdas, either one at a time through error_of or as named tables
 * through expect_bad_calls, and compared with text that check_msg builds from a function signature
 * and a detail. The tests run from null handles through structure, identity, predicates and value
 * conversion to sort queries and vector conversions.
 */
#include "orvane/term.h"

#include <gtest/gtest.h>

#include <sstream>
#include <tuple>
#include <unordered_set>

#include "api_test_utils.h"
#include "node/node.h"
#include "node/node_manager.h"
#include "orvane/term_manager.h"
#include "type/type.h"

namespace orvane {
namespace {

using test::BadCall;
using test::check_msg;
using test::error_of;
using test::expect_bad_calls;
using FpTuple = std::tuple<std::string, std::string, std::string>;

// The signature constants hold the function's text in GCC's pretty-function spelling, return type
// and constness included. Changing the declaration of the tested method, such as its parameter
// type, therefore changes the text expected here.
const char *const s_str_sig = "std::string orvane::Term::str(uint8_t) const";
const char *const s_value_bool_sig =
    "T orvane::Term::value(uint8_t) const [with T = bool; uint8_t = unsigned "
    "char]";
const char *const s_value_rm_sig =
    "T orvane::Term::value(uint8_t) const [with T = orvane::RoundingMode; "
    "uint8_t = unsigned char]";
// As a direct template argument the string type is spelled in short form, without its traits and
// allocator; nested in the tuple below it is spelled in full. The two spellings are not
// interchangeable in a text comparison.
const char *const s_value_str_sig =
    "T orvane::Term::value(uint8_t) const [with T = "
    "std::__cxx11::basic_string<char>; uint8_t = unsigned char]";
const char *const s_value_tuple_sig =
    "T orvane::Term::value(uint8_t) const [with T = "
    "std::tuple<std::__cxx11::basic_string<char, std::char_traits<char>, "
    "std::allocator<char> >, std::__cxx11::basic_string<char, "
    "std::char_traits<char>, std::allocator<char> >, "
    "std::__cxx11::basic_string<char, std::char_traits<char>, "
    "std::allocator<char> > >; uint8_t = unsigned char]";
// Stops right after the opening quote, so that a test appends the rejected base and the closing
// quote: "3'" for strings and "8'" for tuples.
const char *const s_base_detail =
    "invalid base for string representations of values (must be 2 for "
    "binary, 10 for decimalor 16 for hexadecimal), is '";

// gtest constructs a new fixture object for each test, so terms and sorts made in one test do not
// carry over into another.
class TermTest : public ::testing::Test {
 protected:
  // Must stay the first member. Members are initialised in declaration order and the initialisers
  // below call the manager; destruction runs in reverse, so the manager outlives the handles
  // declared after it.
  TermManager d_tm;
  Sort d_bool = d_tm.mk_bool_sort();
  Sort d_bv8 = d_tm.mk_bv_sort(8);
  // The 24 significand bits include the hidden bit. A value is therefore assembled from 1 sign
  // bit, 8 exponent bits and 23 stored fraction bits, 32 in total.
  Sort d_fp32 = d_tm.mk_fp_sort(8, 24);
  Sort d_rm = d_tm.mk_rm_sort();
  // Created before d_y, an order that Structure relies on when it compares ids.
  Term d_x = d_tm.mk_const(d_bv8, "x");
  Term d_y = d_tm.mk_const(d_bv8, "y");
};

/** Every way of getting at the null term: the default one, and those made
 * from the internal null term and the internal null sort. */
TEST_F(TermTest, NullTermsAreNullWhateverTheirOrigin) {
  // The list's backing array lives as long as the loop, so the reference, and the lambdas that
  // capture it, stay valid through each iteration.
  for (const Term &null :
       {Term(), Term(vexa::Node()), Term(vexa::Node(), {})}) {
    EXPECT_TRUE(null.is_null());
    EXPECT_EQ(null, Term());
    // Inequality is tried with the null term on either side, since the comparison has to cope with
    // a null left operand as well as a null right one.
    EXPECT_NE(null, d_x);
    EXPECT_NE(d_x, null);
    // Predicates may be asked of a null term without checking first: they answer false, unlike the
    // accessors in the table below, which report an error.
    EXPECT_FALSE(null.is_const());
    EXPECT_FALSE(null.is_variable());
    EXPECT_FALSE(null.is_value());
    EXPECT_FALSE(null.is_true());
    EXPECT_FALSE(null.is_false());
    EXPECT_FALSE(null.is_bv_value_zero());
    EXPECT_FALSE(null.is_fp_value_nan());
    EXPECT_FALSE(null.is_rm_value_rne());
    std::stringstream ss;
    // Streaming accepts a null term and prints a placeholder, whereas str() on the same term is an
    // error.
    ss << null;
    EXPECT_EQ(ss.str(), "(nil)");
    // Two rows differ from the common "expected non-null object". Indexing reports an index error,
    // because a null term has no child 0, and the hash functor speaks of a "term" rather than an
    // "object".
    expect_bad_calls({
        {"id", [&] { null.id(); },
         check_msg("uint64_t orvane::Term::id() const",
                   "expected non-null object")},
        {"kind", [&] { null.kind(); },
         check_msg("orvane::Kind orvane::Term::kind() const",
                   "expected non-null object")},
        {"sort", [&] { null.sort(); },
         check_msg("orvane::Sort orvane::Term::sort() const",
                   "expected non-null object")},
        {"num_children", [&] { null.num_children(); },
         check_msg("size_t orvane::Term::num_children() const",
                   "expected non-null object")},
        {"children", [&] { null.children(); },
         check_msg("std::vector<orvane::Term> orvane::Term::children() const",
                   "expected non-null object")},
        {"operator[]", [&] { null[0]; },
         check_msg("orvane::Term orvane::Term::operator[](size_t) const",
                   "invalid access into term children, index '0' is greater "
                   "than number of children")},
        {"num_indices", [&] { null.num_indices(); },
         check_msg("size_t orvane::Term::num_indices() const",
                   "expected non-null object")},
        {"indices", [&] { null.indices(); },
         check_msg("std::vector<long unsigned int> orvane::Term::indices() "
                   "const",
                   "expected non-null object")},
        {"symbol", [&] { null.symbol(); },
         check_msg("std::optional<std::reference_wrapper<const "
                   "std::__cxx11::basic_string<char> > > "
                   "orvane::Term::symbol() const",
                   "expected non-null object")},
        {"str", [&] { null.str(); },
         check_msg(s_str_sig, "expected non-null object")},
        {"fp_value_to_real_str", [&] { null.fp_value_to_real_str(); },
         check_msg("std::string orvane::Term::fp_value_to_real_str() const",
                   "expected non-null object")},
        {"value<bool>", [&] { null.value<bool>(); },
         check_msg(s_value_bool_sig, "expected non-null object")},
        {"value<RoundingMode>", [&] { null.value<RoundingMode>(); },
         check_msg(s_value_rm_sig, "expected non-null object")},
        {"value<string>", [&] { null.value<std::string>(); },
         check_msg(s_value_str_sig, "expected non-null object")},
        {"value<tuple>", [&] { null.value<FpTuple>(); },
         check_msg(s_value_tuple_sig, "expected non-null object")},
        {"hash", [&] { std::hash<Term>()(null); },
         check_msg("std::size_t std::hash<orvane::Term>::operator()(const "
                   "orvane::Term&) const",
                   "expected non-null term")},
    });
  }
}

// Sort counterpart of the test above: predicates and streaming tolerate null, while accessors,
// hashing and conversion to internal types reject it.
TEST_F(TermTest, NullSortsAreNullWhateverTheirOrigin) {
  for (const Sort &null :
       {Sort(), Sort(vexa::Type()), Sort(vexa::Type(), {})}) {
    EXPECT_TRUE(null.is_null());
    EXPECT_EQ(null, Sort());
    EXPECT_NE(null, d_bv8);
    EXPECT_FALSE(null.is_bool());
    EXPECT_FALSE(null.is_bv());
    EXPECT_FALSE(null.is_fp());
    EXPECT_FALSE(null.is_rm());
    EXPECT_FALSE(null.is_array());
    EXPECT_FALSE(null.is_fun());
    EXPECT_FALSE(null.is_uninterpreted());
    std::stringstream ss;
    ss << null;
    EXPECT_EQ(ss.str(), "(nil)");
    // Member queries say "object" in their message, while the hash functor and the static
    // conversion say "sort".
    expect_bad_calls({
        {"id", [&] { null.id(); },
         check_msg("uint64_t orvane::Sort::id() const",
                   "expected non-null object")},
        {"bv_size", [&] { null.bv_size(); },
         check_msg("uint64_t orvane::Sort::bv_size() const",
                   "expected non-null object")},
        {"fun_domain", [&] { null.fun_domain(); },
         check_msg("std::vector<orvane::Sort> orvane::Sort::fun_domain() const",
                   "expected non-null object")},
        {"str", [&] { null.str(); },
         check_msg("std::string orvane::Sort::str() const",
                   "expected non-null object")},
        {"hash", [&] { std::hash<Sort>()(null); },
         check_msg("std::size_t std::hash<orvane::Sort>::operator()(const "
                   "orvane::Sort&) const",
                   "expected non-null sort")},
        {"sort_vector_to_types",
         [&] {
           // The null sort comes second, behind a valid one, so a check of the first element alone
           // would not satisfy this row.
           Sort::sort_vector_to_types({d_bv8, null});
         },
         check_msg("static std::vector<vexa::Type> "
                   "orvane::Sort::sort_vector_to_types(const "
                   "std::vector<orvane::Sort>&)",
                   "expected non-null sort")},
    });
  }
}

TEST_F(TermTest, Structure) {
  // Two distinct operands make the child order visible; swapping them would fail both the vector
  // comparison and the indexed ones.
  Term add = d_tm.mk_term(Kind::BV_ADD, {d_x, d_y});
  EXPECT_EQ(add.kind(), Kind::BV_ADD);
  EXPECT_EQ(add.sort(), d_bv8);
  EXPECT_EQ(add.num_children(), 2u);
  EXPECT_EQ(add.children(), (std::vector<Term>{d_x, d_y}));
  EXPECT_EQ(add[0], d_x);
  EXPECT_EQ(add[1], d_y);
  EXPECT_EQ(add.num_indices(), 0u);
  EXPECT_TRUE(add.indices().empty());
  EXPECT_FALSE(add.symbol().has_value());
  // Ids grow in creation order: d_x and d_y come from the fixture, and the sum is first built in
  // this test.
  EXPECT_GT(add.id(), d_y.id());
  EXPECT_GT(d_y.id(), d_x.id());
  // The index equal to the number of children is refused as well.
  EXPECT_EQ(error_of([&] { add[2]; }),
            check_msg("orvane::Term orvane::Term::operator[](size_t) const",
                      "invalid access into term children, index '2' is "
                      "greater than number of children"));

  // The indices are the upper and lower bit, both inclusive, so the result has 6 - 2 + 1 = 5 bits.
  // They are kept apart from the children, of which there is one here.
  Term ext = d_tm.mk_term(Kind::BV_EXTRACT, {d_x}, {6, 2});
  EXPECT_EQ(ext.num_indices(), 2u);
  EXPECT_EQ(ext.indices(), (std::vector<uint64_t>{6, 2}));
  EXPECT_EQ(ext.sort(), d_tm.mk_bv_sort(5));

  // ASSERT rather than EXPECT, because the next line dereferences the optional and must not run
  // when it is empty. The optional wraps a reference, hence the get().
  ASSERT_TRUE(d_x.symbol().has_value());
  EXPECT_EQ(d_x.symbol()->get(), "x");
  EXPECT_FALSE(d_tm.mk_const(d_bv8).symbol().has_value());
  EXPECT_TRUE(d_x.is_const());
  EXPECT_FALSE(d_x.is_variable());
  // Constants and variables are disjoint: a variable has its own kind and its own predicate, even
  // with the same sort as d_x.
  Term v = d_tm.mk_var(d_bv8, "v");
  EXPECT_TRUE(v.is_variable());
  EXPECT_EQ(v.kind(), Kind::VARIABLE);
  EXPECT_EQ(d_x.kind(), Kind::CONSTANT);
  EXPECT_EQ(d_tm.mk_true().kind(), Kind::VALUE);
  // A constant array reports its own kind, neither CONSTANT nor VALUE, here with the constant d_x
  // as its element.
  EXPECT_EQ(d_tm.mk_const_array(d_tm.mk_array_sort(d_bv8, d_bv8), d_x).kind(),
            Kind::CONST_ARRAY);
}

// Handles rebuilt from an internal node or type must be interchangeable with the handle they came
// from, in comparisons and as hash keys.
TEST_F(TermTest, EqualityAndHashLookAtTheInternalTerm) {
  Term a(d_x.node());
  Term b(d_x.node());
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, d_x);
  EXPECT_EQ(std::hash<Term>()(a), std::hash<Term>()(d_x));
  EXPECT_NE(d_x, d_y);
  // Four handles over two nodes: d_x, a and b collapse into one entry and d_y makes the second.
  // This needs equality and hash to agree.
  std::unordered_set<Term> set{d_x, a, b, d_y};
  EXPECT_EQ(set.size(), 2u);
  Sort s(d_bv8.type());
  EXPECT_EQ(s, d_bv8);
  EXPECT_EQ(std::hash<Sort>()(s), std::hash<Sort>()(d_bv8));
  EXPECT_NE(d_bv8, d_bool);
}

// Checks a full matrix. Each row names the predicates that must hold for its term, and the others
// in the common list must be false for it.
TEST_F(TermTest, Predicates) {
  Sort bv1 = d_tm.mk_bv_sort(1);
  struct Case {
    const char *name;
    Term term;
    // Pointers to const member functions, so that a row's expectation can be compared with the
    // entries of the common list.
    std::vector<bool (Term::*)() const> holds;
  };
  // In width 8 the special bit-vector values are distinct: 0, 1, 255, 128 for the signed minimum
  // and 127 for the signed maximum. In width 1 they overlap: bit 1 is one, all ones and the
  // minimum -1, while bit 0 is zero and also the maximum. The last row has an empty list, since an
  // operator term satisfies none of the predicates.
  std::vector<Case> cases = {
      {"true", d_tm.mk_true(), {&Term::is_value, &Term::is_true}},
      {"false", d_tm.mk_false(), {&Term::is_value, &Term::is_false}},
      {"bv zero",
       d_tm.mk_bv_zero(d_bv8),
       {&Term::is_value, &Term::is_bv_value_zero}},
      {"bv one",
       d_tm.mk_bv_one(d_bv8),
       {&Term::is_value, &Term::is_bv_value_one}},
      {"bv ones",
       d_tm.mk_bv_ones(d_bv8),
       {&Term::is_value, &Term::is_bv_value_ones}},
      {"bv min",
       d_tm.mk_bv_min_signed(d_bv8),
       {&Term::is_value, &Term::is_bv_value_min_signed}},
      {"bv max",
       d_tm.mk_bv_max_signed(d_bv8),
       {&Term::is_value, &Term::is_bv_value_max_signed}},
      // In width 1 the same value is several special values at once.
      {"bv1 one",
       d_tm.mk_bv_one(bv1),
       {&Term::is_value, &Term::is_bv_value_one, &Term::is_bv_value_ones,
        &Term::is_bv_value_min_signed}},
      {"bv1 zero",
       d_tm.mk_bv_zero(bv1),
       {&Term::is_value, &Term::is_bv_value_zero,
        &Term::is_bv_value_max_signed}},
      {"fp +0",
       d_tm.mk_fp_pos_zero(d_fp32),
       {&Term::is_value, &Term::is_fp_value_pos_zero}},
      {"fp -0",
       d_tm.mk_fp_neg_zero(d_fp32),
       {&Term::is_value, &Term::is_fp_value_neg_zero}},
      {"fp +inf",
       d_tm.mk_fp_pos_inf(d_fp32),
       {&Term::is_value, &Term::is_fp_value_pos_inf}},
      {"fp -inf",
       d_tm.mk_fp_neg_inf(d_fp32),
       {&Term::is_value, &Term::is_fp_value_neg_inf}},
      {"fp nan",
       d_tm.mk_fp_nan(d_fp32),
       {&Term::is_value, &Term::is_fp_value_nan}},
      {"rne",
       d_tm.mk_rm_value(RoundingMode::RNE),
       {&Term::is_value, &Term::is_rm_value_rne}},
      {"rna",
       d_tm.mk_rm_value(RoundingMode::RNA),
       {&Term::is_value, &Term::is_rm_value_rna}},
      {"rtn",
       d_tm.mk_rm_value(RoundingMode::RTN),
       {&Term::is_value, &Term::is_rm_value_rtn}},
      {"rtp",
       d_tm.mk_rm_value(RoundingMode::RTP),
       {&Term::is_value, &Term::is_rm_value_rtp}},
      {"rtz",
       d_tm.mk_rm_value(RoundingMode::RTZ),
       {&Term::is_value, &Term::is_rm_value_rtz}},
      {"bool const", d_tm.mk_const(d_bool), {&Term::is_const}},
      {"bv var", d_tm.mk_var(d_bv8), {&Term::is_variable}},
      {"fp const", d_tm.mk_const(d_fp32), {&Term::is_const}},
      {"operator", d_tm.mk_term(Kind::BV_NOT, {d_x}), {}},
  };
  // A new predicate has to be added here to be checked. Naming it in a row alone has no effect,
  // because the loop below calls just the entries of this list.
  std::vector<bool (Term::*)() const> all = {
      &Term::is_const,
      &Term::is_variable,
      &Term::is_value,
      &Term::is_true,
      &Term::is_false,
      &Term::is_bv_value_zero,
      &Term::is_bv_value_one,
      &Term::is_bv_value_ones,
      &Term::is_bv_value_min_signed,
      &Term::is_bv_value_max_signed,
      &Term::is_fp_value_pos_zero,
      &Term::is_fp_value_neg_zero,
      &Term::is_fp_value_pos_inf,
      &Term::is_fp_value_neg_inf,
      &Term::is_fp_value_nan,
      &Term::is_rm_value_rna,
      &Term::is_rm_value_rne,
      &Term::is_rm_value_rtn,
      &Term::is_rm_value_rtp,
      &Term::is_rm_value_rtz,
  };
  for (const Case &c : cases) {
    for (size_t i = 0; i < all.size(); ++i) {
      // Absence from the row means false is expected, so a predicate that wrongly accepts a
      // foreign term is caught too.
      bool expected =
          std::find(c.holds.begin(), c.holds.end(), all[i]) != c.holds.end();
      // The number printed on failure is the position in the list above, counted from 0 for
      // is_const.
      EXPECT_EQ((c.term.*all[i])(), expected) << c.name << ", predicate " << i;
    }
  }
}

TEST_F(TermTest, StringValues) {
  Term ten = d_tm.mk_bv_value_uint64(d_bv8, 10);
  // Without an argument the base is 2, hence the same text as the next line.
  EXPECT_EQ(ten.value<std::string>(), "00001010");
  EXPECT_EQ(ten.value<std::string>(2), "00001010");
  // Binary output is padded to the width of the sort, but decimal and hexadecimal output carry no
  // leading zeros: 10 in 8 bits gives "10" and "a", not "0a".
  EXPECT_EQ(ten.value<std::string>(10), "10");
  EXPECT_EQ(ten.value<std::string>(16), "a");
  // Twelve one bits make three hexadecimal digits, 12 / 4 = 3.
  EXPECT_EQ(d_tm.mk_bv_ones(d_tm.mk_bv_sort(12)).value<std::string>(16), "fff");
  EXPECT_EQ(error_of([&] { ten.value<std::string>(3); }),
            check_msg(s_value_str_sig, std::string(s_base_detail) + "3'"));
  // The base is not looked at for Booleans.
  EXPECT_EQ(d_tm.mk_true().value<std::string>(3), "true");
  EXPECT_EQ(d_tm.mk_false().value<std::string>(), "false");
  // Rounding modes give their public name, whatever the internal number.
  EXPECT_EQ(d_tm.mk_rm_value(RoundingMode::RNE).value<std::string>(), "RNE");
  EXPECT_EQ(d_tm.mk_rm_value(RoundingMode::RTZ).value<std::string>(16), "RTZ");
  // Floating-point values give their IEEE bit pattern in binary, whatever
  // the base; NaN is the quiet NaN.
  Term one = d_tm.mk_fp_value(d_tm.mk_bv_zero(d_tm.mk_bv_sort(1)),
                              d_tm.mk_bv_value(d_bv8, "01111111"),
                              d_tm.mk_bv_zero(d_tm.mk_bv_sort(23)));
  // Sign 0, exponent 127 and a zero fraction encode 1.0. The 1 + 8 + 23 characters are joined
  // without separators.
  EXPECT_EQ(one.value<std::string>(16),
            "0"
            "01111111"
            "00000000000000000000000");
  // The top fraction bit is set; with a zero fraction the same exponent of all ones would be an
  // infinity.
  EXPECT_EQ(d_tm.mk_fp_nan(d_fp32).value<std::string>(),
            "0"
            "11111111"
            "10000000000000000000000");
  // The two rows reach different checks. A constant fails for not being a value, while the
  // uninterpreted value gets past that and fails because its sort has no string conversion.
  expect_bad_calls({
      {"not a value", [&] { d_x.value<std::string>(); },
       check_msg(s_value_str_sig, "expected value term")},
      {"uninterpreted sort",
       [&] {
         // Values of uninterpreted sorts exist only inside the solver.
         Term(d_tm.nm().mk_value(d_tm.mk_uninterpreted_sort("U").type(), "u"))
             .value<std::string>();
       },
       check_msg(s_value_str_sig, "unsupported type encountered")},
  });
}

TEST_F(TermTest, OtherValues) {
  EXPECT_TRUE(d_tm.mk_true().value<bool>());
  // The base argument is accepted for a Boolean and does not affect the result.
  EXPECT_FALSE(d_tm.mk_false().value<bool>(16));
  for (RoundingMode rm :
       {RoundingMode::RNE, RoundingMode::RNA, RoundingMode::RTN,
        RoundingMode::RTP, RoundingMode::RTZ}) {
    // Round trip through the public enumeration: the mode read back must equal the mode the value
    // was made from.
    EXPECT_EQ(d_tm.mk_rm_value(rm).value<RoundingMode>(), rm);
  }
  // The exponent field 01111111 is 127, which equals the bias for 8 exponent bits, so the encoded
  // number is 1.0.
  Term one = d_tm.mk_fp_value(d_tm.mk_bv_zero(d_tm.mk_bv_sort(1)),
                              d_tm.mk_bv_value(d_bv8, "01111111"),
                              d_tm.mk_bv_zero(d_tm.mk_bv_sort(23)));
  // The tuple holds sign, exponent and stored fraction, without the hidden bit. In the default
  // binary base each part keeps its full width, which is why 23 zeros are expected.
  EXPECT_EQ(one.value<FpTuple>(),
            FpTuple("0", "01111111", std::string(23, '0')));
  // Each part is converted on its own: 01111111 becomes 127 in decimal and 7f in hexadecimal, and
  // the zero fraction shrinks to a single digit.
  EXPECT_EQ(one.value<FpTuple>(10), FpTuple("0", "127", "0"));
  EXPECT_EQ(one.value<FpTuple>(16), FpTuple("0", "7f", "0"));
  // Negative infinity has sign 1, an exponent of all ones, 255 or ff, and a zero fraction.
  EXPECT_EQ(d_tm.mk_fp_neg_inf(d_fp32).value<FpTuple>(16),
            FpTuple("1", "ff", "0"));
  EXPECT_EQ(one.fp_value_to_real_str(), "1.0");
  Term bits = d_tm.mk_bv_value(d_tm.mk_bv_sort(32), "3f400000", 16);
  Term three_quarters = d_tm.mk_term(Kind::FP_TO_FP_FROM_BV, {bits}, {8, 24});
  (void)three_quarters;  // an operator term, not a value
  // Has the same exponent size as d_fp32 but a wider significand, and serves the row below where
  // the real-number conversion refuses the format.
  Sort fp_wide = d_tm.mk_fp_sort(8, 64);
  // Messages depend on which requirement fails. Reading a tuple from a floating-point constant
  // complains about a missing value, and from a bit-vector value about the sort. The Boolean and
  // rounding-mode readers use one message for both situations.
  expect_bad_calls({
      {"bool of bv", [&] { d_x.value<bool>(); },
       check_msg(s_value_bool_sig, "expected boolean value")},
      {"bool of bool const", [&] { d_tm.mk_const(d_bool).value<bool>(); },
       check_msg(s_value_bool_sig, "expected boolean value")},
      {"rm of rm const", [&] { d_tm.mk_const(d_rm).value<RoundingMode>(); },
       check_msg(s_value_rm_sig, "expected rounding-mode value")},
      {"rm of bv value", [&] { d_tm.mk_bv_zero(d_bv8).value<RoundingMode>(); },
       check_msg(s_value_rm_sig, "expected rounding-mode value")},
      {"tuple of fp const", [&] { d_tm.mk_const(d_fp32).value<FpTuple>(); },
       check_msg(s_value_tuple_sig, "expected value term")},
      {"tuple of bv value", [&] { d_tm.mk_bv_zero(d_bv8).value<FpTuple>(); },
       check_msg(s_value_tuple_sig, "expected floating-point term")},
      {"tuple base", [&] { one.value<FpTuple>(8); },
       check_msg(s_value_tuple_sig, std::string(s_base_detail) + "8'")},
      {"to_real of const",
       [&] { d_tm.mk_const(d_fp32).fp_value_to_real_str(); },
       check_msg("std::string orvane::Term::fp_value_to_real_str() const",
                 "expected floating-point value term")},
      {"to_real of wide format",
       [&] { d_tm.mk_fp_pos_zero(fp_wide).fp_value_to_real_str(); },
       check_msg("std::string orvane::Term::fp_value_to_real_str() const",
                 "unsupported floating-point format for to_real string "
                 "conversion")},
  });
}

// Covers the printed form, which follows SMT-LIB notation, in contrast to the bare digits that
// value() returns.
TEST_F(TermTest, StrChecksTheBase) {
  Term ten = d_tm.mk_bv_value_uint64(d_bv8, 10);
  EXPECT_EQ(ten.str(), "#b00001010");
  // Padded to the width of the sort, 8 / 4 = 2 digits, whereas value<std::string>(16) gives "a"
  // for the same term.
  EXPECT_EQ(ten.str(16), "#x0a");
  // The parameter is a uint8_t, so the chosen numbers must fit in it: 258, for example, would wrap
  // to the accepted base 2. Zero is rejected as well and does not select a default.
  for (int base : {0, 3, 8, 17}) {
    EXPECT_EQ(error_of([&] { ten.str(base); }),
              check_msg(s_str_sig,
                        "invalid bit-vector output number format, expected "
                        "'2', '10' or '16'"))
        << base;
  }
}

TEST_F(TermTest, SortQueries) {
  // Index and element sorts differ, so mixing up the two accessors would be noticed.
  Sort arr = d_tm.mk_array_sort(d_bv8, d_fp32);
  // The domain sorts differ from each other and from the codomain, which makes their order
  // checkable. The arity counts the domain alone, 2 here.
  Sort fun = d_tm.mk_fun_sort({d_bv8, d_bool}, d_fp32);
  Sort u = d_tm.mk_uninterpreted_sort();
  Sort un = d_tm.mk_uninterpreted_sort("U");
  EXPECT_EQ(d_bv8.bv_size(), 8u);
  EXPECT_EQ(d_fp32.fp_exp_size(), 8u);
  EXPECT_EQ(d_fp32.fp_sig_size(), 24u);
  EXPECT_EQ(arr.array_index(), d_bv8);
  EXPECT_EQ(arr.array_element(), d_fp32);
  EXPECT_EQ(fun.fun_domain(), (std::vector<Sort>{d_bv8, d_bool}));
  EXPECT_EQ(fun.fun_codomain(), d_fp32);
  EXPECT_EQ(fun.fun_arity(), 2u);
  // The symbol is optional: a sort made without a name reports none rather than an empty string.
  EXPECT_FALSE(u.uninterpreted_symbol().has_value());
  EXPECT_EQ(un.uninterpreted_symbol(), std::optional<std::string>("U"));
  EXPECT_TRUE(arr.is_array());
  EXPECT_TRUE(fun.is_fun());
  EXPECT_TRUE(u.is_uninterpreted());
  EXPECT_TRUE(d_rm.is_rm());
  EXPECT_TRUE(d_bool.is_bool());
  EXPECT_FALSE(d_bool.is_bv());
  EXPECT_EQ(d_bv8.str(), "(_ BitVec 8)");
  // Requesting the same width again gives a sort with the same id, while a different sort has a
  // different one.
  EXPECT_EQ(d_bv8.id(), d_tm.mk_bv_sort(8).id());
  EXPECT_NE(d_bv8.id(), d_bool.id());
  std::stringstream ss;
  ss << d_fp32;
  EXPECT_EQ(ss.str(), d_fp32.str());

  // These sorts are valid but of the wrong kind, so the message names the kind that was expected.
  // Function and array queries are also tried on each other's sorts, not just on simple ones.
  expect_bad_calls({
      {"bv_size", [&] { d_bool.bv_size(); },
       check_msg("uint64_t orvane::Sort::bv_size() const",
                 "expected bit-vector sort")},
      {"fp_exp_size", [&] { d_bv8.fp_exp_size(); },
       check_msg("uint64_t orvane::Sort::fp_exp_size() const",
                 "expected floating-point sort")},
      {"fp_sig_size", [&] { d_bv8.fp_sig_size(); },
       check_msg("uint64_t orvane::Sort::fp_sig_size() const",
                 "expected floating-point sort")},
      {"array_index", [&] { d_bv8.array_index(); },
       check_msg("orvane::Sort orvane::Sort::array_index() const",
                 "expected array sort")},
      {"array_element", [&] { fun.array_element(); },
       check_msg("orvane::Sort orvane::Sort::array_element() const",
                 "expected array sort")},
      {"fun_domain", [&] { arr.fun_domain(); },
       check_msg("std::vector<orvane::Sort> orvane::Sort::fun_domain() const",
                 "expected function sort")},
      {"fun_codomain", [&] { arr.fun_codomain(); },
       check_msg("orvane::Sort orvane::Sort::fun_codomain() const",
                 "expected function sort")},
      {"fun_arity", [&] { u.fun_arity(); },
       check_msg("size_t orvane::Sort::fun_arity() const",
                 "expected function sort")},
      {"uninterpreted_symbol", [&] { d_bv8.uninterpreted_symbol(); },
       check_msg("std::optional<std::__cxx11::basic_string<char> > "
                 "orvane::Sort::uninterpreted_symbol() const",
                 "expected uninterpreted sort")},
  });
}

// Conversions between public handles and internal objects must keep length, order and duplicates;
// d_x appears twice for that reason.
TEST_F(TermTest, VectorConversions) {
  std::vector<Term> terms{d_x, d_y, d_x};
  std::vector<vexa::Node> nodes = Term::term_vector_to_nodes(terms);
  // The size is asserted first because the following lines index into the vector.
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(nodes[0], d_x.node());
  EXPECT_EQ(nodes[2], d_x.node());
  EXPECT_EQ(Term::node_vector_to_terms(nodes), terms);
  // A null node is allowed in this direction and becomes a null term at the same position. The
  // conversion from sorts to internal types, by contrast, rejects a null element.
  EXPECT_EQ(Term::node_vector_to_terms({vexa::Node(), d_y.node()}),
            (std::vector<Term>{Term(), d_y}));
  std::vector<vexa::Type> types = Sort::sort_vector_to_types({d_bv8, d_bool});
  ASSERT_EQ(types.size(), 2u);
  EXPECT_EQ(types[0], d_bv8.type());
  EXPECT_EQ(types[1], d_bool.type());
}

}  // namespace
}  // namespace orvane
