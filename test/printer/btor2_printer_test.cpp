/*
 * Checks the text that Btor2Printer::print_formula writes for a list of assertions, and that it
 * throws for sorts and operators it cannot express in BTOR2. One counter numbers the whole output:
 * sort lines first, then terms, then one constraint per assertion. The fixture's print returns the
 * text for exact comparison; refusal returns the exception message along with what was written
 * before it. Terms come out in the order they were created, not in the order of the assertions, so
 * moving a mk call can change the expected numbers. The last test feeds printed lines to the
 * library's BTOR2 parser and compares operator kinds.
 */
#include "printer/btor2_printer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "bv/bitvector.h"
#include "fp/floating_point.h"
#include "node/assertion_stack.h"
#include "node/node_fixture.h"
#include "node/node_manager.h"
#include "orvane/kind.h"
#include "orvane/options.h"
#include "orvane/parser.h"
#include "orvane/term_manager.h"
#include "util/stream_settings.h"

namespace vexa {

using node::Kind;

class Btor2PrinterTest : public test::NodeFixture {
 protected:
  // A format of 0 leaves the stream as it is, which gives binary values such as const 2 0101; 10
  // and 16 are set on the stream and select constd and consth.
  std::string print(const std::vector<Node> &assertions, uint8_t format = 0) {
    std::stringstream ss;
    if (format) {
      ss << util::set_bv_format(format);
    }
    Btor2Printer::print_formula(ss, assertions);
    return ss.str();
  }
  /** The message of the exception, and in `out` what was written. */
  std::string refusal(const std::vector<Node> &assertions, std::string &out) {
    // The stream is declared outside the try block so that the handler can still read the lines
    // written before the throw. When nothing is thrown the result is the empty string, so a
    // comparison with an expected message fails.
    std::stringstream ss;
    try {
      Btor2Printer::print_formula(ss, assertions);
    } catch (const printer::Exception &e) {
      out = ss.str();
      return e.what();
    }
    out = ss.str();
    return "";
  }

