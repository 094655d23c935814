/*
 * Checks the rewrite rules for concatenations, extractions and shifts by values. Shape builders
 * feed s_rows, whose rows instantiate RuleSoundness; the BvConcatResults tests compare results
 * with exact terms and check at which levels a rule applies. Further tests alternate level 2 with
 * level 3 until a term settles, and rewrite random terms that must stay equivalent. Throughout, an
 * extraction takes an upper and a lower index, both inclusive and counted from bit 0 at the low
 * end, and the first operand of a concatenation forms the high bits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "bv/bitvector.h"
#include "rewrite/rewrite_soundness.h"
#include "rewrite/rule_test.h"

namespace vexa::test {

namespace {

using node::Kind;
using RK = RewriteRuleKind;

// The node must have a bit-vector type; a Boolean term has no size to ask for.
uint64_t width_of(const Node &n) {
  return n.type().bv_size();
}

// The result is u - l + 1 bits wide, so callers must keep l <= u and u below the width of `t`.
Node ext(ShapeContext &c, const Node &t, uint64_t u, uint64_t l) {
  return c.raw(Kind::BV_EXTRACT, {t}, {u, l});
}

Node cat(ShapeContext &c, const Node &h, const Node &l) {
  return c.raw(Kind::BV_CONCAT, {h, l});
}

/** Index pairs of extractions from a term of width w: the full range, the
 * ends, the halves and a middle part. */
std::vector<std::pair<uint64_t, uint64_t>> ranges(uint64_t w) {
  // For w = 8 the middle m is 4 and the pairs are 7..0, 0..0, 7..7, 4..0, 7..4, 3..0 and 4..2. The
  // set removes duplicates at small widths: for w = 1 all five initial pairs are 0..0.
  uint64_t m = w / 2;
  std::set<std::pair<uint64_t, uint64_t>> res{
      {w - 1, 0}, {0, 0}, {w - 1, w - 1}, {m, 0}, {w - 1, m}};
  // The indices are unsigned, so at w = 1, where m is 0, m - 1 would wrap around to a huge index.
  if (m > 0) {
    res.insert({m - 1, 0});
    res.insert({m, m / 2});
  }
  return {res.begin(), res.end()};
}

/** Extractions of `t` over `ranges`. */
void extractions(ShapeContext &c, const Node &t, std::vector<Node> &out) {
  // Appends to `out` and keeps what is there, so callers can collect the extractions of several
  // terms in one list.
  for (auto [u, l] : ranges(width_of(t))) {
    out.push_back(ext(c, t, u, l));
  }
}

/** Extractions from concatenations, plain and negated, with parts of
 * unequal widths and at the seam. */
std::vector<Node> concat_extractions(ShapeContext &c) {
  std::vector<Node> res;
  Node ny = c.operand(Kind::BV_NOT, {c.y});
  for (const Node &t :
       {cat(c, c.x, c.y), cat(c, c.bv(5, 3), c.x), cat(c, c.x, ny)}) {
    for (const Node &s : {t, c.raw(Kind::BV_NOT, {t})}) {
      uint64_t wt = width_of(s);
      // The width of the low part is read from `t`, not from `s`, because `s` may be the negation,
      // whose single child is the whole concatenation.
      uint64_t wb = width_of(t[1]);
      extractions(c, s, res);
      // With two 8-bit parts these are 7..0 and 15..8, exactly the low and the high part, then
      // 8..7 across the seam, 8..0 reaching one bit over it, and 14..8 inside the high part.
      for (auto [u, l] :
           std::vector<std::pair<uint64_t, uint64_t>>{{wb - 1, 0},
                                                      {wt - 1, wb},
                                                      {wb, wb - 1},
                                                      {wb, 0},
                                                      {wt - 2, wb}}) {
        // A high part of one bit makes the last pair empty: with two 1-bit parts it is 0..1, whose
        // lower index exceeds the upper one.
        if (u < wt && l <= u) {
          res.push_back(ext(c, s, u, l));
        }
      }
    }
  }
  return res;
}

/** Extractions of extractions, plain and under a negation. */
std::vector<Node> nested_extractions(ShapeContext &c) {
  std::vector<Node> res;
  std::vector<Node> inner;
  // The inner extractions of x and of a sum come first. The loop below then takes the ranges of
  // each inner width anew, so the outer indices fit the narrower term.
  extractions(c, c.x, inner);
  extractions(c, c.operand(Kind::BV_ADD, {c.x, c.y}), inner);
  for (const Node &t : inner) {
    extractions(c, t, res);
    extractions(c, c.raw(Kind::BV_NOT, {t}), res);
  }
  return res;
}

/** Extractions of conjunctions and ites with and without a constant, value
 * or extraction among the operands, plain and negated. */
std::vector<Node> and_ite_extractions(ShapeContext &c, Kind kind) {
  std::vector<Node> res;
  Node sum = c.operand(Kind::BV_ADD, {c.x, c.y});
  Node prod = c.operand(Kind::BV_MUL, {c.y, c.z});
  // The concatenation has w - 1 bits of x above a single 1 bit, so its width is again w. At width
  // 1 the index w - 2 would wrap around, and a negation takes its place.
  Node part = c.width > 1 ? c.operand(Kind::BV_CONCAT,
                                      {ext(c, c.x, c.width - 2, 0), c.bv(1, 1)})
                          : c.operand(Kind::BV_NOT, {c.x});
  // The pair of sum and product is the one with no constant, value or extraction on either side.
  // The others have at least one simple operand or a concatenation that contains one.
  std::vector<std::pair<Node, Node>> pairs{
      {c.x, c.y},     {c.x, sum},
      {sum, c.bv(6)}, {ext(c, c.z, c.width - 1, 0), prod},
      {sum, prod},    {part, sum}};
  for (auto &[a, b] : pairs) {
    // For ites the pair supplies the two branches, and the condition is the constant c.p.
    Node t = kind == Kind::BV_AND ? c.raw(Kind::BV_AND, {a, b})
                                  : c.raw(Kind::ITE, {c.p, a, b});
    extractions(c, t, res);
    extractions(c, c.raw(Kind::BV_NOT, {t}), res);
  }
  return res;
}

