/*
 * Tests the rewrite rules that decide or expand distinct, turn exists into forall, read through
 * array stores and order commutative operands. A table of rules with input shapes feeds the shared
 * RuleSoundness suite, while the fixture tests pin the exact node a rule must return. In those,
 * apply exercises a single rule and rw the rewriter as a whole, often over several levels.
 * Expected terms come from the same node manager as the inputs, so results are compared as nodes,
 * and an equivalent formula of another shape fails. Several expectations rest on node ids growing
 * in creation order, which makes the order of the declarations matter.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bv/bitvector.h"
#include "fp/floating_point.h"
#include "fp/rounding_mode.h"
#include "node/kind_info.h"
#include "rewrite/rewrite_soundness.h"
#include "rewrite/rule_test.h"
#include "type/cardinality.h"

namespace vexa::test {

namespace {

using node::Kind;
using RK = RewriteRuleKind;

Node distinct(ShapeContext &c, const std::vector<Node> &children) {
  return c.raw(Kind::DISTINCT, children);
}

// Each row pairs a rule with a function that builds its inputs on demand, because the shapes
// depend on the width and constants of the context. Shapes the rule has to leave alone are mixed
// in with those it changes.
const RuleRow s_rows[] = {
    {RK::DISTINCT_CARD,
     [](ShapeContext &c) {
       // Together with x, y and z these give up to five terms, so the term count can cross the
       // number of values at small widths: at width 2 four terms can still differ, five cannot.
       Node w = c.nm.mk_const(c.nm.mk_bv_type(c.width), "w");
       Node v = c.nm.mk_const(c.nm.mk_bv_type(c.width), "v");
       // Three Booleans can never be pairwise distinct, as there are two values. A term and its
       // inverse are just two terms, so there counting alone decides nothing.
       return std::vector<Node>{
           distinct(c, {c.x, c.y}),         distinct(c, {c.x, c.y, c.z}),
           distinct(c, {c.x, c.y, c.z, w}), distinct(c, {c.x, c.y, c.z, w, v}),
           distinct(c, {c.p, c.q, c.r}),    distinct(c, {c.p, c.inv(c.p)})};
     }},
    {RK::DISTINCT_ELIM,
     [](ShapeContext &c) {
       Node w = c.nm.mk_const(c.nm.mk_bv_type(c.width), "w");
       // The bit-vector shapes of two, three and four terms need 1, 3 and 6 disequalities. With x
       // given twice the expansion holds a disequality of x with itself, so the result has to be
       // unsatisfiable.
       return std::vector<Node>{
           distinct(c, {c.x, c.y}),
           distinct(c, {c.x, c.y, c.z}),
           distinct(c, {c.x, c.y, c.z, w}),
           distinct(c, {c.x, c.operand(Kind::BV_ADD, {c.x, c.bv(1)}), c.y}),
           distinct(c, {c.x, c.x}),
           distinct(c, {c.p, c.q}),
           distinct(c, {c.p, c.q, c.r})};
     }},
    {RK::DISTINCT_EVAL,
     [](ShapeContext &c) {
       // The repeated 1 is not next to its twin, so comparing neighbours would miss it. The shape
       // with x between two values cannot be evaluated, since x has no fixed value.
       return std::vector<Node>{distinct(c, {c.bv(1), c.bv(2), c.bv(1)}),
                                distinct(c, {c.bv(1), c.bv(2), c.bv(3)}),
                                distinct(c, {c.bv(0), c.ones()}),
                                distinct(c, {c.bv(1), c.x, c.bv(2)}),
                                distinct(c, {c.t(), c.f()}),
                                distinct(c, {c.t(), c.t()})};
     }},
    {RK::NORMALIZE_COMM,
     [](ShapeContext &c) {
       // BV_SUB, BV_ULT, BV_UDIV and BV_SHL are in the list because swapping their operands
       // changes the result: a rule that reordered them too would be unsound on these shapes.
       std::vector<Node> res;
       // y and z come after x: (k y x) is out of order, (k x y) is not.
       for (Kind k : {Kind::BV_ADD, Kind::BV_AND, Kind::BV_MUL, Kind::BV_XOR,
                      Kind::BV_OR, Kind::BV_NAND, Kind::BV_NOR, Kind::BV_XNOR,
                      Kind::BV_COMP, Kind::BV_UADDO, Kind::BV_SADDO,
                      Kind::BV_UMULO, Kind::EQUAL, Kind::BV_SUB, Kind::BV_ULT,
                      Kind::BV_UDIV, Kind::BV_SHL}) {
         res.push_back(c.raw(k, {c.y, c.x}));
         res.push_back(c.raw(k, {c.x, c.z}));
         res.push_back(c.raw(k, {c.z, c.operand(Kind::BV_NOT, {c.x})}));
       }
       // IMPLIES plays the same part among the Boolean kinds: q implies p must not turn into p
       // implies q.
       for (Kind k :
            {Kind::AND, Kind::OR, Kind::XOR, Kind::EQUAL, Kind::IMPLIES}) {
         res.push_back(c.raw(k, {c.q, c.p}));
         res.push_back(c.raw(k, {c.p, c.r}));
       }
       return res;
     }},
};

// gtest needs the names from the generator to be unique within the suite, which matters when a row
// is added to the table.
INSTANTIATE_TEST_SUITE_P(DistinctQuantArrayComm,
                         RuleSoundness,
                         ::testing::ValuesIn(s_rows),
                         rule_row_name);

// Adds to the shared rule fixture a maker of unnamed constants and the two Boolean value nodes
// that many expectations compare with.
class DistinctQuantArrayCommRules : public RuleTest {
 protected:
  DistinctQuantArrayCommRules() : RuleTest(1) {}

  // The constants get no names and count as different terms, which the tests need: n of them stand
  // for n independent operands of a distinct. For n of zero the result is empty.
  std::vector<Node> consts(const Type &t, size_t n) {
    std::vector<Node> res;
    for (size_t i = 0; i < n; ++i) {
      res.push_back(nm().mk_const(t));
    }
    return res;
  }

  // Member initializers run after the base class constructor, so the node manager behind nm() is
  // already there.
  Node tt = nm().mk_value(true), ff = nm().mk_value(false);
};

/* --- Distinct ------------------------------------------------------------ */

