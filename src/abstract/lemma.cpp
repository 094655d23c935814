/*
 * Builds the formulas that tie the operands x and s of a multiplication, unsigned division,
 * unsigned remainder or addition to the term t that stands for its result. make_lemma maps a lemma
 * kind to an object of the matching Lemma specialization, and a call of instance on that object
 * assembles the formula as nodes through the local Build helper. The value-form lemmas also look
 * at the model values of the operands and yield a null Node when those values do not fit, so their
 * callers must test the result. The plain-form lemmas use just the terms and yield a formula for
 * any operands. Nothing here checks whether a formula is violated in the current model.
 */
#include "abstract/lemma.h"

#include "bv/bitvector.h"
#include "node/node_manager.h"

namespace vexa::abstract {

using node::Kind;

namespace {

/** Builds lemma terms node by node, without rewriting. */
class Build {
 public:
  // Takes the width from x, which must therefore be a bit-vector term. The constants made by zero,
  // one and ones get this width and can be combined with x, s and t directly.
  Build(NodeManager &nm, const Node &x)
      : d_nm(nm), d_width(x.type().bv_size()) {}
  Build(NodeManager &nm, uint64_t width) : d_nm(nm), d_width(width) {}

  Node operator()(Kind k, const Node &a) { return d_nm.mk_node(k, {a}); }
  Node operator()(Kind k, const Node &a, const Node &b) {
    return d_nm.mk_node(k, {a, b});
  }
  // Both bounds are inclusive, so the result has hi - lo + 1 bits, and extract(0, 0, a) is the
  // lowest bit as a one-bit vector.
  Node extract(uint64_t hi, uint64_t lo, const Node &a) {
    return d_nm.mk_node(Kind::BV_EXTRACT, {a}, {hi, lo});
  }
  Node zero_extend(uint64_t n, const Node &a) {
    return d_nm.mk_node(Kind::BV_ZERO_EXTEND, {a}, {n});
  }
  Node value(const BitVector &bv) { return d_nm.mk_value(bv); }
  Node zero() { return value(BitVector::mk_zero(d_width)); }
  Node one() { return value(BitVector::mk_one(d_width)); }
  Node ones() { return value(BitVector::mk_ones(d_width)); }
  uint64_t width() const { return d_width; }

