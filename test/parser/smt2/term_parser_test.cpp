// Terms and sorts read through the string entry points, after declarations
// made by a script.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "orvane/kind.h"
#include "orvane/options.h"
#include "orvane/parser.h"
#include "orvane/term_manager.h"

namespace vexa::parser::smt2 {

namespace {

using orvane::Kind;

// Gives each test a fresh term manager and a parser that already knows the symbols below. No logic
// is set, so bit-vector, array and floating-point names are all usable. The widths are picked for
// the cases: a and b match, c and x are narrower, w32 has exactly the bits of a Float32 and w31 is
// one short.
class Smt2TermParserTest : public testing::Test {
 protected:
  void SetUp() override {
    d_parser = std::make_unique<orvane::parser::Parser>(d_tm, d_options, "smt2",
                                                        &d_out);
    d_parser->parse(
        "(declare-const a (_ BitVec 8))(declare-const b (_ BitVec 8))"
        "(declare-const c (_ BitVec 4))(declare-const p Bool)"
        "(declare-const q Bool)(declare-const x (_ BitVec 4))"
        "(declare-const w32 (_ BitVec 32))(declare-const w31 (_ BitVec 31))"
        "(declare-const arr (Array (_ BitVec 2) Bool))"
        "(declare-const fa Float32)(declare-const fb Float32)"
        "(declare-fun f ((_ BitVec 8) Bool) Bool)",
        false, false);
  }

  // A parse error escapes as an exception and fails the test, so this is for input that must be
  // accepted. Bindings made by `:named` stay in the parser for later calls within the same test.
  orvane::Term term(const std::string &s) { return d_parser->parse_term(s); }

  /** The error text of parsing `s` as a term. */
  std::string term_error(const std::string &s) {
    // An accepted term gives the empty string, so a case that expects an error fails by
    // comparison. Only parser exceptions are turned into text; another exception type would fail
    // the test.
    try {
      d_parser->parse_term(s);
    } catch (const orvane::parser::Exception &e) {
      return e.msg();
    }
    return "";
  }

  std::string sort_error(const std::string &s) {
    try {
      d_parser->parse_sort(s);
    } catch (const orvane::parser::Exception &e) {
      return e.msg();
    }
    return "";
  }

