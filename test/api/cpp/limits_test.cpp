#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "orvane/orvane.h"

namespace orvane {
namespace {

/**
 * Inputs whose work grows far beyond what the limits allow: each check must
 * give up with unknown instead of running on, and leave the solver able to
 * decide other assertions. The bound on the time only tells that the check
 * returned, far looser than the limit itself.
 */
class LimitsTest : public ::testing::Test {
 protected:
  Term mk(Kind k,
          const std::vector<Term> &args,
          const std::vector<uint64_t> &indices = {}) {
    return d_tm.mk_term(k, args, indices);
  }
  Term bv_const(uint64_t width, const std::string &name) {
    return d_tm.mk_const(d_tm.mk_bv_sort(width), name);
  }

  /** 8-bit x + y + y + ... with `depth` additions, compared to x. */
  Term add_chain(uint64_t depth) {
    Term x = bv_const(8, "cx");
    Term y = bv_const(8, "cy");
    Term t = x;
    for (uint64_t i = 0; i < depth; ++i) {
      t = mk(Kind::BV_ADD, {t, y});
    }
    return mk(Kind::DISTINCT, {t, mk(Kind::BV_ADD, {x, y})});
  }

  TermManager d_tm;
};

TEST_F(LimitsTest, WorkThatGrowsWithTheInputStopsAtTheLimit) {
#if defined(__SANITIZE_ADDRESS__)
  // The memory limit reads the resident size, which the sanitizer's shadow
  // memory dominates, and its slowdown breaks the time bound.
  GTEST_SKIP() << "resource limits are not meaningful under AddressSanitizer";
#endif
  const uint64_t limit_ms = 1000;
  // Every formula is satisfiable. Only the first must be decided; the others
  // may be stopped by a limit (unknown) or decided in time, never unsat.
  struct Case {
    const char *name;
    std::function<Term()> formula;
    bool must_decide;
  } cases[] = {
      // Shared doubling keeps the repeat small, so (= t t) is decided.
      {"repeat, simplified",
       [&] {
         Term t = mk(Kind::BV_REPEAT, {bv_const(1, "r")}, {4294967295u});
         return mk(Kind::EQUAL, {t, t});
       },
       true},
      // A wide repeat that must be bit-blasted.
      {"repeat, bit-blasted",
       [&] {
         Term t = mk(Kind::BV_REPEAT, {bv_const(1, "r")}, {4294967295u});
         return mk(Kind::DISTINCT, {t, bv_const(4294967295u, "w")});
       },
       false},
      {"one 10^8-bit addition",
       [&] {
         uint64_t w = 100000000;
         Term sum = mk(Kind::BV_ADD, {bv_const(w, "a"), bv_const(w, "b")});
         return mk(Kind::BV_ULT, {sum, bv_const(w, "c")});
       },
       false},
      // 199999 * cy != 0: normalization may decide it before the limit.
      {"200000 additions deep", [&] { return add_chain(200000); }, false},
      // Rewritten into a million exclusive ors, then bit-blasted.
      {"reduction of 10^6 bits",
       [&] {
         Term t = mk(Kind::BV_REDXOR, {bv_const(1000000, "rx")});
         return mk(Kind::EQUAL, {t, d_tm.mk_bv_one(t.sort())});
       },
       false},
      {"one concat of 100000 bits",
       [&] {
         std::vector<Term> bits;
         for (int i = 0; i < 100000; ++i) {
           bits.push_back(bv_const(1, "cb" + std::to_string(i)));
         }
         return mk(Kind::EQUAL,
                   {mk(Kind::BV_CONCAT, bits), bv_const(100000, "cw")});
       },
       false},
  };
  Term x = bv_const(8, "x");
  for (const Case &c : cases) {
    Options opts;
    opts.set(Option::PRODUCE_MODELS, 1u);
    opts.set(Option::TIME_LIMIT_PER, limit_ms);
    opts.set(Option::MEMORY_LIMIT, 500u);
    Orvane s(d_tm, opts);
    s.push(1);
    s.assert_formula(c.formula());
    auto start = std::chrono::steady_clock::now();
    Result res = s.check_sat();
    if (c.must_decide) {
      EXPECT_EQ(res, Result::SAT) << c.name;
    } else {
      EXPECT_NE(res, Result::UNSAT) << c.name;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(10 * limit_ms))
        << c.name;
    // Still usable: other assertions are decided, and the model holds.
    s.pop(1);
    s.assert_formula(mk(Kind::EQUAL, {mk(Kind::BV_MUL, {x, x}),
                                      d_tm.mk_bv_value_uint64(x.sort(), 9)}));
    s.assert_formula(
        mk(Kind::BV_ULT, {x, d_tm.mk_bv_value_uint64(x.sort(), 8)}));
    ASSERT_EQ(s.check_sat(), Result::SAT) << c.name;
    EXPECT_EQ(s.get_value(x).value<std::string>(10), "3") << c.name;
  }
}

/** Answers true once `ms` milliseconds have passed, until disarmed. */
class DeadlineTerminator : public Terminator {
 public:
  explicit DeadlineTerminator(uint64_t ms)
      : d_deadline(std::chrono::steady_clock::now() +
                   std::chrono::milliseconds(ms)) {}
  bool terminate() override {
    return d_armed && std::chrono::steady_clock::now() >= d_deadline;
  }
  void disarm() { d_armed = false; }

