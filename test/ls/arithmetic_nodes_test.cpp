#include <gtest/gtest.h>

#include "ls/bit_vector_add.h"
#include "ls/bit_vector_mul.h"
#include "ls/bit_vector_udiv.h"
#include "ls/bit_vector_urem.h"
#include "operator_node_test_util.h"

namespace vexa::ls::test {

namespace {

template <class N>
MakeNode make_node() {
  return [](RNG *rng, BitVectorNode *a, BitVectorNode *b) {
    return std::unique_ptr<BitVectorNode>(new N(rng, a->size(), a, b));
  };
}

uint64_t same_width(uint64_t w) {
  return w;
}

struct Table {
  const char *name;
  MakeNode make;
  BinaryOp op;
  // Exactness per operand position, without and with fixed bits.
  Exactness exact[2][2];
};

void run(const Table &table) {
  for (uint64_t pos_x = 0; pos_x < 2; ++pos_x) {
    for (bool fixed : {false, true}) {
      SCOPED_TRACE(std::string(table.name) + (fixed ? " fixed" : " free"));
      check_binary_table(table.name, table.make, table.op, same_width, pos_x,
                         fixed, table.exact[pos_x][fixed]);
    }
  }
}

}  // namespace

TEST(BitVectorAdd, ExhaustiveTables) {
  run({"bvadd",
       make_node<BitVectorAdd>(),
       [](const BitVector &a, const BitVector &b) { return a.bvadd(b); },
       {{{}, {}}, {{}, {}}}});
}

TEST(BitVectorMul, ExhaustiveTables) {
  run({"bvmul",
       make_node<BitVectorMul>(),
       [](const BitVector &a, const BitVector &b) { return a.bvmul(b); },
       {{{}, {}}, {{}, {}}}});
}

TEST(BitVectorUdiv, ExhaustiveTables) {
  // The dividend's consistent value with fixed bits is searched at random.
  Exactness searched;
  searched.tries = 8;
  run({"bvudiv",
       make_node<BitVectorUdiv>(),
       [](const BitVector &a, const BitVector &b) { return a.bvudiv(b); },
       {{{}, searched}, {{}, {}}}});
}

TEST(BitVectorUrem, ExhaustiveTables) {
  // With fixed bits, inverse values are searched at random.
  Exactness searched;
  searched.tries = 8;
  run({"bvurem",
       make_node<BitVectorUrem>(),
       [](const BitVector &a, const BitVector &b) { return a.bvurem(b); },
       {{{}, searched}, {{}, {}}}});
}

}  // namespace vexa::ls::test

namespace vexa::ls::test {

namespace {

std::vector<uint64_t> wide_widths() {
  return {8, 31, 64, 65, 100};
}

template <class N>
void run_random(const char *name, const BinaryOp &op, bool complete_fixed) {
  for (uint64_t pos_x = 0; pos_x < 2; ++pos_x) {
    check_binary_random(name, make_node<N>(), op, same_width, wide_widths(),
                        pos_x, 0, true);
    check_binary_random(name, make_node<N>(), op, same_width, wide_widths(),
                        pos_x, 300, complete_fixed);
  }
}

}  // namespace

TEST(BitVectorAdd, WideRandomCases) {
  run_random<BitVectorAdd>(
      "bvadd",
      [](const BitVector &a, const BitVector &b) { return a.bvadd(b); }, true);
}

TEST(BitVectorMul, WideRandomCases) {
  run_random<BitVectorMul>(
      "bvmul",
      [](const BitVector &a, const BitVector &b) { return a.bvmul(b); }, true);
}

TEST(BitVectorUdiv, WideRandomCases) {
  run_random<BitVectorUdiv>(
      "bvudiv",
      [](const BitVector &a, const BitVector &b) { return a.bvudiv(b); },
      false);
}

TEST(BitVectorUrem, WideRandomCases) {
  run_random<BitVectorUrem>(
      "bvurem",
      [](const BitVector &a, const BitVector &b) { return a.bvurem(b); },
      false);
}

// x % s = t for the dividend x: x = t and every s * j + t within the width
// are solutions. Random draws from the whole range almost never hit one when
// s is large, so the answer must not depend on them.
TEST(BitVectorUrem, DividendFoundWhateverTheDraws) {
  RNG rng(99);
  for (uint64_t w : {16u, 64u, 80u}) {
    BitVector s =
        BitVector::mk_one(w).ibvshl(w - 6).ibvadd(BitVector::from_ui(w, 7));
    BitVector t = BitVector::from_ui(w, 5);
    struct Case {
      BitVectorDomain d;
      bool invertible;
    };
    BitVectorDomain msb(w);
    msb.fix_bit(w - 1, true);
    BitVectorDomain odd(w);
    odd.fix_bit(0, true);
    BitVectorDomain even(w);
    even.fix_bit(0, false);
    // s * j + 5 is even for odd j, and 5 itself matches only odd.
    std::vector<Case> cases{
        {BitVectorDomain(w), true}, {odd, true}, {msb, true}, {even, true}};
    for (const Case &c : cases) {
      for (int i = 0; i < 20; ++i) {
        BitVectorNode x(&rng, c.d.lo(), c.d);
        BitVectorNode other(&rng, s, BitVectorDomain(w));
        BitVectorUrem node(&rng, w, &x, &other);
        ASSERT_EQ(node.is_invertible(t, 0, false), c.invertible)
            << "w " << w << " x " << c.d;
        const BitVector &v = node.inverse_value(t, 0);
        EXPECT_TRUE(c.d.match_fixed_bits(v));
        EXPECT_EQ(v.bvurem(s), t);
        EXPECT_TRUE(node.is_invertible(t, 0, true));
      }
    }
  }
  // Bits 33 and up fixed to 0, bit 0 to 1, s = 2^40 + 1: every s * j + 5
  // with j > 0 exceeds the domain and a random value of the domain is 5
  // with chance 2^-32, so only t itself, tried first, is found.
  for (uint64_t w : {64u, 80u}) {
    BitVector s = BitVector::mk_one(w).ibvshl(40).ibvadd(BitVector::mk_one(w));
    BitVector t = BitVector::from_ui(w, 5);
    BitVectorDomain d(w);
    for (uint64_t i = 33; i < w; ++i) {
      d.fix_bit(i, false);
    }
    d.fix_bit(0, true);
    for (int i = 0; i < 20; ++i) {
      BitVectorNode x(&rng, d.lo(), d);
      BitVectorNode other(&rng, s, BitVectorDomain(w));
      BitVectorUrem node(&rng, w, &x, &other);
      ASSERT_TRUE(node.is_invertible(t, 0, false)) << "w " << w;
      EXPECT_EQ(node.inverse_value(t, 0), t);
      EXPECT_TRUE(node.is_invertible(t, 0, true));
    }
  }
}

}  // namespace vexa::ls::test
