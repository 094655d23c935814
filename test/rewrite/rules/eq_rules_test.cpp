/*
 * Tests the rewrite rules for equality in two ways: by whether results stay equivalent to their
 * input, and by the exact node a rule returns. A table pairs rules with generators that build
 * equalities from a ShapeContext, and the parameterized RuleSoundness suite takes that table row
 * by row. The EqRules fixture then applies single rules to width-4 terms and compares nodes,
 * covering results, inputs left alone, level gating, floating-point values and other sorts. A last
 * test sends random equalities through the whole rewriter at levels 0 to 3, where rules can act on
 * one another's output.
 */
#include <gtest/gtest.h>

#include <random>

#include "bv/bitvector.h"
#include "fp/floating_point.h"
#include "fp/rounding_mode.h"
#include "rewrite/rewrite_soundness.h"
#include "rewrite/rule_test.h"

namespace vexa::test {

namespace {

using node::Kind;
using RK = RewriteRuleKind;

// Builds the equality through raw() with the operands in the order given. The generators depend on
// that order, because both_ways must yield two distinct orientations of a pair.
Node eq(ShapeContext &c, const Node &a, const Node &b) {
  return c.raw(Kind::EQUAL, {a, b});
}

/** (= a b) and (= b a) for every pair given. */
std::vector<Node> both_ways(ShapeContext &c,
                            const std::vector<std::pair<Node, Node>> &pairs) {
  // Rules match a value or a special operand on one side, so a matcher that handles only the left
  // or only the right is exposed by having both orientations. The two are adjacent in the result,
  // giving twice as many nodes as pairs.
  std::vector<Node> res;
  for (const auto &[a, b] : pairs) {
    res.push_back(eq(c, a, b));
    res.push_back(eq(c, b, a));
  }
  return res;
}

/** Every (= v t) and (= t v) over the values and terms given. */
std::vector<Node> values_against(ShapeContext &c,
                                 const std::vector<Node> &values,
                                 const std::vector<Node> &terms) {
  // Builds the cross product first and leaves the orientation to both_ways: 3 values against 10
  // terms give 30 pairs and so 60 equalities.
  std::vector<std::pair<Node, Node>> pairs;
  for (const Node &v : values) {
    for (const Node &t : terms) {
      pairs.emplace_back(v, t);
    }
  }
  return both_ways(c, pairs);
}

/** A value that is neither zero nor all ones at most widths. */
std::vector<Node> mixed_values(ShapeContext &c) {
  uint64_t w = c.width;
  // At width 4 the value 6 is 0110 and 5 is 0101, so their runs of equal bits differ in number and
  // position. The minimum signed value has a single one at the top.
  std::vector<Node> res{c.bv(6), c.bv(5), c.bv(1), c.bv(2), c.min_signed()};
  // All ones minus one is 1110 at width 4, a long run of ones above a single zero. At width 1 it
  // would be plain zero, which this helper is not meant to add, hence the guard.
  if (w > 1) {
    res.push_back(c.nm.mk_value(BitVector::mk_ones(w).bvdec()));
  }
  return res;
}

// One row per rule, with a generator run on a given ShapeContext. The lists mix equalities that
// have the shape the rule looks for with near misses that lack one part of it, so a rule that
// fires too eagerly is tested as well as one that computes a wrong result.
const RuleRow s_rows[] = {
    {RK::EQUAL_EVAL,
     [](ShapeContext &c) {
       // Four values in ordered pairs give 16 equalities, the equal pairs on the diagonal
       // included.
       std::vector<Node> vals{c.bv(0), c.bv(1), c.bv(3), c.ones()};
       std::vector<Node> res;
       for (const Node &a : vals) {
         for (const Node &b : vals) {
           res.push_back(eq(c, a, b));
         }
       }
       res.push_back(eq(c, c.t(), c.f()));
       res.push_back(eq(c, c.f(), c.f()));
       // One operand is not a value here, so there is nothing to evaluate.
       res.push_back(eq(c, c.bv(1), c.x));
       return res;
     }},
    {RK::EQUAL_SPECIAL_CONST,
     [](ShapeContext &c) {
       // Equality with all ones splits over an AND, and equality with zero splits over a negated
       // AND. The terms therefore nest ANDs on one or both sides, share the leaf x, and repeat x
       // as both operands. XOR and XNOR are present because zero and all ones respectively turn
       // them into an equality of their operands.
       Node x = c.x, y = c.y, z = c.z;
       Node xy = c.operand(Kind::BV_AND, {x, y});
       std::vector<Node> terms{
           c.raw(Kind::BV_XOR, {x, y}),
           c.raw(Kind::BV_NOT, {xy}),
           c.raw(Kind::BV_AND, {xy, z}),
           c.raw(Kind::BV_AND, {xy, c.operand(Kind::BV_AND, {x, z})}),
           c.raw(Kind::BV_NOT, {c.raw(Kind::BV_AND, {xy, c.inv(z)})}),
           c.raw(Kind::BV_AND, {x, x}),
           c.raw(Kind::BV_XNOR, {x, y}),
           c.raw(Kind::BV_NOT, {c.raw(Kind::BV_XOR, {x, y})}),
           c.raw(Kind::BV_OR, {x, y}),
           x};
       // The value 2 is the counterpart to zero and all ones: from width 3 on it is clearly
       // neither, and the splits above would be wrong for it.
       std::vector<Node> res =
           values_against(c, {c.bv(0), c.ones(), c.bv(2)}, terms);
       // True and false play the same two special roles for Boolean operands.
       std::vector<Node> bools =
           values_against(c, {c.t(), c.f()}, c.bool_operands());
       res.insert(res.end(), bools.begin(), bools.end());
       return res;
     }},
    {RK::EQUAL_CONST,
     [](ShapeContext &c) {
       Node x = c.x, y = c.y;
       // Covers AND and OR directly, and OR written as a negated AND of inverted operands. The
       // plain negated AND and the bare x are there as neighbouring shapes.
       std::vector<Node> terms{
           c.raw(Kind::BV_AND, {x, y}),
           c.raw(Kind::BV_OR, {x, y}),
           c.raw(Kind::BV_NOT, {c.raw(Kind::BV_AND, {c.inv(x), c.inv(y)})}),
           c.raw(Kind::BV_NOT, {c.raw(Kind::BV_AND, {x, y})}),
           c.raw(Kind::BV_AND, {x, c.operand(Kind::BV_ADD, {y, c.bv(1)})}),
           x};
       // Zero and all ones are appended because they consist of one run of equal bits, so there is
       // no place to cut them.
       std::vector<Node> vals = mixed_values(c);
       vals.push_back(c.bv(0));
       vals.push_back(c.ones());
       return values_against(c, vals, terms);
     }},
    {RK::EQUAL_EQUAL_CONST_BV1,
     [](ShapeContext &c) {
       // The inner equalities must compare one-bit terms, so b and d are made at width 1 whatever
       // width the context has. The value widths are passed explicitly for the same reason.
       Type bv1 = c.nm.mk_bv_type(1);
       Node b = c.nm.mk_const(bv1, "b"), d = c.nm.mk_const(bv1, "d");
       Node one = c.bv(1, 1), zero = c.bv(0, 1);
       // Besides a one-bit constant against 0 or 1 in both orders, the list has two constants, two
       // values, and an equality at the context's own width, none of which pairs one constant with
       // one value.
       std::vector<Node> inner{eq(c, b, one),  eq(c, zero, b), eq(c, one, b),
                               eq(c, b, zero), eq(c, b, d),    eq(c, one, zero),
                               eq(c, c.x, c.y)};
       std::vector<std::pair<Node, Node>> pairs;
       for (const Node &e : inner) {
         for (const Node &y : {c.p, c.raw(Kind::NOT, {c.q}), c.f()}) {
           pairs.emplace_back(e, y);
         }
       }
       return both_ways(c, pairs);
     },
     false},
    {RK::EQUAL_TRUE,
     [](ShapeContext &c) {
       std::vector<Node> res;
       for (const Node &a : c.bv_operands()) {
         res.push_back(eq(c, a, a));
       }
       for (const Node &a : c.bool_operands()) {
         res.push_back(eq(c, a, a));
       }
       // Two different constants may or may not be equal, so this one must not become true.
       res.push_back(eq(c, c.x, c.y));
       return res;
     }},
    {RK::EQUAL_ITE,
     [](ShapeContext &c) {
       Node x = c.x, y = c.y, z = c.z, p = c.p, q = c.q, r = c.r;
       auto ite = [&](const Node &i, const Node &t, const Node &e) {
         return c.raw(Kind::ITE, {i, t, e});
       };
       // A compound condition next to the plain p checks that matching compares condition nodes
       // and does not depend on the condition being a constant.
       Node cond = c.operand(Kind::BV_ULT, {x, y});
       std::vector<std::pair<Node, Node>> pairs;
       for (const Node &k : {p, cond}) {
         // a1 shares its then-branch with a2 and its else-branch with a3, so either side can
         // supply the common branch. Inverting one or both operands must carry the inversion into
         // the branches.
         Node a1 = ite(k, x, y), a2 = ite(k, x, z), a3 = ite(k, z, y);
         pairs.emplace_back(a1, a2);
         pairs.emplace_back(a1, a3);
         pairs.emplace_back(c.inv(a1), a2);
         pairs.emplace_back(c.inv(a1), c.inv(a3));
         // Equal branches under a different condition: p and q may differ, so the two cannot be
         // merged under one condition.
         pairs.emplace_back(a1, ite(q, x, y));
         Node b1 = ite(k, q, r), b2 = ite(k, q, c.inv(r));
         pairs.emplace_back(b1, b2);
         pairs.emplace_back(c.inv(b1), b2);
         pairs.emplace_back(c.inv(b1), c.inv(ite(k, p, r)));
       }
       return both_ways(c, pairs);
     }},
    {RK::EQUAL_FALSE,
     [](ShapeContext &c) {
       Node x = c.x;
       auto add = [&](uint64_t v, const Node &t) {
         return c.raw(Kind::BV_ADD, {c.bv(v), t});
       };
       // Adding an offset that is nonzero modulo the width can never give x back, but adding 0
       // does. Inverting just one side also breaks the argument: x + 1 equals the inverse of x + 2
       // at width 4 for x = 14, where both are 15. These satisfiable neighbours must not become
       // false.
       return both_ways(c, {{x, c.inv(x)},
                            {add(3, x), x},
                            {c.raw(Kind::BV_ADD, {x, c.bv(1)}), x},
                            {add(0, x), x},
                            {add(1, x), add(2, x)},
                            {add(1, x), c.inv(add(2, x))},
                            {c.inv(add(1, x)), c.inv(add(2, x))},
                            {c.inv(add(1, x)), c.inv(x)},
                            {c.p, c.inv(c.p)},
                            {x, c.y}});
     }},
    {RK::EQUAL_INV,
     [](ShapeContext &c) {
       Node x = c.x, y = c.y;
       // The same injective operator on both sides can be dropped. Mixing BV_NOT with BV_NEG, or
       // inverting one side only, gives different functions left and right, so nothing may be
       // dropped there.
       return both_ways(c,
                        {{c.raw(Kind::BV_NOT, {x}), c.raw(Kind::BV_NOT, {y})},
                         {c.raw(Kind::NOT, {c.p}), c.raw(Kind::NOT, {c.q})},
                         {c.raw(Kind::BV_NEG, {x}), c.raw(Kind::BV_NEG, {y})},
                         {c.raw(Kind::BV_NOT, {x}), c.raw(Kind::BV_NEG, {y})},
                         {c.raw(Kind::BV_NOT, {x}), y}});
     }},
    {RK::EQUAL_CONST_BV_ADD,
     [](ShapeContext &c) {
       Node x = c.x, y = c.y;
       // The constant summand is tried on the left and on the right. A sum of two values and a sum
       // of two constants complete the list.
       return values_against(c, {c.bv(5), c.bv(0), c.ones()},
                             {c.raw(Kind::BV_ADD, {c.bv(3), x}),
                              c.raw(Kind::BV_ADD, {x, c.bv(3)}),
                              c.raw(Kind::BV_ADD, {c.bv(2), c.bv(1)}),
                              c.raw(Kind::BV_ADD, {x, y})});
     }},
    {RK::EQUAL_CONST_BV_MUL,
     [](ShapeContext &c) {
       Node x = c.x, y = c.y;
       // Only odd factors have an inverse modulo a power of two: 3 and all ones qualify, 2 does
       // not. At width 4, 2 * x = 6 holds for both x = 3 and x = 11, so solving it to one value
       // would lose a solution.
       return values_against(c, {c.bv(6), c.bv(1), c.bv(0)},
                             {c.raw(Kind::BV_MUL, {c.bv(3), x}),
                              c.raw(Kind::BV_MUL, {x, c.bv(3)}),
                              c.raw(Kind::BV_MUL, {x, c.ones()}),
                              c.raw(Kind::BV_MUL, {c.bv(2), x}),
                              c.raw(Kind::BV_MUL, {c.bv(2), c.bv(5)}),
                              c.raw(Kind::BV_MUL, {x, y})});
     }},
    {RK::EQUAL_CONST_BV_NOT,
     [](ShapeContext &c) {
       // The inversion can be moved onto the value whatever stands under the BV_NOT, so a compound
       // operand is tried as well as x. The bare y has no inversion to move.
       return values_against(
           c, {c.bv(5), c.bv(0), c.ones()},
           {c.raw(Kind::BV_NOT, {c.x}),
            c.raw(Kind::BV_NOT, {c.operand(Kind::BV_ADD, {c.x, c.y})}), c.y});
     }},
    {RK::EQUAL_BV_COMP_BV1,
     [](ShapeContext &c) {
       Node comp = c.raw(Kind::BV_COMP, {c.x, c.y});
       // A one-bit constant has the sort of a comparison result but no operands to compare.
       Node b1 = c.nm.mk_const(c.nm.mk_bv_type(1), "b");
       return values_against(c, {c.bv(1, 1), c.bv(0, 1)}, {comp, b1});
     }},
    {RK::EQUAL_BV_ADD,
     [](ShapeContext &c) {
       Node x = c.x, y = c.y, z = c.z;
       Node xy = c.raw(Kind::BV_ADD, {x, y});
       // A sum equals one of its own summands exactly when the other is zero. In x + x = x both
       // summands match, and z matches neither.
       return both_ways(c, {{xy, x},
                            {xy, y},
                            {c.raw(Kind::BV_ADD, {x, x}), x},
                            {xy, z},
                            {c.raw(Kind::BV_ADD, {c.bv(3), y}), y}});
     }},
    {RK::EQUAL_BV_ADD_ADD,
     [](ShapeContext &c) {
       Node x = c.x, y = c.y, z = c.z;
       // The compound t beside the constants lets the shared summand x be found when operand order
       // varies. The pairs put x in all four combinations of positions, then share both summands,
       // then none.
       Node t = c.operand(Kind::BV_NOT, {z});
       auto add = [&](const Node &a, const Node &b) {
         return c.raw(Kind::BV_ADD, {a, b});
       };
       return both_ways(c, {{add(x, y), add(x, z)},
                            {add(x, y), add(z, x)},
                            {add(y, x), add(x, t)},
                            {add(y, x), add(t, x)},
                            {add(x, y), add(y, x)},
                            {add(x, y), add(z, t)}});
     }},
    {RK::EQUAL_BV_SUB,
     [](ShapeContext &c) {
       Node x = c.x, y = c.y, z = c.z;
       Node one = c.bv(1);
       // Two's complement negation of y spelled as inverted y plus one, next to BV_NEG and BV_SUB.
       // The pair built from y + 1 without the inversion looks almost the same but is no
       // subtraction.
       Node core_neg = c.raw(Kind::BV_ADD, {c.inv(y), one});
       return both_ways(
           c, {{c.raw(Kind::BV_SUB, {x, y}), z},
               {c.raw(Kind::BV_ADD, {x, c.raw(Kind::BV_NEG, {y})}), z},
               {c.raw(Kind::BV_ADD, {core_neg, x}), z},
               {c.raw(Kind::BV_ADD, {c.raw(Kind::BV_ADD, {y, one}), x}), z},
               {c.raw(Kind::BV_ADD, {x, one}), z},
               {c.raw(Kind::BV_SUB, {x, y}), c.raw(Kind::BV_SUB, {y, z})},
               {c.raw(Kind::BV_ADD, {x, y}), z}});
     }},
    {RK::EQUAL_BV_MUL_UDIV_ZERO,
     [](ShapeContext &c) {
       Node x = c.x, y = c.y;
       // With a nonzero divisor, x * (y / x) cannot exceed y, so it is zero exactly when the
       // quotient is zero, that is when x > y. With x = 0 the product is zero anyway. The argument
       // needs the divisor itself as the other factor and the value zero, which the last three
       // pairs change one at a time.
       Node q = c.raw(Kind::BV_UDIV, {y, x});
       return both_ways(
           c,
           {{c.raw(Kind::BV_MUL, {q, x}), c.bv(0)},
            {c.raw(Kind::BV_MUL, {x, q}), c.bv(0)},
            {c.raw(Kind::BV_MUL, {x, q}), c.bv(1)},
            {c.raw(Kind::BV_MUL, {y, q}), c.bv(0)},
            {c.raw(Kind::BV_MUL, {c.raw(Kind::BV_UDIV, {x, y}), x}), c.bv(0)}});
     }},
    {RK::EQUAL_ITE_SAME,
     [](ShapeContext &c) {
       Node x = c.x, y = c.y, z = c.z;
       Node k = c.operand(Kind::BV_ULT, {x, y});
       // Comparing with a branch leaves two ways to be equal: that branch is chosen, or the two
       // branches are equal. z is neither branch, so it gives no such split.
       Node ite = c.raw(Kind::ITE, {k, x, y});
       Node bite = c.raw(Kind::ITE, {c.p, c.q, c.r});
       return both_ways(
           c, {{ite, x}, {ite, y}, {ite, z}, {bite, c.q}, {bite, c.r}});
     }},
    {RK::EQUAL_ITE_INVERTED,
     [](ShapeContext &c) {
       Node x = c.x, y = c.y, z = c.z;
       // The inverted ITE can never equal the branch it selects, since no value equals its own
       // inverse. Equality with x therefore forces the condition to be false, and equality with y
       // forces it to be true.
       Node ite = c.raw(Kind::BV_NOT, {c.raw(Kind::ITE, {c.p, x, y})});
       Node bite = c.raw(Kind::NOT, {c.raw(Kind::ITE, {c.p, c.q, c.r})});
       return both_ways(
           c, {{ite, x}, {ite, y}, {ite, z}, {bite, c.q}, {bite, c.r}});
     }},
    {RK::EQUAL_ITE_DIS_BV1,
     [](ShapeContext &c) {
       Node p = c.p, q = c.q, r = c.r;
       Node bite = c.raw(Kind::ITE, {p, q, r});
       // The mirror image of the inverted ITE: here the branch is plain and the other operand is
       // the inverse. The third pair puts the negation inside the branch instead, and vite repeats
       // the shape on bit-vectors.
       Node nq = c.raw(Kind::NOT, {q}), nr = c.raw(Kind::NOT, {r});
       Node vite = c.raw(Kind::ITE, {p, c.x, c.y});
       return both_ways(c, {{bite, nq},
                            {bite, nr},
                            {c.raw(Kind::ITE, {p, nq, r}), q},
                            {bite, p},
                            {vite, c.inv(c.x)}});
     }},
    {RK::EQUAL_ITE_LIFT_COND,
     [](ShapeContext &c) {
       Node k = c.operand(Kind::BV_ULT, {c.x, c.y});
       Node ite = c.raw(Kind::ITE, {k, c.bv(5), c.bv(7)});
       // With identical branches the equality holds under either condition, so replacing it with k
       // or its negation would be wrong.
       Node same = c.raw(Kind::ITE, {k, c.bv(5), c.bv(5)});
       Node bite = c.raw(Kind::ITE, {c.p, c.t(), c.f()});
       // The value 6 matches neither branch, and x is no value at all. From width 3 on, 5, 6 and 7
       // are distinct.
       return both_ways(c, {{c.bv(5), ite},
                            {c.bv(7), ite},
                            {c.bv(6), ite},
                            {c.bv(5), same},
                            {c.t(), bite},
                            {c.f(), bite},
                            {c.x, ite}});
     }},
    {RK::EQUAL_BV_UDIV1,
     [](ShapeContext &c) {
       Node x = c.x;
       // All ones divided by a nonzero x is at least 1, and bit-vector division by zero yields all
       // ones, so this quotient is never zero. It can be 1, and y divided by x can be zero, so
       // those neighbours must stay undecided.
       Node q = c.raw(Kind::BV_UDIV, {c.ones(), x});
       return both_ways(c, {{c.bv(0), q},
                            {c.bv(1), q},
                            {c.bv(0), c.raw(Kind::BV_UDIV, {c.y, x})}});
     }},
};

INSTANTIATE_TEST_SUITE_P(Eq,
                         RuleSoundness,
                         ::testing::ValuesIn(s_rows),
                         rule_row_name);

/* --- Results of single rules --------------------------------------------- */

class EqRules : public RuleTest {
 protected:
  // Fixes the width at 4, so 15 is all ones and sums and products in the expected results are
  // taken modulo 16.
  EqRules() : d_ctx(d_env.nm(), d_env.rewriter(2), 4, false) {}

