#include <gtest/gtest.h>

#include "orvane/terminator.h"
#include "pass_fixture.h"
#include "preprocess/pass/aig_score.h"

namespace vexa::test {

using preprocess::pass::AigScore;

class TestAigScore : public PassFixture {
 protected:
  /** The gates of `terms` scored without a budget. */
  static uint64_t full(const std::vector<Node> &terms) {
    AigScore s;
    for (const Node &t : terms) {
      s.push(t);
    }
    s.process(~uint64_t{0});
    EXPECT_TRUE(s.done());
    return s.num_ands();
  }

  Node x = cst(8, "x"), y = cst(8, "y"), z = cst(8, "z");
};

TEST_F(TestAigScore, budget_splits_the_count_without_changing_it) {
  Node t = eq(mk(Kind::BV_MUL, {x, mk(Kind::BV_ADD, {y, z})}), z);
  AigScore s;
  s.push(t);
  s.process(10);
  EXPECT_FALSE(s.done());
  uint64_t steps = 1;
  while (!s.done()) {
    s.process(10);
    ++steps;
  }
  EXPECT_GT(steps, 2u);
  EXPECT_EQ(s.num_ands(), full({t}));
  EXPECT_EQ(s.bits(t).size(), 1u);
  EXPECT_EQ(s.bits(x).size(), 8u);
  EXPECT_TRUE(s.bits(mk(Kind::BV_SUB, {x, y})).empty());
}

TEST_F(TestAigScore, equal_circuits_count_once) {
  Node xy = mk(Kind::BV_ADD, {x, y}), yx = mk(Kind::BV_ADD, {y, x});
  EXPECT_EQ(full({xy, yx}), full({xy}));
  EXPECT_EQ(full({mk(Kind::BV_MUL, {x, y}), mk(Kind::BV_MUL, {y, x})}),
            full({mk(Kind::BV_MUL, {x, y})}));
  // Values cost nothing; a square is cheaper than a product.
  EXPECT_EQ(full({bv(8, 3)}), 0u);
  EXPECT_LT(full({mk(Kind::BV_MUL, {x, x})}), full({mk(Kind::BV_MUL, {x, y})}));
}

TEST_F(TestAigScore, terminator_stops_within_a_term) {
  // A 64-bit product chain of about a million gates: a terminator that
  // answers true at its n-th question stops the count long before, also
  // inside one multiplication, for good.
  struct After : orvane::Terminator {
    uint64_t left;
    explicit After(uint64_t n) : left(n) {}
    bool terminate() override { return left == 0 || --left == 0; }
  };
  Node p = cst(64, "p0");
  for (int i = 1; i < 40; ++i) {
    p = mk(Kind::BV_MUL, {p, cst(64, "p" + std::to_string(i))});
  }
  for (uint64_t n : {1, 3}) {
    After stop(n);
    AigScore s(&stop);
    s.push(p);
    s.process(~uint64_t{0});
    EXPECT_TRUE(s.terminated()) << n;
    EXPECT_FALSE(s.done()) << n;
    EXPECT_LT(s.num_ands(), 20000u) << n;
    uint64_t count = s.num_ands();
    s.process(~uint64_t{0});
    EXPECT_EQ(s.num_ands(), count) << n;
  }
}

}  // namespace vexa::test
