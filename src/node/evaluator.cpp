/*
 * Computes the value of one operator applied to operands that are already values. evaluate()
 * switches on the kind, unpacks the operands through small accessors, calls the matching BitVector
 * or FloatingPoint operation and wraps the result as a value node. It does not recurse into terms,
 * so a caller works bottom-up and passes in the values of the children. Where there is no value to
 * give, no_value() throws a ComputeValueException that carries the term if one can be built.
 */
#include "node/evaluator.h"

#include <gmpxx.h>

#include <string>

#include "bv/bitvector.h"
#include "fp/floating_point.h"
#include "fp/rounding_mode.h"
#include "node/compute_value_exception.h"
#include "node/node_manager.h"

namespace vexa {

using node::Kind;

namespace {

// Being noreturn, it can end a case of evaluate() that has no return statement.
[[noreturn]] void no_value(NodeManager &nm,
                           Kind kind,
                           const std::vector<Node> &values,
                           const std::vector<uint64_t> &indices) {
  // The term is only a report; a request it cannot be made from goes
  // without. A constant array takes its sort from its maker, so none here.
  Node term;
  if (kind != Kind::CONST_ARRAY) {
    try {
      // A failure here is swallowed and `term` stays null, so the caller always sees a
      // ComputeValueException and not the error from building the report.
      term = nm.mk_node(kind, values, indices);
    } catch (...) {
    }
  }
  throw ComputeValueException(term);
}

/**
 * fp.to_ubv / fp.to_sbv of `fp` rounded under `rm` into `width` bits; false
 * when the result is unspecified (NaN, infinity, out of range).
 */
bool fp_to_bv(const FloatingPoint &fp,
              RoundingMode rm,
              uint64_t width,
              bool sign,
              BitVector &res) {
  // NaN and infinity have no integer value to print or compare below. Width 0 must also leave
  // here, because the signed bound uses width - 1.
  if (fp.fpisnan() || fp.fpisinf() || width == 0) {
    return false;
  }
  // Values of magnitude 2^(width+1) or more are out of range whatever the
  // rounding; refusing them here spares writing out huge integers.
  uint64_t e = fp.get_exponent_size();
  BitVector bsign, bexp, bsig;
  FloatingPoint::ieee_bv_as_bvs(e, fp.get_significand_size(), fp.as_bv(), bsign,
                                bexp, bsig);
  mpz_class unbiased = bexp.to_mpz();
  // `bias` is 2^(e-1), one more than the exponent bias, hence the - 1 below. For e = 8 it is 128,
  // and a stored exponent of 127 gives 0, the exponent of 1.0.
  mpz_class bias;
  mpz_ui_pow_ui(bias.get_mpz_t(), 2, e - 1);
  unbiased -= bias - 1;
  // For width 8, exponent 9 means at least 512 and is refused, while exponent 8 (256 to 511) goes
  // on to the exact test. The width passes through a string because mpz_class has no constructor
  // for long long, which uint64_t is on some platforms.
  if (unbiased > mpz_class(std::to_string(width))) {
    return false;
  }
  // An integral value prints as its integer followed by ".0".
  std::string text = fp.fprti(rm).to_real_str();
  mpz_class value(text.substr(0, text.find('.')), 10);
  // The bound is exclusive above. For width 8, signed results run from -128 to 127 and unsigned
  // ones from 0 to 255.
  mpz_class bound;
  mpz_ui_pow_ui(bound.get_mpz_t(), 2, sign ? width - 1 : width);
  if (sign ? (value < -bound || value >= bound)
           : (value < 0 || value >= bound)) {
    return false;
  }
  res = BitVector(width, value.get_mpz_t(), sign);
  return true;
}

}  // namespace

// Operands must match the kind in number and sort, and the indices likewise; nothing is checked
// here. Apart from DISTINCT, AND, OR and XOR, each case reads a fixed number of operands and
// ignores any further ones, so longer chains have to be split by the caller.
Node Evaluator::evaluate(NodeManager &nm,
                         Kind kind,
                         const std::vector<Node> &values,
                         const std::vector<uint64_t> &indices) {
  // The accessors read an operand only when called, so rm() touches operand 0 only in the cases
  // where that is a rounding mode.
  auto b = [&values](size_t i) { return values[i].value<bool>(); };
  auto bv = [&values](size_t i) -> const BitVector & {
    return values[i].value<BitVector>();
  };
  auto fp = [&values](size_t i) -> const FloatingPoint & {
    return values[i].value<FloatingPoint>();
  };
  auto rm = [&values]() { return values[0].value<RoundingMode>(); };
  auto bit = [&nm](bool v) { return nm.mk_value(BitVector::from_ui(1, v)); };

  switch (kind) {
    // Values are unique per sort and value: identity is value equality
    // (NaN equals NaN, +0 differs from -0).
    case Kind::EQUAL:
      return nm.mk_value(values[0] == values[1]);
    case Kind::DISTINCT:
      // Compares every pair, not just neighbours: for a, b, a the match is found at i = 0, j = 2.
      // Fewer than two operands count as distinct.
      for (size_t i = 0; i < values.size(); ++i) {
        for (size_t j = i + 1; j < values.size(); ++j) {
          if (values[i] == values[j]) {
            return nm.mk_value(false);
          }
        }
      }
      return nm.mk_value(true);
    case Kind::ITE:
      // The chosen operand is already a value and is returned as it is, whatever its sort.
      return b(0) ? values[1] : values[2];
    case Kind::AND: {
      // Starts from the neutral element, so no operands give true here and false for OR and XOR.
      bool res = true;
      for (size_t i = 0; i < values.size(); ++i)
        res = res && b(i);
      return nm.mk_value(res);
    }
    case Kind::OR: {
      bool res = false;
      for (size_t i = 0; i < values.size(); ++i)
        res = res || b(i);
      return nm.mk_value(res);
    }
    case Kind::XOR: {
      // Chained XOR is a parity: three true operands give true, then false, then true.
      bool res = false;
      for (size_t i = 0; i < values.size(); ++i)
        res = res != b(i);
      return nm.mk_value(res);
    }
    case Kind::IMPLIES:
      return nm.mk_value(!b(0) || b(1));
    case Kind::NOT:
      return nm.mk_value(!b(0));

    case Kind::BV_ADD:
      return nm.mk_value(bv(0).bvadd(bv(1)));
    case Kind::BV_AND:
      return nm.mk_value(bv(0).bvand(bv(1)));
    case Kind::BV_ASHR:
      return nm.mk_value(bv(0).bvashr(bv(1)));
    case Kind::BV_CONCAT:
      return nm.mk_value(bv(0).bvconcat(bv(1)));
    case Kind::BV_MUL:
      return nm.mk_value(bv(0).bvmul(bv(1)));
    case Kind::BV_NAND:
      return nm.mk_value(bv(0).bvnand(bv(1)));
    case Kind::BV_NOR:
      return nm.mk_value(bv(0).bvnor(bv(1)));
    case Kind::BV_OR:
      return nm.mk_value(bv(0).bvor(bv(1)));
    // The rotation amount is a bit-vector operand here; BV_ROLI and BV_RORI take it from the
    // indices.
    case Kind::BV_ROL:
      return nm.mk_value(bv(0).bvrol(bv(1)));
    case Kind::BV_ROR:
      return nm.mk_value(bv(0).bvror(bv(1)));
    case Kind::BV_SDIV:
      return nm.mk_value(bv(0).bvsdiv(bv(1)));
    case Kind::BV_SHL:
      return nm.mk_value(bv(0).bvshl(bv(1)));
    case Kind::BV_SHR:
      return nm.mk_value(bv(0).bvshr(bv(1)));
    case Kind::BV_SMOD:
      return nm.mk_value(bv(0).bvsmod(bv(1)));
    case Kind::BV_SREM:
      return nm.mk_value(bv(0).bvsrem(bv(1)));
    case Kind::BV_SUB:
      return nm.mk_value(bv(0).bvsub(bv(1)));
    case Kind::BV_UDIV:
      return nm.mk_value(bv(0).bvudiv(bv(1)));
    case Kind::BV_UREM:
      return nm.mk_value(bv(0).bvurem(bv(1)));
    case Kind::BV_XNOR:
      return nm.mk_value(bv(0).bvxnor(bv(1)));
    case Kind::BV_XOR:
      return nm.mk_value(bv(0).bvxor(bv(1)));
    case Kind::BV_DEC:
      return nm.mk_value(bv(0).bvdec());
    case Kind::BV_INC:
      return nm.mk_value(bv(0).bvinc());
    case Kind::BV_NEG:
      return nm.mk_value(bv(0).bvneg());
    case Kind::BV_NOT:
      return nm.mk_value(bv(0).bvnot());
    case Kind::BV_REDAND:
      return nm.mk_value(bv(0).bvredand());
    case Kind::BV_REDOR:
      return nm.mk_value(bv(0).bvredor());
    case Kind::BV_REDXOR:
      return nm.mk_value(bv(0).bvredxor());
    case Kind::BV_EXTRACT:
      // The upper bit position comes first: indices 7 and 4 select the upper half of an 8-bit
      // value.
      return nm.mk_value(bv(0).bvextract(indices[0], indices[1]));
    case Kind::BV_REPEAT:
      return nm.mk_value(bv(0).bvrepeat(indices[0]));
    case Kind::BV_ROLI:
      return nm.mk_value(bv(0).bvroli(indices[0]));
    case Kind::BV_RORI:
      return nm.mk_value(bv(0).bvrori(indices[0]));
    case Kind::BV_SIGN_EXTEND:
      return nm.mk_value(bv(0).bvsext(indices[0]));
    case Kind::BV_ZERO_EXTEND:
      return nm.mk_value(bv(0).bvzext(indices[0]));
    case Kind::BV_COMP:
      // Yields a bit-vector of width 1, unlike the comparisons below, which yield Booleans.
      return bit(values[0] == values[1]);
    case Kind::BV_ULT:
      // compare() orders the operands as unsigned numbers and signed_compare() in two's
      // complement. For 8 bits, 0xff is above 0x01 in the first order (255 and 1) and below it in
      // the second (-1 and 1).
      return nm.mk_value(bv(0).compare(bv(1)) < 0);
    case Kind::BV_ULE:
      return nm.mk_value(bv(0).compare(bv(1)) <= 0);
    case Kind::BV_UGT:
      return nm.mk_value(bv(0).compare(bv(1)) > 0);
    case Kind::BV_UGE:
      return nm.mk_value(bv(0).compare(bv(1)) >= 0);
    case Kind::BV_SLT:
      return nm.mk_value(bv(0).signed_compare(bv(1)) < 0);
    case Kind::BV_SLE:
      return nm.mk_value(bv(0).signed_compare(bv(1)) <= 0);
    case Kind::BV_SGT:
      return nm.mk_value(bv(0).signed_compare(bv(1)) > 0);
    case Kind::BV_SGE:
      return nm.mk_value(bv(0).signed_compare(bv(1)) >= 0);
    case Kind::BV_NEGO:
      // The overflow kinds yield only a Boolean, not the wrapped result. In 8 bits, negating -128
      // overflows, as does dividing it by -1, because 128 is not representable.
      return nm.mk_value(bv(0).is_neg_overflow());
    case Kind::BV_SADDO:
      return nm.mk_value(bv(0).is_sadd_overflow(bv(1)));
    case Kind::BV_SDIVO:
      return nm.mk_value(bv(0).is_sdiv_overflow(bv(1)));
    case Kind::BV_SMULO:
      return nm.mk_value(bv(0).is_smul_overflow(bv(1)));
    case Kind::BV_SSUBO:
      return nm.mk_value(bv(0).is_ssub_overflow(bv(1)));
    case Kind::BV_UADDO:
      return nm.mk_value(bv(0).is_uadd_overflow(bv(1)));
    case Kind::BV_UMULO:
      return nm.mk_value(bv(0).is_umul_overflow(bv(1)));
    case Kind::BV_USUBO:
      return nm.mk_value(bv(0).is_usub_overflow(bv(1)));

    case Kind::FP_ABS:
      return nm.mk_value(fp(0).fpabs());
    case Kind::FP_NEG:
      return nm.mk_value(fp(0).fpneg());
    case Kind::FP_ADD:
      // Operations that round have the rounding mode as operand 0, so their floating-point
      // operands start at 1. Those without one, such as FP_REM and FP_MIN, start at 0.
      return nm.mk_value(fp(1).fpadd(rm(), fp(2)));
    // x - y is x + (-y), signed zeros included.
    case Kind::FP_SUB:
      return nm.mk_value(fp(1).fpadd(rm(), fp(2).fpneg()));
    case Kind::FP_MUL:
      return nm.mk_value(fp(1).fpmul(rm(), fp(2)));
    case Kind::FP_DIV:
      return nm.mk_value(fp(1).fpdiv(rm(), fp(2)));
    case Kind::FP_FMA:
      return nm.mk_value(fp(1).fpfma(rm(), fp(2), fp(3)));
    case Kind::FP_SQRT:
      return nm.mk_value(fp(1).fpsqrt(rm()));
    case Kind::FP_RTI:
      return nm.mk_value(fp(1).fprti(rm()));
    case Kind::FP_REM:
      return nm.mk_value(fp(0).fprem(fp(1)));
    case Kind::FP_MIN:
      return nm.mk_value(fp(0).fpmin(fp(1)));
    case Kind::FP_MAX:
      return nm.mk_value(fp(0).fpmax(fp(1)));
    case Kind::FP_EQUAL:
      // This is IEEE equality, which differs from EQUAL on two points: +0 equals -0, and NaN does
      // not equal itself.
      return nm.mk_value(fp(0).fpeq(fp(1)));
    case Kind::FP_GEQ:
      return nm.mk_value(fp(0).fpge(fp(1)));
    case Kind::FP_GT:
      return nm.mk_value(fp(0).fpgt(fp(1)));
    case Kind::FP_LEQ:
      return nm.mk_value(fp(0).fple(fp(1)));
    case Kind::FP_LT:
      return nm.mk_value(fp(0).fplt(fp(1)));
    case Kind::FP_IS_INF:
      return nm.mk_value(fp(0).fpisinf());
    case Kind::FP_IS_NAN:
      return nm.mk_value(fp(0).fpisnan());
    case Kind::FP_IS_NEG:
      return nm.mk_value(fp(0).fpisneg());
    case Kind::FP_IS_NORMAL:
      return nm.mk_value(fp(0).fpisnormal());
    case Kind::FP_IS_POS:
      return nm.mk_value(fp(0).fpispos());
    case Kind::FP_IS_SUBNORMAL:
      return nm.mk_value(fp(0).fpissubnormal());
    case Kind::FP_IS_ZERO:
      return nm.mk_value(fp(0).fpiszero());
    case Kind::FP_FP:
      // Operands are the sign, exponent and significand fields. The format follows from their
      // widths: 1, 8 and 23 bits make the format with exponent size 8 and significand size 24,
      // which counts the hidden bit.
      return nm.mk_value(FloatingPoint::fpfp(bv(0), bv(1), bv(2)));
    case Kind::FP_TO_FP_FROM_BV:
      // Takes the operand as an IEEE bit pattern, so nothing is rounded and there is no rounding
      // mode. The conversions below keep the numeric value instead and may have to round it.
      return nm.mk_value(FloatingPoint(indices[0], indices[1], bv(0)));
    case Kind::FP_TO_FP_FROM_FP:
      return nm.mk_value(FloatingPoint(indices[0], indices[1], rm(), fp(1)));
    case Kind::FP_TO_FP_FROM_SBV:
      // The last argument selects the signed reading: the 8-bit operand 0xff converts to -1 here
      // and to 255 in the unsigned case.
      return nm.mk_value(
          FloatingPoint(indices[0], indices[1], rm(), bv(1), true));
    case Kind::FP_TO_FP_FROM_UBV:
      return nm.mk_value(
          FloatingPoint(indices[0], indices[1], rm(), bv(1), false));
    case Kind::FP_TO_SBV:
    case Kind::FP_TO_UBV: {
      BitVector res;
      if (fp_to_bv(fp(1), rm(), indices[0], kind == Kind::FP_TO_SBV, res)) {
        return nm.mk_value(res);
      }
      // The result is left open for such inputs, so the caller gets an exception and not an
      // arbitrary value.
      no_value(nm, kind, values, indices);
    }

    default:
      // Kinds without a case above, CONST_ARRAY among them, end here, so callers must be ready for
      // the exception.
      no_value(nm, kind, values, indices);
  }
}

}  // namespace vexa
