/*
 * Checks the rewrite rules for bit-vector addition, conjunction and exclusive or at three depths.
 * A table of shape builders feeds the RuleSoundness suite, with terms that fit a rule's pattern
 * next to terms that narrowly do not. A fixture then compares the results of single rules and of
 * whole rewriters with exact nodes. Last, a seeded generator builds random terms, which are
 * rewritten at levels 0 to 3 and checked for equivalence with their originals.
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

/* --- Shapes -------------------------------------------------------------- */

Node add(ShapeContext &c, const Node &a, const Node &b) {
  return c.raw(Kind::BV_ADD, {a, b});
}
Node band(ShapeContext &c, const Node &a, const Node &b) {
  return c.raw(Kind::BV_AND, {a, b});
}
Node bxor(ShapeContext &c, const Node &a, const Node &b) {
  return c.raw(Kind::BV_XOR, {a, b});
}
/** (op c1 (op c2 a)) and (op c1 (op a c2)) over a few values. */
std::vector<Node> nested_values(ShapeContext &c, Kind kind) {
  // Two outer values, two inner values, two operands and both inner orders make 16 terms. Over
  // four bits the sums include one that wraps: 15 + (3 + x) has to become 2 + x. The term added
  // after the loops has x in place of the outer value, so there are no two values to merge.
  std::vector<Node> res;
  for (const Node &v1 : {c.bv(2), c.ones()}) {
    for (const Node &v2 : {c.bv(3), c.bv(0)}) {
      for (const Node &a : {c.x, c.bvnot(c.y)}) {
        res.push_back(c.raw(kind, {v1, c.op(kind, v2, a)}));
        res.push_back(c.raw(kind, {v1, c.op(kind, a, v2)}));
      }
    }
  }
  res.push_back(c.raw(kind, {c.x, c.op(kind, c.bv(3), c.y)}));
  return c.with_swapped(res);
}

