// The word-level bit-blaster, vexa::bitblast::AigBitblaster, over AIG
// literals; the node-level one is tested in nodeblast/aig_bitblaster_test.cpp.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "bitblast/aig_bitblaster.h"
#include "bitblast/aig_cnf_encoder.h"
#include "bitblast/cadical_sink.h"
#include "bv/bitvector.h"

namespace vexa::bitblast {

using Bits = AigBitblaster::Bits;

namespace {

// Keeps the order of the bits, highest first. A negative id stands for an inverted literal.
std::vector<int64_t> ids(const Bits &bits) {
  std::vector<int64_t> res;
  for (const AigNode &b : bits)
    res.push_back(b.get_id());
  return res;
}

/**
 * Builds a circuit over fresh inputs of the given widths once, encodes it
 * into one incremental CaDiCaL instance, and then fixes the inputs to every
 * combination of values by assumptions and compares the outputs read back
 * with the oracle.
 */
void check_exhaustive(
    const std::vector<uint64_t> &widths,
    const std::function<Bits(AigBitblaster &, const std::vector<Bits> &)>
        &build,
    const std::function<BitVector(const std::vector<BitVector> &)> &oracle) {
  AigBitblaster bb;
  test::CadicalSink sink;
  AigCnfEncoder cnf(sink);
  std::vector<Bits> inputs;
  uint64_t total = 0;
  for (uint64_t w : widths) {
    inputs.push_back(bb.bv_constant(w));
    total += w;
  }
  Bits out = build(bb, inputs);
  // The outputs are encoded but not asserted, so the clauses describe the gates without
  // restricting the inputs.
  for (const AigNode &bit : out)
    cnf.encode(bit);

  // There are 2^total combinations, so the widths must stay small: two 7-bit inputs already take
  // 16384 solver calls, and a total of 64 would make the shift undefined.
  for (uint64_t combo = 0; combo < (uint64_t{1} << total); ++combo) {
    std::vector<BitVector> values;
    uint64_t rest = combo;
    for (size_t k = 0; k < widths.size(); ++k) {
      uint64_t w = widths[k];
      // Cuts the low w bits off for input k and leaves the rest for the next one. With widths 1,
      // 2, 2 and combo 13 (binary 01101), the inputs get 1, 2 and 1.
      uint64_t v = rest & ((uint64_t{1} << w) - 1);
      rest >>= w;
      values.push_back(BitVector::from_ui(w, v));
      for (uint64_t i = 0; i < w; ++i) {
        // Bits are stored highest first, so bit i sits at index w - 1 - i: for width 3, bit 0 is
        // at index 2.
        const AigNode &bit = inputs[k][w - 1 - i];
        int64_t lit = ((v >> i) & 1) ? bit.get_id() : -bit.get_id();
        // Assumptions hold for the next solve() only, so the same clauses can serve the next
        // combination.
        sink.sat().assume(static_cast<int32_t>(lit));
      }
    }
    // With all inputs fixed a circuit has exactly one outcome. UNSAT here would mean that the
    // clauses contradict each other.
    ASSERT_EQ(sink.sat().solve(), orvane::Result::SAT);
    BitVector expected = oracle(values);
    // Checked before the loop, which indexes out by the expected width.
    ASSERT_EQ(out.size(), expected.size());
    for (uint64_t i = 0; i < expected.size(); ++i) {
      bool got = cnf.value(out[out.size() - 1 - i]) == 1;
      ASSERT_EQ(got, expected.bit(i))
          << "bit " << i << " for inputs " << values[0].to_uint64()
          << (values.size() > 1 ? ", " + std::to_string(values[1].to_uint64())
                                : "");
    }
  }
}

using BinBuild = Bits (AigBitblaster::*)(const Bits &, const Bits &);
using BinOracle = BitVector (BitVector::*)(const BitVector &) const;

// Pairs a circuit builder with the BitVector method that computes the same function. max_width
// bounds each of the two operands, so the cost grows as 2 to the power of twice its value.
struct BinaryCase {
  const char *name;
  BinBuild build;
  BinOracle oracle;
  uint64_t max_width;
};

}  // namespace

TEST(TestAigBitblasterExhaustive, binary_operations) {
  // The casts on the shifts select the overload that takes the amount as a BitVector.
  const std::vector<BinaryCase> cases = {
      {"and", &AigBitblaster::bv_and, &BitVector::bvand, 7},
      {"or", &AigBitblaster::bv_or, &BitVector::bvor, 7},
      {"xor", &AigBitblaster::bv_xor, &BitVector::bvxor, 7},
      {"eq", &AigBitblaster::bv_eq, &BitVector::bveq, 7},
      {"ult", &AigBitblaster::bv_ult, &BitVector::bvult, 7},
      {"slt", &AigBitblaster::bv_slt, &BitVector::bvslt, 7},
      {"add", &AigBitblaster::bv_add, &BitVector::bvadd, 7},
      {"mul", &AigBitblaster::bv_mul, &BitVector::bvmul, 7},
      {"udiv", &AigBitblaster::bv_udiv, &BitVector::bvudiv, 7},
      {"urem", &AigBitblaster::bv_urem, &BitVector::bvurem, 7},
      {"concat", &AigBitblaster::bv_concat, &BitVector::bvconcat, 6},
      {"shl", &AigBitblaster::bv_shl, static_cast<BinOracle>(&BitVector::bvshl),
       7},
      {"shr", &AigBitblaster::bv_shr, static_cast<BinOracle>(&BitVector::bvshr),
       7},
      {"ashr", &AigBitblaster::bv_ashr,
       static_cast<BinOracle>(&BitVector::bvashr), 7},
  };
  for (const BinaryCase &c : cases) {
    // Starting at width 1 covers circuits whose only bit is both the lowest and the sign bit.
    for (uint64_t w = 1; w <= c.max_width; ++w) {
      SCOPED_TRACE(std::string(c.name) + " width " + std::to_string(w));
      check_exhaustive(
          {w, w},
          [&](AigBitblaster &bb, const std::vector<Bits> &in) {
            return (bb.*c.build)(in[0], in[1]);
          },
          [&](const std::vector<BitVector> &v) {
            return (v[0].*c.oracle)(v[1]);
          });
    }
  }
}

// Calls the helpers directly with the second input first. Both operations are commutative, so the
// oracle can keep the plain order.
TEST(TestAigBitblasterExhaustive, helpers_without_operand_ordering) {
  for (uint64_t w = 1; w <= 6; ++w) {
    SCOPED_TRACE("width " + std::to_string(w));
    check_exhaustive(
        {w, w},
        [](AigBitblaster &bb, const std::vector<Bits> &in) {
          return bb.add_helper(in[1], in[0]);
        },
        [](const std::vector<BitVector> &v) { return v[0].bvadd(v[1]); });
    check_exhaustive(
        {w, w},
        [](AigBitblaster &bb, const std::vector<Bits> &in) {
          return bb.mul_helper(in[1], in[0]);
        },
        [](const std::vector<BitVector> &v) { return v[0].bvmul(v[1]); });
  }
}

TEST(TestAigBitblasterExhaustive, unary_operations) {
  for (uint64_t w = 1; w <= 7; ++w) {
    SCOPED_TRACE("width " + std::to_string(w));
    check_exhaustive(
        {w},
        [](AigBitblaster &bb, const std::vector<Bits> &in) {
          return bb.bv_not(in[0]);
        },
        [](const std::vector<BitVector> &v) { return v[0].bvnot(); });
    check_exhaustive(
        {w},
        [](AigBitblaster &bb, const std::vector<Bits> &in) {
          return bb.bv_mul_square(in[0]);
        },
        [](const std::vector<BitVector> &v) { return v[0].bvmul(v[0]); });
    // Tries every valid range, from a single bit to the whole vector; at width 7 that makes 28
    // pairs, each with a circuit and solver of its own.
    for (uint64_t hi = 0; hi < w; ++hi) {
      for (uint64_t lo = 0; lo <= hi; ++lo) {
        check_exhaustive(
            {w},
            [&](AigBitblaster &bb, const std::vector<Bits> &in) {
              return bb.bv_extract(in[0], hi, lo);
            },
            [&](const std::vector<BitVector> &v) {
              return v[0].bvextract(hi, lo);
            });
      }
    }
  }
}

TEST(TestAigBitblasterExhaustive, ite) {
  for (uint64_t w = 1; w <= 6; ++w) {
    SCOPED_TRACE("width " + std::to_string(w));
    // The condition is an input of width 1, which doubles the work: at width 6 there are 2^13 =
    // 8192 combinations.
    check_exhaustive(
        {1, w, w},
        [](AigBitblaster &bb, const std::vector<Bits> &in) {
          // The circuit takes the condition as a single literal, while the oracle takes it as a
          // vector of one bit.
          return bb.bv_ite(in[0][0], in[1], in[2]);
        },
        [](const std::vector<BitVector> &v) {
          return BitVector::bvite(v[0], v[1], v[2]);
        });
  }
}

// Constant operands go through the constant folding of the gates.
TEST(TestAigBitblasterExhaustive, constant_operands) {
  for (uint64_t w = 1; w <= 5; ++w) {
    // Includes 0, so division and remainder by a constant zero are covered, and so are shift
    // amounts at or above the width.
    for (uint64_t k = 0; k < (uint64_t{1} << w); ++k) {
      SCOPED_TRACE("width " + std::to_string(w) + " constant " +
                   std::to_string(k));
      BitVector kv = BitVector::from_ui(w, k);
      using Op = Bits (AigBitblaster::*)(const Bits &, const Bits &);
      using Ref = BitVector (BitVector::*)(const BitVector &) const;
      const std::vector<std::pair<Op, Ref>> ops = {
          {&AigBitblaster::bv_mul, &BitVector::bvmul},
          {&AigBitblaster::bv_udiv, &BitVector::bvudiv},
          {&AigBitblaster::bv_urem, &BitVector::bvurem},
          {&AigBitblaster::bv_add, &BitVector::bvadd},
          {&AigBitblaster::bv_shl, static_cast<Ref>(&BitVector::bvshl)},
          {&AigBitblaster::bv_ashr, static_cast<Ref>(&BitVector::bvashr)},
      };
      for (const auto &[op, ref] : ops) {
        // The constant is tried on the right and then on the left, since division, remainder and
        // shifts treat their operands differently.
        check_exhaustive(
            {w},
            [&](AigBitblaster &bb, const std::vector<Bits> &in) {
              // The constant is turned into bits inside the callback because its literals have to
              // come from the bit-blaster that builds this circuit.
              return (bb.*op)(in[0], bb.bv_value(kv));
            },
            [&](const std::vector<BitVector> &v) { return (v[0].*ref)(kv); });
        check_exhaustive(
            {w},
            [&](AigBitblaster &bb, const std::vector<Bits> &in) {
              return (bb.*op)(bb.bv_value(kv), in[0]);
            },
            [&](const std::vector<BitVector> &v) { return (kv.*ref)(v[0]); });
      }
    }
  }
}

class TestAigBitblaster : public ::testing::Test {
 protected:
  // Counts the gates currently alive. Tests compare it before and after an operation to show that
  // no new gate was needed.
  uint64_t num_ands() const { return d_bb.amgr().statistics().num_ands; }

