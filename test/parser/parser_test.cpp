// The public parser class: argument checks, inputs, the solver it creates,
// terminators and statistics.

#include "orvane/parser.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "orvane/options.h"
#include "orvane/term_manager.h"

namespace vexa::parser {

namespace {

const char *s_ctor_sig =
    "orvane::parser::Parser::Parser(orvane::TermManager&, orvane::Options&, "
    "const string&, std::ostream*)";

std::string exception_text(const std::function<void()> &f) {
  try {
    f();
  } catch (const orvane::Exception &e) {
    return e.msg();
  }
  return "";
}

/** Answers true from its n-th call on. */
class CountingTerminator : public orvane::Terminator {
 public:
  explicit CountingTerminator(int n) : d_n(n) {}
  bool terminate() override { return ++d_calls >= d_n; }
  int d_calls = 0;

 private:
  int d_n;
};

std::string tmp_path(const std::string &name) {
  return testing::TempDir() + "orvane_parser_test_" + std::to_string(getpid()) +
         "_" + name;
}

}  // namespace

TEST(ParserTest, constructor_checks) {
  orvane::TermManager tm;
  orvane::Options options;
  std::ostringstream out;
  EXPECT_EQ(exception_text(
                [&] { orvane::parser::Parser(tm, options, "SMT2", &out); }),
            std::string("invalid call to '") + s_ctor_sig +
                "', invalid input language, expected 'smt2' or 'btor2'");
  // The language is checked first.
  EXPECT_EQ(exception_text(
                [&] { orvane::parser::Parser(tm, options, "x", nullptr); }),
            std::string("invalid call to '") + s_ctor_sig +
                "', invalid input language, expected 'smt2' or 'btor2'");
  EXPECT_EQ(exception_text(
                [&] { orvane::parser::Parser(tm, options, "smt2", nullptr); }),
            std::string("invalid call to '") + s_ctor_sig +
                "', expected non-null object");
}

TEST(ParserTest, argument_checks) {
  orvane::TermManager tm;
  orvane::Options options;
  std::ostringstream out;
  orvane::parser::Parser parser(tm, options, "smt2", &out);
  EXPECT_EQ(exception_text([&] { parser.parse(""); }),
            "invalid call to 'void orvane::parser::Parser::parse(const "
            "string&, bool, bool)', argument 'input' must not be an empty "
            "string");
  std::istringstream in("(check-sat)");
  EXPECT_EQ(
      exception_text([&] { parser.parse("", in); }),
      "invalid call to 'void orvane::parser::Parser::parse(const "
      "string&, std::istream&, bool)', argument 'infile_name' must not be "
      "an empty string");
  in.setstate(std::ios::failbit);
  EXPECT_EQ(exception_text([&] { parser.parse("in", in); }),
            "invalid call to 'void orvane::parser::Parser::parse(const "
            "string&, std::istream&, bool)', invalid input stream");
  EXPECT_EQ(exception_text([&] { parser.parse_term(""); }),
            "invalid call to 'orvane::Term orvane::parser::Parser::parse_term("
            "const string&)', argument 'input' must not be an empty string");
  EXPECT_EQ(exception_text([&] { parser.parse_sort(""); }),
            "invalid call to 'orvane::Sort orvane::parser::Parser::parse_sort("
            "const string&)', argument 'input' must not be an empty string");
  // None of these touched the parser.
  parser.parse("(check-sat)", false, false);
  EXPECT_EQ(out.str(), "sat\n");
}

TEST(ParserTest, inputs) {
  orvane::TermManager tm;
  orvane::Options options;
  std::ostringstream out;
  {
    orvane::parser::Parser parser(tm, options, "smt2", &out);
    // Not a file name: the seven characters are the script.
    EXPECT_EQ(exception_text([&] { parser.parse("<stdin>", false, false); }),
              "<string>:1:1: missing '('");
  }
  {
    orvane::parser::Parser parser(tm, options, "smt2", &out);
    EXPECT_EQ(exception_text([&] { parser.parse("/nonexistent/f.smt2"); }),
              "failed to open '/nonexistent/f.smt2'");
    // A directory opens as an empty stream; it is no input.
    EXPECT_EQ(exception_text([&] { parser.parse("/"); }), "failed to open '/'");
  }
  {
    const std::string path = tmp_path("in.smt2");
    std::ofstream(path) << "(check-sat)\n(assert\n";
    orvane::parser::Parser parser(tm, options, "smt2", &out);
    EXPECT_EQ(exception_text([&] { parser.parse(path); }),
              path + ":3:1: unexpected end of file");
    // In the unsafe state a file that cannot be opened still says so.
    EXPECT_EQ(exception_text([&] { parser.parse("/nonexistent"); }),
              "failed to open '/nonexistent'");
    EXPECT_EQ(exception_text([&] { parser.parse(path); }),
              "parser in unsafe state after parse error");
    // Terms and sorts from strings do not look at the unsafe state.
    EXPECT_TRUE(parser.parse_term("true").is_true());
    EXPECT_TRUE(parser.parse_sort("Bool").is_bool());
    std::remove(path.c_str());
  }
  {
    orvane::parser::Parser parser(tm, options, "smt2", &out);
    std::istringstream in("(assert true)");
    parser.parse("my input", in);
    std::istringstream bad("(assert 1)");
    EXPECT_EQ(exception_text([&] { parser.parse("my input", bad); }),
              "my input:1:9: unexpected numeral '1'");
  }
}

TEST(ParserTest, solver_is_created_when_needed) {
  orvane::TermManager tm;
  orvane::Options options;
  options.set("produce-models", "true");
  std::ostringstream out;
  orvane::parser::Parser parser(tm, options, "smt2", &out);
  const std::string not_yet =
      "invalid call to 'std::shared_ptr<orvane::Orvane> "
      "orvane::parser::Parser::orvane()', Orvane instance not yet initialized";
  EXPECT_EQ(exception_text([&] { parser.orvane(); }), not_yet);
  parser.parse("(declare-const a Bool)(set-option :print-success false)", false,
               false);
  EXPECT_EQ(exception_text([&] { parser.orvane(); }), not_yet);
  parser.parse("(assert a)", false, false);
  std::shared_ptr<orvane::Orvane> solver = parser.orvane();
  ASSERT_NE(solver, nullptr);
  EXPECT_EQ(solver->get_assertions().size(), 1u);
  // The caller may keep using the parser's solver.
  EXPECT_EQ(solver->check_sat(), orvane::Result::SAT);
  EXPECT_TRUE(solver->get_value(parser.parse_term("a")).is_true());
  // reset drops it; the next command that needs one makes a new one.
  parser.parse("(reset)(check-sat)", false, false);
  EXPECT_NE(parser.orvane(), solver);
  EXPECT_TRUE(parser.orvane()->get_assertions().empty());
}

TEST(ParserTest, solver_exceptions_pass_through) {
  // The solver's own refusal is no parse error: it reaches the caller as
  // orvane::Exception and the parser stays usable. It names the command,
  // without the interface's C++ signature.
  orvane::TermManager tm;
  orvane::Options options;
  std::ostringstream out;
  orvane::parser::Parser parser(tm, options, "smt2", &out);
  try {
    parser.parse(
        "(assert false)(check-sat-assuming (true))"
        "(get-unsat-assumptions)",
        false, false);
    FAIL();
  } catch (const orvane::parser::Exception &) {
    FAIL();
  } catch (const orvane::Exception &e) {
    EXPECT_EQ(e.msg(),
              "<string>:1:43: unsat assumptions production not enabled");
  }
  parser.parse("(check-sat)", false, false);
  EXPECT_EQ(out.str(), "unsat\nunsat\n");
}

TEST(ParserTest, terminator) {
  orvane::TermManager tm;
  orvane::Options options;
  {
    // Asked after each command: the second answer stops the parse, which
    // is no error.
    std::ostringstream out;
    orvane::parser::Parser parser(tm, options, "smt2", &out);
    CountingTerminator term(2);
    parser.configure_terminator(&term);
    parser.parse("(echo \"1\")(echo \"2\")(echo \"3\")", false, false);
    EXPECT_EQ(out.str(), "\"1\"\n\"2\"\n");
  }
  {
    // Installed before the solver exists, it reaches the solver made later;
    // installed afterwards, it reaches the solver at once. The parser polls
    // once after each command and once at the end, so more calls than that
    // come from the check.
    std::ostringstream out;
    orvane::parser::Parser parser(tm, options, "smt2", &out);
    CountingTerminator before(1000000);
    parser.configure_terminator(&before);
    parser.parse("(declare-const a Bool)(assert a)(check-sat)", false, false);
    EXPECT_GT(before.d_calls, 4);
    CountingTerminator after(1000000);
    parser.configure_terminator(&after);
    parser.parse("(check-sat)", false, false);
    EXPECT_GT(after.d_calls, 2);
    EXPECT_EQ(out.str(), "sat\nsat\n");
    parser.configure_terminator(nullptr);
  }
}

TEST(ParserTest, solver_outlives_the_parsers_hold) {
  // A solver taken from the parser stays with its holder when the parser
  // lets go of it (a reset, or the parser's end); from then on it polls
  // no terminator of the parser, which the caller may free.
  orvane::TermManager tm;
  orvane::Options options;
  for (const char *drop : {"(reset)", "(reset-assertions)", ""}) {
    SCOPED_TRACE(*drop ? drop : "the parser's end");
    std::ostringstream out;
    CountingTerminator term(1000000);
    auto parser =
        std::make_unique<orvane::parser::Parser>(tm, options, "smt2", &out);
    parser->configure_terminator(&term);
    parser->parse("(declare-const a Bool)(assert a)", false, false);
    std::shared_ptr<orvane::Orvane> solver = parser->orvane();
    term.d_calls = 0;
    EXPECT_EQ(solver->check_sat(), orvane::Result::SAT);
    EXPECT_GT(term.d_calls, 0);
    if (*drop) {
      parser->parse(drop, false, false);
    } else {
      parser.reset();
    }
    term.d_calls = 0;
    EXPECT_EQ(solver->check_sat(), orvane::Result::SAT);
    EXPECT_EQ(term.d_calls, 0);
    if (parser) {
      // The parser's next solver polls it.
      parser->parse("(declare-const b Bool)(assert b)(check-sat)", false,
                    false);
      EXPECT_EQ(out.str(), "sat\n");
      EXPECT_NE(parser->orvane(), solver);
      term.d_calls = 0;
      EXPECT_EQ(parser->orvane()->check_sat(), orvane::Result::SAT);
      EXPECT_GT(term.d_calls, 0);
    }
  }
}

TEST(ParserTest, declared_symbols_and_statistics) {
  orvane::TermManager tm;
  orvane::Options options;
  std::ostringstream out;
  orvane::parser::Parser parser(tm, options, "smt2", &out);
  parser.parse(
      "(set-logic QF_BV)(declare-sort U 0)(define-sort S () Bool)"
      "(declare-const a Bool)(declare-fun g () Bool)"
      "(define-fun h () Bool a)(push 1)(declare-const b Bool)(pop 1)"
      "(assert a)(check-sat)(exit)",
      false, false);
  std::vector<orvane::Term> funs = parser.get_declared_funs();
  ASSERT_EQ(funs.size(), 2u);
  EXPECT_EQ(funs[0], parser.parse_term("a"));
  EXPECT_EQ(funs[1], parser.parse_term("g"));
  std::vector<orvane::Sort> sorts = parser.get_declared_sorts();
  ASSERT_EQ(sorts.size(), 1u);
  EXPECT_TRUE(sorts[0].is_uninterpreted());

  std::map<std::string, std::string> stats = parser.statistics();
  EXPECT_EQ(stats.at("parser::smt2::num_commands"), "12");
  EXPECT_EQ(stats.at("parser::smt2::num_assertions"), "1");
  EXPECT_EQ(stats.at("parser::smt2::num_check_sat"), "1");
  EXPECT_EQ(stats.at("parser::smt2::num_exit"), "1");
  EXPECT_EQ(stats.at("parser::smt2::num_error_answers"), "0");
  EXPECT_EQ(stats.at("parser::smt2::num_set_logic"), "1");
  EXPECT_EQ(stats.count("parser::smt2::time_parse"), 1u);
  EXPECT_EQ(stats.count("parser::smt2::time_check_sat"), 1u);

  parser.parse("(reset)", false, false);
  EXPECT_TRUE(parser.get_declared_funs().empty());
  EXPECT_TRUE(parser.get_declared_sorts().empty());
  EXPECT_EQ(parser.statistics().at("parser::smt2::num_commands"), "13");

  // A query without its answer is answered with an error and counted; the
  // parser stays usable.
  parser.parse(
      "(set-option :produce-unsat-assumptions true)(get-unsat-assumptions)"
      "(check-sat)(get-unsat-assumptions)",
      false, false);
  EXPECT_EQ(parser.statistics().at("parser::smt2::num_error_answers"), "2");
  parser.parse("(check-sat)", false, false);
}

TEST(ParserTest, diagnostic_stream_and_auto_model) {
  orvane::TermManager tm;
  orvane::Options options;
  options.set("produce-models", "true");
  std::ostringstream out;
  orvane::parser::Parser parser(tm, options, "smt2", &out);
  EXPECT_EQ(parser.diagnostic_output_stream(), &std::cerr);
  parser.configure_auto_print_model(true);
  parser.parse("(declare-const a Bool)(assert a)(check-sat)(get-model)", false,
               false);
  // The model follows the answer, and get-model still answers.
  const std::string model = "(\n  (define-fun a () Bool true)\n)\n";
  EXPECT_EQ(out.str(), "sat\n" + model + model);
}

}  // namespace vexa::parser