TEST_F(DistinctQuantArrayCommRules, CardinalityOfFiniteSorts) {
  // The floating-point counts follow from merging the NaN patterns. Format (2, 2) has 16 patterns,
  // 2 of them NaN, so 16 - 2 + 1 = 15; format (3, 5) has 256 with 30 NaN, so 256 - 30 + 1 = 227.
  struct Case {
    Type type;
    size_t num_values;
  } cases[] = {
      {nm().mk_bool_type(), 2},    {nm().mk_bv_type(1), 2},
      {nm().mk_bv_type(2), 4},     {nm().mk_rm_type(), 5},
      {nm().mk_fp_type(2, 2), 15}, {nm().mk_fp_type(3, 5), 227},
  };
  for (const Case &k : cases) {
    // Tests both sides of the limit: as many terms as values may all differ, so the node stays;
    // one more forces two to be equal. For 2-bit vectors, 4 terms are kept and 5 give false.
    for (size_t n : {k.num_values, k.num_values + 1}) {
      Node d = mk(Kind::DISTINCT, consts(k.type, n));
      Node expected = n > k.num_values ? ff : d;
      EXPECT_EQ(apply(RK::DISTINCT_CARD, d), expected)
          << n << " terms of " << k.type;
    }
  }
  // The floating-point counts are those of the value class: every pattern,
  // all NaN patterns one value, the two zeros two.
  for (auto [e, s] : {std::pair<uint64_t, uint64_t>{2, 2}, {3, 5}}) {
    // Counts the values by brute force and keeps the first of each group of equal patterns. This
    // needs == to compare values rather than follow IEEE equality: NaN must equal NaN, and the two
    // zeros must differ. The search is quadratic, which is fine for 16 and 256 patterns, and e + s
    // has to stay below 64 for the shift.
    std::vector<FloatingPoint> seen;
    for (uint64_t bits = 0; bits < (uint64_t{1} << (e + s)); ++bits) {
      FloatingPoint f(e, s, BitVector::from_ui(e + s, bits));
      bool found = false;
      for (const FloatingPoint &g : seen) {
        found = found || g == f;
      }
      if (!found) {
        seen.push_back(f);
      }
    }
    EXPECT_EQ(type::compute_cardinality(nm().mk_fp_type(e, s)),
              util::Integer(static_cast<uint64_t>(seen.size())));
  }
}

