// The BTOR2 reader through the public parser: located messages, answers,
// model lines, conversions between Booleans and 1-bit vectors, and the
// string entry points.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "orvane/option.h"
#include "orvane/options.h"
#include "orvane/orvane_solver.h"
#include "orvane/parser.h"
#include "orvane/sat_solver_factory.h"
#include "orvane/term_manager.h"
#include "orvane/terminator.h"
#include "util/unsupported.h"

namespace vexa::parser::btor2 {

namespace {

struct Outcome {
  std::string out;
  std::string error;  // empty when the parse succeeded
};

/** Parses `text` with a new parser; models on (`-m`) prints the values. */
Outcome run(const std::string &text,
            bool models = false,
            bool auto_print = false) {
  orvane::TermManager tm;
  orvane::Options options;
  options.set(orvane::Option::PRODUCE_MODELS, models);
  std::ostringstream out;
  orvane::parser::Parser parser(tm, options, "btor2", &out);
  parser.configure_auto_print_model(auto_print || models);
  Outcome res;
  try {
    parser.parse(text, false, false);
  } catch (const orvane::parser::Exception &e) {
    res.error = e.msg();
  }
  res.out = out.str();
  return res;
}

const std::string s_bv8 = "1 sort bitvec 8\n";
const std::string s_xy = s_bv8 + "2 input 1 x\n3 input 1 y\n";

}  // namespace

TEST(Btor2ParserTest, located_errors) {
  struct Case {
    std::string input;
    std::string msg;  // after "<string>:"
  };
  const std::string arr = s_bv8 + "2 sort array 1 1\n3 input 2 a\n";
  const Case cases[] = {
      // Line ids.
      {"0 sort bitvec 2\n2147483647 sort bitvec 2\n2147483648 sort bitvec 2",
       "3:1: line id '2147483648' exceeds INT32_MAX"},
      {"-1 sort bitvec 8", "1:1: expected non-negative integer, got '-1'"},
      {"99999999999999999999 sort bitvec 8",
       "1:1: invalid 64 bit integer '99999999999999999999'"},
      {"-- sort bitvec 8", "1:1: invalid 64 bit integer '--'"},
      {"x sort", "1:1: expected decimal number"},
      {"1 sort", "1:7: unexpected end of file"},
      {"1", "1:2: unexpected end of file"},
      // Keywords and sorts.
      {"1 foo 2", "1:3: expected operator, got 'foo'"},
      {"1 bitvec 8", "1:3: expected operator, got 'bitvec'"},
      {"1 sort foo", "1:8: unexpected token 'foo'"},
      {"1 sort bitvec 0", "1:15: invalid bit-vector size '0'"},
      {"1 sort bitvec 68719476705",
       "1:15: bit-vector size '68719476705' exceeds maximum bit-vector size "
       "of 68719476704"},
      {"1 sort bitvec 4611686018427387904",
       "1:15: bit-vector size '4611686018427387904' exceeds maximum "
       "bit-vector size of 68719476704"},
      {"1 sort array 1 2", "1:14: invalid sort id '1'"},
      {s_bv8 + "1 sort bitvec 4", "2:15: invalid sort id '1', already defined"},
      {s_bv8 + "2 input 3", "2:9: invalid sort id '3'"},
      {s_xy + "2 input 1", "4:10: invalid term id '2', already defined"},
      // Operand ids.
      {s_xy + "4 add 1 2 4", "4:11: invalid term id '4'"},
      {s_xy + "4 add 1 2 -4", "4:11: invalid term id '4'"},
      {s_xy + "4 add 1 2 2147483648", "4:11: invalid term id '2147483648'"},
      {s_xy + "4 add 1 2 -9223372036854775808",
       "4:11: invalid term id '9223372036854775808'"},
      {s_xy + "4 add 1 2 -9223372036854775809",
       "4:11: invalid 64 bit integer '-9223372036854775809'"},
      {arr + "4 not 1 -3",
       "4:9: invalid negative id '-3' for term that is neither bit-vector "
       "nor boolean"},
      // Operand checks.
      {arr + "4 add 1 3 3", "4:9: expected bit-vector term, got term '3'"},
      {s_xy + "4 sort bitvec 4\n5 input 4\n6 add 1 2 5",
       "6:11: terms with mismatching sort"},
      {s_xy + "4 iff 1 2 3",
       "4:9: expected bit-vector term of size 1, got term '2'"},
      {s_xy + "4 ite 1 2 2 3",
       "4:9: expected bit-vector term of size 1, got term '2'"},
      {s_xy + "4 eq 1 2 3\n5 ite 1 4 4 2", "5:13: terms with mismatching sort"},
      {s_xy + "4 read 1 2 3", "4:10: expected array term, got term '2'"},
      {arr + "4 sort bitvec 4\n5 sort array 4 1\n6 write 5 3 2 2",
       "6:11: expected array term of sort '5'"},
      {arr + "4 sort bitvec 4\n5 input 4\n6 write 2 3 5 5",
       "6:13: index term does not match index sort of array"},
      {arr + "4 sort bitvec 4\n5 input 4\n6 input 1\n7 write 2 3 6 5",
       "7:15: element term does not match element sort of array"},
      {s_xy + "4 slice 1 2 3 4",
       "4:15: invalid indices for 'slice', expected first index to be >= "
       "second index"},
      {s_xy + "4 slice 1 2 3 0",
       "4:15: term with id 4 has bit-vector size 4 but expected sort '1' of "
       "size 8"},
      {s_xy + "4 slice 1 2 9223372036854775807 0",
       "4:33: term with id 4 has bit-vector size 9223372036854775808 but "
       "expected sort '1' of size 8"},
      {s_xy + "4 sort bitvec 4\n5 input 4\n6 uext 1 5 2",
       "6:12: expected bit-vector term of size 8, got a bit-vector term of "
       "size 6"},
      {s_xy + "4 sext 1 2 9223372036854775807",
       "4:12: expected bit-vector term of size 8, got a bit-vector term of "
       "size 9223372036854775815"},
      {arr + "4 one 2", "4:7: expected bit-vector sort"},
      {arr + "4 input 1\n5 slice 2 4 7 0", "5:9: expected bit-vector sort"},
      // Constants.
      {"1 sort bitvec 4\n2 consth 1 1f",
       "2:12: '1f' of base 16does not fit into bit-vector of size 4"},
      {"1 sort bitvec 4\n2 constd 1 -9",
       "2:12: '-9' of base 10does not fit into bit-vector of size 4"},
      {"1 sort bitvec 4\n2 constd 1 16",
       "2:12: '16' of base 10does not fit into bit-vector of size 4"},
      {"1 sort bitvec 4\n2 const 1 10000",
       "2:11: '10000' of base 2does not fit into bit-vector of size 4"},
      {"1 sort bitvec 4\n2 constd 1 1-2",
       "2:12: invalid decimal constant '1-2'"},
      {"1 sort bitvec 4\n2 constd 1 -", "2:12: invalid decimal constant '-'"},
      {"1 sort bitvec 4\n2 constd 1 --1",
       "2:12: invalid decimal constant '--1'"},
      {"1 sort bitvec 4\n2 const 1 2", "2:11: expected binary number"},
      {"1 sort bitvec 4\n2 consth 1 x", "2:12: expected hex number"},
      {"1 sort bitvec 4\n2 const 1\n\n", "4:1: unexpected end of file"},
      {arr + "4 const 2 0", "4:9: expected bit-vector sort"},
      // Conditions of bad properties and constraints are one bit wide.
      {s_xy + "4 bad 2",
       "4:7: expected bit-vector term of size 1, got term '2'"},
      {s_xy + "4 constraint -3",
       "4:14: expected bit-vector term of size 1, got term '-3'"},
      {arr + "4 bad 3",
       "4:7: expected bit-vector term of size 1, got term '3'"},
      // Lexer errors surface at the offending character.
      {"; comment", "1:10: unexpected end of file in comment"},
      {s_bv8 + "2 input 1 , x", "2:11: expected decimal number"},
      {s_bv8 + "2 input 1 x\x80", "2:12: expected decimal number"},
      {s_bv8 + ",", "2:1: expected decimal number"},
  };
  for (const Case &c : cases) {
    Outcome r = run(c.input);
    EXPECT_EQ(r.error, "<string>:" + c.msg) << c.input;
  }
  // Every model-checking keyword, before any sort id is read.
  for (const char *kw :
       {"state", "init", "next", "output", "fair", "justice"}) {
    Outcome r = run(s_bv8 + "2 " + kw);
    EXPECT_EQ(r.error, std::string("<string>:2:3: unsupported operator '") +
                           kw + "', model checking extensions not supported");
  }
}

TEST(Btor2ParserTest, answers) {
  struct Case {
    std::string input;
    bool models;
    std::string out;
  };
  const Case cases[] = {
      {"\n", false, "sat\n"},
      {"; nothing\n", true, "sat\n"},
      {s_xy + "4 ugt 1 2 3\n5 constraint 4\n6 ult 1 2 3\n7 constraint 6\n",
       true, "unsat\n"},
      // Each bad property alone against the constraints: 5 and -5 are both
      // satisfiable, their conjunction 7 is not.
      {s_xy +
           "4 eq 1 2 3\n5 bad 4 same\n6 bad -4\n7 and 1 4 -4\n8 bad 7 both\n",
       false,
       "Bad property 5 (same) satisfiable.\nBad property 6 satisfiable.\n"
       "Bad property 8 (both) unsatisfiable.\n"},
      // Model lines: id, binary digits, symbol; the symbol of the last line
      // without a line feed is the empty text.
      {s_xy + "4 constd 1 -1\n5 eq 1 2 4\n6 constraint 5\n7 one 1\n8 eq 1 3 "
              "7\n9 bad 8\n10 input 1",
       true,
       "Bad property 9 satisfiable.\n2 11111111 x\n3 00000001 y\n"
       "10 00000000 \n"},
      // Carriage returns are blanks; the symbol ends before them.
      {"1 sort bitvec 2\r\n2 input 1 x\r\n3 ones 1 ; all\r\n4 eq 1 2 "
       "3\r\n5 constraint 4\r\n",
       true, "sat\n2 11 x\n"},
      // An unnamed input has no symbol, so nothing follows its value.
      {s_bv8 + "2 input 1\n3 consth 1 aB\n4 eq 1 2 3\n5 constraint 4\n", true,
       "sat\n2 10101011\n"},
      // Arrays: stored elements, outermost store first, then the default.
      {"1 sort bitvec 2\n2 sort array 1 1\n3 input 2 a\n4 zero 1\n5 one "
       "1\n6 ones 1\n"
       "7 write 2 3 4 5\n8 write 2 7 5 6\n9 input 1 i\n10 read 1 3 9\n"
       "11 eq 1 10 4\n12 constraint 11\n13 read 1 3 4\n14 eq 1 13 5\n15 "
       "constraint 14\n16 read 1 3 5\n17 eq 1 16 6\n18 constraint 17\n"
       "19 eq 1 9 6\n20 constraint 19\n",
       false, "sat\n"},
  };
  for (const Case &c : cases) {
    Outcome r = run(c.input, c.models);
    EXPECT_EQ(r.error, "") << c.input;
    EXPECT_EQ(r.out, c.out) << c.input;
  }
}

TEST(Btor2ParserTest, array_model_satisfies_constraints) {
  // a[0] = 1, a[1] = 3, a[i] = 2, i > 1: whatever the solver stores, the
  // element lines (outermost store first, so the first line of an index
  // counts) and the default line must give such an array.
  Outcome r =
      run("1 sort bitvec 2\n2 sort array 1 1\n3 input 2 a\n4 input 1 i\n5 zero "
          "1\n6 one 1\n7 ones 1\n8 read 1 3 5\n9 eq 1 8 6\n10 constraint 9\n"
          "11 read 1 3 6\n12 eq 1 11 7\n13 constraint 12\n14 constd 1 2\n"
          "15 read 1 3 4\n16 eq 1 15 14\n17 ugt 1 4 6\n18 and 1 16 17\n"
          "19 bad 18\n",
          true);
  ASSERT_EQ(r.error, "");
  std::istringstream lines(r.out);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "Bad property 19 satisfiable.");
  std::map<std::string, std::string> elements;
  std::string dflt, index;
  while (std::getline(lines, line)) {
    if (line.compare(0, 2, "3[") == 0) {
      EXPECT_EQ(line.substr(line.size() - 2), " a") << line;
      std::string idx = line.substr(2, line.find(']') - 2);
      std::string val = line.substr(line.find(' ') + 1, 2);
      if (idx == "*") {
        EXPECT_TRUE(dflt.empty()) << line;
        dflt = val;
      } else {
        EXPECT_TRUE(dflt.empty()) << "element after default: " << line;
        elements.emplace(idx, val);
      }
    } else {
      EXPECT_EQ(line.compare(0, 2, "4 "), 0) << line;
      EXPECT_EQ(line.substr(4), " i") << line;
      index = line.substr(2, 2);
    }
  }
  ASSERT_FALSE(dflt.empty());
  auto read = [&](const std::string &idx) {
    auto it = elements.find(idx);
    return it == elements.end() ? dflt : it->second;
  };
  EXPECT_EQ(read("00"), "01");
  EXPECT_EQ(read("01"), "11");
  EXPECT_TRUE(index == "10" || index == "11") << index;
  EXPECT_EQ(read(index), "10");
}