/** Extractions of sums, products and negations over leaves of all kinds,
 * with shared subterms. */
std::vector<Node> arith_extractions(ShapeContext &c) {
  std::vector<Node> res;
  Node nz = c.raw(Kind::BV_NOT, {c.z});
  Node mul = c.raw(Kind::BV_MUL, {c.x, c.y});
  // A division must be treated as a leaf, since its low bits depend on high bits of the operands:
  // 0x10 udiv 2 is 8, but the low four bits alone give 0 udiv 2, which is 0.
  Node leafy = c.raw(Kind::BV_UDIV, {c.x, c.y});
  Node ite = c.raw(Kind::ITE, {c.p, c.x, c.bv(9)});
  Node sum = c.raw(Kind::BV_ADD, {mul, nz});
  // The product is shared between several terms and appears twice in one sum. The sixth term has
  // as a leaf an extraction of the low part of a concatenation, which can be simplified further
  // once the outer extraction reaches it.
  std::vector<Node> terms{
      sum,
      c.raw(Kind::BV_NOT, {sum}),
      c.raw(Kind::BV_NOT, {c.raw(Kind::BV_NOT, {sum})}),
      c.raw(Kind::BV_MUL, {c.bv(0x35), c.raw(Kind::BV_ADD, {leafy, ite})}),
      c.raw(Kind::BV_ADD, {mul, mul}),
      c.raw(Kind::BV_ADD,
            {ext(c, c.raw(Kind::BV_CONCAT, {c.y, c.x}), c.width - 1, 0),
             c.bv(3)}),
      c.operand(Kind::BV_SUB, {c.x, c.y}),
  };
  for (const Node &t : terms) {
    uint64_t w = width_of(t);
    // At width 8 the upper ends are 0, 4 and 7; at width 1 they collapse into the single index 0.
    std::set<uint64_t> uppers{0, w / 2, w - 1};
    for (uint64_t u : uppers) {
      res.push_back(ext(c, t, u, 0));
    }
    // An extraction that starts above bit 0 loses the carry from below: 1 + 1 has bit 1 set,
    // although bit 1 of both operands is clear. At width 1 there is no bit 1 to start from.
    if (w > 1) {
      res.push_back(ext(c, t, w - 1, 1));
    }
  }
  return res;
}

/** Shifts by values around the width, and by a value wider than 64 bits
 * when the width is. */
std::vector<Node> const_shifts(ShapeContext &c, Kind kind) {
  std::vector<Node> res;
  uint64_t w = c.width;
  std::vector<Node> amounts{c.bv(0),     c.bv(1),        c.bv(3),
                            c.bv(w - 1), c.bv(w),        c.bv(w + 1),
                            c.ones(),    c.min_signed(), c.bv(200)};
  // The value 2^64 has 64 zeros as its low bits, and its successor has just bit 0 set there. Code
  // that looked at the low 64 bits alone would take them for shifts by 0 and by 1.
  if (w > 64) {
    BitVector big = BitVector::mk_one(w).bvshl(BitVector::from_ui(w, 64));
    amounts.push_back(c.nm.mk_value(big));
    amounts.push_back(c.nm.mk_value(big.bvinc()));
  }
  for (const Node &s : amounts) {
    for (const Node &t : {c.x, c.operand(Kind::BV_NOT, {c.x}),
                          c.operand(Kind::BV_ADD, {c.x, c.y})}) {
      res.push_back(c.raw(kind, {t, s}));
    }
  }
  // The amount is a variable here, so there is no value from which indices could be computed.
  res.push_back(c.raw(kind, {c.x, c.y}));
  return res;
}

