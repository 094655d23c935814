/*
 * Checks the evaluator that computes the value of an operator applied to values. Random bit-vector
 * and Boolean terms are built together with an expected value worked out in plain 64-bit integers,
 * and folding the term must give the same value. Floating-point operators are compared with the
 * matching FloatingPoint operations on a small format, so those checks cover how the evaluator
 * passes on operands and rounding modes, not the arithmetic itself. The remaining tests fix corner
 * cases by hand, among them conversions and kinds that have no value, for which the evaluator must
 * throw.
 */
#include "node/evaluator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "bv/bitvector.h"
#include "fp/floating_point.h"
#include "fp/rounding_mode.h"
#include "node/compute_value_exception.h"
#include "node/fold_values.h"
#include "node/kind_info.h"
#include "node/node_fixture.h"
#include "node/node_manager.h"

namespace vexa {

using node::Kind;

namespace {

/* Plain-integer semantics of the bit-vector operators, widths up to 32. */

uint64_t mask(uint64_t w) {
  // Needs w below 64, as a shift by the full word width is undefined. mask(4) is 15.
  return (uint64_t{1} << w) - 1;
}
bool msb(uint64_t x, uint64_t w) {
  return (x >> (w - 1)) & 1;
}
int64_t sval(uint64_t x, uint64_t w) {
  // Subtracts 2^w when the top bit is set: 13 at width 4 is 13 - 16 = -3.
  return msb(x, w) ? static_cast<int64_t>(x) - (int64_t{1} << w)
                   : static_cast<int64_t>(x);
}
uint64_t neg(uint64_t x, uint64_t w) {
  // Two's complement within w bits: neg(3, 4) is 13, and the minimum maps to itself, neg(8, 4) =
  // 8.
  return (~x + 1) & mask(w);
}
uint64_t udiv(uint64_t x, uint64_t y, uint64_t w) {
  // Division by zero yields all ones, as SMT-LIB defines it.
  return y == 0 ? mask(w) : x / y;
}
uint64_t urem(uint64_t x, uint64_t y) {
  // The remainder by zero is the dividend.
  return y == 0 ? x : x % y;
}
// Divides the magnitudes and negates when the signs differ, so it rounds toward zero: at width 4,
// 9 is -7, and -7 / 2 gives 3, then 13, which is -3. With a zero divisor the all-ones quotient
// goes through the same step, so a negative x gives 1 and any other x gives all ones.
uint64_t sdiv(uint64_t x, uint64_t y, uint64_t w) {
  bool sx = msb(x, w), sy = msb(y, w);
  uint64_t ax = sx ? neg(x, w) : x, ay = sy ? neg(y, w) : y;
  uint64_t q = udiv(ax, ay, w);
  return sx != sy ? neg(q, w) : q;
}
uint64_t srem(uint64_t x, uint64_t y, uint64_t w) {
  bool sx = msb(x, w), sy = msb(y, w);
  uint64_t ax = sx ? neg(x, w) : x, ay = sy ? neg(y, w) : y;
  uint64_t r = urem(ax, ay);
  // The sign follows the dividend: at width 4, -7 rem 2 is 1 negated, 15, which is -1.
  return sx ? neg(r, w) : r;
}
uint64_t smod(uint64_t x, uint64_t y, uint64_t w) {
  bool sx = msb(x, w), sy = msb(y, w);
  uint64_t ax = sx ? neg(x, w) : x, ay = sy ? neg(y, w) : y;
  uint64_t u = urem(ax, ay);
  // A zero remainder has to return here; with mixed signs the steps below would add y to it and
  // give y instead of 0.
  if (u == 0 || (!sx && !sy))
    return u;
  // With mixed signs y is added so that the result takes the divisor's sign: at width 4, -7 mod 3
  // has u = 1, and 15 + 3 = 18 masks to 2.
  if (sx && !sy)
    return (neg(u, w) + y) & mask(w);
  if (!sx && sy)
    return (u + y) & mask(w);
  return neg(u, w);
}
uint64_t ashr(uint64_t x, uint64_t y, uint64_t w) {
  // Shifts of the width or more leave only copies of the sign bit. Catching them first also keeps
  // y in range for the C++ shift below, where a count of 64 or more is undefined.
  if (y >= w)
    return msb(x, w) ? mask(w) : 0;
  // Shifting the signed value brings in copies of the sign: ashr(9, 1, 4) is -7 >> 1 = -4, masked
  // to 12.
  return static_cast<uint64_t>(sval(x, w) >> y) & mask(w);
}
uint64_t rol(uint64_t x, uint64_t n, uint64_t w) {
  // The amount may exceed the width. Right rotations also come through here, as a left rotation by
  // w - n % w: right by 5 at width 4 is left by 3.
  n %= w;
  return n == 0 ? x : ((x << n) | (x >> (w - n))) & mask(w);
}
int parity(uint64_t x) {
  return __builtin_popcountll(x) & 1;
}

/** A term over value leaves with its expected value. */
struct Expr {
  Node term;
  uint64_t width;  // 0 for Boolean
  // Kept within the width, with Booleans as 0 or 1; the formulas below rely on operands having no
  // stray high bits.
  uint64_t value;
};

// Each step first builds the children, then computes the expected value from theirs and wraps
// their terms in a new node, so the expected value never depends on the evaluator. The depth
// argument bounds the recursion, and leaves are also drawn early at random.
class RandomTerms {
 public:
  RandomTerms(NodeManager &nm, uint32_t seed) : d_nm(nm), d_rng(seed) {}

