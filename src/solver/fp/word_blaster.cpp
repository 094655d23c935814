#include "solver/fp/word_blaster.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "env/env.h"
#include "fp/floating_point.h"
#include "fp/unpacked_size.h"
#include "node/node_manager.h"
#include "node/node_utils.h"
#include "solver/fp/symfpu_heap.h"
#include "solver/fp/symfpu_sym_traits.h"
#include "solver/fp/symfpu_traits.h"
#include "solver/solver.h"
#include "solver/solver_state.h"
// The SymFPU templates come after the selection specialisations above.
#include "symfpu/core/add.h"
#include "symfpu/core/classify.h"
#include "symfpu/core/compare.h"
#include "symfpu/core/convert.h"
#include "symfpu/core/divide.h"
#include "symfpu/core/fma.h"
#include "symfpu/core/multiply.h"
#include "symfpu/core/packing.h"
#include "symfpu/core/remainder.h"
#include "symfpu/core/sign.h"
#include "symfpu/core/sqrt.h"
#include "symfpu/core/unpackedFloat.h"

namespace vexa::fp {

using node::Kind;
using SymUnpacked = symfpu::unpackedFloat<SymFpuSymTraits>;
using SymSbv = SymFpuSymBV<true>;
using SymUbv = SymFpuSymBV<false>;
using Fmt = SymFPUFloatingPointTypeInfo;

namespace {

/**
 * `uf` of format `src` rounded into format `tgt`. SymFPU decides between an
 * exact widening and rounding by the widths of the unpacked forms, but these
 * do not grow with the range of a format: (4, 3) and (3, 4) both unpack to
 * four exponent bits, though (4, 3) holds numbers that (3, 4) must round. Its
 * rounder also needs two significand bits beyond the target's (guard and
 * sticky), and an unpacked exponent wider than the target's: with equal
 * widths it computes one below the least subnormal exponent of a format with
 * three significand bits in a width that cannot hold it, and underflows
 * every number. Unless the conversion is a true widening, the operand
 * therefore first widens exactly into a format that meets both needs.
 */
SymUnpacked float_to_float(const Fmt &src,
                           const Fmt &tgt,
                           const SymFpuSymRM &rm,
                           const SymUnpacked &uf) {
  uint32_t src_sig = SymUnpacked::significandWidth(src);
  uint32_t tgt_sig = SymUnpacked::significandWidth(tgt);
  uint32_t tgt_exp = SymUnpacked::exponentWidth(tgt);
  bool widening = src.exponentWidth() <= tgt.exponentWidth() &&
                  src.significandWidth() <= tgt.significandWidth();
  if (widening ||
      (src_sig >= tgt_sig + 2 && SymUnpacked::exponentWidth(src) > tgt_exp)) {
    return symfpu::convertFloatToFloat<SymFpuSymTraits>(src, tgt, rm, uf);
  }
  uint32_t sig = std::max(src_sig, tgt_sig + 2);
  uint32_t exp = std::max(src.exponentWidth(), tgt.exponentWidth());
  while (SymUnpacked::exponentWidth(Fmt(exp, sig)) <= tgt_exp) {
    ++exp;
  }
  Fmt mid(exp, sig);
  SymUnpacked wide =
      symfpu::convertFloatToFloat<SymFpuSymTraits>(src, mid, rm, uf);
  return symfpu::convertFloatToFloat<SymFpuSymTraits>(mid, tgt, rm, wide);
}

/**
 * The integer `bv` (signed or not) as a float of format `tgt`. It converts
 * exactly into SymFPU's own intermediate format for its width, which holds
 * every such integer, and is rounded from there like any float.
 */
template <bool is_signed>
SymUnpacked int_to_float(const Fmt &tgt,
                         const SymFpuSymRM &rm,
                         const SymFpuSymBV<is_signed> &bv) {
  // Both conversions of SymFPU need an input of two bits at least.
  SymFpuSymBV<is_signed> in = bv.getWidth() < 2 ? bv.extend(1) : bv;
  uint32_t w = in.getWidth();
  Fmt exact(symfpu::bitsToRepresent(w) + 1, is_signed ? w + 1 : w);
  SymUnpacked u =
      is_signed ? symfpu::convertSBVToFloat<SymFpuSymTraits>(exact, rm, in, 0)
                : symfpu::convertUBVToFloat<SymFpuSymTraits>(exact, rm, in, 0);
  return float_to_float(exact, tgt, rm, u);
}

/**
 * SymFPU's rounding to an integer is wrong in formats with a three-bit
 * exponent, and in formats whose significand does not fit in a number as
 * wide as the unpacked exponent. It then runs in a format with the same
 * significand and an exponent of five bits or more, wide enough that the
 * significand fits, into which the operand converts exactly; the integer
 * converts back under the same rounding mode, which is
 * exact when it is representable and overflows as the rounding mode
 * directs otherwise.
 */
SymUnpacked round_to_integral(const Fmt &fmt,
                              const SymFpuSymRM &rm,
                              const SymUnpacked &uf) {
  using Unpacked = symfpu::unpackedFloat<SymFpuSymTraits>;
  uint32_t exp = Unpacked::exponentWidth(fmt);
  uint32_t sig = Unpacked::significandWidth(fmt);
  if (fmt.exponentWidth() > 3 && sig != exp &&
      sig < (uint32_t{1} << (exp - 1))) {
    return symfpu::roundToIntegral<SymFpuSymTraits>(fmt, rm, uf);
  }
  uint32_t we = std::max<uint32_t>(5, fmt.exponentWidth() + 2);
  for (;; ++we) {
    uint32_t wexp = Unpacked::exponentWidth(Fmt(we, sig));
    if (sig != wexp && sig < (uint32_t{1} << (wexp - 1))) {
      break;
    }
  }
  Fmt wide(we, sig);
  SymUnpacked w =
      symfpu::convertFloatToFloat<SymFpuSymTraits>(fmt, wide, rm, uf);
  SymUnpacked r = symfpu::roundToIntegral<SymFpuSymTraits>(wide, rm, w);
  return float_to_float(wide, fmt, rm, r);
}

/**
 * SymFPU's square root is wrong in formats with a three-bit exponent and a
 * significand of four bits or more; there it runs in a format with a wider
 * exponent and more than twice the precision, into which the operand
 * converts exactly, and the result is rounded once more: with that much
 * precision the second rounding gives the correctly rounded root.
 */
SymUnpacked square_root(const Fmt &fmt,
                        const SymFpuSymRM &rm,
                        const SymUnpacked &uf) {
  if (fmt.exponentWidth() > 3) {
    return symfpu::sqrt<SymFpuSymTraits>(fmt, rm, uf);
  }
  Fmt wide(5, 2 * fmt.significandWidth() + 3);
  SymUnpacked w =
      symfpu::convertFloatToFloat<SymFpuSymTraits>(fmt, wide, rm, uf);
  SymUnpacked r = symfpu::sqrt<SymFpuSymTraits>(wide, rm, w);
  return symfpu::convertFloatToFloat<SymFpuSymTraits>(wide, fmt, rm, r);
}

/*
 * SymFPU rounds a float to an integer of at least two bits only. A one-bit
 * result is taken from the two-bit one, whose undefined value is chosen out
 * of the one-bit range: the result is defined exactly where the two-bit one
 * lies in that range.
 */

SymSbv float_to_sbv(const Fmt &fmt,
                    const SymFpuSymRM &rm,
                    const SymUnpacked &uf,
                    uint32_t width,
                    const SymSbv &undef) {
  if (width >= 2) {
    return symfpu::convertFloatToSBV<SymFpuSymTraits>(fmt, rm, uf, width, undef,
                                                      0);
  }
  SymSbv two = symfpu::convertFloatToSBV<SymFpuSymTraits>(fmt, rm, uf, 2,
                                                          SymSbv(2, 1), 0);
  SymFpuSymProp fits = two == SymSbv::zero(2) || two == SymSbv::allOnes(2);
  return symfpu::ITE(fits, two.extract(0, 0), undef);
}

SymUbv float_to_ubv(const Fmt &fmt,
                    const SymFpuSymRM &rm,
                    const SymUnpacked &uf,
                    uint32_t width,
                    const SymUbv &undef) {
  if (width >= 2) {
    return symfpu::convertFloatToUBV<SymFpuSymTraits>(fmt, rm, uf, width, undef,
                                                      0);
  }
  SymUbv two = symfpu::convertFloatToUBV<SymFpuSymTraits>(fmt, rm, uf, 2,
                                                          SymUbv(2, 3), 0);
  return symfpu::ITE(two <= SymUbv::one(2), two.extract(0, 0), undef);
}

/* --- Formats with a two-bit exponent ------------------------------------ */

// SymFPU computes the subnormal shift of a format in the width of its
// unpacked exponent, which for (2, 3) is too narrow to hold it: its rounder
// and its packing turn the smallest subnormal into zero. For every format
// with a two-bit exponent and a significand of three bits or more, the
// rounded operations therefore run in a wide format that holds their
// operands exactly, and the result is rounded onto the format here. Such a
// format has only two grids: spacing 2^-(s-1) below 2 (subnormals
// included) and twice that from 2 to 4, its largest finite magnitude being
// below 4.

bool is_two_bit(const Fmt &fmt) {
  return fmt.exponentWidth() == 2 && fmt.significandWidth() >= 3;
}

bool is_two_bit(const Type &type) {
  return type.is_fp() && type.fp_exp_size() == 2 && type.fp_sig_size() >= 3;
}

/**
 * A format in which the operations over values of `fmt` (a two-bit
 * format with s significand bits) are exact or round innocuously: a
 * precision of 2s + 4 (the exact result of a fused multiply-add fits, and
 * quotients and square roots lie farther from a midpoint of the format than
 * their rounding error) and an exponent range that keeps every such result,
 * down to the square of the least subnormal, normal.
 */
Fmt two_bit_wide(const Fmt &fmt) {
  uint32_t s = fmt.significandWidth();
  uint32_t e = 5;
  while ((uint32_t{1} << (e - 1)) < 2 * s + 6) {
    ++e;
  }
  return Fmt(e, 2 * s + 4);
}

/** A format at least as wide as both, into which both convert exactly. */
Fmt join(const Fmt &a, const Fmt &b) {
  return Fmt(std::max(a.exponentWidth(), b.exponentWidth() + 1),
             std::max(a.significandWidth(), b.significandWidth()));
}

/**
 * `u` of format `from` in the wider format `to`: the unpacked form is the
 * same number, the exponent sign-extended and the significand padded on
 * the right (the default exponent and significand of the special values
 * stay the defaults).
 */
SymUnpacked promote(const Fmt &from, const Fmt &to, const SymUnpacked &u) {
  uint32_t ew = SymUnpacked::exponentWidth(to);
  uint32_t sw = SymUnpacked::significandWidth(to);
  uint32_t fsw = SymUnpacked::significandWidth(from);
  return SymUnpacked(u.getNaN(), u.getInf(), u.getZero(), u.getSign(),
                     u.getExponent().resize(ew),
                     fsw == sw
                         ? u.getSignificand()
                         : u.getSignificand().append(SymUbv::zero(sw - fsw)));
}

/**
 * The format and form in which `u`, of format `fmt`, enters an operation:
 * a value of a two-bit format is promoted into its wide format.
 */
std::pair<Fmt, SymUnpacked> operand(const Fmt &fmt, const SymUnpacked &u) {
  if (!is_two_bit(fmt)) {
    return {fmt, u};
  }
  Fmt wide = two_bit_wide(fmt);
  return {wide, promote(fmt, wide, u)};
}

/** The sign, exponent and significand of `u` with the exponent moved by `k`. */
SymUnpacked scale(const SymUnpacked &u, const SymSbv &k) {
  return SymUnpacked(u.getNaN(), u.getInf(), u.getZero(), u.getSign(),
                     u.getExponent() + k, u.getSignificand());
}

/**
 * `y` of the wide format `wide` rounded under `rm` into the two-bit format
 * `fmt`. The finite value is scaled so that the grid it rounds onto becomes
 * the integers, rounded to an integer in the wide format, and scaled back;
 * a result of magnitude 4 or more overflows as `rm` directs.
 */
SymUnpacked round_two_bit(const Fmt &wide,
                          const Fmt &fmt,
                          const SymFpuSymRM &rm,
                          const SymUnpacked &y) {
  uint32_t s = fmt.significandWidth();
  uint32_t ew = SymUnpacked::exponentWidth(wide);
  uint32_t sw = SymUnpacked::significandWidth(wide);
  uint32_t ew2 = SymUnpacked::exponentWidth(fmt);
  const SymSbv &e = y.getExponent();
  SymFpuSymProp big = e >= SymSbv(ew, 1);
  SymSbv k = symfpu::ITE(big, SymSbv(ew, s - 2), SymSbv(ew, s - 1));
  SymUnpacked r = round_to_integral(wide, rm, scale(y, k));
  SymUnpacked q = scale(r, -k);
  const SymFpuSymProp &sign = y.getSign();
  SymFpuSymProp overflow =
      e >= SymSbv(ew, 2) || q.getExponent() >= SymSbv(ew, 2);
  SymFpuSymProp to_inf = rm == SymFpuSymTraits::RNE() ||
                         rm == SymFpuSymTraits::RNA() ||
                         (rm == SymFpuSymTraits::RTP() && !sign) ||
                         (rm == SymFpuSymTraits::RTN() && sign);
  SymUnpacked largest(sign, SymSbv(ew2, 1), SymUbv::allOnes(s));
  SymUnpacked exact(sign, q.getExponent().resize(ew2),
                    q.getSignificand().extract(sw - 1, sw - s));
  return symfpu::ITE(
      y.getNaN(), SymUnpacked::makeNaN(fmt),
      symfpu::ITE(
          y.getInf(), SymUnpacked::makeInf(fmt, sign),
          symfpu::ITE(
              y.getZero() || r.getZero(),
              SymUnpacked::makeZero(fmt, r.getSign()),
              symfpu::ITE(
                  overflow,
                  symfpu::ITE(to_inf, SymUnpacked::makeInf(fmt, sign), largest),
                  exact))));
}

/** The packed bits of `u`, a value of the two-bit format `fmt`. */
SymUbv pack_two_bit(const Fmt &fmt, const SymUnpacked &u) {
  uint32_t s = fmt.significandWidth();
  // Wide enough to negate the least exponent, -(s - 1).
  const SymSbv e = u.getExponent().resize(
      std::max<uint32_t>(SymUnpacked::exponentWidth(fmt) + 2, 32));
  uint32_t w = e.getWidth();
  SymFpuSymProp normal = e >= SymSbv::zero(w);
  SymUbv amount = symfpu::ITE(normal, SymSbv::zero(w), -e).toUnsigned();
  const SymUbv &sig = u.getSignificand();
  SymUbv sub = sig >> amount.resize(s);
  SymUbv sig_bits =
      symfpu::ITE(u.getNaN(), SymUnpacked::nanPattern(s - 1),
                  symfpu::ITE(u.getInf() || u.getZero(), SymUbv::zero(s - 1),
                              symfpu::ITE(normal, sig, sub).extract(s - 2, 0)));
  SymUbv exp_bits =
      symfpu::ITE(u.getNaN() || u.getInf(), SymUbv::allOnes(2),
                  symfpu::ITE(u.getZero() || !normal, SymUbv::zero(2),
                              (e + SymSbv::one(w)).toUnsigned().extract(1, 0)));
  return SymUbv(u.getSign()).append(exp_bits).append(sig_bits);
}

/** The value of the packed bits `bits` of the two-bit format `fmt`. */
SymUnpacked unpack_two_bit(const Fmt &fmt, const SymUbv &bits) {
  uint32_t s = fmt.significandWidth();
  uint32_t ew = SymUnpacked::exponentWidth(fmt);
  SymFpuSymProp sign = bits.extract(s + 1, s + 1).isAllOnes();
  SymUbv exp_bits = bits.extract(s, s - 1);
  SymUbv sig_bits = bits.extract(s - 2, 0);
  SymFpuSymProp zero_exp = exp_bits.isAllZeros();
  SymFpuSymProp ones_exp = exp_bits.isAllOnes();
  SymFpuSymProp zero_sig = sig_bits.isAllZeros();
  SymUnpacked normal(sign, exp_bits.resize(ew).toSigned() - SymSbv::one(ew),
                     SymUbv::one(1).append(sig_bits));
  // A subnormal with its leading one at bit s - 2 - i is 1.x * 2^-(i + 1).
  SymUbv padded = SymUbv::zero(1).append(sig_bits);
  SymUnpacked sub(sign, SymSbv(ew, 0) - SymSbv(ew, s - 1),
                  padded << SymUbv(s, s - 1));
  for (uint32_t i = s - 1; i-- > 0;) {
    sub = symfpu::ITE(sig_bits.extract(s - 2 - i, s - 2 - i).isAllOnes(),
                      SymUnpacked(sign, SymSbv(ew, 0) - SymSbv(ew, i + 1),
                                  padded << SymUbv(s, i + 1)),
                      sub);
  }
  return symfpu::ITE(
      ones_exp && !zero_sig, SymUnpacked::makeNaN(fmt),
      symfpu::ITE(
          ones_exp, SymUnpacked::makeInf(fmt, sign),
          symfpu::ITE(zero_exp && zero_sig, SymUnpacked::makeZero(fmt, sign),
                      symfpu::ITE(zero_exp, sub, normal))));
}

/**
 * What SymFPU's own validity misses in a two-bit format: a subnormal's
 * significand has as many trailing zeros as its exponent lies below zero.
 */
SymFpuSymProp subnormal_abbreviated(const Fmt &fmt, const SymUnpacked &u) {
  uint32_t s = fmt.significandWidth();
  const SymSbv e = u.getExponent().resize(
      std::max<uint32_t>(SymUnpacked::exponentWidth(fmt) + 2, 32));
  uint32_t w = e.getWidth();
  SymFpuSymProp sub =
      !u.getNaN() && !u.getInf() && !u.getZero() && e < SymSbv::zero(w);
  SymUbv amount = symfpu::ITE(sub, -e, SymSbv::zero(w)).toUnsigned().resize(s);
  // The low `amount` bits: all ones shifted left by the amount, inverted.
  SymUbv mask = ~(SymUbv::allOnes(s) << amount);
  return !sub || (u.getSignificand() & mask).isAllZeros();
}

}  // namespace

struct WordBlaster::Internal {
  std::unordered_map<Node, SymFpuSymRM> d_rm_map;
  std::unordered_map<Node, SymFpuSymProp> d_prop_map;
  std::unordered_map<Node, SymUbv> d_ubv_map;
  std::unordered_map<Node, SymSbv> d_sbv_map;
  std::unordered_map<Node, SymUnpacked> d_unpacked_float_map;
  std::unordered_map<Node, SymUbv> d_packed_float_map;

