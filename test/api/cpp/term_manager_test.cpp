/*
 * Checks how the term manager makes sorts, bit-vector and floating-point values, constants,
 * variables and constant arrays, and how it refuses bad arguments. Valid calls are compared with
 * the same object made another way, with its text form or with numbers computed in the test. Bad
 * calls go into tables that pair a lambda with the message it must raise, and many of them break
 * several rules at once, so that the message also fixes the order of the checks. A second manager
 * supplies sorts and terms that look the same but belong elsewhere. Two side effects are watched
 * too: the node manager pointer of the floating-point code is null afterwards, and refused calls
 * add no nodes.
 */
#include "orvane/term_manager.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>

#include "api_test_utils.h"
#include "node/node.h"
#include "node/node_manager.h"
#include "solver/fp/symfpu_nm.h"

namespace orvane {
namespace {

using test::BadCall;
using test::check_msg;
using test::error_of;
using test::expect_bad_calls;

// Ends in an open quote: a test appends the base and the closing quote, as in s_base_detail +
// "8'". The wording and spacing are those expected of the message, so they change only together
// with it.
const std::string s_base_detail =
    "invalid base for string representations of values (must be 2 for "
    "binary, 10 for decimalor 16 for hexadecimal), is '";

class TermManagerTest : public ::testing::Test {
 protected:
  // Both managers are declared before the sorts, since the initialisers below call them in
  // declaration order and the sorts have to be destroyed first.
  TermManager d_tm;
  TermManager d_other;
  Sort d_bool = d_tm.mk_bool_sort();
  Sort d_bv1 = d_tm.mk_bv_sort(1);
  Sort d_bv2 = d_tm.mk_bv_sort(2);
  Sort d_bv8 = d_tm.mk_bv_sort(8);
  Sort d_bv64 = d_tm.mk_bv_sort(64);
  Sort d_fp32 = d_tm.mk_fp_sort(8, 24);
  Sort d_rm = d_tm.mk_rm_sort();
  // The foreign sorts repeat the width of d_bv8 and the format of d_fp32, so a call that is given
  // one of them differs from a good call by the manager alone.
  Sort d_obv8 = d_other.mk_bv_sort(8);
  Sort d_ofp32 = d_other.mk_fp_sort(8, 24);
};

TEST_F(TermManagerTest, SortsAreSharedExceptUninterpreted) {
  EXPECT_EQ(d_tm.mk_bool_sort(), d_bool);
  EXPECT_EQ(d_tm.mk_rm_sort(), d_rm);
  EXPECT_EQ(d_tm.mk_bv_sort(8), d_bv8);
  EXPECT_EQ(d_tm.mk_fp_sort(8, 24), d_fp32);
  EXPECT_EQ(d_tm.mk_array_sort(d_bv8, d_bool),
            d_tm.mk_array_sort(d_bv8, d_bool));
  EXPECT_EQ(d_tm.mk_fun_sort({d_bv8}, d_bool),
            d_tm.mk_fun_sort({d_bv8}, d_bool));
  // The symbol does not identify an uninterpreted sort: two calls with "U" give two distinct
  // sorts, while the structural sorts above are equal whenever their parts are.
  EXPECT_NE(d_tm.mk_uninterpreted_sort("U"), d_tm.mk_uninterpreted_sort("U"));
  EXPECT_NE(d_bv8, d_obv8);
  // Widths up to the largest a value can hold (INT_MAX limbs of 64 bits,
  // halved for products); the exponent limit is exact.
  EXPECT_EQ(d_tm.mk_bv_sort(68719476704u).bv_size(), 68719476704u);
  // 62 exponent bits are the last accepted size; BadSortCalls shows 63 being refused.
  EXPECT_EQ(d_tm.mk_fp_sort(62, 2).fp_exp_size(), 62u);
  EXPECT_EQ(d_tm.mk_fp_sort(2, 1000).fp_sig_size(), 1000u);
  // Any sort but an array as index, any sort as element.
  Sort fun = d_tm.mk_fun_sort({d_bv8, d_fp32}, d_tm.mk_uninterpreted_sort());
  // Nests an array as the element of an array and a function sort as the inner element. The ban on
  // arrays concerns only the index position, and the next checks use a function sort as index and
  // an array as a domain sort.
  Sort arr = d_tm.mk_array_sort(d_bv8, d_tm.mk_array_sort(d_fp32, fun));
  EXPECT_TRUE(arr.array_element().is_array());
  EXPECT_TRUE(d_tm.mk_array_sort(fun, d_bv8).is_array());
  EXPECT_TRUE(d_tm.mk_fun_sort({arr, fun}, fun).is_fun());
}

TEST_F(TermManagerTest, BadSortCalls) {
  const std::string fp_sig =
      "orvane::Sort orvane::TermManager::mk_fp_sort(uint64_t, uint64_t)";
  const std::string arr_sig =
      "orvane::Sort orvane::TermManager::mk_array_sort(const orvane::Sort&, "
      "const orvane::Sort&)";
  const std::string fun_sig =
      "orvane::Sort orvane::TermManager::mk_fun_sort(const "
      "std::vector<orvane::Sort>&, const orvane::Sort&)";
  // Serves as a good index sort where the element is null and as the forbidden index sort in the
  // case after it.
  Sort arr = d_tm.mk_array_sort(d_bv8, d_bv8);
  // The bit-vector limit is 2147483647 * 64 / 2 = 68719476704, and one more is refused. Cases with
  // two faults fix the order: exponent before significand, null sorts before an array index, an
  // array index before a foreign element, and arity before a null codomain. A null codomain is in
  // turn reported before a null domain sort.
  expect_bad_calls({
      {"bv 0", [&] { d_tm.mk_bv_sort(0); },
       check_msg("orvane::Sort orvane::TermManager::mk_bv_sort(uint64_t)",
                 "argument 'size' must be > 0")},
      {"bv max + 1", [&] { d_tm.mk_bv_sort(68719476705u); },
       check_msg("orvane::Sort orvane::TermManager::mk_bv_sort(uint64_t)",
                 "expected bit-vector size <= 68719476704, got "
                 "'68719476705'")},
      {"bv uint64 max", [&] { d_tm.mk_bv_sort(UINT64_MAX); },
       check_msg("orvane::Sort orvane::TermManager::mk_bv_sort(uint64_t)",
                 "expected bit-vector size <= 68719476704, got "
                 "'18446744073709551615'")},
      {"fp exp 1", [&] { d_tm.mk_fp_sort(1, 24); },
       check_msg(fp_sig, "argument 'exp_size' must be > 1")},
      {"fp exp 1 sig 1", [&] { d_tm.mk_fp_sort(1, 1); },
       check_msg(fp_sig, "argument 'exp_size' must be > 1")},
      {"fp sig 1", [&] { d_tm.mk_fp_sort(8, 1); },
       check_msg(fp_sig, "argument 'sig_size' must be > 1")},
      {"fp exp 63", [&] { d_tm.mk_fp_sort(63, 2); },
       check_msg(fp_sig,
                 "expected floating-point exponent size <= 62, got '63'")},
      {"fp exp max", [&] { d_tm.mk_fp_sort(UINT64_MAX, 2); },
       check_msg(fp_sig,
                 "expected floating-point exponent size <= 62, got "
                 "'18446744073709551615'")},
      // A significand MPFR could not allocate is refused, not an abort.
      {"fp sig max", [&] { d_tm.mk_fp_sort(2, UINT64_MAX); },
       check_msg(fp_sig,
                 "expected floating-point significand size <= 2147483647, "
                 "got '18446744073709551615'")},
      {"array null index", [&] { d_tm.mk_array_sort(Sort(), Sort()); },
       check_msg(arr_sig, "expected non-null sort")},
      {"array null element", [&] { d_tm.mk_array_sort(arr, Sort()); },
       check_msg(arr_sig, "expected non-null sort")},
      {"array array index", [&] { d_tm.mk_array_sort(arr, d_obv8); },
       check_msg(arr_sig, "array sorts not supported as index sort of array")},
      {"array foreign index", [&] { d_tm.mk_array_sort(d_obv8, d_bv8); },
       check_msg(arr_sig, "mismatching term manager for index sort")},
      {"array foreign element", [&] { d_tm.mk_array_sort(d_bv8, d_obv8); },
       check_msg(arr_sig, "mismatching term manager for element sort")},
      {"fun empty domain", [&] { d_tm.mk_fun_sort({}, Sort()); },
       check_msg(fun_sig, "function arity must be > 0")},
      {"fun null codomain", [&] { d_tm.mk_fun_sort({Sort()}, Sort()); },
       check_msg(fun_sig, "expected non-null sort")},
      {"fun null domain sort",
       [&] {
         // The null domain sort is found while the vector is converted, so the message names that
         // helper and not mk_fun_sort. The codomain is foreign as well, but that is looked at
         // later.
         d_tm.mk_fun_sort({d_bv8, Sort()}, d_obv8);
       },
       check_msg("static std::vector<vexa::Type> "
                 "orvane::Sort::sort_vector_to_types(const "
                 "std::vector<orvane::Sort>&)",
                 "expected non-null sort")},
      {"fun foreign domain sort",
       [&] {
         // The index in the message counts from 0, so the third sort is number 2. The codomain is
         // foreign too, which shows that the domain is checked first.
         d_tm.mk_fun_sort({d_bv8, d_bool, d_obv8}, d_obv8);
       },
       check_msg(fun_sig,
                 "mismatching term manager for domain sort at index 2")},
      {"fun foreign codomain", [&] { d_tm.mk_fun_sort({d_bv8}, d_obv8); },
       check_msg(fun_sig, "mismatching term manager for codomain sort")},
      {"uninterpreted null C string",
       [&] { d_tm.mk_uninterpreted_sort(static_cast<const char *>(nullptr)); },
       check_msg(
           "orvane::Sort orvane::TermManager::mk_uninterpreted_sort(const "
           "char*)",
           "argument 'symbol' must not be a null pointer")},
  });
}

TEST_F(TermManagerTest, BitVectorValues) {
  struct Case {
    Sort sort;
    std::string value;
    uint8_t base;
    std::string bits;
  };
  // Decimal text may be anything from the signed minimum to the unsigned maximum, here -128 to
  // 255. Leading zeros do not count towards the width: fourteen hexadecimal digits fit into 8 bits
  // when the value is ff. Short strings are padded with zeros on the left.
  std::vector<Case> cases = {
      {d_bv8, "255", 10, "11111111"},
      {d_bv8, "-128", 10, "10000000"},
      {d_bv8, "-1", 10, "11111111"},
      {d_bv8, "-0", 10, "00000000"},
      {d_bv8, "1A", 16, "00011010"},
      {d_bv8, "1a", 16, "00011010"},
      {d_bv8, "000000000000ff", 16, "11111111"},
      {d_bv2, "0001", 2, "01"},
      {d_bv1, "1", 2, "1"},
      {d_bv8, "101", 2, "00000101"},
  };
  for (const Case &c : cases) {
    Term t = d_tm.mk_bv_value(c.sort, c.value, c.base);
    // Without an argument the text form is binary with one digit per bit of the sort, leading
    // zeros included.
    EXPECT_EQ(t.value<std::string>(), c.bits) << c.value;
    // Making the same value twice must give equal terms; the comparisons in the other tests rest
    // on this.
    EXPECT_EQ(t, d_tm.mk_bv_value(c.sort, c.value, c.base));
  }
  // Leaving out the base means binary: "101" is 5, not one hundred and one.
  EXPECT_EQ(d_tm.mk_bv_value(d_bv8, "101"), d_tm.mk_bv_value_uint64(d_bv8, 5));
  // 65 bits no longer fit one 64-bit word. The -1 has to set the top bit as well, and a 1 followed
  // by 64 zeros is the signed minimum of this width.
  Sort bv65 = d_tm.mk_bv_sort(65);
  EXPECT_EQ(d_tm.mk_bv_value(bv65, "-1", 10), d_tm.mk_bv_ones(bv65));
  EXPECT_EQ(d_tm.mk_bv_value(bv65, "1" + std::string(64, '0'), 2),
            d_tm.mk_bv_min_signed(bv65));
  // 200 lies above the signed maximum 127 but is accepted, because it fits as an unsigned number:
  // 128 + 64 + 8 gives 11001000.
  EXPECT_EQ(d_tm.mk_bv_value_int64(d_bv8, 200).value<std::string>(),
            "11001000");
  EXPECT_EQ(d_tm.mk_bv_value_int64(d_bv8, -1), d_tm.mk_bv_ones(d_bv8));
  EXPECT_EQ(d_tm.mk_bv_value_int64(d_bv8, -128), d_tm.mk_bv_min_signed(d_bv8));
  // INT64_MIN has no positive counterpart in int64_t, so a conversion that negated the argument
  // first would overflow here.
  EXPECT_EQ(d_tm.mk_bv_value_int64(d_bv64, INT64_MIN),
            d_tm.mk_bv_min_signed(d_bv64));
  EXPECT_EQ(d_tm.mk_bv_value_uint64(d_bv64, UINT64_MAX),
            d_tm.mk_bv_ones(d_bv64));
  EXPECT_EQ(d_tm.mk_bv_value_uint64(d_bv1, 1), d_tm.mk_bv_one(d_bv1));
  EXPECT_EQ(d_tm.mk_bv_max_signed(d_bv8).value<std::string>(), "01111111");
  EXPECT_EQ(d_tm.mk_bv_min_signed(d_bv8).value<std::string>(), "10000000");
  EXPECT_EQ(d_tm.mk_bv_ones(d_bv8).value<std::string>(), "11111111");
  EXPECT_EQ(d_tm.mk_bv_one(d_bv8).value<std::string>(), "00000001");
  EXPECT_EQ(d_tm.mk_bv_zero(d_bv8).value<std::string>(), "00000000");
}

TEST_F(TermManagerTest, BadBitVectorValueCalls) {
  const std::string sig =
      "orvane::Term orvane::TermManager::mk_bv_value(const orvane::Sort&, "
      "const std::string&, uint8_t)";
  const std::string u64_sig =
      "orvane::Term orvane::TermManager::mk_bv_value_uint64(const "
      "orvane::Sort&, uint64_t)";
  const std::string i64_sig =
      "orvane::Term orvane::TermManager::mk_bv_value_int64(const "
      "orvane::Sort&, int64_t)";
  // The text is checked against the base before its size. A minus is allowed only in decimal and
  // needs digits after it; a plus, blanks and prefixes such as #b or 0x are refused. The size
  // cases lie just outside the range: 256 and -129 for 8 bits, nine binary digits, hexadecimal
  // 100, which is 256, and 2^64 for 64 bits.
  std::vector<BadCall> calls = {
      {"null", [&] { d_tm.mk_bv_value(Sort(), "1", 2); },
       check_msg(sig, "expected non-null sort")},
      {"bool", [&] { d_tm.mk_bv_value(d_bool, "1", 2); },
       check_msg(sig, "expected bit-vector sort")},
      // The empty string is reported before the base.
      {"empty", [&] { d_tm.mk_bv_value(d_bv8, "", 7); },
       check_msg(sig, "argument 'value' must not be an empty string")},
      {"base 8", [&] { d_tm.mk_bv_value(d_bv8, "12", 8); },
       check_msg(sig, s_base_detail + "8'")},
      {"binary", [&] { d_tm.mk_bv_value(d_bv8, "102", 2); },
       check_msg(sig, "invalid binary string")},
      {"binary sign", [&] { d_tm.mk_bv_value(d_bv8, "-1", 2); },
       check_msg(sig, "invalid binary string")},
      {"binary prefix", [&] { d_tm.mk_bv_value(d_bv8, "#b1", 2); },
       check_msg(sig, "invalid binary string")},
      {"decimal sign alone", [&] { d_tm.mk_bv_value(d_bv8, "-", 10); },
       check_msg(sig, "invalid decimal string")},
      {"decimal plus", [&] { d_tm.mk_bv_value(d_bv8, "+1", 10); },
       check_msg(sig, "invalid decimal string")},
      {"decimal blank", [&] { d_tm.mk_bv_value(d_bv8, " 1", 10); },
       check_msg(sig, "invalid decimal string")},
      {"hex prefix", [&] { d_tm.mk_bv_value(d_bv8, "0x1a", 16); },
       check_msg(sig, "invalid hexadecimal string")},
      {"hex sign", [&] { d_tm.mk_bv_value(d_bv8, "-1", 16); },
       check_msg(sig, "invalid hexadecimal string")},
      {"256", [&] { d_tm.mk_bv_value(d_bv8, "256", 10); },
       check_msg(sig,
                 "value '256' does not fit into a bit-vector of size '8'")},
      {"-129", [&] { d_tm.mk_bv_value(d_bv8, "-129", 10); },
       check_msg(sig,
                 "value '-129' does not fit into a bit-vector of size '8'")},
      {"binary 9 bits", [&] { d_tm.mk_bv_value(d_bv8, "100000000", 2); },
       check_msg(
           sig,
           "value '100000000' does not fit into a bit-vector of size '8'")},
      {"hex 100", [&] { d_tm.mk_bv_value(d_bv8, "100", 16); },
       check_msg(sig,
                 "value '100' does not fit into a bit-vector of size '8'")},
      {"huge decimal",
       [&] { d_tm.mk_bv_value(d_bv64, "18446744073709551616", 10); },
       check_msg(sig,
                 "value '18446744073709551616' does not fit into a bit-vector "
                 "of size '64'")},
      {"foreign", [&] { d_tm.mk_bv_value(d_obv8, "1", 2); },
       check_msg(sig, "mismatching term manager for bit-vector sort")},
      {"u64 null", [&] { d_tm.mk_bv_value_uint64(Sort(), 1); },
       check_msg(u64_sig, "expected non-null sort")},
      {"u64 fp", [&] { d_tm.mk_bv_value_uint64(d_fp32, 1); },
       check_msg(u64_sig, "expected bit-vector sort")},
      {"u64 2 in bv1", [&] { d_tm.mk_bv_value_uint64(d_bv1, 2); },
       check_msg(u64_sig,
                 "value '2' does not fit into a bit-vector of size '1'")},
      {"u64 foreign", [&] { d_tm.mk_bv_value_uint64(d_obv8, 1); },
       check_msg(u64_sig, "mismatching term manager for bit-vector sort")},
      {"i64 null", [&] { d_tm.mk_bv_value_int64(Sort(), 1); },
       check_msg(i64_sig, "expected non-null sort")},
      {"i64 bool", [&] { d_tm.mk_bv_value_int64(d_bool, 1); },
       check_msg(i64_sig, "expected bit-vector sort")},
      {"i64 -129", [&] { d_tm.mk_bv_value_int64(d_bv8, -129); },
       check_msg(i64_sig,
                 "value '-129' does not fit into a bit-vector of size '8'")},
      {"i64 256", [&] { d_tm.mk_bv_value_int64(d_bv8, 256); },
       check_msg(i64_sig,
                 "value '256' does not fit into a bit-vector of size '8'")},
      {"i64 foreign", [&] { d_tm.mk_bv_value_int64(d_obv8, 1); },
       check_msg(i64_sig, "mismatching term manager for bit-vector sort")},
  };
  // Entry i must name the function at makers[i], because the expected signature is put together
  // from this text.
  const char *names[] = {"zero", "one", "ones", "min_signed", "max_signed"};
  Term (TermManager::*makers[])(const Sort &) = {
      &TermManager::mk_bv_zero, &TermManager::mk_bv_one,
      &TermManager::mk_bv_ones, &TermManager::mk_bv_min_signed,
      &TermManager::mk_bv_max_signed};
  for (size_t i = 0; i < 5; ++i) {
    // The lambdas run only after this loop, in expect_bad_calls, so they capture by value. A
    // reference to this local would dangle by then.
    auto mk = makers[i];
    std::string s = std::string("orvane::Term orvane::TermManager::mk_bv_") +
                    names[i] + "(const orvane::Sort&)";
    // The three cases per maker are a null sort, a sort of the wrong kind and a bit-vector sort of
    // the other manager, each with its own message.
    calls.push_back({names[i], [=] { (d_tm.*mk)(Sort()); },
                     check_msg(s, "expected non-null sort")});
    calls.push_back({names[i], [=] { (d_tm.*mk)(d_fp32); },
                     check_msg(s, "expected bit-vector sort")});
    calls.push_back(
        {names[i], [=] { (d_tm.*mk)(d_obv8); },
         check_msg(s, "mismatching term manager for bit-vector sort")});
  }
  // Runs the fixed cases together with the 15 added by the loop; nothing has been called before
  // this point.
  expect_bad_calls(calls);
}

/** Zero, one, all ones, minimum and maximum signed against integers
 * computed here, for every small width. */
TEST_F(TermManagerTest, SpecialBitVectorValuesAtSmallWidths) {
  // Width 1 is the corner case: the signed minimum is 1, the signed maximum is 0, and one and all
  // ones coincide.
  for (uint64_t w = 1; w <= 10; ++w) {
    Sort s = d_tm.mk_bv_sort(w);
    // Doubles as the largest unsigned value and as the mask for the width, for example 7 at width
    // 3. The shift is defined because w stays far below 64.
    uint64_t ones = (uint64_t(1) << w) - 1;
    EXPECT_EQ(d_tm.mk_bv_zero(s), d_tm.mk_bv_value_uint64(s, 0));
    EXPECT_EQ(d_tm.mk_bv_one(s), d_tm.mk_bv_value_uint64(s, 1));
    EXPECT_EQ(d_tm.mk_bv_ones(s), d_tm.mk_bv_value_uint64(s, ones));
    // Only the sign bit is set, so at width 8 this is 128; the maximum below is all ones shifted
    // right once, 127.
    EXPECT_EQ(d_tm.mk_bv_min_signed(s),
              d_tm.mk_bv_value_uint64(s, uint64_t(1) << (w - 1)));
    EXPECT_EQ(d_tm.mk_bv_max_signed(s), d_tm.mk_bv_value_uint64(s, ones >> 1));
    // Every signed and unsigned number of the width, and their text forms.
    for (int64_t v = -(int64_t(1) << (w - 1)); v <= int64_t(ones); ++v) {
      // Cuts the two's complement pattern down to the width: at width 3, -3 becomes 5. The loop
      // there runs from -4 to 7, so -1 and 7 both arrive at the bits 111 and must give the same
      // term.
      uint64_t bits = static_cast<uint64_t>(v) & ones;
      Term t = d_tm.mk_bv_value_int64(s, v);
      EXPECT_EQ(t, d_tm.mk_bv_value_uint64(s, bits));
      EXPECT_EQ(t, d_tm.mk_bv_value(s, std::to_string(v), 10));
      // The decimal text form is unsigned, so a value made from -1 at width 3 reads back as 7 and
      // not as it was written.
      EXPECT_EQ(t.value<std::string>(10), std::to_string(bits));
    }
  }
}

TEST_F(TermManagerTest, FloatingPointValues) {
  // The exponent 01111111 is 127, the bias of this format, and with a zero significand the number
  // is 1.0. The significand field has 23 bits and the hidden bit makes it 24, which is why the
  // sort is the (8, 24) format.
  Term one = d_tm.mk_fp_value(d_tm.mk_bv_zero(d_bv1),
                              d_tm.mk_bv_value(d_bv8, "01111111"),
                              d_tm.mk_bv_zero(d_tm.mk_bv_sort(23)));
  EXPECT_EQ(one.sort(), d_fp32);
  EXPECT_EQ(one.fp_value_to_real_str(), "1.0");
  // Conversion from text under a rounding mode has to reach the same term as assembling the three
  // fields; 1 is exact, so the mode does not affect it.
  EXPECT_EQ(one,
            d_tm.mk_fp_value(d_fp32, d_tm.mk_rm_value(RoundingMode::RNE), "1"));
  EXPECT_TRUE(d_tm.mk_fp_pos_zero(d_fp32).is_fp_value_pos_zero());
  EXPECT_TRUE(d_tm.mk_fp_neg_zero(d_fp32).is_fp_value_neg_zero());
  EXPECT_TRUE(d_tm.mk_fp_pos_inf(d_fp32).is_fp_value_pos_inf());
  EXPECT_TRUE(d_tm.mk_fp_neg_inf(d_fp32).is_fp_value_neg_inf());
  EXPECT_TRUE(d_tm.mk_fp_nan(d_fp32).is_fp_value_nan());
  EXPECT_EQ(d_tm.mk_fp_nan(d_fp32), d_tm.mk_fp_nan(d_fp32));
  // A significand of one bit gives the format (e, 2).
  Term tiny = d_tm.mk_fp_value(d_tm.mk_bv_one(d_bv1), d_tm.mk_bv_zero(d_bv2),
                               d_tm.mk_bv_one(d_bv1));
  // The field of one bit plus the hidden bit gives a significand size of 2, the smallest that
  // mk_fp_sort accepts.
  EXPECT_EQ(tiny.sort(), d_tm.mk_fp_sort(2, 2));
  // The text joins the fields in order: sign 1, exponent 00, significand 1.
  EXPECT_EQ(tiny.value<std::string>(), "1001");
  // The sort may come from a format at the exponent limit.
  EXPECT_TRUE(d_tm.mk_fp_nan(d_tm.mk_fp_sort(62, 3)).is_fp_value_nan());
  // The thread-local node manager is put back.
  EXPECT_EQ(vexa::fp::SymFpuNM::s_nm, nullptr);
  // A number that names no rounding mode is refused by a check.
  const std::string rm_sig =
      "orvane::Term orvane::TermManager::mk_rm_value(orvane::RoundingMode)";
  // The casts produce numbers outside the named modes on both sides, and the message prints them
  // signed, so -1 does not turn into a large unsigned number.
  expect_bad_calls({
      {"rm 5", [&] { d_tm.mk_rm_value(static_cast<RoundingMode>(5)); },
       check_msg(rm_sig, "invalid rounding mode number '5'")},
      {"rm -1", [&] { d_tm.mk_rm_value(static_cast<RoundingMode>(-1)); },
       check_msg(rm_sig, "invalid rounding mode number '-1'")},
  });
  EXPECT_EQ(d_tm.mk_rm_value(RoundingMode::RNA),
            d_tm.mk_rm_value(RoundingMode::RNA));
  EXPECT_NE(d_tm.mk_rm_value(RoundingMode::RNA),
            d_tm.mk_rm_value(RoundingMode::RNE));
}

TEST_F(TermManagerTest, BadFloatingPointValueCalls) {
  const std::string sig =
      "orvane::Term orvane::TermManager::mk_fp_value(const orvane::Term&, "
      "const orvane::Term&, const orvane::Term&)";
  // The first three terms are a valid sign, exponent and significand of the (8, 24) format. Each
  // case below swaps in one or more bad parts.
  Term s0 = d_tm.mk_bv_zero(d_bv1);
  Term e8 = d_tm.mk_bv_zero(d_bv8);
  Term m23 = d_tm.mk_bv_zero(d_tm.mk_bv_sort(23));
  Term e63 = d_tm.mk_bv_zero(d_tm.mk_bv_sort(63));
  Term os0 = d_other.mk_bv_zero(d_other.mk_bv_sort(1));
  Term oe8 = d_other.mk_bv_zero(d_obv8);
  // Has the right width for an exponent but is a constant and not a value, so only the value check
  // can refuse it.
  Term x = d_tm.mk_const(d_bv8);
  // The significand may have any width that makes a legal format, so its cases are limited to
  // null, not a value and foreign. The foreign significand of 8 bits would give a legal (8, 9)
  // format, which leaves the manager as its only fault.
  std::vector<BadCall> calls = {
      {"null sign", [&] { d_tm.mk_fp_value(Term(), Term(), Term()); },
       check_msg(sig, "expected non-null term")},
      {"null exp", [&] { d_tm.mk_fp_value(s0, Term(), m23); },
       check_msg(sig, "expected non-null term")},
      {"null sig", [&] { d_tm.mk_fp_value(s0, e8, Term()); },
       check_msg(sig, "expected non-null term")},
      {"sign not value",
       [&] { d_tm.mk_fp_value(d_tm.mk_const(d_bv1), e8, m23); },
       check_msg(sig, "expected bit-vector value")},
      {"sign bool", [&] { d_tm.mk_fp_value(d_tm.mk_true(), e8, m23); },
       check_msg(sig, "expected bit-vector value")},
      {"exp not value", [&] { d_tm.mk_fp_value(s0, x, m23); },
       check_msg(sig, "expected bit-vector value")},
      // The exponent limit comes before any width check of the sign.
      {"exp 63", [&] { d_tm.mk_fp_value(e8, e63, m23); },
       check_msg(sig, "expected floating-point exponent size <= 62, got '63'")},
      {"sig not value", [&] { d_tm.mk_fp_value(s0, e8, x); },
       check_msg(sig, "expected bit-vector value")},
      {"sign 2 bits",
       [&] { d_tm.mk_fp_value(d_tm.mk_bv_zero(d_bv2), e8, m23); },
       check_msg(
           sig,
           "invalid bit-vector size for argument 'bv_sign', expected size 1")},
      {"exp 1 bit", [&] { d_tm.mk_fp_value(s0, s0, m23); },
       check_msg(sig,
                 "invalid bit-vector size for argument 'bv_exponent', expected "
                 "size > 1")},
      {"foreign sign", [&] { d_tm.mk_fp_value(os0, e8, m23); },
       check_msg(sig, "mismatching term manager for bv_sign")},
      {"foreign exp", [&] { d_tm.mk_fp_value(s0, oe8, m23); },
       check_msg(sig, "mismatching term manager for bv_exponent")},
      {"foreign sig", [&] { d_tm.mk_fp_value(s0, e8, oe8); },
       check_msg(sig, "mismatching term manager for bv_significand")},
  };
  // Kept in step with the function pointers below, since each name becomes part of the expected
  // signature.
  const char *names[] = {"pos_zero", "neg_zero", "pos_inf", "neg_inf", "nan"};
  Term (TermManager::*makers[])(const Sort &) = {
      &TermManager::mk_fp_pos_zero, &TermManager::mk_fp_neg_zero,
      &TermManager::mk_fp_pos_inf, &TermManager::mk_fp_neg_inf,
      &TermManager::mk_fp_nan};
  // A sort beyond the limit can only come from elsewhere: the node manager
  // makes it without a check.
  Sort fp63(d_tm.nm().mk_fp_type(63, 2));
  for (size_t i = 0; i < 5; ++i) {
    auto mk = makers[i];
    std::string s = std::string("orvane::Term orvane::TermManager::mk_fp_") +
                    names[i] + "(const orvane::Sort&)";
    // Each maker gets four cases, one more than the bit-vector makers: besides null, wrong kind
    // and foreign, a sort of this manager whose exponent is too large. The makers therefore have
    // to check the limit again and cannot rely on mk_fp_sort having done so.
    calls.push_back({names[i], [=] { (d_tm.*mk)(Sort()); },
                     check_msg(s, "expected non-null sort")});
    calls.push_back({names[i], [=] { (d_tm.*mk)(d_bv8); },
                     check_msg(s, "expected floating-point sort")});
    calls.push_back(
        {names[i], [=] { (d_tm.*mk)(d_ofp32); },
         check_msg(s, "mismatching term manager for floating-point sort")});
    calls.push_back({names[i], [=] { (d_tm.*mk)(fp63); },
                     check_msg(s,
                               "expected floating-point exponent size <= 62, "
                               "got sort with exponent size '63'")});
  }
  expect_bad_calls(calls);
  // The pointer must also be null after calls that ended in an exception, not just after
  // successful ones.
  EXPECT_EQ(vexa::fp::SymFpuNM::s_nm, nullptr);
}

TEST_F(TermManagerTest, ConstantsVariablesAndConstantArrays) {
  Sort fun = d_tm.mk_fun_sort({d_bv8}, d_bool);
  Sort arr = d_tm.mk_array_sort(d_bv8, d_fp32);
  // A constant is identified by its creation, not by sort and symbol: two calls with "x" give two
  // different terms. The same holds for variables, so a test that needs one constant twice has to
  // keep the term.
  EXPECT_NE(d_tm.mk_const(d_bv8, "x"), d_tm.mk_const(d_bv8, "x"));
  EXPECT_NE(d_tm.mk_var(d_bv8, "x"), d_tm.mk_var(d_bv8, "x"));
  EXPECT_TRUE(d_tm.mk_const(fun, "f").sort().is_fun());
  EXPECT_TRUE(d_tm.mk_const(arr).sort().is_array());
  EXPECT_EQ(d_tm.mk_const(d_bv8, std::string("s")).symbol()->get(), "s");
  EXPECT_FALSE(d_tm.mk_const(d_bv8, std::nullopt).symbol().has_value());
  // Empty braces mean no symbol, while a nullptr in the same place is refused in the table below.
  // A change to the overloads has to keep the two apart.
  EXPECT_FALSE(d_tm.mk_const(d_bv8, {}).symbol().has_value());
  EXPECT_EQ(d_tm.mk_var(d_bv8, "v").symbol()->get(), "v");
  Term c = d_tm.mk_const(d_fp32);
  Term ca = d_tm.mk_const_array(arr, c);
  // Constant arrays are shared, unlike constants: the same sort and element give the same term,
  // and a different element gives a different one.
  EXPECT_EQ(ca, d_tm.mk_const_array(arr, c));
  EXPECT_EQ(ca.sort(), arr);
  EXPECT_EQ(ca.num_children(), 1u);
  // The element is the only child; the array sort is carried by the term's sort and not by a
  // child.
  EXPECT_EQ(ca[0], c);
  EXPECT_NE(ca, d_tm.mk_const_array(arr, d_tm.mk_fp_nan(d_fp32)));

  // The spelling std::__cxx11::basic_string is how libstdc++ names std::string in a function
  // signature, so this expected text is tied to that library.
  const std::string const_sig =
      "orvane::Term orvane::TermManager::mk_const(const orvane::Sort&, const "
      "std::optional<std::__cxx11::basic_string<char> >&)";
  const std::string var_sig =
      "orvane::Term orvane::TermManager::mk_var(const orvane::Sort&, const "
      "std::optional<std::__cxx11::basic_string<char> >&)";
  const std::string ca_sig =
      "orvane::Term orvane::TermManager::mk_const_array(const orvane::Sort&, "
      "const orvane::Term&)";
  // Sort and element fit each other within the other manager. Used together they pass the element
  // sort check, which leaves the foreign array sort as the only thing to report.
  Term oc = d_other.mk_const(d_ofp32);
  Sort oarr = d_other.mk_array_sort(d_obv8, d_ofp32);
  // A typed null pointer selects the C-string overload, where a null symbol is an error. The
  // literal nullptr is tested beside it, since it takes part in overload resolution differently.
  const char *null_symbol = nullptr;
  expect_bad_calls({
      // The C-string form hands over to the usual one.
      {"const null", [&] { d_tm.mk_const(Sort(), "x"); },
       check_msg(const_sig, "expected non-null sort")},
      {"const foreign", [&] { d_tm.mk_const(d_obv8, std::nullopt); },
       check_msg(const_sig, "mismatching term manager for sort")},
      {"const null symbol", [&] { d_tm.mk_const(d_bv8, null_symbol); },
       check_msg("orvane::Term orvane::TermManager::mk_const(const "
                 "orvane::Sort&, const char*)",
                 "argument 'symbol' must not be a null pointer")},
      {"const nullptr", [&] { d_tm.mk_const(d_bv8, nullptr); },
       check_msg("orvane::Term orvane::TermManager::mk_const(const "
                 "orvane::Sort&, const char*)",
                 "argument 'symbol' must not be a null pointer")},
      {"var null", [&] { d_tm.mk_var(Sort()); },
       check_msg(var_sig, "expected non-null sort")},
      {"var fun", [&] { d_tm.mk_var(fun); },
       check_msg(var_sig, "expected non-function sort")},
      {"var foreign", [&] { d_tm.mk_var(d_obv8); },
       check_msg(var_sig, "mismatching term manager for sort")},
      {"var null symbol", [&] { d_tm.mk_var(d_bv8, null_symbol); },
       check_msg("orvane::Term orvane::TermManager::mk_var(const "
                 "orvane::Sort&, const char*)",
                 "argument 'symbol' must not be a null pointer")},
      {"ca null sort", [&] { d_tm.mk_const_array(Sort(), Term()); },
       check_msg(ca_sig, "expected non-null sort")},
      {"ca null value", [&] { d_tm.mk_const_array(arr, Term()); },
       check_msg(ca_sig, "expected non-null term")},
      {"ca not array", [&] { d_tm.mk_const_array(d_fp32, c); },
       check_msg(ca_sig, "sort of constant array is not an array sort")},
      {"ca element sort",
       [&] { d_tm.mk_const_array(arr, d_tm.mk_const(d_bv8)); },
       check_msg(
           ca_sig,
           "sort of constant array element does not match given array sort")},
      {"ca foreign sort", [&] { d_tm.mk_const_array(oarr, oc); },
       check_msg(ca_sig, "mismatching term manager for array sort")},
  });
  // A foreign element has a foreign sort, so it is refused by its sort
  // before its manager is looked at.
  EXPECT_EQ(error_of([&] { d_tm.mk_const_array(arr, oc); }),
            check_msg(ca_sig,
                      "sort of constant array element does not match "
                      "given array sort"));
}

TEST_F(TermManagerTest, FailedChecksCreateNothing) {
  // These terms are made before the count is taken, because making them adds nodes itself.
  Term x = d_tm.mk_const(d_bv8);
  Term ox = d_other.mk_const(d_obv8);
  Term rm = d_tm.mk_rm_value(RoundingMode::RNE);
  // The reference count of nodes. A call that built part of its result before a check failed and
  // left it behind would raise it.
  size_t before = d_tm.nm().size();
  EXPECT_THROW(d_tm.mk_bv_value(d_bv8, "256", 10), Exception);
  EXPECT_THROW(d_tm.mk_bv_value_uint64(d_obv8, 1), Exception);
  EXPECT_THROW(d_tm.mk_fp_value(d_ofp32, rm, "1.5"), Exception);
  // The foreign term comes last, after two good ones, so the refusal must come before anything is
  // built from the leading arguments.
  EXPECT_THROW(d_tm.mk_term(Kind::BV_ADD, {x, x, ox}), Exception);
  // The bits of an 8-bit term are numbered 7 down to 0, so an upper index of 8 is just out of
  // range.
  EXPECT_THROW(d_tm.mk_term(Kind::BV_EXTRACT, {x}, {8, 0}), Exception);
  EXPECT_THROW(d_tm.mk_const(d_obv8), Exception);
  EXPECT_EQ(d_tm.nm().size(), before);
}

}  // namespace
}  // namespace orvane