  Expr bv(uint64_t w, int depth) {
    if (depth == 0 || pick(5) == 0) {
      uint64_t v = d_rng() & mask(w);
      return {d_nm.mk_value(BitVector::from_ui(w, v)), w, v};
    }
    switch (pick(10)) {
      // Several cases share the binary operators because they are the largest group; case 8 joins
      // them unless the width is 1.
      case 0:
        return binary(w, depth);
      case 1:
        return binary(w, depth);
      case 2:
        return binary(w, depth);
      case 3:
        return unary(w, depth);
      case 4: {
        // extract from a wider term
        uint64_t ww = w + pick(4);
        Expr e = bv(ww, depth - 1);
        // lo leaves room for w bits: with w = 3 and ww = 5 it is at most 2, so the upper index is
        // at most 4. From 8 bits at depth 4, nested extracts add at most 12, so widths stay within
        // 20 and products within 64 bits.
        uint64_t lo = pick(static_cast<uint32_t>(ww - w + 1));
        return mk(Kind::BV_EXTRACT, {e}, {lo + w - 1, lo}, w,
                  (e.value >> lo) & mask(w));
      }
      case 5: {
        // A single bit cannot be split into two non-empty parts, so another term of the same width
        // is drawn.
        if (w < 2)
          return bv(w, depth - 1);
        uint64_t w1 = 1 + pick(static_cast<uint32_t>(w - 1));
        Expr hi = bv(w1, depth - 1), lo = bv(w - w1, depth - 1);
        return mk(Kind::BV_CONCAT, {hi, lo}, {}, w,
                  (hi.value << (w - w1)) | lo.value);
      }
      case 6: {
        // n is below w, so the operand keeps at least one bit; n = 0 covers an extension that adds
        // nothing.
        uint64_t n = pick(static_cast<uint32_t>(w));
        Expr e = bv(w - n, depth - 1);
        bool sign = pick(2);
        // Sets the n new upper bits when the operand is negative: with w = 6, n = 2 and operand 9,
        // the bits worth 48 are added, giving 57.
        uint64_t v = sign && msb(e.value, w - n)
                         ? e.value | (mask(w) & ~mask(w - n))
                         : e.value;
        return mk(sign ? Kind::BV_SIGN_EXTEND : Kind::BV_ZERO_EXTEND, {e}, {n},
                  w, v);
      }
      case 7: {
        uint64_t n = 0;
        // Walks the divisors of w from the largest down and takes each with even chance, so that n
        // copies of w / n bits fill the width exactly. If none is taken, n becomes w and a single
        // bit is repeated.
        for (uint64_t d = w; d > 0; --d) {
          if (w % d == 0 && pick(2)) {
            n = d;
            break;
          }
        }
        if (n == 0)
          n = w;
        Expr e = bv(w / n, depth - 1);
        uint64_t v = 0;
        // Appends one copy per round: for w = 6, n = 3 and value 2 it goes 2, 10, 42.
        for (uint64_t i = 0; i < n; ++i)
          v = (v << (w / n)) | e.value;
        return mk(Kind::BV_REPEAT, {e}, {n}, w, v);
      }
      case 8: {
        // Comparison and reduction operators give a single bit, so they fit only where width 1 is
        // asked for.
        if (w != 1)
          return binary(w, depth);
        Expr a = bv(1 + pick(6), depth - 1);
        Expr b = bv(a.width, depth - 1);
        switch (pick(4)) {
          case 0:
            return mk(Kind::BV_COMP, {a, b}, {}, 1, a.value == b.value);
          case 1:
            return mk(Kind::BV_REDAND, {a}, {}, 1, a.value == mask(a.width));
          case 2:
            return mk(Kind::BV_REDOR, {a}, {}, 1, a.value != 0);
          default:
            return mk(Kind::BV_REDXOR, {a}, {}, 1, parity(a.value));
        }
      }
      default: {
        Expr c = boolean(depth - 1);
        Expr t = bv(w, depth - 1), e = bv(w, depth - 1);
        // Both branches are full terms, but only the one selected by c decides the value.
        return mk(Kind::ITE, {c, t, e}, {}, w, c.value ? t.value : e.value);
      }
    }
  }

