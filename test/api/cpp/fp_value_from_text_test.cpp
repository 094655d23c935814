/*
 * Tests the making of floating-point values from decimal texts, given alone or as numerator and
 * denominator. The main check turns a text into an exact rational with decimal(), has
 * reference_bits() round it with MPFR, and compares the bits with the value mk_fp_value() makes.
 * Bit patterns written out by hand check the reference itself. Further tests cover symbolic
 * rounding modes, the order and wording of argument errors, and the thread-local node manager,
 * which must be left as it was.
 */
#include <gmpxx.h>
#include <gtest/gtest.h>
#include <mpfr.h>

#include <random>

#include "api_test_utils.h"
#include "node/node_manager.h"
#include "orvane/term_manager.h"
#include "solver/fp/symfpu_nm.h"

namespace orvane {
namespace {

using test::check_msg;
using test::error_of;

const std::string s_real_sig =
    "orvane::Term orvane::TermManager::mk_fp_value(const orvane::Sort&, const "
    "orvane::Term&, const std::string&)";
const std::string s_rat_sig =
    "orvane::Term orvane::TermManager::mk_fp_value(const orvane::Sort&, const "
    "orvane::Term&, const std::string&, const std::string&)";

const RoundingMode s_modes[] = {RoundingMode::RNE, RoundingMode::RNA,
                                RoundingMode::RTN, RoundingMode::RTP,
                                RoundingMode::RTZ};

/** The exact rational of a decimal text: digits over a power of ten. */
mpq_class decimal(const std::string &text) {
  // The digits are collected without the point while frac counts those after it: "-.5" gives "-5"
  // and frac 1, hence -5/10, which canonicalize() reduces to -1/2.
  std::string digits;
  size_t frac = 0;
  bool point = false;
  for (char c : text) {
    if (c == '.') {
      point = true;
    } else {
      digits += c;
      frac += point && c != '-';
    }
  }
  if (digits == "-" || digits.empty()) {
    digits += "0";
  }
  // The base is given because gmpxx otherwise derives it from the prefix: "00.5000" leaves the
  // digits "005000", which would be read as octal.
  mpz_class num(digits, 10), den;
  mpz_ui_pow_ui(den.get_mpz_t(), 10, frac);
  mpq_class q(num, den);
  q.canonicalize();
  return q;
}

/**
 * The IEEE 754 bits of `q` rounded once into the format (e, s) under `rm`,
 * computed by MPFR with the format's exponent range and subnormals
 * emulated.
 */
std::string reference_bits(uint64_t e,
                           uint64_t s,
                           const mpq_class &q,
                           RoundingMode rm) {
  // MPFR takes significands from [1/2, 1), so its exponents are one above those of IEEE 754. For
  // binary16 the bias is 15: emax 16 belongs to the largest finite value, and emin 3 - 15 - 11 =
  // -23 belongs to the smallest subnormal, 2^-24 = 1/2 * 2^-23.
  long bias = (1L << (e - 1)) - 1;
  mpfr_exp_t old_emin = mpfr_get_emin(), old_emax = mpfr_get_emax();
  mpfr_set_emin(3 - bias - static_cast<long>(s));
  mpfr_set_emax(bias + 1);
  // t records on which side of q the rounded r lies. mpfr_subnormalize() needs it to shorten a
  // subnormal as if q had been rounded directly; otherwise the value could be rounded twice and
  // land on the wrong neighbour.
  auto round = [&](mpfr_ptr r, mpfr_rnd_t rnd) {
    int t = mpfr_set_q(r, q.get_mpq_t(), rnd);
    t = mpfr_check_range(r, t, rnd);
    mpfr_subnormalize(r, t, rnd);
  };
  mpfr_t r, rz, ra;
  mpfr_inits2(static_cast<mpfr_prec_t>(s), r, rz, ra, (mpfr_ptr)0);
  switch (rm) {
    case RoundingMode::RNE:
      round(r, MPFR_RNDN);
      break;
    case RoundingMode::RTN:
      round(r, MPFR_RNDD);
      break;
    case RoundingMode::RTP:
      round(r, MPFR_RNDU);
      break;
    case RoundingMode::RTZ:
      round(r, MPFR_RNDZ);
      break;
    // MPFR_RNDN breaks ties to even, so this mode is built from the neighbours towards and away
    // from zero.
    case RoundingMode::RNA: {
      // Nearest of the two neighbours, the one away from zero on a tie.
      round(rz, MPFR_RNDZ);
      round(ra, MPFR_RNDA);
      // The midpoint can lie outside the format's range, so the old range comes back first. For
      // 65520 in binary16 the value 2^16 needs exponent 17, above emax 16; half the smallest
      // subnormal lies below emin.
      mpfr_set_emin(old_emin);
      mpfr_set_emax(old_emax);
      mpfr_t mid;
      // The sum of two adjacent values of s bits takes at most s + 1 bits, so the midpoint is
      // exact at this precision.
      mpfr_init2(mid, static_cast<mpfr_prec_t>(s) + 2);
      if (mpfr_inf_p(ra)) {
        // The neighbour above the largest finite value is 2^(bias+1).
        mpfr_set_ui_2exp(mid, 1, bias + 1, MPFR_RNDN);
        mpfr_setsign(mid, mid, mpfr_signbit(rz), MPFR_RNDN);
      } else {
        mpfr_set(mid, ra, MPFR_RNDN);
      }
      mpfr_add(mid, mid, rz, MPFR_RNDN);
      mpfr_div_2ui(mid, mid, 1, MPFR_RNDN);
      mpq_class aq = abs(q);
      mpfr_abs(mid, mid, MPFR_RNDN);
      // Magnitudes are compared, so one test serves both signs. On a tie mid equals aq and ra is
      // taken: in binary16, 65520 becomes infinity while 65519.99 stays at 65504. For an exact q
      // both neighbours are q itself.
      mpfr_set(r, mpfr_cmp_q(mid, aq.get_mpq_t()) > 0 ? rz : ra, MPFR_RNDN);
      mpfr_clear(mid);
      break;
    }
  }
  // The range affects later MPFR calls and must be back before the conversion below: in the format
  // (3, 5) emax is 4, while the significand as a 5-bit integer needs exponent 5 and would
  // overflow.
  mpfr_set_emin(old_emin);
  mpfr_set_emax(old_emax);

  // The sign bit is read even for a zero, which can carry one: -2^-25 rounds to -0 in binary16
  // under RNE. A zero r keeps the all-zero strings set up here.
  std::string sign = mpfr_signbit(r) ? "1" : "0";
  std::string exp(e, '0'), frac(s - 1, '0');
  if (mpfr_inf_p(r)) {
    exp = std::string(e, '1');
  } else if (!mpfr_zero_p(r)) {
    long unbiased = mpfr_get_exp(r) - 1;
    long biased = unbiased + bias;
    mpz_class m;
    mpfr_abs(r, r, MPFR_RNDN);
    // The significand as an integer of s - 1 bits below the hidden bit.
    long shift = static_cast<long>(s) - 1 - (biased > 0 ? unbiased : 1 - bias);
    // For 2050 in binary16 unbiased is 11, so the shift is 10 - 11 = -1 and m is 1025; without the
    // hidden 1024 the fraction is 1, and the biased exponent is 26. The smallest subnormal, 2^-24,
    // is shifted by 10 + 14 = 24 and gives m = 1.
    mpfr_mul_2si(r, r, shift, MPFR_RNDN);
    mpfr_get_z(m.get_mpz_t(), r, MPFR_RNDN);
    if (biased > 0) {
      m -= mpz_class(1) << (s - 1);
      exp = mpz_class(biased).get_str(2);
    } else {
      exp = "0";
    }
    exp = std::string(e - exp.size(), '0') + exp;
    frac = m.get_str(2);
    frac = std::string(s - 1 - frac.size(), '0') + frac;
  }
  mpfr_clears(r, rz, ra, (mpfr_ptr)0);
  return sign + exp + frac;
}

class FpFromTextTest : public ::testing::Test {
 protected:
  Term rm(RoundingMode m) { return d_tm.mk_rm_value(m); }

