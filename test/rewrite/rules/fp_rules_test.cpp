/*
 * Checks floating-point rewrite rules by comparing the values of terms before and after rewriting.
 * Each row pairs a rule with a function that builds input terms; the row runner applies the rule
 * alone and then the whole rewriter at levels 0 to 3, and passes changed terms to an evaluator.
 * The evaluator lists both terms children first, assigns values to their constants and compares
 * the two results round by round. It leans on FloatingPoint and BitVector for the arithmetic, so a
 * separate test compares folded values with the answers of z3. The remaining tests pin down the
 * exact terms that the rewriter returns at given levels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "bv/bitvector.h"
#include "fp/floating_point.h"
#include "fp/rounding_mode.h"
#include "node/kind_info.h"
#include "rewrite/rewrite_soundness.h"
#include "rewrite/rule_test.h"
#include "solver/z3_oracle.h"

namespace vexa::test {

namespace {

using node::Kind;
using RK = RewriteRuleKind;

// The five rounding modes of SMT-LIB. rms() puts the constant r before them, which makes six
// entries, a count that rounded() relies on when it picks a mode with i % 6.
const RoundingMode s_rms[] = {RoundingMode::RNA, RoundingMode::RNE,
                              RoundingMode::RTN, RoundingMode::RTP,
                              RoundingMode::RTZ};

/* --- An evaluator over floating-point values ----------------------------- */

// Values of Boolean, bit-vector, rounding-mode and floating-point terms.
// Equality is identity of values: NaN is NaN, +0 and -0 differ.
using Val = std::variant<bool, BitVector, RoundingMode, FloatingPoint>;

// Prints a value for failure messages: Booleans as words, bit-vectors in binary with the SMT-LIB
// prefix, the other two alternatives through their stream operators.
std::string val_str(const Val &v) {
  std::stringstream ss;
  std::visit(
      [&ss](const auto &x) {
        using T = std::decay_t<decltype(x)>;
        // The branch has to be chosen at compile time: the visitor is instantiated for each
        // alternative, and x.str(2) would otherwise have to compile for bool as well.
        if constexpr (std::is_same_v<T, bool>) {
          ss << (x ? "true" : "false");
        } else if constexpr (std::is_same_v<T, BitVector>) {
          ss << "#b" << x.str(2);
        } else {
          ss << x;
        }
      },
      v);
  return ss.str();
}

/** The terms of a check, children before parents. */
class FpProgram {
 public:
  // Orders the nodes by a depth-first walk with an explicit stack. The first visit to a node marks
  // it expanded and pushes its children; the second, once those are done, gives it the next index.
  // A child's index is therefore smaller than its parent's, and one pass in index order can
  // evaluate the roots. A subterm shared between roots gets a single slot.
  explicit FpProgram(const std::vector<Node> &roots) {
    std::vector<std::pair<Node, bool>> visit;
    for (const Node &root : roots) {
      visit.emplace_back(root, false);
      while (!visit.empty()) {
        // A copy, because the emplace_back below can reallocate the stack and pop_back destroys
        // the entry.
        auto [cur, expanded] = visit.back();
        // A node can be on the stack more than once. For (fp.add r x x) the second x is found here
        // and dropped without a new slot.
        if (d_index.count(cur)) {
          visit.pop_back();
          continue;
        }
        if (!expanded) {
          visit.back().second = true;
          // Pushed from last to first, so the first child is finished first: (fp.add r x y) gives
          // the order r, x, y and then the sum.
          for (size_t i = cur.num_children(); i-- > 0;) {
            visit.emplace_back(cur[i], false);
          }
          continue;
        }
        visit.pop_back();
        d_index.emplace(cur, d_nodes.size());
        d_nodes.push_back(cur);
        if (cur.is_const()) {
          d_consts.push_back(cur);
        }
      }
    }
    // Sized once and not resized later, so the pointers and the reference that step() takes into
    // the vector stay valid. Each slot starts as the variant's first alternative, the bool false.
    d_vals.resize(d_nodes.size());
    for (size_t i = 0; i < d_nodes.size(); ++i) {
      // Values are stored once. run() writes only nodes that have children, so repeated runs need
      // nothing but new constants.
      if (d_nodes[i].is_value()) {
        d_vals[i] = value_of(d_nodes[i]);
      }
    }
  }

  // Listed in the order of the walk; fp_equivalent matches this list by position with its list of
  // domains.
  const std::vector<Node> &consts() const { return d_consts; }
  // The alternative in v must fit the sort of c, or std::get in step() throws when the constant is
  // read. A node outside the program makes at() throw.
  void assign(const Node &c, const Val &v) { d_vals[d_index.at(c)] = v; }
  // For a compound node the result is meaningful only after a run() that returned an empty string,
  // and the next run() overwrites it.
  const Val &value(const Node &n) const { return d_vals[d_index.at(n)]; }

  /** Evaluates every node; an empty string, or what could not be. */
  std::string run() {
    // In index order the operands of a step are already computed. Leaves are skipped and keep what
    // the constructor or assign() stored.
    for (size_t i = 0; i < d_nodes.size(); ++i) {
      if (d_nodes[i].num_children() > 0) {
        std::string err = step(i);
        if (!err.empty()) {
          return err;
        }
      }
    }
    return "";
  }

 private:
  // Wraps the node's value in the alternative that matches its sort. A sort other than the first
  // three is read as floating-point.
  static Val value_of(const Node &n) {
    const Type &t = n.type();
    if (t.is_bool()) {
      return n.value<bool>();
    }
    if (t.is_bv()) {
      return n.value<BitVector>();
    }
    if (t.is_rm()) {
      return n.value<RoundingMode>();
    }
    return n.value<FloatingPoint>();
  }