// The four rules for extractions from concatenations use one builder, so each of them also meets
// the shapes that belong to the other three.
const RuleRow s_rows[] = {
    {RK::BV_CONCAT_CONST,
     [](ShapeContext &c) {
       std::vector<Node> res;
       // The second argument is a width, so the values have different widths and a mix-up of the
       // parts would show in the result.
       Node v1 = c.bv(1), v2 = c.bv(2, 3), v3 = c.bv(6, 2);
       Node ny = c.operand(Kind::BV_NOT, {c.y});
       for (const Node &y : {c.y, ny}) {
         // Here and in the next line the two values are neighbours and can be joined without
         // moving y.
         res.push_back(cat(c, cat(c, y, v1), v2));
         res.push_back(cat(c, v3, cat(c, v1, y)));
         res.push_back(cat(c, cat(c, v1, y), v2));  // value on the wrong side
         res.push_back(cat(c, cat(c, y, v1), c.x));
         // In this shape y stands between the two values, so they cannot be joined.
         res.push_back(cat(c, v2, cat(c, y, v1)));
       }
       res.push_back(cat(c, cat(c, v3, v1), v2));
       res.push_back(cat(c, v1, v2));
       return res;
     }},
    {RK::BV_CONCAT_EXTRACT,
     [](ShapeContext &c) {
       std::vector<Node> res;
       uint64_t w = c.width;
       // Emits a pair of pieces plain, with both negated, and with only the high one negated. In
       // the third form the pieces no longer belong to one common term.
       auto parts = [&](const Node &h, const Node &l) {
         res.push_back(cat(c, h, l));
         res.push_back(
             cat(c, c.raw(Kind::BV_NOT, {h}), c.raw(Kind::BV_NOT, {l})));
         res.push_back(cat(c, c.raw(Kind::BV_NOT, {h}), l));
       };
       // `s` is the lowest bit of the upper piece; at width 8 it takes the values 1, 3, 5 and 7.
       // The step is at least 1, since w / 3 is 0 at width 2 and the loop would not end.
       for (uint64_t s = 1; s < w; s += std::max<uint64_t>(1, w / 3)) {
         parts(ext(c, c.x, w - 1, s), ext(c, c.x, s - 1, 0));
         parts(ext(c, c.x, s, s), ext(c, c.x, s - 1, s - 1));
         parts(ext(c, c.x, w - 1, s), ext(c, c.y, s - 1, 0));
         // The guard keeps s - 2 from wrapping around. The pieces leave out bit s - 1.
         if (s >= 2) {
           parts(ext(c, c.x, w - 1, s), ext(c, c.x, s - 2, 0));  // a gap
         }
       }
       // Bit 0 twice is the same bit, not two neighbours. This also yields terms at width 1, where
       // the loop does not run.
       parts(ext(c, c.x, 0, 0), ext(c, c.x, 0, 0));
       return res;
     }},
    {RK::BV_CONCAT_AND,
     [](ShapeContext &c) {
       std::vector<Node> res;
       Node sum = c.operand(Kind::BV_ADD, {c.x, c.y});
       Node nx = c.operand(Kind::BV_NOT, {c.x});
       std::vector<Node> ands{c.raw(Kind::BV_AND, {c.x, c.y}),
                              c.raw(Kind::BV_AND, {sum, c.bv(5)}),
                              c.raw(Kind::BV_AND, {nx, sum})};
       for (const Node &a : ands) {
         for (const Node &t : {a, c.raw(Kind::BV_NOT, {a})}) {
           // The other part is a constant, a negation or a 2-bit value, and it goes on either
           // side: three conjunctions, plain and negated, give 36 terms.
           for (const Node &o : {c.z, nx, c.bv(3, 2)}) {
             res.push_back(cat(c, t, o));
             res.push_back(cat(c, o, t));
           }
         }
       }
       return res;
     }},
    {RK::BV_EXTRACT_FULL,
     [](ShapeContext &c) {
       std::vector<Node> res;
       // Of the ranges, just w - 1..0 is the full one; the rest are extractions the rule has to
       // leave in place.
       for (const Node &t : c.bv_operands()) {
         extractions(c, t, res);
       }
       extractions(c, cat(c, c.x, c.y), res);
       return res;
     }},
    {RK::BV_EXTRACT_EXTRACT, nested_extractions},
    {RK::BV_EXTRACT_CONCAT_FULL_LHS, concat_extractions},
    {RK::BV_EXTRACT_CONCAT_FULL_RHS, concat_extractions},
    {RK::BV_EXTRACT_CONCAT_LHS_RHS, concat_extractions},
    {RK::BV_EXTRACT_CONCAT, concat_extractions},
    {RK::BV_EXTRACT_AND,
     [](ShapeContext &c) { return and_ite_extractions(c, Kind::BV_AND); }},
    {RK::BV_EXTRACT_ITE,
     [](ShapeContext &c) { return and_ite_extractions(c, Kind::ITE); }},
    {RK::BV_EXTRACT_ADD_MUL, arith_extractions},
    {RK::BV_SHL_CONST,
     [](ShapeContext &c) { return const_shifts(c, Kind::BV_SHL); }},
    {RK::BV_SHR_CONST,
     [](ShapeContext &c) { return const_shifts(c, Kind::BV_SHR); }},
};

// The prefix must differ from that of other RuleSoundness instantiations, such as BvCmp, if they
// are linked into one test program.
INSTANTIATE_TEST_SUITE_P(BvConcat,
                         RuleSoundness,
                         ::testing::ValuesIn(s_rows),
                         rule_row_name);

/* --- Results ------------------------------------------------------------- */

class BvConcatResults : public RuleTest {
 protected:
  // The 4-bit a and b concatenate to 8 bits, the width of x, y and z, so expected indices are easy
  // to follow by hand.
  BvConcatResults() {
    a = var(4, "a");
    b = var(4, "b");
    x = var(8, "x");
    y = var(8, "y");
    z = var(8, "z");
    p = boolean("p");
  }
  /** `expected` as the rewriter of `level` leaves it. */
  Node as_rewritten(const Node &expected, uint8_t level = 2) {
    return rw(expected, level);
  }

  Node a, b, x, y, z, p;
};

// In the concatenation a covers bits 7 to 4 and b bits 3 to 0. A range inside a is moved down by
// the width of b, so 6..5 becomes 2..1 of a, while a range inside b keeps its indices.
TEST_F(BvConcatResults, ExtractionFromConcatenation) {
  Node ab = concat(a, b);
  Node low = extract(ab, 3, 0);
  EXPECT_EQ(apply(RK::BV_EXTRACT_CONCAT_FULL_RHS, low, 1), b);
  EXPECT_EQ(rw(low, 1), b);
  EXPECT_EQ(apply(RK::BV_EXTRACT_CONCAT_LHS_RHS, low), b);
  EXPECT_EQ(rw(low, 2), b);
  Node high = extract(ab, 7, 4);
  EXPECT_EQ(apply(RK::BV_EXTRACT_CONCAT_FULL_LHS, high, 1), a);
  EXPECT_EQ(rw(high, 1), a);
  EXPECT_EQ(rw(high, 2), a);
  EXPECT_EQ(apply(RK::BV_EXTRACT_CONCAT_LHS_RHS, extract(ab, 6, 5)),
            extract(a, 2, 1));
  EXPECT_EQ(apply(RK::BV_EXTRACT_CONCAT_LHS_RHS, extract(ab, 2, 1)),
            extract(b, 2, 1));
  // Across the seam: no rule splits it.
  Node seam = extract(ab, 5, 2);
  for (uint8_t level = 0; level <= 3; ++level) {
    EXPECT_EQ(rw(seam, level), seam) << int(level);
  }
  // This range also crosses the seam but starts at bit 0. From level 2 on it is split into the two
  // low bits of a above the whole of b, unlike 5..2 above, which stays as it is.
  Node from_zero = extract(ab, 5, 0);
  EXPECT_EQ(rw(from_zero, 1), from_zero);
  EXPECT_EQ(rw(from_zero, 2), concat(extract(a, 1, 0), b));
  EXPECT_EQ(rw(from_zero, 3), concat(extract(a, 1, 0), b));
  // Through a negation of the concatenation.
  Node b1 = var(4, "b1");
  EXPECT_EQ(rw(extract(bvnot(ab), 3, 0), 1), bvnot(b));
  // The negation of the concatenation meets the one on its low part, and the two cancel to plain
  // b1.
  EXPECT_EQ(rw(extract(bvnot(concat(a, bvnot(b1))), 3, 0), 2), b1);
  EXPECT_EQ(apply(RK::BV_EXTRACT_CONCAT, extract(bvnot(ab), 5, 0)),
            as_rewritten(concat(extract(bvnot(a), 1, 0), bvnot(b))));
  // Not a concatenation, or the wrong range.
  EXPECT_EQ(apply(RK::BV_EXTRACT_CONCAT_FULL_RHS, extract(ab, 4, 1), 1),
            extract(ab, 4, 1));
  EXPECT_EQ(apply(RK::BV_EXTRACT_CONCAT_FULL_LHS, extract(x, 7, 4), 1),
            extract(x, 7, 4));
}

