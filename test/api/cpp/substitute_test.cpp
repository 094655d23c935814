/*
 * Checks replacing terms inside other terms through the term manager, in both the form that takes
 * one term and the form that rewrites a vector in place. A fixture supplies one manager with 8-bit
 * constants and variables, and each test builds a term, substitutes with a map and compares the
 * result with a term built by hand. The tests fix that all replacements happen at once, that a
 * matched key is taken whole, and what rebinding does to quantifiers and lambdas. Failing calls
 * are compared by their full message, which includes the signature of the function that raised it.
 */
#include <gtest/gtest.h>

#include "api_test_utils.h"
#include "orvane/term_manager.h"

namespace orvane {
namespace {

using test::check_msg;
using test::error_of;
using Map = std::unordered_map<Term, Term>;

// Errors in the map carry this signature even when substitute_term was called, as the cases in
// BadCalls expect; only a null term argument is reported under the signature of the single-term
// form.
const std::string s_terms_sig =
    "void orvane::TermManager::substitute_terms(std::vector<orvane::Term>&, "
    "const std::unordered_map<orvane::Term, orvane::Term>&)";
const std::string s_term_sig =
    "orvane::Term orvane::TermManager::substitute_term(const orvane::Term&, "
    "const std::unordered_map<orvane::Term, orvane::Term>&)";

class SubstituteTest : public ::testing::Test {
 protected:
  Term mk(Kind k,
          const std::vector<Term> &args,
          const std::vector<uint64_t> &indices = {}) {
    return d_tm.mk_term(k, args, indices);
  }

