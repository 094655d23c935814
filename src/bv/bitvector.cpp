#include "bv/bitvector.h"

#include <algorithm>
#include <stdexcept>

#include "util/gmp_utils.h"
#include "util/hash.h"
#include "util/number_string.h"
#include "util/rng.h"

// Wide values are read limb by limb and GMP's unsigned long functions take
// 64-bit words; both hold on the target platform.
static_assert(GMP_NUMB_BITS == 64, "64-bit GMP limbs expected");
static_assert(sizeof(unsigned long) == sizeof(uint64_t),
              "64-bit unsigned long expected");

namespace vexa {

namespace {

/** All ones in the low `size` bits, 1 <= size <= 64. */
inline uint64_t mask(uint64_t size) {
  return size >= 64 ? ~uint64_t{0} : (uint64_t{1} << size) - 1;
}

inline bool word_msb(uint64_t size, uint64_t val) {
  return (val >> (size - 1)) & 1;
}

/** The two's complement reading of a narrow value as a signed 64-bit word. */
inline int64_t word_sext(uint64_t size, uint64_t val) {
  if (size < 64 && word_msb(size, val))
    val |= ~mask(size);
  return static_cast<int64_t>(val);
}

/** A scoped GMP integer for temporaries of the wide paths. */
struct Mpz {
  Mpz() { mpz_init(z); }
  ~Mpz() { mpz_clear(z); }
  Mpz(const Mpz &) = delete;
  Mpz &operator=(const Mpz &) = delete;
  mpz_t z;
};

/**
 * Sets `r` to the inverse of the odd `a` > 1 modulo 2^n: (m 2^n + 1) / a
 * for the m < a that makes the division exact. Linear in n, where the
 * products of Newton's iteration take a minute at 2^32 bits.
 */
void mpz_invert_limb_2exp(mpz_ptr r, uint64_t a, uint64_t n) {
  Mpz m, mod, two, exp;
  mpz_set_ui(mod.z, a);
  mpz_set_ui(two.z, 2);
  mpz_set_ui(exp.z, n);
  mpz_powm(m.z, two.z, exp.z, mod.z);
  mpz_invert(m.z, m.z, mod.z);
  mpz_sub(m.z, mod.z, m.z);
  util::mpz_mul_2exp_ull(r, m.z, n);
  mpz_add_ui(r, r, 1);
  mpz_divexact_ui(r, r, a);
}

/** Number of bits of `v`, at least 1. */
inline uint64_t word_nbits(uint64_t v) {
  return v == 0 ? 1 : 64 - static_cast<uint64_t>(__builtin_clzll(v));
}

/** Whether a magnitude of `nbits` significant bits, which is a power of two
 * when `pow2`, is at most 2^(size-1). */
inline bool neg_magnitude_fits(uint64_t size, uint64_t nbits, bool pow2) {
  return pow2 ? nbits <= size : nbits <= size - 1;
}

[[noreturn]] void throw_invalid_str() {
  throw std::invalid_argument("stoull");
}

}  // namespace

/* --- Static helpers and makers ------------------------------------------- */

uint64_t BitVector::uint64_fdiv_r_2exp(uint64_t size, uint64_t val) {
  return size >= 64 ? val : val & ((uint64_t{1} << size) - 1);
}

BitVector BitVector::mk_zero(uint64_t size) {
  return BitVector(size);
}

BitVector BitVector::mk_one(uint64_t size) {
  return from_ui(size, 1);
}

BitVector BitVector::mk_ones(uint64_t size) {
  BitVector res(size);
  if (size > 64) {
    mpz_set_ui(res.d_val_gmp, 1);
    util::mpz_mul_2exp_ull(res.d_val_gmp, res.d_val_gmp, size);
    mpz_sub_ui(res.d_val_gmp, res.d_val_gmp, 1);
  } else {
    res.d_val_uint64 = mask(size);
  }
  return res;
}

BitVector BitVector::mk_min_signed(uint64_t size) {
  BitVector res(size);
  if (size > 64) {
    mpz_setbit(res.d_val_gmp, size - 1);
  } else {
    res.d_val_uint64 = uint64_t{1} << (size - 1);
  }
  return res;
}

BitVector BitVector::mk_max_signed(uint64_t size) {
  BitVector res(size);
  if (size > 64) {
    mpz_setbit(res.d_val_gmp, size - 1);
    mpz_sub_ui(res.d_val_gmp, res.d_val_gmp, 1);
  } else {
    res.d_val_uint64 = mask(size) >> 1;
  }
  return res;
}

BitVector BitVector::mk_true() {
  return from_ui(1, 1);
}

BitVector BitVector::mk_false() {
  return BitVector(1);
}

BitVector BitVector::from_ui(uint64_t size, uint64_t value, bool) {
  BitVector res(size);
  res.iset(value);
  return res;
}

BitVector BitVector::from_si(uint64_t size, int64_t value, bool) {
  BitVector res(size);
  if (size > 64) {
    mpz_set_si(res.d_val_gmp, value);
    util::mpz_fdiv_r_2exp_ull(res.d_val_gmp, res.d_val_gmp, size);
  } else {
    res.d_val_uint64 = uint64_fdiv_r_2exp(size, static_cast<uint64_t>(value));
  }
  return res;
}

bool BitVector::fits_in_size(uint64_t size,
                             const std::string &str,
                             uint32_t base) {
  Mpz v;
  if (mpz_set_str(v.z, str.c_str(), static_cast<int>(base)) != 0) {
    return false;
  }
  if (!str.empty() && str[0] == '-') {
    uint64_t nbits = mpz_sizeinbase(v.z, 2);
    bool pow2 = mpz_sgn(v.z) != 0 && mpz_scan1(v.z, 0) == nbits - 1;
    return mpz_sgn(v.z) == 0 || neg_magnitude_fits(size, nbits, pow2);
  }
  return mpz_sgn(v.z) >= 0 && mpz_sizeinbase(v.z, 2) <= size;
}

bool BitVector::fits_in_size(uint64_t size, uint64_t value, bool sign) {
  if (sign && static_cast<int64_t>(value) < 0) {
    uint64_t mag = ~value + 1;
    return neg_magnitude_fits(size, word_nbits(mag), (mag & (mag - 1)) == 0);
  }
  return word_nbits(value) <= size;
}

bool BitVector::fits_in_size(uint64_t size, mpz_srcptr value) {
  return mpz_sizeinbase(value, 2) <= size;
}

BitVector BitVector::bvite(const BitVector &c,
                           const BitVector &t,
                           const BitVector &e) {
  return c.is_true() ? t : e;
}

/* --- Construction -------------------------------------------------------- */

BitVector::BitVector(uint64_t size) : d_size(size) {
  if (size > 64)
    mpz_init(d_val_gmp);
}

BitVector::BitVector(uint64_t size, mpz_srcptr value, bool) : d_size(size) {
  if (size > 64) {
    mpz_init(d_val_gmp);
    util::mpz_fdiv_r_2exp_ull(d_val_gmp, value, size);
  } else {
    // The low word of the two's complement of -m is -(low word of m).
    uint64_t low = util::mpz_get_ull(value);
    if (mpz_sgn(value) < 0)
      low = ~low + 1;
    d_val_uint64 = uint64_fdiv_r_2exp(size, low);
  }
}

BitVector::BitVector(uint64_t size, const std::string &value, uint32_t base)
    : d_size(size) {
  // The same texts are refused whatever the width: GMP and the standard
  // conversion disagree on everything but plain digits of the base.
  if (base != 2 && base != 10 && base != 16)
    throw_invalid_str();
  if (value.empty() || value == "-")
    throw_invalid_str();
  if (!util::is_valid_bv_str(value, static_cast<uint8_t>(base))) {
    throw_invalid_str();
  }
  if (size > 64) {
    if (mpz_init_set_str(d_val_gmp, value.c_str(), static_cast<int>(base)) !=
        0) {
      mpz_clear(d_val_gmp);
      throw_invalid_str();
    }
    util::mpz_fdiv_r_2exp_ull(d_val_gmp, d_val_gmp, size);
  } else {
    d_val_uint64 = uint64_fdiv_r_2exp(size, std::stoull(value, nullptr, base));
  }
}

BitVector::BitVector(uint64_t size, RNG &rng) : d_size(size) {
  if (size > 64) {
    mpz_init(d_val_gmp);
    mpz_urandomb(d_val_gmp, rng.get_gmp_state(), size);
  } else if (size == 64) {
    d_val_uint64 = rng.pick<uint64_t>();
  } else if (size > 0) {
    d_val_uint64 = rng.pick<uint64_t>(0, mask(size));
  }
}

BitVector::BitVector(uint64_t size,
                     RNG &rng,
                     const BitVector &from,
                     const BitVector &to,
                     bool sign)
    : BitVector(size) {
  iset(rng, from, to, sign);
}

BitVector::BitVector(uint64_t size,
                     RNG &rng,
                     const BitVector &from0,
                     const BitVector &to0,
                     const BitVector &from1,
                     const BitVector &to1,
                     bool sign)
    : BitVector(size) {
  bool first;
  if (from0.is_null()) {
    first = false;
  } else if (from1.is_null()) {
    first = true;
  } else {
    // Both ranges are present: either may be drawn.
    first = rng.flip_coin();
  }
  if (first) {
    iset(rng, from0, to0, sign);
  } else {
    iset(rng, from1, to1, sign);
  }
}

BitVector::BitVector(uint64_t size, RNG &rng, uint64_t idx_hi, uint64_t idx_lo)
    : BitVector(size, rng) {
  if (size > 64) {
    util::mpz_fdiv_r_2exp_ull(d_val_gmp, d_val_gmp, idx_hi);
    util::mpz_fdiv_q_2exp_ull(d_val_gmp, d_val_gmp, idx_lo);
    util::mpz_mul_2exp_ull(d_val_gmp, d_val_gmp, idx_lo);
  } else {
    if (idx_hi < 64)
      d_val_uint64 &= (uint64_t{1} << idx_hi) - 1;
    d_val_uint64 &= idx_lo >= 64 ? 0 : ~((uint64_t{1} << idx_lo) - 1);
  }
}

BitVector::BitVector(const BitVector &other) : d_size(other.d_size) {
  if (d_size > 64) {
    mpz_init_set(d_val_gmp, other.d_val_gmp);
  } else {
    d_val_uint64 = other.d_val_uint64;
  }
}

BitVector::BitVector(BitVector &&other) noexcept : d_size(other.d_size) {
  if (d_size > 64) {
    // A GMP integer holds no pointer to itself: its struct may be moved.
    d_val_gmp[0] = other.d_val_gmp[0];
  } else {
    d_val_uint64 = other.d_val_uint64;
  }
  other.d_size = 0;
  other.d_val_uint64 = 0;
}

BitVector::~BitVector() {
  if (d_size > 64)
    mpz_clear(d_val_gmp);
}

BitVector &BitVector::operator=(const BitVector &other) {
  if (&other == this)
    return *this;
  if (other.d_size > 64) {
    if (d_size > 64) {
      mpz_set(d_val_gmp, other.d_val_gmp);
    } else {
      mpz_init_set(d_val_gmp, other.d_val_gmp);
    }
  } else {
    if (d_size > 64)
      mpz_clear(d_val_gmp);
    d_val_uint64 = other.d_val_uint64;
  }
  d_size = other.d_size;
  return *this;
}

void BitVector::resize(uint64_t size) {
  if (size > 64) {
    if (d_size <= 64)
      mpz_init(d_val_gmp);
  } else if (d_size > 64) {
    mpz_clear(d_val_gmp);
    d_val_uint64 = 0;
  }
  d_size = size;
}

void BitVector::resize_zero(uint64_t size) {
  resize(size);
  if (size > 64) {
    mpz_set_ui(d_val_gmp, 0);
  } else {
    d_val_uint64 = 0;
  }
}

BitVector &BitVector::set_bool(bool value) {
  resize(1);
  d_val_uint64 = value;
  return *this;
}

/* --- Changing in place --------------------------------------------------- */

void BitVector::iset(const BitVector &bv) {
  *this = bv;
}

void BitVector::iset(uint64_t value) {
  if (d_size > 64) {
    util::mpz_set_ull(d_val_gmp, value);
  } else {
    d_val_uint64 = uint64_fdiv_r_2exp(d_size, value);
  }
}

void BitVector::iset(RNG &rng,
                     const BitVector &from,
                     const BitVector &to,
                     bool sign) {
  if (d_size > 64) {
    Mpz n, r;
    mpz_sub(n.z, to.d_val_gmp, from.d_val_gmp);
    util::mpz_fdiv_r_2exp_ull(n.z, n.z, d_size);
    mpz_add_ui(n.z, n.z, 1);
    mpz_urandomm(r.z, rng.get_gmp_state(), n.z);
    mpz_add(d_val_gmp, from.d_val_gmp, r.z);
    if (sign)
      util::mpz_fdiv_r_2exp_ull(d_val_gmp, d_val_gmp, d_size);
  } else if (sign) {
    uint64_t d =
        uint64_fdiv_r_2exp(d_size, to.d_val_uint64 - from.d_val_uint64);
    uint64_t r = rng.pick<uint64_t>(0, d);
    d_val_uint64 = uint64_fdiv_r_2exp(d_size, from.d_val_uint64 + r);
  } else {
    d_val_uint64 = rng.pick<uint64_t>(from.d_val_uint64, to.d_val_uint64);
  }
}

void BitVector::set_bit(uint64_t idx, bool value) {
  if (d_size > 64) {
    if (value) {
      mpz_setbit(d_val_gmp, idx);
    } else {
      mpz_clrbit(d_val_gmp, idx);
    }
  } else if (idx < 64) {
    if (value) {
      d_val_uint64 |= uint64_t{1} << idx;
    } else {
      d_val_uint64 &= ~(uint64_t{1} << idx);
    }
  }
}

void BitVector::flip_bit(uint64_t idx) {
  if (d_size > 64) {
    mpz_combit(d_val_gmp, idx);
  } else if (idx < 64) {
    d_val_uint64 ^= uint64_t{1} << idx;
  }
}

/* --- Reading ------------------------------------------------------------- */

bool BitVector::bit(uint64_t idx) const {
  if (d_size > 64)
    return mpz_tstbit(d_val_gmp, idx);
  return idx < 64 && ((d_val_uint64 >> idx) & 1);
}

uint64_t BitVector::to_uint64(bool) const {
  return d_size > 64 ? util::mpz_get_ull(d_val_gmp) : d_val_uint64;
}

mpz_class BitVector::to_mpz(bool sign) const {
  bool neg = sign && d_size > 0 && msb();
  if (d_size > 64) {
    mpz_class res(d_val_gmp);
    if (neg) {
      mpz_class pow;
      mpz_setbit(pow.get_mpz_t(), d_size);
      res -= pow;
    }
    return res;
  }
  if (neg) {
    mpz_class res = util::uint64_to_mpz_class(
        uint64_fdiv_r_2exp(d_size, ~d_val_uint64 + 1));
    return -res;
  }
  return util::uint64_to_mpz_class(d_val_uint64);
}

bool BitVector::shift_is_uint64(uint64_t *res) const {
  if (d_size <= 64) {
    *res = d_val_uint64;
    return true;
  }
  uint64_t z = count_leading_zeros();
  if (z < d_size - 64)
    return false;
  *res = util::mpz_get_ull(d_val_gmp);
  return true;
}

uint64_t BitVector::count_trailing_zeros() const {
  if (d_size > 64) {
    uint64_t res = mpz_scan1(d_val_gmp, 0);
    return res > d_size ? d_size : res;
  }
  if (d_val_uint64 == 0)
    return d_size;
  return static_cast<uint64_t>(__builtin_ctzll(d_val_uint64));
}

uint64_t BitVector::count_trailing_ones() const {
  if (d_size > 64) {
    uint64_t res = mpz_scan0(d_val_gmp, 0);
    return res > d_size ? d_size : res;
  }
  uint64_t inv = ~d_val_uint64 & mask(d_size);
  if (inv == 0)
    return d_size;
  return static_cast<uint64_t>(__builtin_ctzll(inv));
}

uint64_t BitVector::count_leading_zeros() const {
  return count_leading(true);
}

uint64_t BitVector::count_leading_ones() const {
  return count_leading(false);
}

uint64_t BitVector::get_limb(uint64_t *limb,
                             uint64_t nbits_rem,
                             bool zeros) const {
  uint64_t n = d_size / 64 + (nbits_rem != 0);
  for (uint64_t i = n; i >= 1; --i) {
    uint64_t l = d_size > 64 ? mpz_getlimbn(d_val_gmp, i - 1) : d_val_uint64;
    if (zeros) {
      if (l != 0) {
        *limb = l;
        return i;
      }
    } else {
      if (i == n && nbits_rem != 0)
        l |= ~uint64_t{0} << nbits_rem;
      if (l != ~uint64_t{0}) {
        *limb = ~l;
        return i;
      }
    }
  }
  *limb = 0;
  return 0;
}

uint64_t BitVector::count_leading(bool zeros) const {
  uint64_t limb = 0;
  uint64_t rem = d_size % 64;
  uint64_t k = get_limb(&limb, rem, zeros);
  if (k == 0)
    return d_size;
  uint64_t clz = static_cast<uint64_t>(__builtin_clzll(limb));
  return rem + clz - 64 * (k - d_size / 64);
}

std::string BitVector::str(uint32_t base) const {
  if (d_size == 0)
    return "(nil)";
  if (base != 10 && base != 16)
    base = 2;
  if (d_size > 64) {
    std::string res(mpz_sizeinbase(d_val_gmp, static_cast<int>(base)) + 2,
                    '\0');
    mpz_get_str(res.data(), static_cast<int>(base), d_val_gmp);
    res.resize(res.find('\0'));
    if (base == 2 && res.size() < d_size) {
      res.insert(0, d_size - res.size(), '0');
    }
    return res;
  }
  if (base == 10)
    return std::to_string(d_val_uint64);
  if (base == 16) {
    static const char digits[] = "0123456789abcdef";
    char buf[16];
    char *p = buf + sizeof(buf);
    uint64_t v = d_val_uint64;
    do {
      *--p = digits[v & 15];
      v >>= 4;
    } while (v != 0);
    return std::string(p, buf + sizeof(buf));
  }
  std::string res(d_size, '0');
  for (uint64_t i = 0; i < d_size; ++i) {
    if ((d_val_uint64 >> i) & 1)
      res[d_size - 1 - i] = '1';
  }
  return res;
}

uint64_t BitVector::hash() const {
  using util::hash::s_hash_primes;
  if (d_size > 64) {
    return util::mpz_hash(d_val_gmp, d_size * s_hash_primes[0]);
  }
  uint64_t h = (d_size * s_hash_primes[0]) ^ d_val_uint64;
  h ^= h >> 16;
  h *= s_hash_primes[1];
  h ^= h >> 16;
  h *= s_hash_primes[2];
  h ^= h >> 16;
  return h;
}

std::ostream &operator<<(std::ostream &out, const BitVector &bv) {
  return out << bv.str(2);
}

/* --- Predicates ---------------------------------------------------------- */

bool BitVector::is_true() const {
  return d_size <= 1 && d_val_uint64 == 1;
}

bool BitVector::is_false() const {
  return d_size <= 1 && d_val_uint64 == 0;
}

bool BitVector::is_zero() const {
  return d_size > 64 ? mpz_sgn(d_val_gmp) == 0 : d_val_uint64 == 0;
}

bool BitVector::is_one() const {
  return d_size > 64 ? mpz_cmp_ui(d_val_gmp, 1) == 0 : d_val_uint64 == 1;
}

bool BitVector::is_ones() const {
  if (d_size > 64)
    return mpz_scan0(d_val_gmp, 0) == d_size;
  return d_val_uint64 == mask(d_size);
}

bool BitVector::is_min_signed() const {
  if (d_size > 64)
    return mpz_scan1(d_val_gmp, 0) == d_size - 1;
  return d_size > 0 && d_val_uint64 == uint64_t{1} << (d_size - 1);
}

bool BitVector::is_max_signed() const {
  if (d_size > 64)
    return mpz_scan0(d_val_gmp, 0) == d_size - 1;
  return d_val_uint64 == mask(d_size) >> 1;
}

bool BitVector::is_power_of_two() const {
  if (d_size > 64)
    return mpz_popcount(d_val_gmp) == 1;
  return d_val_uint64 != 0 && (d_val_uint64 & (d_val_uint64 - 1)) == 0;
}

/* --- Comparison ---------------------------------------------------------- */

int32_t BitVector::compare(const BitVector &bv) const {
  if (d_size != bv.d_size)
    return -1;
  if (d_size > 64) {
    int c = mpz_cmp(d_val_gmp, bv.d_val_gmp);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  if (d_val_uint64 == bv.d_val_uint64)
    return 0;
  return d_val_uint64 < bv.d_val_uint64 ? -1 : 1;
}

int32_t BitVector::signed_compare(const BitVector &bv) const {
  if (d_size != bv.d_size)
    return -1;
  if (d_size == 0)
    return 0;
  bool ma = msb(), mb = bv.msb();
  if (ma && !mb)
    return -1;
  if (!ma && mb)
    return 1;
  return compare(bv);
}

bool BitVector::operator==(const BitVector &bv) const {
  if (d_size != bv.d_size)
    return false;
  if (d_size > 64)
    return mpz_cmp(d_val_gmp, bv.d_val_gmp) == 0;
  return d_val_uint64 == bv.d_val_uint64;
}

/* --- Overflow tests ------------------------------------------------------ */

bool BitVector::is_uadd_overflow(const BitVector &bv) const {
  if (d_size > 64) {
    Mpz sum;
    mpz_add(sum.z, d_val_gmp, bv.d_val_gmp);
    return mpz_sizeinbase(sum.z, 2) > d_size;
  }
  uint64_t sum = d_val_uint64 + bv.d_val_uint64;
  if (d_size == 64)
    return sum < d_val_uint64;
  return (sum >> d_size) != 0;
}

bool BitVector::is_usub_overflow(const BitVector &bv) const {
  return compare(bv) < 0;
}

bool BitVector::is_umul_overflow(const BitVector &bv) const {
  if (d_size < 2)
    return false;
  if (d_size > 64) {
    Mpz prod;
    mpz_mul(prod.z, d_val_gmp, bv.d_val_gmp);
    return mpz_sizeinbase(prod.z, 2) > d_size;
  }
  // The full product of two 64-bit words needs 128 bits.
  unsigned __int128 prod =
      static_cast<unsigned __int128>(d_val_uint64) * bv.d_val_uint64;
  return (prod >> d_size) != 0;
}

bool BitVector::is_sadd_overflow(const BitVector &bv) const {
  bool ma = msb(), mb = bv.msb();
  if (ma != mb)
    return false;
  return bvadd(bv).msb() != ma;
}

bool BitVector::is_ssub_overflow(const BitVector &bv) const {
  bool ma = msb(), mb = bv.msb();
  if (ma == mb)
    return false;
  return bvsub(bv).msb() != ma;
}

bool BitVector::is_smul_overflow(const BitVector &bv) const {
  if (d_size == 1)
    return d_val_uint64 == 1 && bv.d_val_uint64 == 1;
  if (d_size > 64) {
    mpz_class prod = to_mpz(true) * bv.to_mpz(true);
    mpz_srcptr p = prod.get_mpz_t();
    uint64_t nbits = mpz_sizeinbase(p, 2);
    if (mpz_sgn(p) >= 0)
      return nbits > d_size - 1;
    bool pow2 = mpz_scan1(p, 0) == nbits - 1;
    return !neg_magnitude_fits(d_size, nbits, pow2);
  }
  __int128 prod = static_cast<__int128>(word_sext(d_size, d_val_uint64)) *
                  word_sext(d_size, bv.d_val_uint64);
  __int128 max = (static_cast<__int128>(1) << (d_size - 1)) - 1;
  return prod > max || prod < -max - 1;
}

bool BitVector::is_sdiv_overflow(const BitVector &bv) const {
  return is_min_signed() && bv.is_ones();
}

bool BitVector::is_neg_overflow() const {
  return is_min_signed();
}

/* --- Value-returning operations ------------------------------------------ */

#define VEXA_BV_UNARY(name)               \
  BitVector BitVector::bv##name() const { \
    BitVector res;                        \
    res.ibv##name(*this);                 \
    return res;                           \
  }                                       \
  BitVector &BitVector::ibv##name() {     \
    return ibv##name(*this);              \
  }