namespace vexa::parser {

namespace {

/** Collects what is written to standard error while it lives. */
class CerrCapture {
 public:
  CerrCapture() : d_old(std::cerr.rdbuf(d_buf.rdbuf())) {}
  ~CerrCapture() { std::cerr.rdbuf(d_old); }
  std::string str() const { return d_buf.str(); }

 private:
  std::ostringstream d_buf;
  std::streambuf *d_old;
};

}  // namespace

TEST(ParserTest, warnings_at_verbosity_1) {
  orvane::TermManager tm;
  orvane::Options options;
  options.set("verbosity", "1");
  std::ostringstream out;
  {
    CerrCapture cerr;
    orvane::parser::Parser parser(tm, options, "smt2", &out);
    parser.parse("; nothing but a comment", false, false);
    EXPECT_NE(cerr.str().find("[vexa] warning: no commands in '<string>'\n"),
              std::string::npos)
        << cerr.str();
  }
  {
    CerrCapture cerr;
    orvane::parser::Parser parser(tm, options, "smt2", &out);
    parser.parse(
        "(set-option :random-seed 3)(set-logic QF_BV)(set-logic QF_BV)"
        "(declare-const a Bool)(define-fun b () Bool (! a :foo 1))",
        false, false);
    const std::string err = cerr.str();
    for (const char *line :
         {"[vexa] warning: unsupported option 'random-seed'\n",
          "[vexa] logic QF_BV\n",
          "[vexa] warning: additional 'set-logic' command\n",
          "[vexa] warning: unsupported annotation attribute ':foo'\n",
          "[vexa] warning: no 'assert' command in '<string>'\n",
          "[vexa] warning: no 'check-sat' command in '<string>'\n",
          "[vexa] warning: no 'exit' command in '<string>'\n",
          "[vexa] parsed 5 commands in "}) {
      EXPECT_NE(err.find(line), std::string::npos) << line << "\n" << err;
    }
    EXPECT_EQ(err.find("no 'set-logic'"), std::string::npos) << err;
  }
}

}  // namespace vexa::parser
