/*
 * Feeds bit-vector elimination rules with operand shapes for the RuleSoundness suite, then pins
 * down the exact form of selected results. The builders binary, unary and indexed turn a rule and
 * its node kind into a row holding a generator; s_rows collects these rows and the suite
 * instantiation takes them as parameters. The BvElimResults fixture works on concrete nodes
 * instead: it rewrites them at level 0 and compares the outcome with an expected node, a
 * statistics count or a bound on the number of shared nodes.
 */
#include <gtest/gtest.h>

#include <unordered_map>
#include <utility>
#include <vector>

#include "bv/bitvector.h"
#include "rewrite/rewrite_soundness.h"
#include "rewrite/rule_test.h"

namespace vexa::test {

namespace {

using node::Kind;
using RK = RewriteRuleKind;

/** Operand pairs: both orders, a repeated operand, values that division
 * and overflow care about, and compound operands. */
std::vector<std::pair<Node, Node>> operand_pairs(ShapeContext &c) {
  // Entries 2 to 4 are indexed below, so bv_operands() must return at least five operands.
  std::vector<Node> ops = c.bv_operands();
  Node zero = c.bv(0);
  Node one = c.bv(1);
  Node ones = c.ones();
  Node min = c.min_signed();
  // The pair min, ones is the signed division overflow: at width 8 it is -128 / -1, and 128 does
  // not fit. The pairs with zero on the right cover division by zero.
  return {{c.x, c.y},    {c.y, c.x},    {c.x, c.x},    {c.x, ops[2]},
          {ops[2], c.x}, {ops[3], c.y}, {c.y, ops[4]}, {ops[4], ops[3]},
          {c.x, zero},   {zero, c.y},   {min, ones},   {c.x, ones},
          {min, c.y},    {one, c.x},    {ones, ones}};
}

RuleRow binary(RK rule, Kind kind) {
  // The lambda captures kind by value because it is stored in the row and runs after this function
  // has returned.
  return {rule, [kind](ShapeContext &c) {
            std::vector<Node> res;
            for (auto &[a, b] : operand_pairs(c)) {
              res.push_back(c.raw(kind, {a, b}));
            }
            return res;
          }};
}

RuleRow unary(RK rule, Kind kind) {
  return {rule, [kind](ShapeContext &c) {
            std::vector<Node> res;
            for (const Node &a : c.bv_operands()) {
              res.push_back(c.raw(kind, {a}));
            }
            // The minimum signed value is there because its negation overflows; zero and all ones
            // are the extremes for the reductions and for wrap-around in increment and decrement.
            for (const Node &v : {c.bv(0), c.ones(), c.min_signed()}) {
              res.push_back(c.raw(kind, {v}));
            }
            return res;
          }};
}

/** Indexed operators over the operands, with indices around the width. */
RuleRow indexed(RK rule, Kind kind, bool rotation) {
  return {rule, [kind, rotation](ShapeContext &c) {
            // Small indices suit the extensions and repeat, whose result grows with the index. At
            // small widths some rotation indices added below coincide with these, which merely
            // repeats a node.
            std::vector<uint64_t> idx{0, 1, 2, 3};
            if (rotation) {
              // A rotation keeps the operand's width, so even the largest 64-bit index is usable
              // here and exercises the reduction modulo the width.
              for (uint64_t i : {c.width - 1, c.width, c.width + 1,
                                 uint64_t{11}, ~uint64_t{0}}) {
                idx.push_back(i);
              }
            }
            std::vector<Node> res;
            for (uint64_t n : idx) {
              // Zero copies would give a bit-vector of width 0, and results wider than 256 bits
              // are left out: width 128 keeps n = 2 but skips n = 3.
              if (kind == Kind::BV_REPEAT && (n == 0 || c.width * n > 256)) {
                continue;
              }
              for (const Node &a : c.bv_operands()) {
                res.push_back(c.raw(kind, {a}, {n}));
              }
            }
            return res;
          }};
}

// A row must name the kind that its rule eliminates, and the builder must match that kind's arity
// and whether it takes an index.
const RuleRow s_rows[] = {
    unary(RK::BV_DEC_ELIM, Kind::BV_DEC),
    unary(RK::BV_INC_ELIM, Kind::BV_INC),
    binary(RK::BV_NAND_ELIM, Kind::BV_NAND),
    unary(RK::BV_NEG_ELIM, Kind::BV_NEG),
    binary(RK::BV_NOR_ELIM, Kind::BV_NOR),
    binary(RK::BV_OR_ELIM, Kind::BV_OR),
    unary(RK::BV_REDAND_ELIM, Kind::BV_REDAND),
    unary(RK::BV_REDOR_ELIM, Kind::BV_REDOR),
    unary(RK::BV_REDXOR_ELIM, Kind::BV_REDXOR),
    indexed(RK::BV_REPEAT_ELIM, Kind::BV_REPEAT, false),
    binary(RK::BV_ROL_ELIM, Kind::BV_ROL),
    indexed(RK::BV_ROLI_ELIM, Kind::BV_ROLI, true),
    binary(RK::BV_ROR_ELIM, Kind::BV_ROR),
    indexed(RK::BV_RORI_ELIM, Kind::BV_RORI, true),
    unary(RK::BV_NEGO_ELIM, Kind::BV_NEGO),
    binary(RK::BV_SADDO_ELIM, Kind::BV_SADDO),
    binary(RK::BV_SDIV_ELIM, Kind::BV_SDIV),
    binary(RK::BV_SDIVO_ELIM, Kind::BV_SDIVO),
    binary(RK::BV_SGE_ELIM, Kind::BV_SGE),
    binary(RK::BV_SGT_ELIM, Kind::BV_SGT),
    indexed(RK::BV_SIGN_EXTEND_ELIM, Kind::BV_SIGN_EXTEND, false),
    binary(RK::BV_SLE_ELIM, Kind::BV_SLE),
    binary(RK::BV_SMOD_ELIM, Kind::BV_SMOD),
    binary(RK::BV_SMULO_ELIM, Kind::BV_SMULO),
    binary(RK::BV_SREM_ELIM, Kind::BV_SREM),
    binary(RK::BV_SSUBO_ELIM, Kind::BV_SSUBO),
    binary(RK::BV_SUB_ELIM, Kind::BV_SUB),
    binary(RK::BV_UADDO_ELIM, Kind::BV_UADDO),
    binary(RK::BV_UGE_ELIM, Kind::BV_UGE),
    binary(RK::BV_UGT_ELIM, Kind::BV_UGT),
    binary(RK::BV_ULE_ELIM, Kind::BV_ULE),
    binary(RK::BV_UMULO_ELIM, Kind::BV_UMULO),
    binary(RK::BV_USUBO_ELIM, Kind::BV_USUBO),
    binary(RK::BV_XNOR_ELIM, Kind::BV_XNOR),
    indexed(RK::BV_ZERO_EXTEND_ELIM, Kind::BV_ZERO_EXTEND, false),
    binary(RK::BV_COMP_ELIM, Kind::BV_COMP),
};

INSTANTIATE_TEST_SUITE_P(BvElim,
                         RuleSoundness,
                         ::testing::ValuesIn(s_rows),
                         rule_row_name);

/* --- Shapes of the results ----------------------------------------------- */

class BvElimResults : public RuleTest {
 protected:
  BvElimResults() {
    a = var(8, "a");
    b = var(8, "b");
  }
  Node l0(const Node &n) { return rw(n, 0); }

