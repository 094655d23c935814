/*
 * Checks that the rules which fold a bit-vector node over values give the right value and leave
 * nodes with other children alone. One table drives the work: nodes_over turns a row and two
 * operands into nodes, and the parameterized tests hand these straight to the rule's function and
 * compare the outcome with an equivalence checker. The same table also yields rows for the shared
 * soundness suite. A last group pins down results worked out by hand and shows how plain rewriting
 * and evaluation differ by level.
 */
#include <gtest/gtest.h>

#include <random>

#include "bv/bitvector.h"
#include "rewrite/rewrite_soundness.h"
#include "rewrite/rule_test.h"

namespace vexa::test {

namespace {

using node::Kind;
using RK = RewriteRuleKind;

/** One folding rule: the node kind it folds and how its nodes look. */
struct EvalRule {
  RK rule;
  Kind kind;
  /** 1 or 2 children of the operand width. */
  size_t arity;
  /** 0: no index; 1: one index (amount, count); 2: extract. */
  size_t num_indices;
};

// A row here puts a rule into both suites, since the parameterized tests and eval_rows read this
// table. Arity and index count must match the kind, because nodes_over passes just that many
// operands and indices to mk_node. A second row for the same rule would give two tests one name,
// which GoogleTest rejects.
const EvalRule s_eval_rules[] = {
    {RK::BV_ADD_EVAL, Kind::BV_ADD, 2, 0},
    {RK::BV_AND_EVAL, Kind::BV_AND, 2, 0},
    {RK::BV_ASHR_EVAL, Kind::BV_ASHR, 2, 0},
    {RK::BV_COMP_EVAL, Kind::BV_COMP, 2, 0},
    {RK::BV_CONCAT_EVAL, Kind::BV_CONCAT, 2, 0},
    {RK::BV_DEC_EVAL, Kind::BV_DEC, 1, 0},
    {RK::BV_EXTRACT_EVAL, Kind::BV_EXTRACT, 1, 2},
    {RK::BV_INC_EVAL, Kind::BV_INC, 1, 0},
    {RK::BV_MUL_EVAL, Kind::BV_MUL, 2, 0},
    {RK::BV_NAND_EVAL, Kind::BV_NAND, 2, 0},
    {RK::BV_NEGO_EVAL, Kind::BV_NEGO, 1, 0},
    {RK::BV_NEG_EVAL, Kind::BV_NEG, 1, 0},
    {RK::BV_NOR_EVAL, Kind::BV_NOR, 2, 0},
    {RK::BV_NOT_EVAL, Kind::BV_NOT, 1, 0},
    {RK::BV_OR_EVAL, Kind::BV_OR, 2, 0},
    {RK::BV_REDAND_EVAL, Kind::BV_REDAND, 1, 0},
    {RK::BV_REDOR_EVAL, Kind::BV_REDOR, 1, 0},
    {RK::BV_REDXOR_EVAL, Kind::BV_REDXOR, 1, 0},
    {RK::BV_REPEAT_EVAL, Kind::BV_REPEAT, 1, 1},
    {RK::BV_ROLI_EVAL, Kind::BV_ROLI, 1, 1},
    {RK::BV_ROL_EVAL, Kind::BV_ROL, 2, 0},
    {RK::BV_RORI_EVAL, Kind::BV_RORI, 1, 1},
    {RK::BV_ROR_EVAL, Kind::BV_ROR, 2, 0},
    {RK::BV_SADDO_EVAL, Kind::BV_SADDO, 2, 0},
    {RK::BV_SDIVO_EVAL, Kind::BV_SDIVO, 2, 0},
    {RK::BV_SDIV_EVAL, Kind::BV_SDIV, 2, 0},
    {RK::BV_SGE_EVAL, Kind::BV_SGE, 2, 0},
    {RK::BV_SGT_EVAL, Kind::BV_SGT, 2, 0},
    {RK::BV_SHL_EVAL, Kind::BV_SHL, 2, 0},
    {RK::BV_SHR_EVAL, Kind::BV_SHR, 2, 0},
    {RK::BV_SIGN_EXTEND_EVAL, Kind::BV_SIGN_EXTEND, 1, 1},
    {RK::BV_SLE_EVAL, Kind::BV_SLE, 2, 0},
    {RK::BV_SLT_EVAL, Kind::BV_SLT, 2, 0},
    {RK::BV_SMOD_EVAL, Kind::BV_SMOD, 2, 0},
    {RK::BV_SMULO_EVAL, Kind::BV_SMULO, 2, 0},
    {RK::BV_SREM_EVAL, Kind::BV_SREM, 2, 0},
    {RK::BV_SSUBO_EVAL, Kind::BV_SSUBO, 2, 0},
    {RK::BV_SUB_EVAL, Kind::BV_SUB, 2, 0},
    {RK::BV_UADDO_EVAL, Kind::BV_UADDO, 2, 0},
    {RK::BV_UDIV_EVAL, Kind::BV_UDIV, 2, 0},
    {RK::BV_UGE_EVAL, Kind::BV_UGE, 2, 0},
    {RK::BV_UGT_EVAL, Kind::BV_UGT, 2, 0},
    {RK::BV_ULE_EVAL, Kind::BV_ULE, 2, 0},
    {RK::BV_ULT_EVAL, Kind::BV_ULT, 2, 0},
    {RK::BV_UMULO_EVAL, Kind::BV_UMULO, 2, 0},
    {RK::BV_UREM_EVAL, Kind::BV_UREM, 2, 0},
    {RK::BV_USUBO_EVAL, Kind::BV_USUBO, 2, 0},
    {RK::BV_XNOR_EVAL, Kind::BV_XNOR, 2, 0},
    {RK::BV_XOR_EVAL, Kind::BV_XOR, 2, 0},
    {RK::BV_ZERO_EXTEND_EVAL, Kind::BV_ZERO_EXTEND, 1, 1},
};

/** The index lists to try on an operand of width w. */
std::vector<std::vector<uint64_t>> index_lists(const EvalRule &r, uint64_t w) {
  std::vector<std::vector<uint64_t>> res;
  switch (r.num_indices) {
    case 0:
      // One empty list, not an empty result: nodes_over builds a node per list, so returning
      // nothing here would leave the rules without indices untested.
      res.push_back({});
      break;
    case 2:
      // Trying each range takes w * (w + 1) / 2 nodes, 10 at width 4 but 8256 at width 128, so
      // larger widths get four ranges. For w = 8 these are [7:0], [7:7], [0:0] and [4:1].
      if (w > 4) {
        // The ends and one inner range.
        return {{w - 1, 0}, {w - 1, w - 1}, {0, 0}, {w / 2, 1}};
      }
      for (uint64_t u = 0; u < w; ++u) {
        for (uint64_t l = 0; l <= u; ++l) {
          res.push_back({u, l});
        }
      }
      break;
    default:
      if (r.kind == Kind::BV_REPEAT) {
        for (uint64_t n : {1, 2, 3}) {
          res.push_back({n});
        }
      } else if (r.kind == Kind::BV_ROLI || r.kind == Kind::BV_RORI) {
        // Amounts around the width show whether the rule reduces them modulo w: at w = 3, rotating
        // by 3 must give the operand back and rotating by 4 the same as by 1. At w = 1 some
        // amounts repeat, which only costs time.
        for (uint64_t n :
             {uint64_t{0}, uint64_t{1}, w - 1, w, w + 1, ~uint64_t{0}}) {
          res.push_back({n});
        }
      } else {
        for (uint64_t n : {0, 1, 3}) {
          res.push_back({n});
        }
      }
      break;
  }
  return res;
}

/** Every node of the rule's kind over the given operand values. */
std::vector<Node> nodes_over(NodeManager &nm,
                             const EvalRule &r,
                             uint64_t w,
                             const Node &a,
                             const Node &b) {
  std::vector<Node> res;
  for (const std::vector<uint64_t> &idx : index_lists(r, w)) {
    if (r.arity == 1) {
      res.push_back(nm.mk_node(r.kind, {a}, idx));
    } else if (r.kind == Kind::BV_CONCAT) {
      res.push_back(nm.mk_node(r.kind, {a, b}));
    } else {
      res.push_back(nm.mk_node(r.kind, {a, b}, idx));
    }
  }
  return res;
}

class BvEvalRules : public ::testing::TestWithParam<EvalRule> {
 protected:
  /** Applies the rule to `n`, which must fold into a value equal to what
   * the test's evaluator gives. */
  ::testing::AssertionResult folds(const Node &n) {
    // Calling the rule's function directly bypasses the rewriter's own choice of rules, so a fold
    // that another rule would have made first does not hide a failure of this one.
    Node res = rule_function(GetParam().rule)(d_env.rewriter(1), n);
    // This check has to come first: a node returned unchanged is equivalent to itself and would
    // pass the comparison below.
    if (!res.is_value()) {
      return ::testing::AssertionFailure() << n << " not folded: " << res;
    }
    return d_checker.equivalent(n, res);
  }

