/* Parsers through the C interface: SMT-LIB and BTOR2 input, answers in a
 * file, errors through the out-parameters, the parser's solver across a
 * reset, declarations, statistics and termination callbacks. */
#include "c_test.h"

/* Reads at most size - 1 bytes and terminates them, so size must be at least 1 and longer files
   are cut off. A file that cannot be opened yields an empty string, which makes the caller's
   comparison fail as an ordinary check. */
static void read_file(const char *path, char *buf, size_t size) {
  buf[0] = '\0';
  FILE *f = fopen(path, "r");
  if (f == NULL) {
    return;
  }
  size_t len = fread(buf, 1, size - 1, f);
  buf[len] = '\0';
  fclose(f);
}

/* Turns a template ending in XXXXXX into the name of a new empty file. The argument must be
   writable, and the file stays on disk until the caller removes it. */
static void temp_path(char *path) {
  int fd = mkstemp(path);
  CHECK(fd >= 0);
  close(fd);
}

/* Runs one parser through valid input, then through failures, and reads its answer file last. The
   order matters: the first failed parse leaves the parser in a state that refuses further
   commands, so whatever needs a working parser comes before it. */
static void test_answers_and_errors(void) {
  OrvaneTermManager *tm = orvane_term_manager_new();
  OrvaneOptions *o = orvane_options_new();
  char out[] = "/tmp/orvane_c_parser_out_XXXXXX";
  temp_path(out);
  OrvaneParser *p = orvane_parser_new(tm, o, "smt2", 16, out);
  /* Starts as a non-null text so that the null seen after a successful parse proves the call wrote
     the out-parameter. */
  const char *err = "unset";
  orvane_parser_parse(p,
                      "(set-option :produce-models true)"
                      "(declare-const x (_ BitVec 8))"
                      "(assert (= (bvadd x #x01) #x10))"
                      "(check-sat)(get-value (x))",
                      false, false, &err);
  CHECK(err == NULL);
  /* With no error, the message getter gives an empty string where the out-parameter gives null. */
  CHECK_STR(orvane_parser_get_error_msg(p), "");
  size_t size = 99;
  orvane_term_t **funs = orvane_parser_get_declared_funs(p, &size);
  CHECK(size == 1);
  CHECK_STR(orvane_term_get_symbol(funs[0]), "x");
  /* With no sorts declared the result is null and the size is overwritten with 0, replacing the 1
     from the previous call. */
  CHECK(orvane_parser_get_declared_sorts(p, &size) == NULL && size == 0);
  const char **keys = NULL, **values = NULL;
  orvane_parser_get_statistics(p, &keys, &values, &size);
  CHECK(size > 0 && strncmp(keys[0], "parser::smt2::", 14) == 0);

  /* The name x resolves because declarations from the earlier parse are kept. The term prints its
     constant in binary although the parser was made with base 16: that base governs the parser's
     own answers, not orvane_term_to_string. */
  orvane_term_t *t = orvane_parser_parse_term(p, "(bvadd x #x02)", &err);
  CHECK(err == NULL && t != NULL);
  CHECK_STR(orvane_term_to_string(t), "(bvadd x #b00000010)");
  orvane_sort_t *srt = orvane_parser_parse_sort(p, "(_ BitVec 3)", &err);
  CHECK(err == NULL && orvane_sort_bv_get_size(srt) == 3);

  /* Bad input: a located error through the out-parameter, no abort. */
  int errors_before = c_test_num_errors;
  orvane_parser_parse(p, "(assert (bvadd x))", false, false, &err);
  CHECK(err != NULL && strncmp(err, "<string>:1:", 11) == 0);
  CHECK_STR(orvane_parser_get_error_msg(p), err);
  /* This command is well formed, yet it is refused because of the failure before it. That is also
     why the answer file ends up with a single sat. */
  orvane_parser_parse(p, "(check-sat)", false, false, &err);
  CHECK_STR(err, "parser in unsafe state after parse error");
  /* Terms still parse in that state. */
  CHECK(orvane_parser_parse_term(p, "x", &err) == funs[0] && err == NULL);
  /* The preceding call reset the error to null, so the message checked next must come from this
     one. */
  CHECK(orvane_parser_parse_term(p, "", &err) == NULL);
  /* The C++ check's text, naming the argument. */
  CHECK(err != NULL &&
        strstr(err, "argument 'input' must not be an empty string") != NULL);
  /* The parser is still in its error state here, but the complaint is about the empty text: the
     argument is checked before the state. */
  orvane_parser_parse(p, "", false, false, &err);
  CHECK(err != NULL &&
        strstr(err, "argument 'input' must not be an empty string") != NULL);
  CHECK(orvane_parser_parse_sort(p, "(_ BitVec", &err) == NULL);
  CHECK(err != NULL && strncmp(err, "<string>:", 9) == 0);
  /* The failures since the counter was saved were reported through the out-parameter alone and did
     not raise the C error count. The two checks that follow take the other route. */
  CHECK(c_test_num_errors == errors_before);
  /* An empty sort text is a failed check, not a parse error. */
  CHECK_ERROR_CONTAINS(orvane_parser_parse_sort(p, "", &err),
                       "argument 'input' must not be an empty string");
  /* Without an out-parameter there is nowhere to put a parse message, so the null pointer itself
     is reported as a C error. */
  CHECK_ERROR(orvane_parser_parse(p, "x", false, false, NULL),
              "void orvane_parser_parse(OrvaneParser*, const char*, bool, "
              "bool, const char**)",
              "expected non-null object");
  /* Deleted before the output file is read, so that its answers are complete by then. */
  orvane_parser_delete(p);

  /* get-value answers in the parser's base. */
  char buf[4096];
  read_file(out, buf, sizeof(buf));
  /* x + 1 = 0x10 gives x = 0x0f, printed as #x0f because this parser was made with base 16. */
  CHECK_STR(buf, "sat\n((x #x0f))\n");

  p = orvane_parser_new(tm, o, "smt2", 2, "<stdout>");
  /* The last flag makes the text a file name instead of input. A file that cannot be opened is
     reported through the same out-parameter, without a line position. */
  orvane_parser_parse(p, "/nonexistent/input.smt2", false, true, &err);
  CHECK_STR(err, "failed to open '/nonexistent/input.smt2'");
  orvane_parser_delete(p);

  /* An output file that cannot be opened is an error. */
  CHECK_ERROR(CHECK(orvane_parser_new(tm, o, "smt2", 2,
                                      "/nonexistent/out.txt") == NULL),
              "OrvaneParser* orvane_parser_new(OrvaneTermManager*, "
              "OrvaneOptions*, const char*, uint8_t, const char*)",
              "failed to open output file '/nonexistent/out.txt'");
  CHECK_ERROR_CONTAINS(orvane_parser_new(tm, o, "smt3", 2, "<stdout>"),
                       "invalid input language");
  remove(out);
  orvane_options_delete(o);
  orvane_term_manager_delete(tm);
}

