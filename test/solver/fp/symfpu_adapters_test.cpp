/*
 * Checks the adapters through which the SymFPU templates compute, both on concrete bit-vectors and
 * on symbolic terms. The concrete tests compare results with worked numbers and, for unpacking and
 * packing, with the value class over a whole small format. The symbolic tests compare the terms
 * that the operators build, by node identity or by kind, and nothing is solved. Tests that need
 * terms or types open a node manager scope first, because the adapters are handed no manager of
 * their own.
 */
#include <gtest/gtest.h>

#include "bv/bitvector.h"
#include "fp/floating_point.h"
#include "node/node_manager.h"
#include "node/node_utils.h"
#include "solver/fp/symfpu_floating_point_type_info.h"
#include "solver/fp/symfpu_nm.h"
#include "solver/fp/symfpu_sym_traits.h"
#include "solver/fp/symfpu_traits.h"
#include "symfpu/core/packing.h"
#include "symfpu/core/unpackedFloat.h"

namespace vexa::fp {

using node::Kind;
using CBv = SymFpuBV<false>;
using CSbv = SymFpuBV<true>;

namespace {

// Reads the bits as unsigned whatever the wrapper's signedness, so negative results appear below
// in two's complement: in eight bits, -1 is 255 and -128 is 128.
uint64_t u(const BitVector &bv) {
  return bv.to_uint64();
}

}  // namespace

TEST(SymFpuBVTest, ExtremesComparisonsAndSignedness) {
  EXPECT_EQ(u(CSbv::maxValue(8).getBv()), 127u);
  EXPECT_EQ(u(CSbv::minValue(8).getBv()), 128u);
  EXPECT_EQ(u(CBv::maxValue(8).getBv()), 255u);
  EXPECT_EQ(u(CBv::minValue(8).getBv()), 0u);

  EXPECT_TRUE(CSbv(8, 255) < CSbv(8, 1));
  EXPECT_TRUE(CBv(8, 255) > CBv(8, 1));
  EXPECT_TRUE(CSbv(8, 255) <= CSbv(8, 255));
  EXPECT_FALSE(CBv(8, 3) == CBv(8, 4));

  // The signed shift copies the sign bit, 10000000 to 11000000 (192), while the unsigned one
  // shifts in a zero (64). signExtendRightShift copies the top bit for both signednesses.
  EXPECT_EQ(u((CSbv(8, 128) >> CSbv(8, 1)).getBv()), 192u);
  EXPECT_EQ(u((CBv(8, 128) >> CBv(8, 1)).getBv()), 64u);
  EXPECT_EQ(u(CSbv(8, 128).signExtendRightShift(CSbv(8, 1)).getBv()), 192u);
  EXPECT_EQ(u(CBv(8, 128).signExtendRightShift(CBv(8, 1)).getBv()), 192u);
  // As signed, 254 is -2, and -2 / 2 = -1, which reads as 255.
  EXPECT_EQ(u((CSbv(8, 254) / CSbv(8, 2)).getBv()), 255u);
  EXPECT_EQ(u((CBv(8, 254) / CBv(8, 2)).getBv()), 127u);
  EXPECT_EQ(u((CSbv(8, 249) % CSbv(8, 4)).getBv()), 253u);  // -7 rem 4 = -3
  EXPECT_EQ(u((CBv(8, 249) % CBv(8, 4)).getBv()), 1u);
}

TEST(SymFpuBVTest, WidthChanges) {
  // A value too wide for the width is reduced modulo its power of two: 20 mod 16 = 4.
  EXPECT_EQ(u(CBv(4, 20).getBv()), 4u);
  // Contracting drops bits from the top: 10110110 loses its leading 10 and leaves 110110, which is
  // 54.
  CBv c = CBv(8, 182).contract(2);
  EXPECT_EQ(c.getWidth(), 6u);
  EXPECT_EQ(u(c.getBv()), 54u);
  // The wrapper's signedness decides how resize widens: 110110 is -10 when signed, hence 246 in
  // eight bits, but stays 54 when unsigned.
  EXPECT_EQ(u(CSbv(c).resize(8).getBv()), 246u);
  EXPECT_EQ(u(c.resize(8).getBv()), 54u);
  EXPECT_EQ(u(c.resize(6).getBv()), 54u);
  // The receiver supplies the high bits: 101 followed by 01 is 10101, or 21.
  CBv a = CBv(3, 5).append(CBv(2, 1));
  EXPECT_EQ(a.getWidth(), 5u);
  EXPECT_EQ(u(a.getBv()), 21u);
  // Both bounds are inclusive, upper first: bits 5 to 2 of 10110110 are 1101, or 13.
  EXPECT_EQ(u(CBv(8, 182).extract(5, 2).getBv()), 13u);
  EXPECT_EQ(CBv(3, 1).matchWidth(CBv(7, 0)).getWidth(), 7u);
  EXPECT_EQ(CBv(8, 5).str(), "00000101");
  EXPECT_EQ(u(CBv(true).getBv()), 1u);
  EXPECT_EQ(CBv(true).getWidth(), 1u);
}

TEST(SymFpuTypeInfoTest, FromSortAndFromWidths) {
  NodeManager nm;
  SymFpuNM::Scope scope(nm);
  Type t = nm.mk_fp_type(11, 53);
  SymFPUFloatingPointTypeInfo a(t);
  SymFPUFloatingPointTypeInfo b(11, 53);
  EXPECT_EQ(a.exponentWidth(), 11u);
  EXPECT_EQ(a.significandWidth(), 53u);
  EXPECT_EQ(a.type(), t);
  EXPECT_EQ(b.type(), t);
  EXPECT_EQ(a.packedWidth(), 64u);
  EXPECT_EQ(a.packedExponentWidth(), 11u);
  // The significand width counts the hidden bit, which is not stored: 1 sign + 11 exponent + 52
  // significand bits make the 64 packed ones.
  EXPECT_EQ(a.packedSignificandWidth(), 52u);
  EXPECT_EQ(a.str(), t.str());
}

// Concrete unpacking and packing give back every bit pattern of a small
// format, NaNs as the one quiet pattern the value class prints.
TEST(SymFpuTraitsTest, ConcreteUnpackPackRoundTrip) {
  NodeManager nm;
  SymFpuNM::Scope scope(nm);
  SymFPUFloatingPointTypeInfo fmt(3, 5);
  for (uint64_t i = 0; i < 256; ++i) {
    BitVector bv = BitVector::from_ui(8, i);
    auto uf = symfpu::unpack<SymFpuTraits>(fmt, CBv(bv));
    EXPECT_TRUE(uf.valid(fmt));
    FloatingPoint fp(3, 5, bv);
    EXPECT_EQ(uf.nan, fp.fpisnan()) << i;
    EXPECT_EQ(uf.zero, fp.fpiszero()) << i;
    EXPECT_EQ(uf.inf, fp.fpisinf()) << i;
    BitVector back = symfpu::pack<SymFpuTraits>(fmt, uf).getBv();
    // The expected bits come from the value class and not from the input, since the many NaN
    // patterns all come back as one.
    EXPECT_EQ(back, fp.as_bv()) << i;
  }
}

class SymFpuSymTest : public ::testing::Test {
 protected:
  SymFpuSymTest() : d_scope(d_nm) {}
  Node bv(uint64_t w, uint64_t v) {
    return d_nm.mk_value(BitVector::from_ui(w, v));
  }
  // Must stay declared before d_scope: members are built in this order and destroyed in reverse,
  // so the scope opens on a live manager and ends before it.
  NodeManager d_nm;
  SymFpuNM::Scope d_scope;
};

TEST_F(SymFpuSymTest, PropositionsAreOneBitTerms) {
  EXPECT_EQ(SymFpuSymProp(true).getNode(), bv(1, 1));
  EXPECT_EQ(SymFpuSymBV<false>(true).getNode(), bv(1, 1));
  Node t = d_nm.mk_value(true);
  Node p = SymFpuSymProp(t).getNode();
  // A Boolean term is turned into one bit by an ITE, which stays in place even for the constant
  // true.
  EXPECT_EQ(p, d_nm.mk_node(Kind::ITE, {t, bv(1, 1), bv(1, 0)}));
  SymFpuSymProp a(d_nm.mk_const(d_nm.mk_bv_type(1)));
  SymFpuSymProp b(d_nm.mk_const(d_nm.mk_bv_type(1)));
  EXPECT_EQ((a && b).getNode().kind(), Kind::BV_AND);
  EXPECT_EQ((a || b).getNode().kind(), Kind::BV_OR);
  // BV_COMP yields a one-bit term, where EQUAL would yield a Boolean that the other one-bit
  // operators could not take.
  EXPECT_EQ((a == b).getNode().kind(), Kind::BV_COMP);
  EXPECT_EQ((a ^ b).getNode().kind(), Kind::BV_XOR);
  EXPECT_EQ((!a).getNode().kind(), Kind::BV_NOT);
}

TEST_F(SymFpuSymTest, BitVectorOperatorsBuildTheirKinds) {
  using S = SymFpuSymBV<true>;
  using U = SymFpuSymBV<false>;
  Node x = d_nm.mk_const(d_nm.mk_bv_type(8));
  Node y = d_nm.mk_const(d_nm.mk_bv_type(8));
  struct Case {
    Node got;
    Kind kind;
  };
  // The template flag selects between signed and unsigned kinds for the same C++ operator;
  // signExtendRightShift is arithmetic even on the unsigned wrapper.
  const Case cases[] = {
      {(S(x) >> S(y)).getNode(), Kind::BV_ASHR},
      {(U(x) >> U(y)).getNode(), Kind::BV_SHR},
      {U(x).signExtendRightShift(U(y)).getNode(), Kind::BV_ASHR},
      {(S(x) / S(y)).getNode(), Kind::BV_SDIV},
      {(U(x) / U(y)).getNode(), Kind::BV_UDIV},
      {(S(x) % S(y)).getNode(), Kind::BV_SREM},
      {(U(x) % U(y)).getNode(), Kind::BV_UREM},
      {S(x).extend(2).getNode(), Kind::BV_SIGN_EXTEND},
      {U(x).extend(2).getNode(), Kind::BV_ZERO_EXTEND},
      {U(x).append(U(y)).getNode(), Kind::BV_CONCAT},
      {(-U(x)).getNode(), Kind::BV_NEG},
      {U(x).increment().getNode(), Kind::BV_ADD},
      {U(x).decrement().getNode(), Kind::BV_SUB},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.got.kind(), c.kind) << c.got;
  }
  // Comparisons go through bool_to_bv1.
  EXPECT_EQ((S(x) < S(y)).getNode(),
            node::utils::bool_to_bv1(d_nm, d_nm.mk_node(Kind::BV_SLT, {x, y})));
  EXPECT_EQ((U(x) >= U(y)).getNode(),
            node::utils::bool_to_bv1(d_nm, d_nm.mk_node(Kind::BV_UGE, {x, y})));
  // No folding; hash-consing shares equal requests.
  Node sum = (S(8, 3) + S::zero(8)).getNode();
  EXPECT_EQ(sum.kind(), Kind::BV_ADD);
  EXPECT_EQ((S(8, 3) + S::zero(8)).getNode(), sum);
  // Values wrap to the width here too: 300 - 256 = 44.
  EXPECT_EQ(S(8, 300).getNode(), bv(8, 44));
  EXPECT_EQ(S::maxValue(8).getNode(), bv(8, 127));
  EXPECT_EQ(S::minValue(8).getNode(), bv(8, 128));
  EXPECT_EQ(U::maxValue(8).getNode(), bv(8, 255));
  // Resizing to the current width returns the very same node, whereas matchWidth below still
  // builds an extension, by zero bits.
  EXPECT_EQ(U(x).resize(8).getNode(), x);
  Node m = U(x).matchWidth(U(y)).getNode();
  EXPECT_EQ(m.kind(), Kind::BV_ZERO_EXTEND);
  EXPECT_EQ(m.index(0), 0u);
  EXPECT_EQ(S(x).toUnsigned().toSigned().getNode(), x);
  Node c = U(x).contract(3).getNode();
  EXPECT_EQ(c.kind(), Kind::BV_EXTRACT);
  // Dropping three of eight bits keeps bits 4 to 0, the upper index coming first.
  EXPECT_EQ(c.index(0), 4u);
  EXPECT_EQ(c.index(1), 0u);
  Node ite = symfpu::ITE(SymFpuSymProp(true), U(x), U(x)).getNode();
  EXPECT_EQ(ite.kind(), Kind::ITE);
}