TEST_F(DistinctQuantArrayCommRules, CardinalityLeavesOtherSortsAlone) {
  Type bv2 = nm().mk_bv_type(2);
  Type boolean = nm().mk_bool_type();
  // 16 arrays and 16 functions from 2-bit vectors to Booleans: 9 of them
  // can be distinct.
  for (const Type &t :
       {nm().mk_array_type(bv2, boolean), nm().mk_fun_type({bv2, boolean}),
        nm().mk_uninterpreted_type("U")}) {
    // With 17 terms there are more than the 16 arrays or functions, so false would be correct, yet
    // the rule is still expected to return its input for these sorts.
    for (size_t n : {3, 9, 17}) {
      Node d = mk(Kind::DISTINCT, consts(t, n));
      for (uint8_t level = 1; level <= 3; ++level) {
        EXPECT_EQ(apply(RK::DISTINCT_CARD, d, level), d) << t;
        // Checked against false and not against d, because the full rewriter may expand the
        // distinct into disequalities.
        EXPECT_NE(rw(d, level), ff) << t;
      }
    }
  }
}

TEST_F(DistinctQuantArrayCommRules, EliminationShapes) {
  Type bv4 = nm().mk_bv_type(4);
  Node a = nm().mk_const(bv4, "a"), b = nm().mk_const(bv4, "b"),
       c = nm().mk_const(bv4, "c");
  // Spells out the disequality as the negation of an equality, with the operands in the order
  // given, since the comparisons below are on exact nodes.
  auto ne = [&](const Node &x, const Node &y) {
    return mk(Kind::NOT, {mk(Kind::EQUAL, {x, y})});
  };
  Rewriter &rw0 = d_env.rewriter(0);
  EXPECT_EQ(apply(RK::DISTINCT_ELIM, mk(Kind::DISTINCT, {a, b}), 0), ne(a, b));
  // Fixes the order of the pairs, (a, b), (a, c), (b, c), and the nesting of the conjunction to
  // the left. Another order or nesting would be a different node.
  EXPECT_EQ(apply(RK::DISTINCT_ELIM, mk(Kind::DISTINCT, {a, b, c}), 0),
            mk(Kind::AND, {mk(Kind::AND, {ne(a, b), ne(a, c)}), ne(b, c)}));
  // At level 0 the card rule does not run: three Booleans become the
  // conjunction of their disequalities.
  Type boolean = nm().mk_bool_type();
  std::vector<Node> ps = consts(boolean, 3);
  Node d3 = mk(Kind::DISTINCT, ps);
  EXPECT_EQ(rw0.rewrite(d3),
            mk(Kind::AND, {mk(Kind::AND, {ne(ps[0], ps[1]), ne(ps[0], ps[2])}),
                           ne(ps[1], ps[2])}));
  // From level 1 on the same node is decided by counting: three terms, two Boolean values.
  EXPECT_EQ(rw(d3, 1), ff);
  // Four 2-bit terms: six disequalities; no distinct survives any level.
  Node d4 = mk(Kind::DISTINCT, consts(nm().mk_bv_type(2), 4));
  Node r4 = rw0.rewrite(d4);
  // Six conjuncts nested to the left make five AND nodes. The loop follows the first child and
  // counts the right conjunct of each AND, then adds the leftmost conjunct at the innermost one: 5
  // + 1 = 6. It relies on no right child being an AND itself.
  size_t num_ne = 0;
  for (Node t = r4; t.kind() == Kind::AND; t = t[0]) {
    ++num_ne;
    if (t[0].kind() != Kind::AND) {
      ++num_ne;
    }
  }
  EXPECT_EQ(num_ne, 6u);
  // Four terms fit the four 2-bit values, so the cardinality rule cannot settle d4 and the
  // expansion has to remove the distinct.
  for (uint8_t level = 0; level <= 3; ++level) {
    EXPECT_TRUE(only_core_operators(rw(d4, level), level));
  }
}

// A single operand forms no pair, and the empty conjunction is true. Without this case the rule
// would have no first disequality to start from.
TEST_F(DistinctQuantArrayCommRules, EliminationWithoutPairs) {
  Node a = nm().mk_const(nm().mk_bv_type(4));
  Node one = mk(Kind::DISTINCT, {a});
  for (uint8_t level = 0; level <= 3; ++level) {
    EXPECT_EQ(apply(RK::DISTINCT_ELIM, one, level), tt);
    EXPECT_EQ(rw(one, level), tt);
  }
}