/* Counts polls in the int that state points to and returns 0, which lets the solver continue. The
   counter has to outlive whatever may still poll it. */
static int32_t count_and_go_on(void *state) {
  ++*(int *)state;
  return 0;
}

/* After "reset" the parser makes a new solver: the record handed out before
 * stays valid and follows the parser on the next request. */
static void test_solver_across_reset(void) {
  OrvaneTermManager *tm = orvane_term_manager_new();
  OrvaneOptions *o = orvane_options_new();
  OrvaneParser *p = orvane_parser_new(tm, o, "smt2", 2, "<stdout>");
  /* A parser has no solver until it has parsed something; asking earlier is an error and returns
     null. */
  CHECK_ERROR_CONTAINS(CHECK(orvane_parser_get_orvane(p) == NULL),
                       "Orvane instance not yet initialized");
  const char *err = NULL;
  orvane_parser_parse(p, "(declare-const a Bool)(assert a)", true, false, &err);
  CHECK(err == NULL);
  Orvane *s = orvane_parser_get_orvane(p);
  /* Repeated requests return the same record, which is what makes the pointer comparison after the
     reset meaningful. */
  CHECK(s != NULL && orvane_parser_get_orvane(p) == s);
  CHECK(orvane_get_term_mgr(s) == tm);
  size_t size = 0;
  orvane_term_t *const *as = orvane_get_assertions(s, &size);
  CHECK(size == 1);
  CHECK_STR(orvane_term_to_string(as[0]), "a");

  int polled = 0;
  /* Set on the record before the reset, with the aim of finding it on the solver that replaces
     this one. */
  orvane_set_termination_callback(s, count_and_go_on, &polled);
  /* The new solver gets two assertions where the old one had one, so the assertion count tells
     which of them the record reaches. */
  orvane_parser_parse(p,
                      "(reset)(declare-const b Bool)(assert (not b))"
                      "(declare-const x (_ BitVec 8))"
                      "(assert (bvult #x01 x))",
                      true, false, &err);
  CHECK(err == NULL);
  /* The old record still reaches a live solver. */
  as = orvane_get_assertions(s, &size);
  /* Still 1: parsing the reset did not switch the record by itself. The request that follows does,
     and the same pointer then reports 2. */
  CHECK(size == 1);
  Orvane *s2 = orvane_parser_get_orvane(p);
  CHECK(s2 == s);
  as = orvane_get_assertions(s, &size);
  CHECK(size == 2);
  CHECK_STR(orvane_term_to_string(as[0]), "(not b)");
  /* The callback set on the record reaches the new solver. */
  polled = 0;
  CHECK(orvane_check_sat(s) == ORVANE_RESULT_SAT);
  CHECK(polled > 0);
  /* The state pointer has carried over along with the function, so the polls above went to this
     counter. */
  CHECK(orvane_get_termination_callback_state(s) == &polled);

  /* The record obtained from the parser is not deleted separately; deleting the parser is what
     ends its use. */
  orvane_parser_delete(p);
  orvane_options_delete(o);
  orvane_term_manager_delete(tm);
}

