// Floating-point values against the independent rational model, exhaustively
// for tiny formats and widely sampled for binary16.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "bv/bitvector.h"
#include "fp/floating_point.h"
#include "fp/ieee_reference.h"

namespace vexa::test {

namespace {

const RoundingMode s_modes[] = {RoundingMode::RNA, RoundingMode::RNE,
                                RoundingMode::RTN, RoundingMode::RTP,
                                RoundingMode::RTZ};

struct Format {
  uint64_t e;
  uint64_t s;
};

std::string hex(uint64_t v) {
  char buf[32];
  snprintf(buf, sizeof(buf), "0x%llx", static_cast<unsigned long long>(v));
  return buf;
}

/** All values of a small format, built once from their patterns. */
class FormatValues {
 public:
  // The model is built with the same widths that make() uses, so one integer pattern means the
  // same value to both sides.
  FormatValues(uint64_t e, uint64_t s) : d_e(e), d_s(s), d_ref(e, s) {}

  const IeeeReference &ref() const { return d_ref; }
  /** Pattern of the smallest positive normal value. */
  uint64_t min_normal() const { return uint64_t(1) << (d_s - 1); }

  // Goes through the pattern constructor, so a NaN pattern is replaced by the canonical one.
  // Callers that need the original bits must keep the integer.
  FloatingPoint make(uint64_t bits) const {
    return FloatingPoint(d_e, d_s, BitVector::from_ui(d_e + d_s, bits));
  }
  uint64_t bits(const FloatingPoint &fp) const {
    return fp.as_bv().to_uint64();
  }

  /** Every pattern, or for wide formats interesting ones plus random ones. */
  std::vector<uint64_t> patterns(uint64_t nrandom, uint32_t seed) const {
    std::vector<uint64_t> res;
    uint64_t n = d_ref.num_patterns();
    // Zero random patterns asks for the complete enumeration, and the seed is then ignored.
    if (nrandom == 0) {
      for (uint64_t b = 0; b < n; ++b)
        res.push_back(b);
      return res;
    }
    uint64_t t_mask = (uint64_t(1) << (d_s - 1)) - 1;
    uint64_t e_max = (uint64_t(1) << d_e) - 1;
    // Gives 2 * 7 * 7 = 98 boundary patterns. For (5, 11) the exponent fields are 0, 1, 2, 15, 16,
    // 30 and 31, and the stored significands 0, 1, 2, 511, 512, 1022 and 1023.
    for (uint64_t sign = 0; sign < 2; ++sign) {
      for (uint64_t ef : {uint64_t(0), uint64_t(1), uint64_t(2), e_max / 2,
                          e_max / 2 + 1, e_max - 1, e_max}) {
        for (uint64_t t : {uint64_t(0), uint64_t(1), uint64_t(2), t_mask / 2,
                           t_mask / 2 + 1, t_mask - 1, t_mask}) {
          res.push_back((sign << (d_e + d_s - 1)) | (ef << (d_s - 1)) | t);
        }
      }
    }
    std::mt19937_64 rng(seed);
    for (uint64_t i = 0; i < nrandom; ++i)
      res.push_back(rng() % n);
    return res;
  }

