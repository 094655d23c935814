#include <gmpxx.h>
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bv/bitvector.h"
#include "fp/floating_point.h"
#include "node/node_manager.h"
#include "option/options.h"
#include "sat/sat_solver_factory.h"
#include "solver/fp/exact_float.h"
#include "solver/solving_context.h"

namespace vexa::fp {

using node::Kind;
using namespace test;

namespace {

struct Format {
  uint64_t e, s;
};

std::string format_name(const Format &f) {
  return "e" + std::to_string(f.e) + "s" + std::to_string(f.s);
}

/**
 * The formats of the table: long significands for their exponent (where
 * SymFPU's extended formats are no wider than the format), the standard
 * formats, and a few short ones.
 */
std::vector<Format> formats() {
  std::vector<Format> fs = {{2, 2},    {2, 3},  {2, 10}, {3, 3},   {3, 6},
                            {3, 7},    {3, 8},  {3, 14}, {3, 30},  {4, 10},
                            {4, 12},   {4, 30}, {5, 3},  {6, 40},  {7, 70},
                            {8, 200},  {5, 11}, {8, 24}, {11, 53}, {15, 113},
                            {11, 100}, {12, 4}};
  for (uint64_t s = 16; s <= 24; ++s) {
    fs.push_back({3, s});
  }
  for (uint64_t s = 11; s <= 16; ++s) {
    if (s != 12) {
      fs.push_back({4, s});
    }
  }
  for (uint64_t s = 20; s <= 30; ++s) {
    fs.push_back({5, s});
  }
  return fs;
}

enum class Result { Fp, Bool, Bv };

/** One operation of the table: its kind, its floating-point operands, whether
 * it takes a rounding mode, and its exact result. */
struct Op {
  const char *name;
  Kind kind;
  size_t arity;
  bool rounded;
  Result result;
  /** The target format or width of a conversion: (e, s) for a float, (w, 0)
   * for a bit-vector, relative to nothing else. */
  Format target;
  /** The exact result of a float result (Fp) or a truth value (Bool). */
  std::function<ExactFloat(
      const Format &, RoundingMode, const std::vector<ExactFloat> &)>
      fp;
  std::function<bool(const Format &, const std::vector<ExactFloat> &)> pred;
};

using Args = std::vector<ExactFloat>;

std::vector<Op> ops() {
  auto fop = [](const char *name, Kind kind, size_t arity, bool rounded,
                auto f) {
    Op op{name, kind, arity, rounded, Result::Fp, {0, 0}, f, nullptr};
    return op;
  };
  auto pop = [](const char *name, Kind kind, size_t arity, auto f) {
    Op op{name, kind, arity, false, Result::Bool, {0, 0}, nullptr, f};
    return op;
  };
  std::vector<Op> v = {
      fop("abs", Kind::FP_ABS, 1, false,
          [](const Format &, RoundingMode, const Args &a) {
            ExactFloat r = a[0];
            if (!r.is_nan())
              r.neg = false;
            return r;
          }),
      fop("neg", Kind::FP_NEG, 1, false,
          [](const Format &, RoundingMode, const Args &a) {
            return fp_neg(a[0]);
          }),
      fop("add", Kind::FP_ADD, 2, true,
          [](const Format &f, RoundingMode rm, const Args &a) {
            return fp_add(f.e, f.s, rm, a[0], a[1]);
          }),
      fop("sub", Kind::FP_SUB, 2, true,
          [](const Format &f, RoundingMode rm, const Args &a) {
            return fp_add(f.e, f.s, rm, a[0], fp_neg(a[1]));
          }),
      fop("mul", Kind::FP_MUL, 2, true,
          [](const Format &f, RoundingMode rm, const Args &a) {
            return fp_mul(f.e, f.s, rm, a[0], a[1]);
          }),
      fop("div", Kind::FP_DIV, 2, true,
          [](const Format &f, RoundingMode rm, const Args &a) {
            return fp_div(f.e, f.s, rm, a[0], a[1]);
          }),
      fop("fma", Kind::FP_FMA, 3, true,
          [](const Format &f, RoundingMode rm, const Args &a) {
            return fp_fma(f.e, f.s, rm, a[0], a[1], a[2]);
          }),
      fop("sqrt", Kind::FP_SQRT, 1, true,
          [](const Format &f, RoundingMode rm, const Args &a) {
            return fp_sqrt(f.e, f.s, rm, a[0]);
          }),
      fop("rem", Kind::FP_REM, 2, false,
          [](const Format &f, RoundingMode, const Args &a) {
            return fp_rem(f.e, f.s, a[0], a[1]);
          }),
      fop("rti", Kind::FP_RTI, 1, true,
          [](const Format &, RoundingMode rm, const Args &a) {
            return fp_rti(rm, a[0]);
          }),
      fop("min", Kind::FP_MIN, 2, false,
          [](const Format &, RoundingMode, const Args &a) {
            if (a[0].is_nan())
              return a[1];
            if (a[1].is_nan())
              return a[0];
            return fp_lt(a[1], a[0]) ? a[1] : a[0];
          }),
      fop("max", Kind::FP_MAX, 2, false,
          [](const Format &, RoundingMode, const Args &a) {
            if (a[0].is_nan())
              return a[1];
            if (a[1].is_nan())
              return a[0];
            return fp_lt(a[0], a[1]) ? a[1] : a[0];
          }),
      pop("lt", Kind::FP_LT, 2,
          [](const Format &, const Args &a) { return fp_lt(a[0], a[1]); }),
      pop("leq", Kind::FP_LEQ, 2,
          [](const Format &, const Args &a) { return fp_leq(a[0], a[1]); }),
      pop("gt", Kind::FP_GT, 2,
          [](const Format &, const Args &a) { return fp_lt(a[1], a[0]); }),
      pop("geq", Kind::FP_GEQ, 2,
          [](const Format &, const Args &a) { return fp_leq(a[1], a[0]); }),
      pop("fp.eq", Kind::FP_EQUAL, 2,
          [](const Format &, const Args &a) { return fp_eq(a[0], a[1]); }),
      pop("=", Kind::EQUAL, 2,
          [](const Format &, const Args &a) { return same(a[0], a[1]); }),
      pop("isNormal", Kind::FP_IS_NORMAL, 1,
          [](const Format &f, const Args &a) {
            return fp_is_normal(f.e, a[0]);
          }),
      pop("isSubnormal", Kind::FP_IS_SUBNORMAL, 1,
          [](const Format &f, const Args &a) {
            return a[0].is_finite() && !fp_is_normal(f.e, a[0]);
          }),
      pop("isZero", Kind::FP_IS_ZERO, 1,
          [](const Format &, const Args &a) { return a[0].is_zero(); }),
      pop("isInfinite", Kind::FP_IS_INF, 1,
          [](const Format &, const Args &a) { return a[0].is_inf(); }),
      pop("isNaN", Kind::FP_IS_NAN, 1,
          [](const Format &, const Args &a) { return a[0].is_nan(); }),
      pop("isNegative", Kind::FP_IS_NEG, 1,
          [](const Format &, const Args &a) {
            return !a[0].is_nan() && a[0].neg;
          }),
      pop("isPositive", Kind::FP_IS_POS, 1,
          [](const Format &, const Args &a) {
            return !a[0].is_nan() && !a[0].neg;
          }),
  };
  // Conversions to and from Float32 and integers.
  for (Format t : {Format{8, 24}, Format{3, 5}}) {
    Op op{"to_fp",
          Kind::FP_TO_FP_FROM_FP,
          1,
          true,
          Result::Fp,
          t,
          [t](const Format &, RoundingMode rm, const Args &a) {
            return fp_round(t.e, t.s, rm, a[0]);
          },
          nullptr};
    v.push_back(op);
  }
  for (bool is_signed : {true, false}) {
    for (uint64_t w : {1, 16}) {
      Op op{is_signed ? "to_sbv" : "to_ubv",
            is_signed ? Kind::FP_TO_SBV : Kind::FP_TO_UBV,
            1,
            true,
            Result::Bv,
            {w, 0},
            nullptr,
            nullptr};
      v.push_back(op);
    }
  }
  return v;
}

/** The rounding-mode value of number `m`. */
RoundingMode rm_of(uint32_t m) {
  return static_cast<RoundingMode>(m);
}

/** A random operand of format `f`: a normal number near 1 for `near` (so
 * that sums, products and quotients stay in range), else any bit pattern,
 * with the exponent field drawn so that subnormals and the extremes come up
 * often. */
mpz_class random_bits(const Format &f, std::mt19937_64 &rng, bool near) {
  gmp_randclass gr(gmp_randinit_default);
  gr.seed(static_cast<unsigned long>(rng()));
  mpz_class sig = gr.get_z_bits(static_cast<mp_bitcnt_t>(f.s - 1));
  mpz_class emax = (mpz_class(1) << static_cast<mp_bitcnt_t>(f.e)) - 1;
  mpz_class exp;
  if (near) {
    int64_t bias = fp_bias(f.e);
    int64_t off = static_cast<int64_t>(rng() % 5) - 2;
    int64_t x =
        std::min<int64_t>(std::max<int64_t>(bias + off, 1), emax.get_si() - 1);
    exp = static_cast<long>(x);
  } else {
    switch (rng() % 6) {
      case 0:
        exp = 0;
        break;
      case 1:
        exp = 1;
        break;
      case 2:
        exp = emax - 1;
        break;
      case 3:
        exp = emax;
        sig = rng() % 2 ? mpz_class(0) : sig;
        break;
      default:
        exp = gr.get_z_range(emax + 1);
        break;
    }
  }
  mpz_class sign = rng() % 2;
  return (sign << static_cast<mp_bitcnt_t>(f.e + f.s - 1)) |
         (exp << static_cast<mp_bitcnt_t>(f.s - 1)) | sig;
}

/** The rounding modes under which the table checks an operation. */
constexpr uint32_t s_num_rms = 5;

/** SymFPU's remainder repeats a division step once for every exponent
 * difference the format has: formats whose remainder circuit is too big for
 * a unit test leave it out. */
bool rem_too_big(const Format &f) {
  return ((uint64_t{1} << f.e) + f.s) * f.s > 100000;
}

/** SymFPU's square root grows with the square of the significand. */
bool sqrt_too_big(const Format &f) {
  return f.s > 80;
}

}  // namespace

// Every operation of one format, built and decided twice on operands fixed
// by equalities: "the result equals c" with a free rounding mode (sat, and
// the model's mode gives c), and "the result differs from the oracle's"
// under a fixed mode (unsat). Once on operands near 1, once on operands
// drawn from every class.
class FormatTableTest : public ::testing::TestWithParam<Format> {};

TEST_P(FormatTableTest, EveryOperation) {
  Format f = GetParam();
  option::Options options;
  options.produce_models.set(true, true);
  options.rewrite_level.set(0, true);
  options.pp_variable_subst.set(false, true);
  options.pp_embedded.set(false, true);
  options.pp_skeleton_preproc.set(false, true);
  options.pp_normalize.set(false, true);
  sat::SatSolverFactory factory(options);
  std::mt19937_64 rng(f.e * 1000 + f.s);
  uint64_t w = f.e + f.s;
  for (const Op &op : ops()) {
    if ((op.kind == Kind::FP_REM && rem_too_big(f)) ||
        (op.kind == Kind::FP_SQRT && sqrt_too_big(f))) {
      continue;
    }
    SCOPED_TRACE(::testing::Message() << format_name(f) << " " << op.name);
    NodeManager nm;
    SolvingContext ctx(nm, options, factory);
    Type ft = nm.mk_fp_type(f.e, f.s);
    std::vector<Node> xs;
    for (size_t i = 0; i < op.arity; ++i) {
      xs.push_back(nm.mk_const(ft));
    }
    Node r = nm.mk_const(nm.mk_rm_type());
    std::vector<Node> children;
    if (op.rounded) {
      children.push_back(r);
    }
    children.insert(children.end(), xs.begin(), xs.end());
    std::vector<uint64_t> indices;
    if (op.kind == Kind::FP_TO_FP_FROM_FP) {
      indices = {op.target.e, op.target.s};
    } else if (op.result == Result::Bv) {
      indices = {op.target.e};
    }
    Node term = nm.mk_node(op.kind, children, indices);
    for (int sample = 0; sample < 2; ++sample) {
      std::vector<mpz_class> bits;
      Args args;
      for (size_t i = 0; i < op.arity; ++i) {
        bits.push_back(random_bits(f, rng, sample == 0));
        args.push_back(fp_decode(f.e, f.s, bits.back()));
      }
      if ((op.kind == Kind::FP_MIN || op.kind == Kind::FP_MAX) &&
          args[0].is_zero() && args[1].is_zero()) {
        args[1] = args[0];  // either zero may be the result of two zeros
        bits[1] = bits[0];
      }
      uint32_t m0 = static_cast<uint32_t>(rng() % s_num_rms);
      std::stringstream what;
      what << "sample " << sample << " operands";
      for (auto &b : bits) {
        what << " #x" << b.get_str(16);
      }
      SCOPED_TRACE(what.str());
      // The oracle's result under mode m, as a term.
      auto want = [&](uint32_t m) -> Node {
        if (op.result == Result::Bool) {
          return nm.mk_value(op.pred(f, args));
        }
        if (op.result == Result::Bv) {
          uint64_t tw = op.target.e;
          auto i = fp_to_int(rm_of(m), args[0], tw, op.kind == Kind::FP_TO_SBV);
          if (!i) {
            return Node();
          }
          return nm.mk_value(BitVector(tw, bv_bits(*i, tw).get_mpz_t()));
        }
        Format t = op.kind == Kind::FP_TO_FP_FROM_FP ? op.target : f;
        mpz_class b = fp_encode(t.e, t.s, op.fp(f, rm_of(m), args));
        return nm.mk_value(
            FloatingPoint(t.e, t.s, BitVector(t.e + t.s, b.get_mpz_t())));
      };
      auto fix_operands = [&]() {
        for (size_t i = 0; i < op.arity; ++i) {
          ctx.assert_formula(nm.mk_node(
              Kind::EQUAL,
              {xs[i], nm.mk_value(FloatingPoint(
                          f.e, f.s, BitVector(w, bits[i].get_mpz_t())))}));
        }
      };
      Node c = want(m0);
      if (c.is_null()) {
        continue;  // unspecified: any result is right
      }
      // Satisfiable: some mode gives c, and the model's mode does.
      ctx.push();
      fix_operands();
      ctx.assert_formula(
          op.result == Result::Bool
              ? (c.value<bool>() ? term : nm.mk_node(Kind::NOT, {term}))
              : nm.mk_node(Kind::EQUAL, {term, c}));
      ASSERT_EQ(ctx.solve(), orvane::Result::SAT);
      if (op.rounded) {
        RoundingMode got = ctx.get_value(r).value<RoundingMode>();
        Node wg = want(static_cast<uint32_t>(got));
        EXPECT_TRUE(wg.is_null() || wg == c)
            << "the model's mode " << got << " gives " << wg.str() << ", not "
            << c.str();
      }
      ctx.pop();
      // Unsatisfiable: under mode m0 the result is the oracle's.
      ctx.push();
      fix_operands();
      if (op.rounded) {
        ctx.assert_formula(
            nm.mk_node(Kind::EQUAL, {r, nm.mk_value(rm_of(m0))}));
      }
      ctx.assert_formula(nm.mk_node(
          Kind::NOT,
          {op.result == Result::Bool
               ? (c.value<bool>() ? term : nm.mk_node(Kind::NOT, {term}))
               : nm.mk_node(Kind::EQUAL, {term, c})}));
      EXPECT_EQ(ctx.solve(), orvane::Result::UNSAT)
          << "under " << rm_of(m0) << " the result should be " << c.str();
      ctx.pop();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats,
                         FormatTableTest,
                         ::testing::ValuesIn(formats()),
                         [](const auto &info) {
                           return format_name(info.param);
                         });

}  // namespace vexa::fp