const RuleRow s_rows[] = {
    {RK::BV_ADD_SPECIAL_CONST,
     [](ShapeContext &c) {
       // Zero is neutral for addition. At width 1 the values one and all ones coincide.
       return c.all_pairs({c.bv(0), c.bv(1), c.ones()}, Kind::BV_ADD);
     }},
    {RK::BV_ADD_CONST,
     [](ShapeContext &c) { return nested_values(c, Kind::BV_ADD); }},
    {RK::BV_ADD_BV1,
     [](ShapeContext &c) {
       // Over one bit a sum is an exclusive or, since 1 + 1 wraps to 0. Over wider terms it is
       // not, as 1 + 1 is 2 there, so the rewrite is valid at width 1 alone.
       return c.all_pairs({c.bv(0), c.bv(1), c.ones()}, Kind::BV_ADD);
     }},
    {RK::BV_ADD_SAME,
     [](ShapeContext &c) {
       // a + a is 2 * a, which is 0 over a single bit. x + y has two different operands and must
       // not be taken for a doubling.
       std::vector<Node> res;
       for (const Node &a : c.bv_operands()) {
         res.push_back(add(c, a, a));
       }
       res.push_back(add(c, c.x, c.y));
       return res;
     }},
    {RK::BV_ADD_NOT,
     [](ShapeContext &c) {
       // x and ~x share no set bit and together set every one, so no carry arises: over four bits
       // 5 + 10 = 15. The product `s` puts a compound term in the place of x.
       Node s = c.op(Kind::BV_MUL, c.x, c.y);
       return c.with_swapped({add(c, c.x, c.bvnot(c.x)), add(c, s, c.bvnot(s)),
                              add(c, c.x, c.bvnot(c.y))});
     }},
    {RK::BV_ADD_NEG,
     [](ShapeContext &c) {
       // The operands are a constant, a product and a term that is itself negated bitwise, so the
       // negation has to be recognized for more than plain names.
       std::vector<Node> res;
       Node s = c.op(Kind::BV_MUL, c.x, c.y);
       for (const Node &a : {c.x, s, c.bvnot(c.y)}) {
         for (const Node &n : c.bv_negations(a)) {
           res.push_back(add(c, a, n));
         }
       }
       // x + 1 negates ~x.
       res.push_back(add(c, c.bvnot(c.x), c.op(Kind::BV_ADD, c.x, c.bv(1))));
       // Here the negated term is not the other operand: y - x cancels nothing.
       res.push_back(add(c, c.y, c.bv_neg_core(c.x)));
       return c.with_swapped(res);
     }},
    {RK::BV_ADD_UREM,
     [](ShapeContext &c) {
       // x - (x / y) * y is x % y: for 13 and 4 the quotient is 3 and 13 - 12 = 1. With y = 0 the
       // product is 0 whatever the quotient, so the sum is x. The loops put the minus on the
       // product, the quotient or the divisor, with the factors in both orders. The product q * q
       // lacks the factor y and does not fit.
       Node x = c.x, y = c.y;
       Node q = c.op(Kind::BV_UDIV, x, y);
       Node qz = c.op(Kind::BV_UDIV, x, c.z);
       auto mul = [&](const Node &a, const Node &b) {
         return c.op(Kind::BV_MUL, a, b);
       };
       std::vector<Node> res;
       for (const Node &m : {mul(q, y), mul(y, q), mul(q, q)}) {
         for (const Node &n : c.bv_negations(m)) {
           res.push_back(add(c, x, n));
         }
       }
       for (const Node &nq : c.bv_negations(q)) {
         res.push_back(add(c, x, mul(nq, y)));
         res.push_back(add(c, x, mul(y, nq)));
       }
       for (const Node &ny : c.bv_negations(y)) {
         res.push_back(add(c, x, mul(q, ny)));
         res.push_back(add(c, x, mul(ny, q)));
       }
       // Quotients of other terms.
       res.push_back(add(c, y, c.bv_neg_core(mul(q, y))));
       // The divisor and the factor differ here. For x = 7, y = 2 and z = 3 the term is 7 - 2 * 2
       // = 3, while 7 % 2 is 1. The next shape is the same with the minus on the quotient.
       res.push_back(add(c, x, c.bv_neg_core(mul(qz, y))));
       res.push_back(add(c, x, mul(c.bv_neg_core(qz), y)));
       return c.with_swapped(res);
     }},
    {RK::BV_ADD_ITE1,
     [](ShapeContext &c) {
       // Two ites under one condition can be added branch by branch. The first shape shares its
       // then branch, the second its else branch, and the third holds the same two terms
       // crosswise. The fourth has different conditions, so its branches cannot be paired. After
       // that come two sums with both ites negated and one with a single negated ite.
       auto ite = [&](const Node &k, const Node &a, const Node &b) {
         return c.operand(Kind::ITE, {k, a, b});
       };
       Node x = c.x, y = c.y, z = c.z;
       return c.with_swapped(
           {add(c, ite(c.p, x, y), ite(c.p, x, z)),
            add(c, ite(c.p, x, y), ite(c.p, z, y)),
            add(c, ite(c.p, x, y), ite(c.p, y, x)),
            add(c, ite(c.p, x, y), ite(c.q, x, y)),
            add(c, c.bvnot(ite(c.p, x, y)), c.bvnot(ite(c.p, x, z))),
            add(c, c.bvnot(ite(c.p, y, x)), c.bvnot(ite(c.p, z, x))),
            add(c, c.bvnot(ite(c.p, x, y)), ite(c.p, x, z))});
     }},
    {RK::BV_ADD_ITE2,
     [](ShapeContext &c) {
       auto ite = [&](const Node &a, const Node &b) {
         return c.operand(Kind::ITE, {c.p, a, b});
       };
       // A zero branch makes the addition vanish on that side: (p ? 0 : x) + y is p ? y : x + y.
       // Zero stands in either branch; the last shape has none.
       Node zero = c.bv(0);
       return c.with_swapped(
           {add(c, ite(zero, c.x), c.y), add(c, ite(c.x, zero), c.y),
            add(c, ite(zero, c.x), c.bv(3)), add(c, ite(c.x, c.y), c.z)});
     }},
    {RK::BV_ADD_SHL,
     [](ShapeContext &c) {
       // This is the one row of the table that spells out both trailing flags. The results table
       // further down expects x + (x << y) back unchanged from this rule.
       return std::vector<Node>{
           add(c, c.x, c.op(Kind::BV_SHL, c.x, c.y)),
           add(c, c.op(Kind::BV_SHL, c.x, c.y), c.op(Kind::BV_SHL, c.x, c.z))};
     },
     true, false},
    {RK::BV_ADD_NEG_MUL,
     [](ShapeContext &c) {
       Node x = c.x, y = c.y;
       auto mul = [&](const Node &a, const Node &b) {
         return c.op(Kind::BV_MUL, a, b);
       };
       auto sum = [&](const Node &a, const Node &b) {
         return c.op(Kind::BV_ADD, a, b);
       };
       std::vector<Node> res;
       // ~s + 1 is -s, and x + x * y is x * (1 + y). Since ~y is -(y + 1), the whole is x * ~y.
       // Over four bits with x = 3 and y = 2, s is 9 and -9 is 7, while 3 * 13 = 39 is 7 as well.
       // The sum x + y * z has no common factor x; x + x * x fits with y equal to x.
       for (const Node &s :
            {sum(x, mul(x, y)), sum(x, mul(y, x)), sum(mul(x, y), x),
             sum(mul(y, x), x), sum(x, mul(y, c.z)), sum(x, mul(x, x))}) {
         res.push_back(add(c, c.bvnot(s), c.bv(1)));
         res.push_back(add(c, c.bv(1), c.bvnot(s)));
       }
       return res;
     }},
    {RK::BV_AND_SPECIAL_CONST,
     [](ShapeContext &c) {
       return c.all_pairs({c.bv(0), c.bv(1), c.ones()}, Kind::BV_AND);
     }},
    {RK::BV_AND_CONST,
     [](ShapeContext &c) { return nested_values(c, Kind::BV_AND); }},
    {RK::BV_AND_IDEM1,
     [](ShapeContext &c) {
       std::vector<Node> res;
       for (const Node &a : c.bv_operands()) {
         res.push_back(band(c, a, a));
       }
       return res;
     }},
    {RK::BV_AND_IDEM2,
     [](ShapeContext &c) {
       // The second conjunction repeats x or y in either position. The last shape holds ~x, which
       // contradicts x instead of repeating it.
       Node xy = c.op(Kind::BV_AND, c.x, c.y);
       auto a = [&](const Node &u, const Node &v) {
         return c.op(Kind::BV_AND, u, v);
       };
       return c.with_swapped(
           {band(c, xy, a(c.y, c.z)), band(c, xy, a(c.z, c.x)),
            band(c, xy, a(c.x, c.z)), band(c, xy, a(c.z, c.y)),
            band(c, xy, a(c.z, c.bvnot(c.x)))});
     }},
    {RK::BV_AND_IDEM3,
     [](ShapeContext &c) {
       Node xy = c.op(Kind::BV_AND, c.x, c.y);
       return c.with_swapped(
           {band(c, xy, c.x), band(c, xy, c.y), band(c, xy, c.z)});
     }},
    {RK::BV_AND_CONTRA1,
     [](ShapeContext &c) {
       std::vector<Node> res;
       for (const Node &a : c.bv_operands()) {
         res.push_back(band(c, a, c.bvnot(a)));
       }
       // No contradiction: where x is 1 and y is 0 this has a set bit.
       res.push_back(band(c, c.x, c.bvnot(c.y)));
       return c.with_swapped(res);
     }},
    {RK::BV_AND_CONTRA2,
     [](ShapeContext &c) {
       auto a = [&](const Node &u, const Node &v) {
         return c.op(Kind::BV_AND, u, v);
       };
       // A term meets its complement across the two conjunctions, which leaves no bit set. The
       // last shape meets x again instead, so bits where x, y and z are all 1 survive.
       Node xy = a(c.x, c.y);
       Node nx = c.bvnot(c.x), ny = c.bvnot(c.y);
       return c.with_swapped({band(c, xy, a(c.z, ny)), band(c, xy, a(nx, c.z)),
                              band(c, a(nx, c.z), xy),
                              band(c, xy, a(c.z, c.x))});
     }},
    {RK::BV_AND_CONTRA3,
     [](ShapeContext &c) {
       // `nxy` keeps the complement inside the conjunction, with x outside; the other shapes have
       // it outside. ~z contradicts neither x nor y.
       Node xy = c.op(Kind::BV_AND, c.x, c.y);
       Node nxy = c.op(Kind::BV_AND, c.bvnot(c.x), c.y);
       return c.with_swapped({band(c, xy, c.bvnot(c.y)),
                              band(c, c.bvnot(c.x), xy), band(c, nxy, c.x),
                              band(c, xy, c.bvnot(c.z))});
     }},
    {RK::BV_AND_SUBSUM1,
     [](ShapeContext &c) {
       // x & y implies a disjunction that contains x or y, which can then be dropped. The last two
       // do not qualify: z | ~x is 0 for x = y = 1 and z = 0, and ~(x & z) is 0 where all three
       // are 1, though x & y is 1 in both cases.
       Node xy = c.op(Kind::BV_AND, c.x, c.y);
       return c.with_swapped(
           {band(c, xy, c.raw(Kind::BV_OR, {c.y, c.z})),
            band(c, xy, c.bv_core_or(c.z, c.x)),
            band(c, xy, c.bv_core_or(c.y, c.z)),
            band(c, xy, c.bv_core_or(c.z, c.bvnot(c.x))),
            band(c, xy, c.bvnot(c.op(Kind::BV_AND, c.x, c.z)))});
     }},
    {RK::BV_AND_SUBSUM2,
     [](ShapeContext &c) {
       // x & (x | y) is x. In the fourth shape z is not part of the disjunction. The last hides
       // one: ~(x & y) is ~x | ~y, which ~x absorbs.
       return c.with_swapped(
           {band(c, c.x, c.raw(Kind::BV_OR, {c.x, c.y})),
            band(c, c.y, c.bv_core_or(c.x, c.y)),
            band(c, c.x, c.bv_core_or(c.x, c.z)),
            band(c, c.z, c.bv_core_or(c.x, c.y)),
            band(c, c.bvnot(c.x), c.bvnot(c.op(Kind::BV_AND, c.x, c.y)))});
     }},
    {RK::BV_AND_RESOL1,
     [](ShapeContext &c) {
       // In each bit ~(x & y) & ~(x & ~y) is ~x, whatever y is. The last two shapes do not
       // resolve: one has z for ~y, and the other complements both operands and so amounts to x ^
       // y. For x = 1 and y = 0 that is 1, although ~x is 0.
       Node x = c.x, y = c.y, nx = c.bvnot(c.x), ny = c.bvnot(c.y);
       auto nand = [&](const Node &a, const Node &b) {
         return c.bvnot(c.op(Kind::BV_AND, a, b));
       };
       return c.with_swapped(
           {band(c, nand(x, y), nand(x, ny)), band(c, nand(x, y), nand(ny, x)),
            band(c, nand(y, x), nand(nx, y)), band(c, nand(y, x), nand(y, nx)),
            band(c, nand(nx, y), nand(y, x)), band(c, nand(x, y), nand(x, c.z)),
            band(c, nand(x, y), nand(nx, ny))});
     }},
    {RK::BV_AND_NOT_AND1,
     [](ShapeContext &c) {
       // Where x & y is 1, ~(x & z) depends on z alone, so the shared operand can be taken out. In
       // the fifth shape the inner operand is ~x, not x: the term is plain x & y, and x & y & ~z
       // would lose the bits where all three are 1.
       Node xy = c.op(Kind::BV_AND, c.x, c.y);
       auto nand = [&](const Node &a, const Node &b) {
         return c.bvnot(c.op(Kind::BV_AND, a, b));
       };
       return c.with_swapped(
           {band(c, xy, nand(c.x, c.z)), band(c, xy, nand(c.y, c.z)),
            band(c, xy, nand(c.z, c.x)), band(c, xy, nand(c.z, c.y)),
            band(c, xy, nand(c.z, c.bvnot(c.x))),
            band(c, xy, nand(c.x, c.bvnot(c.z)))});
     }},
    {RK::BV_AND_NOT_AND2,
     [](ShapeContext &c) {
       // With a single operand outside, x & ~(x & y) is x & ~y. z is not part of the conjunction
       // it meets. The last two contain ~x and amount to x, so x & ~y would be wrong where both
       // bits are 1.
       auto nand = [&](const Node &a, const Node &b) {
         return c.bvnot(c.op(Kind::BV_AND, a, b));
       };
       return c.with_swapped(
           {band(c, c.x, nand(c.x, c.y)), band(c, c.y, nand(c.x, c.y)),
            band(c, c.z, nand(c.x, c.y)), band(c, c.x, nand(c.y, c.bvnot(c.x))),
            band(c, c.x, nand(c.bvnot(c.y), c.x))});
     }},
    {RK::BV_AND_CONCAT,
     [](ShapeContext &c) {
       std::vector<Node> res;
       // A single bit cannot be split into two parts, so this width gives no shapes.
       if (c.width < 2) {
         return res;
       }
       // Parts of widths k and w - k.
       uint64_t k = c.width / 2, l = c.width - k;
       NodeManager &nm = c.nm;
       Node a = nm.mk_const(nm.mk_bv_type(l), "a");
       Node b = nm.mk_const(nm.mk_bv_type(k), "b");
       Node b2 = nm.mk_const(nm.mk_bv_type(l), "b2");
       auto cat = [&](const Node &hi, const Node &lo) {
         return c.operand(Kind::BV_CONCAT, {hi, lo});
       };
       // One term has a value in its high k bits, the other in its low l bits, with the cut at the
       // same place, so each half holds one value and one constant. With c1 zero and c2 all ones
       // the result is zeros above `a`. The value 1 is neither zero nor all ones as soon as k
       // exceeds 1.
       for (const Node &c1 : {c.bv(0, k), c.ones(k), c.bv(1, k)}) {
         for (const Node &c2 : {c.bv(0, l), c.ones(l)}) {
           res.push_back(band(c, cat(c1, a), cat(b, c2)));
           res.push_back(band(c, c.bvnot(cat(c1, a)), c.bvnot(cat(b, c2))));
         }
       }
       if (k != l) {
         // The high parts differ in width: not the rule's shape.
         Node a2 = nm.mk_const(nm.mk_bv_type(k), "a2");
         // In width 5 one term is cut after two high bits and the other after three, so the halves
         // do not line up. For even widths k equals l and this cannot arise.
         res.push_back(band(c, cat(c.bv(0, k), a), cat(b2, c.bv(0, k))));
         res.push_back(band(c, cat(c.ones(l), a2), cat(b, c.ones(l))));
       }
       // With just one concatenation negated, the term is neither of the two forms built in the
       // loop.
       res.push_back(band(c, cat(c.bv(0, k), a), c.bvnot(cat(b, c.bv(0, l)))));
       return c.with_swapped(res);
     }},
    {RK::BV_AND_XOR,
     [](ShapeContext &c) {
       // Where x is 1, x ^ y is ~y, so x & (x ^ y) is x & ~y; where x is 0 it is y, so ~x & (x ^
       // y) is ~x & y. The fifth shape has the complement inside the exclusive or. z is no operand
       // of it.
       Node xy = c.op(Kind::BV_XOR, c.x, c.y);
       Node nxy = c.op(Kind::BV_XOR, c.bvnot(c.x), c.y);
       return c.with_swapped(
           {band(c, c.x, xy), band(c, c.y, xy), band(c, c.bvnot(c.x), xy),
            band(c, c.bvnot(c.y), xy), band(c, c.x, nxy), band(c, c.z, xy)});
     }},
    {RK::BV_AND_XNOR,
     [](ShapeContext &c) {
       // The mirror image of the row above: where x is 1, ~(x ^ y) is y. The last shape uses a
       // BV_XNOR node in place of the negated exclusive or.
       Node xy = c.bvnot(c.op(Kind::BV_XOR, c.x, c.y));
       Node nxy = c.bvnot(c.op(Kind::BV_XOR, c.bvnot(c.x), c.y));
       return c.with_swapped(
           {band(c, c.x, xy), band(c, c.y, xy), band(c, c.bvnot(c.x), xy),
            band(c, c.bvnot(c.y), xy), band(c, c.x, nxy), band(c, c.z, xy),
            band(c, c.x, c.raw(Kind::BV_XNOR, {c.x, c.y}))});
     }},
    {RK::BV_XOR_SAME,
     [](ShapeContext &c) {
       std::vector<Node> res;
       for (const Node &a : c.bv_operands()) {
         res.push_back(bxor(c, a, a));
       }
       return res;
     }},
    {RK::BV_XOR_SPECIAL_CONST,
     [](ShapeContext &c) {
       // Zero leaves the other operand as it is and all ones inverts it.
       return c.all_pairs({c.bv(0), c.bv(1), c.ones()}, Kind::BV_XOR);
     }},
    {RK::BV_XOR_NOT,
     [](ShapeContext &c) {
       // Each negation flips the result once, so two cancel and one moves outside: ~x ^ ~y is x ^
       // y, and ~x ^ y is ~(x ^ y). The other shapes have no negation, a negation beside a value,
       // and a doubled one.
       Node nx = c.bvnot(c.x), ny = c.bvnot(c.y);
       return c.with_swapped({bxor(c, nx, ny), bxor(c, nx, c.y),
                              bxor(c, c.x, c.y), bxor(c, nx, c.ones()),
                              bxor(c, c.bvnot(nx), c.y)});
     }},
};