  AigBitblaster d_bb;
  // These references are initialised through d_bb, so they have to stay below it.
  const AigNode &d_true = d_bb.amgr().mk_true();
  const AigNode &d_false = d_bb.amgr().mk_false();
};

TEST_F(TestAigBitblaster, values_and_inputs) {
  Bits v = d_bb.bv_value(BitVector::from_ui(4, 0b1010));
  EXPECT_EQ(v, (Bits{d_true, d_false, d_true, d_false}));
  Bits c = d_bb.bv_constant(3);
  // Input ids start at 2 and rise from the highest bit to the lowest.
  EXPECT_EQ(ids(c), (std::vector<int64_t>{2, 3, 4}));
  // Const means a free input here, not a fixed value; the statistics count the three inputs in the
  // same sense.
  EXPECT_TRUE(c[0].is_const());
  EXPECT_EQ(d_bb.amgr().statistics().num_consts, 3u);
  // A second call must make new inputs and not hand out the earlier ones.
  EXPECT_NE(d_bb.bv_constant(3), c);
}

TEST_F(TestAigBitblaster, operations_without_gates) {
  Bits a = d_bb.bv_constant(4);
  Bits b = d_bb.bv_constant(4);
  EXPECT_EQ(d_bb.bv_not(d_bb.bv_not(a)), a);
  EXPECT_EQ(d_bb.bv_extract(a, 3, 0), a);
  // Bit 1 of a 4-bit vector is at index 4 - 1 - 1 = 2, and bits 2 down to 1 are at indexes 1 and
  // 2.
  EXPECT_EQ(d_bb.bv_extract(a, 1, 1), Bits{a[2]});
  EXPECT_EQ(d_bb.bv_extract(a, 2, 1), (Bits{a[1], a[2]}));
  Bits ab = d_bb.bv_concat(a, b);
  EXPECT_EQ(Bits(ab.begin(), ab.begin() + 4), a);
  EXPECT_EQ(Bits(ab.begin() + 4, ab.end()), b);
  // Equal operands are decided without looking at any value, and in the lines below a constant
  // condition picks its branch the same way.
  EXPECT_EQ(d_bb.bv_eq(a, a), Bits{d_true});
  EXPECT_EQ(d_bb.bv_ult(a, a), Bits{d_false});
  EXPECT_EQ(d_bb.bv_ite(d_true, a, b), a);
  EXPECT_EQ(d_bb.bv_ite(d_false, a, b), b);
  EXPECT_EQ(num_ands(), 0u);
}

// At width 1 each operation shrinks to a single-bit function. Comparing literals works because
// asking for the same gate twice gives the same node.
TEST_F(TestAigBitblaster, width_one) {
  Bits a = d_bb.bv_constant(1);
  Bits b = d_bb.bv_constant(1);
  BitInterface<AigNode> &g = d_bb.bit_interface();
  EXPECT_EQ(d_bb.bv_eq(a, b), Bits{g.mk_xnor(a[0], b[0])});
  EXPECT_EQ(d_bb.ult_helper(a, b), g.mk_and(~a[0], b[0]));
  // The only bit is the sign, so 1 stands for -1 and a < b holds for a = 1, b = 0, the reverse of
  // the unsigned case.
  EXPECT_EQ(d_bb.bv_slt(a, b), Bits{g.mk_and(a[0], ~b[0])});
  EXPECT_EQ(d_bb.bv_add(a, b), Bits{g.mk_xor(a[0], b[0])});
  EXPECT_EQ(d_bb.bv_mul(a, b), Bits{g.mk_and(a[0], b[0])});
  EXPECT_EQ(d_bb.bv_mul_square(a), a);
  // Dividing by 0 gives all ones and dividing by 1 gives a, hence ~b or a. The remainder is a for
  // divisor 0 and 0 for divisor 1, hence a and ~b.
  EXPECT_EQ(d_bb.bv_udiv(a, b), Bits{g.mk_or(~b[0], a[0])});
  EXPECT_EQ(d_bb.bv_urem(a, b), Bits{g.mk_and(a[0], ~b[0])});
  EXPECT_EQ(d_bb.bv_shl(a, b), Bits{g.mk_and(a[0], ~b[0])});
  EXPECT_EQ(d_bb.bv_shr(a, b), Bits{g.mk_and(a[0], ~b[0])});
  // Shifting by 1 fills in the sign bit, which at this width is a itself, so the amount does not
  // matter.
  EXPECT_EQ(d_bb.bv_ashr(a, b), a);
}

TEST_F(TestAigBitblaster, commutative_operands_give_one_circuit) {
  Bits a = d_bb.bv_constant(5);
  Bits b = d_bb.bv_constant(5);
  Bits s = d_bb.bv_add(a, b);
  // Taken after the first addition. If the swapped one builds any gate of its own, the count moves
  // even when the results agree.
  uint64_t ands = num_ands();
  EXPECT_EQ(d_bb.bv_add(b, a), s);
  EXPECT_EQ(num_ands(), ands);
  Bits m = d_bb.bv_mul(b, a);
  ands = num_ands();
  EXPECT_EQ(d_bb.bv_mul(a, b), m);
  EXPECT_EQ(num_ands(), ands);
  // division and remainder request the same gates
  auto [q, r] = d_bb.udiv_urem_helper(a, b);
  ands = num_ands();
  EXPECT_EQ(d_bb.bv_udiv(a, b), q);
  EXPECT_EQ(d_bb.bv_urem(a, b), r);
  EXPECT_EQ(num_ands(), ands);
}

TEST_F(TestAigBitblaster, multiplication_by_constants) {
  Bits a = d_bb.bv_constant(6);
  Bits one = d_bb.bv_value(BitVector::from_ui(6, 1));
  Bits zero = d_bb.bv_value(BitVector::from_ui(6, 0));
  // Folding must return the operand's own literals, not merely an equivalent circuit, and the gate
  // count at the end confirms it.
  EXPECT_EQ(d_bb.bv_mul(a, one), a);
  EXPECT_EQ(d_bb.bv_mul(one, a), a);
  EXPECT_EQ(d_bb.bv_mul(a, zero), zero);
  EXPECT_EQ(d_bb.bv_mul(zero, a), zero);
  EXPECT_EQ(num_ands(), 0u);
}

TEST_F(TestAigBitblaster, squaring_small_widths) {
  Bits a2 = d_bb.bv_constant(2);
  // Modulo 4 the squares of 0 to 3 are 0, 1, 0, 1, so the high bit is false and the low bit is
  // that of the operand.
  EXPECT_EQ(d_bb.bv_mul_square(a2), (Bits{d_false, a2[1]}));
  Bits a3 = d_bb.bv_constant(3);
  Bits sq = d_bb.bv_mul_square(a3);
  // Modulo 8 the squares of 0 to 7 are 0, 1, 4, 1, 0, 1, 4, 1. Bit 2 is set for 2 and 6 only,
  // where bit 1 is set and bit 0 is not; bit 1 of the square is never set.
  EXPECT_EQ(sq,
            (Bits{d_bb.bit_interface().mk_and(a3[1], ~a3[2]), d_false, a3[2]}));
}

// The gate order of a circuit fixes the ids of its nodes: a 2-bit adder
// over inputs a = (2, 3) and b = (4, 5), worked out by hand.
TEST_F(TestAigBitblaster, adder_gate_order) {
  Bits a = d_bb.bv_constant(2);
  Bits b = d_bb.bv_constant(2);
  // Highest bit first means that 3 and 5 are the low bits, so the addition starts with them.
  Bits s = d_bb.add_helper(a, b);
  // half adder of the low bits: carry 6 = AND(3, 5), 7 = AND(-3, -5),
  // sum 8 = AND(-6, -7); full adder: 9 = AND(2, 4), 10 = AND(-2, -4),
  // 11 = AND(-9, -10), 12 = AND(6, 11), 13 = AND(-6, -11),
  // sum 14 = AND(-12, -13), dropped carry 15 = AND(-9, -12)
  EXPECT_EQ(ids(s), (std::vector<int64_t>{14, 8}));
  EXPECT_EQ(d_bb.amgr().get_children(12),
            std::make_pair(int64_t{6}, int64_t{11}));
  EXPECT_EQ(d_bb.amgr().get_children(14),
            std::make_pair(int64_t{-12}, int64_t{-13}));
  EXPECT_EQ(num_ands(), 9u);  // the dropped carry is freed again
  // The next id is 16 and not 15: the id of the freed carry is not handed out again.
  EXPECT_EQ(d_bb.bv_constant(1)[0].get_id(), 16);
}

// Comparator of width 2 over a = (2, 3), b = (4, 5), worked out by hand.
TEST_F(TestAigBitblaster, comparator_gate_order) {
  Bits a = d_bb.bv_constant(2);
  Bits b = d_bb.bv_constant(2);
  // The result means 8 or 9. Node 9 says the high bit of a is below that of b; node 8 says the low
  // bit is below and the high bit of a is not above.
  AigNode lt = d_bb.ult_helper(a, b);
  // 6 = AND(-3, 5), 7 = AND(2, -4), 8 = AND(6, -7), 9 = AND(-2, 4),
  // result -10 with 10 = AND(-8, -9), the smaller id on the left
  EXPECT_EQ(lt.get_id(), -10);
  EXPECT_EQ(d_bb.amgr().get_children(8),
            std::make_pair(int64_t{6}, int64_t{-7}));
  EXPECT_EQ(d_bb.amgr().get_children(10),
            std::make_pair(int64_t{-8}, int64_t{-9}));
}

TEST_F(TestAigBitblaster, shift_guard_for_width_five) {
  // exhaustive checks cover amounts 5 to 7 of width 5; here the guard's
  // result for the arithmetic shift is the sign bit itself
  Bits a = d_bb.bv_constant(5);
  // Amounts 5 to 7 fit into the same three low bits as the valid amounts 0 to 4, while 31 also
  // sets the bits above them. Each must shift out the whole vector.
  for (uint64_t amount : {5u, 6u, 7u, 31u}) {
    Bits s = d_bb.bv_value(BitVector::from_ui(5, amount));
    EXPECT_EQ(d_bb.bv_ashr(a, s), Bits(5, a[0]));
    EXPECT_EQ(d_bb.bv_shl(a, s), Bits(5, d_false));
    EXPECT_EQ(d_bb.bv_shr(a, s), Bits(5, d_false));
  }
  // 4 is the largest amount that leaves a bit of the operand: the lowest bit moves to the top on
  // the left shift, and the highest to the bottom on the right shift.
  Bits four = d_bb.bv_value(BitVector::from_ui(5, 4));
  EXPECT_EQ(d_bb.bv_shl(a, four),
            (Bits{a[4], d_false, d_false, d_false, d_false}));
  EXPECT_EQ(d_bb.bv_shr(a, four),
            (Bits{d_false, d_false, d_false, d_false, a[0]}));
}

}  // namespace vexa::bitblast
