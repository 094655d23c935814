// The node base: kind names, the default essential test and path selection,
// with the selection settings handed in by each engine.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ls/bit_vector_and.h"
#include "ls/bit_vector_ite.h"
#include "ls/bit_vector_node.h"
#include "ls/bit_vector_xor.h"
#include "ls/node_kind.h"
#include "util/rng.h"

namespace vexa::ls {

namespace {

BitVector bv(const std::string &s) {
  return BitVector(s.size(), s, 2);
}

/** An input (free domain) or a constant (fixed domain) of value `s`. */
std::unique_ptr<BitVectorNode> leaf(RNG *rng,
                                    const std::string &s,
                                    bool constant = false) {
  return std::make_unique<BitVectorNode>(
      rng, bv(s),
      constant ? BitVectorDomain(bv(s)) : BitVectorDomain(s.size()));
}

}  // namespace

TEST(LsNodeKind, Names) {
  const char *names[] = {
      "const", "and",    "eq",       "ite",       "not",   "xor",    "bvadd",
      "bvand", "bvashr", "bvconcat", "bvextract", "bvmul", "bvnot",  "bvsext",
      "bvshl", "bvshr",  "bvslt",    "bvudiv",    "bvult", "bvurem", "bvxor"};
  for (uint32_t k = 0; k < 21; ++k) {
    EXPECT_EQ(std::to_string(static_cast<NodeKind>(k)), names[k]);
    std::stringstream ss;
    ss << static_cast<NodeKind>(k);
    EXPECT_EQ(ss.str(), names[k]);
  }
  EXPECT_EQ(std::to_string(static_cast<NodeKind>(21)), "");
  EXPECT_EQ(std::to_string(static_cast<NodeKind>(1000)), "");
}

TEST(LsNode, OneNonValueOperandIsForcedWithoutDrawing) {
  RNG rng(7);
  auto c = leaf(&rng, "0101", true);
  auto x = leaf(&rng, "0011");
  for (bool swap : {false, true}) {
    BitVectorAnd n(&rng, 4, swap ? x.get() : c.get(), swap ? c.get() : x.get());
    RNG before(rng);
    std::vector<uint64_t> ess{5};
    auto [pos, forced, computed] = n.select_path(bv("0001"), ess, true, 1000);
    EXPECT_EQ(pos, swap ? 0u : 1u);
    EXPECT_TRUE(forced);
    EXPECT_FALSE(computed);
    EXPECT_TRUE(ess.empty());
    // Nothing was drawn: the generator continues as its copy does.
    EXPECT_EQ(rng.pick<uint32_t>(), before.pick<uint32_t>());
  }
}

TEST(LsNode, SelectionSettings) {
  // For t = 0001 with operands 0001 and 0011 neither operand is essential:
  // each can produce t by itself. For t = 0011 with operands 0011 and 0001,
  // operand 1 is essential (operand 0 cannot produce t while 1 is 0001) and
  // operand 0 is not.
  struct Case {
    const char *t;
    const char *a;
    const char *b;
    bool path_sel_essential;
    uint32_t prob;
    bool exp_computed;
    std::vector<uint64_t> exp_ess;
    bool exp_both_chosen;
  };
  std::vector<Case> cases = {
      {"0001", "0001", "0011", false, 1000, false, {}, true},
      {"0001", "0001", "0011", true, 1000, true, {}, true},
      {"0001", "0001", "0011", true, 0, false, {}, true},
      {"0011", "0011", "0001", true, 1000, true, {1}, false},
      {"0011", "0011", "0001", false, 1000, false, {}, true},
  };
  for (const Case &c : cases) {
    RNG rng(3);
    auto a = leaf(&rng, c.a);
    auto b = leaf(&rng, c.b);
    BitVectorAnd n(&rng, 4, a.get(), b.get());
    uint64_t count[2] = {0, 0};
    for (int i = 0; i < 400; ++i) {
      std::vector<uint64_t> ess;
      auto [pos, forced, computed] =
          n.select_path(bv(c.t), ess, c.path_sel_essential, c.prob);
      ASSERT_LT(pos, 2u);
      count[pos]++;
      EXPECT_FALSE(forced);
      EXPECT_EQ(computed, c.exp_computed) << c.t << " " << c.prob;
      EXPECT_EQ(ess, c.exp_ess);
    }
    if (c.exp_both_chosen) {
      EXPECT_GT(count[0], 100u);
      EXPECT_GT(count[1], 100u);
    } else {
      EXPECT_EQ(count[0], 0u);
    }
  }
}

TEST(LsNode, DefaultEssentialIsTheOtherOperandNotInvertible) {
  RNG rng(1);
  for (uint64_t a = 0; a < 8; ++a) {
    for (uint64_t b = 0; b < 8; ++b) {
      auto x = std::make_unique<BitVectorNode>(&rng, BitVector::from_ui(3, a),
                                               BitVectorDomain(3));
      auto y = std::make_unique<BitVectorNode>(&rng, BitVector::from_ui(3, b),
                                               BitVectorDomain(3));
      BitVectorAnd n(&rng, 3, x.get(), y.get());
      for (uint64_t t = 0; t < 8; ++t) {
        BitVector tv = BitVector::from_ui(3, t);
        for (uint64_t pos : {0, 1}) {
          EXPECT_EQ(n.is_essential(tv, pos),
                    !n.is_invertible(tv, 1 - pos, true));
        }
      }
    }
  }
}

TEST(LsNode, SelectPathNonConst) {
  RNG rng(1);
  auto c = leaf(&rng, "1", true);
  auto x = leaf(&rng, "0");
  auto y = leaf(&rng, "1");
  BitVectorXor n1(&rng, 1, x.get(), c.get());
  std::vector<uint64_t> in;
  EXPECT_EQ(n1.select_path_non_const(in), 0u);
  EXPECT_EQ(in, std::vector<uint64_t>({0}));
  BitVectorXor n2(&rng, 1, x.get(), y.get());
  in.clear();
  EXPECT_EQ(n2.select_path_non_const(in), Node<BitVector>::s_many);
  EXPECT_EQ(in, std::vector<uint64_t>({0, 1}));
}

// Every engine hands its own settings to path selection: engines on other
// threads with other settings do not change what one engine's nodes do.
TEST(LsNode, SelectionSettingsOfConcurrentEnginesStayApart) {
  auto run = [](bool path_sel_essential, uint32_t prob, bool *ok) {
    RNG rng(path_sel_essential ? 11 : 12);
    auto a = leaf(&rng, "0011");
    auto b = leaf(&rng, "0001");
    BitVectorAnd n(&rng, 4, a.get(), b.get());
    *ok = true;
    for (int i = 0; i < 20000; ++i) {
      std::vector<uint64_t> ess;
      auto [pos, forced, computed] =
          n.select_path(bv("0011"), ess, path_sel_essential, prob);
      (void)forced;
      if (computed != path_sel_essential || (path_sel_essential && pos != 1)) {
        *ok = false;
      }
    }
  };
  bool ok1 = false, ok2 = false;
  std::thread t1(run, true, 1000, &ok1);
  std::thread t2(run, false, 0, &ok2);
  t1.join();
  t2.join();
  EXPECT_TRUE(ok1);
  EXPECT_TRUE(ok2);
}

TEST(LsIteNode, PathSelection) {
  RNG rng(5);
  auto ct = leaf(&rng, "1", true);
  auto cx = leaf(&rng, "1");
  auto then_c = leaf(&rng, "0101", true);
  auto then_x = leaf(&rng, "0101");
  auto else_c = leaf(&rng, "1111", true);
  auto else_x = leaf(&rng, "1111");
  std::vector<uint64_t> ess;
  {
    // Constant condition, non-constant selected branch: forced into it.
    BitVectorIte n(&rng, 4, ct.get(), then_x.get(), else_x.get());
    auto [pos, forced, computed] = n.select_path(bv("1111"), ess, true, 1000);
    EXPECT_EQ(pos, 1u);
    EXPECT_TRUE(forced);
    EXPECT_FALSE(computed);
  }
  {
    // Condition and selected branch constant: the other branch, not forced.
    BitVectorIte n(&rng, 4, ct.get(), then_c.get(), else_x.get());
    for (bool sel : {true, false}) {
      auto [pos, forced, computed] = n.select_path(bv("1111"), ess, sel, 1000);
      EXPECT_EQ(pos, 2u);
      EXPECT_FALSE(forced);
      EXPECT_EQ(computed, sel);
    }
  }
  {
    // The else branch is constant and not selected: the candidates are the
    // condition and the then branch. For 1111 neither is essential (the
    // condition can select the else branch, the then branch can take the
    // value); 0110 only the then branch can give.
    BitVectorIte n(&rng, 4, cx.get(), then_x.get(), else_c.get());
    std::vector<uint64_t> in;
    EXPECT_EQ(n.select_path_non_const(in), Node<BitVector>::s_many);
    EXPECT_EQ(in, std::vector<uint64_t>({0, 1}));
    uint64_t count[3] = {0, 0, 0};
    for (int i = 0; i < 200; ++i) {
      auto [pos, forced, computed] = n.select_path(bv("1111"), ess, true, 1000);
      count[pos]++;
      EXPECT_FALSE(forced);
      EXPECT_TRUE(computed);
      EXPECT_TRUE(ess.empty());
    }
    EXPECT_GT(count[0], 50u);
    EXPECT_GT(count[1], 50u);
    EXPECT_EQ(count[2], 0u);
    for (int i = 0; i < 50; ++i) {
      auto [pos, forced, computed] = n.select_path(bv("0110"), ess, true, 1000);
      EXPECT_EQ(pos, 1u);
      EXPECT_TRUE(computed);
      EXPECT_EQ(ess, std::vector<uint64_t>({1}));
    }
  }
}

}  // namespace vexa::ls
