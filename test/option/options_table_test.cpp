/*
 * Walks the whole option registry and holds it against its public counterpart and against its own
 * metadata. The first test pins the public numbers to names. The later ones go by option kind and
 * feed each option text through the call that sets by name, then read the value back. They draw
 * their inputs from the registry itself (bounds, defaults, mode lists), so a newly added option is
 * covered without a new case. Each test builds its own Options, but within a test one object
 * serves the whole walk, so values set for one option stay while the next is tried.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "option/options.h"
#include "orvane/option_info.h"
#include "orvane/options.h"

namespace vexa::option::test {

namespace {

// The one upper bound that has no successor in 64 bits; the numeric test must treat it apart.
constexpr uint64_t MAX64 = std::numeric_limits<uint64_t>::max();

/** Every option of the registry, by walking the ids. */
std::vector<Option> all_options(const Options &opts) {
  std::vector<Option> res;
  // Ids may have gaps: data() gives nullptr for an id without an option, and such an id is left
  // out here, so callers can use each returned option without a check.
  for (uint32_t id = 0; id < static_cast<uint32_t>(Option::NUM_OPTIONS); ++id) {
    if (opts.data(static_cast<Option>(id)) != nullptr) {
      res.push_back(static_cast<Option>(id));
    }
  }
  return res;
}

/** The message of the refusal of `value` by name, "" when accepted. */
std::string refusal(Options &opts, Option opt, const std::string &value) {
  try {
    // Goes through the long name and text, the path that parses and checks bounds, and always
    // marks the value as set by the user.
    opts.set(opts.lng(opt), value, true);
  } catch (const Exception &e) {
    return e.what();
  } catch (const std::out_of_range &) {
    // An unknown mode text surfaces as a failed lookup, not as an Exception. The fixed marker
    // keeps the two kinds of refusal apart, whatever the library's own wording is.
    return "<unknown mode>";
  }
  return "";
}

// Builds the expected refusal from the option's own bounds. For verbosity, bounded by 0 and 4, the
// text "5" gives "invalid value '5' for option --verbosity, expected a value between 0 and 4".
std::string out_of_bounds(const Options &opts,
                          Option opt,
                          const std::string &value) {
  return "invalid value '" + value + "' for option --" + opts.lng(opt) +
         ", expected a value between " + std::to_string(opts.min(opt)) +
         " and " + std::to_string(opts.max(opt));
}

}  // namespace

