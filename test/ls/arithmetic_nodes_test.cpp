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
