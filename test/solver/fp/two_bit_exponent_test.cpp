/*
 * Compares floating-point circuits for formats with a two-bit exponent against the FloatingPoint
 * value class. Operands are constants asserted equal to known values, and each result gets a
 * constant of its own, so one solve yields the model values of many cases at once. The expected
 * values are computed directly with FloatingPoint and compared after the solve. The last test
 * works the other way: it leaves an operand free and enumerates the solver's solutions. The tests
 * for single operations and for solutions share one operation table and differ in how they choose
 * operands.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <sstream>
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

// Pairs a node kind with its reference computation. All references have one signature so that one
// loop can drive them: the unary ones ignore the second operand, and the remainder ignores the
// rounding mode, which is what rounded == false tells the callers.
struct Binary {
  const char *name;
  bool rounded;
  Kind kind;
  FloatingPoint (*eval)(RoundingMode,
                        const FloatingPoint &,
                        const FloatingPoint &);
};

// The table is built on the first call, so the suite instantiation can use its size and names
// during static initialisation. The position of an entry is a test parameter and part of a random
// seed, so reordering entries changes which samples they get.
const std::vector<Binary> &binary_ops() {
  static const std::vector<Binary> ops = {
      {"add", true, Kind::FP_ADD,
       [](RoundingMode rm, const FloatingPoint &a, const FloatingPoint &b) {
         return a.fpadd(rm, b);
       }},
      {"mul", true, Kind::FP_MUL,
       [](RoundingMode rm, const FloatingPoint &a, const FloatingPoint &b) {
         return a.fpmul(rm, b);
       }},
      {"div", true, Kind::FP_DIV,
       [](RoundingMode rm, const FloatingPoint &a, const FloatingPoint &b) {
         return a.fpdiv(rm, b);
       }},
      {"rem", false, Kind::FP_REM,
       [](RoundingMode, const FloatingPoint &a, const FloatingPoint &b) {
         return a.fprem(b);
       }},
      {"sqrt", true, Kind::FP_SQRT,
       [](RoundingMode rm, const FloatingPoint &a, const FloatingPoint &) {
         return a.fpsqrt(rm);
       }},
      {"rti", true, Kind::FP_RTI,
       [](RoundingMode rm, const FloatingPoint &a, const FloatingPoint &) {
         return a.fprti(rm);
       }},
      {"fma", true, Kind::FP_FMA,
       [](RoundingMode rm, const FloatingPoint &a, const FloatingPoint &b) {
         // The first operand is used again as the third argument, which keeps the operation binary
         // for the table. The FP_FMA nodes built in the tests must repeat it in the same place.
         return a.fpfma(rm, b, a);
       }},
  };
  return ops;
}

/** Options that keep the circuits as they are built. */
option::Options plain_options() {
  option::Options options;
  options.produce_models.set(true, true);
  // With rewriting and substitution on, the known value of an input could be carried into the
  // operation and the result evaluated without its circuit.
  options.rewrite_level.set(0, true);
  options.pp_variable_subst.set(false, true);
  options.pp_embedded.set(false, true);
  options.pp_skeleton_preproc.set(false, true);
  options.pp_normalize.set(false, true);
  return options;
}

/** Cases checked in one context. */
constexpr size_t s_batch = 640;

}  // namespace

// Each operation of a format with a two-bit exponent through the circuits,
// against the value class: over every pair of values and rounding mode up
// to (2, 3), else over a seeded sample of them that includes every value
// as the first operand where there are few enough.
class TwoBitExponentOpTest
    : public ::testing::TestWithParam<std::tuple<uint64_t, size_t>> {};

