/*
 * Tests rewrite rules by evaluating terms before and after rewriting and comparing the values. The
 * checker flattens input and result into one program, assigns the constants, runs it and compares
 * the two roots, over all assignments when they are few and over biased samples otherwise. The row
 * check builds shapes through a context, applies one rule from a table indexed by kind, then the
 * whole rewriter, and hands both results to the checker. Values of up to 64 bits are computed on
 * machine words, wider ones through BitVector.
 */
#include "rewrite/rewrite_soundness.h"

#include <algorithm>
#include <sstream>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "bv/bitvector.h"
#include "node/kind_info.h"
#include "rewrite/rewrite_rule.h"
#include "rewrite/rules/rewrites.h"

namespace vexa::test {

using node::Kind;

/* --- Environment --------------------------------------------------------- */

RewriteTestEnv::RewriteTestEnv(uint64_t env_level) : d_factory(d_options) {
  // The level must be set before Env is built, so that Env receives options that already hold it.
  d_options.rewrite_level.set(env_level, true);
  d_env = std::make_unique<Env>(d_nm, d_factory, d_options, "");
  // Rewriters are pushed in level order, so the index is the level. They share one Env but take
  // their level from the argument, not from the option.
  for (uint8_t l = 0; l <= 3; ++l) {
    d_rewriters.push_back(
        std::make_unique<Rewriter>(*d_env, l, "l" + std::to_string(l)));
  }
}

/* --- Oracle -------------------------------------------------------------- */

namespace {

// The low w bits set: w = 3 gives 7, and w = 0 gives 0. Widths from 64 up need their own branch,
// because a shift by 64 is undefined.
uint64_t mask(uint64_t w) {
  return w >= 64 ? ~uint64_t{0} : (uint64_t{1} << w) - 1;
}

// Reads the low w bits as two's complement; w must be at least 1. For w = 4 and v = 10 the sign
// bit is set, so the upper bits are filled with ones and the result is -6.
int64_t to_signed(uint64_t v, uint64_t w) {
  if (w < 64 && (v >> (w - 1)) & 1) {
    return static_cast<int64_t>(v | ~mask(w));
  }
  return static_cast<int64_t>(v);
}

// Tells whether an exact result lies in the signed range of w bits, -8 to 7 for w = 4. The 128-bit
// type holds the sum, difference or product of two 64-bit operands without overflow.
bool fits_signed(__int128 v, uint64_t w) {
  __int128 lo = -(static_cast<__int128>(1) << (w - 1));
  __int128 hi = (static_cast<__int128>(1) << (w - 1)) - 1;
  return v >= lo && v <= hi;
}

// Rotates a w-bit value left; a must have no bits above w. Rotating 1001 by 1 at w = 4 gives 0011.
// A zero amount returns early, since the right shift would otherwise be by w, which is undefined
// at 64. An amount of w also reduces to zero, which the right rotations rely on.
uint64_t rotl(uint64_t a, uint64_t k, uint64_t w) {
  k %= w;
  if (k == 0) {
    return a;
  }
  return ((a << k) | (a >> (w - k))) & mask(w);
}

/** Width of a term's sort; 0 for Boolean. */
uint64_t width_of(const Node &n) {
  const Type &t = n.type();
  // Other sorts give 0 as well, so step looks at the type itself before it treats a width of 0 as
  // Boolean.
  return t.is_bv() ? t.bv_size() : 0;
}

/**
 * The terms of a check in one array, children before parents, so that one
 * assignment evaluates in a single pass.
 */
class Program {
 public:
  // Walks the terms in post-order with an explicit stack, so deep terms do not exhaust the call
  // stack. The index is shared by all roots: a subterm found in both input and result gets one
  // number and is evaluated once, and a shared constant gets the same value on both sides.
  explicit Program(const std::vector<Node> &roots) {
    std::unordered_map<Node, uint32_t> index;
    std::vector<std::pair<const Node *, bool>> visit;
    for (const Node &root : roots) {
      visit.emplace_back(&root, false);
      while (!visit.empty()) {
        // Copied rather than bound by reference, because pushing the children may reallocate the
        // stack.
        auto [cur, expanded] = visit.back();
        // A node with several parents can be on the stack more than once; copies met after it was
        // numbered are dropped.
        if (index.count(*cur)) {
          visit.pop_back();
          continue;
        }
        if (!expanded) {
          visit.back().second = true;
          // Pushed in reverse, so the first child is on top and is numbered first.
          for (size_t i = cur->num_children(); i-- > 0;) {
            visit.emplace_back(&(*cur)[i], false);
          }
          continue;
        }
        visit.pop_back();
        uint32_t id = static_cast<uint32_t>(d_nodes.size());
        index.emplace(*cur, id);
        d_nodes.push_back(*cur);
        std::vector<uint32_t> kids;
        for (const Node &c : *cur) {
          // The children were numbered before their parent came up again, so the lookup cannot
          // fail.
          kids.push_back(index.at(c));
        }
        d_kids.push_back(std::move(kids));
        d_widths.push_back(width_of(*cur));
        if (cur->kind() == Kind::CONSTANT) {
          d_consts.push_back(id);
        }
      }
      d_roots.push_back(index.at(root));
    }
    d_small.resize(d_nodes.size());
    d_big.resize(d_nodes.size());
    // Literal values are stored once here. No later step overwrites them, because run skips nodes
    // without children.
    for (size_t i = 0; i < d_nodes.size(); ++i) {
      const Node &n = d_nodes[i];
      if (n.is_value()) {
        if (n.type().is_bool()) {
          d_small[i] = n.value<bool>();
        } else {
          set(i, n.value<BitVector>());
        }
      }
    }
  }

