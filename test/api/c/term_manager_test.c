/* Constructors of sorts, values and terms, and substitution: the C checks
 * in their order, and what the C++ interface refuses passing through. */
#include "c_test.h"

/* Joined with the neighbouring string literals to form the signature text that the expected
   messages quote. */
#define MGR "OrvaneTermManager*"

static void test_constructor_checks(void) {
  OrvaneTermManager *tm = orvane_term_manager_new();
  OrvaneSort bv8 = orvane_mk_bv_sort(tm, 8);
  OrvaneTerm x = orvane_mk_const(tm, bv8, "x");

  /* CHECK_ERROR compares the message, and the CHECK inside it adds that the refused call returns
     null. */
  CHECK_ERROR(CHECK(orvane_mk_bool_sort(NULL) == NULL),
              "orvane_sort_t* orvane_mk_bool_sort(" MGR ")",
              "expected non-null object");
  CHECK_ERROR(CHECK(orvane_mk_bv_value(tm, bv8, NULL, 2) == NULL),
              "orvane_term_t* orvane_mk_bv_value(" MGR
              ", OrvaneSort, const char*, uint8_t)",
              "expected non-null object");
  /* An empty string gets a different message from a null one: it names the parameter instead of
     asking for a non-null object. */
  CHECK_ERROR_CONTAINS(orvane_mk_bv_value(tm, bv8, "", 2), "'value'");
  CHECK_ERROR_CONTAINS(orvane_mk_bv_sort(tm, 0), "'size' must be > 0");
  /* ORVANE_KIND_NUM_KINDS is the count of kinds, so it is the first number past the last valid
     one. */
  CHECK_ERROR(orvane_mk_term1(tm, ORVANE_KIND_NUM_KINDS, x),
              "orvane_term_t* orvane_mk_term1(" MGR ", OrvaneKind, OrvaneTerm)",
              "invalid term kind");
  /* Constructors that take terms as separate parameters report no position; the array form further
     down adds the index. */
  CHECK_ERROR(orvane_mk_term2(tm, ORVANE_KIND_BV_ADD, x, NULL),
              "orvane_term_t* orvane_mk_term2(" MGR
              ", OrvaneKind, OrvaneTerm, OrvaneTerm)",
              "invalid term");
  /* The step of 6 visits just -1 and 5, one value on either side of the valid rounding modes. */
  for (int rm = -1; rm <= 5; rm += 6) {
    CHECK_ERROR(CHECK(orvane_mk_rm_value(tm, (OrvaneRoundingMode)rm) == NULL),
                "orvane_term_t* orvane_mk_rm_value(" MGR
                ", OrvaneRoundingMode)",
                "invalid rounding mode");
  }

  /* The count passed is 2, so the null at index 1 is the fault to report and the third element
     lies outside the call. */
  orvane_term_t *args[3] = {x, NULL, x};
  CHECK_ERROR(CHECK(orvane_mk_term(tm, ORVANE_KIND_BV_ADD, 2, args) == NULL),
              "orvane_term_t* orvane_mk_term(" MGR
              ", OrvaneKind, uint32_t, orvane_term_t**)",
              "invalid term at index 1");
  /* A null argument or index array with a non-zero count. */
  CHECK_ERROR(orvane_mk_term(tm, ORVANE_KIND_BV_ADD, 2, NULL),
              "orvane_term_t* orvane_mk_term(" MGR
              ", OrvaneKind, uint32_t, orvane_term_t**)",
              "expected non-null object");
  orvane_term_t *one[1] = {x};
  /* The argument array is good, so the error can only come from the missing index array with its
     count of 2. */
  CHECK_ERROR(
      orvane_mk_term_indexed(tm, ORVANE_KIND_BV_EXTRACT, 1, one, 2, NULL),
      "orvane_term_t* orvane_mk_term_indexed(" MGR
      ", OrvaneKind, uint32_t, orvane_term_t**, uint32_t, const uint64_t*)",
      "expected non-null object");
  /* Upper bit 3 and lower bit 0 select the low four bits of x. */
  uint64_t idxs[2] = {3, 0};
  OrvaneTerm ext =
      orvane_mk_term_indexed(tm, ORVANE_KIND_BV_EXTRACT, 1, one, 2, idxs);
  /* Equal terms share one handle, so the array form and the fixed form must return the same
     pointer. */
  CHECK(ext == orvane_mk_term1_indexed2(tm, ORVANE_KIND_BV_EXTRACT, x, 3, 0));
  CHECK_STR(orvane_term_to_string(ext), "((_ extract 3 0) x)");

  /* Domain elements before the codomain. */
  orvane_sort_t *dom[2] = {bv8, NULL};
  /* Two faults at once: the second domain sort and the codomain are both null. The message names
     index 1, which proves the order of the checks. */
  CHECK_ERROR(orvane_mk_fun_sort(tm, 2, dom, NULL),
              "orvane_sort_t* orvane_mk_fun_sort(" MGR
              ", uint64_t, orvane_sort_t**, OrvaneSort)",
              "invalid sort at index 1");
  /* With a count of zero the null in dom is not reached, and the arity is what gets refused. */
  CHECK_ERROR_CONTAINS(orvane_mk_fun_sort(tm, 0, dom, bv8),
                       "function arity must be > 0");

  /* No symbol: distinct terms, no symbol text. */
  OrvaneTerm a = orvane_mk_const(tm, bv8, NULL);
  OrvaneTerm b = orvane_mk_const(tm, bv8, NULL);
  CHECK(a != b);
  CHECK(orvane_term_get_symbol(a) == NULL);
  /* A missing symbol reads back as null, not as an empty string, for sorts as for constants. */
  CHECK(orvane_sort_get_uninterpreted_symbol(
            orvane_mk_uninterpreted_sort(tm, NULL)) == NULL);
  CHECK_STR(orvane_sort_get_uninterpreted_symbol(
                orvane_mk_uninterpreted_sort(tm, "U")),
            "U");
  orvane_term_manager_delete(tm);
}

