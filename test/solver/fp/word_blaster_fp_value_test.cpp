/*
 * Checks word-blasted floating-point circuits on Float16 operands against the FloatingPoint value
 * class. The fixture supplies sample values and pairs; a test feeds them to a FixedInputRun, which
 * turns them into pinned constants and ties each term to an output constant. Expected results are
 * recorded in the same order as the outputs. A single run() then solves everything collected so
 * far, and its results are matched with the expectations by position.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bv/bitvector.h"
#include "fp/floating_point.h"
#include "node/node_manager.h"
#include "option/options.h"
#include "sat/sat_solver_factory.h"
#include "solver/solving_context.h"

namespace vexa::fp {

using node::Kind;

namespace {

// The significand size includes the hidden bit: 1 sign bit, 5 exponent bits and 10 stored
// significand bits make 16.
constexpr uint64_t s_exp = 5, s_sig = 11;  // Float16

const RoundingMode s_rms[] = {RoundingMode::RNA, RoundingMode::RNE,
                              RoundingMode::RTN, RoundingMode::RTP,
                              RoundingMode::RTZ};

/** The integer value of an integral, finite Float16 value, if it fits in
 * a signed 64-bit number. */
int64_t integral_value(const FloatingPoint &fp) {
  // The caller must rule out NaN and infinity, whose exponent field would be read here like that
  // of an ordinary number.
  BitVector sign, exp, sig;
  FloatingPoint::ieee_bv_as_bvs(s_exp, s_sig, fp.as_bv(), sign, exp, sig);
  int64_t e = static_cast<int64_t>(exp.to_uint64());
  int64_t m = static_cast<int64_t>(sig.to_uint64());
  if (e == 0) {
    return 0;  // zero or subnormal: an integral one is zero
  }
  // Restores the hidden bit, which makes m an 11-bit integer scaled by 2^10. The shift removes the
  // exponent bias of 15 and that scale. For 3.0 the exponent field is 16 and m = 1024 + 512 =
  // 1536; the shift is 16 - 15 - 10 = -9, and 1536 >> 9 = 3. For 65504 m is 2047 and the shift is
  // 5. The right shift drops no set bits because the value is integral.
  m |= int64_t{1} << (s_sig - 1);
  int64_t shift = e - 15 - static_cast<int64_t>(s_sig - 1);
  int64_t v = shift >= 0 ? m << shift : m >> -shift;
  return sign.is_one() ? -v : v;
}

/** Runs the word-blasted circuits of `terms` over fixed inputs: each input
 * constant is asserted equal to its value, and the model values of the
 * terms are read back. */
class FixedInputRun {
 public:
  // The manager is held by reference, so it must outlive the run, and the terms passed to output()
  // must be built in it.
  FixedInputRun(NodeManager &nm) : d_nm(nm), d_factory(d_options) {
    d_options.produce_models.set(true, true);
    // Without rewriting and substitution, no value is computed by evaluation
    // with the value class itself: it comes from the circuit.
    d_options.rewrite_level.set(0, true);
    d_options.pp_variable_subst.set(false, true);
    d_options.pp_embedded.set(false, true);
    d_options.pp_skeleton_preproc.set(false, true);
    d_options.pp_normalize.set(false, true);
  }

  // Nothing is solved yet: the equality is only stored until run(). Each call makes a new
  // constant, even for a value that was used before.
  Node fp_input(const FloatingPoint &v) {
    Node c = d_nm.mk_const(d_nm.mk_fp_type(s_exp, s_sig));
    d_fixed.push_back(d_nm.mk_node(Kind::EQUAL, {c, d_nm.mk_value(v)}));
    return c;
  }
  Node rm_input(RoundingMode rm) {
    Node c = d_nm.mk_const(d_nm.mk_rm_type());
    d_fixed.push_back(d_nm.mk_node(Kind::EQUAL, {c, d_nm.mk_value(rm)}));
    return c;
  }
  Node bv_input(const BitVector &v) {
    Node c = d_nm.mk_const(d_nm.mk_bv_type(v.size()));
    d_fixed.push_back(d_nm.mk_node(Kind::EQUAL, {c, d_nm.mk_value(v)}));
    return c;
  }
  /** `term`'s result gets a constant of its own, so that the value comes
   * from the circuit and not from evaluation. */
  Node output(const Node &term) {
    Node c = d_nm.mk_const(term.type());
    d_fixed.push_back(d_nm.mk_node(Kind::EQUAL, {c, term}));
    // The position here is the position in the vector that run() returns, so callers must record
    // their expectations in the order of their output() calls.
    d_outputs.push_back(c);
    return c;
  }

