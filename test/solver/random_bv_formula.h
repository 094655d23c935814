/*
 * Grows random formulas by mutual recursion between a Boolean and a bit-vector generator, and
 * computes their truth with a memoised walk over the same terms. Generation draws on state held in
 * the object: the random engine, the pool of constants and the list of excluded kinds, so
 * exclusions have to be set before a formula is requested. Evaluation is static and depends on
 * nothing but the term and the model. The evaluator, the generator and the SMT-LIB text each
 * encode the operators separately, so a kind added to one usually has to be added to the others.
 * When a formula is printed for another solver, the preamble has to come first.
 */
#ifndef VEXA_TEST_SOLVER_RANDOM_BV_FORMULA_H_INCLUDED
#define VEXA_TEST_SOLVER_RANDOM_BV_FORMULA_H_INCLUDED

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "bv/bitvector.h"
#include "node/kind.h"
#include "node/node.h"
#include "node/node_manager.h"

namespace vexa::test {

/**
 * Random quantifier-free bit-vector formulas over a fixed pool of constants
 * (three of each width 1 to 8, three Boolean ones), with every core and
 * derived bit-vector operator, Boolean connectives and nested if-then-else.
 * All terms have widths 1 to 8.
 *
 * `eval` computes the truth of a formula under an assignment of the pool's
 * constants with plain integer arithmetic, independently of the library's
 * own value classes, following SMT-LIB semantics (division by zero
 * included).
 *
 * `smt2_preamble` declares the pool and defines, for every width, the
 * operators that the oracle does not know under the names that the
 * printer uses, so that printed formulas read back with the same meaning.
 */
class RandomBvFormula {
 public:
  // Keeps the evaluator's arithmetic exact: the largest product of two operands is 255 * 255 =
  // 65025, far below the 64-bit limit. Raising it also lengthens the preamble, which defines its
  // operators once per width.
  static constexpr uint64_t s_max_width = 8;
  static constexpr uint64_t s_consts_per_sort = 3;

  /** An assignment of the pool: values masked to their widths, 0 or 1 for
   * Booleans. */
  using Model = std::unordered_map<Node, uint64_t>;

  // The pool is created once, so all formulas from one object share the same symbols and one model
  // can serve several of them.
  RandomBvFormula(NodeManager &nm, uint32_t seed) : d_nm(nm), d_rng(seed) {
    for (uint64_t i = 0; i < s_consts_per_sort; ++i) {
      d_bools.push_back(
          nm.mk_const(nm.mk_bool_type(), "b_" + std::to_string(i)));
    }
    for (uint64_t w = 1; w <= s_max_width; ++w) {
      std::vector<Node> consts;
      for (uint64_t i = 0; i < s_consts_per_sort; ++i) {
        // The name carries width and number, so the first constant of width 3 is v3_0 and no two
        // names in the pool clash.
        consts.push_back(
            nm.mk_const(nm.mk_bv_type(w),
                        "v" + std::to_string(w) + "_" + std::to_string(i)));
      }
      // Widths start at 1 while the vector starts at 0, so the constants of width w are found at
      // index w - 1.
      d_bvs.push_back(consts);
    }
  }

  /** Leaves `kind` out of the formulas made from now on. */
  void exclude(node::Kind kind) { d_excluded.push_back(kind); }

  /**
   * Leaves out the operators that `rewriter` does not eliminate yet although
   * the bit-blaster relies on it (distinct, until its elimination rule is
   * in), so that the formulas stay within what the solver can translate.
   */
  template <class R>
  void exclude_uneliminated(R &rewriter) {
    // Index 3 holds the constants of width 4. Two different symbols are used so that the rewrite
    // cannot be settled by equal operands or known values.
    Node x = d_bvs[3][0], y = d_bvs[3][1];
    Node d = d_nm.mk_node(node::Kind::DISTINCT, {x, y});
    // One two-operand probe over bit-vectors decides for every use of the kind, including the
    // three-operand form and the Boolean connective.
    if (rewriter.rewrite(d).kind() == node::Kind::DISTINCT) {
      exclude(node::Kind::DISTINCT);
    }
  }

