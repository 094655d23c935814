/*
 * Builds comparison, division and remainder terms and checks the rewrite rules for them in two
 * ways. The table s_rows pairs a rule with a lambda that turns a ShapeContext into a list of
 * terms, and these rows instantiate the suite RuleSoundness. The BvCmpResults tests work on small
 * named variables and compare what a single rule returns with an exact term, usually after passing
 * that term through the rewriter so that both sides have the same form. The last test runs the
 * rewriter at levels 0 to 3 and checks from which level on a rule takes part.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "bv/bitvector.h"
#include "rewrite/rewrite_soundness.h"
#include "rewrite/rule_test.h"

namespace vexa::test {

namespace {

using node::Kind;
using RK = RewriteRuleKind;

// The largest signed value has a clear sign bit and ones below it: 0x7f at width 8. At width 1
// nothing is left below the sign bit, so it is 0 and coincides with c.bv(0).
Node max_signed(ShapeContext &c) {
  return c.nm.mk_value(BitVector::mk_max_signed(c.width));
}

/** Values the special-value rules single out, and a few they do not. */
std::vector<Node> special_values(ShapeContext &c) {
  // The power of two below the sign bit, also beyond 64 bits.
  Node below_sign =
      c.nm.mk_value(BitVector::mk_min_signed(c.width).bvshr(uint64_t{1}));
  // At width 8 these are 0, 1, 0xff, 0x80, 0x7f, 2, 8, 0x40, 3, 6 and 5. Among them 1, 2, 8, 0x40
  // and 0x80 are powers of two, which matters for division and remainder, while 3, 5 and 6 are
  // neither powers nor an end of a range.
  return {c.bv(0), c.bv(1),    c.ones(), c.min_signed(), max_signed(c), c.bv(2),
          c.bv(8), below_sign, c.bv(3),  c.bv(6),        c.bv(5)};
}

/** Each value against x, a negation and a difference, in both positions,
 * a pair of values, and operands without a value. */
std::vector<Node> special_shapes(ShapeContext &c, Kind kind) {
  // Eleven values against three terms in two positions give 66 shapes, and the three added at the
  // end make 69. Both positions are needed because none of the four operators is commutative.
  std::vector<Node> res;
  std::vector<Node> terms{c.x, c.operand(Kind::BV_NOT, {c.y}),
                          c.operand(Kind::BV_SUB, {c.y, c.x})};
  for (const Node &v : special_values(c)) {
    for (const Node &t : terms) {
      res.push_back(c.raw(kind, {v, t}));
      res.push_back(c.raw(kind, {t, v}));
    }
  }
  // Two values that the signed and the unsigned order rank differently: at width 8, 0 is below
  // 0x80 unsigned, but signed 0x80 is -128 and 0 is not below it.
  res.push_back(c.raw(kind, {c.bv(0), c.min_signed()}));
  // The opposite case: signed, ones is -1 and lies below 1, while unsigned it is the largest
  // value.
  res.push_back(c.raw(kind, {c.ones(), c.bv(1)}));
  res.push_back(c.raw(kind, {c.x, c.y}));
  return res;
}

// Puts the same node in both positions, for each operand the context offers. The last pair, x
// against y, has different operands and so is the one the rule has no ground to simplify.
std::vector<Node> same_shapes(ShapeContext &c, Kind kind) {
  std::vector<Node> res;
  for (const Node &a : c.bv_operands()) {
    res.push_back(c.raw(kind, {a, a}));
  }
  res.push_back(c.raw(kind, {c.x, c.y}));
  return res;
}

/** All pairs over terms that include negations and values; the rules fire
 * at width 1 only. */
std::vector<Node> pair_shapes(ShapeContext &c, Kind kind) {
  // Six operands in both positions give 36 terms, including each operand paired with itself and
  // both orders of each pair.
  std::vector<Node> res;
  // At width 1 the values 0 and ones are the whole domain, so the constants alone already cover
  // the four rows of the operator's truth table.
  std::vector<Node> ops{c.x,     c.y,      c.operand(Kind::BV_NOT, {c.x}),
                        c.bv(0), c.ones(), c.operand(Kind::BV_ADD, {c.x, c.y})};
  for (const Node &a : ops) {
    for (const Node &b : ops) {
      res.push_back(c.raw(kind, {a, b}));
    }
  }
  return res;
}