INSTANTIATE_TEST_SUITE_P(BvAdd,
                         RuleSoundness,
                         ::testing::ValuesIn(s_rows),
                         rule_row_name);

/* --- Results of single rules --------------------------------------------- */

class BvAddResults : public RuleTest {
 protected:
  // The fixture keeps the default level 2 for apply(). The 8 is the width of x, y and z, which the
  // cases combine with values made by val(8, ...), so the two have to change together.
  BvAddResults() : d_c(d_env.nm(), d_env.rewriter(2), 8, false) {}

  // Inside the fixture's tests these members hide the free functions of the same names, which take
  // a ShapeContext.
  Node band(const Node &a, const Node &b) { return mk(Kind::BV_AND, {a, b}); }
  Node bxor(const Node &a, const Node &b) { return mk(Kind::BV_XOR, {a, b}); }

  ShapeContext d_c;
  Node x = d_c.x, y = d_c.y, z = d_c.z;
};

TEST_F(BvAddResults, SingleRules) {
  // Expected terms go through rw() where the rewriter may reorder or simplify what the rule
  // builds. Where the result is expected to be an operand or a value as it stands, it is given
  // directly.
  Node a4 = var(4, "a"), b4 = var(4, "b");
  Node x1 = var(1, "x1"), y1 = var(1, "y1");
  Node one = val(8, 1), ones = d_c.ones();
  // Values are merged by the operator itself: the BV_AND_CONST case expects 0x0f & 0x3c = 0x0c. Of
  // the concatenations, zeros above and ones below give zeros above a4, while ones above and zeros
  // below must come back unchanged.
  struct Case {
    RK rule;
    Node in;
    Node out;  // null: unchanged
  } cases[] = {
      // Two values are left to evaluation.
      {RK::BV_ADD_SPECIAL_CONST, add(val(8, 0), val(8, 0)), Node()},
      {RK::BV_AND_SPECIAL_CONST, band(ones, val(8, 0)), Node()},
      {RK::BV_XOR_SPECIAL_CONST, bxor(ones, ones), Node()},
      {RK::BV_ADD_SPECIAL_CONST, add(x, val(8, 0)), x},
      {RK::BV_AND_SPECIAL_CONST, band(val(8, 0), x), val(8, 0)},
      {RK::BV_AND_SPECIAL_CONST, band(x, ones), x},
      {RK::BV_XOR_SPECIAL_CONST, bxor(ones, x), bvnot(x)},
      {RK::BV_XOR_SPECIAL_CONST, bxor(x, val(8, 0)), x},
      {RK::BV_ADD_SAME, add(x1, x1), val(1, 0)},
      {RK::BV_ADD_SAME, add(x, x), rw(mul(x, val(8, 2)))},
      {RK::BV_ADD_CONST, add(val(8, 2), add(val(8, 3), y)),
       rw(add(val(8, 5), y))},
      {RK::BV_ADD_CONST, add(add(y, val(8, 3)), val(8, 2)),
       rw(add(val(8, 5), y))},
      {RK::BV_AND_CONST, band(val(8, 0x0f), band(y, val(8, 0x3c))),
       rw(band(val(8, 0x0c), y))},
      {RK::BV_ADD_BV1, add(x1, y1), rw(bxor(x1, y1))},
      {RK::BV_ADD_NOT, add(x, bvnot(x)), ones},
      {RK::BV_AND_CONTRA1, band(x, bvnot(x)), val(8, 0)},
      {RK::BV_ADD_NEG, add(x, add(bvnot(x), one)), val(8, 0)},
      {RK::BV_ADD_NEG, add(add(one, bvnot(x)), x), val(8, 0)},
      {RK::BV_XOR_SAME, bxor(y, y), val(8, 0)},
      {RK::BV_XOR_NOT, bxor(bvnot(x), bvnot(y)), rw(bxor(x, y))},
      {RK::BV_XOR_NOT, bxor(bvnot(x), y), rw(bvnot(bxor(x, y)))},
      {RK::BV_XOR_NOT, bxor(x, bvnot(y)), rw(bvnot(bxor(x, y)))},
      {RK::BV_AND_CONCAT, band(concat(val(4, 15), a4), concat(b4, val(4, 0))),
       Node()},
      {RK::BV_AND_CONCAT, band(concat(val(4, 0), a4), concat(b4, val(4, 15))),
       concat(val(4, 0), a4)},
      {RK::BV_AND_CONCAT, band(concat(val(4, 0), a4), concat(b4, val(4, 0))),
       val(8, 0)},
      {RK::BV_AND_CONCAT, band(concat(val(4, 15), a4), concat(b4, val(4, 15))),
       rw(concat(b4, a4))},
      {RK::BV_AND_CONCAT,
       band(bvnot(concat(val(4, 15), a4)), bvnot(concat(b4, val(4, 0)))),
       bvnot(concat(val(4, 15), a4))},
      {RK::BV_AND_CONCAT,
       band(bvnot(concat(val(4, 0), a4)), bvnot(concat(b4, val(4, 0)))),
       rw(bvnot(concat(b4, a4)))},
      {RK::BV_AND_RESOL1, band(bvnot(band(x, y)), bvnot(band(y, bvnot(x)))),
       bvnot(y)},
      {RK::BV_AND_RESOL1, band(bvnot(band(x, y)), bvnot(band(bvnot(y), x))),
       bvnot(x)},
      {RK::BV_AND_IDEM2, band(band(x, y), band(z, y)), rw(band(band(x, y), z))},
      {RK::BV_AND_IDEM3, band(y, band(x, y)), band(x, y)},
      {RK::BV_AND_SUBSUM1, band(band(x, y), bvnot(band(bvnot(z), bvnot(y)))),
       band(x, y)},
      {RK::BV_AND_SUBSUM2, band(bvnot(band(bvnot(x), bvnot(y))), x), x},
      {RK::BV_AND_NOT_AND1, band(band(x, y), bvnot(band(z, x))),
       rw(band(band(x, y), bvnot(z)))},
      {RK::BV_AND_NOT_AND2, band(x, bvnot(band(z, x))), rw(band(x, bvnot(z)))},
      {RK::BV_AND_XOR, band(x, bxor(x, y)), rw(band(x, bvnot(y)))},
      {RK::BV_AND_XOR, band(bxor(x, y), bvnot(y)), rw(band(bvnot(y), x))},
      {RK::BV_AND_XNOR, band(x, bvnot(bxor(y, x))), rw(band(x, y))},
      {RK::BV_AND_XNOR, band(bvnot(x), bvnot(bxor(x, y))),
       rw(band(bvnot(x), bvnot(y)))},
      {RK::BV_ADD_ITE2, add(ite(d_c.p, val(8, 0), x), y),
       rw(ite(d_c.p, y, add(x, y)))},
      {RK::BV_ADD_ITE1, add(ite(d_c.p, x, y), ite(d_c.p, x, z)),
       rw(ite(d_c.p, add(x, x), add(y, z)))},
      {RK::BV_ADD_ITE1, add(bvnot(ite(d_c.p, x, y)), bvnot(ite(d_c.p, z, y))),
       rw(ite(d_c.p, add(bvnot(x), bvnot(z)), add(bvnot(y), bvnot(y))))},
      // Only one negated ite: neither form matches.
      {RK::BV_ADD_ITE1, add(bvnot(ite(d_c.p, x, y)), ite(d_c.p, x, z)), Node()},
      // -(x + x * y) is x * ~y.
      {RK::BV_ADD_NEG_MUL, add(bvnot(add(x, mul(x, y))), one),
       rw(mul(x, bvnot(y)))},
      {RK::BV_ADD_NEG_MUL, add(one, bvnot(add(mul(y, x), x))),
       rw(mul(x, bvnot(y)))},
      {RK::BV_ADD_UREM,
       add(x, add(bvnot(mul(mk(Kind::BV_UDIV, {x, y}), y)), one)),
       rw(mk(Kind::BV_UREM, {x, y}))},
      {RK::BV_ADD_UREM,
       add(mul(y, mk(Kind::BV_NEG, {mk(Kind::BV_UDIV, {x, y})})), x),
       rw(mk(Kind::BV_UREM, {x, y}))},
      {RK::BV_ADD_SHL, add(x, mk(Kind::BV_SHL, {x, y})), Node()},
  };
  for (const Case &cs : cases) {
    // The trace lasts for one turn of the loop, so a failure names the rule and the term it
    // belongs to.
    SCOPED_TRACE(rule_name(cs.rule) + " on " + cs.in.str());
    Node res = apply(cs.rule, cs.in);
    EXPECT_EQ(res, cs.out.is_null() ? cs.in : cs.out);
  }
}

