/*
 * Each arithmetic operation decodes its operands, settles NaN, infinity and zero cases first, then
 * computes on rationals. A non-zero finite result is scaled so that its integer part is the
 * significand, and the discarded fraction survives only as a comparison with one half and an
 * inexact flag. round_parts turns that into a pattern, while sqrt reaches it directly because its
 * result may be irrational. The order of the special-case checks matters, since an infinity
 * decodes with a rational of 0 that must not enter the arithmetic.
 */
#include "fp/ieee_reference.h"

namespace vexa::test {

namespace {

/** q * 2^k for any sign of k. */
mpq_class scale2(const mpq_class &q, int64_t k) {
  mpq_class r;
  if (k >= 0) {
    mpq_mul_2exp(r.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(k));
  } else {
    mpq_div_2exp(r.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(-k));
  }
  return r;
}

/** floor(log2 a) for a > 0. */
int64_t floor_log2(const mpq_class &a) {
  // The bit-length difference is off by at most one. For 5/7 it is 3 - 3 = 0, and as 5/7 < 1 the
  // result is -1.
  int64_t k = static_cast<int64_t>(mpz_sizeinbase(a.get_num_mpz_t(), 2)) -
              static_cast<int64_t>(mpz_sizeinbase(a.get_den_mpz_t(), 2));
  // a lies in (2^(k-1), 2^(k+1)).
  return a >= scale2(mpq_class(1), k) ? k : k - 1;
}

int64_t floor_div2(int64_t k) {
  // Plain division truncates toward zero, so negatives are handled apart: -3 gives -(4 / 2) = -2.
  return k >= 0 ? k / 2 : -((-k + 1) / 2);
}

mpz_class floor_q(const mpq_class &q) {
  mpz_class r;
  mpz_fdiv_q(r.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
  return r;
}

int sgn_cmp(const mpq_class &a, const mpq_class &b) {
  int c = cmp(a, b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

// sig_size counts the hidden bit, so d_s - 1 bits are stored. An exp_size of 8 gives a bias of
// 127.
IeeeReference::IeeeReference(uint64_t exp_size, uint64_t sig_size)
    : d_e(exp_size),
      d_s(sig_size),
      d_bias((int64_t(1) << (exp_size - 1)) - 1) {}

uint64_t IeeeReference::pack(bool neg,
                             uint64_t exp_field,
                             uint64_t trailing) const {
  // Fields are not masked, so an oversized trailing value would spill into the exponent.
  return (uint64_t(neg) << (d_e + d_s - 1)) | (exp_field << (d_s - 1)) |
         trailing;
}

uint64_t IeeeReference::nan() const {
  return pack(false, (uint64_t(1) << d_e) - 1, uint64_t(1) << (d_s - 2));
}

uint64_t IeeeReference::inf(bool neg) const {
  return pack(neg, (uint64_t(1) << d_e) - 1, 0);
}

uint64_t IeeeReference::zero(bool neg) const {
  return pack(neg, 0, 0);
}

IeeeReference::Value IeeeReference::decode(uint64_t bits) const {
  Value v;
  v.neg = (bits >> (d_e + d_s - 1)) & 1;
  uint64_t ef = (bits >> (d_s - 1)) & ((uint64_t(1) << d_e) - 1);
  uint64_t t = bits & ((uint64_t(1) << (d_s - 1)) - 1);
  if (ef == (uint64_t(1) << d_e) - 1) {
    if (t == 0) {
      v.inf = true;
    } else {
      v.nan = true;
      // Sign and payload are dropped, so all NaN patterns decode alike.
      v.neg = false;
    }
    return v;
  }
  mpz_class m(static_cast<unsigned long>(t));
  // Subnormals and zero use the smallest normal exponent and get no hidden bit.
  int64_t exp = 1 - d_bias;
  if (ef != 0) {
    m += mpz_class(1) << static_cast<mp_bitcnt_t>(d_s - 1);
    exp = static_cast<int64_t>(ef) - d_bias;
  }
  // m counts units of the last place. With 3 exponent and 4 significand bits, pattern 0x24 has ef
  // = 4 and t = 4, so m = 12, exp = 1 and q = 12 / 4 = 3.
  v.q = scale2(mpq_class(m), exp - static_cast<int64_t>(d_s - 1));
  if (v.neg)
    v.q = -v.q;
  return v;
}

bool IeeeReference::round_up(
    RoundingMode rm, bool neg, const mpz_class &i, int half_cmp, bool inexact) {
  if (!inexact)
    return false;
  // i is a magnitude, so RTP increments only positive values and RTN only negative ones. RTZ falls
  // to the default and truncates.
  switch (rm) {
    case RoundingMode::RNE:
      return half_cmp > 0 || (half_cmp == 0 && mpz_odd_p(i.get_mpz_t()));
    case RoundingMode::RNA:
      return half_cmp >= 0;
    case RoundingMode::RTP:
      return !neg;
    case RoundingMode::RTN:
      return neg;
    default:
      return false;
  }
}

uint64_t IeeeReference::round_parts(RoundingMode rm,
                                    bool neg,
                                    int64_t exp,
                                    mpz_class i,
                                    int half_cmp,
                                    bool inexact) const {
  if (round_up(rm, neg, i, half_cmp, inexact))
    ++i;
  mpz_class hidden = mpz_class(1) << static_cast<mp_bitcnt_t>(d_s - 1);
  // A carry out of the significand moves to the next binade. A subnormal that rounds up to exactly
  // hidden needs no such step: its exp is already 1 - d_bias, which packs as field 1.
  if (i == 2 * hidden) {
    i = hidden;
    ++exp;
  }
  if (exp > d_bias) {
    // On overflow, the nearest modes and the mode directed away from zero give infinity; the
    // others stop at the largest finite value.
    bool to_inf = rm == RoundingMode::RNE || rm == RoundingMode::RNA ||
                  (rm == RoundingMode::RTP && !neg) ||
                  (rm == RoundingMode::RTN && neg);
    if (to_inf)
      return inf(neg);
    return pack(neg, (uint64_t(1) << d_e) - 2, (uint64_t(1) << (d_s - 1)) - 1);
  }
  // Callers pass i below hidden only at the smallest exponent, so this is a subnormal, or a signed
  // zero when i is 0.
  if (i < hidden)
    return pack(neg, 0, i.get_ui());
  return pack(neg, static_cast<uint64_t>(exp + d_bias),
              mpz_class(i - hidden).get_ui());
}

uint64_t IeeeReference::round(RoundingMode rm,
                              const mpq_class &q,
                              bool neg_zero) const {
  // Zero must leave here because floor_log2 needs a positive argument.
  if (q == 0)
    return zero(neg_zero);
  bool neg = q < 0;
  mpq_class a = abs(q);
  int64_t exp = std::max(floor_log2(a), 1 - d_bias);
  // Scales a so that one unit in the last place is 1. With 3 exponent and 4 significand bits, 1/3
  // has exp = -2 and n = 32/3, so i = 10 and frac = 2/3; RNE gives 11/32.
  mpq_class n = scale2(a, -(exp - static_cast<int64_t>(d_s - 1)));
  mpz_class i = floor_q(n);
  mpq_class frac = n - mpq_class(i);
  return round_parts(rm, neg, exp, i, sgn_cmp(2 * frac, 1), frac != 0);
}

uint64_t IeeeReference::round(RoundingMode rm, const Value &v) const {
  if (v.nan)
    return nan();
  if (v.inf)
    return inf(v.neg);
  return round(rm, v.q, v.neg);
}

uint64_t IeeeReference::add_finite(RoundingMode rm,
                                   const Value &a,
                                   const Value &b) const {
  mpq_class sum = a.q + b.q;
  if (sum == 0) {
    // Zeros of one sign keep it; any other exact zero is +0, -0 under RTN.
    bool neg = (a.is_zero() && b.is_zero() && a.neg == b.neg)
                   ? a.neg
                   : rm == RoundingMode::RTN;
    return zero(neg);
  }
  return round(rm, sum, false);
}

uint64_t IeeeReference::add(RoundingMode rm, uint64_t x, uint64_t y) const {
  Value a = decode(x), b = decode(y);
  if (a.nan || b.nan)
    return nan();
  if (a.inf && b.inf)
    return a.neg == b.neg ? inf(a.neg) : nan();
  if (a.inf)
    return inf(a.neg);
  if (b.inf)
    return inf(b.neg);
  return add_finite(rm, a, b);
}

uint64_t IeeeReference::mul(RoundingMode rm, uint64_t x, uint64_t y) const {
  Value a = decode(x), b = decode(y);
  // The sign is taken from the operands because a rational zero product carries none.
  bool neg = a.neg != b.neg;
  if (a.nan || b.nan)
    return nan();
  if ((a.inf && b.is_zero()) || (b.inf && a.is_zero()))
    return nan();
  if (a.inf || b.inf)
    return inf(neg);
  return round(rm, a.q * b.q, neg);
}

uint64_t IeeeReference::div(RoundingMode rm, uint64_t x, uint64_t y) const {
  Value a = decode(x), b = decode(y);
  bool neg = a.neg != b.neg;
  if (a.nan || b.nan)
    return nan();
  if (a.inf && b.inf)
    return nan();
  if (a.is_zero() && b.is_zero())
    return nan();
  // 0/0 and inf/inf are already gone, and returning here keeps a zero divisor out of the rational
  // division below.
  if (a.inf || b.is_zero())
    return inf(neg);
  if (b.inf || a.is_zero())
    return zero(neg);
  return round(rm, a.q / b.q, neg);
}

uint64_t IeeeReference::fma(RoundingMode rm,
                            uint64_t x,
                            uint64_t y,
                            uint64_t z) const {
  Value a = decode(x), b = decode(y), c = decode(z);
  if (a.nan || b.nan || c.nan)
    return nan();
  if ((a.inf && b.is_zero()) || (b.inf && a.is_zero()))
    return nan();
  bool pneg = a.neg != b.neg;
  if (a.inf || b.inf) {
    if (c.inf && c.neg != pneg)
      return nan();
    return inf(pneg);
  }
  if (c.inf)
    return inf(c.neg);
  // The product stays unrounded, so the final sum is rounded just once. Its sign is set by hand
  // for add_finite's zero rule.
  Value p;
  p.neg = pneg;
  p.q = a.q * b.q;
  return add_finite(rm, p, c);
}

uint64_t IeeeReference::sqrt(RoundingMode rm, uint64_t x) const {
  Value a = decode(x);
  if (a.nan)
    return nan();
  // Testing zero before the sign lets -0 return -0, while -inf still becomes NaN below.
  if (a.is_zero())
    return zero(a.neg);
  if (a.neg)
    return nan();
  if (a.inf)
    return inf(false);
  // sqrt(a) = (i + frac) * 2^u with u the ulp exponent at sqrt(a)'s binade.
  int64_t exp = std::max(floor_div2(floor_log2(a.q)), 1 - d_bias);
  int64_t u = exp - static_cast<int64_t>(d_s - 1);
  // The even power keeps the root's scale a power of two. For a = 2 with 4 significand bits, u =
  // -3 and r = 128, so i = 11; r is below mid = 132.25, and RNE gives 11/8.
  mpq_class r = scale2(a.q, -2 * u);  // sqrt(r) = i + frac
  mpz_class i;
  // Flooring r first is harmless, since i * i <= r holds exactly when i * i <= floor(r).
  mpz_sqrt(i.get_mpz_t(), floor_q(r).get_mpz_t());
  // Comparing squares decides the half-way test without computing an irrational root.
  mpq_class mid = mpq_class(i * i + i) + mpq_class(1, 4);  // (i + 1/2)^2
  return round_parts(rm, false, exp, i, sgn_cmp(r, mid), r != mpq_class(i * i));
}

uint64_t IeeeReference::rem(uint64_t x, uint64_t y) const {
  Value a = decode(x), b = decode(y);
  if (a.nan || b.nan || a.inf || b.is_zero())
    return nan();
  // The remainder is x itself here, and rounding a representable value leaves it unchanged.
  if (b.inf || a.is_zero())
    return round(RoundingMode::RNE, a);
  mpq_class quot = a.q / b.q;
  // Picks the integer nearest the quotient, ties to even. Flooring keeps frac in [0, 1) for
  // negatives too: -5 rem 2 has quotient -2.5, n goes from -3 to -2, and the result is -1.
  mpz_class n = floor_q(quot);
  mpq_class frac = quot - mpq_class(n);
  int c = sgn_cmp(2 * frac, 1);
  if (c > 0 || (c == 0 && mpz_odd_p(n.get_mpz_t())))
    ++n;
  mpq_class r = a.q - mpq_class(n) * b.q;
  // An exact zero remainder takes the sign of x.
  return round(RoundingMode::RNE, r, a.neg);
}

uint64_t IeeeReference::rti(RoundingMode rm, uint64_t x) const {
  Value a = decode(x);
  if (a.nan || a.inf || a.is_zero())
    return round(rm, a);
  mpq_class mag = abs(a.q);
  mpz_class i = floor_q(mag);
  mpq_class frac = mag - mpq_class(i);
  if (round_up(rm, a.neg, i, sgn_cmp(2 * frac, 1), frac != 0))
    ++i;
  mpq_class r(i);
  if (a.neg)
    r = -r;
  // A fraction rounded to 0 keeps its sign. The integer may also exceed a narrow format: with 2
  // exponent and 3 significand bits, 3.5 goes to 4 under RNE and then to infinity.
  return round(rm, r, a.neg);
}

uint64_t IeeeReference::min(uint64_t x, uint64_t y) const {
  Value a = decode(x), b = decode(y);
  if (a.nan)
    return round(RoundingMode::RNE, b);
  if (b.nan)
    return round(RoundingMode::RNE, a);
  // lt treats the two zeros as equal, so their sign is chosen here: min prefers -0, and max
  // prefers +0.
  if (a.is_zero() && b.is_zero())
    return zero(a.neg || b.neg);
  return lt(y, x) ? y : x;
}

uint64_t IeeeReference::max(uint64_t x, uint64_t y) const {
  Value a = decode(x), b = decode(y);
  if (a.nan)
    return round(RoundingMode::RNE, b);
  if (b.nan)
    return round(RoundingMode::RNE, a);
  if (a.is_zero() && b.is_zero())
    return zero(a.neg && b.neg);
  return lt(x, y) ? y : x;
}

namespace {

/** -1, 0, 1 for a non-NaN value against another, infinities included. */
int order(const IeeeReference::Value &a, const IeeeReference::Value &b) {
  // Ranks separate infinities from finite values, so rationals are compared only when both sides
  // are finite. There -0 and +0 are equal.
  auto rank = [](const IeeeReference::Value &v) {
    return v.inf ? (v.neg ? -1 : 1) : 0;
  };
  int ra = rank(a), rb = rank(b);
  if (ra != rb)
    return ra < rb ? -1 : 1;
  if (ra != 0)
    return 0;
  return sgn_cmp(a.q, b.q);
}

}  // namespace

bool IeeeReference::eq(uint64_t x, uint64_t y) const {
  Value a = decode(x), b = decode(y);
  return !a.nan && !b.nan && order(a, b) == 0;
}

bool IeeeReference::lt(uint64_t x, uint64_t y) const {
  Value a = decode(x), b = decode(y);
  // Any NaN makes the comparison false, so lt(x, y) is not the negation of le(y, x).
  return !a.nan && !b.nan && order(a, b) < 0;
}

bool IeeeReference::le(uint64_t x, uint64_t y) const {
  Value a = decode(x), b = decode(y);
  return !a.nan && !b.nan && order(a, b) <= 0;
}

}  // namespace vexa::test
