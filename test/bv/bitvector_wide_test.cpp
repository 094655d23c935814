// The operations at widths around the word boundary and far above it, on
// edge and random values, against GMP arithmetic done here.

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bv/bitvector.h"

namespace vexa {
namespace {

using Bv = BitVector;

// Starts from a zero integer and sets bit n, so pow2(0) is 1 and pow2(64) is exact, where a 64-bit
// shift could not hold it.
mpz_class pow2(uint64_t n) {
  mpz_class r;
  mpz_setbit(r.get_mpz_t(), n);
  return r;
}
// Reduces modulo 2^w with floor rounding, so negative input also lands in [0, 2^w): wrap(-1, 8) is
// 255. A truncating remainder would keep the sign and give -1.
mpz_class wrap(const mpz_class &v, uint64_t w) {
  mpz_class r;
  mpz_fdiv_r_2exp(r.get_mpz_t(), v.get_mpz_t(), w);
  return r;
}
// Two's complement reading of v. It expects v in [0, 2^w) and w of at least 1, since w - 1 is
// unsigned. With w = 8, 127 stays 127, 128 becomes -128 and 255 becomes -1.
mpz_class as_signed(const mpz_class &v, uint64_t w) {
  return v >= pow2(w - 1) ? mpz_class(v - pow2(w)) : v;
}
mpz_class ones(uint64_t w) {
  return pow2(w) - 1;
}
mpz_class flag(bool b) {
  return b ? 1 : 0;
}
// Meant for exact results that have not been wrapped; after wrapping, the overflow would no longer
// show. With w = 8, -128 is in range and 128 is not.
bool in_signed_range(const mpz_class &v, uint64_t w) {
  return v >= -pow2(w - 1) && v < pow2(w - 1);
}

/** The value of `bv` read back through its decimal text and through
 * `to_mpz`, which must agree. */
mpz_class value_of(const BitVector &bv) {
  mpz_class v(bv.str(10), 10);
  // A mismatch marks the test as failed but does not stop it; the caller goes on with the decimal
  // reading.
  EXPECT_EQ(v, bv.to_mpz()) << bv.size();
  return v;
}

// The callers here pass v already reduced to [0, 2^w), the same form in which the reference
// functions take their operands.
BitVector make(uint64_t w, const mpz_class &v) {
  return BitVector(w, v.get_mpz_t());
}

// An expected result: the unsigned reading of the bits plus the width. The width is kept apart
// because it is not always that of the operands: predicates give 1 bit and concatenation gives 2 *
// w.
struct Ref {
  mpz_class value;
  uint64_t width;
};

// Quotient rounded toward zero, so -7 / 2 gives -3. The divisor must not be zero, which GMP treats
// as a fatal error; callers branch on it first.
mpz_class tdiv_q(const mpz_class &a, const mpz_class &b) {
  mpz_class r;
  mpz_tdiv_q(r.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
  return r;
}
// Remainder that takes the sign of the dividend: -7 by 2 leaves -1. It pairs with tdiv_q.
mpz_class tdiv_r(const mpz_class &a, const mpz_class &b) {
  mpz_class r;
  mpz_tdiv_r(r.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
  return r;
}
// Remainder that takes the sign of the divisor: -7 by 2 gives 1, and 7 by -2 gives -1. This is
// what separates smod from srem below.
mpz_class fdiv_r(const mpz_class &a, const mpz_class &b) {
  mpz_class r;
  mpz_fdiv_r(r.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
  return r;
}

// One row of the operation table: two ways to call the operation and a GMP model of it. The exact
// pointer types also choose the overload where a member name has several.
struct WideBinaryOp {
  const char *name;
  Bv (Bv::*bv)(const Bv &) const;
  // Form that writes the result into the receiver and returns it. The receiver may be one of the
  // two operands, which BinaryOperations exercises.
  Bv &(Bv::*ibv_explicit)(const Bv &, const Bv &);
  // Takes the unsigned readings of both operands, in [0, 2^w). The table fills it with lambdas,
  // which must stay free of captures to convert to a plain function pointer.
  Ref (*ref)(const mpz_class &a, const mpz_class &b, uint64_t w);
};

// Shift amounts as values: everything at or above the width gives the edge
// result.
uint64_t amount(const mpz_class &b, uint64_t w) {
  // The comparison has to come before get_ui, which keeps only the low bits: 2^64 would turn into
  // a shift by 0. The clamp also bounds pow2(amount(b, w)) by 2^w.
  return b >= w ? w : b.get_ui();
}

const std::vector<WideBinaryOp> &wide_binary_ops() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid in
  // each test instance.
  static const std::vector<WideBinaryOp> ops = {
      {"add", &Bv::bvadd, &Bv::ibvadd,
       [](const mpz_class &a, const mpz_class &b, uint64_t w) {
         return Ref{wrap(a + b, w), w};
       }},
      {"sub", &Bv::bvsub, &Bv::ibvsub,
       [](const mpz_class &a, const mpz_class &b, uint64_t w) {
         // The exact difference may be negative; wrapping adds the borrow back, so 0 - 1 gives
         // ones(w).
         return Ref{wrap(a - b, w), w};
       }},
      {"mul", &Bv::bvmul, &Bv::ibvmul,
       [](const mpz_class &a, const mpz_class &b, uint64_t w) {
         return Ref{wrap(a * b, w), w};
       }},
      {"and", &Bv::bvand, &Bv::ibvand,
       [](const mpz_class &a, const mpz_class &b, uint64_t w) {
         return Ref{a & b, w};
       }},
      {"or", &Bv::bvor, &Bv::ibvor,
       [](const mpz_class &a, const mpz_class &b, uint64_t w) {
         return Ref{a | b, w};
       }},
      {"xor", &Bv::bvxor, &Bv::ibvxor,
       [](const mpz_class &a, const mpz_class &b, uint64_t w) {
         return Ref{a ^ b, w};
       }},
      {"nand", &Bv::bvnand, &Bv::ibvnand,
       [](const mpz_class &a, const mpz_class &b, uint64_t w) {
         // Subtracting from ones(w) flips exactly w bits. GMP's own complement would give the
         // negative number -x - 1 instead.
         return Ref{ones(w) - (a & b), w};
       }},
      {"nor", &Bv::bvnor, &Bv::ibvnor,
       [](const mpz_class &a, const mpz_class &b, uint64_t w) {
         return Ref{ones(w) - (a | b), w};
       }},
      {"xnor", &Bv::bvxnor, &Bv::ibvxnor,
       [](const mpz_class &a, const mpz_class &b, uint64_t w) {
         return Ref{ones(w) - (a ^ b), w};
       }},
      {"eq", &Bv::bveq, &Bv::ibveq,
       [](const mpz_class &a, const mpz_class &b, uint64_t) {
         return Ref{flag(a == b), 1};
       }},
      {"ne", &Bv::bvne, &Bv::ibvne,
       [](const mpz_class &a, const mpz_class &b, uint64_t) {
         return Ref{flag(a != b), 1};
       }},
      {"ult", &Bv::bvult, &Bv::ibvult,
       [](const mpz_class &a, const mpz_class &b, uint64_t) {
         return Ref{flag(a < b), 1};
       }},
      {"ule", &Bv::bvule, &Bv::ibvule,
       [](const mpz_class &a, const mpz_class &b, uint64_t) {
         return Ref{flag(a <= b), 1};
       }},
      {"ugt", &Bv::bvugt, &Bv::ibvugt,
       [](const mpz_class &a, const mpz_class &b, uint64_t) {
         return Ref{flag(a > b), 1};
       }},
      {"uge", &Bv::bvuge, &Bv::ibvuge,
       [](const mpz_class &a, const mpz_class &b, uint64_t) {
         return Ref{flag(a >= b), 1};
       }},
      {"slt", &Bv::bvslt, &Bv::ibvslt,
       [](const mpz_class &a, const mpz_class &b, uint64_t w) {
         return Ref{flag(as_signed(a, w) < as_signed(b, w)), 1};
       }},
      {"sle", &Bv::bvsle, &Bv::ibvsle,
       [](const mpz_class &a, const mpz_class &b, uint64_t w) {
         return Ref{flag(as_signed(a, w) <= as_signed(b, w)), 1};
       }},
      {"sgt", &Bv::bvsgt, &Bv::ibvsgt,
       [](const mpz_class &a, const mpz_class &b, uint64_t w) {
         return Ref{flag(as_signed(a, w) > as_signed(b, w)), 1};
       }},
      {"sge", &Bv::bvsge, &Bv::ibvsge,
       [](const mpz_class &a, const mpz_class &b, uint64_t w) {
         return Ref{flag(as_signed(a, w) >= as_signed(b, w)), 1};
       }},
      {"udiv", &Bv::bvudiv, &Bv::ibvudiv,
       [](const mpz_class &a, const mpz_class &b, uint64_t w) {
         // Division by zero is defined as all ones and has to be split off before GMP divides. The
         // explicit mpz_class turns GMP's lazy expression into a value, so both arms have one
         // type.
         return Ref{b == 0 ? ones(w) : mpz_class(a / b), w};
       }},
      {"urem", &Bv::bvurem, &Bv::ibvurem,
       [](const mpz_class &a, const mpz_class &b, uint64_t w) {
         // The remainder by zero is the dividend itself.
         return Ref{b == 0 ? a : mpz_class(a % b), w};
       }},
      {"sdiv", &Bv::bvsdiv, &Bv::ibvsdiv,
       [](const mpz_class &a, const mpz_class &b, uint64_t w) {
         mpz_class sa = as_signed(a, w), sb = as_signed(b, w);
         // A zero divisor gives 1 for a negative dividend and all ones, that is -1, for zero or a
         // positive one.
         if (sb == 0)
           return Ref{sa < 0 ? mpz_class(1) : ones(w), w};
         // The wrap also covers the one quotient that does not fit: at w = 64, -2^63 / -1 is 2^63,
         // whose bit pattern is that of -2^63 again.
         return Ref{wrap(tdiv_q(sa, sb), w), w};
       }},
      {"srem", &Bv::bvsrem, &Bv::ibvsrem,
       [](const mpz_class &a, const mpz_class &b, uint64_t w) {
         mpz_class sa = as_signed(a, w), sb = as_signed(b, w);
         if (sb == 0)
           return Ref{a, w};
         // The remainder follows the dividend's sign, so -7 by 2 is -1 and wraps to ones(w).
         return Ref{wrap(tdiv_r(sa, sb), w), w};
       }},
      {"smod", &Bv::bvsmod, &Bv::ibvsmod,
       [](const mpz_class &a, const mpz_class &b, uint64_t w) {
         mpz_class sa = as_signed(a, w), sb = as_signed(b, w);
         if (sb == 0)
           return Ref{a, w};
         // The result follows the divisor's sign: -7 by 2 is 1, while 7 by -2 is -1 and wraps to
         // ones(w).
         return Ref{wrap(fdiv_r(sa, sb), w), w};
       }},
      {"uaddo", &Bv::bvuaddo, &Bv::ibvuaddo,
       [](const mpz_class &a, const mpz_class &b, uint64_t w) {
         return Ref{flag(a + b >= pow2(w)), 1};
       }},
      {"usubo", &Bv::bvusubo, &Bv::ibvusubo,
       [](const mpz_class &a, const mpz_class &b, uint64_t) {
         // An unsigned subtraction overflows exactly when it has to borrow, so no width is needed.
         return Ref{flag(a < b), 1};
       }},
      {"umulo", &Bv::bvumulo, &Bv::ibvumulo,
       [](const mpz_class &a, const mpz_class &b, uint64_t w) {
         return Ref{flag(a * b >= pow2(w)), 1};
       }},
      {"saddo", &Bv::bvsaddo, &Bv::ibvsaddo,
       [](const mpz_class &a, const mpz_class &b, uint64_t w) {
         // The sum is formed on unbounded integers and then tested against the signed range, so
         // the overflow is seen directly and not inferred from sign bits.
         return Ref{
             flag(!in_signed_range(as_signed(a, w) + as_signed(b, w), w)), 1};
       }},
      {"ssubo", &Bv::bvssubo, &Bv::ibvssubo,
       [](const mpz_class &a, const mpz_class &b, uint64_t w) {
         return Ref{
             flag(!in_signed_range(as_signed(a, w) - as_signed(b, w), w)), 1};
       }},
      {"smulo", &Bv::bvsmulo, &Bv::ibvsmulo,
       [](const mpz_class &a, const mpz_class &b, uint64_t w) {
         return Ref{
             flag(!in_signed_range(as_signed(a, w) * as_signed(b, w), w)), 1};
       }},
      {"sdivo", &Bv::bvsdivo, &Bv::ibvsdivo,
       [](const mpz_class &a, const mpz_class &b, uint64_t w) {
         // The smallest signed value divided by -1 is the only overflowing case. A zero divisor
         // gives 0 here, because 0 is never ones(w).
         return Ref{flag(a == pow2(w - 1) && b == ones(w)), 1};
       }},
      {"concat", &Bv::bvconcat, &Bv::ibvconcat,
       [](const mpz_class &a, const mpz_class &b, uint64_t w) {
         // The first operand becomes the upper half. Both operands have width w in this table;
         // unequal widths are covered by ConcatAcrossRepresentations.
         return Ref{a * pow2(w) + b, 2 * w};
       }},
      {"shl", &Bv::bvshl, &Bv::ibvshl,
       [](const mpz_class &a, const mpz_class &b, uint64_t w) {
         // An amount clamped to w multiplies by 2^w, and the wrap then leaves 0.
         return Ref{wrap(a * pow2(amount(b, w)), w), w};
       }},
      {"shr", &Bv::bvshr, &Bv::ibvshr,
       [](const mpz_class &a, const mpz_class &b, uint64_t w) {
         mpz_class r;
         // Since a is below 2^w, a clamped amount of w yields 0.
         mpz_fdiv_q_2exp(r.get_mpz_t(), a.get_mpz_t(), amount(b, w));
         return Ref{r, w};
       }},
      {"ashr", &Bv::bvashr, &Bv::ibvashr,
       [](const mpz_class &a, const mpz_class &b, uint64_t w) {
         // Floor division of the signed reading is the arithmetic shift.
         mpz_class r, sa = as_signed(a, w);
         uint64_t n = amount(b, w);
         // Shifting by w - 1 already leaves only the sign, 0 or -1, so larger amounts need no more
         // than that.
         mpz_fdiv_q_2exp(r.get_mpz_t(), sa.get_mpz_t(), n >= w ? w - 1 : n);
         return Ref{wrap(r, w), w};
       }},
      {"rol", &Bv::bvrol, &Bv::ibvrol,
       [](const mpz_class &a, const mpz_class &b, uint64_t w) {
         // The amount is reduced as a big integer before it is narrowed, so the high words of b
         // count too. At w = 65, 2^64 must rotate by 2^64 mod 65 and not by 0.
         mpz_class n = b % w;
         uint64_t k = n.get_ui();
         mpz_class hi = wrap(a * pow2(k), w), lo;
         // The k bits pushed out at the top come back at the bottom. With w = 64, k = 1 and a =
         // 2^63, hi is 0 and lo is 1.
         mpz_fdiv_q_2exp(lo.get_mpz_t(), a.get_mpz_t(), w - k);
         return Ref{k == 0 ? a : mpz_class(hi | lo), w};
       }},
      {"ror", &Bv::bvror, &Bv::ibvror,
       [](const mpz_class &a, const mpz_class &b, uint64_t w) {
         mpz_class n = b % w;
         uint64_t k = n.get_ui();
         // Mirror of rol: the low k bits move to the top. With w = 64, k = 1 and a = 1, hi is 2^63
         // and lo is 0.
         mpz_class lo, hi = wrap(a * pow2(w - k), w);
         mpz_fdiv_q_2exp(lo.get_mpz_t(), a.get_mpz_t(), k);
         return Ref{k == 0 ? a : mpz_class(hi | lo), w};
       }},
  };
  return ops;
}

// Edge values of a width and a few random ones (fixed seed).
std::vector<mpz_class> values_of(uint64_t w) {
  // The entries must stay in [0, 2^w), as the reference functions assume. They gather around zero,
  // the unsigned maximum and the sign boundary; w and w - 1 are there as shift amounts on either
  // side of the clamp. Duplicates at some widths only repeat work.
  std::vector<mpz_class> res = {0,
                                1,
                                2,
                                3,
                                ones(w),
                                ones(w) - 1,
                                pow2(w - 1),
                                pow2(w - 1) - 1,
                                pow2(w - 1) + 1,
                                mpz_class(w),
                                mpz_class(w - 1)};
  // 2^64 does not fit in 64 bits, hence the guard. Together with 2^64 - 1 it puts a carry or
  // borrow right at the word boundary.
  if (w > 64)
    res.push_back(pow2(64));
  if (w > 64)
    res.push_back(pow2(64) - 1);
  // Odd negations of one limb: the inverse takes them by an exact division.
  res.push_back(ones(w) - 2);
  // This is -(2^64 - 1) modulo 2^w, so its negation is the largest value of a single word. At w =
  // 65 it equals 2^64 + 1.
  if (w > 64)
    res.push_back(pow2(w) - pow2(64) + 1);
  gmp_randclass rnd(gmp_randinit_mt);
  // Each width gets its own sequence, the same in every run. Adding or removing a draw changes the
  // values drawn after it.
  rnd.seed(1234 + w);
  for (int i = 0; i < 6; ++i)
    res.push_back(rnd.get_z_bits(w));
  // Random small values and random values with the top bit set.
  res.push_back(rnd.get_z_bits(w < 20 ? w : 20));
  // The random part stays below 2^(w - 1), so the sum has its top bit set and still fits in w
  // bits.
  res.push_back(pow2(w - 1) + rnd.get_z_bits(w - 1));
  return res;
}

::testing::AssertionResult matches(const BitVector &res, const Ref &exp) {
  // Checked before the value, since the same number at a different width must count as a failure.
  if (res.size() != exp.width) {
    return ::testing::AssertionFailure()
           << "width " << res.size() << ", expected " << exp.width;
  }
  mpz_class got = value_of(res);
  if (got != exp.value) {
    return ::testing::AssertionFailure()
           << "value " << got.get_str(16) << ", expected "
           << exp.value.get_str(16);
  }
  return ::testing::AssertionSuccess();
}

// The parameter is the operand width.
class BitVectorWide : public ::testing::TestWithParam<uint64_t> {};

TEST_P(BitVectorWide, BinaryOperations) {
  uint64_t w = GetParam();
  std::vector<mpz_class> vals = values_of(w);
  for (const WideBinaryOp &op : wide_binary_ops()) {
    for (const mpz_class &a : vals) {
      for (const mpz_class &b : vals) {
        Ref exp = op.ref(a, b, w);
        BitVector va = make(w, a), vb = make(w, b);
        std::string ctx = std::string(op.name) + " w=" + std::to_string(w) +
                          " a=" + a.get_str(16) + " b=" + b.get_str(16);
        // ASSERT stops this width at its first mismatch, which keeps one broken operation from
        // filling the log across all operand pairs.
        ASSERT_TRUE(matches((va.*op.bv)(vb), exp)) << ctx;
        // The receivers of 8 and 100 bits differ in width from every operand, so the operation has
        // to replace their size as well as their value. ra and rb are fresh copies because the
        // calls below overwrite them.
        BitVector r8(8), r100(100), ra(va), rb(vb);
        ASSERT_TRUE(matches((r8.*op.ibv_explicit)(va, vb), exp)) << ctx;
        ASSERT_TRUE(matches((r100.*op.ibv_explicit)(va, vb), exp)) << ctx;
        // The receiver is also the first operand here, and the second one in the next check; an
        // implementation that writes before it has finished reading would go wrong.
        ASSERT_TRUE(matches((ra.*op.ibv_explicit)(ra, vb), exp)) << ctx;
        ASSERT_TRUE(matches((rb.*op.ibv_explicit)(va, rb), exp)) << ctx;
      }
    }
  }
}

TEST_P(BitVectorWide, UnaryOperations) {
  uint64_t w = GetParam();
  for (const mpz_class &a : values_of(w)) {
    BitVector va = make(w, a);
    std::string ctx = "w=" + std::to_string(w) + " a=" + a.get_str(16);
    EXPECT_TRUE(matches(va.bvnot(), {ones(w) - a, w})) << ctx;
    EXPECT_TRUE(matches(va.bvneg(), {wrap(-a, w), w})) << ctx;
    EXPECT_TRUE(matches(va.bvinc(), {wrap(a + 1, w), w})) << ctx;
    EXPECT_TRUE(matches(va.bvdec(), {wrap(a - 1, w), w})) << ctx;
    EXPECT_TRUE(matches(va.bvredand(), {flag(a == ones(w)), 1})) << ctx;
    EXPECT_TRUE(matches(va.bvredor(), {flag(a != 0), 1})) << ctx;
    // Parity of the set bits: a = 3 has two of them and gives 0.
    EXPECT_TRUE(matches(va.bvredxor(), {mpz_popcount(a.get_mpz_t()) % 2, 1}))
        << ctx;
    // Only the smallest signed value has no negation in w bits.
    EXPECT_TRUE(matches(va.bvnego(), {flag(a == pow2(w - 1)), 1})) << ctx;
    // In place on a receiver that is the operand.
    BitVector r(va);
    EXPECT_TRUE(matches(r.ibvneg(r), {wrap(-a, w), w})) << ctx;
    BitVector s(va);
    EXPECT_TRUE(matches(s.ibvredxor(), {mpz_popcount(a.get_mpz_t()) % 2, 1}))
        << ctx;

    // Only odd values have an inverse modulo 2^w.
    if (mpz_odd_p(a.get_mpz_t())) {
      BitVector inv = va.bvmodinv();
      // Checked through its defining property: the product with va must be 1. The inverse is
      // unique modulo 2^w, so this settles the value.
      EXPECT_TRUE(matches(inv.bvmul(va), {1, w})) << "modinv " << ctx;
      BitVector ri(va);
      EXPECT_EQ(ri.ibvmodinv(), inv) << "modinv in place " << ctx;
    }
    // Exponent 0 expects 1, even for a = 0. The others mix single-bit exponents with ones that
    // have several bits set, such as 5 and 1001.
    for (unsigned long e : {0ul, 1ul, 2ul, 5ul, 64ul, 1001ul}) {
      mpz_class ez(e), p;
      mpz_powm(p.get_mpz_t(), a.get_mpz_t(), ez.get_mpz_t(),
               pow2(w).get_mpz_t());
      EXPECT_TRUE(matches(va.bvpow(ez.get_mpz_t()), {p, w}))
          << "pow " << ctx << " e=" << e;
    }
  }
}

TEST_P(BitVectorWide, IndexedOperations) {
  uint64_t w = GetParam();
  // Amounts around the word boundary, around the width, past several full turns, and the largest
  // 64-bit value.
  std::vector<uint64_t> amounts = {
      0, 1, 2, 31, 63, 64, 65, w - 1, w, w + 1, 2 * w, 3 * w + 5, ~uint64_t{0}};
  for (const mpz_class &a : values_of(w)) {
    BitVector va = make(w, a);
    mpz_class sa = as_signed(a, w);
    std::string ctx = "w=" + std::to_string(w) + " a=" + a.get_str(16);
    for (uint64_t n : amounts) {
      // Clamped as in amount(), which also keeps pow2(k) small when n is the largest 64-bit value.
      uint64_t k = n >= w ? w : n;
      mpz_class shr, ashr, rot_lo;
      mpz_fdiv_q_2exp(shr.get_mpz_t(), a.get_mpz_t(), k);
      mpz_fdiv_q_2exp(ashr.get_mpz_t(), sa.get_mpz_t(), k >= w ? w - 1 : k);
      EXPECT_TRUE(matches(va.bvshl(n), {wrap(a * pow2(k), w), w})) << ctx << n;
      EXPECT_TRUE(matches(va.bvshr(n), {shr, w})) << ctx << " " << n;
      EXPECT_TRUE(matches(va.bvashr(n), {wrap(ashr, w), w})) << ctx << n;

      // Rotations reduce the amount modulo w where shifts clamp it: at w = 64, n = 65 rotates by 1
      // but shifts everything out.
      uint64_t r = n % w;
      mpz_fdiv_q_2exp(rot_lo.get_mpz_t(), a.get_mpz_t(), w - r);
      mpz_class rotl = r == 0 ? a : mpz_class(wrap(a * pow2(r), w) | rot_lo);
      EXPECT_TRUE(matches(va.bvroli(n), {rotl, w})) << ctx << " " << n;
      // Rotating right and then left by the same amount must restore the value. The left rotation
      // was just compared with GMP, so this covers the right one.
      EXPECT_TRUE(matches(va.bvrori(n).bvroli(n), {a, w})) << ctx << n;
      BitVector rv(va);
      EXPECT_TRUE(matches(rv.ibvroli(rv, n), {rotl, w})) << ctx << " " << n;

      // Leaves out only the largest 64-bit amount, for which w + n would wrap around to w - 1.
      if (n <= 3 * w + 5) {
        // Sign extension puts n copies of the top bit above the old w bits. With w = 64, n = 2 and
        // the top bit set, that adds 3 * 2^64; n = 0 adds nothing.
        mpz_class top = mpz_tstbit(a.get_mpz_t(), w - 1)
                            ? mpz_class((pow2(n) - 1) * pow2(w))
                            : mpz_class(0);
        EXPECT_TRUE(matches(va.bvzext(n), {a, w + n})) << ctx << " " << n;
        EXPECT_TRUE(matches(va.bvsext(n), {a + top, w + n})) << ctx << n;
        BitVector rz(va), rs(va);
        EXPECT_TRUE(matches(rz.ibvzext(n), {a, w + n})) << ctx << " " << n;
        EXPECT_TRUE(matches(rs.ibvsext(rs, n), {a + top, w + n}))
            << ctx << " " << n;
      }
    }
    for (uint64_t n : {1ul, 2ul, 3ul, 7ul}) {
      mpz_class rep = 0;
      // Each round moves the copies so far up by w bits and puts another below them: n = 2 gives a
      // * 2^w + a.
      for (uint64_t i = 0; i < n; ++i)
        rep = rep * pow2(w) + a;
      EXPECT_TRUE(matches(va.bvrepeat(n), {rep, w * n})) << ctx << " " << n;
      BitVector rr(va);
      EXPECT_TRUE(matches(rr.ibvrepeat(rr, n), {rep, w * n})) << ctx << n;
    }
    std::vector<std::pair<uint64_t, uint64_t>> ranges = {
        {w - 1, 0},    {0, 0},     {w - 1, w - 1},
        {63, 0},       {64, 0},    {64, 1},
        {w - 1, 1},    {w - 2, 1}, {w - 1, 64 < w ? 64 : 1},
        {w / 2, w / 4}};
    for (auto [hi, lo] : ranges) {
      // The list is shared by all widths, so pairs that do not fit are dropped here: at w = 63,
      // those with hi = 63 or 64.
      if (hi >= w || lo > hi)
        continue;
      // Cuts off the bits above hi first, then drops those below lo. For 5:2 that keeps 6 bits,
      // shifts by 2 and leaves a 4-bit result.
      mpz_class ex = wrap(a, hi + 1);
      mpz_fdiv_q_2exp(ex.get_mpz_t(), ex.get_mpz_t(), lo);
      Ref exp{ex, hi - lo + 1};
      std::string c = ctx + " " + std::to_string(hi) + ":" + std::to_string(lo);
      EXPECT_TRUE(matches(va.bvextract(hi, lo), exp)) << c;
      BitVector re(va), r7(7), r300(300);
      EXPECT_TRUE(matches(re.ibvextract(re, hi, lo), exp)) << c;
      EXPECT_TRUE(matches(r7.ibvextract(va, hi, lo), exp)) << c;
      EXPECT_TRUE(matches(r300.ibvextract(va, hi, lo), exp)) << c;
    }
  }
}

// Concatenation, extension and repetition across the word boundary, with
// operands of different widths and representations.
TEST(BitVectorWideMixed, ConcatAcrossRepresentations) {
  // The sums fall on both sides of a word: 32 + 32 and 1 + 63 fill 64 bits exactly, 32 + 33 needs
  // 65, and 65 and 100 exceed one word on their own.
  std::vector<uint64_t> widths = {1, 7, 32, 33, 63, 64, 65, 100};
  gmp_randclass rnd(gmp_randinit_mt);
  rnd.seed(99);
  for (uint64_t w0 : widths) {
    for (uint64_t w1 : widths) {
      for (int i = 0; i < 4; ++i) {
        // Round 0 makes the upper part all ones and round 1 the lower part, so a bit leaking
        // across the seam shows up; the other rounds are random on both sides.
        mpz_class a = i == 0 ? ones(w0) : mpz_class(rnd.get_z_bits(w0));
        mpz_class b = i == 1 ? ones(w1) : mpz_class(rnd.get_z_bits(w1));
        BitVector va = make(w0, a), vb = make(w1, b);
        Ref exp{a * pow2(w1) + b, w0 + w1};
        std::string ctx = std::to_string(w0) + "+" + std::to_string(w1);
        EXPECT_TRUE(matches(va.bvconcat(vb), exp)) << ctx;
        BitVector ra(va), rb(vb), r(5);
        EXPECT_TRUE(matches(ra.ibvconcat(ra, vb), exp)) << ctx;
        EXPECT_TRUE(matches(rb.ibvconcat(va, rb), exp)) << ctx;
        EXPECT_TRUE(matches(r.ibvconcat(va, vb), exp)) << ctx;
        // The parts come back by extraction.
        BitVector c = va.bvconcat(vb);
        EXPECT_EQ(c.bvextract(w0 + w1 - 1, w1), va) << ctx;
        EXPECT_EQ(c.bvextract(w1 - 1, 0), vb) << ctx;
      }
    }
  }
}

// A 128-bit shift or rotation by a 128-bit amount of at least 2^64.
TEST(BitVectorWideMixed, HugeBitVectorAmounts) {
  // The top bit is set, so arithmetic shifts by huge amounts must fill with ones.
  BitVector a = make(128, pow2(127) + 5);
  for (uint64_t e : {64u, 70u, 100u, 127u}) {
    // The low 64 bits of these amounts are 0, or 3 for e = 70. Code that looked only at the low
    // word would shift by 0 or 3 and not shift everything out.
    BitVector n = make(128, pow2(e) + (e == 70 ? 3 : 0));
    EXPECT_TRUE(matches(a.bvshl(n), {0, 128}));
    EXPECT_TRUE(matches(a.bvshr(n), {0, 128}));
    EXPECT_TRUE(matches(a.bvashr(n), {ones(128), 128}));
    // Increment and decrement cancel out, and the shift by 1 clears the top bit, so the same huge
    // arithmetic shift now has to give 0.
    EXPECT_TRUE(matches(a.bvinc().bvdec().bvshr(1).bvashr(n), {0, 128}));
    // 128 divides 2^e for each e used, so k is 3 for e = 70 and 0 otherwise.
    mpz_class k = (pow2(e) + (e == 70 ? 3 : 0)) % 128;
    EXPECT_EQ(a.bvrol(n), a.bvroli(k.get_ui()));
    EXPECT_EQ(a.bvror(n), a.bvrori(k.get_ui()));
    BitVector r(n);
    // The receiver is the amount operand, which must be read before it is overwritten.
    EXPECT_EQ(r.ibvrol(a, r), a.bvroli(k.get_ui()));
  }
  // 2^100 mod 128 is 0: the rotation leaves the value.
  EXPECT_EQ(a.bvrol(make(128, pow2(100))), a);
  // 1000-bit amounts.
  BitVector big = make(1000, pow2(999) + pow2(500) + 1);
  // The same object serves as value and amount. Its top bit is set, so the logical shift gives 0
  // and the arithmetic one all ones.
  EXPECT_TRUE(matches(big.bvshl(big), {0, 1000}));
  EXPECT_TRUE(matches(big.bvashr(big), {ones(1000), 1000}));
  // 1000 is not a power of two, so the high words matter: 2^999 contributes 688, 2^500 contributes
  // 376, and k is 65. The low word alone would give 1.
  mpz_class k = (pow2(999) + pow2(500) + 1) % 1000;
  EXPECT_EQ(big.bvrol(big), big.bvroli(k.get_ui()));
}

// The widths are one bit short of a word, a full word, one bit over, two full words, and many
// words with a partly used top one. values_of and the w - 1 and w - 2 indices rely on widths that
// are not tiny.
INSTANTIATE_TEST_SUITE_P(WordBoundaryAndWide,
                         BitVectorWide,
                         ::testing::Values(63u, 64u, 65u, 128u, 1000u));

}  // namespace
}  // namespace vexa
