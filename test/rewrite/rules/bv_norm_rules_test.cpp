/*
 * Checks the normalization rules, which mostly run at rewriter level 3 and rebuild terms in
 * factored or merged forms. Shape builders make nodes for each rule, some matching and some not,
 * and a table passes them to the shared soundness suite. The result tests run single rules through
 * alone, compare up to operand order and record at which levels a rule fires. Since level 2 keeps
 * some shapes in the opposite form, the last part alternates both levels over fixed and random
 * terms and demands that a whole round ends where it began, with the meaning kept.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bv/bitvector.h"
#include "rewrite/rewrite_rule.h"
#include "rewrite/rewrite_soundness.h"
#include "rewrite/rule_test.h"
#include "rewrite/rules/rewrites.h"

namespace vexa::test {

namespace {

using node::Kind;
using RK = RewriteRuleKind;

/* --- Soundness of every rule --------------------------------------------- */

Node bv_const(ShapeContext &c, uint64_t w, const std::string &name) {
  return c.nm.mk_const(c.nm.mk_bv_type(w), name);
}

// The upper index h is included, so the result has h + 1 bits; callers pass w - 1 - k to get w - k
// bits.
Node low(ShapeContext &c, const Node &x, uint64_t h) {
  return c.operand(Kind::BV_EXTRACT, {x}, {h, 0});
}

/** Ways to cut the width into two non-empty parts, as the width of one. */
std::vector<uint64_t> splits(uint64_t w) {
  std::vector<uint64_t> res;
  // The three candidates coincide at small widths, so repeats are dropped: width 8 gives 1, 4 and
  // 7, width 2 gives just 1. Width 1 gives an empty list, so loops over the splits add no shapes
  // there.
  for (uint64_t k : {uint64_t{1}, w / 2, w - 1}) {
    if (k >= 1 && k < w && std::find(res.begin(), res.end(), k) == res.end()) {
      res.push_back(k);
    }
  }
  return res;
}

// Two negated parts can share one negation: (bvnot x) next to (bvnot y) is the negation of x next
// to y. The 3-bit a makes the parts unequal in width at most widths. In the last two shapes one
// part is not negated, so they do not match.
std::vector<Node> concat_not_shapes(ShapeContext &c) {
  Node a = bv_const(c, 3, "a");
  Node na = c.operand(Kind::BV_NOT, {a});
  Node nx = c.operand(Kind::BV_NOT, {c.x});
  Node ny = c.operand(Kind::BV_NOT, {c.y});
  Node nsum = c.operand(Kind::BV_NOT, {c.operand(Kind::BV_ADD, {c.x, c.y})});
  return {c.raw(Kind::BV_CONCAT, {nx, ny}), c.raw(Kind::BV_CONCAT, {na, nx}),
          c.raw(Kind::BV_CONCAT, {nsum, na}), c.raw(Kind::BV_CONCAT, {nx, c.y}),
          c.raw(Kind::BV_CONCAT, {c.x, ny})};
}

// Builds concatenations that stand for a product: dropping the top k bits of x and putting k zeros
// below is x * 2^k modulo 2^w. At w = 8 and k = 2, x[5:0] followed by 00 is 4 * x.
std::vector<Node> mul_pow2_rev_shapes(ShapeContext &c) {
  uint64_t w = c.width;
  std::vector<Node> res;
  for (uint64_t k : splits(w)) {
    Node e = low(c, c.x, w - 1 - k);
    res.push_back(c.raw(Kind::BV_CONCAT, {e, c.bv(0, k)}));
    // Not zero, or not the low part of a term of the node's width.
    res.push_back(c.raw(Kind::BV_CONCAT, {e, c.bv(1, k)}));
    Node wide = bv_const(c, w + 2, "X");
    res.push_back(
        c.raw(Kind::BV_CONCAT, {low(c, wide, w - 1 - k), c.bv(0, k)}));
  }
  Node sum = c.operand(Kind::BV_ADD, {c.x, c.y});
  // At width 1, w - 2 would wrap around to a huge unsigned index.
  if (w >= 2) {
    res.push_back(c.raw(Kind::BV_CONCAT, {low(c, sum, w - 2), c.bv(0, 1)}));
    // Takes the upper bits of x, from bit 1, so the concatenation clears bit 0 of x instead of
    // shifting x.
    res.push_back(
        c.raw(Kind::BV_CONCAT,
              {c.operand(Kind::BV_EXTRACT, {c.x}, {w - 1, 1}), c.bv(0, 1)}));
  }
  res.push_back(c.raw(Kind::BV_CONCAT, {c.x, c.bv(0, 2)}));
  return res;
}