  /** All constants of the pool. */
  std::vector<Node> consts() const {
    // Booleans come first, then the bit-vectors by rising width.
    std::vector<Node> res(d_bools);
    for (const auto &c : d_bvs) {
      res.insert(res.end(), c.begin(), c.end());
    }
    return res;
  }

  /** A Boolean formula of at most `depth` operator levels. */
  Node formula(uint32_t depth) { return mk_bool(depth); }

  // Uniform over 0 to n - 1. The argument must be at least 1, because n - 1 would wrap around for
  // 0.
  uint32_t pick(uint32_t n) {
    return std::uniform_int_distribution<uint32_t>(0, n - 1)(d_rng);
  }

  // Shares the engine with the generator, so a draw made by the caller changes the formulas that
  // follow.
  std::mt19937 &rng() { return d_rng; }

  /* --- Evaluation ---------------------------------------------------- */

  static uint64_t mask(uint64_t w) {
    // Shifting a 64-bit value by 64 is undefined in C++, hence the separate case. Otherwise
    // mask(3) is 8 - 1 = 7, and mask(0) is 0.
    return w >= 64 ? ~uint64_t{0} : (uint64_t{1} << w) - 1;
  }
  static bool msb(uint64_t v, uint64_t w) { return (v >> (w - 1)) & 1; }
  // Two's complement reading: a set top bit means 2^w has to be subtracted. At width 4 the pattern
  // 1011 is 11, which gives 11 - 16 = -5. The width must be at least 1 and stay clear of 64.
  static int64_t to_signed(uint64_t v, uint64_t w) {
    return msb(v, w) ? static_cast<int64_t>(v) - (int64_t{1} << w)
                     : static_cast<int64_t>(v);
  }
  // Booleans count as one bit wide, so masks and results are handled the same way for both sorts.
  static uint64_t width(const Node &n) {
    return n.type().is_bool() ? 1 : n.type().bv_size();
  }

  /** The value of `n` under `model`: masked to its width, 0 or 1 for
   * Booleans. */
  static uint64_t eval(const Node &n, const Model &model) {
    // The cache lives for one call because its entries hold for this model only. Within the call
    // it keeps shared subterms from being evaluated again.
    std::unordered_map<Node, uint64_t> cache;
    return eval(n, model, cache);
  }

  /** The model of `consts` (constants of the pool) that the solving context
   * `ctx` holds after a sat answer. */
  template <class Ctx>
  static Model read_model(Ctx &ctx, const std::vector<Node> &consts) {
    Model model;
    for (const Node &c : consts) {
      Node v = ctx.get_value(c);
      EXPECT_TRUE(v.is_value()) << v;
      // The bool converts to 0 or 1, which is the form the evaluator expects for Boolean
      // constants.
      model[c] = c.type().is_bool() ? v.value<bool>()
                                    : v.value<BitVector>().to_uint64();
    }
    return model;
  }