  Expr boolean(int depth) {
    if (depth == 0 || pick(6) == 0) {
      bool v = pick(2);
      return {d_nm.mk_value(v), 0, v};
    }
    uint32_t choice = pick(8);
    if (choice < 4) {
      // Widths of at most 6 make equal operands, overflow and extreme values common.
      uint64_t w = 1 + pick(6);
      Expr a = bv(w, depth - 1), b = bv(w, depth - 1);
      uint64_t x = a.value, y = b.value;
      int64_t sx = sval(x, w), sy = sval(y, w);
      // The signed range at this width, -8 to 7 for w = 4. The 64-bit sums and products below are
      // exact, so overflow is simply a result outside the range: 9 + 8 = 17 exceeds 15 unsigned.
      // Signed division overflows only for the minimum divided by -1, as -8 / -1 would be 8.
      int64_t smin = -(int64_t{1} << (w - 1)),
              smax = (int64_t{1} << (w - 1)) - 1;
      struct P {
        Kind k;
        bool v;
      } preds[] = {
          {Kind::BV_ULT, x < y},
          {Kind::BV_ULE, x <= y},
          {Kind::BV_UGT, x > y},
          {Kind::BV_UGE, x >= y},
          {Kind::BV_SLT, sx < sy},
          {Kind::BV_SLE, sx <= sy},
          {Kind::BV_SGT, sx > sy},
          {Kind::BV_SGE, sx >= sy},
          {Kind::EQUAL, x == y},
          {Kind::DISTINCT, x != y},
          {Kind::BV_UADDO, x + y > mask(w)},
          {Kind::BV_USUBO, x < y},
          {Kind::BV_UMULO, x * y > mask(w)},
          {Kind::BV_SADDO, sx + sy < smin || sx + sy > smax},
          {Kind::BV_SSUBO, sx - sy < smin || sx - sy > smax},
          {Kind::BV_SMULO, sx * sy < smin || sx * sy > smax},
          {Kind::BV_SDIVO, sx == smin && sy == -1},
      };
      const P &p = preds[pick(std::size(preds))];
      return mk(p.k, {a, b}, {}, 0, p.v);
    }
    if (choice == 4) {
      uint64_t w = 1 + pick(6);
      Expr a = bv(w, depth - 1);
      // Negation overflows for the minimum alone, 8 at width 4, whose negative does not fit.
      return mk(Kind::BV_NEGO, {a}, {}, 0, a.value == (uint64_t{1} << (w - 1)));
    }
    if (choice == 5) {
      Expr a = boolean(depth - 1);
      return mk(Kind::NOT, {a}, {}, 0, !a.value);
    }
    Expr a = boolean(depth - 1), b = boolean(depth - 1);
    switch (pick(6)) {
      case 0:
        return mk(Kind::AND, {a, b}, {}, 0, a.value && b.value);
      case 1:
        return mk(Kind::OR, {a, b}, {}, 0, a.value || b.value);
      case 2:
        return mk(Kind::XOR, {a, b}, {}, 0, a.value != b.value);
      case 3:
        return mk(Kind::IMPLIES, {a, b}, {}, 0, !a.value || b.value);
      case 4:
        return mk(Kind::EQUAL, {a, b}, {}, 0, a.value == b.value);
      default: {
        Expr c = boolean(depth - 1);
        return mk(Kind::ITE, {c, a, b}, {}, 0, c.value ? a.value : b.value);
      }
    }
  }