// Works in two phases: first it lists the cases as (rounding mode, first pattern, second pattern),
// then it builds, solves and compares them batch by batch.
TEST_P(TwoBitExponentOpTest, AgainstValueClass) {
  auto [s, op_index] = GetParam();
  const Binary &op = binary_ops()[op_index];
  option::Options options = plain_options();
  sat::SatSolverFactory factory(options);
  uint64_t e = 2;
  // The significand size s counts the hidden bit, so the packed width is 1 + e + (s - 1) = e + s.
  // For (2, 3) that is 5 bits and n = 32 patterns.
  uint64_t w = e + s;
  uint64_t n = uint64_t{1} << w;
  bool unary = op.kind == Kind::FP_SQRT || op.kind == Kind::FP_RTI;
  uint32_t nrm = op.rounded ? 5 : 1;
  uint64_t ny = unary ? 1 : n;
  std::vector<std::tuple<uint32_t, uint64_t, uint64_t>> cases;
  if (s <= 3) {
    for (uint32_t m = 0; m < nrm; ++m) {
      // k encodes a pair of operands as first + n * second. With n = 32, k = 70 gives first 6 and
      // second 2. For a unary operation ny is 1, so the second is 0 throughout. A binary rounded
      // operation at s = 3 has 5 * 1024 = 5120 cases, which fill 8 batches.
      for (uint64_t k = 0; k < n * ny; ++k) {
        cases.emplace_back(m, k % n, k / n);
      }
    }
  } else {
    // Wider formats get a smaller sample: each case is a larger circuit.
    std::mt19937_64 rng(s * 1000 + op_index);
    // k % n steps the first operand through the patterns in order. At s = 4 the 640 cases pass
    // over the 64 patterns ten times, at s = 5 over the 128 patterns five times. At s = 8 there
    // are 80 cases for 1024 patterns, so only first operands 0 to 79 occur.
    uint64_t count = s > 5 ? s_batch / 8 : s_batch;
    for (uint64_t k = 0; k < count; ++k) {
      cases.emplace_back(static_cast<uint32_t>(rng() % nrm), k % n,
                         unary ? 0 : rng() % n);
    }
  }
  // In batches, each in a context of its own, to bound the memory.
  int bad = 0;
  for (size_t first = 0; first < cases.size(); first += s_batch) {
    NodeManager bnm;
    SolvingContext ctx(bnm, options, factory);
    std::vector<Node> rms;
    for (uint32_t m = 0; m < nrm; ++m) {
      // The mode is a constant pinned by an assertion, not a value inside the operation, so the
      // circuit has to handle it as an input. The index in rms is the number that is cast to
      // RoundingMode.
      Node r = bnm.mk_const(bnm.mk_rm_type());
      ctx.assert_formula(bnm.mk_node(
          Kind::EQUAL, {r, bnm.mk_value(static_cast<RoundingMode>(m))}));
      rms.push_back(r);
    }
    std::vector<Node> xs;
    // Pins a constant for each of the n patterns, used in this batch or not, so that xs can be
    // indexed directly by the pattern numbers stored in a case.
    for (uint64_t i = 0; i < n; ++i) {
      Node x = bnm.mk_const(bnm.mk_fp_type(e, s));
      FloatingPoint v(e, s, BitVector::from_ui(w, i));
      // EQUAL and not FP_EQUAL: the latter is false for NaN, so pinning a NaN input with it would
      // make the whole batch unsatisfiable.
      ctx.assert_formula(bnm.mk_node(Kind::EQUAL, {x, bnm.mk_value(v)}));
      xs.push_back(x);
    }
    std::vector<std::tuple<Node, FloatingPoint, std::string>> checks;
    // The bound is clipped because the last batch may be shorter than s_batch.
    for (size_t c = first; c < std::min(cases.size(), first + s_batch); ++c) {
      auto [m, i, j] = cases[c];
      RoundingMode rm = static_cast<RoundingMode>(m);
      const Node &r = rms[m];
      FloatingPoint a(e, s, BitVector::from_ui(w, i));
      FloatingPoint b(e, s, BitVector::from_ui(w, j));
      Node t;
      if (op.kind == Kind::FP_REM) {
        t = bnm.mk_node(op.kind, {xs[i], xs[j]});
      } else if (unary) {
        t = bnm.mk_node(op.kind, {r, xs[i]});
      } else if (op.kind == Kind::FP_FMA) {
        t = bnm.mk_node(op.kind, {r, xs[i], xs[j], xs[i]});
      } else {
        t = bnm.mk_node(op.kind, {r, xs[i], xs[j]});
      }
      // The result is read through a fresh constant tied to the term, so its value comes out of
      // the solver's model.
      Node out = bnm.mk_const(t.type());
      ctx.assert_formula(bnm.mk_node(Kind::EQUAL, {out, t}));
      std::stringstream what;
      what << op.name << " " << rm << " " << a << " " << b;
      checks.emplace_back(out, op.eval(rm, a, b), what.str());
    }
    // The assertions only pin inputs and name results, so they must be satisfiable. Model values
    // are read below, hence ASSERT, which leaves the test on failure.
    ASSERT_EQ(ctx.solve(), orvane::Result::SAT);
    for (auto &[out, want, what] : checks) {
      FloatingPoint got = ctx.get_value(out).value<FloatingPoint>();
      // NaN has more than one bit pattern, so any two NaNs count as agreeing. Other results must
      // match bit for bit, which also tells +0 from -0.
      bool ok =
          got.as_bv() == want.as_bv() || (got.fpisnan() && want.fpisnan());
      // The counter moves only on a mismatch. The first six are printed in full, and the total is
      // reported once at the end.
      if (!ok && ++bad <= 6) {
        ADD_FAILURE() << what << " got " << got << " want " << want;
      }
    }
  }
  EXPECT_EQ(bad, 0) << "of " << cases.size();
}