  // Declared before the sorts because their initializers use it and members are initialized in
  // order of declaration.
  TermManager d_tm;
  Sort d_fp16 = d_tm.mk_fp_sort(5, 11);
  Sort d_fp32 = d_tm.mk_fp_sort(8, 24);
  Sort d_fp64 = d_tm.mk_fp_sort(11, 53);
};

TEST_F(FpFromTextTest, KnownValues) {
  EXPECT_EQ(d_tm.mk_fp_value(d_fp32, rm(RoundingMode::RNE), "0.1")
                .value<std::string>(),
            "0"
            "01111011"
            "10011001100110011001101");
  EXPECT_EQ(d_tm.mk_fp_value(d_fp32, rm(RoundingMode::RTZ), "0.1")
                .value<std::string>(),
            "0"
            "01111011"
            "10011001100110011001100");
  // 65520 is the tie between the largest finite half-precision value and
  // the next step.
  for (RoundingMode m :
       {RoundingMode::RNE, RoundingMode::RNA, RoundingMode::RTP}) {
    EXPECT_TRUE(d_tm.mk_fp_value(d_fp16, rm(m), "65520").is_fp_value_pos_inf())
        << m;
  }
  for (RoundingMode m : {RoundingMode::RTZ, RoundingMode::RTN}) {
    EXPECT_EQ(d_tm.mk_fp_value(d_fp16, rm(m), "65520").fp_value_to_real_str(),
              "65504.0")
        << m;
  }
  EXPECT_EQ(d_tm.mk_fp_value(d_fp32, rm(RoundingMode::RNE), "0.5", "0.25")
                .fp_value_to_real_str(),
            "2.0");
  // 1/3 is not representable, so rounding up and down gives neighbours. It lies between 2^-2 and
  // 2^-1, where binary32 values are 2^(-2-23) = 2^-25 apart.
  Term third_up = d_tm.mk_fp_value(d_fp32, rm(RoundingMode::RTP), "1", "3");
  Term third_down = d_tm.mk_fp_value(d_fp32, rm(RoundingMode::RTN), "1", "3");
  EXPECT_EQ(mpq_class(third_up.fp_value_to_real_str()) -
                mpq_class(third_down.fp_value_to_real_str()),
            mpq_class(1, 1 << 25));
  // Ties under every mode, written out: the reference below must agree.
  struct Tie {
    const char *text;
    RoundingMode mode;
    const char *bits;
  };
  const char *min_sub =
      "0"
      "00000"
      "0000000001";
  // From 2048 to 4096 binary16 values are 2 apart. 2049 lies between fractions 0 and 1, so RNE
  // goes down to 0; 2051 lies between 1 and 2 and goes up to 2. The small texts are 2^-25 and 3 *
  // 2^-25, half and one and a half times the smallest subnormal.
  const Tie ties[] = {
      {"2049", RoundingMode::RNE,
       "0"
       "11010"
       "0000000000"},
      {"2049", RoundingMode::RNA,
       "0"
       "11010"
       "0000000001"},
      {"2049", RoundingMode::RTP,
       "0"
       "11010"
       "0000000001"},
      {"2049", RoundingMode::RTN,
       "0"
       "11010"
       "0000000000"},
      {"2049", RoundingMode::RTZ,
       "0"
       "11010"
       "0000000000"},
      {"2051", RoundingMode::RNE,
       "0"
       "11010"
       "0000000010"},
      {"2051", RoundingMode::RNA,
       "0"
       "11010"
       "0000000010"},
      {"-2049", RoundingMode::RNA,
       "1"
       "11010"
       "0000000001"},
      {"-2049", RoundingMode::RTN,
       "1"
       "11010"
       "0000000001"},
      {"-2049", RoundingMode::RTP,
       "1"
       "11010"
       "0000000000"},
      {"0.0000000298023223876953125", RoundingMode::RNE,
       "0"
       "00000"
       "0000000000"},
      {"0.0000000298023223876953125", RoundingMode::RNA, min_sub},
      {"0.0000000298023223876953125", RoundingMode::RTP, min_sub},
      {"0.0000000298023223876953125", RoundingMode::RTZ,
       "0"
       "00000"
       "0000000000"},
      {"-0.0000000298023223876953125", RoundingMode::RNE,
       "1"
       "00000"
       "0000000000"},
      {"-0.0000000298023223876953125", RoundingMode::RTN,
       "1"
       "00000"
       "0000000001"},
      {"0.0000000894069671630859375", RoundingMode::RNE,
       "0"
       "00000"
       "0000000010"},
      {"0.0000000894069671630859375", RoundingMode::RTZ, min_sub},
  };
  for (const Tie &t : ties) {
    EXPECT_EQ(d_tm.mk_fp_value(d_fp16, rm(t.mode), t.text).value<std::string>(),
              t.bits)
        << t.text << " " << t.mode;
    // Checks the reference against the same written bits, since later tests rely on it alone for
    // their expected values.
    EXPECT_EQ(reference_bits(5, 11, decimal(t.text), t.mode), t.bits)
        << t.text << " " << t.mode;
  }
  // Texts of the same number give the same value.
  Term half = d_tm.mk_fp_value(d_fp32, rm(RoundingMode::RNE), "0.5");
  for (const char *text :
       {".5", "0.50", "00.5000", "1", "5.", "-.5", "-0", "0", "-0.0", "3"}) {
    Term t = d_tm.mk_fp_value(d_fp32, rm(RoundingMode::RNE), text);
    EXPECT_EQ(t.value<std::string>(),
              reference_bits(8, 24, decimal(text), RoundingMode::RNE))
        << text;
  }
  EXPECT_EQ(d_tm.mk_fp_value(d_fp32, rm(RoundingMode::RNE), ".5"), half);
  // The sign of a zero text is dropped, in the reference too, as a rational has no minus zero. A
  // minus zero arises when a negative nonzero number is rounded to zero.
  EXPECT_EQ(d_tm.mk_fp_value(d_fp32, rm(RoundingMode::RNE), "-0"),
            d_tm.mk_fp_value(d_fp32, rm(RoundingMode::RNE), "0"));
  EXPECT_TRUE(
      d_tm.mk_fp_value(d_fp32, rm(RoundingMode::RNE), "-.5").is_value());
}

TEST_F(FpFromTextTest, HalfwayAndExtremeCasesUnderEveryMode) {
  struct Format {
    uint64_t e, s;
  };
  // Serves to write 10^400 and 10^-401. Both lie outside the range of binary64 and the narrower
  // formats below, but within that of (15, 113) and (20, 7), where they round like ordinary
  // numbers.
  const std::string many_zeros(400, '0');
  const std::vector<std::string> texts = {
      // Ties of binary32 next to 1: ties to even go down, then up.
      "1.000000059604644775390625",
      "1.000000178813934326171875",
      "-1.000000059604644775390625",
      // Ties of binary16: 2049 between 2048 and 2050, 65520 at the top.
      "2049",
      "2051",
      "-2049",
      "65520",
      "-65520",
      "65519.99",
      // Half and one and a half of the smallest binary16 subnormal.
      "0.0000000298023223876953125",
      "0.0000000894069671630859375",
      "-0.0000000298023223876953125",
      // Far below every subnormal, far above every finite value.
      "0." + many_zeros + "1",
      "-0." + many_zeros + "1",
      "1" + many_zeros,
      "-1" + many_zeros + ".5",
      "0.1",
      "-0.7",
      "123456789.987654321",
      "340282356779733661637539395458142568447.999",
      "340282356779733661637539395458142568448",
      "0.000000000000000000000000000000000000011754942",
  };
  const std::vector<Format> formats = {{5, 11}, {8, 24},   {11, 53}, {2, 2},
                                       {3, 5},  {15, 113}, {20, 7}};
  for (const Format &fmt : formats) {
    Sort sort = d_tm.mk_fp_sort(fmt.e, fmt.s);
    for (const std::string &text : texts) {
      for (RoundingMode m : s_modes) {
        EXPECT_EQ(d_tm.mk_fp_value(sort, rm(m), text).value<std::string>(),
                  reference_bits(fmt.e, fmt.s, decimal(text), m))
            << "(" << fmt.e << ", " << fmt.s << ") " << m << " "
            << text.substr(0, 60);
      }
    }
  }
}

TEST_F(FpFromTextTest, RandomFractionsAgainstMpfr) {
  std::mt19937_64 rng(20240517);
  auto digits = [&](size_t max_len) {
    std::uniform_int_distribution<size_t> len(1, max_len);
    std::uniform_int_distribution<int> digit(0, 9);
    std::string s;
    for (size_t i = 0, n = len(rng); i < n; ++i) {
      s += static_cast<char>('0' + digit(rng));
    }
    return s;
  };
  auto real = [&]() {
    std::string s = (rng() & 1) ? "-" : "";
    s += digits(30);
    if (rng() & 1) {
      // The point goes after a digit, never before the first one: for "-12" the offset from the
      // end is 0 or 1, giving "-12." or "-1.2".
      s.insert(s.size() - rng() % (s.size() - (s[0] == '-')), ".");
    }
    return s;
  };
  const uint64_t formats[][2] = {{5, 11}, {8, 24}, {11, 53}, {4, 3}};
  // 4 and 5 have no common factor, so the two remainders run through all 20 pairs of format and
  // mode, 20 times each in 400 rounds.
  for (int i = 0; i < 400; ++i) {
    const uint64_t *fmt = formats[i % 4];
    Sort sort = d_tm.mk_fp_sort(fmt[0], fmt[1]);
    RoundingMode m = s_modes[i % 5];
    std::string num = real(), den = real();
    if (decimal(den) == 0) {
      den = "7";
    }
    // The quotient is exact, so the expected value is rounded once; dividing two rounded operands
    // could differ in the last bit.
    mpq_class q = decimal(num) / decimal(den);
    EXPECT_EQ(d_tm.mk_fp_value(sort, rm(m), num, den).value<std::string>(),
              reference_bits(fmt[0], fmt[1], q, m))
        << num << " / " << den << " " << m;
    EXPECT_EQ(d_tm.mk_fp_value(sort, rm(m), num).value<std::string>(),
              reference_bits(fmt[0], fmt[1], decimal(num), m))
        << num << " " << m;
  }
}

TEST_F(FpFromTextTest, HugeExponentWidths) {
  // 62 is the largest exponent width mk_fp_value() accepts. The bias is 2^61 - 1, so writing a
  // value out in units of the smallest subnormal would take about 2^61 bits; the results must come
  // without that.
  Sort sort = d_tm.mk_fp_sort(62, 5);
  for (RoundingMode m : s_modes) {
    for (const std::string &text :
         {std::string("0.1"), "1" + std::string(500, '0'), std::string("-3")}) {
      EXPECT_EQ(d_tm.mk_fp_value(sort, rm(m), text).value<std::string>(),
                reference_bits(62, 5, decimal(text), m))
          << m << " " << text.substr(0, 20);
    }
  }
}

TEST_F(FpFromTextTest, SymbolicRoundingModeSelectsAmongTheFiveValues) {
  Term r = d_tm.mk_const(d_tm.mk_rm_sort(), "r");
  for (bool fraction : {false, true}) {
    Term t = fraction ? d_tm.mk_fp_value(d_fp32, r, "1", "3")
                      : d_tm.mk_fp_value(d_fp32, r, "0.1");
    // ITE(r = RNA, vRNA, ITE(r = RNE, vRNE, ITE(r = RTN, vRTN,
    // ITE(r = RTP, vRTP, vRTZ)))), each equality with r first.
    Term cur = t;
    // Peels off one ITE per round: child 0 is the test, child 1 the value and child 2 the rest of
    // the chain. RTZ needs no test, being the one mode left at the end.
    for (RoundingMode m : {RoundingMode::RNA, RoundingMode::RNE,
                           RoundingMode::RTN, RoundingMode::RTP}) {
      ASSERT_EQ(cur.kind(), Kind::ITE);
      EXPECT_EQ(cur[0], d_tm.mk_term(Kind::EQUAL, {r, rm(m)}));
      Term expected = fraction ? d_tm.mk_fp_value(d_fp32, rm(m), "1", "3")
                               : d_tm.mk_fp_value(d_fp32, rm(m), "0.1");
      EXPECT_EQ(cur[1], expected) << m;
      cur = cur[2];
    }
    EXPECT_EQ(cur,
              fraction
                  ? d_tm.mk_fp_value(d_fp32, rm(RoundingMode::RTZ), "1", "3")
                  : d_tm.mk_fp_value(d_fp32, rm(RoundingMode::RTZ), "0.1"));
  }
  // Also when every mode gives the same value.
  Term one = d_tm.mk_fp_value(d_fp32, r, "1");
  // 1 is exact in binary32, so the five values are one term; the four ITEs are still built and not
  // folded away.
  Term v1 = d_tm.mk_fp_value(d_fp32, rm(RoundingMode::RNE), "1");
  Term cur = one;
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(cur.kind(), Kind::ITE);
    EXPECT_EQ(cur[1], v1);
    cur = cur[2];
  }
  EXPECT_EQ(cur, v1);
  // Any term of the rounding-mode sort will do.
  Term ite = d_tm.mk_term(Kind::ITE, {d_tm.mk_const(d_tm.mk_bool_sort()), r,
                                      rm(RoundingMode::RTP)});
  EXPECT_EQ(d_tm.mk_fp_value(d_fp16, ite, "2").kind(), Kind::ITE);
}

TEST_F(FpFromTextTest, BadCalls) {
  TermManager other;
  Sort ofp32 = other.mk_fp_sort(8, 24);
  Term orm = other.mk_rm_value(RoundingMode::RNE);
  Term rne = rm(RoundingMode::RNE);
  // Built directly through the node manager, to hand mk_fp_value() a 63-bit exponent, one over its
  // limit.
  Sort fp63(d_tm.nm().mk_fp_type(63, 2));
  const std::string exp63 =
      "expected floating-point exponent size <= 62, got sort with exponent "
      "size '63'";
  // Several calls break more than one rule, which fixes the order of the checks: null sort, null
  // mode, sort kinds, the sort's manager, exponent width, the mode's manager. The exponent case,
  // for example, passes the foreign mode orm, yet the width is reported.
  std::vector<test::BadCall> calls = {
      {"null sort", [&] { d_tm.mk_fp_value(Sort(), Term(), "x"); },
       check_msg(s_real_sig, "expected non-null sort")},
      {"null rm", [&] { d_tm.mk_fp_value(d_tm.mk_bool_sort(), Term(), "x"); },
       check_msg(s_real_sig, "expected non-null term")},
      {"bv sort",
       [&] { d_tm.mk_fp_value(d_tm.mk_bv_sort(8), d_tm.mk_true(), "x"); },
       check_msg(s_real_sig, "expected floating-point sort")},
      {"rm sort", [&] { d_tm.mk_fp_value(d_fp32, d_tm.mk_true(), "x"); },
       check_msg(s_real_sig, "expected rounding-mode term")},
      {"foreign sort", [&] { d_tm.mk_fp_value(ofp32, orm, "1"); },
       check_msg(s_real_sig,
                 "mismatching term manager for floating-point sort")},
      {"exponent limit", [&] { d_tm.mk_fp_value(fp63, orm, "1"); },
       check_msg(s_real_sig, exp63)},
      {"foreign rm", [&] { d_tm.mk_fp_value(d_fp32, orm, "1"); },
       check_msg(s_real_sig, "mismatching term manager for rounding mode")},
      {"num text", [&] { d_tm.mk_fp_value(d_fp32, rne, "1.2.3", "x"); },
       check_msg(s_rat_sig, "invalid real string for argument 'num'")},
      {"num empty", [&] { d_tm.mk_fp_value(d_fp32, rne, "", "1"); },
       check_msg(s_rat_sig, "invalid real string for argument 'num'")},
      {"den text", [&] { d_tm.mk_fp_value(d_fp32, rne, "1", "1e5"); },
       check_msg(s_rat_sig, "invalid real string for argument 'den'")},
      {"den dot", [&] { d_tm.mk_fp_value(d_fp32, rne, "1", "."); },
       check_msg(s_rat_sig, "invalid real string for argument 'den'")},
      {"rat foreign sort", [&] { d_tm.mk_fp_value(ofp32, rne, "1", "2"); },
       check_msg(s_rat_sig,
                 "mismatching term manager for floating-point sort")},
      {"rat exponent limit", [&] { d_tm.mk_fp_value(fp63, orm, "1", "2"); },
       check_msg(s_rat_sig, exp63)},
      {"rat foreign rm", [&] { d_tm.mk_fp_value(d_fp32, orm, "1", "2"); },
       check_msg(s_rat_sig, "mismatching term manager for rounding mode")},
  };
  // Texts that are no numbers, with no digit among them.
  for (const char *text : {"1.2.3", "1e5", "+1", "", "-", ".", "-.", " 1", "1 ",
                           "1/2", "--1", "1-", "0x1", "inf", "NaN"}) {
    // text is captured by value since the lambda outlives the loop round that made it; rne is
    // still in scope when expect_bad_calls() gets the list, so a reference is enough.
    calls.push_back({text, [=, &rne] { d_tm.mk_fp_value(d_fp32, rne, text); },
                     check_msg(s_real_sig, "invalid real string")});
  }
  // A zero denominator never reaches the division, whatever the mode.
  Term r = d_tm.mk_const(d_tm.mk_rm_sort());
  // Zero is recognized in all these spellings, under a fixed mode and a symbolic one, and with
  // numerator zero as well.
  for (const char *den : {"0", "-0", "0.00", ".0", "0.", "-000.000"}) {
    calls.push_back({den,
                     [=, &rne] { d_tm.mk_fp_value(d_fp32, rne, "1", den); },
                     check_msg(s_rat_sig, "argument 'den' must not be zero")});
    calls.push_back({den, [=, &r] { d_tm.mk_fp_value(d_fp32, r, "0", den); },
                     check_msg(s_rat_sig, "argument 'den' must not be zero")});
  }
  test::expect_bad_calls(calls);
}

TEST_F(FpFromTextTest, ThreadLocalNodeManagerIsRestored) {
  // Declared before the scope that refers to it, so it is destroyed after that scope has ended.
  vexa::NodeManager outer;
  vexa::fp::SymFpuNM::Scope scope(outer);
  d_tm.mk_fp_value(d_fp32, rm(RoundingMode::RNE), "0.1");
  d_tm.mk_fp_value(d_fp32, d_tm.mk_const(d_tm.mk_rm_sort()), "1", "3");
  d_tm.mk_fp_nan(d_fp32);
  // A call that throws must leave the pointer at outer as well.
  EXPECT_THROW(d_tm.mk_fp_value(d_fp32, rm(RoundingMode::RNE), "1", "0"),
               Exception);
  EXPECT_EQ(vexa::fp::SymFpuNM::s_nm, &outer);
}

}  // namespace
}  // namespace orvane
