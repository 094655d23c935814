#ifndef ORVANE_OPTION_TABLE_H_INCLUDED
#define ORVANE_OPTION_TABLE_H_INCLUDED

/*
 * The option table: one line per option, in the order of orvane::Option, so
 * that a row's position is its public number. Adding an option means adding
 * one line here (at the end, to keep the public numbers); everything that
 * lists options, public or internal, is expanded from this table.
 *
 * ORVANE_OPTION_TABLE(X) calls X once per option with these columns:
 *   enumerator   of orvane::Option and of the internal registry's ids
 *   id           the internal registry id (fixed; 53 is unused)
 *   member       the internal registry's typed member
 *   kind         BOOL, NUMERIC, MODE or STRING
 *   default      a mode option's default names its mode enumeration
 *   min, max     inclusive bounds, numeric options only (0 otherwise)
 *   flags        NONE, COUNT_UP (raised by one per bare command-line use)
 *                or EXPERT
 *   effect       EFFECT, or NO_EFFECT for an option that is accepted but
 *                changes nothing, since what it configures is not built
 *   long name, short name (nullptr when none), description
 */

// clang-format off
#define ORVANE_OPTION_TABLE(X) \
  X(LOG_LEVEL,                      0,  log_level,                      NUMERIC, 0,                            0, 3,          COUNT_UP, EFFECT,    "log-level",                      "l",     "log level") \
  X(PRODUCE_MODELS,                 1,  produce_models,                 BOOL,    false,                        0, 0,          NONE,     EFFECT,    "produce-models",                 "m",     "model production") \
  X(PRODUCE_INTERPOLANTS,           4,  produce_interpolants,           BOOL,    false,                        0, 0,          NONE,     EFFECT,    "produce-interpolants",           nullptr, "interpolants production") \
  X(PRODUCE_UNSAT_ASSUMPTIONS,      2,  produce_unsat_assumptions,      BOOL,    false,                        0, 0,          NONE,     EFFECT,    "produce-unsat-assumptions",      nullptr, "unsat assumptions production") \
  X(PRODUCE_UNSAT_CORES,            3,  produce_unsat_cores,            BOOL,    false,                        0, 0,          NONE,     EFFECT,    "produce-unsat-cores",            nullptr, "unsat core production") \
  X(SEED,                           5,  seed,                           NUMERIC, 27644437,                     0, UINT32_MAX, NONE,     EFFECT,    "seed",                           "s",     "seed for the random number generator") \
  X(VERBOSITY,                      6,  verbosity,                      NUMERIC, 0,                            0, 4,          COUNT_UP, EFFECT,    "verbosity",                      "v",     "verbosity level") \
  X(TIME_LIMIT_PER,                 7,  time_limit_per,                 NUMERIC, 0,                            0, UINT64_MAX, NONE,     EFFECT,    "time-limit-per",                 "T",     "time limit in milliseconds per satisfiability check") \
  X(MEMORY_LIMIT,                   8,  memory_limit,                   NUMERIC, 0,                            0, UINT64_MAX, NONE,     EFFECT,    "memory-limit",                   "M",     "set maximum memory limit in MB per satisfiability check") \
  X(NTHREADS,                       9,  nthreads,                       NUMERIC, 1,                            1, UINT64_MAX, NONE,     NO_EFFECT, "nthreads",                       "j",     "set number of threads to utilize in parallel (currently, this only configures parallel threads in the CryptoMiniSat back end)") \
  X(BV_SOLVER,                      10, bv_solver,                      MODE,    BvSolver::BITBLAST,           0, 0,          NONE,     EFFECT,    "bv-solver",                      nullptr, "bv solver engine") \
  X(REWRITE_LEVEL,                  11, rewrite_level,                  NUMERIC, 2,                            0, 2,          NONE,     EFFECT,    "rewrite-level",                  "rwl",   "rewrite level") \
  X(SAT_SOLVER,                     12, sat_solver,                     MODE,    SatSolver::CADICAL,           0, 0,          NONE,     EFFECT,    "sat-solver",                     "S",     "backend SAT solver") \
  X(WRITE_AIGER,                    13, write_aiger,                    STRING,  "",                           0, 0,          NONE,     EFFECT,    "write-aiger",                    nullptr, "write bv abstraction as AIGER to filename") \
  X(WRITE_CNF,                      14, write_cnf,                      STRING,  "",                           0, 0,          NONE,     EFFECT,    "write-cnf",                      nullptr, "write bv abstraction as CNF to filename") \
  X(PROP_CONST_BITS,                20, prop_const_bits,                BOOL,    true,                         0, 0,          NONE,     EFFECT,    "prop-const-bits",                nullptr, "use constant bits propagation") \
  X(PROP_INEQ_BOUNDS,               21, prop_ineq_bounds,               BOOL,    true,                         0, 0,          NONE,     EFFECT,    "prop-ineq-bounds",               nullptr, "infer inequality bounds for invertibility conditions and inverse value computation") \
  X(PROP_NPROPS,                    15, prop_nprops,                    NUMERIC, 0,                            0, UINT64_MAX, NONE,     EFFECT,    "prop-nprops",                    nullptr, "number of propagation steps used as a limit for propagation-based local search engine") \
  X(PROP_NUPDATES,                  16, prop_nupdates,                  NUMERIC, 0,                            0, UINT64_MAX, NONE,     EFFECT,    "prop-nupdates",                  nullptr, "number of model value updates used as a limit for propagation-based local search engine") \
  X(PROP_OPT_LT_CONCAT_SEXT,        22, prop_opt_lt_concat_sext,        BOOL,    false,                        0, 0,          NONE,     EFFECT,    "prop-opt-lt-concat-sext",        nullptr, "optimization for inverse value computation of inequalities over concat and sign extension operands") \
  X(PROP_PATH_SEL,                  17, prop_path_sel,                  MODE,    PropPathSelection::ESSENTIAL, 0, 0,          NONE,     EFFECT,    "prop-path-sel",                  nullptr, "propagation path selection mode for propagation-based local search engine") \
  X(PROP_PROB_PICK_RAND_INPUT,      19, prop_prob_pick_rand_input,      NUMERIC, 10,                           0, 1000,       NONE,     EFFECT,    "prop-prob-pick-rand-input",      nullptr, "probability for selecting a random input instead of an essential input (interpreted as <n>/1000)") \
  X(PROP_PROB_PICK_INV_VALUE,       18, prop_prob_pick_inv_value,       NUMERIC, 990,                          0, 1000,       NONE,     EFFECT,    "prop-prob-pick-inv-value",       nullptr, "probability for producing inverse rather than consistent values (interpreted as <n>/1000)") \
  X(PROP_SEXT,                      23, prop_sext,                      BOOL,    true,                         0, 0,          NONE,     EFFECT,    "prop-sext",                      nullptr, "use sign_extend nodes for concats that represent sign_extend nodes for propagation-based local search engine") \
  X(ABSTRACTION,                    24, abstraction,                    BOOL,    true,                         0, 0,          NONE,     EFFECT,    "abstraction",                    nullptr, "enable abstraction module") \
  X(ABSTRACTION_BV_SIZE,            25, abstraction_bv_size,            NUMERIC, 33,                           3, UINT64_MAX, NONE,     EFFECT,    "abstraction-bv-size",            nullptr, "enable abstraction for bit-vector terms of given minimum size") \
  X(ABSTRACTION_EAGER_REFINE,       26, abstraction_eager_refine,       BOOL,    false,                        0, 0,          NONE,     EFFECT,    "abstraction-eager-refine",       nullptr, "add all violated abstraction lemmas at once") \
  X(ABSTRACTION_VALUE_LIMIT,        27, abstraction_value_limit,        NUMERIC, 8,                            0, UINT64_MAX, NONE,     EFFECT,    "abstraction-value-limit",        nullptr, "value instantiation limit bv-size/<n> until adding original term as refinement") \
  X(ABSTRACTION_VALUE_ONLY,         28, abstraction_value_only,         BOOL,    false,                        0, 0,          NONE,     EFFECT,    "abstraction-value-only",         nullptr, "only add value instantiations") \
  X(ABSTRACTION_ASSERT,             29, abstraction_assert,             BOOL,    false,                        0, 0,          NONE,     EFFECT,    "abstraction-assert",             nullptr, "assertion abstraction") \
  X(ABSTRACTION_ASSERT_REFS,        30, abstraction_assert_refs,        NUMERIC, 100,                          1, UINT64_MAX, NONE,     EFFECT,    "abstraction-assert-refs",        nullptr, "number of assertion refinements per check") \
  X(ABSTRACTION_INITIAL_LEMMAS,     31, abstraction_initial_lemmas,     BOOL,    false,                        0, 0,          NONE,     EFFECT,    "abstraction-initial-lemmas",     nullptr, "use initial lemma refinements only") \
  X(ABSTRACTION_INC_BITBLAST,       32, abstraction_inc_bitblast,       BOOL,    false,                        0, 0,          NONE,     EFFECT,    "abstraction-inc-bitblast",       nullptr, "incrementally bit-blast bvmul and bvadd") \
  X(ABSTRACTION_BVADD,              33, abstraction_bvadd,              BOOL,    false,                        0, 0,          NONE,     EFFECT,    "abstraction-bvadd",              nullptr, "term abstraction for bvadd") \
  X(ABSTRACTION_BVMUL,              34, abstraction_bvmul,              BOOL,    true,                         0, 0,          NONE,     EFFECT,    "abstraction-bvmul",              nullptr, "term abstraction for bvmul") \
  X(ABSTRACTION_BVUDIV,             35, abstraction_bvudiv,             BOOL,    true,                         0, 0,          NONE,     EFFECT,    "abstraction-bvudiv",             nullptr, "term abstraction for bvudiv") \
  X(ABSTRACTION_BVUREM,             36, abstraction_bvurem,             BOOL,    true,                         0, 0,          NONE,     EFFECT,    "abstraction-bvurem",             nullptr, "term abstraction for bvurem") \
  X(ABSTRACTION_ITE,                37, abstraction_ite,                BOOL,    false,                        0, 0,          NONE,     EFFECT,    "abstraction-ite",                nullptr, "term abstraction for ite") \
  X(INTERPOLANTS_ALGO,              38, interpolants_algo,              MODE,    InterpolantsAlgo::MCMILLAN,   0, 0,          NONE,     EFFECT,    "interpolants-algo",              nullptr, "algorithm for interpolant generation") \
  X(INTERPOLANTS_LIFT,              39, interpolants_lift,              BOOL,    true,                         0, 0,          NONE,     EFFECT,    "interpolants-lift",              nullptr, "lift bit-level interpolant as much as possible to the theory level (if disabled, generate interpolant as 1:1 correspondence from bit-level AIG interpolant)") \
  X(INTERPOLANTS_SUBST,             40, interpolants_subst,             BOOL,    false,                        0, 0,          NONE,     EFFECT,    "interpolants-subst",             nullptr, "compute interpolant by substitution, if possible") \
  X(INTERPOLANTS_SIMP,              41, interpolants_simp,              BOOL,    false,                        0, 0,          NONE,     EFFECT,    "interpolants-simp",              nullptr, "simplify bit-level interpolant (post-processing)") \
  X(INTERPOLANTS_STATS,             42, interpolants_stats,             BOOL,    false,                        0, 0,          NONE,     EFFECT,    "interpolants-stats",             nullptr, "compute interpolant statistics") \
  X(INTERPOLANTS_PRINT_STATS,       43, interpolants_print_stats,       BOOL,    false,                        0, 0,          NONE,     EFFECT,    "interpolants-print-stats",       nullptr, "print interpolant statistics to stdout") \
  X(PREPROCESS,                     44, preprocess,                     BOOL,    true,                         0, 0,          NONE,     EFFECT,    "preprocess",                     nullptr, "enable preprocessing") \
  X(PP_CONTR_ANDS,                  45, pp_contr_ands,                  BOOL,    false,                        0, 0,          NONE,     EFFECT,    "pp-contr-ands",                  nullptr, "enable contradicting ands preprocessing pass") \
  X(PP_ELIM_EXTRACTS,               46, pp_elim_extracts,               BOOL,    false,                        0, 0,          NONE,     EFFECT,    "pp-elim-extracts",               nullptr, "eliminate extract on BV constants") \
  X(PP_ELIM_BVUDIV,                 47, pp_elim_bvudiv,                 BOOL,    false,                        0, 0,          NONE,     EFFECT,    "pp-elim-bvudiv",                 nullptr, "eliminate bvudiv and bvurem") \
  X(PP_EMBEDDED,                    48, pp_embedded,                    BOOL,    true,                         0, 0,          NONE,     EFFECT,    "pp-embedded",                    nullptr, "enable embedded constraint preprocessing pass") \
  X(PP_FLATTEN_AND,                 49, pp_flatten_and,                 BOOL,    true,                         0, 0,          NONE,     EFFECT,    "pp-flatten-and",                 nullptr, "enable AND flattening preprocessing pass") \
  X(PP_NORMALIZE,                   50, pp_normalize,                   BOOL,    true,                         0, 0,          NONE,     EFFECT,    "pp-normalize",                   nullptr, "enable normalization pass") \
  X(PP_SKELETON_PREPROC,            51, pp_skeleton_preproc,            BOOL,    true,                         0, 0,          NONE,     EFFECT,    "pp-skeleton-preproc",            nullptr, "enable skeleton preprocessing pass") \
  X(PP_VARIABLE_SUBST,              52, pp_variable_subst,              BOOL,    true,                         0, 0,          NONE,     EFFECT,    "pp-variable-subst",              nullptr, "enable variable substitution preprocessing pass") \
  X(PP_VARIABLE_SUBST_NORM_EQ,      55, pp_variable_subst_norm_eq,      BOOL,    true,                         0, 0,          NONE,     EFFECT,    "pp-variable-subst-norm-eq",      nullptr, "enable equality normalization via Gaussian elimination if variable substitution preprocessing pass is enabled") \
  X(PP_VARIABLE_SUBST_NORM_DISEQ,   56, pp_variable_subst_norm_diseq,   BOOL,    false,                        0, 0,          NONE,     EFFECT,    "pp-variable-subst-norm-diseq",   nullptr, "enable disequality normalization if variable substitution preprocessing pass is enabled") \
  X(PP_VARIABLE_SUBST_NORM_BV_INEQ, 54, pp_variable_subst_norm_bv_ineq, BOOL,    false,                        0, 0,          NONE,     EFFECT,    "pp-variable-subst-norm-bv-ineq", nullptr, "enable bit-vector unsigned inequality normalization if variable substitution preprocessing pass is enabled") \
  X(DBG_RW_NODE_THRESH,             57, dbg_rw_node_thresh,             NUMERIC, 0,                            0, UINT64_MAX, EXPERT,   NO_EFFECT, "dbg-rw-node-thresh",             nullptr, "warn threshold [#] for new nodes created through rewriting steps") \
  X(DBG_PP_NODE_THRESH,             58, dbg_pp_node_thresh,             NUMERIC, 0,                            0, 100,        EXPERT,   NO_EFFECT, "dbg-pp-node-thresh",             nullptr, "warn threshold [%] for new nodes created through preprocessing in total") \
  X(CHECK_INTERPOLANT,              61, check_interpolant,              BOOL,    false,                        0, 0,          NONE,     EFFECT,    "check-interpolant",              nullptr, "check interpolant for each get-interpolant query") \
  X(CHECK_MODEL,                    59, check_model,                    BOOL,    false,                        0, 0,          NONE,     EFFECT,    "check-model",                    nullptr, "check model for each satisfiable query") \
  X(CHECK_UNSAT_CORE,               60, check_unsat_core,               BOOL,    false,                        0, 0,          NONE,     EFFECT,    "check-unsat-core",               nullptr, "check unsat core for each unsatisfiable query")
// clang-format on

#endif