/** Two ites over one condition sharing a branch, plain and under
 * negations, and shapes that must not be lifted. */
std::vector<Node> ite_shapes(ShapeContext &c, Kind kind) {
  auto ite = [&](const Node &i, const Node &t, const Node &e) {
    return c.raw(Kind::ITE, {i, t, e});
  };
  auto op = [&](const Node &a, const Node &b) { return c.raw(kind, {a, b}); };
  // A compound condition beside the plain constant c.p, so that lifting is also tried where the
  // shared condition is itself a term.
  Node cond = c.operand(Kind::BV_ULT, {c.x, c.z});
  Node v = c.bv(3);
  Node nz = c.operand(Kind::BV_NOT, {c.z});
  std::vector<Node> res;
  for (const Node &k : {c.p, cond}) {
    // The first three pairs share the then branch, the else branch, and a value as the then
    // branch. The last pair has equal branches but another condition: if k holds and c.q does not,
    // the left side is x and the right side y, so one ite over k could not stand for both.
    std::vector<std::pair<Node, Node>> pairs{
        {ite(k, c.x, c.y), ite(k, c.x, c.z)},
        {ite(k, c.y, c.x), ite(k, c.z, c.x)},
        {ite(k, v, c.y), ite(k, v, nz)},
        {ite(k, c.x, c.y), ite(k, c.y, c.x)},  // nothing shared
        {ite(k, c.x, c.y), ite(c.q, c.x, c.y)},
    };
    // Five pairs in four forms under two conditions make 40 terms. The last form negates one side
    // only, which turns a shared x into bvnot x against x, so the branch is no longer common to
    // both.
    for (auto &[a, b] : pairs) {
      res.push_back(op(a, b));
      res.push_back(op(b, a));
      res.push_back(op(c.raw(Kind::BV_NOT, {a}), c.raw(Kind::BV_NOT, {b})));
      res.push_back(op(c.raw(Kind::BV_NOT, {a}), b));
    }
  }
  return res;
}

/** Concatenations that share the high or the low part, or neither. */
std::vector<Node> concat_shapes(ShapeContext &c, Kind kind) {
  auto cat = [&](const Node &h, const Node &l) {
    return c.raw(Kind::BV_CONCAT, {h, l});
  };
  Node nx = c.operand(Kind::BV_NOT, {c.x});
  Node v = c.bv(5);
  std::vector<Node> res;
  // The pairs share, in order, the high part, the low part, a value as the high part, a negation
  // as the low part, nothing, both parts, and a value as the low part. In the last pair one high
  // part is the smallest signed value, so the sign bit of that side is known.
  std::vector<std::pair<Node, Node>> pairs{
      {cat(c.x, c.y), cat(c.x, c.z)},
      {cat(c.y, c.x), cat(c.z, c.x)},
      {cat(v, c.y), cat(v, c.z)},
      {cat(c.y, nx), cat(c.z, nx)},
      {cat(c.x, c.y), cat(c.y, c.x)},
      {cat(c.x, c.x), cat(c.x, c.x)},
      {cat(c.y, v), cat(c.min_signed(), v)},
  };
  // Both orders are emitted, since swapping the sides of a strict comparison changes its meaning.
  for (auto &[a, b] : pairs) {
    res.push_back(c.raw(kind, {a, b}));
    res.push_back(c.raw(kind, {b, a}));
  }
  return res;
}