#define VEXA_BV_BINARY(name)                                 \
  BitVector BitVector::bv##name(const BitVector &bv) const { \
    BitVector res;                                           \
    res.ibv##name(*this, bv);                                \
    return res;                                              \
  }                                                          \
  BitVector &BitVector::ibv##name(const BitVector &bv) {     \
    return ibv##name(*this, bv);                             \
  }

#define VEXA_BV_INDEXED(name)                       \
  BitVector BitVector::bv##name(uint64_t n) const { \
    BitVector res;                                  \
    res.ibv##name(*this, n);                        \
    return res;                                     \
  }                                                 \
  BitVector &BitVector::ibv##name(uint64_t n) {     \
    return ibv##name(*this, n);                     \
  }

VEXA_BV_UNARY(not )
VEXA_BV_UNARY(neg)
VEXA_BV_UNARY(inc)
VEXA_BV_UNARY(dec)
VEXA_BV_UNARY(redand)
VEXA_BV_UNARY(redor)
VEXA_BV_UNARY(redxor)
VEXA_BV_UNARY(nego)

VEXA_BV_BINARY(add)
VEXA_BV_BINARY(sub)
VEXA_BV_BINARY(mul)
VEXA_BV_BINARY(and)
VEXA_BV_BINARY(or)
VEXA_BV_BINARY(xor)
VEXA_BV_BINARY(nand)
VEXA_BV_BINARY(nor)
VEXA_BV_BINARY(xnor)
VEXA_BV_BINARY(implies)
VEXA_BV_BINARY(eq)
VEXA_BV_BINARY(ne)
VEXA_BV_BINARY(ult)
VEXA_BV_BINARY(ule)
VEXA_BV_BINARY(ugt)
VEXA_BV_BINARY(uge)
VEXA_BV_BINARY(slt)
VEXA_BV_BINARY(sle)
VEXA_BV_BINARY(sgt)
VEXA_BV_BINARY(sge)
VEXA_BV_BINARY(udiv)
VEXA_BV_BINARY(urem)
VEXA_BV_BINARY(sdiv)
VEXA_BV_BINARY(srem)
VEXA_BV_BINARY(smod)
VEXA_BV_BINARY(uaddo)
VEXA_BV_BINARY(usubo)
VEXA_BV_BINARY(umulo)
VEXA_BV_BINARY(saddo)
VEXA_BV_BINARY(ssubo)
VEXA_BV_BINARY(smulo)
VEXA_BV_BINARY(sdivo)
VEXA_BV_BINARY(concat)
VEXA_BV_BINARY(shl)
VEXA_BV_BINARY(shr)
VEXA_BV_BINARY(ashr)
VEXA_BV_BINARY(rol)
VEXA_BV_BINARY(ror)