 private:
  // The raw generator output with a remainder gives the same terms for a seed with any standard
  // library, which a standard distribution would not promise. n must not be 0.
  uint32_t pick(size_t n) { return static_cast<uint32_t>(d_rng() % n); }

  Expr mk(Kind k,
          std::vector<Expr> children,
          std::vector<uint64_t> indices,
          uint64_t w,
          uint64_t v) {
    // The new node takes the children's terms only; v has already been computed by the caller and
    // is passed through unchanged.
    std::vector<Node> nodes;
    for (const Expr &e : children)
      nodes.push_back(e.term);
    return {d_nm.mk_node(k, nodes, indices), w, v};
  }

  Expr binary(uint64_t w, int depth) {
    Expr a = bv(w, depth - 1), b = bv(w, depth - 1);
    uint64_t x = a.value, y = b.value, m = mask(w);
    // Every entry is computed before one is picked, so each expression must be well defined for
    // all x and y, hence the tests of y against w before shifting. BV_ROL and BV_ROR take their
    // amount from the second operand, not from an index.
    struct B {
      Kind k;
      uint64_t v;
    } ops[] = {
        {Kind::BV_ADD, (x + y) & m},
        {Kind::BV_SUB, (x - y) & m},
        {Kind::BV_MUL, (x * y) & m},
        {Kind::BV_AND, x & y},
        {Kind::BV_OR, x | y},
        {Kind::BV_XOR, x ^ y},
        {Kind::BV_NAND, ~(x & y) & m},
        {Kind::BV_NOR, ~(x | y) & m},
        {Kind::BV_XNOR, ~(x ^ y) & m},
        {Kind::BV_UDIV, udiv(x, y, w)},
        {Kind::BV_UREM, urem(x, y)},
        {Kind::BV_SDIV, sdiv(x, y, w)},
        {Kind::BV_SREM, srem(x, y, w)},
        {Kind::BV_SMOD, smod(x, y, w)},
        {Kind::BV_SHL, y >= w ? 0 : (x << y) & m},
        {Kind::BV_SHR, y >= w ? 0 : x >> y},
        {Kind::BV_ASHR, ashr(x, y, w)},
        {Kind::BV_ROL, rol(x, y, w)},
        {Kind::BV_ROR, rol(x, w - y % w, w)},
    };
    const B &op = ops[pick(std::size(ops))];
    return mk(op.k, {a, b}, {}, w, op.v);
  }

  Expr unary(uint64_t w, int depth) {
    Expr a = bv(w, depth - 1);
    uint64_t x = a.value, m = mask(w);
    // Goes up to twice the width, so rotation indices at and beyond the width are drawn too.
    uint64_t n = pick(2 * w + 1);
    switch (pick(6)) {
      case 0:
        return mk(Kind::BV_NOT, {a}, {}, w, ~x & m);
      case 1:
        return mk(Kind::BV_NEG, {a}, {}, w, neg(x, w));
      case 2:
        return mk(Kind::BV_INC, {a}, {}, w, (x + 1) & m);
      case 3:
        // For 0 the unsigned subtraction wraps, and the mask turns it into all ones of width w.
        return mk(Kind::BV_DEC, {a}, {}, w, (x - 1) & m);
      case 4:
        return mk(Kind::BV_ROLI, {a}, {n}, w, rol(x, n, w));
      default:
        return mk(Kind::BV_RORI, {a}, {n}, w, rol(x, w - n % w, w));
    }
  }

