/*
 * Checks that inserting set_bv_format or set_letify into a stream stores a setting in that stream
 * alone. Two helpers read the stored number straight from the stream's iword slot, so the tests
 * see the setting without printing a term. The last test goes the other way and judges the setting
 * by the text of printed bit-vector values.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "api_test_utils.h"
#include "orvane/set_bv_format.h"
#include "orvane/set_letify.h"
#include "orvane/term_manager.h"
#include "util/stream_settings.h"

namespace orvane {
namespace {

using test::check_msg;
using test::error_of;

// iword gives 0 for a slot that was never written, so 0 here means that no format was chosen.
long bv_format_slot(std::ostream &out) {
  return out.iword(vexa::util::set_bv_format::s_stream_index_bv_format);
}

long no_letify_slot(std::ostream &out) {
  return out.iword(vexa::util::set_letify::s_stream_index_no_letify);
}

TEST(Manipulators, BvFormatWritesItsSlot) {
  std::stringstream out, other;
  EXPECT_EQ(bv_format_slot(out), 0);
  out << set_bv_format(16);
  EXPECT_EQ(bv_format_slot(out), 16);
  EXPECT_EQ(bv_format_slot(other), 0);
  out << set_bv_format(10);
  EXPECT_EQ(bv_format_slot(out), 10);
  out << set_bv_format(2);
  EXPECT_EQ(bv_format_slot(out), 2);
}

TEST(Manipulators, BvFormatRefusesOtherBases) {
  for (int base : {0, 1, 3, 8, 255}) {
    EXPECT_EQ(error_of([base] { set_bv_format f(base); }),
              check_msg("orvane::set_bv_format::set_bv_format(uint8_t)",
                        "invalid bit-vector output number format, expected "
                        "'2', '10' or '16'"))
        << base;
  }
  std::stringstream out;
  // The constructor throws before the insertion runs, which is why the slot below still reads 0.
  EXPECT_THROW(out << set_bv_format(8), Exception);
  EXPECT_EQ(bv_format_slot(out), 0);
}

// The slot holds the opposite of the argument, so an untouched stream, reading 0, counts as letify
// on.
TEST(Manipulators, LetifyWritesItsNegation) {
  std::stringstream out;
  EXPECT_EQ(no_letify_slot(out), 0);
  out << set_letify(false);
  EXPECT_EQ(no_letify_slot(out), 1);
  out << set_letify(true);
  EXPECT_EQ(no_letify_slot(out), 0);
}

TEST(Manipulators, BvFormatHoldsForLaterInsertions) {
  TermManager tm;
  Sort bv8 = tm.mk_bv_sort(8);
  Term v = tm.mk_bv_value_uint64(bv8, 10);
  std::stringstream hex, plain;
  hex << set_bv_format(16) << v << " " << v;
  plain << v;
  EXPECT_EQ(hex.str(), "#x0a #x0a");
  EXPECT_EQ(plain.str(), "#b00001010");
  std::stringstream dec;
  dec << set_bv_format(10) << v;
  EXPECT_EQ(dec.str(), "(_ bv10 8)");
}

}  // namespace
}  // namespace orvane
