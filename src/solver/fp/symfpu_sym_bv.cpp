/*
 * Builds the terms behind the symbolic bit-vectors: each operation picks a node kind, by
 * signedness where that matters, and has the node manager in SymFpuNM make the node. The operators
 * go through the mk helpers, which poll the terminator and compare operand types, while constants
 * of a requested width, extensions and extracts check their ranges themselves. A bad width or
 * range throws std::out_of_range, which FpSolver reports as an unsupported term. s_nm is used
 * without a null test, so a SymFpuNM::Scope must be open around all of this.
 */
#include "solver/fp/symfpu_sym_bv.h"

#include <stdexcept>

#include "node/node_manager.h"
#include "node/node_utils.h"
#include "solver/fp/symfpu_nm.h"

namespace vexa::fp {

using node::Kind;

namespace {

// Polls before it builds, so a stop throws Terminated without making another node.
Node mk(Kind kind, const Node &a) {
  SymFpuNM::poll();
  return SymFpuNM::s_nm->mk_node(kind, {a});
}

Node mk(Kind kind, const Node &a, const Node &b) {
  // Only a concatenation may join operands of different widths.
  if (kind != Kind::BV_CONCAT && a.type() != b.type()) {
    // Operands of different widths would make a garbage circuit.
    throw std::out_of_range("bit-vector operands of different widths");
  }
  SymFpuNM::poll();
  return SymFpuNM::s_nm->mk_node(kind, {a, b});
}

// Constants do not poll, so they do not count towards the calls after which the terminator is
// asked.
Node mk_bv(const BitVector &bv) {
  return SymFpuNM::s_nm->mk_value(bv);
}

/** A width computed below zero wraps around; a circuit built with it would
 * be garbage. */
void check_width(uint64_t w) {
  // For example, 5 - 8 in 32 bits gives 4294967293, which the upper bound rejects. The largest
  // width accepted is 2^31 - 1.
  if (w == 0 || w >= (uint64_t{1} << 31)) {
    throw std::out_of_range("bit-vector width out of range");
  }
}

/** A Boolean comparison as a proposition. */
SymFpuSymProp mk_cmp(Kind kind, const Node &a, const Node &b) {
  // The comparison kinds passed here give Boolean terms, whereas a proposition is kept as a
  // one-bit vector.
  return node::utils::bool_to_bv1(*SymFpuNM::s_nm, mk(kind, a, b));
}

}  // namespace

// The comma expression makes check_width run before from_ui sees the width; a check in the
// constructor body would come too late.
template <bool is_signed>
SymFpuSymBV<is_signed>::SymFpuSymBV(unsigned int w, unsigned int v)
    : d_node((check_width(w), mk_bv(BitVector::from_ui(w, v)))) {}

// No width check here: the width comes with an existing value and is not computed by a template.
template <bool is_signed>
SymFpuSymBV<is_signed>::SymFpuSymBV(const BitVector &bv) : d_node(mk_bv(bv)) {}

template <bool is_signed>
SymFpuSymBV<is_signed>::SymFpuSymBV(const SymFpuBV<is_signed> &bv)
    : d_node(mk_bv(bv.getBv())) {}

template <bool is_signed>
SymFpuSymBV<is_signed>::SymFpuSymBV(bool value)
    : d_node(mk_bv(value ? BitVector::mk_true() : BitVector::mk_false())) {}

template <bool is_signed>
SymFpuSymBV<is_signed> SymFpuSymBV<is_signed>::one(const bwt &w) {
  check_width(w);
  return mk_bv(BitVector::mk_one(w));
}

template <bool is_signed>
SymFpuSymBV<is_signed> SymFpuSymBV<is_signed>::zero(const bwt &w) {
  check_width(w);
  return mk_bv(BitVector::mk_zero(w));
}

template <bool is_signed>
SymFpuSymBV<is_signed> SymFpuSymBV<is_signed>::allOnes(const bwt &w) {
  check_width(w);
  return mk_bv(BitVector::mk_ones(w));
}

// Same choice as in SymFpuBV: for w = 5 this is 01111 when signed and 11111 when unsigned.
template <bool is_signed>
SymFpuSymBV<is_signed> SymFpuSymBV<is_signed>::maxValue(const bwt &w) {
  check_width(w);
  return mk_bv(is_signed ? BitVector::mk_max_signed(w) : BitVector::mk_ones(w));
}

template <bool is_signed>
SymFpuSymBV<is_signed> SymFpuSymBV<is_signed>::minValue(const bwt &w) {
  check_width(w);
  return mk_bv(is_signed ? BitVector::mk_min_signed(w) : BitVector::mk_zero(w));
}

// Answers with a term: a comparison against a constant of the same width, whose truth depends on
// the value the operand gets in the model.
template <bool is_signed>
SymFpuSymProp SymFpuSymBV<is_signed>::isAllOnes() const {
  return *this == allOnes(getWidth());
}

template <bool is_signed>
SymFpuSymProp SymFpuSymBV<is_signed>::isAllZeros() const {
  return *this == zero(getWidth());
}

template <bool is_signed>
SymFpuSymBV<is_signed> SymFpuSymBV<is_signed>::operator<<(
    const SymFpuSymBV &op) const {
  return mk(Kind::BV_SHL, d_node, op.d_node);
}

// The amount must have the width of the shifted value, or mk throws; signExtendRightShift is the
// variant that takes a narrower one.
template <bool is_signed>
SymFpuSymBV<is_signed> SymFpuSymBV<is_signed>::operator>>(
    const SymFpuSymBV &op) const {
  return mk(is_signed ? Kind::BV_ASHR : Kind::BV_SHR, d_node, op.d_node);
}

// Keeps the sign of this value in both instantiations, as the kind is BV_ASHR whatever is_signed
// says.
template <bool is_signed>
SymFpuSymBV<is_signed> SymFpuSymBV<is_signed>::signExtendRightShift(
    const SymFpuSymBV &op) const {
  // A narrower amount is sign-extended to this width first.
  SymFpuSymBV<true> amount(op.d_node);
  if (op.getWidth() < getWidth()) {
    // amount has the signed type, so extend picks the sign extension even when this class is
    // unsigned. An amount wider than this value is left as it is and then rejected by mk.
    amount = amount.extend(getWidth() - op.getWidth());
  }
  return mk(Kind::BV_ASHR, d_node, amount.getNode());
}

template <bool is_signed>
SymFpuSymBV<is_signed> SymFpuSymBV<is_signed>::operator|(
    const SymFpuSymBV &op) const {
  return mk(Kind::BV_OR, d_node, op.d_node);
}

template <bool is_signed>
SymFpuSymBV<is_signed> SymFpuSymBV<is_signed>::operator&(
    const SymFpuSymBV &op) const {
  return mk(Kind::BV_AND, d_node, op.d_node);
}

template <bool is_signed>
SymFpuSymBV<is_signed> SymFpuSymBV<is_signed>::operator+(
    const SymFpuSymBV &op) const {
  return mk(Kind::BV_ADD, d_node, op.d_node);
}

template <bool is_signed>
SymFpuSymBV<is_signed> SymFpuSymBV<is_signed>::operator-(
    const SymFpuSymBV &op) const {
  return mk(Kind::BV_SUB, d_node, op.d_node);
}

template <bool is_signed>
SymFpuSymBV<is_signed> SymFpuSymBV<is_signed>::operator*(
    const SymFpuSymBV &op) const {
  return mk(Kind::BV_MUL, d_node, op.d_node);
}

// A zero divisor gets no special case: the term is built whatever the divisor may turn out to be.
template <bool is_signed>
SymFpuSymBV<is_signed> SymFpuSymBV<is_signed>::operator/(
    const SymFpuSymBV &op) const {
  return mk(is_signed ? Kind::BV_SDIV : Kind::BV_UDIV, d_node, op.d_node);
}

template <bool is_signed>
SymFpuSymBV<is_signed> SymFpuSymBV<is_signed>::operator%(
    const SymFpuSymBV &op) const {
  return mk(is_signed ? Kind::BV_SREM : Kind::BV_UREM, d_node, op.d_node);
}

template <bool is_signed>
SymFpuSymBV<is_signed> SymFpuSymBV<is_signed>::operator-() const {
  return mk(Kind::BV_NEG, d_node);
}

template <bool is_signed>
SymFpuSymBV<is_signed> SymFpuSymBV<is_signed>::operator~() const {
  return mk(Kind::BV_NOT, d_node);
}

// The constant takes this width, as mk requires equal types. All ones wraps around to zero.
template <bool is_signed>
SymFpuSymBV<is_signed> SymFpuSymBV<is_signed>::increment() const {
  return mk(Kind::BV_ADD, d_node, one(getWidth()).d_node);
}

template <bool is_signed>
SymFpuSymBV<is_signed> SymFpuSymBV<is_signed>::decrement() const {
  return mk(Kind::BV_SUB, d_node, one(getWidth()).d_node);
}

// Bit-wise negation equals logical negation at width one only: 1 becomes 0, but 01 becomes 10,
// which is not false. The operand must therefore be a single bit.
template <bool is_signed>
SymFpuSymProp SymFpuSymBV<is_signed>::operator!() const {
  return mk(Kind::BV_NOT, d_node);
}

// As with the negation, the bit-wise kind serves as the logical one for single-bit operands.
template <bool is_signed>
SymFpuSymProp SymFpuSymBV<is_signed>::operator||(const SymFpuSymBV &op) const {
  return mk(Kind::BV_OR, d_node, op.d_node);
}

template <bool is_signed>
SymFpuSymProp SymFpuSymBV<is_signed>::operator^(const SymFpuSymBV &op) const {
  return mk(Kind::BV_XOR, d_node, op.d_node);
}

// BV_COMP already yields one bit, so this needs no conversion from a Boolean term as the order
// comparisons below do.
template <bool is_signed>
SymFpuSymProp SymFpuSymBV<is_signed>::operator==(const SymFpuSymBV &op) const {
  return mk(Kind::BV_COMP, d_node, op.d_node);
}

// Signedness changes the answer: 1000 <= 0001 holds when signed (-8 <= 1) and fails when unsigned
// (8 <= 1).
template <bool is_signed>
SymFpuSymProp SymFpuSymBV<is_signed>::operator<=(const SymFpuSymBV &op) const {
  return mk_cmp(is_signed ? Kind::BV_SLE : Kind::BV_ULE, d_node, op.d_node);
}

template <bool is_signed>
SymFpuSymProp SymFpuSymBV<is_signed>::operator>=(const SymFpuSymBV &op) const {
  return mk_cmp(is_signed ? Kind::BV_SGE : Kind::BV_UGE, d_node, op.d_node);
}

template <bool is_signed>
SymFpuSymProp SymFpuSymBV<is_signed>::operator<(const SymFpuSymBV &op) const {
  return mk_cmp(is_signed ? Kind::BV_SLT : Kind::BV_ULT, d_node, op.d_node);
}

template <bool is_signed>
SymFpuSymProp SymFpuSymBV<is_signed>::operator>(const SymFpuSymBV &op) const {
  return mk_cmp(is_signed ? Kind::BV_SGT : Kind::BV_UGT, d_node, op.d_node);
}

template <bool is_signed>
SymFpuSymBV<is_signed> SymFpuSymBV<is_signed>::extend(bwt k) const {
  // Added in 64 bits so that a wrapped k is caught: width 8 with k = 4294967295 would come out as
  // 7 in 32 bits and pass.
  check_width(uint64_t{getWidth()} + k);
  return SymFpuNM::s_nm->mk_node(
      is_signed ? Kind::BV_SIGN_EXTEND : Kind::BV_ZERO_EXTEND, {d_node}, {k});
}

// Drops the k top bits: width 8 and k = 3 give extract(4, 0). When k is the width or more, the
// upper index wraps to a value outside the operand and extract throws.
template <bool is_signed>
SymFpuSymBV<is_signed> SymFpuSymBV<is_signed>::contract(bwt k) const {
  return extract(getWidth() - 1 - k, 0);
}

template <bool is_signed>
SymFpuSymBV<is_signed> SymFpuSymBV<is_signed>::resize(bwt k) const {
  bwt w = getWidth();
  if (k > w)
    return extend(k - w);
  if (k < w)
    return contract(w - k);
  // Equal widths reuse the term, with no extension by zero bits around it.
  return *this;
}

template <bool is_signed>
SymFpuSymBV<is_signed> SymFpuSymBV<is_signed>::matchWidth(
    const SymFpuSymBV &op) const {
  bwt w = getWidth();
  // For example, 111010 (-6) matched to five bits becomes 11010, still -6. Any other operand that
  // is wider than op reaches the extend below with a wrapped difference, and check_width throws.
  if (is_signed && op.getWidth() + 1 == w) {
    // SymFPU builds the exponent of an intermediate sum or quotient one bit
    // wider than the format it extends, whose exponent it takes to be wider
    // still; in formats with a long significand for their exponent that
    // format unpacks to no more bits. The number fits that format by its
    // construction, so the top bit only repeats the sign.
    return contract(1);
  }
  return extend(op.getWidth() - w);
}

// This value gives the high bits and op the low ones; the widths add up and need not be equal.
template <bool is_signed>
SymFpuSymBV<is_signed> SymFpuSymBV<is_signed>::append(
    const SymFpuSymBV &op) const {
  return mk(Kind::BV_CONCAT, d_node, op.d_node);
}

template <bool is_signed>
SymFpuSymBV<is_signed> SymFpuSymBV<is_signed>::extract(bwt u, bwt l) const {
  // Both bounds are included, so a range that passes has between one bit and the full width. An
  // index computed below zero wraps to a large number and fails the first test.
  if (u >= getWidth() || l > u) {
    // A circuit that reads outside its operand would be garbage.
    throw std::out_of_range("extract out of range");
  }
  return SymFpuNM::s_nm->mk_node(Kind::BV_EXTRACT, {d_node}, {u, l});
}

template <bool is_signed>
bool SymFpuSymBV<is_signed>::check_node(const Node &node) {
  return node.type().is_bv();
}

template <bool is_signed>
bool SymFpuSymBV<is_signed>::check_bool_node(const Node &node) {
  return node.type().is_bool();
}

// The member definitions are visible in this file only, so both variants are instantiated here for
// the whole program; the extern declarations in the header rely on it.
template class SymFpuSymBV<true>;
template class SymFpuSymBV<false>;

}  // namespace vexa::fp