  // Asserts the stored equalities in a new context and returns the model values of the outputs in
  // the order they were registered. Inputs and outputs must therefore be complete before the call.
  std::vector<Node> run() {
    SolvingContext ctx(d_nm, d_options, d_factory);
    for (const Node &f : d_fixed) {
      ctx.assert_formula(f);
    }
    // EXPECT because the ASSERT macros return without a value and cannot be used in a function
    // that returns one.
    EXPECT_EQ(ctx.solve(), orvane::Result::SAT);
    std::vector<Node> res;
    for (const Node &o : d_outputs) {
      res.push_back(ctx.get_value(o));
    }
    return res;
  }

 private:
  NodeManager &d_nm;
  // Declared before d_factory because members are initialised in declaration order and the factory
  // is constructed from these options.
  option::Options d_options;
  sat::SatSolverFactory d_factory;
  std::vector<Node> d_fixed;
  std::vector<Node> d_outputs;
};

// Holds the node manager and the operands. gtest builds a new fixture for each test, and the seed
// is fixed, so the tests start from the same samples.
class WordBlasterValueTest : public ::testing::Test {
 protected:
  WordBlasterValueTest() {
    // The first eleven entries are the special and boundary values. The pair loop below relies on
    // their number and order.
    d_samples = {
        FloatingPoint::fpzero(s_exp, s_sig, false),
        FloatingPoint::fpzero(s_exp, s_sig, true),
        FloatingPoint::fpinf(s_exp, s_sig, false),
        FloatingPoint::fpinf(s_exp, s_sig, true),
        FloatingPoint::fpnan(s_exp, s_sig),
        pattern(0x0001),  // smallest subnormal
        pattern(0x83ff),  // largest negative subnormal
        pattern(0x7bff),  // largest normal
        pattern(0x3c00),  // 1
        pattern(0xbe00),  // -1.5
        pattern(0x4100),  // 2.5
    };
    std::mt19937 rng(20261227);
    // Random bit patterns may be of any class, including NaN and infinity.
    for (int i = 0; i < 6; ++i) {
      d_samples.push_back(pattern(rng() & 0xffff));
    }
    std::uniform_int_distribution<size_t> pick(0, d_samples.size() - 1);
    // Gives each of the 17 samples one random partner, which may be the sample itself.
    for (size_t i = 0; i < d_samples.size(); ++i) {
      d_pairs.emplace_back(d_samples[i], d_samples[pick(rng)]);
    }
    // Pairs the eleven chosen values with entries 0 and 6, that is +0 and the largest negative
    // subnormal. This guarantees cases such as -0 with +0, whatever the random partners are.
    // Together with the 17 pairs above it makes 39.
    for (size_t i = 0; i < 11; ++i) {
      for (size_t j = 0; j < 11; j += 6) {
        d_pairs.emplace_back(d_samples[i], d_samples[j]);
      }
    }
  }

  static FloatingPoint pattern(uint64_t bits) {
    return FloatingPoint(s_exp, s_sig, BitVector::from_ui(16, bits));
  }

  // Compares bits, so +0 and -0 differ, and a NaN matches only a NaN of the same pattern.
  static bool same(const FloatingPoint &a, const FloatingPoint &b) {
    return a.as_bv() == b.as_bv();
  }

  using Pair = std::pair<FloatingPoint, FloatingPoint>;

  NodeManager d_nm;
  std::vector<FloatingPoint> d_samples;
  std::vector<Pair> d_pairs;
};

}  // namespace