// The lambdas of most rows just fix the operator, so one shape builder serves several rules. The
// two rows at the end build their terms in place, because their shapes suit a single rule.
const RuleRow s_rows[] = {
    {RK::BV_SLT_SPECIAL_CONST,
     [](ShapeContext &c) { return special_shapes(c, Kind::BV_SLT); }},
    {RK::BV_ULT_SPECIAL_CONST,
     [](ShapeContext &c) { return special_shapes(c, Kind::BV_ULT); }},
    {RK::BV_UDIV_SPECIAL_CONST,
     [](ShapeContext &c) { return special_shapes(c, Kind::BV_UDIV); }},
    {RK::BV_UREM_SPECIAL_CONST,
     [](ShapeContext &c) { return special_shapes(c, Kind::BV_UREM); }},
    {RK::BV_SLT_SAME,
     [](ShapeContext &c) { return same_shapes(c, Kind::BV_SLT); }},
    {RK::BV_ULT_SAME,
     [](ShapeContext &c) { return same_shapes(c, Kind::BV_ULT); }},
    {RK::BV_UDIV_SAME,
     [](ShapeContext &c) { return same_shapes(c, Kind::BV_UDIV); }},
    {RK::BV_UREM_SAME,
     [](ShapeContext &c) { return same_shapes(c, Kind::BV_UREM); }},
    {RK::BV_SLT_BV1,
     [](ShapeContext &c) { return pair_shapes(c, Kind::BV_SLT); }},
    {RK::BV_ULT_BV1,
     [](ShapeContext &c) { return pair_shapes(c, Kind::BV_ULT); }},
    {RK::BV_UDIV_BV1,
     [](ShapeContext &c) { return pair_shapes(c, Kind::BV_UDIV); }},
    {RK::BV_UREM_BV1,
     [](ShapeContext &c) { return pair_shapes(c, Kind::BV_UREM); }},
    {RK::BV_SLT_ITE,
     [](ShapeContext &c) { return ite_shapes(c, Kind::BV_SLT); }},
    {RK::BV_ULT_ITE,
     [](ShapeContext &c) { return ite_shapes(c, Kind::BV_ULT); }},
    {RK::BV_UDIV_ITE,
     [](ShapeContext &c) { return ite_shapes(c, Kind::BV_UDIV); }},
    {RK::BV_SLT_CONCAT,
     [](ShapeContext &c) { return concat_shapes(c, Kind::BV_SLT); }},
    {RK::BV_ULT_CONCAT,
     [](ShapeContext &c) { return concat_shapes(c, Kind::BV_ULT); }},
    {RK::BV_SLT_BV_UDIV1,
     [](ShapeContext &c) {
       // The rule concerns 0 <s (v udiv d) with a value v. Three divisors and three comparisons
       // for each of seven dividends make 63 terms, and the one after the loop makes 64.
       std::vector<Node> res;
       Node zero = c.bv(0);
       std::vector<Node> divisors{c.y, c.operand(Kind::BV_NOT, {c.y}),
                                  c.operand(Kind::BV_ADD, {c.x, c.y})};
       // At width 8 the first four dividends have a clear sign bit and the last three have it set.
       // The sign matters: 0x85 udiv 1 is 0x85, which is negative, although the divisor is neither
       // zero nor larger than the dividend.
       for (const Node &v : {c.bv(5), c.bv(1), c.bv(0), max_signed(c),
                             c.min_signed(), c.ones(), c.bv(0x85)}) {
         for (const Node &d : divisors) {
           Node div = c.raw(Kind::BV_UDIV, {v, d});
           // This is the shape the rule looks for. The two after it, with the sides swapped and
           // with 1 in place of 0, are near misses.
           res.push_back(c.raw(Kind::BV_SLT, {zero, div}));
           res.push_back(c.raw(Kind::BV_SLT, {div, zero}));
           res.push_back(c.raw(Kind::BV_SLT, {c.bv(1), div}));
         }
       }
       // Here the dividend is a variable, so nothing is known about its sign bit.
       res.push_back(
           c.raw(Kind::BV_SLT, {zero, c.raw(Kind::BV_UDIV, {c.x, c.y})}));
       return res;
     }},
    {RK::BV_UDIV_POW2,
     [](ShapeContext &c) {
       std::vector<Node> res;
       Node nx = c.operand(Kind::BV_NOT, {c.x});
       // At width 8 the values 1, 2, 4 and 0x80 are powers of two, the last being the highest one
       // that fits. The values 3, 0 and 0xff are not, and a divisor 0 has its own meaning: the
       // quotient is all ones.
       for (const Node &v : {c.bv(1), c.bv(2), c.bv(4), c.min_signed(), c.bv(3),
                             c.bv(0), c.ones()}) {
         res.push_back(c.raw(Kind::BV_UDIV, {c.x, v}));
         res.push_back(c.raw(Kind::BV_UDIV, {nx, v}));
         // Dividend and divisor are both values here, while the next line has the value as the
         // dividend only.
         res.push_back(c.raw(Kind::BV_UDIV, {c.bv(7), v}));
         res.push_back(c.raw(Kind::BV_UDIV, {v, c.x}));
       }
       return res;
     }},
};

