/*
 * Checks the exact text that terms print as, through both str() and stream insertion. A table
 * pairs each kind with a function that builds a sample term and the text expected for it. The
 * functions draw on one Env of named constants, so the expected strings can spell operands as x, f
 * or arr. The first test prints every row and then walks the kind numbers to find any without a
 * row. The second prints values, and one term that contains a value, in bases 2, 10 and 16.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "orvane/kind.h"
#include "orvane/rounding_mode.h"
#include "orvane/term_manager.h"

namespace orvane {
namespace {

/** Named terms of the sorts the operators take. */
struct Env {
  // Members are initialised in the order they are declared, not in the order of this list. The
  // sorts must come before the terms made from them, and bv8, bv16 and boolean before arr_sort and
  // fun_sort, which are built from them.
  explicit Env(TermManager &tm)
      : tm(tm),
        boolean(tm.mk_bool_sort()),
        bv1(tm.mk_bv_sort(1)),
        bv4(tm.mk_bv_sort(4)),
        bv8(tm.mk_bv_sort(8)),
        bv16(tm.mk_bv_sort(16)),
        bv23(tm.mk_bv_sort(23)),
        bv32(tm.mk_bv_sort(32)),
        fp16(tm.mk_fp_sort(5, 11)),
        fp32(tm.mk_fp_sort(8, 24)),
        rm_sort(tm.mk_rm_sort()),
        arr_sort(tm.mk_array_sort(bv8, bv16)),
        fun_sort(tm.mk_fun_sort({bv8, boolean}, bv16)),
        a(tm.mk_const(boolean, "a")),
        b(tm.mk_const(boolean, "b")),
        c(tm.mk_const(boolean, "c")),
        x(tm.mk_const(bv8, "x")),
        y(tm.mk_const(bv8, "y")),
        w(tm.mk_const(bv16, "w")),
        s1(tm.mk_const(bv1, "s1")),
        m23(tm.mk_const(bv23, "m23")),
        u32(tm.mk_const(bv32, "u32")),
        f(tm.mk_const(fp32, "f")),
        g(tm.mk_const(fp32, "g")),
        h(tm.mk_const(fp32, "h")),
        f16(tm.mk_const(fp16, "f16")),
        rm(tm.mk_rm_value(RoundingMode::RNE)),
        rtz(tm.mk_const(rm_sort, "rtz_c")),
        arr(tm.mk_const(arr_sort, "arr")),
        fn(tm.mk_const(fun_sort, "fn")),
        vx(tm.mk_var(bv8, "vx")) {}

  // Held by reference, so the term manager must outlive the Env. The tests declare it first for
  // that reason.
  TermManager &tm;
  Sort boolean, bv1, bv4, bv8, bv16, bv23, bv32, fp16, fp32, rm_sort, arr_sort,
      fun_sort;
  // rm is the value RNE and prints as that mode, while rtz is a constant of rounding-mode sort and
  // prints under its symbol, rtz_c. Between them the rows show both forms of a rounding-mode
  // operand.
  Term a, b, c, x, y, w, s1, m23, u32, f, g, h, f16, rm, rtz, arr, fn, vx;
};

// The term is built by a function rather than stored, so the table can be made before there is a
// term manager. The kind is the one requested, which need not be the kind of the term that comes
// back.
struct PrintCase {
  Kind kind;
  std::function<Term(Env &)> build;
  std::string expected;
};

Term mk(Env &e,
        Kind k,
        const std::vector<Term> &args,
        const std::vector<uint64_t> &idx = {}) {
  return e.tm.mk_term(k, args, idx);
}

/** One binary bit-vector operator on x and y. */
PrintCase bv2(Kind k, const std::string &op) {
  // The lambda runs long after this helper has returned, so it must capture k by value. As an
  // example, BV_ADD with "bvadd" expects "(bvadd x y)".
  return {k, [k](Env &e) { return mk(e, k, {e.x, e.y}); }, "(" + op + " x y)"};
}