  NodeManager &d_nm;
  std::mt19937 d_rng;
};

}  // namespace

class EvaluatorTest : public test::NodeFixture {
 protected:
  // Passes the operands straight to the evaluator without building a term, so kinds and operands
  // can be combined freely.
  Node eval(Kind k,
            std::vector<Node> values,
            std::vector<uint64_t> indices = {}) {
    return Evaluator::evaluate(d_nm, k, values, indices);
  }
  // The default format is single precision: 8 exponent bits and 24 significand bits, the hidden
  // one included.
  Node fp(const std::string &real,
          uint64_t e = 8,
          uint64_t s = 24,
          RoundingMode rm = RoundingMode::RNE) {
    return d_nm.mk_value(FloatingPoint::from_real(e, s, rm, real));
  }
  Node rm(RoundingMode r) { return d_nm.mk_value(r); }

  Node d_true = d_nm.mk_value(true);
  Node d_false = d_nm.mk_value(false);
};

TEST_F(EvaluatorTest, RandomBitVectorTerms) {
  RandomTerms gen(d_nm, 20241226);
  for (int i = 0; i < 3000; ++i) {
    // Widths cycle through 1 to 8. Every third term is Boolean and ignores the width; as 3 and 8
    // share no factor, the bit-vector terms still meet all widths.
    uint64_t w = 1 + i % 8;
    Expr e = i % 3 == 0 ? gen.boolean(4) : gen.bv(w, 4);
    Node got = test::fold_values(d_nm, e.term);
    Node want =
        e.width == 0 ? d_nm.mk_value(e.value != 0) : bv(e.width, e.value);
    ASSERT_EQ(got, want) << e.term;
  }
}

TEST_F(EvaluatorTest, FloatingPointAgreesWithValueOperations) {
  // Every value of a 6-bit format, under every rounding mode.
  const uint64_t e = 3, s = 3;
  std::vector<FloatingPoint> all;
  // The 64 patterns are one sign bit, three exponent bits and two stored fraction bits, so zeros,
  // subnormals, infinities and NaNs all occur.
  for (uint64_t bits = 0; bits < 64; ++bits) {
    all.emplace_back(e, s, BitVector::from_ui(6, bits));
  }
  const RoundingMode modes[] = {RoundingMode::RNA, RoundingMode::RNE,
                                RoundingMode::RTN, RoundingMode::RTP,
                                RoundingMode::RTZ};
  std::mt19937 rng(7);
  // Samples operands at random, since all triples under five modes would be 1,310,720 cases. The
  // seed is fixed, so a failure repeats.
  for (int i = 0; i < 4000; ++i) {
    const FloatingPoint &a = all[rng() % 64];
    const FloatingPoint &b = all[rng() % 64];
    const FloatingPoint &c = all[rng() % 64];
    RoundingMode r = modes[rng() % 5];
    Node na = d_nm.mk_value(a), nb = d_nm.mk_value(b), nc = d_nm.mk_value(c);
    Node nr = rm(r);
    auto v = [this](const FloatingPoint &f) { return d_nm.mk_value(f); };
    auto bl = [this](bool f) { return d_nm.mk_value(f); };
    ASSERT_EQ(eval(Kind::FP_ADD, {nr, na, nb}), v(a.fpadd(r, b)));
    // Subtraction is expected to equal adding the negated operand under the same rounding mode.
    ASSERT_EQ(eval(Kind::FP_SUB, {nr, na, nb}), v(a.fpadd(r, b.fpneg())));
    ASSERT_EQ(eval(Kind::FP_MUL, {nr, na, nb}), v(a.fpmul(r, b)));
    ASSERT_EQ(eval(Kind::FP_DIV, {nr, na, nb}), v(a.fpdiv(r, b)));
    ASSERT_EQ(eval(Kind::FP_FMA, {nr, na, nb, nc}), v(a.fpfma(r, b, c)));
    ASSERT_EQ(eval(Kind::FP_SQRT, {nr, na}), v(a.fpsqrt(r)));
    ASSERT_EQ(eval(Kind::FP_RTI, {nr, na}), v(a.fprti(r)));
    ASSERT_EQ(eval(Kind::FP_REM, {na, nb}), v(a.fprem(b)));
    ASSERT_EQ(eval(Kind::FP_MIN, {na, nb}), v(a.fpmin(b)));
    ASSERT_EQ(eval(Kind::FP_MAX, {na, nb}), v(a.fpmax(b)));
    ASSERT_EQ(eval(Kind::FP_ABS, {na}), v(a.fpabs()));
    ASSERT_EQ(eval(Kind::FP_NEG, {na}), v(a.fpneg()));
    ASSERT_EQ(eval(Kind::FP_EQUAL, {na, nb}), bl(a.fpeq(b)));
    ASSERT_EQ(eval(Kind::FP_LT, {na, nb}), bl(a.fplt(b)));
    ASSERT_EQ(eval(Kind::FP_LEQ, {na, nb}), bl(a.fple(b)));
    ASSERT_EQ(eval(Kind::FP_GT, {na, nb}), bl(a.fpgt(b)));
    ASSERT_EQ(eval(Kind::FP_GEQ, {na, nb}), bl(a.fpge(b)));
    ASSERT_EQ(eval(Kind::FP_IS_INF, {na}), bl(a.fpisinf()));
    ASSERT_EQ(eval(Kind::FP_IS_NAN, {na}), bl(a.fpisnan()));
    ASSERT_EQ(eval(Kind::FP_IS_NEG, {na}), bl(a.fpisneg()));
    ASSERT_EQ(eval(Kind::FP_IS_POS, {na}), bl(a.fpispos()));
    ASSERT_EQ(eval(Kind::FP_IS_NORMAL, {na}), bl(a.fpisnormal()));
    ASSERT_EQ(eval(Kind::FP_IS_SUBNORMAL, {na}), bl(a.fpissubnormal()));
    ASSERT_EQ(eval(Kind::FP_IS_ZERO, {na}), bl(a.fpiszero()));
    ASSERT_EQ(eval(Kind::EQUAL, {na, nb}), bl(a == b));
    // The indices are the target exponent and significand sizes, here a wider format than the
    // source.
    ASSERT_EQ(eval(Kind::FP_TO_FP_FROM_FP, {nr, na}, {4, 5}),
              v(FloatingPoint(4, 5, r, a)));
    BitVector bits = a.as_bv();
    ASSERT_EQ(eval(Kind::FP_TO_FP_FROM_BV, {d_nm.mk_value(bits)}, {e, s}),
              v(FloatingPoint(e, s, bits)));
    // The three operands are sign, exponent and fraction, cut from bit 5, bits 4 to 2 and bits 1
    // to 0; joined they must give the same value as the whole pattern.
    ASSERT_EQ(eval(Kind::FP_FP, {d_nm.mk_value(bits.bvextract(5, 5)),
                                 d_nm.mk_value(bits.bvextract(4, 2)),
                                 d_nm.mk_value(bits.bvextract(1, 0))}),
              v(FloatingPoint(e, s, bits)));
    // Reads the same six bits as an integer, signed here and unsigned below: all ones is -1 here
    // and 63 there. The largest finite value of the format is 14, so overflow in rounding is
    // covered as well.
    ASSERT_EQ(eval(Kind::FP_TO_FP_FROM_SBV, {nr, d_nm.mk_value(bits)}, {e, s}),
              v(FloatingPoint(e, s, r, bits, true)));
    ASSERT_EQ(eval(Kind::FP_TO_FP_FROM_UBV, {nr, d_nm.mk_value(bits)}, {e, s}),
              v(FloatingPoint(e, s, r, bits, false)));
  }
}

TEST_F(EvaluatorTest, EdgeCases) {
  Node nan = d_nm.mk_value(FloatingPoint::fpnan(8, 24));
  Node pz = d_nm.mk_value(FloatingPoint::fpzero(8, 24, false));
  Node nz = d_nm.mk_value(FloatingPoint::fpzero(8, 24, true));
  // EQUAL asks whether two values are the same, so NaN equals itself and the two zeros differ.
  // FP_EQUAL follows IEEE 754 and gives the opposite answer in both cases.
  EXPECT_EQ(eval(Kind::EQUAL, {nan, nan}), d_true);
  EXPECT_EQ(eval(Kind::EQUAL, {pz, nz}), d_false);
  EXPECT_EQ(eval(Kind::FP_LEQ, {pz, nz}), d_true);
  EXPECT_EQ(eval(Kind::FP_EQUAL, {pz, nz}), d_true);
  EXPECT_EQ(eval(Kind::FP_EQUAL, {nan, nan}), d_false);
  EXPECT_EQ(eval(Kind::FP_LT, {nan, fp("1.0")}), d_false);
  EXPECT_EQ(eval(Kind::FP_LT, {fp("1.0"), nan}), d_false);
  // DISTINCT is pairwise and uses the same notion as EQUAL: the two zeros count as different, and
  // the next line fails on its first and third operands.
  EXPECT_EQ(eval(Kind::DISTINCT, {pz, nz, nan}), d_true);
  EXPECT_EQ(eval(Kind::DISTINCT, {pz, nz, pz}), d_false);

  Node b01 = bv(2, 1), b10 = bv(2, 2);
  Node r = eval(Kind::ITE, {d_true, b01, b10});
  EXPECT_EQ(r, b01);
  EXPECT_EQ(eval(Kind::ITE, {d_false, b01, b10}), b10);
  // The branches need not be values.
  Node c = d_nm.mk_const(d_nm.mk_bv_type(2));
  EXPECT_EQ(eval(Kind::ITE, {d_true, c, b10}), c);

  EXPECT_EQ(eval(Kind::BV_UDIV, {bv(8, 13), bv(8, 0)}), bv(8, 255));
  EXPECT_EQ(eval(Kind::BV_UREM, {bv(8, 13), bv(8, 0)}), bv(8, 13));
  // The result is a one-bit vector, not a Boolean.
  EXPECT_EQ(eval(Kind::BV_COMP, {bv(8, 3), bv(8, 3)}), bv(1, 1));
  EXPECT_EQ(eval(Kind::BV_COMP, {bv(8, 3), bv(8, 4)}), bv(1, 0));

  // All ones in 8 bits, so the signed conversion reads -1 and the unsigned one 255.
  Node ff = bv(8, 255);
  EXPECT_EQ(eval(Kind::FP_TO_FP_FROM_SBV, {rm(RoundingMode::RNE), ff}, {8, 24}),
            fp("-1.0"));
  EXPECT_EQ(eval(Kind::FP_TO_FP_FROM_UBV, {rm(RoundingMode::RNE), ff}, {8, 24}),
            fp("255.0"));
}

TEST_F(EvaluatorTest, ConversionsToBitVectors) {
  struct Case {
    Kind kind;
    RoundingMode rm;
    std::string real;
    uint64_t width;
    int64_t expected;  // two's complement for signed
  } cases[] = {
      {Kind::FP_TO_SBV, RoundingMode::RNE, "2.5", 8, 2},
      {Kind::FP_TO_SBV, RoundingMode::RNA, "2.5", 8, 3},
      {Kind::FP_TO_SBV, RoundingMode::RTP, "2.25", 8, 3},
      {Kind::FP_TO_SBV, RoundingMode::RTN, "-2.25", 8, -3},
      {Kind::FP_TO_SBV, RoundingMode::RTZ, "-2.75", 8, -2},
      {Kind::FP_TO_SBV, RoundingMode::RTZ, "-128.0", 8, -128},
      {Kind::FP_TO_SBV, RoundingMode::RTZ, "127.75", 8, 127},
      {Kind::FP_TO_UBV, RoundingMode::RTZ, "255.5", 8, 255},
      {Kind::FP_TO_UBV, RoundingMode::RTZ, "-0.5", 8, 0},
      {Kind::FP_TO_UBV, RoundingMode::RNE, "0.0", 1, 0},
      {Kind::FP_TO_UBV, RoundingMode::RNE, "1.0", 1, 1},
  };
  // The range applies to the rounded result: 127.75 toward zero is 127 and fits 8 signed bits, and
  // -0.5 toward zero is 0 and fits an unsigned result. The tie 2.5 goes to the even 2 under RNE
  // and away from zero to 3 under RNA.
  for (const Case &c : cases) {
    Node got = eval(c.kind, {rm(c.rm), fp(c.real)}, {c.width});
    EXPECT_EQ(got, d_nm.mk_value(BitVector::from_si(c.width, c.expected)))
        << c.real;
  }
  // Unspecified results have no value.
  struct Out {
    Kind kind;
    RoundingMode rm;
    Node value;
    uint64_t width;
  } outs[] = {
      {Kind::FP_TO_SBV, RoundingMode::RNE, fp("127.75"), 8},
      {Kind::FP_TO_SBV, RoundingMode::RTN, fp("-128.5"), 8},
      {Kind::FP_TO_UBV, RoundingMode::RNE, fp("255.5"), 8},
      {Kind::FP_TO_UBV, RoundingMode::RTZ, fp("-1.0"), 8},
      {Kind::FP_TO_UBV, RoundingMode::RNE,
       fp("1" + std::string(30, '0') + ".0"), 64},
      {Kind::FP_TO_SBV, RoundingMode::RNE,
       d_nm.mk_value(FloatingPoint::fpnan(8, 24)), 8},
      {Kind::FP_TO_SBV, RoundingMode::RNE,
       d_nm.mk_value(FloatingPoint::fpinf(8, 24, false)), 32},
      {Kind::FP_TO_UBV, RoundingMode::RNE,
       d_nm.mk_value(FloatingPoint::fpinf(15, 113, true)), 32},
      {Kind::FP_TO_UBV, RoundingMode::RNE,
       d_nm.mk_value(FloatingPoint::from_real(
           15, 113, RoundingMode::RNE, "1" + std::string(4000, '0') + ".0")),
       128},
  };
  // These miss the range after rounding: 127.75 becomes 128, -128.5 becomes -129 and 255.5 becomes
  // 256. The last entry is finite in its large format, so sheer size is tested apart from
  // infinity.
  for (const Out &o : outs) {
    EXPECT_THROW(eval(o.kind, {rm(o.rm), o.value}, {o.width}),
                 ComputeValueException)
        << o.value;
  }
}

TEST_F(EvaluatorTest, UnfoldableKindsRaise) {
  Type bv8 = d_nm.mk_bv_type(8);
  Type arr = d_nm.mk_array_type(bv8, bv8);
  Node a = bv(8, 1);
  Node m = d_nm.mk_const_array(arr, a);
  Node x = d_nm.mk_value(FloatingPoint::fpzero(8, 24, false));
  Node var = d_nm.mk_var(bv8);
  Node f = d_nm.mk_const(d_nm.mk_fun_type({bv8, bv8}));
  struct Case {
    Kind kind;
    std::vector<Node> values;
    // Whether the exception is expected to carry a term of this kind; otherwise its node must be
    // null.
    bool has_term;
  } cases[] = {
      {Kind::SELECT, {m, a}, true},
      {Kind::STORE, {m, a, a}, true},
      {Kind::CONST_ARRAY, {a}, false},
      {Kind::APPLY, {f, a}, true},
      {Kind::LAMBDA, {var, a}, true},
      {Kind::FORALL, {var, d_true}, true},
      {Kind::EXISTS, {var, d_true}, true},
      {Kind::AM_ABSTRACT, {a}, true},
      {Kind::FP_SYMFPU_NAN, {x}, true},
      {Kind::CONSTANT, {}, false},
      {Kind::VALUE, {}, false},
      {Kind::VARIABLE, {}, false},
      {Kind::NULL_NODE, {}, false},
  };
  for (const Case &c : cases) {
    // Capturing must end before the next round starts, because GoogleTest allows one stderr
    // capturer at a time.
    testing::internal::CaptureStderr();
    try {
      eval(c.kind, c.values);
      // Records the failure without leaving the test, so the capture below is still closed and the
      // other kinds still run.
      ADD_FAILURE() << c.kind;
    } catch (const ComputeValueException &e) {
      EXPECT_EQ(e.node().is_null(), !c.has_term) << c.kind;
      // The kind is asked for only when a term is expected, so a null node is not queried for the
      // other cases.
      if (c.has_term) {
        EXPECT_EQ(e.node().kind(), c.kind);
      }
    }
    // The exception must be the only report: nothing may be printed on the way.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.kind;
  }
}

}  // namespace vexa