// The inner lower index is added to both outer ones: bits 2..1 of x[6:3] are bits 5..4 of x. A
// negation between the two extractions ends up on x itself.
TEST_F(BvConcatResults, ExtractionOfExtraction) {
  EXPECT_EQ(apply(RK::BV_EXTRACT_EXTRACT, extract(extract(x, 6, 3), 2, 1)),
            extract(x, 5, 4));
  EXPECT_EQ(
      apply(RK::BV_EXTRACT_EXTRACT, extract(bvnot(extract(x, 6, 3)), 2, 1)),
      extract(bvnot(x), 5, 4));
  EXPECT_EQ(apply(RK::BV_EXTRACT_FULL, extract(x, 7, 0)), x);
  EXPECT_EQ(apply(RK::BV_EXTRACT_FULL, extract(x, 6, 0)), extract(x, 6, 0));
  // Composed by the schedule from level 1 on; an inner full range vanishes.
  EXPECT_EQ(rw(extract(extract(x, 7, 1), 6, 0), 1), extract(x, 7, 1));
  EXPECT_EQ(rw(extract(extract(concat(a, b), 7, 0), 3, 0), 1), b);
}

// Two pieces merge when the lower index of the first is one above the upper index of the second.
// The merged range 7..0 is all of the 8-bit x and leaves x itself, but for the 12-bit x12 it stays
// an extraction.
TEST_F(BvConcatResults, MergingPieces) {
  Node x12 = var(12, "x12");
  EXPECT_EQ(
      apply(RK::BV_CONCAT_EXTRACT, concat(extract(x, 7, 4), extract(x, 3, 0))),
      x);
  EXPECT_EQ(apply(RK::BV_CONCAT_EXTRACT,
                  concat(extract(x12, 7, 4), extract(x12, 3, 0))),
            extract(x12, 7, 0));
  EXPECT_EQ(apply(RK::BV_CONCAT_EXTRACT,
                  concat(bvnot(extract(x12, 9, 4)), bvnot(extract(x12, 3, 2)))),
            as_rewritten(bvnot(extract(x12, 9, 2))));
  // With one piece negated, no single range of x or of its negation describes both.
  Node one_neg = concat(bvnot(extract(x, 7, 4)), extract(x, 3, 0));
  EXPECT_EQ(apply(RK::BV_CONCAT_EXTRACT, one_neg), one_neg);
  // Bit 4 is missing between 7..5 and 3..0.
  Node gap = concat(extract(x, 7, 5), extract(x, 3, 0));
  EXPECT_EQ(apply(RK::BV_CONCAT_EXTRACT, gap), gap);
  Node others = concat(extract(x, 7, 4), extract(y, 3, 0));
  EXPECT_EQ(apply(RK::BV_CONCAT_EXTRACT, others), others);

  // (concat (concat y #x1) #x2) keeps y apart from the joined values.
  Node nested = concat(concat(a, val(4, 1)), val(4, 2));
  Node joined = apply(RK::BV_CONCAT_CONST, nested);
  EXPECT_EQ(joined, as_rewritten(concat(a, concat(val(4, 1), val(4, 2)))));
  // Checked with ASSERT because the next line reads a child, which makes sense only if the result
  // is still a concatenation.
  ASSERT_EQ(joined.kind(), Kind::BV_CONCAT);
  EXPECT_EQ(joined[0], a);
  Node left = concat(val(4, 3), concat(val(2, 1), a));
  Node lj = apply(RK::BV_CONCAT_CONST, left);
  ASSERT_EQ(lj.kind(), Kind::BV_CONCAT);
  EXPECT_EQ(lj[1], a);
  // The joined value has 4 + 2 bits: 0011 above 01 is 13 at width 6.
  EXPECT_EQ(lj[0], as_rewritten(concat(val(4, 3), val(2, 1))));
  // With a between the two values there is nothing to join.
  Node wrong_side = concat(concat(val(4, 1), a), val(4, 2));
  EXPECT_EQ(apply(RK::BV_CONCAT_CONST, wrong_side), wrong_side);
}