// The public numbers of the options, which C and C++ callers compile in:
// a new option goes at the end, and no number changes meaning.
TEST(OptionTable, PublicNumbersKeepTheirOptions) {
  // The position in this list is the public number, so inserting or reordering a line here means
  // breaking compiled callers.
  const std::vector<const char *> golden = {
      "log-level",                       // 0
      "produce-models",                  // 1
      "produce-interpolants",            // 2
      "produce-unsat-assumptions",       // 3
      "produce-unsat-cores",             // 4
      "seed",                            // 5
      "verbosity",                       // 6
      "time-limit-per",                  // 7
      "memory-limit",                    // 8
      "nthreads",                        // 9
      "bv-solver",                       // 10
      "rewrite-level",                   // 11
      "sat-solver",                      // 12
      "write-aiger",                     // 13
      "write-cnf",                       // 14
      "prop-const-bits",                 // 15
      "prop-ineq-bounds",                // 16
      "prop-nprops",                     // 17
      "prop-nupdates",                   // 18
      "prop-opt-lt-concat-sext",         // 19
      "prop-path-sel",                   // 20
      "prop-prob-pick-rand-input",       // 21
      "prop-prob-pick-inv-value",        // 22
      "prop-sext",                       // 23
      "abstraction",                     // 24
      "abstraction-bv-size",             // 25
      "abstraction-eager-refine",        // 26
      "abstraction-value-limit",         // 27
      "abstraction-value-only",          // 28
      "abstraction-assert",              // 29
      "abstraction-assert-refs",         // 30
      "abstraction-initial-lemmas",      // 31
      "abstraction-inc-bitblast",        // 32
      "abstraction-bvadd",               // 33
      "abstraction-bvmul",               // 34
      "abstraction-bvudiv",              // 35
      "abstraction-bvurem",              // 36
      "abstraction-ite",                 // 37
      "interpolants-algo",               // 38
      "interpolants-lift",               // 39
      "interpolants-subst",              // 40
      "interpolants-simp",               // 41
      "interpolants-stats",              // 42
      "interpolants-print-stats",        // 43
      "preprocess",                      // 44
      "pp-contr-ands",                   // 45
      "pp-elim-extracts",                // 46
      "pp-elim-bvudiv",                  // 47
      "pp-embedded",                     // 48
      "pp-flatten-and",                  // 49
      "pp-normalize",                    // 50
      "pp-skeleton-preproc",             // 51
      "pp-variable-subst",               // 52
      "pp-variable-subst-norm-eq",       // 53
      "pp-variable-subst-norm-diseq",    // 54
      "pp-variable-subst-norm-bv-ineq",  // 55
      "dbg-rw-node-thresh",              // 56
      "dbg-pp-node-thresh",              // 57
      "check-interpolant",               // 58
      "check-model",                     // 59
      "check-unsat-core",                // 60
  };
  // Has to stop the test on a mismatch, since the loop below casts each index of the list to a
  // public option.
  ASSERT_EQ(static_cast<size_t>(orvane::Option::NUM_OPTIONS), golden.size());
  orvane::Options pub;
  Options opts;
  for (size_t i = 0; i < golden.size(); ++i) {
    // The two enums are matched by name, not by number: the registry has no option at id 53, while
    // 53 is a valid public number.
    orvane::OptionInfo info(pub, static_cast<orvane::Option>(i));
    EXPECT_STREQ(info.lng, golden[i]) << i;
    // The registry knows the same option under that name.
    EXPECT_TRUE(opts.is_valid(golden[i])) << golden[i];
  }
  // Equal counts catch an option that was added to the registry but not to the public list.
  EXPECT_EQ(all_options(opts).size(), golden.size());
}

// Names lead back to their option; nothing is set by the user yet.
TEST(OptionTable, NamesLeadBackAndNothingIsSetAtFirst) {
  Options opts;
  for (Option opt : all_options(opts)) {
    SCOPED_TRACE(opts.lng(opt));
    EXPECT_EQ(opts.option(opts.lng(opt)), opt);
    // A short name is optional and null when absent. Where there is one it must lead to the same
    // option as the long name.
    if (opts.shrt(opt) != nullptr) {
      EXPECT_EQ(opts.option(opts.shrt(opt)), opt);
    }
    EXPECT_FALSE(opts.data(opt)->is_set_by_user());
    // The four kind checks add up as 0 or 1 each, so the sum is 1 only when the option has exactly
    // one kind. The tests below rely on this to divide the options among them.
    EXPECT_EQ(opts.is_bool(opt) + opts.is_numeric(opt) + opts.is_mode(opt) +
                  opts.is_str(opt),
              1);
  }
}

// Every value within the bounds is accepted by name and reads back; every
// value out of them is refused with the bounds named and changes nothing.
TEST(OptionTable, NumericValuesWithinBoundsReadBackOthersAreRefused) {
  Options opts;
  for (Option opt : all_options(opts)) {
    if (!opts.is_numeric(opt)) {
      continue;
    }
    SCOPED_TRACE(opts.lng(opt));
    uint64_t min = opts.min(opt), max = opts.max(opt);
    // With the bounds the wrong way round, max - min below would wrap around, so the test stops
    // here.
    ASSERT_LE(min, max);
    EXPECT_GE(opts.dflt<uint64_t>(opt), min);
    EXPECT_LE(opts.dflt<uint64_t>(opt), max);
    // The middle is taken as min plus half the distance because min + max could overflow. Bounds 0
    // and 4 give 0, 2 and 4. The maximum has to come last, as the refusals below expect to find it
    // still stored.
    for (uint64_t v : {min, min + (max - min) / 2, max}) {
      EXPECT_EQ(refusal(opts, opt, std::to_string(v)), "");
      EXPECT_EQ(opts.get<uint64_t>(opt), v);
      EXPECT_TRUE(opts.data(opt)->is_set_by_user());
    }
    std::vector<std::string> outside;
    // A minimum of 0 has no smaller unsigned neighbour. For nthreads, whose minimum is 1, the text
    // "0" is tried.
    if (min > 0) {
      outside.push_back(std::to_string(min - 1));
    }
    // Adding 1 to the largest 64-bit value would wrap to 0, which may well be valid, so two to the
    // power of 64 is written out as text instead.
    outside.push_back(max < MAX64 ? std::to_string(max + 1)
                                  : "18446744073709551616");
    for (const std::string &v : outside) {
      EXPECT_EQ(refusal(opts, opt, v), out_of_bounds(opts, opt, v));
      // The last accepted value was the maximum; finding it again shows that the refused text
      // stored nothing.
      EXPECT_EQ(opts.get<uint64_t>(opt), max);
    }
  }
}