TEST_F(DistinctQuantArrayCommRules, EvaluationOverValues) {
  Node d1 = mk(Kind::DISTINCT, {val(2, 1), val(2, 2), val(2, 1)});
  Node d2 = mk(Kind::DISTINCT, {val(2, 1), val(2, 2), val(2, 3)});
  EXPECT_EQ(apply(RK::DISTINCT_EVAL, d1), ff);
  EXPECT_EQ(apply(RK::DISTINCT_EVAL, d2), tt);
  // Both nodes are NaN in the 16-bit format (5 + 11): all ones has a full exponent and a nonzero
  // fraction. They must count as one value, so the distinct over them is false.
  Node nan = nm().mk_value(FloatingPoint::fpnan(5, 11));
  Node nan2 = nm().mk_value(
      FloatingPoint(5, 11, BitVector::mk_ones(16)));  // another NaN pattern
  // The zeros differ as values, though IEEE equality treats them as equal. Evaluating with that
  // equality would wrongly give false for the two cases with pz and nz.
  Node pz = nm().mk_value(FloatingPoint::fpzero(5, 11, false));
  Node nz = nm().mk_value(FloatingPoint::fpzero(5, 11, true));
  EXPECT_EQ(apply(RK::DISTINCT_EVAL, mk(Kind::DISTINCT, {nan, nan2})), ff);
  EXPECT_EQ(apply(RK::DISTINCT_EVAL, mk(Kind::DISTINCT, {pz, nz})), tt);
  EXPECT_EQ(apply(RK::DISTINCT_EVAL, mk(Kind::DISTINCT, {pz, nan, nz})), tt);
  Node rne = nm().mk_value(RoundingMode::RNE);
  Node rtz = nm().mk_value(RoundingMode::RTZ);
  EXPECT_EQ(apply(RK::DISTINCT_EVAL, mk(Kind::DISTINCT, {rne, rtz, rne})), ff);
  EXPECT_EQ(apply(RK::DISTINCT_EVAL, mk(Kind::DISTINCT, {rne, rtz})), tt);
  Type u = nm().mk_uninterpreted_type("U");
  Node u1 = nm().mk_value(u, "u1"), u2 = nm().mk_value(u, "u2");
  EXPECT_EQ(apply(RK::DISTINCT_EVAL, mk(Kind::DISTINCT, {u1, u2})), tt);
  EXPECT_EQ(apply(RK::DISTINCT_EVAL, mk(Kind::DISTINCT, {u1, u2, u1})), ff);
  // One operand is a constant without a value, so the rule must hand back its input.
  Node open =
      mk(Kind::DISTINCT, {val(2, 1), nm().mk_const(nm().mk_bv_type(2))});
  EXPECT_EQ(apply(RK::DISTINCT_EVAL, open), open);
  // Reached by evaluation, which counts it.
  EXPECT_EQ(d_env.env().rewriter().eval(d1), ff);
}

/* --- Quantifiers --------------------------------------------------------- */

TEST_F(DistinctQuantArrayCommRules, ExistsBecomesNegatedForall) {
  Type bv4 = nm().mk_bv_type(4);
  Node v = nm().mk_var(bv4, "v");
  Node x = nm().mk_const(bv4, "x");
  Node body = mk(Kind::BV_ULT, {v, x});
  Node ex = mk(Kind::EXISTS, {v, body});
  // Traced, exists v. v < x becomes not forall v. not (v < x), with v and the body reused. The
  // negated comparison is not changed further up to level 3, so one expected node serves each
  // level.
  Node expected = mk(Kind::NOT, {mk(Kind::FORALL, {v, mk(Kind::NOT, {body})})});
  for (uint8_t level = 0; level <= 3; ++level) {
    EXPECT_EQ(apply(RK::EXISTS_ELIM, ex, level), expected);
    EXPECT_EQ(rw(ex, level), expected);
  }
  // The inner double negation is the NOT rules' business: kept at level 0,
  // folded from level 1.
  Node neg_body = mk(Kind::NOT, {body});
  Node ex_neg = mk(Kind::EXISTS, {v, neg_body});
  EXPECT_EQ(rw(ex_neg, 0),
            mk(Kind::NOT, {mk(Kind::FORALL, {v, mk(Kind::NOT, {neg_body})})}));
  EXPECT_EQ(rw(ex_neg, 1), mk(Kind::NOT, {mk(Kind::FORALL, {v, body})}));
  // Nested binders: each exists goes.
  Node w = nm().mk_var(bv4, "w");
  Node nested =
      mk(Kind::EXISTS, {v, mk(Kind::EXISTS, {w, mk(Kind::EQUAL, {v, w})})});
  Node r = rw(nested, 2);
  // Walks the result with an explicit stack so that an exists at any depth is found, also below
  // the new forall and the negations. Shared subterms are visited again each time, which is cheap
  // for a term this small.
  std::vector<Node> visit{r};
  while (!visit.empty()) {
    Node t = visit.back();
    visit.pop_back();
    EXPECT_NE(t.kind(), Kind::EXISTS) << r;
    for (const Node &ch : t) {
      visit.push_back(ch);
    }
  }
}