TEST_F(BvConcatResults, ConcatenationOverConjunction) {
  Node xy = mk(Kind::BV_AND, {x, y});
  Node n = concat(xy, z);
  // z can be copied into both operands because z AND z is z again.
  EXPECT_EQ(apply(RK::BV_CONCAT_AND, n),
            as_rewritten(mk(Kind::BV_AND, {concat(x, z), concat(y, z)})));
  EXPECT_EQ(rw(n, 1), n);
  EXPECT_EQ(rw(n, 2),
            as_rewritten(mk(Kind::BV_AND, {concat(x, z), concat(y, z)})));
  Node rn = concat(z, xy);
  EXPECT_EQ(apply(RK::BV_CONCAT_AND, rn),
            as_rewritten(mk(Kind::BV_AND, {concat(z, x), concat(z, y)})));
  // Under a negation the other part is negated too.
  Node neg = concat(bvnot(xy), z);
  // The copies of z are negated inside so that the outer negation restores them: in the low bits,
  // the negation of (bvnot z AND bvnot z) is z.
  EXPECT_EQ(apply(RK::BV_CONCAT_AND, neg),
            as_rewritten(bvnot(
                mk(Kind::BV_AND, {concat(x, bvnot(z)), concat(y, bvnot(z))}))));
  // Both operands are compound, a sum and a product, and the rule gives the term back.
  Node compound = concat(mk(Kind::BV_AND, {add(x, y), mul(x, y)}), z);
  EXPECT_EQ(apply(RK::BV_CONCAT_AND, compound), compound);
}

TEST_F(BvConcatResults, ExtractionOverConjunctionAndIte) {
  Node n = extract(mk(Kind::BV_AND, {x, y}), 3, 0);
  EXPECT_EQ(
      apply(RK::BV_EXTRACT_AND, n),
      as_rewritten(mk(Kind::BV_AND, {extract(x, 3, 0), extract(y, 3, 0)})));
  // One constant among the two operands is enough for the rule to fire, even though the other is a
  // sum. The negation stays outside the new conjunction.
  Node neg = extract(bvnot(mk(Kind::BV_AND, {x, add(y, z)})), 5, 2);
  EXPECT_EQ(apply(RK::BV_EXTRACT_AND, neg),
            as_rewritten(bvnot(mk(
                Kind::BV_AND, {extract(x, 5, 2), extract(add(y, z), 5, 2)}))));
  Node compound = extract(mk(Kind::BV_AND, {add(x, y), mul(x, z)}), 3, 0);
  EXPECT_EQ(apply(RK::BV_EXTRACT_AND, compound), compound);

  Node it = extract(mk(Kind::ITE, {p, x, add(y, z)}), 4, 1);
  EXPECT_EQ(apply(RK::BV_EXTRACT_ITE, it),
            as_rewritten(mk(Kind::ITE,
                            {p, extract(x, 4, 1), extract(add(y, z), 4, 1)})));
  // Bits 7 to 4 of 0x5a are 5, so the then branch is again a value after folding.
  Node nit = extract(bvnot(mk(Kind::ITE, {p, val(8, 0x5a), y})), 7, 4);
  EXPECT_EQ(apply(RK::BV_EXTRACT_ITE, nit),
            as_rewritten(bvnot(mk(Kind::ITE, {p, extract(val(8, 0x5a), 7, 4),
                                              extract(y, 7, 4)}))));
  // The condition p is a constant, but it does not count; both branches are compound, so the term
  // stays.
  Node cit = extract(mk(Kind::ITE, {p, add(x, y), mul(x, z)}), 3, 0);
  EXPECT_EQ(apply(RK::BV_EXTRACT_ITE, cit), cit);
  // Both rules only from level 2 on.
  EXPECT_EQ(rw(n, 1), n);
  EXPECT_NE(rw(n, 2), n);
}

// The low n bits of a sum, a product or a negation depend only on the low n bits of the operands,
// so the extraction can move down to the leaves.
TEST_F(BvConcatResults, LowBitsOfArithmetic) {
  Node x16 = var(16, "x16"), y16 = var(16, "y16"), z16 = var(16, "z16");
  auto low = [&](const Node &n) { return extract(n, 7, 0); };
  Node n = low(add(mul(x16, y16), bvnot(z16)));
  Node expected = add(mul(low(x16), low(y16)), bvnot(low(z16)));
  // At level 0 the expected term is compared as written, without as_rewritten, which shows the
  // exact shape the rule builds.
  EXPECT_EQ(apply(RK::BV_EXTRACT_ADD_MUL, n, 0), expected);
  EXPECT_EQ(rw(n, 0), expected);
  EXPECT_EQ(rw(n, 2), as_rewritten(expected));
  // A negated sum keeps its negation on top.
  Node nn = low(bvnot(add(x16, y16)));
  EXPECT_EQ(apply(RK::BV_EXTRACT_ADD_MUL, nn, 0),
            bvnot(add(low(x16), low(y16))));
  // Leaves that are extractions compose and select the low part of the
  // concatenation; a value leaf is an extraction of a value, which
  // evaluation folds.
  Node leaves = low(add(extract(concat(x16, y16), 15, 0), val(16, 0x1234)));
  // The first leaf selects bits 15 to 0 of a concatenation, which is y16, so its low byte comes
  // from y16. The value leaf 0x1234 contributes 0x34.
  Node r = apply(RK::BV_EXTRACT_ADD_MUL, leaves);
  EXPECT_EQ(r, as_rewritten(add(low(y16), low(val(16, 0x1234)))));
  // Only from bit 0, and through one negation only.
  Node upper = extract(add(x16, y16), 7, 1);
  // Splitting here would lose a carry: with both variables 1 the sum is 2 and its bits 7..1 are 1,
  // but the operands' own bits 7..1 are 0.
  EXPECT_EQ(apply(RK::BV_EXTRACT_ADD_MUL, upper), upper);
  Node twice = low(bvnot(bvnot(add(x16, y16))));
  EXPECT_EQ(apply(RK::BV_EXTRACT_ADD_MUL, twice, 0), twice);
  // A full-width extraction at level 0, where BV_EXTRACT_FULL does not run.
  Node full = extract(add(x, y), 7, 0);
  EXPECT_EQ(rw(full, 0), add(extract(x, 7, 0), extract(y, 7, 0)));
  // Not in normalization mode.
  Node sum = low(add(x16, y16));
  // Level 3 is the normalization mode, and there the extraction of a sum is kept whole.
  EXPECT_EQ(rw(sum, 3), sum);
}

