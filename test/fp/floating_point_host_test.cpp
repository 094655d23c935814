// binary32 and binary64 against the host's IEEE arithmetic under fesetround,
// and against the rational model for ties away from zero, which the host
// lacks, for rounding to integral (the compiler may expand rint inline in a
// way that only holds under the default rounding) and for the remainder.

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "bv/bitvector.h"
#include "fp/floating_point.h"
#include "fp/ieee_reference.h"

namespace vexa::test {

namespace {

const std::pair<RoundingMode, int> s_host_modes[] = {
    {RoundingMode::RNE, FE_TONEAREST},
    {RoundingMode::RTN, FE_DOWNWARD},
    {RoundingMode::RTP, FE_UPWARD},
    {RoundingMode::RTZ, FE_TOWARDZERO},
};

// Declared without a body, so using the helpers with a type other than float or double fails to
// compile.
template <class T>
struct Host;

template <>
struct Host<float> {
  using Bits = uint32_t;
  // s counts the hidden bit, so e + s equals the width of Bits.
  static constexpr uint64_t e = 8, s = 24;
};

template <>
struct Host<double> {
  using Bits = uint64_t;
  static constexpr uint64_t e = 11, s = 53;
};

// Copying the bytes is the defined way to reinterpret a pattern; reading it through a cast pointer
// would break the aliasing rules. The high half of b is dropped for float.
template <class T>
T from_bits(uint64_t b) {
  typename Host<T>::Bits v = static_cast<typename Host<T>::Bits>(b);
  T res;
  std::memcpy(&res, &v, sizeof(T));
  return res;
}

template <class T>
uint64_t to_bits(T x) {
  typename Host<T>::Bits v;
  std::memcpy(&v, &x, sizeof(T));
  return v;
}

/** Host operations kept out of line, so that the compiler cannot fold or
 * move them across the rounding-mode switch. */
template <class T>
__attribute__((noinline)) T host_op(int op, T a, T b, T c) {
  // The volatile reads hide the operand values from the optimiser. The volatile store makes the
  // operation take place inside this call, and so under the rounding mode the caller has set.
  volatile T va = a, vb = b, vc = c;
  volatile T r;
  switch (op) {
    case 0:
      r = va + vb;
      break;
    case 1:
      r = va - vb;
      break;
    case 2:
      r = va * vb;
      break;
    case 3:
      r = va / vb;
      break;
    case 4:
      r = std::sqrt(va);
      break;
    case 5:
      r = std::fma(va, vb, vc);
      break;
    default:
      r = std::rint(va);
      break;
  }
  return r;
}

template <class T>
FloatingPoint make(uint64_t b) {
  return FloatingPoint(Host<T>::e, Host<T>::s,
                       BitVector::from_ui(Host<T>::e + Host<T>::s, b));
}

/** Random patterns biased toward special values, subnormals and values
 * near the overflow threshold. */
template <class T>
uint64_t random_pattern(std::mt19937_64 &rng) {
  constexpr uint64_t e = Host<T>::e, s = Host<T>::s, w = e + s;
  uint64_t mask = w == 64 ? ~uint64_t(0) : (uint64_t(1) << w) - 1;
  // One draw supplies the sign, the stored significand and the default exponent field. Further
  // draws decide whether the exponent is replaced.
  uint64_t r = rng() & mask;
  uint64_t t = r & ((uint64_t(1) << (s - 1)) - 1);
  uint64_t sign = (r >> (w - 1)) & 1;
  uint64_t e_max = (uint64_t(1) << e) - 1;
  uint64_t ef;
  // Cases 0 to 3 force a special exponent range, so half of the patterns are special on average.
  // Values 4 to 7 keep the drawn exponent.
  switch (rng() % 8) {
    case 0:
      ef = 0;
      break;  // subnormal
    case 1:
      ef = e_max;
      break;  // inf, NaN
    case 2:
      // For binary32 this gives exponent fields 251 to 254, the top four finite ones.
      ef = e_max - 1 - rng() % 4;
      break;  // near overflow
    case 3:
      ef = 1 + rng() % 4;
      break;  // near underflow
    case 4:
      // Clears between 0 and s - 2 low bits. Shorter significands make exact results and ties more
      // frequent than fully random ones would.
      t &= ~((uint64_t(1) << (rng() % (s - 1))) - 1);
      [[fallthrough]];
    default:
      ef = (r >> (s - 1)) & e_max;
      break;
  }
  // A zero significand turns exponent field 0 into a zero and e_max into an infinity. Without this
  // step e_max would give NaN nearly every time.
  if (rng() % 16 == 0)
    t = 0;
  return (sign << (w - 1)) | (ef << (s - 1)) | t;
}

template <class T>
void check_against_host(uint32_t seed, int n) {
  std::mt19937_64 rng(seed);
  int failures = 0;
  // The caller's rounding mode is kept so that it can be put back after each batch of host
  // operations.
  int saved = std::fegetround();
  for (int k = 0; k < n && failures < 10; ++k) {
    uint64_t x = random_pattern<T>(rng), y = random_pattern<T>(rng),
             z = random_pattern<T>(rng);
    // Make cancellation and near-ties frequent.
    if (k % 7 == 0)
      y = x ^ (uint64_t(1) << (Host<T>::e + Host<T>::s - 1));
    // z is the negated, already rounded product. x * y + z then leaves only the rounding error of
    // that product, which a multiply-add that rounds twice would lose.
    if (k % 11 == 0)
      z = to_bits<T>(-from_bits<T>(x) * from_bits<T>(y));
    FloatingPoint a = make<T>(x), b = make<T>(y), c = make<T>(z);
    for (const auto &[rm, host_rm] : s_host_modes) {
      std::fesetround(host_rm);
      T hx = from_bits<T>(x), hy = from_bits<T>(y), hz = from_bits<T>(z);
      // The order of the six operations must match `got` and `names` below, which are read with
      // the same index.
      T expected[] = {host_op<T>(0, hx, hy, hz), host_op<T>(1, hx, hy, hz),
                      host_op<T>(2, hx, hy, hz), host_op<T>(3, hx, hy, hz),
                      host_op<T>(4, hx, hy, hz), host_op<T>(5, hx, hy, hz)};
      // The saved mode returns before FloatingPoint runs, so its results are computed under the
      // caller's mode and not under the one being tested.
      std::fesetround(saved);
      FloatingPoint got[] = {a.fpadd(rm, b), a.fpadd(rm, b.fpneg()),
                             a.fpmul(rm, b), a.fpdiv(rm, b),
                             a.fpsqrt(rm),   a.fpfma(rm, b, c)};
      const char *names[] = {"add", "sub", "mul", "div", "sqrt", "fma"};
      for (size_t i = 0; i < 6; ++i) {
        // Any NaN matches any other, because the sign and payload of a host NaN are not fixed.
        // Everything else is compared by pattern, which also catches a wrong sign on zero.
        bool ok = std::isnan(expected[i])
                      ? got[i].fpisnan()
                      : got[i].as_bv().to_uint64() == to_bits<T>(expected[i]);
        if (!ok) {
          ++failures;
          ADD_FAILURE() << names[i] << " " << rm << " " << std::hexfloat << hx
                        << " " << hy << " " << hz << ": got " << got[i]
                        << " want " << expected[i];
        }
      }
    }
    // Comparisons do not round, so they are checked once per operand set, outside the loop over
    // modes.
    T hx = from_bits<T>(x), hy = from_bits<T>(y);
    bool cmp_ok = a.fplt(b) == (hx < hy) && a.fple(b) == (hx <= hy) &&
                  a.fpeq(b) == (hx == hy) && a.fpgt(b) == (hx > hy) &&
                  a.fpge(b) == (hx >= hy);
    if (!cmp_ok) {
      ++failures;
      ADD_FAILURE() << "comparison " << std::hexfloat << hx << " " << hy;
    }
  }
  std::fesetround(saved);
}

// Compares both formats with the rational model under RNA, and adds the remainder and the other
// four modes of rounding to integral.
template <class T>
void check_against_reference(uint32_t seed, int n) {
  constexpr uint64_t e = Host<T>::e, s = Host<T>::s;
  IeeeReference ref(e, s);
  std::mt19937_64 rng(seed);
  const RoundingMode rm = RoundingMode::RNA;
  int failures = 0;
  for (int k = 0; k < n && failures < 10; ++k) {
    uint64_t x = random_pattern<T>(rng), y = random_pattern<T>(rng),
             z = random_pattern<T>(rng);
    // Taking 1 << (s - 1) off a pattern lowers its exponent field by one, which halves a normal
    // value. If the field is already 0 the subtraction borrows from the sign and beyond, and the
    // mask trims the result to e + s bits.
    if (k % 3 == 0) {
      // Operands whose exact sum or product is a midpoint: a value and
      // the same value with the lowest bits cleared, halved.
      y = ((x & ~uint64_t(3)) - (uint64_t(1) << (s - 1))) &
          (~uint64_t(0) >> (64 - e - s));
    }
    FloatingPoint a = make<T>(x), b = make<T>(y), c = make<T>(z);
    // RNA is left out here because the operation table below covers it.
    for (RoundingMode m : {RoundingMode::RNE, RoundingMode::RTN,
                           RoundingMode::RTP, RoundingMode::RTZ}) {
      uint64_t g = a.fprti(m).as_bv().to_uint64(), w = ref.rti(m, x);
      if (g != w) {
        ++failures;
        ADD_FAILURE() << "rti " << m << " " << std::hex << x << ": got " << g
                      << " want " << w;
      }
    }
    // The host's remainder may lose the sign of a zero result, which IEEE
    // gives the dividend's sign.
    uint64_t g = a.fprem(b).as_bv().to_uint64(), w = ref.rem(x, y);
    if (g != w) {
      ++failures;
      ADD_FAILURE() << "rem " << std::hex << x << " " << y << ": got " << g
                    << " want " << w;
    }
    uint64_t got[] = {a.fpadd(rm, b).as_bv().to_uint64(),
                      a.fpmul(rm, b).as_bv().to_uint64(),
                      a.fpdiv(rm, b).as_bv().to_uint64(),
                      a.fpfma(rm, b, c).as_bv().to_uint64(),
                      a.fpsqrt(rm).as_bv().to_uint64(),
                      a.fprti(rm).as_bv().to_uint64()};
    uint64_t want[] = {ref.add(rm, x, y), ref.mul(rm, x, y),
                       ref.div(rm, x, y), ref.fma(rm, x, y, z),
                       ref.sqrt(rm, x),   ref.rti(rm, x)};
    const char *names[] = {"add", "mul", "div", "fma", "sqrt", "rti"};
    for (size_t i = 0; i < 6; ++i) {
      if (got[i] != want[i]) {
        ++failures;
        ADD_FAILURE() << names[i] << " RNA " << std::hex << x << " " << y << " "
                      << z << ": got " << got[i] << " want " << want[i];
      }
    }
  }
}

}  // namespace

TEST(FloatingPointHost, binary32_matches_host) {
  // Every triple takes six operations under four host modes, so 20000 triples give 480000 checked
  // results.
  check_against_host<float>(1, 20000);
}

TEST(FloatingPointHost, binary64_matches_host) {
  check_against_host<double>(2, 20000);
}

TEST(FloatingPointHost, binary32_rna_and_rti_match_reference) {
  check_against_reference<float>(3, 5000);
}

TEST(FloatingPointHost, binary64_rna_and_rti_match_reference) {
  check_against_reference<double>(4, 3000);
}

// Narrowing is the host conversion that can round, overflow and underflow, so it is compared under
// all four host modes.
TEST(FloatingPointHost, binary64_to_binary32_matches_host) {
  std::mt19937_64 rng(6);
  int saved = std::fegetround();
  int failures = 0;
  for (int k = 0; k < 20000 && failures < 10; ++k) {
    uint64_t x = random_pattern<double>(rng);
    // Bring many values near binary32's overflow and subnormal ranges.
    if (k % 2) {
      // One half of the odd rounds gets exponents 124 to 131, around binary32's overflow at 2^128.
      // The other half gets -150 to -121, spanning the smallest subnormal 2^-149 and the smallest
      // normal 2^-126.
      uint64_t ef =
          (k % 4 == 1) ? 1023 + 124 + rng() % 8 : 1023 - 150 + rng() % 30;
      x = (x & ~(uint64_t(0x7ff) << 52)) | (ef << 52);
    }
    FloatingPoint a = make<double>(x);
    for (const auto &[rm, host_rm] : s_host_modes) {
      std::fesetround(host_rm);
      // The volatile variables force the narrowing to happen at run time, between the two
      // fesetround calls.
      volatile double d = from_bits<double>(x);
      volatile float f = static_cast<float>(d);
      std::fesetround(saved);
      FloatingPoint got(8, 24, rm, a);
      bool ok = std::isnan(f) ? got.fpisnan()
                              : got.as_bv().to_uint64() == to_bits<float>(f);
      if (!ok) {
        ++failures;
        ADD_FAILURE() << rm << " " << std::hexfloat << d << ": got " << got
                      << " want " << f;
      }
    }
  }
  std::fesetround(saved);
}

}  // namespace vexa::test