TEST(Btor2ParserTest, boolean_and_bv1_conversions) {
  // A comparison is Boolean; add turns it into a 1-bit vector, implies
  // turns 1-bit vectors back into Booleans, and negative ids negate either.
  const std::string base =
      s_xy +
      "4 sort bitvec 1\n5 ult 4 2 3\n6 one 4\n7 add 4 5 6\n8 input 4 b\n"
      "9 implies 4 8 -5\n10 constraint 9\n11 constraint 8\n";
  // b holds, so x < y is false and 7 is 0 + 1.
  EXPECT_EQ(run(base + "12 eq 4 7 6\n13 bad 12\n").out,
            "Bad property 13 satisfiable.\n");
  EXPECT_EQ(run(base + "12 bad 5\n").out, "Bad property 12 unsatisfiable.\n");
  EXPECT_EQ(run(base + "12 bad -7\n").out, "Bad property 12 unsatisfiable.\n");
  // A Boolean as an ite branch next to a 1-bit vector: both become
  // Booleans.
  EXPECT_EQ(run(base + "12 ite 4 8 5 6\n13 bad 12\n").out,
            "Bad property 13 unsatisfiable.\n");
}

TEST(Btor2ParserTest, model_printing_without_models_keeps_context_clean) {
  orvane::TermManager tm;
  orvane::Options options;
  std::ostringstream out;
  orvane::parser::Parser parser(tm, options, "btor2", &out);
  parser.configure_auto_print_model(true);
  const std::string text = s_xy + "4 zero 1\n5 eq 1 2 4\n6 bad -5\n7 bad 5\n";
  std::string error;
  try {
    parser.parse(text, false, false);
  } catch (const orvane::parser::Exception &e) {
    error = e.msg();
  }
  EXPECT_EQ(error, "model generation is not enabled");
  EXPECT_EQ(out.str(), "Bad property 6 satisfiable.\n");
  // The failed property's level is gone: x = 0 is consistent again.
  std::vector<orvane::Term> funs = parser.get_declared_funs();
  ASSERT_EQ(funs.size(), 2u);
  std::shared_ptr<orvane::Orvane> solver = parser.orvane();
  for (const orvane::Term &t : funs) {
    solver->assert_formula(
        tm.mk_term(orvane::Kind::EQUAL, {t, tm.mk_bv_zero(t.sort())}));
  }
  EXPECT_EQ(solver->check_sat(), orvane::Result::SAT);
  // And the parser is unsafe.
  EXPECT_THROW(parser.parse("1 sort bitvec 1", false, false),
               orvane::parser::Exception);

  // Only satisfiable answers print models, so all unsat succeeds.
  Outcome r = run(s_xy + "4 eq 1 2 2\n5 bad -4\n", false, true);
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.out, "Bad property 5 unsatisfiable.\n");
}

