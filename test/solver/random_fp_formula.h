/*
 * Generates typed random terms by mutual recursion over Booleans, floats, rounding modes and
 * bit-vectors, and folds such a term to a value node under a model. Formats are passed around as
 * an index that selects both the sizes and the matching constants. Evaluation works bottom-up with
 * a cache per call and creates its results through the same node manager as the terms. Where the
 * result is not fixed, it calls back with the original term, so the caller must be able to answer
 * for terms that still contain constants.
 */
#ifndef VEXA_TEST_SOLVER_RANDOM_FP_FORMULA_H_INCLUDED
#define VEXA_TEST_SOLVER_RANDOM_FP_FORMULA_H_INCLUDED

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "bv/bitvector.h"
#include "fp/floating_point.h"
#include "fp/rounding_mode.h"
#include "node/kind.h"
#include "node/node.h"
#include "node/node_manager.h"

namespace vexa::test {

/**
 * Random quantifier-free floating-point formulas over Float16 and the
 * formats (3, 5), (2, 2) and (2, 3), with every floating-point operator,
 * predicate and conversion, every rounding mode (as values and as constants)
 * and 8-bit bit-vectors for the integer conversions.
 *
 * `eval` computes a term under an assignment of the pool's constants with
 * the floating-point value class, following SMT-LIB; where SMT-LIB leaves
 * the result open (fp.min and fp.max of zeros of different sign, fp.to_sbv
 * and fp.to_ubv out of range), it asks `open` for the solver's choice.
 */
class RandomFpFormula {
 public:
  // The exponent and significand sizes in bits, where s counts the hidden leading bit. A value
  // therefore takes e + s bits in all, such as 5 + 11 = 16.
  struct Format {
    uint64_t e, s;
  };
  // The total widths are 16, 8, 4 and 5 bits. Code below depends on this order, as the conversion
  // from raw bits picks its operand by index.
  static constexpr Format s_formats[] = {{5, 11}, {3, 5}, {2, 2}, {2, 3}};
  static constexpr uint32_t s_num_formats = 4;

  using Model = std::unordered_map<Node, Node>;
  using Open = std::function<Node(const Node &)>;

  RandomFpFormula(NodeManager &nm, uint32_t seed) : d_nm(nm), d_rng(seed) {
    for (size_t f = 0; f < s_num_formats; ++f) {
      std::vector<Node> cs;
      for (int i = 0; i < 3; ++i) {
        cs.push_back(nm.mk_const(
            fp_type(f), "f" + std::to_string(f) + "_" + std::to_string(i)));
      }
      // Pushed in the order of s_formats, so one index f serves both tables.
      d_fps.push_back(cs);
    }
    for (int i = 0; i < 2; ++i) {
      d_rms.push_back(nm.mk_const(nm.mk_rm_type(), "r" + std::to_string(i)));
      d_bvs.push_back(nm.mk_const(nm.mk_bv_type(8), "v" + std::to_string(i)));
    }
  }

  // Rounding modes come first, then bit-vectors, then the floats by format. The model given to
  // eval needs an entry for each of these that occurs in the term.
  std::vector<Node> consts() const {
    std::vector<Node> res(d_rms);
    res.insert(res.end(), d_bvs.begin(), d_bvs.end());
    for (const auto &cs : d_fps) {
      res.insert(res.end(), cs.begin(), cs.end());
    }
    return res;
  }

  std::string smt2_preamble() const {
    std::string s;
    for (const Node &c : consts()) {
      s += "(declare-const " + c.str() + " " + c.type().str() + ")\n";
    }
    return s;
  }

  // Even depth 0 gives a predicate over terms, since the pool has no Boolean constants.
  Node formula(uint32_t depth) { return mk_bool(depth); }

  /** The value of `n` (a value term) under `model`. */
  Node eval(const Node &n, const Model &model, const Open &open) {
    // Besides saving work, the cache keeps the answers of open, so a shared term is asked for once
    // per call.
    std::unordered_map<Node, Node> cache;
    return eval(n, model, open, cache);
  }

 private:
  using Kind = node::Kind;