// Runs each rounded operator over the five modes and all pairs, 5 * 39 = 195 terms per solve, and
// compares the results with the value class.
TEST_F(WordBlasterValueTest, RoundedOperatorsAgreeWithValueClass) {
  using Ref = std::function<FloatingPoint(RoundingMode, const FloatingPoint &,
                                          const FloatingPoint &)>;
  struct Op {
    Kind kind;
    Ref ref;
  };
  // Subtraction is checked against adding the negated second operand. FMA uses the first operand
  // again as its third, and the unary operators ignore the second.
  const Op ops[] = {
      {Kind::FP_ADD,
       [](RoundingMode rm, auto &a, auto &b) { return a.fpadd(rm, b); }},
      {Kind::FP_SUB, [](RoundingMode rm, auto &a,
                        auto &b) { return a.fpadd(rm, b.fpneg()); }},
      {Kind::FP_MUL,
       [](RoundingMode rm, auto &a, auto &b) { return a.fpmul(rm, b); }},
      {Kind::FP_DIV,
       [](RoundingMode rm, auto &a, auto &b) { return a.fpdiv(rm, b); }},
      {Kind::FP_FMA,
       [](RoundingMode rm, auto &a, auto &b) { return a.fpfma(rm, b, a); }},
      {Kind::FP_SQRT,
       [](RoundingMode rm, auto &a, auto &) { return a.fpsqrt(rm); }},
      {Kind::FP_RTI,
       [](RoundingMode rm, auto &a, auto &) { return a.fprti(rm); }},
  };
  // A run per operator keeps the solved formula smaller and lets the trace name the operator by
  // the number of its kind.
  for (const Op &op : ops) {
    SCOPED_TRACE(std::to_string(static_cast<int>(op.kind)));
    FixedInputRun run(d_nm);
    std::vector<FloatingPoint> expected;
    for (RoundingMode rm : s_rms) {
      for (const Pair &p : d_pairs) {
        Node r = run.rm_input(rm);
        Node a = run.fp_input(p.first);
        Node b = run.fp_input(p.second);
        Node t;
        if (op.kind == Kind::FP_FMA) {
          t = d_nm.mk_node(op.kind, {r, a, b, a});
        } else if (op.kind == Kind::FP_SQRT || op.kind == Kind::FP_RTI) {
          t = d_nm.mk_node(op.kind, {r, a});
        } else {
          t = d_nm.mk_node(op.kind, {r, a, b});
        }
        run.output(t);
        // Pushed in step with the output() call, so that expected[i] belongs to got[i].
        expected.push_back(op.ref(rm, p.first, p.second));
      }
    }
    std::vector<Node> got = run.run();
    // Must hold before the loop indexes both vectors.
    ASSERT_EQ(got.size(), expected.size());
    size_t i = 0;
    // Has to repeat the nesting of the building loop, modes outside and pairs inside, or the
    // printed operands would not belong to result i.
    for (RoundingMode rm : s_rms) {
      for (const Pair &p : d_pairs) {
        EXPECT_TRUE(same(got[i].value<FloatingPoint>(), expected[i]))
            << rm << " " << p.first << " " << p.second << ": got " << got[i]
            << ", expected " << expected[i];
        ++i;
      }
    }
  }
}

