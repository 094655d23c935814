/* Handles and their reference counts, texts of enumerations, terms and
 * sorts, result buffers (also across threads) and the abort path. */
#include <pthread.h>

#include "c_test.h"

static void test_reference_counts(void) {
  OrvaneTermManager *tm = orvane_term_manager_new();
  OrvaneSort bv8 = orvane_mk_bv_sort(tm, 8);
  /* The same sort exported twice is the same handle. */
  CHECK(orvane_mk_bv_sort(tm, 8) == bv8);
  OrvaneTerm x = orvane_mk_const(tm, bv8, "x");
  OrvaneTerm sum = orvane_mk_term2(tm, ORVANE_KIND_BV_ADD, x, x);
  CHECK(orvane_term_copy(sum) == sum);
  /* Three references: made, copied, made again. */
  CHECK(orvane_mk_term2(tm, ORVANE_KIND_BV_ADD, x, x) == sum);
  orvane_term_release(sum);
  orvane_term_release(sum);
  CHECK_STR(orvane_term_to_string(sum), "(bvadd x x)");
  orvane_term_release(sum);
  /* Released to zero: the term itself lives on in the manager, and a new
   * export makes a fresh record that works. */
  OrvaneTerm again = orvane_mk_term2(tm, ORVANE_KIND_BV_ADD, x, x);
  CHECK_STR(orvane_term_to_string(again), "(bvadd x x)");
  orvane_term_release(again);

  /* Release to zero of a record whose term is held nowhere else: the erase
   * must not read the destroyed record (a fault under the sanitizers). */
  OrvaneTerm y = orvane_mk_const(tm, bv8, "y");
  OrvaneTerm prod = orvane_mk_term2(tm, ORVANE_KIND_BV_MUL, y, y);
  orvane_term_release(prod);
  orvane_term_release(y);
  OrvaneSort fresh = orvane_mk_uninterpreted_sort(tm, NULL);
  orvane_sort_release(fresh);

  /* Releasing the manager ends every handle; exporting again starts at 1. */
  orvane_term_manager_release(tm);
  OrvaneSort bv4 = orvane_mk_bv_sort(tm, 4);
  OrvaneTerm z = orvane_mk_const(tm, bv4, "z");
  orvane_term_release(z);
  orvane_sort_release(bv4);
  orvane_term_manager_delete(tm);
}

static void test_null_handles(void) {
  CHECK_ERROR(CHECK(orvane_term_copy(NULL) == NULL),
              "orvane_term_t* orvane_term_copy(OrvaneTerm)", "invalid term");
  CHECK_ERROR(orvane_term_release(NULL), "void orvane_term_release(OrvaneTerm)",
              "invalid term");
  CHECK_ERROR(CHECK(orvane_sort_copy(NULL) == NULL),
              "orvane_sort_t* orvane_sort_copy(OrvaneSort)", "invalid sort");
  CHECK_ERROR(orvane_sort_release(NULL), "void orvane_sort_release(OrvaneSort)",
              "invalid sort");
  CHECK_ERROR(CHECK(orvane_get_term_mgr(NULL) == NULL),
              "OrvaneTermManager* orvane_get_term_mgr(Orvane*)",
              "expected non-null object");
  CHECK_ERROR(orvane_term_manager_delete(NULL),
              "void orvane_term_manager_delete(OrvaneTermManager*)",
              "expected non-null object");
  CHECK_ERROR(orvane_term_manager_release(NULL),
              "void orvane_term_manager_release(OrvaneTermManager*)",
              "expected non-null object");
}

static void test_enum_texts(void) {
  CHECK_STR(orvane_kind_to_string(ORVANE_KIND_BV_ADD), "ORVANE_KIND_BV_ADD");
  CHECK_STR(orvane_kind_to_string(ORVANE_KIND_IFF), "ORVANE_KIND_IFF");
  CHECK_STR(orvane_kind_to_string(ORVANE_KIND_FP_TO_UBV),
            "ORVANE_KIND_FP_TO_UBV");
  /* On an error the buffer's previous text comes back. */
  CHECK_ERROR(CHECK_STR(orvane_kind_to_string(ORVANE_KIND_NUM_KINDS),
                        "ORVANE_KIND_FP_TO_UBV"),
              "const char* orvane_kind_to_string(OrvaneKind)",
              "invalid term kind");
  c_test_error[0] = '\0';
  orvane_kind_to_string((OrvaneKind)-1);
  CHECK_STR(c_test_error, "orvane: error:  invalid term kind\n");

  static const char *rms[] = {"ORVANE_RM_RNE", "ORVANE_RM_RNA", "ORVANE_RM_RTN",
                              "ORVANE_RM_RTP", "ORVANE_RM_RTZ"};
  for (int i = 0; i < 5; ++i) {
    CHECK_STR(orvane_rm_to_string((OrvaneRoundingMode)i), rms[i]);
  }
  CHECK_ERROR(orvane_rm_to_string(ORVANE_RM_NUM_RMS),
              "const char* orvane_rm_to_string(OrvaneRoundingMode)",
              "invalid rounding mode");

  CHECK_STR(orvane_result_to_string(ORVANE_RESULT_SAT), "sat");
  CHECK_STR(orvane_result_to_string(ORVANE_RESULT_UNSAT), "unsat");
  CHECK_STR(orvane_result_to_string(ORVANE_RESULT_UNKNOWN), "unknown");
  CHECK_ERROR(orvane_result_to_string((OrvaneResult)5),
              "const char* orvane_result_to_string(OrvaneResult)",
              "invalid result");

  CHECK(orvane_version() != NULL && orvane_version()[0] != '\0');
  CHECK(orvane_git_id() != NULL);
  CHECK(orvane_copyright() != NULL && orvane_copyright()[0] != '\0');
}

