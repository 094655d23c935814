#include "fp/floating_point.h"

#include <gmpxx.h>

#include <cassert>

#include "util/gmp_utils.h"
#include "util/hash.h"

namespace vexa {

const uint64_t FloatingPoint::s_hash_primes[] = {333444569u, 111130391u,
                                                 22237357u};

namespace {

/**
 * Saves MPFR's per-thread exponent range and flags, widens the range to its
 * maximum, and restores everything on exit. Every value of every format lies
 * in the widest range, so MPFR may read any operand under it; results are
 * narrowed into their format explicitly.
 */
class MpfrStateGuard {
 public:
  MpfrStateGuard()
      : d_emin(mpfr_get_emin()),
        d_emax(mpfr_get_emax()),
        d_flags(mpfr_flags_save()) {
    mpfr_set_emax(mpfr_get_emax_max());
    mpfr_set_emin(mpfr_get_emin_min());
  }
  ~MpfrStateGuard() {
    mpfr_set_emax(mpfr_get_emax_max());
    mpfr_set_emin(d_emin);
    mpfr_set_emax(d_emax);
    mpfr_flags_restore(d_flags, MPFR_FLAGS_ALL);
  }
  MpfrStateGuard(const MpfrStateGuard &) = delete;
  MpfrStateGuard &operator=(const MpfrStateGuard &) = delete;

