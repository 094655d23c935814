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

}  // namespace
}  // namespace orvane
