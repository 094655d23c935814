// SMT-LIB v2 scripts with their exact output and error text.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "orvane/options.h"
#include "orvane/parser.h"
#include "orvane/set_bv_format.h"
#include "orvane/term_manager.h"

namespace vexa::parser::smt2 {

namespace {

// What one run leaves behind. Both fields can be set together: output written before the first
// error is kept beside the message of that error.
struct Outcome {
  // Text written to the stream handed to the parser. Output a script redirects with
  // :regular-output-channel does not show up here.
  std::string out;
  /** The text of orvane::parser::Exception, empty if none. */
  std::string error;
};

/** Runs the scripts in order on one parser. */
Outcome run_all(
    const std::vector<std::string> &scripts,
    const std::vector<std::pair<std::string, std::string>> &opts = {},
    bool parse_only = false) {
  // The term manager, the options and the stream are declared before the parser that receives
  // them, so they are destroyed after it.
  orvane::TermManager tm;
  orvane::Options options;
  // Options go in before the parser is constructed, so to the script they are the caller's
  // options, the ones `reset` returns to.
  for (const auto &[name, value] : opts) {
    options.set(name, value);
  }
  std::ostringstream out;
  Outcome res;
  orvane::parser::Parser parser(tm, options, "smt2", &out);
  // The loop runs over one parser, so push levels, declarations and options carry over from one
  // script to the next.
  for (const std::string &s : scripts) {
    try {
      parser.parse(s, parse_only, false);
    } catch (const orvane::parser::Exception &e) {
      // Stop at the first error. The parser refuses further input after one, so another round
      // would overwrite this message with the one about its unsafe state.
      res.error = e.msg();
      break;
    }
  }
  // Read after the loop on both paths, so a failing script still reports what it printed before it
  // failed.
  res.out = out.str();
  return res;
}

// Single-script form of run_all: each call builds a new term manager, options and parser, so
// nothing carries over between calls.
Outcome run(const std::string &script,
            const std::vector<std::pair<std::string, std::string>> &opts = {},
            bool parse_only = false) {
  return run_all({script}, opts, parse_only);
}

// One row of a table test. Both `out` and `error` are compared in full, so an empty string demands
// that nothing was printed or that no exception was thrown.
struct Case {
  const char *name;
  std::string script;
  std::string out;
  std::string error;
};

// Runs each case through run() with the same options. The cases share no parser, so their order
// does not matter, and because EXPECT is used a mismatch does not stop the remaining ones.
void check_cases(
    const std::vector<Case> &cases,
    const std::vector<std::pair<std::string, std::string>> &opts = {}) {
  for (const Case &c : cases) {
    Outcome o = run(c.script, opts);
    // The script is added to the failure text because the cases share this one line, which alone
    // would not tell which of them failed.
    EXPECT_EQ(o.out, c.out) << c.name << "\n" << c.script;
    EXPECT_EQ(o.error, c.error) << c.name << "\n" << c.script;
  }
}

// Passed as a caller option where a test reads values or models; without it get-value and
// get-model end the script with an exception.
const std::pair<std::string, std::string> s_models{"produce-models", "true"};

// Returns `s` written `n` times in a row, and an empty string when `n` is zero or negative.
std::string repeat(const std::string &s, int n) {
  std::string res;
  for (int i = 0; i < n; ++i) {
    res += s;
  }
  return res;
}

// The process id keeps test processes that run at the same time apart, and `name` keeps the files
// of one process apart. The same name gives the same path again within a process, so a test
// removes its files when done.
std::string tmp_path(const std::string &name) {
  return testing::TempDir() + "orvane_script_test_" + std::to_string(getpid()) +
         "_" + name;
}

// A file that cannot be opened reads as an empty string, just like an empty file. Comparing with
// "" therefore also passes when the file was never created.
std::string read_file(const std::string &path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

// Commands that steer the session: options, logics, levels, echo, reset and exit. Except for the
// undefined symbol after a pop, the scripts here must run without an error.
TEST(Smt2ScriptTest, control_commands) {
  // The first script has 14 commands from set-option to reset, each acknowledged, then echo with
  // only its literal, then exit with one more "success"; so print-success stays on across reset.
  // An option takes effect before its own acknowledgement: switching it on prints "success",
  // switching it off prints nothing. In the partial-pop case the level goes 1, 6, 4, 1, 0: y
  // disappears at 4, z at 1, and x only at 0, after which x can be declared anew.
  check_cases({
      {"print-success for every command but echo",
       "(set-option :print-success true)(set-logic QF_BV)"
       "(declare-const a (_ BitVec 4))(declare-fun f () Bool)"
       "(declare-sort U 0)(define-sort S () Bool)(define-const c S true)"
       "(define-fun g ((x Bool)) Bool x)(assert (g c))(push 1)(pop 1)"
       "(set-info :source |x y|)(reset-assertions)(reset)(echo \"e\")(exit)",
       repeat("success\n", 14) + "\"e\"\nsuccess\n", ""},
      {"print-success is off by default",
       "(set-logic QF_BV)(assert true)(push 1)(pop 1)", "", ""},
      {"turning print-success off is silent",
       "(set-option :print-success true)(set-option :print-success false)"
       "(assert true)",
       "success\n", ""},
      {"echo keeps the literal as written",
       "(echo \"a \"\"b\"\" c\")(echo \"\")", "\"a \"\"b\"\" c\"\n\"\"\n", ""},
      {"exit ends the script; the rest is never read", "(exit) (assert (((", "",
       ""},
      {"set-info skips any value",
       "(set-info :source |a b ( c|)(set-info :foo (1 (2) \"x\"))"
       "(set-info :smt-lib-version 2.6)(check-sat)",
       "sat\n", ""},
      {"QF_ alone is a logic", "(set-logic QF_)(check-sat)", "sat\n", ""},
      {"arrays, bit-vectors and floating point",
       "(set-logic QF_ABVFP)(declare-const a (Array (_ BitVec 2) Float32))", "",
       ""},
      {"a second set-logic is accepted",
       "(set-logic QF_BV)(set-logic QF_ABV)(declare-const a (Array (_ BitVec "
       "2) Bool))",
       "", ""},
      {"without set-logic everything is enabled",
       "(declare-const a (Array (_ BitVec 2) Float32))", "", ""},
      {"an option unknown to the solver is ignored, with or without value",
       "(set-option :foo)(set-option :bar (a (b) c))(set-option :baz x)"
       "(set-option :random-seed 5)(set-option :print-success true)",
       "success\n", ""},
      {"global declarations survive pop",
       "(set-option :global-declarations true)(push 1)(declare-const x Bool)"
       "(pop 1)(assert x)(check-sat)",
       "sat\n", ""},
      {"a declaration of a popped level can be repeated",
       "(push 1)(declare-const x Bool)(pop 1)(declare-const x (_ BitVec 2))"
       "(assert (= x #b01))(check-sat)",
       "sat\n", ""},
      {"pop of several levels of one push",
       "(declare-const x Bool)(push 3)(declare-const y Bool)(pop 2)"
       "(assert y)",
       "", "<string>:1:68: undefined symbol 'y'"},
      {"partial pops keep the state of the push",
       "(push 1)(declare-const x Bool)(push 5)(declare-const y Bool)(pop 2)"
       "(declare-const z Bool)(pop 3)(assert x)(declare-const z Bool)"
       "(declare-const y Bool)(pop 1)(declare-const x Bool)(check-sat)",
       "sat\n", ""},
  });
}

// Messages carry line and column, both counted from 1. An exception ends the script, so each case
// shows one error, and output printed before it would still be compared.
TEST(Smt2ScriptTest, control_command_errors) {
  // The column depends on what is wrong: a bad argument is located at itself, a missing one at the
  // closing parenthesis, and too large a pop at the command word. In `(set-option
  // :produce-models)` the keyword ends at column 27, so the missing value is reported at 28. Push
  // counts meet two limits: 18446744073709551616 does not fit 64 bits, while 4294967296 does but
  // is one above the maximum of 4294967295. The escape \xff ends at the parenthesis because that
  // is no hexadecimal digit.
  check_cases({
      {"a command must start with (", "assert", "",
       "<string>:1:1: missing '('"},
      {"unknown command", "(foo)", "",
       "<string>:1:2: expected command at 'foo'"},
      {"get-info is unsupported", "(get-info :name)", "",
       "<string>:1:2: unsupported command 'get-info'"},
      {"get-assertions is unsupported", "(assert true)\n (get-assertions)", "",
       "<string>:2:3: unsupported command 'get-assertions'"},
      {"unsupported logic", "(set-logic QF_LIA)", "",
       "<string>:1:12: unsupported logic 'QF_LIA'"},
      {"logic parts in the wrong order", "(set-logic QF_BVA)", "",
       "<string>:1:12: unsupported logic 'QF_BVA'"},
      // Reals are not supported: a logic with them is refused at once, not
      // at its first Real.
      {"floating point with reals", "(set-logic QF_FPLRA)", "",
       "<string>:1:12: unsupported logic 'QF_FPLRA'"},
      {"bit-vectors, floating point, reals", "(set-logic QF_BVFPLRA)", "",
       "<string>:1:12: unsupported logic 'QF_BVFPLRA'"},
      {"arrays, bit-vectors, floating point, reals", "(set-logic QF_ABVFPLRA)",
       "", "<string>:1:12: unsupported logic 'QF_ABVFPLRA'"},
      {"reals between the floating-point parts", "(set-logic QF_FPLRAFP)", "",
       "<string>:1:12: unsupported logic 'QF_FPLRAFP'"},
      {"set-logic without symbol", "(set-logic)", "",
       "<string>:1:11: expected symbol after 'set-logic'"},
      {"option without colon", "(set-option print-success true)", "",
       "<string>:1:13: missing keyword after 'set-option'"},
      {"set-option without keyword", "(set-option)", "",
       "<string>:1:12: missing keyword after 'set-option'"},
      {"Boolean option value", "(set-option :print-success 1)", "",
       "<string>:1:28: expected Boolean argument at '1'"},
      {"mode options take strings", "(set-option :bv-solver prop)", "",
       "<string>:1:24: expected string argument to option 'bv-solver'"},
      {"a known option needs its value", "(set-option :produce-models)", "",
       "<string>:1:28: missing value for option 'produce-models'"},
      {"numeric options take numerals", "(set-option :verbosity -1)", "",
       "<string>:1:24: expected numeral argument to option 'verbosity'"},
      {"numeric bounds", "(set-option :rewrite-level 3)", "",
       "<string>:1:28: invalid option value, expected value <= 2"},
      {"echo needs a string", "(echo foo)", "",
       "<string>:1:7: expected string after 'echo'"},
      {"exit takes nothing", "(exit 1)", "", "<string>:1:7: missing ')'"},
      {"status value", "(set-info :status maybe)", "",
       "<string>:1:19: invalid value 'maybe' for ':status'"},
      {"status value must be a symbol", "(set-info :status 5)", "",
       "<string>:1:19: invalid value '5' for ':status'"},
      {"status without value", "(set-info :status)", "",
       "<string>:1:18: missing value for ':status'"},
      {"set-info without keyword", "(set-info foo)", "",
       "<string>:1:11: missing keyword after 'set-info'"},
      {"set-info runs into the end", "(set-info :source (a b", "",
       "<string>:1:23: missing ')' at end of file"},
      {"push count", "(push a)", "", "<string>:1:7: expected 64 bit integer"},
      {"push count beyond 64 bits", "(push 18446744073709551616)", "",
       "<string>:1:7: invalid 64 bit integer '18446744073709551616'"},
      {"push count beyond what the solver counts", "(push 4294967296)", "",
       "<string>:1:7: number of levels '4294967296' exceeds maximum of "
       "4294967295"},
      {"pop more than pushed", "(push 2)\n(pop 3)", "",
       "<string>:2:2: attempting to pop '3' but only '2' have been pushed "
       "previously"},
      {"global declarations: the counter still follows",
       "(set-option :global-declarations true)(push 1)(pop 1)(pop 1)", "",
       "<string>:1:55: attempting to pop '1' but only '0' have been pushed "
       "previously"},
      {"reset pops every level", "(push 2)(reset)(pop 1)", "",
       "<string>:1:17: attempting to pop '1' but only '0' have been pushed "
       "previously"},
      {"reset-assertions pops every level", "(push 2)(reset-assertions)(pop 1)",
       "",
       "<string>:1:28: attempting to pop '1' but only '0' have been pushed "
       "previously"},
      {"unexpected end of file", "(assert", "",
       "<string>:1:8: unexpected end of file"},
      {"lexer errors are located", "(assert\n  #z)", "",
       "<string>:2:4: expected 'x' or 'b' after '#'"},
      {"0xff is an illegal character, not the end",
       "(assert true)\xff(assert false)", "",
       "<string>:1:14: illegal (non-printable) character (code 255)"},
      {"a final comment without newline", "(assert true)(check-sat) ; done",
       "sat\n", ""},
  });
}

// Shows which commands create the solver and what an option set afterwards does. The cases cover
// three outcomes: a warning with the value deferred, an immediate change without a warning, and an
// error for global-declarations.
TEST(Smt2ScriptTest, start_mode_options) {
  // A solver copies its options when it is created: an option set later goes
  // into the parser's copy, applies from the next solver on, and a warning
  // says so. `reset` takes the caller's options back.
  const std::string diag = tmp_path("start_mode_diag");
  // Prefix of each script here, sending warnings to a file the test can read. Its length varies
  // with the temporary directory and the process id, so expected columns are written as
  // channel.size() plus an offset. In the first case 22 + 10 + 33 + 11 = 76 characters lie between
  // the prefix and the last command, whose opening parenthesis is at 77 and its word at 78.
  const std::string channel =
      "(set-option :diagnostic-output-channel \"" + diag + "\")";
  // The complete expected content of the diagnostic file, so the warning has to appear exactly
  // once and with nothing around it.
  const std::string warning =
      "[vexa] warning: option 'produce-models' takes effect once the solver "
      "is created again, after 'reset-assertions'\n";
  // Pairs a normal case with the expected content of the diagnostic file, which Case cannot
  // express because that text reaches neither the output stream nor the exception.
  struct WarnCase {
    Case c;
    std::string diag;
  };
  // An assertion or a push counts as creating the solver, a declaration alone does not. That is
  // why produce-models set between declare-const and assert works at once and leaves the file
  // empty. The deferred value is picked up after reset-assertions but lost after reset, where
  // get-model is refused again. That refusal is located at the closing parenthesis of get-model,
  // hence the offset 75 where the command word is at 66.
  const WarnCase cases[] = {
      {{"produce-models after an assertion: not for this solver",
        channel +
            "(declare-const a Bool)(assert a)(set-option :produce-models true)"
            "(check-sat)(get-value (a))",
        "sat\n",
        "<string>:1:" + std::to_string(channel.size() + 78) +
            ": model generation is not enabled"},
       warning},
      {{"produce-models after an assertion: for the next solver",
        channel +
            "(declare-const a Bool)(assert a)(set-option :produce-models true)"
            "(reset-assertions)(declare-const a Bool)(assert a)(check-sat)"
            "(get-value (a))",
        "sat\n((a true))\n", ""},
       warning},
      {{"produce-models after an assertion: not after reset",
        channel + "(assert true)(set-option :produce-models true)(reset)"
                  "(check-sat)(get-model)",
        "sat\n",
        "<string>:1:" + std::to_string(channel.size() + 75) +
            ": model generation is not enabled"},
       warning},
      {{"a declaration does not create the solver",
        channel +
            "(declare-const a Bool)(set-option :produce-models true)(assert a)"
            "(check-sat)(get-value (a))",
        "sat\n((a true))\n", ""},
       ""},
      {{"after reset the options can be set again",
        channel + "(assert true)(reset)(set-option :produce-models true)"
                  "(declare-const a Bool)(assert a)(check-sat)(get-value (a))",
        "sat\n((a true))\n", ""},
       ""},
      {{"global-declarations after push",
        channel + "(push 1)(set-option :global-declarations true)", "",
        "<string>:1:" + std::to_string(channel.size() + 21) +
            ": option 'global-declarations' cannot be set after the solver "
            "has been created"},
       ""},
      {{"verbosity may change at any time, without a warning",
        channel + "(assert true)(set-option :verbosity 0)(check-sat)", "sat\n",
        ""},
       ""},
      {{"print-success may change at any time",
        channel + "(assert true)(set-option :print-success true)", "success\n",
        ""},
       ""},
  };
  for (const WarnCase &w : cases) {
    // The parser of this case is already destroyed when the call returns, so the file is read only
    // after the run has ended.
    check_cases({w.c});
    EXPECT_EQ(read_file(diag), w.diag) << w.c.name;
    // All cases write to the same path. Removing the file keeps the warning of one case from being
    // read as the result of the next, which may expect none.
    std::remove(diag.c_str());
  }
}

// Compares answers with the :status announced by set-info, and checks that assumptions hold for
// one check only.
TEST(Smt2ScriptTest, check_sat_and_status) {
  // A status mismatch is an exception raised after the answer has been printed, so such a case
  // expects both an output and an error. Assumption indices count from 0: in `(a #b1)` the
  // bit-vector is index 1, although the position given is that of the command word. In the three
  // checks in a row, a with (not a) is unsat, a alone is sat, and the empty list is sat because
  // nothing is asserted.
  check_cases({
      {"sat", "(declare-const a Bool)(assert a)(check-sat)", "sat\n", ""},
      {"unsat", "(declare-const a Bool)(assert a)(assert (not a))(check-sat)",
       "unsat\n", ""},
      {"no assertions", "(check-sat)", "sat\n", ""},
      {"status agrees", "(set-info :status unsat)(assert false)(check-sat)",
       "unsat\n", ""},
      {"the answer is printed before the status mismatch",
       "(set-info :status sat)(assert false)(check-sat)", "unsat\n",
       "<string>:1:47: 'unsat' but status is 'sat'"},
      {"sat against status unsat", "(set-info :status unsat)\n(check-sat)",
       "sat\n", "<string>:2:11: 'sat' but status is 'unsat'"},
      {"assumptions",
       "(declare-const a Bool)(check-sat-assuming (a (not a)))"
       "(check-sat-assuming (a))(check-sat-assuming ())",
       "unsat\nsat\nsat\n", ""},
      {"a non-Boolean assumption",
       "(declare-const a Bool)(check-sat-assuming (a #b1))", "",
       "<string>:1:24: assumption at index 1 is not a formula"},
      {"a list element that is no term", "(check-sat-assuming (and))", "",
       "<string>:1:22: missing '('"},
      {"assumptions are scoped to their check",
       "(declare-const a Bool)(check-sat-assuming ((not a)))(assert a)"
       "(check-sat)",
       "sat\nsat\n", ""},
  });
}

// The assertions contradict each other, so if the script were executed check-sat would print
// "unsat" and the queries would print too. In parse-only mode neither output nor an error may
// appear. Models and cores are enabled, so a missing option cannot be what keeps the queries
// quiet.
TEST(Smt2ScriptTest, parse_only_checks_nothing) {
  Outcome o =
      run("(declare-const a Bool)(assert a)(assert (not a))(check-sat)"
          "(get-value (a))(get-model)(get-unsat-core)(check-sat-assuming (a))",
          {s_models, {"produce-unsat-cores", "true"}}, true);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.error, "");
}

// Covers the layout of get-value and get-model, and the difference between a query that merely has
// no answer, reported as an (error ...) line in the output, and one that throws.
TEST(Smt2ScriptTest, values_and_models) {
  // 88 characters long, and the expected columns below rely on that. With check-sat (11) and
  // `(assert true)` (13) the next command opens at 113, so its word is at 114. Any change to these
  // declarations shifts the columns of the cases that expect an error position.
  const std::string decls =
      "(declare-const a (_ BitVec 4))(declare-const |b c| Bool)"
      "(assert (= a #x3))(assert |b c|)";
  // One term is printed on a single line, several get a line each. A term is echoed from its
  // source with comments dropped and white space reduced to single blanks, as in `(bvadd a a)`,
  // whose value is 3 + 3 = 6 or #b0110. The model contains declared constants only, so the defined
  // d is absent, and popped ones are gone. An assertion or a push after check-sat makes the answer
  // unavailable until the next check.
  check_cases(
      {
          {"one term on one line", decls + "(check-sat)(get-value (a))",
           "sat\n((a #b0011))\n", ""},
          {"several terms, one per line, with their source text",
           decls +
               "(check-sat)(get-value (a |b c| (bvadd\n a   ; two\n a) #b1))",
           "sat\n(\n  (a #b0011)\n  (|b c| true)\n  ((bvadd a a) #b0110)\n"
           "  (#b1 #b1)\n)\n",
           ""},
          {"an empty list", decls + "(check-sat)(get-value ())", "sat\n()\n",
           ""},
          {"the model lists declared constants in order",
           decls + "(define-const d Bool true)(check-sat)(get-model)",
           "sat\n(\n  (define-fun a () (_ BitVec 4) #b0011)\n"
           "  (define-fun |b c| () Bool true)\n)\n",
           ""},
          {"a model without declarations", "(check-sat)(get-model)",
           "sat\n(\n)\n", ""},
          {"popped declarations leave the model",
           "(declare-const x Bool)(push 1)(declare-const y Bool)(pop 1)"
           "(check-sat)(get-model)",
           "sat\n(\n  (define-fun x () Bool false)\n)\n", ""},
          // A query without its answer is answered with an error, and the
          // script goes on.
          {"value after unsat",
           "(assert false)(check-sat)(get-value (true))(echo \"on\")",
           "unsat\n(error \"<string>:1:27: cannot get value if input formula "
           "is not sat\")\n\"on\"\n",
           ""},
          {"model after unsat, then a pop and a model",
           "(declare-const x Bool)(push 1)(assert (and x (not x)))"
           "(check-sat)(get-model)(pop 1)(check-sat)(get-model)",
           "unsat\n(error \"<string>:1:67: cannot get model if input formula "
           "is not sat\")\nsat\n(\n  (define-fun x () Bool false)\n)\n",
           ""},
          {"an assertion ends the answer's validity",
           decls + "(check-sat)(assert true)(get-value (a))",
           "sat\n(error \"<string>:1:114: cannot get value if input formula is "
           "not "
           "sat\")\n",
           ""},
          {"push ends the answer's validity",
           decls + "(check-sat)(push 1)(get-model)",
           "sat\n(error \"<string>:1:109: cannot get model if input formula is "
           "not "
           "sat\")\n",
           ""},
          {"value of an undeclared symbol", "(check-sat)(get-value (x))",
           "sat\n", "<string>:1:24: undefined symbol 'x'"},
      },
      {s_models});

  // Run without s_models: a missing option is an exception that ends the script, not an (error
  // ...) line. get-value is located at its command word, column 13, get-model at its closing
  // parenthesis, column 22.
  check_cases({
      {"values need produce-models", "(check-sat)(get-value (true))", "sat\n",
       "<string>:1:13: model generation is not enabled"},
      {"models need produce-models", "(check-sat)(get-model)", "sat\n",
       "<string>:1:22: model generation is not enabled"},
  });
}

// Builds its own parser because run_all creates its stream internally and offers no way to set a
// number format on it.
TEST(Smt2ScriptTest, value_format_follows_the_output_stream) {
  orvane::TermManager tm;
  orvane::Options options;
  options.set("produce-models", "true");
  std::ostringstream out;
  // The format is state of the stream, so it is set on the very object the parser will write to.
  // The value then appears once as #xa5 and once as #b10100101, the same bits: a is 1010 and 5 is
  // 0101.
  out << orvane::set_bv_format(16);
  orvane::parser::Parser parser(tm, options, "smt2", &out);
  parser.parse(
      "(declare-const a (_ BitVec 8))(assert (= a #xa5))(check-sat)"
      "(get-value (a))(get-model)",
      false, false);
  // get-value writes to the stream itself; the model is built in a fresh
  // one, with the default format.
  EXPECT_EQ(
      out.str(),
      "sat\n((a #xa5))\n(\n  (define-fun a () (_ BitVec 8) #b10100101)\n)\n");
}

// Cores list the names of assertions, whereas unsat assumptions list the source text of terms.
// Each needs its own option, so the tables are run with different options.
TEST(Smt2ScriptTest, unsat_cores_and_assumptions) {
  const std::pair<std::string, std::string> cores{"produce-unsat-cores",
                                                  "true"};
  const std::pair<std::string, std::string> assumptions{
      "produce-unsat-assumptions", "true"};
  // Only assertions with a :named annotation can appear, so a core made of unnamed formulas prints
  // as (). The assertion n3 is named but plays no part in the conflict and is left out. In the
  // last case the contradiction lies between m and an unnamed assertion, which gives (m); the name
  // n went away with its level. Asking for a core after sat gives an error line and the script
  // continues.
  check_cases(
      {
          {"named assertions of the core",
           "(declare-const a Bool)(declare-const b Bool)"
           "(assert (! a :named n1))(assert (! (not a) :named |n 2|))"
           "(assert (! b :named n3))(check-sat)(get-unsat-core)",
           "unsat\n(n1 |n 2|)\n", ""},
          {"unnamed core formulas are left out",
           "(declare-const a Bool)(assert a)(assert (not a))(check-sat)"
           "(get-unsat-core)",
           "unsat\n()\n", ""},
          {"core after sat, then unsat and its core",
           "(check-sat)(get-unsat-core)(assert (! false :named f))(check-sat)"
           "(get-unsat-core)",
           "sat\n(error \"<string>:1:13: cannot get unsat core if input "
           "formula is not unsat\")\nunsat\n(f)\n",
           ""},
          {"names of a popped level are gone",
           "(declare-const a Bool)(push 1)(assert (! a :named n))(pop 1)"
           "(assert (! (not a) :named m))(assert a)(check-sat)"
           "(get-unsat-core)",
           "unsat\n(m)\n", ""},
      },
      {cores});
  // Without the option the query throws after "unsat" has been printed, unlike a query made after
  // the wrong answer, which only prints an error line.
  check_cases({
      {"core needs its option", "(assert false)(check-sat)(get-unsat-core)",
       "unsat\n", "<string>:1:41: unsat core production is not enabled"},
  });
  // The assumption (not a) is given twice but reported once, and its double blank comes out as a
  // single one. The result follows the order of the list, and (not b) is missing because a and
  // (not a) already conflict.
  check_cases(
      {
          {"failed assumptions with their source text",
           "(declare-const a Bool)(declare-const b Bool)(assert (or a b))"
           "(check-sat-assuming ((not  a) (not b) a (not  a)))"
           "(get-unsat-assumptions)",
           "unsat\n((not a) a)\n", ""},
          {"assumptions after sat, then after unsat",
           "(declare-const a Bool)(check-sat-assuming (a))"
           "(get-unsat-assumptions)(check-sat-assuming ((not a) a))"
           "(get-unsat-assumptions)",
           "sat\n(error \"<string>:1:48: cannot get unsat assumptions if "
           "input formula is not unsat\")\nunsat\n((not a) a)\n",
           ""},
      },
      {assumptions});
}

// The formulas given to get-interpolant form one side, the remaining assertions the other. An
// interpolant follows from the first side, contradicts the second and uses only symbols common to
// both.
TEST(Smt2ScriptTest, interpolant_queries) {
  check_cases({
      {"interpolants need their option",
       "(assert false)(check-sat)(get-interpolant (false))", "unsat\n",
       "<string>:1:27: interpolant generation is not enabled"},
  });
  const std::pair<std::string, std::string> itp{"produce-interpolants", "true"};
  const std::pair<std::string, std::string> chk{"check-interpolant", "true"};
  // With `false` as the given side the interpolant is false. With `x = 1` given, the other side
  // holds `false` and is contradictory on its own, so true is enough. For get-interpolants each
  // result covers the partitions up to that point: {f} gives false, and adding the second
  // partition leaves it false. A partition may refer to an assertion by its name, as (f) does.
  check_cases(
      {
          {"preprocessing decides: false on the inconsistent side, true on "
           "the other",
           "(declare-const x (_ BitVec 8))(assert false)(assert (= x #x01))"
           "(check-sat)(get-interpolant (false))"
           "(get-interpolant ((= x #x01)))",
           "unsat\nfalse\ntrue\n", ""},
          {"a sequence, one interpolant per partition",
           "(declare-const x (_ BitVec 8))(assert (! false :named f))"
           "(assert (= x #x01))(check-sat)"
           "(get-interpolants (f) ((= x #x01)))",
           "unsat\n(\nfalse\nfalse\n)\n", ""},
          {"not before an unsat check, neither one nor a sequence",
           "(declare-const x (_ BitVec 8))(assert (= x #x01))(check-sat)"
           "(get-interpolant ((= x #x01)))(get-interpolants ((= x #x01)) "
           "(true))(echo \"on\")",
           "sat\n(error \"<string>:1:62: cannot get interpolant if input "
           "formula is not unsat\")\n(error \"<string>:1:92: cannot get "
           "interpolants if input formula is not unsat\")\n\"on\"\n",
           ""},
      },
      {itp, chk});
  // A bit-level interpolant, checked by the self-check: x < y, y < z
  // against z < x relates x and z only.
  for (const char *algo : {"mcmillan", "pudlak"}) {
    // Both algorithms get the same problem, a cycle x < y < z < x. Only properties of the result
    // are checked, not its exact text, so the two may return different formulas.
    Outcome o =
        run("(declare-const x (_ BitVec 8))(declare-const y (_ BitVec 8))"
            "(declare-const z (_ BitVec 8))(assert (bvult x y))"
            "(assert (bvult y z))(assert (bvult z x))(check-sat)"
            "(get-interpolant ((bvult x y) (bvult y z)))",
            {itp, chk, {"interpolants-algo", algo}});
    EXPECT_EQ(o.error, "") << algo;
    // An assertion that ends the test: if the answer is not unsat there is no interpolant to
    // inspect. Comparing from position 0 is valid even when the output is empty.
    ASSERT_EQ(o.out.compare(0, 6, "unsat\n"), 0) << o.out;
    // y occurs only in the two given formulas, so it may not occur in the interpolant. The search
    // looks for the bare letter in the whole output, which works because "unsat" does not contain
    // it; a constant with a longer name would need a different search.
    EXPECT_EQ(o.out.find('y'), std::string::npos) << o.out;
  }
}

// Naming, scoping and sort rules of the declaring commands, with the errors for names that are
// taken, reserved or bound to a term of the wrong sort.
TEST(Smt2ScriptTest, declarations_and_definitions) {
  // In the first case x + 1 = 0 is satisfiable because 8-bit addition wraps: #xff plus #x01 is
  // #x00. Parameters live only while the body is read, so a function may share the name of its
  // parameter. A duplicate is reported at its second occurrence together with the position of the
  // first, 1:39 and column 14 in the "declared twice" case. The refused array sort is located at
  // column 47, the parenthesis that closes the outer sort, after both of its parts have been read.
  check_cases({
      {"define-fun, define-sort and define-const",
       "(define-sort B8 () (_ BitVec 8))(declare-const x B8)"
       "(define-const one B8 #x01)(define-fun inc ((v B8)) B8 (bvadd v one))"
       "(define-fun zero () B8 #x00)(assert (= (bvadd x one) zero))"
       "(check-sat)",
       "sat\n", ""},
      {"a parameter shadows a constant inside the body only",
       "(declare-const x Bool)(define-fun f ((x (_ BitVec 2))) (_ BitVec 2) "
       "x)(assert x)(check-sat)",
       "sat\n", ""},
      {"a function named like its parameter",
       "(define-fun x ((x Bool)) Bool x)(declare-const y Bool)(assert y)"
       "(check-sat)",
       "sat\n", ""},
      {"uninterpreted sorts", "(declare-sort U 0)(declare-const u U)", "", ""},
      {"declared twice", "(declare-fun x () Bool)(declare-const x Bool)", "",
       "<string>:1:39: symbol 'x' already defined at line 1 column 14"},
      {"declared after a name",
       "(declare-const a Bool)(assert (! a :named n))"
       "(declare-const n Bool)",
       "", "<string>:1:61: symbol 'n' already defined at line 1 column 43"},
      {"a theory symbol is no name", "(declare-const bvadd Bool)", "",
       "<string>:1:16: expected symbol after 'declare-const'"},
      {"a keyword is no name", "(declare-fun :a () Bool)", "",
       "<string>:1:14: expected symbol after 'declare-fun'"},
      {"declare-sort of arity 1", "(declare-sort U 1)", "",
       "<string>:1:17: 'declare-sort' of arity > 0 not supported"},
      {"parameterized define-sort", "(define-sort S (X) Bool)", "",
       "<string>:1:17: parameterized 'define-sort' not supported, expected "
       "')'"},
      {"duplicate parameter", "(define-fun f ((x Bool) (x Bool)) Bool x)", "",
       "<string>:1:26: symbol 'x' already defined as argument to function 'f'"},
      {"a parameter without parentheses", "(define-fun f (x Bool) Bool x)", "",
       "<string>:1:16: missing '('"},
      {"define-const of the wrong sort", "(define-const c (_ BitVec 4) #b101)",
       "",
       "<string>:1:2: expected term of sort '(_ BitVec 4)' but got '(_ BitVec "
       "3)'"},
      {"define-fun of the wrong sort",
       "(define-fun f ((x Bool)) (_ BitVec 2) x)", "",
       "<string>:1:17: expected term of sort '(_ BitVec 2)' but got 'Bool'"},
      {"define-const of an operator", "(define-const c Bool and)", "",
       "<string>:1:22: expected term"},
      {"define-fun of an operator", "(define-fun f () Bool not)", "",
       "<string>:1:23: expected term"},
      {"assert of a bit-vector", "(assert\n  #b1)", "",
       "<string>:2:3: asserted term is not a formula"},
      {"assert of an operator", "(assert and)", "",
       "<string>:1:9: expected term"},
      {"a sort that was refused",
       "(declare-const x (Array (Array Bool Bool) "
       "Bool))",
       "", "<string>:1:47: array sorts not supported as index sort of array"},
  });
}

// Both scripts mention the name at level 0, define it at level 1 and then pop. The first expects
// it to be undefined afterwards; the second uses it again for a new assertion, which would fail as
// already defined if the old entry were still there.
TEST(Smt2ScriptTest, symbol_level_is_where_it_is_defined) {
  // A text read before a push (here inside set-info) must not make a name
  // defined after the push outlive the pop.
  check_cases({
      {"declaration",
       "(set-info :source |x|)(push 1)(declare-const x Bool)"
       "(pop 1)(assert x)",
       "", "<string>:1:68: undefined symbol 'x'"},
      {"name",
       "(set-option :produce-unsat-cores true)(set-info :notes n)"
       "(declare-const a Bool)(push 1)(assert (! a :named n))(pop 1)"
       "(assert (! a :named n))(check-sat)",
       "sat\n", ""},
  });
}

TEST(Smt2ScriptTest, state_carries_across_parse_calls) {
  // Levels pushed in one call are popped in the next; the declarations of
  // the popped level go with them, the others stay.
  Outcome o = run_all({"(declare-const a Bool)(push 1)(declare-const b Bool)",
                       "(pop 1)(check-sat)(get-model)", "(assert b)"},
                      {s_models});
  // Only a is listed, since b belonged to the level pushed in the first call and popped in the
  // second. Nothing constrains a, and the model gives it false.
  EXPECT_EQ(o.out, "sat\n(\n  (define-fun a () Bool false)\n)\n");
  EXPECT_EQ(o.error, "<string>:1:9: undefined symbol 'b'");

  // The pop count is checked against the levels pushed in the earlier call, so the message names
  // 2, while its position 1:2 refers to the second script alone.
  o = run_all({"(push 2)", "(pop 3)"});
  EXPECT_EQ(o.error,
            "<string>:1:2: attempting to pop '3' but only '2' have been pushed "
            "previously");

  // The options set in one call reach the solver created in the next.
  o = run_all({"(set-option :produce-models true)", "(check-sat)(get-model)"});
  // An empty model instead of an exception shows that produce-models from the first call was in
  // force when the second one ran check-sat.
  EXPECT_EQ(o.out, "sat\n(\n)\n");
  EXPECT_EQ(o.error, "");
}

// After a parse error the parser stays unusable: a later call throws even when its text is valid.
TEST(Smt2ScriptTest, unsafe_state) {
  // run_all stops at the first error, so the second script is never handed to the parser. The
  // second call is therefore made by hand on a separate parser below.
  Outcome o = run_all({"(assert x)", "(check-sat)"});
  EXPECT_EQ(o.error, "<string>:1:9: undefined symbol 'x'");
  orvane::TermManager tm;
  orvane::Options options;
  std::ostringstream out;
  orvane::parser::Parser parser(tm, options, "smt2", &out);
  EXPECT_THROW(parser.parse("(assert x)", false, false),
               orvane::parser::Exception);
  try {
    parser.parse("(check-sat)", false, false);
    // Reached only if the call above did not throw; it marks the test as failed and leaves it at
    // once.
    FAIL();
  } catch (const orvane::parser::Exception &e) {
    // This message has no position, because it concerns the parser as a whole and not a place in
    // the text.
    EXPECT_EQ(e.msg(), "parser in unsafe state after parse error");
  }
  // Neither call may print anything, in particular no "sat" from the refused check-sat.
  EXPECT_EQ(out.str(), "");
}

// Follows each acknowledgement to see which channel is current when it is written. The switch
// comes before the acknowledgement, so the "success" of a set-option for the regular channel is
// the first line of the new file.
TEST(Smt2ScriptTest, output_channels) {
  const std::string f1 = tmp_path("out1");
  const std::string f2 = tmp_path("out2");
  const std::string d1 = tmp_path("diag1");
  Outcome o =
      run("(set-option :print-success true)"
          "(set-option :regular-output-channel \"" +
          f1 +
          "\")"
          "(check-sat)"
          // A second file on the same channel.
          "(set-option :regular-output-channel \"" +
          f2 +
          "\")"
          "(echo \"two\")"
          "(set-option :diagnostic-output-channel \"" +
          d1 +
          "\")"
          "(set-option :regular-output-channel \"stdout\")");
  EXPECT_EQ(o.error, "");
  // Only print-success itself is acknowledged here. The "success" after switching to "stdout" is
  // missing too, so that name does not lead back to the stream given to the parser.
  EXPECT_EQ(o.out, "success\n");
  // "success" belongs to the command that opened the file and "sat" to check-sat, which prints its
  // answer and no acknowledgement.
  EXPECT_EQ(read_file(f1), "success\nsat\n");
  // The three lines come from opening this file, from echo, and from setting the diagnostic
  // channel. That last command leaves the regular channel unchanged, so its acknowledgement still
  // lands here.
  EXPECT_EQ(read_file(f2), "success\n\"two\"\nsuccess\n");
  std::remove(f1.c_str());
  std::remove(f2.c_str());
  std::remove(d1.c_str());

  // The directory does not exist, so the file cannot be created. The error is located at the
  // string argument: the command up to the blank before it has 36 characters, which puts the quote
  // at column 37.
  o = run("(set-option :regular-output-channel \"/nonexistent/dir/f\")");
  EXPECT_EQ(o.error, "<string>:1:37: cannot create '/nonexistent/dir/f'");
}

TEST(Smt2ScriptTest, diagnostic_file_outlives_the_parser) {
  // The solver writes its messages to the diagnostic file for as long as it
  // lives, also when the parser that opened the file is gone.
  const std::string diag = tmp_path("diag");
  orvane::TermManager tm;
  orvane::Options options;
  // Declared outside the inner block so that it can hold the solver after the parser is gone, and
  // after the term manager so that it is destroyed before it.
  std::shared_ptr<orvane::Orvane> solver;
  {
    std::ostringstream out;
    orvane::parser::Parser parser(tm, options, "smt2", &out);
    // The script only asserts and never checks, so the solving, with verbosity 1, is left for
    // after the parser's end. The constraint has a solution: 5 * 5 = 25, which is #x19.
    parser.parse(
        "(set-option :verbosity 1)"
        "(set-option :diagnostic-output-channel \"" +
            diag +
            "\")"
            "(declare-const a (_ BitVec 8))"
            "(assert (= (bvmul a a) #x19))",
        false, false);
    // Has to be taken before the block ends, because the parser and the output stream are
    // destroyed there.
    solver = parser.orvane();
  }
  EXPECT_EQ(solver->check_sat(), orvane::Result::SAT);
  // Gives up this reference before the file is read, so that the solver no longer holds the file
  // through it at that point.
  solver.reset();
  // Asks only for some text, as the messages themselves are not fixed here. A file that was never
  // created reads as "" and fails as well.
  EXPECT_NE(read_file(diag), "");
  std::remove(diag.c_str());
}

// Three kinds of nesting, each handled without one stack frame per level: terms, let scopes and
// sorts. The scripts are built in memory and run to several megabytes.
TEST(Smt2ScriptTest, deep_terms) {
  // Nested far beyond what a recursive parser's stack would survive.
  const size_t n = 1000000;
  // One million negations around p. Their number is even, so the formula amounts to p, which is
  // satisfiable.
  std::string script = "(declare-const p Bool)(assert ";
  for (size_t i = 0; i < n; ++i) {
    script += "(not ";
  }
  script += "p";
  // Closes the negations only; the parenthesis of assert is closed by the next piece, together
  // with the check.
  script += std::string(n, ')');
  script += ")(check-sat)";
  Outcome o = run(script);
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.out, "sat\n");

  // Nested lets of one name: a long shadow chain in the symbol table.
  script = "(assert ";
  // Each let binds x again and hides the binding around it. The innermost x stands for true, so
  // the assertion holds, and closing the term has to undo 100000 bindings of the same name.
  for (size_t i = 0; i < 100000; ++i) {
    script += "(let ((x true)) ";
  }
  script += "x" + std::string(100000, ')') + ")(check-sat)";
  o = run(script);
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.out, "sat\n");

  // Deep sorts.
  script = "(declare-const a ";
  // The nesting is in the element sort, with Bool as the index at each level, because an array
  // sort is refused as an index.
  for (size_t i = 0; i < n; ++i) {
    script += "(Array Bool ";
  }
  script += "Bool" + std::string(n, ')') + ")";
  o = run(script);
  // The script only declares a constant and prints nothing, so the absence of an error is the
  // whole result.
  EXPECT_EQ(o.error, "");
}

}  // namespace vexa::parser::smt2