 private:
  mpfr_exp_t d_emin;
  mpfr_exp_t d_emax;
  mpfr_flags_t d_flags;
};

/** 2^(e-1), the format's largest MPFR exponent. */
mpfr_exp_t fmt_emax(uint64_t e) {
  return static_cast<mpfr_exp_t>(static_cast<uint64_t>(1) << (e - 1));
}

/** 4 - 2^(e-1) - s: the MPFR exponent of the smallest subnormal plus one. */
mpfr_exp_t fmt_emin(uint64_t e, uint64_t s) {
  return 4 - fmt_emax(e) - static_cast<mpfr_exp_t>(s);
}

/** Largest MPFR exponent of a subnormal: 2 - 2^(e-1). */
mpfr_exp_t fmt_subnormal_exp_max(uint64_t e) {
  return 2 - fmt_emax(e);
}

void narrow_range(uint64_t e, uint64_t s) {
  mpfr_set_emax(mpfr_get_emax_max());
  mpfr_set_emin(fmt_emin(e, s));
  mpfr_set_emax(fmt_emax(e));
}

/** MPFR rounding of a mode; every value above RTP rounds toward zero. */
mpfr_rnd_t mpfr_rounding(RoundingMode rm) {
  static const mpfr_rnd_t table[] = {MPFR_RNDNA, MPFR_RNDN, MPFR_RNDD,
                                     MPFR_RNDU};
  uint32_t idx = static_cast<uint32_t>(rm);
  return idx < 4 ? table[idx] : MPFR_RNDZ;
}

/**
 * Rounds `v`, computed at the format's precision under the widest range with
 * the (directed or ties-to-even) rounding `r` and ternary value `t`, into
 * the format's exponent range: overflow, underflow and the subnormal grid.
 * Leaves the range narrowed; the caller's guard restores it.
 */
void round_into_format(
    mpfr_ptr v, int t, mpfr_rnd_t r, uint64_t e, uint64_t s) {
  assert(r != MPFR_RNDNA);
  narrow_range(e, s);
  if (mpfr_regular_p(v)) {
    t = mpfr_check_range(v, t, r);
  }
  mpfr_subnormalize(v, t, r);
}

/**
 * Whether the exact, regular value `x` lies exactly halfway between two
 * neighbours of format (e, s), taking the reduced precision of subnormals
 * and the midpoint between zero and the smallest subnormal into account.
 */
bool is_format_midpoint(mpfr_srcptr x, uint64_t e, uint64_t s) {
  mpfr_exp_t exp = mpfr_get_exp(x);
  mpfr_exp_t emin = fmt_emin(e, s);
  mpfr_exp_t prec;  // bits the format keeps at this exponent
  if (exp >= emin + static_cast<mpfr_exp_t>(s) - 1) {
    prec = static_cast<mpfr_exp_t>(s);
  } else {
    prec = exp - (emin - 1);
    if (prec < 0)
      return false;
  }
  return static_cast<mpfr_exp_t>(mpfr_min_prec(x)) == prec + 1;
}

/**
 * Computes `op(v, rounding)` under the widest range and rounds the result
 * into format (e, s) under `rm`. MPFR has no reliable ties-away mode for
 * every operation, so RNA first computes exactly at one more bit: a result
 * that is a midpoint of the format rounds away from zero, any other rounds
 * to nearest as under RNE.
 */
template <class Op>
void compute_rounded(
    mpfr_ptr v, uint64_t e, uint64_t s, RoundingMode rm, Op op) {
  mpfr_rnd_t r = mpfr_rounding(rm);
  if (r == MPFR_RNDNA) {
    mpfr_t tmp;
    mpfr_init2(tmp, static_cast<mpfr_prec_t>(s + 1));
    int t = op(tmp, MPFR_RNDN);
    bool tie = t == 0 && mpfr_regular_p(tmp) && is_format_midpoint(tmp, e, s);
    mpfr_clear(tmp);
    r = tie ? MPFR_RNDA : MPFR_RNDN;
  }
  int t = op(v, r);
  round_into_format(v, t, r, e, s);
}

std::string to_str(uint64_t n) {
  return std::to_string(n);
}

}  // namespace

/* --- Static makers ------------------------------------------------------ */

FloatingPoint FloatingPoint::fpzero(uint64_t exp_size,
                                    uint64_t sig_size,
                                    bool sign) {
  FloatingPoint res(exp_size, sig_size);
  MpfrStateGuard guard;
  mpfr_set_zero(res.d_mpfr, sign ? -1 : 1);
  return res;
}

FloatingPoint FloatingPoint::fpinf(uint64_t exp_size,
                                   uint64_t sig_size,
                                   bool sign) {
  FloatingPoint res(exp_size, sig_size);
  MpfrStateGuard guard;
  mpfr_set_inf(res.d_mpfr, sign ? -1 : 1);
  return res;
}

FloatingPoint FloatingPoint::fpnan(uint64_t exp_size, uint64_t sig_size) {
  FloatingPoint res(exp_size, sig_size);
  MpfrStateGuard guard;
  mpfr_set_nan(res.d_mpfr);
  return res;
}

FloatingPoint FloatingPoint::fpfp(const BitVector &sign,
                                  const BitVector &exp,
                                  const BitVector &sig) {
  return FloatingPoint(exp.size(), sig.size() + 1,
                       sign.bvconcat(exp).bvconcat(sig));
}

FloatingPoint FloatingPoint::from_real(uint64_t exp_size,
                                       uint64_t sig_size,
                                       RoundingMode rm,
                                       const std::string &real) {
  mpq_t q;
  util::mpq_from_dec_string(q, real);
  FloatingPoint res(exp_size, sig_size);
  {
    MpfrStateGuard guard;
    compute_rounded(
        res.d_mpfr, exp_size, sig_size, rm,
        [&q](mpfr_ptr v, mpfr_rnd_t r) { return mpfr_set_q(v, q, r); });
  }
  mpq_clear(q);
  return res;
}

FloatingPoint FloatingPoint::from_rational(uint64_t exp_size,
                                           uint64_t sig_size,
                                           RoundingMode rm,
                                           const std::string &num,
                                           const std::string &den) {
  mpq_t q;
  util::mpq_from_rat_string(q, num.c_str(), den.c_str());
  FloatingPoint res(exp_size, sig_size);
  {
    MpfrStateGuard guard;
    compute_rounded(
        res.d_mpfr, exp_size, sig_size, rm,
        [&q](mpfr_ptr v, mpfr_rnd_t r) { return mpfr_set_q(v, q, r); });
  }
  mpq_clear(q);
  return res;
}

void FloatingPoint::ieee_bv_as_bvs(uint64_t exp_size,
                                   uint64_t sig_size,
                                   const BitVector &bv,
                                   BitVector &sign,
                                   BitVector &exp,
                                   BitVector &sig) {
  uint64_t w = bv.size();
  sign = bv.bvextract(w - 1, w - 1);
  exp = bv.bvextract(w - 2, w - 1 - exp_size);
  sig = bv.bvextract(sig_size - 2, 0);
}

/* --- Construction ------------------------------------------------------- */

FloatingPoint::FloatingPoint(uint64_t exp_size, uint64_t sig_size)
    : d_size_exp(exp_size), d_size_sig(sig_size) {
  mpfr_init2(d_mpfr, static_cast<mpfr_prec_t>(sig_size));
}

FloatingPoint::FloatingPoint(uint64_t exp_size,
                             uint64_t sig_size,
                             const BitVector &bv)
    : FloatingPoint(exp_size, sig_size) {
  // Setting NaN raises MPFR's NaN flag, so the guard covers every path.
  MpfrStateGuard guard;
  BitVector sign, exp, sig;
  ieee_bv_as_bvs(exp_size, sig_size, bv, sign, exp, sig);
  bool neg = sign.is_one();
  if (exp.is_ones()) {
    if (sig.is_zero()) {
      mpfr_set_inf(d_mpfr, neg ? -1 : 1);
    } else {
      mpfr_set_nan(d_mpfr);
    }
    return;
  }
  if (exp.is_zero() && sig.is_zero()) {
    mpfr_set_zero(d_mpfr, neg ? -1 : 1);
    return;
  }
  // value = m * 2^(E - bias - (s - 1)) with m = 1.T for normals and
  // m = 0.T at E = 1 for subnormals; m has at most s bits, so this is exact.
  mpz_class m = sig.to_mpz();
  mpfr_exp_t biased;
  if (exp.is_zero()) {
    biased = 1;
  } else {
    mpz_class hidden;
    util::mpz_mul_2exp_ull(hidden.get_mpz_t(), mpz_class(1).get_mpz_t(),
                           sig_size - 1);
    m += hidden;
    biased = static_cast<mpfr_exp_t>(exp.to_uint64());
  }
  mpfr_exp_t scale =
      biased - (fmt_emax(exp_size) - 1) - static_cast<mpfr_exp_t>(sig_size - 1);
  if (neg)
    m = -m;
  mpfr_set_z_2exp(d_mpfr, m.get_mpz_t(), scale, MPFR_RNDN);
}

FloatingPoint::FloatingPoint(uint64_t exp_size,
                             uint64_t sig_size,
                             RoundingMode rm,
                             const FloatingPoint &fp)
    : FloatingPoint(exp_size, sig_size) {
  // Computed under the widest range: the source may lie outside the
  // target's range, where MPFR leaves results undefined.
  MpfrStateGuard guard;
  compute_rounded(
      d_mpfr, exp_size, sig_size, rm,
      [&fp](mpfr_ptr v, mpfr_rnd_t r) { return mpfr_set(v, fp.d_mpfr, r); });
}

FloatingPoint::FloatingPoint(uint64_t exp_size,
                             uint64_t sig_size,
                             RoundingMode rm,
                             const BitVector &bv,
                             bool sign)
    : FloatingPoint(exp_size, sig_size) {
  mpz_class z = bv.to_mpz(sign);
  MpfrStateGuard guard;
  compute_rounded(d_mpfr, exp_size, sig_size, rm,
                  [&z](mpfr_ptr v, mpfr_rnd_t r) {
                    return mpfr_set_z(v, z.get_mpz_t(), r);
                  });
}

FloatingPoint::FloatingPoint(const FloatingPoint &other)
    : d_size_exp(other.d_size_exp), d_size_sig(other.d_size_sig) {
  if (other.is_empty())
    return;
  mpfr_init2(d_mpfr, mpfr_get_prec(other.d_mpfr));
  MpfrStateGuard guard;  // copying NaN raises the NaN flag
  mpfr_set(d_mpfr, other.d_mpfr, MPFR_RNDN);
}

FloatingPoint::~FloatingPoint() {
  // The empty value never initialised its MPFR number.
  if (!is_empty())
    mpfr_clear(d_mpfr);
}

FloatingPoint &FloatingPoint::operator=(const FloatingPoint &other) {
  if (this == &other)
    return *this;
  if (other.is_empty()) {
    if (!is_empty())
      mpfr_clear(d_mpfr);
    d_size_exp = 0;
    d_size_sig = 0;
    return *this;
  }
  if (is_empty()) {
    mpfr_init2(d_mpfr, mpfr_get_prec(other.d_mpfr));
  } else if (mpfr_get_prec(d_mpfr) != mpfr_get_prec(other.d_mpfr)) {
    mpfr_set_prec(d_mpfr, mpfr_get_prec(other.d_mpfr));
  }
  d_size_exp = other.d_size_exp;
  d_size_sig = other.d_size_sig;
  MpfrStateGuard guard;
  mpfr_set(d_mpfr, other.d_mpfr, MPFR_RNDN);
  return *this;
}

/* --- Classification ----------------------------------------------------- */

bool FloatingPoint::fpiszero() const {
  return !is_empty() && mpfr_zero_p(d_mpfr);
}

bool FloatingPoint::fpisnormal() const {
  return !is_empty() && mpfr_regular_p(d_mpfr) &&
         mpfr_get_exp(d_mpfr) > fmt_subnormal_exp_max(d_size_exp);
}

bool FloatingPoint::fpissubnormal() const {
  return !is_empty() && mpfr_regular_p(d_mpfr) &&
         mpfr_get_exp(d_mpfr) <= fmt_subnormal_exp_max(d_size_exp);
}

bool FloatingPoint::fpisnan() const {
  return !is_empty() && mpfr_nan_p(d_mpfr);
}

bool FloatingPoint::fpisinf() const {
  return !is_empty() && mpfr_inf_p(d_mpfr);
}

bool FloatingPoint::fpisneg() const {
  return !is_empty() && !mpfr_nan_p(d_mpfr) && mpfr_signbit(d_mpfr);
}

bool FloatingPoint::fpispos() const {
  return !is_empty() && !mpfr_nan_p(d_mpfr) && !mpfr_signbit(d_mpfr);
}

/* --- Comparisons -------------------------------------------------------- */

// Comparisons are exact and raise no flag that callers could observe other
// than the erange flag on NaN, which the guard restores.

bool FloatingPoint::fpeq(const FloatingPoint &fp) const {
  if (is_empty() || fp.is_empty())
    return false;
  MpfrStateGuard guard;
  return mpfr_equal_p(d_mpfr, fp.d_mpfr) != 0;
}

bool FloatingPoint::fplt(const FloatingPoint &fp) const {
  if (is_empty() || fp.is_empty())
    return false;
  MpfrStateGuard guard;
  return mpfr_less_p(d_mpfr, fp.d_mpfr) != 0;
}

bool FloatingPoint::fple(const FloatingPoint &fp) const {
  if (is_empty() || fp.is_empty())
    return false;
  MpfrStateGuard guard;
  return mpfr_lessequal_p(d_mpfr, fp.d_mpfr) != 0;
}

bool FloatingPoint::fpgt(const FloatingPoint &fp) const {
  if (is_empty() || fp.is_empty())
    return false;
  MpfrStateGuard guard;
  return mpfr_greater_p(d_mpfr, fp.d_mpfr) != 0;
}

bool FloatingPoint::fpge(const FloatingPoint &fp) const {
  if (is_empty() || fp.is_empty())
    return false;
  MpfrStateGuard guard;
  return mpfr_greaterequal_p(d_mpfr, fp.d_mpfr) != 0;
}

/* --- Operations --------------------------------------------------------- */

FloatingPoint FloatingPoint::fpabs() const {
  FloatingPoint res(d_size_exp, d_size_sig);
  MpfrStateGuard guard;
  mpfr_abs(res.d_mpfr, d_mpfr, MPFR_RNDN);
  return res;
}

FloatingPoint FloatingPoint::fpneg() const {
  FloatingPoint res(d_size_exp, d_size_sig);
  MpfrStateGuard guard;
  mpfr_neg(res.d_mpfr, d_mpfr, MPFR_RNDN);
  return res;
}

FloatingPoint FloatingPoint::fpsqrt(RoundingMode rm) const {
  FloatingPoint res(d_size_exp, d_size_sig);
  MpfrStateGuard guard;
  compute_rounded(
      res.d_mpfr, d_size_exp, d_size_sig, rm,
      [this](mpfr_ptr v, mpfr_rnd_t r) { return mpfr_sqrt(v, d_mpfr, r); });
  return res;
}

FloatingPoint FloatingPoint::fprti(RoundingMode rm) const {
  FloatingPoint res(d_size_exp, d_size_sig);
  MpfrStateGuard guard;
  mpfr_rnd_t r = mpfr_rounding(rm);
  int t;
  if (r == MPFR_RNDNA) {
    t = mpfr_round(res.d_mpfr, d_mpfr);
    r = MPFR_RNDN;
  } else {
    t = mpfr_rint(res.d_mpfr, d_mpfr, r);
  }
  // The integer always fits the precision, but in formats whose largest
  // finite value is not an integer, rounding up may leave the range.
  round_into_format(res.d_mpfr, t, r, d_size_exp, d_size_sig);
  return res;
}

FloatingPoint FloatingPoint::fprem(const FloatingPoint &fp) const {
  FloatingPoint res(d_size_exp, d_size_sig);
  MpfrStateGuard guard;
  int t = mpfr_remainder(res.d_mpfr, d_mpfr, fp.d_mpfr, MPFR_RNDN);
  round_into_format(res.d_mpfr, t, MPFR_RNDN, d_size_exp, d_size_sig);
  return res;
}

FloatingPoint FloatingPoint::fpmin(const FloatingPoint &fp) const {
  FloatingPoint res(d_size_exp, d_size_sig);
  MpfrStateGuard guard;
  mpfr_min(res.d_mpfr, d_mpfr, fp.d_mpfr, MPFR_RNDN);
  return res;
}

FloatingPoint FloatingPoint::fpmax(const FloatingPoint &fp) const {
  FloatingPoint res(d_size_exp, d_size_sig);
  MpfrStateGuard guard;
  mpfr_max(res.d_mpfr, d_mpfr, fp.d_mpfr, MPFR_RNDN);
  return res;
}

FloatingPoint FloatingPoint::fpadd(RoundingMode rm,
                                   const FloatingPoint &fp) const {
  FloatingPoint res(d_size_exp, d_size_sig);
  MpfrStateGuard guard;
  compute_rounded(res.d_mpfr, d_size_exp, d_size_sig, rm,
                  [this, &fp](mpfr_ptr v, mpfr_rnd_t r) {
                    return mpfr_add(v, d_mpfr, fp.d_mpfr, r);
                  });
  return res;
}

FloatingPoint FloatingPoint::fpmul(RoundingMode rm,
                                   const FloatingPoint &fp) const {
  FloatingPoint res(d_size_exp, d_size_sig);
  MpfrStateGuard guard;
  compute_rounded(res.d_mpfr, d_size_exp, d_size_sig, rm,
                  [this, &fp](mpfr_ptr v, mpfr_rnd_t r) {
                    return mpfr_mul(v, d_mpfr, fp.d_mpfr, r);
                  });
  return res;
}

FloatingPoint FloatingPoint::fpdiv(RoundingMode rm,
                                   const FloatingPoint &fp) const {
  FloatingPoint res(d_size_exp, d_size_sig);
  MpfrStateGuard guard;
  compute_rounded(res.d_mpfr, d_size_exp, d_size_sig, rm,
                  [this, &fp](mpfr_ptr v, mpfr_rnd_t r) {
                    return mpfr_div(v, d_mpfr, fp.d_mpfr, r);
                  });
  return res;
}

FloatingPoint FloatingPoint::fpfma(RoundingMode rm,
                                   const FloatingPoint &fp0,
                                   const FloatingPoint &fp1) const {
  FloatingPoint res(d_size_exp, d_size_sig);
  MpfrStateGuard guard;
  compute_rounded(res.d_mpfr, d_size_exp, d_size_sig, rm,
                  [this, &fp0, &fp1](mpfr_ptr v, mpfr_rnd_t r) {
                    return mpfr_fma(v, d_mpfr, fp0.d_mpfr, fp1.d_mpfr, r);
                  });
  return res;
}

/* --- Output and identity ------------------------------------------------ */

BitVector FloatingPoint::as_bv() const {
  uint64_t e = d_size_exp, s = d_size_sig;
  if (mpfr_nan_p(d_mpfr)) {
    // The quiet NaN: only the top bit of the trailing significand is set.
    return BitVector::mk_zero(1)
        .bvconcat(BitVector::mk_ones(e))
        .bvconcat(BitVector::mk_one(s - 1).bvshl(s - 2));
  }
  bool neg = mpfr_signbit(d_mpfr) != 0;
  BitVector sign = neg ? BitVector::mk_one(1) : BitVector::mk_zero(1);
  if (mpfr_zero_p(d_mpfr)) {
    return sign.bvconcat(BitVector::mk_zero(e + s - 1));
  }
  if (mpfr_inf_p(d_mpfr)) {
    return sign.bvconcat(BitVector::mk_ones(e))
        .bvconcat(BitVector::mk_zero(s - 1));
  }
  MpfrStateGuard guard;
  // |value| = m * 2^scale with m of exactly s bits.
  mpz_class m;
  mpfr_exp_t scale = mpfr_get_z_2exp(m.get_mpz_t(), d_mpfr);
  mpz_abs(m.get_mpz_t(), m.get_mpz_t());
  mpfr_exp_t exp = mpfr_get_exp(d_mpfr);
  BitVector exp_field, sig_field;
  if (exp <= fmt_subnormal_exp_max(e)) {
    // Subnormal: the trailing significand counts smallest subnormals, each
    // 2^(emin - 1); exact because the value lies on the subnormal grid.
    mpfr_exp_t shift = (fmt_emin(e, s) - 1) - scale;
    util::mpz_fdiv_q_2exp_ull(m.get_mpz_t(), m.get_mpz_t(),
                              static_cast<uint64_t>(shift));
    exp_field = BitVector::mk_zero(e);
    sig_field = BitVector(s - 1, m.get_mpz_t());
  } else {
    exp_field = BitVector::from_si(e, exp + fmt_emax(e) - 2);
    // Dropping the hidden bit: reduction modulo 2^(s-1).
    sig_field = BitVector(s - 1, m.get_mpz_t());
  }
  return sign.bvconcat(exp_field).bvconcat(sig_field);
}

std::string FloatingPoint::str(uint8_t base) const {
  if (is_empty())
    return "(null)";
  BitVector sign, exp, sig;
  ieee_bv_as_bvs(d_size_exp, d_size_sig, as_bv(), sign, exp, sig);
  std::string res = "(fp ";
  if (base == 2) {
    res += "#b" + sign.str(2) + " #b" + exp.str(2) + " #b" + sig.str(2);
  } else {
    res += "(_ bv" + sign.str(10) + " 1) (_ bv" + exp.str(10) + " " +
           to_str(d_size_exp) + ") (_ bv" + sig.str(10) + " " +
           to_str(d_size_sig - 1) + ")";
  }
  res += ")";
  return res;
}

std::string FloatingPoint::to_real_str() const {
  if (is_empty())
    return "(null)";
  std::string fmt = " " + to_str(d_size_exp) + " " + to_str(d_size_sig) + "))";
  if (mpfr_nan_p(d_mpfr))
    return "(fp.to_real (_ NaN" + fmt;
  if (mpfr_inf_p(d_mpfr)) {
    return mpfr_signbit(d_mpfr) ? "(fp.to_real (_ -oo" + fmt
                                : "(fp.to_real (_ +oo" + fmt;
  }
  if (mpfr_zero_p(d_mpfr))
    return "0.0";
  mpq_class q;
  {
    MpfrStateGuard guard;
    mpfr_get_q(q.get_mpq_t(), d_mpfr);
  }
  std::string res = q.get_str(10);
  if (res.find('/') == std::string::npos &&
      res.find('.') == std::string::npos) {
    res += ".0";
  }
  return res;
}

uint64_t FloatingPoint::hash() const {
  using util::hash::fnv1a_64;
  if (is_empty())
    return 0;
  std::hash<std::string> strhash;
  uint64_t h0 = (d_size_exp + d_size_sig) * 333444569u;
  if (mpfr_nan_p(d_mpfr))
    return fnv1a_64(strhash("NaN"), h0);
  bool neg = mpfr_signbit(d_mpfr) != 0;
  if (mpfr_inf_p(d_mpfr)) {
    return fnv1a_64(strhash(neg ? "-oo" : "+oo"), h0);
  }
  if (mpfr_zero_p(d_mpfr)) {
    return neg ? fnv1a_64(0 - static_cast<uint64_t>(strhash("-zero")), h0)
               : fnv1a_64(strhash("+zero"), h0);
  }
  const uint64_t *p = s_hash_primes;
  const uint64_t *q = util::hash::s_hash_primes;
  auto fold = [](uint64_t v) { return v ^ (v >> 16); };
  const mp_limb_t *limbs =
      static_cast<const mp_limb_t *>(mpfr_custom_get_significand(d_mpfr));
  uint64_t n = (d_size_sig + 63) / 64;
  uint64_t h = h0;
  for (uint64_t i = 0; i < n; ++i) {
    uint64_t limb;
    if constexpr (GMP_NUMB_BITS >= 64) {
      limb = static_cast<uint64_t>(limbs[i]);
    } else {
      uint64_t nlimbs = (d_size_sig + GMP_NUMB_BITS - 1) / GMP_NUMB_BITS;
      uint64_t lo = limbs[2 * i];
      uint64_t hi = 2 * i + 1 < nlimbs ? limbs[2 * i + 1] : 0;
      limb = (hi << 32) | lo;
    }
    uint64_t k = (i + 1) % 3;
    uint64_t x = fold(fold(fold(h ^ limb) * p[k]) * q[(k + 1) % 3]);
    h = fold(fold(fold(x ^ (limb >> 32)) * p[(k + 2) % 3]) * p[k]);
  }
  uint64_t c = neg ? 0 : q[(n + 1) % 3];
  return fnv1a_64(static_cast<uint64_t>(mpfr_get_exp(d_mpfr)), fnv1a_64(c, h));
}

bool FloatingPoint::operator==(const FloatingPoint &other) const {
  if (is_empty())
    return other.is_empty();
  if (other.is_empty())
    return false;
  if (d_size_exp != other.d_size_exp || d_size_sig != other.d_size_sig) {
    return false;
  }
  bool nan0 = mpfr_nan_p(d_mpfr), nan1 = mpfr_nan_p(other.d_mpfr);
  if (nan0 || nan1)
    return nan0 && nan1;
  bool zero0 = mpfr_zero_p(d_mpfr), zero1 = mpfr_zero_p(other.d_mpfr);
  if (zero0 || zero1) {
    return zero0 && zero1 && mpfr_signbit(d_mpfr) == mpfr_signbit(other.d_mpfr);
  }
  MpfrStateGuard guard;
  return mpfr_equal_p(d_mpfr, other.d_mpfr) != 0;
}

bool FloatingPoint::operator!=(const FloatingPoint &other) const {
  return !(*this == other);
}

std::ostream &operator<<(std::ostream &out, const FloatingPoint &fp) {
  out << fp.str(2);
  return out;
}

}  // namespace vexa