 private:
  NodeManager &d_nm;
  uint64_t d_width;
};

/** The value node `vx` as a power of two, if it is one. */
bool power_of_two(const Node &vx, BitVector &v) {
  if (!vx.is_value()) {
    return false;
  }
  v = vx.value<BitVector>();
  return v.is_power_of_two();
}

}  // namespace

// Both macros open an explicit specialization of instance, and the braces after them are its body.
// C++ needs such a specialization declared before anything instantiates the template member, which
// is why make_lemma comes last.
#define VALUE_FORM(name)                                               \
  template <>                                                          \
  Node Lemma<LemmaKind::name>::instance(                               \
      const Node &vx, const Node &vs, [[maybe_unused]] const Node &vt, \
      const Node &x, const Node &s, const Node &t) const
#define PLAIN_FORM(name)                                                \
  template <>                                                           \
  Node Lemma<LemmaKind::name>::instance([[maybe_unused]] const Node &x, \
                                        [[maybe_unused]] const Node &s, \
                                        [[maybe_unused]] const Node &t) const

/* --- Multiplication ------------------------------------------------------ */

VALUE_FORM(MUL_POW2) {
  (void)vs;
  BitVector v;
  if (!power_of_two(vx, v)) {
    return Node();
  }
  Build b(d_nm, v.size());
  // The shift amount has to be a value of the operand width, because both operands of BV_SHL have
  // the same width. With an 8-bit vx of 8, k is 3 and the lemma reads: x = 8 implies t = s << 3.
  Node k = b.value(BitVector::from_ui(v.size(), v.count_trailing_zeros()));
  Node ante = b(Kind::EQUAL, x, vx);
  Node shl = b(Kind::BV_SHL, s, k);
  return b(Kind::IMPLIES, ante, b(Kind::EQUAL, t, shl));
}

VALUE_FORM(MUL_NEG_POW2) {
  (void)vs;
  if (!vx.is_value()) {
    return Node();
  }
  const BitVector &v = vx.value<BitVector>();
  // The smallest signed value is its own negation and itself a power of two, so it would pass the
  // test below. MUL_POW2 already covers it with a plain shift.
  if (v.is_min_signed()) {
    return Node();
  }
  BitVector n = v.bvneg();
  if (!n.is_power_of_two()) {
    return Node();
  }
  Build b(d_nm, v.size());
  Node k = b.value(BitVector::from_ui(v.size(), n.count_trailing_zeros()));
  Node ante = b(Kind::EQUAL, x, vx);
  Node neg = b(Kind::BV_NEG, s);
  // Multiplying by -2^k is negating and then shifting. With 8 bits and vx = 0xFC, n is 4 and k is
  // 2; for s = 3 this gives 0xFD << 2 = 0xF4, which is -12.
  Node shl = b(Kind::BV_SHL, neg, k);
  return b(Kind::IMPLIES, ante, b(Kind::EQUAL, t, shl));
}

PLAIN_FORM(MUL_IC) {
  Build b(d_nm, x);
  // -s | s has ones from the lowest set bit of s upwards, so the equality says that t has at least
  // as many trailing zeros as s. For the 4-bit s = 1100 the mask is 1100 and t must be a multiple
  // of 4. For s = 0 the mask is zero, which forces t = 0.
  Node o = b(Kind::BV_OR, b(Kind::BV_NEG, s), s);
  return b(Kind::EQUAL, b(Kind::BV_AND, o, t), t);
}

PLAIN_FORM(MUL_ODD) {
  Build b(d_nm, x);
  Node et = b.extract(0, 0, t);
  Node ex = b.extract(0, 0, x);
  Node es = b.extract(0, 0, s);
  // A product is odd exactly when both factors are, so the lowest bit of t is fixed by two single
  // bits.
  return b(Kind::EQUAL, et, b(Kind::BV_AND, ex, es));
}

PLAIN_FORM(MUL_REF1) {
  Build b(d_nm, x);
  Node one = b.one();
  Node a = b(Kind::BV_AND, one, b(Kind::BV_OR, x, s));
  Node n = b(Kind::BV_NOT, b(Kind::BV_OR, t, a));
  return b(Kind::NOT, b(Kind::EQUAL, s, n));
}

PLAIN_FORM(MUL_REF3) {
  Build b(d_nm, x);
  Node l = b(Kind::BV_AND, x, t);
  Node r = b(Kind::BV_OR, s, b(Kind::BV_NOT, t));
  // Wherever t has a zero bit, l has 0 and r has 1, so the sides could be equal only with t all
  // ones and x = s. From two bits up, no square equals all ones.
  return b(Kind::DISTINCT, l, r);
}

PLAIN_FORM(MUL_REFN3) {
  Build b(d_nm, x);
  Node one = b.one();
  Node o = b(Kind::BV_OR, s, one);
  Node r = b(Kind::BV_SHL, o, b(Kind::BV_SHL, t, x));
  // If the shift amount k = t << x is nonzero and t equals r, then t has exactly k trailing zeros,
  // or is zero. The first makes k a multiple of 2^k, which is impossible as k < 2^k, and the
  // second contradicts k being nonzero.
  return b(Kind::DISTINCT, t, r);
}

PLAIN_FORM(MUL_REFN4) {
  Build b(d_nm, x);
  Node one = b.one();
  // The shift of one by t gives 1 for t = 0 and 0 otherwise, so a is 1 just when t is zero and x
  // is odd. The equality then becomes s = s << 1, which forces s = 0: an odd factor cannot turn a
  // nonzero s into a zero product.
  Node a = b(Kind::BV_AND, x, b(Kind::BV_SHR, one, t));
  return b(Kind::EQUAL, s, b(Kind::BV_SHL, s, a));
}

PLAIN_FORM(MUL_REFN5) {
  Build b(d_nm, x);
  Node one = b.one();
  // Moves bit 1 of x & s down to bit 0. If both factors have bit 1 set, the product has at most
  // two trailing zeros, so t must be nonzero; this holds from three bits up.
  Node r = b(Kind::BV_SHR, b(Kind::BV_AND, x, s), one);
  return b(Kind::BV_UGE, t, b(Kind::BV_AND, one, r));
}

PLAIN_FORM(MUL_REFN6) {
  Build b(d_nm, x);
  Node one = b.one();
  Node sh = b(Kind::BV_SHL, x, b(Kind::BV_XOR, s, t));
  return b(Kind::DISTINCT, x, b(Kind::BV_XOR, one, sh));
}

PLAIN_FORM(MUL_REF14) {
  Build b(d_nm, x);
  Node one = b.one();
  Node n = b(Kind::BV_NOT, b(Kind::BV_XOR, x, s));
  // The right side is odd, so a clash needs x and s both odd, and then bit 1 decides: in t it is
  // the xor of the two bits 1, on the right its complement. For x = 1 and s = 3, t ends in 11 and
  // the right side in 01.
  return b(Kind::DISTINCT, t, b(Kind::BV_OR, one, n));
}

PLAIN_FORM(MUL_REF15) {
  Build b(d_nm, x);
  Node one = b.one();
  Node n = b(Kind::BV_NOT, one);
  // The right side is all ones except for bit 0, which is the xor of the operands' lowest bits. It
  // is thus -1 for operands of different parity, whose product is even, and -2 for equal parity,
  // whose product is odd or a multiple of 4. The argument needs at least two bits.
  return b(Kind::DISTINCT, t, b(Kind::BV_OR, n, b(Kind::BV_XOR, x, s)));
}

PLAIN_FORM(MUL_REFN9) {
  Build b(d_nm, x);
  Node one = b.one();
  // The shift amount k = s + t equals s * (x + 1) for a true product. If x were (x << k) - 1, then
  // x + 1 would be x << k and k a multiple of 2^k, leaving k = 0 and the contradiction x = x - 1.
  // The lemmas below that shift by a sum or difference with t follow the same pattern.
  Node sh = b(Kind::BV_SHL, x, b(Kind::BV_ADD, s, t));
  return b(Kind::DISTINCT, x, b(Kind::BV_SUB, sh, one));
}

PLAIN_FORM(MUL_REF18) {
  Build b(d_nm, x);
  Node one = b.one();
  Node sh = b(Kind::BV_SHL, x, b(Kind::BV_SUB, s, t));
  return b(Kind::DISTINCT, x, b(Kind::BV_SUB, one, sh));
}

PLAIN_FORM(MUL_REFN11) {
  Build b(d_nm, x);
  Node one = b.one();
  Node sh = b(Kind::BV_SHL, s, b(Kind::BV_SUB, t, x));
  return b(Kind::DISTINCT, s, b(Kind::BV_ADD, one, sh));
}

PLAIN_FORM(MUL_REFN12) {
  Build b(d_nm, x);
  Node one = b.one();
  Node sh = b(Kind::BV_SHL, s, b(Kind::BV_SUB, t, x));
  return b(Kind::DISTINCT, s, b(Kind::BV_SUB, one, sh));
}

PLAIN_FORM(MUL_REFN13) {
  Build b(d_nm, x);
  Node one = b.one();
  Node sh = b(Kind::BV_SHL, s, b(Kind::BV_SUB, x, t));
  return b(Kind::DISTINCT, s, b(Kind::BV_ADD, one, sh));
}

PLAIN_FORM(MUL_REF13) {
  Build b(d_nm, x);
  Node one = b.one();
  // With t odd, x and s are both odd and their sum is even, so equality would mean t = x + s + 1,
  // or (x - 1) * (s - 1) = 2. Both factors are even, so their product is a multiple of 4 and
  // cannot be 2 at two bits or more.
  return b(Kind::DISTINCT, t, b(Kind::BV_OR, one, b(Kind::BV_ADD, x, s)));
}

PLAIN_FORM(MUL_REF12) {
  Build b(d_nm, x);
  Node one = b.one();
  (void)one;
  Node sh = b(Kind::BV_SHL, x, b(Kind::BV_ADD, s, t));
  return b(Kind::DISTINCT, x, b(Kind::BV_NOT, sh));
}

/* --- Unsigned division --------------------------------------------------- */

VALUE_FORM(UDIV_POW2) {
  (void)vx;
  BitVector v;
  // The divisor decides here, so the value tested is vs, unlike in MUL_POW2, which tests vx.
  if (!power_of_two(vs, v)) {
    return Node();
  }
  Build b(d_nm, v.size());
  Node k = b.value(BitVector::from_ui(v.size(), v.count_trailing_zeros()));
  Node ante = b(Kind::EQUAL, s, vs);
  return b(Kind::IMPLIES, ante, b(Kind::EQUAL, t, b(Kind::BV_SHR, x, k)));
}

PLAIN_FORM(UDIV_REF1) {
  Build b(d_nm, x);
  Node one = b.one();
  return b(Kind::IMPLIES, b(Kind::EQUAL, s, one), b(Kind::EQUAL, t, x));
}

PLAIN_FORM(UDIV_REF2) {
  Build b(d_nm, x);
  Node one = b.one();
  Node zero = b.zero();
  // Zero has to be excluded, because 0 / 0 is all ones in SMT-LIB and not 1.
  Node ante = b(Kind::AND, b(Kind::EQUAL, s, x), b(Kind::DISTINCT, s, zero));
  return b(Kind::IMPLIES, ante, b(Kind::EQUAL, t, one));
}

PLAIN_FORM(UDIV_REF3) {
  Build b(d_nm, x);
  Node ones = b.ones();
  Node zero = b.zero();
  return b(Kind::IMPLIES, b(Kind::EQUAL, s, zero), b(Kind::EQUAL, t, ones));
}

PLAIN_FORM(UDIV_REF4) {
  Build b(d_nm, x);
  Node zero = b.zero();
  Node ante = b(Kind::AND, b(Kind::EQUAL, x, zero), b(Kind::DISTINCT, s, zero));
  return b(Kind::IMPLIES, ante, b(Kind::EQUAL, t, zero));
}

PLAIN_FORM(UDIV_REF5) {
  Build b(d_nm, x);
  Node zero = b.zero();
  // The guard on s is needed since division by zero gives all ones, which exceeds any other x.
  return b(Kind::IMPLIES, b(Kind::DISTINCT, s, zero), b(Kind::BV_ULE, t, x));
}

PLAIN_FORM(UDIV_REF6) {
  Build b(d_nm, x);
  Node ones = b.ones();
  Node zero = b.zero();
  Node ante = b(Kind::AND, b(Kind::EQUAL, s, ones), b(Kind::DISTINCT, x, ones));
  return b(Kind::IMPLIES, ante, b(Kind::EQUAL, t, zero));
}

PLAIN_FORM(UDIV_REF7) {
  Build b(d_nm, x);
  // For nonzero s and t, the negated conjunction is ((s - 1) | (t - 1)) + 1, which is at most s +
  // t - 1 and so at most s * t, which x reaches. If s or t is zero the bound is 0 and the lemma
  // says nothing.
  Node a = b(Kind::BV_AND, b(Kind::BV_NEG, s), b(Kind::BV_NEG, t));
  return b(Kind::BV_UGE, x, b(Kind::BV_NEG, a));
}

PLAIN_FORM(UDIV_REF8) {
  Build b(d_nm, x);
  Node one = b.one();
  return b(Kind::BV_UGE, b(Kind::BV_NEG, b(Kind::BV_OR, s, one)), t);
}

PLAIN_FORM(UDIV_REF9) {
  Build b(d_nm, x);
  Node a = b(Kind::BV_AND, s, b(Kind::BV_NOT, x));
  return b(Kind::DISTINCT, t, b(Kind::BV_NEG, a));
}

PLAIN_FORM(UDIV_REF10) {
  Build b(d_nm, x);
  BitVector mv = BitVector::mk_one(b.width());
  // The constant is computed on the bit-vector itself, giving a value node for all ones but the
  // lowest bit instead of a BV_NOT term.
  mv.ibvnot();
  Node m = b.value(mv);
  return b(Kind::DISTINCT, b(Kind::BV_OR, s, t), b(Kind::BV_AND, x, m));
}

PLAIN_FORM(UDIV_REF11) {
  Build b(d_nm, x);
  Node one = b.one();
  Node l = b(Kind::BV_OR, s, one);
  return b(Kind::DISTINCT, l, b(Kind::BV_AND, x, b(Kind::BV_NOT, t)));
}

PLAIN_FORM(UDIV_REF12) {
  Build b(d_nm, x);
  Node l = b(Kind::BV_AND, x, b(Kind::BV_NEG, t));
  return b(Kind::BV_UGE, l, b(Kind::BV_AND, s, t));
}

PLAIN_FORM(UDIV_REF13) {
  Build b(d_nm, x);
  // For nonzero s, x < s * (t + 1) <= s * 2^t, so shifting x right by t leaves less than s. For s
  // = 0, t is all ones and shifts everything out.
  return b(Kind::BV_UGE, s, b(Kind::BV_SHR, x, t));
}

PLAIN_FORM(UDIV_REF14) {
  Build b(d_nm, x);
  Node one = b.one();
  Node r = b(Kind::BV_SHR, s, b(Kind::BV_SHL, s, t));
  return b(Kind::BV_UGE, x, b(Kind::BV_SHL, r, one));
}

PLAIN_FORM(UDIV_REF15) {
  Build b(d_nm, x);
  Node one = b.one();
  Node l = b(Kind::BV_SHL, t, one);
  return b(Kind::BV_UGE, x, b(Kind::BV_SHR, l, b(Kind::BV_SHL, t, s)));
}

PLAIN_FORM(UDIV_REF16) {
  Build b(d_nm, x);
  Node one = b.one();
  // For s >= 1, 2^s is at least 2 * s, so twice x >> s cannot exceed x / s, and the outer shift
  // loses no bit because x >> s has its top bit clear. The bound can be tight: x = 13 and s = 2
  // give t = 6 and (13 >> 2) << 1 = 6.
  return b(Kind::BV_UGE, t, b(Kind::BV_SHL, b(Kind::BV_SHR, x, s), one));
}

PLAIN_FORM(UDIV_REF17) {
  Build b(d_nm, x);
  Node one = b.one();
  Node o = b(Kind::BV_OR, x, t);
  return b(Kind::BV_UGE, x, b(Kind::BV_AND, o, b(Kind::BV_SHL, s, one)));
}

PLAIN_FORM(UDIV_REF18) {
  Build b(d_nm, x);
  Node one = b.one();
  Node o = b(Kind::BV_OR, x, s);
  return b(Kind::BV_UGE, x, b(Kind::BV_AND, o, b(Kind::BV_SHL, t, one)));
}

PLAIN_FORM(UDIV_REF19) {
  Build b(d_nm, x);
  Node l = b(Kind::BV_SHR, x, t);
  return b(Kind::DISTINCT, l, b(Kind::BV_OR, s, t));
}

PLAIN_FORM(UDIV_REF20) {
  Build b(d_nm, x);
  Node one = b.one();
  Node r = b(Kind::BV_SHR, s, b(Kind::BV_SHR, t, one));
  // Equality would need a nonzero shift amount and the top bit of s set. But such a large s leaves
  // a quotient of at most 1, and then t >> 1 is zero.
  return b(Kind::DISTINCT, s, b(Kind::BV_NOT, r));
}

PLAIN_FORM(UDIV_REF21) {
  Build b(d_nm, x);
  Node one = b.one();
  Node a = b(Kind::BV_AND, x, b(Kind::BV_SHL, t, one));
  return b(Kind::DISTINCT, x, b(Kind::BV_NOT, a));
}

PLAIN_FORM(UDIV_REF23) {
  Build b(d_nm, x);
  Node one = b.one();
  return b(Kind::BV_UGE, t, b(Kind::BV_SHR, b(Kind::BV_SHL, x, one), s));
}

PLAIN_FORM(UDIV_REF24) {
  Build b(d_nm, x);
  Node n = b(Kind::BV_NOT, b(Kind::BV_OR, x, t));
  return b(Kind::BV_UGE, x, b(Kind::BV_SHL, s, n));
}

PLAIN_FORM(UDIV_REF25) {
  Build b(d_nm, x);
  Node n = b(Kind::BV_NOT, b(Kind::BV_OR, x, s));
  return b(Kind::BV_UGE, x, b(Kind::BV_SHL, t, n));
}

PLAIN_FORM(UDIV_REF26) {
  Build b(d_nm, x);
  Node one = b.one();
  Node r = b(Kind::BV_SHR, t, b(Kind::BV_SHR, s, one));
  // For s below 2 the inner shift is zero and the xor cancels to 0. Otherwise the xor sets no bit
  // above the top bit of t, so it stays below 2 * t or is 0, and x >= s * t covers it. With x = 5
  // and s = 2, t is 2 and the bound is 2 ^ 1 = 3.
  return b(Kind::BV_UGE, x, b(Kind::BV_XOR, t, r));
}

PLAIN_FORM(UDIV_REF27) {
  Build b(d_nm, x);
  Node one = b.one();
  Node r = b(Kind::BV_SHR, s, b(Kind::BV_SHR, t, one));
  return b(Kind::BV_UGE, x, b(Kind::BV_XOR, s, r));
}

PLAIN_FORM(UDIV_REF28) {
  Build b(d_nm, x);
  Node n = b(Kind::BV_NOT, b(Kind::BV_XOR, x, t));
  return b(Kind::BV_UGE, x, b(Kind::BV_SHL, s, n));
}

PLAIN_FORM(UDIV_REF29) {
  Build b(d_nm, x);
  Node n = b(Kind::BV_NOT, b(Kind::BV_XOR, x, s));
  return b(Kind::BV_UGE, x, b(Kind::BV_SHL, t, n));
}

PLAIN_FORM(UDIV_REF30) {
  Build b(d_nm, x);
  Node o = b(Kind::BV_OR, s, b(Kind::BV_ADD, x, s));
  return b(Kind::DISTINCT, x, b(Kind::BV_ADD, t, o));
}

PLAIN_FORM(UDIV_REF31) {
  Build b(d_nm, x);
  Node one = b.one();
  Node a = b(Kind::BV_ADD, one, b(Kind::BV_SHL, one, x));
  return b(Kind::DISTINCT, x, b(Kind::BV_ADD, t, a));
}

PLAIN_FORM(UDIV_REF32) {
  Build b(d_nm, x);
  // The sum may wrap, which only lowers the right side. Unwrapped, for nonzero s, x + t is below
  // (s + 1) * 2^t, so the shifted value is at most s.
  return b(Kind::BV_UGE, s, b(Kind::BV_SHR, b(Kind::BV_ADD, x, t), t));
}

PLAIN_FORM(UDIV_REF33) {
  Build b(d_nm, x);
  Node a = b(Kind::BV_ADD, t, b(Kind::BV_OR, x, s));
  return b(Kind::DISTINCT, x, b(Kind::BV_ADD, t, a));
}

PLAIN_FORM(UDIV_REF34) {
  Build b(d_nm, x);
  Node one = b.one();
  Node l = b(Kind::BV_XOR, s, b(Kind::BV_OR, x, t));
  return b(Kind::BV_UGE, l, b(Kind::BV_XOR, t, one));
}

PLAIN_FORM(UDIV_REF36) {
  Build b(d_nm, x);
  Node one = b.one();
  return b(Kind::BV_UGE, t, b(Kind::BV_SHR, x, b(Kind::BV_SUB, s, one)));
}

PLAIN_FORM(UDIV_REF37) {
  Build b(d_nm, x);
  Node one = b.one();
  // For s = 0 the subtraction wraps to all ones and the bound holds trivially, so no guard on s is
  // needed. Otherwise this is the strict form of UDIV_REF13: x >> t is less than s.
  Node l = b(Kind::BV_SUB, s, one);
  return b(Kind::BV_UGE, l, b(Kind::BV_SHR, x, t));
}

PLAIN_FORM(UDIV_REF38) {
  Build b(d_nm, x);
  Node one = b.one();
  Node sh = b(Kind::BV_SHL, x, b(Kind::BV_SUB, x, t));
  return b(Kind::DISTINCT, x, b(Kind::BV_SUB, one, sh));
}

/* --- Unsigned remainder -------------------------------------------------- */

VALUE_FORM(UREM_POW2) {
  (void)vx;
  BitVector v;
  if (!power_of_two(vs, v)) {
    return Node();
  }
  uint64_t k = v.count_trailing_zeros();
  uint64_t w = v.size();
  Build b(d_nm, w);
  Node ante = b(Kind::EQUAL, s, vs);
  // The remainder is the low k bits of x, widened back to w bits. For 8 bits and s = 8, k is 3,
  // and x = 29 gives 5. A divisor of 1 has k = 0, where k - 1 would wrap and there are no bits to
  // extract, so the zero constant is used.
  Node rhs = k == 0 ? b.zero() : b.zero_extend(w - k, b.extract(k - 1, 0, x));
  return b(Kind::IMPLIES, ante, b(Kind::EQUAL, t, rhs));
}

PLAIN_FORM(UREM_REF1) {
  Build b(d_nm, x);
  Node zero = b.zero();
  return b(Kind::IMPLIES, b(Kind::DISTINCT, s, zero), b(Kind::BV_ULT, t, s));
}

PLAIN_FORM(UREM_REF2) {
  Build b(d_nm, x);
  Node zero = b.zero();
  return b(Kind::IMPLIES, b(Kind::EQUAL, x, zero), b(Kind::EQUAL, t, zero));
}

PLAIN_FORM(UREM_REF3) {
  Build b(d_nm, x);
  Node zero = b.zero();
  return b(Kind::IMPLIES, b(Kind::EQUAL, s, zero), b(Kind::EQUAL, t, x));
}

PLAIN_FORM(UREM_REF4) {
  Build b(d_nm, x);
  Node zero = b.zero();
  // Unlike UDIV_REF2 this needs no guard for zero: with s = x = 0 the remainder is x, which is
  // zero as well.
  return b(Kind::IMPLIES, b(Kind::EQUAL, s, x), b(Kind::EQUAL, t, zero));
}

PLAIN_FORM(UREM_REF5) {
  Build b(d_nm, x);
  return b(Kind::IMPLIES, b(Kind::BV_ULT, x, s), b(Kind::EQUAL, t, x));
}

PLAIN_FORM(UREM_REF6) {
  Build b(d_nm, x);
  // The complement of -s is s - 1, so this states t <= s - 1 without a case split. For s = 0 it is
  // all ones and permits any t.
  return b(Kind::BV_UGE, b(Kind::BV_NOT, b(Kind::BV_NEG, s)), t);
}

PLAIN_FORM(UREM_REF7) {
  Build b(d_nm, x);
  // s | -s covers the bits from the lowest set bit of s upwards. Below that bit, x and t agree, so
  // x has no set bit outside the mask. For s = 4 and x = 7, t = 3 supplies the two low bits; for s
  // = 0, t is x itself.
  Node o = b(Kind::BV_OR, s, b(Kind::BV_OR, t, b(Kind::BV_NEG, s)));
  return b(Kind::EQUAL, x, b(Kind::BV_AND, x, o));
}

PLAIN_FORM(UREM_REF8) {
  Build b(d_nm, x);
  // If x >= s and s is nonzero, t | (x & s) is at most t + s, which x reaches. If x < s or s is
  // zero, t is x and both sides are equal.
  return b(Kind::BV_UGE, x, b(Kind::BV_OR, t, b(Kind::BV_AND, x, s)));
}

PLAIN_FORM(UREM_REF9) {
  Build b(d_nm, x);
  Node one = b.one();
  // A result of 1 would need t odd with x and s both even, but an even x and an even s leave an
  // even remainder.
  Node a = b(Kind::BV_AND, t, b(Kind::BV_NOT, b(Kind::BV_OR, x, s)));
  return b(Kind::DISTINCT, one, a);
}

PLAIN_FORM(UREM_REF10) {
  Build b(d_nm, x);
  Node o = b(Kind::BV_OR, b(Kind::BV_NOT, x), b(Kind::BV_NEG, s));
  return b(Kind::DISTINCT, t, o);
}

PLAIN_FORM(UREM_REF11) {
  Build b(d_nm, x);
  Node one = b.one();
  Node l = b(Kind::BV_AND, t, b(Kind::BV_OR, x, s));
  return b(Kind::BV_UGE, l, b(Kind::BV_AND, t, one));
}

PLAIN_FORM(UREM_REF12) {
  Build b(d_nm, x);
  Node o =
      b(Kind::BV_OR, b(Kind::BV_NEG, x), b(Kind::BV_NEG, b(Kind::BV_NOT, t)));
  return b(Kind::DISTINCT, x, o);
}

PLAIN_FORM(UREM_REF13) {
  Build b(d_nm, x);
  // For x >= s this is x - s, which still contains the remainder. For x < s it wraps to x + 2^w -
  // s, which is above x, and t is x.
  Node l = b(Kind::BV_ADD, x, b(Kind::BV_NEG, s));
  return b(Kind::BV_UGE, l, t);
}

PLAIN_FORM(UREM_REF14) {
  Build b(d_nm, x);
  Node l = b(Kind::BV_XOR, b(Kind::BV_NEG, s), b(Kind::BV_OR, x, s));
  return b(Kind::BV_UGE, l, t);
}

/* --- Addition ------------------------------------------------------------ */

namespace {

/** (=> (= x s) (= ((_ extract 0 0) t) 0)) */
Node add_same(NodeManager &nm, const Node &x, const Node &s, const Node &t) {
  Build b(nm, x);
  Node ante = b(Kind::EQUAL, x, s);
  Node lsb = b.extract(0, 0, t);
  return b(Kind::IMPLIES, ante,
           b(Kind::EQUAL, lsb, b.value(BitVector::mk_zero(1))));
}

/** (=> (= s (bvnot x)) (= t ones)) */
Node add_inv(NodeManager &nm, const Node &x, const Node &s, const Node &t) {
  Build b(nm, x);
  Node ones = b.ones();
  Node ante = b(Kind::EQUAL, s, b(Kind::BV_NOT, x));
  return b(Kind::IMPLIES, ante, b(Kind::EQUAL, t, ones));
}

/** Both sign bits set: (bvult t (bvand x s)); both clear: (bvuge t (bvor x s)).
 */
Node add_ovfl(
    NodeManager &nm, const Node &x, const Node &s, const Node &t, bool set) {
  Build b(nm, x);
  uint64_t msb = b.width() - 1;
  Node bit = b.value(set ? BitVector::mk_one(1) : BitVector::mk_zero(1));
  Node cx = b(Kind::EQUAL, b.extract(msb, msb, x), bit);
  Node cs = b(Kind::EQUAL, b.extract(msb, msb, s), bit);
  Node ante = b(Kind::AND, cx, cs);
  // Both cases follow from x + s = (x & s) + (x | s). With both sign bits set, the sum wraps and
  // loses 2^w, more than x | s, so t falls below x & s. With both clear it cannot wrap, so t is at
  // least x | s. In 4 bits, 1100 + 1010 wraps to 0110, below 1000.
  Node cons = set ? b(Kind::BV_ULT, t, b(Kind::BV_AND, x, s))
                  : b(Kind::BV_UGE, t, b(Kind::BV_OR, x, s));
  return b(Kind::IMPLIES, ante, cons);
}

/** (=> (= (bvand x s) 0) (= t (bvor x s))) */
Node add_or(NodeManager &nm, const Node &x, const Node &s, const Node &t) {
  Build b(nm, x);
  Node zero = b.zero();
  Node ante = b(Kind::EQUAL, b(Kind::BV_AND, x, s), zero);
  // Without a common set bit no carry arises, so the sum is the bitwise or: 0101 + 1010 = 1111.
  return b(Kind::IMPLIES, ante, b(Kind::EQUAL, t, b(Kind::BV_OR, x, s)));
}

}  // namespace

PLAIN_FORM(ADD_ZERO) {
  Build b(d_nm, x);
  Node zero = b.zero();
  return b(Kind::IMPLIES, b(Kind::EQUAL, s, zero), b(Kind::EQUAL, t, x));
}

PLAIN_FORM(ADD_SAME) {
  return add_same(d_nm, x, s, t);
}
PLAIN_FORM(ADD_INV) {
  return add_inv(d_nm, x, s, t);
}
PLAIN_FORM(ADD_OVFL1) {
  return add_ovfl(d_nm, x, s, t, true);
}
PLAIN_FORM(ADD_OVFL2) {
  return add_ovfl(d_nm, x, s, t, false);
}
PLAIN_FORM(ADD_OR) {
  return add_or(d_nm, x, s, t);
}
PLAIN_FORM(ADD_REF1) {
  return add_same(d_nm, s, x, t);
}
PLAIN_FORM(ADD_REF2) {
  return add_inv(d_nm, x, s, t);
}
PLAIN_FORM(ADD_REF3) {
  return add_or(d_nm, x, s, t);
}
PLAIN_FORM(ADD_REF4) {
  return add_ovfl(d_nm, x, s, t, false);
}
PLAIN_FORM(ADD_REF5) {
  return add_ovfl(d_nm, x, s, t, true);
}

PLAIN_FORM(ADD_REF6) {
  Build b(d_nm, x);
  Node zero = b.zero();
  Node one = b.one();
  // The lowest bit of a sum is the xor of the operands' lowest bits, so x, s and t cannot all be
  // odd.
  Node a = b(Kind::BV_AND, x, b(Kind::BV_AND, s, b(Kind::BV_AND, t, one)));
  return b(Kind::EQUAL, zero, a);
}

PLAIN_FORM(ADD_REF7) {
  Build b(d_nm, x);
  Node one = b.one();
  // Both sides are 0 or 1, so this says that an odd x needs an odd s or an odd t. ADD_REF8 and
  // ADD_REF9 state the same parity rule with the roles exchanged.
  Node l = b(Kind::BV_AND, one, b(Kind::BV_OR, s, t));
  return b(Kind::BV_UGE, l, b(Kind::BV_AND, x, one));
}

PLAIN_FORM(ADD_REF8) {
  Build b(d_nm, x);
  Node one = b.one();
  Node l = b(Kind::BV_AND, one, b(Kind::BV_OR, x, t));
  return b(Kind::BV_UGE, l, b(Kind::BV_AND, s, one));
}

PLAIN_FORM(ADD_REF9) {
  Build b(d_nm, x);
  Node one = b.one();
  Node l = b(Kind::BV_AND, one, b(Kind::BV_OR, x, s));
  return b(Kind::BV_UGE, l, b(Kind::BV_AND, t, one));
}

PLAIN_FORM(ADD_REF10) {
  Build b(d_nm, x);
  Node one = b.one();
  Node o = b(Kind::BV_OR, t, b(Kind::BV_NOT, b(Kind::BV_AND, x, s)));
  return b(Kind::DISTINCT, one, o);
}

PLAIN_FORM(ADD_REF11) {
  Build b(d_nm, x);
  // A set bit of t would be cleared in n, so equality needs t = 0 and x & s all ones. Then x and s
  // are both all ones and their sum is -2, which is nonzero from two bits up.
  Node n = b(Kind::BV_NOT, b(Kind::BV_OR, t, b(Kind::BV_AND, x, s)));
  return b(Kind::DISTINCT, t, n);
}

PLAIN_FORM(ADD_REF12) {
  Build b(d_nm, x);
  Node one = b.one();
  Node o = b(Kind::BV_OR, x, b(Kind::BV_OR, s, b(Kind::BV_NOT, t)));
  return b(Kind::DISTINCT, one, o);
}

#undef VALUE_FORM
#undef PLAIN_FORM

// The caller owns the returned object. A new kind is reachable here once it is in one of the two
// lemma lists that the switch expands into cases.
std::unique_ptr<AbstractionLemma> make_lemma(NodeManager &nm, LemmaKind kind) {
  switch (kind) {
#define VEXA_MAKE_LEMMA(name) \
  case LemmaKind::name:       \
    return std::make_unique<Lemma<LemmaKind::name>>(nm);
    VEXA_VALUE_FORM_LEMMAS(VEXA_MAKE_LEMMA)
    VEXA_PLAIN_FORM_LEMMAS(VEXA_MAKE_LEMMA)
#undef VEXA_MAKE_LEMMA
    default:
      // A kind in neither list yields a null pointer, so the result must be tested before use if
      // the kind may be such a one.
      return nullptr;
  }
}

}  // namespace vexa::abstract