  Type d_bool = d_nm.mk_bool_type();
  Type d_bv4 = d_nm.mk_bv_type(4);
};

TEST_F(Btor2PrinterTest, SmallFormula) {
  Node x = d_nm.mk_const(d_bv4, "x");
  // The value 5 in four bits is 0101. In ult 1 3 4 the 1 is the result sort, while 3 and 4 are the
  // lines of x and of the value.
  Node a = mk(Kind::BV_ULT, {x, bv(4, 5)});
  EXPECT_EQ(print({a}),
            "1 sort bitvec 1\n"
            "2 sort bitvec 4\n"
            "3 input 2 x\n"
            "4 const 2 0101\n"
            "5 ult 1 3 4\n"
            "6 constraint 5\n");
  // Without assertions not even a sort line is written.
  EXPECT_EQ(print({}), "");
  // The same assertion twice: two constraints on one line.
  EXPECT_EQ(print({a, a}),
            "1 sort bitvec 1\n2 sort bitvec 4\n3 input 2 x\n4 const 2 0101\n"
            "5 ult 1 3 4\n6 constraint 5\n7 constraint 5\n");
  // Numbers are decimal whatever the stream's flags.
  std::stringstream ss;
  ss << std::hex;
  Btor2Printer::print_formula(ss, {a});
  EXPECT_EQ(ss.str(), print({a}));
  // Printing must leave the caller's own stream flags in place.
  EXPECT_TRUE(ss.flags() & std::ios_base::hex);
}

TEST_F(Btor2PrinterTest, ViewOfAnAssertionStack) {
  backtrack::AssertionStack stack;
  Node p = d_nm.mk_const(d_bool, "p");
  // Without a symbol the input line ends after the sort number.
  Node q = d_nm.mk_const(d_bool);
  stack.push_back(p);
  stack.push_back(mk(Kind::IMPLIES, {p, q}));
  std::stringstream ss;
  Btor2Printer::print_formula(ss, stack.view());
  EXPECT_EQ(ss.str(),
            "1 sort bitvec 1\n"
            "2 input 1 p\n"
            "3 input 1\n"
            "4 implies 1 2 3\n"
            "5 constraint 2\n"
            "6 constraint 4\n");
}

TEST_F(Btor2PrinterTest, ValueFormats) {
  Node y = d_nm.mk_const(d_nm.mk_bv_type(12), "y");
  // 0x0a5 is 165. Binary is padded to the full 12 bits, while decimal and hexadecimal drop leading
  // zeros and give 165 and a5.
  Node a = mk(Kind::EQUAL, {y, bv(12, 0x0a5)});
  Node z = mk(Kind::EQUAL, {y, bv(12, 0)});
  EXPECT_EQ(print({a}),
            "1 sort bitvec 1\n2 sort bitvec 12\n3 input 2 y\n"
            "4 const 2 000010100101\n5 eq 1 3 4\n6 constraint 5\n");
  EXPECT_EQ(print({a}, 10),
            "1 sort bitvec 1\n2 sort bitvec 12\n3 input 2 y\n"
            "4 constd 2 165\n5 eq 1 3 4\n6 constraint 5\n");
  EXPECT_EQ(print({a}, 16),
            "1 sort bitvec 1\n2 sort bitvec 12\n3 input 2 y\n"
            "4 consth 2 a5\n5 eq 1 3 4\n6 constraint 5\n");
  // Dropping leading zeros must still leave one digit when the value is zero.
  EXPECT_NE(print({z}, 16).find("consth 2 0\n"), std::string::npos);
  // Booleans are the bits 1 and 0.
  Node p = d_nm.mk_const(d_bool, "p");
  EXPECT_EQ(
      print({mk(Kind::OR, {p, d_nm.mk_value(false)}), d_nm.mk_value(true)}),
      "1 sort bitvec 1\n2 input 1 p\n3 const 1 0\n4 or 1 2 3\n"
      "5 const 1 1\n6 constraint 4\n7 constraint 5\n");
}

TEST_F(Btor2PrinterTest, Operators) {
  Type bv8 = d_nm.mk_bv_type(8);
  Node a = d_nm.mk_const(bv8, "a");
  Node b = d_nm.mk_const(bv8, "b");
  Node p = d_nm.mk_const(d_bool, "p");
  Node q = d_nm.mk_const(d_bool, "q");
  // Sorts: 1 Bool, 2 bv8; terms: 3 a, 4 b, 5 p, 6 q, 7 the anchor that
  // keeps all four in; then the operator.
  Node anchor =
      mk(Kind::IMPLIES, {mk(Kind::EQUAL, {b, a}), mk(Kind::XOR, {q, p})});
  // The expected text after the line number: operator, result sort, operand lines. Comparisons and
  // overflow checks have sort 1 and bit-vector results sort 2, hence ult 1 3 4 but add 2 3 4. For
  // ITE, 2 5 3 4 is the sort of the branches, the condition p, then a and b.
  struct Case {
    Node term;
    std::string line;
  } cases[] = {
      {mk(Kind::DISTINCT, {a, b}), "neq 1 3 4"},
      {mk(Kind::EQUAL, {a, b}), "eq 1 3 4"},
      {mk(Kind::ITE, {p, a, b}), "ite 2 5 3 4"},
      {mk(Kind::AND, {p, q}), "and 1 5 6"},
      {mk(Kind::OR, {p, q}), "or 1 5 6"},
      {mk(Kind::XOR, {p, q}), "xor 1 5 6"},
      {mk(Kind::NOT, {p}), "not 1 5"},
      {mk(Kind::IMPLIES, {p, q}), "implies 1 5 6"},
      {mk(Kind::BV_AND, {a, b}), "and 2 3 4"},
      {mk(Kind::BV_OR, {a, b}), "or 2 3 4"},
      {mk(Kind::BV_XOR, {a, b}), "xor 2 3 4"},
      {mk(Kind::BV_NOT, {a}), "not 2 3"},
      {mk(Kind::BV_ADD, {a, b}), "add 2 3 4"},
      {mk(Kind::BV_ASHR, {a, b}), "sra 2 3 4"},
      {mk(Kind::BV_DEC, {a}), "dec 2 3"},
      {mk(Kind::BV_INC, {a}), "inc 2 3"},
      {mk(Kind::BV_MUL, {a, b}), "mul 2 3 4"},
      {mk(Kind::BV_NAND, {a, b}), "nand 2 3 4"},
      {mk(Kind::BV_NEG, {a}), "neg 2 3"},
      {mk(Kind::BV_NEGO, {a}), "nego 1 3"},
      {mk(Kind::BV_NOR, {a, b}), "nor 2 3 4"},
      {mk(Kind::BV_ROL, {a, b}), "rol 2 3 4"},
      {mk(Kind::BV_ROR, {a, b}), "ror 2 3 4"},
      {mk(Kind::BV_SADDO, {a, b}), "saddo 1 3 4"},
      {mk(Kind::BV_SDIV, {a, b}), "sdiv 2 3 4"},
      {mk(Kind::BV_SDIVO, {a, b}), "sdivo 1 3 4"},
      {mk(Kind::BV_SGE, {a, b}), "sgte 1 3 4"},
      {mk(Kind::BV_SGT, {a, b}), "sgt 1 3 4"},
      {mk(Kind::BV_SHL, {a, b}), "sll 2 3 4"},
      {mk(Kind::BV_SHR, {a, b}), "srl 2 3 4"},
      {mk(Kind::BV_SLE, {a, b}), "slte 1 3 4"},
      {mk(Kind::BV_SLT, {a, b}), "slt 1 3 4"},
      {mk(Kind::BV_SMOD, {a, b}), "smod 2 3 4"},
      {mk(Kind::BV_SMULO, {a, b}), "smulo 1 3 4"},
      {mk(Kind::BV_SREM, {a, b}), "srem 2 3 4"},
      {mk(Kind::BV_SSUBO, {a, b}), "ssubo 1 3 4"},
      {mk(Kind::BV_SUB, {a, b}), "sub 2 3 4"},
      {mk(Kind::BV_UADDO, {a, b}), "uaddo 1 3 4"},
      {mk(Kind::BV_UDIV, {a, b}), "udiv 2 3 4"},
      {mk(Kind::BV_UGE, {a, b}), "ugte 1 3 4"},
      {mk(Kind::BV_UGT, {a, b}), "ugt 1 3 4"},
      {mk(Kind::BV_ULE, {a, b}), "ulte 1 3 4"},
      {mk(Kind::BV_ULT, {a, b}), "ult 1 3 4"},
      {mk(Kind::BV_UMULO, {a, b}), "umulo 1 3 4"},
      {mk(Kind::BV_UREM, {a, b}), "urem 2 3 4"},
      {mk(Kind::BV_USUBO, {a, b}), "usubo 1 3 4"},
      {mk(Kind::BV_XNOR, {a, b}), "xnor 2 3 4"},
  };
  for (const Case &c : cases) {
    // A Boolean root for the constraint; the term is line 10.
    Node root =
        c.term.type().is_bool() ? c.term : mk(Kind::EQUAL, {c.term, c.term});
    std::string s = print({root, anchor});
    // The leading newline ties the match to the start of a line, since 10 also occurs as an
    // operand number. Skipping the four matched characters and stopping at the next newline
    // leaves, for the first case, the 9 characters of neq 1 3 4.
    size_t at = s.find("\n10 ");
    ASSERT_NE(at, std::string::npos) << s;
    EXPECT_EQ(s.substr(at + 4, s.find('\n', at + 1) - at - 4), c.line) << s;
  }
}

TEST_F(Btor2PrinterTest, IndexedAndSortedOperators) {
  Type bv8 = d_nm.mk_bv_type(8);
  Node a = d_nm.mk_const(bv8, "a");
  Node b = d_nm.mk_const(bv8, "b");
  // Bits 6 down to 3 are four bits, so the slice shares sort 2 with c. The indices 6 and 3 are
  // written as plain numbers after the operand line.
  Node ext = mk(Kind::BV_EXTRACT, {a}, {6, 3});
  EXPECT_EQ(print({mk(Kind::EQUAL, {ext, d_nm.mk_const(d_bv4, "c")})}),
            "1 sort bitvec 1\n2 sort bitvec 4\n3 sort bitvec 8\n4 input 3 a\n"
            "5 slice 2 4 6 3\n6 input 2 c\n7 eq 1 5 6\n8 constraint 7\n");
  // Extending 8 bits by 4 gives the 12-bit sort 3. In sext 3 4 4 the first 4 is the line of a and
  // the second is the number of added bits.
  Node sext = mk(Kind::BV_SIGN_EXTEND, {a}, {4});
  Node zext = mk(Kind::BV_ZERO_EXTEND, {b}, {4});
  EXPECT_EQ(print({mk(Kind::EQUAL, {sext, zext})}),
            "1 sort bitvec 1\n2 sort bitvec 8\n3 sort bitvec 12\n4 input 2 a\n"
            "5 input 2 b\n6 sext 3 4 4\n7 uext 3 5 4\n8 eq 1 6 7\n"
            "9 constraint 8\n");
  // bvcomp is an equality of 1-bit sort; a Boolean equality has the
  // Boolean sort's line, which is also bitvec 1.
  Node comp = mk(Kind::BV_COMP, {a, b});
  EXPECT_EQ(print({mk(Kind::EQUAL, {comp, bv(1, 1)})}),
            "1 sort bitvec 1\n2 sort bitvec 8\n3 sort bitvec 1\n4 input 2 a\n"
            "5 input 2 b\n6 eq 3 4 5\n7 const 3 1\n8 eq 1 6 7\n"
            "9 constraint 8\n");
  Node cat = mk(Kind::BV_CONCAT, {a, d_nm.mk_const(d_bv4, "c")});
  EXPECT_NE(print({mk(Kind::EQUAL, {cat, cat})}).find("7 concat 4 5 6\n"),
            std::string::npos);
}

TEST_F(Btor2PrinterTest, Arrays) {
  // The component sorts of an array get lines even without terms of them.
  Type idx = d_nm.mk_bv_type(3);
  Type elem = d_nm.mk_bv_type(2);
  // The array line names the index sort first and the element sort second, so sort array 2 3 maps
  // 3-bit indices to 2-bit elements.
  Type arr = d_nm.mk_array_type(idx, elem);
  Node m1 = d_nm.mk_const(arr, "m1");
  Node m2 = d_nm.mk_const(arr, "m2");
  EXPECT_EQ(print({mk(Kind::EQUAL, {m1, m2})}),
            "1 sort bitvec 1\n2 sort bitvec 3\n3 sort bitvec 2\n"
            "4 sort array 2 3\n5 input 4 m1\n6 input 4 m2\n7 eq 1 5 6\n"
            "8 constraint 7\n");
  Node i = d_nm.mk_const(idx, "i");
  Node e = d_nm.mk_const(elem, "e");
  // A write has the array sort 4, followed by array, index and value; the read has the element
  // sort 3. m2 is not reachable from this assertion, so it gets no line and i moves up to 6.
  Node st = mk(Kind::STORE, {m1, i, e});
  EXPECT_EQ(print({mk(Kind::EQUAL, {mk(Kind::SELECT, {st, i}), e})}),
            "1 sort bitvec 1\n2 sort bitvec 3\n3 sort bitvec 2\n"
            "4 sort array 2 3\n5 input 4 m1\n6 input 2 i\n7 input 3 e\n"
            "8 write 4 5 6 7\n9 read 3 8 6\n10 eq 1 9 7\n11 constraint 10\n");
}

TEST_F(Btor2PrinterTest, DistinctIsPairwise) {
  Node a = d_nm.mk_const(d_bv4, "a");
  Node b = d_nm.mk_const(d_bv4, "b");
  Node c = d_nm.mk_const(d_bv4, "c");
  EXPECT_EQ(print({d_nm.mk_node(Kind::DISTINCT, {a, b, c})}),
            "1 sort bitvec 1\n2 sort bitvec 4\n3 input 2 a\n4 input 2 b\n"
            "5 input 2 c\n6 neq 1 3 4\n7 neq 1 3 5\n8 and 1 6 7\n"
            "9 neq 1 4 5\n10 and 1 8 9\n11 constraint 10\n");
  // Parents refer to the conjunction.
  Node d = d_nm.mk_node(Kind::DISTINCT, {a, b, c});
  EXPECT_NE(print({mk(Kind::NOT, {d})}).find("11 not 1 10\n"),
            std::string::npos);
  // A single operand forms no pair, so the result is the constant true, written as one.
  EXPECT_EQ(print({d_nm.mk_node(Kind::DISTINCT, {a})}),
            "1 sort bitvec 1\n2 sort bitvec 4\n3 input 2 a\n4 one 1\n"
            "5 constraint 4\n");
}

TEST_F(Btor2PrinterTest, SymbolsStayOneToken) {
  // The expected text includes the space before the symbol, so an empty symbol must not leave a
  // trailing space. Replacement works byte by byte: the two-byte letter at the end of the UTF-8
  // case becomes two underscores. The bars of a quoted name are kept.
  struct Case {
    std::string symbol;
    std::string written;
  } cases[] = {
      {"x", " x"},
      {"a b", " a_b"},
      {"line\nbreak", " line_break"},
      {"tab\there", " tab_here"},
      {"semi;colon", " semi_colon"},
      {"com,ma", " com_ma"},
      {"|quoted name|", " |quoted_name|"},
      {"caf\xc3\xa9", " caf__"},
      {"", ""},
  };
  for (const Case &c : cases) {
    NodeManager nm;
    // x is declared after nm, so it is destroyed first and does not outlive its manager.
    Node x = nm.mk_const(nm.mk_bool_type(), c.symbol);
    std::stringstream ss;
    Btor2Printer::print_formula(ss, {x});
    EXPECT_EQ(ss.str(),
              "1 sort bitvec 1\n2 input 1" + c.written + "\n3 constraint 2\n")
        << c.symbol;
  }
}

TEST_F(Btor2PrinterTest, Refused) {
  std::string out;
  Node x = d_nm.mk_const(d_nm.mk_fp_type(8, 24), "x");
  Node a = d_nm.mk_const(d_bv4, "a");
  // Sorts come first, so a floating-point term anywhere fails before any
  // term line.
  EXPECT_EQ(refusal({mk(Kind::EQUAL, {a, a}), mk(Kind::FP_IS_NAN, {x})}, out),
            "invalid type 'fp', is not BTOR2 compliant");
  EXPECT_EQ(out.find("input"), std::string::npos);
  Node f = d_nm.mk_const(d_nm.mk_fun_type({d_bv4, d_bool}), "f");
  EXPECT_EQ(refusal({mk(Kind::APPLY, {f, a})}, out),
            "invalid type 'fun', is not BTOR2 compliant");
  Node u = d_nm.mk_const(d_nm.mk_uninterpreted_type("U"));
  EXPECT_EQ(refusal({mk(Kind::EQUAL, {u, u})}, out),
            "invalid type 'fun', is not BTOR2 compliant");
  Node r = d_nm.mk_const(d_nm.mk_rm_type());
  EXPECT_EQ(refusal({mk(Kind::EQUAL, {r, r})}, out),
            "invalid type 'fun', is not BTOR2 compliant");
  // The bound variable has the smaller id.
  Node v = d_nm.mk_var(d_bv4);
  EXPECT_EQ(refusal({mk(Kind::FORALL, {v, mk(Kind::BV_ULT, {v, a})})}, out),
            "invalid operator 'VARIABLE', is not BTOR2 compliant");
  EXPECT_EQ(refusal({mk(Kind::EQUAL, {mk(Kind::BV_REPEAT, {a}, {2}),
                                      mk(Kind::BV_REPEAT, {a}, {2})})},
                    out),
            "invalid operator 'BV_REPEAT', is not BTOR2 compliant");
  // An operator is refused only when its term is reached, so the sorts and the input line of a are
  // already in the stream. After an exception the output may be incomplete.
  EXPECT_NE(out.find("input 2 a\n"), std::string::npos);
  // The array sort itself can be printed; it is the constant array term that is refused.
  Type arr = d_nm.mk_array_type(d_bv4, d_bv4);
  EXPECT_EQ(refusal({mk(Kind::EQUAL,
                        {d_nm.mk_const_array(arr, a), d_nm.mk_const(arr)})},
                    out),
            "invalid operator 'CONST_ARRAY', is not BTOR2 compliant");
}

// The printer's operator names and the reader's tokens are separate tables:
// every kind the printer names reads back as the same operator, a Boolean
// one as its twin over 1-bit vectors (BTOR2 has no Boolean sort).
TEST_F(Btor2PrinterTest, OperatorsReadBack) {
  Type bv8 = d_nm.mk_bv_type(8);
  Node a = d_nm.mk_const(bv8, "a");
  Node b = d_nm.mk_const(bv8, "b");
  Node p = d_nm.mk_const(d_bool, "p");
  Node q = d_nm.mk_const(d_bool, "q");
  Node m = d_nm.mk_const(d_nm.mk_array_type(bv8, bv8), "m");
  // The loop runs over all kinds, so one that gains a BTOR2 name is tested without a change here,
  // provided the operands and indices chosen below suit it.
  for (uint64_t i = 0; i < node::s_num_kinds; ++i) {
    Kind k = static_cast<Kind>(i);
    const node::KindInfo &info = node::s_info[k];
    if (*info.btor2_name == '\0') {
      continue;
    }
    std::vector<Node> children;
    std::vector<uint64_t> indices;
    // The sort rule decides which operands are well sorted. The index and element sorts of m are
    // both 8 bits wide, so a and b can serve as index and value.
    switch (info.sort_rule) {
      case node::SortRule::BOOL:
        children = {p, q};
        break;
      case node::SortRule::ITE:
        children = {p, a, b};
        break;
      case node::SortRule::SELECT:
        children = {m, a};
        break;
      case node::SortRule::STORE:
        children = {m, a, b};
        break;
      default:
        children = {a, b};
        break;
    }
    // A kind with one operand keeps just the first entry, while n-ary kinds keep the whole list. A
    // larger arity would make resize append default-constructed nodes, so such a kind needs its
    // own case above.
    if (info.num_children != node::s_nary) {
      children.resize(info.num_children);
    }
    indices.resize(info.num_indices, 2);
    // Bounds 6 and 3 select four bits; the fill value 2 for both would select a single bit.
    if (k == Kind::BV_EXTRACT) {
      indices = {6, 3};
    }
    Node t = d_nm.mk_node(k, children, indices);
    // t is printed as an assertion even when it is a bit-vector term; the constraint line is not
    // passed to the parser below.
    std::string printed = print({t});

    orvane::TermManager tm;
    orvane::Options options;
    std::stringstream out;
    // Each printed formula numbers its lines from 1 again, so each kind gets a new parser. One
    // parser must take all lines of a formula, because later lines refer to earlier ones by
    // number.
    orvane::parser::Parser parser(tm, options, "btor2", &out);
    std::stringstream lines(printed);
    std::string line;
    orvane::Term res;
    // Sorts and terms have separate entry points and are read in printed order. Each term line
    // overwrites res, so it ends as the tested operator, which is printed after its operands.
    while (std::getline(lines, line)) {
      if (line.find(" sort ") != std::string::npos) {
        parser.parse_sort(line);
      } else if (line.find(" constraint ") == std::string::npos) {
        res = parser.parse_term(line);
      }
    }
    // BTOR2 has no Boolean sort, and bvcomp is its 1-bit equality.
    std::string expected = info.enum_name;
    // AND over p and q, for instance, is printed with a bitvec 1 sort and comes back as BV_AND.
    // Other named kinds must come back under their own enum name.
    if (k == Kind::AND || k == Kind::OR || k == Kind::XOR || k == Kind::NOT) {
      expected = "BV_" + expected;
    } else if (k == Kind::BV_COMP) {
      expected = "EQUAL";
    }
    EXPECT_EQ(std::to_string(res.kind()), expected) << printed;
  }
}

}  // namespace vexa
