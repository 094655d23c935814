#include "option/options.h"

#include <cctype>
#include <limits>
#include <utility>

namespace vexa::option {

namespace {

constexpr uint64_t UINT64_MAX_VALUE = std::numeric_limits<uint64_t>::max();

const std::unordered_map<BvSolver, std::string> BV_SOLVER_MODES = {
    {BvSolver::BITBLAST, "bitblast"},
    {BvSolver::PROP, "prop"},
    {BvSolver::PREPROP, "preprop"},
};

const std::unordered_map<SatSolver, std::string> SAT_SOLVER_MODES = {
    {SatSolver::CADICAL, "cadical"},
    {SatSolver::CRYPTOMINISAT, "cms"},
    {SatSolver::GIMSATUL, "gimsatul"},
    {SatSolver::KISSAT, "kissat"},
};

const std::unordered_map<PropPathSelection, std::string> PROP_PATH_SEL_MODES = {
    {PropPathSelection::ESSENTIAL, "essential"},
    {PropPathSelection::RANDOM, "random"},
};

const std::unordered_map<InterpolantsAlgo, std::string>
    INTERPOLANTS_ALGO_MODES = {
        {InterpolantsAlgo::MCMILLAN, "mcmillan"},
        {InterpolantsAlgo::PUDLAK, "pudlak"},
};

/** Strict Boolean text: all whitespace removed, case ignored. */
bool parse_bool(const std::string &text, bool &res) {
  std::string s;
  for (char c : text) {
    unsigned char uc = static_cast<unsigned char>(c);
    if (!std::isspace(uc)) {
      s.push_back(static_cast<char>(std::tolower(uc)));
    }
  }
  if (s == "true" || s == "1" || s == "on" || s == "yes") {
    res = true;
    return true;
  }
  if (s == "false" || s == "0" || s == "off" || s == "no") {
    res = false;
    return true;
  }
  return false;
}

enum class NumParse { OK, SYNTAX, TOO_LARGE };

/** Unsigned decimal digits only, the whole text, at most 2^64-1. */
NumParse parse_uint64(const std::string &text, uint64_t &res) {
  if (text.empty()) {
    return NumParse::SYNTAX;
  }
  uint64_t val = 0;
  bool overflow = false;
  for (char c : text) {
    if (c < '0' || c > '9') {
      return NumParse::SYNTAX;
    }
    uint64_t digit = static_cast<uint64_t>(c - '0');
    if (val > (UINT64_MAX_VALUE - digit) / 10) {
      overflow = true;  // keep checking the syntax of the rest
    } else {
      val = val * 10 + digit;
    }
  }
  if (overflow) {
    return NumParse::TOO_LARGE;
  }
  res = val;
  return NumParse::OK;
}

std::string invalid_value(const std::string &value, const char *lng) {
  return "invalid value '" + value + "' for option --" + lng;
}

}  // namespace

Options::Options()
    : log_level(*this,
                Option::LOG_LEVEL,
                0,
                0,
                3,
                "log level",
                "log-level",
                "l",
                true),
      produce_models(*this,
                     Option::PRODUCE_MODELS,
                     false,
                     "model production",
                     "produce-models",
                     "m"),
      produce_unsat_assumptions(*this,
                                Option::PRODUCE_UNSAT_ASSUMPTIONS,
                                false,
                                "unsat assumptions production",
                                "produce-unsat-assumptions"),
      produce_unsat_cores(*this,
                          Option::PRODUCE_UNSAT_CORES,
                          false,
                          "unsat core production",
                          "produce-unsat-cores"),
      produce_interpolants(*this,
                           Option::PRODUCE_INTERPOLANTS,
                           false,
                           "interpolants production",
                           "produce-interpolants"),
      seed(*this,
           Option::SEED,
           27644437,
           0,
           4294967295u,
           "seed for the random number generator",
           "seed",
           "s"),
      verbosity(*this,
                Option::VERBOSITY,
                0,
                0,
                4,
                "verbosity level",
                "verbosity",
                "v",
                true),
      time_limit_per(*this,
                     Option::TIME_LIMIT_PER,
                     0,
                     0,
                     UINT64_MAX_VALUE,
                     "time limit in milliseconds per satisfiability check",
                     "time-limit-per",
                     "T"),
      memory_limit(*this,
                   Option::MEMORY_LIMIT,
                   0,
                   0,
                   UINT64_MAX_VALUE,
                   "set maximum memory limit in MB per satisfiability check",
                   "memory-limit",
                   "M"),
      nthreads(*this,
               Option::NTHREADS,
               1,
               1,
               UINT64_MAX_VALUE,
               "set number of threads to utilize in parallel (currently, this "
               "only configures parallel threads in the CryptoMiniSat back "
               "end)",
               "nthreads",
               "j"),
      bv_solver(*this,
                Option::BV_SOLVER,
                BvSolver::BITBLAST,
                BV_SOLVER_MODES,
                "bv solver engine",
                "bv-solver"),
      rewrite_level(*this,
                    Option::REWRITE_LEVEL,
                    2,
                    0,
                    2,
                    "rewrite level",
                    "rewrite-level",
                    "rwl"),
      sat_solver(*this,
                 Option::SAT_SOLVER,
                 SatSolver::CADICAL,
                 SAT_SOLVER_MODES,
                 "backend SAT solver",
                 "sat-solver",
                 "S"),
      write_aiger(*this,
                  Option::WRITE_AIGER,
                  "",
                  "write bv abstraction as AIGER to filename",
                  "write-aiger"),
      write_cnf(*this,
                Option::WRITE_CNF,
                "",
                "write bv abstraction as CNF to filename",
                "write-cnf"),
      prop_nprops(*this,
                  Option::PROP_NPROPS,
                  0,
                  0,
                  UINT64_MAX_VALUE,
                  "number of propagation steps used as a limit for "
                  "propagation-based local search engine",
                  "prop-nprops"),
      prop_nupdates(*this,
                    Option::PROP_NUPDATES,
                    0,
                    0,
                    UINT64_MAX_VALUE,
                    "number of model value updates used as a limit for "
                    "propagation-based local search engine",
                    "prop-nupdates"),
      prop_path_sel(*this,
                    Option::PROP_PATH_SEL,
                    PropPathSelection::ESSENTIAL,
                    PROP_PATH_SEL_MODES,
                    "propagation path selection mode for propagation-based "
                    "local search engine",
                    "prop-path-sel"),
      prop_prob_pick_inv_value(*this,
                               Option::PROP_PROB_PICK_INV_VALUE,
                               990,
                               0,
                               1000,
                               "probability for producing inverse rather than "
                               "consistent values (interpreted as <n>/1000)",
                               "prop-prob-pick-inv-value"),
      prop_prob_pick_rand_input(
          *this,
          Option::PROP_PROB_PICK_RAND_INPUT,
          10,
          0,
          1000,
          "probability for selecting a random input instead of an essential "
          "input (interpreted as <n>/1000)",
          "prop-prob-pick-rand-input"),
      prop_const_bits(*this,
                      Option::PROP_CONST_BITS,
                      true,
                      "use constant bits propagation",
                      "prop-const-bits"),
      prop_ineq_bounds(*this,
                       Option::PROP_INEQ_BOUNDS,
                       true,
                       "infer inequality bounds for invertibility conditions "
                       "and inverse value computation",
                       "prop-ineq-bounds"),
      prop_opt_lt_concat_sext(*this,
                              Option::PROP_OPT_LT_CONCAT_SEXT,
                              false,
                              "optimization for inverse value computation of "
                              "inequalities over concat and sign extension "
                              "operands",
                              "prop-opt-lt-concat-sext"),
      prop_sext(*this,
                Option::PROP_SEXT,
                true,
                "use sign_extend nodes for concats that represent sign_extend "
                "nodes for propagation-based local search engine",
                "prop-sext"),
      abstraction(*this,
                  Option::ABSTRACTION,
                  true,
                  "enable abstraction module",
                  "abstraction"),
      abstraction_bv_size(
          *this,
          Option::ABSTRACTION_BV_SIZE,
          33,
          3,
          UINT64_MAX_VALUE,
          "enable abstraction for bit-vector terms of given minimum size",
          "abstraction-bv-size"),
      abstraction_eager_refine(*this,
                               Option::ABSTRACTION_EAGER_REFINE,
                               false,
                               "add all violated abstraction lemmas at once",
                               "abstraction-eager-refine"),
      abstraction_value_limit(*this,
                              Option::ABSTRACTION_VALUE_LIMIT,
                              8,
                              0,
                              UINT64_MAX_VALUE,
                              "value instantiation limit bv-size/<n> until "
                              "adding original term as refinement",
                              "abstraction-value-limit"),
      abstraction_value_only(*this,
                             Option::ABSTRACTION_VALUE_ONLY,
                             false,
                             "only add value instantiations",
                             "abstraction-value-only"),
      abstraction_assert(*this,
                         Option::ABSTRACTION_ASSERT,
                         false,
                         "assertion abstraction",
                         "abstraction-assert"),
      abstraction_assert_refs(*this,
                              Option::ABSTRACTION_ASSERT_REFS,
                              100,
                              1,
                              UINT64_MAX_VALUE,
                              "number of assertion refinements per check",
                              "abstraction-assert-refs"),
      abstraction_initial_lemmas(*this,
                                 Option::ABSTRACTION_INITIAL_LEMMAS,
                                 false,
                                 "use initial lemma refinements only",
                                 "abstraction-initial-lemmas"),
      abstraction_inc_bitblast(*this,
                               Option::ABSTRACTION_INC_BITBLAST,
                               false,
                               "incrementally bit-blast bvmul and bvadd",
                               "abstraction-inc-bitblast"),
      abstraction_bvadd(*this,
                        Option::ABSTRACTION_BVADD,
                        false,
                        "term abstraction for bvadd",
                        "abstraction-bvadd"),
      abstraction_bvmul(*this,
                        Option::ABSTRACTION_BVMUL,
                        true,
                        "term abstraction for bvmul",
                        "abstraction-bvmul"),
      abstraction_bvudiv(*this,
                         Option::ABSTRACTION_BVUDIV,
                         true,
                         "term abstraction for bvudiv",
                         "abstraction-bvudiv"),
      abstraction_bvurem(*this,
                         Option::ABSTRACTION_BVUREM,
                         true,
                         "term abstraction for bvurem",
                         "abstraction-bvurem"),
      abstraction_ite(*this,
                      Option::ABSTRACTION_ITE,
                      false,
                      "term abstraction for ite",
                      "abstraction-ite"),
      interpolants_algo(*this,
                        Option::INTERPOLANTS_ALGO,
                        InterpolantsAlgo::MCMILLAN,
                        INTERPOLANTS_ALGO_MODES,
                        "algorithm for interpolant generation",
                        "interpolants-algo"),
      interpolants_lift(
          *this,
          Option::INTERPOLANTS_LIFT,
          true,
          "lift bit-level interpolant as much as possible to the theory level "
          "(if disabled, generate interpolant as 1:1 correspondence from "
          "bit-level AIG interpolant)",
          "interpolants-lift"),
      interpolants_subst(*this,
                         Option::INTERPOLANTS_SUBST,
                         false,
                         "compute interpolant by substitution, if possible",
                         "interpolants-subst"),
      interpolants_simp(*this,
                        Option::INTERPOLANTS_SIMP,
                        false,
                        "simplify bit-level interpolant (post-processing)",
                        "interpolants-simp"),
      interpolants_stats(*this,
                         Option::INTERPOLANTS_STATS,
                         false,
                         "compute interpolant statistics",
                         "interpolants-stats"),
      interpolants_print_stats(*this,
                               Option::INTERPOLANTS_PRINT_STATS,
                               false,
                               "print interpolant statistics to stdout",
                               "interpolants-print-stats"),
      preprocess(*this,
                 Option::PREPROCESS,
                 true,
                 "enable preprocessing",
                 "preprocess"),
      pp_contr_ands(*this,
                    Option::PP_CONTR_ANDS,
                    false,
                    "enable contradicting ands preprocessing pass",
                    "pp-contr-ands"),
      pp_elim_extracts(*this,
                       Option::PP_ELIM_EXTRACTS,
                       false,
                       "eliminate extract on BV constants",
                       "pp-elim-extracts"),
      pp_elim_bvudiv(*this,
                     Option::PP_ELIM_BVUDIV,
                     false,
                     "eliminate bvudiv and bvurem",
                     "pp-elim-bvudiv"),
      pp_embedded(*this,
                  Option::PP_EMBEDDED,
                  true,
                  "enable embedded constraint preprocessing pass",
                  "pp-embedded"),
      pp_flatten_and(*this,
                     Option::PP_FLATTEN_AND,
                     true,
                     "enable AND flattening preprocessing pass",
                     "pp-flatten-and"),
      pp_normalize(*this,
                   Option::PP_NORMALIZE,
                   true,
                   "enable normalization pass",
                   "pp-normalize"),
      pp_skeleton_preproc(*this,
                          Option::PP_SKELETON_PREPROC,
                          true,
                          "enable skeleton preprocessing pass",
                          "pp-skeleton-preproc"),
      pp_variable_subst(*this,
                        Option::PP_VARIABLE_SUBST,
                        true,
                        "enable variable substitution preprocessing pass",
                        "pp-variable-subst"),
      pp_variable_subst_norm_bv_ineq(
          *this,
          Option::PP_VARIABLE_SUBST_NORM_BV_INEQ,
          false,
          "enable bit-vector unsigned inequality normalization if variable "
          "substitution preprocessing pass is enabled",
          "pp-variable-subst-norm-bv-ineq"),
      pp_variable_subst_norm_eq(
          *this,
          Option::PP_VARIABLE_SUBST_NORM_EQ,
          true,
          "enable equality normalization via Gaussian elimination if variable "
          "substitution preprocessing pass is enabled",
          "pp-variable-subst-norm-eq"),
      pp_variable_subst_norm_diseq(
          *this,
          Option::PP_VARIABLE_SUBST_NORM_DISEQ,
          false,
          "enable disequality normalization if variable substitution "
          "preprocessing pass is enabled",
          "pp-variable-subst-norm-diseq"),
      dbg_rw_node_thresh(
          *this,
          Option::DBG_RW_NODE_THRESH,
          0,
          0,
          UINT64_MAX_VALUE,
          "warn threshold [#] for new nodes created through rewriting steps",
          "dbg-rw-node-thresh",
          nullptr,
          false,
          true),
      dbg_pp_node_thresh(*this,
                         Option::DBG_PP_NODE_THRESH,
                         0,
                         0,
                         100,
                         "warn threshold [%] for new nodes created through "
                         "preprocessing in total",
                         "dbg-pp-node-thresh",
                         nullptr,
                         false,
                         true),
      check_model(*this,
                  Option::CHECK_MODEL,
                  false,
                  "check model for each satisfiable query",
                  "check-model"),
      check_unsat_core(*this,
                       Option::CHECK_UNSAT_CORE,
                       false,
                       "check unsat core for each unsatisfiable query",
                       "check-unsat-core"),
      check_interpolant(*this,
                        Option::CHECK_INTERPOLANT,
                        false,
                        "check interpolant for each get-interpolant query",
                        "check-interpolant") {}

Options::Options(const Options &other) = default;

void Options::register_name(const char *name, Option opt) {
  name2opt_.emplace(name, opt);
}

bool Options::is_valid(const std::string &name) const {
  return name2opt_.find(name) != name2opt_.end();
}

Option Options::option(const std::string &name) const {
  return name2opt_.at(name);
}

Option Options::option(const char *name) const {
  return name2opt_.at(name);
}

OptionBase *Options::data(Option opt) {
  return const_cast<OptionBase *>(std::as_const(*this).data(opt));
}

const OptionBase *Options::data(Option opt) const {
  switch (opt) {
    case Option::LOG_LEVEL:
      return &log_level;
    case Option::PRODUCE_MODELS:
      return &produce_models;
    case Option::PRODUCE_UNSAT_ASSUMPTIONS:
      return &produce_unsat_assumptions;
    case Option::PRODUCE_UNSAT_CORES:
      return &produce_unsat_cores;
    case Option::PRODUCE_INTERPOLANTS:
      return &produce_interpolants;
    case Option::SEED:
      return &seed;
    case Option::VERBOSITY:
      return &verbosity;
    case Option::TIME_LIMIT_PER:
      return &time_limit_per;
    case Option::MEMORY_LIMIT:
      return &memory_limit;
    case Option::NTHREADS:
      return &nthreads;
    case Option::BV_SOLVER:
      return &bv_solver;
    case Option::REWRITE_LEVEL:
      return &rewrite_level;
    case Option::SAT_SOLVER:
      return &sat_solver;
    case Option::WRITE_AIGER:
      return &write_aiger;
    case Option::WRITE_CNF:
      return &write_cnf;
    case Option::PROP_NPROPS:
      return &prop_nprops;
    case Option::PROP_NUPDATES:
      return &prop_nupdates;
    case Option::PROP_PATH_SEL:
      return &prop_path_sel;
    case Option::PROP_PROB_PICK_INV_VALUE:
      return &prop_prob_pick_inv_value;
    case Option::PROP_PROB_PICK_RAND_INPUT:
      return &prop_prob_pick_rand_input;
    case Option::PROP_CONST_BITS:
      return &prop_const_bits;
    case Option::PROP_INEQ_BOUNDS:
      return &prop_ineq_bounds;
    case Option::PROP_OPT_LT_CONCAT_SEXT:
      return &prop_opt_lt_concat_sext;
    case Option::PROP_SEXT:
      return &prop_sext;
    case Option::ABSTRACTION:
      return &abstraction;
    case Option::ABSTRACTION_BV_SIZE:
      return &abstraction_bv_size;
    case Option::ABSTRACTION_EAGER_REFINE:
      return &abstraction_eager_refine;
    case Option::ABSTRACTION_VALUE_LIMIT:
      return &abstraction_value_limit;
    case Option::ABSTRACTION_VALUE_ONLY:
      return &abstraction_value_only;
    case Option::ABSTRACTION_ASSERT:
      return &abstraction_assert;
    case Option::ABSTRACTION_ASSERT_REFS:
      return &abstraction_assert_refs;
    case Option::ABSTRACTION_INITIAL_LEMMAS:
      return &abstraction_initial_lemmas;
    case Option::ABSTRACTION_INC_BITBLAST:
      return &abstraction_inc_bitblast;
    case Option::ABSTRACTION_BVADD:
      return &abstraction_bvadd;
    case Option::ABSTRACTION_BVMUL:
      return &abstraction_bvmul;
    case Option::ABSTRACTION_BVUDIV:
      return &abstraction_bvudiv;
    case Option::ABSTRACTION_BVUREM:
      return &abstraction_bvurem;
    case Option::ABSTRACTION_ITE:
      return &abstraction_ite;
    case Option::INTERPOLANTS_ALGO:
      return &interpolants_algo;
    case Option::INTERPOLANTS_LIFT:
      return &interpolants_lift;
    case Option::INTERPOLANTS_SUBST:
      return &interpolants_subst;
    case Option::INTERPOLANTS_SIMP:
      return &interpolants_simp;
    case Option::INTERPOLANTS_STATS:
      return &interpolants_stats;
    case Option::INTERPOLANTS_PRINT_STATS:
      return &interpolants_print_stats;
    case Option::PREPROCESS:
      return &preprocess;
    case Option::PP_CONTR_ANDS:
      return &pp_contr_ands;
    case Option::PP_ELIM_EXTRACTS:
      return &pp_elim_extracts;
    case Option::PP_ELIM_BVUDIV:
      return &pp_elim_bvudiv;
    case Option::PP_EMBEDDED:
      return &pp_embedded;
    case Option::PP_FLATTEN_AND:
      return &pp_flatten_and;
    case Option::PP_NORMALIZE:
      return &pp_normalize;
    case Option::PP_SKELETON_PREPROC:
      return &pp_skeleton_preproc;
    case Option::PP_VARIABLE_SUBST:
      return &pp_variable_subst;
    case Option::PP_VARIABLE_SUBST_NORM_BV_INEQ:
      return &pp_variable_subst_norm_bv_ineq;
    case Option::PP_VARIABLE_SUBST_NORM_EQ:
      return &pp_variable_subst_norm_eq;
    case Option::PP_VARIABLE_SUBST_NORM_DISEQ:
      return &pp_variable_subst_norm_diseq;
    case Option::DBG_RW_NODE_THRESH:
      return &dbg_rw_node_thresh;
    case Option::DBG_PP_NODE_THRESH:
      return &dbg_pp_node_thresh;
    case Option::CHECK_MODEL:
      return &check_model;
    case Option::CHECK_UNSAT_CORE:
      return &check_unsat_core;
    case Option::CHECK_INTERPOLANT:
      return &check_interpolant;
    default:
      return nullptr;
  }
}

const OptionBase &Options::checked_data(Option opt) const {
  const OptionBase *res = data(opt);
  if (res == nullptr) {
    throw Exception("invalid option id " +
                    std::to_string(static_cast<uint32_t>(opt)));
  }
  return *res;
}

const OptionBool &Options::bool_option(Option opt) const {
  const OptionBase &o = checked_data(opt);
  if (!o.is_bool()) {
    throw Exception(std::string("option --") + o.lng() +
                    " is not a Boolean option");
  }
  return static_cast<const OptionBool &>(o);
}

const OptionNumeric &Options::numeric_option(Option opt) const {
  const OptionBase &o = checked_data(opt);
  if (!o.is_numeric()) {
    throw Exception(std::string("option --") + o.lng() +
                    " is not a numeric option");
  }
  return static_cast<const OptionNumeric &>(o);
}

bool Options::is_bool(Option opt) const {
  const OptionBase *o = data(opt);
  return o != nullptr && o->is_bool();
}

bool Options::is_numeric(Option opt) const {
  const OptionBase *o = data(opt);
  return o != nullptr && o->is_numeric();
}

bool Options::is_numeric_inc(Option opt) const {
  const OptionBase *o = data(opt);
  return o != nullptr && o->is_numeric_inc();
}

bool Options::is_mode(Option opt) const {
  const OptionBase *o = data(opt);
  return o != nullptr && o->is_mode();
}

bool Options::is_str(Option opt) const {
  const OptionBase *o = data(opt);
  return o != nullptr && o->is_str();
}

bool Options::is_valid_mode(Option opt, const std::string &value) const {
  if (!is_mode(opt)) {
    return false;
  }
  return static_cast<const OptionMode *>(data(opt))->is_valid(value);
}

std::vector<std::string> Options::modes(Option opt) const {
  if (!is_mode(opt)) {
    return {};
  }
  return static_cast<const OptionMode *>(data(opt))->modes();
}

const char *Options::description(Option opt) const {
  return checked_data(opt).description();
}

const char *Options::lng(Option opt) const {
  return checked_data(opt).lng();
}

const char *Options::shrt(Option opt) const {
  return checked_data(opt).shrt();
}

void Options::set_bool(Option opt, bool value, bool user) {
  const_cast<OptionBool &>(bool_option(opt)).set(value, user);
}

void Options::set_numeric(Option opt, uint64_t value, bool user) {
  const_cast<OptionNumeric &>(numeric_option(opt)).set(value, user);
}

void Options::set_str(Option opt, const std::string &value, bool user) {
  OptionBase *o = const_cast<OptionBase *>(&checked_data(opt));
  if (o->is_mode()) {
    if (opt == Option::SAT_SOLVER) {
      // Only CaDiCaL is compiled in.
      static const std::pair<SatSolver, const char *> missing[] = {
          {SatSolver::CRYPTOMINISAT, ", CryptoMiniSat not compiled in"},
          {SatSolver::GIMSATUL, ", Gimsatul not compiled in"},
          {SatSolver::KISSAT, ", Kissat not compiled in"},
      };
      for (const auto &[solver, msg] : missing) {
        if (value == SAT_SOLVER_MODES.at(solver)) {
          throw Exception(std::string("invalid configuration for option --") +
                          o->lng() + msg);
        }
      }
    }
    static_cast<OptionMode *>(o)->set_str(value, user);
    return;
  }
  if (o->is_str()) {
    static_cast<OptionStr *>(o)->set(value, user);
    return;
  }
  throw Exception(std::string("option --") + o->lng() +
                  " is not a mode or string option");
}

const std::string &Options::get_str(Option opt) const {
  const OptionBase &o = checked_data(opt);
  if (o.is_mode()) {
    return static_cast<const OptionMode &>(o).get_str();
  }
  if (o.is_str()) {
    return static_cast<const OptionStr &>(o).get();
  }
  throw Exception(std::string("option --") + o.lng() +
                  " is not a mode or string option");
}

const std::string &Options::dflt_str(Option opt) const {
  const OptionBase &o = checked_data(opt);
  if (o.is_mode()) {
    return static_cast<const OptionMode &>(o).dflt_str();
  }
  if (o.is_str()) {
    return static_cast<const OptionStr &>(o).dflt();
  }
  throw Exception(std::string("option --") + o.lng() +
                  " is not a mode or string option");
}

void Options::set(const std::string &name,
                  const std::string &value,
                  bool user) {
  Option opt = option(name);
  const OptionBase &o = checked_data(opt);
  if (o.is_bool()) {
    bool val = false;
    if (!parse_bool(value, val)) {
      throw Exception(invalid_value(value, o.lng()) +
                      ", expected 'true', 'false', '1', '0', 'on', 'off', "
                      "'yes' or 'no'");
    }
    set_bool(opt, val, user);
  } else if (o.is_numeric()) {
    const OptionNumeric &num = static_cast<const OptionNumeric &>(o);
    uint64_t val = 0;
    NumParse res = parse_uint64(value, val);
    if (res == NumParse::SYNTAX) {
      throw Exception(invalid_value(value, o.lng()) +
                      ", expected an unsigned decimal number");
    }
    if (res == NumParse::TOO_LARGE || val < num.min() || val > num.max()) {
      throw Exception(
          invalid_value(value, o.lng()) + ", expected a value between " +
          std::to_string(num.min()) + " and " + std::to_string(num.max()));
    }
    set_numeric(opt, val, user);
  } else {
    set_str(opt, value, user);
  }
}

void Options::finalize() {
  if (produce_unsat_assumptions()) {
    produce_unsat_cores.set(true, false);
  }
  if (produce_interpolants()) {
    // The back end is forced, but the user's flag is kept.
    sat_solver.set(SatSolver::CADICAL, sat_solver.is_set_by_user());
    abstraction_assert.set(false, false);
  }
  if (bv_solver() == BvSolver::PREPROP) {
    if (!prop_nprops.is_set_by_user()) {
      prop_nprops.set(10000, false);
    }
    if (!prop_nupdates.is_set_by_user()) {
      prop_nupdates.set(2000000, false);
    }
  }
  if (!preprocess()) {
    // The passes of ids 44 to 52; the normalizations of the variable
    // substitution pass (54 to 56) stay as they are.
    for (Option opt = Option::PREPROCESS; opt <= Option::PP_VARIABLE_SUBST;
         ++opt) {
      OptionBool &o = const_cast<OptionBool &>(bool_option(opt));
      if (!o.is_set_by_user()) {
        o.set(false, false);
      }
    }
  }
}

}  // namespace vexa::option