TEST_F(DistinctQuantArrayCommRules, ForallsEqualUpToVariableNamesMeet) {
  Type bv4 = nm().mk_bv_type(4);
  Type bv8 = nm().mk_bv_type(8);
  Node x = nm().mk_const(bv4, "x");
  Node y = nm().mk_const(bv8, "y");
  // forall a forall b. (a + x) * b = y[3:0] ... over fresh variables each
  // time, so that two calls build the same formula with other variables;
  // the commutative operands put the variables in id order.
  auto build = [&](bool swap_ids) {
    Node a = nm().mk_var(bv4, "a"), b = nm().mk_var(bv4, "b");
    // After the swap the outer binder holds the variable with the higher id. Sorting by id then
    // puts a * b as outer * inner in one formula and inner * outer in the other, so renaming must
    // cope with that difference for the two to meet.
    if (swap_ids) {
      std::swap(a, b);
    }
    Node w = nm().mk_var(bv8, "w");
    // This third binder uses a and b below its own scope, so a renaming has to reach through
    // nested quantifiers. The 4-bit product is extended by 4 bits to match the 8-bit w.
    Node inner =
        mk(Kind::FORALL,
           {w, mk(Kind::BV_ULT, {w, mk(Kind::BV_ZERO_EXTEND,
                                       {mk(Kind::BV_MUL, {a, b})}, {4})})});
    Node body =
        mk(Kind::AND,
           {mk(Kind::EQUAL, {mk(Kind::BV_MUL, {mk(Kind::BV_ADD, {a, x}), b}),
                             mk(Kind::BV_EXTRACT, {y}, {3, 0})}),
            inner});
    return mk(Kind::FORALL, {a, mk(Kind::FORALL, {b, body})});
  };
  // f1 and f3 differ only in their variables, f2 in the id order as well.
  Node f1 = build(false), f2 = build(true), f3 = build(false);
  // Without this the equalities below could hold trivially, with nothing for the rewriter to do.
  ASSERT_NE(f1, f2);
  for (uint8_t level = 1; level <= 3; ++level) {
    Node r1 = rw(f1, level), r2 = rw(f2, level), r3 = rw(f3, level);
    EXPECT_EQ(r1, r3);
    EXPECT_EQ(r1, r2);
    // The first one met stands for the others; rewriting again changes
    // nothing.
    EXPECT_EQ(rw(r1, level), r1);
  }
  // Level 0 keeps them apart.
  EXPECT_NE(rw(f1, 0), rw(f2, 0));

  // Swapping which variable plays which part is another formula.
  Node a = nm().mk_var(bv4, "a"), b = nm().mk_var(bv4, "b");
  // The binders come in the same order in both formulas, so one says outer < inner and the other
  // inner < outer. Both are false, but matching up to variable names must not merge them.
  Node lt_ab =
      mk(Kind::FORALL, {a, mk(Kind::FORALL, {b, mk(Kind::BV_ULT, {a, b})})});
  Node lt_ba =
      mk(Kind::FORALL, {a, mk(Kind::FORALL, {b, mk(Kind::BV_ULT, {b, a})})});
  EXPECT_NE(rw(lt_ab), rw(lt_ba));
  // A variable of another sort or a free constant is no renaming either.
  Node c = nm().mk_var(bv8, "c");
  EXPECT_NE(rw(mk(Kind::FORALL, {c, mk(Kind::EQUAL, {c, y})})),
            rw(mk(Kind::FORALL, {a, mk(Kind::EQUAL, {a, x})})));
}