  Node eq(const Node &a, const Node &b) { return mk(Kind::EQUAL, {a, b}); }
  Node conj(const Node &a, const Node &b) { return mk(Kind::AND, {a, b}); }
  // The width argument is given for the one-bit and two-bit slices that appear in expected
  // results.
  Node bv(uint64_t v, uint64_t w = 4) { return d_ctx.bv(v, w); }

  // Must stay declared before the nodes below, whose initializers read it. Its own initializer
  // uses d_env from the base class, which is already constructed by then.
  ShapeContext d_ctx;
  Node a = d_ctx.x, b = d_ctx.y, d = d_ctx.z;
  // In the tests c is a Boolean; the third bit-vector is d.
  Node p = d_ctx.p, q = d_ctx.q, c = d_ctx.r;
  Node tt = d_ctx.t(), ff = d_ctx.f();
};

TEST_F(EqRules, ResultShapes) {
  // Applied at level 0, where the nodes a rule builds are only cleared of
  // derived operators: the shapes below are the rules' own.
  Node zero = bv(0), ones = bv(15);
  // a | b on bits 2 to 1, written with BV_NOT and BV_AND. The value 6 is 0110 and is cut into bit
  // 3, bits 2 to 1 and bit 0. For an OR, the zero runs force both operands to zero and the run of
  // ones keeps the OR; for an AND it is the other way round.
  Node core_or_lo = bvnot(
      mk(Kind::BV_AND, {bvnot(extract(a, 2, 1)), bvnot(extract(b, 2, 1))}));
  Type bv1 = nm().mk_bv_type(1);
  Node x1 = nm().mk_const(bv1, "x1");
  Node cmp = mk(Kind::BV_COMP, {a, b});
  // Some numbers behind the table, modulo 16: 3 + a = 5 gives 5 - 3 = 2, a + 7 = 2 gives 2 - 7 =
  // 11, and 3 * a = 6 gives 6 * 11 = 66 = 2. The even factor 2 has no inverse, so that input is
  // its own expected result.
  struct Case {
    RewriteRuleKind rule;
    Node input;
    Node expected;
  } cases[] = {
      {RK::EQUAL_SPECIAL_CONST, eq(tt, p), p},
      {RK::EQUAL_SPECIAL_CONST, eq(ff, p), neg(p)},
      {RK::EQUAL_SPECIAL_CONST, eq(neg(p), ff), p},
      {RK::EQUAL_SPECIAL_CONST, eq(ones, mk(Kind::BV_AND, {a, b})),
       conj(eq(b, ones), eq(a, ones))},
      {RK::EQUAL_SPECIAL_CONST, eq(zero, bvnot(mk(Kind::BV_AND, {a, b}))),
       conj(eq(b, ones), eq(a, ones))},
      {RK::EQUAL_SPECIAL_CONST,
       eq(ones, mk(Kind::BV_AND, {mk(Kind::BV_AND, {a, b}), d})),
       conj(conj(eq(d, ones), eq(b, ones)), eq(a, ones))},
      // A shared leaf yields one equality.
      {RK::EQUAL_SPECIAL_CONST,
       eq(ones, mk(Kind::BV_AND,
                   {mk(Kind::BV_AND, {a, b}), mk(Kind::BV_AND, {a, d})})),
       conj(conj(eq(d, ones), eq(a, ones)), eq(b, ones))},
      {RK::EQUAL_SPECIAL_CONST, eq(ones, mk(Kind::BV_AND, {a, a})),
       eq(a, ones)},
      {RK::EQUAL_SPECIAL_CONST, eq(zero, mk(Kind::BV_XOR, {a, b})), eq(a, b)},
      {RK::EQUAL_SPECIAL_CONST, eq(bvnot(mk(Kind::BV_XOR, {a, b})), ones),
       eq(a, b)},
      {RK::EQUAL_SPECIAL_CONST, eq(ones, mk(Kind::BV_XNOR, {a, b})), eq(a, b)},
      {RK::EQUAL_CONST, eq(bv(6), mk(Kind::BV_AND, {a, b})),
       conj(conj(conj(eq(bv(0, 1), mk(Kind::BV_AND,
                                      {extract(a, 3, 3), extract(b, 3, 3)})),
                      eq(bv(3, 2), extract(a, 2, 1))),
                 eq(bv(3, 2), extract(b, 2, 1))),
            eq(bv(0, 1),
               mk(Kind::BV_AND, {extract(a, 0, 0), extract(b, 0, 0)})))},
      {RK::EQUAL_CONST, eq(bv(6), mk(Kind::BV_OR, {a, b})),
       conj(conj(conj(conj(eq(bv(0, 1), extract(a, 3, 3)),
                           eq(bv(0, 1), extract(b, 3, 3))),
                      eq(bv(3, 2), core_or_lo)),
                 eq(bv(0, 1), extract(a, 0, 0))),
            eq(bv(0, 1), extract(b, 0, 0)))},
      {RK::EQUAL_EQUAL_CONST_BV1, eq(eq(x1, bv(1, 1)), p),
       eq(x1, ite(p, bv(1, 1), bv(0, 1)))},
      {RK::EQUAL_EQUAL_CONST_BV1, eq(p, eq(bv(0, 1), x1)),
       eq(x1, ite(p, bv(0, 1), bv(1, 1)))},
      {RK::EQUAL_CONST_BV_ADD, eq(bv(5), mk(Kind::BV_ADD, {bv(3), a})),
       eq(a, bv(2))},
      {RK::EQUAL_CONST_BV_ADD, eq(mk(Kind::BV_ADD, {a, bv(7)}), bv(2)),
       eq(a, bv(11))},
      // The inverse of 3 modulo 16 is 11.
      {RK::EQUAL_CONST_BV_MUL, eq(bv(6), mk(Kind::BV_MUL, {bv(3), a})),
       eq(a, bv(2))},
      {RK::EQUAL_CONST_BV_MUL, eq(bv(6), mk(Kind::BV_MUL, {bv(2), a})),
       eq(bv(6), mk(Kind::BV_MUL, {bv(2), a}))},
      {RK::EQUAL_CONST_BV_NOT, eq(bv(5), bvnot(a)), eq(bvnot(bv(5)), a)},
      {RK::EQUAL_BV_COMP_BV1, eq(bv(1, 1), cmp), eq(a, b)},
      {RK::EQUAL_BV_COMP_BV1, eq(cmp, bv(0, 1)), neg(eq(a, b))},
      {RK::EQUAL_BV_UDIV1, eq(zero, mk(Kind::BV_UDIV, {ones, a})), ff},
      {RK::EQUAL_BV_UDIV1, eq(mk(Kind::BV_UDIV, {ones, a}), zero), ff},
      {RK::EQUAL_TRUE, eq(a, a), tt},
      {RK::EQUAL_FALSE, eq(mk(Kind::BV_ADD, {bv(5), a}), a), ff},
      {RK::EQUAL_INV, eq(bvnot(a), bvnot(b)), eq(a, b)},
      {RK::EQUAL_INV, eq(neg(p), neg(q)), eq(p, q)},
      {RK::EQUAL_INV, eq(mk(Kind::BV_NEG, {a}), mk(Kind::BV_NEG, {b})),
       eq(a, b)},
      {RK::EQUAL_ITE, eq(ite(p, a, b), ite(p, a, d)),
       ite(p, eq(a, a), eq(b, d))},
      {RK::EQUAL_ITE, eq(bvnot(ite(p, a, b)), ite(p, a, d)),
       ite(p, eq(bvnot(a), a), eq(bvnot(b), d))},
      {RK::EQUAL_ITE_SAME, eq(ite(p, a, b), a), mk(Kind::OR, {p, eq(a, b)})},
      {RK::EQUAL_ITE_SAME, eq(b, ite(p, a, b)),
       mk(Kind::OR, {neg(p), eq(b, a)})},
      {RK::EQUAL_ITE_INVERTED, eq(bvnot(ite(p, a, b)), a),
       conj(neg(p), eq(a, bvnot(b)))},
      {RK::EQUAL_ITE_INVERTED, eq(b, bvnot(ite(p, a, b))),
       conj(p, eq(b, bvnot(a)))},
      {RK::EQUAL_ITE_DIS_BV1, eq(ite(p, q, c), neg(q)),
       conj(neg(p), eq(c, neg(q)))},
      {RK::EQUAL_ITE_DIS_BV1, eq(neg(c), ite(p, q, c)), conj(p, eq(q, neg(c)))},
      {RK::EQUAL_ITE_LIFT_COND, eq(bv(5), ite(p, bv(5), bv(7))), p},
      {RK::EQUAL_ITE_LIFT_COND, eq(ite(p, bv(5), bv(7)), bv(7)), neg(p)},
      {RK::EQUAL_BV_ADD, eq(mk(Kind::BV_ADD, {a, b}), b), eq(a, zero)},
      {RK::EQUAL_BV_ADD_ADD,
       eq(mk(Kind::BV_ADD, {a, b}), mk(Kind::BV_ADD, {d, a})), eq(b, d)},
      {RK::EQUAL_BV_SUB, eq(mk(Kind::BV_SUB, {a, b}), d),
       eq(a, mk(Kind::BV_ADD, {b, d}))},
      {RK::EQUAL_BV_MUL_UDIV_ZERO,
       eq(mk(Kind::BV_MUL, {a, mk(Kind::BV_UDIV, {b, a})}), zero),
       mk(Kind::OR, {eq(a, zero), mk(Kind::BV_UGT, {a, b})})},
  };
  Rewriter &rw0 = d_env.rewriter(0);
  for (const Case &k : cases) {
    // Expected nodes may use derived operators such as OR or BV_UGT for readability. Passing them
    // through level 0 brings them to the form the applied rule's result has, so the two can be
    // compared as nodes.
    Node expected = rw0.rewrite(k.expected);
    EXPECT_EQ(apply(k.rule, k.input, 0), expected)
        << k.rule << " on " << k.input;
  }
}

// Inputs that look like a rule's pattern but must come back as the same node. For instance 1 & 2
// is 0 although neither operand is zero, so an AND equal to zero does not split into equalities of
// its operands.
TEST_F(EqRules, LeftUnchanged) {
  Node zero = bv(0), ones = bv(15);
  struct Case {
    RewriteRuleKind rule;
    Node input;
  } cases[] = {
      // Left to the other rules.
      {RK::EQUAL_SPECIAL_CONST, eq(zero, mk(Kind::BV_AND, {a, b}))},
      {RK::EQUAL_SPECIAL_CONST, eq(ones, mk(Kind::BV_OR, {a, b}))},
      {RK::EQUAL_CONST, eq(zero, mk(Kind::BV_AND, {a, b}))},
      {RK::EQUAL_CONST, eq(ones, mk(Kind::BV_OR, {a, b}))},
      {RK::EQUAL_INV, eq(bvnot(a), mk(Kind::BV_NEG, {b}))},
      {RK::EQUAL_ITE, eq(ite(p, a, b), ite(q, a, b))},
      {RK::EQUAL_ITE_LIFT_COND, eq(bv(6), ite(p, bv(5), bv(7)))},
      // Both branches equal: the equality is true whatever p is, so p is
      // no replacement for it.
      {RK::EQUAL_ITE_LIFT_COND, eq(bv(5), ite(p, bv(5), bv(5)))},
      {RK::EQUAL_ITE_LIFT_COND, eq(ite(p, tt, tt), tt)},
      {RK::EQUAL_ITE_DIS_BV1, eq(ite(p, a, b), bvnot(a))},
      {RK::EQUAL_BV_MUL_UDIV_ZERO,
       eq(mk(Kind::BV_MUL, {a, mk(Kind::BV_UDIV, {b, a})}), bv(1))},
      {RK::EQUAL_BV_UDIV1, eq(bv(1), mk(Kind::BV_UDIV, {ones, a}))},
      {RK::EQUAL_BV_CONCAT,
       eq(mk(Kind::BV_CONCAT, {a, b}), mk(Kind::BV_CONCAT, {a, d}))},
  };
  for (const Case &k : cases) {
    // A rule that declines must do so at all four levels, not merely where it is switched off.
    for (uint8_t level = 0; level <= 3; ++level) {
      EXPECT_EQ(apply(k.rule, k.input, level), k.input)
          << k.rule << " on " << k.input;
    }
  }
  // With equal branches the whole rewriter still decides the equality.
  EXPECT_EQ(rw(eq(bv(5), ite(p, bv(5), bv(5))), 2), tt);
}

// At width 1 both values are a single run of equal bits, so EQUAL_CONST has nothing to cut and
// must return its input.
TEST_F(EqRules, WidthOneValuesAreZeroOrOnes) {
  Type bv1 = nm().mk_bv_type(1);
  Node x = nm().mk_const(bv1), y = nm().mk_const(bv1);
  for (uint64_t v : {0, 1}) {
    for (Kind k : {Kind::BV_AND, Kind::BV_OR}) {
      Node n = eq(bv(v, 1), mk(k, {x, y}));
      EXPECT_EQ(apply(RK::EQUAL_CONST, n, 2), n);
    }
  }
}

TEST_F(EqRules, LevelTwoRulesWaitForLevelTwo) {
  // The sum is made after a, so the operands are in order already.
  Node n = eq(a, mk(Kind::BV_ADD, {a, b}));
  EXPECT_EQ(rw(n, 1), n);
  Node r = rw(n, 2);
  // a = a + b means b = 0. The expected equality is rewritten too, so its operand order is settled
  // the same way as that of the result.
  EXPECT_EQ(r, rw(eq(b, bv(0)), 2));
  // Shows that level 1 kept n because the rule was held back, not because n was already in its
  // final form.
  EXPECT_NE(r, n);
  // Nothing changes an equality at level 0, not even its operand order.
  Node swapped = eq(b, a);
  EXPECT_EQ(rw(swapped, 0), swapped);
  Node v = eq(bv(5), ite(p, bv(5), bv(7)));
  EXPECT_EQ(rw(v, 1), v);
  EXPECT_EQ(rw(v, 2), p);
  EXPECT_EQ(rw(v, 3), p);
}

/* --- Sorts the bit-vector oracle does not cover -------------------------- */

/** Floating-point values of a format: the special ones and samples. */
std::vector<FloatingPoint> fp_values(uint64_t e, uint64_t s, uint64_t seed) {
  std::vector<FloatingPoint> res{
      FloatingPoint::fpzero(e, s, false),
      FloatingPoint::fpzero(e, s, true),
      FloatingPoint::fpinf(e, s, false),
      FloatingPoint::fpinf(e, s, true),
      FloatingPoint::fpnan(e, s),
      FloatingPoint(e, s, BitVector::mk_ones(e + s))};  // another NaN pattern
  // A fixed seed gives the same samples in each run; callers pass different seeds to vary them.
  std::mt19937_64 rng(seed);
  for (int i = 0; i < 24; ++i) {
    // A format has e + s bits in total, 16 for (5, 11), so the 64-bit draw is cut down to that
    // many. The pattern is used as it comes and may itself be a NaN.
    res.emplace_back(e, s, BitVector::from_ui(e + s, rng(), true));
  }
  return res;
}

TEST_F(EqRules, EvaluationOverFloatingPointValues) {
  for (auto [e, s] : {std::pair<uint64_t, uint64_t>{5, 11}, {3, 5}}) {
    std::vector<FloatingPoint> vals = fp_values(e, s, e * s);
    // Running over ordered pairs covers a value against itself, the two zeros against each other
    // and two NaN patterns against each other.
    for (const FloatingPoint &u : vals) {
      for (const FloatingPoint &v : vals) {
        Node n = eq(nm().mk_value(u), nm().mk_value(v));
        EXPECT_EQ(apply(RK::EQUAL_EVAL, n, 1), nm().mk_value(u == v)) << n;
        // Identity, not IEEE equality: NaN is NaN, the zeros differ.
        bool same = (u.fpisnan() && v.fpisnan()) ||
                    (!u.fpisnan() && !v.fpisnan() && u.as_bv() == v.as_bv());
        // The expectation above is computed with operator==, so that operator is checked here
        // against the bit patterns. Without this, an operator with IEEE semantics would make rule
        // and expectation wrong together.
        EXPECT_EQ(u == v, same) << u << " " << v;
      }
    }
  }
}

TEST_F(EqRules, EvaluationOverOtherSorts) {
  std::vector<RoundingMode> rms{RoundingMode::RNA, RoundingMode::RNE,
                                RoundingMode::RTN, RoundingMode::RTP,
                                RoundingMode::RTZ};
  for (RoundingMode r1 : rms) {
    for (RoundingMode r2 : rms) {
      Node n = eq(nm().mk_value(r1), nm().mk_value(r2));
      EXPECT_EQ(apply(RK::EQUAL_EVAL, n, 1), nm().mk_value(r1 == r2));
    }
  }
  Type u = nm().mk_uninterpreted_type("U");
  // u1 and u1b are requested separately under one name and must count as the same value. u10
  // begins with the text of u1, so a comparison by prefix would fail.
  Node u1 = nm().mk_value(u, "u1"), u1b = nm().mk_value(u, "u1"),
       u2 = nm().mk_value(u, "u2"), u10 = nm().mk_value(u, "u10");
  EXPECT_EQ(apply(RK::EQUAL_EVAL, eq(u1, u1b), 1), tt);
  EXPECT_EQ(apply(RK::EQUAL_EVAL, eq(u1, u2), 1), ff);
  EXPECT_EQ(apply(RK::EQUAL_EVAL, eq(u1, u10), 1), ff);
  // (= x x) is true for every sort, also where nothing evaluates.
  Type arr = nm().mk_array_type(nm().mk_bv_type(2), nm().mk_bool_type());
  Type fun = nm().mk_fun_type({nm().mk_bv_type(2), nm().mk_bool_type()});
  Node ca = nm().mk_const(arr), cf = nm().mk_const(fun);
  Node cu = nm().mk_const(u);
  for (const Node &t : {ca, cf, cu}) {
    EXPECT_EQ(apply(RK::EQUAL_TRUE, eq(t, t), 1), tt);
  }
  Node ka = nm().mk_const_array(arr, tt), kb = nm().mk_const_array(arr, ff);
  // The two arrays hold different elements, yet EQUAL_EVAL does not decide array equality and
  // returns its input.
  EXPECT_EQ(apply(RK::EQUAL_EVAL, eq(ka, kb), 1), eq(ka, kb));
}

TEST_F(EqRules, NegatedFloatingPointOperands) {
  Type f16 = nm().mk_fp_type(5, 11);
  Node x = nm().mk_const(f16), y = nm().mk_const(f16);
  Node n = eq(mk(Kind::FP_NEG, {x}), mk(Kind::FP_NEG, {y}));
  // FP_NEG can be dropped from both sides just like BV_NOT, because equality here is identity of
  // values.
  EXPECT_EQ(apply(RK::EQUAL_INV, n, 0), eq(x, y));
  // Negation is a bijection on values, NaN and the zeros included.
  for (auto [e, s] : {std::pair<uint64_t, uint64_t>{5, 11}, {3, 5}}) {
    std::vector<FloatingPoint> vals = fp_values(e, s, e + s);
    for (const FloatingPoint &u : vals) {
      for (const FloatingPoint &v : vals) {
        // Confirms the fact the rule rests on: negation neither merges two different values nor
        // separates equal ones, so the equality is the same before and after.
        EXPECT_EQ(u.fpneg() == v.fpneg(), u == v) << u << " " << v;
      }
    }
  }
  Node xv = nm().mk_value(FloatingPoint::fpzero(5, 11, false));
  Node yv = nm().mk_value(FloatingPoint::fpzero(5, 11, true));
  // fp.neg of the two zeros are still different values.
  Node zeros = eq(mk(Kind::FP_NEG, {xv}), mk(Kind::FP_NEG, {yv}));
  // Goes through the whole rewriter, so the result must be right whether the negations are dropped
  // or evaluated first.
  EXPECT_EQ(rw(zeros, 2), ff);
}

/* --- Random equalities through the whole rewriter ------------------------ */

TEST(EqRulesRandom, RandomEqualitiesStayEquivalent) {
  // Small terms of the shapes the equality rules look for, combined at
  // random, so that rules meet each other's results.
  RewriteTestEnv env;
  NodeManager &nm = env.nm();
  EquivalenceChecker checker(7, 12, 64);
  // The seed is fixed and numbers are reduced with the remainder operator, so the sequence of
  // terms repeats between runs. One generator serves all widths, so changing any draw changes the
  // terms that follow.
  std::mt19937_64 rng(2024);
  for (uint64_t w : {1, 2, 3, 4}) {
    Type bv = nm.mk_bv_type(w);
    // Few leaves make repeated operands likely, which many of the rules need. The value 5 is cut
    // to the width: it is 1 at widths 1 and 2 and stays 5 from width 3 on.
    std::vector<Node> leaves{nm.mk_const(bv, "a"),
                             nm.mk_const(bv, "b"),
                             nm.mk_value(BitVector::mk_zero(w)),
                             nm.mk_value(BitVector::mk_ones(w)),
                             nm.mk_value(BitVector::from_ui(w, 1)),
                             nm.mk_value(BitVector::from_ui(w, 5, true))};
    Node p = nm.mk_const(nm.mk_bool_type(), "p");
    const Kind ops[] = {Kind::BV_ADD, Kind::BV_AND,  Kind::BV_OR,  Kind::BV_MUL,
                        Kind::BV_XOR, Kind::BV_UDIV, Kind::BV_SUB, Kind::BV_NOT,
                        Kind::BV_NEG, Kind::ITE,     Kind::BV_XNOR};
    // The lambda takes itself as a parameter because it cannot refer to its own name while its
    // type is still being deduced.
    auto term = [&](auto &self, int depth) -> Node {
      // Stops at depth 0, and before that with a chance of one in four, so terms vary in size but
      // have at most three levels of operators when started at depth 3.
      if (depth == 0 || rng() % 4 == 0) {
        return leaves[rng() % leaves.size()];
      }
      Kind k = ops[rng() % (sizeof(ops) / sizeof(ops[0]))];
      Node l = self(self, depth - 1);
      // Unary operators return before a second operand is drawn.
      if (k == Kind::BV_NOT || k == Kind::BV_NEG) {
        return nm.mk_node(k, {l});
      }
      Node r = self(self, depth - 1);
      // All ITEs share the condition p, so two of them meeting in one equality have the common
      // condition that EQUAL_ITE looks for.
      if (k == Kind::ITE) {
        return nm.mk_node(k, {p, l, r});
      }
      return nm.mk_node(k, {l, r});
    };
    for (int i = 0; i < 150; ++i) {
      // The braced list evaluates the two calls from left to right, which keeps the use of the
      // random generator in a defined order.
      Node n = nm.mk_node(Kind::EQUAL, {term(term, 3), term(term, 3)});
      for (uint8_t level = 0; level <= 3; ++level) {
        // Rewriting starts from the original n at each level, so a failure belongs to that level
        // alone. With 150 equalities at 4 widths and 4 levels this makes 2400 rewrites.
        Node res = env.rewriter(level).rewrite(n);
        // The assertions end the test at the first failure. The level is converted to int because
        // a uint8_t would be printed as a character.
        ASSERT_TRUE(checker.equivalent(n, res)) << "level " << int(level);
        // Equivalence alone would accept an unchanged input, so the operators left in the result
        // are checked against the level too.
        ASSERT_TRUE(only_core_operators(res, level)) << n;
      }
    }
  }
}

}  // namespace

}  // namespace vexa::test