  /** Declarations of the pool and definitions of the non-standard
   * operators, for every width. */
  std::string smt2_preamble() const {
    std::stringstream ss;
    for (const Node &b : d_bools) {
      ss << "(declare-const " << b << " Bool)\n";
    }
    for (const auto &cs : d_bvs) {
      for (const Node &c : cs) {
        ss << "(declare-const " << c << " (_ BitVec " << c.type().bv_size()
           << "))\n";
      }
    }
    // Each name is defined once per width with different argument sorts, so the reader of this
    // text has to resolve overloaded functions by their arguments.
    for (uint64_t w = 1; w <= s_max_width; ++w) {
      std::string s = "(_ BitVec " + std::to_string(w) + ")";
      std::string w1 = std::to_string(w);
      std::string top = std::to_string(w - 1);
      // For width 4 the literals are min = #b1000, ones = #b1111 and one = #b0001, while top is
      // the index 3 of the sign bit.
      std::string min = bin(uint64_t{1} << (w - 1), w);
      std::string ones = bin(mask(w), w);
      std::string one = bin(1, w);
      // The bodies passed to fun2 and fun1 must call their parameters x and y, since those names
      // are fixed in the emitted header.
      auto fun2 = [&](const std::string &name, const std::string &ret,
                      const std::string &body) {
        ss << "(define-fun " << name << " ((x " << s << ") (y " << s << ")) "
           << ret << " " << body << ")\n";
      };
      auto fun1 = [&](const std::string &name, const std::string &ret,
                      const std::string &body) {
        ss << "(define-fun " << name << " ((x " << s << ")) " << ret << " "
           << body << ")\n";
      };
      fun1("bvnego", "Bool", "(= x " + min + ")");
      fun1("bvinc", s, "(bvadd x " + one + ")");
      fun1("bvdec", s, "(bvsub x " + one + ")");
      // Starts with bit 0 and wraps one more bvxor around it per bit, so width 3 gives the parity
      // of bits 0, 1 and 2. Width 1 keeps the bare extract.
      std::string redxor = "((_ extract 0 0) x)";
      for (uint64_t i = 1; i < w; ++i) {
        redxor = "(bvxor " + redxor + " ((_ extract " + std::to_string(i) +
                 " " + std::to_string(i) + ") x))";
      }
      fun1("bvredxor", "(_ BitVec 1)", redxor);
      // One extra zero bit holds the carry. At width 4, 9 + 8 = 17 is 10001, and the set bit 4
      // signals the overflow.
      fun2("bvuaddo", "Bool",
           "(= ((_ extract " + w1 + " " + w1 +
               ") (bvadd ((_ zero_extend 1) x) ((_ zero_extend 1) "
               "y))) #b1)");
      // With one extra sign bit the sum is exact, and it fits the width only if its two top bits
      // agree. At width 4, 7 + 1 is 01000: bit 4 is 0 and bit 3 is 1, so it overflows.
      fun2("bvsaddo", "Bool",
           "(let ((s (bvadd ((_ sign_extend 1) x) ((_ sign_extend 1) y)))) "
           "(not (= ((_ extract " +
               w1 + " " + w1 + ") s) ((_ extract " + top + " " + top +
               ") s))))");
      // An unsigned subtraction borrows exactly when the first operand is the smaller one.
      fun2("bvusubo", "Bool", "(bvult x y)");
      fun2("bvssubo", "Bool",
           "(let ((s (bvsub ((_ sign_extend 1) x) ((_ sign_extend 1) y)))) "
           "(not (= ((_ extract " +
               w1 + " " + w1 + ") s) ((_ extract " + top + " " + top +
               ") s))))");
      // The product is formed in 2w bits and overflows when its upper half is not zero. At width
      // 4, 5 * 4 = 20 is 00010100, whose upper half is 0001.
      fun2("bvumulo", "Bool",
           "(not (= ((_ extract " + std::to_string(2 * w - 1) + " " + w1 +
               ") (bvmul ((_ zero_extend " + w1 + ") x) ((_ zero_extend " + w1 +
               ") y))) " + bin(0, w) + "))");
      // The exact double-width product fits if sign-extending its lower half gives it back. At
      // width 4, 4 * 2 is 00001000, but the lower half 1000 extends to 11111000, so it overflows.
      fun2("bvsmulo", "Bool",
           "(let ((p (bvmul ((_ sign_extend " + w1 + ") x) ((_ sign_extend " +
               w1 + ") y)))) (not (= p ((_ sign_extend " + w1 +
               ") ((_ extract " + top + " 0) p)))))");
      // The smallest value divided by -1 is the one quotient out of range: at width 4, -8 / -1
      // would be 8.
      fun2("bvsdivo", "Bool", "(and (= x " + min + ") (= y " + ones + "))");
      // Rotation by the amount modulo the width (w fits in w bits).
      std::string rol = "x", ror = "x";
      // The chain is built from the inside out, with one test per amount from w - 1 down to 1.
      // Amount 0 has no test and reaches the innermost x. At width 1 the loop does not run, so
      // both bodies are plain x.
      for (uint64_t k = w - 1; k >= 1; --k) {
        std::string ks = std::to_string(k);
        std::string cond = "(= (bvurem y " + bin(w, w) + ") " + bin(k, w) + ")";
        rol = "(ite " + cond + " ((_ rotate_left " + ks + ") x) " + rol + ")";
        ror = "(ite " + cond + " ((_ rotate_right " + ks + ") x) " + ror + ")";
      }
      fun2("bvrol", s, rol);
      fun2("bvror", s, ror);
    }
    return ss.str();
  }

