#include <gtest/gtest.h>

#include "bv/bitvector.h"
#include "rewrite/rewrite_soundness.h"

namespace vexa::test {

namespace {

using node::Kind;
using RK = RewriteRuleKind;

/* --- Shapes -------------------------------------------------------------- */

Node mul(ShapeContext &c, const Node &a, const Node &b) {
  return c.raw(Kind::BV_MUL, {a, b});
}
/** Inner operands: raw, or rewritten in the rewritten-children mode. */
Node op(ShapeContext &c, Kind k, const Node &a, const Node &b) {
  return c.operand(k, {a, b});
}
Node bnot(ShapeContext &c, const Node &a) {
  return c.operand(Kind::BV_NOT, {a});
}
/** The negations of a in the forms the matcher accepts. */
std::vector<Node> negations(ShapeContext &c, const Node &a) {
  return {c.operand(Kind::BV_NEG, {a}),
          op(c, Kind::BV_ADD, bnot(c, a), c.bv(1)),
          op(c, Kind::BV_ADD, c.bv(1), bnot(c, a))};
}

std::vector<Node> with_swapped(ShapeContext &c, std::vector<Node> shapes) {
  size_t n = shapes.size();
  for (size_t i = 0; i < n; ++i) {
    const Node &s = shapes[i];
    if (s.num_children() == 2) {
      shapes.push_back(c.raw(s.kind(), {s[1], s[0]}));
    }
  }
  return shapes;
}

/** The operands with the special values, every pair of them. */
std::vector<Node> all_pairs(ShapeContext &c, Kind kind) {
  std::vector<Node> ops = c.bv_operands();
  for (const Node &v : {c.bv(0), c.bv(1), c.ones(), c.min_signed()}) {
    ops.push_back(v);
  }
  std::vector<Node> res;
  for (const Node &a : ops) {
    for (const Node &b : ops) {
      res.push_back(c.raw(kind, {a, b}));
    }
  }
  return res;
}

/** Values a multiplication by which is a shift, and some that are not. */
std::vector<Node> factors(ShapeContext &c) {
  Node minus8 = c.nm.mk_value(BitVector::from_ui(c.width, 8, true).bvneg());
  return {c.bv(2), c.bv(8), c.min_signed(), minus8,     c.bv(6),
          c.bv(0), c.bv(1), c.ones(),       c.bv(0x7f), c.bv(0x81)};
}

RuleRow shift_special(RK rule, Kind kind) {
  return {rule, [kind](ShapeContext &c) { return all_pairs(c, kind); }};
}

const RuleRow s_rows[] = {
    {RK::BV_MUL_ZERO,
     [](ShapeContext &c) { return all_pairs(c, Kind::BV_MUL); }},
    {RK::BV_MUL_ONE,
     [](ShapeContext &c) { return all_pairs(c, Kind::BV_MUL); }},
    {RK::BV_MUL_ONES,
     [](ShapeContext &c) { return all_pairs(c, Kind::BV_MUL); }},
    {RK::BV_MUL_POW2,
     [](ShapeContext &c) {
       std::vector<Node> res;
       Node s = op(c, Kind::BV_ADD, c.x, c.y);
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
       for (const Node &v1 : {c.bv(3), c.ones()}) {
         for (const Node &v2 : {c.bv(5), c.bv(2)}) {
           for (const Node &a : {c.x, bnot(c, c.y)}) {
             res.push_back(mul(c, v1, op(c, Kind::BV_MUL, v2, a)));
             res.push_back(mul(c, v1, op(c, Kind::BV_MUL, a, v2)));
           }
         }
       }
       res.push_back(mul(c, c.x, op(c, Kind::BV_MUL, c.bv(3), c.y)));
       return with_swapped(c, res);
     }},
    {RK::BV_MUL_BV1,
     [](ShapeContext &c) { return all_pairs(c, Kind::BV_MUL); }},
    {RK::BV_MUL_CONST_SHL,
     [](ShapeContext &c) {
       std::vector<Node> res;
       for (const Node &c1 : {c.bv(3), c.bv(1), c.ones()}) {
         for (const Node &c2 : {c.bv(5), c.bv(2)}) {
           res.push_back(mul(c, op(c, Kind::BV_SHL, c1, c.y), c2));
         }
       }
       res.push_back(mul(c, op(c, Kind::BV_SHL, c.x, c.y), c.bv(3)));
       res.push_back(mul(c, op(c, Kind::BV_SHL, c.bv(3), c.y), c.x));
       return with_swapped(c, res);
     }},
    {RK::BV_MUL_CONST_ADD,
     [](ShapeContext &c) {
       std::vector<Node> res;
       for (const Node &v : {c.bv(3), c.ones(), c.bv(2)}) {
         res.push_back(mul(c, v, op(c, Kind::BV_ADD, c.x, c.bv(5))));
         res.push_back(mul(c, v, op(c, Kind::BV_ADD, c.bv(1), c.y)));
         res.push_back(mul(c, v, op(c, Kind::BV_ADD, c.x, c.y)));
       }
       res.push_back(mul(c, c.z, op(c, Kind::BV_ADD, c.x, c.bv(5))));
       return with_swapped(c, res);
     }},
    {RK::BV_MUL_ITE,
     [](ShapeContext &c) {
       auto ite = [&](const Node &a, const Node &b) {
         return c.operand(Kind::ITE, {c.p, a, b});
       };
       Node zero = c.bv(0);
       return with_swapped(
           c, {mul(c, ite(zero, c.x), c.y), mul(c, ite(c.x, zero), c.y),
               mul(c, ite(zero, c.x), c.bv(3)), mul(c, ite(c.x, c.y), c.z)});
     }},
    {RK::BV_MUL_NEG,
     [](ShapeContext &c) {
       std::vector<Node> res;
       std::vector<Node> nx = negations(c, c.x), ny = negations(c, c.y);
       for (size_t i = 0; i < nx.size(); ++i) {
         res.push_back(mul(c, nx[i], ny[(i + 1) % ny.size()]));
         res.push_back(mul(c, nx[i], c.y));
         res.push_back(mul(c, c.y, nx[i]));
       }
       res.push_back(mul(c, op(c, Kind::BV_ADD, c.x, c.bv(1)),
                         op(c, Kind::BV_ADD, c.y, c.bv(1))));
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
       Node s = op(c, Kind::BV_MUL, c.x, c.y);
       for (const Node &a : {c.x, s, bnot(c, c.y)}) {
         for (const Node &n : negations(c, a)) {
           res.push_back(c.raw(Kind::BV_NOT, {n}));
         }
       }
       res.push_back(c.raw(Kind::BV_NOT, {op(c, Kind::BV_ADD, c.x, c.y)}));
       return res;
     }},
    {RK::BV_NOT_BV_CONCAT,
     [](ShapeContext &c) {
       std::vector<Node> res;
       if (c.width >= 2) {
         Node hi = c.nm.mk_const(c.nm.mk_bv_type(1), "h");
         Node lo = c.nm.mk_const(c.nm.mk_bv_type(c.width - 1), "l");
         res.push_back(c.raw(Kind::BV_NOT, {op(c, Kind::BV_CONCAT, hi, lo)}));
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
       for (const Node &a : c.bv_operands()) {
         res.push_back(c.raw(Kind::BV_SHR, {a, a}));
       }
       res.push_back(c.raw(Kind::BV_SHR, {c.x, c.y}));
       return res;
     }},
    {RK::BV_SHR_NOT,
     [](ShapeContext &c) {
       Node s = op(c, Kind::BV_ADD, c.x, c.y);
       return with_swapped(c, {c.raw(Kind::BV_SHR, {bnot(c, c.y), c.y}),
                               c.raw(Kind::BV_SHR, {bnot(c, s), s}),
                               c.raw(Kind::BV_SHR, {bnot(c, c.x), c.y})});
     }},
};

class BvMulSoundness : public ::testing::TestWithParam<RuleRow> {};

TEST_P(BvMulSoundness, EquivalentAtEveryLevel) {
  check_rule_row(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rules,
                         BvMulSoundness,
                         ::testing::ValuesIn(s_rows),
                         [](const ::testing::TestParamInfo<RuleRow> &info) {
                           return rule_name(info.param.kind);
                         });

/* --- Results ------------------------------------------------------------- */

class BvMulResults : public ::testing::Test {
 protected:
  BvMulResults() : d_c(d_env.nm(), d_env.rewriter(2), 8, false) {}

  NodeManager &nm() { return d_env.nm(); }
  Node val(uint64_t v, uint64_t w = 8) { return d_c.bv(v, w); }
  Node mk(Kind k, const std::vector<Node> &ch) { return nm().mk_node(k, ch); }
  Node add(const Node &a, const Node &b) { return mk(Kind::BV_ADD, {a, b}); }
  Node mul(const Node &a, const Node &b) { return mk(Kind::BV_MUL, {a, b}); }
  Node shl(const Node &a, const Node &b) { return mk(Kind::BV_SHL, {a, b}); }
  Node shr(const Node &a, const Node &b) { return mk(Kind::BV_SHR, {a, b}); }
  Node neg(const Node &a) { return mk(Kind::BV_NEG, {a}); }
  Node bnot(const Node &a) { return mk(Kind::BV_NOT, {a}); }
  Node apply(RK kind, const Node &n, uint8_t level = 2) {
    return rule_function(kind)(d_env.rewriter(level), n);
  }
  Node rw(const Node &n, uint8_t level = 2) {
    return d_env.rewriter(level).rewrite(n);
  }

  RewriteTestEnv d_env;
  ShapeContext d_c;
  Node x = d_c.x, y = d_c.y, z = d_c.z;
};

TEST_F(BvMulResults, SingleRules) {
  Node ones = d_c.ones();
  Node x1 = nm().mk_const(nm().mk_bv_type(1), "x1");
  Node y1 = nm().mk_const(nm().mk_bv_type(1), "y1");
  struct Case {
    RK rule;
    Node in;
    Node out;  // null: unchanged
  } cases[] = {
      // The rule builds the shift, which the rewriter takes further.
      {RK::BV_MUL_POW2, mul(val(0x08), x), rw(shl(x, val(3)))},
      {RK::BV_MUL_POW2, mul(x, val(0x80)), rw(shl(x, val(7)))},
      {RK::BV_MUL_POW2, mul(val(0xf8), x), rw(shl(neg(x), val(3)))},
      {RK::BV_MUL_POW2, mul(val(0x06), x), Node()},
      {RK::BV_MUL_POW2, mul(val(0x00), x), Node()},
      {RK::BV_MUL_ONES, mul(ones, x), rw(neg(x))},
      {RK::BV_MUL_ONES, mul(x, ones), rw(neg(x))},
      {RK::BV_MUL_ZERO, mul(val(0), val(5)), val(0)},
      {RK::BV_MUL_ONE, mul(val(5), val(1)), val(5)},
      {RK::BV_MUL_BV1, mul(x1, y1), rw(mk(Kind::BV_AND, {x1, y1}))},
      {RK::BV_MUL_CONST, mul(val(3), mul(y, val(5))), rw(mul(val(15), y))},
      {RK::BV_MUL_CONST_SHL, mul(val(5), shl(val(3), y)), rw(shl(val(15), y))},
      {RK::BV_MUL_CONST_ADD, mul(val(3), add(x, val(5))),
       rw(add(mul(val(3), x), val(15)))},
      {RK::BV_MUL_CONST_ADD, mul(val(3), add(x, y)), Node()},
      {RK::BV_MUL_ITE, mul(y, mk(Kind::ITE, {d_c.p, x, val(0)})),
       rw(mk(Kind::ITE, {d_c.p, mul(x, y), val(0)}))},
      // Each factor reads as the negation of the bit-negation of x or y.
      {RK::BV_MUL_NEG, mul(add(x, val(1)), add(y, val(1))),
       rw(mul(bnot(x), bnot(y)))},
      {RK::BV_MUL_NEG, mul(neg(x), y), rw(neg(mul(x, y)))},
      {RK::BV_MUL_NEG, mul(y, add(bnot(x), val(1))), rw(neg(mul(y, x)))},
      {RK::BV_NOT_BV_NOT, bnot(bnot(x)), x},
      {RK::BV_NOT_BV_NEG, bnot(add(bnot(x), val(1))), rw(add(x, ones))},
      {RK::BV_NOT_BV_NEG, bnot(neg(x)), rw(add(x, ones))},
      {RK::BV_SHL_SPECIAL_CONST, shl(val(0), val(0)), Node()},
      {RK::BV_SHL_SPECIAL_CONST, shl(val(0), x), val(0)},
      {RK::BV_SHL_SPECIAL_CONST, shl(x, val(0)), x},
      {RK::BV_SHR_SPECIAL_CONST, shr(x, val(0)), x},
      {RK::BV_ASHR_SPECIAL_CONST, mk(Kind::BV_ASHR, {val(0), x}), val(0)},
      {RK::BV_SHR_NOT, shr(bnot(y), y), rw(shr(ones, y))},
      {RK::BV_SHR_NOT, shr(y, bnot(y)), rw(shr(ones, bnot(y)))},
      {RK::BV_SHR_SAME, shr(y, y), val(0)},
      {RK::BV_NOT_BV_CONCAT, bnot(mk(Kind::BV_CONCAT, {val(1, 4), x})), Node()},
  };
  for (const Case &cs : cases) {
    SCOPED_TRACE(rule_name(cs.rule) + " on " + cs.in.str());
    Node res = apply(cs.rule, cs.in);
    EXPECT_EQ(res, cs.out.is_null() ? cs.in : cs.out);
  }
}

TEST_F(BvMulResults, PowersOfTwoByLevel) {
  Node n = mul(val(0x08), x);
  EXPECT_EQ(rw(n, 1), rw(shl(x, val(3)), 1));
  EXPECT_EQ(rw(n, 2), rw(shl(x, val(3)), 2));
  // Normalization keeps products by powers of two.
  EXPECT_EQ(rw(n, 3).kind(), Kind::BV_MUL);
}

TEST_F(BvMulResults, NegationRulesFromLevelTwo) {
  Node n = bnot(add(bnot(x), val(1)));
  EXPECT_EQ(rw(n, 1).kind(), Kind::BV_NOT);
  EXPECT_EQ(rw(n, 2), rw(add(x, d_c.ones()), 2));
  Node m = mul(add(x, val(1)), add(y, val(1)));
  EXPECT_EQ(rw(m, 2), rw(mul(bnot(x), bnot(y)), 2));
}

TEST_F(BvMulResults, DistributionAtLevelTwoOnly) {
  Node n = mul(val(3), add(x, val(5)));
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
  Node one = val(1);
  std::vector<Node> terms{
      mul(val(8), x),
      mul(val(0xf8), x),
      mul(val(0x80), add(x, y)),
      add(x, x),
      mul(val(3), add(x, val(5))),
      mul(val(3), add(x, one)),
      mul(val(4), add(x, val(2))),
      mul(val(6), add(x, one)),
      mul(add(x, one), y),
      mul(add(x, one), add(y, one)),
      mul(val(3), add(bnot(x), one)),
      mul(val(8), add(bnot(x), one)),
      bnot(neg(mul(val(2), x))),
      add(bnot(add(x, mul(x, y))), one),
      mul(mul(val(2), x), mul(val(4), y)),
      mul(shl(val(3), y), val(4)),
      mk(Kind::EQUAL, {mul(val(8), x), mul(val(3), add(y, one))}),
  };
  for (const Node &input : terms) {
    for (bool normalize_first : {true, false}) {
      uint8_t first = normalize_first ? 3 : 2;
      uint8_t second = normalize_first ? 2 : 3;
      Node t = rw(input, first);
      bool stable = false;
      for (int round = 0; round < 6 && !stable; ++round) {
        Node next = rw(rw(t, second), first);
        EXPECT_TRUE(checker.equivalent(input, next)) << "round " << round;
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