// The prefix BvCmp tells these instances of RuleSoundness apart from those other files add.
// GoogleTest needs the names that rule_row_name returns to be unique within one instantiation.
INSTANTIATE_TEST_SUITE_P(BvCmp,
                         RuleSoundness,
                         ::testing::ValuesIn(s_rows),
                         rule_row_name);

/* --- Results ------------------------------------------------------------- */

class BvCmpResults : public RuleTest {
 protected:
  // The 8-bit variables keep expected values readable as two hex digits. The 1-bit ones are for
  // the rules that fire at width 1.
  BvCmpResults() {
    x = var(8, "x");
    y = var(8, "y");
    a1 = var(1, "a1");
    b1 = var(1, "b1");
  }
  Node v8(uint64_t v) { return val(8, v); }
  Node ff() { return nm().mk_value(false); }
  // Keeps the operands in the order given, so an expected term can mirror the order in which the
  // rule writes its equality.
  Node neq(const Node &a, const Node &b) {
    return mk(Kind::NOT, {mk(Kind::EQUAL, {a, b})});
  }
  /** `expected` as the rewriter of `level` leaves it: the rule's own
   * result, whatever the other rules make of its parts. */
  Node as_rewritten(const Node &expected, uint8_t level = 2) {
    return rw(expected, level);
  }

  Node x, y, a1, b1;
};

// Bounds explain the comparison rows. Nothing is signed below 0x80, and 0x7f is the signed
// maximum, so x <s 0x7f means x differs from 0x7f. Unsigned, only 0 is below 1, hence x = 0. For
// width 1 both a1 = 0 and a1 != 1 would be correct, so that row pins down which case the rule
// tries first.
TEST_F(BvCmpResults, SpecialValues) {
  Node ones = v8(0xff);
  Node zero = v8(0);
  // Division by zero yields all ones, and x urem 0 yields x. That is why 0 udiv x needs an ite,
  // while 0 urem x is plainly 0. Since 8 is 2^3, x udiv 8 is a shift by 3, and x urem 8 keeps bits
  // 2 to 0 under five zeros.
  struct Case {
    RK rule;
    Node input;
    Node expected;  // null: unchanged
  } cases[] = {
      {RK::BV_SLT_SPECIAL_CONST, mk(Kind::BV_SLT, {x, v8(0x80)}), ff()},
      {RK::BV_SLT_SPECIAL_CONST, mk(Kind::BV_SLT, {x, v8(0x7f)}),
       neq(x, v8(0x7f))},
      {RK::BV_SLT_SPECIAL_CONST, mk(Kind::BV_SLT, {v8(0x7f), x}), ff()},
      {RK::BV_SLT_SPECIAL_CONST, mk(Kind::BV_SLT, {v8(0x80), x}),
       neq(v8(0x80), x)},
      {RK::BV_SLT_SPECIAL_CONST, mk(Kind::BV_SLT, {v8(0x00), v8(0x80)}), {}},
      {RK::BV_SLT_SPECIAL_CONST, mk(Kind::BV_SLT, {x, v8(0x81)}), {}},
      {RK::BV_ULT_SPECIAL_CONST, mk(Kind::BV_ULT, {x, zero}), ff()},
      {RK::BV_ULT_SPECIAL_CONST, mk(Kind::BV_ULT, {zero, x}), neq(zero, x)},
      {RK::BV_ULT_SPECIAL_CONST, mk(Kind::BV_ULT, {x, v8(1)}),
       mk(Kind::EQUAL, {x, zero})},
      {RK::BV_ULT_SPECIAL_CONST, mk(Kind::BV_ULT, {ones, x}), ff()},
      {RK::BV_ULT_SPECIAL_CONST, mk(Kind::BV_ULT, {x, ones}), neq(x, ones)},
      {RK::BV_ULT_SPECIAL_CONST, mk(Kind::BV_ULT, {v8(1), x}), {}},
      // Width 1: 1 is ones, and the case c = 1 comes first.
      {RK::BV_ULT_SPECIAL_CONST, mk(Kind::BV_ULT, {a1, val(1, 1)}),
       mk(Kind::EQUAL, {a1, val(1, 0)})},
      {RK::BV_SLT_SPECIAL_CONST, mk(Kind::BV_SLT, {a1, val(1, 1)}), ff()},
      {RK::BV_SLT_SPECIAL_CONST, mk(Kind::BV_SLT, {val(1, 1), a1}),
       neq(val(1, 1), a1)},
      {RK::BV_UDIV_SPECIAL_CONST, mk(Kind::BV_UDIV, {x, zero}), ones},
      {RK::BV_UDIV_SPECIAL_CONST, mk(Kind::BV_UDIV, {x, v8(1)}), x},
      {RK::BV_UDIV_SPECIAL_CONST, mk(Kind::BV_UDIV, {zero, x}),
       mk(Kind::ITE, {mk(Kind::EQUAL, {x, zero}), ones, zero})},
      {RK::BV_UDIV_SPECIAL_CONST, mk(Kind::BV_UDIV, {x, v8(8)}),
       mk(Kind::BV_SHR, {x, v8(3)})},
      {RK::BV_UDIV_SPECIAL_CONST, mk(Kind::BV_UDIV, {x, v8(6)}), {}},
      {RK::BV_UDIV_SPECIAL_CONST, mk(Kind::BV_UDIV, {v8(1), x}), {}},
      {RK::BV_UREM_SPECIAL_CONST, mk(Kind::BV_UREM, {x, zero}), x},
      {RK::BV_UREM_SPECIAL_CONST, mk(Kind::BV_UREM, {x, v8(1)}), zero},
      {RK::BV_UREM_SPECIAL_CONST, mk(Kind::BV_UREM, {zero, x}), zero},
      {RK::BV_UREM_SPECIAL_CONST, mk(Kind::BV_UREM, {x, v8(8)}),
       mk(Kind::BV_ZERO_EXTEND, {mk(Kind::BV_EXTRACT, {x}, {2, 0})}, {5})},
      {RK::BV_UREM_SPECIAL_CONST, mk(Kind::BV_UREM, {x, v8(0x80)}),
       mk(Kind::BV_ZERO_EXTEND, {mk(Kind::BV_EXTRACT, {x}, {6, 0})}, {1})},
      {RK::BV_UREM_SPECIAL_CONST, mk(Kind::BV_UREM, {v8(3), x}), {}},
  };
  for (const Case &c : cases) {
    // An input that must stay unchanged is compared as it stands. Sent through as_rewritten, 0 <s
    // 0x80 could be folded by another rule, and the comparison would fail for the wrong reason.
    Node expected = c.expected.is_null() ? c.input : as_rewritten(c.expected);
    EXPECT_EQ(apply(c.rule, c.input), expected) << c.rule << " on " << c.input;
  }
}

