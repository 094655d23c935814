/* Solves the small bit-vector problem of bv_model.cpp through the C
 * interface and prints a model. */
#include <orvane/c/orvane.h>

#include <stdio.h>

int main(void) {
  OrvaneTermManager *tm = orvane_term_manager_new();
  OrvaneOptions *options = orvane_options_new();
  orvane_set_option(options, ORVANE_OPT_PRODUCE_MODELS, 1);
  Orvane *solver = orvane_new(tm, options);

  OrvaneSort bv8 = orvane_mk_bv_sort(tm, 8);
  OrvaneTerm x = orvane_mk_const(tm, bv8, "x");
  OrvaneTerm y = orvane_mk_const(tm, bv8, "y");
  OrvaneTerm hundred = orvane_mk_bv_value_uint64(tm, bv8, 100);
  OrvaneTerm five = orvane_mk_bv_value_uint64(tm, bv8, 5);
  OrvaneTerm low_nibble = orvane_mk_bv_value_uint64(tm, bv8, 0x0f);
  OrvaneTerm thirty_two = orvane_mk_bv_value_uint64(tm, bv8, 32);

  /* x + y = 100, x <u y, the low four bits of x are 5, and
   * 32 <=u x * y <u 100; sums and products wrap around modulo 256. Only
   * x = 117, y = 239 solves it. */
  OrvaneTerm sum = orvane_mk_term2(tm, ORVANE_KIND_BV_ADD, x, y);
  orvane_assert(solver, orvane_mk_term2(tm, ORVANE_KIND_EQUAL, sum, hundred));
  orvane_assert(solver, orvane_mk_term2(tm, ORVANE_KIND_BV_ULT, x, y));
  orvane_assert(solver, orvane_mk_term2(tm, ORVANE_KIND_EQUAL,
                                        orvane_mk_term2(tm, ORVANE_KIND_BV_AND,
                                                        x, low_nibble),
                                        five));
  OrvaneTerm product = orvane_mk_term2(tm, ORVANE_KIND_BV_MUL, x, y);
  orvane_assert(solver,
                orvane_mk_term2(tm, ORVANE_KIND_BV_ULT, product, hundred));
  orvane_assert(solver,
                orvane_mk_term2(tm, ORVANE_KIND_BV_UGE, product, thirty_two));

  printf("assertions:\n");
  orvane_print_formula(solver, "smt2", stdout, 2);

  OrvaneResult result = orvane_check_sat(solver);
  printf("result: %s\n", orvane_result_to_string(result));
  if (result != ORVANE_RESULT_SAT) {
    return 1;
  }

  OrvaneTerm consts[] = {x, y};
  for (int i = 0; i < 2; ++i) {
    OrvaneTerm value = orvane_get_value(solver, consts[i]);
    /* Each call reuses its function's text buffer: one text per printf. */
    printf("%s", orvane_term_to_string(consts[i]));
    printf(" = %s", orvane_term_to_string(value));
    printf(" = %s (decimal)", orvane_term_value_get_str_fmt(value, 10));
    printf(" = %s (hexadecimal)\n", orvane_term_to_string_fmt(value, 16));
  }
  printf("%s = %s\n", orvane_term_to_string(sum),
         orvane_term_value_get_str_fmt(orvane_get_value(solver, sum), 10));

  printf("(model\n");
  for (int i = 0; i < 2; ++i) {
    printf("  (define-fun %s () %s ", orvane_term_to_string(consts[i]),
           orvane_sort_to_string(orvane_term_get_sort(consts[i])));
    printf("%s)\n", orvane_term_to_string(orvane_get_value(solver, consts[i])));
  }
  printf(")\n");

  /* The solver before its options and its term manager, which frees every
   * handle still held. */
  orvane_delete(solver);
  orvane_options_delete(options);
  orvane_term_manager_delete(tm);
  return 0;
}