VEXA_BV_INDEXED(shl)
VEXA_BV_INDEXED(shr)
VEXA_BV_INDEXED(ashr)
VEXA_BV_INDEXED(roli)
VEXA_BV_INDEXED(rori)
VEXA_BV_INDEXED(zext)
VEXA_BV_INDEXED(sext)
VEXA_BV_INDEXED(repeat)

#undef VEXA_BV_UNARY
#undef VEXA_BV_BINARY
#undef VEXA_BV_INDEXED

BitVector BitVector::bvmodinv() const {
  BitVector res(d_size);
  res.ibvmodinv(*this);
  return res;
}

BitVector &BitVector::ibvmodinv() {
  return ibvmodinv(*this);
}

BitVector BitVector::bvextract(uint64_t idx_hi, uint64_t idx_lo) const {
  BitVector res;
  res.ibvextract(*this, idx_hi, idx_lo);
  return res;
}

BitVector &BitVector::ibvextract(uint64_t idx_hi, uint64_t idx_lo) {
  return ibvextract(*this, idx_hi, idx_lo);
}

BitVector BitVector::bvpow(mpz_srcptr exp) const {
  BitVector res(d_size);
  res.ibvpow(*this, exp);
  return res;
}

BitVector &BitVector::ibvpow(mpz_srcptr exp) {
  return ibvpow(*this, exp);
}

