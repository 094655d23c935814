/*
 * Pins the behaviour of the option registry with fixed inputs and exact messages. Text set by name
 * is parsed and checked, while setting by id or through a typed member stores values with fewer
 * checks, and both record whether the user made the choice. That record matters in finalize(),
 * which adjusts dependent options: some rules respect a user's choice and others override it. The
 * finalize tests therefore set values with and without the flag, call finalize() and look at both
 * value and flag. The enum tests at the end cover printing and walking the ids.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "option/options.h"

namespace vexa::option::test {

namespace {

// Runs the call and gives the message of the Exception it throws. A std::out_of_range is not
// caught here, so failed name or mode lookups are tested with EXPECT_THROW instead. The marker for
// success can't be mistaken for a refusal, not even one with an empty message.
std::string refusal(const std::function<void()> &fn) {
  try {
    fn();
  } catch (const Exception &e) {
    return e.what();
  }
  return "<accepted>";
}

// The common tail of every Boolean refusal, appended after the option's long name.
const char *BOOL_EXPECTED =
    ", expected 'true', 'false', '1', '0', 'on', 'off', 'yes' or 'no'";

}  // namespace

TEST(Options, BooleanTextIsParsedStrictly) {
  struct Case {
    const char *text;
    std::optional<bool> value;  // nullopt: refused
  };
  // Blanks are ignored wherever they stand and case does not matter, so " True\t" and "t r u e"
  // both count as "true". What remains must be one of the eight words exactly: "00" and "0x1" are
  // refused although they look like numbers, and "   " is refused because nothing remains.
  const Case cases[] = {
      {"true", true},
      {"TRUE", true},
      {" True\t", true},
      {"1", true},
      {"on", true},
      {"On", true},
      {"yes", true},
      {"YES", true},
      {"t r u e", true},
      {"false", false},
      {" FaLsE ", false},
      {"f a l s e", false},
      {"0", false},
      {"off", false},
      {"OFF", false},
      {"no", false},
      {"No", false},
      {"\n0\n", false},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"00", std::nullopt},
      {"2", std::nullopt},
      {"-1", std::nullopt},
      {"tru", std::nullopt},
      {"truee", std::nullopt},
      {"y", std::nullopt},
      {"n", std::nullopt},
      {"false0", std::nullopt},
      {"0x1", std::nullopt},
      {"enabled", std::nullopt},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "'");
    // Trying both start values shows that an accepted text really decides the result, and that a
    // refused one keeps whatever was there, be it true or false.
    for (bool start : {false, true}) {
      Options opts;
      // Stored without the user flag, so that the checks below can tell whether the parsed text
      // set it.
      opts.set(Option::PRODUCE_MODELS, start, false);
      if (c.value) {
        // The short name reaches the same option.
        opts.set("m", c.text, true);
        EXPECT_EQ(opts.get<bool>(Option::PRODUCE_MODELS), *c.value);
        EXPECT_TRUE(opts.produce_models.is_set_by_user());
      } else {
        // The message quotes the text as it was given, blanks included, and names the option by
        // its long name even though the short one was used.
        EXPECT_EQ(refusal([&] { opts.set("m", c.text, true); }),
                  std::string("invalid value '") + c.text +
                      "' for option --produce-models" + BOOL_EXPECTED);
        EXPECT_EQ(opts.get<bool>(Option::PRODUCE_MODELS), start);
        EXPECT_FALSE(opts.produce_models.is_set_by_user());
      }
    }
  }
}

TEST(Options, NumericTextIsParsedStrictly) {
  // Two refusals are told apart: text that is not purely digits, and a number that is well formed
  // but outside the option's bounds.
  const std::string syntax = ", expected an unsigned decimal number";
  const std::string seed_range = ", expected a value between 0 and 4294967295";
  struct Case {
    const char *name;
    const char *text;
    std::optional<uint64_t> value;  // nullopt: refused with msg
    // Only the part after the option name; the loop puts the text and the long name in front of
    // it.
    std::string msg;
  };
  // Unlike Boolean text, numbers may hold no blanks, no sign and no prefix. Leading zeros are fine
  // and stay decimal, so "007" is 7. A run of digits too long for 64 bits counts as out of range,
  // not as bad syntax: 18446744073709551616 must not wrap to 0 and be accepted as a seed.
  const Case cases[] = {
      {"seed", "0", 0u, ""},
      {"seed", "007", 7u, ""},
      {"seed", "4294967295", 4294967295u, ""},
      {"s", "42", 42u, ""},
      {"seed", "-1", std::nullopt, syntax},
      {"seed", "+5", std::nullopt, syntax},
      {"seed", "", std::nullopt, syntax},
      {"seed", " 12", std::nullopt, syntax},
      {"seed", "12 ", std::nullopt, syntax},
      {"seed", "1 2", std::nullopt, syntax},
      {"seed", "0x10", std::nullopt, syntax},
      {"seed", "1e3", std::nullopt, syntax},
      {"seed", "3.0", std::nullopt, syntax},
      {"seed", "4294967296", std::nullopt, seed_range},
      {"seed", "18446744073709551615", std::nullopt, seed_range},
      {"seed", "18446744073709551616", std::nullopt, seed_range},
      {"seed", "99999999999999999999999", std::nullopt, seed_range},
      // Junk after an overflowing number is still a syntax error.
      {"seed", "99999999999999999999x", std::nullopt, syntax},
      {"verbosity", "12abc", std::nullopt, syntax},
      {"verbosity", "abc", std::nullopt, syntax},
      {"verbosity", "12", std::nullopt, ", expected a value between 0 and 4"},
      {"v", "4", 4u, ""},
      {"time-limit-per", "18446744073709551615", 18446744073709551615ull, ""},
      {"T", "18446744073709551616", std::nullopt,
       ", expected a value between 0 and 18446744073709551615"},
      {"nthreads", "0", std::nullopt,
       ", expected a value between 1 and 18446744073709551615"},
      {"rwl", "1", 1u, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.name) + " '" + c.text + "'");
    Options opts;
    // Resolves long and short names alike, so "T" and "time-limit-per" reach the same option and
    // the message can be built from its long name.
    Option opt = opts.option(c.name);
    uint64_t before = opts.get<uint64_t>(opt);
    if (c.value) {
      opts.set(c.name, c.text, true);
      EXPECT_EQ(opts.get<uint64_t>(opt), *c.value);
      EXPECT_TRUE(opts.data(opt)->is_set_by_user());
    } else {
      EXPECT_EQ(refusal([&] { opts.set(c.name, c.text, true); }),
                std::string("invalid value '") + c.text + "' for option --" +
                    opts.lng(opt) + c.msg);
      // A refusal leaves both the value and the flag as the constructor set them.
      EXPECT_EQ(opts.get<uint64_t>(opt), before);
      EXPECT_FALSE(opts.data(opt)->is_set_by_user());
    }
  }
}

// Expects a build that has CaDiCaL as its only SAT solver; with another one compiled in, that
// solver's case would no longer be refused.
TEST(Options, OnlyCadicalIsCompiledIn) {
  struct Case {
    const char *text;
    const char *msg;
  };
  const Case cases[] = {
      {"cms",
       "invalid configuration for option --sat-solver, CryptoMiniSat not "
       "compiled in"},
      {"gimsatul",
       "invalid configuration for option --sat-solver, Gimsatul not compiled "
       "in"},
      {"kissat",
       "invalid configuration for option --sat-solver, Kissat not compiled "
       "in"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    Options opts;
    // The same refusal must come by long name, by short name and by id. None of the three may
    // touch the default, which is checked afterwards.
    EXPECT_EQ(refusal([&] { opts.set("sat-solver", c.text, true); }), c.msg);
    EXPECT_EQ(refusal([&] { opts.set("S", c.text, true); }), c.msg);
    EXPECT_EQ(refusal([&] {
                opts.set(Option::SAT_SOLVER, std::string(c.text), true);
              }),
              c.msg);
    EXPECT_EQ(opts.get<std::string>(Option::SAT_SOLVER), "cadical");
    EXPECT_EQ(opts.sat_solver(), SatSolver::CADICAL);
    EXPECT_FALSE(opts.sat_solver.is_set_by_user());
    // Every mode name is still a known mode.
    EXPECT_TRUE(opts.is_valid_mode(Option::SAT_SOLVER, c.text));
  }
  Options opts;
  opts.set("S", "cadical", true);
  EXPECT_EQ(opts.get<SatSolver>(Option::SAT_SOLVER), SatSolver::CADICAL);
  EXPECT_TRUE(opts.sat_solver.is_set_by_user());
  // Not a mode name at all: the lookup error, nothing changes.
  EXPECT_THROW(opts.set("sat-solver", "minisat", false), std::out_of_range);
  // Mode names are case-sensitive: "cms" is known but not compiled in, while "CMS" is not found at
  // all and so throws the other kind of error.
  EXPECT_THROW(opts.set("sat-solver", "CMS", false), std::out_of_range);
  // Both failed calls passed false as the user flag, so a flag that is still true proves that they
  // did not get as far as storing it.
  EXPECT_TRUE(opts.sat_solver.is_set_by_user());
}

TEST(Options, ModeNamesAreExact) {
  Options opts;
  // Neither case nor a trailing blank is forgiven for modes, in contrast to Boolean text.
  EXPECT_THROW(opts.set("bv-solver", "PROP", true), std::out_of_range);
  EXPECT_THROW(opts.set("bv-solver", "prop ", true), std::out_of_range);
  EXPECT_THROW(opts.set(Option::BV_SOLVER, std::string(""), true),
               std::out_of_range);
  EXPECT_EQ(opts.bv_solver(), BvSolver::BITBLAST);
  EXPECT_FALSE(opts.bv_solver.is_set_by_user());
  EXPECT_FALSE(opts.is_valid_mode(Option::BV_SOLVER, "PROP"));

  opts.set("bv-solver", "prop", true);
  // One stored mode can be read as its enumerator or as its name, and the default stays available
  // beside it.
  EXPECT_EQ(opts.get<BvSolver>(Option::BV_SOLVER), BvSolver::PROP);
  EXPECT_EQ(opts.get<std::string>(Option::BV_SOLVER), "prop");
  EXPECT_EQ(opts.dflt<std::string>(Option::BV_SOLVER), "bitblast");

  opts.set(Option::PROP_PATH_SEL, "random", true);
  EXPECT_EQ(opts.prop_path_sel(), PropPathSelection::RANDOM);
  opts.set("interpolants-algo", "pudlak", true);
  EXPECT_EQ(opts.interpolants_algo(), InterpolantsAlgo::PUDLAK);
  EXPECT_EQ(opts.get<InterpolantsAlgo>(Option::INTERPOLANTS_ALGO),
            InterpolantsAlgo::PUDLAK);
}

TEST(Options, StringOptionsTakeAnyText) {
  Options opts;
  for (const char *text : {"", " ", "dir/out file.cnf", "-1", "true"}) {
    // The first option is set by id as a user choice, the second by name without the flag. The
    // checks after the loop show that the flag follows the argument and not the way of setting.
    opts.set(Option::WRITE_CNF, text, true);
    EXPECT_EQ(opts.get<std::string>(Option::WRITE_CNF), text);
    opts.set("write-aiger", text, false);
    EXPECT_EQ(opts.write_aiger(), text);
  }
  EXPECT_TRUE(opts.write_cnf.is_set_by_user());
  EXPECT_FALSE(opts.write_aiger.is_set_by_user());
  EXPECT_EQ(opts.dflt<std::string>(Option::WRITE_AIGER), "");
}

TEST(Options, SetByIdStoresAndRecordsLatestUserFlag) {
  Options opts;
  // By id the registry stores numbers unchecked; the bounds are the
  // business of callers that take user input.
  opts.set(Option::SEED, uint64_t{18446744073709551615ull}, true);
  // Far above the bound of 4294967295 that the same option enforces for text.
  EXPECT_EQ(opts.seed(), 18446744073709551615ull);
  EXPECT_TRUE(opts.seed.is_set_by_user());
  // The flag belongs to the latest write: a later set that is not the user's clears it, even
  // though the user had set the option before.
  opts.set(Option::SEED, 5u, false);
  EXPECT_EQ(opts.get<uint64_t>(Option::SEED), 5u);
  EXPECT_FALSE(opts.seed.is_set_by_user());

  opts.set(Option::PREPROCESS, false, true);
  EXPECT_FALSE(opts.preprocess());
  EXPECT_TRUE(opts.preprocess.is_set_by_user());
  // The default is kept apart from the current value and does not move with it.
  EXPECT_TRUE(opts.dflt<bool>(Option::PREPROCESS));
}

TEST(Options, LookupsAndMisuseAreRefused) {
  Options opts;
  EXPECT_FALSE(opts.is_valid(""));
  // Option names are matched exactly, with case and without the leading dashes.
  EXPECT_FALSE(opts.is_valid("Seed"));
  EXPECT_FALSE(opts.is_valid("--seed"));
  EXPECT_THROW(opts.option(""), std::out_of_range);
  EXPECT_THROW(opts.option("no-such-option"), std::out_of_range);
  EXPECT_THROW(opts.set("no-such-option", "1", true), std::out_of_range);
  EXPECT_EQ(opts.option("rwl"), Option::REWRITE_LEVEL);
  EXPECT_EQ(opts.option("l"), Option::LOG_LEVEL);
  EXPECT_EQ(opts.option("M"), Option::MEMORY_LIMIT);

  // 53 is a gap among the ids and the other two lie beyond the last option. Questions about the
  // kind of such an id are answered with false or an empty list, while access to its name, value
  // or bounds throws.
  for (uint32_t id : {53u, 62u, 1000u}) {
    SCOPED_TRACE(id);
    Option opt = static_cast<Option>(id);
    EXPECT_EQ(opts.data(opt), nullptr);
    EXPECT_FALSE(opts.is_bool(opt));
    EXPECT_FALSE(opts.is_numeric(opt));
    EXPECT_FALSE(opts.is_numeric_inc(opt));
    EXPECT_FALSE(opts.is_mode(opt));
    EXPECT_FALSE(opts.is_str(opt));
    EXPECT_FALSE(opts.is_valid_mode(opt, "cadical"));
    EXPECT_TRUE(opts.modes(opt).empty());
    std::string msg = "invalid option id " + std::to_string(id);
    EXPECT_EQ(refusal([&] { opts.lng(opt); }), msg);
    EXPECT_EQ(refusal([&] { opts.get<bool>(opt); }), msg);
    EXPECT_EQ(refusal([&] { opts.set(opt, true, true); }), msg);
    EXPECT_EQ(refusal([&] { opts.min(opt); }), msg);
  }

  // Typed access of the wrong kind.
  EXPECT_EQ(refusal([&] { opts.get<bool>(Option::SEED); }),
            "option --seed is not a Boolean option");
  EXPECT_EQ(refusal([&] { opts.max(Option::PREPROCESS); }),
            "option --preprocess is not a numeric option");
  EXPECT_EQ(refusal([&] { opts.set(Option::SEED, std::string("1"), true); }),
            "option --seed is not a mode or string option");
  // Being a mode option is not enough: the enum asked for must also be the one the option stores.
  EXPECT_EQ(refusal([&] { opts.get<BvSolver>(Option::SAT_SOLVER); }),
            "option --sat-solver is not a mode option of the requested type");
  // The refused set by id above has not replaced the seed with 1.
  EXPECT_EQ(opts.seed(), 27644437u);
  EXPECT_FALSE(opts.is_valid_mode(Option::SEED, "1"));
  EXPECT_TRUE(opts.modes(Option::PREPROCESS).empty());
}

TEST(Options, DiagnosticStreamIsSharedByCopies) {
  Options opts;
  // Diagnostics go to standard error until another stream is given.
  EXPECT_EQ(&opts.diagnostic_output_stream(), &std::cerr);
  std::ostringstream out;
  opts.set_diagnostic_output_stream(out);
  // Copied after the stream was set, so the copy refers to the same stream. The options hold no
  // stream of their own, which means that the given one must live as long as anything is written
  // through them.
  Options copy(opts);
  copy.diagnostic_output_stream() << "x";
  EXPECT_EQ(&opts.diagnostic_output_stream(), &out);
  EXPECT_EQ(out.str(), "x");
}

TEST(Options, CopyIsDeepAndFinalizeLeavesSourceAlone) {
  Options opts;
  opts.set("produce-unsat-assumptions", "true", true);
  opts.set("produce-unsat-cores", "false", true);
  opts.set("preprocess", "false", true);
  // The only setting here without the user flag, to show that the copy takes over each option's
  // flag and not just its value.
  opts.set("seed", "3", false);
  opts.set("bv-solver", "preprop", true);
  opts.set("write-cnf", "f.cnf", true);

  Options copy(opts);
  EXPECT_TRUE(copy.produce_unsat_cores.is_set_by_user());
  EXPECT_TRUE(copy.preprocess.is_set_by_user());
  EXPECT_FALSE(copy.seed.is_set_by_user());
  EXPECT_EQ(copy.seed(), 3u);
  EXPECT_EQ(copy.bv_solver(), BvSolver::PREPROP);
  EXPECT_EQ(copy.write_cnf(), "f.cnf");
  // Name lookup has to work in the copy as well, not only its values.
  EXPECT_EQ(copy.option("rwl"), Option::REWRITE_LEVEL);
  EXPECT_STREQ(copy.lng(Option::SEED), opts.lng(Option::SEED));

  // Sets off three rules in the copy at once: unsat assumptions turn on the cores, disabled
  // preprocessing turns off its passes, and the preprop solver fills in the propagation limit of
  // 10000.
  copy.finalize();
  EXPECT_TRUE(copy.produce_unsat_cores());
  EXPECT_FALSE(copy.pp_embedded());
  EXPECT_EQ(copy.prop_nprops(), 10000u);

  // The source still has what the user chose, and the limit its default of 0, so finalize()
  // reached no state shared with the copy.
  EXPECT_FALSE(opts.produce_unsat_cores());
  EXPECT_TRUE(opts.produce_unsat_cores.is_set_by_user());
  EXPECT_TRUE(opts.pp_embedded());
  EXPECT_EQ(opts.prop_nprops(), 0u);

  // Later changes of either side do not reach the other.
  copy.set("bv-solver", "prop", true);
  opts.set("seed", "9", true);
  EXPECT_EQ(opts.bv_solver(), BvSolver::PREPROP);
  EXPECT_EQ(copy.seed(), 3u);
}

TEST(OptionsFinalize, UnsatAssumptionsTurnOnUnsatCores) {
  Options opts;
  opts.set(Option::PRODUCE_UNSAT_ASSUMPTIONS, true, true);
  opts.set(Option::PRODUCE_UNSAT_CORES, false, true);
  opts.finalize();
  // This rule overrides even an explicit false from the user. The flag is cleared with it, as the
  // value is no longer the one the user chose.
  EXPECT_TRUE(opts.produce_unsat_cores());
  EXPECT_FALSE(opts.produce_unsat_cores.is_set_by_user());

  // Without unsat assumptions the same user choice is kept, flag included.
  Options off;
  off.set(Option::PRODUCE_UNSAT_CORES, false, true);
  off.finalize();
  EXPECT_FALSE(off.produce_unsat_cores());
  EXPECT_TRUE(off.produce_unsat_cores.is_set_by_user());
}

TEST(OptionsFinalize, InterpolantsForceCadicalAndNoAssertionAbstraction) {
  Options opts;
  opts.set(Option::PRODUCE_INTERPOLANTS, true, true);
  opts.set(Option::ABSTRACTION_ASSERT, true, true);
  // Only reachable through the typed member, as text is refused.
  opts.sat_solver.set(SatSolver::KISSAT, true);
  opts.finalize();
  // The solver is replaced but its flag stays true, whereas the assertion abstraction below is
  // switched off and loses its flag. The two overrides treat the flag differently.
  EXPECT_EQ(opts.sat_solver(), SatSolver::CADICAL);
  EXPECT_TRUE(opts.sat_solver.is_set_by_user());
  EXPECT_FALSE(opts.abstraction_assert());
  EXPECT_FALSE(opts.abstraction_assert.is_set_by_user());

  // Without interpolants both settings are left alone. KISSAT surviving here also shows that
  // finalize() itself does not refuse a solver that is not compiled in.
  Options without;
  without.set(Option::ABSTRACTION_ASSERT, true, true);
  without.sat_solver.set(SatSolver::KISSAT, false);
  without.finalize();
  EXPECT_EQ(without.sat_solver(), SatSolver::KISSAT);
  EXPECT_TRUE(without.abstraction_assert());
}

TEST(OptionsFinalize, PrepropSetsLimitsTheUserLeftOpen) {
  Options opts;
  opts.set("bv-solver", "preprop", true);
  opts.set("prop-nprops", "5", true);
  opts.finalize();
  // The user's 5 wins over the limit that preprop would set, while the untouched number of updates
  // gets 2000000 and is still not counted as a user choice.
  EXPECT_EQ(opts.prop_nprops(), 5u);
  EXPECT_TRUE(opts.prop_nprops.is_set_by_user());
  EXPECT_EQ(opts.prop_nupdates(), 2000000u);
  EXPECT_FALSE(opts.prop_nupdates.is_set_by_user());

  // Plain prop does not trigger the rule, so both limits keep their default of 0.
  Options prop;
  prop.set("bv-solver", "prop", true);
  prop.finalize();
  EXPECT_EQ(prop.prop_nprops(), 0u);
  EXPECT_EQ(prop.prop_nupdates(), 0u);
}

TEST(OptionsFinalize, PreprocessOffTurnsOffPassesTheUserLeftOpen) {
  Options opts;
  opts.set("preprocess", "false", true);
  // This pass and the next are both set to true and differ only in the flag. After finalize() the
  // user's one is still on and the other is off.
  opts.set("pp-normalize", "true", true);
  opts.set("pp-contr-ands", "true", false);
  opts.finalize();
  EXPECT_FALSE(opts.preprocess());
  EXPECT_TRUE(opts.preprocess.is_set_by_user());
  EXPECT_TRUE(opts.pp_normalize());
  EXPECT_TRUE(opts.pp_normalize.is_set_by_user());
  for (Option opt :
       {Option::PP_CONTR_ANDS, Option::PP_ELIM_EXTRACTS, Option::PP_ELIM_BVUDIV,
        Option::PP_EMBEDDED, Option::PP_FLATTEN_AND,
        Option::PP_SKELETON_PREPROC, Option::PP_VARIABLE_SUBST}) {
    EXPECT_FALSE(opts.get<bool>(opt)) << opts.lng(opt);
    // Turning a pass off on behalf of the preprocess option must not look like a choice of the
    // user.
    EXPECT_FALSE(opts.data(opt)->is_set_by_user()) << opts.lng(opt);
  }
  // The normalizations of variable substitution keep their values.
  EXPECT_FALSE(opts.pp_variable_subst_norm_bv_ineq());
  EXPECT_TRUE(opts.pp_variable_subst_norm_eq());
  EXPECT_FALSE(opts.pp_variable_subst_norm_diseq());

  // Preprocessing on: nothing changes.
  Options on;
  // skip
  on.finalize();
  EXPECT_TRUE(on.pp_embedded());
  EXPECT_TRUE(on.pp_variable_subst());
}

TEST(OptionsFinalize, SecondCallChangesNothing) {
  Options opts;
  opts.set("produce-unsat-assumptions", "1", true);
  opts.set("produce-interpolants", "1", true);
  opts.set("abstraction-assert", "1", true);
  opts.set("bv-solver", "preprop", true);
  opts.set("preprocess", "0", true);
  // The settings above bring the rules for cores, interpolants, preprop and disabled preprocessing
  // into play together. A second call could differ because the first one changes values and flags
  // that the rules themselves read.
  opts.finalize();
  // A deep copy, so it keeps the state after the first call while the second one works on the
  // original.
  Options once(opts);
  opts.finalize();
  for (uint32_t id = 0; id < 62; ++id) {
    Option opt = static_cast<Option>(id);
    if (opts.data(opt) == nullptr)
      continue;
    SCOPED_TRACE(opts.lng(opt));
    EXPECT_EQ(opts.data(opt)->is_set_by_user(),
              once.data(opt)->is_set_by_user());
    if (opts.is_bool(opt)) {
      EXPECT_EQ(opts.get<bool>(opt), once.get<bool>(opt));
    } else if (opts.is_numeric(opt)) {
      EXPECT_EQ(opts.get<uint64_t>(opt), once.get<uint64_t>(opt));
    } else {
      // Covers modes as well as strings, since a mode reads as its name.
      EXPECT_EQ(opts.get<std::string>(opt), once.get<std::string>(opt));
    }
  }
}

TEST(OptionEnums, PrintedNames) {
  // Generic, so that each enum is printed by its own stream operator.
  auto str = [](auto v) {
    std::ostringstream ss;
    ss << v;
    return ss.str();
  };
  EXPECT_EQ(str(BvNumberFormat::BIN), "BIN");
  EXPECT_EQ(str(BvNumberFormat::DEC), "DEC");
  EXPECT_EQ(str(BvNumberFormat::HEX), "HEX");
  EXPECT_EQ(str(BvSolver::BITBLAST), "BITBLAST");
  EXPECT_EQ(str(BvSolver::PROP), "PROP");
  EXPECT_EQ(str(BvSolver::PREPROP), "PREPROP");
  EXPECT_EQ(str(SatSolver::CADICAL), "CADICAL");
  EXPECT_EQ(str(SatSolver::CRYPTOMINISAT), "CRYPTOMINISAT");
  EXPECT_EQ(str(SatSolver::GIMSATUL), "GIMSATUL");
  EXPECT_EQ(str(SatSolver::KISSAT), "KISSAT");
  EXPECT_EQ(str(PropPathSelection::ESSENTIAL), "ESSENTIAL");
  EXPECT_EQ(str(PropPathSelection::RANDOM), "RANDOM");
  // The numbers here lie one past the last enumerator of each enum; they print nothing and do not
  // fail.
  EXPECT_EQ(str(static_cast<BvSolver>(3)), "");
  EXPECT_EQ(str(static_cast<SatSolver>(4)), "");
  EXPECT_EQ(str(static_cast<PropPathSelection>(2)), "");
  EXPECT_EQ(str(static_cast<BvNumberFormat>(3)), "");

  // These names are separate from the printed ones above and also from the option's mode texts,
  // where CryptoMiniSat is "cms". GIMSATUL gives "none", just like a number that is no solver.
  EXPECT_EQ(std::to_string(SatSolver::CADICAL), "cadical");
  EXPECT_EQ(std::to_string(SatSolver::CRYPTOMINISAT), "cryptominisat");
  EXPECT_EQ(std::to_string(SatSolver::GIMSATUL), "none");
  EXPECT_EQ(std::to_string(SatSolver::KISSAT), "kissat");
  EXPECT_EQ(std::to_string(static_cast<SatSolver>(9)), "none");
}

TEST(OptionEnums, IncrementWalksIds) {
  Option opt = Option::PP_VARIABLE_SUBST;
  // Incrementing steps to the next id even where no option exists, so a walk over the options has
  // to skip ids whose data() is null.
  EXPECT_EQ(++opt, static_cast<Option>(53));
  EXPECT_EQ(++opt, Option::PP_VARIABLE_SUBST_NORM_BV_INEQ);
  Option last = Option::CHECK_INTERPOLANT;
  ++last;
  // One step past the last option lands on the end marker, which makes it usable as a loop bound.
  EXPECT_EQ(last, Option::NUM_OPTIONS);
}

}  // namespace vexa::option::test