static void test_text_buffers(void) {
  OrvaneTermManager *tm = orvane_term_manager_new();
  OrvaneSort bv4 = orvane_mk_bv_sort(tm, 4);
  OrvaneTerm ten = orvane_mk_bv_value_uint64(tm, bv4, 10);
  OrvaneTerm x = orvane_mk_const(tm, bv4, "x");
  const char *bin = orvane_term_to_string(ten);
  CHECK_STR(bin, "#b1010");
  /* Each function has its own buffer. */
  CHECK_STR(orvane_term_to_string_fmt(ten, 16), "#xa");
  CHECK_STR(orvane_term_to_string_fmt(ten, 10), "(_ bv10 4)");
  CHECK_STR(orvane_sort_to_string(bv4), "(_ BitVec 4)");
  CHECK_STR(bin, "#b1010");
  /* A failed call returns the previous result of the same function. */
  CHECK_ERROR(CHECK_STR(orvane_term_to_string(NULL), "#b1010"),
              "const char* orvane_term_to_string(OrvaneTerm)", "invalid term");
  CHECK_STR(orvane_term_to_string(x), "x");
  CHECK_ERROR(orvane_term_fp_value_to_real_string(NULL),
              "const char* orvane_term_fp_value_to_real_string(OrvaneTerm)",
              "invalid term");
  CHECK_ERROR_CONTAINS(orvane_term_fp_value_to_real_string(x),
                       "expected floating-point value term");
  orvane_term_manager_delete(tm);
}

struct thread_arg {
  OrvaneTerm term;
  const char *text;
  int first_call_empty;
};

static void *thread_to_string(void *p) {
  struct thread_arg *arg = p;
  /* A thread starts with empty buffers and without the callback of the
   * main thread; this one sets its own. */
  orvane_set_abort_callback(c_test_abort);
  arg->first_call_empty = orvane_term_to_string(NULL)[0] == '\0';
  arg->text = orvane_term_to_string(arg->term);
  return NULL;
}

static void test_buffers_per_thread(void) {
  OrvaneTermManager *tm = orvane_term_manager_new();
  OrvaneSort bv4 = orvane_mk_bv_sort(tm, 4);
  OrvaneTerm x = orvane_mk_const(tm, bv4, "x");
  OrvaneTerm y = orvane_mk_const(tm, bv4, "y");
  const char *mine = orvane_term_to_string(x);
  struct thread_arg arg = {y, NULL, 0};
  pthread_t t;
  CHECK(pthread_create(&t, NULL, thread_to_string, &arg) == 0);
  pthread_join(t, NULL);
  CHECK(arg.first_call_empty);
  /* The other thread's call left this thread's result alone. */
  CHECK_STR(mine, "x");
  CHECK(arg.text != mine);
  orvane_term_manager_delete(tm);
}

static void assert_null_term(void) {
  /* The child inherits the test's callback. */
  orvane_set_abort_callback(NULL);
  orvane_assert(NULL, NULL);
}

static void *thread_assert_null(void *p) {
  (void)p;
  OrvaneTermManager *tm = orvane_term_manager_new();
  orvane_term_to_string(NULL);
  orvane_term_manager_delete(tm);
  return NULL;
}

static void callback_in_other_thread(void) {
  /* Set in this thread only: the other thread takes the default path. */
  orvane_set_abort_callback(c_test_abort);
  pthread_t t;
  pthread_create(&t, NULL, thread_assert_null, NULL);
  pthread_join(t, NULL);
}

static void reset_callback_then_fail(void) {
  orvane_set_abort_callback(c_test_abort);
  orvane_set_abort_callback(NULL);
  orvane_kind_to_string(ORVANE_KIND_NUM_KINDS);
}

static void test_default_abort_path(void) {
  char err[4096];
  struct {
    void (*fun)(void);
    const char *text;
  } cases[] = {
      {assert_null_term,
       "orvane: error:  invalid call to 'void orvane_assert(Orvane*, "
       "OrvaneTerm)', expected non-null object\n\n"},
      {callback_in_other_thread,
       "orvane: error:  invalid call to 'const char* "
       "orvane_term_to_string(OrvaneTerm)', invalid term\n\n"},
      {reset_callback_then_fail,
       "orvane: error:  invalid call to 'const char* "
       "orvane_kind_to_string(OrvaneKind)', invalid term kind\n\n"},
  };
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    int status = c_test_in_child(cases[i].fun, err, sizeof(err));
    CHECK(status == 1);
    CHECK_STR(err, cases[i].text);
  }
}

int main(void) {
  c_test_start();
  test_reference_counts();
  test_null_handles();
  test_enum_texts();
  test_text_buffers();
  test_buffers_per_thread();
  test_default_abort_path();
  CHECK(c_test_num_errors > 0);
  return c_test_finish("frame_test");
}
