/*
 * Checks the pass that splits a constant read through extracts into pieces and adds an equation
 * defining it as their concatenation. The cutting is tested alone through the static pieces(),
 * then the added definition by the shape of the assertions. The remaining tests cover the cases
 * without effect, the interplay with variable substitution, and random formulas solved with and
 * without the pass.
 */
#include <gtest/gtest.h>

#include "env/env.h"
#include "pass_fixture.h"
#include "preprocess/pass/pass_elim_extract.h"

namespace vexa::test {

using preprocess::pass::PassElimExtract;

class TestPassElimExtract : public PassFixture {
 protected:
  TestPassElimExtract() { d_options.pp_elim_extracts.set(true, true); }

  uint64_t num_elim(SolvingContext &ctx) {
    return stat(ctx, "preprocess::elim_extract::num_elim");
  }

  // Both bounds are inclusive, the higher one first: ext(c, 3, 0) is the low four bits of c.
  Node ext(const Node &t, uint64_t hi, uint64_t lo) {
    return mk(Kind::BV_EXTRACT, {t}, {hi, lo});
  }

  Node c = cst(8, "c"), d = cst(8, "d"), p = cst(4, "p"), q = cst(4, "q");
};

TEST_F(TestPassElimExtract, pieces_cut_at_every_bound) {
  using Ranges = std::vector<std::pair<uint64_t, uint64_t>>;
  struct Case {
    uint64_t width;
    Ranges ranges;
    Ranges expected;
  };
  // A piece starts at bit 0, at each lower bound and just above each upper bound. For {3, 0} and
  // {5, 2} the starts are 0, 2, 4 and 6, which gives the four pairs, listed from the highest bits
  // down. Repeated ranges add no cut, and bits outside the ranges still get pieces so that the
  // whole width is covered.
  std::vector<Case> cases = {
      {8, {{3, 0}, {5, 2}}, {{7, 6}, {5, 4}, {3, 2}, {1, 0}}},
      {8, {{3, 0}}, {{7, 4}, {3, 0}}},
      {8, {{7, 0}}, {{7, 0}}},
      {8, {{7, 7}, {0, 0}}, {{7, 7}, {6, 1}, {0, 0}}},
      {8, {{4, 4}, {4, 4}}, {{7, 5}, {4, 4}, {3, 0}}},
      {1, {{0, 0}}, {{0, 0}}},
  };
  for (const Case &cs : cases) {
    EXPECT_EQ(PassElimExtract::pieces(cs.width, cs.ranges), cs.expected);
  }
}

TEST_F(TestPassElimExtract, defines_constant_by_pieces) {
  auto ctx = mk_context();
  Node a = eq(ext(c, 3, 0), p);
  ctx->assert_formula(a);
  ctx->preprocess();
  std::vector<Node> as = assertions(*ctx);
  // The original assertion stays first and the definition of c is appended after it.
  ASSERT_EQ(as.size(), 2u);
  ASSERT_EQ(as[1].kind(), Kind::EQUAL);
  EXPECT_EQ(as[1][0], c);
  ASSERT_EQ(as[1][1].kind(), Kind::BV_CONCAT);
  // The range 3 to 0 cuts the eight bits once, at bit 4, leaving two halves of four bits.
  EXPECT_EQ(as[1][1][0].type().bv_size(), 4u);
  EXPECT_EQ(as[1][1][1].type().bv_size(), 4u);
  EXPECT_EQ(num_elim(*ctx), 1u);
}

TEST_F(TestPassElimExtract, full_range_is_left) {
  // The rewriter would drop the extract.
  d_options.rewrite_level.set(0, true);
  auto ctx = mk_context();
  ctx->assert_formula(eq(ext(c, 7, 0), d));
  ctx->preprocess();
  EXPECT_EQ(assertions(*ctx).size(), 1u);
  EXPECT_EQ(num_elim(*ctx), 0u);
}

TEST_F(TestPassElimExtract, substitution_eliminates_the_extracts) {
  // With substitution on, the definition replaces c and the extracts fold
  // away, so nothing reads c through an extract any more.
  d_options.pp_variable_subst.set(true, true);
  auto ctx = mk_context();
  ctx->assert_formula(eq(mk(Kind::BV_ADD, {ext(c, 3, 0), p}), q));
  ctx->assert_formula(mk(Kind::BV_ULT, {ext(c, 7, 4), ext(c, 3, 0)}));
  ctx->preprocess();
  EXPECT_EQ(num_elim(*ctx), 1u);
  std::vector<Node> visit = assertions(*ctx);
  std::unordered_set<Node> seen;
  // Walks the assertions as a graph; the set keeps shared subterms from being expanded more than
  // once.
  while (!visit.empty()) {
    Node cur = visit.back();
    visit.pop_back();
    EXPECT_FALSE(cur.kind() == Kind::BV_EXTRACT && cur[0] == c) << cur;
    if (seen.insert(cur).second) {
      visit.insert(visit.end(), cur.begin(), cur.end());
    }
  }
  ASSERT_EQ(ctx->solve(), Result::SAT);
  // The definition replaced c in the assertions, yet its model value must still fit the original
  // ones: high half below low half, and the low half plus p equal to q. The mask by 15 follows the
  // wrap-around of four-bit addition, as in 9 + 8 = 1.
  uint64_t vc = bv_value(*ctx, c);
  EXPECT_LT(vc >> 4, vc & 15);
  EXPECT_EQ(((vc & 15) + bv_value(*ctx, p)) & 15, bv_value(*ctx, q));
}

TEST_F(TestPassElimExtract, no_effect_with_unsat_cores) {
  d_options.produce_unsat_cores.set(true, true);
  auto ctx = mk_context();
  ctx->assert_formula(eq(ext(c, 3, 0), p));
  ctx->preprocess();
  EXPECT_EQ(assertions(*ctx).size(), 1u);
  EXPECT_EQ(num_elim(*ctx), 0u);
}

TEST_F(TestPassElimExtract, equisatisfiable_on_random_formulas) {
  // Extracts over plain constants, for the pass to split.
  auto extra = [this](RandomBvFormula &gen, std::vector<Node> &as) {
    NodeManager &nm = d_nm;
    std::vector<Node> cs;
    for (const Node &k : gen.consts()) {
      if (k.type().is_bv() && k.type().bv_size() >= 3) {
        cs.push_back(k);
      }
    }
    for (int i = 0; i < 3; ++i) {
      Node k = cs[gen.pick(static_cast<uint32_t>(cs.size()))];
      uint64_t w = k.type().bv_size();
      // With w at least 3, lo lies in 0 to w - 2 and hi in lo to w - 1. For w = 4 and lo = 2, hi
      // is 2 or 3, so the range never leaves the constant.
      uint64_t lo = gen.pick(static_cast<uint32_t>(w - 1));
      uint64_t hi = lo + gen.pick(static_cast<uint32_t>(w - lo));
      Node e = nm.mk_node(Kind::BV_EXTRACT, {k}, {hi, lo});
      Node other = cs[gen.pick(static_cast<uint32_t>(cs.size()))];
      // The second extract starts at bit 0 and is clamped to its constant's width. If the first is
      // six bits wide and the other constant has four, it becomes 3 to 0, the types differ and no
      // assertion is added in that round.
      uint64_t ow = other.type().bv_size();
      Node oe =
          nm.mk_node(Kind::BV_EXTRACT, {other}, {std::min(ow - 1, hi - lo), 0});
      if (oe.type() == e.type()) {
        as.push_back(
            nm.mk_node(gen.pick(2) ? Kind::BV_ULT : Kind::EQUAL, {e, oe}));
      }
    }
  };
  for (bool subst : {false, true}) {
    // This goes into the shared options, so both contexts of run_equisat get the same substitution
    // setting and differ only in the extract pass.
    d_options.pp_variable_subst.set(subst, true);
    run_equisat([](option::Options &o) { o.pp_elim_extracts.set(true, true); },
                40, extra, "preprocess::elim_extract::num_elim");
  }
}

}  // namespace vexa::test