  // Computes node i from the stored results of its children. An operator without a case yields an
  // error text, so the check fails instead of comparing whatever the slot held before.
  std::string step(size_t i) {
    const Node &n = d_nodes[i];
    // Pointers instead of copies. Writing to res cannot disturb them, because i is larger than the
    // index of each child and so names another slot.
    std::vector<const Val *> k;
    for (const Node &c : n) {
      k.push_back(&d_vals[d_index.at(c)]);
    }
    // Typed access to operand j; a wrong sort raises std::bad_variant_access. Where an operator
    // takes a rounding mode, the mode is operand 0 and the other operands start at 1.
    auto b = [&](size_t j) { return std::get<bool>(*k[j]); };
    auto bv = [&](size_t j) -> const BitVector & {
      return std::get<BitVector>(*k[j]);
    };
    auto rm = [&](size_t j) { return std::get<RoundingMode>(*k[j]); };
    auto fp = [&](size_t j) -> const FloatingPoint & {
      return std::get<FloatingPoint>(*k[j]);
    };
    Val &res = d_vals[i];
    switch (n.kind()) {
      case Kind::NOT:
        res = !b(0);
        break;
      case Kind::AND:
        res = b(0) && b(1);
        break;
      case Kind::OR:
        res = b(0) || b(1);
        break;
      case Kind::IMPLIES:
        res = !b(0) || b(1);
        break;
      case Kind::XOR:
        res = b(0) != b(1);
        break;
      case Kind::EQUAL:
        // Compares the variants themselves, so two NaNs are equal and the two zeros are not.
        // FP_EQUAL below goes through fpeq() instead, because fp.eq answers both cases the other
        // way round.
        res = *k[0] == *k[1];
        break;
      case Kind::DISTINCT: {
        // Stays true only while no two operands are equal. Three operands are compared as the
        // pairs 0-1, 0-2 and 1-2.
        bool d = true;
        for (size_t a = 0; a < k.size(); ++a) {
          for (size_t c = a + 1; c < k.size(); ++c) {
            d = d && !(*k[a] == *k[c]);
          }
        }
        res = d;
        break;
      }
      case Kind::ITE:
        res = b(0) ? *k[1] : *k[2];
        break;

      case Kind::BV_ADD:
        res = bv(0).bvadd(bv(1));
        break;
      case Kind::BV_AND:
        res = bv(0).bvand(bv(1));
        break;
      case Kind::BV_OR:
        res = bv(0).bvor(bv(1));
        break;
      case Kind::BV_XOR:
        res = bv(0).bvxor(bv(1));
        break;
      case Kind::BV_NOT:
        res = bv(0).bvnot();
        break;
      case Kind::BV_NEG:
        res = bv(0).bvneg();
        break;
      case Kind::BV_MUL:
        res = bv(0).bvmul(bv(1));
        break;
      case Kind::BV_SHL:
        res = bv(0).bvshl(bv(1));
        break;
      case Kind::BV_SHR:
        res = bv(0).bvshr(bv(1));
        break;
      case Kind::BV_ASHR:
        res = bv(0).bvashr(bv(1));
        break;
      case Kind::BV_UDIV:
        res = bv(0).bvudiv(bv(1));
        break;
      case Kind::BV_UREM:
        res = bv(0).bvurem(bv(1));
        break;
      case Kind::BV_ULT:
        res = bv(0).compare(bv(1)) < 0;
        break;
      case Kind::BV_SLT:
        res = bv(0).signed_compare(bv(1)) < 0;
        break;
      case Kind::BV_CONCAT:
        res = bv(0).bvconcat(bv(1));
        break;
      case Kind::BV_EXTRACT:
        res = bv(0).bvextract(n.index(0), n.index(1));
        break;

      case Kind::FP_ABS:
        res = fp(0).fpabs();
        break;
      case Kind::FP_NEG:
        res = fp(0).fpneg();
        break;
      case Kind::FP_ADD:
        res = fp(1).fpadd(rm(0), fp(2));
        break;
      // IEEE subtraction is addition of the negated subtrahend.
      case Kind::FP_SUB:
        res = fp(1).fpadd(rm(0), fp(2).fpneg());
        break;
      case Kind::FP_MUL:
        res = fp(1).fpmul(rm(0), fp(2));
        break;
      case Kind::FP_DIV:
        res = fp(1).fpdiv(rm(0), fp(2));
        break;
      case Kind::FP_FMA:
        res = fp(1).fpfma(rm(0), fp(2), fp(3));
        break;
      case Kind::FP_SQRT:
        res = fp(1).fpsqrt(rm(0));
        break;
      case Kind::FP_RTI:
        res = fp(1).fprti(rm(0));
        break;
      case Kind::FP_REM:
        res = fp(0).fprem(fp(1));
        break;
      case Kind::FP_MIN:
        res = fp(0).fpmin(fp(1));
        break;
      case Kind::FP_MAX:
        res = fp(0).fpmax(fp(1));
        break;
      case Kind::FP_EQUAL:
        res = fp(0).fpeq(fp(1));
        break;
      case Kind::FP_LEQ:
        res = fp(0).fple(fp(1));
        break;
      case Kind::FP_LT:
        res = fp(0).fplt(fp(1));
        break;
      case Kind::FP_GEQ:
        res = fp(0).fpge(fp(1));
        break;
      case Kind::FP_GT:
        res = fp(0).fpgt(fp(1));
        break;
      case Kind::FP_IS_INF:
        res = fp(0).fpisinf();
        break;
      case Kind::FP_IS_NAN:
        res = fp(0).fpisnan();
        break;
      case Kind::FP_IS_NEG:
        res = fp(0).fpisneg();
        break;
      case Kind::FP_IS_POS:
        res = fp(0).fpispos();
        break;
      case Kind::FP_IS_NORMAL:
        res = fp(0).fpisnormal();
        break;
      case Kind::FP_IS_SUBNORMAL:
        res = fp(0).fpissubnormal();
        break;
      case Kind::FP_IS_ZERO:
        res = fp(0).fpiszero();
        break;
      case Kind::FP_FP:
        res = FloatingPoint::fpfp(bv(0), bv(1), bv(2));
        break;
      case Kind::FP_TO_FP_FROM_BV:
        // The indices of a conversion node are the exponent and significand sizes of the target
        // format.
        res = FloatingPoint(n.index(0), n.index(1), bv(0));
        break;
      case Kind::FP_TO_FP_FROM_FP:
        res = FloatingPoint(n.index(0), n.index(1), rm(0), fp(1));
        break;
      case Kind::FP_TO_FP_FROM_SBV:
        // The last argument asks for a signed reading: the 1-bit pattern 1 becomes -1 here and 1
        // in the unsigned case below.
        res = FloatingPoint(n.index(0), n.index(1), rm(0), bv(1), true);
        break;
      case Kind::FP_TO_FP_FROM_UBV:
        res = FloatingPoint(n.index(0), n.index(1), rm(0), bv(1), false);
        break;
      default:
        return std::string("no oracle for ") + node::s_info[n.kind()].enum_name;
    }
    return "";
  }

  // Maps a node to its position in d_nodes and d_vals, which are parallel.
  std::unordered_map<Node, size_t> d_index;
  std::vector<Node> d_nodes;
  std::vector<Node> d_consts;
  std::vector<Val> d_vals;
};

// Reads bits as an IEEE pattern: the sign, e exponent bits, then s - 1 fraction bits, as s counts
// the hidden bit. In the format (5, 11) the pattern 0x3c00 is 1.
FloatingPoint fp_bits(uint64_t e, uint64_t s, uint64_t bits) {
  return FloatingPoint(e, s, BitVector::from_ui(e + s, bits));
}

/** Values of a format that rounding and classification care about. */
std::vector<FloatingPoint> special_values(uint64_t e, uint64_t s) {
  // The list has twenty entries: five magnitudes with both signs, two infinities, a NaN and seven
  // rounded decimals. The shifts on uint64_t need e + s to be at most 64.
  uint64_t w = e + s;
  uint64_t sign = uint64_t{1} << (w - 1);
  // Exponent field 1 with an empty fraction. For (5, 11) this is 0x400, and the largest subnormal
  // is the pattern just below it, 0x3ff.
  uint64_t min_normal = uint64_t{1} << (s - 1);
  uint64_t max_subnormal = min_normal - 1;
  // The exponent field 2^e - 1 is reserved for infinities and NaN, so the largest finite value has
  // the field 2^e - 2 and a full fraction. For (5, 11) that is (30 << 10) | 0x3ff = 0x7bff, for
  // (3, 5) it is (6 << 4) | 0xf = 0x6f.
  uint64_t max_normal = (((uint64_t{1} << e) - 2) << (s - 1)) | max_subnormal;
  std::vector<FloatingPoint> res;
  for (uint64_t bits :
       {uint64_t{0}, uint64_t{1}, max_subnormal, min_normal, max_normal}) {
    res.push_back(fp_bits(e, s, bits));
    res.push_back(fp_bits(e, s, bits | sign));
  }
  res.push_back(FloatingPoint::fpinf(e, s, false));
  res.push_back(FloatingPoint::fpinf(e, s, true));
  res.push_back(FloatingPoint::fpnan(e, s));
  // In both test formats these decimals are exact except -0.1, which enters as its nearest
  // neighbour.
  for (const char *r : {"1", "-1", "0.5", "1.5", "-2.5", "3", "-0.1"}) {
    res.push_back(FloatingPoint::from_real(e, s, RoundingMode::RNE, r));
  }
  return res;
}