TEST_F(BvConcatResults, SharedConeIsRebuiltOnce) {
  // Depth 200 with both operands shared: a walk over paths would not end.
  Node x16 = var(16, "x16");
  // Each step uses the previous term twice, so the graph has about 200 nodes but 2^200 paths from
  // the root to x16.
  Node t = x16;
  for (int i = 0; i < 200; ++i) {
    t = i % 2 ? add(t, t) : mul(t, t);
  }
  Node r = apply(RK::BV_EXTRACT_ADD_MUL, extract(t, 3, 0), 0);
  // The expected term repeats the same alternation of products and sums, starting from the
  // extracted leaf.
  Node e = extract(x16, 3, 0);
  for (int i = 0; i < 200; ++i) {
    e = i % 2 ? add(e, e) : mul(e, e);
  }
  EXPECT_EQ(r, e);
}

// Builds a chain of 20000 sums nested in the left operand, where a walk with one call per nesting
// level could exhaust the stack.
TEST_F(BvConcatResults, DeepConeNeedsNoCallDepth) {
  Node x16 = var(16, "x16");
  Node t = x16;
  std::vector<Node> leaves;
  for (int i = 0; i < 20000; ++i) {
    leaves.push_back(var(16, "v" + std::to_string(i)));
    t = add(t, leaves.back());
  }
  Node r = apply(RK::BV_EXTRACT_ADD_MUL, extract(t, 7, 0), 0);
  Node cur = r;
  // Goes down from the outermost sum, whose right operand is the leaf added last, so the index
  // runs from 19999 to 0. ASSERT stops at the first mismatch, before a child of an unexpected node
  // is read.
  for (int i = 20000; i-- > 0;) {
    ASSERT_EQ(cur.kind(), Kind::BV_ADD);
    ASSERT_EQ(cur[1], extract(leaves[i], 7, 0));
    cur = cur[0];
  }
  EXPECT_EQ(cur, extract(x16, 7, 0));
}

// A shift by 3 to the left drops the three high bits, keeps 4..0 and puts three zeros below.
// Amounts from the width upward leave nothing of x, so the result is the value 0.
TEST_F(BvConcatResults, ShiftsByValues) {
  Node n3 = mk(Kind::BV_SHL, {x, val(8, 3)});
  EXPECT_EQ(rw(n3, 2), concat(extract(x, 4, 0), val(3, 0)));
  EXPECT_EQ(rw(n3, 1), concat(extract(x, 4, 0), val(3, 0)));
  EXPECT_EQ(rw(n3, 0), n3);
  for (uint64_t amount : {8, 9, 200, 255}) {
    EXPECT_EQ(apply(RK::BV_SHL_CONST, mk(Kind::BV_SHL, {x, val(8, amount)})),
              val(8, 0));
    EXPECT_EQ(apply(RK::BV_SHR_CONST, mk(Kind::BV_SHR, {x, val(8, amount)})),
              val(8, 0));
  }
  // Shifting by 7 leaves a single bit: bit 7 for the right shift, and bit 0 for the left shift
  // below.
  EXPECT_EQ(rw(mk(Kind::BV_SHR, {x, val(8, 7)}), 2),
            concat(val(7, 0), extract(x, 7, 7)));
  EXPECT_EQ(rw(mk(Kind::BV_SHL, {x, val(8, 7)}), 2),
            concat(extract(x, 0, 0), val(7, 0)));
  EXPECT_EQ(rw(mk(Kind::BV_SHR, {x, val(8, 1)}), 2),
            concat(val(1, 0), extract(x, 7, 1)));
  // Outside the schedule a zero amount gives the operand back rather than a
  // value of width zero.
  EXPECT_EQ(apply(RK::BV_SHL_CONST, mk(Kind::BV_SHL, {x, val(8, 0)})), x);
  EXPECT_EQ(apply(RK::BV_SHR_CONST, mk(Kind::BV_SHR, {x, val(8, 0)})), x);
  // At width 1 the amounts 0 and 1 are all there are: the first gives the operand back, the second
  // already equals the width and gives 0.
  Node one = var(1, "one");
  EXPECT_EQ(apply(RK::BV_SHL_CONST, mk(Kind::BV_SHL, {one, val(1, 0)})), one);
  EXPECT_EQ(apply(RK::BV_SHL_CONST, mk(Kind::BV_SHL, {one, val(1, 1)})),
            val(1, 0));
  Node by_term = mk(Kind::BV_SHL, {x, y});
  EXPECT_EQ(apply(RK::BV_SHL_CONST, by_term), by_term);
  // Amounts wider than 64 bits compare as numbers.
  Node w = var(130, "w");
  BitVector big = BitVector::mk_one(130).bvshl(BitVector::from_ui(130, 64));
  // The amount is 2^64 + 1. Cut to 64 bits it would be 1, and the result would be a shift by one
  // instead of zero.
  Node over = mk(Kind::BV_SHL, {w, nm().mk_value(big.bvinc())});
  EXPECT_EQ(apply(RK::BV_SHL_CONST, over), val(130, 0));
  // 129 is the largest amount that still leaves a bit, namely bit 129; with 130 below, the result
  // is zero.
  Node small = mk(Kind::BV_SHR, {w, val(130, 129)});
  EXPECT_EQ(apply(RK::BV_SHR_CONST, small),
            concat(val(129, 0), extract(w, 129, 129)));
  EXPECT_EQ(apply(RK::BV_SHR_CONST, mk(Kind::BV_SHR, {w, val(130, 130)})),
            val(130, 0));
}