 private:
  // Writes exactly w digits, highest bit first, because the literal's length fixes its sort:
  // bin(5, 4) is #b0101.
  static std::string bin(uint64_t v, uint64_t w) {
    std::string s = "#b";
    // The index is unsigned, so it is tested before the decrement; a condition such as i >= 0
    // would never end the loop.
    for (uint64_t i = w; i-- > 0;) {
      s += ((v >> i) & 1) ? '1' : '0';
    }
    return s;
  }

  static uint64_t eval(const Node &n,
                       const Model &model,
                       std::unordered_map<Node, uint64_t> &cache) {
    auto it = cache.find(n);
    if (it != cache.end()) {
      return it->second;
    }
    uint64_t res = eval_node(n, model, cache);
    // Stored only after the recursion has returned, since the recursive calls insert into the same
    // map.
    cache.emplace(n, res);
    return res;
  }

  // Division by zero gives all ones, and the remainder by zero gives the dividend. The signed
  // operators below inherit both rules by working on magnitudes.
  static uint64_t udiv(uint64_t a, uint64_t b, uint64_t w) {
    return b == 0 ? mask(w) : a / b;
  }
  static uint64_t urem(uint64_t a, uint64_t b) { return b == 0 ? a : a % b; }
  // Zero stays zero, and the smallest value maps to itself: at width 4, neg(8) is 8.
  static uint64_t neg(uint64_t a, uint64_t w) { return (~a + 1) & mask(w); }