  const std::vector<uint32_t> &consts() const { return d_consts; }
  const Node &node(uint32_t i) const { return d_nodes[i]; }
  uint64_t width(uint32_t i) const { return d_widths[i]; }
  uint32_t root(size_t i) const { return d_roots[i]; }

  void assign(uint32_t i, const BitVector &v) { set(i, v); }
  void assign(uint32_t i, bool v) { d_small[i] = v; }

  /** Evaluates every node; an empty string, or what could not be. */
  std::string run() {
    for (uint32_t i = 0; i < d_nodes.size(); ++i) {
      const Node &n = d_nodes[i];
      // Leaves hold their values already, so each constant must be assigned before the first run.
      if (n.num_children() == 0) {
        continue;
      }
      std::string err = step(i);
      if (!err.empty()) {
        return err;
      }
    }
    return "";
  }

  // Both nodes must have the same sort, as only the width of a is looked at. Booleans are stored
  // as 0 or 1 and compare through the small array.
  bool same(uint32_t a, uint32_t b) const {
    if (d_widths[a] > 64) {
      return d_big[a] == d_big[b];
    }
    return d_small[a] == d_small[b];
  }

  std::string value_str(uint32_t i) const {
    uint64_t w = d_widths[i];
    if (w == 0) {
      return d_small[i] ? "true" : "false";
    }
    return "#b" + get(i).str(2);
  }

 private:
  // Picks the array by the size of the value, while get picks it by the width of the node, so v
  // must have the width of node i.
  void set(uint32_t i, const BitVector &v) {
    if (v.size() > 64) {
      d_big[i] = v;
    } else {
      d_small[i] = v.to_uint64();
    }
  }
  BitVector get(uint32_t i) const {
    uint64_t w = d_widths[i];
    if (w > 64) {
      return d_big[i];
    }
    return BitVector::from_ui(w, d_small[i]);
  }

  // Handles the operators that work alike at any width, then passes the rest to the small or the
  // wide evaluator. Returns an empty string on success.
  std::string step(uint32_t i) {
    const Node &n = d_nodes[i];
    const std::vector<uint32_t> &k = d_kids[i];
    uint64_t w = d_widths[i];
    bool wide = w > 64;
    // The result width alone does not decide: comparing two 65-bit terms gives a Boolean but still
    // needs the wide evaluator.
    for (uint32_t c : k) {
      wide = wide || d_widths[c] > 64;
    }
    switch (n.kind()) {
      case Kind::NOT:
        d_small[i] = !d_small[k[0]];
        return "";
      case Kind::AND:
        d_small[i] = d_small[k[0]] && d_small[k[1]];
        return "";
      case Kind::OR:
        d_small[i] = d_small[k[0]] || d_small[k[1]];
        return "";
      case Kind::IMPLIES:
        d_small[i] = !d_small[k[0]] || d_small[k[1]];
        return "";
      case Kind::XOR:
        d_small[i] = d_small[k[0]] != d_small[k[1]];
        return "";
      case Kind::EQUAL:
        d_small[i] = same(k[0], k[1]);
        return "";
      case Kind::DISTINCT: {
        bool res = true;
        // Compares each pair once, so three children take three comparisons.
        for (size_t a = 0; a < k.size(); ++a) {
          for (size_t b = a + 1; b < k.size(); ++b) {
            res = res && !same(k[a], k[b]);
          }
        }
        d_small[i] = res;
        return "";
      }
      case Kind::ITE: {
        // The chosen branch has the sort of the result, so its value is copied from whichever
        // array holds it.
        uint32_t src = d_small[k[0]] ? k[1] : k[2];
        d_small[i] = d_small[src];
        if (w > 64) {
          d_big[i] = d_big[src];
        }
        return "";
      }
      default:
        break;
    }
    if (!n.type().is_bv() && !n.type().is_bool()) {
      return "no value for sort of " + n.str();
    }
    return wide ? step_wide(i) : step_small(i);
  }

