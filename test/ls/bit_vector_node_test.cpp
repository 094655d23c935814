// The bit-vector node base: bounds, their normalization, text forms, and
// operators over constants.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ls/bit_vector_and.h"
#include "ls/bit_vector_ashr.h"
#include "ls/bit_vector_concat.h"
#include "ls/bit_vector_extract.h"
#include "ls/bit_vector_ite.h"
#include "ls/bit_vector_node.h"
#include "ls/bit_vector_not.h"
#include "ls/bit_vector_shl.h"
#include "ls/bit_vector_shr.h"
#include "ls/bit_vector_sign_extend.h"
#include "ls/bit_vector_xor.h"
#include "util/rng.h"

namespace vexa::ls {

namespace {

// Checks how a node stores, intersects and splits value ranges, how it prints, and when an
// operator becomes a constant. The tests set assignments, domains and bounds by hand and compare
// the results with values small enough to work out on paper. Normalized bounds are a pair: first
// the part with the sign bit clear, then the part with it set, both in unsigned order. The helpers
// here turn binary strings and integers into operands and ranges.
BitVector bv(const std::string &s) {
  return BitVector(s.size(), s, 2);
}
BitVector ui(uint64_t w, uint64_t v) {
  return BitVector::from_ui(w, v);
}
BitVectorRange range(uint64_t w, uint64_t a, uint64_t b) {
  return BitVectorRange(ui(w, a), ui(w, b));
}

}  // namespace

TEST(LsBitVectorNode, UpdateBoundsOnlyNarrows) {
  RNG rng;
  BitVectorNode x(&rng, 8);
  EXPECT_TRUE(x.bounds_u().empty());
  // The flags mean exclusive minimum, exclusive maximum and signed, in that order; with all three
  // false both ends belong to the range and only the unsigned bounds change.
  x.update_bounds(ui(8, 3), ui(8, 9), false, false, false);
  EXPECT_EQ(x.bounds_u(), range(8, 3, 9));
  EXPECT_TRUE(x.bounds_s().empty());
  // The minimum is compared with 3 itself, not 4.
  x.update_bounds(ui(8, 3), ui(8, 20), true, false, false);
  // A limit equal to the current minimum tightens nothing, so its exclusive flag has no effect and
  // 3 stays; 20 lies above the maximum 9 and is dropped.
  EXPECT_EQ(x.bounds_u(), range(8, 3, 9));
  x.update_bounds(ui(8, 2), ui(8, 5), true, true, false);
  EXPECT_EQ(x.bounds_u(), range(8, 3, 4));

  // Signed order: -3 < 1.
  x.update_bounds(BitVector::from_si(8, -3), ui(8, 1), false, false, true);
  EXPECT_EQ(x.bounds_s(), BitVectorRange(BitVector::from_si(8, -3), ui(8, 1)));
  x.update_bounds(BitVector::from_si(8, -5), ui(8, 0), false, false, true);
  EXPECT_EQ(x.bounds_s(), BitVectorRange(BitVector::from_si(8, -3), ui(8, 0)));
  x.reset_bounds();
  EXPECT_TRUE(x.bounds_u().empty());
  EXPECT_TRUE(x.bounds_s().empty());
}

// The first two arguments are a node's own unsigned and signed ranges, the last two the ranges to
// cut with them. The roles differ: an empty own range restricts nothing, so [2, 5] passes through,
// while an empty second range stays empty even for own range [3, 9]. Disjoint ranges give an empty
// result too.
TEST(LsBitVectorNode, TightenBounds) {
  BitVectorRange none;
  struct Case {
    BitVectorRange own, range, exp;
  };
  std::vector<Case> cases = {
      {none, range(4, 2, 5), range(4, 2, 5)},
      {range(4, 3, 9), range(4, 2, 5), range(4, 3, 5)},
      {range(4, 6, 9), range(4, 2, 5), none},
      {range(4, 3, 9), none, none},
  };
  for (const Case &c : cases) {
    auto [u, s] = BitVectorNode::tighten_bounds(c.own, none, c.range, none);
    EXPECT_EQ(u, c.exp) << c.own << " " << c.range;
    EXPECT_TRUE(s.empty());
  }
  // Signed: [-4, 1] within [-2, 5] is [-2, 1].
  auto [u, s] = BitVectorNode::tighten_bounds(
      none, BitVectorRange(BitVector::from_si(4, -2), ui(4, 5)), none,
      BitVectorRange(BitVector::from_si(4, -4), ui(4, 1)));
  EXPECT_TRUE(u.empty());
  EXPECT_EQ(s, BitVectorRange(BitVector::from_si(4, -2), ui(4, 1)));
}

TEST(LsBitVectorNode, NormalizeBounds) {
  RNG rng;
  BitVectorNode x(&rng, 4);
  BitVectorRange none;
  // At width 4 the halves meet between 7 and 8. The signed range [13, 2] is -3 to 2, so it becomes
  // [0, 2] and [13, 15]. With both ranges given, each half is an intersection: for [2, 14] and
  // signed [13, 4], [2, 7] cut with [0, 4] is [2, 4], and [8, 14] cut with [13, 15] is [13, 14].
  struct Case {
    BitVectorRange u, s;
    BitVectorBounds exp;
  };
  std::vector<Case> cases = {
      {range(4, 2, 12), none, {range(4, 2, 7), range(4, 8, 12)}},
      {range(4, 2, 5), none, {range(4, 2, 5), none}},
      {range(4, 9, 12), none, {none, range(4, 9, 12)}},
      {none, range(4, 13, 2), {range(4, 0, 2), range(4, 13, 15)}},
      {none, range(4, 12, 15), {none, range(4, 12, 15)}},
      {none, range(4, 1, 6), {range(4, 1, 6), none}},
      // smin >= 0 > smax: nothing.
      {none, range(4, 3, 12), {none, none}},
      // The lower halves do not meet and range_u has no upper half.
      {range(4, 2, 5), range(4, 12, 15), {none, none}},
      {range(4, 2, 12), range(4, 13, 4), {range(4, 2, 4), none}},
      {range(4, 2, 14), range(4, 13, 4), {range(4, 2, 4), range(4, 13, 14)}},
      {none, none, {none, none}},
  };
  for (const Case &c : cases) {
    BitVectorBounds b = x.normalize_bounds(c.u, c.s);
    EXPECT_EQ(b, c.exp) << c.u << " " << c.s << ": " << b;
  }
}

// The second argument of compute_normalized_bounds picks the operand. Operand a has a stored range
// [1, 3], yet xor reports nothing for either position.
TEST(LsBitVectorNode, ComputeNormalizedBoundsOfPlainOperatorIsEmpty) {
  RNG rng;
  BitVectorNode a(&rng, 4), b(&rng, 4);
  a.update_bounds(ui(4, 1), ui(4, 3), false, false, false);
  BitVectorXor n(&rng, 4, &a, &b);
  EXPECT_TRUE(n.compute_normalized_bounds(ui(4, 2), 0).empty());
  EXPECT_TRUE(n.compute_normalized_bounds(ui(4, 2), 1).empty());
}

TEST(LsBitVectorNode, AndBoundsFromCandidateRange) {
  // x & 0110 = 0100 with x free: x in [0100, 1101]; with x's own unsigned
  // range [0, 9] the bounds are [0100, 0111] and [1000, 1001].
  RNG rng;
  BitVectorNode x(&rng, 4), s(&rng, bv("0110"), BitVectorDomain(4));
  BitVectorAnd n(&rng, 4, &x, &s);
  x.update_bounds(ui(4, 0), ui(4, 9), false, false, false);
  // The target needs bit 2 set and bit 1 clear and leaves bits 3 and 0 open, hence 4 to 13. Cut
  // with [0, 9] this is [4, 9], which is split at 8 where the sign bit turns on.
  BitVectorBounds b = n.compute_normalized_bounds(bv("0100"), 0);
  EXPECT_EQ(b, BitVectorBounds(range(4, 4, 7), range(4, 8, 9)));
}

TEST(LsBitVectorNode, TextForms) {
  RNG rng;
  BitVectorNode leaf(&rng, bv("0110"), BitVectorDomain("01xx"));
  leaf.set_id(5);
  EXPECT_EQ(leaf.str(), "[5] const: 01xx (0110)");
  leaf.set_symbol("x");
  EXPECT_EQ(leaf.str(), "x [5] const: 01xx (0110)");
  std::stringstream ss;
  ss << leaf;
  EXPECT_EQ(ss.str(), leaf.str());
  leaf.set_symbol(std::nullopt);
  EXPECT_EQ(leaf.str(), "[5] const: 01xx (0110)");

  BitVectorNode other(&rng, 4);
  other.set_id(6);
  other.update_bounds(ui(4, 1), ui(4, 3), false, false, false);
  BitVectorAnd n(&rng, BitVectorDomain("xxxx"), &leaf, &other);
  n.set_id(7);
  n.set_symbol("y");
  EXPECT_EQ(n.str(), "y [7] bvand: xxxx (0000)");
  std::vector<std::string> exp = {
      "      |- node[0]: [5] const: 01xx (0110)",
      "      |- node[1]: [6] const: xxxx (0000)",
      "           + bounds_u: [0001, 0011]",
  };
  // Each operand gets a line, and a bounds line follows only where a range is stored: node[0] has
  // none, node[1] has an unsigned range but no signed one.
  EXPECT_EQ(n.log(), exp);

  BitVectorNode wide(&rng, bv("00000101"), BitVectorDomain(8));
  BitVectorExtract e(&rng, BitVectorDomain("xx01"), &wide, 7, 4);
  e.set_id(7);
  e.set_symbol("z");
  e.set_assignment(bv("0101"));
  EXPECT_EQ(e.str(), "[7] bvextract: [7:4]: xx01 (0101)");
  BitVectorSignExtend x(&rng, 6, &leaf, 2);
  x.set_id(8);
  x.set_symbol("w");
  // The symbol is left out here, as for the extract above. Construction did not evaluate the node
  // either: extending 0110 by 2 gives 000110, but it still holds zero.
  EXPECT_EQ(x.str(), "[8] bvsext: xxxxxx (000000)");
}

TEST(LsBitVectorNode, Predicates) {
  RNG rng;
  BitVectorNode f(&rng, bv("0"), BitVectorDomain(bv("0")));
  BitVectorNode t(&rng, bv("1"), BitVectorDomain(bv("1")));
  // x has the same assignment as f but an open domain, so its 0 is only a current value; a leaf
  // counts as a constant when its domain is fixed.
  BitVectorNode x(&rng, bv("0"), BitVectorDomain(1));
  EXPECT_TRUE(f.is_value_false());
  EXPECT_FALSE(t.is_value_false());
  EXPECT_FALSE(x.is_value_false());
  EXPECT_TRUE(f.is_value());
  EXPECT_TRUE(f.all_value());
  EXPECT_FALSE(x.is_value());
  EXPECT_FALSE(f.is_inequality());
  BitVectorNot n(&rng, 1, &x);
  EXPECT_TRUE(n.is_not());
  EXPECT_FALSE(n.is_inequality());
  EXPECT_EQ(n.kind(), NodeKind::BV_NOT);
  BitVectorAnd a(&rng, 1, &x, &t);
  EXPECT_FALSE(a.is_not());
  EXPECT_FALSE(a.is_value());
  EXPECT_FALSE(a.all_value());
  // A leaf with a fixed domain stays as it is.
  f.fix_domain();
  EXPECT_EQ(f.domain().str(), "0");
  EXPECT_EQ(f.assignment(), bv("0"));
}

// An operator whose operands are all constants is a constant of the value it
// computes, not of its domain's lower bound.
TEST(LsBitVectorNode, OperatorOverConstantsIsFixedToItsValue) {
  RNG rng;
  auto konst = [&rng](const std::string &s) {
    return std::make_unique<BitVectorNode>(&rng, bv(s), BitVectorDomain(bv(s)));
  };
  auto a = konst("0101"), b = konst("0011"), one = konst("0001"),
       c = konst("1"), neg = konst("1010");
  using MakeNode = std::function<std::unique_ptr<BitVectorNode>()>;
  struct Case {
    const char *name;
    MakeNode make;
    BitVector exp;
  };
  BitVectorNode *pa = a.get(), *pb = b.get(), *p1 = one.get(), *pc = c.get(),
                *pn = neg.get();
  // A right shift of 0101 by 1 gives 0010, while ashr copies the sign bit of 1010 and gives 1101.
  // The extract takes bits 2 to 1 of 0101, which are 10.
  std::vector<Case> cases = {
      {"and", [&] { return std::make_unique<BitVectorAnd>(&rng, 4, pa, pb); },
       bv("0001")},
      {"xor", [&] { return std::make_unique<BitVectorXor>(&rng, 4, pa, pb); },
       bv("0110")},
      {"not", [&] { return std::make_unique<BitVectorNot>(&rng, 4, pa); },
       bv("1010")},
      {"shl", [&] { return std::make_unique<BitVectorShl>(&rng, 4, pa, p1); },
       bv("1010")},
      {"shr", [&] { return std::make_unique<BitVectorShr>(&rng, 4, pa, p1); },
       bv("0010")},
      {"ashr", [&] { return std::make_unique<BitVectorAshr>(&rng, 4, pn, p1); },
       bv("1101")},
      {"concat",
       [&] { return std::make_unique<BitVectorConcat>(&rng, 8, pa, pb); },
       bv("01010011")},
      {"extract",
       [&] { return std::make_unique<BitVectorExtract>(&rng, 2, pa, 2, 1); },
       bv("10")},
      {"sext",
       [&] { return std::make_unique<BitVectorSignExtend>(&rng, 6, pn, 2); },
       bv("111010")},
      {"ite",
       [&] { return std::make_unique<BitVectorIte>(&rng, 4, pc, pa, pb); },
       bv("0101")},
  };
  for (const Case &cs : cases) {
    std::unique_ptr<BitVectorNode> n = cs.make();
    EXPECT_TRUE(n->is_value()) << cs.name;
    EXPECT_TRUE(n->all_value()) << cs.name;
    // An open domain has lower bound zero, and each expected value in the table has a bit set, so
    // a node fixed to its domain's lower bound would fail here.
    EXPECT_EQ(n->assignment(), cs.exp) << cs.name;
    EXPECT_TRUE(n->domain().is_fixed()) << cs.name;
    EXPECT_EQ(n->domain().lo(), cs.exp) << cs.name;
    // A Boolean operator over constants that evaluates to false is a false
    // constant.
    EXPECT_FALSE(n->is_value_false());
  }
  auto zero = konst("0");
  BitVectorAnd f(&rng, 1, c.get(), zero.get());
  EXPECT_TRUE(f.is_value_false());
}

// Extending 4 bits by 2 repeats the sign bit, so bits 5 to 3 are equal and the possible results
// are 0 to 7 and 56 to 63. Each half of the base split is cut to these.
TEST(LsSignExtendNode, NormalizeBounds) {
  RNG rng;
  BitVectorNode x(&rng, 4);
  BitVectorNode none_fixed(&rng, 4);
  BitVectorSignExtend s(&rng, 6, &x, 2);
  BitVectorRange none;
  // Free domains: [0, 31] and [32, 63] become [0, 7] and [56, 63].
  EXPECT_EQ(s.normalize_bounds(range(6, 0, 63), none),
            BitVectorBounds(range(6, 0, 7), range(6, 56, 63)));
  // A lower half beyond what the extension can produce disappears.
  EXPECT_EQ(s.normalize_bounds(range(6, 9, 40), none),
            BitVectorBounds(none, none));
  EXPECT_EQ(s.normalize_bounds(range(6, 5, 60), none),
            BitVectorBounds(range(6, 5, 7), range(6, 56, 60)));
  // With the child's bits 1..0 fixed to 01 the lower half is [1, 5].
  BitVectorNode y(&rng, bv("0001"), BitVectorDomain("xx01"));
  BitVectorSignExtend s2(&rng, 6, &y, 2);
  // The non-negative child values matching xx01 are 0001 and 0101. The given range ends at 31, so
  // there is no upper half to begin with.
  EXPECT_EQ(s2.normalize_bounds(range(6, 0, 31), none),
            BitVectorBounds(range(6, 1, 5), none));
  // A sign copy fixed to 0 leaves the upper half untouched.
  BitVectorSignExtend s3(&rng, BitVectorDomain("x0xxxx"), &x, 2);
  // Bit 4 must copy the sign, so with it fixed to 0 no result lies in [56, 63]; the lower half is
  // cut as before, and the upper one stays at the base split.
  EXPECT_EQ(s3.normalize_bounds(range(6, 0, 63), none),
            BitVectorBounds(range(6, 0, 7), range(6, 32, 63)));
  // No extension: the base bounds.
  BitVectorSignExtend s4(&rng, 4, &x, 0);
  EXPECT_EQ(s4.normalize_bounds(range(4, 2, 12), none),
            BitVectorBounds(range(4, 2, 7), range(4, 8, 12)));
}

}  // namespace vexa::ls
