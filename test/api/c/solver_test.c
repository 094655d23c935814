/* Solvers through the C interface: every operator at 4 bits against C
 * integer arithmetic, models checked by substitution, assumptions, cores,
 * termination callbacks, statistics and printing. */
#include "c_test.h"

/* At four bits the exhaustive test needs only 16 x 16 = 256 checks. The width cannot be changed
   here alone: as_signed has the sign bit 0x8 and the offset 16 written out for four bits. */
#define W 4
#define MASK ((1u << W) - 1)

/* Converting a negative int to unsigned wraps, so the mask leaves its two's complement pattern: -1
   gives 15 and -8 gives 8. */
static unsigned to_signed_bits(int v) {
  return (unsigned)v & MASK;
}
/* Expects v to be at most 15. Bit 3 is the sign, so 7 stays 7, 8 becomes -8 and 15 becomes -1. */
static int as_signed(unsigned v) {
  return v & 0x8 ? (int)v - 16 : (int)v;
}

/* Reads from the current model, so the last check must have been sat with model production on.
   Predicates have Bool values, which become 0 or 1 to compare directly with the result of a C
   comparison; bit-vector values come as binary digits, hence base 2. */
static unsigned value_of(Orvane *s, OrvaneTerm t) {
  OrvaneTerm v = orvane_get_value(s, t);
  if (orvane_term_is_bool(v)) {
    return orvane_term_value_get_bool(v) ? 1 : 0;
  }
  return (unsigned)strtoul(orvane_term_value_get_str(v), NULL, 2);
}

/* Every pair of 4-bit inputs: the model value of each operator equals the
 * integer result. */
static void test_operators_exhaustive(void) {
  OrvaneTermManager *tm = orvane_term_manager_new();
  OrvaneOptions *o = orvane_options_new();
  orvane_set_option(o, ORVANE_OPT_PRODUCE_MODELS, 1);
  Orvane *s = orvane_new(tm, o);
  OrvaneSort bv = orvane_mk_bv_sort(tm, W);
  OrvaneTerm x = orvane_mk_const(tm, bv, "x");
  OrvaneTerm y = orvane_mk_const(tm, bv, "y");
  /* The order matters: entry k here is compared with entry k of expected below, so a new kind
     needs its formula at the same position there. */
  OrvaneKind kinds[] = {
      ORVANE_KIND_BV_ADD,  ORVANE_KIND_BV_SUB,  ORVANE_KIND_BV_MUL,
      ORVANE_KIND_BV_UDIV, ORVANE_KIND_BV_UREM, ORVANE_KIND_BV_AND,
      ORVANE_KIND_BV_XOR,  ORVANE_KIND_BV_SHL,  ORVANE_KIND_BV_SHR,
      ORVANE_KIND_BV_ASHR, ORVANE_KIND_BV_ULT,  ORVANE_KIND_BV_SLT,
      ORVANE_KIND_BV_SDIV, ORVANE_KIND_BV_SREM};
  /* An enum constant is a constant expression in C, which keeps ops and expected ordinary arrays.
     A variable length array could not take the initializer that expected has. */
  enum { N = sizeof(kinds) / sizeof(kinds[0]) };
  OrvaneTerm ops[N];
  /* The operator terms are built once over the free constants x and y; each round then only
     changes which values x and y are assumed to have. */
  for (int k = 0; k < N; ++k) {
    ops[k] = orvane_mk_term2(tm, kinds[k], x, y);
  }
  for (unsigned a = 0; a <= MASK; ++a) {
    for (unsigned b = 0; b <= MASK; ++b) {
      /* The inputs are assumed, not asserted, because an assumption holds for one check only.
         Asserting x = 0 and later x = 1 would leave every following check unsat. */
      orvane_term_t *assumptions[2] = {
          orvane_mk_term2(tm, ORVANE_KIND_EQUAL, x,
                          orvane_mk_bv_value_uint64(tm, bv, a)),
          orvane_mk_term2(tm, ORVANE_KIND_EQUAL, y,
                          orvane_mk_bv_value_uint64(tm, bv, b))};
      CHECK(orvane_check_sat_assuming(s, 2, assumptions) == ORVANE_RESULT_SAT);
      int sa = as_signed(a), sb = as_signed(b);
      /* Division by zero follows SMT-LIB: unsigned division gives all ones and the remainder gives
         a; signed division gives 1 for a negative dividend, otherwise all ones. Shifts by four or
         more give 0, or copies of the sign for the arithmetic one. Results wrap: 2 - 5 gives 13,
         and -8 / -1 gives 8. For a = 9, b = 1, the arithmetic shift is -7 >> 1 = -4, pattern 12,
         which relies on C shifting negative numbers arithmetically. */
      unsigned expected[N] = {
          (a + b) & MASK,
          (a - b) & MASK,
          (a * b) & MASK,
          b == 0 ? MASK : a / b,
          b == 0 ? a : a % b,
          a & b,
          a ^ b,
          b >= W ? 0 : (a << b) & MASK,
          b >= W ? 0 : a >> b,
          to_signed_bits(b >= W ? (sa < 0 ? -1 : 0) : sa >> b),
          a < b,
          sa < sb,
          b == 0 ? (sa < 0 ? 1 : MASK) : to_signed_bits(sa / sb),
          b == 0 ? a : to_signed_bits(sa % sb),
      };
      for (int k = 0; k < N; ++k) {
        unsigned got = value_of(s, ops[k]);
        /* Counted by hand instead of through CHECK so that the message can name the operator and
           both inputs; the loop goes on and shows every mismatch. */
        if (got != expected[k]) {
          fprintf(stderr, "%s %u %u: got %u, expected %u\n",
                  orvane_kind_to_string(kinds[k]), a, b, got, expected[k]);
          ++c_test_failures;
        }
      }
      /* Drops the references gained by making the two equalities, since the next pair builds its
         own. */
      orvane_term_release(assumptions[0]);
      orvane_term_release(assumptions[1]);
    }
  }
  orvane_delete(s);
  orvane_options_delete(o);
  orvane_term_manager_delete(tm);
}