/** The rules the rewriter of `level` applies to `n`, by name. */
TEST_F(BvConcatResults, EachRuleAppliesAtItsLevels) {
  Node x16 = var(16, "x16"), y16 = var(16, "y16");
  Node ab = concat(a, b);
  struct Case {
    RK rule;
    Node input;
    // A set rather than a lowest level, because some rules stop applying higher up: the FULL_LHS
    // and FULL_RHS rules are expected at level 1 alone, and BV_EXTRACT_ADD_MUL at 0 to 2 but not
    // at 3.
    std::set<uint8_t> levels;
  } cases[] = {
      {RK::BV_CONCAT_CONST, concat(concat(a, val(4, 1)), val(4, 2)), {1, 2, 3}},
      {RK::BV_CONCAT_EXTRACT,
       concat(extract(x, 7, 4), extract(x, 3, 0)),
       {1, 2, 3}},
      {RK::BV_CONCAT_AND, concat(mk(Kind::BV_AND, {x, y}), z), {2, 3}},
      {RK::BV_EXTRACT_FULL, extract(x, 7, 0), {1, 2, 3}},
      {RK::BV_EXTRACT_EXTRACT, extract(extract(x, 6, 2), 2, 1), {1, 2, 3}},
      {RK::BV_EXTRACT_CONCAT_FULL_LHS, extract(ab, 7, 4), {1}},
      {RK::BV_EXTRACT_CONCAT_FULL_RHS, extract(ab, 3, 0), {1}},
      {RK::BV_EXTRACT_CONCAT_LHS_RHS, extract(ab, 2, 1), {2, 3}},
      {RK::BV_EXTRACT_CONCAT, extract(ab, 5, 0), {2, 3}},
      {RK::BV_EXTRACT_AND, extract(mk(Kind::BV_AND, {x, y}), 3, 1), {2, 3}},
      {RK::BV_EXTRACT_ITE, extract(mk(Kind::ITE, {p, x, y}), 3, 1), {2, 3}},
      {RK::BV_EXTRACT_ADD_MUL, extract(add(x16, y16), 7, 0), {0, 1, 2}},
      {RK::BV_SHL_CONST, mk(Kind::BV_SHL, {x, val(8, 2)}), {1, 2, 3}},
      {RK::BV_SHR_CONST, mk(Kind::BV_SHR, {x, val(8, 2)}), {1, 2, 3}},
  };
  for (const Case &c : cases) {
    std::string name = rule_name(c.rule);
    for (uint8_t level = 0; level <= 3; ++level) {
      auto applied = rules_applied(c.input, level);
      // Both sides are truth values, so a rule that applies at a level outside its set fails the
      // check as well.
      EXPECT_EQ(applied.count(name) > 0, c.levels.count(level) > 0)
          << name << " at level " << int(level) << " on " << c.input;
    }
  }
  // Never scheduled.
  Node ashr = mk(Kind::BV_ASHR, {x, val(8, 3)});
  for (uint8_t level = 0; level <= 3; ++level) {
    EXPECT_EQ(rules_applied(ashr, level).count("BV_ASHR_CONST"), 0u);
  }
  EXPECT_EQ(apply(RK::BV_ASHR_CONST, ashr), ashr);
}

/* --- Alternating normalization and rewriting ----------------------------- */

// Normalization turns shifts by values into products by powers of two and
// sums of low extractions into extractions of sums; level 2 turns both
// back. A preprocessor that runs one after the other must still reach a
// term that neither round changes any more.
TEST_F(BvConcatResults, AlternatingLevelsConverge) {
  Node x16 = var(16, "x16"), y16 = var(16, "y16"), z16 = var(16, "z16");
  auto low = [&](const Node &n) { return extract(n, 7, 0); };
  // The list holds both forms of the same things, such as x shifted by 3 and 8 times x, so a round
  // starts from either side of the back-and-forth. The last entries put such terms under an
  // equality and a comparison.
  std::vector<Node> terms{
      mk(Kind::BV_SHL, {x, val(8, 3)}),
      mul(val(8, 8), x),
      concat(extract(x, 5, 0), val(2, 0)),
      mk(Kind::BV_SHL, {add(x, y), val(8, 1)}),
      low(add(x16, y16)),
      low(add(mul(x16, y16), bvnot(z16))),
      low(add(x16, val(16, 0x1234))),
      add(low(x16), low(y16)),
      mul(val(8, 3), add(x, y)),
      add(mul(val(8, 3), x), mul(val(8, 3), y)),
      add(mul(x, y), mul(z, x)),
      mk(Kind::EQUAL, {mk(Kind::BV_SHL, {x, val(8, 2)}), low(mul(x16, y16))}),
      mk(Kind::BV_ULT,
         {mul(val(8, 4), add(x, y)), extract(add(x16, z16), 8, 1)}),
  };
  EquivalenceChecker checker;
  for (const Node &input : terms) {
    for (bool normalize_first : {true, false}) {
      Node t = input;
      bool stable = false;
      // A round counts as stable when it returns the term it was given, so a term that settles in
      // round n needs one more round to show it. Terms that swing between two forms or keep
      // growing use up all six rounds.
      for (int round = 0; round < 6 && !stable; ++round) {
        // The inner call runs first, so each round passes through both levels, in the order chosen
        // by `normalize_first`.
        Node next = normalize_first ? rw(rw(t, 3), 2) : rw(rw(t, 2), 3);
        stable = next == t;
        // Compared with the original input rather than the previous round, so each round is judged
        // against the same reference.
        EXPECT_TRUE(checker.equivalent(input, next)) << "round " << round;
        t = next;
      }
      EXPECT_TRUE(stable) << input << " still changes after 6 rounds ("
                          << (normalize_first ? "level 3 first"
                                              : "level 2 first")
                          << "), now " << t;
    }
  }
}

/* --- Random terms ------------------------------------------------------- */

/**
 * Random terms over two 5-bit constants in which the operators of these
 * rules meet each other and the rest of the rewriter: concatenations,
 * extractions, shifts by values, comparisons, division and remainder, and
 * the arithmetic and bit-wise operators they interact with.
 */
class RandomTerms {
 public:
  // The manager is held by reference and must outlive this object. The variables are created once,
  // so terms from one generator share them.
  RandomTerms(NodeManager &nm, uint64_t seed) : d_nm(nm), d_rng(seed) {
    d_x = nm.mk_const(nm.mk_bv_type(5), "x");
    d_y = nm.mk_const(nm.mk_bv_type(5), "y");
    d_p = nm.mk_const(nm.mk_bool_type(), "p");
  }