void BitVector::bvudivurem(const BitVector &bv,
                           BitVector *quot,
                           BitVector *rem) const {
  uint64_t size = d_size;
  if (size <= 64) {
    uint64_t a = d_val_uint64, b = bv.d_val_uint64;
    uint64_t q = b == 0 ? mask(size) : a / b;
    uint64_t r = b == 0 ? a : a % b;
    quot->resize(size);
    quot->d_val_uint64 = q;
    rem->resize(size);
    rem->d_val_uint64 = r;
    return;
  }
  if (mpz_sgn(bv.d_val_gmp) == 0) {
    BitVector r(*this);
    *quot = mk_ones(size);
    *rem = r;
    return;
  }
  Mpz q, r;
  mpz_fdiv_qr(q.z, r.z, d_val_gmp, bv.d_val_gmp);
  quot->resize(size);
  mpz_swap(quot->d_val_gmp, q.z);
  rem->resize(size);
  mpz_swap(rem->d_val_gmp, r.z);
}

/* --- In-place operations, explicit operands ------------------------------ */

// Narrow paths read the operand words before the receiver is resized, wide
// paths rely on GMP's support for aliased arguments; both make the receiver
// a valid alias of any operand.

BitVector &BitVector::ibvnot(const BitVector &bv) {
  uint64_t size = bv.d_size;
  if (size > 64) {
    resize(size);
    mpz_com(d_val_gmp, bv.d_val_gmp);
    util::mpz_fdiv_r_2exp_ull(d_val_gmp, d_val_gmp, size);
  } else {
    uint64_t v = ~bv.d_val_uint64 & mask(size);
    resize(size);
    d_val_uint64 = v;
  }
  return *this;
}