TEST_F(DistinctQuantArrayCommRules, ExistsMeetsTheForallOfItsNegation) {
  // exists a b. phi and forall c d. not phi' over other variables, with phi'
  // written in a form the rules change (a double negation): the inputs
  // differ, their results must be one forall.
  Type bv4 = nm().mk_bv_type(4);
  Node x = nm().mk_const(bv4, "x");
  // With raw set, the equality sits under two negations, so the input differs until the NOT rules
  // have folded them.
  auto phi = [&](const Node &a, const Node &b, bool raw) {
    Node eq = mk(Kind::EQUAL, {mk(Kind::BV_ADD, {mk(Kind::BV_MUL, {a, x}), b}),
                               mk(Kind::BV_AND, {x, a})});
    return raw ? mk(Kind::NOT, {mk(Kind::NOT, {eq})}) : eq;
  };
  Node a = nm().mk_var(bv4, "a"), b = nm().mk_var(bv4, "b");
  // The names repeat those of the first pair, but these are other variables, so the two formulas
  // start out as different nodes.
  Node c = nm().mk_var(bv4, "a"), d = nm().mk_var(bv4, "b");
  // The exists side becomes not forall a. not not forall b. not phi; once the inner double
  // negation folds, not forall a. forall b. not phi remains. Its child is what the forall side has
  // to match.
  Node ex = mk(Kind::EXISTS, {a, mk(Kind::EXISTS, {b, phi(a, b, false)})});
  Node fa = mk(Kind::FORALL,
               {c, mk(Kind::FORALL, {d, mk(Kind::NOT, {phi(c, d, true)})})});
  for (uint8_t level = 1; level <= 2; ++level) {
    Node rex = rw(ex, level), rfa = rw(fa, level);
    // Stops the test here if the kind is wrong, because the next check reads the first child.
    ASSERT_EQ(rex.kind(), Kind::NOT);
    EXPECT_EQ(rex[0], rfa) << "level " << int(level);
    EXPECT_EQ(rw(rfa, level), rfa);
  }
  // The other order of the two works the same way.
  Node fa2 = mk(Kind::FORALL,
                {c, mk(Kind::FORALL, {d, mk(Kind::NOT, {phi(d, c, true)})})});
  Node ex2 = mk(Kind::EXISTS, {a, mk(Kind::EXISTS, {b, phi(b, a, false)})});
  // Here the forall is rewritten before the exists, the reverse of the loop above, so the meeting
  // must not depend on which is seen first. The inner variable now takes the multiplied part.
  Node rfa2 = rw(fa2);
  EXPECT_EQ(rw(ex2), mk(Kind::NOT, {rfa2}));
  // A body that is not the negation stays another forall.
  Node other = mk(Kind::FORALL, {c, mk(Kind::FORALL, {d, phi(c, d, true)})});
  EXPECT_NE(rw(other), rw(ex)[0]);
}

TEST_F(DistinctQuantArrayCommRules, RenamingKeepsShadowingAndFreeVariables) {
  Type bv4 = nm().mk_bv_type(4);
  Node x = nm().mk_const(bv4, "x");
  Node v = nm().mk_var(bv4, "v"), a = nm().mk_var(bv4, "a");
  Node b = nm().mk_var(bv4, "b"), y = nm().mk_var(bv4, "y");
  Node z = nm().mk_var(bv4, "z");
  auto forall = [&](const Node &var, const Node &body) {
    return mk(Kind::FORALL, {var, body});
  };
  auto lt = [&](const Node &s, const Node &t) {
    return mk(Kind::BV_ULT, {s, t});
  };
  auto eq = [&](const Node &s, const Node &t) {
    return mk(Kind::EQUAL, {s, t});
  };
  auto conj = [&](const Node &s, const Node &t) {
    return mk(Kind::AND, {s, t});
  };
  // The flag says whether both formulas must end up as the same node. The negative cases matter as
  // much, since merging them would change a meaning.
  struct Case {
    const char *name;
    Node first, second;
    bool same;
  };
  // Renaming v to b0 in forall v. v = b0 would capture the free b0 and give forall b0. b0 = b0,
  // which holds while the original does not. The last case guards against that.
  Node b0 = nm().mk_bound_var(bv4, 0);
  // In the sibling cases y is bound in the left conjunct and free in the right one, so a renaming
  // must end with the scope of its binder. If it leaked, the free y would be replaced and the
  // fourth case could no longer tell y from z.
  std::vector<Case> cases = {
      // forall v. (v < x and forall v. v = x): the inner v is another one.
      {"shadowing", forall(v, conj(lt(v, x), forall(v, eq(v, x)))),
       forall(a, conj(lt(a, x), forall(b, eq(b, x)))), true},
      {"an inner occurrence of the outer variable",
       forall(v, conj(lt(v, x), forall(v, eq(v, x)))),
       forall(a, conj(lt(a, x), forall(b, eq(a, x)))), false},
      // One name bound in siblings, next to a free variable.
      {"siblings and a free variable",
       forall(v, conj(forall(y, lt(v, y)), forall(v, eq(v, y)))),
       forall(a, conj(forall(b, lt(a, b)), forall(z, eq(z, y)))), true},
      {"another free variable",
       forall(v, conj(forall(y, lt(v, y)), forall(v, eq(v, y)))),
       forall(a, conj(forall(b, lt(a, b)), forall(v, eq(v, z)))), false},
      // Renaming v to the node manager's variable would make the free one
      // bound: a term that holds one is left as it is.
      {"a bound variable of the node manager that occurs free",
       forall(v, eq(v, b0)), forall(b0, eq(b0, b0)), false},
  };
  for (const Case &c : cases) {
    // Comparing two truth values lets one loop check cases that must meet and cases that must not.
    EXPECT_EQ(rw(c.first) == rw(c.second), c.same) << c.name;
  }
}