// Covers the operations that take no rounding mode. For each pair the terms go into one shared
// run, and each check keeps a predicate to apply to its model value after the solve.
TEST_F(WordBlasterValueTest, UnroundedOperatorsAndPredicatesAgree) {
  FixedInputRun run(d_nm);
  struct Check {
    std::string what;
    Node out;
    std::function<bool(const Node &)> ok;
  };
  std::vector<Check> checks;
  // Registers the output and stores its check in one step, which keeps the two lists aligned. The
  // predicate is copied into the closure because it is called long after this call returns.
  auto fp_check = [&](const std::string &what, const Node &t,
                      std::function<bool(const FloatingPoint &)> ok) {
    checks.push_back({what, run.output(t), [ok](const Node &v) {
                        return ok(v.value<FloatingPoint>());
                      }});
  };
  auto bool_check = [&](const std::string &what, const Node &t, bool want) {
    checks.push_back({what, run.output(t), [want](const Node &v) {
                        return v.value<bool>() == want;
                      }});
  };
  for (const Pair &p : d_pairs) {
    const FloatingPoint &x = p.first, &y = p.second;
    std::string s = x.str() + " " + y.str();
    Node a = run.fp_input(x);
    Node b = run.fp_input(y);
    FloatingPoint abs = x.fpabs(), neg = x.fpneg(), rem = x.fprem(y);
    fp_check("abs " + s, d_nm.mk_node(Kind::FP_ABS, {a}),
             [abs](auto &v) { return same(v, abs); });
    fp_check("neg " + s, d_nm.mk_node(Kind::FP_NEG, {a}),
             [neg](auto &v) { return same(v, neg); });
    fp_check("rem " + s, d_nm.mk_node(Kind::FP_REM, {a, b}),
             [rem](auto &v) { return same(v, rem); });
    // Zeros of different sign may give either.
    bool either = x.fpiszero() && y.fpiszero() && x.fpisneg() != y.fpisneg();
    // When either is set, the circuit may return a zero of any sign. In other cases, two zeros of
    // the same sign included, it must match the value class bit for bit.
    FloatingPoint mn = x.fpmin(y), mx = x.fpmax(y);
    fp_check("min " + s, d_nm.mk_node(Kind::FP_MIN, {a, b}),
             [=](auto &v) { return either ? v.fpiszero() : same(v, mn); });
    fp_check("max " + s, d_nm.mk_node(Kind::FP_MAX, {a, b}),
             [=](auto &v) { return either ? v.fpiszero() : same(v, mx); });
    bool_check("lt " + s, d_nm.mk_node(Kind::FP_LT, {a, b}), x.fplt(y));
    bool_check("leq " + s, d_nm.mk_node(Kind::FP_LEQ, {a, b}), x.fple(y));
    bool_check("gt " + s, d_nm.mk_node(Kind::FP_GT, {a, b}), x.fpgt(y));
    bool_check("geq " + s, d_nm.mk_node(Kind::FP_GEQ, {a, b}), x.fpge(y));
    // fp.eq and = need separate references: for +0 and -0 the first is true and the second false,
    // and for a NaN compared with itself it is the reverse.
    bool_check("fp.eq " + s, d_nm.mk_node(Kind::FP_EQUAL, {a, b}), x.fpeq(y));
    bool_check("= " + s, d_nm.mk_node(Kind::EQUAL, {a, b}), same(x, y));
    bool_check("isNaN " + s, d_nm.mk_node(Kind::FP_IS_NAN, {a}), x.fpisnan());
    bool_check("isInf " + s, d_nm.mk_node(Kind::FP_IS_INF, {a}), x.fpisinf());
    bool_check("isZero " + s, d_nm.mk_node(Kind::FP_IS_ZERO, {a}),
               x.fpiszero());
    bool_check("isNormal " + s, d_nm.mk_node(Kind::FP_IS_NORMAL, {a}),
               x.fpisnormal());
    bool_check("isSubnormal " + s, d_nm.mk_node(Kind::FP_IS_SUBNORMAL, {a}),
               x.fpissubnormal());
    bool_check("isNegative " + s, d_nm.mk_node(Kind::FP_IS_NEG, {a}),
               x.fpisneg());
    bool_check("isPositive " + s, d_nm.mk_node(Kind::FP_IS_POS, {a}),
               x.fpispos());
  }
  std::vector<Node> got = run.run();
  ASSERT_EQ(got.size(), checks.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_TRUE(checks[i].ok(got[i])) << checks[i].what << ": got " << got[i];
  }
}