TEST_F(BvAddResults, SumOfTwoEqualTermsBecomesAShift) {
  // (bvmul x 2) goes on through the multiplication rules.
  Node r = rw(add(x, x));
  // At level 2 neither the sum nor the product may be left at the top.
  EXPECT_NE(r.kind(), Kind::BV_ADD);
  EXPECT_NE(r.kind(), Kind::BV_MUL);
  // At level 3, x + x and 2 * x have to arrive at the same node.
  EXPECT_EQ(rw(add(x, x), 3), rw(mul(val(8, 2), x), 3));
}

TEST_F(BvAddResults, IteLiftingFromLevelTwo) {
  // `n` has ites with a common then branch, and `m` below has a zero branch. Level 1 must leave
  // the addition on top in both, and level 2 must move the ite there.
  Node n = add(ite(d_c.p, x, y), ite(d_c.p, x, z));
  EXPECT_EQ(rw(n, 1).kind(), Kind::BV_ADD);
  EXPECT_EQ(rw(n, 2).kind(), Kind::ITE);
  Node m = add(ite(d_c.p, val(8, 0), x), y);
  EXPECT_EQ(rw(m, 1).kind(), Kind::BV_ADD);
  EXPECT_EQ(rw(m, 2).kind(), Kind::ITE);
}

