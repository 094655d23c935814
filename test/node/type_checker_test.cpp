/*
 * Runs two tables of operator applications through TypeChecker::check_type, one that must be
 * refused and one that must be accepted. The checker takes a kind, its children and its indices
 * and returns a success flag with a message, so an ill-typed application can be examined without
 * building the term. Refusals are compared with the complete message text, which makes the wording
 * and the reported positions part of what is tested. The operands come from the fixture, whose
 * types differ just enough to provoke particular mismatches.
 */
#include "node/type_checker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bv/bitvector.h"
#include "node/node_manager.h"

namespace vexa::node {

// Declaration order matters here: the manager has to exist before the types, and the types before
// the terms made from them.
class TypeCheckerTest : public ::testing::Test {
 protected:
  NodeManager d_nm;
  Type d_bool = d_nm.mk_bool_type();
  Type d_bv1 = d_nm.mk_bv_type(1);
  Type d_bv4 = d_nm.mk_bv_type(4);
  Type d_bv8 = d_nm.mk_bv_type(8);
  // Two floating-point formats are kept so that operands can both be floating-point and still
  // disagree in type. This one takes 5 + 11 = 16 bits, the other 8 + 24 = 32.
  Type d_fp = d_nm.mk_fp_type(5, 11);
  Type d_fp32 = d_nm.mk_fp_type(8, 24);
  Type d_rm = d_nm.mk_rm_type();
  // Index and element widths differ, so using one where the other belongs shows up as a type
  // error.
  Type d_arr = d_nm.mk_array_type(d_bv4, d_bv8);
  // The last type is the result: two arguments, a bit-vector and a Boolean, giving a four-bit
  // value.
  Type d_fun = d_nm.mk_fun_type({d_bv8, d_bool, d_bv4});
  Node d_p = d_nm.mk_const(d_bool);
  Node d_a = d_nm.mk_const(d_bv8);
  Node d_b = d_nm.mk_const(d_bv8);
  Node d_n = d_nm.mk_const(d_bv4);
  Node d_s = d_nm.mk_const(d_bv1);
  Node d_x = d_nm.mk_const(d_fp);
  Node d_y = d_nm.mk_const(d_fp32);
  Node d_r = d_nm.mk_const(d_rm);
  Node d_m = d_nm.mk_const(d_arr);
  Node d_f = d_nm.mk_const(d_fun);
  // Binders require a variable in first position, and a constant of the same type such as d_a is
  // refused there.
  Node d_v = d_nm.mk_var(d_bv8);
  // A variable of function type separates the binders: EXISTS refuses it, while LAMBDA accepts it.
  Node d_vf = d_nm.mk_var(d_fun);
};

TEST_F(TypeCheckerTest, Refused) {
  // Each row pairs an application with the refusal it must produce. Just one message comes back,
  // so a row with a second fault would depend on the order in which the checks run.
  struct Case {
    Kind kind;
    // The list may be empty or hold a null handle, and both must lead to a message. DISTINCT has
    // its odd operand once at the end and once at the front, so a mismatch must be found in either
    // place.
    std::vector<Node> children;
    // For an eight-bit term the highest valid upper index is 7, so 8 is refused. In the
    // wrap-around row the second index is 9, and UINT64_MAX + 9 wraps to 8, exactly the width of
    // d_a, so comparing a plain sum would accept it.
    std::vector<uint64_t> indices;
    // Positions count from 0 and include a leading rounding mode or function. The argument count
    // for APPLY leaves the function out: d_f with one argument reads "1 != 2", while its second
    // argument is at position 2.
    std::string message;
  } cases[] = {
      {Kind::BV_ADD,
       {d_a, d_a, d_a},
       {},
       "BV_ADD: Invalid number of children. Expected 2, got 3"},
      {Kind::NOT, {}, {}, "NOT: Invalid number of children. Expected 1, got 0"},
      {Kind::BV_EXTRACT,
       {d_a},
       {7},
       "BV_EXTRACT: Invalid number of indices. Expected 2, got 1"},
      {Kind::BV_ADD,
       {d_a, d_b},
       {1},
       "BV_ADD: Invalid number of indices. Expected 0, got 1"},
      {Kind::AND,
       {d_p, Node()},
       {},
       "AND: Expected non-null term at position 1"},
      {Kind::DISTINCT,
       {d_a, d_b, d_p},
       {},
       "DISTINCT: Expected terms with same type."},
      {Kind::DISTINCT,
       {d_p, d_a, d_b},
       {},
       "DISTINCT: Expected terms with same type."},
      {Kind::EQUAL, {d_a, d_n}, {}, "EQUAL: Expected terms with same type."},
      {Kind::ITE,
       {d_a, d_a, d_b},
       {},
       "ITE: Expected Boolean term at position 0"},
      {Kind::ITE,
       {d_p, d_a, d_n},
       {},
       "ITE: Expected terms of the type at position 1 and 2."},
      {Kind::OR, {d_p, d_a}, {}, "OR: Expected Boolean term at position 1"},
      {Kind::NOT, {d_a}, {}, "NOT: Expected Boolean term at position 0"},
      {Kind::BV_MUL,
       {d_p, d_p},
       {},
       "BV_MUL: Expected bit-vector term at position 0"},
      {Kind::BV_ULT,
       {d_a, d_n},
       {},
       "BV_ULT: Expected terms of the same bit-vector type."},
      {Kind::BV_CONCAT,
       {d_a, d_p},
       {},
       "BV_CONCAT: Expected bit-vector term at position 1"},
      {Kind::BV_NEG,
       {d_x},
       {},
       "BV_NEG: Expected bit-vector term at position 0"},
      {Kind::BV_EXTRACT,
       {d_a},
       {8, 0},
       "BV_EXTRACT: Upper index must be less than the bit-width"},
      {Kind::BV_EXTRACT,
       {d_a},
       {3, 5},
       "BV_EXTRACT: Upper index must be greater equal lower index"},
      {Kind::BV_EXTRACT,
       {d_p},
       {0, 0},
       "BV_EXTRACT: Expected bit-vector term at position 0"},
      {Kind::BV_REPEAT, {d_a}, {0}, "BV_REPEAT: Index must be greater than 0"},
      {Kind::FP_IS_NAN,
       {d_a},
       {},
       "FP_IS_NAN: Expected floating point term at position 0"},
      {Kind::FP_LT,
       {d_a, d_a},
       {},
       "FP_LT: Expected floating-point term at position 0"},
      {Kind::FP_MIN,
       {d_x, d_y},
       {},
       "FP_MIN: Expected terms of the same floating-point type."},
      {Kind::FP_ADD,
       {d_x, d_x, d_x},
       {},
       "FP_ADD: Expected rounding mode term at position 0"},
      {Kind::FP_DIV,
       {d_r, d_a, d_a},
       {},
       "FP_DIV: Expected floating-point term at position 1"},
      {Kind::FP_SUB,
       {d_r, d_x, d_y},
       {},
       "FP_SUB: Expected terms of the same floating-point type."},
      {Kind::FP_FMA,
       {d_r, d_x, d_x, d_y},
       {},
       "FP_FMA: Expected terms of the same floating-point type."},
      {Kind::FP_SQRT,
       {d_x, d_x},
       {},
       "FP_SQRT: Expected rounding mode term at position 0"},
      {Kind::FP_TO_SBV,
       {d_r, d_a},
       {8},
       "FP_TO_SBV: Expected floating-point term at position 1"},
      {Kind::FP_FP,
       {d_n, d_a, d_a},
       {},
       "FP_FP: Expected bit-vector term of size 1 at position 0"},
      {Kind::FP_FP,
       {d_s, d_a, d_x},
       {},
       "FP_FP: Expected bit-vector term at position 2"},
      {Kind::FP_TO_FP_FROM_BV,
       {d_x},
       {5, 11},
       "FP_TO_FP_FROM_BV: Expected bit-vector term at position 0"},
      {Kind::FP_TO_FP_FROM_BV,
       {d_a},
       {5, 11},
       "FP_TO_FP_FROM_BV: Floating-point format does not match size of "
       "bit-vector term at position 0"},
      // The indices add up to the width only modulo 2^64.
      {Kind::FP_TO_FP_FROM_BV,
       {d_a},
       {UINT64_MAX, d_a.type().bv_size() + 1},
       "FP_TO_FP_FROM_BV: Floating-point format does not match size of "
       "bit-vector term at position 0"},
      {Kind::FP_TO_FP_FROM_UBV,
       {d_r, d_x},
       {5, 11},
       "FP_TO_FP_FROM_UBV: Expected bit-vector term at position 1"},
      {Kind::FP_TO_FP_FROM_SBV,
       {d_a, d_a},
       {5, 11},
       "FP_TO_FP_FROM_SBV: Expected rounding mode term at position 0"},
      {Kind::SELECT,
       {d_a, d_n},
       {},
       "SELECT: Expected array term at position 0"},
      {Kind::SELECT,
       {d_m, d_a},
       {},
       "SELECT: Index term does not match array index type"},
      {Kind::STORE,
       {d_m, d_a, d_a},
       {},
       "STORE: Index term does not match index type of array"},
      {Kind::STORE,
       {d_m, d_n, d_n},
       {},
       "STORE: Element term does not match element type of array"},
      {Kind::FORALL, {d_a, d_p}, {}, "FORALL: Expected variable at position 0"},
      {Kind::EXISTS,
       {d_vf, d_p},
       {},
       "EXISTS: Function type not supported for variables"},
      {Kind::FORALL,
       {d_v, d_a},
       {},
       "FORALL: Expected Boolean term at position 1"},
      {Kind::LAMBDA, {d_a, d_a}, {}, "LAMBDA: Expected variable at position 0"},
      {Kind::APPLY,
       {d_a, d_a},
       {},
       "APPLY: Expected function term at position 0"},
      {Kind::APPLY, {}, {}, "APPLY: Expected function term at position 0"},
      {Kind::APPLY,
       {d_f, d_a},
       {},
       "APPLY: Number of arguments does not match function domain: 1 != 2"},
      {Kind::APPLY,
       {d_f, d_a, d_a},
       {},
       "APPLY: Term at position 2 does not match function domain type"},
  };
  for (const Case &c : cases) {
    auto [ok, msg] = TypeChecker::check_type(c.kind, c.children, c.indices);
    // The expected message is printed because it identifies the row if the checker wrongly accepts
    // it.
    EXPECT_FALSE(ok) << c.message;
    EXPECT_EQ(msg, c.message);
  }
}

TEST_F(TypeCheckerTest, Accepted) {
  // These rows sit at the edge of what is allowed. An extract may cover the full width or a single
  // bit, as with 3 and 3. DISTINCT takes one operand or repeated ones, since just the types
  // matter. A 16-bit vector fits the format 5 and 11 because the two add up to its width.
  struct Case {
    Kind kind;
    // Operand types need not agree where the operator does not ask for it: BV_CONCAT joins eight
    // and four bits, and STORE takes a four-bit index with an eight-bit element.
    std::vector<Node> children;
    std::vector<uint64_t> indices;
  } cases[] = {
      {Kind::BV_EXTRACT, {d_a}, {7, 0}},
      {Kind::BV_EXTRACT, {d_a}, {3, 3}},
      {Kind::DISTINCT, {d_a}, {}},
      {Kind::DISTINCT, {d_a, d_b, d_a, d_b}, {}},
      {Kind::ITE, {d_p, d_x, d_x}, {}},
      {Kind::BV_CONCAT, {d_a, d_n}, {}},
      {Kind::FP_TO_FP_FROM_BV, {d_nm.mk_const(d_nm.mk_bv_type(16))}, {5, 11}},
      {Kind::FP_FMA, {d_r, d_x, d_x, d_x}, {}},
      {Kind::FP_FP, {d_s, d_a, d_a}, {}},
      {Kind::STORE, {d_m, d_n, d_a}, {}},
      {Kind::FORALL, {d_v, d_p}, {}},
      {Kind::LAMBDA, {d_vf, d_a}, {}},
      {Kind::APPLY, {d_f, d_a, d_p}, {}},
      {Kind::CONST_ARRAY, {d_a}, {}},
      {Kind::AM_ABSTRACT, {d_p}, {}},
  };
  for (const Case &c : cases) {
    auto [ok, msg] = TypeChecker::check_type(c.kind, c.children, c.indices);
    // Accepted rows carry no expected text, so the kind and the unexpected message are printed to
    // identify a failure.
    EXPECT_TRUE(ok) << c.kind << ": " << msg;
    // Success must come with an empty message, so a caller sees no leftover text beside a true
    // flag.
    EXPECT_EQ(msg, "");
  }
}

}  // namespace vexa::node