  RewriteTestEnv d_env;
  EquivalenceChecker d_checker;
};

// Every pair of values at widths 1 to 4.
TEST_P(BvEvalRules, ExhaustiveAtSmallWidths) {
  const EvalRule &r = GetParam();
  NodeManager &nm = d_env.nm();
  for (uint64_t w = 1; w <= 4; ++w) {
    for (uint64_t a = 0; a < (uint64_t{1} << w); ++a) {
      for (uint64_t b = 0; b < (uint64_t{1} << w); ++b) {
        // A unary node does not use b, so b = 0 covers it and further rounds would repeat the same
        // nodes.
        if (r.arity == 1 && b > 0) {
          break;
        }
        Node va = nm.mk_value(BitVector::from_ui(w, a));
        // A concatenation also takes an operand of another width.
        uint64_t wb = r.kind == Kind::BV_CONCAT ? 5 - w : w;
        // A concatenation pairs widths 1 to 4 with 4 to 1, so its result has 5 bits. The mask
        // keeps b within wb bits: at w = 4 the partner has one bit, and b = 6 becomes 0. For other
        // kinds wb equals w and the mask changes nothing.
        Node vb = nm.mk_value(BitVector::from_ui(wb, b & ((1u << wb) - 1)));
        for (const Node &n : nodes_over(nm, r, w, va, vb)) {
          ASSERT_TRUE(folds(n));
        }
      }
    }
  }
}

// Biased samples at larger widths, against the test's evaluator (above 64
// bits that is the value class itself).
TEST_P(BvEvalRules, SampledAtLargeWidths) {
  const EvalRule &r = GetParam();
  NodeManager &nm = d_env.nm();
  // The rule's own number is the seed, so a failing sample comes back on the next run.
  std::mt19937_64 rng(static_cast<uint64_t>(r.rule));
  for (uint64_t w : {8, 16, 33, 64, 65, 128}) {
    auto sample = [&]() {
      // Random bits would hardly ever hit the corner values at the larger widths, so four of the
      // six draws pick a special value and the other two fall through to random bits.
      switch (rng() % 6) {
        case 0:
          return BitVector::mk_zero(w);
        case 1:
          return BitVector::mk_ones(w);
        case 2:
          return BitVector::mk_min_signed(w);
        case 3:
          // Small values up to w + 1 serve as shift and rotation amounts on both sides of the
          // width: at w = 8 they run from 0 to 9, where 8 and 9 shift out the whole operand.
          return BitVector::from_ui(w, rng() % (w + 2));
        default: {
          BitVector v = BitVector::mk_zero(w);
          for (uint64_t i = 0; i < w; ++i) {
            v.set_bit(i, rng() & 1);
          }
          return v;
        }
      }
    };
    for (int i = 0; i < 12; ++i) {
      Node va = nm.mk_value(sample());
      Node vb = nm.mk_value(sample());
      for (const Node &n : nodes_over(nm, r, w, va, vb)) {
        ASSERT_TRUE(folds(n));
      }
    }
  }
}

// A node with a non-value child is left alone, whichever child it is.
TEST_P(BvEvalRules, NeedsValueChildren) {
  const EvalRule &r = GetParam();
  NodeManager &nm = d_env.nm();
  Node x = nm.mk_const(nm.mk_bv_type(8), "x");
  Node v = nm.mk_value(BitVector::from_ui(8, 5));
  RuleFunction apply = rule_function(r.rule);
  std::vector<Node> nodes = nodes_over(nm, r, 8, x, v);
  // A unary kind must not get the swapped call. nodes_over would drop x and build a node over the
  // value v, which the rule rightly folds, and the check below would fail.
  if (r.arity == 2) {
    std::vector<Node> more = nodes_over(nm, r, 8, v, x);
    nodes.insert(nodes.end(), more.begin(), more.end());
  }
  for (const Node &n : nodes) {
    EXPECT_EQ(apply(d_env.rewriter(2), n), n);
  }
}

INSTANTIATE_TEST_SUITE_P(Rules,
                         BvEvalRules,
                         ::testing::ValuesIn(s_eval_rules),
                         [](const ::testing::TestParamInfo<EvalRule> &info) {
                           return rule_name(info.param.rule);
                         });

/* --- Soundness rows ------------------------------------------------------ */

// The folding rules within the whole rewriter, over values and mixed
// operands.
RuleRow eval_row(const EvalRule &r) {
  return {r.rule, [r](ShapeContext &c) {
            std::vector<Node> vals{c.bv(0), c.bv(1), c.ones(), c.min_signed(),
                                   c.bv(5)};
            std::vector<Node> res;
            for (const Node &a : vals) {
              for (const Node &b : vals) {
                for (const Node &n : nodes_over(c.nm, r, c.width, a, b)) {
                  res.push_back(n);
                }
              }
            }
            // One operand is now unknown, so for a binary kind the folding rule cannot apply.
            // Having x first here and y second below tries the unknown in both positions.
            for (const Node &n : nodes_over(c.nm, r, c.width, c.x, c.bv(3))) {
              res.push_back(n);
            }
            for (const Node &n : nodes_over(c.nm, r, c.width, c.bv(3), c.y)) {
              res.push_back(n);
            }
            return res;
          }};
}

std::vector<RuleRow> eval_rows() {
  std::vector<RuleRow> rows;
  for (const EvalRule &r : s_eval_rules) {
    rows.push_back(eval_row(r));
  }
  // Added by hand because this rule takes a value and an arbitrary one-bit term, a form that
  // EvalRule does not describe.
  rows.push_back({RK::BV_COMP_BV1_CONST, [](ShapeContext &c) {
                    Node b1 = c.bv(1, 1), b0 = c.bv(0, 1);
                    Node p = c.nm.mk_const(c.nm.mk_bv_type(1), "p1");
                    Node q = c.operand(Kind::BV_NOT, {p});
                    std::vector<Node> res;
                    for (const Node &v : {b1, b0}) {
                      for (const Node &o : {p, q, b1, b0}) {
                        res.push_back(c.raw(Kind::BV_COMP, {v, o}));
                        res.push_back(c.raw(Kind::BV_COMP, {o, v}));
                      }
                    }
                    // Wider operands are not the rule's.
                    res.push_back(c.raw(Kind::BV_COMP, {c.x, c.bv(1)}));
                    return res;
                  }});
  return rows;
}

INSTANTIATE_TEST_SUITE_P(BvEval,
                         RuleSoundness,
                         ::testing::ValuesIn(eval_rows()),
                         rule_row_name);

/* --- Results ------------------------------------------------------------- */

class BvEvalResults : public RuleTest {
 protected:
  BvEvalResults() : RuleTest(1) {}

