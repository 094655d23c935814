#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "bv/bitvector.h"
#include "node/node_manager.h"
#include "option/options.h"
#include "sat/sat_solver_factory.h"
#include "solver/fp/exact_float.h"
#include "solver/solving_context.h"

namespace vexa::fp {

using node::Kind;
using test::ExactFloat;

namespace {

struct Format {
  uint64_t e, s;
};

/** Every format with exponent width 2 to 6 and significand width 2 to 5, and
 * Float16. */
std::vector<Format> formats() {
  std::vector<Format> fs;
  for (uint64_t e = 2; e <= 6; ++e) {
    for (uint64_t s = 2; s <= 5; ++s) {
      fs.push_back({e, s});
    }
  }
  fs.push_back({5, 11});
  return fs;
}

std::string format_name(const Format &f) {
  return "e" + std::to_string(f.e) + "s" + std::to_string(f.s);
}

/** The kinds of conversion, each with its input and output. */
enum class Conv { FromSbv, FromUbv, FromFp, ToSbv, ToUbv };

/** Input bits per query: sources with more bits are split into chunks,
 * each of which fixes the high bits of the input. */
constexpr uint64_t s_chunk_bits = 9;

const char *conv_name(Conv c) {
  switch (c) {
    case Conv::FromSbv:
      return "to_fp from sbv";
    case Conv::FromUbv:
      return "to_fp_unsigned";
    case Conv::FromFp:
      return "to_fp from fp";
    case Conv::ToSbv:
      return "fp.to_sbv";
    default:
      return "fp.to_ubv";
  }
}

/**
 * Checks one conversion with a symbolic operand and a symbolic rounding mode
 * against the exact oracle over all its inputs: the query "the conversion
 * differs from the oracle's table of results" is unsatisfiable exactly when,
 * for every result c, the solutions of conv(x) = c are the oracle's. A model
 * of the query is a wrong input, reported.
 *
 * `in` is the width of a bit-vector input or the format of a floating-point
 * one; `out` the format of a floating-point result or the width of a
 * bit-vector one.
 */
class ConversionCheck {
 public:
  ConversionCheck(Conv conv, Format in, Format out)
      : d_conv(conv), d_in(in), d_out(out), d_factory(d_options) {
    // No evaluation by the value class, no rewriting of the circuits.
    d_options.produce_models.set(true, true);
    d_options.rewrite_level.set(0, true);
    d_options.pp_variable_subst.set(false, true);
    d_options.pp_embedded.set(false, true);
    d_options.pp_skeleton_preproc.set(false, true);
    d_options.pp_normalize.set(false, true);
  }

  /** Runs the check; returns a description of the first wrong input, or
   * the empty string. */
  std::string run() {
    NodeManager nm;
    SolvingContext ctx(nm, d_options, d_factory);
    uint64_t w = in_width();
    Node xb = nm.mk_const(nm.mk_bv_type(w));
    Node r = nm.mk_const(nm.mk_rm_type());
    // Compared as it is: a result constant equal to it would exclude the
    // inputs for which the circuit gives no valid float at all.
    Node term = conversion(nm, r, xb);
    uint64_t free = std::min(w, s_chunk_bits);
    for (uint64_t chunk = 0; chunk < (uint64_t{1} << (w - free)); ++chunk) {
      ctx.push();
      if (free < w) {
        ctx.assert_formula(nm.mk_node(
            Kind::EQUAL, {nm.mk_node(Kind::BV_EXTRACT, {xb}, {w - 1, free}),
                          nm.mk_value(BitVector::from_ui(w - free, chunk))}));
      }
      ctx.assert_formula(mismatch(nm, r, xb, term, chunk << free, free));
      orvane::Result res = ctx.solve();
      if (res != orvane::Result::UNSAT) {
        std::stringstream ss;
        ss << conv_name(d_conv) << " " << describe_in() << " -> "
           << describe_out() << ": ";
        if (res == orvane::Result::SAT) {
          ss << "wrong for input #b" << ctx.get_value(xb).str() << " under "
             << ctx.get_value(r).str() << ": should be "
             << ctx.get_value(d_want).str();
        } else {
          ss << "unknown";
        }
        d_want = Node();
        return ss.str();
      }
      ctx.pop();
    }
    d_want = Node();
    return "";
  }

 private:
  bool from_bv() const {
    return d_conv == Conv::FromSbv || d_conv == Conv::FromUbv;
  }
  bool to_bv() const { return d_conv == Conv::ToSbv || d_conv == Conv::ToUbv; }
  uint64_t in_width() const { return from_bv() ? d_in.e : d_in.e + d_in.s; }
  uint64_t out_width() const { return to_bv() ? d_out.e : d_out.e + d_out.s; }
  std::string describe_in() const {
    return from_bv() ? "bv" + std::to_string(d_in.e) : format_name(d_in);
  }
  std::string describe_out() const {
    return to_bv() ? "bv" + std::to_string(d_out.e) : format_name(d_out);
  }

  Node conversion(NodeManager &nm, const Node &r, const Node &xb) const {
    switch (d_conv) {
      case Conv::FromSbv:
        return nm.mk_node(Kind::FP_TO_FP_FROM_SBV, {r, xb}, {d_out.e, d_out.s});
      case Conv::FromUbv:
        return nm.mk_node(Kind::FP_TO_FP_FROM_UBV, {r, xb}, {d_out.e, d_out.s});
      default:
        break;
    }
    Node x = nm.mk_node(Kind::FP_TO_FP_FROM_BV, {xb}, {d_in.e, d_in.s});
    switch (d_conv) {
      case Conv::FromFp:
        return nm.mk_node(Kind::FP_TO_FP_FROM_FP, {r, x}, {d_out.e, d_out.s});
      case Conv::ToSbv:
        return nm.mk_node(Kind::FP_TO_SBV, {r, x}, {d_out.e});
      default:
        return nm.mk_node(Kind::FP_TO_UBV, {r, x}, {d_out.e});
    }
  }