std::vector<Node> add_concat_shapes(ShapeContext &c) {
  uint64_t w = c.width;
  std::vector<Node> res;
  for (uint64_t k : splits(w)) {
    // k bits of b above w - k bits of a, each with zeros elsewhere.
    Node a = bv_const(c, w - k, "a");
    Node b = bv_const(c, k, "b");
    // Neither operand can have a set bit where the other has one, so no carry arises and the sum
    // is the two parts side by side: at w = 8 and k = 4, 0x0a + 0xb0 is 0xba.
    Node s1 = c.operand(Kind::BV_CONCAT, {c.bv(0, k), a});
    Node t1 = c.operand(Kind::BV_CONCAT, {b, c.bv(0, w - k)});
    res.push_back(c.raw(Kind::BV_ADD, {s1, t1}));
    res.push_back(c.raw(Kind::BV_ADD, {t1, s1}));
    Node s2 = c.operand(Kind::BV_CONCAT, {a, c.bv(0, k)});
    Node t2 = c.operand(Kind::BV_CONCAT, {c.bv(0, w - k), b});
    res.push_back(c.raw(Kind::BV_ADD, {s2, t2}));
    res.push_back(c.raw(Kind::BV_ADD, {t2, s2}));
    // Overlapping or non-zero parts.
    Node b2 = bv_const(c, w - k, "b2");
    // b2 fills the bits from k up and a the bits below w - k. They share bits when k < w - k: at w
    // = 8 and k = 1, these are bits 1 to 6. At k = 4 the two parts meet exactly.
    Node t3 = c.operand(Kind::BV_CONCAT, {b2, c.bv(0, k)});
    res.push_back(
        c.raw(Kind::BV_ADD, {c.operand(Kind::BV_CONCAT, {c.bv(0, k), a}), t3}));
    // The padding of the first operand is 1 and lands on the lowest bit of b, so a carry is
    // possible and the parts cannot just be joined.
    res.push_back(
        c.raw(Kind::BV_ADD, {c.operand(Kind::BV_CONCAT, {c.bv(1, k), a}), t1}));
  }
  return res;
}

/** Low parts of wider terms, one a sum so that the rebuilt operation
 * meets the rewriter's other rules. */
std::vector<Node> rev_operands(ShapeContext &c, Node &ex, Node &ey, Node &ez) {
  // Fills ex, ey and ez with w-bit low parts and returns the wide terms. X and Y have w + 3 bits
  // and Z has w + 5, so ex and ez cannot be rebuilt as one operation under a single extract.
  uint64_t w = c.width;
  Node X = bv_const(c, w + 3, "X");
  Node Y = bv_const(c, w + 3, "Y");
  Node Z = bv_const(c, w + 5, "Z");
  ex = low(c, X, w - 1);
  ey = low(c, c.operand(Kind::BV_ADD, {Y, X}), w - 1);
  ez = low(c, Z, w - 1);
  return {X, Y, Z};
}

std::vector<Node> rev1_shapes(ShapeContext &c) {
  Node ex, ey, ez;
  std::vector<Node> base = rev_operands(c, ex, ey, ez);
  std::vector<Node> res = {c.raw(Kind::BV_NOT, {ex}), c.raw(Kind::BV_NOT, {ey}),
                           c.raw(Kind::BV_NOT, {c.x})};
  // A low part of a negation, and one above bit 0.
  Node nz = c.operand(Kind::BV_NOT, {base[2]});
  res.push_back(c.raw(Kind::BV_NOT, {low(c, nz, c.width - 1)}));
  res.push_back(c.raw(Kind::BV_NOT,
                      {c.operand(Kind::BV_EXTRACT, {base[0]}, {c.width, 1})}));
  return res;
}

// The low w bits of a sum or product depend on the low w bits of the operands alone. That is why
// the operation can be done on the wide terms and cut afterwards, and why one builder serves both
// rules.
RuleRow rev_row(RK rule, Kind op) {
  return {rule, [op](ShapeContext &c) {
            Node ex, ey, ez;
            rev_operands(c, ex, ey, ez);
            std::vector<Node> res;
            std::vector<std::pair<Node, Node>> pairs = {
                {ex, ey}, {ey, ex}, {ex, ex}, {ex, ez}, {ez, c.x}};
            for (const Node &v : {c.bv(0), c.bv(1), c.bv(3), c.ones()}) {
              pairs.emplace_back(v, ey);
              pairs.emplace_back(ex, v);
            }
            for (auto &[a, b] : pairs) {
              res.push_back(c.raw(op, {a, b}));
            }
            return res;
          }};
}

// Sums whose products share a factor, so that x * y + x * z can become x * (y + z). The first four
// put the shared x in each position. A bare x counts as x * 1, which gives x * (y + 1). The last
// two shapes share no factor.
std::vector<Node> fact_add_mul_shapes(ShapeContext &c) {
  const Node &x = c.x, &y = c.y, &z = c.z;
  auto mul = [&](const Node &a, const Node &b) {
    return c.operand(Kind::BV_MUL, {a, b});
  };
  auto add = [&](const Node &a, const Node &b) {
    return c.raw(Kind::BV_ADD, {a, b});
  };
  Node three = c.bv(3), five = c.bv(5);
  Node xy = mul(x, y);
  return {add(xy, mul(x, z)),
          add(xy, mul(z, x)),
          add(mul(y, x), mul(x, z)),
          add(mul(y, x), mul(z, x)),
          add(xy, mul(z, c.operand(Kind::BV_NOT, {y}))),
          add(xy, x),
          add(y, xy),
          add(mul(x, x), x),
          add(mul(three, y), three),
          add(mul(three, x), mul(three, y)),
          add(mul(x, three), mul(five, x)),
          add(xy, mul(xy, z)),
          add(xy, mul(z, z)),
          add(xy, z)};
}

// (x << y) + (x << z) is x * ((1 << y) + (1 << z)): with x = 3, y = 1 and z = 2, 6 + 12 equals 3 *
// (2 + 4).
std::vector<Node> fact_add_shl_shapes(ShapeContext &c) {
  const Node &x = c.x, &y = c.y, &z = c.z;
  auto shl = [&](const Node &a, const Node &b) {
    return c.operand(Kind::BV_SHL, {a, b});
  };
  auto add = [&](const Node &a, const Node &b) {
    return c.raw(Kind::BV_ADD, {a, b});
  };
  // With 1 as the shifted term, pulling it out would give the same sum again, times 1. The rule
  // has to leave such sums alone, or it could apply to its own result.
  Node one = c.bv(1);
  Node xy = shl(x, y);
  Node sum = c.operand(Kind::BV_ADD, {x, z});
  return {add(xy, shl(x, z)),
          add(shl(sum, y), shl(sum, x)),
          add(x, xy),
          add(xy, x),
          add(shl(one, y), shl(one, z)),
          add(shl(one, y), one),
          add(xy, shl(xy, z)),
          add(shl(x, c.bv(2)), shl(x, c.bv(1))),
          add(xy, shl(z, y)),
          add(xy, y)};
}