/** What a constant ranges over. */
std::vector<Val> domain(const Type &t, std::mt19937_64 &rng) {
  // Booleans, rounding modes and sorts of up to 8 bits are listed in full. Wider sorts get
  // boundary values and random ones drawn from rng, so the same generator state gives the same
  // domain. A Float16 constant gets 20 + 24 = 44 values, a 33-bit vector 7 + 17 = 24.
  std::vector<Val> res;
  if (t.is_bool()) {
    return {false, true};
  }
  if (t.is_rm()) {
    for (RoundingMode rm : s_rms) {
      res.push_back(rm);
    }
    return res;
  }
  if (t.is_bv()) {
    uint64_t w = t.bv_size();
    if (w <= 8) {
      for (uint64_t v = 0; v < (uint64_t{1} << w); ++v) {
        res.push_back(BitVector::from_ui(w, v));
      }
      return res;
    }
    // Values at the signed and unsigned limits and next to them. The 2 fits because widths up to 8
    // have already returned.
    for (const BitVector &v :
         {BitVector::mk_zero(w), BitVector::mk_one(w), BitVector::mk_ones(w),
          BitVector::mk_min_signed(w), BitVector::mk_max_signed(w),
          BitVector::from_ui(w, 2), BitVector::mk_ones(w).bvdec()}) {
      res.push_back(v);
    }
    for (int i = 0; i < 17; ++i) {
      BitVector v = BitVector::mk_zero(w);
      for (uint64_t j = 0; j < w; ++j) {
        // Filled bit by bit, since from_ui takes a uint64_t and could not fill a vector of more
        // than 64 bits.
        v.set_bit(j, rng() & 1);
      }
      res.push_back(v);
    }
    return res;
  }
  uint64_t e = t.fp_exp_size();
  uint64_t s = t.fp_sig_size();
  if (e + s <= 8) {
    // Every value of the format, each NaN pattern once.
    for (uint64_t v = 0; v < (uint64_t{1} << (e + s)); ++v) {
      res.push_back(fp_bits(e, s, v));
    }
    return res;
  }
  for (const FloatingPoint &f : special_values(e, s)) {
    res.push_back(f);
  }
  for (int i = 0; i < 24; ++i) {
    // The mask keeps the low e + s bits, and its shift needs e + s to be below 64. About one
    // Float16 pattern in 32 has the exponent field of infinities and NaN.
    res.push_back(fp_bits(e, s, rng() & ((uint64_t{1} << (e + s)) - 1)));
  }
  return res;
}

/**
 * Whether `input` and `result` have the same sort, `result` uses no new
 * constant and both agree under every assignment (or, when the product of
 * the domains is large, under sampled ones).
 */
::testing::AssertionResult fp_equivalent(const Node &input,
                                         const Node &result,
                                         uint64_t seed) {
  // Comes first, so that a changed sort is reported as such and not as a mismatch of values.
  if (input.type() != result.type()) {
    return ::testing::AssertionFailure()
           << "sort changed\n  input:  " << input << "\n  result: " << result;
  }
  // Holds both terms, so that a subterm they share is evaluated once and both read the same
  // constants.
  FpProgram prog({input, result});
  {
    // Built from the input alone to learn which constants the result may use. The result may drop
    // some, as when x < x becomes false.
    FpProgram only({input});
    std::unordered_set<Node> in(only.consts().begin(), only.consts().end());
    for (const Node &c : prog.consts()) {
      if (!in.count(c)) {
        return ::testing::AssertionFailure()
               << "new constant " << c << "\n  input:  " << input
               << "\n  result: " << result;
      }
    }
  }
  // Supplies the random domain entries first and the sampled picks later, so a failure can be
  // repeated from the seed.
  std::mt19937_64 rng(seed);
  std::vector<std::vector<Val>> doms;
  uint64_t product = 1;
  for (const Node &c : prog.consts()) {
    doms.push_back(domain(c.type(), rng));
    // The cap prevents overflow, as the product is at most 2^20 before each multiplication. Two
    // constants of the 8-bit format give 256 * 256 = 65536, two of Float16 give 44 * 44 = 1936.
    product = std::min<uint64_t>(product * doms.back().size(), 1u << 20);
  }
  // Exhaustive means over the domains, which for wide sorts are samples themselves. An 8-bit x
  // with a rounding mode takes 256 * 5 = 1280 rounds, while an 8-bit x and y exceed 4096 and get
  // 512 sampled rounds. Without constants the product is 1, so the terms are still compared once.
  bool exhaustive = product <= 4096;
  uint64_t rounds = exhaustive ? product : 512;
  for (uint64_t round = 0; round < rounds; ++round) {
    // In the exhaustive case the round number is read as mixed-radix digits, one for each
    // constant. With domains of 5 and 256 values, round 7 picks entry 7 % 5 = 2 and then entry 7 /
    // 5 = 1, so each combination comes up exactly once.
    uint64_t rest = round;
    for (size_t i = 0; i < doms.size(); ++i) {
      size_t pick;
      if (exhaustive) {
        pick = rest % doms[i].size();
        rest /= doms[i].size();
      } else {
        pick = rng() % doms[i].size();
      }
      prog.assign(prog.consts()[i], doms[i][pick]);
    }
    std::string err = prog.run();
    if (!err.empty()) {
      return ::testing::AssertionFailure() << err << " in " << result;
    }
    // This is identity of values: returning -0 where the input gives +0 counts as a failure,
    // although fp.eq would accept it.
    if (!(prog.value(input) == prog.value(result))) {
      std::stringstream ss;
      for (const Node &c : prog.consts()) {
        ss << "\n    " << c << " = " << val_str(prog.value(c));
      }
      return ::testing::AssertionFailure()
             << "not equivalent\n  input:  " << input
             << "\n  result: " << result << "\n  under:" << ss.str()
             << "\n  input gives " << val_str(prog.value(input))
             << ", result gives " << val_str(prog.value(result));
    }
  }
  return ::testing::AssertionSuccess();
}

/**
 * Whether `node` holds only operators that remain after rewriting: the
 * core Boolean and bit-vector ones, and the floating-point ones other than
 * fp.eq, fp, fp.geq, fp.gt and fp.sub. From level 1 on no ite is Boolean.
 */
::testing::AssertionResult only_remaining_operators(const Node &node,
                                                    uint8_t level) {
  // Terms share subterms, and without this set a node would be visited again through each of its
  // parents.
  std::unordered_set<Node> seen;
  std::vector<Node> visit{node};
  while (!visit.empty()) {
    Node cur = visit.back();
    visit.pop_back();
    if (!seen.insert(cur).second) {
      continue;
    }
    Kind k = cur.kind();
    // Kinds are accepted by name, so one missing from the list is rejected. The evaluator knows
    // more operators, such as or, xor and implies, because it also runs on inputs and on the
    // results of a single rule, where nothing has been eliminated yet.
    bool ok = false;
    switch (k) {
      case Kind::CONSTANT:
      case Kind::VALUE:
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
      case Kind::FP_ABS:
      case Kind::FP_ADD:
      case Kind::FP_DIV:
      case Kind::FP_FMA:
      case Kind::FP_IS_INF:
      case Kind::FP_IS_NAN:
      case Kind::FP_IS_NEG:
      case Kind::FP_IS_NORMAL:
      case Kind::FP_IS_POS:
      case Kind::FP_IS_SUBNORMAL:
      case Kind::FP_IS_ZERO:
      case Kind::FP_LEQ:
      case Kind::FP_LT:
      case Kind::FP_MAX:
      case Kind::FP_MIN:
      case Kind::FP_MUL:
      case Kind::FP_NEG:
      case Kind::FP_REM:
      case Kind::FP_RTI:
      case Kind::FP_SQRT:
      case Kind::FP_TO_FP_FROM_BV:
      case Kind::FP_TO_FP_FROM_FP:
      case Kind::FP_TO_FP_FROM_SBV:
      case Kind::FP_TO_FP_FROM_UBV:
        ok = true;
        break;
      case Kind::ITE:
        ok = level == 0 || !cur.type().is_bool();
        break;
      default:
        break;
    }
    if (!ok) {
      return ::testing::AssertionFailure()
             << node::s_info[k].enum_name << " survives in " << node;
    }
    for (const Node &c : cur) {
      visit.push_back(c);
    }
  }
  return ::testing::AssertionSuccess();
}

/* --- Shapes -------------------------------------------------------------- */