BitVector &BitVector::ibvneg(const BitVector &bv) {
  uint64_t size = bv.d_size;
  if (size > 64) {
    resize(size);
    mpz_neg(d_val_gmp, bv.d_val_gmp);
    util::mpz_fdiv_r_2exp_ull(d_val_gmp, d_val_gmp, size);
  } else {
    uint64_t v = (~bv.d_val_uint64 + 1) & mask(size);
    resize(size);
    d_val_uint64 = v;
  }
  return *this;
}

BitVector &BitVector::ibvinc(const BitVector &bv) {
  uint64_t size = bv.d_size;
  if (size > 64) {
    resize(size);
    mpz_add_ui(d_val_gmp, bv.d_val_gmp, 1);
    util::mpz_fdiv_r_2exp_ull(d_val_gmp, d_val_gmp, size);
  } else {
    uint64_t v = (bv.d_val_uint64 + 1) & mask(size);
    resize(size);
    d_val_uint64 = v;
  }
  return *this;
}

BitVector &BitVector::ibvdec(const BitVector &bv) {
  uint64_t size = bv.d_size;
  if (size > 64) {
    resize(size);
    mpz_sub_ui(d_val_gmp, bv.d_val_gmp, 1);
    util::mpz_fdiv_r_2exp_ull(d_val_gmp, d_val_gmp, size);
  } else {
    uint64_t v = (bv.d_val_uint64 - 1) & mask(size);
    resize(size);
    d_val_uint64 = v;
  }
  return *this;
}

BitVector &BitVector::ibvredand(const BitVector &bv) {
  return set_bool(bv.is_ones());
}

BitVector &BitVector::ibvredor(const BitVector &bv) {
  return set_bool(!bv.is_zero());
}

BitVector &BitVector::ibvredxor(const BitVector &bv) {
  if (bv.d_size > 64)
    return set_bool(mpz_popcount(bv.d_val_gmp) & 1);
  return set_bool(__builtin_popcountll(bv.d_val_uint64) & 1);
}

BitVector &BitVector::ibvnego(const BitVector &bv) {
  return set_bool(bv.is_neg_overflow());
}

BitVector &BitVector::ibvmodinv(const BitVector &bv) {
  uint64_t size = bv.d_size;
  if (size > 64) {
    // The same iteration on GMP integers, from the inverse modulo 2^64: a
    // few products of the width, where a gcd of wide values takes seconds
    // at 2^32 bits. 1 and -1 are their own inverses.
    if (bv.is_one() || bv.is_ones()) {
      iset(bv);
      return *this;
    }
    // Small coefficients (and their negations) are the common case.
    bool negated = mpz_size(bv.d_val_gmp) > 1;
    BitVector neg = negated ? bv.bvneg() : BitVector();
    mpz_srcptr limb = negated ? neg.d_val_gmp : bv.d_val_gmp;
    if (mpz_size(limb) == 1) {
      Mpz x;
      mpz_invert_limb_2exp(x.z, mpz_getlimbn(limb, 0), size);
      if (negated) {
        mpz_neg(x.z, x.z);
        util::mpz_fdiv_r_2exp_ull(x.z, x.z, size);
      }
      resize(size);
      mpz_swap(d_val_gmp, x.z);
      return *this;
    }
    uint64_t a = mpz_getlimbn(bv.d_val_gmp, 0);
    uint64_t x0 = a;
    for (int i = 0; i < 5; ++i)
      x0 *= 2 - a * x0;
    Mpz x, t;
    mpz_set_ui(x.z, x0);
    for (uint64_t k = 64; k < size;) {
      k = std::min(2 * k, size);
      util::mpz_fdiv_r_2exp_ull(t.z, bv.d_val_gmp, k);
      mpz_mul(t.z, t.z, x.z);
      util::mpz_fdiv_r_2exp_ull(t.z, t.z, k);
      mpz_ui_sub(t.z, 2, t.z);
      mpz_mul(x.z, x.z, t.z);
      util::mpz_fdiv_r_2exp_ull(x.z, x.z, k);
    }
    resize(size);
    mpz_swap(d_val_gmp, x.z);
    return *this;
  }
  // Newton's iteration x <- x (2 - a x) doubles the number of correct low
  // bits; an odd a is its own inverse modulo 8. The inverse modulo 2^size is
  // the inverse modulo 2^64 reduced.
  uint64_t a = bv.d_val_uint64;
  uint64_t x = a;
  for (int i = 0; i < 5; ++i)
    x *= 2 - a * x;
  resize(size);
  d_val_uint64 = size == 1 ? 1 : x & mask(size);
  return *this;
}

