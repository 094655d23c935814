// The node-level bit-blaster, vexa::bv::AigBitblaster, which translates
// terms; the word-level one is tested in bitblast/aig_bitblaster_test.cpp.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "bitblast/aig_bitblaster.h"
#include "bitblast/aig_cnf_encoder.h"
#include "bitblast/cadical_sink.h"
#include "bv/bitvector.h"
#include "node/kind_info.h"
#include "node/node_manager.h"
#include "nodeblast/aig_bitblaster.h"
#include "solver/bv/kind_terms.h"
#include "util/stop_at.h"
#include "util/terminated.h"

namespace vexa::bv {

using node::Kind;
using Bits = AigBitblaster::Bits;

namespace {

// Goes through the stream operator of Kind. The refusal test searches exception messages for
// exactly this text, so the spelling matters beyond trace output.
std::string kind_name(Kind kind) {
  std::stringstream ss;
  ss << kind;
  return ss.str();
}

// Booleans count as one bit, so the result compares directly with the number of bits the
// bit-blaster returns for either sort. Only Boolean and bit-vector terms may be passed.
uint64_t width_of(const Node &term) {
  return term.type().is_bool() ? 1 : term.type().bv_size();
}

// Ids are signed: a negated literal has the negative id of its node. Equal id lists therefore mean
// the same nodes in the same polarity, which is how the tests below compare whole circuits.
std::vector<int64_t> ids(const Bits &bits) {
  std::vector<int64_t> res;
  for (const bitblast::AigNode &b : bits)
    res.push_back(b.get_id());
  return res;
}

BitVector bool_value(bool b) {
  return BitVector::from_ui(1, b ? 1 : 0);
}

/** Reference semantics of the translated kinds, Booleans as 1-bit values.
 * Terms with an assigned value (the inputs) are not looked into. */
class Evaluator {
 public:
  // The map must hold a value for every input that evaluation reaches, including leaves such as
  // SELECT or FP_LT. One that is absent ends in the exception of compute().
  explicit Evaluator(std::unordered_map<Node, BitVector> inputs)
      : d_values(std::move(inputs)) {}

  // Results are memoized in the same map that holds the inputs, so a shared subterm is computed
  // once. The results depend on the input values, hence a new evaluator is needed for each
  // assignment.
  BitVector eval(const Node &t) {
    auto it = d_values.find(t);
    if (it != d_values.end())
      return it->second;
    // compute() recurses into eval() and may insert into the map and rehash it, so the iterator
    // from the lookup must not be used after this line.
    BitVector res = compute(t);
    d_values.emplace(t, res);
    return res;
  }

 private:
  BitVector compute(const Node &t) {
    switch (t.kind()) {
      // Values are read by sort: a Boolean payload becomes a 1-bit vector, so the cases below need
      // no separate Boolean arithmetic.
      case Kind::VALUE:
        return t.type().is_bool() ? bool_value(t.value<bool>())
                                  : t.value<BitVector>();
      case Kind::NOT:
      case Kind::BV_NOT:
        return eval(t[0]).bvnot();
      case Kind::AND:
      case Kind::BV_AND:
        return eval(t[0]).bvand(eval(t[1]));
      case Kind::OR:
        return eval(t[0]).bvor(eval(t[1]));
      case Kind::XOR:
      case Kind::BV_XOR:
        return eval(t[0]).bvxor(eval(t[1]));
      // The comparison gives a 1-bit vector, which serves both the Boolean EQUAL and the
      // bit-vector BV_COMP. Boolean operands work too, since they are 1-bit vectors here.
      case Kind::EQUAL:
      case Kind::BV_COMP:
        return eval(t[0]).bveq(eval(t[1]));
      case Kind::ITE:
        // Only the chosen branch is evaluated.
        return eval(t[0]).is_true() ? eval(t[1]) : eval(t[2]);
      case Kind::BV_EXTRACT:
        // Index 0 is the upper and index 1 the lower bit position, both inclusive: {3, 3} selects
        // one bit.
        return eval(t[0]).bvextract(t.index(0), t.index(1));
      case Kind::BV_CONCAT:
        return eval(t[0]).bvconcat(eval(t[1]));
      case Kind::BV_ADD:
        return eval(t[0]).bvadd(eval(t[1]));
      case Kind::BV_MUL:
        return eval(t[0]).bvmul(eval(t[1]));
      case Kind::BV_UDIV:
        return eval(t[0]).bvudiv(eval(t[1]));
      case Kind::BV_UREM:
        return eval(t[0]).bvurem(eval(t[1]));
      case Kind::BV_ULT:
        return eval(t[0]).bvult(eval(t[1]));
      case Kind::BV_SLT:
        return eval(t[0]).bvslt(eval(t[1]));
      case Kind::BV_SHL:
        return eval(t[0]).bvshl(eval(t[1]));
      case Kind::BV_SHR:
        return eval(t[0]).bvshr(eval(t[1]));
      case Kind::BV_ASHR:
        return eval(t[0]).bvashr(eval(t[1]));
      default:
        // A kind without reference semantics must fail loudly; a default value could agree with a
        // wrong circuit by chance.
        throw std::logic_error("evaluator: unexpected kind " +
                               kind_name(t.kind()));
    }
  }

