/*
 * Checks inversion of bvult and bvslt when one operand is a sign extension or a concatenation and
 * the optimization for such operands is on. The exhaustive tests enumerate candidate values for
 * each combination of domain, position, other operand and target to learn whether a solution
 * exists. They compare that with is_invertible and ask inverse_value only when there is one. The
 * last test fixes a single concatenation and checks which slice the inverse value changes.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "ls/bit_vector_concat.h"
#include "ls/bit_vector_domain_generator.h"
#include "ls/bit_vector_sign_extend.h"
#include "ls/bit_vector_slt.h"
#include "ls/bit_vector_ult.h"
#include "operator_node_test_util.h"

namespace vexa::ls::test {

namespace {

BitVector lt(bool is_signed, const BitVector &a, const BitVector &b) {
  return is_signed ? a.bvslt(b) : a.bvult(b);
}

std::unique_ptr<BitVectorNode> mk_lt(
    bool is_signed, RNG *rng, BitVectorNode *a, BitVectorNode *b, bool opt) {
  if (is_signed) {
    return std::make_unique<BitVectorSlt>(rng, 1, a, b, opt);
  }
  return std::make_unique<BitVectorUlt>(rng, 1, a, b, opt);
}

// A sign extension by n bits has its top n + 1 bits equal: the n copies and the sign bit itself.
// For w = 4 and n = 2 bits 1 to 3 are compared, so 1110 passes and 1010 fails. n must be less than
// w, because w - n - 1 is unsigned.
bool is_sext_value(const BitVector &v, uint64_t n) {
  uint64_t w = v.size();
  for (uint64_t i = w - n - 1; i < w; ++i) {
    if (v.bit(i) != v.msb()) {
      return false;
    }
  }
  return true;
}

}  // namespace

// An operand that is a sign extension by n bits, with every domain of the
// extension node at widths 2 to 5: with the optimization, inverse values
// are sign extensions matching the domain, found whenever one exists.
TEST(InequalityOverSignExtension, ExhaustiveTables) {
  RNG rng(21);
  for (bool is_signed : {false, true}) {
    for (uint64_t w = 2; w <= 5; ++w) {
      for (uint64_t n = 1; n < w; ++n) {
        for (const std::string &ds : all_domains(w)) {
          BitVectorDomain d(ds);
          BitVectorNode y(&rng, w - n);
          BitVectorSignExtend x(&rng, d, &y, n);
          for (uint64_t pos_x = 0; pos_x < 2; ++pos_x) {
            for (uint64_t sv = 0; sv < (uint64_t{1} << w); ++sv) {
              BitVector s = BitVector::from_ui(w, sv);
              // The domain of the other operand is open; its assignment s is what the target is
              // solved against.
              BitVectorNode other(&rng, s, BitVectorDomain(w));
              auto node = pos_x == 0 ? mk_lt(is_signed, &rng, &x, &other, true)
                                     : mk_lt(is_signed, &rng, &other, &x, true);
              for (bool tb : {false, true}) {
                BitVector t = tb ? BitVector::mk_true() : BitVector::mk_false();
                bool exists = false;
                // Only extended child values are candidates. For w = 3 and n = 1 these are 000,
                // 001, 110 and 111, so with an open domain x <u 001 is solved by 000 alone.
                for (uint64_t yv = 0; yv < (uint64_t{1} << (w - n)); ++yv) {
                  BitVector v = BitVector::from_ui(w - n, yv).bvsext(n);
                  BitVector r =
                      pos_x == 0 ? lt(is_signed, v, s) : lt(is_signed, s, v);
                  exists = exists || (d.match_fixed_bits(v) && r == t);
                }
                std::stringstream where;
                where << (is_signed ? "bvslt" : "bvult") << " pos_x " << pos_x
                      << " sext by " << n << " " << ds << " s " << s << " t "
                      << t;
                ASSERT_EQ(node->is_invertible(t, pos_x, true), exists)
                    << where.str();
                ASSERT_EQ(node->is_invertible(t, pos_x, false), exists)
                    << where.str();
                if (exists) {
                  const BitVector &v = node->inverse_value(t, pos_x);
                  BitVector r =
                      pos_x == 0 ? lt(is_signed, v, s) : lt(is_signed, s, v);
                  // The third condition is separate from the first two: for n = 1, 010 can match
                  // an open domain and reach the target, yet no child value extends to it.
                  ASSERT_TRUE(d.match_fixed_bits(v) && r == t &&
                              is_sext_value(v, n))
                      << where.str() << ": " << v;
                }
              }
            }
          }
        }
      }
    }
  }
}

// An operand that is a concatenation, with every domain of the
// concatenation node at widths 2 to 5 and current values that match it:
// with the optimization, inverse values match the domain and are found
// whenever one exists.
TEST(UltOverConcatenation, ExhaustiveTables) {
  RNG rng(22);
  for (uint64_t w = 2; w <= 5; ++w) {
    for (uint64_t wl = 1; wl < w; ++wl) {
      for (const std::string &ds : all_domains(w)) {
        BitVectorDomain d(ds);
        BitVectorNode xh(&rng, w - wl);
        BitVectorNode xl(&rng, wl);
        BitVectorConcat x(&rng, d, &xh, &xl);
        for (uint64_t pos_x = 0; pos_x < 2; ++pos_x) {
          for (uint64_t sv = 0; sv < (uint64_t{1} << w); ++sv) {
            // The current value is drawn from the domain, so both slices start out agreeing with
            // the fixed bits of x.
            BitVector cur = BitVectorDomainGenerator(d, &rng).random();
            xh.set_assignment(cur.bvextract(w - 1, wl));
            xl.set_assignment(cur.bvextract(wl - 1, 0));
            // The new values were given to the two slices only; evaluate joins them into the
            // assignment of x, which would otherwise be out of step with its children.
            x.evaluate();
            BitVector s = BitVector::from_ui(w, sv);
            BitVectorNode other(&rng, s, BitVectorDomain(w));
            auto node = pos_x == 0 ? mk_lt(false, &rng, &x, &other, true)
                                   : mk_lt(false, &rng, &other, &x, true);
            for (bool tb : {false, true}) {
              BitVector t = tb ? BitVector::mk_true() : BitVector::mk_false();
              bool exists = false;
              // A concatenation can take any w-bit value, so all 2^w values are candidates and
              // only the domain filters them.
              for (uint64_t xv = 0; xv < (uint64_t{1} << w); ++xv) {
                BitVector v = BitVector::from_ui(w, xv);
                BitVector r = pos_x == 0 ? v.bvult(s) : s.bvult(v);
                exists = exists || (d.match_fixed_bits(v) && r == t);
              }
              std::stringstream where;
              where << "bvult pos_x " << pos_x << " concat " << ds << " ("
                    << cur << ") s " << s << " t " << t;
              ASSERT_EQ(node->is_invertible(t, pos_x, false), exists)
                  << where.str();
              if (exists) {
                const BitVector &v = node->inverse_value(t, pos_x);
                BitVector r = pos_x == 0 ? v.bvult(s) : s.bvult(v);
                ASSERT_TRUE(d.match_fixed_bits(v) && r == t)
                    << where.str() << ": " << v;
              }
            }
          }
        }
      }
    }
  }
}

// s < x with x = xh ++ xl and xh < sh: the inverse value changes only the
// high slice, to a value above sh.
TEST(UltOverConcatenation, KeepsTheLowSlice) {
  RNG rng(23);
  BitVectorNode xh(&rng, BitVector::from_ui(4, 3), BitVectorDomain(4));
  BitVectorNode xl(&rng, BitVector::from_ui(4, 9), BitVectorDomain(4));
  BitVectorConcat x(&rng, 8, &xh, &xl);
  x.evaluate();
  BitVectorNode s(&rng, BitVector::from_ui(8, 0x5a), BitVectorDomain(8));
  // x is operand 1 and stands at 0x39, below s = 0x5a, so it has to grow for the target to hold.
  BitVectorUlt node(&rng, 1, &s, &x, true);
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(node.is_invertible(BitVector::mk_true(), 1, false));
    const BitVector &v = node.inverse_value(BitVector::mk_true(), 1);
    EXPECT_EQ(v.bvextract(3, 0).to_uint64(), 9u);
    // With low slice 9 a high slice of 5 gives 0x59, still below 0x5a, so 6 is the smallest that
    // works.
    EXPECT_GT(v.bvextract(7, 4).to_uint64(), 5u);
  }
}

}  // namespace vexa::ls::test