/** What a row builds its terms from, for one format and one child mode. */
class FpShapes {
 public:
  // Keeps references to the node manager and the rewriter, so the test environment they come from
  // must outlive this object.
  FpShapes(NodeManager &nm,
           Rewriter &rewriter,
           uint64_t e,
           uint64_t s,
           bool rewritten)
      : nm(nm), rewriter(rewriter), e(e), s(s), rewritten(rewritten) {
    Type t = nm.mk_fp_type(e, s);
    x = nm.mk_const(t, "x");
    y = nm.mk_const(t, "y");
    z = nm.mk_const(t, "z");
    r = nm.mk_const(nm.mk_rm_type(), "r");
  }

  NodeManager &nm;
  /** The level-2 rewriter that prepares rewritten children. */
  Rewriter &rewriter;
  uint64_t e, s;
  // Consulted by operand() only; raw() ignores it.
  bool rewritten;
  /** Floating-point constants of the format and a rounding-mode constant. */
  Node x, y, z, r;

  // Meant for the outermost operator, which the rule under test has to see before any rewriting.
  Node raw(Kind kind,
           const std::vector<Node> &children,
           const std::vector<uint64_t> &indices = {}) {
    return nm.mk_node(kind, children, indices);
  }
  /** A compound operand: raw, or rewritten when the mode says so. */
  Node operand(Kind kind,
               const std::vector<Node> &children,
               const std::vector<uint64_t> &indices = {}) {
    // Rewriting can return another kind than the one asked for, for example x for a double
    // negation, so a shape built on it may no longer match the rule. The raw mode keeps the
    // literal pattern.
    Node n = nm.mk_node(kind, children, indices);
    return rewritten ? rewriter.rewrite(n) : n;
  }
  Node val(const FloatingPoint &f) { return nm.mk_value(f); }
  Node real(const char *r) {
    return val(FloatingPoint::from_real(e, s, RoundingMode::RNE, r));
  }
  Node zero(bool neg) { return val(FloatingPoint::fpzero(e, s, neg)); }
  Node inf(bool neg) { return val(FloatingPoint::fpinf(e, s, neg)); }
  Node nan() { return val(FloatingPoint::fpnan(e, s)); }
  Node bv_const(uint64_t w, const char *name) {
    return nm.mk_const(nm.mk_bv_type(w), name);
  }

  /** The rounding-mode constant and every rounding-mode value. */
  std::vector<Node> rms() {
    // Terms over the constant r check that a rule copes with an unknown mode; those over the mode
    // values can be evaluated.
    std::vector<Node> res{r};
    for (RoundingMode m : s_rms) {
      res.push_back(nm.mk_value(m));
    }
    return res;
  }
  /** Value nodes of the format, the special ones included. */
  std::vector<Node> values() {
    // The pattern 1 at the end is the smallest positive subnormal.
    return {zero(false),  zero(true),
            inf(false),   inf(true),
            nan(),        real("1"),
            real("-1.5"), real("3"),
            real("0.1"),  val(fp_bits(e, s, 1))};
  }
  /** Constants, values and compound terms of the format. */
  std::vector<Node> operands() {
    // pairs() refers to these entries by position: 2 is 1, 3 is -0, 4 is NaN, 5 is -x, 6 is |y|
    // and 7 is x + y. Inserting an entry anywhere but at the end silently changes those pairs.
    return {x,
            y,
            real("1"),
            zero(true),
            nan(),
            operand(Kind::FP_NEG, {x}),
            operand(Kind::FP_ABS, {y}),
            operand(Kind::FP_ADD, {r, x, y})};
  }
  /** Operand pairs: both orders, a repeated operand and compound ones. */
  std::vector<std::pair<Node, Node>> pairs() {
    std::vector<Node> ops = operands();
    // The pairs {x, x}, NaN with NaN and sum with sum reach rules that need equal operands. The
    // zeros of opposite sign are the contrary case: different values that fp.eq calls equal.
    return {{x, y},           {y, x},           {x, x},
            {x, ops[2]},      {ops[2], x},      {ops[3], zero(false)},
            {ops[4], ops[4]}, {ops[5], y},      {y, ops[6]},
            {ops[7], ops[7]}, {ops[5], ops[6]}, {x, ops[4]}};
  }
};

/** One row of the floating-point rule table. */
struct FpRow {
  // Selects the function to run and, through rule_name(), the name of the test.
  RK kind;
  // Called once for each format and child mode with a new FpShapes, so the terms have to be built
  // from that argument.
  std::function<std::vector<Node>(FpShapes &)> shapes;
};

// Found by gtest through argument-dependent lookup when it prints the parameter; without it gtest
// would fall back to dumping the bytes of the struct.
void PrintTo(const FpRow &row, std::ostream *out) {
  *out << row.kind;
}

/** The formats of the rows: Float16 and a tiny one of 8 bits. */
const std::pair<uint64_t, uint64_t> s_formats[] = {{5, 11}, {3, 5}};

/**
 * Runs one row: the rule alone and the whole rewriter at every level, in
 * both formats, on shapes with raw and with rewritten children. The rule
 * must change at least one shape.
 */
void check_fp_row(const FpRow &row) {
  RuleFunction apply = rule_function(row.kind);
  ASSERT_NE(apply, nullptr);
  bool fired = false;
  // Counts up with each comparison, so the samples differ between comparisons while a repeated run
  // of the row sees the same ones.
  uint64_t seed = 0;
  for (auto [e, s] : s_formats) {
    RewriteTestEnv env;
    // Inputs already run in this format. Terms over values alone come out equal in both child
    // modes, and some helpers list a term twice.
    std::unordered_set<Node> done;
    for (bool rewritten : {false, true}) {
      FpShapes ctx(env.nm(), env.rewriter(2), e, s, rewritten);
      for (const Node &input : row.shapes(ctx)) {
        if (!done.insert(input).second) {
          continue;
        }
        // Starts with the input, so an unchanged term is not evaluated, and a result that comes
        // back at a later level is compared only once.
        std::unordered_set<Node> checked{input};
        for (uint8_t level = 0; level <= 3; ++level) {
          Rewriter &rw = env.rewriter(level);
          SCOPED_TRACE("format (" + std::to_string(e) + ", " +
                       std::to_string(s) + "), level " + std::to_string(level) +
                       (rewritten ? ", rewritten children" : ", raw children"));
          // Calls the rule directly, also at levels where rewrite() may not use it.
          Node res = apply(rw, input);
          // Over raw children the rule's mk_node calls cache nodes whose
          // children are not rewritten, which a real caller never does.
          rw.clear_cache();
          // One change at one level is enough for the row. Without this record, shapes that miss
          // the rule's pattern would let the row pass without testing anything.
          fired = fired || res != input;
          if (checked.insert(res).second) {
            EXPECT_TRUE(fp_equivalent(input, res, ++seed))
                << "rule " << row.kind << " alone";
          }
          Node full = rw.rewrite(input);
          EXPECT_TRUE(only_remaining_operators(full, level))
              << "input " << input;
          if (checked.insert(full).second) {
            EXPECT_TRUE(fp_equivalent(input, full, ++seed)) << "whole rewriter";
          }
          // Ends the row at the first failing input, as one wrong rule could otherwise report
          // hundreds of terms.
          if (::testing::Test::HasFailure()) {
            return;
          }
        }
      }
    }
  }
  EXPECT_TRUE(fired) << "rule " << row.kind << " changed none of its shapes";
}

/* --- Rows ---------------------------------------------------------------- */

/** Unary floating-point operators over operands and values. */
FpRow unary(RK rule, Kind kind) {
  // The values give evaluation rules something to fold, the operands are mostly terms that they
  // must leave alone. The lambda copies kind because it runs after this function has returned.
  return {rule, [kind](FpShapes &c) {
            std::vector<Node> res;
            for (const Node &a : c.operands()) {
              res.push_back(c.raw(kind, {a}));
            }
            for (const Node &v : c.values()) {
              res.push_back(c.raw(kind, {v}));
            }
            return res;
          }};
}

