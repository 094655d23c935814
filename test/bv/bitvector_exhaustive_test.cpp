// Every operation on every operand (pair) of widths 1 to 6, and on a sample
// of pairs at widths 7 and 8, against plain integer arithmetic. Each
// operation is checked in its three forms, with receivers of other widths
// and representations and with receivers that alias the operands.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bv/bitvector.h"

namespace vexa {
namespace {

/* --- Reference arithmetic on plain integers (w <= 8) --------------------- */

uint64_t ones(unsigned w) {
  // The shift needs w below 64; the tests pass at most 8. For w = 3 the result is 7, which serves
  // both as a mask and as the largest unsigned value.
  return (uint64_t{1} << w) - 1;
}
uint64_t wrap(int64_t v, unsigned w) {
  // Conversion to unsigned works modulo 2^64, so masking afterwards yields the two's complement
  // residue even for negative v: wrap(-3, 4) is 13.
  return static_cast<uint64_t>(v) & ones(w);
}
int64_t as_signed(uint64_t a, unsigned w) {
  // Values with the top bit set stand for a - 2^w. With w = 4, 13 becomes 13 - 16 = -3, while 7
  // stays 7.
  return a >= (uint64_t{1} << (w - 1)) ? static_cast<int64_t>(a) - (1 << w)
                                       : static_cast<int64_t>(a);
}
int64_t min_signed(unsigned w) {
  // At w = 1 the signed range is -1 to 0, so the bit pattern 1 is the minimum and max_signed gives
  // 0.
  return -(int64_t{1} << (w - 1));
}
int64_t max_signed(unsigned w) {
  return (int64_t{1} << (w - 1)) - 1;
}
uint64_t bit_of(uint64_t a, unsigned i) {
  return (a >> i) & 1;
}

// Expected result of an operation. For results wider than 64 bits, value holds just the low 64
// bits and matches() compares no more than those.
struct Expect {
  uint64_t value;
  uint64_t width;
};

Expect ref_sdiv(uint64_t a, uint64_t b, unsigned w) {
  int64_t sa = as_signed(a, w), sb = as_signed(b, w);
  // Division by zero has a defined result: 1 for a negative dividend and all ones, which is -1,
  // for any other. The test must precede the division, since dividing by zero is undefined in C++.
  if (sb == 0)
    return {sa < 0 ? 1 : ones(w), w};
  // The minimum divided by -1 needs no special case, because int64_t has room for it: at w = 4, -8
  // / -1 is 8, which wraps to the pattern of -8 again.
  return {wrap(sa / sb, w), w};  // C++ division truncates toward zero
}
Expect ref_srem(uint64_t a, uint64_t b, unsigned w) {
  int64_t sa = as_signed(a, w), sb = as_signed(b, w);
  if (sb == 0)
    return {a, w};
  return {wrap(sa % sb, w), w};  // sign of the dividend
}
Expect ref_smod(uint64_t a, uint64_t b, unsigned w) {
  int64_t sa = as_signed(a, w), sb = as_signed(b, w);
  if (sb == 0)
    return {a, w};
  int64_t r = sa % sb;
  // C++ gives the remainder the dividend's sign, so a nonzero remainder on the wrong side of zero
  // is moved by one divisor. For -7 and 2, r is -1 and becomes 1; for 7 and -2, r is 1 and becomes
  // -1. A zero remainder stays as it is.
  if (r != 0 && ((r < 0) != (sb < 0)))
    r += sb;  // sign of the divisor
  return {wrap(r, w), w};
}
Expect ref_shl(uint64_t a, uint64_t n, unsigned w) {
  // The amount is tested first because shift_amounts() goes up to 2^64 - 1, and shifting a
  // uint64_t by 64 or more is undefined.
  return {n >= w ? 0 : (a << n) & ones(w), w};
}
Expect ref_shr(uint64_t a, uint64_t n, unsigned w) {
  return {n >= w ? 0 : a >> n, w};
}
Expect ref_ashr(uint64_t a, uint64_t n, unsigned w) {
  int64_t sa = as_signed(a, w);
  // The amount is capped at w - 1, where the sign bit already fills the whole result. At w = 4, -8
  // shifted by 100 becomes a shift by 3, giving -1, the pattern 15.
  return {wrap(sa >> (n >= w ? w - 1 : n), w), w};
}
Expect ref_rotl(uint64_t a, uint64_t n, unsigned w) {
  uint64_t r = a;
  // Moves one position per step, at most w - 1 steps even for huge n. At w = 3, 110 rotated by 1
  // becomes 101. At w = 1 the loop does not run.
  for (uint64_t i = 0; i < n % w; ++i) {
    r = ((r << 1) | bit_of(r, w - 1)) & ones(w);
  }
  return {r, w};
}
Expect ref_rotr(uint64_t a, uint64_t n, unsigned w) {
  uint64_t r = a;
  for (uint64_t i = 0; i < n % w; ++i) {
    // The low bit re-enters at position w - 1. No mask is needed, as a value below 2^w stays below
    // it here.
    r = (r >> 1) | (bit_of(r, 0) << (w - 1));
  }
  return {r, w};
}
Expect flag(bool b) {
  return {b ? 1u : 0u, 1};
}

/* --- Checking the three forms -------------------------------------------- */

using Bv = BitVector;

// Receivers of other widths on both representations, and the null value.
std::vector<BitVector> foreign_receivers() {
  return {BitVector(), BitVector::from_ui(13, 77), BitVector::mk_ones(200)};
}

::testing::AssertionResult matches(const BitVector &res, const Expect &exp) {
  // The width is tested first, so the compare() call sees two values of equal width. Above 64 bits
  // the full comparison is skipped, because the expectation holds only the low word.
  if (res.size() == exp.width && res.to_uint64() == exp.value &&
      (exp.width > 64 ||
       res.compare(BitVector::from_ui(exp.width, exp.value)) == 0)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "got width " << res.size() << " value " << res.to_uint64()
         << ", expected width " << exp.width << " value " << exp.value;
}

// One row of the unary table. The in-place method has two overloads under one name; the type of
// each field selects the right one, which is why the tables can list the same &Bv:: name twice.
struct UnaryOp {
  const char *name;
  Bv (Bv::*bv)() const;
  // Writes the result for the given operand into the receiver, whose old width and value must not
  // matter.
  Bv &(Bv::*ibv_explicit)(const Bv &);
  // Takes the receiver as operand and replaces it with the result.
  Bv &(Bv::*ibv_self)();
  Expect (*ref)(uint64_t a, unsigned w);
};

// Like UnaryOp, with the first operand as receiver of bv and ibv_self, and the second as their
// argument.
struct BinaryOp {
  const char *name;
  Bv (Bv::*bv)(const Bv &) const;
  Bv &(Bv::*ibv_explicit)(const Bv &, const Bv &);
  Bv &(Bv::*ibv_self)(const Bv &);
  Expect (*ref)(uint64_t a, uint64_t b, unsigned w);
};

// Operations whose second argument is a plain integer: a shift or rotation amount, a number of
// added bits, or a repeat count. Each row brings its own list of indices, since a useful range
// differs between them.
struct IndexedOp {
  const char *name;
  Bv (Bv::*bv)(uint64_t) const;
  Bv &(Bv::*ibv_explicit)(const Bv &, uint64_t);
  Bv &(Bv::*ibv_self)(uint64_t);
  Expect (*ref)(uint64_t a, uint64_t n, unsigned w);
  // The indices to try for width w.
  std::vector<uint64_t> (*indices)(unsigned w);
};

const std::vector<UnaryOp> &unary_ops() {
  static const std::vector<UnaryOp> ops = {
      {"not", &Bv::bvnot, &Bv::ibvnot, &Bv::ibvnot,
       [](uint64_t a, unsigned w) {
         return Expect{~a & ones(w), w};
       }},
      {"neg", &Bv::bvneg, &Bv::ibvneg, &Bv::ibvneg,
       [](uint64_t a, unsigned w) {
         // The cast comes before the minus so that the negation is signed. At w = 4, 5 gives -5,
         // which wraps to 11, and 0 stays 0.
         return Expect{wrap(-static_cast<int64_t>(a), w), w};
       }},
      {"inc", &Bv::bvinc, &Bv::ibvinc, &Bv::ibvinc,
       [](uint64_t a, unsigned w) {
         return Expect{wrap(a + 1, w), w};
       }},
      {"dec", &Bv::bvdec, &Bv::ibvdec, &Bv::ibvdec,
       [](uint64_t a, unsigned w) {
         return Expect{wrap(static_cast<int64_t>(a) - 1, w), w};
       }},
      {"redand", &Bv::bvredand, &Bv::ibvredand, &Bv::ibvredand,
       [](uint64_t a, unsigned w) { return flag(a == ones(w)); }},
      {"redor", &Bv::bvredor, &Bv::ibvredor, &Bv::ibvredor,
       [](uint64_t a, unsigned) { return flag(a != 0); }},
      {"redxor", &Bv::bvredxor, &Bv::ibvredxor, &Bv::ibvredxor,
       [](uint64_t a, unsigned w) {
         // Parity: p ends as 1 when an odd number of the w bits is set.
         uint64_t p = 0;
         for (unsigned i = 0; i < w; ++i)
           p ^= bit_of(a, i);
         return flag(p);
       }},
      {"nego", &Bv::bvnego, &Bv::ibvnego, &Bv::ibvnego,
       [](uint64_t a, unsigned w) {
         // Negation overflows for the minimum alone, since the signed range has no matching
         // positive value. At w = 1 that is the value 1.
         return flag(as_signed(a, w) == min_signed(w));
       }},
  };
  return ops;
}

const std::vector<BinaryOp> &binary_ops() {
  using S = int64_t;
  static const std::vector<BinaryOp> ops = {
      {"add", &Bv::bvadd, &Bv::ibvadd, &Bv::ibvadd,
       [](uint64_t a, uint64_t b, unsigned w) {
         return Expect{(a + b) & ones(w), w};
       }},
      {"sub", &Bv::bvsub, &Bv::ibvsub, &Bv::ibvsub,
       [](uint64_t a, uint64_t b, unsigned w) {
         return Expect{wrap(S(a) - S(b), w), w};
       }},
      {"mul", &Bv::bvmul, &Bv::ibvmul, &Bv::ibvmul,
       [](uint64_t a, uint64_t b, unsigned w) {
         // ones(w) + 1 is 2^w. Operands are at most 255 here, so the 64-bit product is exact
         // before it is reduced.
         return Expect{(a * b) % (ones(w) + 1), w};
       }},
      {"and", &Bv::bvand, &Bv::ibvand, &Bv::ibvand,
       [](uint64_t a, uint64_t b, unsigned w) {
         return Expect{a & b, w};
       }},
      {"or", &Bv::bvor, &Bv::ibvor, &Bv::ibvor,
       [](uint64_t a, uint64_t b, unsigned w) {
         return Expect{a | b, w};
       }},
      {"xor", &Bv::bvxor, &Bv::ibvxor, &Bv::ibvxor,
       [](uint64_t a, uint64_t b, unsigned w) {
         return Expect{a ^ b, w};
       }},
      {"nand", &Bv::bvnand, &Bv::ibvnand, &Bv::ibvnand,
       [](uint64_t a, uint64_t b, unsigned w) {
         // Subtracting from all ones complements within w bits without setting higher bits: at w =
         // 3, a & b = 5 gives 2.
         return Expect{ones(w) - (a & b), w};
       }},
      {"nor", &Bv::bvnor, &Bv::ibvnor, &Bv::ibvnor,
       [](uint64_t a, uint64_t b, unsigned w) {
         return Expect{ones(w) - (a | b), w};
       }},
      {"xnor", &Bv::bvxnor, &Bv::ibvxnor, &Bv::ibvxnor,
       [](uint64_t a, uint64_t b, unsigned w) {
         return Expect{ones(w) - (a ^ b), w};
       }},
      {"implies", &Bv::bvimplies, &Bv::ibvimplies, &Bv::ibvimplies,
       [](uint64_t a, uint64_t b, unsigned w) {
         // Only 1-bit operands are read as truth values.
         bool a_false = w == 1 && a == 0;
         bool b_true = w == 1 && b == 1;
         // At widths above 1 both flags are false, so the expected result is 0 for every pair of
         // operands.
         return flag(a_false || b_true);
       }},
      {"eq", &Bv::bveq, &Bv::ibveq, &Bv::ibveq,
       [](uint64_t a, uint64_t b, unsigned) { return flag(a == b); }},
      {"ne", &Bv::bvne, &Bv::ibvne, &Bv::ibvne,
       [](uint64_t a, uint64_t b, unsigned) { return flag(a != b); }},
      {"ult", &Bv::bvult, &Bv::ibvult, &Bv::ibvult,
       [](uint64_t a, uint64_t b, unsigned) { return flag(a < b); }},
      {"ule", &Bv::bvule, &Bv::ibvule, &Bv::ibvule,
       [](uint64_t a, uint64_t b, unsigned) { return flag(a <= b); }},
      {"ugt", &Bv::bvugt, &Bv::ibvugt, &Bv::ibvugt,
       [](uint64_t a, uint64_t b, unsigned) { return flag(a > b); }},
      {"uge", &Bv::bvuge, &Bv::ibvuge, &Bv::ibvuge,
       [](uint64_t a, uint64_t b, unsigned) { return flag(a >= b); }},
      {"slt", &Bv::bvslt, &Bv::ibvslt, &Bv::ibvslt,
       [](uint64_t a, uint64_t b, unsigned w) {
         return flag(as_signed(a, w) < as_signed(b, w));
       }},
      {"sle", &Bv::bvsle, &Bv::ibvsle, &Bv::ibvsle,
       [](uint64_t a, uint64_t b, unsigned w) {
         return flag(as_signed(a, w) <= as_signed(b, w));
       }},
      {"sgt", &Bv::bvsgt, &Bv::ibvsgt, &Bv::ibvsgt,
       [](uint64_t a, uint64_t b, unsigned w) {
         return flag(as_signed(a, w) > as_signed(b, w));
       }},
      {"sge", &Bv::bvsge, &Bv::ibvsge, &Bv::ibvsge,
       [](uint64_t a, uint64_t b, unsigned w) {
         return flag(as_signed(a, w) >= as_signed(b, w));
       }},
      {"udiv", &Bv::bvudiv, &Bv::ibvudiv, &Bv::ibvudiv,
       [](uint64_t a, uint64_t b, unsigned w) {
         return Expect{b == 0 ? ones(w) : a / b, w};
       }},
      {"urem", &Bv::bvurem, &Bv::ibvurem, &Bv::ibvurem,
       [](uint64_t a, uint64_t b, unsigned w) {
         return Expect{b == 0 ? a : a % b, w};
       }},
      {"sdiv", &Bv::bvsdiv, &Bv::ibvsdiv, &Bv::ibvsdiv, ref_sdiv},
      {"srem", &Bv::bvsrem, &Bv::ibvsrem, &Bv::ibvsrem, ref_srem},
      {"smod", &Bv::bvsmod, &Bv::ibvsmod, &Bv::ibvsmod, ref_smod},
      {"uaddo", &Bv::bvuaddo, &Bv::ibvuaddo, &Bv::ibvuaddo,
       [](uint64_t a, uint64_t b, unsigned w) {
         // The 64-bit sum is exact, so it can be compared with the largest w-bit value: at w = 4,
         // 9 + 8 = 17 exceeds 15.
         return flag(a + b > ones(w));
       }},
      {"usubo", &Bv::bvusubo, &Bv::ibvusubo, &Bv::ibvusubo,
       [](uint64_t a, uint64_t b, unsigned) { return flag(a < b); }},
      {"umulo", &Bv::bvumulo, &Bv::ibvumulo, &Bv::ibvumulo,
       [](uint64_t a, uint64_t b, unsigned w) {
         return flag(a * b > ones(w));
       }},
      {"saddo", &Bv::bvsaddo, &Bv::ibvsaddo, &Bv::ibvsaddo,
       [](uint64_t a, uint64_t b, unsigned w) {
         S s = as_signed(a, w) + as_signed(b, w);
         return flag(s < min_signed(w) || s > max_signed(w));
       }},
      {"ssubo", &Bv::bvssubo, &Bv::ibvssubo, &Bv::ibvssubo,
       [](uint64_t a, uint64_t b, unsigned w) {
         S s = as_signed(a, w) - as_signed(b, w);
         return flag(s < min_signed(w) || s > max_signed(w));
       }},
      {"smulo", &Bv::bvsmulo, &Bv::ibvsmulo, &Bv::ibvsmulo,
       [](uint64_t a, uint64_t b, unsigned w) {
         // At w = 1 the pattern 1 means -1, so 1 times 1 is a signed product of 1, above the
         // maximum of 0, and counts as overflow.
         S p = as_signed(a, w) * as_signed(b, w);
         return flag(p < min_signed(w) || p > max_signed(w));
       }},
      {"sdivo", &Bv::bvsdivo, &Bv::ibvsdivo, &Bv::ibvsdivo,
       [](uint64_t a, uint64_t b, unsigned w) {
         return flag(as_signed(a, w) == min_signed(w) && as_signed(b, w) == -1);
       }},
      {"concat", &Bv::bvconcat, &Bv::ibvconcat, &Bv::ibvconcat,
       [](uint64_t a, uint64_t b, unsigned w) {
         // The first operand forms the high half: at w = 4, 3 and 5 give 3 * 16 + 5 = 53 in 8
         // bits.
         return Expect{a * (uint64_t{1} << w) + b, 2 * w};
       }},
      {"shl", &Bv::bvshl, &Bv::ibvshl, &Bv::ibvshl, ref_shl},
      {"shr", &Bv::bvshr, &Bv::ibvshr, &Bv::ibvshr, ref_shr},
      {"ashr", &Bv::bvashr, &Bv::ibvashr, &Bv::ibvashr, ref_ashr},
      {"rol", &Bv::bvrol, &Bv::ibvrol, &Bv::ibvrol, ref_rotl},
      {"ror", &Bv::bvror, &Bv::ibvror, &Bv::ibvror, ref_rotr},
  };
  return ops;
}

std::vector<uint64_t> shift_amounts(unsigned w) {
  std::vector<uint64_t> res;
  // Running to 2w + 1 passes the width twice, so rotations by more than two full turns are covered
  // as well as shifts just below, at and above the width.
  for (uint64_t n = 0; n <= 2 * w + 1; ++n)
    res.push_back(n);
  // Amounts around the 64-bit word size and near the top of uint64_t. The reference functions cap
  // them or reduce them modulo w.
  for (uint64_t n : {uint64_t{63}, uint64_t{64}, uint64_t{65}, uint64_t{127},
                     uint64_t{1} << 63, ~uint64_t{0}}) {
    res.push_back(n);
  }
  return res;
}

std::vector<uint64_t> ext_amounts(unsigned) {
  // Chosen to bring some results to and across 64 bits: at w = 5, adding 59 gives exactly 64 bits
  // and adding 60 gives 65. The 0 checks that the operand passes through unchanged.
  return {0, 1, 2, 7, 56, 58, 59, 60, 64, 100};
}

std::vector<uint64_t> repeat_counts(unsigned) {
  // Starts at 1, as a count of 0 would ask for a result of width 0. At w = 8, 17 copies make 136
  // bits.
  return {1, 2, 3, 5, 10, 17};
}

Expect ref_zext(uint64_t a, uint64_t n, unsigned w) {
  return {a, w + n};
}
Expect ref_sext(uint64_t a, uint64_t n, unsigned w) {
  // Only the low 64 bits are compared for results above 64 bits.
  uint64_t top = 0;
  if (bit_of(a, w - 1)) {
    // The first branch avoids a shift by 64 or more. In the second, w = 4, a = 13, n = 2 gives 63;
    // clearing the low 4 bits leaves 48, and 13 | 48 = 61 is -3 in 6 bits.
    top = w + n >= 64 ? ~uint64_t{0} << w : ((uint64_t{1} << (w + n)) - 1);
    top &= ~ones(w);
  }
  return {a | top, w + n};
}
Expect ref_repeat(uint64_t a, uint64_t n, unsigned w) {
  uint64_t r = 0;
  // Stops at bit 64, which keeps the shift defined; a copy that straddles the boundary loses its
  // upper bits. For w = 2, a = 2, n = 3 the copies 2, 8 and 32 combine to 42.
  for (uint64_t i = 0; i < n && i * w < 64; ++i)
    r |= a << (i * w);
  return {r, w * n};
}

// Shifts reuse the method names of the binary table, and the uint64_t parameter in the field types
// selects the integer overloads. Rotations have separate names, bvroli and bvrori.
const std::vector<IndexedOp> &indexed_ops() {
  static const std::vector<IndexedOp> ops = {
      {"shli", &Bv::bvshl, &Bv::ibvshl, &Bv::ibvshl, ref_shl, shift_amounts},
      {"shri", &Bv::bvshr, &Bv::ibvshr, &Bv::ibvshr, ref_shr, shift_amounts},
      {"ashri", &Bv::bvashr, &Bv::ibvashr, &Bv::ibvashr, ref_ashr,
       shift_amounts},
      {"roli", &Bv::bvroli, &Bv::ibvroli, &Bv::ibvroli, ref_rotl,
       shift_amounts},
      {"rori", &Bv::bvrori, &Bv::ibvrori, &Bv::ibvrori, ref_rotr,
       shift_amounts},
      {"zext", &Bv::bvzext, &Bv::ibvzext, &Bv::ibvzext, ref_zext, ext_amounts},
      {"sext", &Bv::bvsext, &Bv::ibvsext, &Bv::ibvsext, ref_sext, ext_amounts},
      {"repeat", &Bv::bvrepeat, &Bv::ibvrepeat, &Bv::ibvrepeat, ref_repeat,
       repeat_counts},
  };
  return ops;
}

/* --- Drivers -------------------------------------------------------------- */

// Checks one binary operation on one pair in all forms; returns false after
// the first mismatch so that a broken operation reports once.
bool check_binary(const BinaryOp &op, unsigned w, uint64_t a, uint64_t b) {
  Expect exp = op.ref(a, b, w);
  BitVector va = BitVector::from_ui(w, a), vb = BitVector::from_ui(w, b);
  std::string ctx = std::string(op.name) + " w=" + std::to_string(w) +
                    " a=" + std::to_string(a) + " b=" + std::to_string(b);

  // The plain form runs first and ends the check if it is wrong, so the in-place forms are not
  // reported on top of it.
  BitVector r0 = (va.*op.bv)(vb);
  EXPECT_TRUE(matches(r0, exp)) << ctx << " (bv form)";
  if (!matches(r0, exp))
    return false;
  EXPECT_EQ(va.to_uint64(), a) << ctx << " (bv form changed its receiver)";

  // The loop variable is a copy, so each call starts from an untouched receiver. Leftover width or
  // bits from the old value would show up as a mismatch.
  for (BitVector r : foreign_receivers()) {
    (r.*op.ibv_explicit)(va, vb);
    EXPECT_TRUE(matches(r, exp))
        << ctx << " (ibv, receiver of width " << r.size() << ")";
  }
  // Aliasing: an implementation that writes its result before it has finished reading an operand
  // fails here. Matching the returned reference also checks what the call returns.
  BitVector ra(va), rb(vb);
  EXPECT_TRUE(matches((ra.*op.ibv_explicit)(ra, vb), exp))
      << ctx << " (ibv, receiver is a)";
  EXPECT_TRUE(matches((rb.*op.ibv_explicit)(va, rb), exp))
      << ctx << " (ibv, receiver is b)";
  // The receiver can stand for both operands only when they are equal, as exp was computed for
  // this a and b.
  if (a == b) {
    BitVector rs(va);
    EXPECT_TRUE(matches((rs.*op.ibv_explicit)(rs, rs), exp))
        << ctx << " (ibv, receiver is both)";
  }
  BitVector ri(va);
  EXPECT_TRUE(matches((ri.*op.ibv_self)(vb), exp)) << ctx << " (ibv self)";
  // HasFailure() covers the whole running test, so a mismatch in any form makes the caller stop.
  return !::testing::Test::HasFailure();
}

bool check_unary(const UnaryOp &op, unsigned w, uint64_t a) {
  Expect exp = op.ref(a, w);
  BitVector va = BitVector::from_ui(w, a);
  std::string ctx = std::string(op.name) + " w=" + std::to_string(w) +
                    " a=" + std::to_string(a);
  EXPECT_TRUE(matches((va.*op.bv)(), exp)) << ctx << " (bv form)";
  for (BitVector r : foreign_receivers()) {
    (r.*op.ibv_explicit)(va);
    EXPECT_TRUE(matches(r, exp))
        << ctx << " (ibv, receiver of width " << r.size() << ")";
  }
  BitVector ra(va);
  EXPECT_TRUE(matches((ra.*op.ibv_explicit)(ra), exp))
      << ctx << " (ibv, receiver is a)";
  BitVector ri(va);
  EXPECT_TRUE(matches((ri.*op.ibv_self)(), exp)) << ctx << " (ibv self)";
  return !::testing::Test::HasFailure();
}

bool check_indexed(const IndexedOp &op, unsigned w, uint64_t a, uint64_t n) {
  Expect exp = op.ref(a, n, w);
  BitVector va = BitVector::from_ui(w, a);
  std::string ctx = std::string(op.name) + " w=" + std::to_string(w) +
                    " a=" + std::to_string(a) + " n=" + std::to_string(n);
  EXPECT_TRUE(matches((va.*op.bv)(n), exp)) << ctx << " (bv form)";
  for (BitVector r : foreign_receivers()) {
    (r.*op.ibv_explicit)(va, n);
    EXPECT_TRUE(matches(r, exp))
        << ctx << " (ibv, receiver of width " << r.size() << ")";
  }
  BitVector ra(va);
  EXPECT_TRUE(matches((ra.*op.ibv_explicit)(ra, n), exp))
      << ctx << " (ibv, receiver is a)";
  BitVector ri(va);
  EXPECT_TRUE(matches((ri.*op.ibv_self)(n), exp)) << ctx << " (ibv self)";
  return !::testing::Test::HasFailure();
}

bool check_extract(unsigned w, uint64_t a) {
  BitVector va = BitVector::from_ui(w, a);
  for (unsigned hi = 0; hi < w; ++hi) {
    for (unsigned lo = 0; lo <= hi; ++lo) {
      // Both ends are inclusive: for a = 13 (1101), bits 2:1 give (13 >> 1) & 3 = 2 with width 2.
      // Full width (w - 1 : 0) and single bits are among the cases.
      Expect exp{(a >> lo) & ones(hi - lo + 1), hi - lo + 1u};
      std::string ctx = "extract w=" + std::to_string(w) +
                        " a=" + std::to_string(a) + " " + std::to_string(hi) +
                        ":" + std::to_string(lo);
      EXPECT_TRUE(matches(va.bvextract(hi, lo), exp)) << ctx;
      for (BitVector r : foreign_receivers()) {
        EXPECT_TRUE(matches(r.ibvextract(va, hi, lo), exp)) << ctx;
      }
      BitVector ra(va);
      EXPECT_TRUE(matches(ra.ibvextract(ra, hi, lo), exp)) << ctx;
      BitVector ri(va);
      EXPECT_TRUE(matches(ri.ibvextract(hi, lo), exp)) << ctx;
      if (::testing::Test::HasFailure())
        return false;
    }
  }
  return true;
}

bool check_other(unsigned w, uint64_t a) {
  BitVector va = BitVector::from_ui(w, a);
  std::string ctx = "w=" + std::to_string(w) + " a=" + std::to_string(a);
  // Inverse of odd values.
  if (a & 1) {
    // Only odd values have an inverse modulo 2^w, so even ones are kept away from bvmodinv().
    BitVector inv = va.bvmodinv();
    EXPECT_EQ(inv.size(), w) << ctx;
    // Checks the defining property instead of a table: at w = 4 the inverse of 3 is 11, as 33 & 15
    // = 1. The in-place forms are then compared with this verified result.
    EXPECT_EQ((a * inv.to_uint64()) & ones(w), 1u) << "modinv " << ctx;
    BitVector ri(va);
    EXPECT_EQ(ri.ibvmodinv(), inv) << "modinv " << ctx;
    BitVector re(w);
    EXPECT_EQ(re.ibvmodinv(va), inv) << "modinv " << ctx;
  }
  // Powers.
  for (unsigned long e : {0ul, 1ul, 2ul, 3ul, 7ul, 8ul, 13ul, 64ul, 65ul}) {
    uint64_t p = 1;
    // Masking in each step keeps the product small. With e = 0 the loop does not run, so the
    // expected power is 1 even for a = 0.
    for (unsigned long i = 0; i < e; ++i)
      p = (p * a) & ones(w);
    mpz_class ez(e);
    Expect exp{p, w};
    EXPECT_TRUE(matches(va.bvpow(ez.get_mpz_t()), exp))
        << "pow " << ctx << " e=" << e;
    BitVector ri(va);
    EXPECT_TRUE(matches(ri.ibvpow(ez.get_mpz_t()), exp))
        << "pow " << ctx << " e=" << e;
  }
  // If-then-else on every condition of width 1 and this value as condition.
  BitVector t = BitVector::from_ui(w, a),
            e = BitVector::from_ui(w, ~a & ones(w));
  for (const BitVector &c : {BitVector::mk_true(), BitVector::mk_false(), va}) {
    // A condition wider than one bit selects the else value, even when it equals 1. t and e are
    // complements and differ in every bit, so taking the wrong branch cannot go unnoticed.
    bool take_then = c.size() == 1 && c.to_uint64() == 1;
    const BitVector &exp = take_then ? t : e;
    EXPECT_EQ(BitVector::bvite(c, t, e), exp) << "ite " << ctx;
    BitVector r(77);
    EXPECT_EQ(r.ibvite(c, t, e), exp) << "ite " << ctx;
    BitVector rt(t), re(e);
    EXPECT_EQ(rt.ibvite(c, rt, e), exp) << "ite, receiver is then " << ctx;
    EXPECT_EQ(re.ibvite(c, t, re), exp) << "ite, receiver is else " << ctx;
  }
  return !::testing::Test::HasFailure();
}

class BitVectorExhaustive : public ::testing::TestWithParam<unsigned> {};

TEST_P(BitVectorExhaustive, BinaryOperations) {
  unsigned w = GetParam();
  for (const BinaryOp &op : binary_ops()) {
    for (uint64_t a = 0; a <= ones(w); ++a) {
      for (uint64_t b = 0; b <= ones(w); ++b) {
        // Ends the test for this width at the first bad pair, leaving the remaining pairs and
        // operations unchecked.
        if (!check_binary(op, w, a, b))
          return;
      }
    }
  }
}

TEST_P(BitVectorExhaustive, UnaryAndIndexedOperations) {
  unsigned w = GetParam();
  for (uint64_t a = 0; a <= ones(w); ++a) {
    for (const UnaryOp &op : unary_ops()) {
      if (!check_unary(op, w, a))
        return;
    }
    for (const IndexedOp &op : indexed_ops()) {
      for (uint64_t n : op.indices(w)) {
        if (!check_indexed(op, w, a, n))
          return;
      }
    }
    if (!check_extract(w, a) || !check_other(w, a))
      return;
  }
}

// The overflow predicates agree with their 1-bit operations.
TEST_P(BitVectorExhaustive, OverflowPredicates) {
  unsigned w = GetParam();
  for (uint64_t a = 0; a <= ones(w); ++a) {
    BitVector va = BitVector::from_ui(w, a);
    // The 1-bit operations are compared with the reference arithmetic in the other tests, so
    // agreement here ties the predicates to it too.
    EXPECT_EQ(va.is_neg_overflow(), va.bvnego().is_true());
    for (uint64_t b = 0; b <= ones(w); ++b) {
      BitVector vb = BitVector::from_ui(w, b);
      ASSERT_EQ(va.is_uadd_overflow(vb), va.bvuaddo(vb).is_true());
      ASSERT_EQ(va.is_usub_overflow(vb), va.bvusubo(vb).is_true());
      ASSERT_EQ(va.is_umul_overflow(vb), va.bvumulo(vb).is_true());
      ASSERT_EQ(va.is_sadd_overflow(vb), va.bvsaddo(vb).is_true());
      ASSERT_EQ(va.is_ssub_overflow(vb), va.bvssubo(vb).is_true());
      ASSERT_EQ(va.is_smul_overflow(vb), va.bvsmulo(vb).is_true());
      ASSERT_EQ(va.is_sdiv_overflow(vb), va.bvsdivo(vb).is_true());
    }
  }
}

// Quotient and remainder at once, with results aliasing the operands.
TEST_P(BitVectorExhaustive, UdivUrem) {
  unsigned w = GetParam();
  for (uint64_t a = 0; a <= ones(w); ++a) {
    for (uint64_t b = 0; b <= ones(w); ++b) {
      BitVector va = BitVector::from_ui(w, a), vb = BitVector::from_ui(w, b);
      uint64_t q = b == 0 ? ones(w) : a / b, r = b == 0 ? a : a % b;
      // The result objects start with unrelated widths, so the call has to set width as well as
      // value.
      BitVector bq(3), br = BitVector::mk_ones(99);
      va.bvudivurem(vb, &bq, &br);
      ASSERT_TRUE(matches(bq, {q, w}) && matches(br, {r, w}));
      BitVector a1(va), b1(vb);
      a1.bvudivurem(b1, &a1, &b1);
      ASSERT_TRUE(matches(a1, {q, w}) && matches(b1, {r, w}));
      BitVector a2(va), b2(vb);
      // The results go to the operands crosswise, quotient into the divisor and remainder into the
      // dividend. Together with the call above, this catches an operand overwritten before both
      // results are known.
      a2.bvudivurem(b2, &b2, &a2);
      ASSERT_TRUE(matches(b2, {q, w}) && matches(a2, {r, w}));
    }
  }
}

// The number of pairs is 4^w, which is 4096 per binary operation at width 6; wider values are
// sampled below.
INSTANTIATE_TEST_SUITE_P(SmallWidths,
                         BitVectorExhaustive,
                         ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

// Widths 7 and 8: every operation on a fixed random sample of pairs plus the
// pairs of edge values.
class BitVectorSampled : public ::testing::TestWithParam<unsigned> {};

TEST_P(BitVectorSampled, AllOperations) {
  unsigned w = GetParam();
  // The seed depends on the width alone, so a failing pair comes back on the next run.
  std::mt19937 gen(4711 + w);
  // Values around zero, the unsigned maximum and the signed boundary; at w = 8 these are 0, 1, 2,
  // 255, 254, 128, 127 and 129. All 64 pairs of them are used.
  std::vector<uint64_t> edges = {0,
                                 1,
                                 2,
                                 ones(w),
                                 ones(w) - 1,
                                 uint64_t{1} << (w - 1),
                                 (uint64_t{1} << (w - 1)) - 1,
                                 (uint64_t{1} << (w - 1)) + 1};
  std::vector<std::pair<uint64_t, uint64_t>> pairs;
  for (uint64_t a : edges) {
    for (uint64_t b : edges)
      pairs.emplace_back(a, b);
  }
  for (int i = 0; i < 600; ++i) {
    pairs.emplace_back(gen() & ones(w), gen() & ones(w));
  }
  for (const BinaryOp &op : binary_ops()) {
    for (auto [a, b] : pairs) {
      if (!check_binary(op, w, a, b))
        return;
    }
  }
  // Starts at 0 and advances by 1 to 7, so a part of the values gets the costlier unary, indexed,
  // extract and power checks.
  for (uint64_t a = 0; a <= ones(w); a += 1 + gen() % 7) {
    for (const UnaryOp &op : unary_ops()) {
      if (!check_unary(op, w, a))
        return;
    }
    for (const IndexedOp &op : indexed_ops()) {
      for (uint64_t n : op.indices(w)) {
        if (!check_indexed(op, w, a, n))
          return;
      }
    }
    if (!check_extract(w, a) || !check_other(w, a))
      return;
  }
}

INSTANTIATE_TEST_SUITE_P(Widths7And8,
                         BitVectorSampled,
                         ::testing::Values(7u, 8u));

}  // namespace
}  // namespace vexa