/** One unary bit-vector operator on x. */
PrintCase bv1(Kind k, const std::string &op) {
  return {k, [k](Env &e) { return mk(e, k, {e.x}); }, "(" + op + " x)"};
}

/** One floating-point operator on f, or on f and g. */
PrintCase fp1(Kind k, const std::string &op) {
  return {k, [k](Env &e) { return mk(e, k, {e.f}); }, "(" + op + " f)"};
}
PrintCase fp2(Kind k, const std::string &op) {
  return {k, [k](Env &e) { return mk(e, k, {e.f, e.g}); }, "(" + op + " f g)"};
}
PrintCase fp_rm2(Kind k, const std::string &op) {
  return {k,
          [k](Env &e) {
            // The rounding mode goes first, ahead of the operands, and prints as RNE because e.rm
            // is a value.
            return mk(e, k, {e.rm, e.f, e.g});
          },
          "(" + op + " RNE f g)"};
}

std::vector<PrintCase> cases() {
  // The braces build each row from a kind, a builder and a text. A row that needs indices or mixed
  // sorts is written out, while regular operators use the helpers above. The VALUE row shows that
  // leading zeros are kept: 5 in four bits prints as #b0101.
  return {
      {Kind::CONSTANT, [](Env &e) { return e.x; }, "x"},
      {Kind::VARIABLE, [](Env &e) { return e.vx; }, "vx"},
      {Kind::VALUE, [](Env &e) { return e.tm.mk_bv_value_uint64(e.bv4, 5); },
       "#b0101"},
      {Kind::CONST_ARRAY,
       [](Env &e) { return e.tm.mk_const_array(e.arr_sort, e.w); },
       "((as const (Array (_ BitVec 8) (_ BitVec 16))) w)"},

      // Three conjuncts are built as nested binary ones.
      {Kind::AND,
       [](Env &e) {
         return mk(e, Kind::AND, {e.a, e.b, e.c});
       },
       "(and (and a b) c)"},
      {Kind::OR,
       [](Env &e) {
         return mk(e, Kind::OR, {e.a, e.b});
       },
       "(or a b)"},
      {Kind::XOR,
       [](Env &e) {
         return mk(e, Kind::XOR, {e.a, e.b});
       },
       "(xor a b)"},
      {Kind::IMPLIES,
       [](Env &e) {
         return mk(e, Kind::IMPLIES, {e.a, e.b});
       },
       "(=> a b)"},
      {Kind::IFF,
       [](Env &e) {
         // IFF has no symbol of its own in the output and prints as an equality. The row still
         // counts for IFF, since the coverage check uses the kind named in the row.
         return mk(e, Kind::IFF, {e.a, e.b});
       },
       "(= a b)"},
      {Kind::NOT, [](Env &e) { return mk(e, Kind::NOT, {e.a}); }, "(not a)"},
      {Kind::EQUAL,
       [](Env &e) {
         return mk(e, Kind::EQUAL, {e.x, e.y});
       },
       "(= x y)"},
      {Kind::DISTINCT,
       [](Env &e) {
         // Unlike AND above, three arguments stay in one flat operator and are not nested or split
         // into pairs.
         return mk(e, Kind::DISTINCT, {e.f, e.g, e.h});
       },
       "(distinct f g h)"},
      {Kind::ITE,
       [](Env &e) {
         return mk(e, Kind::ITE, {e.a, e.x, e.y});
       },
       "(ite a x y)"},

      {Kind::EXISTS,
       [](Env &e) {
         // The bound variable is passed first and the body last. The printer writes the variable
         // with its sort in the binding list, and by name alone inside the body.
         return mk(e, Kind::EXISTS, {e.vx, mk(e, Kind::EQUAL, {e.vx, e.x})});
       },
       "(exists ((vx (_ BitVec 8))) (= vx x))"},
      {Kind::FORALL,
       [](Env &e) {
         return mk(e, Kind::FORALL, {e.vx, mk(e, Kind::BV_ULE, {e.vx, e.x})});
       },
       "(forall ((vx (_ BitVec 8))) (bvule vx x))"},
      {Kind::LAMBDA,
       [](Env &e) {
         return mk(e, Kind::LAMBDA, {e.vx, mk(e, Kind::BV_ADD, {e.vx, e.x})});
       },
       "(lambda ((vx (_ BitVec 8))) (bvadd vx x))"},
      {Kind::APPLY,
       [](Env &e) {
         // An application prints with the function symbol in head position and no operator name.
         // The arguments follow the domain of fn: a bit-vector of 8 bits, then a Boolean.
         return mk(e, Kind::APPLY, {e.fn, e.x, e.a});
       },
       "(fn x a)"},
      {Kind::SELECT,
       [](Env &e) {
         return mk(e, Kind::SELECT, {e.arr, e.x});
       },
       "(select arr x)"},
      {Kind::STORE,
       [](Env &e) {
         return mk(e, Kind::STORE, {e.arr, e.x, e.w});
       },
       "(store arr x w)"},

      bv2(Kind::BV_ADD, "bvadd"),
      bv2(Kind::BV_AND, "bvand"),
      bv2(Kind::BV_ASHR, "bvashr"),
      bv2(Kind::BV_COMP, "bvcomp"),
      bv2(Kind::BV_MUL, "bvmul"),
      bv2(Kind::BV_NAND, "bvnand"),
      bv2(Kind::BV_NOR, "bvnor"),
      bv2(Kind::BV_OR, "bvor"),
      bv2(Kind::BV_SADDO, "bvsaddo"),
      bv2(Kind::BV_SDIVO, "bvsdivo"),
      bv2(Kind::BV_SDIV, "bvsdiv"),
      bv2(Kind::BV_SGE, "bvsge"),
      bv2(Kind::BV_SGT, "bvsgt"),
      bv2(Kind::BV_SHL, "bvshl"),
      bv2(Kind::BV_SHR, "bvlshr"),
      bv2(Kind::BV_SLE, "bvsle"),
      bv2(Kind::BV_SLT, "bvslt"),
      bv2(Kind::BV_SMOD, "bvsmod"),
      bv2(Kind::BV_SMULO, "bvsmulo"),
      bv2(Kind::BV_SREM, "bvsrem"),
      bv2(Kind::BV_SSUBO, "bvssubo"),
      bv2(Kind::BV_SUB, "bvsub"),
      bv2(Kind::BV_UADDO, "bvuaddo"),
      bv2(Kind::BV_UDIV, "bvudiv"),
      bv2(Kind::BV_UGE, "bvuge"),
      bv2(Kind::BV_UGT, "bvugt"),
      bv2(Kind::BV_ULE, "bvule"),
      bv2(Kind::BV_ULT, "bvult"),
      bv2(Kind::BV_UMULO, "bvumulo"),
      bv2(Kind::BV_UREM, "bvurem"),
      bv2(Kind::BV_USUBO, "bvusubo"),
      bv2(Kind::BV_XNOR, "bvxnor"),
      bv2(Kind::BV_XOR, "bvxor"),
      {Kind::BV_CONCAT,
       [](Env &e) {
         return mk(e, Kind::BV_CONCAT, {e.x, e.w});
       },
       "(concat x w)"},
      bv1(Kind::BV_NEG, "bvneg"),
      bv1(Kind::BV_NEGO, "bvnego"),
      bv1(Kind::BV_NOT, "bvnot"),
      {Kind::BV_EXTRACT,
       [](Env &e) {
         // The upper index comes first, both in the call and in the text. Bits 3 down to 1 are
         // taken, which makes a term of 3 bits.
         return mk(e, Kind::BV_EXTRACT, {e.x}, {3, 1});
       },
       "((_ extract 3 1) x)"},
      {Kind::BV_REPEAT,
       [](Env &e) { return mk(e, Kind::BV_REPEAT, {e.x}, {3}); },
       "((_ repeat 3) x)"},
      {Kind::BV_ROLI, [](Env &e) { return mk(e, Kind::BV_ROLI, {e.x}, {3}); },
       "((_ rotate_left 3) x)"},
      {Kind::BV_RORI, [](Env &e) { return mk(e, Kind::BV_RORI, {e.x}, {5}); },
       "((_ rotate_right 5) x)"},
      {Kind::BV_SIGN_EXTEND,
       [](Env &e) { return mk(e, Kind::BV_SIGN_EXTEND, {e.x}, {4}); },
       "((_ sign_extend 4) x)"},
      {Kind::BV_ZERO_EXTEND,
       [](Env &e) { return mk(e, Kind::BV_ZERO_EXTEND, {e.x}, {4}); },
       "((_ zero_extend 4) x)"},

      fp1(Kind::FP_ABS, "fp.abs"),
      fp1(Kind::FP_NEG, "fp.neg"),
      fp1(Kind::FP_IS_INF, "fp.isInfinite"),
      fp1(Kind::FP_IS_NAN, "fp.isNaN"),
      fp1(Kind::FP_IS_NEG, "fp.isNegative"),
      fp1(Kind::FP_IS_NORMAL, "fp.isNormal"),
      fp1(Kind::FP_IS_POS, "fp.isPositive"),
      fp1(Kind::FP_IS_SUBNORMAL, "fp.isSubnormal"),
      fp1(Kind::FP_IS_ZERO, "fp.isZero"),
      fp2(Kind::FP_EQUAL, "fp.eq"),
      fp2(Kind::FP_GEQ, "fp.geq"),
      fp2(Kind::FP_GT, "fp.gt"),
      fp2(Kind::FP_LEQ, "fp.leq"),
      fp2(Kind::FP_LT, "fp.lt"),
      fp2(Kind::FP_MAX, "fp.max"),
      fp2(Kind::FP_MIN, "fp.min"),
      fp2(Kind::FP_REM, "fp.rem"),
      fp_rm2(Kind::FP_ADD, "fp.add"),
      fp_rm2(Kind::FP_DIV, "fp.div"),
      fp_rm2(Kind::FP_MUL, "fp.mul"),
      fp_rm2(Kind::FP_SUB, "fp.sub"),
      {Kind::FP_FMA,
       [](Env &e) {
         return mk(e, Kind::FP_FMA, {e.rm, e.f, e.g, e.h});
       },
       "(fp.fma RNE f g h)"},
      {Kind::FP_SQRT,
       [](Env &e) {
         // Uses the symbolic rounding mode, so the text has the name rtz_c where the neighbouring
         // rows have RNE.
         return mk(e, Kind::FP_SQRT, {e.rtz, e.f});
       },
       "(fp.sqrt rtz_c f)"},
      {Kind::FP_RTI,
       [](Env &e) {
         return mk(e, Kind::FP_RTI, {e.rm, e.f});
       },
       "(fp.roundToIntegral RNE f)"},
      {Kind::FP_FP,
       [](Env &e) {
         // The three parts are sign, exponent and significand without its hidden bit. Their widths
         // of 1, 8 and 23 make up a 32-bit format with exponent size 8 and significand size 24.
         return mk(e, Kind::FP_FP, {e.s1, e.x, e.m23});
       },
       "(fp s1 x m23)"},
      {Kind::FP_TO_FP_FROM_BV,
       [](Env &e) {
         // The indices must add up to the width of the bit-vector: 8 + 24 = 32, the width of u32.
         // This form takes no rounding mode.
         return mk(e, Kind::FP_TO_FP_FROM_BV, {e.u32}, {8, 24});
       },
       "((_ to_fp 8 24) u32)"},
      {Kind::FP_TO_FP_FROM_FP,
       [](Env &e) {
         return mk(e, Kind::FP_TO_FP_FROM_FP, {e.rm, e.f}, {5, 11});
       },
       "((_ to_fp 5 11) RNE f)"},
      {Kind::FP_TO_FP_FROM_SBV,
       [](Env &e) {
         // Conversion from a signed bit-vector shares the name to_fp with the two rows above, and
         // only the operands tell them apart. The unsigned conversion in the next row has a name
         // of its own.
         return mk(e, Kind::FP_TO_FP_FROM_SBV, {e.rm, e.x}, {8, 24});
       },
       "((_ to_fp 8 24) RNE x)"},
      {Kind::FP_TO_FP_FROM_UBV,
       [](Env &e) {
         return mk(e, Kind::FP_TO_FP_FROM_UBV, {e.rm, e.w}, {5, 11});
       },
       "((_ to_fp_unsigned 5 11) RNE w)"},
      {Kind::FP_TO_SBV,
       [](Env &e) {
         return mk(e, Kind::FP_TO_SBV, {e.rm, e.f}, {8});
       },
       "((_ fp.to_sbv 8) RNE f)"},
      {Kind::FP_TO_UBV,
       [](Env &e) {
         // The index is the width of the resulting bit-vector and has no tie to the format of the
         // operand, here 16 bits wide.
         return mk(e, Kind::FP_TO_UBV, {e.rm, e.f16}, {4});
       },
       "((_ fp.to_ubv 4) RNE f16)"},
  };
}