// x udiv x is 1 except for x = 0, where the quotient is 0xff. The width 1 results follow from
// truth tables: a1 <s b1 holds only for 1 and 0, since 1 is -1 there; a1 <u b1 only for 0 and 1;
// the quotient is 0 only for 0 and 1; the remainder is 1 only for 1 and 0.
TEST_F(BvCmpResults, SameOperandsAndWidthOne) {
  Node one = val(1, 1);
  struct Case {
    RK rule;
    Node input;
    Node expected;
  } cases[] = {
      {RK::BV_SLT_SAME, mk(Kind::BV_SLT, {x, x}), ff()},
      {RK::BV_ULT_SAME, mk(Kind::BV_ULT, {bvnot(x), bvnot(x)}), ff()},
      {RK::BV_UDIV_SAME, mk(Kind::BV_UDIV, {x, x}),
       mk(Kind::ITE, {mk(Kind::EQUAL, {x, v8(0)}), v8(0xff), v8(1)})},
      {RK::BV_UREM_SAME, mk(Kind::BV_UREM, {x, x}), v8(0)},
      {RK::BV_SLT_SAME, mk(Kind::BV_SLT, {x, y}), mk(Kind::BV_SLT, {x, y})},
      {RK::BV_SLT_BV1, mk(Kind::BV_SLT, {a1, b1}),
       mk(Kind::EQUAL, {mk(Kind::BV_AND, {a1, bvnot(b1)}), one})},
      {RK::BV_ULT_BV1, mk(Kind::BV_ULT, {a1, b1}),
       mk(Kind::EQUAL, {mk(Kind::BV_AND, {bvnot(a1), b1}), one})},
      {RK::BV_UDIV_BV1, mk(Kind::BV_UDIV, {a1, b1}),
       bvnot(mk(Kind::BV_AND, {bvnot(a1), b1}))},
      {RK::BV_UREM_BV1, mk(Kind::BV_UREM, {a1, b1}),
       mk(Kind::BV_AND, {a1, bvnot(b1)})},
      // The negation of a negated operand is its child.
      {RK::BV_UREM_BV1, mk(Kind::BV_UREM, {a1, bvnot(b1)}),
       mk(Kind::BV_AND, {a1, b1})},
      {RK::BV_ULT_BV1, mk(Kind::BV_ULT, {x, y}), mk(Kind::BV_ULT, {x, y})},
  };
  // Rows whose rule must not fire repeat the input as the expected term, so no null case is needed
  // here.
  for (const Case &c : cases) {
    EXPECT_EQ(apply(c.rule, c.input), as_rewritten(c.expected))
        << c.rule << " on " << c.input;
  }
}