#define VEXA_BV_WORDWISE(name, narrow_expr, wide_stmt)    \
  BitVector &BitVector::ibv##name(const BitVector &bv0,   \
                                  const BitVector &bv1) { \
    uint64_t size = bv0.d_size;                           \
    if (size > 64) {                                      \
      resize(size);                                       \
      mpz_ptr r = d_val_gmp;                              \
      mpz_srcptr a = bv0.d_val_gmp;                       \
      mpz_srcptr b = bv1.d_val_gmp;                       \
      wide_stmt;                                          \
      util::mpz_fdiv_r_2exp_ull(r, r, size);              \
    } else {                                              \
      uint64_t a = bv0.d_val_uint64;                      \
      uint64_t b = bv1.d_val_uint64;                      \
      uint64_t v = (narrow_expr)&mask(size);              \
      resize(size);                                       \
      d_val_uint64 = v;                                   \
    }                                                     \
    return *this;                                         \
  }

VEXA_BV_WORDWISE(add, a + b, mpz_add(r, a, b))
VEXA_BV_WORDWISE(sub, a - b, mpz_sub(r, a, b))
VEXA_BV_WORDWISE(mul, a *b, mpz_mul(r, a, b))
VEXA_BV_WORDWISE(and, a &b, mpz_and(r, a, b))
VEXA_BV_WORDWISE(or, a | b, mpz_ior(r, a, b))
VEXA_BV_WORDWISE(xor, a ^ b, mpz_xor(r, a, b))
VEXA_BV_WORDWISE(nand, ~(a &b), (mpz_and(r, a, b), mpz_com(r, r)))
VEXA_BV_WORDWISE(nor, ~(a | b), (mpz_ior(r, a, b), mpz_com(r, r)))
VEXA_BV_WORDWISE(xnor, ~(a ^ b), (mpz_xor(r, a, b), mpz_com(r, r)))

#undef VEXA_BV_WORDWISE

BitVector &BitVector::ibvimplies(const BitVector &bv0, const BitVector &bv1) {
  return set_bool(bv0.is_false() || bv1.is_true());
}

BitVector &BitVector::ibveq(const BitVector &bv0, const BitVector &bv1) {
  return set_bool(bv0.compare(bv1) == 0);
}

BitVector &BitVector::ibvne(const BitVector &bv0, const BitVector &bv1) {
  return set_bool(bv0.compare(bv1) != 0);
}

BitVector &BitVector::ibvult(const BitVector &bv0, const BitVector &bv1) {
  return set_bool(bv0.compare(bv1) < 0);
}

BitVector &BitVector::ibvule(const BitVector &bv0, const BitVector &bv1) {
  return set_bool(bv0.compare(bv1) <= 0);
}

BitVector &BitVector::ibvugt(const BitVector &bv0, const BitVector &bv1) {
  return set_bool(bv0.compare(bv1) > 0);
}

BitVector &BitVector::ibvuge(const BitVector &bv0, const BitVector &bv1) {
  return set_bool(bv0.compare(bv1) >= 0);
}

BitVector &BitVector::ibvslt(const BitVector &bv0, const BitVector &bv1) {
  return set_bool(bv0.signed_compare(bv1) < 0);
}

BitVector &BitVector::ibvsle(const BitVector &bv0, const BitVector &bv1) {
  return set_bool(bv0.signed_compare(bv1) <= 0);
}

BitVector &BitVector::ibvsgt(const BitVector &bv0, const BitVector &bv1) {
  return set_bool(bv0.signed_compare(bv1) > 0);
}

BitVector &BitVector::ibvsge(const BitVector &bv0, const BitVector &bv1) {
  return set_bool(bv0.signed_compare(bv1) >= 0);
}

BitVector &BitVector::ibvudiv(const BitVector &bv0, const BitVector &bv1) {
  uint64_t size = bv0.d_size;
  if (size > 64) {
    if (mpz_sgn(bv1.d_val_gmp) == 0) {
      *this = mk_ones(size);
    } else {
      resize(size);
      mpz_fdiv_q(d_val_gmp, bv0.d_val_gmp, bv1.d_val_gmp);
    }
  } else {
    uint64_t a = bv0.d_val_uint64, b = bv1.d_val_uint64;
    uint64_t v = b == 0 ? mask(size) : a / b;
    resize(size);
    d_val_uint64 = v;
  }
  return *this;
}

BitVector &BitVector::ibvurem(const BitVector &bv0, const BitVector &bv1) {
  uint64_t size = bv0.d_size;
  if (size > 64) {
    if (mpz_sgn(bv1.d_val_gmp) == 0) {
      *this = bv0;
    } else {
      resize(size);
      mpz_fdiv_r(d_val_gmp, bv0.d_val_gmp, bv1.d_val_gmp);
    }
  } else {
    uint64_t a = bv0.d_val_uint64, b = bv1.d_val_uint64;
    uint64_t v = b == 0 ? a : a % b;
    resize(size);
    d_val_uint64 = v;
  }
  return *this;
}

BitVector &BitVector::ibvsdiv(const BitVector &bv0, const BitVector &bv1) {
  uint64_t size = bv0.d_size;
  bool neg0 = bv0.msb(), neg1 = bv1.msb();
  if (size > 64) {
    BitVector a = neg0 ? bv0.bvneg() : bv0;
    BitVector b = neg1 ? bv1.bvneg() : bv1;
    ibvudiv(a, b);
    if (neg0 != neg1)
      ibvneg();
    return *this;
  }
  uint64_t m = mask(size);
  uint64_t a = neg0 ? (~bv0.d_val_uint64 + 1) & m : bv0.d_val_uint64;
  uint64_t b = neg1 ? (~bv1.d_val_uint64 + 1) & m : bv1.d_val_uint64;
  uint64_t q = b == 0 ? m : a / b;
  if (neg0 != neg1)
    q = (~q + 1) & m;
  resize(size);
  d_val_uint64 = q;
  return *this;
}