  // Looks a counter up by name. The map is kept in a local because find and end must be asked of
  // the same object for the comparison to mean anything.
  std::string stat(const std::string &name) {
    auto s = d_env.env().statistics().get();
    auto it = s.find(name);
    return it == s.end() ? "" : it->second;
  }
};

TEST_F(BvEvalResults, Values) {
  Node t = nm().mk_value(true), f = nm().mk_value(false);
  Node c = val(8, 0x3c);
  // The expected values are worked out by hand, independent of the checker. Read as signed, 0x80
  // is -128 and so below 1, while unsigned 128 is not. Dividing -128 by -1 gives 128, which does
  // not fit 8 signed bits, hence the overflow. Division by zero gives all ones, and the remainder
  // gives the dividend back. Rotating 0x81 left by 9 is rotating by 1, which gives 0x03. Sign
  // extension copies the top bit of 0x9, giving 0xf9.
  struct Case {
    RK rule;
    Node in;
    Node out;
  } cases[] = {
      // bvcomp gives a bit-vector of width 1, not a Boolean.
      {RK::BV_COMP_EVAL, mk(Kind::BV_COMP, {val(8, 0x0f), val(8, 0x0f)}),
       val(1, 1)},
      {RK::BV_COMP_EVAL, mk(Kind::BV_COMP, {val(8, 0x0f), val(8, 0x0e)}),
       val(1, 0)},
      {RK::BV_EXTRACT_EVAL, mk(Kind::BV_EXTRACT, {val(8, 0xab)}, {7, 4}),
       val(4, 0xa)},
      {RK::BV_CONCAT_EVAL, mk(Kind::BV_CONCAT, {val(4, 0xa), val(4, 0xb)}),
       val(8, 0xab)},
      {RK::BV_SLT_EVAL, mk(Kind::BV_SLT, {val(8, 0x80), val(8, 0x01)}), t},
      {RK::BV_ULT_EVAL, mk(Kind::BV_ULT, {val(8, 0x80), val(8, 0x01)}), f},
      {RK::BV_SGE_EVAL, mk(Kind::BV_SGE, {c, c}), t},
      {RK::BV_UGE_EVAL, mk(Kind::BV_UGE, {c, c}), t},
      {RK::BV_SGT_EVAL, mk(Kind::BV_SGT, {c, c}), f},
      {RK::BV_UGT_EVAL, mk(Kind::BV_UGT, {c, c}), f},
      {RK::BV_SLE_EVAL, mk(Kind::BV_SLE, {val(8, 0xff), val(8, 0x00)}), t},
      {RK::BV_ULE_EVAL, mk(Kind::BV_ULE, {val(8, 0xff), val(8, 0x00)}), f},
      {RK::BV_NEGO_EVAL, mk(Kind::BV_NEGO, {val(8, 0x80)}), t},
      {RK::BV_NEGO_EVAL, mk(Kind::BV_NEGO, {val(8, 0x7f)}), f},
      {RK::BV_SDIVO_EVAL, mk(Kind::BV_SDIVO, {val(8, 0x80), val(8, 0xff)}), t},
      {RK::BV_UDIV_EVAL, mk(Kind::BV_UDIV, {c, val(8, 0)}), val(8, 0xff)},
      {RK::BV_UREM_EVAL, mk(Kind::BV_UREM, {c, val(8, 0)}), c},
      {RK::BV_REDXOR_EVAL, mk(Kind::BV_REDXOR, {val(8, 0x07)}), val(1, 1)},
      {RK::BV_REPEAT_EVAL, mk(Kind::BV_REPEAT, {val(4, 0x9)}, {3}),
       val(12, 0x999)},
      {RK::BV_ROLI_EVAL, mk(Kind::BV_ROLI, {val(8, 0x81)}, {9}), val(8, 0x03)},
      {RK::BV_RORI_EVAL, mk(Kind::BV_RORI, {val(8, 0x81)}, {1}), val(8, 0xc0)},
      {RK::BV_SIGN_EXTEND_EVAL, mk(Kind::BV_SIGN_EXTEND, {val(4, 0x9)}, {4}),
       val(8, 0xf9)},
      {RK::BV_ZERO_EXTEND_EVAL, mk(Kind::BV_ZERO_EXTEND, {val(4, 0x9)}, {4}),
       val(8, 0x09)},
  };
  for (const Case &cs : cases) {
    EXPECT_EQ(apply(cs.rule, cs.in), cs.out) << cs.in;
    // Evaluation applies the same rule at any level.
    EXPECT_EQ(d_env.rewriter(0).eval(cs.in), cs.out) << cs.in;
  }
}

TEST_F(BvEvalResults, LevelZeroRewritesButDoesNotFold) {
  Node x = nm().mk_const(nm().mk_bv_type(8), "x");
  Node sum = mk(Kind::BV_ADD, {val(8, 3), val(8, 5)});
  EXPECT_EQ(rw(sum, 0), sum);
  EXPECT_EQ(rw(sum, 1), val(8, 8));
  // Evaluation folds what is over values and keeps the rest.
  Node t = mk(Kind::BV_ADD, {mk(Kind::BV_MUL, {val(8, 2), val(8, 3)}), x});
  EXPECT_EQ(d_env.rewriter(0).eval(t), mk(Kind::BV_ADD, {val(8, 6), x}));
}

// Both ways reach -3 (0xfd), since signed division truncates toward zero, but by different rules.
// At level 1 the elimination rule takes the node and the value comes from folding what it builds;
// eval uses the folding rule itself. The counts of 1 rely on the new fixture that GoogleTest makes
// for each test.
TEST_F(BvEvalResults, DerivedOperatorsFoldOnlyByEvaluation) {
  Node sdiv = mk(Kind::BV_SDIV, {val(8, 0xf9), val(8, 0x02)});  // -7 / 2
  EXPECT_EQ(rw(sdiv, 1), val(8, 0xfd));
  EXPECT_EQ(stat("rewriter::(l1)::rewrite::BV_SDIV_ELIM"), "1");
  EXPECT_EQ(stat("rewriter::(l1)::rewrite::BV_SDIV_EVAL"), "");
  EXPECT_EQ(d_env.rewriter(0).eval(sdiv), val(8, 0xfd));
  EXPECT_EQ(stat("rewriter::(l0)::eval::BV_SDIV_EVAL"), "1");
}

// For one-bit operands, comparing with 1 gives the other operand and comparing with 0 gives its
// negation.
TEST_F(BvEvalResults, CompOfOneBitWithValue) {
  Node p = nm().mk_const(nm().mk_bv_type(1), "p");
  Node np = mk(Kind::BV_NOT, {p});
  Node b1 = val(1, 1), b0 = val(1, 0);
  Rewriter &rw = d_env.rewriter(2);
  RuleFunction apply = rule_function(RK::BV_COMP_BV1_CONST);
  EXPECT_EQ(apply(rw, mk(Kind::BV_COMP, {b1, p})), p);
  EXPECT_EQ(apply(rw, mk(Kind::BV_COMP, {p, b1})), p);
  EXPECT_EQ(apply(rw, mk(Kind::BV_COMP, {b0, p})), np);
  // Negating (bvnot p) comes back as p, not as a double negation, so the rule's result has been
  // simplified already.
  EXPECT_EQ(apply(rw, mk(Kind::BV_COMP, {np, b0})), p);
  // The first operand is taken as the value.
  EXPECT_EQ(apply(rw, mk(Kind::BV_COMP, {b1, b0})), b0);
  EXPECT_EQ(apply(rw, mk(Kind::BV_COMP, {b0, b0})), b1);
  Node q = nm().mk_const(nm().mk_bv_type(1), "q");
  Node pq = mk(Kind::BV_COMP, {p, q});
  EXPECT_EQ(apply(rw, pq), pq);
  // At width 2 the comparison still yields one bit, so replacing it with x would change the width
  // of the term.
  Node x = nm().mk_const(nm().mk_bv_type(2), "x");
  Node wide = mk(Kind::BV_COMP, {x, val(2, 1)});
  EXPECT_EQ(apply(rw, wide), wide);
}

}  // namespace

}  // namespace vexa::test