/* Checks that a parser holds one callback at a time, that a refused setter changes nothing, and
   that its solver can be given a callback of its own. */
static void test_termination_callbacks(void) {
  OrvaneTermManager *tm = orvane_term_manager_new();
  OrvaneOptions *o = orvane_options_new();
  OrvaneParser *p = orvane_parser_new(tm, o, "smt2", 2, "<stdout>");
  int first = 0, second = 0, on_solver = 0;
  CHECK(orvane_parser_get_termination_callback_state(p) == NULL);
  orvane_parser_set_termination_callback(p, count_and_go_on, &first);
  orvane_parser_set_termination_callback(p, count_and_go_on, &second);
  CHECK(orvane_parser_get_termination_callback_state(p) == &second);
  /* The refused call passes the first counter as state. The counts after the next parse show that
     the second callback stayed in place. */
  CHECK_ERROR(orvane_parser_set_termination_callback(p, NULL, &first),
              "void orvane_parser_set_termination_callback(OrvaneParser*, "
              "int32_t (*)(void*), void*)",
              "expected non-null object");
  const char *err = NULL;
  orvane_parser_parse(p, "(declare-const a Bool)(assert a)", true, false, &err);
  /* The callback is polled during parsing itself, as the input contains no check-sat. */
  CHECK(second > 0 && first == 0);
  Orvane *s = orvane_parser_get_orvane(p);
  orvane_set_termination_callback(s, count_and_go_on, &on_solver);
  CHECK(orvane_check_sat(s) == ORVANE_RESULT_SAT);
  orvane_parser_delete(p);
  orvane_options_delete(o);
  orvane_term_manager_delete(tm);
}

/* A solver record taken before "reset" keeps the dropped solver until the
 * next request; that solver must not poll a parser callback that was
 * replaced and freed since. */
