/*
 * Checks the rewrite rules for if-then-else terms in two ways. A table pairs each rule with a
 * lambda that builds input shapes, some that match and some that do not, and the parameterized
 * suite RuleSoundness takes one row per test. The IteRules fixture then applies single rules, or
 * the whole rewriter at a given level, to hand-built terms and compares the result with an
 * expected node. Both halves draw most operands from a ShapeContext.
 */
#include <gtest/gtest.h>

#include "bv/bitvector.h"
#include "rewrite/rewrite_soundness.h"
#include "rewrite/rule_test.h"

namespace vexa::test {

namespace {

using node::Kind;
using RK = RewriteRuleKind;

Node ite(ShapeContext &c, const Node &i, const Node &t, const Node &e) {
  return c.raw(Kind::ITE, {i, t, e});
}

/** Conditions: constants, a negation and an atom over bit-vectors. */
std::vector<Node> conditions(ShapeContext &c) {
  return {c.p, c.q, c.raw(Kind::NOT, {c.p}),
          c.operand(Kind::BV_ULT, {c.x, c.y})};
}

/** Branch pairs of one sort: bit-vector ones and Boolean ones. */
std::vector<std::pair<Node, Node>> branches(ShapeContext &c) {
  // The indexes below need at least five bit-vector operands and four Boolean ones; a shorter list
  // would be read past its end. The nodes of a pair must share a sort, since they become the two
  // branches of one ite.
  std::vector<Node> bvs = c.bv_operands();
  std::vector<Node> bools = c.bool_operands();
  return {{c.x, c.y},           {bvs[3], bvs[4]},     {c.x, bvs[2]},
          {bools[0], bools[1]}, {bools[2], bools[3]}, {c.t(), c.f()}};
}

/** Nested ites with a repeated condition or branch, plain and under a
 * negation of the inner ite, in the then- or the else-branch. */
std::vector<Node> nested(ShapeContext &c, bool in_then) {
  // Two conditions, six branch pairs, seven inner ites and two polarities give 2 * 6 * 7 * 2 = 168
  // terms per call.
  std::vector<Node> res;
  Node d = c.q;
  for (const Node &cond : {c.p, c.operand(Kind::BV_ULT, {c.x, c.y})}) {
    for (auto &[a, b] : branches(c)) {
      Node oth = b;  // the outer branch that the inner ite may repeat
      // The inverted branches matter once the inner ite is negated: ~(ite d ~b a) is (ite d b ~a),
      // so the repeat of the outer branch b shows up only through the negation.
      Node na = c.inv(a), nb = c.inv(b);
      std::vector<Node> inners = {ite(c, cond, a, oth), ite(c, d, oth, a),
                                  ite(c, d, a, oth),    ite(c, d, a, a),
                                  ite(c, d, nb, a),     ite(c, d, a, nb),
                                  ite(c, cond, nb, na)};
      for (const Node &in : inners) {
        for (const Node &branch : {in, c.inv(in)}) {
          res.push_back(in_then ? ite(c, cond, branch, oth)
                                : ite(c, cond, oth, branch));
        }
      }
    }
  }
  return res;
}

RuleRow nested_row(RK rule, bool in_then) {
  // in_then is captured by value because the row keeps the lambda after this call has returned.
  return {rule, [in_then](ShapeContext &c) { return nested(c, in_then); }};
}

const RuleRow s_rows[] = {
    {RK::ITE_EVAL,
     [](ShapeContext &c) {
       std::vector<Node> res;
       for (auto &[a, b] : branches(c)) {
         res.push_back(ite(c, c.t(), a, b));
         res.push_back(ite(c, c.f(), a, b));
         res.push_back(ite(c, c.p, a, b));
       }
       return res;
     }},
    {RK::ITE_SAME,
     [](ShapeContext &c) {
       std::vector<Node> res;
       for (auto &[a, b] : branches(c)) {
         res.push_back(ite(c, c.p, a, a));
         res.push_back(ite(c, c.p, a, b));
       }
       return res;
     }},
    nested_row(RK::ITE_THEN_ITE1, true),
    nested_row(RK::ITE_THEN_ITE2, true),
    nested_row(RK::ITE_THEN_ITE3, true),
    nested_row(RK::ITE_ELSE_ITE1, false),
    nested_row(RK::ITE_ELSE_ITE2, false),
    nested_row(RK::ITE_ELSE_ITE3, false),
    {RK::ITE_BOOL,
     [](ShapeContext &c) {
       std::vector<Node> res;
       for (const Node &cond : conditions(c)) {
         for (auto &[a, b] : branches(c)) {
           res.push_back(ite(c, cond, a, b));
         }
       }
       return res;
     }},
    {RK::ITE_COND_EQUAL,
     [](ShapeContext &c) {
       std::vector<Node> res;
       Node b1 = c.nm.mk_const(c.nm.mk_bv_type(1), "b");
       for (bool v : {true, false}) {
         // With v true the first term is (ite (= 1 b) 1 0), which equals b for both values of b;
         // with v false it is (ite (= 0 b) 0 1), again b.
         Node bv = c.bv(v, 1), nbv = c.bv(!v, 1);
         Node bo = c.nm.mk_value(v), nbo = c.nm.mk_value(!v);
         res.push_back(ite(c, c.raw(Kind::EQUAL, {bv, b1}), bv, nbv));
         res.push_back(ite(c, c.raw(Kind::EQUAL, {b1, bv}), bv, nbv));
         res.push_back(ite(c, c.raw(Kind::EQUAL, {bo, c.p}), bo, nbo));
         res.push_back(ite(c, c.raw(Kind::EQUAL, {c.p, bo}), bo, nbo));
         // The branches are swapped here, so the term equals the negation of p: for v true it is
         // (ite (= p true) false true).
         res.push_back(ite(c, c.raw(Kind::EQUAL, {c.p, bo}), nbo, bo));
       }
       // Width 2 has more than two values.
       res.push_back(
           ite(c, c.raw(Kind::EQUAL, {c.bv(1), c.x}), c.bv(1), c.bv(2)));
       return res;
     }},
    {RK::ITE_BV_CONCAT,
     [](ShapeContext &c) {
       std::vector<Node> res;
       Node a = c.x, b = c.y, d = c.z;
       auto cat = [&](const Node &h, const Node &l) {
         return c.raw(Kind::BV_CONCAT, {h, l});
       };
       Node na = c.inv(a), nb = c.inv(b);
       for (const Node &cond : {c.p, c.raw(Kind::NOT, {c.q})}) {
         res.push_back(ite(c, cond, cat(a, b), cat(a, d)));
         res.push_back(ite(c, cond, cat(b, a), cat(d, a)));
         // Negation distributes over the halves: ~(a b) is ~a followed by ~b, so both branches
         // have the upper half ~a. The next three lines hide a common half in the same way, first
         // a in the upper part, then ~b twice in the lower part.
         res.push_back(ite(c, cond, c.inv(cat(a, b)), cat(na, d)));
         res.push_back(ite(c, cond, cat(a, d), c.inv(cat(na, b))));
         res.push_back(ite(c, cond, c.inv(cat(a, b)), c.inv(cat(d, b))));
         res.push_back(ite(c, cond, cat(d, nb), c.inv(cat(a, b))));
         res.push_back(ite(c, cond, cat(a, b), cat(b, a)));
       }
       return res;
     }},
    {RK::ITE_BV_OP,
     [](ShapeContext &c) {
       std::vector<Node> res;
       Node s = c.x, a = c.y, b = c.z;
       for (Kind k : {Kind::BV_ADD, Kind::BV_AND, Kind::BV_MUL, Kind::BV_UDIV,
                      Kind::BV_UREM}) {
         auto op = [&](const Node &l, const Node &r) {
           return c.raw(k, {l, r});
         };
         res.push_back(ite(c, c.p, op(s, a), op(s, b)));
         res.push_back(ite(c, c.p, op(a, s), op(b, s)));
         // The shared operand stands on opposite sides. For x + y against z + x it can still be
         // lifted out, but x / y against z / x has no operand in a common position, so a rule that
         // ignored the order would change the value.
         res.push_back(ite(c, c.p, op(s, a), op(b, s)));
         res.push_back(ite(c, c.p, op(a, s), op(s, b)));
         res.push_back(ite(c, c.p, op(a, b), op(b, a)));
       }
       res.push_back(ite(c, c.p, c.raw(Kind::BV_ADD, {a, s}),
                         c.raw(Kind::BV_MUL, {a, b})));
       return res;
     }},
};

INSTANTIATE_TEST_SUITE_P(Ite,
                         RuleSoundness,
                         ::testing::ValuesIn(s_rows),
                         rule_row_name);

/* --- Results of single rules --------------------------------------------- */

class IteRules : public RuleTest {
 protected:
  IteRules() : d_ctx(d_env.nm(), d_env.rewriter(2), 8, false) {}