  Type fp_type(size_t f) {
    return d_nm.mk_fp_type(s_formats[f].e, s_formats[f].s);
  }
  uint32_t pick(uint32_t n) {
    return std::uniform_int_distribution<uint32_t>(0, n - 1)(d_rng);
  }
  Node mk(Kind k, std::vector<Node> c, std::vector<uint64_t> idx = {}) {
    return d_nm.mk_node(k, c, idx);
  }

  Node mk_rm(uint32_t depth) {
    // The if-then-else choice is offered only above depth 0, which keeps depth - 1 from wrapping
    // around. The first two draws name a constant directly and the next two give a value.
    uint32_t p = pick(depth > 0 ? 5 : 4);
    if (p < 2) {
      return d_rms[p];
    }
    if (p < 4) {
      return d_nm.mk_value(static_cast<RoundingMode>(pick(5)));
    }
    return mk(Kind::ITE, {mk_bool(depth - 1), mk_rm(0), mk_rm(0)});
  }

  Node mk_bv(uint32_t depth) {
    // Depth 0 can draw only the two constants, so the cases that use depth - 1 are reached with a
    // depth of at least 1.
    uint32_t p = pick(depth > 0 ? 5 : 2);
    switch (p) {
      case 0:
      case 1:
        return d_bvs[p];
      case 2:
        // The index 8 makes the result as wide as the pool's bit-vectors, so it can be mixed with
        // them freely.
        return mk(Kind::FP_TO_SBV,
                  {mk_rm(0), mk_fp(pick(s_num_formats), depth - 1)}, {8});
      case 3:
        return mk(Kind::FP_TO_UBV,
                  {mk_rm(0), mk_fp(pick(s_num_formats), depth - 1)}, {8});
      default:
        return mk(Kind::BV_ADD, {mk_bv(depth - 1), mk_bv(0)});
    }
  }

  Node mk_fp_leaf(size_t f) {
    // Two leaves in three are constants; the rest are random bit patterns, which can also hit NaN,
    // infinities, zeros and subnormals.
    if (pick(3) > 0) {
      return d_fps[f][pick(3)];
    }
    uint64_t w = s_formats[f].e + s_formats[f].s;
    // One draw gives 32 random bits, enough for the widest format at 16.
    uint64_t bits = d_rng() & ((uint64_t{1} << w) - 1);
    return d_nm.mk_value(FloatingPoint(s_formats[f].e, s_formats[f].s,
                                       BitVector::from_ui(w, bits)));
  }

  // Returns a term of format f. Of the 18 choices the last is a leaf, so branches may end before
  // the depth is used up.
  Node mk_fp(size_t f, uint32_t depth) {
    if (depth == 0) {
      return mk_fp_leaf(f);
    }
    uint32_t d = depth - 1;
    uint64_t e = s_formats[f].e, s = s_formats[f].s;
    switch (pick(18)) {
      case 0:
        return mk(Kind::FP_ABS, {mk_fp(f, d)});
      case 1:
        return mk(Kind::FP_NEG, {mk_fp(f, d)});
      case 2:
        return mk(Kind::FP_ADD, {mk_rm(0), mk_fp(f, d), mk_fp(f, d)});
      case 3:
        return mk(Kind::FP_SUB, {mk_rm(0), mk_fp(f, d), mk_fp(f, d)});
      case 4:
        return mk(Kind::FP_MUL, {mk_rm(0), mk_fp(f, d), mk_fp(f, d)});
      case 5:
        return mk(Kind::FP_DIV, {mk_rm(0), mk_fp(f, d), mk_fp(f, d)});
      case 6:
        // A rounding-mode value: the oracle fails on fma under a symbolic
        // rounding mode.
        return mk(Kind::FP_FMA,
                  {d_nm.mk_value(static_cast<RoundingMode>(pick(5))),
                   mk_fp(f, d), mk_fp(f, 0), mk_fp(f, d)});
      case 7:
        return mk(Kind::FP_SQRT, {mk_rm(0), mk_fp(f, d)});
      case 8:
        return mk(Kind::FP_REM, {mk_fp(f, d), mk_fp(f, d)});
      case 9:
        return mk(Kind::FP_RTI, {mk_rm(0), mk_fp(f, d)});
      case 10:
        return mk(Kind::FP_MIN, {mk_fp(f, d), mk_fp(f, d)});
      case 11:
        return mk(Kind::FP_MAX, {mk_fp(f, d), mk_fp(f, d)});
      case 12:
        return mk(Kind::ITE, {mk_bool(d), mk_fp(f, d), mk_fp(f, d)});
      // The source is the next format in cyclic order, so it always differs from the target:
      // format 3 converts from format 0. The indices name the target.
      case 13:
        return mk(Kind::FP_TO_FP_FROM_FP,
                  {mk_rm(0), mk_fp((f + 1) % s_num_formats, d)}, {e, s});
      case 14:
        return mk(Kind::FP_TO_FP_FROM_SBV, {mk_rm(0), mk_bv(d)}, {e, s});
      case 15:
        return mk(Kind::FP_TO_FP_FROM_UBV, {mk_rm(0), mk_bv(d)}, {e, s});
      case 16: {
        // The 8-bit operands widened or narrowed to the format's width.
        Node bv = f == 0   ? mk(Kind::BV_CONCAT, {mk_bv(d), mk_bv(0)})
                  : f == 1 ? mk_bv(d)
                           : mk(Kind::BV_EXTRACT, {mk_bv(d)}, {e + s - 1, 0});
        // The bits are reinterpreted, not converted, so bv must have exactly e + s bits: 8 + 8 for
        // format 0, 8 for format 1, and an extract of 4 or 5 for the last two.
        return mk(Kind::FP_TO_FP_FROM_BV, {bv}, {e, s});
      }
      default:
        return mk_fp_leaf(f);
    }
  }

