#include <gtest/gtest.h>

#include <functional>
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

struct Binary {
  const char *name;
  bool rounded;
  Kind kind;
  FloatingPoint (*eval)(RoundingMode,
                        const FloatingPoint &,
                        const FloatingPoint &);
};

}  // namespace

// Every operation over every pair of values of the solved formats with a
// two-bit exponent, through the circuits, against the value class. The other
// such formats are refused by the word blaster.
TEST(TwoBitExponentTest, ExhaustiveAgainstValueClass) {
  NodeManager nm;
  option::Options options;
  options.produce_models.set(true, true);
  options.rewrite_level.set(0, true);
  options.pp_variable_subst.set(false, true);
  options.pp_embedded.set(false, true);
  options.pp_skeleton_preproc.set(false, true);
  options.pp_normalize.set(false, true);
  sat::SatSolverFactory factory(options);
  std::vector<Binary> ops = {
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
         return a.fpfma(rm, b, a);
       }},
  };
  for (uint64_t s : {2}) {
    uint64_t e = 2;
    uint64_t w = e + s;
    uint64_t n = uint64_t{1} << w;
    for (const Binary &op : ops) {
      bool unary = op.kind == Kind::FP_SQRT || op.kind == Kind::FP_RTI;
      uint32_t nrm = op.rounded ? 5 : 1;
      uint64_t ny = unary ? 1 : n;
      SolvingContext ctx(nm, options, factory);
      std::vector<std::tuple<Node, FloatingPoint, std::string>> checks;
      for (uint32_t m = 0; m < nrm; ++m) {
        RoundingMode rm = static_cast<RoundingMode>(m);
        Node r = nm.mk_const(nm.mk_rm_type());
        ctx.assert_formula(nm.mk_node(Kind::EQUAL, {r, nm.mk_value(rm)}));
        std::vector<Node> xs;
        for (uint64_t i = 0; i < n; ++i) {
          Node x = nm.mk_const(nm.mk_fp_type(e, s));
          FloatingPoint v(e, s, BitVector::from_ui(w, i));
          ctx.assert_formula(nm.mk_node(Kind::EQUAL, {x, nm.mk_value(v)}));
          xs.push_back(x);
        }
        for (uint64_t k = 0; k < n * ny; ++k) {
          uint64_t i = k % n, j = k / n;
          FloatingPoint a(e, s, BitVector::from_ui(w, i));
          FloatingPoint b(e, s, BitVector::from_ui(w, j));
          Node t;
          if (op.kind == Kind::FP_REM) {
            t = nm.mk_node(op.kind, {xs[i], xs[j]});
          } else if (unary) {
            t = nm.mk_node(op.kind, {r, xs[i]});
          } else if (op.kind == Kind::FP_FMA) {
            t = nm.mk_node(op.kind, {r, xs[i], xs[j], xs[i]});
          } else {
            t = nm.mk_node(op.kind, {r, xs[i], xs[j]});
          }
          Node out = nm.mk_const(t.type());
          ctx.assert_formula(nm.mk_node(Kind::EQUAL, {out, t}));
          std::stringstream what;
          what << op.name << " " << rm << " " << a << " " << b;
          checks.emplace_back(out, op.eval(rm, a, b), what.str());
        }
      }
      if (ctx.solve() != orvane::Result::SAT) {
        ADD_FAILURE() << "(2," << s << ") " << op.name << " not sat";
        continue;
      }
      int bad = 0;
      for (auto &[out, want, what] : checks) {
        FloatingPoint got = ctx.get_value(out).value<FloatingPoint>();
        bool ok =
            got.as_bv() == want.as_bv() || (got.fpisnan() && want.fpisnan());
        if (!ok && ++bad <= 6) {
          ADD_FAILURE() << "(2," << s << ") " << what << " got " << got
                        << " want " << want;
        }
      }
      if (bad) {
        ADD_FAILURE() << "(2," << s << ") " << op.name << ": " << bad << " of "
                      << checks.size();
      }
    }
  }
}

}  // namespace vexa::fp
namespace vexa::fp {

// Predicates, min and max, and every conversion into and out of the solved
// formats with a two-bit exponent, over all their values (from a (4, 5)
// source for the conversions into them).
TEST(TwoBitExponentTest, PredicatesAndConversionsExhaustive) {
  NodeManager nm;
  option::Options options;
  options.produce_models.set(true, true);
  options.rewrite_level.set(0, true);
  options.pp_variable_subst.set(false, true);
  options.pp_embedded.set(false, true);
  options.pp_skeleton_preproc.set(false, true);
  options.pp_normalize.set(false, true);
  sat::SatSolverFactory factory(options);
  for (uint64_t s : {2}) {
    SCOPED_TRACE(::testing::Message() << "(2, " << s << ")");
    uint64_t e = 2, w = e + s, n = uint64_t{1} << w;
    SolvingContext ctx(nm, options, factory);
    struct Check {
      std::string what;
      Node out;
      std::function<bool(const Node &)> ok;
    };
    std::vector<Check> checks;
    auto fixed = [&](const Node &c, const Node &v) {
      ctx.assert_formula(nm.mk_node(Kind::EQUAL, {c, v}));
      return c;
    };
    auto output = [&](const Node &t) {
      return fixed(nm.mk_const(t.type()), t);
    };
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
      for (uint64_t j = 0; j < n; ++j) {
        const FloatingPoint &b = vs[j];
        std::stringstream what;
        what << a << " " << b;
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
      BitVector bv = BitVector::from_ui(w, i);
      Node b = fixed(nm.mk_const(nm.mk_bv_type(w)), nm.mk_value(bv));
      checks.push_back({"from_bv " + bv.str(),
                        output(nm.mk_node(Kind::FP_TO_FP_FROM_BV, {b}, {e, s})),
                        same_fp(FloatingPoint(e, s, bv))});
    }
    std::vector<FloatingPoint> wide;
    std::vector<Node> wxs;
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
        for (auto [te, ts] :
             {std::pair<uint64_t, uint64_t>{5, 11}, {3, 3}, {3, 2}, {2, 2}}) {
          checks.push_back(
              {"to_fp " + ss.str(),
               output(nm.mk_node(Kind::FP_TO_FP_FROM_FP, {r, xs[i]}, {te, ts})),
               same_fp(FloatingPoint(te, ts, rm, a))});
        }
        // Only the defined results of to_sbv and to_ubv are fixed; every
        // finite value of these formats is below 8 in magnitude.
        FloatingPoint ri = a.fprti(rm);
        bool finite = !a.fpisnan() && !a.fpisinf();
        FloatingPoint iv4(5, 11, rm, ri);
        int64_t iv = 0;
        if (finite) {
          for (int64_t k = -8; k <= 8; ++k) {
            FloatingPoint kf(5, 11, RoundingMode::RNE, BitVector::from_si(6, k),
                             true);
            if (kf.fpeq(iv4)) {
              iv = k;
            }
          }
        }
        for (uint64_t bw : {3, 4}) {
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

}  // namespace vexa::fp