std::vector<Node> fact_shl_mul_shapes(ShapeContext &c) {
  const Node &x = c.x, &y = c.y, &z = c.z;
  std::vector<Node> res;
  // A left shift is a product with a power of two, or zero once the amount reaches the width, so
  // it can move onto one factor whatever the amount: (a * b) << c is a * (b << c). The amounts
  // include 0 and x, which is also a factor.
  for (const Node &amount : {z, c.bv(1), c.bv(0), x}) {
    for (auto &[a, b] : std::vector<std::pair<Node, Node>>{
             {x, y}, {y, x}, {x, x}, {c.bv(3), y}}) {
      res.push_back(
          c.raw(Kind::BV_SHL, {c.operand(Kind::BV_MUL, {a, b}), amount}));
    }
  }
  res.push_back(c.raw(Kind::BV_SHL, {c.operand(Kind::BV_ADD, {x, y}), z}));
  return res;
}

std::vector<Node> fact_mul_shl_shapes(ShapeContext &c) {
  const Node &x = c.x, &y = c.y, &z = c.z;
  auto shl = [&](const Node &a, const Node &b) {
    return c.operand(Kind::BV_SHL, {a, b});
  };
  auto mul = [&](const Node &a, const Node &b) {
    return c.raw(Kind::BV_MUL, {a, b});
  };
  Node xy = shl(x, y);
  Node zy = shl(z, y);
  // (x << y) * z and x * (z << y) are equal, so the rule needs an order to pick one of them, or it
  // could move the shift back and forth.
  return {mul(xy, z),       mul(z, xy),         mul(zy, x),
          mul(x, zy),       mul(xy, shl(z, x)), mul(shl(c.bv(3), y), z),
          mul(xy, c.bv(5)), mul(x, y)};
}

std::vector<Node> shl_neg_shapes(ShapeContext &c) {
  const Node &x = c.x, &y = c.y;
  Node neg = c.operand(Kind::BV_NEG, {x});
  Node core = c.operand(Kind::BV_ADD, {c.operand(Kind::BV_NOT, {x}), c.bv(1)});
  // 1 + t is the negation of (bvnot t), so this counts as a negation although it contains no
  // bvnot.
  Node inc =
      c.operand(Kind::BV_ADD, {c.bv(1), c.operand(Kind::BV_MUL, {x, y})});
  std::vector<Node> res;
  for (const Node &t : {neg, core, inc, c.raw(Kind::BV_NEG, {x})}) {
    for (const Node &amount : {y, c.bv(1), c.bv(0)}) {
      res.push_back(c.raw(Kind::BV_SHL, {t, amount}));
    }
  }
  res.push_back(c.raw(Kind::BV_SHL, {c.operand(Kind::BV_ADD, {x, y}), y}));
  return res;
}

std::vector<Node> not_or_shl_shapes(ShapeContext &c) {
  const Node &x = c.x, &y = c.y, &z = c.z;
  auto bvnot = [&](const Node &a) { return c.operand(Kind::BV_NOT, {a}); };
  // By De Morgan the outer term is (x << y) | (bvnot q). When q is ones << y, bvnot q has bits
  // below position y alone, where x << y is zero, so the or is also a sum. For y = 3 at width 8
  // the mask is 0x07.
  Node shifted = c.operand(Kind::BV_SHL, {x, y});
  Node ones_y = c.operand(Kind::BV_SHL, {c.ones(), y});
  Node ones_z = c.operand(Kind::BV_SHL, {c.ones(), z});
  Node mask = bvnot(ones_y);
  Node masked = c.operand(Kind::BV_AND, {z, mask});
  Node masked2 =
      c.operand(Kind::BV_AND, {mask, c.operand(Kind::BV_ADD, {x, z})});
  std::vector<Node> res;
  // With the first three choices of q the extra bits stay below y. The next two use the amount z
  // and the last is an arbitrary term, so their bits can overlap the shifted ones.
  for (const Node &q :
       {ones_y, bvnot(masked), bvnot(masked2), ones_z,
        bvnot(c.operand(Kind::BV_AND, {z, bvnot(ones_z)})), bvnot(z)}) {
    Node p = bvnot(shifted);
    res.push_back(c.raw(Kind::BV_NOT, {c.operand(Kind::BV_AND, {p, q})}));
    res.push_back(c.raw(Kind::BV_NOT, {c.raw(Kind::BV_AND, {q, p})}));
  }
  return res;
}

const RuleRow s_rows[] = {
    {RK::NORM_BV_CONCAT_BV_NOT, concat_not_shapes},
    {RK::NORM_BV_MUL_POW2_REV, mul_pow2_rev_shapes},
    {RK::NORM_BV_ADD_CONCAT, add_concat_shapes},
    {RK::NORM_BV_EXTRACT_ADD_MUL_REV1, rev1_shapes},
    rev_row(RK::NORM_BV_EXTRACT_ADD_MUL_REV2, Kind::BV_ADD),
    rev_row(RK::NORM_BV_EXTRACT_ADD_MUL_REV3, Kind::BV_MUL),
    {RK::NORM_FACT_BV_ADD_MUL, fact_add_mul_shapes},
    {RK::NORM_FACT_BV_ADD_SHL, fact_add_shl_shapes},
    {RK::NORM_FACT_BV_SHL_MUL, fact_shl_mul_shapes},
    {RK::NORM_FACT_BV_MUL_SHL, fact_mul_shl_shapes},
    {RK::NORM_BV_SHL_NEG, shl_neg_shapes},
    {RK::NORM_BV_NOT_OR_SHL, not_or_shl_shapes},
};