// Five significand sizes times the operations of the table, one test per combination, with names
// such as s2_add.
INSTANTIATE_TEST_SUITE_P(
    Formats,
    TwoBitExponentOpTest,
    ::testing::Combine(::testing::Values(2, 3, 4, 5, 8),
                       ::testing::Range(size_t{0}, binary_ops().size())),
    [](const auto &info) {
      return "s" + std::to_string(std::get<0>(info.param)) + "_" +
             binary_ops()[std::get<1>(info.param)].name;
    });

// Predicates, min and max, and every conversion into and out of the formats
// with a two-bit exponent, over all their values (pairs of them sampled
// where there are many), from a (4, 5) source for the conversions into them.
class TwoBitExponentConversionTest : public ::testing::TestWithParam<uint64_t> {
};

// Collects the checks for one format in a single context and solves once. The checks have to be
// stored as closures because there is no model to compare with while the terms are being built.
TEST_P(TwoBitExponentConversionTest, PredicatesAndConversions) {
  NodeManager nm;
  option::Options options = plain_options();
  sat::SatSolverFactory factory(options);
  {
    uint64_t s = GetParam();
    SCOPED_TRACE(::testing::Message() << "(2, " << s << ")");
    uint64_t e = 2, w = e + s, n = uint64_t{1} << w;
    SolvingContext ctx(nm, options, factory);
    struct Check {
      std::string what;
      Node out;
      std::function<bool(const Node &)> ok;
    };
    std::vector<Check> checks;
    // Serves both ends of a circuit: with a value as v it pins an input, with a term as v it names
    // an output. It returns c so that calls can be nested.
    auto fixed = [&](const Node &c, const Node &v) {
      ctx.assert_formula(nm.mk_node(Kind::EQUAL, {c, v}));
      return c;
    };
    auto output = [&](const Node &t) {
      return fixed(nm.mk_const(t.type()), t);
    };
    // The closure owns a copy of the expected value, since it runs after the loop that computed it
    // has ended. Unlike the operation test above, this comparison has no exception for NaN: the
    // bits must agree.
    auto same_fp = [](const FloatingPoint &want) {
      return [want](const Node &v) {
        return v.value<FloatingPoint>().as_bv() == want.as_bv();
      };
    };
    auto same_bool = [](bool want) {
      return [want](const Node &v) { return v.value<bool>() == want; };
    };
    std::vector<Node> xs;
    std::vector<FloatingPoint> vs;
    for (uint64_t i = 0; i < n; ++i) {
      vs.emplace_back(e, s, BitVector::from_ui(w, i));
      xs.push_back(fixed(nm.mk_const(nm.mk_fp_type(e, s)), nm.mk_value(vs[i])));
    }
    for (uint64_t i = 0; i < n; ++i) {
      // The reference stays valid because vs no longer grows after the loop above.
      const FloatingPoint &a = vs[i];
      std::stringstream ss;
      ss << a;
      std::vector<std::pair<Kind, bool>> preds = {
          {Kind::FP_IS_NAN, a.fpisnan()},
          {Kind::FP_IS_INF, a.fpisinf()},
          {Kind::FP_IS_ZERO, a.fpiszero()},
          {Kind::FP_IS_NORMAL, a.fpisnormal()},
          {Kind::FP_IS_SUBNORMAL, a.fpissubnormal()},
          {Kind::FP_IS_NEG, a.fpisneg()},
          {Kind::FP_IS_POS, a.fpispos()}};
      for (auto [k, want] : preds) {
        std::stringstream what;
        what << k << " " << a;
        checks.push_back(
            {what.str(), output(nm.mk_node(k, {xs[i]})), same_bool(want)});
      }
      // Seeded per first operand, so the partners differ from one operand to the next but repeat
      // between runs. Up to s = 3 the pairs are exhaustive; beyond that each operand gets 8
      // partners, 512 pairs at s = 4 and 1024 at s = 5.
      std::mt19937_64 rng(s * 7919 + i);
      uint64_t pairs = s <= 3 ? n : 8;
      for (uint64_t jj = 0; jj < pairs; ++jj) {
        uint64_t j = s <= 3 ? jj : rng() % n;
        const FloatingPoint &b = vs[j];
        std::stringstream what;
        what << a << " " << b;
        // The two equalities differ on zeros and NaN: +0 and -0 are FP_EQUAL but have different
        // bits, while a NaN is EQUAL to itself and not FP_EQUAL.
        std::vector<std::pair<Kind, bool>> rels = {
            {Kind::FP_LT, a.fplt(b)},
            {Kind::FP_LEQ, a.fple(b)},
            {Kind::FP_EQUAL, a.fpeq(b)},
            {Kind::EQUAL, a.as_bv() == b.as_bv()}};
        for (auto [k, want] : rels) {
          checks.push_back({"rel " + what.str(),
                            output(nm.mk_node(k, {xs[i], xs[j]})),
                            same_bool(want)});
        }
        // For two zeros the sign of the minimum or maximum is not checked, only that the result is
        // a zero.
        bool zeros = a.fpiszero() && b.fpiszero();
        FloatingPoint mn = a.fpmin(b), mx = a.fpmax(b);
        auto min_max = [zeros](const FloatingPoint &want) {
          return [zeros, want](const Node &v) {
            FloatingPoint got = v.value<FloatingPoint>();
            return zeros ? got.fpiszero() : got.as_bv() == want.as_bv();
          };
        };
        checks.push_back({"min " + what.str(),
                          output(nm.mk_node(Kind::FP_MIN, {xs[i], xs[j]})),
                          min_max(mn)});
        checks.push_back({"max " + what.str(),
                          output(nm.mk_node(Kind::FP_MAX, {xs[i], xs[j]})),
                          min_max(mx)});
      }
    }
    for (uint64_t i = 0; i < n; ++i) {
      // This conversion reinterprets the bits and takes no rounding mode, so it is checked once
      // per pattern, outside the loop over the modes.
      BitVector bv = BitVector::from_ui(w, i);
      Node b = fixed(nm.mk_const(nm.mk_bv_type(w)), nm.mk_value(bv));
      checks.push_back({"from_bv " + bv.str(),
                        output(nm.mk_node(Kind::FP_TO_FP_FROM_BV, {b}, {e, s})),
                        same_fp(FloatingPoint(e, s, bv))});
    }
    std::vector<FloatingPoint> wide;
    std::vector<Node> wxs;
    // A (4, 5) value has 9 bits, so 512 patterns cover the format. wide and wxs are filled
    // together and share their index.
    for (uint64_t i = 0; i < 512; ++i) {
      wide.emplace_back(4, 5, BitVector::from_ui(9, i));
      wxs.push_back(
          fixed(nm.mk_const(nm.mk_fp_type(4, 5)), nm.mk_value(wide.back())));
    }
    for (uint32_t m = 0; m < 5; ++m) {
      RoundingMode rm = static_cast<RoundingMode>(m);
      Node r = fixed(nm.mk_const(nm.mk_rm_type()), nm.mk_value(rm));
      for (uint64_t i = 0; i < n; ++i) {
        const FloatingPoint &a = vs[i];
        std::stringstream ss;
        ss << rm << " " << a;
        // The targets run from (5, 11), which holds these source values exactly, down to (2, 2),
        // where wider significands must be rounded. For s = 2, 3 and 5 one target is the source
        // format itself.
        for (auto [te, ts] : {std::pair<uint64_t, uint64_t>{5, 11},
                              {3, 3},
                              {3, 2},
                              {2, 2},
                              {2, 3},
                              {2, 5}}) {
          checks.push_back(
              {"to_fp " + ss.str(),
               output(nm.mk_node(Kind::FP_TO_FP_FROM_FP, {r, xs[i]}, {te, ts})),
               same_fp(FloatingPoint(te, ts, rm, a))});
        }
        // Only the defined results of to_sbv and to_ubv are fixed; every
        // finite value of these formats is below 8 in magnitude.
        // The integer in a format that holds it: rounding up may pass
        // the largest finite value of the format itself.
        bool finite = !a.fpisnan() && !a.fpisinf();
        // Example: the largest finite value of (2, 3) is 1.75 * 2 = 3.5. RTP takes it to 4, which
        // (2, 3) cannot represent but (5, 11) can.
        FloatingPoint iv4 = FloatingPoint(5, 11, rm, a).fprti(rm);
        int64_t iv = 0;
        if (finite) {
          // Finds the integer by comparing with each candidate. The 6-bit signed vector holds -8
          // to 8, and (5, 11) represents these exactly, so the mode used here has no effect. fpeq
          // also matches -0 with k = 0.
          for (int64_t k = -8; k <= 8; ++k) {
            FloatingPoint kf(5, 11, RoundingMode::RNE, BitVector::from_si(6, k),
                             true);
            if (kf.fpeq(iv4)) {
              iv = k;
            }
          }
        }
        for (uint64_t bw : {3, 4}) {
          // For bw = 3 the signed range is -4 to 3 and the unsigned one 0 to 7. A value rounded to
          // 4 is thus defined for to_ubv but not for to_sbv, until bw = 4 widens the signed range
          // to 7. A negative value that rounds to zero, such as -0.25 under RTZ, is defined for
          // both.
          int64_t lo = -(int64_t{1} << (bw - 1)), hi = -lo - 1;
          bool sdef = finite && iv >= lo && iv <= hi;
          bool udef = finite && iv >= 0 && iv < (int64_t{1} << bw);
          checks.push_back(
              {"to_sbv " + ss.str(),
               output(nm.mk_node(Kind::FP_TO_SBV, {r, xs[i]}, {bw})),
               [=](const Node &v) {
                 return !sdef ||
                        v.value<BitVector>() == BitVector::from_si(bw, iv);
               }});
          checks.push_back(
              {"to_ubv " + ss.str(),
               output(nm.mk_node(Kind::FP_TO_UBV, {r, xs[i]}, {bw})),
               [=](const Node &v) {
                 return !udef ||
                        v.value<BitVector>() == BitVector::from_ui(bw, iv);
               }});
        }
      }
      // The same bits are converted as signed and as unsigned: five ones are -1 in one reading and
      // 31 in the other. The latter exceeds the finite range of these formats and so tests
      // overflow.
      for (uint64_t bw : {2, 3, 5}) {
        for (uint64_t i = 0; i < (uint64_t{1} << bw); ++i) {
          BitVector bv = BitVector::from_ui(bw, i);
          Node b = fixed(nm.mk_const(nm.mk_bv_type(bw)), nm.mk_value(bv));
          std::stringstream ss;
          ss << rm << " " << bv;
          checks.push_back(
              {"from_sbv " + ss.str(),
               output(nm.mk_node(Kind::FP_TO_FP_FROM_SBV, {r, b}, {e, s})),
               same_fp(FloatingPoint(e, s, rm, bv, true))});
          checks.push_back(
              {"from_ubv " + ss.str(),
               output(nm.mk_node(Kind::FP_TO_FP_FROM_UBV, {r, b}, {e, s})),
               same_fp(FloatingPoint(e, s, rm, bv, false))});
        }
      }
      // The source has a larger exponent range than the target, so this reaches overflow and
      // underflow in each rounding mode.
      for (uint64_t i = 0; i < wide.size(); ++i) {
        std::stringstream ss;
        ss << rm << " " << wide[i];
        checks.push_back(
            {"to_fp narrow " + ss.str(),
             output(nm.mk_node(Kind::FP_TO_FP_FROM_FP, {r, wxs[i]}, {e, s})),
             same_fp(FloatingPoint(e, s, rm, wide[i]))});
      }
    }
    ASSERT_EQ(ctx.solve(), orvane::Result::SAT);
    int bad = 0;
    for (const Check &c : checks) {
      Node got = ctx.get_value(c.out);
      if (!c.ok(got) && ++bad <= 10) {
        ADD_FAILURE() << c.what << ": got " << got;
      }
    }
    EXPECT_EQ(bad, 0) << "of " << checks.size();
  }
}

