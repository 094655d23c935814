/*
 * Checks the Boolean rewrite rules in two ways. A table pairs rules with functions that build
 * input terms, and the RuleSoundness suite is instantiated over its rows. The fixture tests after
 * it pin the exact node that a single rule, or a whole rewriter, returns. Many shape lists end in
 * a term that resembles the rule's pattern but does not fit it, so leaving a term alone is
 * exercised as well as rewriting it.
 */
#include <gtest/gtest.h>

#include "bv/bitvector.h"
#include "rewrite/rewrite_soundness.h"
#include "rewrite/rule_test.h"

namespace vexa::test {

namespace {

using node::Kind;
using RK = RewriteRuleKind;

/** All pairs of the operands, each way round. */
std::vector<Node> pairs_of(ShapeContext &c, Kind kind) {
  // With the two truth values added, n operands give (n + 2) * (n + 2) terms, among them value
  // with value, value with operand and an operand with itself. Both orders of a pair arise from
  // the two loops, so the rows that use this list do not call with_swapped().
  std::vector<Node> ops = c.bool_operands();
  ops.push_back(c.t());
  ops.push_back(c.f());
  std::vector<Node> res;
  for (const Node &a : ops) {
    for (const Node &b : ops) {
      res.push_back(c.raw(kind, {a, b}));
    }
  }
  return res;
}

Node mk_and(ShapeContext &c, const Node &a, const Node &b) {
  return c.raw(Kind::AND, {a, b});
}
Node mk_not(ShapeContext &c, const Node &a) {
  return c.raw(Kind::NOT, {a});
}

const RuleRow s_rows[] = {
    {RK::AND_EVAL, [](ShapeContext &c) { return pairs_of(c, Kind::AND); },
     false},
    {RK::AND_SPECIAL_CONST,
     [](ShapeContext &c) { return pairs_of(c, Kind::AND); }, false},
    {RK::AND_CONST,
     [](ShapeContext &c) {
       // The two values may agree or differ, and the inner one stands on either side of `a`: (and
       // true (and a false)) is built as well as (and true (and true a)). The inner order is
       // varied by hand here, while the finished terms go through with_swapped().
       std::vector<Node> res;
       for (const Node &v1 : {c.t(), c.f()}) {
         for (const Node &v2 : {c.t(), c.f()}) {
           for (const Node &a : c.bool_operands()) {
             res.push_back(mk_and(c, v1, mk_and(c, v2, a)));
             res.push_back(mk_and(c, v1, mk_and(c, a, v2)));
           }
         }
       }
       return c.with_swapped(res);
     },
     false},
    {RK::AND_IDEM1,
     [](ShapeContext &c) {
       std::vector<Node> res;
       for (const Node &a : c.bool_operands()) {
         // Both operands are the same node, so there is no second order to add.
         res.push_back(mk_and(c, a, a));
       }
       return res;
     },
     false},
    {RK::AND_IDEM2,
     [](ShapeContext &c) {
       // Against p & q, the second conjunction repeats q, then p, then both. The last one holds r
       // and !p, and !p is no repetition of p.
       Node xy = mk_and(c, c.p, c.q);
       return c.with_swapped({mk_and(c, xy, mk_and(c, c.q, c.r)),
                              mk_and(c, xy, mk_and(c, c.r, c.p)),
                              mk_and(c, xy, mk_and(c, c.p, c.q)),
                              mk_and(c, xy, mk_and(c, c.r, mk_not(c, c.p)))});
     },
     false},
    {RK::AND_IDEM3,
     [](ShapeContext &c) {
       // p and q occur in the conjunction and are absorbed by it; r does not occur there and has
       // to stay.
       Node xy = mk_and(c, c.p, c.q);
       return c.with_swapped(
           {mk_and(c, xy, c.p), mk_and(c, xy, c.q), mk_and(c, xy, c.r)});
     },
     false},
    {RK::AND_CONTRA1,
     [](ShapeContext &c) {
       std::vector<Node> res;
       for (const Node &a : c.bool_operands()) {
         res.push_back(mk_and(c, a, mk_not(c, a)));
       }
       return c.with_swapped(res);
     },
     false},
    {RK::AND_CONTRA2,
     [](ShapeContext &c) {
       // A term and its negation are spread over the two conjunctions: q with !q, or p with !p,
       // and once with the conjunctions exchanged. The last shape repeats p unnegated, so p = q =
       // r = true makes it true and it must not become false.
       Node ab = mk_and(c, c.p, c.q);
       Node nq = mk_not(c, c.q);
       Node np = mk_not(c, c.p);
       return c.with_swapped({mk_and(c, ab, mk_and(c, c.r, nq)),
                              mk_and(c, ab, mk_and(c, np, c.r)),
                              mk_and(c, mk_and(c, np, c.r), ab),
                              mk_and(c, ab, mk_and(c, c.r, c.p))});
     },
     false},
    {RK::AND_CONTRA3,
     [](ShapeContext &c) {
       // The negation stands outside the conjunction in the first two shapes and inside it in the
       // third. The last negates r, which p & q does not mention: p = q = true with r = false
       // satisfies it.
       Node ab = mk_and(c, c.p, c.q);
       return c.with_swapped({mk_and(c, ab, mk_not(c, c.q)),
                              mk_and(c, mk_not(c, c.p), ab),
                              mk_and(c, mk_and(c, mk_not(c, c.p), c.q), c.p),
                              mk_and(c, ab, mk_not(c, c.r))});
     },
     false},
    {RK::AND_RESOL1,
     [](ShapeContext &c) {
       // !(p & q) & !(p & !q) is !p, because with p true one of the two fails whatever q is. The
       // shapes move the shared term and the complementary pair through both positions. The last
       // has r in place of !q: p = true with q = r = false satisfies it, so !p would be wrong
       // there.
       Node p = c.p, q = c.q, np = mk_not(c, c.p), nq = mk_not(c, c.q);
       auto nand = [&](const Node &a, const Node &b) {
         return mk_not(c, mk_and(c, a, b));
       };
       return c.with_swapped({mk_and(c, nand(p, q), nand(p, nq)),
                              mk_and(c, nand(p, q), nand(nq, p)),
                              mk_and(c, nand(q, p), nand(np, q)),
                              mk_and(c, nand(q, p), nand(q, np)),
                              mk_and(c, nand(np, q), nand(q, p)),
                              mk_and(c, nand(p, q), nand(p, c.r))});
     },
     false},
    {RK::AND_SUBSUM1,
     [](ShapeContext &c) {
       // A disjunction that contains p or q already follows from p & q and can be dropped. It is
       // built both as an OR node and by core_or(). In the fourth shape q stands beside !q and
       // still counts. The last, r | !p, comes down to r once p is true, so it has to be kept.
       Node ab = mk_and(c, c.p, c.q);
       return c.with_swapped({mk_and(c, ab, c.raw(Kind::OR, {c.p, c.r})),
                              mk_and(c, ab, c.raw(Kind::OR, {c.r, c.q})),
                              mk_and(c, ab, c.core_or(c.r, c.p)),
                              mk_and(c, ab, c.core_or(mk_not(c, c.q), c.q)),
                              mk_and(c, ab, c.core_or(c.r, mk_not(c, c.p)))});
     },
     false},
    {RK::AND_SUBSUM2,
     [](ShapeContext &c) {
       // p & (p | q) is p, and the third shape says the same of !p. The last, p & (!p | q),
       // amounts to p & q: it is false for p = true, q = false, so reducing it to p would be
       // wrong.
       return c.with_swapped(
           {mk_and(c, c.p, c.raw(Kind::OR, {c.p, c.q})),
            mk_and(c, c.p, c.core_or(c.p, mk_not(c, c.q))),
            mk_and(c, mk_not(c, c.p), c.core_or(c.q, mk_not(c, c.p))),
            mk_and(c, c.p, c.core_or(mk_not(c, c.p), c.q))});
     },
     false},
    {RK::AND_NOT_AND1,
     [](ShapeContext &c) {
       // Once p & q holds, !(q & r) depends on r alone, which gives p & q & !r. In the third shape
       // the remaining term is itself a negation, !r.
       Node ab = mk_and(c, c.p, c.q);
       return c.with_swapped(
           {mk_and(c, ab, mk_not(c, mk_and(c, c.q, c.r))),
            mk_and(c, ab, mk_not(c, mk_and(c, c.r, c.p))),
            mk_and(c, ab, mk_not(c, mk_and(c, mk_not(c, c.r), c.q)))});
     },
     false},
    {RK::AND_NOT_AND2,
     [](ShapeContext &c) {
       // The single conjunct p plays the part of the pair above: p & !(p & q) is p & !q. The last
       // negated conjunction does not contain p, so nothing can be taken out of it.
       return c.with_swapped(
           {mk_and(c, c.p, mk_not(c, mk_and(c, c.p, c.q))),
            mk_and(c, c.p, mk_not(c, mk_and(c, mk_not(c, c.q), c.p))),
            mk_and(c, c.p, mk_not(c, mk_and(c, c.q, c.r)))});
     },
     false},
    {RK::AND_BV_LT_FALSE,
     [](ShapeContext &c) {
       // x < y and y < x exclude each other as long as both compare in the same way. The pair
       // added after the loop mixes unsigned and signed: over four bits x = 1 and y = 15 satisfy
       // it, since 1 is below 15 unsigned while 15 reads as -1 signed. That pair may not become
       // false.
       std::vector<Node> res;
       for (Kind k : {Kind::BV_ULT, Kind::BV_SLT}) {
         res.push_back(mk_and(c, c.raw(k, {c.x, c.y}), c.raw(k, {c.y, c.x})));
         res.push_back(mk_and(c, c.raw(k, {c.x, c.x}), c.raw(k, {c.x, c.x})));
       }
       res.push_back(mk_and(c, c.raw(Kind::BV_ULT, {c.x, c.y}),
                            c.raw(Kind::BV_SLT, {c.y, c.x})));
       return res;
     },
     false},
    {RK::AND_BV_LT,
     [](ShapeContext &c) {
       // If neither term is below the other they are equal, again for one kind of comparison. The
       // mixed pair after the loop holds for x = 15 and y = 1 over four bits, where the terms
       // differ.
       std::vector<Node> res;
       for (Kind k : {Kind::BV_ULT, Kind::BV_SLT}) {
         res.push_back(mk_and(c, mk_not(c, c.raw(k, {c.x, c.y})),
                              mk_not(c, c.raw(k, {c.y, c.x}))));
         res.push_back(mk_and(c, mk_not(c, c.raw(k, {c.y, c.x})),
                              mk_not(c, c.raw(k, {c.x, c.y}))));
       }
       res.push_back(mk_and(c, mk_not(c, c.raw(Kind::BV_ULT, {c.x, c.y})),
                            mk_not(c, c.raw(Kind::BV_SLT, {c.y, c.x}))));
       return res;
     },
     false},
    {RK::NOT_EVAL,
     [](ShapeContext &c) {
       // p has no value to compute with, so it stands for the input the rule cannot evaluate.
       return std::vector<Node>{mk_not(c, c.t()), mk_not(c, c.f()),
                                mk_not(c, c.p)};
     },
     false},
    {RK::NOT_NOT,
     [](ShapeContext &c) {
       std::vector<Node> res;
       for (const Node &a : c.bool_operands()) {
         res.push_back(mk_not(c, mk_not(c, a)));
       }
       return res;
     },
     false},
    {RK::NOT_XOR,
     [](ShapeContext &c) {
       // `core` and `swapped` both spell p ^ q as (p | q) & !(p & q), with the conjuncts in either
       // order; negated, they say that p equals q.
       Node p = c.p, q = c.q;
       Node core = mk_and(c, c.core_or(p, q), mk_not(c, mk_and(c, p, q)));
       Node swapped = mk_and(c, mk_not(c, mk_and(c, p, q)), c.core_or(p, q));
       // Each operand of the last conjunct is a disjunct, yet both are the
       // same one: (p | q) & !(p & p) is q & !p, no exclusive or.
       Node lookalike = mk_and(c, c.core_or(p, q), mk_not(c, mk_and(c, p, p)));
       return std::vector<Node>{mk_not(c, c.raw(Kind::XOR, {p, q})),
                                mk_not(c, core), mk_not(c, swapped),
                                mk_not(c, lookalike)};
     },
     false},
    {RK::NOT_EQUAL_BV1_BOOL,
     [](ShapeContext &c) {
       // A negated equality can be turned into an equality with the opposite value where the type
       // has exactly two values: !(#b1 = b) is #b0 = b. Over two bits, w != 1 leaves 0, 2 and 3,
       // so the term with `two` must stay. So must the one over p and q, which has no value to
       // flip.
       Node b = c.nm.mk_const(c.nm.mk_bv_type(1), "b");
       Node two = c.nm.mk_const(c.nm.mk_bv_type(2), "w");
       return std::vector<Node>{
           mk_not(c, c.raw(Kind::EQUAL, {c.t(), c.p})),
           mk_not(c, c.raw(Kind::EQUAL, {c.p, c.f()})),
           mk_not(c, c.raw(Kind::EQUAL, {c.bv(1, 1), b})),
           mk_not(c, c.raw(Kind::EQUAL, {b, c.bv(0, 1)})),
           mk_not(c, c.raw(Kind::EQUAL, {c.bv(1, 2), two})),
           mk_not(c, c.raw(Kind::EQUAL, {c.p, c.q}))};
     },
     false},
    {RK::IMPLIES_ELIM,
     [](ShapeContext &c) { return pairs_of(c, Kind::IMPLIES); }, false},
    {RK::OR_ELIM, [](ShapeContext &c) { return pairs_of(c, Kind::OR); }, false},
    {RK::XOR_ELIM, [](ShapeContext &c) { return pairs_of(c, Kind::XOR); },
     false},
    {RK::IMPLIES_EVAL,
     [](ShapeContext &c) { return pairs_of(c, Kind::IMPLIES); }, false},
    {RK::OR_EVAL, [](ShapeContext &c) { return pairs_of(c, Kind::OR); }, false},
    {RK::XOR_EVAL, [](ShapeContext &c) { return pairs_of(c, Kind::XOR); },
     false},
};

// ValuesIn() takes the whole array, so a new row is tested without being registered anywhere else.
INSTANTIATE_TEST_SUITE_P(Bool,
                         RuleSoundness,
                         ::testing::ValuesIn(s_rows),
                         rule_row_name);

/* --- Results of single rules --------------------------------------------- */

class BoolRules : public RuleTest {
 protected:
  // apply() uses level 1 here unless told otherwise, while the context is built on the rewriter of
  // level 2. d_env belongs to the base class and exists before d_ctx is made from it.
  BoolRules() : RuleTest(1), d_ctx(d_env.nm(), d_env.rewriter(2), 4, false) {}