TEST_F(SymFpuSymTest, RoundingModes) {
  EXPECT_EQ(SymFpuSymTraits::RTZ().getNode(), bv(3, 4));
  EXPECT_EQ(SymFpuSymTraits::RNA().getNode(), bv(3, 0));
  EXPECT_EQ(SymFpuSymTraits::RNE().getNode(), bv(3, 1));
  Node rtp = d_nm.mk_value(RoundingMode::RTP);
  // A rounding mode value and the plain enum constant lead to the same three-bit term, unlike the
  // constant r below.
  EXPECT_EQ(SymFpuSymRM(rtp).getNode(),
            SymFpuSymRM(RoundingMode::RTP).getNode());
  Node r = d_nm.mk_const(d_nm.mk_rm_type());
  Node c1 = SymFpuSymRM(r).getNode();
  Node c2 = SymFpuSymRM(r).getNode();
  // Wrapping a rounding mode constant makes a new three-bit constant each time, so two wrappers of
  // r are not the same term. Code that needs one mode throughout has to reuse one wrapper or its
  // node; a node that already has three bits is taken as it is.
  EXPECT_NE(c1, c2);
  EXPECT_EQ(c1.type(), d_nm.mk_bv_type(3));
  EXPECT_EQ(c1.symbol()->get(), "_rm_var_" + std::to_string(r.id()) + "_");
  EXPECT_EQ(SymFpuSymRM(c1).getNode(), c1);
  Node rtz = bv(3, 4);
  // Three bits can hold 0 to 7 but the modes use only 0 to 4, so validity is the unsigned test
  // "below 5". It is built as a term even for a known mode.
  EXPECT_EQ(SymFpuSymRM(RoundingMode::RTZ).valid().getNode(),
            node::utils::bool_to_bv1(
                d_nm, d_nm.mk_node(Kind::BV_ULT, {rtz, bv(3, 5)})));
}

}  // namespace vexa::fp