  Node mk_bool(uint32_t depth) {
    size_t f = pick(s_num_formats);
    // Clamped because the predicates are also built at depth 0, where depth - 1 would wrap around.
    uint32_t d = depth > 0 ? depth - 1 : 0;
    // The last three choices recurse into mk_bool and are offered only above depth 0, so the
    // recursion ends.
    switch (pick(depth > 0 ? 17 : 14)) {
      case 0:
        return mk(Kind::FP_LT, {mk_fp(f, d), mk_fp(f, d)});
      case 1:
        return mk(Kind::FP_LEQ, {mk_fp(f, d), mk_fp(f, d)});
      case 2:
        return mk(Kind::FP_GT, {mk_fp(f, d), mk_fp(f, d)});
      case 3:
        return mk(Kind::FP_GEQ, {mk_fp(f, d), mk_fp(f, d)});
      case 4:
        return mk(Kind::FP_EQUAL, {mk_fp(f, d), mk_fp(f, d)});
      case 5:
        // Differs from FP_EQUAL above: this is identity of values, under which +0 and -0 differ
        // and NaN equals itself, while fp.eq says the opposite in both cases.
        return mk(Kind::EQUAL, {mk_fp(f, d), mk_fp(f, d)});
      case 6:
        return mk(Kind::FP_IS_NAN, {mk_fp(f, d)});
      case 7:
        return mk(Kind::FP_IS_INF, {mk_fp(f, d)});
      case 8:
        return mk(Kind::FP_IS_ZERO, {mk_fp(f, d)});
      case 9:
        return mk(Kind::FP_IS_NORMAL, {mk_fp(f, d)});
      case 10:
        return mk(Kind::FP_IS_SUBNORMAL, {mk_fp(f, d)});
      case 11:
        return mk(pick(2) ? Kind::FP_IS_NEG : Kind::FP_IS_POS, {mk_fp(f, d)});
      case 12:
        return mk(Kind::EQUAL, {mk_rm(d), mk_rm(0)});
      case 13:
        // The extra level lets the left side be a conversion from a float or a sum even at depth
        // 0, where mk_bv(0) would give constants only.
        return mk(Kind::EQUAL, {mk_bv(d + 1), mk_bv(d)});
      case 14:
        return mk(Kind::NOT, {mk_bool(d)});
      case 15:
        return mk(Kind::AND, {mk_bool(d), mk_bool(d)});
      default:
        return mk(Kind::OR, {mk_bool(d), mk_bool(d)});
    }
  }

