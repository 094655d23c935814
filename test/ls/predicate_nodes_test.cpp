#include <gtest/gtest.h>

#include "ls/bit_vector_eq.h"
#include "ls/bit_vector_slt.h"
#include "ls/bit_vector_ult.h"
#include "operator_node_test_util.h"

namespace vexa::ls::test {

namespace {

uint64_t boolean(uint64_t) {
  return 1;
}

void run(const char *name, const MakeNode &make, const BinaryOp &op) {
  for (uint64_t pos_x = 0; pos_x < 2; ++pos_x) {
    for (bool fixed : {false, true}) {
      SCOPED_TRACE(std::string(name) + (fixed ? " fixed" : " free"));
      check_binary_table(name, make, op, boolean, pos_x, fixed, Exactness());
    }
  }
}

}  // namespace

TEST(BitVectorEq, ExhaustiveTables) {
  run(
      "eq",
      [](RNG *rng, BitVectorNode *a, BitVectorNode *b) {
        return std::unique_ptr<BitVectorNode>(new BitVectorEq(rng, 1, a, b));
      },
      [](const BitVector &a, const BitVector &b) { return a.bveq(b); });
}

TEST(BitVectorUlt, ExhaustiveTables) {
  run(
      "bvult",
      [](RNG *rng, BitVectorNode *a, BitVectorNode *b) {
        return std::unique_ptr<BitVectorNode>(
            new BitVectorUlt(rng, 1, a, b, false));
      },
      [](const BitVector &a, const BitVector &b) { return a.bvult(b); });
}

TEST(BitVectorSlt, ExhaustiveTables) {
  run(
      "bvslt",
      [](RNG *rng, BitVectorNode *a, BitVectorNode *b) {
        return std::unique_ptr<BitVectorNode>(
            new BitVectorSlt(rng, 1, a, b, false));
      },
      [](const BitVector &a, const BitVector &b) { return a.bvslt(b); });
}

}  // namespace vexa::ls::test
