/*
 * Tests the lemma catalogue one kind at a time, against integer arithmetic and against z3. The
 * table s_rows drives both: each row pairs a kind with its operator and the widths where it is
 * known to fail. The parameterized tests build instances over constant operands and fold them to a
 * Boolean, while the z3 test prints instances over free terms and asks for satisfiability. The
 * remaining tests fix the names and numbers of the kinds and the conditions under which value
 * forms decline.
 */
#include "abstract/lemma.h"

#include <gtest/gtest.h>

#include <sstream>

#include "bv/bitvector.h"
#include "node/evaluator.h"
#include "node/node_manager.h"
#include "solver/z3_oracle.h"

namespace vexa::abstract {
namespace {

using node::Kind;

// The z3 test uses these enumerators as indices into its array of SMT-LIB operator names, so a
// change of order here needs the same change there.
enum class Op { MUL, UDIV, UREM, ADD };

/** The value of a term over value leaves, folded by the evaluator. */
Node fold(NodeManager &nm, const Node &n) {
  // The recursion ends only at values, so every leaf of the term must be one; a free constant
  // would reach the evaluator with no operand values.
  if (n.is_value()) {
    return n;
  }
  std::vector<Node> values;
  for (const Node &c : n) {
    values.push_back(fold(nm, c));
  }
  return Evaluator::evaluate(nm, n.kind(), values, n.indices());
}

/** The operator by plain integer arithmetic, SMT-LIB semantics. */
uint64_t apply(Op op, uint64_t w, uint64_t x, uint64_t s) {
  // Needs w below 64, as a shift by the full word width is undefined. At w = 3 the mask is 7.
  uint64_t mask = (uint64_t(1) << w) - 1;
  switch (op) {
    case Op::MUL:
      // Wrapping of the 64-bit product does no harm, since the low w bits stay right: at w = 3, 5
      // * 3 = 15 is masked to 7.
      return (x * s) & mask;
    case Op::UDIV:
      // Division by zero gives all ones and the remainder by zero gives x. Neither result needs a
      // mask in the other cases, because it never exceeds x.
      return s == 0 ? mask : x / s;
    case Op::UREM:
      return s == 0 ? x : x % s;
    case Op::ADD:
      return (x + s) & mask;
  }
  return 0;
}

// Bit w stands for width w, so W1 is 2, W2 is 4, and W1 | W2 marks both widths. Bit 0 has no
// meaning, as no test uses width 0.
constexpr uint32_t W1 = 1 << 1, W2 = 1 << 2;

struct Row {
  LemmaKind kind;
  Op op;
  // The widths (bit w for width w) at which some operands violate the
  // lemma; it holds at every other width.
  uint32_t failing;
};

// Every lemma body of the catalogue, by operator.
const Row s_rows[] = {
    {LemmaKind::MUL_POW2, Op::MUL, 0},
    {LemmaKind::MUL_NEG_POW2, Op::MUL, 0},
    {LemmaKind::MUL_IC, Op::MUL, 0},
    {LemmaKind::MUL_ODD, Op::MUL, 0},
    {LemmaKind::MUL_REF1, Op::MUL, W1},
    {LemmaKind::MUL_REF3, Op::MUL, W1},
    {LemmaKind::MUL_REFN3, Op::MUL, W1},
    {LemmaKind::MUL_REFN4, Op::MUL, 0},
    {LemmaKind::MUL_REFN5, Op::MUL, W2},
    {LemmaKind::MUL_REFN6, Op::MUL, 0},
    {LemmaKind::MUL_REF14, Op::MUL, W1},
    {LemmaKind::MUL_REF15, Op::MUL, W1},
    {LemmaKind::MUL_REFN9, Op::MUL, 0},
    {LemmaKind::MUL_REF18, Op::MUL, 0},
    {LemmaKind::MUL_REFN11, Op::MUL, 0},
    {LemmaKind::MUL_REFN12, Op::MUL, 0},
    {LemmaKind::MUL_REFN13, Op::MUL, 0},
    {LemmaKind::MUL_REF13, Op::MUL, W1},
    {LemmaKind::MUL_REF12, Op::MUL, 0},
    {LemmaKind::UDIV_POW2, Op::UDIV, 0},
    {LemmaKind::UDIV_REF1, Op::UDIV, 0},
    {LemmaKind::UDIV_REF2, Op::UDIV, 0},
    {LemmaKind::UDIV_REF3, Op::UDIV, 0},
    {LemmaKind::UDIV_REF4, Op::UDIV, 0},
    {LemmaKind::UDIV_REF5, Op::UDIV, 0},
    {LemmaKind::UDIV_REF6, Op::UDIV, 0},
    {LemmaKind::UDIV_REF7, Op::UDIV, 0},
    {LemmaKind::UDIV_REF8, Op::UDIV, 0},
    {LemmaKind::UDIV_REF9, Op::UDIV, 0},
    {LemmaKind::UDIV_REF10, Op::UDIV, 0},
    {LemmaKind::UDIV_REF11, Op::UDIV, 0},
    {LemmaKind::UDIV_REF12, Op::UDIV, 0},
    {LemmaKind::UDIV_REF13, Op::UDIV, 0},
    {LemmaKind::UDIV_REF14, Op::UDIV, 0},
    {LemmaKind::UDIV_REF15, Op::UDIV, 0},
    {LemmaKind::UDIV_REF16, Op::UDIV, 0},
    {LemmaKind::UDIV_REF17, Op::UDIV, 0},
    {LemmaKind::UDIV_REF18, Op::UDIV, 0},
    {LemmaKind::UDIV_REF19, Op::UDIV, 0},
    {LemmaKind::UDIV_REF20, Op::UDIV, 0},
    {LemmaKind::UDIV_REF21, Op::UDIV, W1},
    {LemmaKind::UDIV_REF23, Op::UDIV, 0},
    {LemmaKind::UDIV_REF24, Op::UDIV, 0},
    {LemmaKind::UDIV_REF25, Op::UDIV, 0},
    {LemmaKind::UDIV_REF26, Op::UDIV, 0},
    {LemmaKind::UDIV_REF27, Op::UDIV, 0},
    {LemmaKind::UDIV_REF28, Op::UDIV, 0},
    {LemmaKind::UDIV_REF29, Op::UDIV, 0},
    {LemmaKind::UDIV_REF30, Op::UDIV, 0},
    {LemmaKind::UDIV_REF31, Op::UDIV, W1 | W2},
    {LemmaKind::UDIV_REF32, Op::UDIV, 0},
    {LemmaKind::UDIV_REF33, Op::UDIV, W1},
    {LemmaKind::UDIV_REF34, Op::UDIV, 0},
    {LemmaKind::UDIV_REF36, Op::UDIV, 0},
    {LemmaKind::UDIV_REF37, Op::UDIV, 0},
    {LemmaKind::UDIV_REF38, Op::UDIV, W2},
    {LemmaKind::UREM_POW2, Op::UREM, 0},
    {LemmaKind::UREM_REF1, Op::UREM, 0},
    {LemmaKind::UREM_REF2, Op::UREM, 0},
    {LemmaKind::UREM_REF3, Op::UREM, 0},
    {LemmaKind::UREM_REF4, Op::UREM, 0},
    {LemmaKind::UREM_REF5, Op::UREM, 0},
    {LemmaKind::UREM_REF6, Op::UREM, 0},
    {LemmaKind::UREM_REF7, Op::UREM, 0},
    {LemmaKind::UREM_REF8, Op::UREM, 0},
    {LemmaKind::UREM_REF9, Op::UREM, 0},
    {LemmaKind::UREM_REF10, Op::UREM, 0},
    {LemmaKind::UREM_REF11, Op::UREM, 0},
    {LemmaKind::UREM_REF12, Op::UREM, W1 | W2},
    {LemmaKind::UREM_REF13, Op::UREM, 0},
    {LemmaKind::UREM_REF14, Op::UREM, 0},
    {LemmaKind::ADD_ZERO, Op::ADD, 0},
    {LemmaKind::ADD_SAME, Op::ADD, 0},
    {LemmaKind::ADD_INV, Op::ADD, 0},
    {LemmaKind::ADD_OVFL1, Op::ADD, 0},
    {LemmaKind::ADD_OVFL2, Op::ADD, 0},
    {LemmaKind::ADD_OR, Op::ADD, 0},
    {LemmaKind::ADD_REF1, Op::ADD, 0},
    {LemmaKind::ADD_REF2, Op::ADD, 0},
    {LemmaKind::ADD_REF3, Op::ADD, 0},
    {LemmaKind::ADD_REF4, Op::ADD, 0},
    {LemmaKind::ADD_REF5, Op::ADD, 0},
    {LemmaKind::ADD_REF6, Op::ADD, 0},
    {LemmaKind::ADD_REF7, Op::ADD, 0},
    {LemmaKind::ADD_REF8, Op::ADD, 0},
    {LemmaKind::ADD_REF9, Op::ADD, 0},
    {LemmaKind::ADD_REF10, Op::ADD, W1 | W2},
    {LemmaKind::ADD_REF11, Op::ADD, W1},
    {LemmaKind::ADD_REF12, Op::ADD, W1 | W2},
};

// Yields an empty string for a kind that the stream operator does not name.
std::string kind_name(LemmaKind k) {
  std::stringstream ss;
  ss << k;
  return ss.str();
}

// Each row runs as a test of its own with a fresh node manager, so no terms are shared between
// kinds.
class LemmaValidity : public ::testing::TestWithParam<Row> {
 protected:
  NodeManager d_nm;
};

// At widths 1 to 6, every instance over every pair of operands evaluates to
// true, except at the failing widths, where at least one is false; a
// value-form lemma that declines counts as true.
TEST_P(LemmaValidity, ExhaustiveToWidthSix) {
  const Row &row = GetParam();
  auto lemma = make_lemma(d_nm, row.kind);
  ASSERT_NE(lemma, nullptr);
  EXPECT_EQ(lemma->kind(), row.kind);
  for (uint64_t w = 1; w <= 6; ++w) {
    uint64_t n = uint64_t(1) << w;
    bool any_false = false;
    for (uint64_t x = 0; x < n; ++x) {
      for (uint64_t s = 0; s < n; ++s) {
        uint64_t t = apply(row.op, w, x, s);
        Node vx = d_nm.mk_value(BitVector::from_ui(w, x));
        Node vs = d_nm.mk_value(BitVector::from_ui(w, s));
        Node vt = d_nm.mk_value(BitVector::from_ui(w, t));
        // The form with three arguments serves lemmas stated over terms. A null result means that
        // the kind has no such form, and then the form with six arguments is tried, with the same
        // values passed both as the values to inspect and as the terms to build from.
        Node inst = lemma->instance(vx, vs, vt);
        if (inst.is_null()) {
          inst = lemma->instance(vx, vs, vt, vx, vs, vt);
        }
        if (inst.is_null()) {
          continue;
        }
        bool holds = fold(d_nm, inst).value<bool>();
        bool fails = row.failing & (uint32_t(1) << w);
        // At a width marked as failing, single violations are tolerated and only recorded in
        // any_false.
        if (!fails) {
          ASSERT_TRUE(holds) << kind_name(row.kind) << " width " << w << " x "
                             << x << " s " << s << " t " << t;
        }
        any_false = any_false || !holds;
      }
    }
    // This keeps the table exact in the other direction: a width marked as failing without any
    // violation is an error too, so a mark cannot outlive its reason.
    if (row.failing & (uint32_t(1) << w)) {
      EXPECT_TRUE(any_false) << kind_name(row.kind) << " holds at width " << w;
    }
  }
}

// A lemma that holds of every triple rules nothing out: at widths 3 to 6,
// some triple with a wrong result falsifies every lemma.
TEST_P(LemmaValidity, RulesOutWrongResults) {
  const Row &row = GetParam();
  auto lemma = make_lemma(d_nm, row.kind);
  bool refutes = false;
  // Starts at 3 because the rows mark failures only at widths 1 and 2. Every loop condition tests
  // refutes, so the first counterexample ends all four loops; without one, width 6 alone costs 64
  // * 64 * 63 instances.
  for (uint64_t w = 3; w <= 6 && !refutes; ++w) {
    uint64_t n = uint64_t(1) << w;
    for (uint64_t x = 0; x < n && !refutes; ++x) {
      for (uint64_t s = 0; s < n && !refutes; ++s) {
        uint64_t good = apply(row.op, w, x, s);
        for (uint64_t t = 0; t < n && !refutes; ++t) {
          if (t == good) {
            continue;
          }
          Node vx = d_nm.mk_value(BitVector::from_ui(w, x));
          Node vs = d_nm.mk_value(BitVector::from_ui(w, s));
          Node vt = d_nm.mk_value(BitVector::from_ui(w, t));
          Node inst = lemma->instance(vx, vs, vt);
          if (inst.is_null()) {
            inst = lemma->instance(vx, vs, vt, vx, vs, vt);
          }
          // A lemma that declines these operands refutes nothing, so the search goes on.
          refutes = !inst.is_null() && !fold(d_nm, inst).value<bool>();
        }
      }
    }
  }
  EXPECT_TRUE(refutes) << kind_name(row.kind) << " rules out no result";
}

/** The instance of `lemma` over terms x, s and t, for the value forms with
 * operand values that the form accepts. */
Node symbolic_instance(NodeManager &nm,
                       const AbstractionLemma &lemma,
                       uint64_t w,
                       const Node &x,
                       const Node &s,
                       const Node &t) {
  Node inst = lemma.instance(x, s, t);
  if (!inst.is_null()) {
    return inst;
  }
  BitVector two = BitVector::from_ui(w, 2);
  // The value 5 takes three bits, so w must be at least 3. At that width the candidates are 2, 6
  // (the negation of 2) and 5.
  std::vector<BitVector> values{two, two.bvneg(), BitVector::from_ui(w, 5)};
  for (const BitVector &a : values) {
    // Both operands range over the candidates because some forms put their condition on the first
    // value and others on the second. The third value just repeats the first.
    for (const BitVector &b : values) {
      Node va = nm.mk_value(a), vb = nm.mk_value(b);
      inst = lemma.instance(va, vb, va, x, s, t);
      if (!inst.is_null()) {
        return inst;
      }
    }
  }
  // Null when no pair was accepted; the caller asserts that this does not happen.
  return Node();
}

// Validity by z3, independent of our own evaluator, at widths 3 to 16:
// every instance over free operands holds with t the operator's result
// (its negation is unsat), and fails for some wrong t (the negation with t
// free is sat), so that no lemma passes as a mere tautology.
TEST(LemmaZ3, ValidAndNotTrivial) {
  if (!test::Z3Oracle::available()) {
    GTEST_SKIP() << "z3 not installed";
  }
  NodeManager nm;
  for (uint64_t w = 3; w <= 16; ++w) {
    Type type = nm.mk_bv_type(w);
    // The names must match the declarations below, since the instances reach z3 as printed text.
    // Reusing them at each width is fine, because every width sends its own declarations.
    Node x = nm.mk_const(type, "x");
    Node s = nm.mk_const(type, "s");
    Node t = nm.mk_const(type, "t");
    std::string decls = "(set-logic QF_BV)\n";
    for (const char *name : {"x", "s", "t"}) {
      decls += std::string("(declare-const ") + name + " (_ BitVec " +
               std::to_string(w) + "))\n";
    }
    const char *ops[] = {"bvmul", "bvudiv", "bvurem", "bvadd"};
    std::vector<std::string> queries;
    std::vector<std::string> what;
    for (const Row &row : s_rows) {
      auto lemma = make_lemma(nm, row.kind);
      Node inst = symbolic_instance(nm, *lemma, w, x, s, t);
      ASSERT_FALSE(inst.is_null()) << kind_name(row.kind);
      std::stringstream ss;
      ss << inst;
      std::string op = ops[static_cast<int>(row.op)];
      // Each row adds two queries, validity first and then the check against a tautology. The loop
      // over the answers depends on this order.
      queries.push_back("(and (= t (" + op + " x s)) (not " + ss.str() + "))");
      what.push_back(kind_name(row.kind) + " valid");
      queries.push_back("(not " + ss.str() + ")");
      what.push_back(kind_name(row.kind) + " not trivial");
    }
    std::vector<std::string> answers =
        test::Z3Oracle::check_each(decls, queries);
    // Must stop the test on a mismatch, as the loop below indexes answers by query.
    ASSERT_EQ(answers.size(), queries.size()) << w;
    for (size_t i = 0; i < queries.size(); ++i) {
      // Even indices are validity queries and i / 2 is the row: i = 5 is the second query of row
      // 2, MUL_IC.
      bool valid_query = i % 2 == 0;
      bool fails = s_rows[i / 2].failing & (uint32_t(1) << w);
      // A row that fails at this width has a violating operand pair, so its validity query would
      // be sat. Its second query is still checked.
      if (valid_query && fails) {
        continue;
      }
      EXPECT_EQ(answers[i], valid_query ? "unsat" : "sat")
          << what[i] << " at width " << w << ": " << queries[i];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Catalogue,
                         LemmaValidity,
                         ::testing::ValuesIn(s_rows),
                         [](const ::testing::TestParamInfo<Row> &info) {
                           // gtest requires these names to be unique, not empty, and made of
                           // letters, digits and underscores. A kind listed twice in the table
                           // would therefore clash here.
                           return kind_name(info.param.kind);
                         });

TEST(LemmaKind, NamesAndClasses) {
  EXPECT_EQ(kind_name(LemmaKind::MUL_POW2), "MUL_POW2");
  EXPECT_EQ(kind_name(LemmaKind::MUL_REF14), "MUL_REF14");
  EXPECT_EQ(static_cast<uint32_t>(LemmaKind::MUL_REF14), 10u);
  // Neither the number in a name nor the position in s_rows gives the value of a kind: UDIV_REF23
  // is at index 41 of the table but has the value 42.
  EXPECT_EQ(static_cast<uint32_t>(LemmaKind::UDIV_REF23), 42u);
  EXPECT_EQ(static_cast<uint32_t>(LemmaKind::UDIV_REF36), 54u);
  EXPECT_EQ(kind_name(LemmaKind::ITE_REFINE), "ITE_REFINE");
  EXPECT_EQ(kind_name(LemmaKind::ASSERTION), "ASSERTION");
  std::stringstream ss;
  // A number without a name must print nothing and also leave the stream usable, so the state is
  // checked along with the text.
  ss << static_cast<LemmaKind>(102);
  EXPECT_EQ(ss.str(), "");
  EXPECT_TRUE(ss.good());

  EXPECT_EQ(lemma_kind_value(Kind::BV_ADD), LemmaKind::ADD_VALUE);
  EXPECT_EQ(lemma_kind_value(Kind::BV_MUL), LemmaKind::MUL_VALUE);
  EXPECT_EQ(lemma_kind_value(Kind::BV_UDIV), LemmaKind::UDIV_VALUE);
  EXPECT_EQ(lemma_kind_value(Kind::BV_UREM), LemmaKind::UREM_VALUE);
  // An operator outside the four also maps to UREM_VALUE, so the result does not tell a caller
  // whether the operator is supported.
  EXPECT_EQ(lemma_kind_value(Kind::BV_AND), LemmaKind::UREM_VALUE);

  // Exactly the four value kinds; exactly 89 kinds have a lemma body.
  uint32_t values = 0, bodies = 0;
  for (uint32_t k = 0; k < NUM_LEMMA_KINDS; ++k) {
    values += is_lemma_kind_value(static_cast<LemmaKind>(k));
    NodeManager nm;
    // make_lemma returns null for a kind without a body, and the comparison adds 0 or 1.
    bodies += make_lemma(nm, static_cast<LemmaKind>(k)) != nullptr;
  }
  EXPECT_EQ(values, 4u);
  // A lemma body added without a row in s_rows fails here. Only the counts are compared, not the
  // kinds.
  EXPECT_EQ(bodies, sizeof(s_rows) / sizeof(s_rows[0]));
  EXPECT_EQ(bodies, 89u);
}

TEST(Lemma, ValueFormConditions) {
  NodeManager nm;
  Node x = nm.mk_const(nm.mk_bv_type(8), "x");
  Node s = nm.mk_const(nm.mk_bv_type(8), "s");
  Node t = nm.mk_const(nm.mk_bv_type(8), "t");
  auto v = [&](uint64_t n, uint64_t w = 8) {
    return nm.mk_value(BitVector::from_ui(w, n));
  };
  Lemma<LemmaKind::MUL_POW2> pow2(nm);
  Lemma<LemmaKind::MUL_NEG_POW2> neg_pow2(nm);
  Lemma<LemmaKind::UDIV_POW2> udiv_pow2(nm);
  Lemma<LemmaKind::UREM_POW2> urem_pow2(nm);
  Lemma<LemmaKind::MUL_IC> ic(nm);

  // The form a kind does not define declines.
  EXPECT_TRUE(pow2.instance(x, s, t).is_null());
  EXPECT_TRUE(ic.instance(v(1), v(2), v(3), x, s, t).is_null());
  EXPECT_FALSE(ic.instance(x, s, t).is_null());

  // Zero is not a power of two, and in the next check the first operand is a term rather than a
  // value; both decline.
  EXPECT_TRUE(pow2.instance(v(0), v(1), v(0), x, s, t).is_null());
  EXPECT_TRUE(pow2.instance(x, v(1), v(0), x, s, t).is_null());
  // 1 is 2 to the power 0, so the lemma reads: if x = 1 then t = s << 0. The values 5 given for s
  // and t do not enter the formula.
  EXPECT_EQ(pow2.instance(v(1), v(5), v(5), x, s, t),
            nm.mk_node(Kind::IMPLIES,
                       {nm.mk_node(Kind::EQUAL, {x, v(1)}),
                        nm.mk_node(Kind::EQUAL,
                                   {t, nm.mk_node(Kind::BV_SHL, {s, v(0)})})}));
  // At width 8, 128 is its own negation and is declined, and the negation of 6 is 250, not a power
  // of two. At width 3, 6 is the negation of 2, so the same number is accepted.
  EXPECT_TRUE(neg_pow2.instance(v(128), v(1), v(0), x, s, t).is_null());
  EXPECT_TRUE(neg_pow2.instance(v(6), v(1), v(0), x, s, t).is_null());
  EXPECT_FALSE(neg_pow2.instance(v(6, 3), v(1, 3), v(0, 3), x, s, t).is_null());

  EXPECT_TRUE(udiv_pow2.instance(v(1), v(0), v(0), x, s, t).is_null());
  EXPECT_TRUE(udiv_pow2.instance(v(1), v(6), v(0), x, s, t).is_null());
  // Only the divisor's value shapes the lemma, so different values for x and t give the same term,
  // even though 4 is not 9 / 128.
  EXPECT_EQ(udiv_pow2.instance(v(1), v(128), v(0), x, s, t),
            udiv_pow2.instance(v(9), v(128), v(4), x, s, t));
  // The divisor 1 leaves no remainder bits, so the conclusion is simply t = 0.
  EXPECT_EQ(urem_pow2.instance(v(1), v(1), v(0), x, s, t),
            nm.mk_node(Kind::IMPLIES, {nm.mk_node(Kind::EQUAL, {s, v(1)}),
                                       nm.mk_node(Kind::EQUAL, {t, v(0)})}));
  EXPECT_TRUE(urem_pow2.instance(v(1), v(6), v(0), x, s, t).is_null());

  // Kinds of one formula build the same term.
  Lemma<LemmaKind::ADD_SAME> same(nm);
  Lemma<LemmaKind::ADD_REF1> ref1(nm);
  Lemma<LemmaKind::ADD_INV> inv(nm);
  Lemma<LemmaKind::ADD_REF2> ref2(nm);
  // The operands are swapped on one side: ADD_REF1 is ADD_SAME with x and s exchanged, while the
  // pair below agrees in the same order.
  EXPECT_EQ(same.instance(x, s, t), ref1.instance(s, x, t));
  EXPECT_EQ(inv.instance(x, s, t), ref2.instance(x, s, t));
}

}  // namespace
}  // namespace vexa::abstract