// With one condition on both sides the two ites pick the same branch, so the operator can move
// inside: op(ite(p, x, y), ite(p, x, z)) becomes ite(p, op(x, x), op(y, z)).
TEST_F(BvCmpResults, IteLifting) {
  Node p = nm().mk_const(nm().mk_bool_type(), "p");
  Node q = nm().mk_const(nm().mk_bool_type(), "q");
  Node z = var(8, "z");
  auto ite = [&](const Node &c, const Node &t, const Node &e) {
    return mk(Kind::ITE, {c, t, e});
  };
  for (Kind k : {Kind::BV_SLT, Kind::BV_ULT, Kind::BV_UDIV}) {
    RK rule = k == Kind::BV_SLT   ? RK::BV_SLT_ITE
              : k == Kind::BV_ULT ? RK::BV_ULT_ITE
                                  : RK::BV_UDIV_ITE;
    Node shared_then = mk(k, {ite(p, x, y), ite(p, x, z)});
    EXPECT_EQ(apply(rule, shared_then),
              as_rewritten(ite(p, mk(k, {x, x}), mk(k, {y, z}))))
        << rule;
    Node shared_else = mk(k, {ite(p, y, x), ite(p, z, x)});
    EXPECT_EQ(apply(rule, shared_else),
              as_rewritten(ite(p, mk(k, {y, z}), mk(k, {x, x}))))
        << rule;
    // The negations move into the branches. The right else branch is a doubly negated z, which the
    // expected term writes as plain z.
    Node negated = mk(k, {bvnot(ite(p, x, y)), bvnot(ite(p, x, bvnot(z)))});
    EXPECT_EQ(
        apply(rule, negated),
        as_rewritten(ite(p, mk(k, {bvnot(x), bvnot(x)}), mk(k, {bvnot(y), z}))))
        << rule;
    // Nothing shared, other conditions, or one negation only: unchanged.
    for (const Node &n : {mk(k, {ite(p, x, y), ite(p, y, x)}),
                          mk(k, {ite(p, x, y), ite(q, x, y)}),
                          mk(k, {bvnot(ite(p, x, y)), ite(p, x, y)})}) {
      EXPECT_EQ(apply(rule, n), n) << rule << " on " << n;
    }
  }
  // At level 1 the predicates are lifted, the division only from level 2.
  Node lt = mk(Kind::BV_ULT, {ite(p, x, y), ite(p, x, z)});
  Node r1 = rw(lt, 1);
  EXPECT_TRUE(only_core_operators(r1, 1));
  EXPECT_NE(r1, lt);
  Node div = mk(Kind::BV_UDIV, {ite(p, x, y), ite(p, x, z)});
  EXPECT_EQ(rw(div, 1), div);
  EXPECT_NE(rw(div, 2), div);
}