 private:
  std::chrono::steady_clock::time_point d_deadline;
  bool d_armed = true;
};

TEST_F(LimitsTest, InterpolantsAfterAStoppedCheck) {
  // A check stopped by the terminator leaves a proof that a later check
  // goes on with: repeated without the limit, it gives an interpolant.
  Options opts;
  opts.set(Option::PRODUCE_INTERPOLANTS, 1u);
  // With abstraction the product is refuted before the lemma.
  opts.set(Option::ABSTRACTION, 0u);
  Orvane s(d_tm, opts);
  DeadlineTerminator t(0);
  s.configure_terminator(&t);
  Term v = bv_const(33, "v2");
  Term half = d_tm.mk_fp_value(d_tm.mk_fp_sort(2, 3),
                               d_tm.mk_rm_value(RoundingMode::RNE), "0.5");
  Term conv =
      mk(Kind::FP_TO_UBV, {d_tm.mk_rm_value(RoundingMode::RTN), half}, {33});
  Term hard = mk(Kind::BV_SMULO, {conv, mk(Kind::BV_RORI, {v}, {9})});
  Term c = bv_const(33, "c");
  Term fa = mk(Kind::AND, {hard, mk(Kind::EQUAL, {c, v})});
  s.assert_formula(fa);
  s.assert_formula(mk(Kind::BV_ULT, {c, bv_const(33, "d")}));
  EXPECT_EQ(s.check_sat(), Result::UNKNOWN);
  t.disarm();
  ASSERT_EQ(s.check_sat(), Result::UNSAT);
  EXPECT_NO_THROW(s.get_interpolant({fa}));
}

TEST_F(LimitsTest, SimplifyStoppedByTheTerminatorThrowsNothing) {
  // Rewriting the reduction stops at the terminator's first question: the
  // caller sees no exception, and the assertions are decided later.
  class Always : public Terminator {
   public:
    bool terminate() override { return true; }
  } always;
  Orvane s(d_tm);
  s.configure_terminator(&always);
  Term t = mk(Kind::BV_REDXOR, {bv_const(10000, "sx")});
  s.assert_formula(mk(Kind::EQUAL, {t, d_tm.mk_bv_one(t.sort())}));
  EXPECT_NO_THROW(s.simplify());
  s.configure_terminator(nullptr);
  EXPECT_EQ(s.check_sat(), Result::SAT);
}

}  // namespace
}  // namespace orvane
