/* Queries of terms and sorts, and the values of value terms. */
#include "c_test.h"

/* Reads the operands and indices of terms, including terms that have none, and checks which calls
   leave a returned array intact. */
static void test_children_and_indices(void) {
  OrvaneTermManager *tm = orvane_term_manager_new();
  OrvaneSort bv8 = orvane_mk_bv_sort(tm, 8);
  OrvaneTerm x = orvane_mk_const(tm, bv8, "x");
  /* Using x for both operands makes the children array hold the same handle twice, with a
     reference for each entry. */
  OrvaneTerm sum = orvane_mk_term2(tm, ORVANE_KIND_BV_ADD, x, x);
  size_t size = 99;
  orvane_term_t **children = orvane_term_get_children(sum, &size);
  CHECK(size == 2 && children[0] == x && children[1] == x);
  /* x now has three references: two releases leave it usable. */
  orvane_term_release(x);
  orvane_term_release(x);
  CHECK_STR(orvane_term_to_string(x), "x");
  /* A term without operands gives null, and the size is set to 0, not left at the 2 from before. */
  CHECK(orvane_term_get_children(x, &size) == NULL && size == 0);

  /* Extracts bits 5 down to 2 of x. The two numbers are indices, not operands, so the term has one
     child, and the indices come back in the order given: upper, then lower. */
  OrvaneTerm ext =
      orvane_mk_term1_indexed2(tm, ORVANE_KIND_BV_EXTRACT, x, 5, 2);
  CHECK(orvane_term_get_kind(ext) == ORVANE_KIND_BV_EXTRACT);
  CHECK(orvane_term_is_indexed(ext));
  CHECK(!orvane_term_is_indexed(x));
  uint64_t *idx = orvane_term_get_indices(ext, &size);
  CHECK(size == 2 && idx[0] == 5 && idx[1] == 2);
  /* Another function's call leaves the children array alone. */
  children = orvane_term_get_children(ext, &size);
  CHECK(size == 1);
  CHECK(orvane_term_get_indices(x, &size) == NULL && size == 0);
  /* The array is read after an index query on another term, which is what shows that the two
     functions do not share their result storage. */
  CHECK(children[0] == x);

  const char *sig =
      "orvane_term_t** orvane_term_get_children(OrvaneTerm, size_t*)";
  size = 7;
  CHECK_ERROR(CHECK(orvane_term_get_children(sum, NULL) == NULL), sig,
              "expected non-null object");
  /* Both arguments are null here and the term is the one reported, so it is checked before the
     size pointer. */
  CHECK_ERROR(orvane_term_get_children(NULL, NULL), sig, "invalid term");
  CHECK(size == 7);
  orvane_term_manager_delete(tm);
}

/* Builds bit-vector, floating-point, array and function sorts and reads their parts back, from the
   sort itself and from a term of that sort. Parts are compared as handles, so a query must return
   the very sort that was passed in. */
