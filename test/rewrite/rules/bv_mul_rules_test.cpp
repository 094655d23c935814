/*
 * Checks the rules for bit-vector products, together with some for bit-negation and for shifts.
 * Table rows build shapes that a rule should take and shapes it should not, and the shared
 * soundness suite runs them. The fixture for exact results then applies single rules to small
 * terms and compares with the expected term, itself rewritten where needed. The remaining tests
 * look at levels: which form a product gets at levels 1, 2 and 3, and whether switching between
 * levels 2 and 3 settles, since the two prefer opposite forms.
 */
#include <gtest/gtest.h>

#include "bv/bitvector.h"
#include "rewrite/rewrite_soundness.h"
#include "rewrite/rule_test.h"

namespace vexa::test {

namespace {

using node::Kind;
using RK = RewriteRuleKind;

/* --- Shapes -------------------------------------------------------------- */

Node mul(ShapeContext &c, const Node &a, const Node &b) {
  return c.raw(Kind::BV_MUL, {a, b});
}
/** Values a multiplication by which is a shift, and some that are not. */
std::vector<Node> factors(ShapeContext &c) {
  // Minus 8 is a negated power of two, 0xf8 at width 8. Below width 4 the number 8 does not fit,
  // hence the third argument of from_ui.
  Node minus8 = c.nm.mk_value(BitVector::from_ui(c.width, 8, true).bvneg());
  return {c.bv(2), c.bv(8), c.min_signed(), minus8,     c.bv(6),
          c.bv(0), c.bv(1), c.ones(),       c.bv(0x7f), c.bv(0x81)};
}

// The builder captures kind by value, since it runs after this function has returned.
RuleRow shift_special(RK rule, Kind kind) {
  return {
      rule, [kind](ShapeContext &c) {
        return c.all_pairs({c.bv(0), c.bv(1), c.ones(), c.min_signed()}, kind);
      }};
}

const RuleRow s_rows[] = {
    {RK::BV_MUL_ZERO,
     [](ShapeContext &c) {
       return c.all_pairs({c.bv(0), c.bv(1), c.ones(), c.min_signed()},
                          Kind::BV_MUL);
     }},
    {RK::BV_MUL_ONE,
     [](ShapeContext &c) {
       return c.all_pairs({c.bv(0), c.bv(1), c.ones(), c.min_signed()},
                          Kind::BV_MUL);
     }},
    {RK::BV_MUL_ONES,
     [](ShapeContext &c) {
       return c.all_pairs({c.bv(0), c.bv(1), c.ones(), c.min_signed()},
                          Kind::BV_MUL);
     }},
    {RK::BV_MUL_POW2,
     [](ShapeContext &c) {
       std::vector<Node> res;
       Node s = c.op(Kind::BV_ADD, c.x, c.y);
       for (const Node &v : factors(c)) {
         res.push_back(mul(c, v, c.x));
         res.push_back(mul(c, s, v));
         res.push_back(mul(c, v, c.bv(3)));
       }
       res.push_back(mul(c, c.x, c.y));
       return res;
     }},
    {RK::BV_MUL_CONST,
     [](ShapeContext &c) {
       std::vector<Node> res;
       // Two values around one term combine: 3 * (5 * a) becomes 15 * a, computed modulo 2^w. The
       // shape after the loop has a single value, so there is nothing to combine.
       for (const Node &v1 : {c.bv(3), c.ones()}) {
         for (const Node &v2 : {c.bv(5), c.bv(2)}) {
           for (const Node &a : {c.x, c.bvnot(c.y)}) {
             res.push_back(mul(c, v1, c.op(Kind::BV_MUL, v2, a)));
             res.push_back(mul(c, v1, c.op(Kind::BV_MUL, a, v2)));
           }
         }
       }
       res.push_back(mul(c, c.x, c.op(Kind::BV_MUL, c.bv(3), c.y)));
       return c.with_swapped(res);
     }},
    {RK::BV_MUL_BV1,
     [](ShapeContext &c) {
       // At width 1 a product is the conjunction of the two bits, which is the form the rule
       // builds.
       return c.all_pairs({c.bv(0), c.bv(1), c.ones(), c.min_signed()},
                          Kind::BV_MUL);
     }},
    {RK::BV_MUL_CONST_SHL,
     [](ShapeContext &c) {
       std::vector<Node> res;
       // (3 << y) * 5 equals 15 << y, as a left shift is itself a product modulo 2^w. The two
       // shapes after the loop each lack one of the values.
       for (const Node &c1 : {c.bv(3), c.bv(1), c.ones()}) {
         for (const Node &c2 : {c.bv(5), c.bv(2)}) {
           res.push_back(mul(c, c.op(Kind::BV_SHL, c1, c.y), c2));
         }
       }
       res.push_back(mul(c, c.op(Kind::BV_SHL, c.x, c.y), c.bv(3)));
       res.push_back(mul(c, c.op(Kind::BV_SHL, c.bv(3), c.y), c.x));
       return c.with_swapped(res);
     }},
    {RK::BV_MUL_CONST_ADD,
     [](ShapeContext &c) {
       std::vector<Node> res;
       for (const Node &v : {c.bv(3), c.ones(), c.bv(2)}) {
         res.push_back(mul(c, v, c.op(Kind::BV_ADD, c.x, c.bv(5))));
         res.push_back(mul(c, v, c.op(Kind::BV_ADD, c.bv(1), c.y)));
         res.push_back(mul(c, v, c.op(Kind::BV_ADD, c.x, c.y)));
       }
       res.push_back(mul(c, c.z, c.op(Kind::BV_ADD, c.x, c.bv(5))));
       return c.with_swapped(res);
     }},
    {RK::BV_MUL_ITE,
     [](ShapeContext &c) {
       auto ite = [&](const Node &a, const Node &b) {
         return c.operand(Kind::ITE, {c.p, a, b});
       };
       // With a zero branch the product is needed in the other branch alone: ite(p, 0, x) * y is
       // ite(p, 0, x * y). The last shape has no such branch.
       Node zero = c.bv(0);
       return c.with_swapped(
           {mul(c, ite(zero, c.x), c.y), mul(c, ite(c.x, zero), c.y),
            mul(c, ite(zero, c.x), c.bv(3)), mul(c, ite(c.x, c.y), c.z)});
     }},
    {RK::BV_MUL_NEG,
     [](ShapeContext &c) {
       std::vector<Node> res;
       std::vector<Node> nx = c.bv_negations(c.x), ny = c.bv_negations(c.y);
       // The index into ny is moved on by one so that different spellings of a negation meet in
       // one product; the modulus brings the last one back to the first.
       for (size_t i = 0; i < nx.size(); ++i) {
         res.push_back(mul(c, nx[i], ny[(i + 1) % ny.size()]));
         res.push_back(mul(c, nx[i], c.y));
         res.push_back(mul(c, c.y, nx[i]));
       }
       // x + 1 is the negation of (bvnot x): for x = 2, bvnot x is -3. So this is a product of two
       // negations, whose signs cancel.
       res.push_back(mul(c, c.op(Kind::BV_ADD, c.x, c.bv(1)),
                         c.op(Kind::BV_ADD, c.y, c.bv(1))));
       res.push_back(mul(c, c.x, c.y));
       return res;
     }},
    {RK::BV_NOT_BV_NOT,
     [](ShapeContext &c) {
       std::vector<Node> res;
       for (const Node &a : c.bv_operands()) {
         res.push_back(c.raw(Kind::BV_NOT, {c.raw(Kind::BV_NOT, {a})}));
       }
       res.push_back(c.raw(Kind::BV_NOT, {c.x}));
       return res;
     }},
    {RK::BV_NOT_BV_NEG,
     [](ShapeContext &c) {
       std::vector<Node> res;
       Node s = c.op(Kind::BV_MUL, c.x, c.y);
       for (const Node &a : {c.x, s, c.bvnot(c.y)}) {
         // Bit-negating a negation gives a - 1: at width 8, a = 5 turns into 0xfb and then into
         // 0x04.
         for (const Node &n : c.bv_negations(a)) {
           res.push_back(c.raw(Kind::BV_NOT, {n}));
         }
       }
       res.push_back(c.raw(Kind::BV_NOT, {c.op(Kind::BV_ADD, c.x, c.y)}));
       return res;
     }},
    {RK::BV_NOT_BV_CONCAT,
     [](ShapeContext &c) {
       std::vector<Node> res;
       // At width 1 the lower part would have no bits.
       if (c.width >= 2) {
         Node hi = c.nm.mk_const(c.nm.mk_bv_type(1), "h");
         Node lo = c.nm.mk_const(c.nm.mk_bv_type(c.width - 1), "l");
         res.push_back(c.raw(Kind::BV_NOT, {c.op(Kind::BV_CONCAT, hi, lo)}));
       }
       res.push_back(c.raw(Kind::BV_NOT, {c.x}));
       return res;
     },
     true, false},
    shift_special(RK::BV_ASHR_SPECIAL_CONST, Kind::BV_ASHR),
    shift_special(RK::BV_SHL_SPECIAL_CONST, Kind::BV_SHL),
    shift_special(RK::BV_SHR_SPECIAL_CONST, Kind::BV_SHR),
    {RK::BV_SHR_SAME,
     [](ShapeContext &c) {
       std::vector<Node> res;
       // a >> a is 0 for any a, since a < 2^a: 3 >> 3 drops both set bits. Shifting x by a
       // different term, as below the loop, gives no such result.
       for (const Node &a : c.bv_operands()) {
         res.push_back(c.raw(Kind::BV_SHR, {a, a}));
       }
       res.push_back(c.raw(Kind::BV_SHR, {c.x, c.y}));
       return res;
     }},
    {RK::BV_SHR_NOT,
     [](ShapeContext &c) {
       // (bvnot y) >> y equals ones >> y: since y < 2^y, the bits that y clears lie below position
       // y and are shifted out. For y = 2, 0xfd >> 2 and 0xff >> 2 are both 0x3f. The last shape
       // negates a term other than the amount, so this reasoning does not hold for it.
       Node s = c.op(Kind::BV_ADD, c.x, c.y);
       return c.with_swapped({c.raw(Kind::BV_SHR, {c.bvnot(c.y), c.y}),
                              c.raw(Kind::BV_SHR, {c.bvnot(s), s}),
                              c.raw(Kind::BV_SHR, {c.bvnot(c.x), c.y})});
     }},
};

INSTANTIATE_TEST_SUITE_P(BvMul,
                         RuleSoundness,
                         ::testing::ValuesIn(s_rows),
                         rule_row_name);

/* --- Results ------------------------------------------------------------- */

class BvMulResults : public RuleTest {
 protected:
  BvMulResults() : d_c(d_env.nm(), d_env.rewriter(2), 8, false) {}

