/*
 * Compares the printer's SMT-LIB output with expected strings, first for single types and terms,
 * then for whole scripts. Terms are built through the fixture's node manager and written to a
 * fresh stream, so letification, value format and depth hold their defaults unless a test sets
 * them on its own stream. Fixture constants are created before the test body runs, so they have
 * older ids than what a test adds; the expected order of declarations and the choice of which
 * duplicate keeps its name rest on that. Ids are spliced into expectations instead of being
 * hard-coded, since they shift whenever node creation changes.
 */
#include "printer/smt2_printer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "backtrack/backtrack_manager.h"
#include "bv/bitvector.h"
#include "fp/floating_point.h"
#include "fp/rounding_mode.h"
#include "node/assertion_stack.h"
#include "node/node_fixture.h"
#include "node/node_manager.h"
#include "util/stream_settings.h"

namespace vexa {

using node::Kind;

// Members are initialized in declaration order, so a type must stay above the constants that use
// it. Inserting a constant between these also changes the order in which scripts declare them.
class Smt2PrinterTest : public test::NodeFixture {
 protected:
  // Goes through the stream operator with default settings. Tests that need another format, depth
  // or letify setting build their own stream, because the setting must be on the stream before the
  // node is written.
  std::string text(const Node &n) {
    std::stringstream ss;
    ss << n;
    return ss.str();
  }
  // Uses the vector overload, which has no notion of levels; tests that expect push commands call
  // print_formula with an assertion view instead.
  std::string script(const std::vector<Node> &assertions) {
    std::stringstream ss;
    Smt2Printer::print_formula(ss, assertions);
    return ss.str();
  }
  // Decimal id as it appears in generated names such as @vexa.const_<id> and in cut references
  // such as @t<id>.
  static std::string id(const Node &n) { return std::to_string(n.id()); }