/* Random conjunctions of comparisons over three 6-bit constants: every sat
 * model, substituted into the assertions, simplifies them to true. */
static void test_models_by_substitution(void) {
  /* A fixed seed gives the same 30 rounds on every run, so a failure can be repeated. */
  unsigned seed = 12345;
  OrvaneKind ops[] = {ORVANE_KIND_BV_ADD, ORVANE_KIND_BV_MUL,
                      ORVANE_KIND_BV_AND, ORVANE_KIND_BV_OR,
                      ORVANE_KIND_BV_UREM};
  OrvaneKind cmps[] = {ORVANE_KIND_EQUAL, ORVANE_KIND_BV_ULT,
                       ORVANE_KIND_BV_SLE, ORVANE_KIND_DISTINCT};
  int num_sat = 0;
  for (int round = 0; round < 30; ++round) {
    OrvaneTermManager *tm = orvane_term_manager_new();
    OrvaneOptions *o = orvane_options_new();
    orvane_set_option(o, ORVANE_OPT_PRODUCE_MODELS, 1);
    Orvane *s = orvane_new(tm, o);
    OrvaneSort bv = orvane_mk_bv_sort(tm, 6);
    orvane_term_t *vars[3] = {orvane_mk_const(tm, bv, "a"),
                              orvane_mk_const(tm, bv, "b"),
                              orvane_mk_const(tm, bv, "c")};
    orvane_term_t *asserts[4];
    for (int i = 0; i < 4; ++i) {
      /* One generator step supplies all choices for one assertion. They are taken from bit 8
         upwards because the lowest bits of such a generator repeat after very few steps; unsigned
         overflow is well defined and simply wraps. */
      seed = seed * 1103515245u + 12345u;
      OrvaneTerm lhs =
          orvane_mk_term2(tm, ops[(seed >> 8) % 5], vars[(seed >> 12) % 3],
                          vars[(seed >> 14) % 3]);
      /* Bit 16 decides between another variable and a literal. The remainder by 64 keeps the
         literal within 0 to 63, the range of six bits. */
      OrvaneTerm rhs = (seed >> 16) % 2 ? vars[(seed >> 17) % 3]
                                        : orvane_mk_bv_value_uint64(
                                              tm, bv, (seed >> 19) % 64);
      asserts[i] = orvane_mk_term2(tm, cmps[(seed >> 25) % 4], lhs, rhs);
      orvane_assert(s, asserts[i]);
    }
    if (orvane_check_sat(s) == ORVANE_RESULT_SAT) {
      ++num_sat;
      orvane_term_t *values[3];
      for (int i = 0; i < 3; ++i) {
        values[i] = orvane_get_value(s, vars[i]);
        /* Each value has to be a literal: only then does the substitution below leave no constants
           behind, so that the simplifier can decide the result. */
        CHECK(orvane_term_is_bv_value(values[i]));
      }
      /* Overwrites asserts in place, pairing vars[i] with values[i]. With a = 3 and b = 5, an
         assertion that a + b is below 9 turns into 3 + 5 < 9, which has to simplify to true. */
      orvane_substitute_terms(4, asserts, 3, vars, values);
      for (int i = 0; i < 4; ++i) {
        OrvaneTerm r = orvane_simplify_term(s, asserts[i]);
        if (!orvane_term_is_true(r)) {
          fprintf(stderr, "model violates %s\n", orvane_term_to_string(r));
          ++c_test_failures;
        }
      }
    }
    orvane_delete(s);
    orvane_options_delete(o);
    orvane_term_manager_delete(tm);
  }
  /* Unsat rounds check no model, so without at least six sat rounds the test could pass while
     having verified next to nothing. */
  CHECK(num_sat > 5);
}