  Node shl(const Node &a, const Node &b) { return mk(Kind::BV_SHL, {a, b}); }
  Node shr(const Node &a, const Node &b) { return mk(Kind::BV_SHR, {a, b}); }
  Node bvneg(const Node &a) { return mk(Kind::BV_NEG, {a}); }

  // Must stay declared before x, y and z, whose initializers read it; members are initialized in
  // declaration order.
  ShapeContext d_c;
  Node x = d_c.x, y = d_c.y, z = d_c.z;
};

TEST_F(BvMulResults, SingleRules) {
  Node ones = d_c.ones();
  Node x1 = nm().mk_const(nm().mk_bv_type(1), "x1");
  Node y1 = nm().mk_const(nm().mk_bv_type(1), "y1");
  // Expected terms that a rule builds mostly pass through rw as well, because the rewriter works
  // on the rule's result too. 0xf8 is -8, so that product becomes (-x) << 3; 6 has two bits set
  // and 0 has none, so neither gives a shift. 3 * (x + 5) becomes 3 * x + 15.
  struct Case {
    RK rule;
    Node in;
    Node out;  // null: unchanged
  } cases[] = {
      // The rule builds the shift, which the rewriter takes further.
      {RK::BV_MUL_POW2, mul(val(8, 0x08), x), rw(shl(x, val(8, 3)))},
      {RK::BV_MUL_POW2, mul(x, val(8, 0x80)), rw(shl(x, val(8, 7)))},
      {RK::BV_MUL_POW2, mul(val(8, 0xf8), x), rw(shl(bvneg(x), val(8, 3)))},
      {RK::BV_MUL_POW2, mul(val(8, 0x06), x), Node()},
      {RK::BV_MUL_POW2, mul(val(8, 0x00), x), Node()},
      {RK::BV_MUL_ONES, mul(ones, x), rw(bvneg(x))},
      {RK::BV_MUL_ONES, mul(x, ones), rw(bvneg(x))},
      {RK::BV_MUL_ZERO, mul(val(8, 0), val(8, 5)), val(8, 0)},
      {RK::BV_MUL_ONE, mul(val(8, 5), val(8, 1)), val(8, 5)},
      {RK::BV_MUL_BV1, mul(x1, y1), rw(mk(Kind::BV_AND, {x1, y1}))},
      {RK::BV_MUL_CONST, mul(val(8, 3), mul(y, val(8, 5))),
       rw(mul(val(8, 15), y))},
      {RK::BV_MUL_CONST_SHL, mul(val(8, 5), shl(val(8, 3), y)),
       rw(shl(val(8, 15), y))},
      {RK::BV_MUL_CONST_ADD, mul(val(8, 3), add(x, val(8, 5))),
       rw(add(mul(val(8, 3), x), val(8, 15)))},
      {RK::BV_MUL_CONST_ADD, mul(val(8, 3), add(x, y)), Node()},
      {RK::BV_MUL_ITE, mul(y, mk(Kind::ITE, {d_c.p, x, val(8, 0)})),
       rw(mk(Kind::ITE, {d_c.p, mul(x, y), val(8, 0)}))},
      // Each factor reads as the negation of the bit-negation of x or y.
      {RK::BV_MUL_NEG, mul(add(x, val(8, 1)), add(y, val(8, 1))),
       rw(mul(bvnot(x), bvnot(y)))},
      {RK::BV_MUL_NEG, mul(bvneg(x), y), rw(bvneg(mul(x, y)))},
      {RK::BV_MUL_NEG, mul(y, add(bvnot(x), val(8, 1))), rw(bvneg(mul(y, x)))},
      {RK::BV_NOT_BV_NOT, bvnot(bvnot(x)), x},
      {RK::BV_NOT_BV_NEG, bvnot(add(bvnot(x), val(8, 1))), rw(add(x, ones))},
      {RK::BV_NOT_BV_NEG, bvnot(bvneg(x)), rw(add(x, ones))},
      {RK::BV_SHL_SPECIAL_CONST, shl(val(8, 0), val(8, 0)), Node()},
      {RK::BV_SHL_SPECIAL_CONST, shl(val(8, 0), x), val(8, 0)},
      {RK::BV_SHL_SPECIAL_CONST, shl(x, val(8, 0)), x},
      {RK::BV_SHR_SPECIAL_CONST, shr(x, val(8, 0)), x},
      {RK::BV_ASHR_SPECIAL_CONST, mk(Kind::BV_ASHR, {val(8, 0), x}), val(8, 0)},
      {RK::BV_SHR_NOT, shr(bvnot(y), y), rw(shr(ones, y))},
      {RK::BV_SHR_NOT, shr(y, bvnot(y)), rw(shr(ones, bvnot(y)))},
      {RK::BV_SHR_SAME, shr(y, y), val(8, 0)},
      {RK::BV_NOT_BV_CONCAT, bvnot(mk(Kind::BV_CONCAT, {val(4, 1), x})),
       Node()},
  };
  for (const Case &cs : cases) {
    SCOPED_TRACE(rule_name(cs.rule) + " on " + cs.in.str());
    Node res = apply(cs.rule, cs.in);
    EXPECT_EQ(res, cs.out.is_null() ? cs.in : cs.out);
  }
}

TEST_F(BvMulResults, PowersOfTwoByLevel) {
  Node n = mul(val(8, 0x08), x);
  // Compared with the rewritten shift at the same level, not with a fixed term, since the rewriter
  // may take the shift further.
  EXPECT_EQ(rw(n, 1), rw(shl(x, val(8, 3)), 1));
  EXPECT_EQ(rw(n, 2), rw(shl(x, val(8, 3)), 2));
  // Normalization keeps products by powers of two.
  EXPECT_EQ(rw(n, 3).kind(), Kind::BV_MUL);
}

TEST_F(BvMulResults, NegationRulesFromLevelTwo) {
  Node n = bvnot(add(bvnot(x), val(8, 1)));
  EXPECT_EQ(rw(n, 1).kind(), Kind::BV_NOT);
  EXPECT_EQ(rw(n, 2), rw(add(x, d_c.ones()), 2));
  Node m = mul(add(x, val(8, 1)), add(y, val(8, 1)));
  EXPECT_EQ(rw(m, 2), rw(mul(bvnot(x), bvnot(y)), 2));
}

// Pins the level at which 3 * (x + 5) is spread into 3 * x + 15. Level 3 has to keep the product,
// as the factored form is the one it prefers.
TEST_F(BvMulResults, DistributionAtLevelTwoOnly) {
  Node n = mul(val(8, 3), add(x, val(8, 5)));
  EXPECT_EQ(rw(n, 1).kind(), Kind::BV_MUL);
  EXPECT_EQ(rw(n, 2).kind(), Kind::BV_ADD);
  EXPECT_EQ(rw(n, 3).kind(), Kind::BV_MUL);
}

// The preprocessor interleaves normalization (level 3) and rewriting
// (level 2), which build opposite forms of products by powers of two and
// of products of a value and a sum. Rounds of both must reach a term that
// neither changes any more.
TEST_F(BvMulResults, AlternatingLevelsConverge) {
  EquivalenceChecker checker;
  Node one = val(8, 1);
  std::vector<Node> terms{
      mul(val(8, 8), x),
      mul(val(8, 0xf8), x),
      mul(val(8, 0x80), add(x, y)),
      add(x, x),
      mul(val(8, 3), add(x, val(8, 5))),
      mul(val(8, 3), add(x, one)),
      mul(val(8, 4), add(x, val(8, 2))),
      mul(val(8, 6), add(x, one)),
      mul(add(x, one), y),
      mul(add(x, one), add(y, one)),
      mul(val(8, 3), add(bvnot(x), one)),
      mul(val(8, 8), add(bvnot(x), one)),
      bvnot(bvneg(mul(val(8, 2), x))),
      add(bvnot(add(x, mul(x, y))), one),
      mul(mul(val(8, 2), x), mul(val(8, 4), y)),
      mul(shl(val(8, 3), y), val(8, 4)),
      mk(Kind::EQUAL, {mul(val(8, 8), x), mul(val(8, 3), add(y, one))}),
  };
  for (const Node &input : terms) {
    for (bool normalize_first : {true, false}) {
      uint8_t first = normalize_first ? 3 : 2;
      uint8_t second = normalize_first ? 2 : 3;
      // The term is first brought into the form of the first level, so that each round compares
      // two results of the same level.
      Node t = rw(input, first);
      bool stable = false;
      for (int round = 0; round < 6 && !stable; ++round) {
        Node next = rw(rw(t, second), first);
        // Each round is compared with the original input, so a change of meaning shows up in the
        // round where it happens.
        EXPECT_TRUE(checker.equivalent(input, next)) << "round " << round;
        // Compared before t is overwritten. The limit of six rounds turns two terms that keep
        // replacing each other into a failure and not an endless loop.
        stable = next == t;
        t = next;
      }
      EXPECT_TRUE(stable) << input << " still changes after 6 rounds ("
                          << (normalize_first ? "level 3 first"
                                              : "level 2 first")
                          << "), now " << t;
    }
  }
}

}  // namespace

}  // namespace vexa::test