  std::unordered_map<Node, BitVector> d_values;
};

bool is_bool_or_bit(const Type &type) {
  return type.is_bool() || (type.is_bv() && type.bv_size() == 1);
}

/** Whether the bit-blaster makes `t` a fresh input. */
bool is_input(const Node &t, bool skeleton) {
  // Values have fixed bits, so they are ruled out before either rule for inputs is tried.
  if (t.kind() == Kind::VALUE)
    return false;
  // Leaves are inputs in both modes, whatever their width.
  if (AigBitblaster::is_leaf(t))
    return true;
  // The remaining rule concerns skeleton mode and terms of a single bit. A wider term is
  // translated there as well, so its inputs lie further down.
  if (!skeleton || !is_bool_or_bit(t.type()))
    return false;
  // One child that is wider than a bit, or of another sort, turns the whole term into an input.
  // BV_ULT over 8-bit operands is cut off here, while BV_COMP over 1-bit operands remains a
  // circuit.
  for (const Node &c : t) {
    if (!is_bool_or_bit(c.type()))
      return true;
  }
  return false;
}

/** The inputs below `root`, in first-visit order. */
std::vector<Node> collect_inputs(const Node &root, bool skeleton) {
  // An explicit stack replaces recursion. Inputs are not descended into, so the operands of a
  // skeleton atom are not reported as inputs of their own.
  std::vector<Node> res;
  std::unordered_set<Node> seen;
  std::vector<Node> visit{root};
  while (!visit.empty()) {
    Node t = visit.back();
    visit.pop_back();
    // A shared term can be on the stack several times. Listing an input twice would give it two
    // slices of the combination number in check_exhaustive(), and so contradictory assumptions.
    if (!seen.insert(t).second)
      continue;
    if (is_input(t, skeleton)) {
      res.push_back(t);
    } else {
      // The last child is on top of the stack and is visited first: for a term over {x, y} the
      // result is y, then x.
      visit.insert(visit.end(), t.begin(), t.end());
    }
  }
  return res;
}

/**
 * Bit-blasts `root`, encodes its bits into CaDiCaL, then fixes the bits of
 * every input by assumptions to every combination of values and compares
 * the result bits read back with the evaluator.
 */
void check_exhaustive(const Node &root, bool skeleton = false) {
  // Names the term in any failure below. The fatal assertions here leave this function only, so a
  // calling loop goes on with its next term.
  SCOPED_TRACE(root.str());
  AigBitblaster bb(skeleton);
  bb.bitblast(root);
  const Bits &out = bb.bits(root);
  ASSERT_EQ(out.size(), width_of(root));

  // One solver and one encoding serve all combinations. The inputs are fixed by assumptions, which
  // last for a single solve() call, so no clause has to be taken back between rounds.
  test::CadicalSink sink;
  bitblast::AigCnfEncoder cnf(sink);
  for (const bitblast::AigNode &bit : out)
    cnf.encode(bit);

  std::vector<Node> inputs = collect_inputs(root, skeleton);
  uint64_t total = 0;
  for (const Node &in : inputs) {
    // Every expected input must have been given bits, and these must be plain AIG inputs. This
    // ties is_input() to the bit-blaster: if the two disagree on where a term is cut, the check
    // fails here.
    const Bits &bits = bb.bits(in);
    ASSERT_EQ(bits.size(), width_of(in)) << in.str();
    for (const bitblast::AigNode &bit : bits)
      ASSERT_TRUE(bit.is_const()) << "not a fresh input: " << in.str();
    total += bits.size();
  }
  // Limits the loop below to 2^14 = 16384 solver calls per term, and keeps the shifts by a width
  // far below 64.
  ASSERT_LE(total, 14u);

  // A root without inputs has total 0 and still gets one round, so constant terms are checked too.
  for (uint64_t combo = 0; combo < (uint64_t{1} << total); ++combo) {
    std::unordered_map<Node, BitVector> values;
    uint64_t rest = combo;
    for (const Node &in : inputs) {
      const Bits &bits = bb.bits(in);
      uint64_t w = bits.size();
      // Each input takes its width in low bits from the rest of the combination number. With two
      // 2-bit inputs, combination 6 (binary 0110) gives the first one 6 & 3 = 2 and leaves 1 for
      // the second.
      uint64_t v = rest & ((uint64_t{1} << w) - 1);
      rest >>= w;
      values.emplace(in, BitVector::from_ui(w, v));
      for (uint64_t i = 0; i < w; ++i) {
        // Bits are stored from the most significant one, so bit i of the value is at position w -
        // 1 - i. For w = 2 and v = 2, bits[1] is assumed false and bits[0] true.
        int64_t id = bits[w - 1 - i].get_id();
        // The AIG id serves directly as the solver literal, its sign giving the polarity. An input
        // that was folded out of the circuit is simply a free variable to the solver.
        sink.sat().assume(static_cast<int32_t>(((v >> i) & 1) ? id : -id));
      }
    }
    // The encoding defines gates as functions of their inputs, so every input assignment must be
    // satisfiable. UNSAT would mean that the clauses restrict the inputs themselves.
    ASSERT_EQ(sink.sat().solve(), orvane::Result::SAT);
    BitVector expected = Evaluator(values).eval(root);
    ASSERT_EQ(expected.size(), out.size());
    for (uint64_t i = 0; i < expected.size(); ++i) {
      // Output bits are stored most significant first, while the evaluator's result is indexed
      // from the least significant bit, so the position is mirrored. Anything but 1 from the
      // encoder counts as false.
      bool got = cnf.value(out[out.size() - 1 - i]) == 1;
      ASSERT_EQ(got, expected.bit(i))
          << "bit " << i << ", combination " << combo;
    }
  }
}

// Kinds that take two bit-vector operands of equal width, so one loop can build each of them over
// the same x and y.
const Kind s_binary_kinds[] = {
    Kind::BV_AND, Kind::BV_XOR, Kind::BV_COMP, Kind::EQUAL,   Kind::BV_ULT,
    Kind::BV_SLT, Kind::BV_ADD, Kind::BV_MUL,  Kind::BV_UDIV, Kind::BV_UREM,
    Kind::BV_SHL, Kind::BV_SHR, Kind::BV_ASHR,
};

}  // namespace

/* --- Exhaustive checks against the evaluator ---------------------------- */

TEST(TestNodeBitblasterExhaustive, boolean_kinds) {
  NodeManager nm;
  Type b = nm.mk_bool_type();
  Node p = nm.mk_const(b, "p");
  Node q = nm.mk_const(b, "q");
  Node r = nm.mk_const(b, "r");
  Node t = nm.mk_value(true);
  Node f = nm.mk_value(false);
  // The plain operators come first, then operands that cancel each other or are constant, which
  // should fold. The bare values at the end check roots that have no inputs at all.
  const std::vector<Node> terms = {
      nm.mk_node(Kind::NOT, {p}),
      nm.mk_node(Kind::AND, {p, q}),
      nm.mk_node(Kind::OR, {p, q}),
      nm.mk_node(Kind::XOR, {p, q}),
      nm.mk_node(Kind::EQUAL, {p, q}),
      nm.mk_node(Kind::ITE, {p, q, r}),
      nm.mk_node(Kind::AND, {p, nm.mk_node(Kind::NOT, {p})}),
      nm.mk_node(Kind::XOR, {p, p}),
      nm.mk_node(Kind::AND, {p, t}),
      nm.mk_node(Kind::OR, {f, q}),
      nm.mk_node(Kind::XOR, {t, q}),
      nm.mk_node(Kind::EQUAL, {f, p}),
      nm.mk_node(Kind::ITE, {t, p, q}),
      nm.mk_node(Kind::ITE, {r, f, nm.mk_node(Kind::OR, {p, q})}),
      t,
      f,
  };
  for (const Node &term : terms)
    check_exhaustive(term);
}

TEST(TestNodeBitblasterExhaustive, binary_kinds) {
  NodeManager nm;
  // At width 5, two operands give 10 input bits, or 1024 solver calls per term and operand order.
  // The cost grows fourfold with each further width.
  for (uint64_t w = 1; w <= 5; ++w) {
    Type bv = nm.mk_bv_type(w);
    Node x = nm.mk_const(bv, "x");
    Node y = nm.mk_const(bv, "y");
    for (Kind k : s_binary_kinds) {
      SCOPED_TRACE(kind_name(k) + " width " + std::to_string(w));
      // Both operand orders: the commutative circuits order their operands
      // by their bits, and the children are translated last first.
      check_exhaustive(nm.mk_node(k, {x, y}));
      check_exhaustive(nm.mk_node(k, {y, x}));
      // Using x twice leaves a single input, so only 2^w combinations are run. It reaches the
      // cases where both operands have identical bits.
      check_exhaustive(nm.mk_node(k, {x, x}));
    }
  }
}

TEST(TestNodeBitblasterExhaustive, binary_kinds_with_values) {
  NodeManager nm;
  const Kind kinds[] = {Kind::BV_ADD,  Kind::BV_MUL, Kind::BV_UDIV,
                        Kind::BV_UREM, Kind::BV_SHL, Kind::BV_SHR,
                        Kind::BV_ASHR, Kind::BV_ULT, Kind::BV_SLT,
                        Kind::EQUAL,   Kind::BV_AND, Kind::BV_XOR};
  for (uint64_t w = 1; w <= 4; ++w) {
    Node x = nm.mk_const(nm.mk_bv_type(w), "x");
    // Taking every value covers the edge cases without naming them: zero as divisor, all ones, and
    // shift amounts at or beyond the width, such as 4 to 15 at width 4.
    for (uint64_t v = 0; v < (uint64_t{1} << w); ++v) {
      Node val = nm.mk_value(BitVector::from_ui(w, v));
      for (Kind k : kinds) {
        SCOPED_TRACE(kind_name(k) + " width " + std::to_string(w) + " value " +
                     std::to_string(v));
        // The value goes on either side because division, remainder, shifts and comparisons treat
        // their operands differently.
        check_exhaustive(nm.mk_node(k, {x, val}));
        check_exhaustive(nm.mk_node(k, {val, x}));
      }
    }
  }
}

TEST(TestNodeBitblasterExhaustive, not_extract_concat_ite) {
  NodeManager nm;
  Node c = nm.mk_const(nm.mk_bool_type(), "c");
  for (uint64_t w = 1; w <= 5; ++w) {
    Node x = nm.mk_const(nm.mk_bv_type(w), "x");
    Node y = nm.mk_const(nm.mk_bv_type(w), "y");
    check_exhaustive(nm.mk_node(Kind::BV_NOT, {x}));
    check_exhaustive(nm.mk_node(Kind::BV_NOT, {nm.mk_node(Kind::BV_NOT, {x})}));
    // All ranges with l <= u < w are tried, from single bits to the full width: 15 of them at
    // width 5.
    for (uint64_t u = 0; u < w; ++u) {
      for (uint64_t l = 0; l <= u; ++l)
        check_exhaustive(nm.mk_node(Kind::BV_EXTRACT, {x}, {u, l}));
    }
    // The condition adds a bit to the two operands, so width 4 already means 9 input bits.
    if (w <= 4) {
      check_exhaustive(nm.mk_node(Kind::ITE, {c, x, y}));
      check_exhaustive(nm.mk_node(Kind::ITE, {c, x, x}));
      // Here the condition is itself a circuit over the branches. The term is the unsigned maximum
      // of x and y.
      check_exhaustive(
          nm.mk_node(Kind::ITE, {nm.mk_node(Kind::BV_ULT, {x, y}), y, x}));
    }
  }
  for (uint64_t w0 = 1; w0 <= 4; ++w0) {
    for (uint64_t w1 = 1; w1 <= 4; ++w1) {
      Node x = nm.mk_const(nm.mk_bv_type(w0), "x");
      Node y = nm.mk_const(nm.mk_bv_type(w1), "y");
      check_exhaustive(nm.mk_node(Kind::BV_CONCAT, {x, y}));
    }
    // The same term in both halves means that one set of input bits appears twice in the result.
    Node x = nm.mk_const(nm.mk_bv_type(w0), "x");
    check_exhaustive(nm.mk_node(Kind::BV_CONCAT, {x, x}));
  }
}

TEST(TestNodeBitblasterExhaustive, shared_subterms) {
  NodeManager nm;
  for (uint64_t w = 1; w <= 4; ++w) {
    Node x = nm.mk_const(nm.mk_bv_type(w), "x");
    Node y = nm.mk_const(nm.mk_bv_type(w), "y");
    Node sum = nm.mk_node(Kind::BV_ADD, {x, y});
    Node lt = nm.mk_node(Kind::BV_ULT, {x, y});
    // Each term reuses x, y, sum or lt in several places, so a cached result has to be correct for
    // every parent. The square is taken of a computed sum rather than of an input. The extract {w,
    // w - 1} straddles the two halves of the concatenation: at width 4, bit 4 is the lowest bit of
    // x and bit 3 the highest of sum.
    const std::vector<Node> terms = {
        nm.mk_node(Kind::BV_ADD, {nm.mk_node(Kind::BV_MUL, {x, y}),
                                  nm.mk_node(Kind::ITE, {lt, x, y})}),
        nm.mk_node(Kind::BV_MUL, {sum, sum}),
        nm.mk_node(Kind::BV_EXTRACT, {nm.mk_node(Kind::BV_CONCAT, {x, sum})},
                   {w, w - 1}),
        nm.mk_node(Kind::BV_XOR, {nm.mk_node(Kind::BV_SHL, {x, y}),
                                  nm.mk_node(Kind::BV_ASHR, {y, x})}),
        nm.mk_node(Kind::EQUAL, {nm.mk_node(Kind::BV_UDIV, {x, y}),
                                 nm.mk_node(Kind::BV_UREM, {y, x})}),
        nm.mk_node(
            Kind::NOT,
            {nm.mk_node(Kind::AND, {nm.mk_node(Kind::BV_SLT, {x, y}),
                                    nm.mk_node(Kind::EQUAL, {x, sum})})}),
        nm.mk_node(Kind::BV_COMP, {nm.mk_node(Kind::BV_SHR, {sum, x}),
                                   nm.mk_node(Kind::BV_NOT, {sum})}),
    };
    for (const Node &term : terms)
      check_exhaustive(term);
  }
}

/* --- Leaves ------------------------------------------------------------- */

namespace {

/** One narrow term per leaf kind of Boolean or bit-vector sort. */
std::vector<Node> leaf_terms(NodeManager &nm) {
  // The sorts are kept small because these terms also go through check_exhaustive(), where every
  // leaf bit doubles the number of solver calls.
  Type b = nm.mk_bool_type();
  Type bv3 = nm.mk_bv_type(3);
  Type fp = nm.mk_fp_type(3, 5);
  Type rm_t = nm.mk_rm_type();
  Type arr = nm.mk_array_type(bv3, bv3);
  Node i = nm.mk_const(bv3, "i");
  Node f = nm.mk_const(fp, "f");
  Node g = nm.mk_const(fp, "g");
  Node rm = nm.mk_const(rm_t, "rm");
  Node a = nm.mk_const(arr, "a");
  Node fun = nm.mk_const(nm.mk_fun_type({bv3, bv3}), "fun");
  Node v = nm.mk_var(bv3, "v");
  Node body = nm.mk_node(Kind::BV_ULT, {v, i});
  // EQUAL counts as a leaf here because its operands are arrays, floating-point numbers or
  // rounding modes, which have no bits. The operand of AM_ABSTRACT is a BV_SUB, a kind the
  // bit-blaster refuses, so looking below that leaf would throw.
  std::vector<Node> res = {
      nm.mk_const(b),
      nm.mk_const(bv3),
      nm.mk_node(Kind::AM_ABSTRACT, {nm.mk_node(Kind::BV_SUB, {i, i})}),
      nm.mk_node(Kind::FP_EQUAL, {f, g}),
      nm.mk_node(Kind::FP_LEQ, {f, g}),
      nm.mk_node(Kind::FP_LT, {f, g}),
      nm.mk_node(Kind::FP_TO_SBV, {rm, f}, {3}),
      nm.mk_node(Kind::FP_TO_UBV, {rm, f}, {2}),
      nm.mk_node(Kind::SELECT, {a, i}),
      nm.mk_node(Kind::EXISTS, {v, body}),
      nm.mk_node(Kind::FORALL, {v, body}),
      nm.mk_node(Kind::APPLY, {fun, i}),
      nm.mk_node(Kind::EQUAL, {a, nm.mk_const(arr)}),
      nm.mk_node(Kind::EQUAL, {f, g}),
      nm.mk_node(Kind::EQUAL, {rm, nm.mk_value(RoundingMode::RNE)}),
  };
  // All of these take the floating-point constant as their only child, so they can share one loop.
  for (Kind k :
       {Kind::FP_IS_INF, Kind::FP_IS_NAN, Kind::FP_IS_NEG, Kind::FP_IS_NORMAL,
        Kind::FP_IS_POS, Kind::FP_IS_SUBNORMAL, Kind::FP_IS_ZERO,
        Kind::FP_SYMFPU_EXP, Kind::FP_SYMFPU_INF, Kind::FP_SYMFPU_NAN,
        Kind::FP_SYMFPU_SIG, Kind::FP_SYMFPU_SIGN, Kind::FP_SYMFPU_ZERO}) {
    res.push_back(nm.mk_node(k, {f}));
  }
  return res;
}

}  // namespace

TEST(TestNodeBitblaster, leaves_get_fresh_inputs_only) {
  NodeManager nm;
  for (const Node &leaf : leaf_terms(nm)) {
    SCOPED_TRACE(kind_name(leaf.kind()));
    ASSERT_TRUE(AigBitblaster::is_leaf(leaf));
    // A new bit-blaster for each leaf makes the statistics below count that leaf alone.
    AigBitblaster bb;
    bb.bitblast(leaf);
    const Bits &bits = bb.bits(leaf);
    ASSERT_EQ(bits.size(), width_of(leaf));
    for (const bitblast::AigNode &bit : bits)
      EXPECT_TRUE(bit.is_const());
    EXPECT_EQ(bb.amgr().statistics().num_consts, bits.size());
    EXPECT_EQ(bb.amgr().statistics().num_ands, 0u);
    // The children belong to other solvers and are not looked into.
    for (const Node &child : leaf)
      EXPECT_TRUE(bb.bits(child).empty());
  }
}

TEST(TestNodeBitblasterExhaustive, leaves_under_operators) {
  NodeManager nm;
  Node p = nm.mk_const(nm.mk_bool_type(), "p");
  for (const Node &leaf : leaf_terms(nm)) {
    SCOPED_TRACE(kind_name(leaf.kind()));
    if (leaf.type().is_bool()) {
      check_exhaustive(nm.mk_node(Kind::XOR, {leaf, p}));
      // The leaf is both condition and else branch, so the term amounts to leaf and p. Both uses
      // must refer to the same input bits.
      check_exhaustive(nm.mk_node(Kind::ITE, {leaf, p, leaf}));
    } else {
      Node z = nm.mk_const(leaf.type(), "z");
      check_exhaustive(nm.mk_node(Kind::BV_ADD, {leaf, z}));
      check_exhaustive(nm.mk_node(Kind::BV_ULT, {z, leaf}));
    }
  }
}

/* --- Behaviour of the walk and the cache -------------------------------- */

TEST(TestNodeBitblaster, bits_of_unknown_term_is_empty) {
  NodeManager nm;
  AigBitblaster bb;
  Node x = nm.mk_const(nm.mk_bv_type(4));
  EXPECT_TRUE(bb.bits(x).empty());
  // The null node is a legal argument as well and has no bits.
  EXPECT_TRUE(bb.bits(Node()).empty());
}

TEST(TestNodeBitblaster, constant_inputs_from_msb_and_cached) {
  NodeManager nm;
  AigBitblaster bb;
  Node x = nm.mk_const(nm.mk_bv_type(4));
  bb.bitblast(x);
  std::vector<int64_t> first = ids(bb.bits(x));
  ASSERT_EQ(first.size(), 4u);
  // The most significant bit is at index 0 and gets the smallest id; the rest follow without gaps.
  // The comparisons with a reference bit-blaster below build on this numbering.
  for (size_t i = 1; i < first.size(); ++i)
    EXPECT_EQ(first[i], first[i - 1] + 1);
  EXPECT_GT(first[0], 1);
  EXPECT_EQ(bb.amgr().statistics().num_consts, 4u);

  // A repeated call must find the cached bits. New inputs would give x a second, unrelated set of
  // variables.
  bb.bitblast(x);
  EXPECT_EQ(ids(bb.bits(x)), first);
  EXPECT_EQ(bb.amgr().statistics().num_consts, 4u);
}

TEST(TestNodeBitblaster, boolean_constant_not_and_contradiction) {
  NodeManager nm;
  AigBitblaster bb;
  Node p = nm.mk_const(nm.mk_bool_type());
  Node np = nm.mk_node(Kind::NOT, {p});
  Node contra = nm.mk_node(Kind::AND, {p, np});
  bb.bitblast(contra);
  ASSERT_EQ(bb.bits(p).size(), 1u);
  EXPECT_TRUE(bb.bits(p)[0].is_const());
  ASSERT_EQ(bb.bits(np).size(), 1u);
  // Negation only flips the sign of the literal and needs no node of its own.
  EXPECT_EQ(bb.bits(np)[0].get_id(), -bb.bits(p)[0].get_id());
  ASSERT_EQ(bb.bits(contra).size(), 1u);
  // The conjunction of a literal and its negation folds to the constant while the AIG is built,
  // without any solver.
  EXPECT_TRUE(bb.bits(contra)[0].is_false());
}

TEST(TestNodeBitblaster, add_orders_operands_by_bits) {
  NodeManager nm;
  Type bv8 = nm.mk_bv_type(8);
  Node x = nm.mk_const(bv8);
  Node y = nm.mk_const(bv8);
  Node sum = nm.mk_node(Kind::BV_ADD, {x, y});
  AigBitblaster bb;
  bb.bitblast(sum);
  // The last child is translated first.
  EXPECT_LT(bb.bits(y).back().get_id(), bb.bits(x).front().get_id());

  // The same inputs and circuit in a fresh word-level bit-blaster give the
  // same ids, since both number their nodes in creation order.
  bitblast::AigBitblaster ref;
  // The order of these two calls matters: y was translated first and has the lower ids. Swapped,
  // the reference ids would no longer line up.
  Bits yb = ref.bv_constant(8);
  Bits xb = ref.bv_constant(8);
  ASSERT_EQ(ids(yb), ids(bb.bits(y)));
  ASSERT_EQ(ids(xb), ids(bb.bits(x)));
  Bits expected = ref.add_helper(yb, xb);
  EXPECT_EQ(ids(expected), ids(bb.bits(sum)));
  // Equal result bits alone would not reveal additional gates built on the side, so the totals are
  // compared too.
  EXPECT_EQ(ref.amgr().statistics().num_ands, bb.amgr().statistics().num_ands);
}

TEST(TestNodeBitblaster, commuted_operands_share_one_circuit) {
  NodeManager nm;
  Type bv6 = nm.mk_bv_type(6);
  Node x = nm.mk_const(bv6);
  Node y = nm.mk_const(bv6);
  for (Kind k : {Kind::BV_MUL, Kind::BV_ADD}) {
    SCOPED_TRACE(kind_name(k));
    Node xy = nm.mk_node(k, {x, y});
    Node yx = nm.mk_node(k, {y, x});
    // The two terms must be distinct nodes. If they were one, the second call would be a mere
    // cache hit and prove nothing about the operand order.
    ASSERT_NE(xy, yx);
    AigBitblaster bb;
    bb.bitblast(xy);
    // Operands ordered by their bits: the commuted term is the same circuit.
    uint64_t ands = bb.amgr().statistics().num_ands;
    bb.bitblast(yx);
    // The commuted term is new to the cache, so its circuit is requested again, but every AND must
    // turn out to exist already.
    EXPECT_EQ(bb.amgr().statistics().num_ands, ands);
    EXPECT_EQ(ids(bb.bits(yx)), ids(bb.bits(xy)));

    // The smaller vector, translated first, is the left operand.
    bitblast::AigBitblaster ref;
    // The first vector stands for y, the last child of xy, and the second for x.
    Bits first = ref.bv_constant(6);
    Bits second = ref.bv_constant(6);
    Bits expected = k == Kind::BV_MUL ? ref.mul_helper(first, second)
                                      : ref.add_helper(first, second);
    EXPECT_EQ(ids(expected), ids(bb.bits(xy)));
    EXPECT_EQ(ref.amgr().statistics().num_ands, ands);
  }
}

TEST(TestNodeBitblaster, mul_of_same_term_is_square) {
  NodeManager nm;
  Node x = nm.mk_const(nm.mk_bv_type(8));
  Node sq = nm.mk_node(Kind::BV_MUL, {x, x});
  AigBitblaster bb;
  bb.bitblast(sq);
  bitblast::AigBitblaster ref;
  Bits xb = ref.bv_constant(8);
  ASSERT_EQ(ids(xb), ids(bb.bits(x)));
  // Squaring has a circuit of its own. Matching ids and AND counts show that it is chosen when
  // both operands are the same, instead of the general multiplier.
  Bits expected = ref.bv_mul_square(xb);
  EXPECT_EQ(ids(expected), ids(bb.bits(sq)));
  EXPECT_EQ(ref.amgr().statistics().num_ands, bb.amgr().statistics().num_ands);
}

TEST(TestNodeBitblaster, translated_terms_are_not_redone) {
  NodeManager nm;
  Type bv4 = nm.mk_bv_type(4);
  Node x = nm.mk_const(bv4);
  Node y = nm.mk_const(bv4);
  Node prod = nm.mk_node(Kind::BV_MUL, {x, y});
  // The product occurs twice below the root, directly and under the division, and has already been
  // translated by the time the root is.
  Node root =
      nm.mk_node(Kind::BV_ADD, {prod, nm.mk_node(Kind::BV_UDIV, {prod, x})});
  AigBitblaster bb;
  bb.bitblast(prod);
  std::vector<int64_t> prod_ids = ids(bb.bits(prod));
  bb.bitblast(root);
  EXPECT_EQ(ids(bb.bits(prod)), prod_ids);
  // This is a copy of the counters, so later calls cannot change it.
  auto stats = bb.amgr().statistics();
  // Nothing is requested again: not even a shared AND.
  bb.bitblast(root);
  bb.bitblast(prod);
  EXPECT_EQ(bb.amgr().statistics().num_ands, stats.num_ands);
  EXPECT_EQ(bb.amgr().statistics().num_shared, stats.num_shared);
  // Four bits each for x and y, requested once over all the calls above.
  EXPECT_EQ(bb.amgr().statistics().num_consts, 8u);
}

TEST(TestNodeBitblaster, count_aig_ands) {
  NodeManager nm;
  Type b = nm.mk_bool_type();
  Node p = nm.mk_const(b);
  Node q = nm.mk_const(b);
  Node conj = nm.mk_node(Kind::AND, {p, q});
  AigBitblaster bb;
  std::unordered_set<bitblast::AigNode> seen;
  // The term has not been translated before, so counting must translate it first. The set carries
  // over between calls, which is why the second count gives 0.
  EXPECT_EQ(bb.count_aig_ands(conj, seen), 1u);
  EXPECT_EQ(bb.count_aig_ands(conj, seen), 0u);
  // The negated literal of the same AND is another entry.
  EXPECT_EQ(bb.count_aig_ands(nm.mk_node(Kind::NOT, {conj}), seen), 1u);

  // A wider cone: each AND counted once, however often it is reached.
  Type bv4 = nm.mk_bv_type(4);
  Node x = nm.mk_const(bv4);
  Node y = nm.mk_const(bv4);
  Node sum = nm.mk_node(Kind::BV_ADD, {x, y});
  std::unordered_set<bitblast::AigNode> fresh;
  uint64_t before = bb.amgr().statistics().num_ands;
  uint64_t n = bb.count_aig_ands(sum, fresh);
  uint64_t made = bb.amgr().statistics().num_ands - before;
  // The count may exceed the number of new nodes, since an AND reached in both polarities has two
  // entries in the set.
  EXPECT_GE(n, made);
  EXPECT_GT(n, 0u);
  EXPECT_EQ(bb.count_aig_ands(sum, fresh), 0u);
}

/* --- Skeleton mode ------------------------------------------------------ */

TEST(TestNodeBitblasterSkeleton, atoms_over_wide_operands_become_inputs) {
  NodeManager nm;
  Type bv8 = nm.mk_bv_type(8);
  Node x = nm.mk_const(bv8);
  Node y = nm.mk_const(bv8);
  Node ult = nm.mk_node(Kind::BV_ULT, {x, y});
  Node eq = nm.mk_node(Kind::EQUAL, {x, y});
  Node conj = nm.mk_node(Kind::AND, {ult, eq});
  Node bit = nm.mk_node(Kind::BV_EXTRACT, {x}, {3, 3});

  // The constructor argument turns on skeleton mode.
  AigBitblaster bb(true);
  bb.bitblast(conj);
  bb.bitblast(bit);
  for (const Node &atom : {ult, eq, bit}) {
    ASSERT_EQ(bb.bits(atom).size(), 1u);
    EXPECT_TRUE(bb.bits(atom)[0].is_const());
  }
  EXPECT_TRUE(bb.bits(x).empty());
  EXPECT_TRUE(bb.bits(y).empty());
  // One input for each of the three atoms and none for the 16 bits of x and y.
  EXPECT_EQ(bb.amgr().statistics().num_consts, 3u);
  EXPECT_EQ(bb.amgr().statistics().num_ands, 1u);
  const bitblast::AigNode &res = bb.bits(conj)[0];
  ASSERT_TRUE(res.is_and());
  EXPECT_FALSE(res.is_negated());
  // A set is compared because the order in which an AND stores its two children is not part of
  // what is tested.
  std::unordered_set<int64_t> children = {res.left().get_id(),
                                          res.right().get_id()};
  EXPECT_EQ(children, (std::unordered_set<int64_t>{bb.bits(ult)[0].get_id(),
                                                   bb.bits(eq)[0].get_id()}));

  // The same atoms outside skeleton mode are circuits over x and y.
  AigBitblaster full;
  full.bitblast(conj);
  EXPECT_EQ(full.bits(x).size(), 8u);
  // With the operands translated, the comparison and the equality need gates of their own beyond
  // the single AND of the skeleton.
  EXPECT_GT(full.amgr().statistics().num_ands, 1u);
}

TEST(TestNodeBitblasterExhaustive, skeleton_mode) {
  NodeManager nm;
  Type b = nm.mk_bool_type();
  Type bv1 = nm.mk_bv_type(1);
  Type bv8 = nm.mk_bv_type(8);
  Node p = nm.mk_const(b, "p");
  Node q = nm.mk_const(b, "q");
  Node x = nm.mk_const(bv8, "x");
  Node y = nm.mk_const(bv8, "y");
  Node z = nm.mk_const(bv1, "z");
  Node u = nm.mk_const(bv1, "u");
  Node ult = nm.mk_node(Kind::BV_ULT, {x, y});
  Node eq = nm.mk_node(Kind::EQUAL, {x, y});
  Node arr = nm.mk_const(nm.mk_array_type(bv8, bv8));
  // Atoms over the wide x and y are mixed with one-bit operators that must remain circuits, such
  // as BV_XOR over z and u. If x and y became inputs themselves, their 16 bits would exceed the
  // limit in check_exhaustive().
  const std::vector<Node> terms = {
      ult,
      nm.mk_node(Kind::AND, {ult, nm.mk_node(Kind::NOT, {eq})}),
      nm.mk_node(
          Kind::OR,
          {nm.mk_node(Kind::EQUAL, {p, q}),
           nm.mk_node(Kind::ITE, {ult, p, nm.mk_node(Kind::BV_SLT, {y, x})})}),
      nm.mk_node(Kind::XOR, {eq, eq}),
      nm.mk_node(Kind::BV_AND, {nm.mk_node(Kind::BV_EXTRACT, {x}, {3, 3}), z}),
      nm.mk_node(Kind::EQUAL, {z, nm.mk_node(Kind::BV_XOR, {z, u})}),
      nm.mk_node(Kind::BV_COMP, {z, u}),
      nm.mk_node(
          Kind::AND,
          {nm.mk_node(Kind::EQUAL, {arr, nm.mk_const(arr.type())}),
           nm.mk_node(Kind::EQUAL, {nm.mk_node(Kind::BV_COMP, {x, y}), z})}),
  };
  for (const Node &term : terms)
    check_exhaustive(term, true);

  // A wide root is translated as usual.
  Node v = nm.mk_const(nm.mk_bv_type(3), "v");
  Node w = nm.mk_const(nm.mk_bv_type(3), "w");
  // The sum is 3 bits wide, so the rule for atoms does not apply and v and w are the inputs, 6
  // bits in all.
  check_exhaustive(nm.mk_node(Kind::BV_ADD, {v, w}), true);
}

/* --- Refused input ------------------------------------------------------ */

TEST(TestNodeBitblaster, every_kind_is_translated_or_refused) {
  // The kinds with a translation of their own; everything else that is not
  // a leaf must be refused rather than leave empty bits.
  const std::unordered_set<int> translated = {
      static_cast<int>(Kind::NOT),        static_cast<int>(Kind::BV_NOT),
      static_cast<int>(Kind::AND),        static_cast<int>(Kind::BV_AND),
      static_cast<int>(Kind::OR),         static_cast<int>(Kind::XOR),
      static_cast<int>(Kind::BV_XOR),     static_cast<int>(Kind::EQUAL),
      static_cast<int>(Kind::BV_COMP),    static_cast<int>(Kind::ITE),
      static_cast<int>(Kind::BV_EXTRACT), static_cast<int>(Kind::BV_CONCAT),
      static_cast<int>(Kind::BV_ADD),     static_cast<int>(Kind::BV_MUL),
      static_cast<int>(Kind::BV_UDIV),    static_cast<int>(Kind::BV_UREM),
      static_cast<int>(Kind::BV_ULT),     static_cast<int>(Kind::BV_SLT),
      static_cast<int>(Kind::BV_SHL),     static_cast<int>(Kind::BV_SHR),
      static_cast<int>(Kind::BV_ASHR),
  };
  NodeManager nm;
  test::KindTerms terms(nm);
  // Going through the kind numbers means that a newly added kind is covered without touching this
  // test: unless it is a leaf or listed above, it has to be refused.
  for (uint64_t k = 1; k < node::s_num_kinds; ++k) {
    Kind kind = static_cast<Kind>(k);
    SCOPED_TRACE(kind_name(kind));
    Node term = terms.mk(kind);
    AigBitblaster bb;
    if (AigBitblaster::is_leaf(term) || translated.count(static_cast<int>(k))) {
      ASSERT_NO_THROW(bb.bitblast(term));
      EXPECT_EQ(bb.bits(term).size(), width_of(term));
      continue;
    }
    // Tells which error to expect: with children that all have bits, the complaint can only be
    // about the term itself.
    bool bit_children = true;
    for (const Node &c : term)
      bit_children = bit_children && (c.type().is_bool() || c.type().is_bv());
    try {
      bb.bitblast(term);
      // Reached only when bitblast() returns normally, which would mean that a kind without a
      // translation was silently accepted.
      ADD_FAILURE() << "no error";
    } catch (const std::logic_error &e) {
      // Over Boolean and bit-vector children the term itself is refused;
      // otherwise a child of a sort without bits is.
      if (bit_children && kind != Kind::LAMBDA && kind != Kind::VARIABLE) {
        EXPECT_NE(std::string(e.what()).find(kind_name(kind)),
                  std::string::npos)
            << e.what();
      }
    }
    // The error must not leave a partial entry, as a later call could take that for a finished
    // translation.
    EXPECT_TRUE(bb.bits(term).empty());
  }
}

TEST(TestNodeBitblaster, refused_term_leaves_cache_consistent) {
  NodeManager nm;
  Type bv4 = nm.mk_bv_type(4);
  Node x = nm.mk_const(bv4, "x");
  Node y = nm.mk_const(bv4, "y");
  Node p = nm.mk_const(nm.mk_bool_type(), "p");
  // BV_SUB has no translation. It lies directly below lt and two levels below root, so the error
  // has to pass through both parents.
  Node sub = nm.mk_node(Kind::BV_SUB, {x, y});
  Node lt = nm.mk_node(Kind::BV_ULT, {sub, x});
  Node root = nm.mk_node(Kind::AND, {p, lt});

  AigBitblaster bb;
  EXPECT_THROW(bb.bitblast(sub), std::logic_error);
  EXPECT_TRUE(bb.bits(sub).empty());
  // Parents of a refused term are refused again and again, never translated
  // over its missing bits.
  for (int i = 0; i < 2; ++i) {
    // The second round shows that the failed first attempt did not mark the parents or the refused
    // child as done.
    EXPECT_THROW(bb.bitblast(lt), std::logic_error);
    EXPECT_THROW(bb.bitblast(root), std::logic_error);
  }
  EXPECT_TRUE(bb.bits(lt).empty());
  EXPECT_TRUE(bb.bits(root).empty());

  // What was translated before the error stays usable.
  EXPECT_EQ(bb.bits(x).size(), 4u);
  check_exhaustive(
      nm.mk_node(Kind::AND, {p, nm.mk_node(Kind::BV_ULT, {y, x})}));
  // Built from the same x and y that the failed terms used, so the bits cached before the error
  // are used again here.
  Node ok = nm.mk_node(Kind::BV_ULT, {y, x});
  bb.bitblast(ok);
  EXPECT_EQ(bb.bits(ok).size(), 1u);
}

TEST(TestNodeBitblaster, leaf_without_bits_is_refused) {
  NodeManager nm;
  Type rm_t = nm.mk_rm_type();
  Node p = nm.mk_const(nm.mk_bool_type());
  Node arr = nm.mk_const(nm.mk_array_type(nm.mk_bv_type(2), nm.mk_bv_type(2)));
  // The value's payload is not a bit-vector and must not be read as one.
  Node rm_ite = nm.mk_node(
      Kind::ITE, {p, nm.mk_const(rm_t), nm.mk_value(RoundingMode::RNE)});
  AigBitblaster bb;
  EXPECT_THROW(bb.bitblast(arr), std::logic_error);
  try {
    // The last child is translated first, so the rounding mode value is met before the constant
    // and the message has to name VALUE.
    bb.bitblast(rm_ite);
    ADD_FAILURE() << "no error";
  } catch (const std::logic_error &e) {
    EXPECT_NE(std::string(e.what()).find("VALUE"), std::string::npos);
  }
  EXPECT_TRUE(bb.bits(rm_ite).empty());
  EXPECT_TRUE(bb.bits(arr).empty());
}

TEST(TestNodeBitblaster, exists_is_a_leaf_like_forall) {
  NodeManager nm;
  Type bv4 = nm.mk_bv_type(4);
  Node x = nm.mk_const(bv4);
  Node v = nm.mk_var(bv4);
  Node body = nm.mk_node(Kind::BV_ULT, {v, x});
  Node ex = nm.mk_node(Kind::EXISTS, {v, body});
  Node all = nm.mk_node(Kind::FORALL, {v, body});
  ASSERT_TRUE(AigBitblaster::is_leaf(ex));
  AigBitblaster bb;
  // The two quantifiers share variable and body but differ in meaning, so each needs its own
  // input. Merging them would force both to the same truth value.
  Node root = nm.mk_node(Kind::AND, {ex, all});
  bb.bitblast(root);
  ASSERT_EQ(bb.bits(ex).size(), 1u);
  EXPECT_TRUE(bb.bits(ex)[0].is_const());
  EXPECT_NE(bb.bits(ex)[0], bb.bits(all)[0]);
  // The body contains the bound variable v. It belongs to the quantifier and must not be
  // translated on its own.
  EXPECT_TRUE(bb.bits(body).empty());
  EXPECT_TRUE(bb.bits(root)[0].is_and());
}

/** Terms whose circuit creates few or no AIG records although its cost
 * grows with the width (bits read, copied or folded): blasting one of them
 * asks the terminator in proportion to that cost, and a stop within the
 * term leaves it untranslated. */
TEST(TestNodeBitblaster, polls_within_one_wide_term) {
  NodeManager nm;
  // Linear circuits need a large width to show regular polling. Multiplication costs about the
  // square of its width, so 2^11 suffices there: 2^22 / 2 is about two million steps.
  constexpr uint64_t wide = 1 << 20;
  constexpr uint64_t narrow = 1 << 11;
  struct Case {
    const char *name;
    uint64_t width;
    /** The steps of its circuit, at least. */
    uint64_t work;
    // Builds the term under test from a constant of the given width. The case for a plain value
    // ignores its argument.
    std::function<Node(const Node &)> make;
  };
  auto value = [&](const BitVector &bv) { return nm.mk_value(bv); };
  std::vector<Case> cases{
      {"value", wide, wide,
       [&](const Node &) { return value(BitVector::mk_ones(wide)); }},
      {"not", wide, wide,
       [&](const Node &x) { return nm.mk_node(Kind::BV_NOT, {x}); }},
      {"extract", wide, wide,
       [&](const Node &x) {
         return nm.mk_node(Kind::BV_EXTRACT, {x}, {wide - 1, 1});
       }},
      {"concat", wide, 2 * wide,
       [&](const Node &x) {
         return nm.mk_node(Kind::BV_CONCAT, {x, x});
       }},
      {"and with zero", wide, wide,
       [&](const Node &x) {
         return nm.mk_node(Kind::BV_AND, {x, value(BitVector::mk_zero(wide))});
       }},
      {"equal to itself", wide, wide,
       [&](const Node &x) {
         return nm.mk_node(Kind::EQUAL, {x, x});
       }},
      {"times zero", narrow, narrow * narrow / 2,
       [&](const Node &x) {
         return nm.mk_node(Kind::BV_MUL,
                           {x, value(BitVector::mk_zero(narrow))});
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Node x = nm.mk_const(nm.mk_bv_type(c.width));
    Node t = c.make(x);
    AigBitblaster bb;
    test::StopAt stop;
    bb.set_terminator(&stop);
    // Its children first, so that only the term itself is counted.
    for (const Node &child : t) {
      bb.bitblast(child);
    }
    // Inputs and gates made for the children are the baseline for the bound at the end.
    uint64_t records =
        bb.amgr().statistics().num_ands + bb.amgr().statistics().num_consts;
    stop.stop_at(2);
    EXPECT_THROW(bb.bitblast(t), Terminated);
    // A stop in the middle of the term must not store the bits made so far as if they were its
    // translation.
    EXPECT_TRUE(bb.bits(t).empty());
    // The same bit-blaster goes on after the stop, so an interrupted call must also leave it
    // usable.
    stop.never();
    bb.bitblast(t);
    // A poll per few thousand steps, with room to spare.
    EXPECT_GE(stop.polls(), c.work >> 13);
    EXPECT_FALSE(bb.bits(t).empty());
    // Confirms the premise of the test: at most one new record per bit of width. Polling only when
    // a record is created would therefore miss most of the work in these cases.
    EXPECT_LE(
        bb.amgr().statistics().num_ands + bb.amgr().statistics().num_consts,
        records + c.width);
  }
}

TEST(TestNodeBitblaster, deep_term_without_recursion) {
  NodeManager nm;
  Type bv1 = nm.mk_bv_type(1);
  Node x = nm.mk_const(bv1, "x");
  Node y = nm.mk_const(bv1, "y");
  // Deep enough to exhaust the call stack if translation or encoding recursed once per level. The
  // number must stay even: the chain then has 500000 negations, and its outermost operator is the
  // AND with y.
  constexpr uint64_t depth = 1000000;
  Node t = x;
  for (uint64_t i = 0; i < depth; ++i) {
    // Even steps negate and odd steps conjoin with y, so the term begins as not x, then (not x)
    // and y, then the negation of that.
    t = i % 2 == 0 ? nm.mk_node(Kind::BV_NOT, {t})
                   : nm.mk_node(Kind::BV_AND, {t, y});
  }
  {
    // The inner scope releases the bit-blaster, the encoder and the solver before the term and the
    // node manager, so tearing down the deep AIG is part of the test.
    AigBitblaster bb;
    bb.bitblast(t);
    ASSERT_EQ(bb.bits(t).size(), 1u);
    // With y true the ANDs pass their operand through, and the even number
    // of negations cancels out; with y false the result is false.
    test::CadicalSink sink;
    bitblast::AigCnfEncoder cnf(sink);
    cnf.encode(bb.bits(t)[0]);
    int32_t xl = static_cast<int32_t>(bb.bits(x)[0].get_id());
    int32_t yl = static_cast<int32_t>(bb.bits(y)[0].get_id());
    for (int xv = 0; xv < 2; ++xv) {
      for (int yv = 0; yv < 2; ++yv) {
        sink.sat().assume(xv ? xl : -xl);
        sink.sat().assume(yv ? yl : -yl);
        ASSERT_EQ(sink.sat().solve(), orvane::Result::SAT);
        // True only if both x and y are: y = 0 makes the outermost AND false, and y = 1 leaves the
        // value of x.
        EXPECT_EQ(cnf.value(bb.bits(t)[0]) == 1, xv && yv);
      }
    }
  }
}

}  // namespace vexa::bv