static void test_assumptions_and_cores(void) {
  OrvaneTermManager *tm = orvane_term_manager_new();
  OrvaneOptions *o = orvane_options_new();
  /* The core and the failed assumptions queried below need one option each. Model production stays
     off, which the refusal near the end of this test depends on. */
  orvane_set_option(o, ORVANE_OPT_PRODUCE_UNSAT_CORES, 1);
  orvane_set_option(o, ORVANE_OPT_PRODUCE_UNSAT_ASSUMPTIONS, 1);
  Orvane *s = orvane_new(tm, o);
  OrvaneSort bv8 = orvane_mk_bv_sort(tm, 8);
  OrvaneTerm x = orvane_mk_const(tm, bv8, "x");
  OrvaneTerm p = orvane_mk_const(tm, orvane_mk_bool_sort(tm), "p");
  /* As unsigned numbers, x < 3 and x > 5 are each satisfiable but contradict each other. p is
     unrelated to both, so it must not show up among the reasons for unsat. */
  OrvaneTerm a = orvane_mk_term2(tm, ORVANE_KIND_BV_ULT, x,
                                 orvane_mk_bv_value_uint64(tm, bv8, 3));
  OrvaneTerm b = orvane_mk_term2(tm, ORVANE_KIND_BV_UGT, x,
                                 orvane_mk_bv_value_uint64(tm, bv8, 5));

  const char *sig =
      "OrvaneResult orvane_check_sat_assuming(Orvane*, uint32_t, "
      "orvane_term_t**)";
  /* A null array is refused even with a count of zero. The inner CHECK also pins what the call
     returns after reporting the error. */
  CHECK_ERROR(
      CHECK(orvane_check_sat_assuming(s, 0, NULL) == ORVANE_RESULT_UNKNOWN),
      sig, "expected non-null object");
  orvane_term_t *with_null[3] = {p, p, NULL};
  CHECK_ERROR(orvane_check_sat_assuming(s, 3, with_null), sig,
              "invalid term at index 2");
  orvane_term_t *none[1] = {NULL};
  /* With a count of zero the array itself must exist, but its null element is not looked at. */
  CHECK(orvane_check_sat_assuming(s, 0, none) == ORVANE_RESULT_SAT);

  orvane_assert(s, a);
  orvane_term_t *assumptions[2] = {p, b};
  CHECK(orvane_check_sat_assuming(s, 2, assumptions) == ORVANE_RESULT_UNSAT);
  CHECK(orvane_is_unsat_assumption(s, b));
  CHECK(!orvane_is_unsat_assumption(s, p));
  size_t size = 0;
  orvane_term_t *const *failed = orvane_get_unsat_assumptions(s, &size);
  /* Comparing pointers is enough here, as the solver hands back the same handle for the same term. */
  CHECK(size == 1 && failed[0] == b);
  orvane_term_t *const *core = orvane_get_unsat_core(s, &size);
  /* The core joins the asserted a with the failed assumption b. Their order is not promised, so
     both orders are accepted. */
  CHECK(size == 2);
  CHECK((core[0] == a && core[1] == b) || (core[0] == b && core[1] == a));
  CHECK_ERROR(orvane_get_unsat_core(s, NULL),
              "orvane_term_t* const* orvane_get_unsat_core(Orvane*, size_t*)",
              "expected non-null object");

  /* 2^32 + 1 levels are one level. */
  orvane_push(s, (1ull << 32) + 1);
  orvane_pop(s, 1);
  CHECK_ERROR_CONTAINS(orvane_pop(s, 1),
                       "number of context levels to pop (1) greater than "
                       "number of pushed context levels (0)");

  /* Only a is listed: the assumptions of the earlier checks did not become assertions. */
  orvane_term_t *const *as1 = orvane_get_assertions(s, &size);
  CHECK(size == 1 && as1[0] == a);
  CHECK(orvane_get_assertions(s, &size)[0] == a);
  /* Three references now: made, and one per call. */
  orvane_term_release(a);
  orvane_term_release(a);
  CHECK_STR(orvane_term_to_string(a), "(bvult x #b00000011)");

  CHECK_ERROR_CONTAINS(orvane_get_value(s, x), "model production not enabled");
  orvane_delete(s);
  orvane_options_delete(o);
  orvane_term_manager_delete(tm);
}