  Node a, b;
};

TEST_F(BvElimResults, AtLevelZero) {
  // Width 1 has its own corner cases: the bit 1 is both the minimum signed value and -1, so
  // negation overflows exactly for 1 and signed division exactly for 1 / 1. Any rotation is the
  // identity, and 1 * 1 still fits.
  Node x1 = nm().mk_const(nm().mk_bv_type(1), "x1");
  Node y1 = nm().mk_const(nm().mk_bv_type(1), "y1");
  Node b1 = val(1, 1), b0 = val(1, 0);
  // Indexed rotations show the modulo step: rotating 8 bits left by 11 is rotating by 11 mod 8 =
  // 3, so bits 4 to 0 move to the top and bits 7 to 5 wrap to the bottom.
  struct Case {
    Node input;
    Node expected;
  } cases[] = {
      // The inversion of the eliminated bvor drops its top negation.
      {mk(Kind::BV_NOR, {a, b}), mk(Kind::BV_AND, {bvnot(a), bvnot(b)})},
      // The inversion of an operand that is a bvnot takes its child.
      {mk(Kind::BV_OR, {bvnot(a), b}), bvnot(mk(Kind::BV_AND, {a, bvnot(b)}))},
      {mk(Kind::BV_REDOR, {a}),
       bvnot(mk(Kind::ITE, {mk(Kind::EQUAL, {a, val(8, 0)}), b1, b0}))},
      {mk(Kind::BV_SGT, {a, b}), mk(Kind::BV_SLT, {b, a})},
      {mk(Kind::BV_SGE, {a, b}), mk(Kind::NOT, {mk(Kind::BV_SLT, {a, b})})},
      {mk(Kind::BV_ROL, {x1, y1}), x1},
      {mk(Kind::BV_ROR, {x1, y1}), x1},
      {mk(Kind::BV_ZERO_EXTEND, {a}, {0}), a},
      {mk(Kind::BV_REPEAT, {a}, {1}), a},
      {mk(Kind::BV_REPEAT, {a}, {3}),
       mk(Kind::BV_CONCAT, {mk(Kind::BV_CONCAT, {a, a}), a})},
      {mk(Kind::BV_NEGO, {x1}), mk(Kind::EQUAL, {x1, b1})},
      {mk(Kind::BV_SDIVO, {x1, y1}),
       mk(Kind::AND, {mk(Kind::EQUAL, {x1, b1}), mk(Kind::EQUAL, {y1, b1})})},
      {mk(Kind::BV_ROLI, {a}, {11}),
       mk(Kind::BV_CONCAT, {extract(a, 4, 0), extract(a, 7, 5)})},
      {mk(Kind::BV_RORI, {a}, {3}),
       mk(Kind::BV_CONCAT, {extract(a, 2, 0), extract(a, 7, 3)})},
      {mk(Kind::BV_ROLI, {a}, {8}), a},
      {mk(Kind::BV_RORI, {a}, {16}), a},
      {mk(Kind::BV_ROLI, {x1}, {3}), x1},
      {mk(Kind::BV_SIGN_EXTEND, {a}, {0}), a},
      {mk(Kind::BV_REDXOR, {x1}), extract(x1, 0, 0)},
      {mk(Kind::BV_SIGN_EXTEND, {a}, {3}),
       mk(Kind::BV_CONCAT,
          {mk(Kind::ITE,
              {mk(Kind::EQUAL, {extract(a, 7, 7), b1}), val(3, 7), val(3, 0)}),
           a})},
      {mk(Kind::BV_UMULO, {x1, y1}), nm().mk_value(false)},
  };
  for (const Case &c : cases) {
    // The comparison is between nodes, so an equivalent result of a different shape fails too.
    EXPECT_EQ(l0(c.input), c.expected) << c.input;
  }
  // Rotation by a term reduces the amount modulo the width.
  Node rol = l0(mk(Kind::BV_ROL, {a, b}));
  ASSERT_EQ(rol.kind(), Kind::BV_NOT);  // the core form of bvor
  // With bvor as not(and(not s, not t)), the three steps go through the and and the first inverted
  // operand to the left shift. The asserts stop the test before children of an unexpected kind are
  // read.
  Node shl = rol[0][0][0];
  ASSERT_EQ(shl.kind(), Kind::BV_SHL);
  EXPECT_EQ(shl[1], mk(Kind::BV_UREM, {b, val(8, 8)}));
}

TEST_F(BvElimResults, IdentitiesCountAsApplied) {
  // The name given here is part of the statistics keys below. Both inputs rewrite to their own
  // operand, yet each must still be counted once.
  Rewriter fresh(d_env.env(), 0, "count");
  fresh.rewrite(mk(Kind::BV_ROLI, {a}, {8}));
  fresh.rewrite(mk(Kind::BV_SIGN_EXTEND, {b}, {0}));
  auto s = d_env.env().statistics().get();
  EXPECT_EQ(s["rewriter::(count)::rewrite::BV_ROLI_ELIM"], "1");
  EXPECT_EQ(s["rewriter::(count)::rewrite::BV_SIGN_EXTEND_ELIM"], "1");
}

TEST_F(BvElimResults, XorReductionChainsFromBitZero) {
  Node x4 = nm().mk_const(nm().mk_bv_type(4), "x4");
  Node r = l0(mk(Kind::BV_REDXOR, {x4}));
  // The expected chain nests to the left: ((x[0] ^ x[1]) ^ x[2]) ^ x[3]. Another nesting or bit
  // order would be a different node.
  Node e = extract(x4, 0, 0);
  for (uint64_t i = 1; i < 4; ++i) {
    e = mk(Kind::BV_XOR, {e, extract(x4, i, i)});
  }
  EXPECT_EQ(r, e);
}

TEST_F(BvElimResults, RepeatSharesItsCopies) {
  Node x2 = nm().mk_const(nm().mk_bv_type(2), "x2");
  // The bits of the result, read through the concats: every leaf must be
  // x2 and the copies must add up to n.
  auto count_copies = [&](const Node &root) {
    // Memoizes the copies under each distinct node, so shared subterms are counted once and a
    // result with a million copies takes few steps.
    std::unordered_map<Node, uint64_t> copies;
    std::vector<Node> visit{root};
    while (!visit.empty()) {
      Node cur = visit.back();
      // A shared child can be pushed more than once before it is counted; later occurrences are
      // just dropped.
      if (copies.count(cur)) {
        visit.pop_back();
        continue;
      }
      if (cur == x2) {
        copies[cur] = 1;
        visit.pop_back();
        continue;
      }
      EXPECT_EQ(cur.kind(), Kind::BV_CONCAT) << cur;
      if (cur.kind() != Kind::BV_CONCAT) {
        // EXPECT_EQ does not leave the lambda, so this return prevents descending into a
        // non-concat. Zero copies then also fails the caller's check, as n is at least 1.
        return std::pair<uint64_t, size_t>{0, 0};
      }
      auto l = copies.find(cur[0]), r = copies.find(cur[1]);
      if (l != copies.end() && r != copies.end()) {
        // The sum is evaluated before copies[cur] inserts, as C++17 orders assignments; a rehash
        // on insertion would invalidate l and r.
        copies[cur] = l->second + r->second;
        visit.pop_back();
      } else {
        // The concat stays on the stack beneath its children and is summed when it surfaces again.
        visit.push_back(cur[0]);
        visit.push_back(cur[1]);
      }
    }
    return std::pair<uint64_t, size_t>{copies[root], copies.size()};
  };
  // Rounds down: 13 goes through 6 and 3 to 1, giving 3. Both 0 and 1 give 0.
  auto log2 = [](uint64_t n) {
    uint64_t k = 0;
    for (; n > 1; n >>= 1) {
      ++k;
    }
    return k;
  };
  // Mixes powers of two, which need doublings only, with values having further set bits. The last
  // is 2^31 - 1, with all 31 bits set, and its result width of 2n bits stays just below 2^32.
  for (uint64_t n :
       {uint64_t{1}, uint64_t{2}, uint64_t{5}, uint64_t{8}, uint64_t{13},
        uint64_t{64}, uint64_t{1000003}, uint64_t{4294967295} / 2}) {
    Node r = l0(mk(Kind::BV_REPEAT, {x2}, {n}));
    EXPECT_EQ(r.type().bv_size(), 2 * n);
    // The second number counts distinct nodes, x2 included. For n = 13 (binary 1101), three
    // doublings, two further concats and x2 make 6, within the bound of 2 * 3 + 2 = 8.
    auto [copies, nodes] = count_copies(r);
    EXPECT_EQ(copies, n);
    // One doubling per bit of n and one concat per further set bit.
    EXPECT_LE(nodes, 2 * log2(n) + 2) << n;
  }
}

}  // namespace

}  // namespace vexa::test