  Type d_bool = d_nm.mk_bool_type();
  Type d_bv8 = d_nm.mk_bv_type(8);
  // 5 exponent bits and 11 significand bits, the latter counting the hidden leading bit, so the
  // packed form has 1 + 5 + 10 = 16 bits. Several operand widths in EveryKind follow from this.
  Type d_fp16 = d_nm.mk_fp_type(5, 11);
  Type d_rm = d_nm.mk_rm_type();
  Type d_arr = d_nm.mk_array_type(d_bv8, d_bv8);
  Node d_a = d_nm.mk_const(d_bv8, "a");
  Node d_b = d_nm.mk_const(d_bv8, "b");
  Node d_p = d_nm.mk_const(d_bool, "p");
  Node d_q = d_nm.mk_const(d_bool, "q");
  Node d_x = d_nm.mk_const(d_fp16, "x");
  Node d_y = d_nm.mk_const(d_fp16, "y");
  Node d_r = d_nm.mk_const(d_rm, "r");
  Node d_m = d_nm.mk_const(d_arr, "m");
};

// Covers built-in sorts, nesting, function types and the naming of uninterpreted sorts. In a
// function type the last entry is the result, so {bv8, U, Bool} prints as two arguments, an arrow
// and Bool.
TEST_F(Smt2PrinterTest, Sorts) {
  Type u = d_nm.mk_uninterpreted_type("U");
  // A sort without a symbol has no text of its own, so the printer derives a name from its id.
  Type anon = d_nm.mk_uninterpreted_type();
  // The last two rows need bars for different reasons: "a sort" contains a space, while "Bool" is
  // a legal symbol that would otherwise read as the built-in sort.
  struct Case {
    Type type;
    std::string expected;
  } cases[] = {
      {d_bool, "Bool"},
      {d_bv8, "(_ BitVec 8)"},
      {d_fp16, "(_ FloatingPoint 5 11)"},
      {d_rm, "RoundingMode"},
      {d_nm.mk_array_type(d_bv8, d_nm.mk_array_type(d_bool, d_fp16)),
       "(Array (_ BitVec 8) (Array Bool (_ FloatingPoint 5 11)))"},
      {d_nm.mk_fun_type({d_bv8, u, d_bool}), "(_ BitVec 8) U -> Bool"},
      {anon, "@vexa.sort" + std::to_string(anon.id())},
      {d_nm.mk_uninterpreted_type("a sort"), "|a sort|"},
      {d_nm.mk_uninterpreted_type("Bool"), "|Bool|"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.type.str(), c.expected);
  }
  // Sort text ignores the stream's number formatting.
  std::stringstream ss;
  // With std::hex in force a plain integer insertion would write the width 16 as 10, which names a
  // different sort.
  ss << std::hex << d_nm.mk_bv_type(16);
  EXPECT_EQ(ss.str(), "(_ BitVec 16)");
}

// One row per operator spelling. Operands are mostly leaves, which are never let-bound, so the
// expected text is the bare application; even x used twice in the fp.fma row stays inline.
TEST_F(Smt2PrinterTest, EveryKind) {
  // Separate variables for the binder rows: v is a bit-vector and w a Bool, so the printed sort
  // next to the variable is checked for both.
  Node v = d_nm.mk_var(d_bv8, "v");
  Node vb = d_nm.mk_var(d_bool, "w");
  // The final Bool is the result sort, so f takes two 8-bit arguments and can itself serve as a
  // quantifier body.
  Node f = d_nm.mk_const(d_nm.mk_fun_type({d_bv8, d_bv8, d_bool}), "f");
  // The pieces of an fp term: 1 sign bit, 5 exponent bits and 10 stored fraction bits. They give
  // the same 5/11 format as x and y.
  Node s1 = d_nm.mk_const(d_nm.mk_bv_type(1), "s");
  Node e5 = d_nm.mk_const(d_nm.mk_bv_type(5), "e");
  Node m10 = d_nm.mk_const(d_nm.mk_bv_type(10), "g");
  // Reinterpreting bits as a 5/11 float needs exactly 5 + 11 = 16 of them.
  Node c16 = d_nm.mk_const(d_nm.mk_bv_type(16), "h");
  // Indices are expected just as given, in order: extract prints high then low, rotate_right keeps
  // 12 although the operand has 8 bits, and zero_extend 0 is not simplified away. Three of the
  // to_fp conversions share one spelling and differ by their operands; the unsigned source needs
  // to_fp_unsigned, since its operands look the same as the signed case.
  struct Case {
    Node term;
    std::string expected;
  } cases[] = {
      {mk(Kind::DISTINCT, {d_a, d_b}), "(distinct a b)"},
      {d_nm.mk_node(Kind::DISTINCT, {d_a, d_b, bv(8, 1)}),
       "(distinct a b #b00000001)"},
      {mk(Kind::EQUAL, {d_a, d_b}), "(= a b)"},
      {mk(Kind::ITE, {d_p, d_a, d_b}), "(ite p a b)"},
      {mk(Kind::AND, {d_p, d_q}), "(and p q)"},
      {mk(Kind::IMPLIES, {d_p, d_q}), "(=> p q)"},
      {mk(Kind::NOT, {d_p}), "(not p)"},
      {mk(Kind::OR, {d_p, d_q}), "(or p q)"},
      {mk(Kind::XOR, {d_p, d_q}), "(xor p q)"},
      {mk(Kind::AM_ABSTRACT, {d_a}), "(vexa.abstract a)"},
      {mk(Kind::BV_ADD, {d_a, d_b}), "(bvadd a b)"},
      {mk(Kind::BV_AND, {d_a, d_b}), "(bvand a b)"},
      {mk(Kind::BV_ASHR, {d_a, d_b}), "(bvashr a b)"},
      {mk(Kind::BV_COMP, {d_a, d_b}), "(bvcomp a b)"},
      {mk(Kind::BV_CONCAT, {d_a, d_b}), "(concat a b)"},
      {mk(Kind::BV_DEC, {d_a}), "(bvdec a)"},
      {mk(Kind::BV_EXTRACT, {d_a}, {7, 2}), "((_ extract 7 2) a)"},
      {mk(Kind::BV_INC, {d_a}), "(bvinc a)"},
      {mk(Kind::BV_MUL, {d_a, d_b}), "(bvmul a b)"},
      {mk(Kind::BV_NAND, {d_a, d_b}), "(bvnand a b)"},
      {mk(Kind::BV_NEG, {d_a}), "(bvneg a)"},
      {mk(Kind::BV_NEGO, {d_a}), "(bvnego a)"},
      {mk(Kind::BV_NOR, {d_a, d_b}), "(bvnor a b)"},
      {mk(Kind::BV_NOT, {d_a}), "(bvnot a)"},
      {mk(Kind::BV_OR, {d_a, d_b}), "(bvor a b)"},
      {mk(Kind::BV_REDAND, {d_a}), "(bvredand a)"},
      {mk(Kind::BV_REDOR, {d_a}), "(bvredor a)"},
      {mk(Kind::BV_REDXOR, {d_a}), "(bvredxor a)"},
      {mk(Kind::BV_REPEAT, {d_a}, {3}), "((_ repeat 3) a)"},
      {mk(Kind::BV_ROL, {d_a, d_b}), "(bvrol a b)"},
      {mk(Kind::BV_ROLI, {d_a}, {2}), "((_ rotate_left 2) a)"},
      {mk(Kind::BV_ROR, {d_a, d_b}), "(bvror a b)"},
      {mk(Kind::BV_RORI, {d_a}, {12}), "((_ rotate_right 12) a)"},
      {mk(Kind::BV_SADDO, {d_a, d_b}), "(bvsaddo a b)"},
      {mk(Kind::BV_SDIV, {d_a, d_b}), "(bvsdiv a b)"},
      {mk(Kind::BV_SDIVO, {d_a, d_b}), "(bvsdivo a b)"},
      {mk(Kind::BV_SGE, {d_a, d_b}), "(bvsge a b)"},
      {mk(Kind::BV_SGT, {d_a, d_b}), "(bvsgt a b)"},
      {mk(Kind::BV_SHL, {d_a, d_b}), "(bvshl a b)"},
      {mk(Kind::BV_SHR, {d_a, d_b}), "(bvlshr a b)"},
      {mk(Kind::BV_SIGN_EXTEND, {d_a}, {4}), "((_ sign_extend 4) a)"},
      {mk(Kind::BV_SLE, {d_a, d_b}), "(bvsle a b)"},
      {mk(Kind::BV_SLT, {d_a, d_b}), "(bvslt a b)"},
      {mk(Kind::BV_SMOD, {d_a, d_b}), "(bvsmod a b)"},
      {mk(Kind::BV_SMULO, {d_a, d_b}), "(bvsmulo a b)"},
      {mk(Kind::BV_SREM, {d_a, d_b}), "(bvsrem a b)"},
      {mk(Kind::BV_SSUBO, {d_a, d_b}), "(bvssubo a b)"},
      {mk(Kind::BV_SUB, {d_a, d_b}), "(bvsub a b)"},
      {mk(Kind::BV_UADDO, {d_a, d_b}), "(bvuaddo a b)"},
      {mk(Kind::BV_UDIV, {d_a, d_b}), "(bvudiv a b)"},
      {mk(Kind::BV_UGE, {d_a, d_b}), "(bvuge a b)"},
      {mk(Kind::BV_UGT, {d_a, d_b}), "(bvugt a b)"},
      {mk(Kind::BV_ULE, {d_a, d_b}), "(bvule a b)"},
      {mk(Kind::BV_ULT, {d_a, d_b}), "(bvult a b)"},
      {mk(Kind::BV_UMULO, {d_a, d_b}), "(bvumulo a b)"},
      {mk(Kind::BV_UREM, {d_a, d_b}), "(bvurem a b)"},
      {mk(Kind::BV_USUBO, {d_a, d_b}), "(bvusubo a b)"},
      {mk(Kind::BV_XNOR, {d_a, d_b}), "(bvxnor a b)"},
      {mk(Kind::BV_XOR, {d_a, d_b}), "(bvxor a b)"},
      {mk(Kind::BV_ZERO_EXTEND, {d_a}, {0}), "((_ zero_extend 0) a)"},
      {mk(Kind::FP_ABS, {d_x}), "(fp.abs x)"},
      {mk(Kind::FP_ADD, {d_r, d_x, d_y}), "(fp.add r x y)"},
      {mk(Kind::FP_DIV, {d_r, d_x, d_y}), "(fp.div r x y)"},
      {mk(Kind::FP_EQUAL, {d_x, d_y}), "(fp.eq x y)"},
      {mk(Kind::FP_FMA, {d_r, d_x, d_y, d_x}), "(fp.fma r x y x)"},
      {mk(Kind::FP_FP, {s1, e5, m10}), "(fp s e g)"},
      {mk(Kind::FP_GEQ, {d_x, d_y}), "(fp.geq x y)"},
      {mk(Kind::FP_GT, {d_x, d_y}), "(fp.gt x y)"},
      {mk(Kind::FP_IS_INF, {d_x}), "(fp.isInfinite x)"},
      {mk(Kind::FP_IS_NAN, {d_x}), "(fp.isNaN x)"},
      {mk(Kind::FP_IS_NEG, {d_x}), "(fp.isNegative x)"},
      {mk(Kind::FP_IS_NORMAL, {d_x}), "(fp.isNormal x)"},
      {mk(Kind::FP_IS_POS, {d_x}), "(fp.isPositive x)"},
      {mk(Kind::FP_IS_SUBNORMAL, {d_x}), "(fp.isSubnormal x)"},
      {mk(Kind::FP_IS_ZERO, {d_x}), "(fp.isZero x)"},
      {mk(Kind::FP_LEQ, {d_x, d_y}), "(fp.leq x y)"},
      {mk(Kind::FP_LT, {d_x, d_y}), "(fp.lt x y)"},
      {mk(Kind::FP_MAX, {d_x, d_y}), "(fp.max x y)"},
      {mk(Kind::FP_MIN, {d_x, d_y}), "(fp.min x y)"},
      {mk(Kind::FP_MUL, {d_r, d_x, d_y}), "(fp.mul r x y)"},
      {mk(Kind::FP_NEG, {d_x}), "(fp.neg x)"},
      {mk(Kind::FP_REM, {d_x, d_y}), "(fp.rem x y)"},
      {mk(Kind::FP_RTI, {d_r, d_x}), "(fp.roundToIntegral r x)"},
      {mk(Kind::FP_SQRT, {d_r, d_x}), "(fp.sqrt r x)"},
      {mk(Kind::FP_SUB, {d_r, d_x, d_y}), "(fp.sub r x y)"},
      {mk(Kind::FP_TO_FP_FROM_BV, {c16}, {5, 11}), "((_ to_fp 5 11) h)"},
      {mk(Kind::FP_TO_FP_FROM_FP, {d_r, d_x}, {8, 24}), "((_ to_fp 8 24) r x)"},
      {mk(Kind::FP_TO_FP_FROM_SBV, {d_r, d_a}, {5, 11}),
       "((_ to_fp 5 11) r a)"},
      {mk(Kind::FP_TO_FP_FROM_UBV, {d_r, d_a}, {5, 11}),
       "((_ to_fp_unsigned 5 11) r a)"},
      {mk(Kind::FP_TO_SBV, {d_r, d_x}, {8}), "((_ fp.to_sbv 8) r x)"},
      {mk(Kind::FP_TO_UBV, {d_r, d_x}, {8}), "((_ fp.to_ubv 8) r x)"},
      {mk(Kind::FP_SYMFPU_EXP, {d_x}), "(fp.symfpu_exp x)"},
      {mk(Kind::FP_SYMFPU_INF, {d_x}), "(fp.symfpu_inf x)"},
      {mk(Kind::FP_SYMFPU_NAN, {d_x}), "(fp.symfpu_nan x)"},
      {mk(Kind::FP_SYMFPU_SIG, {d_x}), "(fp.symfpu_sig x)"},
      {mk(Kind::FP_SYMFPU_SIGN, {d_x}), "(fp.symfpu_sign x)"},
      {mk(Kind::FP_SYMFPU_ZERO, {d_x}), "(fp.symfpu_zero x)"},
      {d_nm.mk_const_array(d_arr, d_a),
       "((as const (Array (_ BitVec 8) (_ BitVec 8))) a)"},
      {mk(Kind::SELECT, {d_m, d_a}), "(select m a)"},
      {mk(Kind::STORE, {d_m, d_a, d_b}), "(store m a b)"},
      {mk(Kind::EXISTS, {vb, mk(Kind::AND, {vb, d_p})}),
       "(exists ((w Bool)) (and w p))"},
      {mk(Kind::FORALL, {v, mk(Kind::EQUAL, {v, d_a})}),
       "(forall ((v (_ BitVec 8))) (= v a))"},
      {mk(Kind::APPLY, {f, d_a, d_b}), "(f a b)"},
      {mk(Kind::LAMBDA, {v, mk(Kind::BV_ADD, {v, d_a})}),
       "(lambda ((v (_ BitVec 8))) (bvadd v a))"},
      {mk(Kind::FORALL,
          {v, mk(Kind::EXISTS, {vb, mk(Kind::APPLY, {f, v, d_a})})}),
       "(forall ((v (_ BitVec 8))) (exists ((w Bool)) (f v a)))"},
  };
  for (const Case &c : cases) {
    // The kind is added to the failure message because the rows share one assertion and would be
    // hard to tell apart.
    EXPECT_EQ(text(c.term), c.expected) << c.term.kind();
  }
}

// Checks how literals follow the requested base and where the printer falls back to binary.
TEST_F(Smt2PrinterTest, Values) {
  // A new stream per call keeps one base from carrying over to the next expectation.
  auto with_format = [](const Node &n, uint8_t f) {
    std::stringstream ss;
    ss << util::set_bv_format(f) << n;
    return ss.str();
  };
  Node v5 = bv(8, 5);
  // The default is binary, padded with leading zeros to the width, because the number of digits is
  // what gives an SMT-LIB binary literal its sort.
  EXPECT_EQ(text(v5), "#b00000101");
  EXPECT_EQ(with_format(v5, 2), "#b00000101");
  // A hex digit stands for 4 bits, so an 8-bit value takes two digits, and zero below must keep
  // both of them.
  EXPECT_EQ(with_format(v5, 16), "#x05");
  EXPECT_EQ(with_format(bv(8, 0), 16), "#x00");
  // 6 is not a multiple of 4, so no hex literal has this width and the value comes out in binary.
  EXPECT_EQ(with_format(bv(6, 5), 16), "#b000101");
  // Decimal digits say nothing about the width, so this form carries it as a second index.
  EXPECT_EQ(with_format(v5, 10), "(_ bv5 8)");
  // A base other than 2, 10 or 16 is expected to give binary, not an error.
  EXPECT_EQ(with_format(v5, 7), "#b00000101");
  EXPECT_EQ(v5.str(16), "#x05");
  // A value beyond 64 bits, so it can't pass through a machine integer. 96 bits make 24 hex
  // digits: three padding zeros, then the 21 digits of the input.
  Node wide = d_nm.mk_value(BitVector(96, "1" + std::string(20, '0'), 16));
  EXPECT_EQ(wide.str(16), "#x00010" + std::string(19, '0'));
  // The decimal digits are taken from BitVector itself, so this checks the wrapping and the width,
  // not the base conversion.
  EXPECT_EQ(
      wide.str(10),
      "(_ bv" + BitVector(96, "1" + std::string(20, '0'), 16).str(10) + " 96)");

  // 1.0 has sign 0, a biased exponent of 0 + 15 = 01111 and a zero fraction. The hidden bit is not
  // printed, which leaves 10 fraction bits.
  Node one =
      d_nm.mk_value(FloatingPoint::from_real(5, 11, RoundingMode::RNE, "1.0"));
  EXPECT_EQ(text(one), "(fp #b0 #b01111 #b0000000000)");
  // The fields are 1, 5 and 10 bits wide, none a multiple of 4, so asking for hex still yields
  // binary in each.
  EXPECT_EQ(with_format(one, 16), "(fp #b0 #b01111 #b0000000000)");
  // The base applies to each field separately, with that field's own width: the exponent 01111
  // becomes bv15 of width 5.
  EXPECT_EQ(with_format(one, 10), "(fp (_ bv0 1) (_ bv15 5) (_ bv0 10))");
  // Negative zero differs from positive zero by the sign bit alone, so the sign must survive
  // printing.
  EXPECT_EQ(text(d_nm.mk_value(FloatingPoint::fpzero(5, 11, true))),
            "(fp #b1 #b00000 #b0000000000)");

  EXPECT_EQ(text(d_nm.mk_value(true)), "true");
  EXPECT_EQ(text(d_nm.mk_value(false)), "false");
  // The first entry names std::pair so that the element type of the list can be deduced; the
  // braced entries after it convert to that type.
  for (auto [rm, name] : {std::pair{RoundingMode::RNA, "RNA"},
                          {RoundingMode::RNE, "RNE"},
                          {RoundingMode::RTN, "RTN"},
                          {RoundingMode::RTP, "RTP"},
                          {RoundingMode::RTZ, "RTZ"}}) {
    EXPECT_EQ(text(d_nm.mk_value(rm)), name);
  }
  Type u = d_nm.mk_uninterpreted_type("U");
  // The value's symbol alone doesn't determine its sort, so it is qualified with "as".
  EXPECT_EQ(text(d_nm.mk_value(u, "@u1")), "(as @u1 U)");
  // Values inside terms take the format too.
  std::stringstream ss;
  ss << util::set_bv_format(16) << mk(Kind::BV_ADD, {d_a, v5});
  EXPECT_EQ(ss.str(), "(bvadd a #x05)");
}

// Terms created without a symbol get a name built from their id, with different prefixes for
// constants and variables.
TEST_F(Smt2PrinterTest, DefaultNames) {
  Node c = d_nm.mk_const(d_bv8);
  Node v = d_nm.mk_var(d_bv8);
  EXPECT_EQ(text(c), "@vexa.const_" + id(c));
  EXPECT_EQ(text(v), "@vexa.var_" + id(v));
  // The body is the bound variable itself, so the name written in the binder and the one in the
  // body have to agree.
  EXPECT_EQ(text(mk(Kind::LAMBDA, {v, v})), "(lambda ((@vexa.var_" + id(v) +
                                                " (_ BitVec 8))) @vexa.var_" +
                                                id(v) + ")");
}

// Checks when a symbol is quoted. A name already given with bars keeps them and isn't quoted
// twice, and the empty name needs bars to be visible at all. "bv5" stays bare because it has a
// special meaning only inside an indexed literal, and "-1" because SMT-LIB numerals have no sign.
TEST_F(Smt2PrinterTest, Symbols) {
  struct Case {
    std::string symbol;
    std::string expected;
  } cases[] = {
      {"abc", "abc"},
      {"a.b-c+~!@$%^&*_=<>?/", "a.b-c+~!@$%^&*_=<>?/"},
      {"a b", "|a b|"},
      {"|a b|", "|a b|"},
      {"|abc|", "|abc|"},
      {"", "||"},
      {"x\ny", "|x\ny|"},
      {"#b01", "|#b01|"},
      {"(", "|(|"},
      {"caf\xc3\xa9", "|caf\xc3\xa9|"},
      // These would read back as a number, a reserved word, a command or a
      // built-in symbol.
      {"12", "|12|"},
      {"1abc", "|1abc|"},
      {"true", "|true|"},
      {"false", "|false|"},
      {"let", "|let|"},
      {"_", "|_|"},
      {"!", "|!|"},
      {"forall", "|forall|"},
      {"match", "|match|"},
      {"assert", "|assert|"},
      {"bvadd", "|bvadd|"},
      {"RNE", "|RNE|"},
      {"Bool", "|Bool|"},
      {":named", "|:named|"},
      {"bv5", "bv5"},
      {"-1", "-1"},
  };
  for (const Case &c : cases) {
    // Each constant is an 8-bit vector, also those called "true" or "Bool", so the quoting can
    // depend on the name alone.
    Node n = d_nm.mk_const(d_bv8, c.symbol);
    EXPECT_EQ(text(n), c.expected) << c.symbol;
    std::stringstream ss;
    // print_symbol is a second way to the same text and must quote exactly as printing the node
    // does.
    Smt2Printer::print_symbol(ss, n);
    EXPECT_EQ(ss.str(), c.expected) << c.symbol;
  }
}

// SMT-LIB allows neither a bar nor a backslash inside a quoted symbol, so quoting can't rescue
// these names. A lone bar is no pair of delimiters and is refused too.
TEST_F(Smt2PrinterTest, SymbolsThatCannotBeWritten) {
  for (std::string s : {"a|b", "|a|b|", "a\\b", "|a\\b|", "|", "\\"}) {
    Node n = d_nm.mk_const(d_bv8, s);
    std::stringstream ss;
    // This bracket is written before the printer runs. Together with "(bvnot" it makes the 7
    // characters checked after the throw, which shows that partial output isn't rolled back.
    ss << "(";
    try {
      ss << mk(Kind::BV_NOT, {n});
      // Reached only if printing did not throw.
      ADD_FAILURE() << s;
    } catch (const printer::Exception &e) {
      // The message quotes the symbol as it was given, including its own bars.
      EXPECT_EQ(std::string(e.what()),
                "invalid symbol '" + s + "', symbol is not SMT-LIB compliant");
    }
    // What was written before stays.
    EXPECT_EQ(ss.str().substr(0, 7), "((bvnot");
    // Scripts report the same failure. The equality turns the bit-vector into a Bool, which an
    // assertion needs.
    EXPECT_THROW(script({mk(Kind::EQUAL, {n, d_a})}), printer::Exception);
  }
}

// A compound term used more than once is written once in a let and then referred to by name.
TEST_F(Smt2PrinterTest, Lets) {
  Node t = mk(Kind::BV_MUL, {d_a, d_b});
  Node sum = mk(Kind::BV_ADD, {t, t});
  EXPECT_EQ(text(sum), "(let ((_let0 (bvmul a b))) (bvadd _let0 _let0))");
  std::stringstream ss;
  // With letification off the shared product is spelled out at each use.
  ss << util::set_letify(false) << sum;
  EXPECT_EQ(ss.str(), "(bvadd (bvmul a b) (bvmul a b))");

  // Bindings in ascending id order, each seeing the earlier ones.
  Node d = mk(Kind::BV_SUB, {d_a, d_b});
  // s uses d twice and is itself used twice below. The binding of d must be the outer one, since
  // the text of _let1 mentions _let0.
  Node s = mk(Kind::BV_MUL, {d, d});
  EXPECT_EQ(text(mk(Kind::BV_ADD, {s, s})),
            "(let ((_let0 (bvsub a b))) (let ((_let1 (bvmul _let0 _let0))) "
            "(bvadd _let1 _let1)))");

  // A unary term shared twice is bound too.
  Node n = mk(Kind::BV_NOT, {d_a});
  EXPECT_EQ(text(mk(Kind::BV_AND, {n, n})),
            "(let ((_let0 (bvnot a))) (bvand _let0 _let0))");

  // Values and constants are never bound.
  Node one = bv(8, 1);
  // The value 1 occurs twice, but the inner sum occurs once, so no let is written at all.
  EXPECT_EQ(text(mk(Kind::BV_ADD, {mk(Kind::BV_ADD, {d_a, one}), one})),
            "(bvadd (bvadd a #b00000001) #b00000001)");
}

// Checks where a let is placed relative to a quantifier: outside it whenever the sharing reaches
// outside, inside the body otherwise.
TEST_F(Smt2PrinterTest, LetsAndBinders) {
  Node v = d_nm.mk_var(d_bv8, "v");
  Node t = mk(Kind::BV_MUL, {d_a, d_b});
  // Once outside, once inside: bound outside the quantifier.
  Node q = mk(Kind::FORALL, {v, mk(Kind::EQUAL, {v, t})});
  // The product doesn't mention v, so it can move out of the quantifier, and one binding serves
  // both uses.
  EXPECT_EQ(text(mk(Kind::AND, {mk(Kind::EQUAL, {t, d_a}), q})),
            "(let ((_let0 (bvmul a b))) (and (= _let0 a) (forall ((v (_ "
            "BitVec 8))) (= v _let0))))");
  // Only inside: bound by the body's own let.
  Node inner = mk(Kind::BV_ADD, {v, d_a});
  // This sum mentions v, so a let placed outside the quantifier would use v where it isn't bound.
  Node body = mk(Kind::EQUAL, {inner, inner});
  EXPECT_EQ(text(mk(Kind::FORALL, {v, body})),
            "(forall ((v (_ BitVec 8))) (let ((_let0 (bvadd v a))) (= _let0 "
            "_let0)))");

  // A body's bindings end with the body: a sibling binder binds again and
  // nothing outside refers to a name out of scope.
  Node w = d_nm.mk_var(d_bv8, "w");
  // This product mentions neither v nor w and is used only within the two bodies, twice in each.
  Node t2 = mk(Kind::BV_MUL, {d_a, d_a});
  Node b1 = mk(Kind::FORALL, {v, mk(Kind::EQUAL, {mk(Kind::BV_ADD, {v, t2}),
                                                  mk(Kind::BV_SUB, {v, t2})})});
  Node b2 = mk(Kind::EXISTS, {w, mk(Kind::EQUAL, {mk(Kind::BV_ADD, {w, t2}),
                                                  mk(Kind::BV_SUB, {w, t2})})});
  // Each body binds the product for itself. The counter runs on across the siblings, so the second
  // body uses _let1 although _let0 is already out of scope.
  EXPECT_EQ(text(mk(Kind::AND, {b1, b2})),
            "(and (forall ((v (_ BitVec 8))) (let ((_let0 (bvmul a a))) (= "
            "(bvadd v _let0) (bvsub v _let0)))) (exists ((w (_ BitVec 8))) "
            "(let ((_let1 (bvmul a a))) (= (bvadd w _let1) (bvsub w "
            "_let1)))))");

  // An outer binding used twice inside a body keeps its outer name.
  Node t3 = mk(Kind::BV_NEG, {d_b});
  // Used twice here and once beside the quantifier, so the outer let covers the three uses and the
  // body must not open another for the same term.
  Node body3 = mk(Kind::EQUAL, {mk(Kind::BV_ADD, {v, t3}), t3});
  Node all3 =
      mk(Kind::AND, {mk(Kind::FORALL, {v, body3}), mk(Kind::EQUAL, {t3, d_a})});
  EXPECT_EQ(text(all3),
            "(let ((_let0 (bvneg b))) (and (forall ((v (_ BitVec 8))) (= "
            "(bvadd v _let0) _let0)) (= _let0 a)))");
}

// With a depth limit d, compound terms below d levels are replaced by @t<id>, and the root is
// annotated with its own id so that references can be matched up.
TEST_F(Smt2PrinterTest, DepthCuts) {
  auto at_depth = [](const Node &n, uint64_t d) {
    std::stringstream ss;
    ss << util::set_depth(d) << n;
    return ss.str();
  };
  Node c = d_nm.mk_const(d_bv8, "c");
  Node prod = mk(Kind::BV_MUL, {d_a, d_b});
  Node sum = mk(Kind::BV_ADD, {prod, c});
  // Level 1 is the bvadd. The product below it is cut to a reference, while c is a leaf and stays.
  EXPECT_EQ(at_depth(sum, 1),
            "(!@t" + id(sum) + " (bvadd @t" + id(prod) + " c))");
  // Two levels are enough for the whole term, so nothing is cut, yet the root still carries its
  // annotation.
  EXPECT_EQ(at_depth(sum, 2), "(!@t" + id(sum) + " (bvadd (bvmul a b) c))");
  // 0 means no limit, and then there is no annotation either.
  EXPECT_EQ(at_depth(sum, 0), "(bvadd (bvmul a b) c)");
  // Leaves are never cut, and a leaf root gets no annotation.
  EXPECT_EQ(at_depth(d_a, 1), "a");
  EXPECT_EQ(at_depth(bv(8, 3), 1), "#b00000011");
  Node ext = mk(Kind::BV_EXTRACT, {sum}, {3, 0});
  Node deep = mk(Kind::BV_ZERO_EXTEND, {ext}, {4});
  // The levels count from the root: zero_extend is 1, extract is 2, and the sum at level 3 becomes
  // a reference.
  EXPECT_EQ(at_depth(deep, 2), "(!@t" + id(deep) +
                                   " ((_ zero_extend 4) ((_ extract 3 0) @t" +
                                   id(sum) + ")))");
  // A term shared at the cut is bound, but written as its cut.
  Node twice = mk(Kind::BV_AND, {sum, sum});
  // The bound text starts a depth count of its own: with limit 1 it shows the bvadd and cuts the
  // product inside it.
  EXPECT_EQ(at_depth(twice, 1), "(!@t" + id(twice) + " (let ((_let0 (bvadd @t" +
                                    id(prod) + " c))) (bvand @t" + id(sum) +
                                    " @t" + id(sum) + ")))");
  // A binding's text reaches below where sharing was counted; a term it
  // repeats there is written in full again.
  Node g = mk(Kind::BV_MUL, {d_a, d_b});
  Node cc = mk(Kind::BV_ADD, {g, g});
  Node root =
      mk(Kind::BV_AND, {mk(Kind::BV_NOT, {cc}), mk(Kind::BV_NEG, {cc})});
  // cc sits at level 3 and is cut at both uses. Its binding counts from 1 again, so with limit 2
  // the bvadd and both products are written out.
  EXPECT_EQ(at_depth(root, 2),
            "(!@t" + id(root) +
                " (let ((_let0 (bvadd (bvmul a b) (bvmul a b)))) (bvand "
                "(bvnot @t" +
                id(cc) + ") (bvneg @t" + id(cc) + "))))");
}

// Names in the output must stay distinct wherever their scopes overlap. The cases cover clashes
// among constants, let names, default names and bound variables.
TEST_F(Smt2PrinterTest, NoCaptureOfUserSymbols) {
  // A constant named like a let binding keeps its name; the binding moves.
  Node l0 = d_nm.mk_const(d_bv8, "_let0");
  // Because _let0 is free in this term, using it for the binding would turn the operand into a
  // reference to the binding itself.
  Node t = mk(Kind::BV_MUL, {l0, d_b});
  EXPECT_EQ(text(mk(Kind::BV_ADD, {t, t})),
            "(let ((_let1 (bvmul _let0 b))) (bvadd _let1 _let1))");
  // Two different constants named alike: the later one is renamed.
  Node a2 = d_nm.mk_const(d_bv8, "a");
  // The older constant keeps "a"; the other falls back to its default name. Without that the
  // output would be the trivially true (= a a).
  EXPECT_EQ(text(mk(Kind::EQUAL, {d_a, a2})),
            "(= a @vexa.const_" + id(a2) + ")");
  // Quoted and bare spellings are one symbol.
  Node qa = d_nm.mk_const(d_bv8, "|a|");
  EXPECT_EQ(text(mk(Kind::EQUAL, {d_a, qa})),
            "(= a @vexa.const_" + id(qa) + ")");
  // A constant named like a default name.
  Node anon = d_nm.mk_const(d_bv8);
  // Takes the very name that anon would get by default. The text below gives that name to fake, so
  // anon needs the extra suffix _1.
  Node fake = d_nm.mk_const(d_bv8, "@vexa.const_" + id(anon));
  EXPECT_EQ(text(mk(Kind::EQUAL, {fake, anon})),
            "(= @vexa.const_" + id(anon) + " @vexa.const_" + id(anon) + "_1)");
  // A bound variable never captures a free symbol of its body.
  Node va = d_nm.mk_var(d_bv8, "a");
  // The binder is written first and takes "a", so the free constant in the body has to give way.
  EXPECT_EQ(text(mk(Kind::FORALL, {va, mk(Kind::EQUAL, {va, d_a})})),
            "(forall ((a (_ BitVec 8))) (= a @vexa.const_" + id(d_a) + "))");
  // Here the constant has already been written as "a" before the quantifier, so this time the
  // variable is renamed. The same quantifier can thus print differently depending on what precedes
  // it.
  EXPECT_EQ(
      text(mk(Kind::AND, {mk(Kind::EQUAL, {d_a, d_b}),
                          mk(Kind::FORALL, {va, mk(Kind::EQUAL, {va, d_a})})})),
      "(and (= a b) (forall ((@vexa.var_" + id(va) +
          " (_ BitVec 8))) (= @vexa.var_" + id(va) + " a)))");
  // Nested binders of two variables named alike.
  Node x1 = d_nm.mk_var(d_bv8, "x");
  Node x2 = d_nm.mk_var(d_bv8, "x");
  // The inner body uses both variables, so reusing "x" for the inner one would make the outer one
  // unreachable and change the meaning.
  Node nested = mk(Kind::FORALL,
                   {x1, mk(Kind::FORALL, {x2, mk(Kind::BV_ULT, {x1, x2})})});
  EXPECT_EQ(text(nested), "(forall ((x (_ BitVec 8))) (forall ((@vexa.var_" +
                              id(x2) + " (_ BitVec 8))) (bvult x @vexa.var_" +
                              id(x2) + ")))");
  // Sibling binders may reuse a name.
  Node sib =
      mk(Kind::AND, {mk(Kind::FORALL, {x1, mk(Kind::BV_ULT, {x1, d_b})}),
                     mk(Kind::FORALL, {x2, mk(Kind::BV_ULT, {d_b, x2})})});
  // The scope of the first x ends before the second begins, and neither body mentions the other
  // variable, so both keep their name.
  EXPECT_EQ(text(sib),
            "(and (forall ((x (_ BitVec 8))) (bvult x b)) (forall ((x (_ "
            "BitVec 8))) (bvult b x)))");
}

TEST_F(Smt2PrinterTest, NullTerm) {
  // A default-constructed node prints as nothing and must not throw or crash.
  EXPECT_EQ(text(Node()), "");
}

// Sizes that would exhaust the call stack or blow up the output if the printer recursed per level
// or expanded shared terms.
TEST_F(Smt2PrinterTest, DeepTerm) {
  Node t = d_a;
  // Even steps wrap in bvneg and odd ones in bvnot, so there are 500000 of each.
  for (int i = 0; i < 1000000; ++i) {
    t = mk(i % 2 ? Kind::BV_NOT : Kind::BV_NEG, {t});
  }
  std::string s = t.str();
  // Each wrapper adds 8 characters, which gives 500000 * 16, and the final 1 is the innermost "a":
  // 8000001 in total.
  EXPECT_EQ(s.size(), 500000 * (std::string("(bvnot )").size() +
                                std::string("(bvneg )").size()) +
                          1);
  // Deep sharing: every level is bound once.
  Node u = d_a;
  // Each step doubles the expanded size, so written without lets the last term would have 2^1000
  // leaves.
  for (int i = 0; i < 1000; ++i) {
    u = mk(Kind::BV_ADD, {u, u});
  }
  s = u.str();
  // rfind with position 0 tests for a prefix without searching the rest of the long string.
  EXPECT_EQ(s.rfind("(let ((_let0 (bvadd a a))) (let ((_let1 (bvadd _let0 "
                    "_let0)))",
                    0),
            0u);
  // Of the 1000 sums the outermost is the root and is used once, so 999 are bound, _let0 to
  // _let998, and the root refers to the last.
  EXPECT_NE(s.find("(bvadd _let998 _let998)"), std::string::npos);
  // Deeply nested binders.
  Node body = d_p;
  for (int i = 0; i < 100000; ++i) {
    // A fresh unnamed variable per level, so each binder gets a distinct default name from its id.
    Node v = d_nm.mk_var(d_bool);
    body = mk(Kind::EXISTS, {v, mk(Kind::AND, {v, body})});
  }
  s = body.str();
  EXPECT_EQ(s.substr(0, 9), "(exists (");
  // Each level closes two brackets, one for "and" and one for "exists", so 100000 levels end in
  // 200000 of them. With " p" in front the tail has 200002 characters.
  EXPECT_EQ(s.substr(s.size() - 200002), " p" + std::string(200000, ')'));
}

/* --- Scripts ------------------------------------------------------------- */

TEST_F(Smt2PrinterTest, ScriptWithDefinitions) {
  // Shared by both assertions below. A let can't reach across two assert commands, so the product
  // becomes a define-const placed after the declarations it uses.
  Node t = mk(Kind::BV_MUL, {d_a, d_b});
  Node a1 = mk(Kind::BV_ULT, {t, d_a});
  Node a2 = mk(Kind::EQUAL, {t, d_b});
  EXPECT_EQ(script({a1, a2}),
            "(set-logic QF_BV)\n"
            "(declare-const a (_ BitVec 8))\n"
            "(declare-const b (_ BitVec 8))\n"
            "(define-const @def0 (_ BitVec 8) (bvmul a b))\n"
            "(assert (bvult @def0 a))\n"
            "(assert (= @def0 b))\n"
            "(check-sat)\n"
            "(exit)\n");
  // An assertion that is itself a definition.
  Node c = mk(Kind::AND, {d_p, d_q});
  // The first assertion is the shared term itself, so its command shrinks to the defined name.
  // With nothing but Booleans there is no theory to name, and the logic is ALL.
  EXPECT_EQ(script({c, mk(Kind::OR, {c, d_p}), mk(Kind::AND, {c, d_q})}),
            "(set-logic ALL)\n"
            "(declare-const p Bool)\n"
            "(declare-const q Bool)\n"
            "(define-const @def0 Bool (and p q))\n"
            "(assert @def0)\n"
            "(assert (or @def0 p))\n"
            "(assert (and @def0 q))\n"
            "(check-sat)\n"
            "(exit)\n");
  // One-child terms are never definitions, only let-bound.
  Node n = mk(Kind::BV_NOT, {d_a});
  // The first assertion uses the bvnot once and writes it inline; the second uses it twice and
  // binds it locally, so the same term is treated per assertion.
  EXPECT_EQ(script({mk(Kind::EQUAL, {n, d_b}),
                    mk(Kind::EQUAL, {mk(Kind::BV_AND, {n, n}), d_a})}),
            "(set-logic QF_BV)\n"
            "(declare-const a (_ BitVec 8))\n"
            "(declare-const b (_ BitVec 8))\n"
            "(assert (= (bvnot a) b))\n"
            "(assert (let ((_let0 (bvnot a))) (= (bvand _let0 _let0) a)))\n"
            "(check-sat)\n"
            "(exit)\n");
}

TEST_F(Smt2PrinterTest, ScriptLevelsAndTrue) {
  // The stack is built on a pointer to the manager, so the manager is declared first and destroyed
  // last.
  backtrack::BacktrackManager mgr;
  backtrack::AssertionStack stack(&mgr);
  // Resulting levels: p at 0, nothing at 1, then q, true and (not p) at 2, and false at 3. The
  // empty level still needs its push, or the depth of what follows would be wrong.
  stack.push_back(d_p);
  mgr.push();
  mgr.push();
  stack.push_back(d_q);
  // Asserting true has no effect, so it leaves no command behind. The false further down must be
  // kept, as it decides the result.
  stack.push_back(d_nm.mk_value(true));
  stack.push_back(mk(Kind::NOT, {d_p}));
  mgr.push();
  stack.push_back(d_nm.mk_value(false));
  backtrack::AssertionView &view = stack.view();
  // One push per level, with its count (1 past the given counts).
  const std::pair<std::vector<uint64_t>, std::string> cases[] = {
      {{}, "(push 1)\n(push 1)\n"},
      {{3, 2, 5}, "(push 3)\n(push 2)\n"},
      {{4}, "(push 4)\n(push 1)\n"},
  };
  // The expected text splits the pushes in two: "first" holds those for levels 1 and 2, which come
  // together because level 1 is empty, and "third" the one for level 3. With {4} the counts are 4,
  // 1, 1.
  for (const auto &[counts, first] : cases) {
    std::stringstream ss;
    // The same view is printed once per case, so printing must leave it unchanged. q is declared
    // before the first push although it is first asserted at level 2.
    Smt2Printer::print_formula(ss, view, counts);
    std::string third = counts.size() > 2 ? "5" : "1";
    EXPECT_EQ(ss.str(),
              "(set-logic ALL)\n"
              "(declare-const p Bool)\n"
              "(declare-const q Bool)\n"
              "(assert p)\n" +
                  first +
                  "(assert q)\n"
                  "(assert (not p))\n"
                  "(push " +
                  third +
                  ")\n"
                  "(assert false)\n"
                  "(check-sat)\n"
                  "(exit)\n");
  }
  // The vector form never pushes.
  EXPECT_EQ(script({d_p, d_nm.mk_value(true)}),
            "(set-logic ALL)\n(declare-const p Bool)\n(assert p)\n"
            "(check-sat)\n(exit)\n");
  // Without assertions the script is still complete and can be run.
  EXPECT_EQ(script({}), "(set-logic ALL)\n(check-sat)\n(exit)\n");
}

// The logic name is put together from the theories that occur in the assertions, with QF_ in front
// when there is no quantifier.
TEST_F(Smt2PrinterTest, ScriptLogics) {
  auto logic = [this](const Node &n) {
    std::string s = script({n});
    // "(set-logic " is 11 characters long, so the name starts at offset 11 and runs to the first
    // closing bracket.
    return s.substr(11, s.find(')') - 11);
  };
  Node sel = mk(Kind::SELECT, {d_m, d_a});
  // Applying a function adds UF, and its floating-point argument adds FP.
  Node f = d_nm.mk_const(d_nm.mk_fun_type({d_fp16, d_bool}), "f");
  Node v = d_nm.mk_var(d_bv8, "v");
  Node u = d_nm.mk_const(d_nm.mk_uninterpreted_type("U"), "u");
  Node pv = d_nm.mk_var(d_bool, "pv");
  EXPECT_EQ(logic(mk(Kind::EQUAL, {sel, d_a})), "QF_ABV");
  EXPECT_EQ(logic(mk(Kind::APPLY, {f, d_x})), "QF_UFFP");
  EXPECT_EQ(logic(mk(Kind::FP_LT, {d_x, d_y})), "QF_FP");
  // A quantifier drops the QF_ prefix and leaves BV.
  EXPECT_EQ(logic(mk(Kind::FORALL, {v, mk(Kind::BV_ULT, {v, d_a})})), "BV");
  EXPECT_EQ(logic(mk(Kind::AND, {d_p, d_q})), "ALL");
  // An uninterpreted sort alone names no theory here, so the result is ALL, as for plain Booleans.
  EXPECT_EQ(logic(mk(Kind::EQUAL, {u, u})), "ALL");
  EXPECT_EQ(logic(mk(Kind::FORALL, {pv, pv})), "ALL");
}

// Sorts have to be declared before the symbols that use them, and symbols before the assertions.
// Within the constants and functions the order follows creation, so the fixture's a comes first.
TEST_F(Smt2PrinterTest, ScriptDeclarations) {
  Type u = d_nm.mk_uninterpreted_type("U");
  Type anon = d_nm.mk_uninterpreted_type();
  Node c = d_nm.mk_const(u, "c");
  Node f = d_nm.mk_const(d_nm.mk_fun_type({d_bv8, u, d_bool}), "f");
  // The unnamed sort occurs here as the index of an array sort, so the printer has to look inside
  // compound sorts to find what needs declaring.
  Node g = d_nm.mk_const(d_nm.mk_array_type(anon, d_bv8), "g");
  Node e = d_nm.mk_const(anon);
  Node a = mk(Kind::AND, {mk(Kind::APPLY, {f, d_a, c}),
                          mk(Kind::EQUAL, {mk(Kind::SELECT, {g, e}), d_a})});
  // f has arguments and is introduced by declare-fun with its argument sorts in a list; the others
  // use declare-const. Generated names must match between declaration and use.
  EXPECT_EQ(script({a}),
            "(set-logic QF_AUFBV)\n"
            "(declare-sort U 0)\n"
            "(declare-sort @vexa.sort" +
                std::to_string(anon.id()) +
                " 0)\n"
                "(declare-const a (_ BitVec 8))\n"
                "(declare-const c U)\n"
                "(declare-fun f ((_ BitVec 8) U) Bool)\n"
                "(declare-const g (Array @vexa.sort" +
                std::to_string(anon.id()) +
                " (_ BitVec 8)))\n"
                "(declare-const @vexa.const_" +
                id(e) + " @vexa.sort" + std::to_string(anon.id()) +
                ")\n"
                "(assert (and (f a c) (= (select g @vexa.const_" +
                id(e) + ") a)))\n(check-sat)\n(exit)\n");
}

TEST_F(Smt2PrinterTest, ScriptNamesReadBackUnambiguously) {
  // Built-in words are renamed, duplicates get fresh names, generated names
  // avoid user symbols.
  Node t = d_nm.mk_const(d_bool, "true");
  Node a2 = d_nm.mk_const(d_bv8, "a");
  // This and the next constant occupy the first generated definition and let names, which pushes
  // the printer on to @def1 and _let1.
  Node def0 = d_nm.mk_const(d_bv8, "@def0");
  Node let0 = d_nm.mk_const(d_bv8, "_let0");
  // Multiplies two constants that are both named "a". It is used in s1 and s2, which makes it a
  // definition.
  Node prod = mk(Kind::BV_MUL, {d_a, a2});
  Node n = mk(Kind::BV_NEG, {let0});
  Node v = d_nm.mk_var(d_bv8, "a");
  Node s1 = mk(Kind::AND, {t, mk(Kind::EQUAL, {prod, def0})});
  Node s2 = mk(Kind::EQUAL, {prod, mk(Kind::BV_ADD, {n, n})});
  // The variable shares its name with a declared constant that its body also uses, so keeping the
  // name would capture that constant.
  Node s3 = mk(Kind::FORALL, {v, mk(Kind::BV_ULE, {v, d_a})});
  // Quoting is enough when a sort is printed alone, but |Bool| and Bool are the same symbol in
  // SMT-LIB, so declaring it would clash with the built-in sort. The script renames it, and the
  // constant "true" likewise.
  Type boolsort = d_nm.mk_uninterpreted_type("Bool");
  Node us = d_nm.mk_const(boolsort, "us");
  Node s4 = mk(Kind::EQUAL, {us, us});
  // The logic has no QF_ because of the quantifier in s3, and the uninterpreted sort of us adds
  // nothing to it.
  EXPECT_EQ(script({s1, s2, s3, s4}),
            "(set-logic BV)\n"
            "(declare-sort @vexa.sort" +
                std::to_string(boolsort.id()) +
                " 0)\n"
                "(declare-const a (_ BitVec 8))\n"
                "(declare-const @vexa.const_" +
                id(t) +
                " Bool)\n"
                "(declare-const @vexa.const_" +
                id(a2) +
                " (_ BitVec 8))\n"
                "(declare-const @def0 (_ BitVec 8))\n"
                "(declare-const _let0 (_ BitVec 8))\n"
                "(declare-const us @vexa.sort" +
                std::to_string(boolsort.id()) +
                ")\n"
                "(define-const @def1 (_ BitVec 8) (bvmul a @vexa.const_" +
                id(a2) +
                "))\n"
                "(assert (and @vexa.const_" +
                id(t) +
                " (= @def1 @def0)))\n"
                "(assert (let ((_let1 (bvneg _let0))) (= @def1 (bvadd _let1 "
                "_let1))))\n"
                "(assert (forall ((@vexa.var_" +
                id(v) + " (_ BitVec 8))) (bvule @vexa.var_" + id(v) +
                " a)))\n"
                "(assert (= us us))\n(check-sat)\n(exit)\n");
}

// Turning letification off affects lets only: the product used in both assertions still becomes a
// definition, while the bvneg used twice in one assertion is written twice.
TEST_F(Smt2PrinterTest, ScriptNoLetify) {
  Node t = mk(Kind::BV_MUL, {d_a, d_b});
  Node n = mk(Kind::BV_NEG, {t});
  std::stringstream ss;
  ss << util::set_letify(false);
  Smt2Printer::print_formula(
      ss, {mk(Kind::EQUAL, {n, n}), mk(Kind::BV_ULT, {t, d_a})});
  EXPECT_EQ(ss.str(),
            "(set-logic QF_BV)\n"
            "(declare-const a (_ BitVec 8))\n"
            "(declare-const b (_ BitVec 8))\n"
            "(define-const @def0 (_ BitVec 8) (bvmul a b))\n"
            "(assert (= (bvneg @def0) (bvneg @def0)))\n"
            "(assert (bvult @def0 a))\n"
            "(check-sat)\n(exit)\n");
}

}  // namespace vexa