/** Binary operators without a rounding mode, over pairs and values. */
FpRow binary(RK rule, Kind kind) {
  // Twelve pairs and a full square of ten values make 112 terms. The square brings in both operand
  // orders, equal operands, NaN on either side and zeros of opposite sign.
  return {rule, [kind](FpShapes &c) {
            std::vector<Node> res;
            for (auto &[a, b] : c.pairs()) {
              res.push_back(c.raw(kind, {a, b}));
            }
            for (const Node &a : c.values()) {
              for (const Node &b : c.values()) {
                res.push_back(c.raw(kind, {a, b}));
              }
            }
            return res;
          }};
}

/** Operators with a rounding mode and `n` floating-point operands. */
FpRow rounded(RK rule, Kind kind, size_t n) {
  return {rule, [kind, n](FpShapes &c) {
            std::vector<Node> res;
            // One floating-point operand gives 6 * 10 + 8 = 68 terms; two or three give 6 * 10 *
            // 10 + 8 = 608.
            std::vector<Node> vals = c.values();
            std::vector<Node> ops = c.operands();
            for (const Node &m : c.rms()) {
              // Over values: every value in the first place, and a few
              // partners in the others.
              for (size_t i = 0; i < vals.size(); ++i) {
                for (size_t j = 0; j < (n > 1 ? vals.size() : 1); ++j) {
                  std::vector<Node> kids{m, vals[i]};
                  if (n > 1) {
                    kids.push_back(vals[j]);
                  }
                  if (n > 2) {
                    // Picks a third operand without a third loop. As 3 and 10 share no factor, the
                    // ten values of j reach each value once for a fixed i. For i = 2 and j = 3 the
                    // index is 12 % 10 = 2.
                    kids.push_back(vals[(i + 3 * j + 1) % vals.size()]);
                  }
                  res.push_back(c.raw(kind, kids));
                }
              }
            }
            // Over operands that are not all values.
            for (size_t i = 0; i < ops.size(); ++i) {
              // Entry 0 is the constant r, entries 1 to 5 are the modes. For i = 7 and n = 3 this
              // picks RNA with ops[7], ops[0] and ops[1], that is x + y, x and y.
              std::vector<Node> kids{c.rms()[i % 6], ops[i]};
              for (size_t j = 1; j < n; ++j) {
                kids.push_back(ops[(i + j) % ops.size()]);
              }
              res.push_back(c.raw(kind, kids));
            }
            return res;
          }};
}

/** A floating-point operand that is an absolute value or a negation. */
FpRow unary_of_sign(RK rule, Kind kind) {
  return {rule, [kind](FpShapes &c) {
            // Each operand appears under an absolute value, under a negation and bare. Since -x
            // and |y| are among the operands, double negations and nested absolute values arise
            // too.
            std::vector<Node> res;
            for (const Node &a : c.operands()) {
              for (Kind inner : {Kind::FP_ABS, Kind::FP_NEG}) {
                res.push_back(c.raw(kind, {c.operand(inner, {a})}));
              }
              res.push_back(c.raw(kind, {a}));
            }
            return res;
          }};
}

/** Conversions from bit-vectors of several widths, rounding ones with a
 * rounding mode. */
FpRow from_bv(RK rule, Kind kind, bool with_rm) {
  return {
      rule, [kind, with_rm](FpShapes &c) {
        std::vector<Node> res;
        // The target format. Without a rounding mode the bits are reinterpreted, so the vector
        // must be e + s wide; with one, an integer of any width is converted.
        std::vector<uint64_t> idx{c.e, c.s};
        if (!with_rm) {
          Node b = c.bv_const(c.e + c.s, "b");
          res.push_back(c.raw(kind, {b}, idx));
          res.push_back(c.raw(kind, {c.operand(Kind::BV_NOT, {b})}, idx));
          // In Float16 0x3c00 is 1, 0x7c01 a NaN and 0xfc00 negative infinity; in the 8-bit format
          // 0x7f and 0xff are NaN patterns of either sign.
          for (uint64_t v : {0, 1, 3, 0x7f, 0xff, 0x3c00, 0x7c01, 0xfc00}) {
            res.push_back(c.raw(
                kind, {c.nm.mk_value(BitVector::from_ui(c.e + c.s, v, true))},
                idx));
          }
          return res;
        }
        // Width 1 is needed by the elimination of 1-bit signed conversions. Widths 12 and 33
        // exceed the 11-bit significand of Float16, so some integers have to be rounded, and large
        // 33-bit ones lie beyond its largest finite value, 65504.
        for (uint64_t w : {1, 2, 4, 7, 12, 33}) {
          Node b = c.bv_const(w, "b");
          for (const Node &m : c.rms()) {
            res.push_back(c.raw(kind, {m, b}, idx));
            for (const BitVector &v :
                 {BitVector::mk_zero(w), BitVector::mk_one(w),
                  BitVector::mk_ones(w), BitVector::mk_min_signed(w),
                  BitVector::mk_max_signed(w)}) {
              res.push_back(c.raw(kind, {m, c.nm.mk_value(v)}, idx));
            }
          }
          res.push_back(c.raw(kind, {c.r, c.operand(Kind::BV_NOT, {b})}, idx));
        }
        return res;
      }};
}

/** Conversions into formats narrower, equal and wider. */
FpRow from_fp(RK rule) {
  return {rule, [](FpShapes &c) {
            std::vector<Node> res;
            // The third format trades range for precision at the same width, the last one does the
            // reverse with only 3 significand bits. From Float16 the targets are (5, 11), (2, 3),
            // (4, 12), (8, 24) and (6, 3).
            std::vector<std::vector<uint64_t>> formats{
                {c.e, c.s}, {2, 3}, {c.e - 1, c.s + 1}, {8, 24}, {c.e + 1, 3}};
            for (const auto &idx : formats) {
              for (const Node &m : c.rms()) {
                for (const Node &v : c.values()) {
                  res.push_back(c.raw(Kind::FP_TO_FP_FROM_FP, {m, v}, idx));
                }
                res.push_back(c.raw(Kind::FP_TO_FP_FROM_FP, {m, c.x}, idx));
              }
            }
            return res;
          }};
}