static void test_values(void) {
  OrvaneTermManager *tm = orvane_term_manager_new();
  OrvaneSort bv4 = orvane_mk_bv_sort(tm, 4);
  /* Each constructor is paired with the binary text of its value, leading zeros included. Negative
     inputs wrap to four bits: -3 becomes 16 - 3 = 13, or 1101, and -1 becomes 1111. Hexadecimal c
     is 12, or 1100, and the signed minimum is -8, or 1000. */
  struct {
    OrvaneTerm term;
    const char *bits;
  } cases[] = {
      {orvane_mk_bv_zero(tm, bv4), "0000"},
      {orvane_mk_bv_one(tm, bv4), "0001"},
      {orvane_mk_bv_ones(tm, bv4), "1111"},
      {orvane_mk_bv_min_signed(tm, bv4), "1000"},
      {orvane_mk_bv_max_signed(tm, bv4), "0111"},
      {orvane_mk_bv_value(tm, bv4, "-3", 10), "1101"},
      {orvane_mk_bv_value(tm, bv4, "c", 16), "1100"},
      {orvane_mk_bv_value_uint64(tm, bv4, 9), "1001"},
      {orvane_mk_bv_value_int64(tm, bv4, -1), "1111"},
  };
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    CHECK_STR(orvane_term_value_get_str(cases[i].term), cases[i].bits);
  }
  /* The significand size 11 counts the hidden bit, so 10 bits are stored and the whole value takes
     1 + 5 + 10 = 16 bits. */
  OrvaneSort f16 = orvane_mk_fp_sort(tm, 5, 11);
  OrvaneTerm rne = orvane_mk_rm_value(tm, ORVANE_RM_RNE);
  /* 0.5 is exact in this format, so the rounding mode has no influence on the comparisons that
     follow. */
  OrvaneTerm half = orvane_mk_fp_from_real(tm, f16, rne, "0.5");
  CHECK(half == orvane_mk_fp_from_rational(tm, f16, rne, "1", "2"));
  /* 0.5 is 1.0 times 2 to the power -1. With an exponent bias of 15 the stored exponent is 14, or
     01110, while sign and fraction are zero. Built from its parts, the value must be the same
     handle as the one converted from text. */
  OrvaneTerm parts = orvane_mk_fp_value(
      tm, orvane_mk_bv_zero(tm, orvane_mk_bv_sort(tm, 1)),
      orvane_mk_bv_value(tm, orvane_mk_bv_sort(tm, 5), "01110", 2),
      orvane_mk_bv_zero(tm, orvane_mk_bv_sort(tm, 10)));
  CHECK(parts == half);
  CHECK(orvane_term_is_fp_value_nan(orvane_mk_fp_nan(tm, f16)));
  CHECK(orvane_term_is_fp_value_neg_zero(orvane_mk_fp_neg_zero(tm, f16)));
  CHECK(orvane_term_is_fp_value_pos_inf(orvane_mk_fp_pos_inf(tm, f16)));
  CHECK_ERROR(orvane_mk_fp_from_real(tm, f16, rne, NULL),
              "orvane_term_t* orvane_mk_fp_from_real(" MGR
              ", OrvaneSort, OrvaneTerm, const char*)",
              "expected non-null object");
  orvane_term_manager_delete(tm);
}