  // Every result must be masked to its width and Booleans must be 0 or 1. Comparisons and right
  // shifts use their operands as they are and would go wrong with stray high bits.
  static uint64_t eval_node(const Node &n,
                            const Model &model,
                            std::unordered_map<Node, uint64_t> &cache) {
    using node::Kind;
    if (n.is_const()) {
      // Throws std::out_of_range if the model has no entry for the constant.
      return model.at(n);
    }
    if (n.is_value()) {
      if (n.type().is_bool()) {
        return n.value<bool>() ? 1 : 0;
      }
      return n.value<BitVector>().to_uint64();
    }
    std::vector<uint64_t> c;
    // All operands are evaluated first, including the if-then-else branch that is not taken. This
    // is harmless because each operator here has a value for every operand.
    for (const Node &child : n) {
      c.push_back(eval(child, model, cache));
    }
    // w is the width of the result and cw that of the first operand. Predicates, reductions and
    // overflow tests give one bit, so they must use cw and cm.
    uint64_t w = width(n);
    uint64_t cw = n.num_children() > 0 ? width(n[0]) : 0;
    uint64_t m = mask(w);
    uint64_t cm = mask(cw);
    switch (n.kind()) {
      case Kind::NOT:
        return c[0] ^ 1;
      case Kind::AND:
        return c[0] & c[1];
      case Kind::OR:
        return c[0] | c[1];
      case Kind::XOR:
        return c[0] ^ c[1];
      case Kind::IMPLIES:
        return (c[0] ^ 1) | c[1];
      case Kind::ITE:
        return c[0] ? c[1] : c[2];
      case Kind::EQUAL:
        return c[0] == c[1];
      case Kind::DISTINCT:
        // All pairs are compared, since distinct over three terms requires more than neighbours to
        // differ.
        for (size_t i = 0; i < c.size(); ++i) {
          for (size_t j = i + 1; j < c.size(); ++j) {
            if (c[i] == c[j]) {
              return 0;
            }
          }
        }
        return 1;
      case Kind::BV_NOT:
        return ~c[0] & m;
      case Kind::BV_NEG:
        return neg(c[0], w);
      case Kind::BV_INC:
        return (c[0] + 1) & m;
      case Kind::BV_DEC:
        // Unsigned arithmetic wraps modulo 2^64, and masking then gives the result modulo 2^w: 0 -
        // 1 at width 4 becomes 15.
        return (c[0] - 1) & m;
      case Kind::BV_ADD:
        return (c[0] + c[1]) & m;
      case Kind::BV_SUB:
        return (c[0] - c[1]) & m;
      case Kind::BV_MUL:
        return (c[0] * c[1]) & m;
      case Kind::BV_AND:
        return c[0] & c[1];
      case Kind::BV_OR:
        return c[0] | c[1];
      case Kind::BV_XOR:
        return c[0] ^ c[1];
      case Kind::BV_NAND:
        return ~(c[0] & c[1]) & m;
      case Kind::BV_NOR:
        return ~(c[0] | c[1]) & m;
      case Kind::BV_XNOR:
        return ~(c[0] ^ c[1]) & m;
      case Kind::BV_COMP:
        return c[0] == c[1];
      case Kind::BV_SHL:
        // An amount of w or more shifts everything out. The test also protects the C++ shift, as
        // an 8-bit amount can reach 255 and shifts of 64 or more are undefined.
        return c[1] >= w ? 0 : (c[0] << c[1]) & m;
      case Kind::BV_SHR:
        return c[1] >= w ? 0 : c[0] >> c[1];
      // For a negative value the complement is shifted and complemented back, which fills with
      // ones. At width 4, 1010 shifted by 1 goes through 0101 and 0010 to 1101.
      case Kind::BV_ASHR: {
        if (msb(c[0], w)) {
          return c[1] >= w ? m : ~((~c[0] & m) >> c[1]) & m;
        }
        return c[1] >= w ? 0 : c[0] >> c[1];
      }
      case Kind::BV_UDIV:
        return udiv(c[0], c[1], w);
      case Kind::BV_UREM:
        return urem(c[0], c[1]);
      // Divides the magnitudes and negates when the signs differ, so it rounds towards zero: at
      // width 4, -7 / 2 gives 3 and then -3. A zero divisor gives -1 for a dividend of zero or
      // more and 1 for a negative one.
      case Kind::BV_SDIV: {
        bool ns = msb(c[0], w), nt = msb(c[1], w);
        uint64_t as = ns ? neg(c[0], w) : c[0];
        uint64_t at = nt ? neg(c[1], w) : c[1];
        uint64_t q = udiv(as, at, w);
        return ns != nt ? neg(q, w) : q;
      }
      // The remainder takes the sign of the dividend: -7 by 2 gives -1. With a zero divisor the
      // magnitude is negated back, which returns the dividend itself.
      case Kind::BV_SREM: {
        bool ns = msb(c[0], w), nt = msb(c[1], w);
        uint64_t as = ns ? neg(c[0], w) : c[0];
        uint64_t at = nt ? neg(c[1], w) : c[1];
        uint64_t r = urem(as, at);
        return ns ? neg(r, w) : r;
      }
      // The result takes the sign of the divisor: -7 by 2 gives -1 + 2 = 1, and 7 by -2 gives 1 -
      // 2 = -1.
      case Kind::BV_SMOD: {
        bool ns = msb(c[0], w), nt = msb(c[1], w);
        uint64_t as = ns ? neg(c[0], w) : c[0];
        uint64_t at = nt ? neg(c[1], w) : c[1];
        uint64_t u = urem(as, at);
        // A zero remainder must leave here, or adding the divisor below would turn -4 by 2 into 2
        // instead of 0.
        if (u == 0 || (!ns && !nt)) {
          return u;
        }
        if (ns && !nt) {
          return (neg(u, w) + c[1]) & m;
        }
        if (!ns && nt) {
          return (u + c[1]) & m;
        }
        return neg(u, w);
      }
      case Kind::BV_ULT:
        return c[0] < c[1];
      case Kind::BV_ULE:
        return c[0] <= c[1];
      case Kind::BV_UGT:
        return c[0] > c[1];
      case Kind::BV_UGE:
        return c[0] >= c[1];
      case Kind::BV_SLT:
        return to_signed(c[0], cw) < to_signed(c[1], cw);
      case Kind::BV_SLE:
        return to_signed(c[0], cw) <= to_signed(c[1], cw);
      case Kind::BV_SGT:
        return to_signed(c[0], cw) > to_signed(c[1], cw);
      case Kind::BV_SGE:
        return to_signed(c[0], cw) >= to_signed(c[1], cw);
      case Kind::BV_CONCAT:
        // The first operand supplies the high bits, so it moves up by the width of the second.
        return (c[0] << width(n[1])) | c[1];
      case Kind::BV_EXTRACT:
        // Index 0 is the high bit and index 1 the low one, both inclusive. Bits 5 to 3 of 00101100
        // are 101: 44 >> 3 is 5, and the mask is 7.
        return (c[0] >> n.index(1)) & mask(n.index(0) - n.index(1) + 1);
      case Kind::BV_ZERO_EXTEND:
        return c[0];
      case Kind::BV_SIGN_EXTEND:
        // m & ~cm covers just the added bits. Extending 10 from width 2 to 4 sets 1100 and gives
        // 1110.
        return msb(c[0], cw) ? (c[0] | (m & ~cm)) : c[0];
      case Kind::BV_REPEAT: {
        uint64_t r = 0;
        for (uint64_t i = 0; i < n.index(0); ++i) {
          r = (r << cw) | c[0];
        }
        return r;
      }
      // Immediate rotations carry the amount as an index, the others as a second operand. Both are
      // reduced modulo the width, so rotating 1001 left by 5 at width 4 acts as a rotation by 1
      // and gives 0011.
      case Kind::BV_ROLI:
      case Kind::BV_RORI:
      case Kind::BV_ROL:
      case Kind::BV_ROR: {
        bool left = n.kind() == Kind::BV_ROLI || n.kind() == Kind::BV_ROL;
        uint64_t k = n.num_indices() > 0 ? n.index(0) : c[1];
        k %= w;
        if (k == 0) {
          return c[0];
        }
        return left ? ((c[0] << k) | (c[0] >> (w - k))) & m
                    : ((c[0] >> k) | (c[0] << (w - k))) & m;
      }
      case Kind::BV_REDAND:
        return c[0] == cm;
      case Kind::BV_REDOR:
        return c[0] != 0;
      case Kind::BV_REDXOR:
        return __builtin_popcountll(c[0]) & 1;
      case Kind::BV_NEGO:
        return c[0] == (uint64_t{1} << (cw - 1));
      case Kind::BV_UADDO:
        // The 64-bit sum is exact, so it can be compared with the largest operand value: at width
        // 4, 9 + 8 = 17 exceeds 15.
        return c[0] + c[1] > cm;
      case Kind::BV_USUBO:
        return c[0] < c[1];
      case Kind::BV_UMULO:
        return c[0] * c[1] > cm;
      // The signed result is computed exactly in 64 bits and then checked against the range of the
      // operand width, which is -8 to 7 at width 4.
      case Kind::BV_SADDO:
      case Kind::BV_SSUBO:
      case Kind::BV_SMULO: {
        int64_t a = to_signed(c[0], cw), b = to_signed(c[1], cw);
        int64_t r = n.kind() == Kind::BV_SADDO   ? a + b
                    : n.kind() == Kind::BV_SSUBO ? a - b
                                                 : a * b;
        int64_t lo = -(int64_t{1} << (cw - 1)),
                hi = (int64_t{1} << (cw - 1)) - 1;
        return r < lo || r > hi;
      }
      case Kind::BV_SDIVO:
        return c[0] == (uint64_t{1} << (cw - 1)) && c[1] == cm;
      // Any kind the generator learns to produce needs its own case above, or evaluation ends
      // here.
      default:
        throw std::logic_error("random formula: unexpected kind");
    }
  }