/**
 * Operators outside the SMT-LIB bit-vector theory print under the names of
 * our own extension symbols.
 */
std::vector<PrintCase> extension_cases() {
  // These rows join those of cases() in the test below, so the kinds listed here count towards its
  // coverage check too.
  return {
      bv2(Kind::BV_ROL, "bvrol"),       bv2(Kind::BV_ROR, "bvror"),
      bv1(Kind::BV_DEC, "bvdec"),       bv1(Kind::BV_INC, "bvinc"),
      bv1(Kind::BV_REDAND, "bvredand"), bv1(Kind::BV_REDOR, "bvredor"),
      bv1(Kind::BV_REDXOR, "bvredxor"),
  };
}

// The kind is noted from the row before the term is built. This matters for IFF, which comes back
// as an equality and would otherwise look as if it had no row.
TEST(MkTermPrintTest, EveryKindPrintsAsSmtLib) {
  TermManager tm;
  Env env(tm);
  std::set<Kind> seen;
  std::vector<PrintCase> all = cases();
  for (PrintCase &c : extension_cases())
    all.push_back(c);
  for (const PrintCase &c : all) {
    seen.insert(c.kind);
    Term t = c.build(env);
    EXPECT_EQ(t.str(), c.expected) << "kind: " << c.kind;
    // A fresh stream for each row has no base set on it, so this also shows that insertion and
    // str() agree on the default format.
    std::ostringstream out;
    out << t;
    EXPECT_EQ(out.str(), c.expected) << "kind: " << c.kind;
  }
  // Keeps the table in step with the kinds.
  for (int k = 0; k <= static_cast<int>(Kind::FP_TO_UBV); ++k) {
    // The walk takes every number from 0 up to and including FP_TO_UBV, so it relies on the kinds
    // being numbered without gaps. A kind placed after FP_TO_UBV is checked only once the loop
    // bound is moved. A missing row does not stop the loop, so one run names all of them.
    EXPECT_TRUE(seen.count(static_cast<Kind>(k)))
        << "no row for " << static_cast<Kind>(k);
  }
}

