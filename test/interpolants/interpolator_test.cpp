#include "interpolants/interpolator.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "env/env.h"
#include "solver/solver_fixture.h"
#include "util/statistics.h"

namespace vexa::test {

/** The interpolator's own parts, on a context that needs no refutation. */
class InterpolatorTest : public SolverFixture {
 protected:
  InterpolatorTest() : d_ctx(mk_context()) {}

  std::string stat(const std::string &name) {
    std::map<std::string, std::string> stats = d_ctx->env().statistics().get();
    auto it = stats.find(name);
    return it == stats.end() ? "" : it->second;
  }

  /** Whether the conjunction of `premises` and not `conclusion` is unsat. */
  bool implies(const std::vector<Node> &premises, const Node &conclusion) {
    std::vector<Node> assertions = premises;
    assertions.push_back(mk(Kind::NOT, {conclusion}));
    return reference(assertions) == Result::UNSAT;
  }

  std::unique_ptr<SolvingContext> d_ctx;
};

TEST_F(InterpolatorTest, RewriterKeepsComparisons) {
  Interpolator interpolator(*d_ctx);
  Interpolator::Rewriter &rw = interpolator.rewriter();
  Node x = cst(8, "x"), y = cst(8, "y"), p = cst(1, "p");
  Node one = d_nm.mk_value(BitVector::mk_true());
  Node zero = d_nm.mk_value(BitVector::mk_false());
  struct Case {
    Node comp;
    Node expected;
    const char *rule;  // null: nothing counted
  };
  std::vector<Case> cases = {
      {mk(Kind::BV_COMP, {x, y}), mk(Kind::BV_COMP, {x, y}), nullptr},
      {mk(Kind::BV_COMP, {bv(8, 3), bv(8, 3)}), one, "BV_COMP_EVAL"},
      {mk(Kind::BV_COMP, {bv(8, 3), bv(8, 4)}), zero, "BV_COMP_EVAL"},
      {mk(Kind::BV_COMP, {p, one}), p, "BV_COMP_BV1_CONST"},
      {mk(Kind::BV_COMP, {zero, p}), mk(Kind::BV_NOT, {p}),
       "BV_COMP_BV1_CONST"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.comp.str());
    // Both rewriters count into the same entries: rewrite the expected
    // form first.
    Node expected = c.rule ? d_ctx->rewriter().rewrite(c.expected) : c.expected;
    std::string before = stat("rewriter::num_rewrites");
    std::string rule_before =
        c.rule ? stat(std::string("rewriter::rewrite::") + c.rule) : "";
    EXPECT_EQ(rw.rewrite(c.comp), expected);
    uint64_t delta = std::stoull(stat("rewriter::num_rewrites")) -
                     std::stoull(before.empty() ? "0" : before);
    // Ordering the operands of a comparison may count as well.
    if (c.rule) {
      EXPECT_GE(delta, 1u);
    } else {
      EXPECT_EQ(delta, 0u);
    }
    if (c.rule) {
      std::string after = stat(std::string("rewriter::rewrite::") + c.rule);
      EXPECT_EQ(std::stoull(after),
                (rule_before.empty() ? 0 : std::stoull(rule_before)) + 1);
    }
  }
  // The environment's rewriter still eliminates them.
  EXPECT_NE(d_ctx->rewriter().rewrite(mk(Kind::BV_COMP, {x, y})).kind(),
            Kind::BV_COMP);
}

TEST_F(InterpolatorTest, SizesAndInversion) {
  using namespace interpolator_utils;
  Node x = cst(8, "x"), y = cst(8, "y"), b = bool_cst("b");
  Node mul = mk(Kind::BV_MUL, {x, y});
  EXPECT_EQ(node_size(x), 0u);
  EXPECT_EQ(node_size(bv(8, 5)), 0u);
  EXPECT_EQ(node_size(mk(Kind::BV_ADD, {x, x})), 1u);
  EXPECT_EQ(node_size(mk(Kind::BV_ADD, {mul, mul})), 2u);

  EXPECT_EQ(aig_size(b), 0u);
  EXPECT_EQ(aig_size(mk(Kind::AND, {b, bool_cst("c")})), 1u);
  // An 8-bit equality: one xnor (3 ands) per bit and 7 ands joining them.
  EXPECT_EQ(aig_size(eq(x, y)), 8u * 3 + 7);
  // Shared gates count once.
  EXPECT_EQ(aig_size(mk(Kind::AND, {eq(x, y), eq(x, y)})), 8u * 3 + 7);

  Node nb = mk(Kind::NOT, {b});
  EXPECT_EQ(mk_inverted(d_nm, nb), b);
  EXPECT_EQ(mk_inverted(d_nm, mk(Kind::BV_NOT, {x})), x);
  EXPECT_EQ(mk_inverted(d_nm, b), nb);
  EXPECT_EQ(mk_inverted(d_nm, x), mk(Kind::BV_NOT, {x}));
  // Not rewritten: the negation of a value stays a negation.
  EXPECT_EQ(mk_inverted(d_nm, tru()).kind(), Kind::NOT);
}

TEST_F(InterpolatorTest, StatisticsResetPerInterpolator) {
  const char *names[] = {"time_get_interpolant",
                         "interpolant_substA",
                         "interpolant_substB",
                         "interpolant_bitlevel",
                         "time_bit_level",
                         "post::time_total",
                         "post::time_simplify",
                         "post::time_lower_bv1",
                         "post::time_extract_gates",
                         "post::time_bv1_bool",
                         "post::merged_eq",
                         "post::extracted_xor",
                         "post::extracted_xnor",
                         "post::merged_and",
                         "size::aig::0_bit_level",
                         "size::aig::eq_subst",
                         "size::aig::3_post_extract_gates",
                         "size::aig::1_post_simplify",
                         "size::node::0_bit_level",
                         "size::node::eq_subst",
                         "size::node::3_post_extract_gates",
                         "size::node::1_post_simplify"};
  {
    Interpolator interpolator(*d_ctx);
    const_cast<uint64_t &>(interpolator.statistics().interpolant_subst_a) = 3;
  }
  EXPECT_EQ(stat("interpolator::interpolant_substA"), "3");
  Interpolator interpolator(*d_ctx);
  for (const char *name : names) {
    SCOPED_TRACE(name);
    std::string value = stat(std::string("interpolator::") + name);
    EXPECT_TRUE(value == "0" || value == "0ms") << value;
  }
}

TEST_F(InterpolatorTest, Constants) {
  Interpolator interpolator(*d_ctx);
  Node x = cst(8, "x"), y = cst(8, "y"), z = cst(8, "z");
  Node a1 = eq(x, mk(Kind::BV_ADD, {y, bv(8, 1)}));
  Node b1 = mk(Kind::BV_ULT, {y, z});
  EXPECT_EQ(interpolator.get_consts({a1}), (std::unordered_set<Node>{x, y}));
  EXPECT_EQ(interpolator.get_consts({a1, b1}),
            (std::unordered_set<Node>{x, y, z}));
  EXPECT_EQ(interpolator.shared_consts({a1}, {b1}),
            (std::unordered_set<Node>{y}));
  EXPECT_TRUE(interpolator.shared_consts({eq(x, bv(8, 0))}, {b1}).empty());
}

TEST_F(InterpolatorTest, ApplySubsts) {
  Interpolator interpolator(*d_ctx);
  Node x = cst(8, "x"), y = cst(8, "y"), z = cst(8, "z");
  Node def = eq(x, mk(Kind::BV_ADD, {y, bv(8, 1)}));
  Node use = mk(Kind::BV_ULT, {x, z});

  EXPECT_TRUE(interpolator.apply_substs({}, {y, z}).is_null());

  // x is defined by the shared y, so it goes; what is left follows from the
  // formulas and is as strong as they are over y and z.
  Node res = interpolator.apply_substs({def, use}, {y, z});
  ASSERT_FALSE(res.is_null());
  EXPECT_TRUE(interpolator.get_consts({res}).count(x) == 0);
  EXPECT_TRUE(implies({def, use}, res));
  EXPECT_TRUE(
      implies({res}, mk(Kind::BV_ULT, {mk(Kind::BV_ADD, {y, bv(8, 1)}), z})));

  // x has no definition: nothing is eliminated.
  EXPECT_TRUE(interpolator.apply_substs({use}, {z}).is_null());
  // A shared x is kept even with a definition.
  res = interpolator.apply_substs({def, use}, {x, y, z});
  ASSERT_FALSE(res.is_null());
  EXPECT_TRUE(implies({def, use}, res));
  EXPECT_TRUE(implies({res}, def));
  // Formulas that preprocessing finds inconsistent give false.
  Node b = bool_cst("b");
  EXPECT_EQ(interpolator.apply_substs({b, mk(Kind::NOT, {b})}, {b}), fls());
  // Only shared constants from the start: their conjunction.
  Node c1 = mk(Kind::BV_ULT, {y, z}), c2 = mk(Kind::BV_ULT, {z, bv(8, 9)});
  res = interpolator.apply_substs({c1, c2}, {y, z});
  EXPECT_TRUE(implies({res}, mk(Kind::AND, {c1, c2})));
  EXPECT_TRUE(implies({c1, c2}, res));
}

TEST_F(InterpolatorTest, ApplySubstsLocal) {
  Interpolator interpolator(*d_ctx);
  Node x = cst(8, "x"), y = cst(8, "y"), z = cst(8, "z");
  Node use = mk(Kind::BV_ULT, {x, z});
  std::vector<Node> plain = {use, mk(Kind::BV_ULT, {z, y})};
  EXPECT_EQ(interpolator.apply_substs_local(plain), plain);

  Node def = eq(x, mk(Kind::BV_ADD, {y, bv(8, 1)}));
  std::vector<Node> res = interpolator.apply_substs_local({def, use});
  ASSERT_EQ(res.size(), 3u);
  // The defining assertion comes last; before it, x is substituted.
  EXPECT_EQ(res.back(), def);
  EXPECT_EQ(interpolator.get_consts({res[0], res[1]}).count(x), 0u);
  EXPECT_TRUE(implies(res, use));
  EXPECT_TRUE(implies({def, use}, mk(Kind::AND, {res[0], res[1]})));
}

}  // namespace vexa::test