  ShapeContext d_ctx;
  // These initializers read d_ctx and members are initialized in the order of their declaration,
  // so d_ctx has to stay above them.
  Node x = d_ctx.p, y = d_ctx.q, z = d_ctx.r;
  Node tt = d_ctx.t(), ff = d_ctx.f();
};

TEST_F(BoolRules, Results) {
  // (and true false) is listed for two rules: AND_EVAL folds it to false, while AND_SPECIAL_CONST
  // must hand it back unchanged. The AND_CONST case names level 0, where conjunctions are left as
  // they are, so that (and true x) can be expected rather than x.
  Node xy = mk(Kind::AND, {x, y});
  struct Case {
    RewriteRuleKind rule;
    Node input;
    Node expected;
    uint8_t level = 1;
  } cases[] = {
      {RK::AND_EVAL, mk(Kind::AND, {tt, ff}), ff},
      {RK::AND_SPECIAL_CONST, mk(Kind::AND, {tt, ff}), mk(Kind::AND, {tt, ff})},
      {RK::AND_SPECIAL_CONST, mk(Kind::AND, {ff, x}), ff},
      {RK::AND_SPECIAL_CONST, mk(Kind::AND, {x, ff}), ff},
      {RK::AND_SPECIAL_CONST, mk(Kind::AND, {tt, x}), x},
      {RK::AND_SPECIAL_CONST, mk(Kind::AND, {x, tt}), x},
      {RK::AND_CONST, mk(Kind::AND, {tt, mk(Kind::AND, {x, tt})}),
       mk(Kind::AND, {tt, x}), 0},
      {RK::AND_CONTRA1, mk(Kind::AND, {x, neg(x)}), ff},
      {RK::AND_CONTRA1, mk(Kind::AND, {neg(x), x}), ff},
      {RK::AND_CONTRA3, mk(Kind::AND, {xy, neg(y)}), ff},
      {RK::AND_CONTRA2, mk(Kind::AND, {xy, mk(Kind::AND, {z, neg(y)})}), ff},
      {RK::AND_IDEM2, mk(Kind::AND, {xy, mk(Kind::AND, {y, z})}),
       mk(Kind::AND, {xy, z})},
      {RK::AND_IDEM2, mk(Kind::AND, {xy, mk(Kind::AND, {z, x})}),
       mk(Kind::AND, {xy, z})},
      {RK::AND_IDEM3, mk(Kind::AND, {y, xy}), xy},
      {RK::AND_RESOL1,
       mk(Kind::AND, {neg(xy), neg(mk(Kind::AND, {x, neg(y)}))}), neg(x)},
      {RK::AND_RESOL1,
       mk(Kind::AND,
          {neg(mk(Kind::AND, {neg(x), y})), neg(mk(Kind::AND, {y, x}))}),
       neg(y)},
      {RK::AND_NOT_AND2, mk(Kind::AND, {x, neg(xy)}),
       mk(Kind::AND, {x, neg(y)})},
      {RK::AND_NOT_AND1, mk(Kind::AND, {xy, neg(mk(Kind::AND, {y, z}))}),
       mk(Kind::AND, {xy, neg(z)})},
      {RK::AND_SUBSUM2, mk(Kind::AND, {x, neg(mk(Kind::AND, {neg(x), y}))}), x},
      {RK::NOT_NOT, neg(neg(x)), x},
      {RK::NOT_EVAL, neg(tt), ff},
  };
  for (const Case &c : cases) {
    // Rule results are built through the rewriter, which orders the
    // operands of commutative kinds: compare in that normal form (a case
    // where the rule must not apply compares with its input as it is).
    Node expected =
        c.expected == c.input ? c.expected : rw(c.expected, c.level);
    EXPECT_EQ(apply(c.rule, c.input, c.level), expected)
        << c.rule << " on " << c.input;
  }
}

TEST_F(BoolRules, ComparisonPairs) {
  Node a = d_ctx.x, b = d_ctx.y;
  Node ult_ab = mk(Kind::BV_ULT, {a, b});
  Node ult_ba = mk(Kind::BV_ULT, {b, a});
  Node slt_ab = mk(Kind::BV_SLT, {a, b});
  Node slt_ba = mk(Kind::BV_SLT, {b, a});
  EXPECT_EQ(apply(RK::AND_BV_LT_FALSE, mk(Kind::AND, {ult_ab, ult_ba})), ff);
  // The mixed pair has to come back as the same node, because a = 1 and b = 15 over four bits
  // satisfy both comparisons.
  Node mixed = mk(Kind::AND, {ult_ab, slt_ba});
  EXPECT_EQ(apply(RK::AND_BV_LT_FALSE, mixed), mixed);
  // The expected equality is built unrewritten, with `a` on the left, so the operand order of the
  // result is checked too.
  EXPECT_EQ(apply(RK::AND_BV_LT, mk(Kind::AND, {neg(slt_ab), neg(slt_ba)})),
            mk(Kind::EQUAL, {a, b}));
}

TEST_F(BoolRules, NegatedEqualityOverTwoValues) {
  Node b = d_env.nm().mk_const(d_env.nm().mk_bv_type(1));
  Node one = d_ctx.bv(1, 1);
  // The negated value stays a bvnot until bit-vector folding exists; it is
  // an equality with ~#b1 either way.
  Node r = apply(RK::NOT_EQUAL_BV1_BOOL, neg(mk(Kind::EQUAL, {one, b})));
  // A fatal check: r[0] and r[1] are read next and make sense for an equality alone. Either
  // operand may be b, since the rewriter may have reordered them.
  ASSERT_EQ(r.kind(), Kind::EQUAL);
  EXPECT_TRUE(r[0] == b || r[1] == b) << r;
  // !(x = false) is x = true. The expected term is rewritten at level 1 as well, the level this
  // apply() uses.
  EXPECT_EQ(apply(RK::NOT_EQUAL_BV1_BOOL, neg(mk(Kind::EQUAL, {x, ff}))),
            rw(mk(Kind::EQUAL, {x, tt}), 1));
  Node wide =
      neg(mk(Kind::EQUAL,
             {d_ctx.bv(1, 2), d_env.nm().mk_const(d_env.nm().mk_bv_type(2))}));
  EXPECT_EQ(apply(RK::NOT_EQUAL_BV1_BOOL, wide), wide);
}

TEST_F(BoolRules, EliminationsAtLevelZero) {
  // This local name hides the fixture's rw(), so the rewrites in this test all go through the
  // rewriter of level 0.
  Rewriter &rw = d_env.rewriter(0);
  // (=> a (not c)) is (not (and a c)); (or a b) is (not (and (not a) (not
  // b))).
  EXPECT_EQ(rw.rewrite(mk(Kind::IMPLIES, {x, neg(z)})),
            neg(mk(Kind::AND, {x, z})));
  EXPECT_EQ(rw.rewrite(mk(Kind::OR, {x, y})),
            neg(mk(Kind::AND, {neg(x), neg(y)})));
  // Conjunction first: (and (not (and (not a) (not b))) (not (and a b))).
  EXPECT_EQ(rw.rewrite(mk(Kind::XOR, {x, y})),
            mk(Kind::AND, {neg(mk(Kind::AND, {neg(x), neg(y)})),
                           neg(mk(Kind::AND, {x, y}))}));
  // No conjunction or negation rule runs at level 0.
  Node contra = mk(Kind::AND, {x, neg(x)});
  EXPECT_EQ(rw.rewrite(contra), contra);
  Node nn = neg(neg(x));
  EXPECT_EQ(rw.rewrite(nn), nn);
}

TEST_F(BoolRules, NegatedExclusiveOrBecomesEquality) {
  // The xor is first eliminated to its core form, which NOT_XOR recognizes
  // below the negation.
  EXPECT_EQ(rw(neg(mk(Kind::XOR, {x, y})), 1), mk(Kind::EQUAL, {x, y}));
}

TEST_F(BoolRules, NoExclusiveOrFromRepeatedOperand) {
  // (p | q) & !(p & p) is q & !p: its negation is no equality of p and q.
  Node disj = neg(mk(Kind::AND, {neg(x), neg(y)}));
  // For p = true and q = false, `n` is !(q & !p) = true although p and q differ. An equality would
  // be wrong, so the rule must return the input.
  Node n = neg(mk(Kind::AND, {disj, neg(mk(Kind::AND, {x, x}))}));
  EXPECT_EQ(apply(RK::NOT_XOR, n), n);
}

}  // namespace

}  // namespace vexa::test