  /* --- Generation ---------------------------------------------------- */

  Node value(uint64_t w) {
    // The uniform draw survives in two cases out of six; the other four replace it by 0, 1, all
    // ones or the smallest signed value.
    uint64_t v = std::uniform_int_distribution<uint64_t>(0, mask(w))(d_rng);
    // Small and extreme values make for interesting divisions and shifts.
    switch (pick(6)) {
      case 0:
        v = 0;
        break;
      case 1:
        v = 1;
        break;
      case 2:
        v = mask(w);
        break;
      case 3:
        v = uint64_t{1} << (w - 1);
        break;
      default:
        break;
    }
    return d_nm.mk_value(BitVector::from_ui(w, v));
  }

  Node mk(node::Kind k,
          const std::vector<Node> &children,
          const std::vector<uint64_t> &indices = {}) {
    return d_nm.mk_node(k, children, indices);
  }

  bool excluded(node::Kind k) const {
    for (node::Kind e : d_excluded) {
      if (e == k) {
        return true;
      }
    }
    return false;
  }

  // Returns a term of exactly width w, which must lie between 1 and s_max_width because it also
  // selects the pool entry.
  Node mk_bv(uint64_t w, uint32_t depth) {
    using node::Kind;
    // Depth 0 always ends in a leaf, which bounds the recursion. Above that, one call in eight
    // stops early, so the depth varies between branches.
    if (depth == 0 || pick(8) == 0) {
      if (pick(5) == 0) {
        return value(w);
      }
      return d_bvs[w - 1][pick(s_consts_per_sort)];
    }
    // From here on depth is the budget of the operands, one level less than that of this term.
    --depth;
    // Each of these takes two operands of width w and returns width w, so any of them can be
    // chosen without adjusting widths.
    static const Kind binary[] = {
        Kind::BV_ADD,  Kind::BV_SUB,  Kind::BV_MUL,  Kind::BV_AND,
        Kind::BV_OR,   Kind::BV_XOR,  Kind::BV_NAND, Kind::BV_NOR,
        Kind::BV_XNOR, Kind::BV_SHL,  Kind::BV_SHR,  Kind::BV_ASHR,
        Kind::BV_UDIV, Kind::BV_UREM, Kind::BV_SDIV, Kind::BV_SREM,
        Kind::BV_SMOD, Kind::BV_ROL,  Kind::BV_ROR};
    static const Kind unary[] = {Kind::BV_NOT, Kind::BV_NEG, Kind::BV_INC,
                                 Kind::BV_DEC};
    switch (pick(12)) {
      case 0:
      case 1:
      case 2: {
        Kind k = binary[pick(sizeof(binary) / sizeof(binary[0]))];
        // A braced list is evaluated from left to right, which fixes the order in which the
        // operands draw from the engine.
        return mk(k, {mk_bv(w, depth), mk_bv(w, depth)});
      }
      case 3: {
        Kind k = unary[pick(sizeof(unary) / sizeof(unary[0]))];
        return mk(k, {mk_bv(w, depth)});
      }
      case 4:
        return mk(Kind::ITE,
                  {mk_bool(depth), mk_bv(w, depth), mk_bv(w, depth)});
      case 5: {
        // A single bit cannot be split into two non-empty parts, so width 1 takes the top bit of a
        // 2-bit term instead.
        if (w == 1) {
          return mk(Kind::BV_EXTRACT, {mk_bv(2, depth)}, {1, 1});
        }
        uint64_t hi = 1 + pick(static_cast<uint32_t>(w - 1));
        return mk(Kind::BV_CONCAT, {mk_bv(hi, depth), mk_bv(w - hi, depth)});
      }
      case 6: {
        // The source has width w to 8 and lo is at most from - w, so the slice stays inside it.
        // For w = 3 and from = 6, lo is at most 3 and the high index at most 5.
        uint64_t from = w + pick(static_cast<uint32_t>(s_max_width - w + 1));
        uint64_t lo = pick(static_cast<uint32_t>(from - w + 1));
        return mk(Kind::BV_EXTRACT, {mk_bv(from, depth)}, {lo + w - 1, lo});
      }
      case 7: {
        // The source may already have width w, which gives an extension by 0.
        uint64_t from = 1 + pick(static_cast<uint32_t>(w));
        return mk(pick(2) ? Kind::BV_ZERO_EXTEND : Kind::BV_SIGN_EXTEND,
                  {mk_bv(from, depth)}, {w - from});
      }
      // Only divisors of w can be repeated to fill it exactly: for width 6 they are 1, 2, 3 and 6,
      // repeated 6, 3, 2 and 1 times.
      case 8: {
        std::vector<uint64_t> divisors;
        for (uint64_t d = 1; d <= w; ++d) {
          if (w % d == 0) {
            divisors.push_back(d);
          }
        }
        uint64_t d = divisors[pick(static_cast<uint32_t>(divisors.size()))];
        return mk(Kind::BV_REPEAT, {mk_bv(d, depth)}, {w / d});
      }
      case 9:
        // Amounts run from 0 to 2w inclusive, so full turns and the reduction modulo the width are
        // covered too.
        return mk(pick(2) ? Kind::BV_ROLI : Kind::BV_RORI, {mk_bv(w, depth)},
                  {pick(static_cast<uint32_t>(2 * w + 1))});
      case 10: {
        // Wider terms get a value as right operand, which yields constant divisors and shift
        // amounts. Width 1 is used for the reductions and bvcomp, whose results are a single bit
        // whatever the operand width.
        if (w != 1) {
          return mk(binary[pick(sizeof(binary) / sizeof(binary[0]))],
                    {mk_bv(w, depth), value(w)});
        }
        uint64_t from = 1 + pick(static_cast<uint32_t>(s_max_width));
        static const Kind reds[] = {Kind::BV_REDAND, Kind::BV_REDOR,
                                    Kind::BV_REDXOR};
        if (pick(2)) {
          return mk(reds[pick(3)], {mk_bv(from, depth)});
        }
        return mk(Kind::BV_COMP, {mk_bv(from, depth), mk_bv(from, depth)});
      }
      default:
        return d_bvs[w - 1][pick(s_consts_per_sort)];
    }
  }

