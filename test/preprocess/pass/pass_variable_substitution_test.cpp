/*
 * Checks the pass that turns asserted equations into substitutions of a constant by a term, drops
 * those that would form a cycle and applies the rest to the assertions. Some tests call the pass's
 * search, normalization and cycle methods directly on an instance from mk_pass. Others go through
 * a context's preprocessor and inspect its substitution map, the resulting assertions and the
 * models. Arithmetic on model values is masked with 255 because the constants are mostly 8 bits
 * wide while the tests compute in 64. Random tests compare satisfiability over generated
 * definitions.
 */
#include <gtest/gtest.h>

#include <memory>
#include <unordered_set>

#include "backtrack/backtrack_manager.h"
#include "node/assertion_stack.h"
#include "pass_fixture.h"
#include "preprocess/assertion_vector.h"
#include "preprocess/pass/pass_variable_substitution.h"
#include "util/stop_at.h"
#include "util/terminated.h"

namespace vexa::test {

using preprocess::pass::PassVariableSubstitution;

class TestPassVariableSubstitution : public PassFixture {
 protected:
  TestPassVariableSubstitution() {
    d_options.pp_variable_subst.set(true, true);
  }

  /** A pass of its own over the environment of a fresh context. */
  PassVariableSubstitution &mk_pass(const option::Options &options) {
    d_pass_ctx = mk_context(options);
    d_pass = std::make_unique<PassVariableSubstitution>(d_pass_ctx->env(),
                                                        &d_pass_mgr);
    // The reference holds until the next mk_pass call, which replaces the instance.
    return *d_pass;
  }
  PassVariableSubstitution &mk_pass() { return mk_pass(d_options); }
  // Reads the counters of d_pass_ctx, so mk_pass has to come first.
  uint64_t pass_stat(const std::string &name) {
    return stat(*d_pass_ctx, "preprocess::varsubst::" + name);
  }

  Node add(const Node &a, const Node &b) { return mk(Kind::BV_ADD, {a, b}); }
  Node mul(const Node &a, const Node &b) { return mk(Kind::BV_MUL, {a, b}); }
  uint64_t val(SolvingContext &ctx, const Node &t) { return bv_value(ctx, t); }