// Both sides are 8 bits wide, made of 4-bit halves. A common low part can be dropped because the
// high parts decide; if these are equal, so are both sides, and a strict comparison is false
// either way.
TEST_F(BvCmpResults, Concatenations) {
  Node a = var(4, "a"), b = var(4, "b"), c = var(4, "c");
  auto cat = [&](const Node &h, const Node &l) {
    return mk(Kind::BV_CONCAT, {h, l});
  };
  Node ult_hi = mk(Kind::BV_ULT, {cat(a, b), cat(a, c)});
  EXPECT_EQ(apply(RK::BV_ULT_CONCAT, ult_hi), mk(Kind::BV_ULT, {b, c}));
  Node ult_lo = mk(Kind::BV_ULT, {cat(b, a), cat(c, a)});
  EXPECT_EQ(apply(RK::BV_ULT_CONCAT, ult_lo), mk(Kind::BV_ULT, {b, c}));
  // The sign bit of each side lies in its high part, so the comparison of b and c stays signed.
  Node slt_lo = mk(Kind::BV_SLT, {cat(b, a), cat(c, a)});
  EXPECT_EQ(apply(RK::BV_SLT_CONCAT, slt_lo), mk(Kind::BV_SLT, {b, c}));
  // A common high part is left alone by the signed rule.
  Node slt_hi = mk(Kind::BV_SLT, {cat(a, b), cat(a, c)});
  // Dropping a here would be wrong: for a = 0, b = 8 and c = 1 the full values compare as 8 <s 1,
  // which is false, while the 4-bit halves compare as -8 <s 1, which is true.
  EXPECT_EQ(apply(RK::BV_SLT_CONCAT, slt_hi), slt_hi);
  // Only from level 2 on.
  EXPECT_EQ(rw(ult_hi, 1), ult_hi);
  EXPECT_EQ(rw(ult_hi, 2), mk(Kind::BV_ULT, {b, c}));
}

// 5 udiv y is positive exactly for y from 1 to 5: y = 6 gives 0, and y = 0 gives 0xff, which is
// -1. The two conjuncts are these two bounds.
TEST_F(BvCmpResults, SignedComparisonOfAQuotient) {
  Node zero = v8(0);
  Node n = mk(Kind::BV_SLT, {zero, mk(Kind::BV_UDIV, {v8(5), y})});
  // (and (bvule y #x05) (bvult #x00 y)), the bvule in its core form.
  Node expected = mk(
      Kind::AND, {mk(Kind::BV_ULE, {y, v8(5)}), mk(Kind::BV_ULT, {zero, y})});
  Node r = apply(RK::BV_SLT_BV_UDIV1, n);
  EXPECT_EQ(r, as_rewritten(expected));
  EXPECT_TRUE(only_core_operators(r, 2));
  // With 0x85 the bounds do not suffice, since y = 1 gives the negative quotient 0x85.
  Node neg = mk(Kind::BV_SLT, {zero, mk(Kind::BV_UDIV, {v8(0x85), y})});
  EXPECT_EQ(apply(RK::BV_SLT_BV_UDIV1, neg), neg);
  // Against 1 they do not suffice either: y = 3 lies within them, but 5 udiv 3 is 1, which is not
  // above 1.
  Node one = mk(Kind::BV_SLT, {v8(1), mk(Kind::BV_UDIV, {v8(5), y})});
  EXPECT_EQ(apply(RK::BV_SLT_BV_UDIV1, one), one);
}

TEST_F(BvCmpResults, DivisionByAPowerOfTwo) {
  auto ext = [&](const Node &n, uint64_t u, uint64_t l) {
    return mk(Kind::BV_EXTRACT, {n}, {u, l});
  };
  // Dividing by 4, which is 2^2, drops bits 1 and 0, and two zeros fill the top.
  EXPECT_EQ(apply(RK::BV_UDIV_POW2, mk(Kind::BV_UDIV, {x, v8(4)})),
            as_rewritten(mk(Kind::BV_CONCAT, {val(2, 0), ext(x, 7, 2)})));
  // k = 0: the full extraction alone, x itself once BV_EXTRACT_FULL runs.
  EXPECT_EQ(apply(RK::BV_UDIV_POW2, mk(Kind::BV_UDIV, {x, v8(1)}), 0),
            ext(x, 7, 0));
  EXPECT_EQ(apply(RK::BV_UDIV_POW2, mk(Kind::BV_UDIV, {x, v8(1)})), x);
  // The dividend may be a value.
  Node vv = mk(Kind::BV_UDIV, {v8(0xb4), v8(0x10)});
  // 0xb4 udiv 0x10 is 0x0b. The test asks only for a changed and equivalent result, not for a
  // particular form.
  Node r = apply(RK::BV_UDIV_POW2, vv);
  EXPECT_NE(r, vv);
  EquivalenceChecker checker;
  EXPECT_TRUE(checker.equivalent(vv, r));
  // 12 is 4 times 3, so no shift can stand for this division.
  Node odd = mk(Kind::BV_UDIV, {x, v8(12)});
  EXPECT_EQ(apply(RK::BV_UDIV_POW2, odd), odd);
  // The whole rewriter ends at a concatenation with zeros on top.
  EXPECT_EQ(rw(mk(Kind::BV_UDIV, {x, v8(8)}), 2),
            mk(Kind::BV_CONCAT, {val(3, 0), ext(x, 7, 3)}));
  EXPECT_EQ(rw(mk(Kind::BV_UREM, {x, v8(8)}), 2),
            mk(Kind::BV_CONCAT, {val(5, 0), ext(x, 2, 0)}));
}