  // Relies on stored operands having no bits above their width and must leave the result the same
  // way. Hence operations that can set higher bits are masked with m, while and, or and xor are
  // not.
  std::string step_small(uint32_t i) {
    const Node &n = d_nodes[i];
    const std::vector<uint32_t> &k = d_kids[i];
    uint64_t w = d_widths[i];
    uint64_t m = mask(w);
    // A predicate has result width 0, so its tests must use the operand width ow and the operand
    // mask om instead of w and m.
    uint64_t ow = k.empty() ? 0 : d_widths[k[0]];
    uint64_t om = mask(ow);
    uint64_t a = d_small[k[0]];
    uint64_t b = k.size() > 1 ? d_small[k[1]] : 0;
    // Boolean operands have no sign bit, and to_signed would compute a shift by -1 for width 0.
    int64_t sa = ow ? to_signed(a, ow) : 0;
    int64_t sb = ow ? to_signed(b, ow) : 0;
    uint64_t &res = d_small[i];
    switch (n.kind()) {
      case Kind::BV_ADD:
        // Unsigned words wrap modulo 2^64, and the mask then reduces modulo 2^w. At w = 4, 3 - 5
        // becomes 14 in the same way.
        res = (a + b) & m;
        break;
      case Kind::BV_SUB:
        res = (a - b) & m;
        break;
      case Kind::BV_MUL:
        res = (a * b) & m;
        break;
      case Kind::BV_NEG:
        res = (~a + 1) & m;
        break;
      case Kind::BV_INC:
        res = (a + 1) & m;
        break;
      case Kind::BV_DEC:
        res = (a - 1) & m;
        break;
      case Kind::BV_NOT:
        res = ~a & m;
        break;
      case Kind::BV_AND:
        res = a & b;
        break;
      case Kind::BV_OR:
        res = a | b;
        break;
      case Kind::BV_XOR:
        res = a ^ b;
        break;
      case Kind::BV_NAND:
        res = ~(a & b) & m;
        break;
      case Kind::BV_NOR:
        res = ~(a | b) & m;
        break;
      case Kind::BV_XNOR:
        res = ~(a ^ b) & m;
        break;
      case Kind::BV_SHL:
        // Shifting by the width or more gives 0; testing it first also avoids an undefined machine
        // shift.
        res = b >= w ? 0 : (a << b) & m;
        break;
      case Kind::BV_SHR:
        res = b >= w ? 0 : a >> b;
        break;
      case Kind::BV_ASHR:
        // Too large a shift leaves copies of the sign bit. Otherwise the signed value is shifted:
        // 1000 by 1 at w = 4 is -8 to -4, stored as 1100.
        res = b >= w ? (sa < 0 ? m : 0) : static_cast<uint64_t>(sa >> b) & m;
        break;
      case Kind::BV_UDIV:
        // As SMT-LIB defines it, dividing by zero gives all ones, and the remainder by zero is the
        // dividend.
        res = b == 0 ? m : a / b;
        break;
      case Kind::BV_UREM:
        res = b == 0 ? a : a % b;
        break;
      case Kind::BV_SDIV:
        if (b == 0) {
          // Signed division by zero follows from the unsigned rule by negation: 1 for a negative
          // dividend, all ones, that is -1, for others.
          res = sa < 0 ? 1 : m;
        } else {
          // Widened to 128 bits because the smallest 64-bit value divided by -1 does not fit in 64
          // bits. The mask then wraps the quotient back to the smallest value.
          res = static_cast<uint64_t>(static_cast<__int128>(sa) / sb) & m;
        }
        break;
      case Kind::BV_SREM:
        res = b == 0
                  ? a
                  : static_cast<uint64_t>(static_cast<__int128>(sa) % sb) & m;
        break;
      case Kind::BV_SMOD:
        if (b == 0) {
          res = a;
        } else {
          __int128 r = static_cast<__int128>(sa) % sb;
          // The C++ remainder takes the sign of the dividend, but this operator takes that of the
          // divisor. For -7 and 3 the remainder is -1; the signs differ, so 3 is added and the
          // result is 2.
          if (r != 0 && ((r < 0) != (sb < 0))) {
            r += sb;
          }
          res = static_cast<uint64_t>(r) & m;
        }
        break;
      case Kind::BV_ULT:
        res = a < b;
        break;
      case Kind::BV_ULE:
        res = a <= b;
        break;
      case Kind::BV_UGT:
        res = a > b;
        break;
      case Kind::BV_UGE:
        res = a >= b;
        break;
      case Kind::BV_SLT:
        res = sa < sb;
        break;
      case Kind::BV_SLE:
        res = sa <= sb;
        break;
      case Kind::BV_SGT:
        res = sa > sb;
        break;
      case Kind::BV_SGE:
        res = sa >= sb;
        break;
      case Kind::BV_COMP:
        res = a == b;
        break;
      case Kind::BV_CONCAT:
        // The left operand has at least one bit and the result at most 64, so the shift stays
        // below 64.
        res = (a << d_widths[k[1]]) | b;
        break;
      case Kind::BV_EXTRACT:
        // Index 1 is the lowest bit taken; the upper bound is implied by the result mask.
        res = (a >> n.index(1)) & m;
        break;
      case Kind::BV_ZERO_EXTEND:
        res = a;
        break;
      case Kind::BV_SIGN_EXTEND:
        res = static_cast<uint64_t>(sa) & m;
        break;
      case Kind::BV_REPEAT:
        res = 0;
        for (uint64_t c = 0; c < n.index(0); ++c) {
          // Appends one copy per round: 10 becomes 1010, then 101010. A 64-bit operand can only be
          // repeated once here, and shifting by its width would be undefined.
          res = ow >= 64 ? a : (res << ow) | a;
        }
        break;
      case Kind::BV_ROL:
        res = rotl(a, b % w, w);
        break;
      case Kind::BV_ROR:
        // A right rotation by k is a left rotation by w - k; for k = 0 this passes w, which rotl
        // reduces to 0.
        res = rotl(a, w - b % w, w);
        break;
      case Kind::BV_ROLI:
        res = rotl(a, n.index(0) % w, w);
        break;
      case Kind::BV_RORI:
        res = rotl(a, w - n.index(0) % w, w);
        break;
      case Kind::BV_REDAND:
        res = a == om;
        break;
      case Kind::BV_REDOR:
        res = a != 0;
        break;
      case Kind::BV_REDXOR:
        res = __builtin_popcountll(a) & 1;
        break;
      case Kind::BV_NEGO:
        // Negation overflows only for the smallest signed value, 1000 at width 4.
        res = a == (uint64_t{1} << (ow - 1));
        break;
      case Kind::BV_UADDO:
        // The 128-bit sum keeps the carry even for 64-bit operands. At width 4, 9 + 8 = 17 exceeds
        // the mask 15.
        res = static_cast<unsigned __int128>(a) + b > om;
        break;
      case Kind::BV_USUBO:
        res = a < b;
        break;
      case Kind::BV_UMULO:
        res = static_cast<unsigned __int128>(a) * b > om;
        break;
      case Kind::BV_SADDO:
        res = !fits_signed(static_cast<__int128>(sa) + sb, ow);
        break;
      case Kind::BV_SSUBO:
        res = !fits_signed(static_cast<__int128>(sa) - sb, ow);
        break;
      case Kind::BV_SMULO:
        res = !fits_signed(static_cast<__int128>(sa) * sb, ow);
        break;
      case Kind::BV_SDIVO:
        // The only quotient out of range is the smallest value divided by -1: at width 4, -8 / -1
        // = 8 is above 7.
        res = a == (uint64_t{1} << (ow - 1)) && b == om;
        break;
      default:
        // An operator not listed ends the run with a message, and the check fails instead of
        // passing unevaluated.
        return "no oracle for " + n.str();
    }
    return "";
  }