  // Returns a term of exactly `w` bits, with `w` at least 1. Recursion ends because each step
  // lowers `depth` and depth 0 gives a leaf; one time in five a leaf comes earlier.
  Node bv(uint64_t w, int depth) {
    if (depth == 0 || pick(5) == 0) {
      return leaf(w);
    }
    switch (pick(12)) {
      case 0:
        return mk(Kind::BV_NOT, {bv(w, depth - 1)});
      case 1:
        return mk(Kind::BV_AND, {bv(w, depth - 1), bv(w, depth - 1)});
      case 2:
        return mk(Kind::BV_ADD, {bv(w, depth - 1), bv(w, depth - 1)});
      case 3:
        return mk(Kind::BV_MUL, {bv(w, depth - 1), bv(w, depth - 1)});
      case 4:
        // Half of the divisors are values, which is what the rules for special divisors need.
        return mk(pick(2) ? Kind::BV_UDIV : Kind::BV_UREM,
                  {bv(w, depth - 1), pick(2) ? value(w) : bv(w, depth - 1)});
      case 5:
        return mk(pick(2) ? Kind::BV_SHL : Kind::BV_SHR,
                  {bv(w, depth - 1),
                   d_nm.mk_value(BitVector::from_ui(w, pick(w + 2)))});
      case 6:
      case 7:
        // Two non-empty parts need at least two bits: `hi` runs from 1 to w - 1, and the low part
        // gets the rest. At width 1 pick(0) would divide by zero, so the case falls through to an
        // extraction.
        if (w >= 2) {
          uint64_t hi = 1 + pick(w - 1);
          return mk(Kind::BV_CONCAT,
                    {bv(hi, depth - 1), bv(w - hi, depth - 1)});
        }
        [[fallthrough]];
      case 8:
      case 9: {
        // The operand is up to four bits wider than the result. For w = 3, wide = 5 and l = 2 the
        // range is 4..2, again three bits.
        uint64_t wide = w + pick(5);
        uint64_t l = pick(wide - w + 1);
        return mk(Kind::BV_EXTRACT, {bv(wide, depth - 1)}, {l + w - 1, l});
      }
      default:
        return mk(Kind::ITE,
                  {cond(depth - 1), bv(w, depth - 1), bv(w, depth - 1)});
    }
  }

  Node cond(int depth) {
    // Without depth left the Boolean constant serves as the leaf, since both operands of a
    // comparison would need a further level.
    if (depth <= 0) {
      return d_p;
    }
    // The width is drawn afresh, from 1 to 6, and used for both operands, as a comparison needs
    // equal widths.
    uint64_t w = 1 + pick(6);
    static const Kind kinds[] = {Kind::BV_ULT, Kind::BV_SLT, Kind::EQUAL,
                                 Kind::BV_ULE, Kind::BV_SGT};
    return mk(kinds[pick(5)], {bv(w, depth - 1), bv(w, depth - 1)});
  }

 private:
  // Returns a number from 0 to n - 1; `n` must not be 0.
  uint64_t pick(uint64_t n) { return d_rng() % n; }
  Node mk(Kind k,
          const std::vector<Node> &c,
          const std::vector<uint64_t> &i = {}) {
    return d_nm.mk_node(k, c, i);
  }
  Node value(uint64_t w) {
    static const uint64_t specials[] = {0, 1, 2, 4, 16, 3, 5};
    // Two times out of three the value comes from the seven small ones, mostly powers of two,
    // which random bits would rarely hit at larger widths.
    uint64_t v = pick(3) ? specials[pick(7)] : d_rng();
    // The mask keeps the low `w` bits, so 5 becomes 1 at width 2. The shift needs `w` below 64;
    // the test starts with at most 8 bits, and four levels of extraction add at most 16.
    return d_nm.mk_value(BitVector::from_ui(w, v & ((uint64_t{1} << w) - 1)));
  }
  /** A value, or a part of x or y of width w (zero-padded above 5). */
  Node leaf(uint64_t w) {
    if (pick(4) == 0) {
      return value(w);
    }
    const Node &c = pick(2) ? d_x : d_y;
    // The variable has 5 bits, so a wider leaf puts a value of w - 5 bits above it.
    if (w > 5) {
      return mk(Kind::BV_CONCAT, {value(w - 5), c});
    }
    // The lower index is chosen so that `w` bits still fit: for w = 3 it is 0, 1 or 2. The full
    // range gives the variable itself instead of an extraction.
    uint64_t l = pick(5 - w + 1);
    return l == 0 && w == 5 ? c : mk(Kind::BV_EXTRACT, {c}, {l + w - 1, l});
  }

  NodeManager &d_nm;
  std::mt19937_64 d_rng;
  Node d_x, d_y, d_p;
};

// One term in three is a Boolean condition; the others are bit-vectors of width 1 to 8. Each is
// rewritten separately at levels 0 to 3 from the same original, so a failure at one level does not
// depend on another.
TEST(BvConcatRandom, RewrittenTermsStayEquivalent) {
  RewriteTestEnv env;
  // The generator keeps a reference to the node manager of `env`, so `env` has to be declared
  // first and is destroyed last.
  RandomTerms gen(env.nm(), 7);
  EquivalenceChecker checker(7);
  for (int i = 0; i < 150; ++i) {
    Node t = i % 3 ? gen.bv(1 + i % 8, 4) : gen.cond(4);
    for (uint8_t level = 0; level <= 3; ++level) {
      Node r = env.rewriter(level).rewrite(t);
      ASSERT_TRUE(checker.equivalent(t, r)) << "level " << int(level);
      ASSERT_TRUE(only_core_operators(r, level)) << "level " << int(level);
      // Rewriting is idempotent on these terms.
      EXPECT_EQ(env.rewriter(level).rewrite(r), r)
          << "level " << int(level) << " on " << t;
    }
  }
}

}  // namespace

}  // namespace vexa::test