static void test_substitution(void) {
  OrvaneTermManager *tm = orvane_term_manager_new();
  OrvaneSort bv8 = orvane_mk_bv_sort(tm, 8);
  OrvaneTerm x = orvane_mk_const(tm, bv8, "x");
  OrvaneTerm y = orvane_mk_const(tm, bv8, "y");
  OrvaneTerm a = orvane_mk_const(tm, bv8, "a");
  OrvaneTerm b = orvane_mk_const(tm, bv8, "b");
  OrvaneTerm sum = orvane_mk_term2(tm, ORVANE_KIND_BV_ADD, x, y);

  /* The first pair of a repeated key counts. */
  orvane_term_t *keys[2] = {x, x};
  orvane_term_t *values[2] = {a, b};
  /* x is a key twice, with a and then b as its value. y is not a key and stays as it is. */
  OrvaneTerm res = orvane_substitute_term(sum, 2, keys, values);
  CHECK_STR(orvane_term_to_string(res), "(bvadd a y)");

  const char *sig1 =
      "orvane_term_t* orvane_substitute_term(OrvaneTerm, size_t, "
      "orvane_term_t**, orvane_term_t**)";
  /* An empty map is an error, not a substitution that changes nothing, even though both arrays are
     valid. */
  CHECK_ERROR(orvane_substitute_term(sum, 0, keys, values), sig1,
              "argument 'map_size' must be > 0");
  /* The null belongs to the second pair, which the repeated key x would make irrelevant. It is
     refused all the same, so the whole map is checked before use. */
  orvane_term_t *null_value[2] = {x, NULL};
  CHECK_ERROR(CHECK(orvane_substitute_term(sum, 2, keys, null_value) == NULL),
              sig1, "invalid term at index 1");

  const char *sig2 =
      "void orvane_substitute_terms(size_t, orvane_term_t**, size_t, "
      "orvane_term_t**, orvane_term_t**)";
  /* Both the count and the array are wrong here; the null array is the one reported. */
  CHECK_ERROR(orvane_substitute_terms(0, NULL, 1, keys, values), sig2,
              "expected non-null object");
  /* Null elements of any of the three arrays are refused, and the array
   * stays as it was. */
  orvane_term_t *terms[2] = {sum, NULL};
  CHECK_ERROR(orvane_substitute_terms(2, terms, 1, keys, values), sig2,
              "invalid term at index 1");
  CHECK(terms[0] == sum && terms[1] == NULL);
  orvane_term_t *null_key[1] = {NULL};
  /* Fills the gap in terms so that the null key is the only fault left for the next call. */
  terms[1] = x;
  CHECK_ERROR(orvane_substitute_terms(2, terms, 1, null_key, values), sig2,
              "invalid term at index 0");
  CHECK(terms[0] == sum && terms[1] == x);

  orvane_term_t *keys_y[1] = {y};
  orvane_term_t *values_b[1] = {b};
  /* Works in place: the sum contains y and is replaced by a new term, while x does not contain it. */
  orvane_substitute_terms(2, terms, 1, keys_y, values_b);
  CHECK_STR(orvane_term_to_string(terms[0]), "(bvadd x b)");
  /* Unchanged terms come back as the same handle, with one more reference:
   * two releases keep it alive, as the caller held two. */
  CHECK(terms[1] == x);
  orvane_term_release(x);
  CHECK_STR(orvane_term_to_string(x), "x");
  orvane_term_manager_delete(tm);
}

int main(void) {
  c_test_start();
  test_constructor_checks();
  test_values();
  test_substitution();
  return c_test_finish("term_manager_test");
}