/** Values and the bases bit-vector values print in. */
TEST(MkTermPrintTest, ValuesInEachBase) {
  TermManager tm;
  Sort bv4 = tm.mk_bv_sort(4), bv8 = tm.mk_bv_sort(8), bv6 = tm.mk_bv_sort(6);
  Sort fp16 = tm.mk_fp_sort(5, 11);
  struct ValueCase {
    const char *name;
    Term term;
    std::string base2, base10, base16;
  };
  Term x = tm.mk_const(bv8, "x");
  Term rne = tm.mk_rm_value(RoundingMode::RNE);
  // Negative input wraps to the width, so -1 in 8 bits is 255. Hexadecimal 2a is 2 * 16 + 10 = 42.
  // The bvadd row shows that the base also reaches values nested inside a term. In the
  // floating-point rows the fields are 1, 5 and 10 bits wide, none a multiple of four, so base 16
  // gives the same text as base 2. The exponent of 1.0 is the bias, 15, and NaN sets the top bit
  // of its 10-bit field, 2^9 = 512.
  std::vector<ValueCase> values = {
      {"bv 5/4", tm.mk_bv_value_uint64(bv4, 5), "#b0101", "(_ bv5 4)", "#x5"},
      {"bv 0/8", tm.mk_bv_zero(bv8), "#b00000000", "(_ bv0 8)", "#x00"},
      {"bv -1/8", tm.mk_bv_value(bv8, "-1", 10), "#b11111111", "(_ bv255 8)",
       "#xff"},
      {"bv 0x2a/8", tm.mk_bv_value(bv8, "2a", 16), "#b00101010", "(_ bv42 8)",
       "#x2a"},
      // Six bits have no hexadecimal literal, so base 16 falls back to binary.
      {"bv 33/6", tm.mk_bv_value_uint64(bv6, 33), "#b100001", "(_ bv33 6)",
       "#b100001"},
      {"bvadd x 3",
       tm.mk_term(Kind::BV_ADD, {x, tm.mk_bv_value_uint64(bv8, 3)}),
       "(bvadd x #b00000011)", "(bvadd x (_ bv3 8))", "(bvadd x #x03)"},
      {"true", tm.mk_true(), "true", "true", "true"},
      {"false", tm.mk_false(), "false", "false", "false"},
      {"RTZ", tm.mk_rm_value(RoundingMode::RTZ), "RTZ", "RTZ", "RTZ"},
      // Floating-point values print as their IEEE fields, which also spells
      // the special values without the (_ +oo e s) style constants.
      {"fp16 1.0", tm.mk_fp_value(fp16, rne, "1.0"),
       "(fp #b0 #b01111 #b0000000000)", "(fp (_ bv0 1) (_ bv15 5) (_ bv0 10))",
       "(fp #b0 #b01111 #b0000000000)"},
      {"fp16 -0", tm.mk_fp_neg_zero(fp16), "(fp #b1 #b00000 #b0000000000)",
       "(fp (_ bv1 1) (_ bv0 5) (_ bv0 10))", "(fp #b1 #b00000 #b0000000000)"},
      {"fp16 +oo", tm.mk_fp_pos_inf(fp16), "(fp #b0 #b11111 #b0000000000)",
       "(fp (_ bv0 1) (_ bv31 5) (_ bv0 10))", "(fp #b0 #b11111 #b0000000000)"},
      {"fp16 NaN", tm.mk_fp_nan(fp16), "(fp #b0 #b11111 #b1000000000)",
       "(fp (_ bv0 1) (_ bv31 5) (_ bv512 10))",
       "(fp #b0 #b11111 #b1000000000)"},
  };
  for (const ValueCase &v : values) {
    // Without an argument str() prints in base 2, so both calls are held to the same text.
    EXPECT_EQ(v.term.str(), v.base2) << v.name;
    EXPECT_EQ(v.term.str(2), v.base2) << v.name;
    EXPECT_EQ(v.term.str(10), v.base10) << v.name;
    EXPECT_EQ(v.term.str(16), v.base16) << v.name;
  }
}

}  // namespace
}  // namespace orvane