INSTANTIATE_TEST_SUITE_P(BvNorm,
                         RuleSoundness,
                         ::testing::ValuesIn(s_rows),
                         rule_row_name);

/* --- Shapes of the results ----------------------------------------------- */

class BvNormResults : public RuleTest {
 protected:
  // The creation order matters. Where a rule could pull out either of two factors it takes the
  // older one, so the expected terms below count on a before b and x before z.
  BvNormResults() {
    a = var(8, "a");
    b = var(8, "b");
    c = var(8, "c");
    x = var(8, "x");
    y = var(8, "y");
    z = var(8, "z");
    X = var(16, "X");
    Y = var(16, "Y");
  }
  Node shl(const Node &l, const Node &r) { return mk(Kind::BV_SHL, {l, r}); }
  Node bvand(const Node &l, const Node &r) { return mk(Kind::BV_AND, {l, r}); }

  /** The rule alone, over a level-0 rewriter: what the rule builds stays
   * as built, up to the eliminations of derived operators. The rules that
   * pull low parts out go over the normalizing rewriter instead, since at
   * level 0 the opposite rule would push them in again. */
  Node alone(RK kind, const Node &n) {
    bool rev = kind == RK::NORM_BV_EXTRACT_ADD_MUL_REV1 ||
               kind == RK::NORM_BV_EXTRACT_ADD_MUL_REV2 ||
               kind == RK::NORM_BV_EXTRACT_ADD_MUL_REV3;
    return rule_function(kind)(d_env.rewriter(rev ? 3 : 0), n);
  }

  Node a, b, c, x, y, z, X, Y;
};