  orvane::TermManager d_tm;
  orvane::Options d_options;
  std::ostringstream d_out;
  // Declared last so that it is destroyed first, while the term manager, the options and the
  // output stream it was built with still exist.
  std::unique_ptr<orvane::parser::Parser> d_parser;
};

// An input and its complete expected message. The message starts with "<string>", then line and
// column, both counted from 1, so a case pins the reported place as well as the wording.
struct ErrorCase {
  std::string input;
  std::string error;
};

}  // namespace

TEST_F(Smt2TermParserTest, literals_and_symbols) {
  orvane::Term t = term("#b0101");
  EXPECT_TRUE(t.is_value());
  EXPECT_EQ(t.sort().bv_size(), 4u);
  // The argument 2 is the base of the printed value. Leading zeros are kept, so the string is as
  // long as the sort is wide.
  EXPECT_EQ(t.value<std::string>(2), "0101");
  t = term("#x0f");
  EXPECT_EQ(t.sort().bv_size(), 8u);
  // A hexadecimal digit stands for four bits, so two digits give width 8 and the leading 0 counts.
  EXPECT_EQ(t.value<std::string>(2), "00001111");
  t = term("(_ bv10 4)");
  // The digits after "bv" are decimal and the index is the width: 10 in 4 bits is 1010.
  EXPECT_EQ(t.value<std::string>(2), "1010");
  EXPECT_TRUE(term("true").is_true());
  EXPECT_TRUE(term("false").is_false());
  EXPECT_EQ(term("a"), term("|a|"));
  // Only the first term of the text is read.
  t = term("(bvadd a b) junk )");
  // The unknown symbol and the stray parenthesis after the first term would both be errors if they
  // were read.
  EXPECT_EQ(t.kind(), Kind::BV_ADD);
  EXPECT_EQ(t.num_children(), 2u);
}

TEST_F(Smt2TermParserTest, operators) {
  orvane::Term t = term("(bvadd a b a)");
  EXPECT_EQ(t.kind(), Kind::BV_ADD);
  // bvsub is left-associative: its chain is built of two-argument terms.
  t = term("(bvsub a b a b)");
  EXPECT_EQ(t, term("(bvsub (bvsub (bvsub a b) a) b)"));
  EXPECT_EQ(t.num_children(), 2u);
  t = term("(concat a c)");
  EXPECT_EQ(t.kind(), Kind::BV_CONCAT);
  // Widths add up under concat: 8 for a plus 4 for c.
  EXPECT_EQ(t.sort().bv_size(), 12u);
  t = term("((_ extract 7 4) a)");
  EXPECT_EQ(t.kind(), Kind::BV_EXTRACT);
  EXPECT_EQ(t.indices(), (std::vector<uint64_t>{7, 4}));
  // The inner operator keeps bits 3 to 0, which is 4 bits, and 4 zeros on top bring the width back
  // to 8.
  t = term("((_ zero_extend 4) ((_ extract 3 0) a))");
  EXPECT_EQ(t.kind(), Kind::BV_ZERO_EXTEND);
  EXPECT_EQ(t.sort().bv_size(), 8u);
  EXPECT_EQ(term("((_ rotate_left 3) a)").kind(), Kind::BV_ROLI);
  EXPECT_EQ(term("((_ repeat 3) c)").sort().bv_size(), 12u);
  EXPECT_EQ(term("(bvlshr a b)").kind(), Kind::BV_SHR);
  EXPECT_EQ(term("(bvcomp a b)").sort().bv_size(), 1u);
  EXPECT_EQ(term("(ite p a b)").kind(), Kind::ITE);
  EXPECT_EQ(term("(=> p q p)").sort().is_bool(), true);
  EXPECT_EQ(term("(distinct a b a)").kind(), Kind::DISTINCT);
  EXPECT_EQ(term("(f a p)").kind(), Kind::APPLY);
  EXPECT_EQ(term("(select arr #b01)").kind(), Kind::SELECT);
  EXPECT_EQ(term("(store arr #b01 p)").kind(), Kind::STORE);
  // The sort has to be spelled out because the element value `true` says nothing about the index
  // sort.
  t = term("((as const (Array (_ BitVec 2) Bool)) true)");
  EXPECT_EQ(t.kind(), Kind::CONST_ARRAY);
  EXPECT_TRUE(t.sort().is_array());
}

TEST_F(Smt2TermParserTest, floating_point) {
  // One name, `to_fp`, covers several conversions, and the arguments select which. A rounding mode
  // with a decimal or a fraction gives a value, a lone bit-vector is reinterpreted bit by bit, and
  // a rounding mode with a bit-vector or floating-point term converts the number. The lone
  // bit-vector must be as wide as the format, here 8 + 24 = 32, hence w32.
  orvane::Term t = term("((_ to_fp 8 24) RNE 0.5)");
  EXPECT_TRUE(t.is_value());
  EXPECT_EQ(t.fp_value_to_real_str(),
            term("((_ to_fp 8 24) RNE (/ 1 2))").fp_value_to_real_str());
  // One third has no exact binary form, so this value depends on the rounding mode, unlike 0.5
  // above.
  EXPECT_TRUE(term("((_ to_fp 8 24) RNE (/ 1 3))").is_value());
  EXPECT_EQ(term("((_ to_fp 8 24) w32)").kind(), Kind::FP_TO_FP_FROM_BV);
  EXPECT_EQ(term("((_ to_fp 8 24) RNE a)").kind(), Kind::FP_TO_FP_FROM_SBV);
  EXPECT_EQ(term("((_ to_fp_unsigned 8 24) RNE a)").kind(),
            Kind::FP_TO_FP_FROM_UBV);
  EXPECT_EQ(term("((_ to_fp 11 53) roundTowardZero fa)").kind(),
            Kind::FP_TO_FP_FROM_FP);
  EXPECT_TRUE(term("(_ NaN 8 24)").is_fp_value_nan());
  EXPECT_TRUE(term("(_ -zero 8 24)").is_fp_value_neg_zero());
  // Three literal fields fold into a value: exponent 128 less the bias 127 with a zero fraction is
  // 2.0. The next case has a sign taken from a, so it has to stay an operator term.
  EXPECT_TRUE(term("(fp #b0 #b10000000 #b00000000000000000000000)").is_value());
  EXPECT_EQ(term("(fp ((_ extract 0 0) a) #b10000000 #b0000000000000000000000"
                 "0)")
                .kind(),
            Kind::FP_FP);
  EXPECT_EQ(term("(fp.add RNA fa fb)").kind(), Kind::FP_ADD);
  EXPECT_EQ(term("((_ fp.to_sbv 8) RTP fa)").sort().bv_size(), 8u);
  // Comparisons such as `fp.leq` chain over more than two arguments, while `fp.min` in the error
  // cases takes exactly two.
  EXPECT_TRUE(term("(fp.leq fa fb fa)").sort().is_bool());
}

// Argument and index counts are reported at the operator, sort mismatches at the offending
// argument. In "(bvadd a c)" that is column 10, where c stands. The kind of an argument is tested
// before sorts are compared, so "(bvadd a p)" complains that p is no bit-vector and not that the
// sorts differ.
TEST_F(Smt2TermParserTest, operator_errors) {
  // The large indices probe both overflow and the exact limit. Extending 8 bits by
  // 18446744073709551615 wraps to 7 in 64-bit arithmetic, and repeating them 2305843009213693952
  // times wraps to 0, so a plain sum or product would look small. Extending by 68719476697 gives
  // 68719476705, one above the maximum, and 8589934589 copies give 68719476712.
  const ErrorCase cases[] = {
      {"(bvadd a)",
       "<string>:1:2: expected at least 2 arguments to 'bvadd', "
       "got 1"},
      // Operators that SMT-LIB does not make n-ary.
      {"(bvudiv a b a)",
       "<string>:1:2: expected 2 arguments to 'bvudiv', got 3"},
      {"(bvxnor a b a b)",
       "<string>:1:2: expected 2 arguments to 'bvxnor', got 4"},
      {"(bvcomp a b a)",
       "<string>:1:2: expected 2 arguments to 'bvcomp', got 3"},
      {"(bvult a b a)", "<string>:1:2: expected 2 arguments to 'bvult', got 3"},
      {"(fp.min fa fb fa)",
       "<string>:1:2: expected 2 arguments to 'fp.min', got 3"},
      {"(bvadd a c)",
       "<string>:1:10: expected terms of same sort at indices 0 "
       "and 1 as argument to 'bvadd'"},
      {"(bvadd a p)",
       "<string>:1:10: expected bit-vector term at index 1 as "
       "argument to 'bvadd'"},
      {"(not p q)", "<string>:1:2: expected 1 argument to 'not', got 2"},
      {"(ite p a)", "<string>:1:2: expected 3 arguments to 'ite', got 2"},
      {"(ite a a b)",
       "<string>:1:6: expected Boolean term at index 0 as "
       "argument to 'ite'"},
      {"(ite p a c)",
       "<string>:1:10: expected terms of same sort at indices 1 "
       "and 2 as argument to 'ite'"},
      {"(and p a)",
       "<string>:1:8: expected Boolean term at index 1 as argument "
       "to 'and'"},
      {"(extract a)",
       "<string>:1:2: expected 2 indices as argument to "
       "'extract', got 0"},
      {"(zero_extend a)",
       "<string>:1:2: expected 1 index as argument to "
       "'zero_extend', got 0"},
      {"((_ extract 8 0) a)",
       "<string>:1:13: upper index '8' too high for "
       "bit-vector of size 8 as argument to 'extract'"},
      {"((_ extract 2 3) a)",
       "<string>:1:13: upper index must be >= lower "
       "index as argument to 'extract'"},
      {"((_ zero_extend 18446744073709551615) a)",
       "<string>:1:17: index '18446744073709551615' as argument to "
       "'zero_extend' too large, resulting bit-vector size exceeds maximum "
       "bit-vector size of 68719476704"},
      {"((_ zero_extend 68719476697) a)",
       "<string>:1:17: index '68719476697' as argument to "
       "'zero_extend' too large, resulting bit-vector size exceeds maximum "
       "bit-vector size of 68719476704"},
      {"((_ repeat 2305843009213693952) a)",
       "<string>:1:12: index '2305843009213693952' as argument to 'repeat' too "
       "large, resulting bit-vector size exceeds maximum bit-vector size of "
       "68719476704"},
      {"((_ repeat 8589934589) a)",
       "<string>:1:12: index '8589934589' as argument to 'repeat' too "
       "large, resulting bit-vector size exceeds maximum bit-vector size of "
       "68719476704"},
      // Widths given as indices.
      {"(_ bv1 68719476705)",
       "<string>:1:8: bit-vector size '68719476705' exceeds maximum "
       "bit-vector size of 68719476704"},
      {"((_ fp.to_sbv 18446744073709551615) RNE fa)",
       "<string>:1:15: bit-vector size '18446744073709551615' exceeds maximum "
       "bit-vector size of 68719476704"},
      {"((_ fp.to_ubv 68719476705) RNE fa)",
       "<string>:1:15: bit-vector size '68719476705' exceeds maximum "
       "bit-vector size of 68719476704"},
      {"(_ extract 3 0)", "<string>:1:1: missing '(' before '(_'"},
      {"(_ bx10 4)", "<string>:1:4: invalid indexed term 'bx10'"},
      {"(_ bv1a 4)", "<string>:1:4: invalid bit-vector value 'bv1a'"},
      {"(_ bv1 0)", "<string>:1:8: expected non-zero index"},
      {"(_ foo 1)", "<string>:1:4: invalid indexed term 'foo'"},
      {"(_ and 1)", "<string>:1:4: expected identifier, got 'and'"},
      {"(_ NaN 1 24)", "<string>:1:8: expected index > 1, got '1'"},
      {"(_ +zero 0 24)", "<string>:1:10: expected non-zero index"},
      {"((_ to_fp 8 24) RNE 0.5 0.25)",
       "<string>:1:2: expected 2 arguments to 'to_fp', got 3"},
      {"((_ to_fp 8 24) w31)",
       "<string>:1:20: size of bit-vector term '31 does not match "
       "floating-point format '8 24'"},
      // index 0 plus index 1 wraps around to the width 31.
      {"((_ to_fp 18446744073709551615 32) w31)",
       "<string>:1:39: size of bit-vector term '31 does not match "
       "floating-point format '18446744073709551615 32'"},
      {"((_ to_fp 8 24) RNE p)",
       "<string>:1:21: expected bit-vector or floating-point term at index 1 "
       "as argument to 'to_fp'"},
      {"((_ to_fp_unsigned 8 24) a)",
       "<string>:1:2: expected 2 arguments to 'to_fp_unsigned', got 1"},
      {"((_ to_fp_unsigned 8 24) RNE a 5)",
       "<string>:1:32: unexpected numeral '5'"},
      {"(/ 1 3)",
       "<string>:1:2: invalid term, '/' only allowed to represent "
       "rational values under 'to_fp'"},
      {"((_ to_fp 8 24) RNE (/ 1 2 3))",
       "<string>:1:22: expected 2 arguments to '/', got 3"},
      {"(fp #b00 #b1 #b1)",
       "<string>:1:5: expected bit-vector term of size 1 "
       "at index 0 as argument to 'fp'"},
      {"(fp.add fa fb)",
       "<string>:1:2: expected 3 arguments to 'fp.add', got "
       "2"},
      {"(fp.add fa fb fa)",
       "<string>:1:9: expected rounding-mode term at index "
       "0 as argument to 'fp.add'"},
      {"(fp.abs a)",
       "<string>:1:9: expected floating-point term at index 0 as "
       "argument to 'fp.abs'"},
      {"(f a)",
       "<string>:1:2: expected 2 arguments to '<function application "
       "token>', got 1"},
      {"(f a a)",
       "<string>:1:6: expected term of sort 'Bool', got (_ BitVec 8)"},
      {"(a b)",
       "<string>:1:2: unexpected function application, 'a' is not a "
       "function"},
      {"(select a b)",
       "<string>:1:9: expected array as first argument to "
       "'select'"},
      {"(select arr a)",
       "<string>:1:13: index sort of array and sort of index "
       "do not match"},
      {"(store arr #b00 a)",
       "<string>:1:17: element sort of array and sort of "
       "element do not match"},
      {"(bvadd a and)", "<string>:1:10: expected term"},
      // The term manager's refusals become located errors, without the
      // interface's C++ signature.
      {"(_ bv 8)",
       "<string>:1:8: argument 'value' must not be an empty string"},
      {"(_ bv256 8)",
       "<string>:1:11: value '256' does not fit into a bit-vector of size "
       "'8'"},
  };
  // The cases share one parser, so a refused term must leave it able to read the next one. The
  // input is printed on failure because the loop gives the same source line for each case.
  for (const ErrorCase &c : cases) {
    EXPECT_EQ(term_error(c.input), c.error) << c.input;
  }
}

// A literal that no operator takes is refused before arguments are counted: "(not p 5)" names the
// numeral at column 8 although `not` also has one argument too many. Reserved words are accepted
// only directly after an opening parenthesis. An unexpected end is placed one column past the
// text, so the 8 characters of "(bvadd a" give column 9.
TEST_F(Smt2TermParserTest, term_errors) {
  const ErrorCase cases[] = {
      {"()", "<string>:1:1: unexpected '()'"},
      {"((bvadd a b) b)", "<string>:1:2: missing identifier, invalid term"},
      {")", "<string>:1:1: expected expression"},
      {"y", "<string>:1:1: undefined symbol 'y'"},
      {"(bvadd a", "<string>:1:9: unexpected end of file"},
      {"(assert p)", "<string>:1:2: unexpected command 'assert'"},
      {"(! p :pattern q)", "<string>:1:6: unexpected keyword ':pattern'"},
      {"(par p)", "<string>:1:2: unsupported reserved word 'par'"},
      {"(Bool p)", "<string>:1:2: unexpected 'Bool'"},
      {"\"s\"", "<string>:1:1: unexpected token"},
      {"(and p :foo)", "<string>:1:8: unexpected attribute ':foo'"},
      // Literals that no operator takes.
      {"5", "<string>:1:1: unexpected numeral '5'"},
      {"(not p 5)", "<string>:1:8: unexpected numeral '5'"},
      {"(bvadd a 0.5 b)", "<string>:1:10: unexpected decimal '0.5'"},
      {"(5 p)", "<string>:1:2: unexpected numeral '5'"},
      // Reserved words must head a parenthesis.
      {"! p :named n", "<string>:1:1: missing '(' before '!'"},
      {"(and ! p)", "<string>:1:6: missing '(' before '!'"},
      {"_", "<string>:1:1: missing '(' before '_'"},
      {"let ((z p)) z", "<string>:1:1: missing '(' before 'let'"},
      {"(and p let ((z p)) z)", "<string>:1:8: missing '(' before 'let'"},
      {"(and forall ((z Bool)) z)",
       "<string>:1:6: missing '(' before 'forall'"},
      {"(as const (Array Bool Bool))",
       "<string>:1:2: missing '(' before '(as'"},
      {"((as const (_ BitVec 2)) true)", "<string>:1:23: expected array sort"},
      {"((as foo (Array Bool Bool)) true)",
       "<string>:1:6: invalid identifier 'foo'"},
      {"((as const (Array (_ BitVec 2) Bool)) true false)",
       "<string>:1:3: expected exactly 1 term argument to 'as', got 2"},
  };
  // Undefined symbols are reported and not created, so the order of these cases does not matter.
  for (const ErrorCase &c : cases) {
    EXPECT_EQ(term_error(c.input), c.error) << c.input;
  }
}

TEST_F(Smt2TermParserTest, let) {
  // Kept as the reference for the declared 4-bit x; the comparisons below show that a let hides it
  // only inside its own term.
  orvane::Term x = term("x");
  // The outer x inside the binding list, the let-bound one in the body and
  // the outer one again afterwards.
  orvane::Term t = term("(let ((x #b1)) x)");
  EXPECT_EQ(t.sort().bv_size(), 1u);
  EXPECT_EQ(term("x"), x);
  // Bindings of one let are parallel. The y here takes the outer x, not the sum bound just before
  // it, so the second operand is the declared constant and the width is 4 + 4.
  t = term("(let ((x (bvadd x x)) (y x)) (concat x y))");
  EXPECT_EQ(t.sort().bv_size(), 8u);
  EXPECT_EQ(t[1], x);
  // An empty binding list is accepted, and the body is returned as it stands.
  EXPECT_TRUE(term("(let () true)").is_true());

  // Nested lets: an inner let binds only its own names, and the names of
  // the inner list do not clash with the outer list.
  t = term("(let ((z (let ((y false)) y)) (w p)) (and z w))");
  EXPECT_EQ(t.kind(), Kind::AND);
  EXPECT_TRUE(t[0].is_false());
  t = term("(let ((u (let ((v true)) v)) (v p)) (and u v))");
  // The inner v is bound to true and the outer v to p. If leaving the inner let dropped or kept
  // the wrong v, the second operand would not be p.
  EXPECT_EQ(t[1], term("p"));
  // Here the inner let is closed before the outer list reaches its own z, so that z is not a
  // duplicate.
  t = term("(let ((u p) (v (let ((z q)) z)) (z p)) (and u v z))");
  EXPECT_EQ(t.kind(), Kind::AND);

  // Parallel binding is also why "(j k)" finds k undefined. A duplicate name is detected through
  // its quoted spelling too, but the message shows it as written. A second body term gives
  // different messages depending on whether the first was a bare symbol or a parenthesised term.
  const ErrorCase cases[] = {
      {"(let ((x 1)) x)",
       "<string>:1:7: expected 2 arguments to variable binding, got 1"},
      {"(let ((x p) (x q)) x)",
       "<string>:1:14: symbol 'x' already bound in current let scope"},
      {"(let ((x p) (|x| q)) x)",
       "<string>:1:14: symbol '|x|' already bound in current let scope"},
      {"(let ((k p) (j k)) j)", "<string>:1:16: undefined symbol 'k'"},
      {"(let ((k p)) k k)",
       "<string>:1:16: expected (single) term as argument to 'let'"},
      {"(let ((k c)) (bvnot k) k)", "<string>:1:24: missing ')'"},
      {"(let (k p) k)", "<string>:1:7: expected variable binding"},
      {"(let ((k true 5)) k)", "<string>:1:15: unexpected numeral '5'"},
  };
  for (const ErrorCase &c : cases) {
    EXPECT_EQ(term_error(c.input), c.error) << c.input;
  }
}

TEST_F(Smt2TermParserTest, quantifiers_and_annotations) {
  orvane::Term x = term("x");
  // The bound x has the same name and sort as the declared constant but is a variable of its own,
  // so the two terms must differ.
  orvane::Term t = term("(forall ((x (_ BitVec 4))) (= x x))");
  EXPECT_EQ(t.kind(), Kind::FORALL);
  EXPECT_TRUE(t[0].is_variable());
  EXPECT_NE(t[0], x);
  EXPECT_EQ(term("x"), x);
  orvane::Term u = term("(exists ((x (_ BitVec 4)) (y Bool)) (and y (= x x)))");
  EXPECT_EQ(u.kind(), Kind::EXISTS);
  // A new variable is made for each quantifier, even where name and sort repeat, so terms from
  // separate quantifiers do not share one.
  EXPECT_NE(u[0], t[0]);
  EXPECT_EQ(term("(forall ((g (Array Bool Bool))) (select g true))").kind(),
            Kind::FORALL);

  // (! t :named n) binds n to t.
  t = term("(! (bvadd a b) :named n)");
  EXPECT_EQ(term("n"), t);
  // Unknown attributes are read with their values and dropped, leaving the annotated term itself.
  EXPECT_EQ(term("(! p :foo q :bar (and p q))"), term("p"));
  // Literal values keep the pairing of attributes and values.
  t = term("(! (not p) :weight 5 :named m :foo \"s\" :bar 0.5)");
  EXPECT_EQ(term("m"), t);

  // The case that redefines n relies on the binding made above: its message points to column 23,
  // where n stands in "(! (bvadd a b) :named n)". An annotation needs at least a term, an
  // attribute and a value, which is the minimum of 3 in the messages. After that, attributes and
  // values alternate, so the 2 in "(! p :foo 1 2)" stands where an attribute is due.
  const ErrorCase cases[] = {
      {"(forall ((x Bool) y) x)", "<string>:1:19: expected sorted variable"},
      {"(forall ((x Bool)))", "<string>:1:19: missing body to 'forall'"},
      {"(forall ((x Bool)) x x)",
       "<string>:1:22: expected single term as body to 'forall'"},
      {"(forall ((x Bool)) (bvnot c))",
       "<string>:1:20: expected Boolean term as body to 'forall'"},
      {"(forall ((x Bool p)) x)",
       "<string>:1:10: expected one single variable at sorted variable "
       "expression"},
      {"(forall ((and Bool)) true)",
       "<string>:1:11: expected symbol in sorted var"},
      {"(! a :named n)",
       "<string>:1:13: symbol 'n' already defined at line 1 column 23"},
      {"(! p b c)",
       "<string>:1:6: invalid annotation syntax, expected "
       "attribute"},
      {"(! p)",
       "<string>:1:2: invalid annotation syntax, expected at least 3 "
       "arguments, got 1"},
      {"(! p :foo)",
       "<string>:1:2: invalid annotation syntax, expected at "
       "least 3 arguments, got 2"},
      {"(! p :foo 1 2)",
       "<string>:1:13: invalid annotation syntax, "
       "expected attribute"},
      {"(! p :named 5)",
       "<string>:1:13: expected symbol as attribute value to :named"},
  };
  for (const ErrorCase &c : cases) {
    EXPECT_EQ(term_error(c.input), c.error) << c.input;
  }
}

TEST_F(Smt2TermParserTest, failed_terms_leave_no_bindings) {
  // A term the term manager refuses in the middle of a definition, a let or
  // a quantifier must not leave its names bound.
  orvane::Term x = term("x");
  // The value 256 needs nine bits, so building it at width 8 is refused. By then the parameter x
  // is bound as a Boolean over the 4-bit constant, and that binding has to be undone.
  try {
    d_parser->parse("(define-fun h ((x Bool)) Bool (= x (_ bv256 8)))", false,
                    false);
    // Reached only if the definition is accepted, in which case the checks below would prove
    // nothing.
    FAIL();
  } catch (const orvane::parser::Exception &e) {
    EXPECT_NE(e.msg().find("does not fit"), std::string::npos);
  }
  // The parser is unsafe now, but terms still parse: neither the parameter
  // nor the half-defined function is bound.
  EXPECT_EQ(term("x"), x);
  EXPECT_EQ(term_error("h"), "<string>:1:1: undefined symbol 'h'");

  // The exact message is not the point here, only that parsing fails while the inner x is bound. A
  // leftover binding would make the next lookup return true in place of the constant.
  EXPECT_NE(term_error("(let ((x true)) (= x (_ bv256 8)))"), "");
  EXPECT_EQ(term("x"), x);
  EXPECT_NE(term_error("(forall ((x Bool)) (= x (_ bv256 8)))"), "");
  EXPECT_EQ(term("x"), x);
  // The failure happens in the inner let while the outer list is still being read, so names of
  // both lets have to go.
  EXPECT_NE(term_error("(let ((x true) (x2 (let ((x false)) (_ bv256 8)))) x)"),
            "");
  EXPECT_EQ(term("x"), x);
  // The name pend has been read but its list is not finished when e fails, so it is not yet
  // visible. It must be discarded then, or a later binding step could still bring it in.
  EXPECT_NE(term_error("(let ((pend true) (e (_ bv256 8))) pend)"), "");
  EXPECT_EQ(term_error("pend"), "<string>:1:1: undefined symbol 'pend'");
}

TEST_F(Smt2TermParserTest, sorts) {
  EXPECT_TRUE(d_parser->parse_sort("Bool").is_bool());
  orvane::Sort s = d_parser->parse_sort("Float128");
  EXPECT_EQ(s.fp_exp_size(), 15u);
  // The significand size includes the hidden bit, so 15 + 113 makes the 128 bits of the name.
  EXPECT_EQ(s.fp_sig_size(), 113u);
  EXPECT_EQ(d_parser->parse_sort("(_ FloatingPoint 5 11)"),
            d_parser->parse_sort("Float16"));
  EXPECT_TRUE(d_parser->parse_sort("RoundingMode").is_rm());
  s = d_parser->parse_sort("(Array (_ BitVec 2) (Array Bool Float32))");
  EXPECT_EQ(s.array_index().bv_size(), 2u);
  EXPECT_TRUE(s.array_element().array_element().is_fp());
  // The widest sort a value can have.
  EXPECT_EQ(d_parser->parse_sort("(_ BitVec 68719476704)").bv_size(),
            68719476704u);

  // Sizes that are too small are reported at the size itself, as with the exponent 1 at column 18.
  // The exponent 100 is refused only once both sizes have been read, so its error stands at the
  // closing parenthesis in column 24. A declared constant such as p is no sort, although the
  // symbol is known.
  const ErrorCase cases[] = {
      {"(_ BitVec 0)", "<string>:1:11: invalid bit-vector size '0'"},
      {"(_ BitVec 18446744073709551615)",
       "<string>:1:11: bit-vector size '18446744073709551615' exceeds maximum "
       "bit-vector size of 68719476704"},
      {"(_ BitVec 68719476705)",
       "<string>:1:11: bit-vector size '68719476705' exceeds maximum "
       "bit-vector size of 68719476704"},
      {"(_ FloatingPoint 1 24)",
       "<string>:1:18: invalid exponent size '1', must be > 1"},
      {"(_ FloatingPoint 8 1)",
       "<string>:1:20: invalid significand size '1', must be > 1"},
      {"(_ Int 3)", "<string>:1:4: expected 'BitVec' or 'FloatingPoint'"},
      {"(Foo Int)", "<string>:1:2: expected '_' or 'Array'"},
      {"(as const (Array Bool Bool))", "<string>:1:2: expected '_' or 'Array'"},
      {"Int", "<string>:1:1: invalid sort 'Int'"},
      {"p", "<string>:1:1: invalid sort 'p'"},
      {"5", "<string>:1:1: expected '(' or sort keyword"},
      {"(Array Bool Bool Bool)", "<string>:1:18: missing ')'"},
      {"(Array Bool", "<string>:1:12: unexpected end of file"},
      {"(_ FloatingPoint 100 24)",
       "<string>:1:24: expected floating-point exponent size <= 62, got "
       "'100'"},
  };
  for (const ErrorCase &c : cases) {
    EXPECT_EQ(sort_error(c.input), c.error) << c.input;
  }
}

// Checks both sides of the limit. Repeating 8 bits 8589934588 times gives exactly 68719476704, and
// so does extending big, 34359738356 bits wide, by 34359738348. One bit more, 34359738349, is
// refused.
TEST_F(Smt2TermParserTest, widths_up_to_the_maximum) {
  d_parser->parse("(declare-const big (_ BitVec 34359738356))", false, false);
  EXPECT_EQ(term("((_ repeat 8589934588) a)").sort().bv_size(), 68719476704u);
  EXPECT_EQ(term("((_ sign_extend 34359738348) big)").sort().bv_size(),
            68719476704u);
  EXPECT_EQ(term("(concat big a)").sort().bv_size(), 34359738364u);
  // The width is added up argument by argument: big and a make 34359738364, which fits, and the
  // second big brings it to 68719476720. The error therefore points to that last argument at
  // column 15.
  EXPECT_EQ(term_error("(concat big a big)"),
            "<string>:1:15: resulting bit-vector size exceeds maximum "
            "bit-vector size of 68719476704 as argument to 'concat'");
  EXPECT_EQ(term_error("((_ zero_extend 34359738349) big)"),
            "<string>:1:17: index '34359738349' as argument to 'zero_extend' "
            "too large, resulting bit-vector size exceeds maximum bit-vector "
            "size of 68719476704");
}

// Builds its own parser because the fixture declares arrays and floating-point constants without a
// logic. Under QF_BV those names are missing, and an array sort gets a message saying that arrays
// are not enabled.
TEST(Smt2TermParserLogicTest, theories_follow_the_logic) {
  orvane::TermManager tm;
  orvane::Options options;
  std::ostringstream out;
  orvane::parser::Parser parser(tm, options, "smt2", &out);
  parser.parse("(set-logic QF_BV)(declare-const a (_ BitVec 2))", false, false);
  auto error = [&](const std::string &s, bool sort) {
    try {
      // The casts to void give both branches one type, as a sort and a term have none in common.
      sort ? (void)parser.parse_sort(s) : (void)parser.parse_term(s);
    } catch (const orvane::parser::Exception &e) {
      return e.msg();
    }
    return std::string();
  };
  EXPECT_EQ(error("(Array Bool Bool)", true),
            "<string>:1:2: expected '_' (arrays not enabled)");
  EXPECT_EQ(error("Float32", true), "<string>:1:1: invalid sort 'Float32'");
  EXPECT_EQ(error("(select a a)", false),
            "<string>:1:2: undefined symbol 'select'");
  // An empty string means the term was accepted, so the bit-vector operators are present under
  // this logic.
  EXPECT_EQ(error("(bvadd a a)", false), "");
}

TEST_F(Smt2TermParserTest, deep_terms_and_sorts) {
  // Far deeper than a recursive parser's call stack allows.
  const size_t n = 1000000;
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += "(bvnot ";
  }
  // The innermost operand is followed by one closing parenthesis for each operator opened above.
  s += "a" + std::string(n, ')');
  orvane::Term t = term(s);
  EXPECT_EQ(t.kind(), Kind::BV_NOT);

  s.clear();
  for (size_t i = 0; i < n; ++i) {
    // Each level uses Bool as index and nests the next array as its element, so sort reading has
    // to keep its own stack just as term reading does.
    s += "(Array Bool ";
  }
  s += "Bool" + std::string(n, ')');
  EXPECT_TRUE(d_parser->parse_sort(s).is_array());
}

}  // namespace vexa::parser::smt2