  /** The packed form of `node`, which has an unpacked form; cached. */
  Node packed(const Node &node) {
    auto it = d_packed_float_map.find(node);
    if (it != d_packed_float_map.end()) {
      return it->second.getNode();
    }
    Fmt fmt(node.type());
    const SymUnpacked &u = d_unpacked_float_map.at(node);
    SymUbv p = is_two_bit(fmt) ? pack_two_bit(fmt, u)
                               : symfpu::pack<SymFpuSymTraits>(fmt, u);
    return d_packed_float_map.emplace(node, p).first->second.getNode();
  }
};

WordBlaster::WordBlaster(Env &env, SolverState &state)
    : d_internal(std::make_unique<Internal>()),
      d_cur_word_blasted_consts(state.backtrack_mgr()),
      d_env(env),
      d_solver_state(state) {}

WordBlaster::~WordBlaster() {}

Node WordBlaster::word_blast(const Node &node) {
  // A stop inside a SymFPU template leaves objects that it newed.
  SymFpuHeap::Scope heap_scope;
  Internal &in = *d_internal;
  auto pit = in.d_packed_float_map.find(node);
  if (pit != in.d_packed_float_map.end()) {
    return pit->second.getNode();
  }
  if (node.type().is_bool()) {
    auto it = in.d_prop_map.find(node);
    if (it != in.d_prop_map.end()) {
      return it->second.getNode();
    }
  }
  if (node.type().is_rm()) {
    auto it = in.d_rm_map.find(node);
    if (it != in.d_rm_map.end()) {
      return it->second.getNode();
    }
  }
  if (in.d_unpacked_float_map.find(node) != in.d_unpacked_float_map.end()) {
    return in.packed(node);
  }
  return _word_blast(node);
}

Node WordBlaster::word_blasted(const Node &node) const {
  Internal &in = *d_internal;
  if (auto it = in.d_prop_map.find(node); it != in.d_prop_map.end()) {
    return it->second.getNode();
  }
  if (auto it = in.d_rm_map.find(node); it != in.d_rm_map.end()) {
    return it->second.getNode();
  }
  if (auto it = in.d_sbv_map.find(node); it != in.d_sbv_map.end()) {
    return it->second.getNode();
  }
  if (auto it = in.d_ubv_map.find(node); it != in.d_ubv_map.end()) {
    return it->second.getNode();
  }
  return in.packed(node);
}

bool WordBlaster::is_word_blasted(const Node &node) const {
  const Internal &in = *d_internal;
  return in.d_packed_float_map.count(node) > 0 ||
         (node.type().is_bool() && in.d_prop_map.count(node) > 0) ||
         (node.type().is_rm() && in.d_rm_map.count(node) > 0) ||
         in.d_unpacked_float_map.count(node) > 0;
}

bool WordBlaster::is_cur_word_blasted_const(const Node &node) const {
  return d_cur_word_blasted_consts.contains(node);
}

void WordBlaster::add_cur_word_blasted_const(const Node &node) {
  d_cur_word_blasted_consts.insert(node);
}

Node WordBlaster::valid(const Node &node) {
  SymFpuHeap::Scope heap_scope;
  NodeManager &nm = d_env.nm();
  Internal &in = *d_internal;
  if (node.type().is_rm()) {
    auto it = in.d_rm_map.find(node);
    if (it == in.d_rm_map.end()) {
      it = in.d_rm_map.emplace(node, SymFpuSymRM(node)).first;
    }
    return node::utils::bv1_to_bool(nm, it->second.valid().getNode());
  }
  Fmt fmt(node.type());
  auto it = in.d_unpacked_float_map.find(node);
  if (it == in.d_unpacked_float_map.end()) {
    Node inf = nm.mk_node(Kind::FP_SYMFPU_INF, {node});
    Node nan = nm.mk_node(Kind::FP_SYMFPU_NAN, {node});
    Node sign = nm.mk_node(Kind::FP_SYMFPU_SIGN, {node});
    Node zero = nm.mk_node(Kind::FP_SYMFPU_ZERO, {node});
    Node exp = nm.mk_node(Kind::FP_SYMFPU_EXP, {node});
    Node sig = nm.mk_node(Kind::FP_SYMFPU_SIG, {node});
    it =
        in.d_unpacked_float_map
            .emplace(node, SymUnpacked(SymFpuSymProp(nan), SymFpuSymProp(inf),
                                       SymFpuSymProp(zero), SymFpuSymProp(sign),
                                       SymSbv(exp), SymUbv(sig)))
            .first;
  }
  SymFpuSymProp valid = it->second.valid(fmt);
  if (is_two_bit(fmt)) {
    valid = valid && subnormal_abbreviated(fmt, it->second);
  }
  return node::utils::bv1_to_bool(nm, valid.getNode());
}

bool WordBlaster::is_leaf(const Node &node) {
  node::Theory theory = Solver::leaf_theory(node);
  return theory == node::Theory::ARRAY || theory == node::Theory::FUN ||
         theory == node::Theory::QUANT;
}

uint32_t WordBlaster::unpacked_sig_size(const Node &node) {
  return fp::unpacked_sig_size(
      static_cast<uint32_t>(node.type().fp_exp_size()),
      static_cast<uint32_t>(node.type().fp_sig_size()));
}

uint32_t WordBlaster::unpacked_exp_size(const Node &node) {
  return fp::unpacked_exp_size(
      static_cast<uint32_t>(node.type().fp_exp_size()),
      static_cast<uint32_t>(node.type().fp_sig_size()));
}

Node WordBlaster::_word_blast(const Node &node) {
  NodeManager &nm = d_env.nm();
  Internal &in = *d_internal;
  auto has_form = [&in](const Node &n) {
    return in.d_prop_map.count(n) || in.d_rm_map.count(n) ||
           in.d_sbv_map.count(n) || in.d_ubv_map.count(n) ||
           in.d_unpacked_float_map.count(n);
  };
  auto U = [&in](const Node &n) -> const SymUnpacked & {
    return in.d_unpacked_float_map.at(n);
  };
  auto R = [&in](const Node &n) -> const SymFpuSymRM & {
    return in.d_rm_map.at(n);
  };
  auto set_U = [&in](const Node &n, const SymUnpacked &u) {
    in.d_unpacked_float_map.emplace(n, u);
  };
  auto set_P = [&in](const Node &n, const SymFpuSymProp &p) {
    in.d_prop_map.emplace(n, p);
  };

  std::vector<Node> visit{node};
  std::unordered_map<Node, bool> done;
  while (!visit.empty()) {
    Node cur = visit.back();
    if (has_form(cur)) {
      visit.pop_back();
      continue;
    }
    auto [it, inserted] = done.emplace(cur, false);
    if (inserted) {
      if (!is_leaf(cur)) {
        // Only floating-point and rounding-mode children have forms; the
        // other operands (conditions, bit-vectors) are used as they are.
        for (const Node &child : cur) {
          if (child.type().is_fp() || child.type().is_rm()) {
            visit.push_back(child);
          }
        }
      }
      continue;
    }
    visit.pop_back();
    if (it->second) {
      continue;
    }
    it->second = true;

    const Type &type = cur.type();
    Kind k = cur.kind();
    if (k == Kind::ITE && type.is_rm()) {
      in.d_rm_map.emplace(
          cur, symfpu::ITE(SymFpuSymProp(cur[0]), R(cur[1]), R(cur[2])));
      continue;
    }
    if (k == Kind::ITE && type.is_fp()) {
      const SymUnpacked &t = U(cur[1]);
      const SymUnpacked &e = U(cur[2]);
      auto ite = [&](const Node &a, const Node &b) {
        return nm.mk_node(Kind::ITE, {cur[0], a, b});
      };
      set_U(cur,
            SymUnpacked(
                ite(t.nan.getNode(), e.nan.getNode()),
                ite(t.inf.getNode(), e.inf.getNode()),
                ite(t.zero.getNode(), e.zero.getNode()),
                ite(t.sign.getNode(), e.sign.getNode()),
                SymSbv(ite(t.exponent.getNode(), e.exponent.getNode())),
                SymUbv(ite(t.significand.getNode(), e.significand.getNode()))));
      continue;
    }
    if (type.is_rm() && cur.is_value()) {
      in.d_rm_map.emplace(cur, SymFpuSymRM(cur));
      continue;
    }
    if ((type.is_rm() || type.is_fp()) && (cur.is_const() || is_leaf(cur))) {
      try {
        // `valid` makes the form, then builds the constraint, which polls.
        d_solver_state.lemma(valid(cur));
      } catch (...) {
        // A form without its validity lemma would be taken as complete
        // (and skipped) by later calls.
        in.d_rm_map.erase(cur);
        in.d_unpacked_float_map.erase(cur);
        throw;
      }
      d_cur_word_blasted_consts.insert(cur);
      continue;
    }
    if (is_two_bit(type) && cur.is_value()) {
      set_U(cur, unpack_two_bit(Fmt(type),
                                SymUbv(cur.value<FloatingPoint>().as_bv())));
      continue;
    }
    if (type.is_fp() && cur.is_value()) {
      const FloatingPoint &fp = cur.value<FloatingPoint>();
      Fmt fmt(static_cast<unsigned>(type.fp_exp_size()),
              static_cast<unsigned>(type.fp_sig_size()));
      symfpu::unpackedFloat<SymFpuTraits> u =
          symfpu::unpack<SymFpuTraits>(fmt, SymFpuBV<false>(fp.as_bv()));
      set_U(cur, SymUnpacked(SymFpuSymProp(u.nan), SymFpuSymProp(u.inf),
                             SymFpuSymProp(u.zero), SymFpuSymProp(u.sign),
                             SymSbv(u.exponent), SymUbv(u.significand)));
      continue;
    }
    if (k == Kind::EQUAL) {
      const Type &ctype = cur[0].type();
      if (ctype.is_fp()) {
        set_P(cur, symfpu::smtlibEqual<SymFpuSymTraits>(Fmt(ctype), U(cur[0]),
                                                        U(cur[1])));
      } else if (ctype.is_rm()) {
        set_P(cur, R(cur[0]) == R(cur[1]));
      }
      continue;
    }
    if (is_two_bit(type) || (cur.num_children() > 0 &&
                             is_two_bit(cur[cur.num_children() - 1].type()))) {
      if (blast_two_bit(cur)) {
        continue;
      }
    }
    switch (k) {
      case Kind::FP_ABS:
        set_U(cur, symfpu::absolute<SymFpuSymTraits>(Fmt(type), U(cur[0])));
        break;
      case Kind::FP_NEG:
        set_U(cur, symfpu::negate<SymFpuSymTraits>(Fmt(type), U(cur[0])));
        break;
      case Kind::FP_ADD:
        set_U(cur,
              symfpu::add<SymFpuSymTraits>(Fmt(type), R(cur[0]), U(cur[1]),
                                           U(cur[2]), SymFpuSymProp(true)));
        break;
      case Kind::FP_MUL:
        set_U(cur, symfpu::multiply<SymFpuSymTraits>(Fmt(type), R(cur[0]),
                                                     U(cur[1]), U(cur[2])));
        break;
      case Kind::FP_DIV:
        set_U(cur, symfpu::divide<SymFpuSymTraits>(Fmt(type), R(cur[0]),
                                                   U(cur[1]), U(cur[2])));
        break;
      case Kind::FP_FMA:
        set_U(cur, symfpu::fma<SymFpuSymTraits>(Fmt(type), R(cur[0]), U(cur[1]),
                                                U(cur[2]), U(cur[3])));
        break;
      case Kind::FP_SQRT:
        set_U(cur, square_root(Fmt(type), R(cur[0]), U(cur[1])));
        break;
      case Kind::FP_RTI:
        set_U(cur, round_to_integral(Fmt(type), R(cur[0]), U(cur[1])));
        break;
      case Kind::FP_REM:
        set_U(cur,
              symfpu::remainderWithRounding<SymFpuSymTraits>(
                  Fmt(type), SymFpuSymTraits::RNE(), U(cur[0]), U(cur[1])));
        break;
      case Kind::FP_MIN:
      case Kind::FP_MAX: {
        Node f = min_max_uf(cur);
        Node p0 = in.packed(cur[0]);
        Node p1 = in.packed(cur[1]);
        SymFpuSymProp z(nm.mk_node(Kind::APPLY, {f, p0, p1}));
        if (k == Kind::FP_MIN) {
          set_U(cur, symfpu::min<SymFpuSymTraits>(Fmt(type), U(cur[0]),
                                                  U(cur[1]), z));
        } else {
          set_U(cur, symfpu::max<SymFpuSymTraits>(Fmt(type), U(cur[0]),
                                                  U(cur[1]), z));
        }
        break;
      }
      case Kind::FP_IS_NAN:
        set_P(cur, U(cur[0]).nan);
        break;
      case Kind::FP_IS_INF:
        set_P(cur, U(cur[0]).inf);
        break;
      case Kind::FP_IS_ZERO:
        set_P(cur, U(cur[0]).zero);
        break;
      case Kind::FP_IS_NEG: {
        const SymUnpacked &u = U(cur[0]);
        set_P(cur, !u.nan && u.sign);
        break;
      }
      case Kind::FP_IS_POS: {
        const SymUnpacked &u = U(cur[0]);
        set_P(cur, !u.nan && !u.sign);
        break;
      }
      case Kind::FP_IS_NORMAL:
        set_P(cur,
              symfpu::isNormal<SymFpuSymTraits>(Fmt(cur[0].type()), U(cur[0])));
        break;
      case Kind::FP_IS_SUBNORMAL:
        set_P(cur, symfpu::isSubnormal<SymFpuSymTraits>(Fmt(cur[0].type()),
                                                        U(cur[0])));
        break;
      case Kind::FP_LT:
        set_P(cur, symfpu::ordering<SymFpuSymTraits>(Fmt(cur[0].type()),
                                                     U(cur[0]), U(cur[1]),
                                                     SymFpuSymProp(false)));
        break;
      case Kind::FP_LEQ:
        set_P(cur, symfpu::ordering<SymFpuSymTraits>(Fmt(cur[0].type()),
                                                     U(cur[0]), U(cur[1]),
                                                     SymFpuSymProp(true)));
        break;
      case Kind::FP_TO_FP_FROM_BV:
        set_U(cur, symfpu::unpack<SymFpuSymTraits>(Fmt(type), SymUbv(cur[0])));
        break;
      case Kind::FP_TO_FP_FROM_FP: {
        auto [fmt, u] = operand(Fmt(cur[1].type()), U(cur[1]));
        set_U(cur, float_to_float(fmt, Fmt(type), R(cur[0]), u));
        break;
      }
      case Kind::FP_TO_FP_FROM_SBV:
        set_U(cur, int_to_float(Fmt(type), R(cur[0]), SymSbv(cur[1])));
        break;
      case Kind::FP_TO_FP_FROM_UBV:
        set_U(cur, int_to_float(Fmt(type), R(cur[0]), SymUbv(cur[1])));
        break;
      case Kind::FP_TO_SBV: {
        Node f = nm.mk_node(Kind::APPLY, {sbv_ubv_uf(cur), cur[0], cur[1]});
        auto [fmt, u] = operand(Fmt(cur[1].type()), U(cur[1]));
        in.d_sbv_map.emplace(
            cur,
            float_to_sbv(fmt, R(cur[0]), u,
                         static_cast<uint32_t>(type.bv_size()), SymSbv(f)));
        break;
      }
      case Kind::FP_TO_UBV: {
        Node f = nm.mk_node(Kind::APPLY, {sbv_ubv_uf(cur), cur[0], cur[1]});
        auto [fmt, u] = operand(Fmt(cur[1].type()), U(cur[1]));
        in.d_ubv_map.emplace(
            cur,
            float_to_ubv(fmt, R(cur[0]), u,
                         static_cast<uint32_t>(type.bv_size()), SymUbv(f)));
        break;
      }
      case Kind::FP_SYMFPU_NAN:
        in.d_ubv_map.emplace(cur, SymUbv(U(cur[0]).nan));
        break;
      case Kind::FP_SYMFPU_INF:
        in.d_ubv_map.emplace(cur, SymUbv(U(cur[0]).inf));
        break;
      case Kind::FP_SYMFPU_ZERO:
        in.d_ubv_map.emplace(cur, SymUbv(U(cur[0]).zero));
        break;
      case Kind::FP_SYMFPU_SIGN:
        in.d_ubv_map.emplace(cur, SymUbv(U(cur[0]).sign));
        break;
      case Kind::FP_SYMFPU_EXP:
        in.d_ubv_map.emplace(cur, U(cur[0]).exponent.toUnsigned());
        break;
      case Kind::FP_SYMFPU_SIG:
        in.d_ubv_map.emplace(cur, U(cur[0]).significand);
        break;
      default:
        // No form: FP_EQUAL, FP_FP, FP_GEQ, FP_GT and FP_SUB are eliminated
        // by the rewriter before they get here.
        break;
    }
  }
  return word_blasted(node);
}

bool WordBlaster::blast_two_bit(const Node &node) {
  Internal &in = *d_internal;
  auto U = [&in](const Node &n) -> const SymUnpacked & {
    return in.d_unpacked_float_map.at(n);
  };
  auto R = [&in](const Node &n) -> const SymFpuSymRM & {
    return in.d_rm_map.at(n);
  };
  auto set_U = [&in, &node](const SymUnpacked &u) {
    in.d_unpacked_float_map.emplace(node, u);
  };
  const Type &type = node.type();
  Kind k = node.kind();
  if (is_two_bit(type)) {
    Fmt fmt(type);
    Fmt wide = two_bit_wide(fmt);
    auto W = [&](const Node &n) { return promote(fmt, wide, U(n)); };
    switch (k) {
      case Kind::FP_ADD:
        set_U(round_two_bit(
            wide, fmt, R(node[0]),
            symfpu::add<SymFpuSymTraits>(wide, R(node[0]), W(node[1]),
                                         W(node[2]), SymFpuSymProp(true))));
        return true;
      case Kind::FP_MUL:
        set_U(round_two_bit(wide, fmt, R(node[0]),
                            symfpu::multiply<SymFpuSymTraits>(
                                wide, R(node[0]), W(node[1]), W(node[2]))));
        return true;
      case Kind::FP_DIV:
        set_U(round_two_bit(wide, fmt, R(node[0]),
                            symfpu::divide<SymFpuSymTraits>(
                                wide, R(node[0]), W(node[1]), W(node[2]))));
        return true;
      case Kind::FP_FMA:
        set_U(round_two_bit(
            wide, fmt, R(node[0]),
            symfpu::fma<SymFpuSymTraits>(wide, R(node[0]), W(node[1]),
                                         W(node[2]), W(node[3]))));
        return true;
      case Kind::FP_SQRT:
        set_U(round_two_bit(wide, fmt, R(node[0]),
                            square_root(wide, R(node[0]), W(node[1]))));
        return true;
      case Kind::FP_RTI:
        set_U(round_two_bit(wide, fmt, R(node[0]),
                            round_to_integral(wide, R(node[0]), W(node[1]))));
        return true;
      case Kind::FP_REM:
        // The remainder is exact.
        set_U(round_two_bit(
            wide, fmt, SymFpuSymTraits::RNE(),
            symfpu::remainderWithRounding<SymFpuSymTraits>(
                wide, SymFpuSymTraits::RNE(), W(node[0]), W(node[1]))));
        return true;
      case Kind::FP_TO_FP_FROM_BV:
        set_U(unpack_two_bit(fmt, SymUbv(node[0])));
        return true;
      case Kind::FP_TO_FP_FROM_FP: {
        Fmt src(node[1].type());
        Fmt w = join(wide, src);
        set_U(round_two_bit(w, fmt, R(node[0]), promote(src, w, U(node[1]))));
        return true;
      }
      case Kind::FP_TO_FP_FROM_SBV:
      case Kind::FP_TO_FP_FROM_UBV: {
        // The integer converts exactly into a format with room for it.
        bool is_signed = k == Kind::FP_TO_FP_FROM_SBV;
        uint32_t bw = static_cast<uint32_t>(node[1].type().bv_size());
        uint32_t e = 5;
        while ((uint32_t{1} << (e - 1)) < bw + 2) {
          ++e;
        }
        Fmt w = join(wide, Fmt(e, bw + 3));
        SymUnpacked v = is_signed
                            ? int_to_float(w, R(node[0]), SymSbv(node[1]))
                            : int_to_float(w, R(node[0]), SymUbv(node[1]));
        set_U(round_two_bit(w, fmt, R(node[0]), v));
        return true;
      }
      default:
        break;
    }
  }
  const Node &arg = node[node.num_children() - 1];
  if (!is_two_bit(arg.type()) ||
      (k != Kind::FP_IS_NORMAL && k != Kind::FP_IS_SUBNORMAL)) {
    return false;
  }
  // Normal from exponent 0 (the value 1) up.
  const SymUnpacked &u = U(arg);
  SymFpuSymProp finite = !u.getNaN() && !u.getInf() && !u.getZero();
  SymFpuSymProp low =
      u.getExponent() < SymSbv::zero(u.getExponent().getWidth());
  in.d_prop_map.emplace(
      node, k == Kind::FP_IS_NORMAL ? finite && !low : finite && low);
  return true;
}

Node WordBlaster::min_max_uf(const Node &node) {
  bool is_min = node.kind() == Kind::FP_MIN;
  auto &map = is_min ? d_min_uf_map : d_max_uf_map;
  const Type &type = node.type();
  auto it = map.find(type);
  if (it != map.end()) {
    return it->second;
  }
  NodeManager &nm = d_env.nm();
  Type bv = nm.mk_bv_type(type.fp_ieee_bv_size());
  Type fun = nm.mk_fun_type({bv, bv, nm.mk_bv_type(1)});
  std::string symbol = std::string(is_min ? "_fp_min_uf_" : "_fp_max_uf_") +
                       std::to_string(node.id()) + "_";
  return map.emplace(type, nm.mk_const(fun, symbol)).first->second;
}

Node WordBlaster::sbv_ubv_uf(const Node &node) {
  bool is_sbv = node.kind() == Kind::FP_TO_SBV;
  auto &map = is_sbv ? d_sbv_uf_map : d_ubv_uf_map;
  NodeManager &nm = d_env.nm();
  Type fun = nm.mk_fun_type({node[0].type(), node[1].type(), node.type()});
  auto it = map.find(fun);
  if (it != map.end()) {
    return it->second;
  }
  std::string symbol = std::string(is_sbv ? "_fp_sbv_uf_" : "_fp_ubv_uf_") +
                       std::to_string(node.id()) + "_";
  return map.emplace(fun, nm.mk_const(fun, symbol)).first->second;
}

}  // namespace vexa::fp