  /** The oracle's result for input bits `bits` under `rm`, as the output
   * bits, with a leading 1 where the result is specified (conversions to
   * bit-vectors only). */
  mpz_class oracle(RoundingMode rm, const mpz_class &bits) const {
    using namespace test;
    if (from_bv()) {
      mpz_class v = bv_value(bits, d_in.e, d_conv == Conv::FromSbv);
      ExactFloat x = ExactFloat::of(mpq_class(v));
      return fp_encode(d_out.e, d_out.s, fp_round(d_out.e, d_out.s, rm, x));
    }
    ExactFloat x = fp_decode(d_in.e, d_in.s, bits);
    if (d_conv == Conv::FromFp) {
      return fp_encode(d_out.e, d_out.s, fp_round(d_out.e, d_out.s, rm, x));
    }
    uint64_t w = d_out.e;
    auto i = fp_to_int(rm, x, w, d_conv == Conv::ToSbv);
    if (!i) {
      return 0;
    }
    return (mpz_class(1) << static_cast<mp_bitcnt_t>(w)) | bv_bits(*i, w);
  }

  /** The table of `rm`'s results over the inputs `base` + 0 ..
   * 2^`free` - 1, as a selection over the low `free` bits of `xb`. */
  Node table(NodeManager &nm,
             RoundingMode rm,
             const Node &xb,
             uint64_t base,
             uint64_t free) const {
    uint64_t ow = out_width() + (to_bv() ? 1 : 0);
    std::vector<Node> level;
    for (uint64_t i = 0; i < (uint64_t{1} << free); ++i) {
      mpz_class v = oracle(rm, mpz_class(static_cast<unsigned long>(base + i)));
      level.push_back(nm.mk_value(BitVector(ow, v.get_mpz_t())));
    }
    for (uint64_t b = 0; b < free; ++b) {
      Node bit =
          nm.mk_node(Kind::EQUAL, {nm.mk_node(Kind::BV_EXTRACT, {xb}, {b, b}),
                                   nm.mk_value(BitVector::mk_one(1))});
      std::vector<Node> next;
      for (size_t i = 0; i < level.size(); i += 2) {
        next.push_back(nm.mk_node(Kind::ITE, {bit, level[i + 1], level[i]}));
      }
      level.swap(next);
    }
    return level[0];
  }

  Node mismatch(NodeManager &nm,
                const Node &r,
                const Node &xb,
                const Node &term,
                uint64_t base,
                uint64_t free) {
    Node t;
    for (uint32_t m = 5; m-- > 0;) {
      RoundingMode rm = static_cast<RoundingMode>(m);
      Node tm = table(nm, rm, xb, base, free);
      t = t.is_null()
              ? tm
              : nm.mk_node(
                    Kind::ITE,
                    {nm.mk_node(Kind::EQUAL, {r, nm.mk_value(rm)}), tm, t});
    }
    if (!to_bv()) {
      Node want = nm.mk_node(Kind::FP_TO_FP_FROM_BV, {t}, {d_out.e, d_out.s});
      d_want = want;
      return nm.mk_node(Kind::NOT, {nm.mk_node(Kind::EQUAL, {term, want})});
    }
    uint64_t w = d_out.e;
    Node defined =
        nm.mk_node(Kind::EQUAL, {nm.mk_node(Kind::BV_EXTRACT, {t}, {w, w}),
                                 nm.mk_value(BitVector::mk_one(1))});
    Node want = nm.mk_node(Kind::BV_EXTRACT, {t}, {w - 1, 0});
    d_want = t;
    return nm.mk_node(Kind::AND,
                      {defined, nm.mk_node(Kind::DISTINCT, {term, want})});
  }

  /** The oracle's side of the last query. */
  Node d_want;
  Conv d_conv;
  Format d_in, d_out;
  option::Options d_options;
  sat::SatSolverFactory d_factory;
};

}  // namespace

// Every conversion into and out of one format, with symbolic operand and
// rounding mode, over all inputs, against exact rational arithmetic.
class ConversionOracleTest : public ::testing::TestWithParam<Format> {};

TEST_P(ConversionOracleTest, AllInputs) {
  Format f = GetParam();
  std::vector<std::pair<Conv, std::pair<Format, Format>>> checks;
  for (uint64_t w = 1; w <= 8; ++w) {
    checks.push_back({Conv::FromSbv, {{w, 0}, f}});
    checks.push_back({Conv::FromUbv, {{w, 0}, f}});
    checks.push_back({Conv::ToSbv, {f, {w, 0}}});
    checks.push_back({Conv::ToUbv, {f, {w, 0}}});
  }
  for (const Format &g : formats()) {
    checks.push_back({Conv::FromFp, {g, f}});
  }
  int bad = 0;
  for (auto &[conv, io] : checks) {
    std::string err = ConversionCheck(conv, io.first, io.second).run();
    if (!err.empty() && ++bad <= 10) {
      ADD_FAILURE() << err;
    }
  }
  EXPECT_EQ(bad, 0) << "of " << checks.size() << " conversions";
}

INSTANTIATE_TEST_SUITE_P(Formats,
                         ConversionOracleTest,
                         ::testing::ValuesIn(formats()),
                         [](const auto &info) {
                           return format_name(info.param);
                         });

}  // namespace vexa::fp