/* --- Arrays -------------------------------------------------------------- */

TEST_F(DistinctQuantArrayCommRules, SelectOverStores) {
  Type bv4 = nm().mk_bv_type(4);
  Type arr = nm().mk_array_type(bv4, bv4);
  Node a = nm().mk_const(arr, "a");
  Node j = nm().mk_const(bv4, "j"), i = nm().mk_const(bv4, "i");
  Node u = nm().mk_const(bv4, "u"), w = nm().mk_const(bv4, "w");
  Node one = val(4, 1), two = val(4, 2), three = val(4, 3);
  auto store = [&](const Node &s, const Node &k, const Node &e) {
    return nm().mk_node(Kind::STORE, {s, k, e});
  };
  auto select = [&](const Node &s, const Node &k) {
    return nm().mk_node(Kind::SELECT, {s, k});
  };
  // Reading index 2 hits the outer store and gives w. Reading 1 first passes the store at 2, as
  // the values differ, and gives u; reading 3 passes both stores and ends at a.
  Node s12 = store(store(a, one, u), two, w);
  // The symbolic j may equal 1, so a read at 1 can pass the store at 2 but must stop at the store
  // at j. The result is a shorter select, not one on a.
  Node sj2 = store(store(a, j, u), two, w);
  struct Case {
    Node input;
    Node expected;
  } cases[] = {
      {select(s12, one), u},
      {select(s12, two), w},
      {select(s12, three), select(a, three)},
      {select(sj2, one), select(store(a, j, u), one)},
      {select(store(a, one, u), i), select(store(a, one, u), i)},
      {select(a, one), select(a, one)},
      // The latest store to an index wins.
      {select(store(store(a, one, u), one, w), one), w},
  };
  for (const Case &k : cases) {
    for (uint8_t level = 1; level <= 3; ++level) {
      EXPECT_EQ(apply(RK::ARRAY_PROP_SELECT, k.input, level), k.expected)
          << k.input;
      EXPECT_EQ(rw(k.input, level), k.expected);
    }
    // At level 0 even the reads that could be resolved stay as built.
    EXPECT_EQ(rw(k.input, 0), k.input);
  }
}

/* --- Commutative operands ------------------------------------------------ */

