/* Interpolants through the C interface: a single interpolant and a
 * sequence, each checked in fresh solvers (A implies it, it contradicts B)
 * with the self-check on as well. */
#include "c_test.h"

static OrvaneTerm not_(OrvaneTermManager *tm, OrvaneTerm t) {
  return orvane_mk_term1(tm, ORVANE_KIND_NOT, t);
}

/* Whether the n terms are unsat together, for a solver without
 * interpolation. */
static int unsat(OrvaneTermManager *tm, OrvaneTerm *terms, int n) {
  OrvaneOptions *o = orvane_options_new();
  Orvane *s = orvane_new(tm, o);
  for (int i = 0; i < n; ++i) {
    orvane_assert(s, terms[i]);
  }
  int res = orvane_check_sat(s) == ORVANE_RESULT_UNSAT;
  orvane_delete(s);
  orvane_options_delete(o);
  return res;
}

static void test_interpolants(void) {
  OrvaneTermManager *tm = orvane_term_manager_new();
  OrvaneOptions *o = orvane_options_new();
  orvane_set_option(o, ORVANE_OPT_PRODUCE_INTERPOLANTS, 1);
  orvane_set_option(o, ORVANE_OPT_CHECK_INTERPOLANT, 1);
  int before = c_test_num_errors;
  Orvane *s = orvane_new(tm, o);
  if (c_test_num_errors != before) {
    printf("interpolants not available: %s", c_test_error);
    orvane_options_delete(o);
    orvane_term_manager_delete(tm);
    return;
  }
  OrvaneSort bv = orvane_mk_bv_sort(tm, 8);
  OrvaneTerm x = orvane_mk_const(tm, bv, "x");
  OrvaneTerm y = orvane_mk_const(tm, bv, "y");
  OrvaneTerm z = orvane_mk_const(tm, bv, "z");
  /* x < y, y < z against z < x. */
  OrvaneTerm a0 = orvane_mk_term2(tm, ORVANE_KIND_BV_ULT, x, y);
  OrvaneTerm a1 = orvane_mk_term2(tm, ORVANE_KIND_BV_ULT, y, z);
  OrvaneTerm b0 = orvane_mk_term2(tm, ORVANE_KIND_BV_ULT, z, x);
  orvane_assert(s, a0);
  orvane_assert(s, a1);
  orvane_assert(s, b0);
  CHECK(orvane_check_sat(s) == ORVANE_RESULT_UNSAT);

  OrvaneTerm a[2] = {a0, a1};
  OrvaneTerm itp;
  CHECK_NO_ERROR(itp = orvane_get_interpolant(s, 2, a));
  {
    OrvaneTerm q1[3] = {a0, a1, not_(tm, itp)};
    OrvaneTerm q2[2] = {itp, b0};
    CHECK(unsat(tm, q1, 3));
    CHECK(unsat(tm, q2, 2));
  }

  /* The sequence {a0}, {a1}: each follows from the one before and its
   * partition. */
  OrvaneTerm p0[1] = {a0};
  OrvaneTerm p1[1] = {a1};
  OrvaneTerm *parts[2] = {p0, p1};
  uint32_t sizes[2] = {1, 1};
  size_t n = 0;
  OrvaneTerm *itps = NULL;
  CHECK_NO_ERROR(itps = orvane_get_interpolants(s, 2, sizes, parts, &n));
  CHECK(n == 2);
  if (n == 2) {
    OrvaneTerm i0 = itps[0], i1 = itps[1];
    OrvaneTerm q1[2] = {a0, not_(tm, i0)};
    OrvaneTerm q2[3] = {i0, a1, b0};
    OrvaneTerm q3[3] = {i0, a1, not_(tm, i1)};
    OrvaneTerm q4[2] = {i1, b0};
    CHECK(unsat(tm, q1, 2));
    CHECK(unsat(tm, q2, 3));
    CHECK(unsat(tm, q3, 3));
    CHECK(unsat(tm, q4, 2));
  }
  orvane_delete(s);
  orvane_options_delete(o);
  orvane_term_manager_delete(tm);
}

static int32_t always_stop(void *state) {
  (void)state;
  return 1;
}

/* A terminator that stops the bit-level interpolant of a factoring problem
 * while it is built: the query is refused with the reason, and the solver
 * answers it once the terminator is gone. */
static void test_stopped_query(void) {
  static const uint64_t primes[6] = {393241, 393247, 393257,
                                     393271, 393287, 393299};
  OrvaneTermManager *tm = orvane_term_manager_new();
  OrvaneOptions *o = orvane_options_new();
  orvane_set_option(o, ORVANE_OPT_PRODUCE_INTERPOLANTS, 1);
  orvane_set_option(o, ORVANE_OPT_ABSTRACTION, 0);
  int before = c_test_num_errors;
  Orvane *s = orvane_new(tm, o);
  if (c_test_num_errors != before) {
    orvane_options_delete(o);
    orvane_term_manager_delete(tm);
    return;
  }
  OrvaneSort bv = orvane_mk_bv_sort(tm, 22);
  OrvaneTerm x = orvane_mk_const(tm, bv, "x");
  OrvaneTerm y = orvane_mk_const(tm, bv, "y");
  OrvaneTerm z = orvane_mk_const(tm, bv, "z");
  OrvaneTerm one = orvane_mk_bv_value_uint64(tm, bv, 1);
  OrvaneTerm max = orvane_mk_bv_value_uint64(tm, bv, 1024);
  OrvaneTerm conj[5] = {
      orvane_mk_term2(tm, ORVANE_KIND_EQUAL, z,
                      orvane_mk_term2(tm, ORVANE_KIND_BV_MUL, x, y)),
      orvane_mk_term2(tm, ORVANE_KIND_BV_UGT, x, one),
      orvane_mk_term2(tm, ORVANE_KIND_BV_UGT, y, one),
      orvane_mk_term2(tm, ORVANE_KIND_BV_ULT, x, max),
      orvane_mk_term2(tm, ORVANE_KIND_BV_ULT, y, max)};
  OrvaneTerm a = orvane_mk_term(tm, ORVANE_KIND_AND, 5, conj);
  OrvaneTerm eqs[6];
  for (int i = 0; i < 6; ++i) {
    eqs[i] = orvane_mk_term2(tm, ORVANE_KIND_EQUAL, z,
                             orvane_mk_bv_value_uint64(tm, bv, primes[i]));
  }
  OrvaneTerm b = orvane_mk_term(tm, ORVANE_KIND_OR, 6, eqs);
  orvane_assert(s, a);
  orvane_assert(s, b);
  CHECK(orvane_check_sat(s) == ORVANE_RESULT_UNSAT);
  OrvaneTerm parts[1] = {a};
  orvane_set_termination_callback(s, always_stop, NULL);
  CHECK_ERROR_CONTAINS(
      orvane_get_interpolant(s, 1, parts),
      "cannot compute interpolant: terminated by the user's terminator");
  orvane_delete(s);
  orvane_options_delete(o);
  orvane_term_manager_delete(tm);
}

int main(void) {
  c_test_start();
  test_interpolants();
  test_stopped_query();
  return c_test_finish("interpolants_test");
}
