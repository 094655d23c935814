#include "solver/fp/word_blaster.h"

#include <gtest/gtest.h>

#include "node/node_manager.h"

namespace vexa::fp {

class WordBlasterTest : public ::testing::Test {
 protected:
  Node fp_const(uint64_t e, uint64_t s) {
    return d_nm.mk_const(d_nm.mk_fp_type(e, s));
  }
  NodeManager d_nm;
};

TEST_F(WordBlasterTest, UnpackedWidthsOfCommonFormats) {
  struct Case {
    uint64_t e, s;
    uint32_t exp, sig;
  };
  const Case cases[] = {
      {5, 11, 6, 11},      // Float16
      {8, 24, 9, 24},      // Float32
      {11, 53, 12, 53},    // Float64
      {15, 113, 16, 113},  // Float128
      {8, 8, 9, 8},        // bfloat16
      {3, 5, 4, 5},       {2, 3, 2, 3}, {3, 3, 3, 3},
      {4, 2, 4, 2},       {3, 7, 5, 7}, {2, 10, 5, 10},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << "(" << c.e << ", " << c.s << ")");
    Node x = fp_const(c.e, c.s);
    EXPECT_EQ(WordBlaster::unpacked_exp_size(x), c.exp);
    EXPECT_EQ(WordBlaster::unpacked_sig_size(x), c.sig);
  }
}

TEST_F(WordBlasterTest, UnpackedExponentHoldsNormalisedSubnormals) {
  // The smallest normalised subnormal exponent is -(2^(e-1) + s - 3); a
  // signed exponent of width w reaches down to -2^(w-1). The width never
  // exceeds the smallest sufficient one by more than a bit.
  for (uint64_t e = 2; e <= 20; ++e) {
    for (uint64_t s = 2; s <= 300; ++s) {
      uint32_t w = WordBlaster::unpacked_exp_size(fp_const(e, s));
      uint64_t need = (uint64_t{1} << (e - 1)) + (s > 3 ? s - 3 : 0);
      uint64_t min_w = e;
      while ((uint64_t{1} << (min_w - 1)) < need) {
        ++min_w;
      }
      ASSERT_GE(w, min_w) << e << " " << s;
      ASSERT_LE(w, min_w + 1) << e << " " << s;
    }
  }
}

TEST_F(WordBlasterTest, NodeManagerUsesTheUnpackedWidths) {
  Node x = fp_const(11, 53);
  EXPECT_EQ(d_nm.mk_node(node::Kind::FP_SYMFPU_EXP, {x}).type(),
            d_nm.mk_bv_type(12));
  EXPECT_EQ(d_nm.mk_node(node::Kind::FP_SYMFPU_SIG, {x}).type(),
            d_nm.mk_bv_type(53));
}

}  // namespace vexa::fp