/** Whether `n` is of `kind` over the operands l and r, in either order. */
::testing::AssertionResult is_comm(const Node &n,
                                   Kind kind,
                                   const Node &l,
                                   const Node &r) {
  if (n.kind() == kind && n.num_children() == 2 &&
      ((n[0] == l && n[1] == r) || (n[0] == r && n[1] == l))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << n << " is not " << node::s_info[kind].enum_name << " over " << l
         << " and " << r;
}

/** Whether a and b are the same term up to the order of the operands of
 * commutative operators, which the rewriter may normalize. */
bool same_modulo_comm(const Node &a, const Node &b) {
  if (a == b) {
    return true;
  }
  // Two leaves that are not the same node differ, so the recursion ends here for them.
  if (a.kind() != b.kind() || a.num_children() != b.num_children() ||
      a.num_children() == 0 || a.num_indices() != b.num_indices()) {
    return false;
  }
  // Indices are part of the operator: X[7:0] and X[8:1] have the same child but are different
  // terms.
  for (size_t i = 0; i < a.num_indices(); ++i) {
    if (a.index(i) != b.index(i)) {
      return false;
    }
  }
  bool same = true;
  for (size_t i = 0; i < a.num_children(); ++i) {
    same = same && same_modulo_comm(a[i], b[i]);
  }
  if (same) {
    return true;
  }
  Kind k = a.kind();
  // The swapped attempt looks at two children, so a kind listed here has to be binary. Kinds left
  // out, such as BV_CONCAT, must match in order.
  bool comm = k == Kind::BV_ADD || k == Kind::BV_MUL || k == Kind::BV_AND ||
              k == Kind::BV_XOR || k == Kind::AND || k == Kind::EQUAL;
  return comm && same_modulo_comm(a[0], b[1]) && same_modulo_comm(a[1], b[0]);
}

TEST_F(BvNormResults, RuleAloneShapes) {
  Node one8 = val(8, 1);
  struct Case {
    RK kind;
    Node in;
    Node out;  // null: unchanged
  };
  Node na = bvnot(a), nb = bvnot(b);
  Node Z32 = var(32, "Z32");
  // Two 4-bit parts fill 8 bits without overlap. With 6-bit parts, 00 before a6 leaves a6 in bits
  // 0 to 5 and b6 before 00 covers bits 2 to 7, so they collide and the sum must stay.
  Node a4 = var(4, "a4"), b4 = var(4, "b4"), a6 = var(6, "a6"),
       b6 = var(6, "b6");
  // Next to a low part of Y, the value 255 becomes 0x00ff at 16 bits: the bits added on top do not
  // matter, as the extract cuts them off again. The sum of low parts of X and Z32 stays, because
  // the wide terms differ in width.
  const Case cases[] = {
      {RK::NORM_BV_CONCAT_BV_NOT, concat(na, nb), bvnot(concat(a, b))},
      {RK::NORM_BV_CONCAT_BV_NOT, concat(na, b), Node()},
      {RK::NORM_BV_MUL_POW2_REV, concat(extract(x, 5, 0), val(2, 0)),
       mul(val(8, 4), x)},
      {RK::NORM_BV_MUL_POW2_REV, concat(extract(X, 5, 0), val(2, 0)), Node()},
      {RK::NORM_BV_MUL_POW2_REV, concat(extract(x, 6, 0), val(1, 0)),
       mul(val(8, 2), x)},
      {RK::NORM_BV_ADD_CONCAT,
       add(concat(val(4, 0), a4), concat(b4, val(4, 0))), concat(b4, a4)},
      {RK::NORM_BV_ADD_CONCAT,
       add(concat(b4, val(4, 0)), concat(val(4, 0), a4)), concat(b4, a4)},
      {RK::NORM_BV_ADD_CONCAT,
       add(concat(a4, val(4, 0)), concat(val(4, 0), b4)), concat(a4, b4)},
      {RK::NORM_BV_ADD_CONCAT,
       add(concat(val(2, 0), a6), concat(b6, val(2, 0))), Node()},
      {RK::NORM_BV_EXTRACT_ADD_MUL_REV2,
       add(extract(X, 7, 0), extract(Y, 7, 0)), extract(add(X, Y), 7, 0)},
      {RK::NORM_BV_EXTRACT_ADD_MUL_REV2,
       add(extract(X, 7, 0), extract(Z32, 7, 0)), Node()},
      {RK::NORM_BV_EXTRACT_ADD_MUL_REV3, mul(val(8, 3), extract(Y, 7, 0)),
       extract(mul(val(16, 3), Y), 7, 0)},
      {RK::NORM_BV_EXTRACT_ADD_MUL_REV3, mul(extract(Y, 7, 0), val(8, 3)),
       extract(mul(val(16, 3), Y), 7, 0)},
      {RK::NORM_BV_EXTRACT_ADD_MUL_REV2, add(extract(Y, 7, 0), val(8, 255)),
       extract(add(val(16, 255), Y), 7, 0)},
      {RK::NORM_BV_EXTRACT_ADD_MUL_REV2, add(extract(Y, 8, 1), val(8, 255)),
       Node()},
      {RK::NORM_BV_EXTRACT_ADD_MUL_REV1, bvnot(extract(X, 7, 0)),
       extract(bvnot(X), 7, 0)},
      {RK::NORM_BV_EXTRACT_ADD_MUL_REV1, bvnot(extract(X, 7, 1)), Node()},
      // The rule takes its own kind only.
      {RK::NORM_BV_EXTRACT_ADD_MUL_REV1,
       add(extract(X, 7, 0), extract(Y, 7, 0)), Node()},
      {RK::NORM_FACT_BV_ADD_MUL, add(mul(a, b), mul(c, a)), mul(a, add(b, c))},
      {RK::NORM_FACT_BV_ADD_MUL, add(mul(b, a), mul(a, c)), mul(a, add(b, c))},
      {RK::NORM_FACT_BV_ADD_MUL, add(mul(x, y), mul(z, c)), Node()},
      {RK::NORM_FACT_BV_ADD_MUL, add(mul(x, y), mul(mul(x, y), z)), Node()},
      {RK::NORM_FACT_BV_ADD_MUL, add(mul(x, y), x), mul(x, add(one8, y))},
      {RK::NORM_FACT_BV_ADD_MUL, add(y, mul(x, y)), mul(y, add(one8, x))},
      {RK::NORM_FACT_BV_ADD_MUL, add(mul(x, x), x), mul(x, add(one8, x))},
      {RK::NORM_FACT_BV_ADD_MUL, add(mul(val(8, 3), y), val(8, 3)), Node()},
      {RK::NORM_FACT_BV_ADD_SHL, add(shl(x, a), shl(x, b)),
       mul(x, add(shl(one8, a), shl(one8, b)))},
      {RK::NORM_FACT_BV_ADD_SHL, add(shl(one8, a), shl(one8, b)), Node()},
      {RK::NORM_FACT_BV_ADD_SHL, add(x, shl(x, a)),
       mul(x, add(shl(one8, a), one8))},
      {RK::NORM_FACT_BV_ADD_SHL, add(shl(x, a), shl(shl(x, a), b)),
       mul(shl(x, a), add(shl(one8, b), one8))},
      {RK::NORM_FACT_BV_ADD_SHL, add(shl(one8, a), one8), Node()},
      // a is older than b.
      {RK::NORM_FACT_BV_SHL_MUL, shl(mul(a, b), c), mul(a, shl(b, c))},
      {RK::NORM_FACT_BV_SHL_MUL, shl(mul(b, a), c), mul(a, shl(b, c))},
      {RK::NORM_FACT_BV_SHL_MUL, shl(mul(a, a), c), mul(a, shl(a, c))},
      // x is older than z.
      {RK::NORM_FACT_BV_MUL_SHL, mul(shl(x, y), z), mul(x, shl(z, y))},
      {RK::NORM_FACT_BV_MUL_SHL, mul(z, shl(x, y)), mul(x, shl(z, y))},
      {RK::NORM_FACT_BV_MUL_SHL, mul(shl(z, y), x), Node()},
      {RK::NORM_FACT_BV_MUL_SHL, mul(shl(a, y), shl(b, y)),
       mul(a, shl(shl(b, y), y))},
      {RK::NORM_BV_NOT_OR_SHL,
       bvnot(bvand(bvnot(shl(x, y)), shl(val(8, 255), y))),
       add(shl(x, y), bvnot(shl(val(8, 255), y)))},
      {RK::NORM_BV_NOT_OR_SHL,
       bvnot(bvand(bvnot(shl(x, y)), shl(val(8, 255), z))), Node()},
  };
  for (const Case &cs : cases) {
    SCOPED_TRACE(rule_name(cs.kind) + " on " + cs.in.str());
    Node res = alone(cs.kind, cs.in);
    if (cs.out.is_null()) {
      EXPECT_EQ(res, cs.in);
    } else {
      EXPECT_TRUE(same_modulo_comm(res, cs.out)) << res << " is not " << cs.out;
    }
  }
}

TEST_F(BvNormResults, ShiftByNegationBecomesNegatedShift) {
  // The expected term goes through rw at level 0, since alone also runs the eliminations of
  // derived operators and a raw BV_NEG would not match.
  Node neg = rw(mk(Kind::BV_NEG, {shl(x, y)}), 0);
  EXPECT_EQ(alone(RK::NORM_BV_SHL_NEG, shl(mk(Kind::BV_NEG, {x}), y)), neg);
  EXPECT_EQ(alone(RK::NORM_BV_SHL_NEG, shl(add(bvnot(x), val(8, 1)), y)), neg);
  EXPECT_EQ(alone(RK::NORM_BV_SHL_NEG, shl(add(val(8, 1), bvnot(x)), y)), neg);
  // (x + 1) is the negation of (bvnot x).
  EXPECT_EQ(alone(RK::NORM_BV_SHL_NEG, shl(add(x, val(8, 1)), y)),
            rw(mk(Kind::BV_NEG, {shl(bvnot(x), y)}), 0));
  Node plain = shl(add(x, y), y);
  EXPECT_EQ(alone(RK::NORM_BV_SHL_NEG, plain), plain);
}

TEST_F(BvNormResults, ConcatOfNegationsFromLevelTwo) {
  Node in = concat(bvnot(a), bvnot(b));
  Node out = bvnot(concat(a, b));
  EXPECT_EQ(rw(in, 1), in);
  EXPECT_EQ(rw(in, 2), out);
  EXPECT_EQ(rw(in, 3), out);
}

TEST_F(BvNormResults, NormalizingRewriterShapes) {
  Rewriter &l3 = d_env.rewriter(3);
  // A shift by a value ends as a product with a power of two.
  EXPECT_TRUE(
      is_comm(l3.rewrite(shl(x, val(8, 3))), Kind::BV_MUL, val(8, 8), x));
  EXPECT_TRUE(is_comm(l3.rewrite(concat(extract(x, 5, 0), val(2, 0))),
                      Kind::BV_MUL, val(8, 4), x));
  Node wide = concat(extract(X, 5, 0), val(2, 0));
  // X has 16 bits while the concatenation has 8, so this is not a product of X with a value and
  // stays.
  EXPECT_EQ(l3.rewrite(wide), wide);
  // Low parts stay outside sums, products and negations.
  Node sum = l3.rewrite(add(extract(X, 7, 0), extract(Y, 7, 0)));
  ASSERT_EQ(sum.kind(), Kind::BV_EXTRACT);
  EXPECT_EQ(sum.index(0), 7u);
  EXPECT_EQ(sum.index(1), 0u);
  EXPECT_TRUE(is_comm(sum[0], Kind::BV_ADD, X, Y));
  Node neg = l3.rewrite(bvnot(extract(X, 7, 0)));
  EXPECT_EQ(neg, extract(bvnot(X), 7, 0));
  // Out of normalization mode the low parts go inside again.
  Node split = rw(extract(add(X, Y), 7, 0), 2);
  EXPECT_TRUE(is_comm(split, Kind::BV_ADD, extract(X, 7, 0), extract(Y, 7, 0)));
  // Zero-padded parts that do not overlap add up to their concatenation.
  Node a4 = var(4, "a4"), b4 = var(4, "b4");
  EXPECT_EQ(l3.rewrite(add(concat(val(4, 0), a4), concat(b4, val(4, 0)))),
            concat(b4, a4));
}

TEST_F(BvNormResults, RulesCountOnlyInNormalizationMode) {
  struct Case {
    Node in;
    const char *rule;
  };
  Node a4 = var(4, "a4"), b4 = var(4, "b4");
  const Case cases[] = {
      {concat(extract(x, 5, 0), val(2, 0)), "NORM_BV_MUL_POW2_REV"},
      {add(concat(val(4, 0), a4), concat(b4, val(4, 0))), "NORM_BV_ADD_CONCAT"},
      {add(extract(X, 7, 0), extract(Y, 7, 0)), "NORM_BV_EXTRACT_ADD_MUL_REV2"},
      {mul(extract(X, 7, 0), extract(Y, 7, 0)), "NORM_BV_EXTRACT_ADD_MUL_REV3"},
      {bvnot(extract(X, 7, 0)), "NORM_BV_EXTRACT_ADD_MUL_REV1"},
      {add(mul(a, b), mul(c, a)), "NORM_FACT_BV_ADD_MUL"},
      {add(shl(x, a), shl(x, b)), "NORM_FACT_BV_ADD_SHL"},
      {shl(mul(a, b), c), "NORM_FACT_BV_SHL_MUL"},
      {mul(shl(x, y), z), "NORM_FACT_BV_MUL_SHL"},
      {shl(mk(Kind::BV_NEG, {x}), y), "NORM_BV_SHL_NEG"},
      {bvnot(bvand(bvnot(shl(x, y)), shl(val(8, 255), y))),
       "NORM_BV_NOT_OR_SHL"},
  };
  for (const Case &cs : cases) {
    SCOPED_TRACE(cs.rule);
    // Looks at which rules fired, not at the resulting term, so it notices when another rule
    // happens to do the work of the one named.
    EXPECT_EQ(rules_applied(cs.in, 3).count(cs.rule), 1u);
    EXPECT_EQ(rules_applied(cs.in, 2).count(cs.rule), 0u);
    EXPECT_EQ(rules_applied(cs.in, 1).count(cs.rule), 0u);
  }
  // This rule is the exception: it already runs at level 2, so it is checked apart from the table
  // above.
  Node cn = concat(bvnot(a), bvnot(b));
  EXPECT_EQ(rules_applied(cn, 2).count("NORM_BV_CONCAT_BV_NOT"), 1u);
  EXPECT_EQ(rules_applied(cn, 3).count("NORM_BV_CONCAT_BV_NOT"), 1u);
  EXPECT_EQ(rules_applied(cn, 1).count("NORM_BV_CONCAT_BV_NOT"), 0u);
}

// NORM_BV_ADD_MUL hands back what it gets, even x * y + x * z, which NORM_FACT_BV_ADD_MUL would
// factor.
TEST_F(BvNormResults, UnscheduledKindChangesNothing) {
  for (const Node &n : {add(mul(x, y), mul(x, z)), add(x, y), mul(x, y)}) {
    EXPECT_EQ(alone(RK::NORM_BV_ADD_MUL, n), n);
  }
}

/* --- Alternating normalization and rewriting ----------------------------- */

/**
 * Rewrites alternately with the normalizing and the default rewriter, as a
 * preprocessor does that interleaves normalization and rewriting. The two
 * levels keep some shapes in opposite forms, so what must settle is the
 * round: one rewrite at the other level followed by one at the first must
 * give back the term it started from. Fails when no round settles within
 * `max_rounds`, or when a step's term is not equivalent to the input.
 */
class Alternation {
 public:
  Alternation(RewriteTestEnv &env, EquivalenceChecker &checker)
      : d_env(env), d_checker(checker) {}

  ::testing::AssertionResult converges(const Node &input,
                                       bool normalize_first,
                                       uint64_t max_rounds = 6) {
    Rewriter &first = d_env.rewriter(normalize_first ? 3 : 2);
    Rewriter &second = d_env.rewriter(normalize_first ? 2 : 3);
    // Starting from the first level's own form makes cur and next results of the same rewriter.
    // Comparing with mid instead would fail for shapes that the two levels keep in opposite forms.
    Node cur = first.rewrite(input);
    std::vector<Node> seen{cur};
    for (uint64_t round = 0; round < max_rounds; ++round) {
      Node mid = second.rewrite(cur);
      Node next = first.rewrite(mid);
      for (const Node &n : {mid, next}) {
        ::testing::AssertionResult eq = d_checker.equivalent(input, n);
        if (!eq) {
          return eq;
        }
      }
      if (next == cur) {
        return ::testing::AssertionSuccess();
      }
      cur = next;
      // Kept for the failure message, which lists the start and one term per round, seven with the
      // default limit. A cycle of terms can be read off from it.
      seen.push_back(cur);
    }
    ::testing::AssertionResult res = ::testing::AssertionFailure();
    res << "no fixed point for " << input << " ("
        << (normalize_first ? "level 3 first" : "level 2 first") << "):";
    for (const Node &n : seen) {
      res << "\n  " << n;
    }
    return res;
  }

 private:
  RewriteTestEnv &d_env;
  EquivalenceChecker &d_checker;
};

TEST_F(BvNormResults, AlternatingLevelsConverge) {
  EquivalenceChecker checker(7);
  Alternation alt(d_env, checker);
  // The two levels prefer opposite forms: a product with a power of two
  // and a concatenation with zeros.
  Node prod = mul(val(8, 8), x);
  // Level 2 turns 8 * x into x[4:0] followed by 000, and level 3 leads back to the product, so a
  // single rewrite at the other level is expected to change the term.
  Node cat = rw(prod, 2);
  EXPECT_EQ(cat.kind(), Kind::BV_CONCAT);
  EXPECT_TRUE(is_comm(rw(cat, 3), Kind::BV_MUL, val(8, 8), x));
  Node one8 = val(8, 1);
  Node Xs = extract(X, 7, 0), Ys = extract(Y, 7, 0);
  const Node inputs[] = {
      // Powers of two: a product at level 3, a shift and then a
      // concatenation at level 2.
      mul(val(8, 8), x),
      shl(x, val(8, 3)),
      concat(extract(x, 4, 0), val(3, 0)),
      mul(val(8, 248), x),
      add(x, x),
      add(mul(val(8, 4), x), mul(val(8, 4), y)),
      add(shl(x, val(8, 1)), shl(y, val(8, 2))),
      // Products of a value and a sum with a value: distributed at level 2,
      // factored at level 3.
      mul(val(8, 3), add(x, val(8, 5))),
      mul(val(8, 3), add(x, one8)),
      add(mul(val(8, 3), x), val(8, 3)),
      add(mul(val(8, 3), x), mul(val(8, 3), y)),
      add(mul(x, val(8, 3)), mul(x, val(8, 5))),
      add(mul(x, y), x),
      mul(val(8, 4), add(x, val(8, 2))),
      // Low parts: inside the operators at level 2, outside at level 3.
      extract(add(X, Y), 7, 0),
      extract(mul(X, Y), 7, 0),
      extract(bvnot(add(X, Y)), 7, 0),
      extract(add(mul(X, Y), bvnot(X)), 7, 0),
      extract(add(X, val(16, 0xffff)), 7, 0),
      extract(mul(val(16, 12), X), 7, 0),
      add(Xs, Ys),
      mul(val(8, 3), Ys),
      bvnot(Xs),
      add(mul(Xs, Ys), bvnot(Xs)),
      add(Xs, val(8, 255)),
      // Everything at once.
      add(mul(val(8, 6), extract(shl(X, val(16, 3)), 7, 0)),
          mul(val(8, 6), add(Ys, one8))),
      concat(extract(add(mul(x, y), x), 5, 0), val(2, 0)),
  };
  for (const Node &in : inputs) {
    EXPECT_TRUE(alt.converges(in, true));
    EXPECT_TRUE(alt.converges(in, false));
  }
}

/** Random terms over the operators that the two levels treat in opposite
 * ways: 8-bit terms, some of them low parts of 16-bit ones. */
class TermGen {
 public:
  TermGen(NodeManager &nm, uint64_t seed) : d_nm(nm), d_rng(seed) {
    for (const char *name : {"x", "y", "z"}) {
      d_leaves8.push_back(nm.mk_const(nm.mk_bv_type(8), name));
    }
    for (const char *name : {"X", "Y"}) {
      d_leaves16.push_back(nm.mk_const(nm.mk_bv_type(16), name));
    }
  }

  Node gen(uint64_t w, uint64_t depth) {
    // Made for widths 8 and 16; another width would get 16-bit leaves that do not fit.
    std::vector<Node> &leaves = w == 8 ? d_leaves8 : d_leaves16;
    // Depth 0 ends in a leaf, which bounds the recursion; otherwise one draw in five stops early,
    // so terms vary in size.
    if (depth == 0 || pick(5) == 0) {
      if (pick(3) == 0) {
        static const uint64_t vals[] = {0, 1, 2, 3, 4, 8, 5, 255, 0xfff0};
        return value(w, vals[pick(9)]);
      }
      return leaves[pick(leaves.size())];
    }
    uint64_t d = depth - 1;
    // Cases 6 and up build 8-bit terms whatever w is, so 16-bit terms draw from the first six
    // cases.
    switch (pick(w == 8 ? 12 : 6)) {
      case 0:
        // The elements of a braced list are evaluated from left to right, so the draws come in a
        // fixed order and one seed gives the same terms again.
        return mk(Kind::BV_ADD, {gen(w, d), gen(w, d)});
      case 1:
        return mk(Kind::BV_MUL, {gen(w, d), gen(w, d)});
      case 2:
        return mk(Kind::BV_MUL, {value(w, 1 + pick(8)), gen(w, d)});
      case 3:
        return mk(Kind::BV_SHL,
                  {gen(w, d), pick(2) ? value(w, pick(w + 2)) : gen(w, d)});
      case 4:
        return mk(Kind::BV_NOT, {gen(w, d)});
      case 5:
        return mk(Kind::BV_NEG, {gen(w, d)});
      case 6:
      case 7:
        return d_nm.mk_node(Kind::BV_EXTRACT, {gen(16, d)}, {7, 0});
      case 8: {
        // Puts k zeros below the low 8 - k bits: k = 3 gives bits 4 to 0 and then 000, the form
        // that stands for a product with 8.
        uint64_t k = 1 + pick(7);
        Node part = d_nm.mk_node(Kind::BV_EXTRACT, {gen(8, d)}, {7 - k, 0});
        return mk(Kind::BV_CONCAT, {part, value(k, 0)});
      }
      case 9: {
        // lo fills the k lowest bits and hi the 8 - k bits above, so the sum has no carry. k stays
        // within 1 to 7, which keeps both parts non-empty.
        uint64_t k = 1 + pick(7);
        Node hi = d_nm.mk_node(Kind::BV_EXTRACT, {gen(8, d)}, {7 - k, 0});
        Node lo = d_nm.mk_node(Kind::BV_EXTRACT, {gen(8, d)}, {k - 1, 0});
        Node s = mk(Kind::BV_CONCAT, {value(8 - k, 0), lo});
        Node t = mk(Kind::BV_CONCAT, {hi, value(k, 0)});
        return mk(Kind::BV_ADD, {s, t});
      }
      case 10: {
        // A shifted term or'ed with bits below the shift amount.
        Node amount = gen(w, d);
        // The same amount goes into the shift and the mask. With two separate draws the bits could
        // overlap, and the shape that NORM_BV_NOT_OR_SHL looks for would hardly occur.
        Node shifted = mk(Kind::BV_SHL, {gen(w, d), amount});
        Node ones = d_nm.mk_value(BitVector::mk_ones(w));
        Node mask = mk(Kind::BV_NOT, {mk(Kind::BV_SHL, {ones, amount})});
        return mk(Kind::BV_OR, {shifted, mk(Kind::BV_AND, {gen(w, d), mask})});
      }
      default:
        return mk(Kind::BV_CONCAT,
                  {mk(Kind::BV_NOT,
                      {d_nm.mk_node(Kind::BV_EXTRACT, {gen(8, d)}, {3, 0})}),
                   mk(Kind::BV_NOT,
                      {d_nm.mk_node(Kind::BV_EXTRACT, {gen(8, d)}, {7, 4})})});
    }
  }

 private:
  uint64_t pick(uint64_t n) { return d_rng() % n; }
  Node value(uint64_t w, uint64_t v) {
    // The third argument is there for numbers wider than w: 0xfff0 from the list in gen has to
    // serve as an 8-bit value too.
    return d_nm.mk_value(BitVector::from_ui(w, v, true));
  }
  Node mk(Kind k, const std::vector<Node> &ch) { return d_nm.mk_node(k, ch); }

  NodeManager &d_nm;
  std::mt19937_64 d_rng;
  std::vector<Node> d_leaves8;
  std::vector<Node> d_leaves16;
};

// Fixed seeds make the 2000 terms the same on each run. The two starting levels take turns with i,
// and the first term that fails to settle or changes its meaning ends the test.
TEST(BvNormAlternation, RandomTermsConverge) {
  RewriteTestEnv env;
  EquivalenceChecker checker(11, 12, 24);
  Alternation alt(env, checker);
  TermGen gen(env.nm(), 2024);
  for (int i = 0; i < 2000; ++i) {
    Node t = gen.gen(8, 5);
    ASSERT_TRUE(alt.converges(t, i % 2 == 0));
  }
}

}  // namespace

}  // namespace vexa::test