static void test_sorts(void) {
  OrvaneTermManager *tm = orvane_term_manager_new();
  OrvaneSort bv8 = orvane_mk_bv_sort(tm, 8);
  OrvaneSort bv16 = orvane_mk_bv_sort(tm, 16);
  /* 8 exponent bits and 24 significand bits; the latter include the hidden bit, so the format is
     32 bits wide. */
  OrvaneSort f32 = orvane_mk_fp_sort(tm, 8, 24);
  OrvaneSort arr = orvane_mk_array_sort(tm, bv8, bv16);
  orvane_sort_t *dom[2] = {bv8, f32};
  OrvaneSort fun = orvane_mk_fun_sort(tm, 2, dom, bv16);
  /* A constant of the function sort, so that the queries on terms can be held against the same
     answers as those on sorts. */
  OrvaneTerm f = orvane_mk_const(tm, fun, "f");

  CHECK(orvane_sort_bv_get_size(bv16) == 16);
  CHECK(orvane_sort_fp_get_exp_size(f32) == 8);
  CHECK(orvane_sort_fp_get_sig_size(f32) == 24);
  CHECK(orvane_sort_array_get_index(arr) == bv8);
  CHECK(orvane_sort_array_get_element(arr) == bv16);
  CHECK(orvane_sort_fun_get_arity(fun) == 2);
  CHECK(orvane_sort_fun_get_codomain(fun) == bv16);
  size_t size = 0;
  orvane_sort_t **d = orvane_sort_fun_get_domain_sorts(fun, &size);
  CHECK(size == 2 && d[0] == bv8 && d[1] == f32);
  /* The pointer and size are reused: the results of the sort query are no longer needed once
     checked. */
  d = orvane_term_fun_get_domain_sorts(f, &size);
  CHECK(size == 2 && d[0] == bv8 && d[1] == f32);
  CHECK(orvane_term_fun_get_arity(f) == 2);
  CHECK(orvane_term_fun_get_codomain_sort(f) == bv16);
  CHECK(orvane_term_is_fun(f) && !orvane_term_is_array(f));
  CHECK(orvane_sort_is_fun(fun) && orvane_sort_is_array(arr) &&
        orvane_sort_is_fp(f32) && orvane_sort_is_bv(bv8) &&
        !orvane_sort_is_bool(bv8) && orvane_sort_is_rm(orvane_mk_rm_sort(tm)) &&
        orvane_sort_is_uninterpreted(orvane_mk_uninterpreted_sort(tm, NULL)));
  /* Making the 8-bit sort a second time must give the same hash, as a hash table keyed by sorts
     requires. */
  CHECK(orvane_sort_hash(bv8) == orvane_sort_hash(orvane_mk_bv_sort(tm, 8)));

  CHECK_ERROR(CHECK(orvane_sort_bv_get_size(NULL) == 0),
              "uint64_t orvane_sort_bv_get_size(OrvaneSort)", "invalid sort");
  /* The message of the C++ check names the C++ signature. */
  c_test_error[0] = '\0';
  /* Unlike the null sort above, this one is valid but of the wrong kind. The error text was
     cleared first so that the message found next cannot be left over from an earlier failure; the
     result is again 0. */
  CHECK(orvane_sort_bv_get_size(f32) == 0);
  CHECK(strstr(c_test_error, "expected bit-vector sort") != NULL);
  OrvaneTerm t = orvane_mk_true(tm);
  CHECK_ERROR_CONTAINS(CHECK(orvane_term_bv_get_size(t) == 0),
                       "expected bit-vector sort");

  OrvaneTerm x8 = orvane_mk_const(tm, bv8, "x");
  /* A value, where x8 is a constant: equality of sorts looks at the sort alone and not at the kind
     of term. */
  OrvaneTerm y8 = orvane_mk_bv_one(tm, bv8);
  OrvaneTerm z16 = orvane_mk_const(tm, bv16, "z");
  CHECK(orvane_term_is_equal_sort(x8, y8));
  CHECK(!orvane_term_is_equal_sort(x8, z16));
  CHECK(orvane_term_get_sort(x8) == bv8);
  CHECK(orvane_term_array_get_index_sort(orvane_mk_const(tm, arr, "a")) == bv8);
  orvane_term_manager_delete(tm);
}

/* Checks the predicates that tell constants, variables and values apart, then reads values out as
   text, and finally checks what a refused read returns or leaves untouched. */
