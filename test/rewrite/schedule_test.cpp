/*
 * Pins down which rewrite rules fire at which level and which one wins when several match. The
 * Schedule tests build a term, rewrite it at levels from 0 to 3 and check the rules reported by
 * rules_applied, a map from rule name to count, or check that the term comes back unchanged. The
 * RuleFramework tests do without that fixture and call apply_either_order and rule_function
 * directly. A rule that returns the very node it was given counts as not applied.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "bv/bitvector.h"
#include "rewrite/rewrite_rule.h"
#include "rewrite/rewrite_soundness.h"
#include "rewrite/rule_test.h"

namespace vexa::test {

namespace {

using node::Kind;

class Schedule : public RuleTest {
 protected:
  Schedule() {
    p = boolean("p");
    q = boolean("q");
    x = var(8, "x");
    y = var(8, "y");
    z = var(8, "z");
  }
  Node tt() { return nm().mk_value(true); }
  Node ff() { return nm().mk_value(false); }

  Node p, q, x, y, z;
};

using Applied = std::map<std::string, uint64_t>;

TEST_F(Schedule, EarlierRuleWins) {
  // Both the evaluation and the value rules match; evaluation comes first.
  EXPECT_EQ(rules_applied(mk(Kind::AND, {tt(), ff()}), 1),
            (Applied{{"AND_EVAL", 1}}));
  // ITE_EVAL before ITE_SAME.
  EXPECT_EQ(rules_applied(mk(Kind::ITE, {tt(), x, x}), 1),
            (Applied{{"ITE_EVAL", 1}}));
  // The nested rule of the then-branch before the one of the else-branch.
  Node inner_t = mk(Kind::ITE, {p, x, y});
  Node inner_e = mk(Kind::ITE, {p, y, z});
  // The comparison is exact, so one extra or repeated rule fails it. Here (ite p (ite p x y) (ite
  // p y z)) loses both inner ites, keeping x from the first and z from the second, which ends at
  // (ite p x z).
  EXPECT_EQ(rules_applied(mk(Kind::ITE, {p, inner_t, inner_e}), 1),
            (Applied{{"ITE_ELSE_ITE1", 1}, {"ITE_THEN_ITE1", 1}}));
  // A Boolean ite whose branches agree is dropped before it becomes a
  // conjunction.
  EXPECT_EQ(rules_applied(mk(Kind::ITE, {p, q, q}), 1),
            (Applied{{"ITE_SAME", 1}}));
}

TEST_F(Schedule, LevelZeroOnlyEliminates) {
  Node contra = mk(Kind::AND, {p, mk(Kind::NOT, {p})});
  Node n =
      mk(Kind::AND, {contra, mk(Kind::OR, {q, mk(Kind::AND, {tt(), ff()})})});
  Node nested = mk(Kind::ITE, {p, mk(Kind::ITE, {p, x, y}), z});
  Node arith =
      mk(Kind::BV_ULT, {mk(Kind::BV_ADD, {y, x}), mk(Kind::BV_XOR, {x, x})});
  Node all =
      mk(Kind::AND, {n, mk(Kind::AND, {mk(Kind::BV_SGE, {nested, x}), arith})});
  Applied rules = rules_applied(all, 0);
  // The contradiction, the constant conjunction, the nested ite and the xor of x with itself all
  // stay in place at level 0; just the disjunction and the signed comparison are replaced.
  EXPECT_EQ(rules, (Applied{{"OR_ELIM", 1}, {"BV_SGE_ELIM", 1}}));
  // The same term at level 1 meets more rules.
  Applied l1 = rules_applied(all, 1);
  EXPECT_GT(l1.size(), rules.size());
  EXPECT_EQ(l1.count("AND_CONTRA1"), 1u);
  EXPECT_EQ(l1.count("ITE_THEN_ITE1"), 1u);
}

TEST_F(Schedule, EliminationsRunAtEveryLevel) {
  for (uint8_t level = 0; level <= 3; ++level) {
    Applied rules =
        rules_applied(mk(Kind::IMPLIES, {p, mk(Kind::BV_UGT, {x, y})}), level);
    // Single entries are checked instead of the whole map, which leaves room for further rules at
    // higher levels. The cast is needed because a stream prints a uint8_t as a character.
    EXPECT_EQ(rules.count("IMPLIES_ELIM"), 1u) << int(level);
    EXPECT_EQ(rules.count("BV_UGT_ELIM"), 1u) << int(level);
  }
}

TEST_F(Schedule, LiftingRulesFromLevelTwo) {
  Node n =
      mk(Kind::ITE, {p, mk(Kind::BV_ADD, {x, y}), mk(Kind::BV_ADD, {x, z})});
  EXPECT_EQ(rules_applied(n, 1), Applied{});
  EXPECT_EQ(rules_applied(n, 2), (Applied{{"ITE_BV_OP", 1}}));
  EXPECT_EQ(rules_applied(n, 3), (Applied{{"ITE_BV_OP", 1}}));
}

TEST_F(Schedule, BinderArrayAndFunctionTermsStayAsTheyAre) {
  Type bv8 = nm().mk_bv_type(8);
  Node a = nm().mk_const(nm().mk_array_type(bv8, bv8));
  Node f = nm().mk_const(nm().mk_fun_type({bv8, bv8}));
  Node v = nm().mk_var(bv8);
  Node store = mk(Kind::STORE, {a, x, y});
  Node apply = mk(Kind::APPLY, {f, x});
  Node lambda = mk(Kind::LAMBDA, {v, v});
  // The body's operands in the order that operand normalization keeps.
  Node eq = x.id() < v.id() ? mk(Kind::EQUAL, {x, v}) : mk(Kind::EQUAL, {v, x});
  Node forall = mk(Kind::FORALL, {v, eq});
  for (uint8_t level = 0; level <= 3; ++level) {
    Rewriter &rw = d_env.rewriter(level);
    for (const Node &n : {store, apply, lambda, forall}) {
      EXPECT_EQ(rw.rewrite(n), n) << n << " at level " << int(level);
    }
  }
}

TEST(RuleFramework, EitherOrderTriesIndexOneOnlyWhenZeroFails) {
  RewriteTestEnv env;
  NodeManager &nm = env.nm();
  Node p = nm.mk_const(nm.mk_bool_type());
  Node q = nm.mk_const(nm.mk_bool_type());
  Node n = nm.mk_node(Kind::AND, {p, q});
  std::vector<size_t> tried;
  auto body = [&](Rewriter &, const Node &m, size_t i) {
    tried.push_back(i);
    return m[i];
  };
  // The body returns an operand, which differs from n, so index 0 already counts as a success and
  // index 1 is not tried.
  EXPECT_EQ(rewrite::apply_either_order(env.rewriter(1), n, body), p);
  EXPECT_EQ(tried, std::vector<size_t>{0});
  tried.clear();
  auto second = [&](Rewriter &, const Node &m, size_t i) {
    tried.push_back(i);
    // Returning m itself signals that index 0 did not match, so index 1 gets its turn and yields
    // q.
    return i == 0 ? m : m[1];
  };
  EXPECT_EQ(rewrite::apply_either_order(env.rewriter(1), n, second), q);
  EXPECT_EQ((tried), (std::vector<size_t>{0, 1}));
}

TEST(RuleFramework, EveryKindButTwoHasARule) {
  // The loop visits the values 0 to 292. The bound is written out by hand, so kinds appended to
  // the enum are checked only once it is raised.
  for (uint32_t k = 0; k < 293; ++k) {
    auto kind = static_cast<RewriteRuleKind>(k);
    bool none = kind == RewriteRuleKind::FP_MIN_EVAL ||
                kind == RewriteRuleKind::FP_MAX_EVAL;
    // Comparing two truth values checks both directions: the two exempt kinds must have no
    // function, and every other visited kind must have one.
    EXPECT_EQ(rule_function(kind) == nullptr, none) << kind;
  }
}

// The six kinds without a rewrite leave every node as it is, so nothing
// that calls them can loop.
TEST(RuleFramework, KindsWithoutARewriteLeaveNodes) {
  RewriteTestEnv env;
  NodeManager &nm = env.nm();
  Node a = nm.mk_const(nm.mk_bv_type(4));
  Node b = nm.mk_const(nm.mk_bv_type(4));
  Node cat = nm.mk_node(Kind::BV_CONCAT, {a, b});
  std::vector<Node> nodes{
      nm.mk_node(Kind::EQUAL, {cat, cat}),
      nm.mk_node(Kind::BV_ADD, {a, nm.mk_node(Kind::BV_SHL, {b, a})}),
      nm.mk_node(Kind::BV_ASHR, {a, nm.mk_value(BitVector::from_ui(4, 1))}),
      nm.mk_node(Kind::BV_NOT, {cat}), nm.mk_node(Kind::BV_XOR, {a, b})};
  for (RewriteRuleKind k :
       {RewriteRuleKind::EQUAL_BV_CONCAT, RewriteRuleKind::BV_ADD_SHL,
        RewriteRuleKind::NORM_BV_ADD_MUL, RewriteRuleKind::BV_ASHR_CONST,
        RewriteRuleKind::BV_NOT_BV_CONCAT, RewriteRuleKind::BV_XOR_ELIM}) {
    // Each rule is called on every node, whatever the node's kind, which makes 6 * 5 = 30 calls
    // that must hand back their input.
    for (const Node &n : nodes) {
      EXPECT_EQ(rule_function(k)(env.rewriter(2), n), n) << k;
    }
  }
  // A bit-wise negation of a concatenation is offered to no rule that
  // pushes the negation inside.
  Node n = nm.mk_node(Kind::BV_NOT, {cat});
  for (uint8_t level = 0; level <= 3; ++level) {
    EXPECT_EQ(env.rewriter(level).rewrite(n), n);
  }
}

}  // namespace

}  // namespace vexa::test