  /** The integer of an integral finite value, or false when it is not in
   * [lo, hi]. */
  static bool integral(const FloatingPoint &fp,
                       int64_t lo,
                       int64_t hi,
                       int64_t &out) {
    // Expects a finite value already rounded to an integer. Decoding the fields directly gives a
    // plain integer that can be compared with the bounds.
    uint64_t e = fp.get_exponent_size(), s = fp.get_significand_size();
    BitVector sign, exp, sig;
    FloatingPoint::ieee_bv_as_bvs(e, s, fp.as_bv(), sign, exp, sig);
    int64_t be = static_cast<int64_t>(exp.to_uint64());
    int64_t m = static_cast<int64_t>(sig.to_uint64());
    int64_t v = 0;
    // A zero exponent field means zero or a subnormal. In these formats subnormals lie below 1, so
    // an integral value can only be zero here and v stays 0.
    if (be != 0) {
      // Adds the hidden bit and then scales by the unbiased exponent less the s - 1 fraction bits.
      // Float16 5.0 has exponent field 17 and m = 1280, so the shift is 17 - 15 - 10 = -8 and 1280
      // >> 8 is 5.
      m |= int64_t{1} << (s - 1);
      int64_t shift =
          be - ((int64_t{1} << (e - 1)) - 1) - static_cast<int64_t>(s - 1);
      // m is at least 1, so such a shift gives over two million, beyond the 8-bit ranges asked
      // for. It returns before out is written.
      if (shift > 20) {
        return false;
      }
      v = shift >= 0 ? m << shift : m >> -shift;
    }
    // Negative zero gives 0 and so passes the unsigned range.
    out = sign.is_one() ? -v : v;
    return out >= lo && out <= hi;
  }