TEST_F(BvAddResults, RemainderFromQuotient) {
  // The whole rewriter finds x % y in x - (x / y) * y.
  Node q = mk(Kind::BV_UDIV, {x, y});
  // The input is a subtraction, so it has to be brought into the form of an addition before a rule
  // for sums can see the remainder.
  Node n = mk(Kind::BV_SUB, {x, mul(q, y)});
  EXPECT_EQ(rw(n, 1), rw(mk(Kind::BV_UREM, {x, y}), 1));
}

/* --- Random terms -------------------------------------------------------- */

/** Random terms over the operators of these rules, their derived forms and
 * the values they treat specially. */
class TermGen {
 public:
  // The constants are made once and reused, so u, v and the condition recur throughout a term and
  // across terms. A given seed yields the same sequence of draws on each run.
  TermGen(NodeManager &nm, uint64_t width, uint64_t seed)
      : d_nm(nm), d_width(width), d_rng(seed) {
    Type bv = nm.mk_bv_type(width);
    d_leaves = {nm.mk_const(bv, "u"), nm.mk_const(bv, "v")};
    d_cond = nm.mk_const(nm.mk_bool_type(), "c");
  }

  Node gen(uint64_t depth) {
    // Depth 0 forces a leaf, which bounds the recursion: gen(5) nests at most five operators.
    // Above that a leaf still comes up once in six draws, and one leaf in three is a value.
    if (depth == 0 || pick(6) == 0) {
      if (pick(3) == 0) {
        // The 8 fits the narrowest width tested, 4, where it is also the smallest signed value.
        static const uint64_t vals[] = {0, 1, 2, 3, 8};
        switch (pick(3)) {
          case 0:
            return value(BitVector::mk_ones(d_width));
          case 1:
            return value(BitVector::mk_min_signed(d_width));
          default:
            return value(BitVector::from_ui(d_width, vals[pick(5)], true));
        }
      }
      return d_leaves[pick(d_leaves.size())];
    }
    uint64_t d = depth - 1;
    static const Kind binary[] = {Kind::BV_ADD,  Kind::BV_AND,  Kind::BV_XOR,
                                  Kind::BV_MUL,  Kind::BV_OR,   Kind::BV_SUB,
                                  Kind::BV_XNOR, Kind::BV_SHL,  Kind::BV_SHR,
                                  Kind::BV_ASHR, Kind::BV_UDIV, Kind::BV_UREM};
    // Two of the five draws fall to the binary operators.
    switch (pick(5)) {
      case 0:
        return mk(Kind::BV_NOT, {gen(d)});
      case 1:
        return mk(Kind::BV_NEG, {gen(d)});
      case 2:
        // A braced list is evaluated from left to right, so the draws happen in a fixed order and
        // a seed always gives the same term.
        return mk(Kind::ITE, {d_cond, gen(d), gen(d)});
      default: {
        Node a = gen(d);
        // Repeated operands make the patterns of these rules likely.
        Node b = pick(4) == 0 ? a : gen(d);
        // The 12 is the length of `binary`, so an operator added there needs a larger bound here.
        return mk(binary[pick(12)], {a, b});
      }
    }
  }

