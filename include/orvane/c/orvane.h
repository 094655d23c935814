#ifndef ORVANE_C_ORVANE_H_INCLUDED
#define ORVANE_C_ORVANE_H_INCLUDED

/*
 * The C interface of the solver library.
 *
 * Terms and sorts are reference-counted handles of one term manager: every
 * handle a function returns, alone or in an array, carries one reference
 * for the caller, given back with orvane_term_release/orvane_sort_release
 * or all at once with orvane_term_manager_release. Handles passed as
 * arguments are only borrowed.
 *
 * Text and arrays that a function returns live in a buffer of that
 * function, one per thread, until the function is called again in the same
 * thread.
 *
 * Errors never return as codes: they call this thread's abort callback
 * (orvane_set_abort_callback) with the message, after which the function
 * returns its error value; without a callback the message goes to standard
 * error and the process exits with status 1.
 */

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "orvane/option_table.h"

#ifdef __cplusplus
extern "C" {
#endif

/* --- Opaque types -------------------------------------------------------- */

typedef struct orvane_term_t orvane_term_t;
typedef struct orvane_sort_t orvane_sort_t;
typedef orvane_term_t *OrvaneTerm;
typedef orvane_sort_t *OrvaneSort;
typedef struct OrvaneTermManager OrvaneTermManager;
/** A solver. */
typedef struct Orvane Orvane;
typedef struct OrvaneOptions OrvaneOptions;
typedef struct OrvaneParser OrvaneParser;

/* --- Enumerations (the values of the C++ interface) ---------------------- */

typedef enum OrvaneKind {
  ORVANE_KIND_CONSTANT = 0,
  ORVANE_KIND_CONST_ARRAY,
  ORVANE_KIND_VALUE,
  ORVANE_KIND_VARIABLE,
  ORVANE_KIND_AND,
  ORVANE_KIND_DISTINCT,
  ORVANE_KIND_EQUAL,
  ORVANE_KIND_IFF,
  ORVANE_KIND_IMPLIES,
  ORVANE_KIND_NOT,
  ORVANE_KIND_OR,
  ORVANE_KIND_XOR,
  ORVANE_KIND_ITE,
  ORVANE_KIND_EXISTS,
  ORVANE_KIND_FORALL,
  ORVANE_KIND_APPLY,
  ORVANE_KIND_LAMBDA,
  ORVANE_KIND_SELECT,
  ORVANE_KIND_STORE,
  ORVANE_KIND_BV_ADD,
  ORVANE_KIND_BV_AND,
  ORVANE_KIND_BV_ASHR,
  ORVANE_KIND_BV_COMP,
  ORVANE_KIND_BV_CONCAT,
  ORVANE_KIND_BV_DEC,
  ORVANE_KIND_BV_INC,
  ORVANE_KIND_BV_MUL,
  ORVANE_KIND_BV_NAND,
  ORVANE_KIND_BV_NEG,
  ORVANE_KIND_BV_NEGO,
  ORVANE_KIND_BV_NOR,
  ORVANE_KIND_BV_NOT,
  ORVANE_KIND_BV_OR,
  ORVANE_KIND_BV_REDAND,
  ORVANE_KIND_BV_REDOR,
  ORVANE_KIND_BV_REDXOR,
  ORVANE_KIND_BV_ROL,
  ORVANE_KIND_BV_ROR,
  ORVANE_KIND_BV_SADDO,
  ORVANE_KIND_BV_SDIVO,
  ORVANE_KIND_BV_SDIV,
  ORVANE_KIND_BV_SGE,
  ORVANE_KIND_BV_SGT,
  ORVANE_KIND_BV_SHL,
  ORVANE_KIND_BV_SHR,
  ORVANE_KIND_BV_SLE,
  ORVANE_KIND_BV_SLT,
  ORVANE_KIND_BV_SMOD,
  ORVANE_KIND_BV_SMULO,
  ORVANE_KIND_BV_SREM,
  ORVANE_KIND_BV_SSUBO,
  ORVANE_KIND_BV_SUB,
  ORVANE_KIND_BV_UADDO,
  ORVANE_KIND_BV_UDIV,
  ORVANE_KIND_BV_UGE,
  ORVANE_KIND_BV_UGT,
  ORVANE_KIND_BV_ULE,
  ORVANE_KIND_BV_ULT,
  ORVANE_KIND_BV_UMULO,
  ORVANE_KIND_BV_UREM,
  ORVANE_KIND_BV_USUBO,
  ORVANE_KIND_BV_XNOR,
  ORVANE_KIND_BV_XOR,
  ORVANE_KIND_BV_EXTRACT,
  ORVANE_KIND_BV_REPEAT,
  ORVANE_KIND_BV_ROLI,
  ORVANE_KIND_BV_RORI,
  ORVANE_KIND_BV_SIGN_EXTEND,
  ORVANE_KIND_BV_ZERO_EXTEND,
  ORVANE_KIND_FP_ABS,
  ORVANE_KIND_FP_ADD,
  ORVANE_KIND_FP_DIV,
  ORVANE_KIND_FP_EQUAL,
  ORVANE_KIND_FP_FMA,
  ORVANE_KIND_FP_FP,
  ORVANE_KIND_FP_GEQ,
  ORVANE_KIND_FP_GT,
  ORVANE_KIND_FP_IS_INF,
  ORVANE_KIND_FP_IS_NAN,
  ORVANE_KIND_FP_IS_NEG,
  ORVANE_KIND_FP_IS_NORMAL,
  ORVANE_KIND_FP_IS_POS,
  ORVANE_KIND_FP_IS_SUBNORMAL,
  ORVANE_KIND_FP_IS_ZERO,
  ORVANE_KIND_FP_LEQ,
  ORVANE_KIND_FP_LT,
  ORVANE_KIND_FP_MAX,
  ORVANE_KIND_FP_MIN,
  ORVANE_KIND_FP_MUL,
  ORVANE_KIND_FP_NEG,
  ORVANE_KIND_FP_REM,
  ORVANE_KIND_FP_RTI,
  ORVANE_KIND_FP_SQRT,
  ORVANE_KIND_FP_SUB,
  ORVANE_KIND_FP_TO_FP_FROM_BV,
  ORVANE_KIND_FP_TO_FP_FROM_FP,
  ORVANE_KIND_FP_TO_FP_FROM_SBV,
  ORVANE_KIND_FP_TO_FP_FROM_UBV,
  ORVANE_KIND_FP_TO_SBV,
  ORVANE_KIND_FP_TO_UBV,
  /** The number of kinds; no kind. */
  ORVANE_KIND_NUM_KINDS,
} OrvaneKind;

typedef enum OrvaneRoundingMode {
  ORVANE_RM_RNE = 0,
  ORVANE_RM_RNA = 1,
  ORVANE_RM_RTN = 2,
  ORVANE_RM_RTP = 3,
  ORVANE_RM_RTZ = 4,
  ORVANE_RM_NUM_RMS = 5,
} OrvaneRoundingMode;

typedef enum OrvaneResult {
  ORVANE_RESULT_SAT = 10,
  ORVANE_RESULT_UNSAT = 20,
  ORVANE_RESULT_UNKNOWN = 0,
} OrvaneResult;

/** ORVANE_OPT_ and the option's long name in upper case, hyphens as
 * underscores ("produce-models" is ORVANE_OPT_PRODUCE_MODELS). */
typedef enum OrvaneOption {
#define ORVANE_C_OPTION_ENUMERATOR(enumerator, ...) ORVANE_OPT_##enumerator,
  ORVANE_OPTION_TABLE(ORVANE_C_OPTION_ENUMERATOR)
#undef ORVANE_C_OPTION_ENUMERATOR
  /** The number of options; no option. */
  ORVANE_OPT_NUM_OPTS,
} OrvaneOption;

/** The description of one option, filled by orvane_get_option_info. Only
 * the group of the option's kind is filled; the others are zero. Boolean
 * options are numeric ones between 0 and 1. */
typedef struct OrvaneOptionInfo {
  OrvaneOption option;
  /** Null when the option has none. */
  const char *short_name;
  const char *long_name;
  const char *description;
  bool is_numeric;
  bool is_mode;
  bool is_string;
  struct {
    uint64_t current;
    uint64_t default_value;
    uint64_t minimum;
    uint64_t maximum;
  } numeric;
  struct {
    const char *current;
    const char *default_value;
    size_t mode_count;
    const char **modes;
  } mode;
  struct {
    const char *current;
    const char *default_value;
  } string;
} OrvaneOptionInfo;

/* --- Frame: abort path, term managers, handles, texts -------------------- */

/** This thread's abort callback; null restores the default (print to
 * standard error and exit with status 1). */
void orvane_set_abort_callback(void (*fun)(const char *msg));

OrvaneTermManager *orvane_term_manager_new(void);
/** Frees the manager and every handle of it; delete its solvers and
 * parsers first. */
void orvane_term_manager_delete(OrvaneTermManager *tm);
/** Ends every handle of the manager; the manager stays usable. */
void orvane_term_manager_release(OrvaneTermManager *tm);

orvane_term_t *orvane_term_copy(OrvaneTerm term);
void orvane_term_release(OrvaneTerm term);
orvane_sort_t *orvane_sort_copy(OrvaneSort sort);
void orvane_sort_release(OrvaneSort sort);

OrvaneTermManager *orvane_get_term_mgr(Orvane *orvane);

/** "ORVANE_KIND_" and the kind's name. */
const char *orvane_kind_to_string(OrvaneKind kind);
/** "ORVANE_RM_" and the mode's name. */
const char *orvane_rm_to_string(OrvaneRoundingMode rm);
/** "sat", "unsat" or "unknown". */
const char *orvane_result_to_string(OrvaneResult result);
/** SMT-LIB v2 text, bit-vector values in binary. */
const char *orvane_term_to_string(OrvaneTerm term);
/** SMT-LIB v2 text, bit-vector values in base 2, 10 or 16. */
const char *orvane_term_to_string_fmt(OrvaneTerm term, uint8_t base);
const char *orvane_term_fp_value_to_real_string(OrvaneTerm term);
const char *orvane_sort_to_string(OrvaneSort sort);

/** Static texts, valid for the life of the process. */
const char *orvane_copyright(void);
const char *orvane_version(void);
const char *orvane_git_id(void);

/* --- Options ------------------------------------------------------------- */

OrvaneOptions *orvane_options_new(void);
void orvane_options_delete(OrvaneOptions *options);
/** "<stdout>", "<stderr>" or a file, created or emptied; the record must
 * outlive the solvers made from it. */
void orvane_options_set_diagnostic_output_stream(OrvaneOptions *options,
                                                 const char *name);
bool orvane_option_is_valid(OrvaneOptions *options, const char *name);
bool orvane_option_is_numeric(OrvaneOptions *options, OrvaneOption option);
bool orvane_option_is_mode(OrvaneOptions *options, OrvaneOption option);
bool orvane_option_is_string(OrvaneOptions *options, OrvaneOption option);
void orvane_set_option(OrvaneOptions *options,
                       OrvaneOption option,
                       uint64_t value);
void orvane_set_option_mode(OrvaneOptions *options,
                            OrvaneOption option,
                            const char *value);
void orvane_set_option_string(OrvaneOptions *options,
                              OrvaneOption option,
                              const char *value);
uint64_t orvane_get_option(OrvaneOptions *options, OrvaneOption option);
/** Valid until the option is set again or the record is deleted. */
const char *orvane_get_option_mode(OrvaneOptions *options, OrvaneOption option);
const char *orvane_get_option_string(OrvaneOptions *options,
                                     OrvaneOption option);
void orvane_get_option_info(OrvaneOptions *options,
                            OrvaneOption option,
                            OrvaneOptionInfo *info);

/* --- Solver -------------------------------------------------------------- */

/** Null options give the defaults. */
Orvane *orvane_new(OrvaneTermManager *tm, const OrvaneOptions *options);
void orvane_delete(Orvane *orvane);
/** Polled during checks; non-zero stops the check, which answers unknown. */
void orvane_set_termination_callback(Orvane *orvane,
                                     int32_t (*fun)(void *),
                                     void *state);
void *orvane_get_termination_callback_state(Orvane *orvane);
void orvane_push(Orvane *orvane, uint64_t nlevels);
void orvane_pop(Orvane *orvane, uint64_t nlevels);
void orvane_assert(Orvane *orvane, OrvaneTerm term);
OrvaneResult orvane_check_sat(Orvane *orvane);
OrvaneResult orvane_check_sat_assuming(Orvane *orvane,
                                       uint32_t argc,
                                       orvane_term_t *args[]);
bool orvane_is_unsat_assumption(Orvane *orvane, OrvaneTerm term);
orvane_term_t *const *orvane_get_unsat_assumptions(Orvane *orvane,
                                                   size_t *size);
orvane_term_t *const *orvane_get_unsat_core(Orvane *orvane, size_t *size);
orvane_term_t *const *orvane_get_assertions(Orvane *orvane, size_t *size);
void orvane_simplify(Orvane *orvane);
orvane_term_t *orvane_simplify_term(Orvane *orvane, OrvaneTerm term);
orvane_term_t *orvane_get_value(Orvane *orvane, OrvaneTerm term);
void orvane_get_statistics(Orvane *orvane,
                           const char ***keys,
                           const char ***values,
                           size_t *size);
orvane_term_t *orvane_get_interpolant(Orvane *orvane,
                                      uint32_t size,
                                      orvane_term_t *A[]);
orvane_term_t **orvane_get_interpolants(Orvane *orvane,
                                        uint32_t size,
                                        uint32_t *psizes,
                                        orvane_term_t **partitions[],
                                        size_t *res_size);
/** Format "smt2" or "btor2"; base 2, 10 or 16. */
void orvane_print_formula(Orvane *orvane,
                          const char *format,
                          FILE *file,
                          uint8_t base);
void orvane_print_unsat_core(Orvane *orvane,
                             const char *format,
                             FILE *file,
                             uint8_t base);
void orvane_sort_print(OrvaneSort sort, FILE *file);
void orvane_term_print(OrvaneTerm term, FILE *file);
void orvane_term_print_fmt(OrvaneTerm term, FILE *file, uint8_t base);

/* --- Term manager: sorts, values, terms, substitution -------------------- */

orvane_sort_t *orvane_mk_array_sort(OrvaneTermManager *tm,
                                    OrvaneSort index,
                                    OrvaneSort element);
orvane_sort_t *orvane_mk_bool_sort(OrvaneTermManager *tm);
orvane_sort_t *orvane_mk_bv_sort(OrvaneTermManager *tm, uint64_t size);
orvane_sort_t *orvane_mk_fp_sort(OrvaneTermManager *tm,
                                 uint64_t exp_size,
                                 uint64_t sig_size);
orvane_sort_t *orvane_mk_rm_sort(OrvaneTermManager *tm);
/** A null symbol gives a sort without symbol. */
orvane_sort_t *orvane_mk_uninterpreted_sort(OrvaneTermManager *tm,
                                            const char *symbol);
orvane_sort_t *orvane_mk_fun_sort(OrvaneTermManager *tm,
                                  uint64_t arity,
                                  orvane_sort_t *domain[],
                                  OrvaneSort codomain);

orvane_term_t *orvane_mk_true(OrvaneTermManager *tm);
orvane_term_t *orvane_mk_false(OrvaneTermManager *tm);
orvane_term_t *orvane_mk_bv_zero(OrvaneTermManager *tm, OrvaneSort sort);
orvane_term_t *orvane_mk_bv_one(OrvaneTermManager *tm, OrvaneSort sort);
orvane_term_t *orvane_mk_bv_ones(OrvaneTermManager *tm, OrvaneSort sort);
orvane_term_t *orvane_mk_bv_min_signed(OrvaneTermManager *tm, OrvaneSort sort);
orvane_term_t *orvane_mk_bv_max_signed(OrvaneTermManager *tm, OrvaneSort sort);
orvane_term_t *orvane_mk_fp_pos_zero(OrvaneTermManager *tm, OrvaneSort sort);
orvane_term_t *orvane_mk_fp_neg_zero(OrvaneTermManager *tm, OrvaneSort sort);
orvane_term_t *orvane_mk_fp_pos_inf(OrvaneTermManager *tm, OrvaneSort sort);
orvane_term_t *orvane_mk_fp_neg_inf(OrvaneTermManager *tm, OrvaneSort sort);
orvane_term_t *orvane_mk_fp_nan(OrvaneTermManager *tm, OrvaneSort sort);
orvane_term_t *orvane_mk_bv_value(OrvaneTermManager *tm,
                                  OrvaneSort sort,
                                  const char *value,
                                  uint8_t base);
orvane_term_t *orvane_mk_bv_value_uint64(OrvaneTermManager *tm,
                                         OrvaneSort sort,
                                         uint64_t value);
orvane_term_t *orvane_mk_bv_value_int64(OrvaneTermManager *tm,
                                        OrvaneSort sort,
                                        int64_t value);
orvane_term_t *orvane_mk_fp_value(OrvaneTermManager *tm,
                                  OrvaneTerm bv_sign,
                                  OrvaneTerm bv_exponent,
                                  OrvaneTerm bv_significand);
orvane_term_t *orvane_mk_fp_from_real(OrvaneTermManager *tm,
                                      OrvaneSort sort,
                                      OrvaneTerm rm,
                                      const char *real);
orvane_term_t *orvane_mk_fp_from_rational(OrvaneTermManager *tm,
                                          OrvaneSort sort,
                                          OrvaneTerm rm,
                                          const char *num,
                                          const char *den);
orvane_term_t *orvane_mk_rm_value(OrvaneTermManager *tm, OrvaneRoundingMode rm);
/** A null symbol gives a term without symbol. */
orvane_term_t *orvane_mk_const(OrvaneTermManager *tm,
                               OrvaneSort sort,
                               const char *symbol);
orvane_term_t *orvane_mk_const_array(OrvaneTermManager *tm,
                                     OrvaneSort sort,
                                     OrvaneTerm value);
orvane_term_t *orvane_mk_var(OrvaneTermManager *tm,
                             OrvaneSort sort,
                             const char *symbol);
orvane_term_t *orvane_mk_term1(OrvaneTermManager *tm,
                               OrvaneKind kind,
                               OrvaneTerm arg);
orvane_term_t *orvane_mk_term2(OrvaneTermManager *tm,
                               OrvaneKind kind,
                               OrvaneTerm arg0,
                               OrvaneTerm arg1);
orvane_term_t *orvane_mk_term3(OrvaneTermManager *tm,
                               OrvaneKind kind,
                               OrvaneTerm arg0,
                               OrvaneTerm arg1,
                               OrvaneTerm arg2);
orvane_term_t *orvane_mk_term1_indexed1(OrvaneTermManager *tm,
                                        OrvaneKind kind,
                                        OrvaneTerm arg,
                                        uint64_t idx);
orvane_term_t *orvane_mk_term1_indexed2(OrvaneTermManager *tm,
                                        OrvaneKind kind,
                                        OrvaneTerm arg,
                                        uint64_t idx0,
                                        uint64_t idx1);
orvane_term_t *orvane_mk_term2_indexed1(OrvaneTermManager *tm,
                                        OrvaneKind kind,
                                        OrvaneTerm arg0,
                                        OrvaneTerm arg1,
                                        uint64_t idx);
orvane_term_t *orvane_mk_term2_indexed2(OrvaneTermManager *tm,
                                        OrvaneKind kind,
                                        OrvaneTerm arg0,
                                        OrvaneTerm arg1,
                                        uint64_t idx0,
                                        uint64_t idx1);
orvane_term_t *orvane_mk_term(OrvaneTermManager *tm,
                              OrvaneKind kind,
                              uint32_t argc,
                              orvane_term_t *args[]);
orvane_term_t *orvane_mk_term_indexed(OrvaneTermManager *tm,
                                      OrvaneKind kind,
                                      uint32_t argc,
                                      orvane_term_t *args[],
                                      uint32_t idxc,
                                      const uint64_t idxs[]);
/** `term` with each key replaced by its value; the first of repeated keys
 * counts. */
orvane_term_t *orvane_substitute_term(OrvaneTerm term,
                                      size_t map_size,
                                      orvane_term_t *map_keys[],
                                      orvane_term_t *map_values[]);
/** As orvane_substitute_term for each element of `terms`, in place; the
 * caller owns one more reference to each handle written. */
void orvane_substitute_terms(size_t terms_size,
                             orvane_term_t *terms[],
                             size_t map_size,
                             orvane_term_t *map_keys[],
                             orvane_term_t *map_values[]);

/* --- Sort queries -------------------------------------------------------- */

size_t orvane_sort_hash(OrvaneSort sort);
uint64_t orvane_sort_bv_get_size(OrvaneSort sort);
uint64_t orvane_sort_fp_get_exp_size(OrvaneSort sort);
uint64_t orvane_sort_fp_get_sig_size(OrvaneSort sort);
orvane_sort_t *orvane_sort_array_get_index(OrvaneSort sort);
orvane_sort_t *orvane_sort_array_get_element(OrvaneSort sort);
orvane_sort_t *orvane_sort_fun_get_codomain(OrvaneSort sort);
uint64_t orvane_sort_fun_get_arity(OrvaneSort sort);
orvane_sort_t **orvane_sort_fun_get_domain_sorts(OrvaneSort sort, size_t *size);
/** Null when the sort has no symbol. */
const char *orvane_sort_get_uninterpreted_symbol(OrvaneSort sort);
bool orvane_sort_is_array(OrvaneSort sort);
bool orvane_sort_is_bool(OrvaneSort sort);
bool orvane_sort_is_bv(OrvaneSort sort);
bool orvane_sort_is_fp(OrvaneSort sort);
bool orvane_sort_is_fun(OrvaneSort sort);
bool orvane_sort_is_rm(OrvaneSort sort);
bool orvane_sort_is_uninterpreted(OrvaneSort sort);

/* --- Term queries -------------------------------------------------------- */

size_t orvane_term_hash(OrvaneTerm term);
OrvaneKind orvane_term_get_kind(OrvaneTerm term);
uint64_t *orvane_term_get_indices(OrvaneTerm term, size_t *size);
bool orvane_term_is_indexed(OrvaneTerm term);
orvane_sort_t *orvane_term_get_sort(OrvaneTerm term);
orvane_sort_t *orvane_term_array_get_index_sort(OrvaneTerm term);
orvane_sort_t *orvane_term_array_get_element_sort(OrvaneTerm term);
orvane_sort_t *orvane_term_fun_get_codomain_sort(OrvaneTerm term);
orvane_sort_t **orvane_term_fun_get_domain_sorts(OrvaneTerm term, size_t *size);
uint64_t orvane_term_bv_get_size(OrvaneTerm term);
uint64_t orvane_term_fp_get_exp_size(OrvaneTerm term);
uint64_t orvane_term_fp_get_sig_size(OrvaneTerm term);
uint64_t orvane_term_fun_get_arity(OrvaneTerm term);
/** Null when the term has no symbol. */
const char *orvane_term_get_symbol(OrvaneTerm term);
orvane_term_t **orvane_term_get_children(OrvaneTerm term, size_t *size);
bool orvane_term_is_equal_sort(OrvaneTerm term0, OrvaneTerm term1);

bool orvane_term_is_array(OrvaneTerm term);
bool orvane_term_is_fun(OrvaneTerm term);
bool orvane_term_is_bool(OrvaneTerm term);
bool orvane_term_is_bv(OrvaneTerm term);
bool orvane_term_is_fp(OrvaneTerm term);
bool orvane_term_is_rm(OrvaneTerm term);
bool orvane_term_is_uninterpreted(OrvaneTerm term);
bool orvane_term_is_bv_value(OrvaneTerm term);
bool orvane_term_is_fp_value(OrvaneTerm term);
bool orvane_term_is_rm_value(OrvaneTerm term);
bool orvane_term_is_const(OrvaneTerm term);
bool orvane_term_is_var(OrvaneTerm term);
bool orvane_term_is_value(OrvaneTerm term);
bool orvane_term_is_true(OrvaneTerm term);
bool orvane_term_is_false(OrvaneTerm term);
bool orvane_term_is_bv_value_zero(OrvaneTerm term);
bool orvane_term_is_bv_value_one(OrvaneTerm term);
bool orvane_term_is_bv_value_ones(OrvaneTerm term);
bool orvane_term_is_bv_value_min_signed(OrvaneTerm term);
bool orvane_term_is_bv_value_max_signed(OrvaneTerm term);
bool orvane_term_is_fp_value_pos_zero(OrvaneTerm term);
bool orvane_term_is_fp_value_neg_zero(OrvaneTerm term);
bool orvane_term_is_fp_value_pos_inf(OrvaneTerm term);
bool orvane_term_is_fp_value_neg_inf(OrvaneTerm term);
bool orvane_term_is_fp_value_nan(OrvaneTerm term);
bool orvane_term_is_rm_value_rna(OrvaneTerm term);
bool orvane_term_is_rm_value_rne(OrvaneTerm term);
bool orvane_term_is_rm_value_rtn(OrvaneTerm term);
bool orvane_term_is_rm_value_rtp(OrvaneTerm term);
bool orvane_term_is_rm_value_rtz(OrvaneTerm term);

bool orvane_term_value_get_bool(OrvaneTerm term);
/** "true"/"false", bit-vector digits in binary, the IEEE bit string of a
 * floating-point value, or a rounding mode's name. */
const char *orvane_term_value_get_str(OrvaneTerm term);
const char *orvane_term_value_get_str_fmt(OrvaneTerm term, uint8_t base);
/** Sign, exponent and significand of a floating-point value in `base`. */
void orvane_term_value_get_fp_ieee(OrvaneTerm term,
                                   const char **sign,
                                   const char **exponent,
                                   const char **significand,
                                   uint8_t base);
OrvaneRoundingMode orvane_term_value_get_rm(OrvaneTerm term);

/* --- Parser -------------------------------------------------------------- */

/** Language "smt2" or "btor2"; answers go to "<stdout>" or to the named
 * file, bit-vector values in `base`. */
OrvaneParser *orvane_parser_new(OrvaneTermManager *tm,
                                OrvaneOptions *options,
                                const char *language,
                                uint8_t base,
                                const char *outfile_name);
void orvane_parser_delete(OrvaneParser *parser);
void orvane_parser_configure_auto_print_model(OrvaneParser *parser, bool value);
void orvane_parser_set_termination_callback(OrvaneParser *parser,
                                            int32_t (*fun)(void *),
                                            void *state);
void *orvane_parser_get_termination_callback_state(OrvaneParser *parser);
/**
 * Parses the file named `input` (or with `parse_file` false the text
 * `input`); `*error_msg` becomes null on success and the error text on
 * failure, which ends the abort path no more than a return code.
 */
void orvane_parser_parse(OrvaneParser *parser,
                         const char *input,
                         bool parse_only,
                         bool parse_file,
                         const char **error_msg);
orvane_term_t *orvane_parser_parse_term(OrvaneParser *parser,
                                        const char *input,
                                        const char **error_msg);
orvane_sort_t *orvane_parser_parse_sort(OrvaneParser *parser,
                                        const char *input,
                                        const char **error_msg);
const char *orvane_parser_get_error_msg(OrvaneParser *parser);
/** The parser's solver; owned by the parser, never passed to
 * orvane_delete. */
Orvane *orvane_parser_get_orvane(OrvaneParser *parser);
orvane_sort_t **orvane_parser_get_declared_sorts(OrvaneParser *parser,
                                                 size_t *size);
orvane_term_t **orvane_parser_get_declared_funs(OrvaneParser *parser,
                                                size_t *size);
void orvane_parser_get_statistics(OrvaneParser *parser,
                                  const char ***keys,
                                  const char ***values,
                                  size_t *size);

#ifdef __cplusplus
}
#endif

#endif