TEST(Btor2ParserTest, loose_input_is_kept) {
  // A constant ends at the first character that is no digit of its base;
  // the rest is the line's symbol.
  EXPECT_EQ(run("1 sort bitvec 4\n2 input 1 x\n3 constd 1 12abc\n4 eq 1 2 "
                "3\n5 constraint 4\n",
                true)
                .out,
            "sat\n2 1100 x\n");
  EXPECT_EQ(run("1 sort bitvec 4\n2 input 1 x\n3 const 1 0102\n4 eq 1 2 "
                "3\n5 constraint 4\n",
                true)
                .out,
            "sat\n2 0010 x\n");
  // A line id is read up to a minus sign.
  EXPECT_EQ(run("1-2 sort bitvec 4\n2 input 1 x\n3 ones 1\n4 eq 1 2 3\n"
                "5 constraint 4\n",
                true)
                .out,
            "sat\n2 1111 x\n");
  // A missing operand takes the next line's id: 3 is x + x, and the
  // line "2" is gone.
  EXPECT_EQ(run("1 sort bitvec 4\n2 input 1 x\n3 add 1 2\n2\n4 one 1\n5 eq "
                "1 2 4\n6 constraint 5\n7 redor 1 3\n8 bad -7\n",
                true)
                .out,
            "Bad property 8 unsatisfiable.\n");
  // constd -1 is all ones.
  EXPECT_EQ(run(s_xy + "4 constd 1 -1\n5 ones 1\n6 neq 1 4 5\n7 bad 6\n").out,
            "Bad property 7 unsatisfiable.\n");
}