  Node mk_bool(uint32_t depth) {
    using node::Kind;
    // Works as in mk_bv, but stops early in one call out of ten, and one leaf in eight is true or
    // false.
    if (depth == 0 || pick(10) == 0) {
      if (pick(8) == 0) {
        return d_nm.mk_value(pick(2) == 0);
      }
      return d_bools[pick(s_consts_per_sort)];
    }
    --depth;
    static const Kind preds[] = {Kind::EQUAL,    Kind::DISTINCT, Kind::BV_ULT,
                                 Kind::BV_ULE,   Kind::BV_UGT,   Kind::BV_UGE,
                                 Kind::BV_SLT,   Kind::BV_SLE,   Kind::BV_SGT,
                                 Kind::BV_SGE,   Kind::BV_UADDO, Kind::BV_SADDO,
                                 Kind::BV_UMULO, Kind::BV_SMULO, Kind::BV_USUBO,
                                 Kind::BV_SSUBO, Kind::BV_SDIVO};
    static const Kind conns[] = {Kind::AND,     Kind::OR,    Kind::XOR,
                                 Kind::IMPLIES, Kind::EQUAL, Kind::DISTINCT};
    // Drawn before the case is known, even for connectives that do not use it. Moving this draw
    // would change the formulas a seed produces.
    uint64_t w = 1 + pick(static_cast<uint32_t>(s_max_width));
    switch (pick(9)) {
      case 0:
      case 1:
      case 2:
      case 3: {
        Kind k = preds[pick(sizeof(preds) / sizeof(preds[0]))];
        // Equality steps in for an excluded kind because it accepts the same two operands.
        if (excluded(k)) {
          k = Kind::EQUAL;
        }
        // Half of the distinct terms get a third operand. At width 1 such a term is always false,
        // as three values cannot differ in one bit.
        if (k == Kind::DISTINCT && pick(2)) {
          return mk(k, {mk_bv(w, depth), mk_bv(w, depth), mk_bv(w, depth)});
        }
        return mk(k, {mk_bv(w, depth), mk_bv(w, depth)});
      }
      case 4:
        return mk(Kind::BV_NEGO, {mk_bv(w, depth)});
      case 5:
      case 6: {
        Kind k = conns[pick(sizeof(conns) / sizeof(conns[0]))];
        if (excluded(k)) {
          k = Kind::EQUAL;
        }
        return mk(k, {mk_bool(depth), mk_bool(depth)});
      }
      case 7:
        return mk(Kind::NOT, {mk_bool(depth)});
      default:
        return mk(Kind::ITE, {mk_bool(depth), mk_bool(depth), mk_bool(depth)});
    }
  }

  // Held by reference, so the node manager must outlive this object.
  NodeManager &d_nm;
  std::mt19937 d_rng;
  std::vector<node::Kind> d_excluded;
  std::vector<Node> d_bools;
  /** Constants by width, from width 1. */
  std::vector<std::vector<Node>> d_bvs;
};

}  // namespace vexa::test

#endif
