#ifndef VEXA_OPTION_OPTION_H_INCLUDED
#define VEXA_OPTION_OPTION_H_INCLUDED

#include <cstdint>
#include <ostream>
#include <string>

namespace vexa::option {

/**
 * Option ids. The values are fixed: the public option layer maps its own
 * enumeration onto them one to one. Id 53 is unused and has no option.
 */
enum class Option : uint32_t {
  LOG_LEVEL = 0,
  PRODUCE_MODELS = 1,
  PRODUCE_UNSAT_ASSUMPTIONS = 2,
  PRODUCE_UNSAT_CORES = 3,
  PRODUCE_INTERPOLANTS = 4,
  SEED = 5,
  VERBOSITY = 6,
  TIME_LIMIT_PER = 7,
  MEMORY_LIMIT = 8,
  NTHREADS = 9,
  BV_SOLVER = 10,
  REWRITE_LEVEL = 11,
  SAT_SOLVER = 12,
  WRITE_AIGER = 13,
  WRITE_CNF = 14,
  PROP_NPROPS = 15,
  PROP_NUPDATES = 16,
  PROP_PATH_SEL = 17,
  PROP_PROB_PICK_INV_VALUE = 18,
  PROP_PROB_PICK_RAND_INPUT = 19,
  PROP_CONST_BITS = 20,
  PROP_INEQ_BOUNDS = 21,
  PROP_OPT_LT_CONCAT_SEXT = 22,
  PROP_SEXT = 23,
  ABSTRACTION = 24,
  ABSTRACTION_BV_SIZE = 25,
  ABSTRACTION_EAGER_REFINE = 26,
  ABSTRACTION_VALUE_LIMIT = 27,
  ABSTRACTION_VALUE_ONLY = 28,
  ABSTRACTION_ASSERT = 29,
  ABSTRACTION_ASSERT_REFS = 30,
  ABSTRACTION_INITIAL_LEMMAS = 31,
  ABSTRACTION_INC_BITBLAST = 32,
  ABSTRACTION_BVADD = 33,
  ABSTRACTION_BVMUL = 34,
  ABSTRACTION_BVUDIV = 35,
  ABSTRACTION_BVUREM = 36,
  ABSTRACTION_ITE = 37,
  INTERPOLANTS_ALGO = 38,
  INTERPOLANTS_LIFT = 39,
  INTERPOLANTS_SUBST = 40,
  INTERPOLANTS_SIMP = 41,
  INTERPOLANTS_STATS = 42,
  INTERPOLANTS_PRINT_STATS = 43,
  PREPROCESS = 44,
  PP_CONTR_ANDS = 45,
  PP_ELIM_EXTRACTS = 46,
  PP_ELIM_BVUDIV = 47,
  PP_EMBEDDED = 48,
  PP_FLATTEN_AND = 49,
  PP_NORMALIZE = 50,
  PP_SKELETON_PREPROC = 51,
  PP_VARIABLE_SUBST = 52,
  // 53 is unused.
  PP_VARIABLE_SUBST_NORM_BV_INEQ = 54,
  PP_VARIABLE_SUBST_NORM_EQ = 55,
  PP_VARIABLE_SUBST_NORM_DISEQ = 56,
  DBG_RW_NODE_THRESH = 57,
  DBG_PP_NODE_THRESH = 58,
  CHECK_MODEL = 59,
  CHECK_UNSAT_CORE = 60,
  CHECK_INTERPOLANT = 61,
  NUM_OPTIONS = 62,
};

/** Advances an id by one in place, for walking a range of ids. */
Option &operator++(Option &opt);

/** Bit-vector engines (option "bv-solver"). */
enum class BvSolver : uint32_t {
  BITBLAST,
  PROP,
  PREPROP,
};

/** SAT back ends (option "sat-solver"); only CADICAL is compiled in. */
enum class SatSolver : uint32_t {
  CADICAL,
  CRYPTOMINISAT,
  GIMSATUL,
  KISSAT,
};

/** Path selection of the local-search engine (option "prop-path-sel"). */
enum class PropPathSelection : uint32_t {
  ESSENTIAL,
  RANDOM,
};

/** Interpolation algorithms (option "interpolants-algo"). */
enum class InterpolantsAlgo : uint32_t {
  MCMILLAN,
  PUDLAK,
};

/** Number bases for printing bit-vector values; no option uses it. */
enum class BvNumberFormat : uint32_t {
  BIN,
  DEC,
  HEX,
};

/** These write the enumerator name; a value outside the enumeration writes
 * nothing. */
std::ostream &operator<<(std::ostream &out, BvNumberFormat fmt);
std::ostream &operator<<(std::ostream &out, BvSolver solver);
std::ostream &operator<<(std::ostream &out, SatSolver solver);
std::ostream &operator<<(std::ostream &out, PropPathSelection mode);

}  // namespace vexa::option

namespace std {

/** "cadical", "cryptominisat" or "kissat"; "none" for any other value. */
std::string to_string(vexa::option::SatSolver solver);

}  // namespace std

#endif