  // Computes the same operators through BitVector when the result or an operand exceeds 64 bits.
  // Boolean results are written by the lambda and return at once; bit-vector results leave the
  // switch and are stored by the set call after it.
  std::string step_wide(uint32_t i) {
    const Node &n = d_nodes[i];
    const std::vector<uint32_t> &k = d_kids[i];
    BitVector a = get(k[0]);
    BitVector b = k.size() > 1 ? get(k[1]) : BitVector();
    auto boolean = [&](bool v) {
      d_small[i] = v;
      return std::string();
    };
    BitVector r;
    switch (n.kind()) {
      case Kind::BV_ADD:
        r = a.bvadd(b);
        break;
      case Kind::BV_SUB:
        r = a.bvsub(b);
        break;
      case Kind::BV_MUL:
        r = a.bvmul(b);
        break;
      case Kind::BV_NEG:
        r = a.bvneg();
        break;
      case Kind::BV_INC:
        r = a.bvinc();
        break;
      case Kind::BV_DEC:
        r = a.bvdec();
        break;
      case Kind::BV_NOT:
        r = a.bvnot();
        break;
      case Kind::BV_AND:
        r = a.bvand(b);
        break;
      case Kind::BV_OR:
        r = a.bvor(b);
        break;
      case Kind::BV_XOR:
        r = a.bvxor(b);
        break;
      case Kind::BV_NAND:
        r = a.bvnand(b);
        break;
      case Kind::BV_NOR:
        r = a.bvnor(b);
        break;
      case Kind::BV_XNOR:
        r = a.bvxnor(b);
        break;
      case Kind::BV_SHL:
        r = a.bvshl(b);
        break;
      case Kind::BV_SHR:
        r = a.bvshr(b);
        break;
      case Kind::BV_ASHR:
        r = a.bvashr(b);
        break;
      case Kind::BV_UDIV:
        r = a.bvudiv(b);
        break;
      case Kind::BV_UREM:
        r = a.bvurem(b);
        break;
      case Kind::BV_SDIV:
        r = a.bvsdiv(b);
        break;
      case Kind::BV_SREM:
        r = a.bvsrem(b);
        break;
      case Kind::BV_SMOD:
        r = a.bvsmod(b);
        break;
      case Kind::BV_ULT:
        return boolean(a.compare(b) < 0);
      case Kind::BV_ULE:
        return boolean(a.compare(b) <= 0);
      case Kind::BV_UGT:
        return boolean(a.compare(b) > 0);
      case Kind::BV_UGE:
        return boolean(a.compare(b) >= 0);
      case Kind::BV_SLT:
        return boolean(a.signed_compare(b) < 0);
      case Kind::BV_SLE:
        return boolean(a.signed_compare(b) <= 0);
      case Kind::BV_SGT:
        return boolean(a.signed_compare(b) > 0);
      case Kind::BV_SGE:
        return boolean(a.signed_compare(b) >= 0);
      case Kind::BV_COMP:
        // This result is a bit-vector of width 1, not a Boolean, so it is stored through set like
        // the other vectors.
        r = BitVector::from_ui(1, a == b);
        break;
      case Kind::BV_CONCAT:
        r = a.bvconcat(b);
        break;
      case Kind::BV_EXTRACT:
        r = a.bvextract(n.index(0), n.index(1));
        break;
      case Kind::BV_ZERO_EXTEND:
        r = a.bvzext(n.index(0));
        break;
      case Kind::BV_SIGN_EXTEND:
        r = a.bvsext(n.index(0));
        break;
      case Kind::BV_REPEAT:
        r = a.bvrepeat(n.index(0));
        break;
      case Kind::BV_ROL:
        r = a.bvrol(b);
        break;
      case Kind::BV_ROR:
        r = a.bvror(b);
        break;
      case Kind::BV_ROLI:
        r = a.bvroli(n.index(0));
        break;
      case Kind::BV_RORI:
        r = a.bvrori(n.index(0));
        break;
      case Kind::BV_REDAND:
        r = BitVector::from_ui(1, a.is_ones());
        break;
      case Kind::BV_REDOR:
        r = BitVector::from_ui(1, !a.is_zero());
        break;
      case Kind::BV_REDXOR:
        r = a.bvredxor();
        break;
      case Kind::BV_NEGO:
        return boolean(a.is_min_signed());
      case Kind::BV_UADDO:
        return boolean(a.is_uadd_overflow(b));
      case Kind::BV_USUBO:
        return boolean(a.is_usub_overflow(b));
      case Kind::BV_UMULO:
        return boolean(a.is_umul_overflow(b));
      case Kind::BV_SADDO:
        return boolean(a.is_sadd_overflow(b));
      case Kind::BV_SSUBO:
        return boolean(a.is_ssub_overflow(b));
      case Kind::BV_SMULO:
        return boolean(a.is_smul_overflow(b));
      case Kind::BV_SDIVO:
        return boolean(a.is_sdiv_overflow(b));
      default:
        return "no oracle for " + n.str();
    }
    set(i, r);
    return "";
  }