// A free operand takes exactly the values of its format: the solutions of
// op(x, c) = d, enumerated by the solver one blocked value at a time, are
// those the value class finds among all values of x.
TEST(TwoBitExponentLeafTest, SolutionsOfFreeOperands) {
  option::Options options = plain_options();
  sat::SatSolverFactory factory(options);
  // One generator runs through both loops, so the operands of an operation depend on the draws
  // made for those before it.
  std::mt19937_64 rng(7);
  for (uint64_t s : {3, 4}) {
    uint64_t e = 2, w = e + s, n = uint64_t{1} << w;
    for (size_t op_index = 0; op_index < binary_ops().size(); ++op_index) {
      const Binary &op = binary_ops()[op_index];
      RoundingMode rm = static_cast<RoundingMode>(rng() % 5);
      FloatingPoint c(e, s, BitVector::from_ui(w, rng() % n));
      // d is computed from an operand of the format, so the equation has at least one solution and
      // the expected set is not empty.
      FloatingPoint d =
          op.eval(rm, FloatingPoint(e, s, BitVector::from_ui(w, rng() % n)), c);
      std::set<std::string> want;
      for (uint64_t i = 0; i < n; ++i) {
        FloatingPoint x(e, s, BitVector::from_ui(w, i));
        FloatingPoint r = op.eval(rm, x, c);
        // Collects the solutions by trying each pattern of x. NaN patterns share one key, because
        // the solver is expected to produce NaN as a single value.
        if (r.as_bv() == d.as_bv() || (r.fpisnan() && d.fpisnan())) {
          want.insert(x.fpisnan() ? "nan" : x.as_bv().str());
        }
      }
      NodeManager nm;
      SolvingContext ctx(nm, options, factory);
      Node x = nm.mk_const(nm.mk_fp_type(e, s));
      Node rn = nm.mk_value(rm);
      Node cn = nm.mk_value(c);
      Node t;
      if (op.kind == Kind::FP_REM) {
        t = nm.mk_node(op.kind, {x, cn});
      } else if (op.kind == Kind::FP_SQRT || op.kind == Kind::FP_RTI) {
        t = nm.mk_node(op.kind, {rn, x});
      } else if (op.kind == Kind::FP_FMA) {
        t = nm.mk_node(op.kind, {rn, x, cn, x});
      } else {
        t = nm.mk_node(op.kind, {rn, x, cn});
      }
      // A NaN result is requested by predicate, which does not depend on a particular NaN pattern.
      ctx.assert_formula(d.fpisnan()
                             ? nm.mk_node(Kind::FP_IS_NAN, {t})
                             : nm.mk_node(Kind::EQUAL, {t, nm.mk_value(d)}));
      std::set<std::string> got;
      // Normally ends when the blocked values leave nothing to find and the solver no longer
      // answers SAT. The size bound keeps the loop finite.
      while (ctx.solve() == orvane::Result::SAT && got.size() <= n) {
        FloatingPoint v = ctx.get_value(x).value<FloatingPoint>();
        std::string key = v.fpisnan() ? "nan" : v.as_bv().str();
        // A repeated key means that the assertion below did not exclude the value, or that NaN
        // came back in a second form.
        ASSERT_TRUE(got.insert(key).second)
            << op.name << " (2," << s << "): " << v << " found twice";
        // EQUAL excludes just this value: +0 and -0 are blocked separately, and NaN can be blocked
        // too, which FP_EQUAL could not do.
        ctx.assert_formula(nm.mk_node(
            Kind::NOT, {nm.mk_node(Kind::EQUAL, {x, nm.mk_value(v)})}));
      }
      // Comparing the sets catches both missing solutions and values that do not solve the
      // equation.
      EXPECT_EQ(got, want) << op.name << " " << rm << " (2," << s << ") c " << c
                           << " d " << d;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats,
                         TwoBitExponentConversionTest,
                         ::testing::Values(2, 3, 4, 5),
                         [](const auto &info) {
                           return "s" + std::to_string(info.param);
                         });

}  // namespace vexa::fp
