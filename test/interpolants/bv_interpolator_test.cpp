#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "fp/floating_point.h"
#include "fp/rounding_mode.h"
#include "solver/solver_fixture.h"
#include "util/unsupported.h"

namespace vexa {

using node::Kind;
using orvane::Result;

namespace {

class BvInterpolatorTest : public test::SolverFixture {
 protected:
  struct Config {
    option::InterpolantsAlgo algo;
    bool lift;
  };

  std::unique_ptr<SolvingContext> mk_interpolating(const Config &config) {
    option::Options options(d_options);
    options.produce_interpolants.set(true, true);
    options.check_interpolant.set(true, true);
    options.interpolants_algo.set(config.algo, true);
    options.interpolants_lift.set(config.lift, true);
    return mk_context(options);
  }

  /** Asserts A and B, expects unsat and returns the interpolant of A,
   * which the self-check (on) has confirmed. */
  Node interpolant(SolvingContext &ctx,
                   const std::vector<Node> &a,
                   const std::vector<Node> &b) {
    for (const Node &t : a)
      ctx.assert_formula(t);
    for (const Node &t : b)
      ctx.assert_formula(t);
    EXPECT_EQ(ctx.solve(), Result::UNSAT);
    return ctx.get_interpolant(std::unordered_set<Node>(a.begin(), a.end()));
  }

  const std::vector<Config> d_configs = {
      {option::InterpolantsAlgo::MCMILLAN, true},
      {option::InterpolantsAlgo::PUDLAK, true},
      {option::InterpolantsAlgo::MCMILLAN, false},
      {option::InterpolantsAlgo::PUDLAK, false}};
};

}  // namespace

TEST_F(BvInterpolatorTest, arrays_functions_and_wide_multiplication) {
  Type bv8 = d_nm.mk_bv_type(8);
  Node a = d_nm.mk_const(d_nm.mk_array_type(bv8, bv8), "a");
  Node f = d_nm.mk_const(d_nm.mk_fun_type({bv8, bv8}), "f");
  Node i = cst(8, "i"), j = cst(8, "j"), x = cst(64, "x"), y = cst(64, "y");
  Node sel_i = mk(Kind::SELECT, {a, i}), sel_j = mk(Kind::SELECT, {a, j});
  Node f_i = mk(Kind::APPLY, {f, i}), f_j = mk(Kind::APPLY, {f, j});
  // A: i = j, a[i] = f(i) and x * 3 = y; B: a[j] != f(j) or y odd
  // against an even x * 3.
  std::vector<Node> as = {eq(i, j), eq(sel_i, f_i),
                          eq(mk(Kind::BV_MUL, {x, bv(64, 3)}), y),
                          eq(mk(Kind::BV_EXTRACT, {x}, {0, 0}), bv(1, 0))};
  std::vector<Node> bs = {
      mk(Kind::OR, {mk(Kind::NOT, {eq(sel_j, f_j)}),
                    eq(mk(Kind::BV_EXTRACT, {y}, {0, 0}), bv(1, 1))})};
  for (const Config &config : d_configs) {
    auto ctx = mk_interpolating(config);
    EXPECT_FALSE(interpolant(*ctx, as, bs).is_null());
  }
}

TEST_F(BvInterpolatorTest, refused_queries) {
  Type bv8 = d_nm.mk_bv_type(8);
  Node arr = d_nm.mk_const(d_nm.mk_array_type(bv8, bv8), "a");
  Node i = cst(8, "i"), j = cst(8, "j"), k = cst(8, "k");
  Type f32 = d_nm.mk_fp_type(8, 24);
  Node fx = d_nm.mk_const(f32, "fx"), fy = d_nm.mk_const(f32, "fy"),
       fz = d_nm.mk_const(f32, "fz");
  auto f32_value = [&](uint64_t bits) {
    return d_nm.mk_value(FloatingPoint(8, 24, BitVector::from_ui(32, bits)));
  };
  Node rtz = d_nm.mk_value(RoundingMode::RTZ);
  struct Case {
    std::string what;
    std::vector<Node> a, b;
    std::string message;
  };
  std::vector<Case> cases = {
      // The read-over-write lemma relates an index local to A with one
      // local to B.
      {"mixed lemma",
       {eq(i, k), eq(mk(Kind::SELECT, {arr, i}), bv(8, 1))},
       {eq(j, k), eq(mk(Kind::SELECT, {arr, j}), bv(8, 2))},
       "interpolation queries with mixed lemmas not supported"},
      // Shared floating-point constants: the interpolant would name the
      // constants of their word-blasted forms.
      {"floating-point",
       {mk(Kind::FP_LT, {fx, fy})},
       {mk(Kind::FP_LT, {fy, fz}), mk(Kind::FP_LT, {fz, fx})},
       "interpolation queries over word-blasted floating-point terms not "
       "supported"},
      // 3 / 5 = 16: the lemma of the division's circuit is registered with
      // its wide division abstracted, and it is that form whose bits the
      // clauses have; the abstraction's own bits belong to neither side.
      {"abstracted floating-point lemma",
       {eq(fx, f32_value(0x40400000)), eq(fy, f32_value(0x40a00000))},
       {eq(fz, f32_value(0x41800000)), eq(mk(Kind::FP_DIV, {rtz, fx, fy}), fz)},
       "interpolation queries with lemmas that use fresh variables not "
       "supported"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    auto ctx = mk_interpolating(d_configs[0]);
    for (const Node &t : c.a)
      ctx->assert_formula(t);
    for (const Node &t : c.b)
      ctx->assert_formula(t);
    ASSERT_EQ(ctx->solve(), Result::UNSAT);
    try {
      ctx->get_interpolant(std::unordered_set<Node>(c.a.begin(), c.a.end()));
      ADD_FAILURE() << "not refused";
    } catch (const Unsupported &e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST_F(BvInterpolatorTest, several_solves_scopes_and_a_reset) {
  // Several solves on one SAT instance, whose scoped assertions are
  // assumptions there; then a pop, which starts a fresh SAT instance.
  for (const Config &config : d_configs) {
    auto ctx = mk_interpolating(config);
    Node x = cst(8, "x"), y = cst(8, "y"), z = cst(8, "z");
    Node a1 = eq(y, mk(Kind::BV_ADD, {x, bv(8, 1)}));
    Node a2 = mk(Kind::BV_ULT, {x, bv(8, 100)});
    Node b1 = eq(z, mk(Kind::BV_MUL, {y, bv(8, 2)}));
    ctx->assert_formula(a1);
    ctx->assert_formula(a2);
    ctx->assert_formula(b1);
    ASSERT_EQ(ctx->solve(), Result::SAT);
    ctx->push();
    Node b2 = eq(z, bv(8, 4));
    ctx->assert_formula(b2);
    ASSERT_EQ(ctx->solve(), Result::SAT);
    ctx->push();
    Node b3 = eq(y, bv(8, 200));
    ctx->assert_formula(b3);
    ASSERT_EQ(ctx->solve(), Result::UNSAT);
    EXPECT_FALSE(ctx->get_interpolant({a1, a2}).is_null());
    // A scoped assertion on the A side.
    EXPECT_FALSE(ctx->get_interpolant({b3, a2}).is_null());
    ctx->pop();
    ctx->pop();
    ASSERT_EQ(ctx->solve(), Result::SAT);
    ctx->push();
    Node b4 = eq(z, bv(8, 0));
    ctx->assert_formula(b4);
    ASSERT_EQ(ctx->solve(), Result::UNSAT);
    EXPECT_FALSE(ctx->get_interpolant({a1, a2}).is_null());
    ctx->pop();
  }
}

}  // namespace vexa