/* The two callbacks count in different ways. never writes to its global directly, while always
   counts through the state pointer, which shows that the registered pointer really reaches the
   callback. */
static int terminate_count_a = 0;
static int terminate_count_b = 0;

/* Returning 0 lets the solver carry on. */
static int32_t never(void *state) {
  (void)state;
  ++terminate_count_a;
  return 0;
}

/* A non-zero result asks the solver to stop. The state must point to an int that outlives the
   check. */
static int32_t always(void *state) {
  ++*(int *)state;
  return 1;
}

static void test_termination_callback(void) {
  OrvaneTermManager *tm = orvane_term_manager_new();
  Orvane *s = orvane_new(tm, NULL);
  CHECK(orvane_get_termination_callback_state(s) == NULL);
  /* Factoring a 64-bit product of two 32-bit primes. */
  OrvaneSort bv32 = orvane_mk_bv_sort(tm, 32);
  OrvaneSort bv64 = orvane_mk_bv_sort(tm, 64);
  OrvaneTerm p = orvane_mk_const(tm, bv32, "p");
  OrvaneTerm q = orvane_mk_const(tm, bv32, "q");
  OrvaneTerm one = orvane_mk_bv_one(tm, bv32);
  /* Both factors are widened to 64 bits before multiplying. At 32 bits the product would wrap; two
     32-bit factors cannot overflow 64 bits. */
  OrvaneTerm prod = orvane_mk_term2(
      tm, ORVANE_KIND_BV_MUL,
      orvane_mk_term1_indexed1(tm, ORVANE_KIND_BV_ZERO_EXTEND, p, 32),
      orvane_mk_term1_indexed1(tm, ORVANE_KIND_BV_ZERO_EXTEND, q, 32));
  orvane_assert(s, orvane_mk_term2(tm, ORVANE_KIND_EQUAL, prod,
                                   orvane_mk_bv_value(
                                       tm, bv64, "18446743979220271189", 10)));
  orvane_assert(s, orvane_mk_term2(tm, ORVANE_KIND_BV_UGT, p, one));
  orvane_assert(s, orvane_mk_term2(tm, ORVANE_KIND_BV_UGT, q, one));

  int state_a = 0;
  orvane_set_termination_callback(s, never, &state_a);
  CHECK(orvane_get_termination_callback_state(s) == &state_a);
  /* The second callback replaces the first. */
  orvane_set_termination_callback(s, always, &terminate_count_b);
  CHECK(orvane_get_termination_callback_state(s) == &terminate_count_b);
  /* A refused null callback must leave the earlier registration intact, which the state check
     after it confirms. */
  CHECK_ERROR(orvane_set_termination_callback(s, NULL, NULL),
              "void orvane_set_termination_callback(Orvane*, int32_t "
              "(*)(void*), void*)",
              "expected non-null object");
  CHECK(orvane_get_termination_callback_state(s) == &terminate_count_b);
  /* The problem must be hard enough for the solver to poll its callback before finding an answer;
     the first poll then ends the check as unknown. */
  CHECK(orvane_check_sat(s) == ORVANE_RESULT_UNKNOWN);
  CHECK(terminate_count_b > 0);
  CHECK(terminate_count_a == 0);
  orvane_delete(s);
  orvane_term_manager_delete(tm);
}