  // Must stay the first member: the sorts and terms below are initialised from it in declaration
  // order, and are destroyed before it.
  TermManager d_tm;
  Sort d_bool = d_tm.mk_bool_sort();
  Sort d_bv8 = d_tm.mk_bv_sort(8);
  Sort d_bv16 = d_tm.mk_bv_sort(16);
  Term d_x = d_tm.mk_const(d_bv8, "x");
  Term d_y = d_tm.mk_const(d_bv8, "y");
  Term d_z = d_tm.mk_const(d_bv8, "z");
  Term d_one = d_tm.mk_bv_one(d_bv8);
  Term d_vx = d_tm.mk_var(d_bv8, "vx");
  Term d_vy = d_tm.mk_var(d_bv8, "vy");
};

TEST_F(SubstituteTest, EmptyInputsChangeNothing) {
  // The null term is accepted only because the map is empty; with a non-empty map the same vector
  // is refused at index 1, see BadCalls.
  std::vector<Term> terms{d_x, Term()};
  d_tm.substitute_terms(terms, {});
  EXPECT_EQ(terms, (std::vector<Term>{d_x, Term()}));
  std::vector<Term> none;
  d_tm.substitute_terms(none, {{d_x, d_y}});
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(d_tm.substitute_term(d_x, {}), d_x);
}

TEST_F(SubstituteTest, ReplacementIsSimultaneous) {
  Term sum = mk(Kind::BV_ADD, {d_x, d_y});
  // A swap tells simultaneous from sequential replacement: doing x to y and then y to x would turn
  // x + y first into y + y and then into x + x.
  EXPECT_EQ(d_tm.substitute_term(sum, {{d_x, d_y}, {d_y, d_x}}),
            mk(Kind::BV_ADD, {d_y, d_x}));
  // Values are taken as they are, not searched for keys.
  Term x1 = mk(Kind::BV_ADD, {d_x, d_one});
  EXPECT_EQ(d_tm.substitute_term(d_x, {{d_x, x1}}), x1);
  EXPECT_EQ(d_tm.substitute_term(sum, {{d_x, x1}}),
            mk(Kind::BV_ADD, {x1, d_y}));
}

TEST_F(SubstituteTest, OperatorKeysAndSharing) {
  Term x1 = mk(Kind::BV_ADD, {d_x, d_one});
  // The key x + 1 occurs three times here, twice under the product and once under the negation,
  // and each occurrence has to become y.
  Term t =
      mk(Kind::BV_ADD, {mk(Kind::BV_MUL, {x1, x1}), mk(Kind::BV_NOT, {x1})});
  Term expected =
      mk(Kind::BV_ADD, {mk(Kind::BV_MUL, {d_y, d_y}), mk(Kind::BV_NOT, {d_y})});
  EXPECT_EQ(d_tm.substitute_term(t, {{x1, d_y}}), expected);
  // A term that holds no key comes back as itself.
  EXPECT_EQ(d_tm.substitute_term(t, {{d_z, d_y}}), t);
  std::vector<Term> twice{t, t, d_x};
  d_tm.substitute_terms(twice, {{x1, d_y}});
  EXPECT_EQ(twice, (std::vector<Term>{expected, expected, d_x}));
  // Indices, constant arrays and values survive the rebuild.
  Term ext = mk(Kind::BV_EXTRACT, {d_x}, {5, 2});
  EXPECT_EQ(d_tm.substitute_term(ext, {{d_x, d_z}}),
            mk(Kind::BV_EXTRACT, {d_z}, {5, 2}));
  Sort arr = d_tm.mk_array_sort(d_bv8, d_bv8);
  EXPECT_EQ(d_tm.substitute_term(d_tm.mk_const_array(arr, d_x), {{d_x, d_z}}),
            d_tm.mk_const_array(arr, d_z));
  // A value can be a key as well: the 1 in x = 1 is replaced like a constant would be.
  Term eq = mk(Kind::EQUAL, {d_x, d_one});
  EXPECT_EQ(d_tm.substitute_term(eq, {{d_one, d_z}}),
            mk(Kind::EQUAL, {d_x, d_z}));
}

TEST_F(SubstituteTest, BoundVariables) {
  Term body = mk(Kind::EQUAL, {d_vx, d_x});
  Term forall = mk(Kind::FORALL, {d_vx, body});
  // Replacing the bound variable by a constant drops the binder.
  EXPECT_EQ(d_tm.substitute_term(forall, {{d_vx, d_z}}),
            mk(Kind::EQUAL, {d_z, d_x}));
  // Replacing it by another variable rebinds.
  EXPECT_EQ(d_tm.substitute_term(forall, {{d_vx, d_vy}}),
            mk(Kind::FORALL, {d_vy, mk(Kind::EQUAL, {d_vy, d_x})}));
  // A lambda cannot bind a non-variable: mk_term refuses the rebuild and
  // the terms stay as they were.
  Term lambda = mk(Kind::LAMBDA, {d_vx, mk(Kind::BV_ADD, {d_vx, d_x})});
  // The rebuild of the lambda throws, so this vector shows that a failed call leaves its in-out
  // argument intact.
  std::vector<Term> terms{d_x, lambda};
  EXPECT_EQ(error_of([&] {
              d_tm.substitute_terms(terms, {{d_vx, d_z}});
            }),
            check_msg("orvane::Term orvane::TermManager::mk_term(orvane::Kind, "
                      "const std::vector<orvane::Term>&, const "
                      "std::vector<long unsigned int>&)",
                      "expected variable at index 0"));
  EXPECT_EQ(terms, (std::vector<Term>{d_x, lambda}));
}

TEST_F(SubstituteTest, KeysAreReplacedWithoutLookingInside) {
  // The key is a lambda application; its inside could not be rebuilt under
  // this map (the lambda would bind a constant), and need not be.
  Term lambda = mk(Kind::LAMBDA, {d_vx, mk(Kind::BV_ADD, {d_vx, d_x})});
  Term app = mk(Kind::APPLY, {lambda, d_y});
  // The map also sends vx to 1. Descending into the key would try to build a lambda that binds the
  // value 1, which mk_term refuses, so the match has to be made before the children are visited.
  Term t = mk(Kind::BV_ULT, {app, d_x});
  EXPECT_EQ(d_tm.substitute_term(t, {{app, d_z}, {d_vx, d_one}}),
            mk(Kind::BV_ULT, {d_z, d_x}));
  // A key inside another key's replacement stays.
  Term key = mk(Kind::BV_NOT, {d_x});
  // Mapping the key to itself shields its inside: the x below it does not become y.
  EXPECT_EQ(
      d_tm.substitute_term(mk(Kind::BV_NEG, {key}), {{key, key}, {d_x, d_y}}),
      mk(Kind::BV_NEG, {key}));
}

TEST_F(SubstituteTest, DeepTerms) {
  Term t = d_x;
  // A walk that recursed once per level would need 20000 nested calls here and could exhaust the
  // stack.
  for (int i = 0; i < 20000; ++i) {
    t = mk(Kind::BV_ADD, {t, d_one});
  }
  Term expected = d_y;
  for (int i = 0; i < 20000; ++i) {
    expected = mk(Kind::BV_ADD, {expected, d_one});
  }
  EXPECT_EQ(d_tm.substitute_term(t, {{d_x, d_y}}), expected);
}

TEST_F(SubstituteTest, BadCalls) {
  Term a = d_tm.mk_const(d_bv8, "a");
  Term b = d_tm.mk_const(d_bv16, "b");
  std::vector<Term> with_null{d_x, Term()};
  test::expect_bad_calls({
      {"null term",
       [&] {
         d_tm.substitute_term(Term(), {{d_x, d_y}});
       },
       check_msg(s_term_sig, "expected non-null term")},
      {"null value",
       [&] {
         d_tm.substitute_term(d_x, {{d_x, Term()}});
       },
       check_msg(s_terms_sig, "expected non-null term")},
      {"sorts",
       [&] {
         // Neither a nor b occurs in the term x, yet the entry is refused: the map is checked
         // whether or not its keys are found.
         d_tm.substitute_term(d_x, {{a, b}});
       },
       check_msg(s_terms_sig,
                 "invalid term substitution, mismatching sorts: a -> b")},
      {"null element",
       [&] {
         d_tm.substitute_terms(with_null, {{d_x, d_y}});
       },
       check_msg(s_terms_sig, "expected non-null term at index 1")},
  });
  // Map entries are checked before the terms.
  EXPECT_EQ(error_of([&] {
              d_tm.substitute_terms(with_null, {{a, b}});
            }),
            check_msg(s_terms_sig,
                      "invalid term substitution, mismatching sorts: a -> b"));
  // A sort of another term manager never matches.
  TermManager other;
  Term oa = other.mk_const(other.mk_bv_sort(8), "oa");
  EXPECT_EQ(error_of([&] {
              d_tm.substitute_term(d_x, {{d_x, oa}});
            }),
            check_msg(s_terms_sig,
                      "invalid term substitution, mismatching sorts: x -> oa"));
}

}  // namespace
}  // namespace orvane