 private:
  uint64_t d_e;
  uint64_t d_s;
  IeeeReference d_ref;
};

/** Checks the binary operations and comparisons on all pairs of `pats`, or
 * on `npairs` random pairs when non-zero. */
void check_binary(const FormatValues &fv,
                  const std::vector<uint64_t> &pats,
                  uint64_t npairs,
                  uint32_t seed) {
  const IeeeReference &ref = fv.ref();
  // Operands are built once up front, since each of them takes part in many pairs. vals[i] and
  // pats[i] must stay in step.
  std::vector<FloatingPoint> vals;
  for (uint64_t b : pats)
    vals.push_back(fv.make(b));
  std::mt19937_64 rng(seed);
  uint64_t n = pats.size();
  uint64_t total = npairs ? npairs : n * n;
  uint64_t failures = 0;
  // The limit is tested between pairs, so the last pair may push the count past ten.
  for (uint64_t k = 0; k < total && failures < 10; ++k) {
    // Without sampling, k is split into two digits in base n and visits each ordered pair once.
    // With n = 32, k = 70 gives i = 2 and j = 6.
    uint64_t i = npairs ? rng() % n : k / n;
    uint64_t j = npairs ? rng() % n : k % n;
    uint64_t x = pats[i], y = pats[j];
    const FloatingPoint &a = vals[i], &b = vals[j];
    // Subtraction is checked as addition of the negated operand, which on the model's side means
    // flipping the top bit of y. For a NaN the flipped pattern is still a NaN, so both sides
    // agree.
    uint64_t sign_bit = uint64_t(1) << (ref.width() - 1);
    for (RoundingMode rm : s_modes) {
      struct {
        const char *name;
        uint64_t got, want;
      } cases[] = {
          {"add", fv.bits(a.fpadd(rm, b)), ref.add(rm, x, y)},
          {"sub", fv.bits(a.fpadd(rm, b.fpneg())),
           ref.add(rm, x, y ^ sign_bit)},
          {"mul", fv.bits(a.fpmul(rm, b)), ref.mul(rm, x, y)},
          {"div", fv.bits(a.fpdiv(rm, b)), ref.div(rm, x, y)},
      };
      for (const auto &c : cases) {
        if (c.got != c.want) {
          ++failures;
          ADD_FAILURE() << c.name << " " << rm << " " << hex(x) << " " << hex(y)
                        << ": got " << hex(c.got) << " want " << hex(c.want);
        }
      }
    }
    // Mode-independent operations.
    uint64_t got = fv.bits(a.fprem(b)), want = ref.rem(x, y);
    if (got != want) {
      ++failures;
      ADD_FAILURE() << "rem " << hex(x) << " " << hex(y) << ": got " << hex(got)
                    << " want " << hex(want);
    }
    // Comparing patterns also checks which zero is returned when the operands are +0 and -0.
    got = fv.bits(a.fpmin(b));
    want = ref.min(x, y);
    if (got != want) {
      ++failures;
      ADD_FAILURE() << "min " << hex(x) << " " << hex(y) << ": got " << hex(got)
                    << " want " << hex(want);
    }
    got = fv.bits(a.fpmax(b));
    want = ref.max(x, y);
    if (got != want) {
      ++failures;
      ADD_FAILURE() << "max " << hex(x) << " " << hex(y) << ": got " << hex(got)
                    << " want " << hex(want);
    }
    // Greater-than is compared with the model's less-than on swapped operands, not with a negated
    // less-or-equal. With a NaN operand all of these relations are false, so a negation would be
    // wrong.
    bool cmp_ok = a.fpeq(b) == ref.eq(x, y) && a.fplt(b) == ref.lt(x, y) &&
                  a.fple(b) == ref.le(x, y) && a.fpgt(b) == ref.lt(y, x) &&
                  a.fpge(b) == ref.le(y, x);
    if (!cmp_ok) {
      ++failures;
      ADD_FAILURE() << "comparison " << hex(x) << " " << hex(y);
    }
  }
}

// Checks vals[i] * vals[j] + vals[l] with one rounding, on `ntriples` random triples, or on all
// n^3 of them when that is zero.
void check_fma(const FormatValues &fv,
               const std::vector<uint64_t> &pats,
               uint64_t ntriples,
               uint32_t seed) {
  const IeeeReference &ref = fv.ref();
  std::vector<FloatingPoint> vals;
  for (uint64_t b : pats)
    vals.push_back(fv.make(b));
  std::mt19937_64 rng(seed);
  uint64_t n = pats.size();
  uint64_t total = ntriples ? ntriples : n * n * n;
  uint64_t failures = 0;
  for (uint64_t k = 0; k < total && failures < 10; ++k) {
    // The exhaustive case reads k as three digits in base n. With n = 32, k = 1000 gives i = 0, j
    // = 31 and l = 8.
    uint64_t i = ntriples ? rng() % n : k / (n * n);
    uint64_t j = ntriples ? rng() % n : (k / n) % n;
    uint64_t l = ntriples ? rng() % n : k % n;
    for (RoundingMode rm : s_modes) {
      uint64_t got = fv.bits(vals[i].fpfma(rm, vals[j], vals[l]));
      uint64_t want = ref.fma(rm, pats[i], pats[j], pats[l]);
      if (got != want) {
        ++failures;
        ADD_FAILURE() << "fma " << rm << " " << hex(pats[i]) << " "
                      << hex(pats[j]) << " " << hex(pats[l]) << ": got "
                      << hex(got) << " want " << hex(want);
      }
    }
  }
}

// Classification, sign operations, square root and rounding to integral are checked one pattern at
// a time against the decoded model value.
void check_unary(const FormatValues &fv, const std::vector<uint64_t> &pats) {
  const IeeeReference &ref = fv.ref();
  uint64_t failures = 0;
  for (uint64_t x : pats) {
    if (failures >= 10)
      break;
    FloatingPoint a = fv.make(x);
    IeeeReference::Value v = ref.decode(x);
    // Pattern round trip (NaN canonicalises to the quiet pattern) and
    // classification.
    uint64_t want_bits = v.nan ? ref.nan() : x;
    bool zero = v.is_zero();
    // Splits finite non-zero values by magnitude: at or above the smallest normal is normal,
    // anything smaller is subnormal. For (5, 11) the limit is pattern 0x400, which is 2^-14.
    bool regular = !v.nan && !v.inf && !zero;
    bool normal = regular && abs(v.q) >= abs(ref.decode(fv.min_normal()).q);
    // A NaN counts as neither negative nor positive, even when the sign bit of its pattern was
    // set.
    bool ok = fv.bits(a) == want_bits && a.fpisnan() == v.nan &&
              a.fpisinf() == v.inf && a.fpiszero() == zero &&
              a.fpisneg() == (!v.nan && v.neg) &&
              a.fpispos() == (!v.nan && !v.neg) && a.fpisnormal() == normal &&
              a.fpissubnormal() == (regular && !normal);
    if (!ok) {
      ++failures;
      ADD_FAILURE() << "pattern/classification " << hex(x);
    }
    uint64_t sign_bit = uint64_t(1) << (ref.width() - 1);
    // Negation flips the top bit and absolute value clears it. For a NaN both must return the
    // canonical pattern and leave no trace of the sign.
    if (fv.bits(a.fpneg()) != (v.nan ? ref.nan() : x ^ sign_bit) ||
        fv.bits(a.fpabs()) != (v.nan ? ref.nan() : x & ~sign_bit)) {
      ++failures;
      ADD_FAILURE() << "neg/abs " << hex(x);
    }
    for (RoundingMode rm : s_modes) {
      uint64_t got = fv.bits(a.fpsqrt(rm)), want = ref.sqrt(rm, x);
      if (got != want) {
        ++failures;
        ADD_FAILURE() << "sqrt " << rm << " " << hex(x) << ": got " << hex(got)
                      << " want " << hex(want);
      }
      got = fv.bits(a.fprti(rm));
      want = ref.rti(rm, x);
      if (got != want) {
        ++failures;
        ADD_FAILURE() << "rti " << rm << " " << hex(x) << ": got " << hex(got)
                      << " want " << hex(want);
      }
    }
  }
}

}  // namespace

// The fixture holds no state, only the format parameter. The fma tests further down share its name
// but use TEST, so they take no parameter.
class FloatingPointExhaustive : public ::testing::TestWithParam<Format> {};

TEST_P(FloatingPointExhaustive, unary) {
  FormatValues fv(GetParam().e, GetParam().s);
  check_unary(fv, fv.patterns(0, 0));
}

TEST_P(FloatingPointExhaustive, binary_all_pairs) {
  FormatValues fv(GetParam().e, GetParam().s);
  // A pair count of zero selects all ordered pairs. For (3, 5) these are 256 * 256 = 65536, each
  // run under five modes.
  check_binary(fv, fv.patterns(0, 0), 0, 0);
}

// The formats are 5 to 8 bits wide. (4, 2) stores a single significand bit.
INSTANTIATE_TEST_SUITE_P(
    TinyFormats,
    FloatingPointExhaustive,
    ::testing::Values(Format{2, 3}, Format{3, 5}, Format{3, 3}, Format{4, 2}),
    [](const auto &info) {
      // Produces names such as "e2s3". GoogleTest requires parameter names to be unique and free
      // of punctuation.
      return "e" + std::to_string(info.param.e) + "s" +
             std::to_string(info.param.s);
    });

// Five bits give 32 patterns, so all 32^3 = 32768 triples are affordable.
TEST(FloatingPointExhaustive, fma_all_triples_e2s3) {
  FormatValues fv(2, 3);
  check_fma(fv, fv.patterns(0, 0), 0, 0);
}

// All triples of the 256 patterns would be more than 16 million, so 40000 are drawn from the
// complete pattern list.
TEST(FloatingPointExhaustive, fma_sampled_e3s5) {
  FormatValues fv(3, 5);
  check_fma(fv, fv.patterns(0, 0), 40000, 7);
}

TEST(FloatingPointFloat16, unary_all_values) {
  FormatValues fv(5, 11);
  check_unary(fv, fv.patterns(0, 0));
}

TEST(FloatingPointFloat16, binary_sampled) {
  FormatValues fv(5, 11);
  // The list holds 98 boundary and 3000 random patterns, and 30000 pairs are drawn from it. The
  // two seeds drive separate generators, one for the patterns and one for the pairs.
  check_binary(fv, fv.patterns(3000, 11), 30000, 12);
}

TEST(FloatingPointFloat16, fma_sampled) {
  FormatValues fv(5, 11);
  check_fma(fv, fv.patterns(3000, 13), 20000, 14);
}

}  // namespace vexa::test