// Checks conversions between formats, to and from integers, and from raw bits. All terms share one
// run and are solved together.
TEST_F(WordBlasterValueTest, ConversionsAgreeWithValueClass) {
  FixedInputRun run(d_nm);
  struct Check {
    std::string what;
    Node out;
    std::function<bool(const Node &)> ok;
  };
  std::vector<Check> checks;
  std::mt19937 rng(7);
  for (RoundingMode rm : s_rms) {
    for (const FloatingPoint &x : d_samples) {
      std::stringstream ss;
      ss << rm << " " << x;
      Node r = run.rm_input(rm);
      Node a = run.fp_input(x);
      // (8, 24) represents Float16 values exactly, while (3, 5) ends at 15.5 and has fewer
      // significand bits, so it exercises rounding and overflow.
      for (auto [e, s] : {std::pair<uint64_t, uint64_t>{8, 24}, {3, 5}}) {
        FloatingPoint want(e, s, rm, x);
        Node t = d_nm.mk_node(Kind::FP_TO_FP_FROM_FP, {r, a}, {e, s});
        checks.push_back(
            {"to_fp " + ss.str(), run.output(t), [want](const Node &v) {
               return v.value<FloatingPoint>().as_bv() == want.as_bv();
             }});
      }
      // to_sbv and to_ubv: only the defined results are fixed.
      FloatingPoint ri = x.fprti(rm);
      bool finite = !x.fpisnan() && !x.fpisinf();
      // The guard keeps NaN and infinity away from integral_value. The 0 used instead is not
      // compared, since sdef and udef are then false.
      int64_t iv = finite ? integral_value(ri) : 0;
      // Example: -1.5 under RTZ gives -1, which is defined for to_sbv only; 65504 is outside both
      // 8-bit ranges, so any result passes.
      bool sdef = finite && iv >= -128 && iv <= 127;
      bool udef = finite && iv >= 0 && iv <= 255;
      Node ts = d_nm.mk_node(Kind::FP_TO_SBV, {r, a}, {8});
      Node tu = d_nm.mk_node(Kind::FP_TO_UBV, {r, a}, {8});
      checks.push_back(
          {"to_sbv " + ss.str(), run.output(ts), [=](const Node &v) {
             return !sdef || v.value<BitVector>() == BitVector::from_si(8, iv);
           }});
      checks.push_back(
          {"to_ubv " + ss.str(), run.output(tu), [=](const Node &v) {
             return !udef || v.value<BitVector>() == BitVector::from_ui(8, iv);
           }});
    }
    for (int i = 0; i < 12; ++i) {
      // Twelve bits are one more than the significand holds. Read as unsigned, 2049 lies halfway
      // between 2048 and 2050 and must be rounded. Read as signed, the magnitude is at most 2048
      // and the conversion is exact.
      BitVector bv = BitVector::from_ui(12, rng() & 0xfff);
      std::stringstream ss;
      ss << rm << " " << bv;
      Node r = run.rm_input(rm);
      Node b = run.bv_input(bv);
      // The last argument selects the signed reading: 0xfff is -1 here and 4095 in the next line.
      FloatingPoint ws(s_exp, s_sig, rm, bv, true);
      FloatingPoint wu(s_exp, s_sig, rm, bv, false);
      Node ts = d_nm.mk_node(Kind::FP_TO_FP_FROM_SBV, {r, b}, {s_exp, s_sig});
      Node tu = d_nm.mk_node(Kind::FP_TO_FP_FROM_UBV, {r, b}, {s_exp, s_sig});
      checks.push_back(
          {"from_sbv " + ss.str(), run.output(ts), [ws](const Node &v) {
             return v.value<FloatingPoint>().as_bv() == ws.as_bv();
           }});
      checks.push_back(
          {"from_ubv " + ss.str(), run.output(tu), [wu](const Node &v) {
             return v.value<FloatingPoint>().as_bv() == wu.as_bv();
           }});
    }
  }
  for (uint64_t i = 0; i < 64; ++i) {
    // Steps of 1031 spread 64 patterns over the 16-bit range, from 0 to 64953. Among them are
    // NaNs, for example 31 * 1031 = 0x7cd9.
    BitVector bv = BitVector::from_ui(16, (i * 1031) & 0xffff);
    Node b = run.bv_input(bv);
    // Takes the bits as they are, so no rounding mode is involved.
    FloatingPoint want(s_exp, s_sig, bv);
    Node t = d_nm.mk_node(Kind::FP_TO_FP_FROM_BV, {b}, {s_exp, s_sig});
    checks.push_back(
        {"from_bv " + bv.str(), run.output(t), [want](const Node &v) {
           return v.value<FloatingPoint>().as_bv() == want.as_bv();
         }});
  }
  std::vector<Node> got = run.run();
  // The loop below pairs results and checks by index, so their numbers must agree first.
  ASSERT_EQ(got.size(), checks.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_TRUE(checks[i].ok(got[i])) << checks[i].what << ": got " << got[i];
  }
}

}  // namespace vexa::fp
