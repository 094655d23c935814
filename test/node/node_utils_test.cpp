/*
 * Tests helpers that recognise sign extensions, find free variables, and rebuild, combine, negate
 * and substitute terms. Expected results are built through the same manager and compared as
 * handles, which works because the same kind over the same children and indices gives an equal
 * node. The comparisons are therefore on exact structure, not on logical equivalence. The
 * substitution tests pass in a cache that collects the image of each visited term. They clear it
 * before using another map, except where they check that it survives a refused substitution.
 */
#include "node/node_utils.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bv/bitvector.h"
#include "fp/floating_point.h"
#include "fp/rounding_mode.h"
#include "node/node_fixture.h"
#include "node/node_manager.h"

namespace vexa::node::utils {

// d_nm comes from the base class, which is constructed before these members, so their initialisers
// can use it. The types come before the constants that need them.
class NodeUtilsTest : public test::NodeFixture {
 protected:
  Type d_bool = d_nm.mk_bool_type();
  Type d_bv8 = d_nm.mk_bv_type(8);
  Node d_a = d_nm.mk_const(d_bv8, "a");
  Node d_b = d_nm.mk_const(d_bv8, "b");
  Node d_c = d_nm.mk_const(d_bv8, "c");
  Node d_p = d_nm.mk_const(d_bool, "p");
  Node d_q = d_nm.mk_const(d_bool, "q");
  Node d_r = d_nm.mk_const(d_bool, "r");
};

TEST_F(NodeUtilsTest, IsBvSext) {
  Node l = d_a;
  // l has eight bits, so bit 7 is its sign bit.
  Node sign = mk(Kind::BV_EXTRACT, {l}, {7, 7});
  Node ones = bv(4, 15), zero = bv(4, 0), one1 = bv(1, 1), zero1 = bv(1, 0);
  // Builds the expanded form of a sign extension: a four-bit ITE placed above the eight bits of
  // low, twelve bits in all.
  auto sext = [&](const Node &eq, const Node &hi, const Node &lo,
                  const Node &low) {
    return mk(Kind::BV_CONCAT, {mk(Kind::ITE, {eq, hi, lo}), low});
  };
  Node x;
  EXPECT_TRUE(is_bv_sext(mk(Kind::BV_SIGN_EXTEND, {d_b}, {3}), x));
  EXPECT_EQ(x, d_b);
  // The result is reset so that the next check cannot pass on the value left by the previous call.
  x = Node();
  // With the sign bit set, the upper part is 1111, otherwise 0000. For l = 0x80 the whole term is
  // 0xF80, and for l = 0x7F it is 0x07F.
  EXPECT_TRUE(
      is_bv_sext(sext(mk(Kind::EQUAL, {sign, one1}), ones, zero, l), x));
  EXPECT_EQ(x, l);
  x = Node();
  // The same function written the other way round: the sign is compared with 0, the branches are
  // swapped, and the equality has its operands exchanged.
  EXPECT_TRUE(
      is_bv_sext(sext(mk(Kind::EQUAL, {zero1, sign}), zero, ones, l), x));
  EXPECT_EQ(x, l);

  Node other_bit = mk(Kind::BV_EXTRACT, {l}, {6, 6});
  Node other_term = mk(Kind::BV_EXTRACT, {d_b}, {7, 7});
  Node not_value = mk(Kind::BV_NOT, {zero});
  // Most entries change one part of the accepted pattern: the wrong bit, a sign taken from another
  // term, a branch that is not a value, exchanged branches, or the wrong constant. The last three
  // lack the equality, the ITE or the concatenation altogether.
  Node rejected[] = {
      sext(mk(Kind::EQUAL, {other_bit, one1}), ones, zero, l),
      sext(mk(Kind::EQUAL, {other_term, one1}), ones, zero, l),
      sext(mk(Kind::EQUAL, {sign, one1}), ones, not_value, l),
      sext(mk(Kind::EQUAL, {sign, one1}), zero, ones, l),
      sext(mk(Kind::EQUAL, {sign, zero1}), ones, zero, l),
      sext(mk(Kind::EQUAL, {sign, one1}), ones, bv(4, 1), l),
      sext(d_p, ones, zero, l),
      mk(Kind::BV_CONCAT, {ones, l}),
      d_a,
  };
  for (const Node &n : rejected) {
    // y starts out as an unrelated term so that a rejected match can be seen to leave the output
    // argument untouched.
    Node y = d_c;
    EXPECT_FALSE(is_bv_sext(n, y)) << n;
    EXPECT_EQ(y, d_c);
  }
}

TEST_F(NodeUtilsTest, HasFreeVariable) {
  Node x = d_nm.mk_var(d_bv8, "x");
  Node y = d_nm.mk_var(d_bv8, "y");
  // xa is used both bare and inside all_x. Whether its x is free depends on the path taken to it,
  // so an answer remembered for the subterm alone would be wrong in one of the two places.
  Node xa = d_nm.mk_node(Kind::EQUAL, {x, d_a});
  Node xy = d_nm.mk_node(Kind::EQUAL, {x, y});
  Node all_x = d_nm.mk_node(Kind::FORALL, {x, xa});
  Node all_xy =
      d_nm.mk_node(Kind::FORALL, {x, d_nm.mk_node(Kind::EXISTS, {y, xy})});
  Node lam =
      d_nm.mk_node(Kind::LAMBDA, {x, d_nm.mk_node(Kind::BV_ADD, {x, y})});
  // Each pair holds a term and whether some variable in it escapes its binders. In lam, x is bound
  // but y is not, so the answer is true, and wrapping lam in a LAMBDA over y turns it false.
  const std::vector<std::pair<Node, bool>> cases = {
      {d_p, false},
      {d_nm.mk_node(Kind::AND, {d_p, d_q}), false},
      {x, true},
      {xa, true},
      {all_x, false},
      {all_xy, false},
      // y is bound only inside the other quantifier.
      {d_nm.mk_node(Kind::FORALL, {x, xy}), true},
      {d_nm.mk_node(Kind::AND, {all_x, all_xy}), false},
      // The same subterm under its binder and outside it, in either order.
      {d_nm.mk_node(Kind::AND, {all_x, xa}), true},
      {d_nm.mk_node(Kind::AND, {xa, all_x}), true},
      {lam, true},
      {d_nm.mk_node(Kind::LAMBDA, {y, lam}), false},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    // The index and the printed term identify the failing case.
    EXPECT_EQ(has_free_variable(cases[i].first), cases[i].second)
        << i << ": " << cases[i].first.str();
  }
}

TEST_F(NodeUtilsTest, RebuildNode) {
  Node add = mk(Kind::BV_ADD, {d_a, d_b});
  using Children = std::vector<Node>;
  using Map = std::unordered_map<Node, Node>;
  EXPECT_EQ(rebuild_node(d_nm, add, Children{d_b, d_c}),
            mk(Kind::BV_ADD, {d_b, d_c}));
  // The indices are not among the children, so they have to be carried over from the old node.
  Node ext = mk(Kind::BV_EXTRACT, {d_a}, {5, 2});
  EXPECT_EQ(rebuild_node(d_nm, ext, Children{d_b}),
            mk(Kind::BV_EXTRACT, {d_b}, {5, 2}));
  // A leaf has no children to replace and comes back as itself.
  EXPECT_EQ(rebuild_node(d_nm, d_a, Children{}), d_a);
  // A constant array keeps its sort whatever the new element.
  Type arr = d_nm.mk_array_type(d_nm.mk_bv_type(4), d_bv8);
  // The child fixes just the element, not the index sort, so the array type is passed separately
  // and a rebuild has to take it from the old node.
  Node ca = d_nm.mk_const_array(arr, bv(8, 0));
  Node ca2 = rebuild_node(d_nm, ca, Children{bv(8, 7)});
  EXPECT_EQ(ca2.kind(), Kind::CONST_ARRAY);
  EXPECT_EQ(ca2.type(), arr);
  EXPECT_EQ(ca2[0], bv(8, 7));

  // This overload looks up each child in the map instead of taking the new children by position.
  Map map{{d_a, d_a}, {d_b, d_b}};
  size_t before = d_nm.size();
  EXPECT_EQ(rebuild_node(d_nm, add, map), add);
  // Rebuilding with unchanged children must not add a term to the manager.
  EXPECT_EQ(d_nm.size(), before);
  map[d_b] = d_c;
  EXPECT_EQ(rebuild_node(d_nm, add, map), mk(Kind::BV_ADD, {d_a, d_c}));
  EXPECT_EQ(rebuild_node(d_nm, ca, Map{{bv(8, 0), bv(8, 1)}}).type(), arr);
  // d_b is present as an image but not as a key, so the lookup of the second child fails.
  EXPECT_THROW(rebuild_node(d_nm, add, Map{{d_a, d_b}}), std::out_of_range);
}

TEST_F(NodeUtilsTest, MkNary) {
  // AND groups from the left and the implication below from the right. The two groupings of an
  // implication differ in meaning, so they cannot be exchanged.
  EXPECT_EQ(mk_nary(d_nm, Kind::AND, {d_p, d_q, d_r}),
            mk(Kind::AND, {mk(Kind::AND, {d_p, d_q}), d_r}));
  EXPECT_EQ(mk_nary(d_nm, Kind::IMPLIES, {d_p, d_q, d_r}),
            mk(Kind::IMPLIES, {d_p, mk(Kind::IMPLIES, {d_q, d_r})}));
  // Equality is transitive, so comparing neighbours is enough: two equations for three terms.
  EXPECT_EQ(mk_nary(d_nm, Kind::EQUAL, {d_a, d_b, d_c}),
            mk(Kind::AND,
               {mk(Kind::EQUAL, {d_a, d_b}), mk(Kind::EQUAL, {d_b, d_c})}));
  // Disequality is not transitive, so each pair is needed: ab, ac and bc for three terms, joined
  // from the left.
  EXPECT_EQ(mk_nary(d_nm, Kind::DISTINCT, {d_a, d_b, d_c}),
            mk(Kind::AND, {mk(Kind::AND, {mk(Kind::DISTINCT, {d_a, d_b}),
                                          mk(Kind::DISTINCT, {d_a, d_c})}),
                           mk(Kind::DISTINCT, {d_b, d_c})}));
  // The repeated d_a is kept, since dropping a duplicate would change a sum.
  EXPECT_EQ(mk_nary(d_nm, Kind::BV_ADD, {d_a, d_b, d_c, d_a}),
            mk(Kind::BV_ADD,
               {mk(Kind::BV_ADD, {mk(Kind::BV_ADD, {d_a, d_b}), d_c}), d_a}));
  // Two children: the plain application for every class.
  for (Kind k : {Kind::AND, Kind::IMPLIES, Kind::EQUAL, Kind::DISTINCT,
                 Kind::BV_SUB, Kind::BV_ULT}) {
    // AND and IMPLIES need Boolean operands, while the other kinds in the list are given
    // bit-vectors.
    const Node &x = k == Kind::AND || k == Kind::IMPLIES ? d_p : d_a;
    const Node &y = k == Kind::AND || k == Kind::IMPLIES ? d_q : d_b;
    EXPECT_EQ(mk_nary(d_nm, k, {x, y}), mk(k, {x, y})) << k;
  }
  // One child: itself for associative kinds, the vacuous truth for
  // relations, the application for unary kinds.
  EXPECT_EQ(mk_nary(d_nm, Kind::AND, {d_p}), d_p);
  EXPECT_EQ(mk_nary(d_nm, Kind::BV_MUL, {d_a}), d_a);
  EXPECT_EQ(mk_nary(d_nm, Kind::IMPLIES, {d_p}), d_p);
  EXPECT_EQ(mk_nary(d_nm, Kind::NOT, {d_p}), mk(Kind::NOT, {d_p}));
  EXPECT_EQ(mk_nary(d_nm, Kind::BV_NEG, {d_a}), mk(Kind::BV_NEG, {d_a}));
  EXPECT_EQ(mk_nary(d_nm, Kind::EQUAL, {d_a}), d_nm.mk_value(true));
  EXPECT_EQ(mk_nary(d_nm, Kind::DISTINCT, {d_a}), d_nm.mk_value(true));
  // The vacuous truth has to be the one-bit value 1 here, because BV_COMP yields a bit-vector and
  // not a Boolean.
  EXPECT_EQ(mk_nary(d_nm, Kind::BV_COMP, {d_a}), bv(1, 1));
  // BV_COMP's result is a bit: its chain is a bit-wise conjunction.
  Node comp = mk_nary(d_nm, Kind::BV_COMP, {d_a, d_b, d_c});
  EXPECT_EQ(comp, mk(Kind::BV_AND, {mk(Kind::BV_COMP, {d_a, d_b}),
                                    mk(Kind::BV_COMP, {d_b, d_c})}));
  EXPECT_EQ(comp.type(), d_nm.mk_bv_type(1));
  // Kinds of a fixed arity other than two, and n-ary applications.
  EXPECT_EQ(mk_nary(d_nm, Kind::ITE, {d_p, d_a, d_b}),
            mk(Kind::ITE, {d_p, d_a, d_b}));
  // The last type in the list is the result, so f takes three bit-vectors and returns a Boolean.
  Node f = d_nm.mk_const(d_nm.mk_fun_type({d_bv8, d_bv8, d_bv8, d_bool}));
  EXPECT_EQ(mk_nary(d_nm, Kind::APPLY, {f, d_a, d_b, d_c}),
            d_nm.mk_node(Kind::APPLY, {f, d_a, d_b, d_c}));
  // No sound n-ary reading: refused rather than a conjunction of
  // bit-vector terms.
  EXPECT_THROW(mk_nary(d_nm, Kind::BV_SUB, {d_a, d_b, d_c}),
               std::invalid_argument);
  EXPECT_THROW(mk_nary(d_nm, Kind::BV_NAND, {d_a, d_b, d_c}),
               std::invalid_argument);
  // Two operands are accepted above, but a single one has no reading for this kind.
  EXPECT_THROW(mk_nary(d_nm, Kind::BV_ULT, {d_a}), std::invalid_argument);
  EXPECT_THROW(mk_nary(d_nm, Kind::ITE, {d_p, d_a}), std::invalid_argument);
  EXPECT_THROW(mk_nary(d_nm, Kind::NOT, {d_p, d_q}), std::invalid_argument);
  EXPECT_THROW(mk_nary(d_nm, Kind::BV_EXTRACT, {d_a}), std::invalid_argument);
  EXPECT_THROW(mk_nary(d_nm, Kind::CONSTANT, {d_a}), std::invalid_argument);
  // An empty list is refused even for AND, which accepts a single child.
  EXPECT_THROW(mk_nary(d_nm, Kind::AND, {}), std::invalid_argument);
}

TEST_F(NodeUtilsTest, MkBinder) {
  Node x = d_nm.mk_var(d_bv8), y = d_nm.mk_var(d_bv8);
  Node body = mk(Kind::BV_ULT, {x, y});
  // The last element is the body and those before it are variables. Nesting runs from the right,
  // so the first variable becomes the outermost binder.
  EXPECT_EQ(mk_binder(d_nm, Kind::FORALL, {x, y, body}),
            mk(Kind::FORALL, {x, mk(Kind::FORALL, {y, body})}));
  EXPECT_EQ(mk_binder(d_nm, Kind::LAMBDA, {x, d_a}),
            mk(Kind::LAMBDA, {x, d_a}));
  // With no variables in front of it, the body is returned without a binder.
  EXPECT_EQ(mk_binder(d_nm, Kind::EXISTS, {body}), body);
}

TEST_F(NodeUtilsTest, Conversions) {
  Node t = d_nm.mk_const(d_nm.mk_bv_type(1));
  EXPECT_EQ(bv1_to_bool(d_nm, t), mk(Kind::EQUAL, {t, bv(1, 1)}));
  // The condition is the equality with true rather than d_p itself, and a shorter equivalent form
  // would fail this comparison.
  EXPECT_EQ(bool_to_bv1(d_nm, d_p),
            mk(Kind::ITE, {mk(Kind::EQUAL, {d_p, d_nm.mk_value(true)}),
                           bv(1, 1), bv(1, 0)}));
  EXPECT_EQ(invert_node(d_nm, d_a), mk(Kind::BV_NOT, {d_a}));
  EXPECT_EQ(invert_node(d_nm, d_p), mk(Kind::NOT, {d_p}));
  Node np = mk(Kind::NOT, {d_p});
  // A double negation is not folded: inverting NOT p gives NOT NOT p, not p.
  EXPECT_EQ(invert_node(d_nm, np), mk(Kind::NOT, {np}));
  Node f = d_nm.mk_const(d_nm.mk_fp_type(5, 11));
  Node m = d_nm.mk_const(d_nm.mk_array_type(d_bv8, d_bv8));
  EXPECT_EQ(invert_node(d_nm, f), mk(Kind::NOT, {f}));
  EXPECT_EQ(invert_node(d_nm, m), mk(Kind::NOT, {m}));
}

TEST_F(NodeUtilsTest, MkDefaultValue) {
  EXPECT_EQ(mk_default_value(d_nm, d_bool), d_nm.mk_value(false));
  EXPECT_EQ(mk_default_value(d_nm, d_bv8), bv(8, 0));
  Node fz = mk_default_value(d_nm, d_nm.mk_fp_type(5, 11));
  EXPECT_EQ(fz, d_nm.mk_value(FloatingPoint::fpzero(5, 11, false)));
  // Positive and negative zero are different values, so the sign of the default matters.
  EXPECT_NE(fz, d_nm.mk_value(FloatingPoint::fpzero(5, 11, true)));
  EXPECT_EQ(mk_default_value(d_nm, d_nm.mk_rm_type()),
            d_nm.mk_value(RoundingMode::RNA));
  Type u = d_nm.mk_uninterpreted_type("U");
  Node uv = mk_default_value(d_nm, u);
  EXPECT_TRUE(uv.is_value());
  EXPECT_EQ(uv.type(), u);
  // The value's name is formed from the id of its sort, which ties the default to that sort.
  EXPECT_EQ(uv.value<std::string>(), "@const_def" + std::to_string(u.id()));

  Type arr = d_nm.mk_array_type(d_bv8, d_nm.mk_array_type(d_bv8, d_bool));
  Node av = mk_default_value(d_nm, arr);
  // The default is built from the inside out: false for the Boolean element, a constant array of
  // it, then a constant array of that array.
  EXPECT_EQ(
      av, d_nm.mk_const_array(arr, d_nm.mk_const_array(arr.array_element(),
                                                       d_nm.mk_value(false))));

  Type fun = d_nm.mk_fun_type({d_bv8, d_bool, d_bool});
  // Two calls with the same type show that each creates its own bound variables, so the lambdas
  // differ although they denote the same function.
  Node l1 = mk_default_value(d_nm, fun);
  Node l2 = mk_default_value(d_nm, fun);
  // A fatal check, because the lines after it index into the children of the lambda.
  ASSERT_EQ(l1.kind(), Kind::LAMBDA);
  EXPECT_TRUE(l1[0].is_variable());
  EXPECT_EQ(l1[0].type(), d_bv8);
  ASSERT_EQ(l1[1].kind(), Kind::LAMBDA);
  EXPECT_EQ(l1[1][0].type(), d_bool);
  EXPECT_EQ(l1[1][1], d_nm.mk_value(false));
  EXPECT_NE(l1, l2);
  EXPECT_NE(l1[0], l2[0]);
  // Two nested one-variable lambdas still have the type of the two-argument function.
  EXPECT_EQ(l1.type(), fun);
}

TEST_F(NodeUtilsTest, Substitute) {
  Node t = mk(Kind::BV_ADD, {mk(Kind::BV_MUL, {d_a, d_b}), d_c});
  std::unordered_map<Node, Node> cache;
  EXPECT_EQ(substitute(d_nm, t, {}, cache), t);
  // The five entries are a, b, c, the product and the sum. Unchanged terms are recorded too, each
  // mapped to itself.
  EXPECT_EQ(cache.size(), 5u);
  for (const auto &[k, v] : cache) {
    EXPECT_EQ(k, v);
  }

  // Replacements are substituted again.
  cache.clear();
  // a goes to b and then on to c, so both factors of the product end up as c.
  Node s = substitute(d_nm, t, {{d_a, d_b}, {d_b, d_c}}, cache);
  EXPECT_EQ(s, mk(Kind::BV_ADD, {mk(Kind::BV_MUL, {d_c, d_c}), d_c}));
  // A replacement's subterms too, and a term whose image is itself counts
  // as unchanged.
  cache.clear();
  Node u = mk(Kind::BV_NEG, {d_a});
  // c becomes the negation of a, and the a inside it becomes b. The entry from b to itself ends
  // the chain and is not reported as a cycle.
  EXPECT_EQ(substitute(d_nm, mk(Kind::BV_NOT, {d_c}),
                       {{d_c, u}, {d_a, d_b}, {d_b, d_b}}, cache),
            mk(Kind::BV_NOT, {mk(Kind::BV_NEG, {d_b})}));
  // Operator terms as keys.
  cache.clear();
  Node prod = mk(Kind::BV_MUL, {d_a, d_b});
  // The product is replaced as a whole. The resulting a has no entry in this map, so it stays.
  EXPECT_EQ(substitute(d_nm, t, {{prod, d_a}}, cache),
            mk(Kind::BV_ADD, {d_a, d_c}));
  // Binders and constant arrays are rebuilt like any other term.
  cache.clear();
  Node x = d_nm.mk_var(d_bv8);
  Node q = mk(Kind::FORALL, {x, mk(Kind::BV_ULT, {x, d_a})});
  // x has no entry, so the rebuilt quantifier binds the same variable and just its body changes.
  EXPECT_EQ(substitute(d_nm, q, {{d_a, d_b}}, cache),
            mk(Kind::FORALL, {x, mk(Kind::BV_ULT, {x, d_b})}));
}

TEST_F(NodeUtilsTest, SubstituteCycles) {
  Node t = mk(Kind::BV_ADD, {d_a, d_c});
  std::unordered_map<Node, Node> cache;
  // x -> y, y -> x has no result.
  EXPECT_THROW(substitute(d_nm, t, {{d_a, d_b}, {d_b, d_a}}, cache),
               std::invalid_argument);
  // A null left behind by the abandoned traversal would stand in the cache as an entry without a
  // result.
  for (const auto &[k, v] : cache) {
    EXPECT_FALSE(v.is_null()) << k;
  }
  // Neither has x -> f(x).
  cache.clear();
  // The replacement contains the term it replaces, so following it would nest without end.
  Node fa = mk(Kind::BV_NOT, {d_a});
  EXPECT_THROW(substitute(d_nm, t, {{d_a, fa}}, cache), std::invalid_argument);
  for (const auto &[k, v] : cache) {
    EXPECT_FALSE(v.is_null()) << k;
  }
  // The cache stays usable.
  EXPECT_EQ(substitute(d_nm, t, {{d_a, d_b}}, cache),
            mk(Kind::BV_ADD, {d_b, d_c}));
  // A shared subterm is no cycle.
  cache.clear();
  // The product is reached directly from the sum and again through the negation. The second visit
  // finds finished work, which must be told apart from a term still in progress.
  Node shared = mk(Kind::BV_MUL, {d_a, d_a});
  Node dag = mk(Kind::BV_ADD, {shared, mk(Kind::BV_NEG, {shared})});
  EXPECT_EQ(
      substitute(d_nm, dag, {{d_a, d_b}}, cache),
      mk(Kind::BV_ADD, {mk(Kind::BV_MUL, {d_b, d_b}),
                        mk(Kind::BV_NEG, {mk(Kind::BV_MUL, {d_b, d_b})})}));
}

TEST_F(NodeUtilsTest, SubstituteDeepTerm) {
  Node t = d_a;
  // A million levels would be likely to exhaust the stack if substitution recursed once per level.
  for (int i = 0; i < 1000000; ++i) {
    t = mk(i % 2 ? Kind::BV_NOT : Kind::BV_NEG, {t});
  }
  std::unordered_map<Node, Node> cache;
  Node s = substitute(d_nm, t, {{d_a, d_b}}, cache);
  EXPECT_EQ(cache.size(), 1000002u);  // the operators, a and its image
  Node cur = s;
  for (int i = 0; i < 1000000; ++i) {
    // Walking inwards meets the operators in reverse order of creation. The outermost was added at
    // i = 999999, an odd step, so the first one met is a BV_NOT. A fatal check stops at the first
    // mismatch instead of reporting up to a million.
    ASSERT_EQ(cur.kind(), (999999 - i) % 2 ? Kind::BV_NOT : Kind::BV_NEG);
    cur = cur[0];
  }
  EXPECT_EQ(cur, d_b);
}

}  // namespace vexa::node::utils