// Rows hold functions and no terms, as the node manager exists only later, inside check_fp_row().
// gtest requires distinct test names and takes them from the rule here, so a rule can have only
// one row.
const FpRow s_rows[] = {
    // Evaluation.
    unary(RK::FP_ABS_EVAL, Kind::FP_ABS),
    rounded(RK::FP_ADD_EVAL, Kind::FP_ADD, 2),
    rounded(RK::FP_DIV_EVAL, Kind::FP_DIV, 2),
    rounded(RK::FP_FMA_EVAL, Kind::FP_FMA, 3),
    unary(RK::FP_IS_INF_EVAL, Kind::FP_IS_INF),
    unary(RK::FP_IS_NAN_EVAL, Kind::FP_IS_NAN),
    unary(RK::FP_IS_NEG_EVAL, Kind::FP_IS_NEG),
    unary(RK::FP_IS_NORM_EVAL, Kind::FP_IS_NORMAL),
    unary(RK::FP_IS_POS_EVAL, Kind::FP_IS_POS),
    unary(RK::FP_IS_SUBNORM_EVAL, Kind::FP_IS_SUBNORMAL),
    unary(RK::FP_IS_ZERO_EVAL, Kind::FP_IS_ZERO),
    binary(RK::FP_LEQ_EVAL, Kind::FP_LEQ),
    binary(RK::FP_LT_EVAL, Kind::FP_LT),
    rounded(RK::FP_MUL_EVAL, Kind::FP_MUL, 2),
    unary(RK::FP_NEG_EVAL, Kind::FP_NEG),
    binary(RK::FP_REM_EVAL, Kind::FP_REM),
    rounded(RK::FP_RTI_EVAL, Kind::FP_RTI, 1),
    rounded(RK::FP_SQRT_EVAL, Kind::FP_SQRT, 1),
    from_bv(RK::FP_TO_FP_FROM_BV_EVAL, Kind::FP_TO_FP_FROM_BV, false),
    from_fp(RK::FP_TO_FP_FROM_FP_EVAL),
    from_bv(RK::FP_TO_FP_FROM_SBV_EVAL, Kind::FP_TO_FP_FROM_SBV, true),
    from_bv(RK::FP_TO_FP_FROM_UBV_EVAL, Kind::FP_TO_FP_FROM_UBV, true),
    // Simplification.
    unary_of_sign(RK::FP_ABS_ABS_NEG, Kind::FP_ABS),
    unary_of_sign(RK::FP_IS_INF_ABS_NEG, Kind::FP_IS_INF),
    unary_of_sign(RK::FP_IS_NAN_ABS_NEG, Kind::FP_IS_NAN),
    unary_of_sign(RK::FP_IS_NORM_ABS_NEG, Kind::FP_IS_NORMAL),
    unary_of_sign(RK::FP_IS_SUBNORM_ABS_NEG, Kind::FP_IS_SUBNORMAL),
    unary_of_sign(RK::FP_IS_ZERO_ABS_NEG, Kind::FP_IS_ZERO),
    binary(RK::FP_LEQ_EQ, Kind::FP_LEQ),
    binary(RK::FP_LT_EQ, Kind::FP_LT),
    binary(RK::FP_MIN_EQ, Kind::FP_MIN),
    binary(RK::FP_MAX_EQ, Kind::FP_MAX),
    unary_of_sign(RK::FP_NEG_NEG, Kind::FP_NEG),
    {RK::FP_REM_SAME_DIV,
     [](FpShapes &c) {
       std::vector<Node> res;
       for (auto &[a, b] : c.pairs()) {
         // A remainder is at most half the divisor in magnitude, so dividing by b again changes
         // nothing: 5 rem 3 is -1, and so is -1 rem 3. The second term divides by a instead, where
         // the rule has to notice that the divisors differ.
         Node inner = c.operand(Kind::FP_REM, {a, b});
         res.push_back(c.raw(Kind::FP_REM, {inner, b}));
         res.push_back(c.raw(Kind::FP_REM, {inner, a}));
       }
       for (const Node &a : c.values()) {
         for (const Node &b : c.values()) {
           // The inner term is raw as well, so the nested pattern over values also exists when
           // children are rewritten.
           res.push_back(c.raw(Kind::FP_REM, {c.raw(Kind::FP_REM, {a, b}), b}));
         }
       }
       return res;
     }},
    {RK::FP_REM_ABS_NEG,
     [](FpShapes &c) {
       std::vector<Node> res;
       for (auto &[a, b] : c.pairs()) {
         // The sign of the divisor has no effect: 5 rem -3 has the quotient -2 and gives 5 - 6 =
         // -1, the same as 5 rem 3.
         for (Kind k : {Kind::FP_ABS, Kind::FP_NEG}) {
           res.push_back(c.raw(Kind::FP_REM, {a, c.operand(k, {b})}));
         }
         res.push_back(c.raw(Kind::FP_REM, {a, b}));
       }
       return res;
     }},
    {RK::FP_REM_NEG,
     [](FpShapes &c) {
       std::vector<Node> res;
       for (auto &[a, b] : c.pairs()) {
         // A negation of the dividend can move outside, because rounding the quotient to nearest
         // even is symmetric: -5 rem 3 is -5 + 6 = 1, the negation of 5 rem 3. An absolute value
         // cannot: |-5| rem 3 is -1, while the absolute value of -5 rem 3 is 1. The last shape
         // covers that case.
         res.push_back(c.raw(Kind::FP_REM, {c.operand(Kind::FP_NEG, {a}), b}));
         res.push_back(c.raw(Kind::FP_REM, {c.operand(Kind::FP_NEG, {a}),
                                            c.operand(Kind::FP_ABS, {b})}));
         res.push_back(c.raw(Kind::FP_REM, {c.operand(Kind::FP_ABS, {a}), b}));
       }
       return res;
     }},
    // Elimination.
    from_bv(RK::FP_TO_FP_FROM_SBV_BV1_ELIM, Kind::FP_TO_FP_FROM_SBV, true),
    binary(RK::FP_EQUAL_ELIM, Kind::FP_EQUAL),
    {RK::FP_FP_ELIM,
     [](FpShapes &c) {
       std::vector<Node> res;
       // The three fields are 1, e and s - 1 bits wide, e + s together, because the hidden bit is
       // not stored.
       Node sign = c.bv_const(1, "s");
       Node exp = c.bv_const(c.e, "e");
       Node sig = c.bv_const(c.s - 1, "m");
       res.push_back(c.raw(Kind::FP_FP, {sign, exp, sig}));
       res.push_back(
           c.raw(Kind::FP_FP, {c.operand(Kind::BV_NOT, {sign}),
                               c.operand(Kind::BV_ADD, {exp, exp}), sig}));
       for (uint64_t v : {0, 1, 2, 0x3ff, 0xfff, 0xffff, 0x3c00, 0x7c01}) {
         BitVector bits = BitVector::from_ui(c.e + c.s, v, true);
         // Receive the sign, exponent and fraction fields of bits. In Float16 0x3c00 splits into
         // 0, 01111 and a zero fraction.
         BitVector sv, ev, mv;
         FloatingPoint::ieee_bv_as_bvs(c.e, c.s, bits, sv, ev, mv);
         res.push_back(c.raw(Kind::FP_FP, {c.nm.mk_value(sv), c.nm.mk_value(ev),
                                           c.nm.mk_value(mv)}));
         // A fixed exponent between a symbolic sign and fraction covers a whole class of values at
         // once; exponent 0 stands for the zeros and subnormals.
         res.push_back(c.raw(Kind::FP_FP, {sign, c.nm.mk_value(ev), sig}));
       }
       return res;
     }},
    binary(RK::FP_GEQ_ELIM, Kind::FP_GEQ),
    binary(RK::FP_GT_ELIM, Kind::FP_GT),
    rounded(RK::FP_SUB_ELIM, Kind::FP_SUB, 2),
};

class FpRuleSoundness : public ::testing::TestWithParam<FpRow> {};