TEST(Btor2ParserTest, string_entry_points) {
  orvane::TermManager tm;
  orvane::Options options;
  std::ostringstream out;
  orvane::parser::Parser parser(tm, options, "btor2", &out);
  // The solver exists from construction on.
  EXPECT_NE(parser.orvane(), nullptr);
  EXPECT_TRUE(parser.statistics().empty());

  orvane::Sort s = parser.parse_sort("1 sort bitvec 8");
  EXPECT_TRUE(s.is_bv());
  EXPECT_EQ(s.bv_size(), 8u);
  orvane::Term x = parser.parse_term("2 input 1 x ; the input");
  EXPECT_EQ(x.sort(), s);
  EXPECT_EQ(x.symbol()->get(), "x");
  orvane::Term nx = parser.parse_term("3 add 1 -2 2");
  EXPECT_EQ(nx.kind(), orvane::Kind::BV_ADD);
  // Only the first line is read; the rest of the text is ignored.
  EXPECT_TRUE(parser.parse_term("4 zero 1\n5 garbage").is_value());
  EXPECT_EQ(parser.get_declared_funs(), std::vector<orvane::Term>{x});

  auto error = [&](const std::function<void()> &f) {
    try {
      f();
    } catch (const orvane::parser::Exception &e) {
      return e.msg();
    }
    return std::string();
  };
  EXPECT_EQ(error([&] { parser.parse_term("6 sort bitvec 2"); }),
            "expected string that represents term");
  EXPECT_EQ(error([&] { parser.parse_term("   "); }),
            "expected string that represents term");
  EXPECT_EQ(error([&] {
              parser.parse_term("11 redor 1 2");
              parser.parse_term("12 bad 11");
            }),
            "expected string that represents term");
  EXPECT_EQ(error([&] { parser.parse_sort("8 input 1"); }),
            "expected string that represents sort declaration");
  EXPECT_EQ(error([&] { parser.parse_term("; c"); }),
            "<string>:1:4: unexpected end of file in comment");
  // Still usable after a failure; a stream parse is not.
  EXPECT_TRUE(parser.parse_term("9 one 1").is_value());
  EXPECT_EQ(error([&] { parser.parse("10 zero 1", false, false); }),
            "parser in unsafe state after parse error");
}