  // Entry i of the nodes, children, widths and both value arrays belongs to the same node. The
  // constant and root lists hold such indices.
  std::vector<Node> d_nodes;
  std::vector<std::vector<uint32_t>> d_kids;
  std::vector<uint64_t> d_widths;
  std::vector<uint32_t> d_consts;
  std::vector<uint32_t> d_roots;
  std::vector<uint64_t> d_small;
  std::vector<BitVector> d_big;
};

/** A value of width w that is often one of the values rules care about. */
BitVector biased_value(std::mt19937_64 &rng, uint64_t w) {
  // Eight of the twelve draws give a special value; the other four fall through to random bits.
  uint64_t pick = rng() % 12;
  switch (pick) {
    case 0:
      return BitVector::mk_zero(w);
    case 1:
      return BitVector::mk_one(w);
    case 2:
      return BitVector::mk_ones(w);
    case 3:
      return BitVector::mk_min_signed(w);
    case 4:
      return BitVector::mk_max_signed(w);
    case 5:
      // All ones minus one is -2, next to the edge value of case 2.
      return BitVector::mk_ones(w).bvdec();
    case 6:
      return BitVector::mk_min_signed(w).bvinc();
    case 7:
      // For widths up to 7 the number can equal the width, which tests shifts by exactly w: w = 4
      // draws 0 to 4.
      return BitVector::from_ui(w, rng() % std::min<uint64_t>(w + 1, 8), true);
    default:
      break;
  }
  BitVector v = BitVector::mk_zero(w);
  // Drawn bit by bit, so one loop serves any width.
  for (uint64_t i = 0; i < w; ++i) {
    if (rng() & 1) {
      v.set_bit(i, true);
    }
  }
  return v;
}

}  // namespace

/* --- Equivalence --------------------------------------------------------- */

EquivalenceChecker::EquivalenceChecker(uint64_t seed,
                                       uint64_t max_exhaustive_bits,
                                       uint64_t num_samples)
    : d_rng(seed),
      d_max_exhaustive_bits(max_exhaustive_bits),
      d_num_samples(num_samples) {}

::testing::AssertionResult EquivalenceChecker::equivalent(const Node &input,
                                                          const Node &result) {
  // Sorts are compared first, because the value comparison assumes equal widths.
  if (input.type() != result.type()) {
    return ::testing::AssertionFailure()
           << "sort changed\n  input:  " << input << "\n  result: " << result;
  }
  Program prog({input, result});
  std::unordered_set<uint32_t> in_input;
  {
    // The input's own constants are collected separately, as the joint program cannot tell which
    // side a constant came from. The result may drop constants but must not bring in new ones.
    Program only({input});
    std::unordered_set<Node> ic;
    for (uint32_t c : only.consts()) {
      ic.insert(only.node(c));
    }
    for (uint32_t c : prog.consts()) {
      if (!ic.count(prog.node(c))) {
        return ::testing::AssertionFailure()
               << "new constant " << prog.node(c) << "\n  input:  " << input
               << "\n  result: " << result;
      }
    }
  }
  const std::vector<uint32_t> &consts = prog.consts();
  uint64_t bits = 0;
  for (uint32_t c : consts) {
    // A Boolean has width 0 but needs one bit. Two 4-bit constants and a Boolean make 9 bits,
    // hence 512 rounds when exhaustive.
    bits += std::max<uint64_t>(prog.width(c), 1);
  }
  bool exhaustive = bits <= d_max_exhaustive_bits;
  // The shift needs an exhaustive limit below 64. A term without constants has 0 bits and gets a
  // single round.
  uint64_t rounds = exhaustive ? (uint64_t{1} << bits) : d_num_samples;
  for (uint64_t round = 0; round < rounds; ++round) {
    // In exhaustive mode the round number is the assignment, cut into one slice per constant. With
    // two 4-bit constants, round 45 (0010 1101) gives 13 to the first and 2 to the second.
    uint64_t pos = 0;
    for (uint32_t c : consts) {
      uint64_t w = prog.width(c);
      if (w == 0) {
        prog.assign(
            c, exhaustive ? ((round >> pos) & 1) != 0 : (d_rng() & 1) != 0);
        pos += 1;
      } else {
        prog.assign(c, exhaustive
                           ? BitVector::from_ui(w, (round >> pos) & mask(w))
                           : biased_value(d_rng, w));
        pos += w;
      }
    }
    std::string err = prog.run();
    if (!err.empty()) {
      return ::testing::AssertionFailure() << err;
    }
    if (!prog.same(prog.root(0), prog.root(1))) {
      // The first differing assignment is reported in full as a counterexample.
      std::stringstream ss;
      for (uint32_t c : consts) {
        ss << "\n    " << prog.node(c) << " = " << prog.value_str(c);
      }
      return ::testing::AssertionFailure()
             << "not equivalent\n  input:  " << input
             << "\n  result: " << result << "\n  under:" << ss.str()
             << "\n  input gives " << prog.value_str(prog.root(0))
             << ", result gives " << prog.value_str(prog.root(1));
    }
  }
  // Proves equivalence only when the rounds were exhaustive; otherwise no sample told the terms
  // apart.
  return ::testing::AssertionSuccess();
}

/* --- Invariants ---------------------------------------------------------- */

::testing::AssertionResult only_core_operators(const Node &node,
                                               uint8_t level) {
  // Shared subterms are visited once, which keeps the walk linear in the number of distinct nodes.
  std::unordered_set<Node> seen;
  std::vector<const Node *> visit{&node};
  while (!visit.empty()) {
    const Node *cur = visit.back();
    visit.pop_back();
    if (!seen.insert(*cur).second) {
      continue;
    }
    switch (cur->kind()) {
      case Kind::CONSTANT:
      case Kind::VALUE:
      case Kind::VARIABLE:
      case Kind::EQUAL:
      case Kind::AND:
      case Kind::NOT:
      case Kind::BV_ADD:
      case Kind::BV_AND:
      case Kind::BV_ASHR:
      case Kind::BV_CONCAT:
      case Kind::BV_EXTRACT:
      case Kind::BV_MUL:
      case Kind::BV_NOT:
      case Kind::BV_SHL:
      case Kind::BV_SHR:
      case Kind::BV_SLT:
      case Kind::BV_UDIV:
      case Kind::BV_ULT:
      case Kind::BV_UREM:
      case Kind::BV_XOR:
        break;
      case Kind::ITE:
        // Boolean ite may remain at level 0 only; an ite of another sort is accepted at each
        // level.
        if (level > 0 && cur->type().is_bool()) {
          return ::testing::AssertionFailure()
                 << "Boolean ite " << *cur << " in " << node;
        }
        break;
      // Whatever is not listed above is rejected, so a new core operator has to be added to the
      // list.
      default:
        return ::testing::AssertionFailure()
               << node::s_info[cur->kind()].enum_name << " survives in "
               << node;
    }
    for (const Node &c : *cur) {
      visit.push_back(&c);
    }
  }
  return ::testing::AssertionSuccess();
}

/* --- Rule table ---------------------------------------------------------- */

namespace {

// Must match the number of kinds, since the table instantiates a rule for each index below it.
constexpr uint32_t s_num_rule_kinds = 293;

template <uint32_t... I>
constexpr std::array<RuleFunction, sizeof...(I)> make_rule_table(
    std::integer_sequence<uint32_t, I...>) {
  return {{[]() -> RuleFunction {
    constexpr auto k = static_cast<RewriteRuleKind>(I);
    if constexpr (k == RewriteRuleKind::FP_MIN_EVAL ||
                  k == RewriteRuleKind::FP_MAX_EVAL) {
      return nullptr;
    } else {
      return &RewriteRule<k>::_apply;
    }
  }()...}};
}

const std::array<RuleFunction, s_num_rule_kinds> s_rule_table =
    make_rule_table(std::make_integer_sequence<uint32_t, s_num_rule_kinds>());

}  // namespace

// Null for a number past the table and for the two excluded kinds; check_rule_row reports it as a
// failure.
RuleFunction rule_function(RewriteRuleKind kind) {
  uint32_t i = static_cast<uint32_t>(kind);
  return i < s_num_rule_kinds ? s_rule_table[i] : nullptr;
}

// GoogleTest finds this overload by argument lookup and prints the rule name for a row in its
// messages.
void PrintTo(const RuleRow &row, std::ostream *out) {
  *out << row.kind;
}

std::string rule_name(RewriteRuleKind kind) {
  std::stringstream ss;
  ss << kind;
  return ss.str();
}

// GoogleTest needs unique names of letters, digits and underscores, so one instantiation cannot
// hold two rows of the same kind.
std::string rule_row_name(const ::testing::TestParamInfo<RuleRow> &info) {
  return rule_name(info.param.kind);
}

TEST_P(RuleSoundness, EquivalentAtEveryLevel) {
  check_rule_row(GetParam());
}

/* --- Shapes -------------------------------------------------------------- */

ShapeContext::ShapeContext(NodeManager &nm,
                           Rewriter &rewriter,
                           uint64_t width,
                           bool rewritten_children)
    : nm(nm),
      rewriter(rewriter),
      width(width),
      rewritten_children(rewritten_children) {
  Type bv = nm.mk_bv_type(width);
  Type b = nm.mk_bool_type();
  x = nm.mk_const(bv, "x");
  y = nm.mk_const(bv, "y");
  z = nm.mk_const(bv, "z");
  p = nm.mk_const(b, "p");
  q = nm.mk_const(b, "q");
  r = nm.mk_const(b, "r");
}

// Builds the node exactly as given, also when rewritten_children is set. Shapes use it for the top
// node, which the rule under test must see unchanged.
Node ShapeContext::raw(Kind kind,
                       const std::vector<Node> &children,
                       const std::vector<uint64_t> &indices) {
  return nm.mk_node(kind, children, indices);
}

// Builds an inner node. With rewritten_children set it is normalized first, so its kind may differ
// from the one asked for.
Node ShapeContext::operand(Kind kind,
                           const std::vector<Node> &children,
                           const std::vector<uint64_t> &indices) {
  Node n = nm.mk_node(kind, children, indices);
  return rewritten_children ? rewriter.rewrite(n) : n;
}

Node ShapeContext::bv(uint64_t value, uint64_t w) {
  // A width of 0 stands for the context's width. The value is cut to fit, so bv(3) at width 1 is
  // 1.
  w = w ? w : width;
  return nm.mk_value(BitVector::from_ui(w, value & mask(w), true));
}

Node ShapeContext::ones(uint64_t w) {
  return nm.mk_value(BitVector::mk_ones(w ? w : width));
}

Node ShapeContext::min_signed(uint64_t w) {
  return nm.mk_value(BitVector::mk_min_signed(w ? w : width));
}

std::vector<Node> ShapeContext::bv_operands() {
  return {x, y, bv(3), operand(Kind::BV_NOT, {x}),
          operand(Kind::BV_SUB, {y, x})};
}

std::vector<Node> ShapeContext::bool_operands() {
  return {p, q, operand(Kind::NOT, {p}), operand(Kind::BV_ULT, {x, y}),
          operand(Kind::OR, {q, operand(Kind::NOT, {r})})};
}

Node ShapeContext::op(Kind kind, const Node &a, const Node &b) {
  return operand(kind, {a, b});
}

Node ShapeContext::bvnot(const Node &a) {
  return operand(Kind::BV_NOT, {a});
}

Node ShapeContext::bv_neg_core(const Node &a) {
  // Two's complement negation as not a plus 1: for a = 3 at width 4, 12 + 1 = 13, which is -3.
  return op(Kind::BV_ADD, bvnot(a), bv(1));
}

std::vector<Node> ShapeContext::bv_negations(const Node &a) {
  return {operand(Kind::BV_NEG, {a}), bv_neg_core(a),
          op(Kind::BV_ADD, bv(1), bvnot(a))};
}

Node ShapeContext::core_or(const Node &a, const Node &b) {
  // The NOT and the AND are raw, so this shape survives even with rewritten children, whereas
  // bv_core_or goes through operand and may come back simplified.
  return raw(Kind::NOT, {raw(Kind::AND, {inv(a), inv(b)})});
}

Node ShapeContext::bv_core_or(const Node &a, const Node &b) {
  return bvnot(op(Kind::BV_AND, bvnot(a), bvnot(b)));
}

std::vector<Node> ShapeContext::with_swapped(std::vector<Node> shapes) {
  // The size is taken before the loop, so the appended terms are not swapped again.
  size_t n = shapes.size();
  for (size_t i = 0; i < n; ++i) {
    // This reference may dangle once push_back reallocates, so it must not be used after that
    // call.
    const Node &s = shapes[i];
    if (s.num_children() == 2) {
      shapes.push_back(raw(s.kind(), {s[1], s[0]}));
    }
  }
  return shapes;
}

std::vector<Node> ShapeContext::all_pairs(const std::vector<Node> &values,
                                          Kind kind) {
  std::vector<Node> ops = bv_operands();
  ops.insert(ops.end(), values.begin(), values.end());
  std::vector<Node> res;
  // Pairs each operand with each one, itself included and in both orders. The five standard
  // operands and two extra values give 49 terms.
  for (const Node &a : ops) {
    for (const Node &b : ops) {
      res.push_back(raw(kind, {a, b}));
    }
  }
  return res;
}

/* --- Rows ---------------------------------------------------------------- */

const std::vector<uint64_t> &row_widths() {
  // Width 1 makes special values coincide, and 64 and 65 lie on either side of the switch between
  // the two evaluators.
  static const std::vector<uint64_t> widths{1, 2,  3,  4,  5,  6,
                                            8, 16, 33, 64, 65, 128};
  return widths;
}

void check_rule_row(const RuleRow &row) {
  RuleFunction apply = rule_function(row.kind);
  ASSERT_NE(apply, nullptr) << "no rule for " << row.kind;
  std::vector<uint64_t> widths =
      row.over_widths ? row_widths() : std::vector<uint64_t>{2};
  bool fired = false;
  uint64_t num_shapes = 0;
  for (uint64_t w : widths) {
    // A fresh environment per width keeps caches and constants apart.
    RewriteTestEnv env;
    // Seeding with the width makes the samples repeatable from run to run.
    EquivalenceChecker checker(w);
    for (bool rewritten : {false, true}) {
      // Operands are normalized by the level 2 rewriter whichever level is tested below.
      ShapeContext ctx(env.nm(), env.rewriter(2), w, rewritten);
      std::vector<Node> inputs = row.shapes(ctx);
      std::unordered_set<Node> done;
      for (const Node &input : inputs) {
        // Shape lists may repeat a term, for instance when swapping equal operands, and each is
        // tested once.
        if (!done.insert(input).second) {
          continue;
        }
        ++num_shapes;
        // Holds the results already compared with this input. It starts with the input itself, so
        // an unchanged term, or one result reached at several levels, costs no further check.
        std::unordered_set<Node> checked{input};
        for (uint8_t level = 0; level <= 3; ++level) {
          Rewriter &rw = env.rewriter(level);
          SCOPED_TRACE("width " + std::to_string(w) + ", level " +
                       std::to_string(level) +
                       (rewritten ? ", rewritten children" : ", raw children"));
          Node res = apply(rw, input);
          // Over raw children the rule's mk_node calls cache nodes whose
          // children are not rewritten, which a real caller never does.
          rw.clear_cache();
          // One change at some width, shape and level is enough for the row to count as fired.
          fired = fired || res != input;
          if (checked.insert(res).second) {
            EXPECT_TRUE(checker.equivalent(input, res))
                << "rule " << row.kind << " alone";
          }
          const Node &full = rw.rewrite(input);
          // Asked only of the whole rewriter, as a single rule may leave derived operators for
          // others to remove.
          EXPECT_TRUE(only_core_operators(full, level)) << "input " << input;
          if (checked.insert(full).second) {
            EXPECT_TRUE(checker.equivalent(input, full)) << "whole rewriter";
          }
          // The EXPECT checks do not return by themselves, so this stops at the first failing
          // shape and level.
          if (::testing::Test::HasFailure()) {
            return;
          }
        }
      }
    }
  }
  // A row with an empty shape list would otherwise pass without testing anything.
  EXPECT_GT(num_shapes, 0u) << "row builds no term";
  if (row.must_fire) {
    EXPECT_TRUE(fired) << "rule " << row.kind << " changed none of its shapes";
  }
}

}  // namespace vexa::test