static void test_predicates_and_values(void) {
  OrvaneTermManager *tm = orvane_term_manager_new();
  OrvaneSort bv4 = orvane_mk_bv_sort(tm, 4);
  OrvaneTerm x = orvane_mk_const(tm, bv4, "x");
  /* 11 is 1011 in binary and just fits in 4 bits. It reads back as 11 in base 10 and as b in base
     16. */
  OrvaneTerm v = orvane_mk_bv_value_uint64(tm, bv4, 11);
  CHECK(!orvane_term_is_bv_value(x) && orvane_term_is_bv(x));
  CHECK(orvane_term_is_bv_value(v) && orvane_term_is_value(v));
  CHECK(orvane_term_is_const(x) && !orvane_term_is_var(x));
  CHECK(orvane_term_is_var(orvane_mk_var(tm, bv4, "q")));
  CHECK(orvane_term_is_bv_value_ones(orvane_mk_bv_ones(tm, bv4)));
  CHECK(orvane_term_is_true(orvane_mk_true(tm)));
  CHECK(!orvane_term_is_false(orvane_mk_true(tm)));

  CHECK_STR(orvane_term_value_get_str(orvane_mk_true(tm)), "true");
  CHECK(orvane_term_value_get_bool(orvane_mk_false(tm)) == false);
  CHECK_STR(orvane_term_value_get_str_fmt(v, 10), "11");
  CHECK_STR(orvane_term_value_get_str_fmt(v, 16), "b");
  /* A bad base: the previous text of this function comes back. */
  CHECK_ERROR_CONTAINS(CHECK_STR(orvane_term_value_get_str_fmt(v, 3), "b"),
                       "invalid base");
  OrvaneTerm rtz = orvane_mk_rm_value(tm, ORVANE_RM_RTZ);
  CHECK(orvane_term_value_get_rm(rtz) == ORVANE_RM_RTZ);
  CHECK(orvane_term_is_rm_value_rtz(rtz) && orvane_term_is_rm_value(rtz));
  CHECK_STR(orvane_term_value_get_str(rtz), "RTZ");
  /* The error result is itself a rounding mode, so the returned value alone does not reveal the
     failure; a caller has to look at the error report. */
  CHECK_ERROR_CONTAINS(CHECK(orvane_term_value_get_rm(v) == ORVANE_RM_RNA),
                       "expected rounding-mode value");
  /* For a null term the kind returned is the end marker of the enumeration, which no real term
     has. */
  CHECK_ERROR(CHECK(orvane_term_get_kind(NULL) == ORVANE_KIND_NUM_KINDS),
              "OrvaneKind orvane_term_get_kind(OrvaneTerm)", "invalid term");

  /* 5 exponent and 11 significand bits make 16 bits. The value -0.5 is -1.0 times 2^-1: sign 1,
     exponent 15 - 1 = 14 or 01110, and ten zero fraction bits. The full text and the three
     separate parts below all follow from this. */
  OrvaneSort f16 = orvane_mk_fp_sort(tm, 5, 11);
  OrvaneTerm half = orvane_mk_fp_from_real(
      tm, f16, orvane_mk_rm_value(tm, ORVANE_RM_RNE), "-0.5");
  /* Floating-point values are binary whatever the base. */
  CHECK_STR(orvane_term_value_get_str_fmt(half, 16), "1011100000000000");
  /* The exact value comes back as a reduced fraction, not in the decimal form it was made from. */
  CHECK_STR(orvane_term_fp_value_to_real_string(half), "-1/2");
  const char *s = "s", *e = "e", *m = "m";
  orvane_term_value_get_fp_ieee(half, &s, &e, &m, 2);
  CHECK_STR(s, "1");
  CHECK_STR(e, "01110");
  CHECK_STR(m, "0000000000");
  /* Recognisable placeholders: if a failing call wrote to its out-parameters, the comparisons
     below would notice. */
  const char *s2 = "s", *e2 = "e", *m2 = "m";
  CHECK_ERROR_CONTAINS(orvane_term_value_get_fp_ieee(
                           orvane_mk_const(tm, f16, NULL), &s2, &e2, &m2, 2),
                       "expected value term");
  /* This term is a value, so it passes the check that refused the constant above and reaches the
     one for its sort. */
  CHECK_ERROR_CONTAINS(orvane_term_value_get_fp_ieee(v, &s2, &e2, &m2, 2),
                       "expected floating-point term");
  CHECK_STR(s2, "s");
  CHECK_STR(e2, "e");
  CHECK_STR(m2, "m");
  /* Null out-pointers are refused, not written through. */
  CHECK_ERROR(orvane_term_value_get_fp_ieee(half, &s2, NULL, &m2, 2),
              "void orvane_term_value_get_fp_ieee(OrvaneTerm, const char**, "
              "const char**, const char**, uint8_t)",
              "expected non-null object");
  /* The first pointer was valid, yet its target is unchanged: the pointers are checked before
     anything is written, so a refused call leaves no partial result. */
  CHECK_STR(s2, "s");
  orvane_term_manager_delete(tm);
}

int main(void) {
  c_test_start();
  test_children_and_indices();
  test_sorts();
  test_predicates_and_values();
  return c_test_finish("queries_test");
}