TEST(Btor2ParserTest, parse_only_and_later_calls) {
  orvane::TermManager tm;
  orvane::Options options;
  std::ostringstream out;
  orvane::parser::Parser parser(tm, options, "btor2", &out);
  // Bad properties gather across parse-only calls and are checked once.
  parser.parse(s_xy + "4 eq 1 2 3\n5 bad 4\n", true, false);
  EXPECT_EQ(out.str(), "");
  parser.parse("6 bad -4\n7 and 1 4 -4\n8 constraint -7\n", false, false);
  EXPECT_EQ(out.str(),
            "Bad property 5 satisfiable.\nBad property 6 satisfiable.\n");
  parser.parse("9 bad 7\n", false, false);
  EXPECT_EQ(out.str(),
            "Bad property 5 satisfiable.\nBad property 6 satisfiable.\n"
            "Bad property 9 unsatisfiable.\n");
}

namespace {

/** Answers true from its n-th call on. */
class CountingTerminator : public orvane::Terminator {
 public:
  explicit CountingTerminator(int n) : d_n(n) {}
  bool terminate() override { return ++d_calls >= d_n; }
  int d_calls = 0;

 private:
  int d_n;
};

}  // namespace

TEST(Btor2ParserTest, terminator_between_lines_and_in_checks) {
  const std::string text = s_xy +
                           "4 mul 1 2 3\n5 constd 1 143\n6 eq 1 4 5\n"
                           "7 redand 1 2\n8 and 1 6 -7\n9 bad 8 p\n";
  struct Case {
    int n;  // the call from which the terminator answers true
    std::string out;
  };
  // Asked before each of the 8 lines and at the end of input; after that
  // the solver asks, and a stopped check answers unknown.
  const Case cases[] = {
      {10, "Bad property 9 (p) unknown.\n"},
      {1000, "Bad property 9 (p) satisfiable.\n"},
      // Stopped after 6 lines: no bad property yet, the constraints alone
      // are checked, and that check is stopped too.
      {7, "unknown\n"},
  };
  for (const Case &c : cases) {
    orvane::TermManager tm;
    orvane::Options options;
    std::ostringstream out;
    orvane::parser::Parser parser(tm, options, "btor2", &out);
    CountingTerminator terminator(c.n);
    parser.configure_terminator(&terminator);
    parser.parse(text, false, false);
    EXPECT_EQ(out.str(), c.out) << c.n;
  }
}

