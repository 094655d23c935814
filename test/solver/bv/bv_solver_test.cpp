/*
 * Checks which terms BvSolver::is_leaf reports as leaves. One test takes a representative term of
 * each kind from KindTerms and compares the answer with a fixed set of kinds; the other varies the
 * operand sort of EQUAL, where the kind alone does not decide.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "node/kind_info.h"
#include "solver/bv/bv_solver.h"
#include "solver/bv/kind_terms.h"

namespace vexa::bv {

using node::Kind;

TEST(TestBvSolver, is_leaf_over_all_kinds) {
  // Everything the bit-vector solver leaves to other solvers, plus its own
  // inputs (constants, values, abstractions).
  const std::set<Kind> leaves = {
      Kind::CONSTANT,        Kind::VALUE,          Kind::AM_ABSTRACT,
      Kind::FP_EQUAL,        Kind::FP_IS_INF,      Kind::FP_IS_NAN,
      Kind::FP_IS_NEG,       Kind::FP_IS_NORMAL,   Kind::FP_IS_POS,
      Kind::FP_IS_SUBNORMAL, Kind::FP_IS_ZERO,     Kind::FP_LEQ,
      Kind::FP_LT,           Kind::FP_TO_SBV,      Kind::FP_TO_UBV,
      Kind::FP_SYMFPU_EXP,   Kind::FP_SYMFPU_INF,  Kind::FP_SYMFPU_NAN,
      Kind::FP_SYMFPU_SIG,   Kind::FP_SYMFPU_SIGN, Kind::FP_SYMFPU_ZERO,
      Kind::SELECT,          Kind::EXISTS,         Kind::FORALL,
      Kind::APPLY,
  };
  NodeManager nm;
  test::KindTerms terms(nm);
  // Walking the whole enumeration means that a new kind cannot go unnoticed: KindTerms::mk throws
  // until it has a term for it, and a leaf kind must also be entered in the set above.
  for (uint64_t k = 0; k < node::s_num_kinds; ++k) {
    Kind kind = static_cast<Kind>(k);
    std::stringstream ss;
    ss << kind;
    SCOPED_TRACE(ss.str());
    Node term = terms.mk(kind);
    // If the term came back as another kind, the check below would test the wrong entry.
    ASSERT_EQ(term.kind(), kind);
    // EQUAL is covered per operand sort below; here it is over bit-vectors.
    EXPECT_EQ(BvSolver::is_leaf(term), leaves.count(kind) == 1);
  }
}

TEST(TestBvSolver, is_leaf_equal_by_operand_sort) {
  NodeManager nm;
  test::KindTerms t(nm);
  Type uninterpreted = nm.mk_uninterpreted_type("U");
  struct Case {
    const char *name;
    Type type;
    bool leaf;
  };
  // Only equalities over Booleans and bit-vectors are the solver's own, whatever the width; the
  // other sorts make the equality a leaf.
  const Case cases[] = {
      {"Bool", t.bool_t, false},
      {"BitVec 8", t.bv8, false},
      {"BitVec 1", nm.mk_bv_type(1), false},
      {"FloatingPoint", t.fp_t, true},
      {"RoundingMode", t.rm_t, true},
      {"Array", t.arr_t, true},
      {"function", t.fun_t, true},
      {"uninterpreted", uninterpreted, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Node eq =
        nm.mk_node(Kind::EQUAL, {nm.mk_const(c.type), nm.mk_const(c.type)});
    EXPECT_EQ(BvSolver::is_leaf(eq), c.leaf);
  }
}

}  // namespace vexa::bv
