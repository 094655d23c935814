/*
 * Terms built by hand go through the rewriter's shape matchers and through the predicates
 * is_inverted_of and is_always_disequal. A matcher returns whether the shape fits and hands back
 * the operands through a and b. The tests reuse these two variables from call to call, so each
 * expectation reads the latest successful match, and some check that a failed match left them
 * alone. The last test holds one predicate against evaluation instead of a fixed table.
 */
#include "rewrite/rewrite_utils.h"

#include <gtest/gtest.h>

#include "bv/bitvector.h"
#include "rewrite/rewrite_soundness.h"
#include "rewrite/rule_test.h"

namespace vexa::test {

namespace {

using node::Kind;
using rewrite::utils::is_always_disequal;
using rewrite::utils::is_inverted_of;

class Matchers : public RuleTest {
 protected:
  Matchers() {
    x = boolean("x");
    y = boolean("y");
    s = var(4, "s");
    t = var(4, "t");
  }
  Rewriter &env_rw() { return d_env.env().rewriter(); }
  Node bv4(uint64_t v) { return val(4, v); }
  Node add_value(uint64_t c, const Node &n) {
    return mk(Kind::BV_ADD, {bv4(c), n});
  }

  Node x, y, s, t;
};

TEST_F(Matchers, Or) {
  Node a, b;
  ASSERT_TRUE(env_rw().is_or(mk(Kind::OR, {x, y}), a, b));
  EXPECT_EQ(a, x);
  EXPECT_EQ(b, y);
  // By De Morgan each operand comes back inverted: x as (not x), and (not y) as plain y rather
  // than a double negation.
  ASSERT_TRUE(env_rw().is_or(neg(mk(Kind::AND, {x, neg(y)})), a, b));
  EXPECT_EQ(a, neg(x));
  EXPECT_EQ(b, y);
  ASSERT_TRUE(
      env_rw().is_bv_or(bvnot(mk(Kind::BV_AND, {bvnot(s), bvnot(t)})), a, b));
  EXPECT_EQ(a, s);
  EXPECT_EQ(b, t);
  Node keep_a = a;
  EXPECT_FALSE(env_rw().is_or(mk(Kind::AND, {x, y}), a, b));
  EXPECT_EQ(a, keep_a);
}

TEST_F(Matchers, XorAndXnor) {
  Node a, b;
  Node disj = neg(mk(Kind::AND, {neg(x), neg(y)}));
  Node nand = neg(mk(Kind::AND, {x, y}));
  // (x or y) and not (x and y) holds exactly when one of the two is true.
  ASSERT_TRUE(env_rw().is_xor(mk(Kind::AND, {disj, nand}), a, b));
  EXPECT_EQ(a, x);
  EXPECT_EQ(b, y);
  // Swapped, the first attempt reads the nand as the disjunction of the
  // negations, which is an exclusive or as well.
  ASSERT_TRUE(env_rw().is_xor(mk(Kind::AND, {nand, disj}), a, b));
  EXPECT_EQ(a, neg(x));
  EXPECT_EQ(b, neg(y));
  // Both operands of the nand the same disjunct: no exclusive or.
  Node same = neg(mk(Kind::AND, {x, x}));
  // With x true and y false an exclusive or is true, but `same` is false here, so accepting this
  // shape would change the value.
  EXPECT_FALSE(env_rw().is_xor(mk(Kind::AND, {disj, same}), a, b));
  EXPECT_FALSE(env_rw().is_xnor(mk(Kind::XOR, {x, y}), a, b));
  ASSERT_TRUE(env_rw().is_xnor(neg(mk(Kind::XOR, {x, y})), a, b));
  EXPECT_EQ(a, x);
  EXPECT_EQ(b, y);
}

TEST_F(Matchers, BvXorAndXnor) {
  Node a, b;
  Node disj = bvnot(mk(Kind::BV_AND, {bvnot(s), bvnot(t)}));
  Node nand = bvnot(mk(Kind::BV_AND, {s, t}));
  Node core = mk(Kind::BV_AND, {disj, nand});
  ASSERT_TRUE(env_rw().is_bv_xor(core, a, b));
  EXPECT_EQ(a, s);
  EXPECT_EQ(b, t);
  EXPECT_FALSE(env_rw().is_bv_xor(
      mk(Kind::BV_AND, {disj, bvnot(mk(Kind::BV_AND, {s, s}))}), a, b));
  // bvxnor needs a BV_XOR node under the negation, not its core form.
  EXPECT_FALSE(env_rw().is_bv_xnor(bvnot(core), a, b));
  ASSERT_TRUE(env_rw().is_bv_xnor(bvnot(mk(Kind::BV_XOR, {s, t})), a, b));
  EXPECT_EQ(a, s);
  ASSERT_TRUE(env_rw().is_bv_xnor(mk(Kind::BV_XNOR, {t, s}), a, b));
  EXPECT_EQ(a, t);
}

TEST_F(Matchers, NegationAndSubtraction) {
  Node a, b;
  // Adding one negates the complement: for s = 3, bvnot gives 12, and -12 modulo 16 is 4, which is
  // 3 + 1.
  ASSERT_TRUE(env_rw().is_bv_neg(mk(Kind::BV_ADD, {s, bv4(1)}), a));
  EXPECT_EQ(a, bvnot(s));
  ASSERT_TRUE(env_rw().is_bv_neg(mk(Kind::BV_ADD, {bv4(1), bvnot(s)}), a));
  EXPECT_EQ(a, s);
  ASSERT_TRUE(env_rw().is_bv_neg(mk(Kind::BV_NEG, {t}), a));
  EXPECT_EQ(a, t);
  EXPECT_FALSE(env_rw().is_bv_neg(mk(Kind::BV_ADD, {s, bv4(2)}), a));

  ASSERT_TRUE(env_rw().is_bv_sub(mk(Kind::BV_SUB, {s, t}), a, b));
  EXPECT_EQ(a, s);
  EXPECT_EQ(b, t);
  // The negated operand stands first here, yet a must still be the minuend s and b the subtrahend
  // t.
  ASSERT_TRUE(env_rw().is_bv_sub(
      mk(Kind::BV_ADD, {mk(Kind::BV_ADD, {bvnot(t), bv4(1)}), s}), a, b));
  EXPECT_EQ(a, s);
  EXPECT_EQ(b, t);
  ASSERT_TRUE(
      env_rw().is_bv_sub(mk(Kind::BV_ADD, {s, mk(Kind::BV_NEG, {t})}), a, b));
  EXPECT_EQ(a, s);
  EXPECT_EQ(b, t);
  // After the matches above a and b already hold s and t, the operands of the next term, so a
  // stray write would go unnoticed. The values 9 and 10 make it visible.
  Node ka = bv4(9), kb = bv4(10);
  a = ka;
  b = kb;
  EXPECT_FALSE(env_rw().is_bv_sub(mk(Kind::BV_ADD, {s, t}), a, b));
  EXPECT_EQ(a, ka);
  EXPECT_EQ(b, kb);
}

TEST_F(Matchers, InvertedOf) {
  EXPECT_TRUE(is_inverted_of(bvnot(s), s));
  EXPECT_TRUE(is_inverted_of(s, bvnot(s)));
  EXPECT_TRUE(is_inverted_of(neg(x), x));
  // A double negation is equivalent to x, not its inverse.
  EXPECT_FALSE(is_inverted_of(neg(neg(x)), x));
  EXPECT_FALSE(is_inverted_of(x, y));
}

TEST_F(Matchers, AlwaysDisequal) {
  auto add = [&](uint64_t c, const Node &n) {
    return mk(Kind::BV_ADD, {bv4(c), n});
  };
  // Offsets of the same term differ when their constants do, and complementing both sides keeps
  // that. Mixing one complement in does not: for t = 6, 1 + t and bvnot(2 + t) are both 7. Over
  // different constants, s = 1 and t = 0 make 1 + s equal 2 + t.
  struct Case {
    Node a, b;
    bool expected;
  } cases[] = {
      {add(5, t), t, true},
      {t, add(5, t), true},
      {mk(Kind::BV_ADD, {t, bv4(5)}), t, true},
      {add(0, t), t, false},
      {bvnot(add(1, t)), bvnot(t), true},
      {add(1, t), add(2, t), true},
      {bvnot(add(1, t)), bvnot(add(2, t)), true},
      {add(1, t), bvnot(add(2, t)), false},
      {add(1, t), add(1, t), false},
      {add(1, s), add(2, t), false},
      {bvnot(t), t, true},
      {neg(x), x, true},
      {x, y, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(is_always_disequal(nm(), c.a, c.b), c.expected)
        << c.a << " vs " << c.b;
  }
  // Terms of a function sort must be answered too, and two free functions may be equal.
  Type fun = nm().mk_fun_type({nm().mk_bv_type(4), nm().mk_bv_type(4)});
  Node f = nm().mk_const(fun), g = nm().mk_const(fun);
  EXPECT_FALSE(is_always_disequal(nm(), f, g));
}

// Whatever is_always_disequal answers true for must differ under every
// assignment.
TEST_F(Matchers, AlwaysDisequalIsSound) {
  // The terms use at most s and t, 8 bits together and below the default limit of 12, so every
  // assignment is tried.
  EquivalenceChecker checker;
  std::vector<Node> terms{t,
                          s,
                          bvnot(t),
                          add_value(3, t),
                          add_value(0, t),
                          add_value(3, s),
                          bvnot(add_value(3, t)),
                          mk(Kind::BV_ADD, {t, bv4(15)})};
  for (const Node &a : terms) {
    for (const Node &b : terms) {
      // False only means that nothing was proved, so such pairs carry no claim to check.
      if (!is_always_disequal(nm(), a, b)) {
        continue;
      }
      Node ne = neg(mk(Kind::EQUAL, {a, b}));
      EXPECT_TRUE(checker.equivalent(ne, nm().mk_value(true)));
    }
  }
}

}  // namespace

}  // namespace vexa::test