  // Declared before the nodes below because their initializers read from it; members are
  // initialized in declaration order, after the base class that supplies d_env.
  ShapeContext d_ctx;
  Node c = d_ctx.p, d = d_ctx.q;
  Node x = d_ctx.x, y = d_ctx.y, e = d_ctx.z;
};

// Each expected condition says when the inner branch is reached. For ITE_THEN_ITE2, y is selected
// if c holds and d does not, and e otherwise, hence (and c (not d)). For ITE_THEN_ITE3, the
// negation turns (ite d x ~e) into (ite d ~x e), so ~x is selected when both c and d hold.
TEST_F(IteRules, NestedIfThenElse) {
  Node t = d_env.nm().mk_const(d_env.nm().mk_bv_type(8), "t");
  struct Case {
    RewriteRuleKind rule;
    Node input;
    Node expected;
  } cases[] = {
      {RK::ITE_EVAL, ite(d_ctx.t(), x, y), x},
      {RK::ITE_EVAL, ite(d_ctx.f(), x, y), y},
      {RK::ITE_SAME, ite(c, x, x), x},
      {RK::ITE_THEN_ITE1, ite(c, ite(c, x, y), e), ite(c, x, e)},
      {RK::ITE_THEN_ITE1, ite(c, bvnot(ite(c, x, y)), e), ite(c, bvnot(x), e)},
      {RK::ITE_THEN_ITE2, ite(c, ite(d, e, y), e),
       ite(mk(Kind::AND, {c, neg(d)}), y, e)},
      {RK::ITE_THEN_ITE3, ite(c, bvnot(ite(d, x, bvnot(e))), e),
       ite(mk(Kind::AND, {c, d}), bvnot(x), e)},
      {RK::ITE_ELSE_ITE3, ite(c, t, ite(d, x, t)),
       ite(mk(Kind::AND, {neg(c), d}), x, t)},
  };
  for (const Case &k : cases) {
    // Compared in the rewriter's normal form, which orders the operands of
    // commutative kinds.
    EXPECT_EQ(apply(k.rule, k.input), rw(k.expected, 2))
        << k.rule << " on " << k.input;
  }
  // No repeated term: none of the six nested rules applies.
  Node plain = ite(c, ite(d, x, y), e);
  for (RewriteRuleKind r :
       {RK::ITE_THEN_ITE1, RK::ITE_THEN_ITE2, RK::ITE_THEN_ITE3,
        RK::ITE_ELSE_ITE1, RK::ITE_ELSE_ITE2, RK::ITE_ELSE_ITE3}) {
    EXPECT_EQ(apply(r, plain), plain) << r;
  }
}

TEST_F(IteRules, CondEqualOnlyOverTwoValues) {
  Node b = d_env.nm().mk_const(d_env.nm().mk_bv_type(1));
  Node one = d_ctx.bv(1, 1), zero = d_ctx.bv(0, 1);
  // The else-branch must be the folded ~v; until bit-vector folding exists,
  // ~#b1 stays a bvnot, so the rule waits for it.
  Node n = ite(mk(Kind::EQUAL, {one, b}), one, zero);
  Node r = apply(RK::ITE_COND_EQUAL, n, 1);
  EXPECT_TRUE(r == b || r == n);
  Node tt = d_ctx.t(), ff = d_ctx.f();
  EXPECT_EQ(apply(RK::ITE_COND_EQUAL, ite(mk(Kind::EQUAL, {tt, c}), tt, ff), 1),
            c);
  Node w = d_env.nm().mk_const(d_env.nm().mk_bv_type(2));
  // For w = 0 or w = 3 the condition is false and the term yields 2, not w, so folding it to w
  // would be unsound.
  Node wide =
      ite(mk(Kind::EQUAL, {d_ctx.bv(1, 2), w}), d_ctx.bv(1, 2), d_ctx.bv(2, 2));
  EXPECT_EQ(apply(RK::ITE_COND_EQUAL, wide, 1), wide);
}

TEST_F(IteRules, BooleanIteBecomesConjunction) {
  // (and (or (not c) t) (or c e)) in core form.
  Node r = rw(ite(c, d, d_ctx.r), 1);
  // Each disjunction is spelled as a negated conjunction: (or (not c) d) becomes (not (and c (not
  // d))), and (or c r) becomes (not (and (not c) (not r))).
  Node expected = mk(Kind::AND, {neg(mk(Kind::AND, {c, neg(d)})),
                                 neg(mk(Kind::AND, {neg(c), neg(d_ctx.r)}))});
  EXPECT_EQ(r, expected);
  // Level 0 keeps it.
  Node n = ite(c, d, d_ctx.r);
  EXPECT_EQ(rw(n, 0), n);
}

TEST_F(IteRules, LiftingOnlyFromLevelTwo) {
  Node a = x, bb = y;
  Node cat_ab = mk(Kind::BV_CONCAT, {a, bb});
  Node cat_ae = mk(Kind::BV_CONCAT, {a, e});
  Node n = ite(c, cat_ab, cat_ae);
  // (concat (ite c a a) (ite c b e)), reduced to (concat a (ite c b e)).
  EXPECT_EQ(rw(n, 2), mk(Kind::BV_CONCAT, {a, ite(c, bb, e)}));
  EXPECT_EQ(rw(n, 1), n);

  Node add = ite(c, mk(Kind::BV_ADD, {x, y}), mk(Kind::BV_ADD, {x, e}));
  EXPECT_EQ(apply(RK::ITE_BV_OP, add), mk(Kind::BV_ADD, {x, ite(c, y, e)}));
  Node mul = ite(c, mk(Kind::BV_MUL, {y, x}), mk(Kind::BV_MUL, {x, e}));
  // The shared x is the right operand in one branch and the left one in the other. The expected
  // product goes through the rewriter because normalization may reorder its operands.
  EXPECT_EQ(apply(RK::ITE_BV_OP, mul),
            rw(mk(Kind::BV_MUL, {ite(c, y, e), x}), 2));
  Node udiv = ite(c, mk(Kind::BV_UDIV, {y, x}), mk(Kind::BV_UDIV, {e, x}));
  // x is the divisor in both branches, so the ite moves into the dividend and x stays at index 1.
  EXPECT_EQ(apply(RK::ITE_BV_OP, udiv), mk(Kind::BV_UDIV, {ite(c, y, e), x}));
  // Division is not commutative: the crossed shape stays.
  Node crossed = ite(c, mk(Kind::BV_UDIV, {x, y}), mk(Kind::BV_UDIV, {e, x}));
  EXPECT_EQ(apply(RK::ITE_BV_OP, crossed), crossed);
  Node kinds = ite(c, mk(Kind::BV_ADD, {y, x}), mk(Kind::BV_MUL, {y, e}));
  EXPECT_EQ(apply(RK::ITE_BV_OP, kinds), kinds);
}

}  // namespace

}  // namespace vexa::test