BitVector &BitVector::ibvsrem(const BitVector &bv0, const BitVector &bv1) {
  uint64_t size = bv0.d_size;
  bool neg0 = bv0.msb(), neg1 = bv1.msb();
  if (size > 64) {
    BitVector a = neg0 ? bv0.bvneg() : bv0;
    BitVector b = neg1 ? bv1.bvneg() : bv1;
    ibvurem(a, b);
    if (neg0)
      ibvneg();
    return *this;
  }
  uint64_t m = mask(size);
  uint64_t a = neg0 ? (~bv0.d_val_uint64 + 1) & m : bv0.d_val_uint64;
  uint64_t b = neg1 ? (~bv1.d_val_uint64 + 1) & m : bv1.d_val_uint64;
  uint64_t r = b == 0 ? a : a % b;
  if (neg0)
    r = (~r + 1) & m;
  resize(size);
  d_val_uint64 = r;
  return *this;
}

BitVector &BitVector::ibvsmod(const BitVector &bv0, const BitVector &bv1) {
  uint64_t size = bv0.d_size;
  bool neg0 = bv0.msb(), neg1 = bv1.msb();
  if (size > 64) {
    BitVector b(bv1);
    BitVector ua = neg0 ? bv0.bvneg() : bv0;
    BitVector ub = neg1 ? bv1.bvneg() : bv1;
    ibvurem(ua, ub);
    if (is_zero() || neg0 == neg1) {
      if (neg0)
        ibvneg();
    } else if (neg0) {
      ibvneg().ibvadd(b);
    } else {
      ibvadd(b);
    }
    return *this;
  }
  uint64_t m = mask(size);
  uint64_t b0 = bv1.d_val_uint64;
  uint64_t a = neg0 ? (~bv0.d_val_uint64 + 1) & m : bv0.d_val_uint64;
  uint64_t b = neg1 ? (~b0 + 1) & m : b0;
  uint64_t u = b == 0 ? a : a % b;
  uint64_t r;
  if (u == 0 || neg0 == neg1) {
    r = neg0 ? (~u + 1) & m : u;
  } else if (neg0) {
    r = (b0 - u) & m;
  } else {
    r = (u + b0) & m;
  }
  resize(size);
  d_val_uint64 = r;
  return *this;
}

BitVector &BitVector::ibvuaddo(const BitVector &bv0, const BitVector &bv1) {
  return set_bool(bv0.is_uadd_overflow(bv1));
}

BitVector &BitVector::ibvusubo(const BitVector &bv0, const BitVector &bv1) {
  return set_bool(bv0.is_usub_overflow(bv1));
}

BitVector &BitVector::ibvumulo(const BitVector &bv0, const BitVector &bv1) {
  return set_bool(bv0.is_umul_overflow(bv1));
}

BitVector &BitVector::ibvsaddo(const BitVector &bv0, const BitVector &bv1) {
  return set_bool(bv0.is_sadd_overflow(bv1));
}

BitVector &BitVector::ibvssubo(const BitVector &bv0, const BitVector &bv1) {
  return set_bool(bv0.is_ssub_overflow(bv1));
}

BitVector &BitVector::ibvsmulo(const BitVector &bv0, const BitVector &bv1) {
  return set_bool(bv0.is_smul_overflow(bv1));
}

BitVector &BitVector::ibvsdivo(const BitVector &bv0, const BitVector &bv1) {
  return set_bool(bv0.is_sdiv_overflow(bv1));
}

BitVector &BitVector::ibvconcat(const BitVector &bv0, const BitVector &bv1) {
  uint64_t size0 = bv0.d_size, size1 = bv1.d_size;
  uint64_t size = size0 + size1;
  if (size <= 64) {
    uint64_t v = (bv0.d_val_uint64 << size1) | bv1.d_val_uint64;
    resize(size);
    d_val_uint64 = v;
    return *this;
  }
  Mpz res;
  if (size0 > 64) {
    util::mpz_mul_2exp_ull(res.z, bv0.d_val_gmp, size1);
  } else {
    util::mpz_set_ull(res.z, bv0.d_val_uint64);
    util::mpz_mul_2exp_ull(res.z, res.z, size1);
  }
  if (size1 > 64) {
    mpz_add(res.z, res.z, bv1.d_val_gmp);
  } else {
    mpz_add_ui(res.z, res.z, bv1.d_val_uint64);
  }
  resize(size);
  mpz_swap(d_val_gmp, res.z);
  return *this;
}

BitVector &BitVector::ibvshl(const BitVector &bv, uint64_t shift) {
  uint64_t size = bv.d_size;
  if (size > 64) {
    resize(size);
    if (shift >= size) {
      mpz_set_ui(d_val_gmp, 0);
    } else {
      util::mpz_mul_2exp_ull(d_val_gmp, bv.d_val_gmp, shift);
      util::mpz_fdiv_r_2exp_ull(d_val_gmp, d_val_gmp, size);
    }
  } else {
    uint64_t v = shift >= size ? 0 : (bv.d_val_uint64 << shift) & mask(size);
    resize(size);
    d_val_uint64 = v;
  }
  return *this;
}

BitVector &BitVector::ibvshr(const BitVector &bv, uint64_t shift) {
  uint64_t size = bv.d_size;
  if (size > 64) {
    resize(size);
    if (shift >= size) {
      mpz_set_ui(d_val_gmp, 0);
    } else {
      util::mpz_fdiv_q_2exp_ull(d_val_gmp, bv.d_val_gmp, shift);
    }
  } else {
    uint64_t v = shift >= size ? 0 : bv.d_val_uint64 >> shift;
    resize(size);
    d_val_uint64 = v;
  }
  return *this;
}

BitVector &BitVector::ibvashr(const BitVector &bv, uint64_t shift) {
  if (!bv.msb())
    return ibvshr(bv, shift);
  uint64_t size = bv.d_size;
  if (size > 64) {
    ibvnot(bv);
    ibvshr(shift);
    return ibvnot();
  }
  uint64_t m = mask(size);
  uint64_t v = shift >= size ? m : ~((~bv.d_val_uint64 & m) >> shift) & m;
  resize(size);
  d_val_uint64 = v;
  return *this;
}

BitVector &BitVector::ibvshl(const BitVector &bv, const BitVector &shift) {
  uint64_t n;
  if (shift.shift_is_uint64(&n))
    return ibvshl(bv, n);
  resize_zero(bv.d_size);
  return *this;
}

BitVector &BitVector::ibvshr(const BitVector &bv, const BitVector &shift) {
  uint64_t n;
  if (shift.shift_is_uint64(&n))
    return ibvshr(bv, n);
  resize_zero(bv.d_size);
  return *this;
}

BitVector &BitVector::ibvashr(const BitVector &bv, const BitVector &shift) {
  uint64_t n;
  if (shift.shift_is_uint64(&n))
    return ibvashr(bv, n);
  // The amount is at least 2^64, hence beyond the width.
  return ibvashr(bv, bv.d_size);
}

