// Quantified SMT-LIB scripts through the parser: answers, and the errors
// of binder lists and names under binders.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "orvane/options.h"
#include "orvane/parser.h"
#include "orvane/term_manager.h"

namespace vexa::test {

namespace {

// One script with what it must produce: `out` is the text printed by its commands and `error` the
// parser's message, empty when the script must parse without an exception.
struct Case {
  const char *name;
  std::string script;
  std::string out;
  std::string error;
};

// Runs each script on its own and compares both results with EXPECT, so one failing case doesn't
// hide the later ones.
void check_cases(const std::vector<Case> &cases) {
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh per case: several scripts declare `c`, at different sorts, and none may see another's
    // symbols or assertions.
    orvane::TermManager tm;
    orvane::Options options;
    std::ostringstream out;
    std::string error;
    orvane::parser::Parser parser(tm, options, "smt2", &out);
    // An exception of another type isn't caught here and fails the whole test.
    try {
      parser.parse(c.script, false, false);
    } catch (const orvane::parser::Exception &e) {
      error = e.msg();
    }
    // Checked after an error too, so a rejected script must also have printed nothing unexpected.
    EXPECT_EQ(out.str(), c.out);
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace

// Columns count from 1 and run on across adjacent literals, which join without a newline: a
// 30-character declaration plus `n` at 58 in the assertion gives 1:88. `|x|` and `x` are one
// symbol, though the message keeps the spelling used.
TEST(QuantScriptTest, binder_lists_and_names) {
  check_cases({
      {"a variable named twice in one binder list",
       "(assert (forall ((x Bool) (x Bool)) x))", "",
       "<string>:1:28: symbol 'x' already bound in this binder list"},
      {"named twice, quoted once", "(assert (exists ((x Bool) (|x| Bool)) x))",
       "", "<string>:1:28: symbol '|x|' already bound in this binder list"},
      {"a nested binder may shadow",
       "(assert (forall ((x Bool)) (exists ((x Bool)) x)))(check-sat)", "sat\n",
       ""},
      {"a name for a term with a bound variable",
       "(declare-const c (_ BitVec 4))"
       "(assert (forall ((x (_ BitVec 4))) (! (bvult x c) :named n)))",
       "", "<string>:1:88: cannot name term 'n': it mentions a bound variable"},
      {"a name for a bound variable itself",
       "(assert (forall ((x Bool)) (! x :named n)))", "",
       "<string>:1:40: cannot name term 'n': it mentions a bound variable"},
      {"a name for a closed term under a binder",
       "(declare-const c Bool)"
       "(assert (forall ((x Bool)) (or x (! c :named n))))"
       "(assert (not c))(check-sat)",
       "unsat\n", ""},
      {"a name for a closed quantifier",
       "(assert (! (forall ((x Bool)) (or x (not x))) :named n))"
       "(assert n)(check-sat)",
       "sat\n", ""},
  });
}

// Each answer follows by hand: c = 255 is above all, y = -x cancels x, and y * 2 is even so never
// 1. In the last script x = c refutes the pushed forall, and that unsat must vanish with the pop,
// where c = 15 satisfies the next one.
TEST(QuantScriptTest, answers) {
  check_cases({
      {"no bit-vector is above all others",
       "(declare-const c (_ BitVec 8))"
       "(assert (forall ((x (_ BitVec 8))) (bvuge c x)))(check-sat)",
       "sat\n", ""},
      {"exists eliminated under a forall",
       "(assert (forall ((x (_ BitVec 8))) (exists ((y (_ BitVec 8))) "
       "(= (bvadd x y) #x00))))(check-sat)",
       "sat\n", ""},
      {"no inverse of two",
       "(assert (exists ((y (_ BitVec 8))) (forall ((x (_ BitVec 8))) "
       "(= (bvmul y #x02) #x01))))(check-sat)",
       "unsat\n", ""},
      {"a quantifier in a popped scope",
       "(declare-const c (_ BitVec 4))(push 1)"
       "(assert (forall ((x (_ BitVec 4))) (bvult x c)))(check-sat)(pop 1)"
       "(assert (forall ((x (_ BitVec 4))) (bvule x c)))(check-sat)",
       "unsat\nsat\n", ""},
  });
}

}  // namespace vexa::test