static void test_callback_replaced_after_reset(void) {
  OrvaneTermManager *tm = orvane_term_manager_new();
  OrvaneOptions *o = orvane_options_new();
  OrvaneParser *p = orvane_parser_new(tm, o, "smt2", 2, "<stdout>");
  int first = 0, second = 0;
  const char *err = NULL;
  orvane_parser_set_termination_callback(p, count_and_go_on, &first);
  orvane_parser_parse(p, "(declare-const a Bool)(assert a)", false, false,
                      &err);
  CHECK(err == NULL);
  /* Taken before the reset and deliberately not requested again until later, so that it goes on
     holding the dropped solver. */
  Orvane *r = orvane_parser_get_orvane(p);
  /* Parsing may already have polled the callback, so the counter is cleared to measure this check
     alone. */
  first = 0;
  CHECK(orvane_check_sat(r) == ORVANE_RESULT_SAT);
  CHECK(first > 0);
  orvane_parser_parse(p, "(reset)(declare-const b Bool)(assert b)", false,
                      false, &err);
  CHECK(err == NULL);
  orvane_parser_set_termination_callback(p, count_and_go_on, &second);
  /* Both counters restart after the replacement. The check that follows runs on the dropped
     solver, and a poll of the old callback would show up as a count, since first is still alive in
     this test. */
  first = 0;
  second = 0;
  CHECK(orvane_check_sat(r) == ORVANE_RESULT_SAT);
  CHECK(first == 0);
  /* Once the record follows the parser, the new callback is polled. */
  CHECK(orvane_parser_get_orvane(p) == r);
  CHECK(orvane_check_sat(r) == ORVANE_RESULT_SAT);
  CHECK(first == 0 && second > 0);
  orvane_parser_delete(p);

  /* The same across "reset-assertions". */
  OrvaneParser *q = orvane_parser_new(tm, o, "smt2", 2, "<stdout>");
  orvane_parser_set_termination_callback(q, count_and_go_on, &first);
  orvane_parser_parse(q, "(declare-const c Bool)(assert c)", false, false,
                      &err);
  /* As before, the record is taken ahead of the reset and is not requested again before the final
     check. */
  Orvane *rq = orvane_parser_get_orvane(q);
  orvane_parser_parse(q, "(reset-assertions)(declare-const d Bool)(assert d)",
                      false, false, &err);
  CHECK(err == NULL);
  orvane_parser_set_termination_callback(q, count_and_go_on, &second);
  /* Cleared because parsing with the first callback installed may have counted. The second counter
     is not examined in this part. */
  first = 0;
  CHECK(orvane_check_sat(rq) == ORVANE_RESULT_SAT);
  CHECK(first == 0);
  orvane_parser_delete(q);
  orvane_options_delete(o);
  orvane_term_manager_delete(tm);
}

/* Passes whether or not BTOR2 input is available: a refusal must be one reported error that names
   the format, while an accepted parser has to solve a small model. */
static void test_btor2(void) {
  OrvaneTermManager *tm = orvane_term_manager_new();
  OrvaneOptions *o = orvane_options_new();
  char out[] = "/tmp/orvane_c_btor2_out_XXXXXX";
  temp_path(out);
  /* Saved before the parser is made, because making it may be the step that reports the error. */
  int errors_before = c_test_num_errors;
  OrvaneParser *p = orvane_parser_new(tm, o, "btor2", 2, out);
  if (p == NULL) {
    /* The refusal passes through while BTOR2 input is not built. */
    CHECK(c_test_num_errors == errors_before + 1);
    CHECK(strstr(c_test_error, "BTOR2") != NULL);
    printf("parser_test: BTOR2 refused, skipping the BTOR2 input case\n");
  } else {
    const char *err = "unset";
    /* The bad state is reached when the 4-bit input x equals the constant 5, so the model is
       satisfiable with x = 5. */
    orvane_parser_parse(p,
                        "1 sort bitvec 4\n"
                        "2 input 1 x\n"
                        "3 constd 1 5\n"
                        "4 sort bitvec 1\n"
                        "5 eq 4 2 3\n"
                        "6 bad 5\n",
                        false, false, &err);
    CHECK(err == NULL);
    /* The input refers to sort 9, which is not defined, and so yields a located parse error. */
    orvane_parser_parse(p, "1 sort bitvec 4\n2 input 9 x\n", false, false,
                        &err);
    CHECK(err != NULL && strncmp(err, "<string>:", 9) == 0);
    orvane_parser_delete(p);
    char buf[256];
    read_file(out, buf, sizeof(buf));
    CHECK(strstr(buf, "sat") != NULL);
  }
  /* Needed on both branches, since temp_path created the file before the parser was attempted. */
  remove(out);
  orvane_options_delete(o);
  orvane_term_manager_delete(tm);
}

/* The tests make and delete their own managers, options and parsers, and compare error counts
   relative to a saved value, so they do not depend on one another's order. */
int main(void) {
  c_test_start();
  test_answers_and_errors();
  test_solver_across_reset();
  test_termination_callbacks();
  test_callback_replaced_after_reset();
  test_btor2();
  return c_test_finish("parser_test");
}