BitVector &BitVector::ibvroli(const BitVector &bv, uint64_t shift) {
  uint64_t size = bv.d_size;
  shift %= size;
  if (shift == 0) {
    *this = bv;
    return *this;
  }
  if (size > 64) {
    Mpz low;
    util::mpz_fdiv_q_2exp_ull(low.z, bv.d_val_gmp, size - shift);
    resize(size);
    util::mpz_mul_2exp_ull(d_val_gmp, bv.d_val_gmp, shift);
    util::mpz_fdiv_r_2exp_ull(d_val_gmp, d_val_gmp, size);
    mpz_ior(d_val_gmp, d_val_gmp, low.z);
    return *this;
  }
  // 0 < shift < size <= 64: neither shift reaches 64.
  uint64_t a = bv.d_val_uint64;
  uint64_t v = ((a << shift) & mask(size)) | (a >> (size - shift));
  resize(size);
  d_val_uint64 = v;
  return *this;
}

BitVector &BitVector::ibvrori(const BitVector &bv, uint64_t shift) {
  uint64_t size = bv.d_size;
  shift %= size;
  if (shift == 0) {
    *this = bv;
    return *this;
  }
  return ibvroli(bv, size - shift);
}

namespace {

/** The rotation amount `shift` modulo `size`. */
uint64_t rotation_amount(const BitVector &shift, uint64_t size) {
  uint64_t n;
  if (shift.shift_is_uint64(&n))
    return n % size;
  return mpz_fdiv_ui(shift.gmp_value(), size);
}

}  // namespace

BitVector &BitVector::ibvrol(const BitVector &bv, const BitVector &shift) {
  return ibvroli(bv, rotation_amount(shift, bv.d_size));
}

BitVector &BitVector::ibvror(const BitVector &bv, const BitVector &shift) {
  return ibvrori(bv, rotation_amount(shift, bv.d_size));
}

BitVector &BitVector::ibvzext(const BitVector &bv, uint64_t n) {
  uint64_t size = bv.d_size + n;
  if (bv.d_size <= 64) {
    uint64_t v = bv.d_val_uint64;
    resize(size);
    if (size > 64) {
      util::mpz_set_ull(d_val_gmp, v);
    } else {
      d_val_uint64 = v;
    }
  } else if (this != &bv) {
    resize(size);
    mpz_set(d_val_gmp, bv.d_val_gmp);
  } else {
    d_size = size;
  }
  return *this;
}

BitVector &BitVector::ibvsext(const BitVector &bv, uint64_t n) {
  if (!bv.msb())
    return ibvzext(bv, n);
  uint64_t size0 = bv.d_size;
  uint64_t size = size0 + n;
  if (size <= 64) {
    uint64_t v = bv.d_val_uint64 | (mask(size) & ~mask(size0));
    resize(size);
    d_val_uint64 = v;
    return *this;
  }
  // Ones in the n new top bits: add (2^n - 1) * 2^size0.
  Mpz ones;
  mpz_set_ui(ones.z, 1);
  util::mpz_mul_2exp_ull(ones.z, ones.z, n);
  mpz_sub_ui(ones.z, ones.z, 1);
  util::mpz_mul_2exp_ull(ones.z, ones.z, size0);
  ibvzext(bv, n);
  mpz_ior(d_val_gmp, d_val_gmp, ones.z);
  return *this;
}

BitVector &BitVector::ibvrepeat(const BitVector &bv, uint64_t n) {
  uint64_t size0 = bv.d_size;
  uint64_t size = size0 * n;
  if (size <= 64) {
    uint64_t a = bv.d_val_uint64;
    uint64_t v = a;
    // n >= 2 here implies size0 <= 32.
    for (uint64_t i = 1; i < n; ++i)
      v = (v << size0) | a;
    resize(size);
    d_val_uint64 = v;
    return *this;
  }
  // All copies are equal: append blocks of 2^k copies for the set bits of
  // n, so that long repetitions take log n steps.
  Mpz block, res, tmp;
  if (size0 > 64) {
    mpz_set(block.z, bv.d_val_gmp);
  } else {
    util::mpz_set_ull(block.z, bv.d_val_uint64);
  }
  uint64_t block_size = size0;
  for (uint64_t k = n; k != 0; k >>= 1) {
    if (k & 1) {
      util::mpz_mul_2exp_ull(res.z, res.z, block_size);
      mpz_ior(res.z, res.z, block.z);
    }
    if (k > 1) {
      util::mpz_mul_2exp_ull(tmp.z, block.z, block_size);
      mpz_ior(block.z, block.z, tmp.z);
      block_size *= 2;
    }
  }
  resize(size);
  mpz_swap(d_val_gmp, res.z);
  return *this;
}

BitVector &BitVector::ibvextract(const BitVector &bv,
                                 uint64_t idx_hi,
                                 uint64_t idx_lo) {
  uint64_t size = idx_hi - idx_lo + 1;
  if (size <= 64) {
    uint64_t v;
    if (bv.d_size > 64) {
      // Read the word at bit idx_lo from at most two limbs.
      uint64_t q = idx_lo / 64, s = idx_lo % 64;
      v = mpz_getlimbn(bv.d_val_gmp, q);
      if (s != 0) {
        v = (v >> s) | (mpz_getlimbn(bv.d_val_gmp, q + 1) << (64 - s));
      }
    } else {
      v = bv.d_val_uint64 >> idx_lo;
    }
    resize(size);
    d_val_uint64 = v & mask(size);
    return *this;
  }
  // The operand is wide as well.
  if (this != &bv)
    resize(size);
  util::mpz_fdiv_r_2exp_ull(d_val_gmp, bv.d_val_gmp, idx_hi + 1);
  util::mpz_fdiv_q_2exp_ull(d_val_gmp, d_val_gmp, idx_lo);
  d_size = size;
  return *this;
}

BitVector &BitVector::ibvpow(const BitVector &bv, mpz_srcptr exp) {
  uint64_t size = bv.d_size;
  if (size > 64) {
    Mpz mod;
    mpz_setbit(mod.z, size);
    resize(size);
    mpz_powm(d_val_gmp, bv.d_val_gmp, exp, mod.z);
    return *this;
  }
  // Square and multiply modulo 2^64, reduced at the end.
  uint64_t a = bv.d_val_uint64;
  uint64_t v = 1;
  if (mpz_sgn(exp) > 0) {
    for (uint64_t i = mpz_sizeinbase(exp, 2); i-- > 0;) {
      v *= v;
      if (mpz_tstbit(exp, i))
        v *= a;
    }
  }
  resize(size);
  d_val_uint64 = v & mask(size);
  return *this;
}

BitVector &BitVector::ibvite(const BitVector &c,
                             const BitVector &t,
                             const BitVector &e) {
  *this = c.is_true() ? t : e;
  return *this;
}

}  // namespace vexa