namespace {

class NoSatFactory : public orvane::SatSolverFactory {
 public:
  std::unique_ptr<orvane::SatSolver> new_sat_solver() override {
    return nullptr;
  }
  bool has_terminator_support() override { return false; }
};

}  // namespace

TEST(Btor2ParserTest, sat_solver_factory_is_refused) {
  orvane::TermManager tm;
  orvane::Options options;
  NoSatFactory factory;
  std::ostringstream out;
  try {
    orvane::parser::Parser parser(tm, factory, options, "btor2", &out);
    FAIL() << "no exception";
  } catch (const vexa::Unsupported &e) {
    EXPECT_STREQ(e.what(),
                 "C bindings for external SAT solver factory not supported");
  }
}

TEST(Btor2ParserTest, term_manager_refusals_are_located) {
  // What the table of operand checks lets through and the term manager
  // refuses is bad input all the same: located at the line's keyword,
  // without the interface's C++ signature.
  const std::string arr = s_bv8 + "2 sort bitvec 4\n3 sort array 1 1\n";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {s_xy + "4 sort bitvec 2\n5 slice 4 2 9 8\n",
       "5:3: upper index must be less than the bit-vector size of given term"},
      {arr + "4 input 3\n5 input 2\n6 read 1 4 5\n",
       "6:3: sort of index term does not match index sort of array"},
      {arr + "4 sort array 3 1\n",
       "4:3: array sorts not supported as index sort of array"},
  };
  for (const auto &[input, msg] : cases) {
    EXPECT_EQ(run(input).error, "<string>:" + msg) << input;
  }
}

}  // namespace vexa::parser::btor2