TEST_F(DistinctQuantArrayCommRules, OperandOrder) {
  Type bv4 = nm().mk_bv_type(4);
  Node x = nm().mk_const(bv4, "x"), y = nm().mk_const(bv4, "y");
  // The expected order in this test is lower id first, so x has to be created before y. The
  // floating-point constants a, b and c below depend on their declaration order in the same way.
  ASSERT_LT(x.id(), y.id());
  for (Kind k :
       {Kind::BV_ADD, Kind::BV_AND, Kind::BV_MUL, Kind::BV_XOR, Kind::BV_OR,
        Kind::BV_NAND, Kind::BV_NOR, Kind::BV_XNOR, Kind::BV_COMP,
        Kind::BV_SADDO, Kind::BV_UADDO, Kind::BV_UMULO, Kind::EQUAL}) {
    ASSERT_TRUE(node::s_info[k].commutative);
    EXPECT_EQ(apply(RK::NORMALIZE_COMM, mk(k, {y, x})), mk(k, {x, y}));
    EXPECT_EQ(apply(RK::NORMALIZE_COMM, mk(k, {x, y})), mk(k, {x, y}));
  }
  for (Kind k : {Kind::BV_SUB, Kind::BV_ULT, Kind::BV_SHL, Kind::BV_CONCAT,
                 Kind::BV_SMULO}) {
    EXPECT_EQ(apply(RK::NORMALIZE_COMM, mk(k, {y, x})), mk(k, {y, x}));
  }
  Type f16 = nm().mk_fp_type(5, 11);
  Node rm = nm().mk_const(nm().mk_rm_type(), "rm");
  Node a = nm().mk_const(f16, "a"), b = nm().mk_const(f16, "b"),
       c = nm().mk_const(f16, "c");
  // The rounding mode keeps its place at index 0; only the two operands after it are sorted.
  EXPECT_EQ(apply(RK::NORMALIZE_COMM, mk(Kind::FP_ADD, {rm, b, a})),
            mk(Kind::FP_ADD, {rm, a, b}));
  EXPECT_EQ(apply(RK::NORMALIZE_COMM, mk(Kind::FP_MUL, {rm, b, a})),
            mk(Kind::FP_MUL, {rm, a, b}));
  EXPECT_EQ(apply(RK::NORMALIZE_COMM, mk(Kind::FP_FMA, {rm, b, a, c})),
            mk(Kind::FP_FMA, {rm, a, b, c}));
  // Only the two factors may be swapped. The addend a stays last although its id is the lowest of
  // the three, since moving it would change b * c + a into another value.
  EXPECT_EQ(apply(RK::NORMALIZE_COMM, mk(Kind::FP_FMA, {rm, c, b, a})),
            mk(Kind::FP_FMA, {rm, b, c, a}));
  Node sub = mk(Kind::FP_SUB, {rm, b, a});
  EXPECT_EQ(apply(RK::NORMALIZE_COMM, sub), sub);
  // The reordered node is not rewritten by the rule itself.
  Node vals = mk(Kind::BV_ADD, {val(4, 2), val(4, 1)});
  Node r = apply(RK::NORMALIZE_COMM, vals);
  // Which value node has the lower id depends on which was created first, so the swap is expected
  // only if 2 has the higher one. The result must still be an addition and not the folded value 3.
  if (val(4, 2).id() > val(4, 1).id()) {
    EXPECT_EQ(r, mk(Kind::BV_ADD, {val(4, 1), val(4, 2)}));
  }
  // Level 0 reorders nothing; level 1 does, and counts it.
  Node n = mk(Kind::BV_ADD, {y, x});
  EXPECT_EQ(rw(n, 0), n);
  EXPECT_EQ(rw(n, 1), mk(Kind::BV_ADD, {x, y}));
  Node fn = mk(Kind::FP_ADD, {rm, b, a});
  EXPECT_EQ(rw(fn, 0), fn);
  EXPECT_EQ(rw(fn, 2), mk(Kind::FP_ADD, {rm, a, b}));
}

TEST_F(DistinctQuantArrayCommRules, ApplicationsAreCounted) {
  Env &env = d_env.env();
  Type bv4 = nm().mk_bv_type(4);
  Node x = nm().mk_const(bv4), y = nm().mk_const(bv4);
  // This local hides the fixture's rw helper. The counts read below are those of the environment
  // that owns this rewriter.
  Rewriter &rw = env.rewriter();
  // Three 4-bit terms stay well under 16 values, so the cardinality rule does not fire. The
  // elimination counts once for the whole node, not once per disequality, and its equalities
  // already have their operands in id order, which leaves the product as the one swap counted.
  rw.rewrite(mk(Kind::DISTINCT, {x, y, nm().mk_const(bv4)}));
  rw.rewrite(mk(Kind::BV_MUL, {y, x}));
  auto stats = env.statistics().get();
  EXPECT_EQ(stats["rewriter::rewrite::DISTINCT_ELIM"], "1");
  EXPECT_EQ(stats["rewriter::rewrite::NORMALIZE_COMM"], "1");
  // A rule that has not fired has no entry at all, so the key itself is looked up.
  EXPECT_EQ(stats.count("rewriter::rewrite::DISTINCT_CARD"), 0u);
}

}  // namespace

}  // namespace vexa::test
