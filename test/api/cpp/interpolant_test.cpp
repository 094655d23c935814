#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "api_test_utils.h"
#include "orvane/orvane.h"

namespace orvane {
namespace {

using test::error_of;

/**
 * Interpolation queries through the public interface. Every solver runs
 * with the interpolant self-check on; each interpolant is also checked here
 * in fresh solvers without interpolation, and its constants against the two
 * sides.
 */
class InterpolantTest : public ::testing::Test {
 protected:
  InterpolantTest()
      : d_bv8(d_tm.mk_bv_sort(8)),
        d_bv64(d_tm.mk_bv_sort(64)),
        d_x(d_tm.mk_const(d_bv8, "x")),
        d_y(d_tm.mk_const(d_bv8, "y")),
        d_z(d_tm.mk_const(d_bv8, "z")) {}

  void SetUp() override {
    try {
      Orvane s(d_tm, options());
    } catch (const Exception &e) {
      GTEST_SKIP() << "interpolants not available: " << e.msg();
    }
  }

  Options options(bool subst = false, const std::string &algo = "mcmillan") {
    Options opts;
    opts.set(Option::PRODUCE_INTERPOLANTS, 1u);
    opts.set(Option::CHECK_INTERPOLANT, 1u);
    opts.set(Option::INTERPOLANTS_SUBST, subst ? 1u : 0u);
    opts.set("interpolants-algo", algo);
    return opts;
  }

  Term bv8(uint64_t v) { return d_tm.mk_bv_value_uint64(d_bv8, v); }
  Term mk(Kind k, const std::vector<Term> &args) {
    return d_tm.mk_term(k, args);
  }
  Term eq(const Term &a, const Term &b) { return mk(Kind::EQUAL, {a, b}); }
  Term ult(const Term &a, const Term &b) { return mk(Kind::BV_ULT, {a, b}); }
  Term add(const Term &a, const Term &b) { return mk(Kind::BV_ADD, {a, b}); }

  static void consts(const std::vector<Term> &terms,
                     std::unordered_set<Term> &out) {
    std::vector<Term> visit(terms);
    std::unordered_set<Term> seen;
    while (!visit.empty()) {
      Term t = visit.back();
      visit.pop_back();
      if (!seen.insert(t).second) {
        continue;
      }
      if (t.is_const()) {
        out.insert(t);
      }
      for (const Term &c : t.children()) {
        visit.push_back(c);
      }
    }
  }

  /** Whether `assertions` are unsat for a solver without interpolation. */
  bool unsat(const std::vector<Term> &assertions) {
    Orvane s(d_tm);
    for (const Term &t : assertions) {
      s.assert_formula(t);
    }
    return s.check_sat() == Result::UNSAT;
  }

  /** I is an interpolant of a against b. */
  void expect_interpolant(const std::vector<Term> &a,
                          const std::vector<Term> &b,
                          const Term &itp) {
    SCOPED_TRACE(itp.str());
    ASSERT_FALSE(itp.is_null());
    ASSERT_TRUE(itp.sort().is_bool());
    std::vector<Term> a_not_i(a);
    a_not_i.push_back(mk(Kind::NOT, {itp}));
    EXPECT_TRUE(unsat(a_not_i)) << "A does not imply I";
    std::vector<Term> i_b(b);
    i_b.push_back(itp);
    EXPECT_TRUE(unsat(i_b)) << "I is consistent with B";
    std::unordered_set<Term> ca, cb, ci;
    consts(a, ca);
    consts(b, cb);
    consts({itp}, ci);
    for (const Term &c : ci) {
      EXPECT_TRUE(ca.count(c) && cb.count(c)) << "not shared: " << c.str();
    }
  }

  /** I_i follows from I_{i-1} and partition i. */
  void expect_inductive(const Term &prev,
                        const std::vector<Term> &part,
                        const Term &itp) {
    std::vector<Term> q(part);
    q.push_back(prev);
    q.push_back(mk(Kind::NOT, {itp}));
    EXPECT_TRUE(unsat(q)) << prev.str() << " -> " << itp.str();
  }

