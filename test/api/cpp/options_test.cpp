/*
 * Exercises the option interface of the library through `Options` and `OptionInfo`: defaults,
 * lookups, the ways to set a value, and the exact text of refusals. An option can be set by enum
 * value, by name, or by a list of command-line arguments, and these routes parse text differently,
 * so each has a test of accepted values and one of refusals. Tests build their own `Options`, so
 * no setting leaks from one test to another, but within a test the steps often build on the values
 * left by earlier ones. Two helpers cut an error message into the signature in its frame and the
 * detail after it, which lets the tables compare only the part they care about.
 */
#include "orvane/options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "api_test_utils.h"
#include "option/options.h"
#include "orvane/exception.h"
#include "orvane/option_info.h"

namespace orvane {
namespace {

using test::error_of;

/** The detail of a failed argument check (the text after the frame), or
 * the whole message when it has no frame. */
std::string detail_of(const std::function<void()> &call) {
  // A framed message reads `invalid call to 'SIGNATURE', DETAIL`. For `invalid call to 'void f()',
  // invalid option 'sed'` the result is `invalid option 'sed'`.
  std::string msg = error_of(call);
  const std::string frame = "invalid call to '";
  // The first match is the one that closes the signature, so quotes and commas later in the detail
  // do not move the cut.
  size_t end = msg.find("', ");
  // Both parts of the frame must be present. A message without it comes back whole, so a test can
  // also compare errors raised without the frame.
  if (msg.compare(0, frame.size(), frame) != 0 || end == std::string::npos) {
    return msg;
  }
  // Skips the three characters of the separator: quote, comma and space.
  return msg.substr(end + 3);
}

/** The signature in the frame of a failed argument check. */
std::string signature_of(const std::function<void()> &call) {
  std::string msg = error_of(call);
  const std::string frame = "invalid call to '";
  size_t end = msg.find("', ");
  if (msg.compare(0, frame.size(), frame) != 0 || end == std::string::npos) {
    // The marker cannot equal a real signature, so the comparison fails and the test output still
    // shows the message that was received.
    return "<no frame: " + msg + ">";
  }
  // The length leaves out the prefix before the signature, since `end` counts from the start of
  // the message.
  return msg.substr(frame.size(), end - frame.size());
}

// Reads a fresh object only, so a changed default, name or description in the option table shows
// up here first.
TEST(Options, DefaultsAndQueries) {
  Options opts;
  EXPECT_EQ(opts.get(Option::PRODUCE_MODELS), 0u);
  EXPECT_EQ(opts.get(Option::SEED), 27644437u);
  EXPECT_EQ(opts.get(Option::REWRITE_LEVEL), 2u);
  EXPECT_EQ(opts.get_mode(Option::BV_SOLVER), "bitblast");
  EXPECT_EQ(opts.get_str(Option::WRITE_CNF), "");
  EXPECT_TRUE(opts.is_bool(Option::PRODUCE_MODELS));
  EXPECT_TRUE(opts.is_numeric(Option::SEED));
  EXPECT_TRUE(opts.is_mode(Option::SAT_SOLVER));
  EXPECT_TRUE(opts.is_str(Option::WRITE_CNF));
  EXPECT_FALSE(opts.is_numeric(Option::WRITE_CNF));
  EXPECT_STREQ(opts.lng(Option::PRODUCE_MODELS), "produce-models");
  EXPECT_STREQ(opts.shrt(Option::PRODUCE_MODELS), "m");
  // An option without a short name yields a null pointer, not an empty string, so callers must
  // check before using it as text.
  EXPECT_EQ(opts.shrt(Option::PRODUCE_UNSAT_CORES), nullptr);
  EXPECT_STREQ(opts.description(Option::PRODUCE_MODELS), "model production");
  EXPECT_TRUE(opts.is_valid("seed"));
  EXPECT_TRUE(opts.is_valid("s"));
  // Option names are case-sensitive.
  EXPECT_FALSE(opts.is_valid("Seed"));
  EXPECT_EQ(opts.option("produce-models"), Option::PRODUCE_MODELS);
  // Long and short names go through the same lookup; `v` finds the option whose long name is
  // `verbosity`.
  EXPECT_EQ(opts.option("v"), Option::VERBOSITY);
  EXPECT_EQ(opts.option("check-unsat-core"), Option::CHECK_UNSAT_CORE);
  // The comparison covers the order of the modes as well as their names.
  EXPECT_EQ(opts.modes(Option::BV_SOLVER),
            (std::vector<std::string>{"bitblast", "prop", "preprop"}));
}

// Relies on the enum values running from 0 up to `NUM_OPTIONS` without gaps. Two options that
// shared a name would fail too, because a lookup can return only one of them.
TEST(Options, EveryPublicOptionRoundTripsThroughItsName) {
  Options opts;
  for (int i = 0; i < static_cast<int>(Option::NUM_OPTIONS); ++i) {
    Option opt = static_cast<Option>(i);
    EXPECT_EQ(opts.option(opts.lng(opt)), opt) << opts.lng(opt);
    // The short name may be null, and `option` refuses a null name.
    if (opts.shrt(opt) != nullptr) {
      EXPECT_EQ(opts.option(opts.shrt(opt)), opt) << opts.shrt(opt);
    }
  }
}

TEST(Options, NumbersThatNameNoOptionAreRefused) {
  // Every entry point that takes an option refuses a number cast to one
  // with its own check, the count and out-of-range numbers alike; the
  // table lookup behind it must not escape as a standard exception.
  Options opts;
  // The label goes into the failure output, as the lambdas are otherwise indistinguishable. They
  // all capture the same `opts`, which makes the final check that nothing changed cover every
  // call.
  const std::vector<std::pair<const char *, std::function<void(Option)>>>
      calls = {
          {"is_bool", [&](Option o) { opts.is_bool(o); }},
          {"is_numeric", [&](Option o) { opts.is_numeric(o); }},
          {"is_mode", [&](Option o) { opts.is_mode(o); }},
          {"is_str", [&](Option o) { opts.is_str(o); }},
          {"shrt", [&](Option o) { opts.shrt(o); }},
          {"lng", [&](Option o) { opts.lng(o); }},
          {"description", [&](Option o) { opts.description(o); }},
          {"modes", [&](Option o) { opts.modes(o); }},
          {"get", [&](Option o) { opts.get(o); }},
          {"get_mode", [&](Option o) { opts.get_mode(o); }},
          {"get_str", [&](Option o) { opts.get_str(o); }},
          {"set number", [&](Option o) { opts.set(o, 1u); }},
          {"set string", [&](Option o) { opts.set(o, std::string("x")); }},
          {"set C string", [&](Option o) { opts.set(o, "x"); }},
      };
  // `NUM_OPTIONS` is the first number past the last option, the usual off-by-one case; -1 checks
  // the lower side, and must be printed with its sign.
  for (int n : {static_cast<int>(Option::NUM_OPTIONS), -1, 100}) {
    for (const auto &[name, call] : calls) {
      EXPECT_EQ(detail_of([&]() { call(static_cast<Option>(n)); }),
                "invalid option number '" + std::to_string(n) + "'")
          << name << " " << n;
    }
  }
  // Compared with `error_of`, since the constructor's message is expected to be exactly this text
  // with no frame around it.
  EXPECT_EQ(error_of([&]() { OptionInfo(opts, Option::NUM_OPTIONS); }),
            "invalid option");
  EXPECT_EQ(
      error_of([&]() {
        // The cast gives the null pointer the type of the C string overload, whose signature the
        // expected message names.
        opts.set(Option::WRITE_CNF, static_cast<const char *>(nullptr));
      }),
      test::check_msg("void orvane::Options::set(orvane::Option, const char*)",
                      "argument 'value' must not be a null pointer"));
  // Nothing changed.
  EXPECT_EQ(opts.get_str(Option::WRITE_CNF), "");
}

TEST(Options, SetByOption) {
  Options opts;
  // Any nonzero number turns a Boolean option on and is stored as 1, so 7 reads back as 1.
  opts.set(Option::PRODUCE_MODELS, 7u);
  EXPECT_EQ(opts.get(Option::PRODUCE_MODELS), 1u);
  opts.set(Option::PRODUCE_MODELS, 0u);
  EXPECT_EQ(opts.get(Option::PRODUCE_MODELS), 0u);
  opts.set(Option::SEED, 0u);
  EXPECT_EQ(opts.get(Option::SEED), 0u);
  // A plain `int` literal must also reach the numeric overload.
  opts.set(Option::REWRITE_LEVEL, 1);
  EXPECT_EQ(opts.get(Option::REWRITE_LEVEL), 1u);
  opts.set(Option::BV_SOLVER, "prop");
  EXPECT_EQ(opts.get_mode(Option::BV_SOLVER), "prop");
  opts.set(Option::WRITE_CNF, std::string("out.cnf"));
  EXPECT_EQ(opts.get_str(Option::WRITE_CNF), "out.cnf");
  // Reading a second time shows that a read leaves the stored string intact.
  EXPECT_EQ(opts.get_str(Option::WRITE_CNF), "out.cnf");
}

// With an enum value the overload must match the kind of the option: text is not parsed into a
// Boolean or a number, unlike in the calls that take a name.
TEST(Options, RefusalsByOption) {
  Options opts;
  struct Case {
    const char *name;
    std::function<void()> call;
    std::string detail;
  };
  // The bound cases sit one step outside the range: 0 below a minimum of 1, 3 above a maximum of
  // 2, and 4294967296, which is 2^32, above the largest 32-bit value. Mode names are
  // case-sensitive, so `Prop` is refused although `prop` exists.
  std::vector<Case> cases = {
      {"numeric on string", [&]() { opts.set(Option::WRITE_CNF, 1u); },
       "expected Boolean or numeric option"},
      {"numeric on mode", [&]() { opts.set(Option::BV_SOLVER, 1u); },
       "expected Boolean or numeric option"},
      {"below min", [&]() { opts.set(Option::NTHREADS, 0u); },
       "invalid option value, expected value >= 1"},
      {"above max", [&]() { opts.set(Option::REWRITE_LEVEL, 3u); },
       "invalid option value, expected value <= 2"},
      {"above 32-bit seed", [&]() { opts.set(Option::SEED, 4294967296u); },
       "invalid option value, expected value <= 4294967295"},
      {"text on Boolean", [&]() { opts.set(Option::PRODUCE_MODELS, "true"); },
       "expected option with option modes or strings"},
      {"text on numeric", [&]() { opts.set(Option::SEED, "1"); },
       "expected option with option modes or strings"},
      {"unknown mode", [&]() { opts.set(Option::BV_SOLVER, "Prop"); },
       "invalid mode for option"},
      {"get of string", [&]() { opts.get(Option::WRITE_CNF); },
       "expected Boolean or numeric option"},
      {"get_mode of Boolean", [&]() { opts.get_mode(Option::PRODUCE_MODELS); },
       "expected option with option modes"},
      {"get_str of mode", [&]() { opts.get_str(Option::BV_SOLVER); },
       "expected string option"},
      {"modes of Boolean", [&]() { opts.modes(Option::PRODUCE_MODELS); },
       "expected option with option modes"},
      {"unknown name", [&]() { opts.option("produce_models"); },
       "invalid option 'produce_models'"},
      {"null name", [&]() { opts.option(nullptr); },
       "argument 'name' must not be a null pointer"},
  };
  // The refused calls share one object, so a partial write by any of them would remain visible in
  // the checks after the loop.
  for (const Case &c : cases) {
    EXPECT_EQ(detail_of(c.call), c.detail) << c.name;
  }
  // Nothing changed.
  EXPECT_EQ(opts.get(Option::NTHREADS), 1u);
  EXPECT_EQ(opts.get(Option::REWRITE_LEVEL), 2u);
  EXPECT_EQ(opts.get_mode(Option::BV_SOLVER), "bitblast");
  // `0u` selects the numeric overload, and the frame has to name that overload and not one of the
  // text ones.
  EXPECT_EQ(signature_of([&]() { opts.set(Option::NTHREADS, 0u); }),
            "void orvane::Options::set(orvane::Option, uint64_t)");
}

TEST(Options, RegistryRefusalBecomesOptionException) {
  Options opts;
  // A SAT back end that is not built in is a valid mode name that the
  // registry refuses.
  try {
    // Passes the check for valid mode names, so the refusal comes from a later stage and carries
    // no call frame.
    opts.set(Option::SAT_SOLVER, "kissat");
    FAIL() << "no exception";
  } catch (const option::Exception &e) {
    EXPECT_FALSE(e.msg().empty());
    EXPECT_EQ(e.msg().find("invalid call to"), std::string::npos);
  }
  // The previous back end must survive the failed switch.
  EXPECT_EQ(opts.get_mode(Option::SAT_SOLVER), "cadical");
  // Setting by name and by arguments must let the same exception type through as setting by enum
  // value.
  EXPECT_THROW(opts.set("sat-solver", "kissat"), option::Exception);
  EXPECT_THROW(opts.set(std::vector<std::string>{"--sat-solver=kissat"}),
               option::Exception);
}

TEST(Options, SetByName) {
  Options opts;
  // Boolean text is trimmed and compared without regard to case. Numeric text gets no such
  // trimming: `" 12"` is refused for `seed`.
  opts.set("produce-models", " TRUE ");
  EXPECT_EQ(opts.get(Option::PRODUCE_MODELS), 1u);
  opts.set("m", "0");
  EXPECT_EQ(opts.get(Option::PRODUCE_MODELS), 0u);
  opts.set("seed", "42");
  EXPECT_EQ(opts.get(Option::SEED), 42u);
  // A minus sign is accepted when the value is still zero; `-1` is refused as below the minimum.
  opts.set("seed", "-0");
  EXPECT_EQ(opts.get(Option::SEED), 0u);
  opts.set("seed", "4294967295");
  EXPECT_EQ(opts.get(Option::SEED), 4294967295u);
  // The largest 64-bit value, 2^64 - 1, must parse without overflow.
  opts.set("time-limit-per", "18446744073709551615");
  EXPECT_EQ(opts.get(Option::TIME_LIMIT_PER), UINT64_MAX);
  opts.set("bv-solver", "preprop");
  EXPECT_EQ(opts.get_mode(Option::BV_SOLVER), "preprop");
  // String values are stored as given, inner space included.
  opts.set("write-cnf", "a b.cnf");
  EXPECT_EQ(opts.get_str(Option::WRITE_CNF), "a b.cnf");
}

TEST(Options, RefusalsByName) {
  Options opts;
  struct Case {
    const char *lng;
    const char *value;
    std::string detail;
  };
  // Malformed digits and out-of-range numbers give different messages. `-0` for `nthreads` is well
  // formed and parses to 0, so it fails on the minimum of 1 and not on its format.
  std::vector<Case> cases = {
      {"", "1", "argument 'lng' must not be an empty string"},
      {"seed", "", "argument 'value' must not be an empty string"},
      {"sed", "1", "invalid option 'sed'"},
      {"produce-models", "yes",
       "invalid option value for Boolean option, expected '1', '0', 'true' "
       "or 'false'; got 'yes'"},
      {"produce-models", "2",
       "invalid option value for Boolean option, expected '1', '0', 'true' "
       "or 'false'; got '2'"},
      {"seed", "12a", "invalid option value for numeric option"},
      {"seed", " 12", "invalid option value for numeric option"},
      {"seed", "+12", "invalid option value for numeric option"},
      {"seed", "-", "invalid option value for numeric option"},
      {"seed", "--1", "invalid option value for numeric option"},
      // A sign must not wrap around to the maximum.
      {"seed", "-1", "invalid option value, expected value >= 0"},
      {"time-limit-per", "-1", "invalid option value, expected value >= 0"},
      {"nthreads", "0", "invalid option value, expected value >= 1"},
      {"nthreads", "-0", "invalid option value, expected value >= 1"},
      {"seed", "4294967296",
       "invalid option value, expected value <= "
       "4294967295"},
      {"verbosity", "5", "invalid option value, expected value <= 4"},
      // Beyond 64 bits: a bound refusal, not a standard exception.
      {"time-limit-per", "18446744073709551616",
       "invalid option value, expected value <= 18446744073709551615"},
      {"seed", "99999999999999999999999",
       "invalid option value, expected value <= 4294967295"},
      {"bv-solver", "PROP", "invalid option value for option with modes"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(detail_of([&]() { opts.set(std::string(c.lng), c.value); }),
              c.detail)
        << c.lng << " = '" << c.value << "'";
  }
  // The defaults must still hold after all the refused values.
  EXPECT_EQ(opts.get(Option::SEED), 27644437u);
  EXPECT_EQ(opts.get(Option::TIME_LIMIT_PER), 0u);
  EXPECT_EQ(opts.get(Option::NTHREADS), 1u);
  // The table compares only text, so the exception type for a negative and for an over-64-bit
  // number is checked separately.
  EXPECT_THROW(opts.set("seed", "-1"), option::Exception);
  EXPECT_THROW(opts.set("seed", "99999999999999999999"), option::Exception);
}

// One object runs through the whole sequence, so the order matters: later expectations depend on
// values set above them.
TEST(Options, SetByArguments) {
  Options opts;
  opts.set(std::vector<std::string>{"--seed=5"});
  EXPECT_EQ(opts.get(Option::SEED), 5u);
  opts.set(std::vector<std::string>{"--seed", "6"});
  EXPECT_EQ(opts.get(Option::SEED), 6u);
  opts.set(std::vector<std::string>{"-s", "7"});
  EXPECT_EQ(opts.get(Option::SEED), 7u);
  // A single dash works with a long name as well.
  opts.set(std::vector<std::string>{"-seed=8"});
  EXPECT_EQ(opts.get(Option::SEED), 8u);
  // Argument lists parse numbers leniently, stopping at the first character that is not a digit:
  // `12abc` gives 12. Setting by name refuses `12a`.
  opts.set(std::vector<std::string>{"--seed=12abc"});
  EXPECT_EQ(opts.get(Option::SEED), 12u);
  // Leading space and a plus sign are skipped too, so the value is 13.
  opts.set(std::vector<std::string>{"--seed= +13"});
  EXPECT_EQ(opts.get(Option::SEED), 13u);

  opts.set(std::vector<std::string>{"--produce-models"});
  EXPECT_EQ(opts.get(Option::PRODUCE_MODELS), 1u);
  opts.set(std::vector<std::string>{"--no-produce-models"});
  EXPECT_EQ(opts.get(Option::PRODUCE_MODELS), 0u);
  // The prefix negates the given value, so "no" with `false` turns the option on.
  opts.set(std::vector<std::string>{"--no-produce-models=false"});
  EXPECT_EQ(opts.get(Option::PRODUCE_MODELS), 1u);
  opts.set(std::vector<std::string>{"--no-m"});
  EXPECT_EQ(opts.get(Option::PRODUCE_MODELS), 0u);
  opts.set(std::vector<std::string>{"-m", "true"});
  EXPECT_EQ(opts.get(Option::PRODUCE_MODELS), 1u);

  // Without a value, this numeric option counts up by one per occurrence: 0 to 2 here, then to 3
  // with the long name below.
  opts.set(std::vector<std::string>{"-v", "-v"});
  EXPECT_EQ(opts.get(Option::VERBOSITY), 2u);
  opts.set(std::vector<std::string>{"--verbosity"});
  EXPECT_EQ(opts.get(Option::VERBOSITY), 3u);

  opts.set(std::vector<std::string>{"--bv-solver", "prop", "--write-cnf=x"});
  EXPECT_EQ(opts.get_mode(Option::BV_SOLVER), "prop");
  EXPECT_EQ(opts.get_str(Option::WRITE_CNF), "x");

  // An empty list is valid and changes nothing; the seed is still the 13 set earlier.
  opts.set(std::vector<std::string>{});
  EXPECT_EQ(opts.get(Option::SEED), 13u);
}

TEST(Options, RefusalsByArguments) {
  using Args = std::vector<std::string>;
  struct Case {
    Args args;
    std::string detail;
  };
  // An argument that starts with a dash is not taken as the value of the one before it, so `--seed
  // -1` reports an empty value, while `--time-limit-per=-1` reaches the range check. `--seed=1=2`
  // is split at the last equals sign, leaving the unknown name `--seed=1`. Boolean words are
  // case-sensitive on this route, so `TRUE` is refused.
  std::vector<Case> cases = {
      {{"--produce-models=yes"},
       "invalid option value for Boolean option '--produce-models', expected "
       "'1', '0', 'true' or 'false'; got 'yes'"},
      {{"--produce-models=TRUE"},
       "invalid option value for Boolean option '--produce-models', expected "
       "'1', '0', 'true' or 'false'; got 'TRUE'"},
      {{"--no-seed=5"},
       "invalid --no- prefix for non-Boolean option: '--no-seed'"},
      {{"seed=5"}, "invalid option 'seed'"},
      {{"--sed"}, "invalid option '--sed'"},
      {{"-"}, "invalid option '-'"},
      {{"--seed", "-1"}, "invalid value '' for numeric option '--seed'"},
      {{"--seed=abc"}, "invalid value 'abc' for numeric option '--seed'"},
      {{"--seed=1=2"}, "invalid option '--seed=1'"},
      {{"--rewrite-level=3"},
       "invalid value '3' for numeric option '--rewrite-level', maximum is "
       "2"},
      {{"--nthreads=0"},
       "invalid value '0' for numeric option '--nthreads', minimum is 1"},
      // A sign must not wrap around to the maximum.
      {{"--time-limit-per=-1"},
       "invalid value '-1' for numeric option '--time-limit-per', minimum is "
       "0"},
      {{"--time-limit-per=99999999999999999999"},
       "invalid value '99999999999999999999' for numeric option "
       "'--time-limit-per', maximum is 18446744073709551615"},
      {{"-v", "-v", "-v", "-v", "-v"},
       "invalid value '' for numeric option '-v', maximum is 4"},
      {{"--write-cnf"}, "expected value for option '--write-cnf'"},
      {{"--bv-solver"}, "expected value for option '--bv-solver'"},
      {{"--bv-solver=fast"}, "invalid mode 'fast' for option '--bv-solver'"},
  };
  for (const Case &c : cases) {
    // Each case needs a fresh object, because arguments before the failing one take effect: in the
    // run of five `-v`, four raise the level to 4 and the fifth is refused.
    Options opts;
    std::string detail = detail_of([&]() { opts.set(c.args); });
    EXPECT_EQ(detail, c.detail) << c.args[0];
  }

  // The settings before the failing argument stay; nothing after it runs.
  Options opts;
  EXPECT_THROW(opts.set(Args{"--seed=3", "--bogus", "--produce-models"}),
               Exception);
  EXPECT_EQ(opts.get(Option::SEED), 3u);
  EXPECT_EQ(opts.get(Option::PRODUCE_MODELS), 0u);
  // Only the start of the signature is compared, as the spelling of the vector's full template
  // arguments can differ between compilers and standard libraries.
  EXPECT_EQ(signature_of([&]() {
              opts.set(Args{"--bogus"});
            }).find("void orvane::Options::set(const std::vector<"),
            0u);
}

TEST(Options, CopiesAreIndependent) {
  // Declared before the option objects so that it is destroyed after them.
  std::ostringstream diag;
  Options a;
  a.set_diagnostic_output_stream(diag);
  a.set(Option::SEED, 9u);
  Options b(a);
  b.set(Option::SEED, 10u);
  EXPECT_EQ(a.get(Option::SEED), 9u);
  EXPECT_EQ(b.get(Option::SEED), 10u);
  Options c;
  // Assigns over an existing object, a separate path from the copy constructor used for `b`.
  c = b;
  c.set(Option::PRODUCE_MODELS, 1u);
  EXPECT_EQ(b.get(Option::PRODUCE_MODELS), 0u);
  EXPECT_EQ(c.get(Option::SEED), 10u);
  // Compares addresses: the stream set on `a` travels through `b` to `c` as the same object, while
  // the option values stay separate.
  EXPECT_EQ(&c.internal().diagnostic_output_stream(), &diag);
  // Self-assignment must not lose the settings it is copying from.
  c = c;
  EXPECT_EQ(c.get(Option::SEED), 10u);
}

TEST(OptionInfo, Kinds) {
  Options opts;
  // Moves the current value away from the default so that mixing up `cur` and `dflt` would be
  // noticed.
  opts.set(Option::SEED, 3u);

  OptionInfo seed(opts, Option::SEED);
  EXPECT_EQ(seed.opt, Option::SEED);
  EXPECT_EQ(seed.kind, OptionInfo::Kind::NUMERIC);
  EXPECT_STREQ(seed.lng, "seed");
  EXPECT_STREQ(seed.shrt, "s");
  EXPECT_STREQ(seed.description, "seed for the random number generator");
  OptionInfo::Numeric num = seed.value<OptionInfo::Numeric>();
  EXPECT_EQ(num.cur, 3u);
  EXPECT_EQ(num.dflt, 27644437u);
  EXPECT_EQ(num.min, 0u);
  EXPECT_EQ(num.max, 4294967295u);
  // Asking for a value type that does not fit the option's kind throws; nothing is converted.
  EXPECT_EQ(detail_of([&]() { seed.value<OptionInfo::Bool>(); }),
            "expected Boolean option");
  // The `Bool` in the signature is the type that was requested, not the kind of the option.
  EXPECT_EQ(signature_of([&]() { seed.value<OptionInfo::Bool>(); }),
            "T orvane::OptionInfo::value() const [with T = Bool]");

  OptionInfo models(opts, Option::PRODUCE_MODELS);
  EXPECT_EQ(models.kind, OptionInfo::Kind::BOOL);
  EXPECT_FALSE(models.value<OptionInfo::Bool>().cur);
  EXPECT_FALSE(models.value<OptionInfo::Bool>().dflt);
  EXPECT_EQ(detail_of([&]() { models.value<OptionInfo::Numeric>(); }),
            "expected numeric option");

  OptionInfo bv(opts, Option::BV_SOLVER);
  EXPECT_EQ(bv.kind, OptionInfo::Kind::MODE);
  OptionInfo::Mode mode = bv.value<OptionInfo::Mode>();
  EXPECT_EQ(mode.cur, "bitblast");
  EXPECT_EQ(mode.dflt, "bitblast");
  // The info object must list the modes in the same order as `Options` does.
  EXPECT_EQ(mode.modes, opts.modes(Option::BV_SOLVER));
  EXPECT_EQ(detail_of([&]() { bv.value<OptionInfo::String>(); }),
            "expected String option");

  OptionInfo cnf(opts, Option::WRITE_CNF);
  EXPECT_EQ(cnf.kind, OptionInfo::Kind::STRING);
  EXPECT_EQ(cnf.shrt, nullptr);
  EXPECT_EQ(cnf.value<OptionInfo::String>().cur, "");
  EXPECT_EQ(detail_of([&]() { cnf.value<OptionInfo::Mode>(); }),
            "expected option with modes");
}

// An info object keeps the value from the moment it was built: `before` still says 0 after the
// level becomes 2, and a new object is needed to see the change.
TEST(OptionInfo, SnapshotDoesNotFollowChanges) {
  Options opts;
  OptionInfo before(opts, Option::VERBOSITY);
  opts.set(Option::VERBOSITY, 2u);
  OptionInfo after(opts, Option::VERBOSITY);
  EXPECT_EQ(before.value<OptionInfo::Numeric>().cur, 0u);
  EXPECT_EQ(after.value<OptionInfo::Numeric>().cur, 2u);
}

// Cross-checks the two views of every option, so a new entry in the option table is covered
// without editing this test.
TEST(OptionInfo, EveryOptionHasConsistentInfo) {
  Options opts;
  for (int i = 0; i < static_cast<int>(Option::NUM_OPTIONS); ++i) {
    Option opt = static_cast<Option>(i);
    OptionInfo info(opts, opt);
    EXPECT_STREQ(info.lng, opts.lng(opt));
    EXPECT_NE(std::strlen(info.description), 0u) << info.lng;
    switch (info.kind) {
      case OptionInfo::Kind::BOOL:
        EXPECT_TRUE(opts.is_bool(opt)) << info.lng;
        // `get` returns a number even for a Boolean option, so it is turned into a truth value
        // before comparing.
        EXPECT_EQ(info.value<OptionInfo::Bool>().cur, opts.get(opt) != 0);
        break;
      // The braces give `n` its own scope; without them the jump to a later case would cross its
      // initialization, which C++ rejects.
      case OptionInfo::Kind::NUMERIC: {
        EXPECT_TRUE(opts.is_numeric(opt)) << info.lng;
        OptionInfo::Numeric n = info.value<OptionInfo::Numeric>();
        // With the next check this requires min <= default <= max, as for the seed: 0 <= 27644437
        // <= 4294967295.
        EXPECT_LE(n.min, n.dflt) << info.lng;
        EXPECT_LE(n.dflt, n.max) << info.lng;
        break;
      }
      case OptionInfo::Kind::MODE:
        EXPECT_TRUE(opts.is_mode(opt)) << info.lng;
        EXPECT_EQ(info.value<OptionInfo::Mode>().cur, opts.get_mode(opt));
        break;
      case OptionInfo::Kind::STRING:
        EXPECT_TRUE(opts.is_str(opt)) << info.lng;
        break;
    }
  }
}

}  // namespace
}  // namespace orvane