/* --- Schedule ------------------------------------------------------------ */

/** The rules the rewriter of `level` applies to `n`, with their counts. */
TEST_F(BvCmpResults, EachRuleAppliesAtItsLevels) {
  Node p = nm().mk_const(nm().mk_bool_type(), "p");
  Node z = var(8, "z");
  Node a = var(4, "a"), b = var(4, "b");
  auto ite = [&](const Node &t, const Node &e) {
    return mk(Kind::ITE, {p, t, e});
  };
  struct Case {
    RK rule;
    Node input;
    // The rule is expected at this level and at each higher one up to 3, and at none below it.
    uint8_t lowest;
  } cases[] = {
      {RK::BV_SLT_SPECIAL_CONST, mk(Kind::BV_SLT, {x, v8(0x80)}), 1},
      {RK::BV_SLT_SAME, mk(Kind::BV_SLT, {x, x}), 1},
      {RK::BV_SLT_BV1, mk(Kind::BV_SLT, {a1, b1}), 1},
      {RK::BV_SLT_ITE, mk(Kind::BV_SLT, {ite(x, y), ite(x, z)}), 1},
      {RK::BV_SLT_CONCAT,
       mk(Kind::BV_SLT,
          {mk(Kind::BV_CONCAT, {a, x}), mk(Kind::BV_CONCAT, {b, x})}),
       2},
      {RK::BV_SLT_BV_UDIV1,
       mk(Kind::BV_SLT, {v8(0), mk(Kind::BV_UDIV, {v8(5), y})}), 2},
      {RK::BV_UDIV_SPECIAL_CONST, mk(Kind::BV_UDIV, {x, v8(0)}), 1},
      {RK::BV_UDIV_BV1, mk(Kind::BV_UDIV, {a1, b1}), 1},
      {RK::BV_UDIV_SAME, mk(Kind::BV_UDIV, {x, x}), 1},
      {RK::BV_UDIV_ITE, mk(Kind::BV_UDIV, {ite(x, y), ite(x, z)}), 2},
      {RK::BV_ULT_SPECIAL_CONST, mk(Kind::BV_ULT, {x, v8(0)}), 1},
      {RK::BV_ULT_SAME, mk(Kind::BV_ULT, {x, x}), 1},
      {RK::BV_ULT_BV1, mk(Kind::BV_ULT, {a1, b1}), 1},
      {RK::BV_ULT_ITE, mk(Kind::BV_ULT, {ite(x, y), ite(x, z)}), 1},
      {RK::BV_ULT_CONCAT,
       mk(Kind::BV_ULT,
          {mk(Kind::BV_CONCAT, {x, a}), mk(Kind::BV_CONCAT, {x, b})}),
       2},
      {RK::BV_UREM_SPECIAL_CONST, mk(Kind::BV_UREM, {x, v8(1)}), 1},
      {RK::BV_UREM_BV1, mk(Kind::BV_UREM, {a1, b1}), 1},
      {RK::BV_UREM_SAME, mk(Kind::BV_UREM, {x, x}), 1},
  };
  for (const Case &c : cases) {
    std::string name = rule_name(c.rule);
    for (uint8_t level = 0; level <= 3; ++level) {
      auto applied = rules_applied(c.input, level);
      // Comparing two truth values makes the check fail both when a rule is missing at a level and
      // when it shows up too early.
      EXPECT_EQ(applied.count(name) > 0, level >= c.lowest)
          << name << " at level " << int(level) << " on " << c.input;
    }
  }
  // BV_UDIV_SPECIAL_CONST comes first and takes every division of a term
  // by a power of two.
  auto applied = rules_applied(mk(Kind::BV_UDIV, {x, v8(4)}), 2);
  // This is why BV_UDIV_POW2 has no row in the table above: the schedule gives it no such term to
  // work on.
  EXPECT_EQ(applied.count("BV_UDIV_POW2"), 0u);
  EXPECT_EQ(applied.count("BV_UDIV_SPECIAL_CONST"), 1u);
}

}  // namespace

}  // namespace vexa::test