  Node eval(const Node &n,
            const Model &model,
            const Open &open,
            std::unordered_map<Node, Node> &cache) {
    auto it = cache.find(n);
    if (it != cache.end()) {
      return it->second;
    }
    if (n.is_value()) {
      return n;
    }
    if (n.is_const()) {
      // Throws std::out_of_range if the model does not cover the constant.
      return model.at(n);
    }
    std::vector<Node> v;
    // Both branches of an if-then-else are evaluated, so open may also be asked about a term in
    // the branch that is not taken.
    for (const Node &c : n) {
      v.push_back(eval(c, model, open, cache));
    }
    // F, R and B read operand i as a float, a rounding mode or a bit-vector. For operators that
    // round, operand 0 is the mode and the floats start at 1.
    auto F = [&](size_t i) -> const FloatingPoint & {
      return v[i].value<FloatingPoint>();
    };
    auto R = [&](size_t i) { return v[i].value<RoundingMode>(); };
    auto B = [&](size_t i) -> const BitVector & {
      return v[i].value<BitVector>();
    };
    auto fp = [&](const FloatingPoint &x) { return d_nm.mk_value(x); };
    auto b = [&](bool x) { return d_nm.mk_value(x); };
    Node res;
    switch (n.kind()) {
      case Kind::FP_ABS:
        res = fp(F(0).fpabs());
        break;
      case Kind::FP_NEG:
        res = fp(F(0).fpneg());
        break;
      case Kind::FP_ADD:
        res = fp(F(1).fpadd(R(0), F(2)));
        break;
      case Kind::FP_SUB:
        // Subtraction is addition of the negated operand, which rounds the same way because
        // negation is exact.
        res = fp(F(1).fpadd(R(0), F(2).fpneg()));
        break;
      case Kind::FP_MUL:
        res = fp(F(1).fpmul(R(0), F(2)));
        break;
      case Kind::FP_DIV:
        res = fp(F(1).fpdiv(R(0), F(2)));
        break;
      case Kind::FP_FMA:
        res = fp(F(1).fpfma(R(0), F(2), F(3)));
        break;
      case Kind::FP_SQRT:
        res = fp(F(1).fpsqrt(R(0)));
        break;
      case Kind::FP_REM:
        res = fp(F(0).fprem(F(1)));
        break;
      case Kind::FP_RTI:
        res = fp(F(1).fprti(R(0)));
        break;
      case Kind::FP_MIN:
      case Kind::FP_MAX:
        // Zeros of different sign are the only open case of min and max; with equal signs or any
        // other operands the value class decides.
        if (F(0).fpiszero() && F(1).fpiszero() &&
            F(0).fpisneg() != F(1).fpisneg()) {
          res = open(n);
        } else {
          res = fp(n.kind() == Kind::FP_MIN ? F(0).fpmin(F(1))
                                            : F(0).fpmax(F(1)));
        }
        break;
      case Kind::ITE:
        res = v[0].value<bool>() ? v[1] : v[2];
        break;
      case Kind::FP_TO_FP_FROM_FP:
        res = fp(FloatingPoint(n.index(0), n.index(1), R(0), F(1)));
        break;
      case Kind::FP_TO_FP_FROM_SBV:
      case Kind::FP_TO_FP_FROM_UBV:
        // The last argument selects the signed reading: the pattern 11111111 is -1 for the signed
        // kind and 255 for the unsigned one.
        res = fp(FloatingPoint(n.index(0), n.index(1), R(0), B(1),
                               n.kind() == Kind::FP_TO_FP_FROM_SBV));
        break;
      case Kind::FP_TO_FP_FROM_BV:
        res = fp(FloatingPoint(n.index(0), n.index(1), B(0)));
        break;
      case Kind::FP_TO_SBV:
      case Kind::FP_TO_UBV: {
        bool is_s = n.kind() == Kind::FP_TO_SBV;
        int64_t iv;
        // NaN and infinity must be ruled out first, since integral would decode them as numbers:
        // infinity in format (2, 2) would read as 4. The range is tested after rounding, as 127.4
        // fits the signed range when rounded down but becomes 128 when rounded up.
        if (!F(1).fpisnan() && !F(1).fpisinf() &&
            integral(F(1).fprti(R(0)), is_s ? -128 : 0, is_s ? 127 : 255, iv)) {
          res = d_nm.mk_value(BitVector::from_si(8, iv));
        } else {
          // Receives the term itself and not the evaluated operands, and the answer must be an
          // 8-bit value node.
          res = open(n);
        }
        break;
      }
      case Kind::BV_ADD:
        res = d_nm.mk_value(B(0).bvadd(B(1)));
        break;
      case Kind::BV_CONCAT:
        res = d_nm.mk_value(B(0).bvconcat(B(1)));
        break;
      case Kind::BV_EXTRACT:
        res = d_nm.mk_value(B(0).bvextract(n.index(0), n.index(1)));
        break;
      case Kind::FP_LT:
        res = b(F(0).fplt(F(1)));
        break;
      case Kind::FP_LEQ:
        res = b(F(0).fple(F(1)));
        break;
      case Kind::FP_GT:
        res = b(F(0).fpgt(F(1)));
        break;
      case Kind::FP_GEQ:
        res = b(F(0).fpge(F(1)));
        break;
      case Kind::FP_EQUAL:
        res = b(F(0).fpeq(F(1)));
        break;
      case Kind::EQUAL:
        // Compares the value nodes directly, which works for floats, rounding modes and
        // bit-vectors alike.
        res = b(v[0] == v[1]);
        break;
      case Kind::FP_IS_NAN:
        res = b(F(0).fpisnan());
        break;
      case Kind::FP_IS_INF:
        res = b(F(0).fpisinf());
        break;
      case Kind::FP_IS_ZERO:
        res = b(F(0).fpiszero());
        break;
      case Kind::FP_IS_NORMAL:
        res = b(F(0).fpisnormal());
        break;
      case Kind::FP_IS_SUBNORMAL:
        res = b(F(0).fpissubnormal());
        break;
      case Kind::FP_IS_NEG:
        res = b(F(0).fpisneg());
        break;
      case Kind::FP_IS_POS:
        res = b(F(0).fpispos());
        break;
      case Kind::NOT:
        res = b(!v[0].value<bool>());
        break;
      case Kind::AND:
        res = b(v[0].value<bool>() && v[1].value<bool>());
        break;
      case Kind::OR:
        res = b(v[0].value<bool>() || v[1].value<bool>());
        break;
      // The cases above have to cover each kind the generator can produce, including the three
      // bit-vector ones.
      default:
        throw std::logic_error("unexpected kind in eval");
    }
    cache.emplace(n, res);
    return res;
  }

  // Used for generation and also for the values made during evaluation, so it must outlive this
  // object.
  NodeManager &d_nm;
  std::mt19937 d_rng;
  // Indexed by format first and then by constant, three per format.
  std::vector<std::vector<Node>> d_fps;
  std::vector<Node> d_rms;
  std::vector<Node> d_bvs;
};

}  // namespace vexa::test

#endif