TEST(OptionTable, BooleansReadBackOtherTextIsRefused) {
  Options opts;
  for (Option opt : all_options(opts)) {
    if (!opts.is_bool(opt)) {
      continue;
    }
    SCOPED_TRACE(opts.lng(opt));
    // The opposite of the default comes first, so that the first set has to change something. The
    // default comes last, which the check after the refusal depends on.
    for (bool v : {!opts.dflt<bool>(opt), opts.dflt<bool>(opt)}) {
      EXPECT_EQ(refusal(opts, opt, v ? "true" : "false"), "");
      EXPECT_EQ(opts.get<bool>(opt), v);
    }
    EXPECT_NE(refusal(opts, opt, "2"), "");
    EXPECT_EQ(opts.get<bool>(opt), opts.dflt<bool>(opt));
  }
}

// Each mode reads back, except the SAT back ends not built, which are
// refused; a text that is no mode is refused.
TEST(OptionTable, ModesReadBackOtherTextIsRefused) {
  Options opts;
  for (Option opt : all_options(opts)) {
    if (!opts.is_mode(opt)) {
      continue;
    }
    SCOPED_TRACE(opts.lng(opt));
    const std::vector<std::string> modes = opts.modes(opt);
    ASSERT_FALSE(modes.empty());
    // Reading a mode as a string gives its name, and before any set it is the default's name.
    EXPECT_EQ(opts.get<std::string>(opt), opts.dflt<std::string>(opt));
    for (const std::string &m : modes) {
      EXPECT_TRUE(opts.is_valid_mode(opt, m)) << m;
      // Stays true for the options other than the SAT solver, whose modes must all be accepted.
      bool built = true;
      if (opt == Option::SAT_SOLVER) {
        // Finds the enumerator that carries this mode name, since is_built() takes the enumerator
        // and not the text. Entries with other names leave the flag as it was.
        for (const auto &[solver, name] : mode_names<SatSolver>()) {
          built = name == m ? is_built(solver) : built;
        }
      }
      // Taken anew for each mode, because an earlier accepted mode may have replaced the value
      // that a refusal must now preserve.
      std::string before = opts.get<std::string>(opt);
      std::string res = refusal(opts, opt, m);
      if (built) {
        EXPECT_EQ(res, "") << m;
        EXPECT_EQ(opts.get<std::string>(opt), m);
      } else {
        EXPECT_NE(res, "") << m;
        EXPECT_EQ(opts.get<std::string>(opt), before);
      }
    }
    // A name outside the table fails in the lookup, unlike a known solver that is not built, which
    // is refused with a message.
    EXPECT_EQ(refusal(opts, opt, "no-such-mode"), "<unknown mode>");
  }
}

TEST(OptionTable, StringsReadBack) {
  Options opts;
  for (Option opt : all_options(opts)) {
    if (!opts.is_str(opt)) {
      continue;
    }
    SCOPED_TRACE(opts.lng(opt));
    // The blank inside the text must survive: strings are stored as given, without the blank
    // removal that Boolean text goes through.
    EXPECT_EQ(refusal(opts, opt, "out file.txt"), "");
    EXPECT_EQ(opts.get<std::string>(opt), "out file.txt");
  }
}

}  // namespace vexa::option::test