/* The rewind is also what C requires between writing to a stream and reading from it. At most size
   - 1 bytes are read, leaving room for the terminator, so longer text is cut. */
static void read_back(FILE *f, char *buf, size_t size) {
  rewind(f);
  size_t len = fread(buf, 1, size - 1, f);
  buf[len] = '\0';
}

static void test_statistics_and_printing(void) {
  OrvaneTermManager *tm = orvane_term_manager_new();
  Orvane *s = orvane_new(tm, NULL);
  OrvaneSort bv8 = orvane_mk_bv_sort(tm, 8);
  OrvaneTerm x = orvane_mk_const(tm, bv8, "x");
  OrvaneTerm ten = orvane_mk_bv_value_uint64(tm, bv8, 10);
  orvane_assert(s, orvane_mk_term2(tm, ORVANE_KIND_EQUAL, x, ten));

  FILE *f = tmpfile();
  char buf[4096];
  const char *sig =
      "void orvane_print_formula(Orvane*, const char*, FILE*, uint8_t)";
  CHECK_ERROR_CONTAINS(orvane_print_formula(s, "smt2", f, 8),
                       "invalid bit-vector output number format");
  /* A position of 0 shows that the arguments are checked before anything is written. */
  CHECK(ftell(f) == 0);
  CHECK_ERROR_CONTAINS(orvane_print_formula(s, "smtlib", f, 2),
                       "invalid format, expected 'smt2' or 'btor2'");
  CHECK(ftell(f) == 0);
  CHECK_ERROR(orvane_print_formula(s, "smt2", NULL, 2), sig,
              "expected non-null object");
  orvane_print_formula(s, "smt2", f, 16);
  read_back(f, buf, sizeof(buf));
  /* Searched for as a substring because the printed formula has more around it; base 16 turns ten
     into #x0a. */
  CHECK(strstr(buf, "(assert (= x #x0a))") != NULL);
  fclose(f);

  CHECK(orvane_check_sat(s) == ORVANE_RESULT_SAT);
  const char **keys = NULL, **values = NULL;
  size_t size = 0;
  orvane_get_statistics(s, &keys, &values, &size);
  CHECK(size > 0);
  /* Strictly ascending keys mean both sorted and free of duplicates. */
  for (size_t i = 1; i < size; ++i) {
    CHECK(strcmp(keys[i - 1], keys[i]) < 0);
  }
  const char **keys2 = NULL, **values2 = NULL;
  size_t size2 = 0;
  orvane_get_statistics(s, &keys2, &values2, &size2);
  /* The second call replaces the first one's texts. */
  CHECK(size2 == size && strcmp(keys2[0], "") != 0);

  f = tmpfile();
  /* Prints the same value in the requested base 16 and then in the default binary form, followed
     by its sort, with spaces to keep the three apart. */
  orvane_term_print_fmt(ten, f, 16);
  fputc(' ', f);
  orvane_term_print(ten, f);
  fputc(' ', f);
  orvane_sort_print(bv8, f);
  read_back(f, buf, sizeof(buf));
  CHECK_STR(buf, "#x0a #b00001010 (_ BitVec 8)");
  fclose(f);
  orvane_delete(s);
  orvane_term_manager_delete(tm);
}

int main(void) {
  c_test_start();
  test_operators_exhaustive();
  test_models_by_substitution();
  test_assumptions_and_cores();
  test_termination_callback();
  test_statistics_and_printing();
  return c_test_finish("solver_test");
}