TEST_P(FpRuleSoundness, EquivalentAtEveryLevel) {
  check_fp_row(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rules,
                         FpRuleSoundness,
                         ::testing::ValuesIn(s_rows),
                         [](const ::testing::TestParamInfo<FpRow> &info) {
                           return rule_name(info.param.kind);
                         });

/* --- Shapes of the results ----------------------------------------------- */

class FpRuleResults : public RuleTest {
 protected:
  FpRuleResults() {
    Type f16 = nm().mk_fp_type(5, 11);
    x = nm().mk_const(f16, "x");
    y = nm().mk_const(f16, "y");
    r = nm().mk_const(nm().mk_rm_type(), "r");
  }
  // Defaults to Float16, the format of x and y; the conversion cases pass (8, 24) for their
  // expected values.
  Node real(const char *v, uint64_t e = 5, uint64_t s = 11) {
    return nm().mk_value(FloatingPoint::from_real(e, s, RoundingMode::RNE, v));
  }
  Node rne() { return nm().mk_value(RoundingMode::RNE); }
  Node is_nan(const Node &a) { return mk(Kind::FP_IS_NAN, {a}); }

  Node x, y, r;
};

TEST_F(FpRuleResults, EliminationsAtLevelZero) {
  // fp.eq departs from plain equality in two ways: a NaN equals nothing, and zeros of either sign
  // are equal. The expected term says that neither operand is NaN and that they are identical or
  // both zero.
  Node zx = mk(Kind::FP_IS_ZERO, {x});
  Node zy = mk(Kind::FP_IS_ZERO, {y});
  // The or of the elimination is eliminated in turn, as (not (and ..)).
  Node fp_eq =
      mk(Kind::AND, {mk(Kind::AND, {neg(is_nan(x)), neg(is_nan(y))}),
                     neg(mk(Kind::AND, {neg(mk(Kind::EQUAL, {x, y})),
                                        neg(mk(Kind::AND, {zx, zy}))}))});
  // With the exponent bias of 15 these fields encode 1, but at level 0 the concatenation has to
  // remain unfolded.
  Node s1 = val(1, 0), e5 = val(5, 0xf), m10 = val(10, 0);
  // Expected terms are compared as nodes, so operand order counts: fp.geq and fp.gt turn into
  // fp.leq and fp.lt with the operands swapped.
  struct Case {
    Node input;
    Node expected;
  } cases[] = {
      {mk(Kind::FP_GEQ, {x, y}), mk(Kind::FP_LEQ, {y, x})},
      {mk(Kind::FP_GT, {x, y}), mk(Kind::FP_LT, {y, x})},
      {mk(Kind::FP_SUB, {r, x, y}),
       mk(Kind::FP_ADD, {r, x, mk(Kind::FP_NEG, {y})})},
      {mk(Kind::FP_EQUAL, {x, y}), fp_eq},
      {mk(Kind::FP_FP, {s1, e5, m10}),
       mk(Kind::FP_TO_FP_FROM_BV,
          {mk(Kind::BV_CONCAT, {s1, mk(Kind::BV_CONCAT, {e5, m10})})},
          {5, 11})},
      // Nothing folds at level 0.
      {mk(Kind::FP_ADD, {rne(), real("1"), real("1")}),
       mk(Kind::FP_ADD, {rne(), real("1"), real("1")})},
      {mk(Kind::FP_SUB, {rne(), real("1"), real("1")}),
       mk(Kind::FP_ADD, {rne(), real("1"), mk(Kind::FP_NEG, {real("1")})})},
      {mk(Kind::FP_NEG, {mk(Kind::FP_NEG, {x})}),
       mk(Kind::FP_NEG, {mk(Kind::FP_NEG, {x})})},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(rw(c.input, 0), c.expected) << c.input;
  }
  // A 1-bit signed conversion stays at level 0.
  Node b1 = nm().mk_const(nm().mk_bv_type(1), "b");
  Node sbv = mk(Kind::FP_TO_FP_FROM_SBV, {r, b1}, {5, 11});
  EXPECT_EQ(rw(sbv, 0), sbv);
}

TEST_F(FpRuleResults, SimplificationsFromLevelOne) {
  Node b1 = nm().mk_const(nm().mk_bv_type(1), "b");
  Node rem_xy = mk(Kind::FP_REM, {x, y});
  Node ubv = mk(Kind::FP_TO_FP_FROM_UBV, {r, b1}, {5, 11});
  Node c1 = real("1"), c2 = real("2");
  // x <= x fails only for NaN, whereas x < x is false for NaN too. The minimum or maximum of x and
  // itself is x, NaN included. The 1-bit signed value 1 is -1. Under RNE the difference 1 - 1 is
  // +0; it would be -0 only under RTN.
  struct Case {
    Node input;
    Node expected;
  } cases[] = {
      {mk(Kind::FP_LEQ, {x, x}), neg(is_nan(x))},
      {mk(Kind::FP_LT, {x, x}), nm().mk_value(false)},
      {mk(Kind::FP_LEQ, {x, y}), mk(Kind::FP_LEQ, {x, y})},
      {mk(Kind::FP_LT, {x, y}), mk(Kind::FP_LT, {x, y})},
      {mk(Kind::FP_MIN, {x, x}), x},
      {mk(Kind::FP_MAX, {x, x}), x},
      // No rule folds the minimum or maximum of two different values.
      {mk(Kind::FP_MIN, {c1, c2}), mk(Kind::FP_MIN, {c1, c2})},
      {mk(Kind::FP_MAX, {c1, c2}), mk(Kind::FP_MAX, {c1, c2})},
      {mk(Kind::FP_NEG, {mk(Kind::FP_NEG, {x})}), x},
      {mk(Kind::FP_ABS, {mk(Kind::FP_NEG, {x})}), mk(Kind::FP_ABS, {x})},
      {mk(Kind::FP_ABS, {mk(Kind::FP_ABS, {x})}), mk(Kind::FP_ABS, {x})},
      {mk(Kind::FP_IS_ZERO, {mk(Kind::FP_NEG, {x})}),
       mk(Kind::FP_IS_ZERO, {x})},
      // The sign matters to these, so they keep the negation.
      {mk(Kind::FP_IS_NEG, {mk(Kind::FP_NEG, {x})}),
       mk(Kind::FP_IS_NEG, {mk(Kind::FP_NEG, {x})})},
      {mk(Kind::FP_IS_POS, {mk(Kind::FP_ABS, {x})}),
       mk(Kind::FP_IS_POS, {mk(Kind::FP_ABS, {x})})},
      {mk(Kind::FP_REM, {rem_xy, y}), rem_xy},
      {mk(Kind::FP_REM, {rem_xy, x}), mk(Kind::FP_REM, {rem_xy, x})},
      // FP_REM_ABS_NEG first, then FP_REM_NEG on the remainder it builds.
      {mk(Kind::FP_REM, {mk(Kind::FP_NEG, {x}), mk(Kind::FP_ABS, {y})}),
       mk(Kind::FP_NEG, {rem_xy})},
      {mk(Kind::FP_TO_FP_FROM_SBV, {rne(), val(1, 1)}, {8, 24}),
       real("-1", 8, 24)},
      {mk(Kind::FP_TO_FP_FROM_SBV, {rne(), val(1, 0)}, {8, 24}),
       real("0", 8, 24)},
      {mk(Kind::FP_SUB, {rne(), real("1"), real("1")}), real("0")},
      {mk(Kind::FP_GEQ, {c1, c2}), nm().mk_value(false)},
      {mk(Kind::FP_GT, {c2, c1}), nm().mk_value(true)},
  };
  for (uint8_t level = 1; level <= 3; ++level) {
    for (const Case &c : cases) {
      EXPECT_EQ(rw(c.input, level), c.expected)
          << c.input << " at level " << int(level);
    }
    // Folding (fp s e m) needs the concatenations folded, which another
    // family does.
    Node concat = rw(mk(Kind::BV_CONCAT, {val(1, 0), val(5, 0xf)}), level);
    if (concat.is_value()) {
      EXPECT_EQ(
          rw(mk(Kind::FP_FP, {val(1, 0), val(5, 0xf), val(10, 0)}), level),
          real("1"));
    }
    // A non-value 1-bit operand: the if-then-else of the elimination.
    Node sbv = rw(mk(Kind::FP_TO_FP_FROM_SBV, {r, b1}, {5, 11}), level);
    // Fatal on a mismatch because the children are indexed next. Read as signed, bit 1 is -1 and
    // bit 0 is +0, so the branches are the negated and the plain unsigned conversion.
    ASSERT_EQ(sbv.kind(), Kind::ITE) << sbv;
    EXPECT_EQ(sbv[1], mk(Kind::FP_NEG, {ubv}));
    EXPECT_EQ(sbv[2], ubv);
  }
}

TEST_F(FpRuleResults, EvaluationNeedsEveryChildAValue) {
  Node one = real("1");
  // The results over ones are exact and hence the same in each rounding mode, yet a term with the
  // constant r has to stay. The other entries have a value for the mode, or take none, and hold x
  // in one place.
  std::vector<Node> stay{
      mk(Kind::FP_ADD, {r, one, one}),
      mk(Kind::FP_MUL, {r, one, one}),
      mk(Kind::FP_DIV, {r, one, one}),
      mk(Kind::FP_SQRT, {r, one}),
      mk(Kind::FP_RTI, {r, one}),
      mk(Kind::FP_TO_FP_FROM_FP, {r, one}, {8, 24}),
      mk(Kind::FP_TO_FP_FROM_UBV, {r, val(4, 3)}, {5, 11}),
      mk(Kind::FP_FMA, {rne(), one, one, x}),
      mk(Kind::FP_FMA, {rne(), x, one, one}),
      mk(Kind::FP_FMA, {r, one, one, one}),
      mk(Kind::FP_REM, {one, x}),
      mk(Kind::FP_LT, {x, one}),
  };
  for (uint8_t level = 0; level <= 3; ++level) {
    for (const Node &n : stay) {
      EXPECT_EQ(rw(n, level), n) << n << " at level " << int(level);
    }
  }
  // Three ones fused: 1 * 1 + 1, rounded once.
  EXPECT_EQ(rw(mk(Kind::FP_FMA, {rne(), one, one, one}), 1), real("2"));
}

TEST_F(FpRuleResults, EvaluationAtEveryLevel) {
  // The rewriter's evaluation folds whatever the level.
  Node sum = mk(Kind::FP_ADD, {rne(), real("1"), real("1.5")});
  // The sum is 2.5 and its negation is negative, so the predicate is true. rewrite() at level 0
  // leaves such sums alone, which makes that level the telling one for eval().
  Node nested = mk(Kind::FP_IS_NEG, {mk(Kind::FP_NEG, {sum})});
  for (uint8_t level = 0; level <= 3; ++level) {
    EXPECT_EQ(d_env.rewriter(level).eval(sum), real("2.5"));
    EXPECT_EQ(d_env.rewriter(level).eval(nested), nm().mk_value(true));
  }
}

TEST_F(FpRuleResults, FpEqOverValuesFollowsIeee) {
  // The result goes through equality of floating-point values, which
  // another family folds.
  Node p0 = real("0"), n0 = nm().mk_value(FloatingPoint::fpzero(5, 11, true));
  // Only whether this equality folds matters here, not its answer.
  if (!rw(mk(Kind::EQUAL, {p0, n0}), 1).is_value()) {
    GTEST_SKIP() << "equalities of values are not folded yet";
  }
  Node nan = nm().mk_value(FloatingPoint::fpnan(5, 11));
  Node one = real("1"), two = real("2");
  // For +0 and -0 the plain equality is false, and the part for two zeros makes the result true.
  // For two NaNs the equality is true, and the NaN part makes the result false.
  struct Case {
    Node a, b;
    bool eq;
  } cases[] = {{p0, n0, true},    {n0, n0, true},   {nan, nan, false},
               {nan, one, false}, {one, one, true}, {one, two, false}};
  for (uint8_t level = 1; level <= 3; ++level) {
    for (const Case &c : cases) {
      EXPECT_EQ(rw(mk(Kind::FP_EQUAL, {c.a, c.b}), level), nm().mk_value(c.eq))
          << c.a << " " << c.b << " at level " << int(level);
    }
  }
}

/* --- Folding against an outside solver ------------------------------------ */

// Every fold of a value operation under every rounding mode, checked in one
// script against z3: a folded value must be the very value (SMT-LIB =, NaN
// equal to NaN and the zeros apart) that z3 computes for the operation.
TEST(FpFoldingDifferential, AgreesWithZ3) {
  if (!Z3Oracle::available()) {
    GTEST_SKIP() << "z3 not installed";
  }
  RewriteTestEnv env;
  NodeManager &nm = env.nm();
  // Level 0 does not fold these operations, so 1 is the lowest level that can be used.
  Rewriter &rw = env.rewriter(1);
  std::vector<Node> checks;
  for (auto [e, s] : s_formats) {
    std::vector<Node> vals;
    // Twenty values in a format lead to 5 * 20 * 46 = 4600 checks with a rounding mode and 20 * 70
    // = 1400 without, which makes 12000 over both formats.
    for (const FloatingPoint &f : special_values(e, s)) {
      vals.push_back(nm.mk_value(f));
    }
    for (RoundingMode m : s_rms) {
      Node rm = nm.mk_value(m);
      for (size_t i = 0; i < vals.size(); ++i) {
        const Node &a = vals[i];
        checks.push_back(nm.mk_node(Kind::FP_SQRT, {rm, a}));
        checks.push_back(nm.mk_node(Kind::FP_RTI, {rm, a}));
        // One narrower and one wider target: Float16 goes to (4, 9) and (6, 14), the 8-bit format
        // to (2, 3) and (4, 8).
        checks.push_back(
            nm.mk_node(Kind::FP_TO_FP_FROM_FP, {rm, a}, {e - 1, s - 2}));
        checks.push_back(
            nm.mk_node(Kind::FP_TO_FP_FROM_FP, {rm, a}, {e + 1, s + 3}));
        // The bits of the value serve as an integer operand. The largest finite Float16 pattern,
        // 0x7bff, is 31743, which needs 15 bits and has to be rounded to 11.
        BitVector pattern = a.value<FloatingPoint>().as_bv();
        checks.push_back(nm.mk_node(Kind::FP_TO_FP_FROM_SBV,
                                    {rm, nm.mk_value(pattern)}, {e, s}));
        checks.push_back(nm.mk_node(Kind::FP_TO_FP_FROM_UBV,
                                    {rm, nm.mk_value(pattern)}, {e, s}));
        // Takes ten of the twenty partners, starting with a itself.
        for (size_t j = 0; j < vals.size(); j += 2) {
          const Node &b = vals[(i + j) % vals.size()];
          for (Kind k : {Kind::FP_ADD, Kind::FP_MUL, Kind::FP_DIV}) {
            checks.push_back(nm.mk_node(k, {rm, a, b}));
          }
          checks.push_back(nm.mk_node(
              Kind::FP_FMA, {rm, a, b, vals[(i + 3 * j + 1) % vals.size()]}));
        }
      }
    }
    for (const Node &a : vals) {
      checks.push_back(
          nm.mk_node(Kind::FP_TO_FP_FROM_BV,
                     {nm.mk_value(a.value<FloatingPoint>().as_bv())}, {e, s}));
      for (Kind k :
           {Kind::FP_ABS, Kind::FP_NEG, Kind::FP_IS_INF, Kind::FP_IS_NAN,
            Kind::FP_IS_NEG, Kind::FP_IS_POS, Kind::FP_IS_NORMAL,
            Kind::FP_IS_SUBNORMAL, Kind::FP_IS_ZERO}) {
        checks.push_back(nm.mk_node(k, {a}));
      }
      for (const Node &b : vals) {
        // fp.min and fp.max are absent, since no rule folds them over two different values and the
        // assertion on folding below would fail.
        for (Kind k : {Kind::FP_REM, Kind::FP_LEQ, Kind::FP_LT}) {
          checks.push_back(nm.mk_node(k, {a, b}));
        }
      }
    }
  }
  std::stringstream script;
  script << "(set-logic QF_FPBV)\n";
  std::vector<Node> folded;
  for (const Node &n : checks) {
    Node f = rw.rewrite(n);
    // An unfolded term would be compared with itself, which z3 confirms trivially, so this has to
    // be ruled out before the script is written.
    ASSERT_TRUE(f.is_value()) << n << " does not fold";
    folded.push_back(f);
    // push and pop keep the assertions independent of each other. The answer unsat means that the
    // fold and the operation cannot differ.
    script << "(push 1)(assert (not (= " << f << " " << n
           << ")))(check-sat)(pop 1)\n";
  }
  // A floor below the expected 12000, so that a loop that has become empty is noticed.
  EXPECT_GT(checks.size(), 10000u);
  std::vector<std::string> lines = Z3Oracle::run(script.str());
  // Answers are matched to checks by position, so the counts have to agree before the loop indexes
  // both lists.
  ASSERT_EQ(lines.size(), checks.size());
  for (size_t i = 0; i < checks.size(); ++i) {
    EXPECT_EQ(lines[i], "unsat") << checks[i] << " folds to " << folded[i];
  }
}

}  // namespace

}  // namespace vexa::test
