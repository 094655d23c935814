// Operators over an operand that is a sign-extension node: the values they
// hand down are sign extensions, so that a path does not end in a conflict
// at the extension node when some value would have passed it.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ls/bit_vector_add.h"
#include "ls/bit_vector_eq.h"
#include "ls/bit_vector_mul.h"
#include "ls/bit_vector_sign_extend.h"
#include "ls/bit_vector_xor.h"
#include "ls/local_search_bv.h"
#include "operator_node_test_util.h"

namespace vexa::ls::test {

namespace {

BitVector apply(NodeKind k, const BitVector &a, const BitVector &b) {
  switch (k) {
    case NodeKind::EQ:
      return a.bveq(b);
    case NodeKind::BV_ADD:
      return a.bvadd(b);
    default:
      return a.bvxor(b);
  }
}

std::unique_ptr<BitVectorNode> mk(NodeKind k,
                                  RNG *rng,
                                  BitVectorNode *a,
                                  BitVectorNode *b) {
  switch (k) {
    case NodeKind::EQ:
      return std::make_unique<BitVectorEq>(rng, 1, a, b);
    case NodeKind::BV_ADD:
      return std::make_unique<BitVectorAdd>(rng, a->size(), a, b);
    default:
      return std::make_unique<BitVectorXor>(rng, a->size(), a, b);
  }
}

/** Whether v is the sign extension by n of a value matching d. */
bool is_sext_of(const BitVector &v, uint64_t n, const BitVectorDomain &d) {
  uint64_t w = v.size();
  for (uint64_t i = w - n - 1; i < w; ++i) {
    if (v.bit(i) != v.msb()) {
      return false;
    }
  }
  return d.match_fixed_bits(v.bvextract(w - n - 1, 0));
}

}  // namespace

// Every domain of the extended operand at total widths 2 to 5, both operand
// positions, every value of the other operand and every target: the operand
// is invertible exactly when a sign extension of a value of its operand's
// domain gives t, and the inverse and consistent values are such extensions.
// (Equality with t false may fall back to any other value when a single
// operand value is left, as for a fixed domain.)
TEST(SignExtensionOperand, ExhaustiveTables) {
  RNG rng(38);
  for (NodeKind k : {NodeKind::EQ, NodeKind::BV_ADD, NodeKind::BV_XOR}) {
    for (uint64_t w = 2; w <= 5; ++w) {
      for (uint64_t n = 1; n < w; ++n) {
        for (const std::string &ds : all_domains(w - n)) {
          BitVectorDomain dy(ds);
          BitVectorNode y(&rng, dy.lo(), dy);
          BitVectorSignExtend x(&rng, w, &y, n);
          for (uint64_t pos_x = 0; pos_x < 2; ++pos_x) {
            for (uint64_t sv = 0; sv < (uint64_t{1} << w); ++sv) {
              BitVector s = BitVector::from_ui(w, sv);
              BitVectorNode other(&rng, s, BitVectorDomain(w));
              auto node = pos_x == 0 ? mk(k, &rng, &x, &other)
                                     : mk(k, &rng, &other, &x);
              uint64_t tw = k == NodeKind::EQ ? 1 : w;
              for (uint64_t tv = 0; tv < (uint64_t{1} << tw); ++tv) {
                BitVector t = BitVector::from_ui(tw, tv);
                bool exists = false;
                for (uint64_t yv = 0; yv < (uint64_t{1} << (w - n)); ++yv) {
                  BitVector v = BitVector::from_ui(w - n, yv);
                  if (dy.match_fixed_bits(v)) {
                    exists = exists || apply(k, v.bvsext(n), s) == t;
                  }
                }
                bool lone = k == NodeKind::EQ && t.is_false() && dy.is_fixed();
                std::stringstream where;
                where << k << " pos_x " << pos_x << " sext by " << n << " of "
                      << ds << " s " << s << " t " << t;
                bool inv = node->is_invertible(t, pos_x, false);
                if (!lone) {
                  ASSERT_EQ(inv, exists) << where.str();
                }
                if (inv) {
                  const BitVector &v = node->inverse_value(t, pos_x);
                  ASSERT_EQ(apply(k, v, s), t) << where.str() << ": " << v;
                  ASSERT_TRUE(lone || is_sext_of(v, n, dy))
                      << where.str() << ": " << v;
                }
                ASSERT_TRUE(node->is_consistent(t, pos_x)) << where.str();
                const BitVector &c = node->consistent_value(t, pos_x);
                ASSERT_TRUE(is_sext_of(c, n, dy)) << where.str() << ": " << c;
              }
            }
          }
        }
      }
    }
  }
}

// Multiplication over an extended operand without ranges, at total widths 2
// to 6: the operand is invertible exactly when some sign extension times s
// gives t, and the inverse value is one. (The operand's bounds are narrowed
// to the extensions even when it has no ranges of its own.)
TEST(SignExtensionOperand, MultiplicationInverseIsExtension) {
  RNG rng(41);
  for (uint64_t w = 2; w <= 6; ++w) {
    for (uint64_t n = 1; n < w; ++n) {
      BitVectorNode y(&rng, w - n);
      BitVectorSignExtend x(&rng, w, &y, n);
      for (uint64_t pos_x = 0; pos_x < 2; ++pos_x) {
        for (uint64_t sv = 0; sv < (uint64_t{1} << w); ++sv) {
          BitVector s = BitVector::from_ui(w, sv);
          BitVectorNode other(&rng, s, BitVectorDomain(w));
          BitVectorMul node(&rng, w, pos_x == 0 ? &x : &other,
                            pos_x == 0 ? &other : &x);
          for (uint64_t tv = 0; tv < (uint64_t{1} << w); ++tv) {
            BitVector t = BitVector::from_ui(w, tv);
            bool exists = false;
            for (uint64_t yv = 0; yv < (uint64_t{1} << (w - n)); ++yv) {
              BitVector v = BitVector::from_ui(w - n, yv).bvsext(n);
              exists = exists || v.bvmul(s) == t;
            }
            std::stringstream where;
            where << "pos_x " << pos_x << " sext by " << n << " s " << s
                  << " t " << t;
            bool inv = node.is_invertible(t, pos_x, false);
            ASSERT_EQ(inv, exists) << where.str();
            if (inv) {
              const BitVector &v = node.inverse_value(t, pos_x);
              ASSERT_EQ(v.bvmul(s), t) << where.str() << ": " << v;
              ASSERT_TRUE(is_sext_of(v, n, BitVectorDomain(w - n)))
                  << where.str() << ": " << v;
            }
          }
        }
      }
    }
  }
}

// The two shapes inside the search, at the widths of the inputs that show
// them: two sign-extended bytes that must differ, and a sign-extended byte
// minus a constant that must not be negative. Every path used to end at an
// extension node in a conflict; now a few steps suffice.
TEST(SignExtensionOperand, SearchSolvesExtendedBytes) {
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
    for (int shape = 0; shape < 2; ++shape) {
      LocalSearchBV ls(10000, 0, seed);
      ls.init();
      uint64_t a = ls.mk_node(BitVector::mk_zero(8), BitVectorDomain(8));
      uint64_t b = ls.mk_node(BitVector::mk_zero(8), BitVectorDomain(8));
      uint64_t xa = ls.mk_node(NodeKind::BV_SEXT, 32, {a}, {24});
      uint64_t root;
      if (shape == 0) {
        uint64_t xb = ls.mk_node(NodeKind::BV_SEXT, 32, {b}, {24});
        uint64_t eq = ls.mk_node(NodeKind::EQ, 1, {xa, xb});
        root = ls.mk_node(NodeKind::NOT, 1, {eq});
      } else {
        // -67 and 0 as constants: sext(a) - 67 <s 0 must not hold.
        BitVector c = BitVector::from_ui(32, 67).bvneg();
        uint64_t k = ls.mk_node(c, BitVectorDomain(c));
        uint64_t z = ls.mk_node(BitVector::mk_zero(32),
                                BitVectorDomain(BitVector::mk_zero(32)));
        uint64_t sum = ls.mk_node(NodeKind::BV_ADD, 32, {xa, k});
        uint64_t lt = ls.mk_node(NodeKind::BV_SLT, 1, {sum, z});
        root = ls.mk_node(NodeKind::NOT, 1, {lt});
      }
      ls.register_root(root, true);
      int32_t res = LocalSearchBV::UNKNOWN;
      while (res == LocalSearchBV::UNKNOWN && ls.num_props() < 10000) {
        res = ls.move();
      }
      ASSERT_EQ(res, LocalSearchBV::SAT)
          << "shape " << shape << " seed " << seed;
      BitVector va = ls.get_assignment(a).bvsext(24);
      if (shape == 0) {
        EXPECT_NE(va, ls.get_assignment(b).bvsext(24));
      } else {
        EXPECT_FALSE(va.bvsub(BitVector::from_ui(32, 67))
                         .bvslt(BitVector::mk_zero(32))
                         .is_true());
      }
    }
  }
}

}  // namespace vexa::ls::test