  Node x = cst(8, "x"), y = cst(8, "y"), z = cst(8, "z");
  Node a = cst(8, "a"), b = cst(8, "b");
  // Members are destroyed in reverse order, so the pass goes before the context whose environment
  // it was built over and before the manager it was given.
  backtrack::BacktrackManager d_pass_mgr;
  std::unique_ptr<SolvingContext> d_pass_ctx;
  std::unique_ptr<PassVariableSubstitution> d_pass;
};

TEST_F(TestPassVariableSubstitution, equation_sets) {
  Node one = bv(8, 1), three = bv(8, 3);
  struct Case {
    std::vector<Node> eqs;
    Result expected;
    // Checks the values of a model.
    std::function<bool(uint64_t, uint64_t, uint64_t)> holds;
  };
  // The first pair gives x = x + 2, which no 8-bit value satisfies. The second is a chain x to y
  // to z, and the third needs the linear equation solved before y = x + 1 can be used.
  std::vector<Case> cases = {
      {{eq(x, add(y, one)), eq(y, add(x, one))}, Result::UNSAT, nullptr},
      {{eq(x, add(y, one)), eq(y, mul(three, z))},
       Result::SAT,
       [](uint64_t vx, uint64_t vy, uint64_t vz) {
         return vx == ((vy + 1) & 255) && vy == ((3 * vz) & 255);
       }},
      {{eq(add(mul(three, x), y), z), eq(y, add(x, one))},
       Result::SAT,
       [](uint64_t vx, uint64_t vy, uint64_t vz) {
         return ((3 * vx + vy) & 255) == vz && vy == ((vx + 1) & 255);
       }},
  };
  for (const Case &c : cases) {
    // Unsplit, both equations share one window. Split, the first is already solved when the second
    // arrives, so its constants occur before the window.
    for (bool split : {false, true}) {
      SCOPED_TRACE(c.eqs[0].str() + " " + c.eqs[1].str() +
                   (split ? " split" : ""));
      auto ctx = mk_context();
      ctx->assert_formula(c.eqs[0]);
      if (split) {
        ASSERT_EQ(ctx->solve(), Result::SAT);
        uint64_t vx = val(*ctx, x), vy = val(*ctx, y);
        // Nodes compare by identity of the term, so this picks out the third case; the other two
        // both start with x = y + 1.
        if (c.eqs[0] == cases[2].eqs[0]) {
          EXPECT_EQ((3 * vx + vy) & 255, val(*ctx, z));
        } else {
          EXPECT_EQ(vx, (vy + 1) & 255);
        }
        // The second equation enters on a level of its own, above the one already processed.
        ctx->push();
      }
      ctx->assert_formula(c.eqs[1]);
      ASSERT_EQ(ctx->solve(), c.expected);
      // The unsatisfiable case has no model and therefore no check.
      if (c.holds) {
        EXPECT_TRUE(c.holds(val(*ctx, x), val(*ctx, y), val(*ctx, z)));
      }
    }
  }
}

TEST_F(TestPassVariableSubstitution, candidates) {
  PassVariableSubstitution &pass = mk_pass();
  Node p = bool_cst("p");
  using Pair = std::pair<Node, Node>;
  // When both sides are constants, the left one is replaced by the right one.
  EXPECT_EQ(pass.find_substitution(eq(x, y)), Pair(x, y));
  // A constant on the right is found too, and the pair is turned round so that the constant comes
  // first.
  EXPECT_EQ(pass.find_substitution(eq(mul(a, b), y)), Pair(y, mul(a, b)));
  // A Boolean constant asserted on its own, or negated, is a definition by true or false.
  EXPECT_EQ(pass.find_substitution(p), Pair(p, tru()));
  EXPECT_EQ(pass.find_substitution(mk(Kind::NOT, {p})), Pair(p, fls()));
  // An inequality defines nothing without the bound normalizations, which is reported as a pair of
  // null nodes.
  EXPECT_EQ(pass.find_substitution(mk(Kind::BV_ULT, {x, y})), Pair());
  // Even coefficients cannot be solved for.
  EXPECT_EQ(pass.find_substitution(eq(mul(bv(8, 2), x), mul(a, b))), Pair());
}

TEST_F(TestPassVariableSubstitution, both_sides_constants) {
  // x already substituted: y is substituted by x instead.
  auto ctx = mk_context();
  ctx->assert_formula(eq(x, add(a, b)));
  ctx->assert_formula(eq(x, y));
  ctx->preprocess();
  const auto &substs = ctx->preprocessor().substitutions();
  EXPECT_EQ(substs.count(x), 1u);
  EXPECT_EQ(substs.count(y), 1u);
  // Both equations are now carried by the substitution map, so their slots turn into true instead
  // of being removed, and the stack keeps its length.
  EXPECT_EQ(assertions(*ctx), (std::vector<Node>{tru(), tru()}));

  // Excluded: neither side is substituted.
  auto ctx2 = mk_context();
  ctx2->preprocessor().exclude({x});
  ctx2->assert_formula(eq(x, y));
  ctx2->preprocess();
  EXPECT_TRUE(ctx2->preprocessor().substitutions().empty());
  EXPECT_EQ(assertions(*ctx2).size(), 1u);
  EXPECT_NE(assertions(*ctx2)[0], tru());
}

// A cycle is direct if the constant occurs in its own term, and indirect if it comes back through
// other substitutions. Either would make repeated substitution run forever, so the cycle has to be
// broken before the candidates are applied.
TEST_F(TestPassVariableSubstitution, direct_and_indirect_cycles) {
  PassVariableSubstitution &pass = mk_pass();
  EXPECT_TRUE(pass.is_direct_cycle(x, add(y, mul(x, a))));
  EXPECT_FALSE(pass.is_direct_cycle(x, add(y, a)));

  Node fy = add(y, a), gx = mul(x, b), hz = add(z, bv(8, 7));
  // Repeating the calls on one pass shows that no marks from an earlier run influence a later one.
  for (int round = 0; round < 3; ++round) {
    // The candidate entered first keeps its substitution, in every run.
    PassVariableSubstitution::Candidates c1{{x, fy}, {y, gx}, {z, a}};
    // Here x leads to y + a and y leads back to x * b, so the later entry y goes. The pair z to a
    // touches no cycle and stays.
    pass.remove_indirect_cycles(c1);
    EXPECT_EQ(c1, (PassVariableSubstitution::Candidates{{x, fy}, {z, a}}));
    PassVariableSubstitution::Candidates c2{{y, gx}, {x, fy}};
    // The same two pairs in reverse order: now x closes the cycle and is dropped.
    pass.remove_indirect_cycles(c2);
    EXPECT_EQ(c2, (PassVariableSubstitution::Candidates{{y, gx}}));
    // A longer cycle loses only the edge back to its first constant.
    PassVariableSubstitution::Candidates c3{{x, fy}, {y, hz}, {z, gx}};
    // The path runs from x over y to z, and z's term x * b returns to x, so dropping z is enough.
    pass.remove_indirect_cycles(c3);
    EXPECT_EQ(c3, (PassVariableSubstitution::Candidates{{x, fy}, {y, hz}}));
  }

  // In a context: no loop, and the answer is right.
  auto ctx = mk_context();
  ctx->assert_formula(eq(x, fy));
  ctx->assert_formula(eq(y, gx));
  ASSERT_EQ(ctx->solve(), Result::SAT);
  uint64_t vx = val(*ctx, x), vy = val(*ctx, y);
  EXPECT_EQ(vx, (vy + val(*ctx, a)) & 255);
  EXPECT_EQ(vy, (vx * val(*ctx, b)) & 255);
  // The equation for y was not turned into a substitution, so it must survive as an assertion; the
  // model check on vy above would otherwise have nothing to enforce it.
  EXPECT_EQ(ctx->preprocessor().substitutions().size(), 1u);
  EXPECT_EQ(ctx->preprocessor().substitutions().count(x), 1u);
}

TEST_F(TestPassVariableSubstitution, later_window_keeps_definition) {
  auto ctx = mk_context();
  Node first = mk(Kind::BV_ULT, {x, y});
  ctx->assert_formula(first);
  ASSERT_EQ(ctx->solve(), Result::SAT);
  ctx->push();
  ctx->assert_formula(eq(x, add(a, b)));
  ctx->assert_formula(eq(a, bv(8, 200)));
  ctx->assert_formula(eq(b, bv(8, 100)));
  ASSERT_EQ(ctx->solve(), Result::SAT);
  // 200 + 100 is 300, which wraps to 44 in 8 bits.
  EXPECT_EQ(val(*ctx, x), 44u);
  EXPECT_GT(val(*ctx, y), 44u);
  // x occurs before the window, so its definition stays as x = 44.
  std::vector<Node> as = assertions(*ctx);
  // Assertions of an earlier window are not rewritten. This one still mentions x, so dropping the
  // definition of x would let x take a value other than 44.
  EXPECT_EQ(as[0], first);
  EXPECT_EQ(as[1], ctx->rewriter().rewrite(eq(x, bv(8, 44))));
  // The map also serves terms that were never asserted: with a = 200, a + 1 folds to 201.
  EXPECT_EQ(ctx->preprocessor().process(add(a, bv(8, 1))), bv(8, 201));
  ctx->pop();
  // The substitutions of the popped level are gone.
  EXPECT_EQ(ctx->preprocessor().substitutions().count(a), 0u);
  EXPECT_EQ(ctx->preprocessor().process(a), a);
  // Only x < y from the bottom level is left, and no 8-bit y exceeds 255. The answer would be
  // wrong if that assertion had been changed for the popped level.
  ctx->assert_formula(eq(x, bv(8, 255)));
  EXPECT_EQ(ctx->solve(), Result::UNSAT);
}

TEST_F(TestPassVariableSubstitution,
       later_window_substitutes_old_constants_by_values_only) {
  // x occurs before the window. Its definition by a term stays and is not
  // spread over the window (that would build new terms at every check with
  // assumptions); a value still folds the window's assertions.
  struct Case {
    Node def;
    bool substituted;
  };
  std::vector<Case> cases = {{eq(x, add(a, b)), false},
                             {eq(x, bv(8, 7)), true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.def.str());
    auto ctx = mk_context();
    // Puts x into a processed window, which makes it an old constant for everything asserted after
    // the push.
    ctx->assert_formula(mk(Kind::BV_ULT, {mul(x, z), y}));
    ASSERT_EQ(ctx->solve(), Result::SAT);
    ctx->push();
    Node other = mk(Kind::BV_ULT, {mul(x, b), a});
    ctx->assert_formula(c.def);
    ctx->assert_formula(other);
    ASSERT_EQ(ctx->solve(), Result::SAT);
    EXPECT_EQ(ctx->preprocessor().substitutions().count(x),
              c.substituted ? 1u : 0u);
    std::vector<Node> as = assertions(*ctx);
    ASSERT_EQ(as.size(), 3u);
    // If x was substituted, x * b < a has become a comparison over 7 * b; otherwise it is just the
    // rewritten original.
    EXPECT_EQ(as[2] == ctx->rewriter().rewrite(other), !c.substituted);
    uint64_t vx = val(*ctx, x), vy = val(*ctx, y), vz = val(*ctx, z);
    uint64_t va = val(*ctx, a), vb = val(*ctx, b);
    // The first inequality comes from the older window and the second from the new one, so x must
    // have one value that suits both, whether it was substituted or not.
    EXPECT_LT((vx * vz) & 255, vy);
    EXPECT_LT((vx * vb) & 255, va);
    EXPECT_EQ(vx, c.substituted ? 7u : (va + vb) & 255);
    ctx->pop();
    EXPECT_EQ(ctx->preprocessor().substitutions().count(x), 0u);
  }
}

TEST_F(TestPassVariableSubstitution, nothing_changes_with_cores) {
  {
    option::Options options(d_options);
    options.produce_unsat_cores.set(true, true);
    auto ctx = mk_context(options);
    Node e = eq(x, add(y, bv(8, 1)));
    ctx->assert_formula(e);
    ctx->preprocess();
    // The equation has to remain the very same node, not merely an equivalent one.
    EXPECT_EQ(assertions(*ctx), std::vector<Node>{e});
    EXPECT_TRUE(ctx->preprocessor().substitutions().empty());
  }
  option::Options options(d_options);
  options.produce_unsat_cores.set(true, true);
  auto ctx = mk_context(options);
  Node e1 = eq(x, add(y, bv(8, 1)));
  Node e2 = eq(y, add(x, bv(8, 1)));
  Node e3 = eq(z, a);
  // The unrelated e3 is asserted first, so the core has to leave it out. The other two contradict
  // each other, since x = y + 1 and y = x + 1 give 2 = 0.
  for (const Node &n : {e3, e1, e2}) {
    ctx->assert_formula(n);
  }
  ASSERT_EQ(ctx->solve(), Result::UNSAT);
  std::vector<Node> core = ctx->get_unsat_core();
  for (const Node &n : core) {
    EXPECT_TRUE(n == e1 || n == e2) << n;
  }
  // Membership alone would accept an empty or partial core, so the core is also solved by itself.
  EXPECT_EQ(reference(core), Result::UNSAT);
}

TEST_F(TestPassVariableSubstitution, linear_equations) {
  PassVariableSubstitution &pass = mk_pass();
  Node t = mul(a, b);
  // x + 3y = t
  auto [v1, t1] =
      pass.normalize_substitution_eq(eq(add(x, mul(bv(8, 3), y)), t));
  // The result has the form (t - rest) * inverse. Here the rest is 3y + 0 and the coefficient of x
  // is 1, whose inverse is 1.
  EXPECT_EQ(v1, x);
  EXPECT_EQ(t1, mul(mk(Kind::BV_SUB, {t, add(mul(bv(8, 3), y), bv(8, 0))}),
                    bv(8, 1)));
  EXPECT_EQ(pass_stat("normalize_eq::num_linear_eq"), 1u);
  EXPECT_EQ(pass_stat("normalize_eq::num_gauss_elim"), 1u);
  // ~x = t
  auto [v2, t2] = pass.normalize_substitution_eq(eq(mk(Kind::BV_NOT, {x}), t));
  // In 8 bits ~x equals 255 * x + 255. The rest is therefore ~0 and the coefficient 255, which is
  // its own inverse, as 255 * 255 is 1 modulo 256.
  EXPECT_EQ(v2, x);
  EXPECT_EQ(
      t2, mul(mk(Kind::BV_SUB, {t, mk(Kind::BV_NOT, {bv(8, 0)})}), bv(8, 255)));
  // 2x = t, and a side with a constant, give nothing.
  EXPECT_TRUE(
      pass.normalize_substitution_eq(eq(mul(bv(8, 2), x), t)).first.is_null());
  EXPECT_TRUE(pass.normalize_substitution_eq(eq(add(x, y), z)).first.is_null());
  // 5 * (x + a) = t solved on the right-hand side.
  auto [v3, t3] =
      pass.normalize_substitution_eq(eq(t, mul(bv(8, 5), add(x, a))));
  // The coefficient 5 is odd and so has an inverse modulo 256, namely 205, since 5 * 205 = 1025 =
  // 4 * 256 + 1.
  EXPECT_EQ(v3, x);
  EXPECT_FALSE(t3.is_null());

  // Exhaustively over x: x = t3 makes the equation hold.
  Node e = eq(add(mul(bv(8, 7), x), mk(Kind::BV_NOT, {y})), mul(a, b));
  auto [v4, t4] = pass.normalize_substitution_eq(e);
  ASSERT_EQ(v4, x);
  // Pinning a, b and y leaves x = t4 a single value. With a = 0 and y = 0 the equation is 7x + 255
  // = 0, solved by x = 183: 1281 + 255 = 1536, a multiple of 256.
  for (uint64_t va : {0u, 3u, 200u}) {
    for (uint64_t vy = 0; vy < 256; vy += 17) {
      uint64_t vb = 11;
      auto ctx = mk_context();
      ctx->assert_formula(eq(a, bv(8, va)));
      ctx->assert_formula(eq(b, bv(8, vb)));
      ctx->assert_formula(eq(y, bv(8, vy)));
      ctx->assert_formula(eq(x, t4));
      ASSERT_EQ(ctx->solve(), Result::SAT);
      uint64_t vx = val(*ctx, x);
      // ~vy flips all 64 bits, so it is masked before the sum.
      EXPECT_EQ((7 * vx + (~vy & 255)) & 255, (va * vb) & 255);
    }
  }
}

TEST_F(TestPassVariableSubstitution, concat_equations) {
  PassVariableSubstitution &pass = mk_pass();
  Node c = cst(4, "c"), d = cst(4, "d"), e = cst(4, "e"), f = cst(4, "f");
  Node cd = mk(Kind::BV_CONCAT, {c, d});
  // A free constant equal to a concatenation without it is a substitution
  // as it stands: split, its parts would be substituted back.
  std::vector<Node> res = pass.normalize_substitution_eq_bv_concat(eq(cd, x));
  EXPECT_TRUE(res.empty());
  EXPECT_EQ(pass_stat("normalize_eq::num_bv_concat"), 0u);
  // Splits into two equalities of the parts.
  res = pass.normalize_substitution_eq_bv_concat(
      eq(cd, mk(Kind::BV_CONCAT, {e, f})));
  // The parts line up as c with e and d with f, and the counter grows by one for each part.
  ASSERT_EQ(res.size(), 2u);
  EXPECT_EQ(pass_stat("normalize_eq::num_bv_concat"), 2u);
  for (const Node &n : res) {
    EXPECT_EQ(n.kind(), Kind::EQUAL) << n;
  }
  // A split that the rewriter turns into false or back into one equality
  // ends there.
  res = pass.normalize_substitution_eq_bv_concat(eq(
      mk(Kind::BV_CONCAT, {bv(4, 1), c}), mk(Kind::BV_CONCAT, {bv(4, 2), d})));
  // The leading parts demand 1 = 2, so there is no equation to offer.
  EXPECT_TRUE(res.empty());
  res = pass.normalize_substitution_eq_bv_concat(eq(
      mk(Kind::BV_CONCAT, {bv(4, 1), c}), mk(Kind::BV_CONCAT, {bv(4, 1), d})));
  // The leading parts agree and vanish, which leaves the equality of c and d.
  ASSERT_EQ(res.size(), 1u);
  EXPECT_EQ(res[0].kind(), Kind::EQUAL);
  // A side whose extracts do not reduce to constants is not split.
  EXPECT_TRUE(
      pass.normalize_substitution_eq_bv_concat(eq(cd, mul(a, b))).empty());

  // Through the preprocessor: the parts get substituted.
  auto ctx = mk_context();
  ctx->assert_formula(eq(cd, x));
  // The first child of a concatenation takes the high bits, so 0x5a gives c = 5 and d = 0xa.
  ctx->assert_formula(eq(x, bv(8, 0x5a)));
  ASSERT_EQ(ctx->solve(), Result::SAT);
  EXPECT_EQ(val(*ctx, c), 5u);
  EXPECT_EQ(val(*ctx, d), 0xau);
}

TEST_F(TestPassVariableSubstitution, concat_splits_stop_at_the_terminator) {
  // An equation over thousands of pieces is split once per piece.
  constexpr uint64_t pieces = 1 << 12;
  PassVariableSubstitution &pass = mk_pass();
  Node lhs = x, rhs = y;
  for (uint64_t i = 1; i < pieces; ++i) {
    // The two sides alternate in opposite phase, x y x y against y x y x, so no pair of facing
    // pieces is trivially equal.
    lhs = mk(Kind::BV_CONCAT, {lhs, i % 2 == 0 ? x : y});
    rhs = mk(Kind::BV_CONCAT, {rhs, i % 2 == 0 ? y : x});
  }
  StopAt stop;
  d_pass_ctx->configure_terminator(&stop);
  // Stopping at the first poll has to leave the splitting by exception instead of returning a
  // partial list of equations.
  stop.stop_at(1);
  EXPECT_THROW(pass.normalize_substitution_eq_bv_concat(eq(lhs, rhs)),
               Terminated);
  // The same pass must complete after the interrupted call. 4096 >> 7 is 32, so the bound below
  // asks for at least one poll per 128 pieces.
  stop.never();
  EXPECT_FALSE(pass.normalize_substitution_eq_bv_concat(eq(lhs, rhs)).empty());
  EXPECT_GE(stop.polls(), pieces >> 7);
}

TEST_F(TestPassVariableSubstitution, bound_normalizations) {
  option::Options options(d_options);
  options.pp_variable_subst_norm_bv_ineq.set(true, true);
  options.pp_variable_subst_norm_diseq.set(true, true);
  PassVariableSubstitution &pass = mk_pass(options);
  struct Case {
    Node assertion;
    // The leading bits of x that the bound determines. The substitution is then this prefix
    // concatenated with a term for the remaining bits.
    BitVector prefix;  // null: no normalization
  };
  Node notslt5 = mk(Kind::NOT, {mk(Kind::BV_SLT, {x, bv(8, 5)})});
  // Below 0x0f the upper four bits are zero, and above 0xf0 they are ones. The signed bound 0x8f
  // admits 0x80 to 0x8e, so the prefix is 1000, and not x < 5 signed leaves the sign bit zero.
  // Nothing lies below unsigned 0 or signed 0x80, so those bounds give no prefix.
  std::vector<Case> cases = {
      {mk(Kind::BV_ULT, {x, bv(8, 0x0f)}), BitVector::from_ui(4, 0)},
      {mk(Kind::BV_ULT, {x, bv(8, 0x80)}), BitVector()},
      {mk(Kind::BV_ULT, {x, bv(8, 0)}), BitVector()},
      {mk(Kind::BV_ULT, {bv(8, 5), x}), BitVector()},
      {mk(Kind::BV_ULT, {bv(8, 0xf0), x}), BitVector::from_ui(4, 15)},
      {mk(Kind::BV_ULT, {x, mk(Kind::BV_NOT, {bv(8, 0xf0)})}),
       BitVector::from_ui(4, 0)},
      {notslt5, BitVector::from_ui(1, 0)},
      {mk(Kind::BV_SLT, {x, bv(8, 0x8f)}), BitVector::from_ui(4, 8)},
      {mk(Kind::BV_SLT, {x, bv(8, 0x80)}), BitVector()},
  };
  for (const Case &c : cases) {
    auto [var, term] = pass.normalize_substitution_bv_ineq(c.assertion);
    if (c.prefix.is_null()) {
      EXPECT_TRUE(var.is_null()) << c.assertion;
      continue;
    }
    ASSERT_EQ(var, x) << c.assertion;
    ASSERT_EQ(term.kind(), Kind::BV_CONCAT) << c.assertion;
    EXPECT_EQ(term[0].value<BitVector>(), c.prefix) << c.assertion;
    // Prefix and remainder together must have the width of x, or the substitution would be
    // ill-typed.
    EXPECT_EQ(term[1].type().bv_size(), 8 - c.prefix.size()) << c.assertion;
  }
  EXPECT_EQ(pass_stat("normalize_bv_ineq::num_ult"), 3u);
  EXPECT_EQ(pass_stat("normalize_bv_ineq::num_slt"), 3u);
  EXPECT_EQ(pass.normalize_for_substitution(notslt5).size(), 1u);

  Node p = bool_cst("p"), q = bool_cst("q");
  Node b1 = cst(1, "b1"), c1 = cst(1, "c1");
  // A type with two values has just one other value, so a disequality is an equality with the
  // complement. The same holds for the 1-bit vectors below.
  EXPECT_EQ(pass.normalize_for_substitution(mk(Kind::NOT, {eq(p, q)})),
            std::vector<Node>{eq(p, mk(Kind::NOT, {q}))});
  EXPECT_EQ(pass.normalize_for_substitution(mk(Kind::NOT, {eq(b1, c1)})),
            std::vector<Node>{eq(b1, mk(Kind::BV_NOT, {c1}))});

  using preprocess::pass::get_subst_inv_ineq_kind;
  // This mirrors a comparison for swapped operands and does not negate it: a > b is b < a, whereas
  // its negation would be a <= b.
  EXPECT_EQ(get_subst_inv_ineq_kind(Kind::BV_UGT), Kind::BV_ULT);
  EXPECT_EQ(get_subst_inv_ineq_kind(Kind::BV_ULE), Kind::BV_UGE);
  EXPECT_EQ(get_subst_inv_ineq_kind(Kind::BV_SLT), Kind::BV_SGT);
  EXPECT_EQ(get_subst_inv_ineq_kind(Kind::BV_SGE), Kind::BV_SLE);
}

TEST_F(TestPassVariableSubstitution, random_equisatisfiable) {
  // Runs once with plain equations and once with the inequality and disequality normalizations
  // added.
  for (bool norms : {false, true}) {
    run_equisat(
        [norms](option::Options &o) {
          o.pp_variable_subst.set(true, true);
          o.pp_variable_subst_norm_bv_ineq.set(norms, true);
          o.pp_variable_subst_norm_diseq.set(norms, true);
        },
        60,
        [this](RandomBvFormula &gen, std::vector<Node> &assertions) {
          // Definitions of some constants by random terms of the pool,
          // cycles included.
          std::vector<Node> consts = gen.consts();
          for (uint32_t i = 0, n = 1 + gen.pick(3); i < n; ++i) {
            Node f = gen.formula(2);
            // The pool holds three constants per width after three
            // Boolean ones.
            uint32_t j = gen.pick(consts.size() - 3);
            Node k = consts[3 + j];
            // Picks one of the two other constants of k's width. For j = 4 the group starts at 3
            // and k is its middle member, so the offset is 2 or 0 and k itself is never chosen.
            Node other = consts[3 + j / 3 * 3 + (j % 3 + 1 + gen.pick(2)) % 3];
            uint64_t w = k.type().bv_size();
            // The definition mentions another constant of the pool, so several of them can close a
            // cycle. Both branches of the ITE need the width of k.
            assertions.push_back(
                eq(k, mk(Kind::ITE, {f, other, bv(w, gen.pick(1u << w))})));
            // The formula f may itself contain the Boolean constant, which makes this a direct
            // cycle.
            assertions.push_back(eq(consts[gen.pick(3)], f));
          }
        },
        "preprocess::varsubst::num_substs");
  }
}

TEST_F(TestPassVariableSubstitution, random_equisatisfiable_all_passes) {
  run_equisat(
      [](option::Options &o) {
        o.pp_variable_subst.set(true, true);
        o.pp_embedded.set(true, true);
        o.pp_flatten_and.set(true, true);
        o.pp_skeleton_preproc.set(true, true);
        o.pp_contr_ands.set(true, true);
      },
      40,
      [this](RandomBvFormula &gen, std::vector<Node> &assertions) {
        std::vector<Node> consts = gen.consts();
        uint32_t j = gen.pick(consts.size() - 3);
        Node k = consts[3 + j];
        // The next constant of the same width, wrapping within the group of three: j = 5 gives
        // offset 0, so index 3 of the bit-vector constants.
        Node other = consts[3 + j / 3 * 3 + (j % 3 + 1) % 3];
        // The definition is wrapped in a conjunction, so flattening can split out an equation for
        // the substitution to pick up, which makes the passes feed each other.
        assertions.push_back(
            mk(Kind::AND,
               {eq(k, mk(Kind::BV_ADD, {other, other})), gen.formula(2)}));
      },
      "preprocess::varsubst::num_substs");
}

TEST_F(TestPassVariableSubstitution, stops_while_substituting_wide_terms) {
  // At 2^22 bits each rewritten node of the substitution asks the
  // terminator. A check stopped at any poll answers unknown or right, and
  // repeated without a stop answers as before: x = y + 1 substituted into
  // x - y = 1 (sat) and into x = y (unsat).
  const uint64_t w = uint64_t{1} << 22;
  Node wx = cst(w, "wx"), wy = cst(w, "wy"), one = bv(w, 1);
  Node def = eq(wx, add(wy, one));
  struct Case {
    std::vector<Node> assertions;
    Result expected;
  } cases[] = {
      {{def, eq(mk(Kind::BV_SUB, {wx, wy}), one)}, Result::SAT},
      {{def, eq(wx, wy)}, Result::UNSAT},
  };
  {
    // The pass on its own asks the terminator.
    PassVariableSubstitution &pass = mk_pass();
    CountingTerminator term;
    d_pass_ctx->configure_terminator(&term);
    backtrack::BacktrackManager mgr;
    backtrack::AssertionStack stack(&mgr);
    for (const Node &a : cases[0].assertions) {
      // The pass is called without a preprocessor around it, so the test rewrites the assertions
      // itself.
      stack.push_back(d_pass_ctx->rewriter().rewrite(a));
    }
    preprocess::AssertionVector window(stack.view(), nullptr);
    pass.apply(window);
    EXPECT_GT(term.polls(), 0u);
    // The context outlives this block but the counting terminator does not, so it has to be
    // detached here.
    d_pass_ctx->configure_terminator(nullptr);
  }
  for (const Case &c : cases) {
    uint64_t total;
    {
      CountingTerminator term;
      auto ctx = mk_context();
      ctx->configure_terminator(&term);
      for (const Node &a : c.assertions) {
        ctx->assert_formula(a);
      }
      ASSERT_EQ(ctx->solve(), c.expected);
      // An uninterrupted solve measures how many polls there are, and the loop below then stops
      // once at each of them.
      total = term.polls();
    }
    // Zero polls would leave the loop empty and the test would pass without stopping anything.
    ASSERT_GT(total, 0u);
    for (uint64_t k = 1; k <= total; ++k) {
      SCOPED_TRACE(k);
      Result stopped;
      auto ctx = solve_stopped_at(c.assertions, k, stopped);
      EXPECT_TRUE(stopped == Result::UNKNOWN || stopped == c.expected);
      // Solving again on the same context shows that the interruption left no half-applied
      // substitution behind.
      ASSERT_EQ(ctx->solve(), c.expected);
      if (c.expected == Result::SAT) {
        Node vx = ctx->get_value(wx), vy = ctx->get_value(wy);
        // Checks x = y + 1 on the values themselves, with the increment wrapping at the full
        // width.
        EXPECT_EQ(vx.value<BitVector>(), vy.value<BitVector>().bvinc());
      }
    }
  }
}

}  // namespace vexa::test