  TermManager d_tm;
  Sort d_bv8, d_bv64;
  Term d_x, d_y, d_z;
};

/** x = y + 1, y = z + 1 against x = z: the interpolant relates the two
 * shared constants x and z, whatever the road that finds it. */
TEST_F(InterpolantTest, BothAlgorithmsWithAndWithoutSubstitution) {
  for (bool subst : {false, true}) {
    for (const char *algo : {"mcmillan", "pudlak"}) {
      SCOPED_TRACE(std::string(algo) + (subst ? "+subst" : ""));
      Orvane s(d_tm, options(subst, algo));
      Term a0 = eq(d_x, add(d_y, bv8(1)));
      Term a1 = eq(d_y, add(d_z, bv8(1)));
      Term b0 = eq(d_x, d_z);
      for (const Term &t : {a0, a1, b0}) {
        s.assert_formula(t);
      }
      ASSERT_EQ(s.check_sat(), Result::UNSAT);
      Term itp = s.get_interpolant({a0, a1});
      expect_interpolant({a0, a1}, {b0}, itp);
      // The other way round.
      Term itp_b = s.get_interpolant({b0});
      expect_interpolant({b0}, {a0, a1}, itp_b);
    }
  }
}

/** A chain x0 < x1 < ... < x4 < x0 cut after each link: every interpolant
 * separates its prefix, and each follows from the one before. Substitution
 * works where the prefix defines its local constants and fails elsewhere,
 * so a sequence mixes the two roads. */
TEST_F(InterpolantTest, SequencesAreInductive) {
  std::vector<Term> xs;
  for (int i = 0; i < 5; ++i) {
    xs.push_back(d_tm.mk_const(d_bv8, "c" + std::to_string(i)));
  }
  for (bool subst : {false, true}) {
    for (const char *algo : {"mcmillan", "pudlak"}) {
      SCOPED_TRACE(std::string(algo) + (subst ? "+subst" : ""));
      Orvane s(d_tm, options(subst, algo));
      std::vector<Term> links;
      // Definitions (eliminable by substitution) alternate with strict
      // comparisons (not eliminable).
      links.push_back(eq(xs[1], add(xs[0], bv8(1))));
      links.push_back(ult(xs[1], xs[2]));
      links.push_back(eq(xs[3], add(xs[2], bv8(1))));
      links.push_back(ult(xs[3], xs[4]));
      links.push_back(ult(xs[4], xs[0]));
      links.push_back(ult(xs[0], bv8(3)));
      links.push_back(mk(Kind::BV_UGE, {xs[4], bv8(200)}));
      links.push_back(ult(xs[2], bv8(100)));
      for (const Term &t : links) {
        s.assert_formula(t);
      }
      ASSERT_EQ(s.check_sat(), Result::UNSAT);
      std::vector<std::vector<Term>> parts = {
          {links[0], links[5]}, {links[1], links[7]}, {links[2]}, {links[3]}};
      std::vector<Term> itps = s.get_interpolants(parts);
      ASSERT_EQ(itps.size(), parts.size());
      if (subst) {
        // Both roads took part in this sequence.
        auto stats = s.statistics();
        EXPECT_NE(stats["interpolator::interpolant_substA"], "0");
        EXPECT_NE(stats["interpolator::interpolant_bitlevel"], "0");
      }
      std::vector<Term> a;
      for (size_t i = 0; i < parts.size(); ++i) {
        a.insert(a.end(), parts[i].begin(), parts[i].end());
        std::vector<Term> b;
        for (const Term &t : links) {
          if (std::find(a.begin(), a.end(), t) == a.end()) {
            b.push_back(t);
          }
        }
        expect_interpolant(a, b, itps[i]);
        if (i > 0) {
          expect_inductive(itps[i - 1], parts[i], itps[i]);
        }
      }
    }
  }
}

/** Assumptions are assertions of the check: they belong to B unless given
 * in A, and clashing ones make the refutation. */
TEST_F(InterpolantTest, CheckSatAssuming) {
  Term p = d_tm.mk_const(d_tm.mk_bool_sort(), "p");
  Term a0 = eq(d_x, add(d_y, d_y));
  Term bit0 = mk(Kind::EQUAL, {d_tm.mk_term(Kind::BV_EXTRACT, {d_x}, {0, 0}),
                               d_tm.mk_bv_value_uint64(d_tm.mk_bv_sort(1), 1)});
  {
    Orvane s(d_tm, options());
    s.assert_formula(a0);
    ASSERT_EQ(s.check_sat({bit0}), Result::UNSAT);
    Term itp = s.get_interpolant({a0});
    expect_interpolant({a0}, {bit0}, itp);
    // The assumption on the A side.
    itp = s.get_interpolant({bit0});
    expect_interpolant({bit0}, {a0}, itp);
  }
  {
    // Clashing assumptions alone refute; the permanent assertion is
    // irrelevant.
    Orvane s(d_tm, options());
    Term q = ult(d_x, d_z);
    s.assert_formula(q);
    Term np = mk(Kind::NOT, {p});
    ASSERT_EQ(s.check_sat({p, np}), Result::UNSAT);
    Term itp = s.get_interpolant({q, p});
    expect_interpolant({q, p}, {np}, itp);
  }
}

/** Several refinement solves on one SAT instance, then pops that start a
 * new one: every query still interpolates the assertions open now. */
TEST_F(InterpolantTest, IncrementalAndPop) {
  Orvane s(d_tm, options());
  Term a0 = ult(d_x, d_y);
  Term a1 = ult(d_y, d_z);
  s.assert_formula(a0);
  s.assert_formula(a1);
  ASSERT_EQ(s.check_sat(), Result::SAT);
  s.push();
  Term b0 = ult(d_z, d_x);
  s.assert_formula(b0);
  ASSERT_EQ(s.check_sat(), Result::UNSAT);
  expect_interpolant({a0, a1}, {b0}, s.get_interpolant({a0, a1}));
  expect_interpolant({a0}, {a1, b0}, s.get_interpolant({a0}));
  s.pop();
  ASSERT_EQ(s.check_sat(), Result::SAT);
  s.push();
  Term b1 = eq(d_z, d_x);
  s.assert_formula(b1);
  ASSERT_EQ(s.check_sat(), Result::UNSAT);
  expect_interpolant({b1}, {a0, a1}, s.get_interpolant({b1}));
  s.pop();
  // Unsat under assumptions after the pop, twice on the same instance.
  ASSERT_EQ(s.check_sat({b0}), Result::UNSAT);
  expect_interpolant({a0, a1}, {b0}, s.get_interpolant({a0, a1}));
  ASSERT_EQ(s.check_sat({b1}), Result::UNSAT);
  expect_interpolant({a1}, {a0, b1}, s.get_interpolant({a1}));
}

/** Arrays and functions with a 64-bit multiplication (which abstraction
 * would replace without interpolation): the theory lemmas take part in the
 * refutation. */
TEST_F(InterpolantTest, ArraysFunctionsAndWideMultiplication) {
  Sort arr = d_tm.mk_array_sort(d_bv64, d_bv64);
  Term m = d_tm.mk_const(arr, "m");
  Term f = d_tm.mk_const(d_tm.mk_fun_sort({d_bv64}, d_bv64), "f");
  Term i = d_tm.mk_const(d_bv64, "i");
  Term j = d_tm.mk_const(d_bv64, "j");
  Term k = d_tm.mk_const(d_bv64, "k");
  Term prod = mk(Kind::BV_MUL, {i, j});
  // A: m[i*j] = f(k), k = i*j; B: f(i*j) != m[k].
  Term a0 = eq(mk(Kind::SELECT, {m, prod}), mk(Kind::APPLY, {f, k}));
  Term a1 = eq(k, prod);
  Term b0 = mk(Kind::DISTINCT,
               {mk(Kind::APPLY, {f, prod}), mk(Kind::SELECT, {m, k})});
  for (const char *algo : {"mcmillan", "pudlak"}) {
    SCOPED_TRACE(algo);
    Orvane s(d_tm, options(false, algo));
    for (const Term &t : {a0, a1, b0}) {
      s.assert_formula(t);
    }
    ASSERT_EQ(s.check_sat(), Result::UNSAT);
    Term itp;
    std::string err = error_of([&]() { itp = s.get_interpolant({a0, a1}); });
    ASSERT_EQ(err, "<no exception>");
    expect_interpolant({a0, a1}, {b0}, itp);
    // And as a sequence that cuts between the two A formulas.
    std::vector<Term> itps;
    err = error_of([&]() { itps = s.get_interpolants({{a1}, {a0}}); });
    ASSERT_EQ(err, "<no exception>");
    expect_interpolant({a1}, {a0, b0}, itps[0]);
    expect_interpolant({a0, a1}, {b0}, itps[1]);
    expect_inductive(itps[0], {a0}, itps[1]);
  }
}

/** When preprocessing alone decides the check: false when A is
 * inconsistent on its own, true when B is (also when both are). */
TEST_F(InterpolantTest, PreprocessingShortcut) {
  Term a_false = mk(Kind::AND, {ult(d_x, d_y), ult(d_y, d_x)});
  Term b_false = mk(Kind::DISTINCT, {d_z, d_z});
  Term a_ok = ult(d_x, d_z);
  {
    Orvane s(d_tm, options());
    s.assert_formula(a_false);
    s.assert_formula(a_ok);
    ASSERT_EQ(s.check_sat(), Result::UNSAT);
    Term itp = s.get_interpolant({a_false});
    expect_interpolant({a_false}, {a_ok}, itp);
  }
  {
    Orvane s(d_tm, options());
    s.assert_formula(a_ok);
    s.assert_formula(b_false);
    ASSERT_EQ(s.check_sat(), Result::UNSAT);
    Term itp = s.get_interpolant({a_ok});
    EXPECT_TRUE(itp.is_true()) << itp.str();
    expect_interpolant({a_ok}, {b_false}, itp);
    // With b_false in A the answer is false.
    itp = s.get_interpolant({b_false});
    expect_interpolant({b_false}, {a_ok}, itp);
  }
}

/** With "interpolants-stats" the sizes are measured; each query resets the
 * counters. */
TEST_F(InterpolantTest, StatisticsOfTheLastQuery) {
  Options opts = options();
  opts.set(Option::INTERPOLANTS_STATS, 1u);
  Orvane s(d_tm, opts);
  Term a0 = eq(d_x, add(d_y, bv8(1)));
  Term b0 = eq(d_x, d_y);
  s.assert_formula(a0);
  s.assert_formula(b0);
  ASSERT_EQ(s.check_sat(), Result::UNSAT);
  s.get_interpolants({{a0}});
  auto stats = s.statistics();
  EXPECT_EQ(stats["interpolator::interpolant_bitlevel"], "1");
  EXPECT_NE(stats["interpolator::size::aig::0_bit_level"], "");
  s.get_interpolant({a0});
  EXPECT_EQ(s.statistics()["interpolator::interpolant_bitlevel"], "1");
}

/** A terminator that answers stop once the check is done: the queries
 * still give valid interpolants. The simplification of a bit-level
 * interpolant is stopped and gives it back as it is; a stopped self-check
 * is inconclusive, not a failure. */
TEST_F(InterpolantTest, StoppedQueriesGiveValidInterpolants) {
  class Always : public Terminator {
   public:
    bool terminate() override {
      ++d_polls;
      return true;
    }
    uint64_t d_polls = 0;
  };
  Term unsimplified;
  for (bool simp : {false, true}) {
    SCOPED_TRACE(simp ? "simp" : "no simp");
    Options opts = options();
    opts.set(Option::INTERPOLANTS_SIMP, simp ? 1u : 0u);
    Orvane s(d_tm, opts);
    Term a0 = eq(d_x, add(d_y, bv8(1)));
    Term a1 = eq(d_y, add(d_z, bv8(1)));
    Term b0 = eq(d_x, d_z);
    for (const Term &t : {a0, a1, b0}) {
      s.assert_formula(t);
    }
    ASSERT_EQ(s.check_sat(), Result::UNSAT);
    Always always;
    s.configure_terminator(&always);
    Term itp;
    ASSERT_NO_THROW(itp = s.get_interpolant({a0, a1}));
    expect_interpolant({a0, a1}, {b0}, itp);
    if (simp) {
      EXPECT_EQ(itp, unsimplified);
    }
    unsimplified = itp;
    std::vector<Term> itps;
    ASSERT_NO_THROW(itps = s.get_interpolants({{a0}, {a1}}));
    ASSERT_EQ(itps.size(), 2u);
    expect_interpolant({a0}, {a1, b0}, itps[0]);
    expect_interpolant({a0, a1}, {b0}, itps[1]);
    expect_inductive(itps[0], {a1}, itps[1]);
    EXPECT_GT(always.d_polls, 0u);
  }
}

/** A query stopped while it builds a bit-level interpolant has none to
 * give: it is refused with the reason, as a value that cannot be computed
 * is, and the solver answers the same query once the terminator lets it
 * run. */
TEST_F(InterpolantTest, QueryStoppedInTheBitLevelRoadIsRefused) {
  class Switch : public Terminator {
   public:
    bool terminate() override { return d_on; }
    bool d_on = false;
  };
  Sort bv22 = d_tm.mk_bv_sort(22);
  Term x = d_tm.mk_const(bv22, "fx");
  Term y = d_tm.mk_const(bv22, "fy");
  Term z = d_tm.mk_const(bv22, "fz");
  auto val = [&](uint64_t v) { return d_tm.mk_bv_value_uint64(bv22, v); };
  // No product of two factors in 2..1023 is one of six primes: the
  // interpolant over z is far too large to be built between two polls.
  Term a = mk(Kind::AND,
              {eq(z, mk(Kind::BV_MUL, {x, y})), mk(Kind::BV_UGT, {x, val(1)}),
               mk(Kind::BV_UGT, {y, val(1)}), mk(Kind::BV_ULT, {x, val(1024)}),
               mk(Kind::BV_ULT, {y, val(1024)})});
  std::vector<Term> primes;
  for (uint64_t p : {393241, 393247, 393257, 393271, 393287, 393299}) {
    primes.push_back(eq(z, val(p)));
  }
  Term b = mk(Kind::OR, primes);
  for (bool seq : {false, true}) {
    SCOPED_TRACE(seq ? "get_interpolants" : "get_interpolant");
    Options opts = options();
    opts.set(Option::ABSTRACTION, 0u);
    opts.set(Option::CHECK_INTERPOLANT, 0u);
    Orvane s(d_tm, opts);
    s.assert_formula(a);
    s.assert_formula(b);
    ASSERT_EQ(s.check_sat(), Result::UNSAT);
    Switch stop;
    s.configure_terminator(&stop);
    stop.d_on = true;
    auto query = [&]() {
      return seq ? s.get_interpolants({{a}})[0] : s.get_interpolant({a});
    };
    EXPECT_EQ(error_of([&]() { query(); }),
              "cannot compute interpolant: terminated by the user's "
              "terminator");
    // What the stopped query left behind changes nothing: the answer is
    // the one of a solver that was never stopped.
    stop.d_on = false;
    Term itp;
    ASSERT_NO_THROW(itp = query());
    Orvane fresh(d_tm, opts);
    fresh.assert_formula(a);
    fresh.assert_formula(b);
    ASSERT_EQ(fresh.check_sat(), Result::UNSAT);
    EXPECT_EQ(itp, fresh.get_interpolant({a}));
  }
}

}  // namespace
}  // namespace orvane