 private:
  // Gives a number from 0 to n - 1; n must not be 0.
  uint64_t pick(uint64_t n) { return d_rng() % n; }
  Node value(const BitVector &v) { return d_nm.mk_value(v); }
  Node mk(Kind k, const std::vector<Node> &ch) { return d_nm.mk_node(k, ch); }

  // Held by reference, so the node manager has to outlive the generator.
  NodeManager &d_nm;
  uint64_t d_width;
  std::mt19937_64 d_rng;
  std::vector<Node> d_leaves;
  Node d_cond;
};

TEST(BvAddRandomTerms, EquivalentAtEveryLevel) {
  // Each width gets its own environment, so the statistics read at the end count this width alone.
  // At 65 bits a value no longer fits one 64-bit word.
  for (uint64_t w : {4, 8, 65}) {
    RewriteTestEnv env;
    EquivalenceChecker checker(w, 12, 24);
    // The seeds are 1004, 1008 and 1065, so a failing term turns up again on the next run.
    TermGen gen(env.nm(), w, 1000 + w);
    for (int i = 0; i < 400; ++i) {
      Node t = gen.gen(5);
      // The same term goes through all four levels, which makes 1600 rewrites per width.
      for (uint8_t level = 0; level <= 3; ++level) {
        Node r = env.rewriter(level).rewrite(t);
        ASSERT_TRUE(checker.equivalent(t, r))
            << "width " << w << ", level " << int(level);
        // Being equivalent is not enough: the result must also pass the operator check for the
        // level that produced it.
        ASSERT_TRUE(only_core_operators(r, level));
      }
    }
    // The terms reach the rules of this family.
    auto stats = env.env().statistics().get();
    // The rewriter of level 2 is the one asked. A rule without an entry reads as an empty string
    // and fails, which shows that the generator no longer produces the terms meant for it.
    for (const char *rule : {"BV_ADD_CONST", "BV_ADD_SAME", "BV_ADD_NEG",
                             "BV_AND_SPECIAL_CONST", "BV_XOR_NOT"}) {
      EXPECT_NE(stats["rewriter::(l2)::rewrite::" + std::string(rule)], "")
          << rule << " at width " << w;
    }
  }
}

}  // namespace

}  // namespace vexa::test
