/* Option sets: values of every kind, option information, and diagnostic
 * output streams. */
#include "c_test.h"

/* Reads and writes options through the numeric, mode and string accessors, then drives several of
   them into a refusal. The last checks pair the wrong accessor, value or pointer with an option
   and compare the reported message. */
static void test_values(void) {
  OrvaneOptions *o = orvane_options_new();
  CHECK(orvane_option_is_valid(o, "produce-models"));
  CHECK(orvane_option_is_valid(o, "m"));
  CHECK(!orvane_option_is_valid(o, "no-such-option"));
  /* Boolean options are numeric only in their description. */
  CHECK(!orvane_option_is_numeric(o, ORVANE_OPT_PRODUCE_MODELS));
  CHECK(orvane_option_is_numeric(o, ORVANE_OPT_SEED));
  CHECK(orvane_option_is_mode(o, ORVANE_OPT_BV_SOLVER));
  CHECK(orvane_option_is_string(o, ORVANE_OPT_WRITE_CNF));

  /* A Boolean option is normalised when stored: 7 goes in and 1 comes back, so a caller cannot
     expect to read the number it passed. */
  orvane_set_option(o, ORVANE_OPT_PRODUCE_MODELS, 7);
  CHECK(orvane_get_option(o, ORVANE_OPT_PRODUCE_MODELS) == 1);
  orvane_set_option(o, ORVANE_OPT_SEED, 42);
  CHECK(orvane_get_option(o, ORVANE_OPT_SEED) == 42);
  /* Either text setter sets either kind. */
  orvane_set_option_string(o, ORVANE_OPT_SAT_SOLVER, "cadical");
  CHECK_STR(orvane_get_option_mode(o, ORVANE_OPT_SAT_SOLVER), "cadical");
  /* The crossed direction: the mode setter accepts free text for a string option, here a file
     name, and the string getter returns it unchanged. */
  orvane_set_option_mode(o, ORVANE_OPT_WRITE_CNF, "out.cnf");
  CHECK_STR(orvane_get_option_string(o, ORVANE_OPT_WRITE_CNF), "out.cnf");

  /* The reported error carries the C signature of the function called, so this text has to change
     together with the declaration. The next two checks share it. */
  const char *sig = "uint64_t orvane_get_option(OrvaneOptions*, OrvaneOption)";
  /* The inner CHECK looks at the value returned on the error path, which is 0. Since 0 is also a
     legal option value, the error report is what tells the two apart. */
  CHECK_ERROR(CHECK(orvane_get_option(o, ORVANE_OPT_NUM_OPTS) == 0), sig,
              "invalid option");
  CHECK_ERROR(orvane_get_option(NULL, ORVANE_OPT_SEED), sig,
              "expected non-null object");
  CHECK_ERROR(orvane_option_is_mode(o, (OrvaneOption)-1),
              "bool orvane_option_is_mode(OrvaneOptions*, OrvaneOption)",
              "invalid option");
  /* A string setter on a mode option still has its text matched against that option's modes, so
     the crossing of setters does not bypass validation. */
  CHECK_ERROR_CONTAINS(
      orvane_set_option_string(o, ORVANE_OPT_BV_SOLVER, "nonsense"),
      "invalid mode for option");
  /* 5 is the first value above the bound. The 4 in the message is the same maximum that
     test_option_info reads from the option's description. */
  CHECK_ERROR_CONTAINS(orvane_set_option(o, ORVANE_OPT_VERBOSITY, 5),
                       "invalid option value, expected value <= 4");
  /* Reading is stricter than writing: the mode getter refuses a numeric option instead of turning
     its number into text. */
  CHECK_ERROR_CONTAINS(orvane_get_option_mode(o, ORVANE_OPT_SEED),
                       "expected option with option modes");
  CHECK_ERROR(orvane_set_option_mode(o, ORVANE_OPT_BV_SOLVER, NULL),
              "void orvane_set_option_mode(OrvaneOptions*, OrvaneOption, "
              "const char*)",
              "expected non-null object");
  orvane_options_delete(o);
}

/* One record is filled in turn for a Boolean, a numeric, a mode and a string option. Reusing it
   shows that a call also resets the parts that do not apply to the option's kind. */
static void test_option_info(void) {
  OrvaneOptions *o = orvane_options_new();
  OrvaneOptionInfo info;
  orvane_get_option_info(o, ORVANE_OPT_PRODUCE_MODELS, &info);
  CHECK(info.option == ORVANE_OPT_PRODUCE_MODELS);
  CHECK_STR(info.long_name, "produce-models");
  CHECK_STR(info.short_name, "m");
  CHECK(info.is_numeric && !info.is_mode && !info.is_string);
  CHECK(info.numeric.current == 0 && info.numeric.default_value == 0);
  CHECK(info.numeric.minimum == 0 && info.numeric.maximum == 1);
  /* The record was not initialised, so these nulls must have been written by the call. */
  CHECK(info.mode.current == NULL && info.mode.modes == NULL);
  CHECK(info.string.current == NULL);

  orvane_set_option(o, ORVANE_OPT_VERBOSITY, 2);
  orvane_get_option_info(o, ORVANE_OPT_VERBOSITY, &info);
  CHECK(info.numeric.current == 2 && info.numeric.maximum == 4);

  orvane_get_option_info(o, ORVANE_OPT_BV_SOLVER, &info);
  /* The numeric maximum was 4 after the verbosity query. Reading 0 here shows that the old numeric
     part is cleared, not left behind. */
  CHECK(info.is_mode && !info.is_numeric && info.numeric.maximum == 0);
  CHECK(info.short_name == NULL);
  int found_current = 0, found_default = 0;
  /* The current and default modes have to appear in the list of modes. Texts are compared because
     the pointers need not be equal, and the |= keeps an earlier hit when later entries differ. */
  for (size_t i = 0; i < info.mode.mode_count; ++i) {
    found_current |= strcmp(info.mode.modes[i], info.mode.current) == 0;
    found_default |= strcmp(info.mode.modes[i], info.mode.default_value) == 0;
  }
  CHECK(info.mode.mode_count >= 2 && found_current && found_default);

  orvane_set_option_string(o, ORVANE_OPT_WRITE_CNF, "x.cnf");
  orvane_get_option_info(o, ORVANE_OPT_WRITE_CNF, &info);
  CHECK(info.is_string);
  CHECK_STR(info.string.current, "x.cnf");
  CHECK_STR(info.string.default_value, "");

  /* On an error the record keeps its contents. */
  CHECK_ERROR(orvane_get_option_info(o, ORVANE_OPT_NUM_OPTS, &info),
              "void orvane_get_option_info(OrvaneOptions*, OrvaneOption, "
              "OrvaneOptionInfo*)",
              "invalid option");
  CHECK(info.is_string);
  orvane_options_delete(o);
}

/* Returns the length found by seeking to the end, or -1 if the file cannot be opened, so a missing
   file (-1) is distinct from an empty one (0). */
static long file_size(const char *path) {
  FILE *f = fopen(path, "r");
  if (f == NULL) {
    return -1;
  }
  fseek(f, 0, SEEK_END);
  long n = ftell(f);
  fclose(f);
  return n;
}

static void test_diagnostic_output(void) {
  /* A writable array is needed because mkstemp replaces the X characters in place. It also creates
     the file, and the descriptor is closed since just the name is used. */
  char path[] = "/tmp/orvane_c_diag_XXXXXX";
  int fd = mkstemp(path);
  CHECK(fd >= 0);
  close(fd);
  char other[] = "/tmp/orvane_c_diag2_XXXXXX";
  fd = mkstemp(other);
  close(fd);
  /* Removing the file leaves an unused name. The size check further down can then show that the
     refused call did not create it. */
  remove(other);

  OrvaneOptions *o = orvane_options_new();
  orvane_set_option(o, ORVANE_OPT_VERBOSITY, 1);
  /* Naming stderr first does not count as setting a file: the path given next is still accepted,
     as the messages found in it at the end confirm. */
  orvane_options_set_diagnostic_output_stream(o, "<stderr>");
  orvane_options_set_diagnostic_output_stream(o, path);
  /* A second file, or one that cannot be opened, is an error and leaves the
   * first in place. */
  const char *sig =
      "void orvane_options_set_diagnostic_output_stream(OrvaneOptions*, "
      "const char*)";
  CHECK_ERROR(orvane_options_set_diagnostic_output_stream(o, other), sig,
              "diagnostic output file already set");
  CHECK(file_size(other) == -1);
  /* A fresh option set is needed here, because the first one already has a file and would report
     that instead of the failed open. */
  OrvaneOptions *o2 = orvane_options_new();
  CHECK_ERROR(orvane_options_set_diagnostic_output_stream(
                  o2, "/nonexistent-dir/diag.txt"),
              sig,
              "failed to open diagnostic output file "
              "'/nonexistent-dir/diag.txt'");
  CHECK_ERROR(orvane_options_set_diagnostic_output_stream(o2, NULL), sig,
              "expected non-null object");
  orvane_options_delete(o2);

  /* A solver made from the options writes its messages to the file. */
  OrvaneTermManager *tm = orvane_term_manager_new();
  Orvane *s = orvane_new(tm, o);
  OrvaneSort bv8 = orvane_mk_bv_sort(tm, 8);
  OrvaneTerm x = orvane_mk_const(tm, bv8, "x");
  orvane_assert(
      s, orvane_mk_term2(tm, ORVANE_KIND_BV_ULT, x, orvane_mk_bv_one(tm, bv8)));
  CHECK(orvane_check_sat(s) == ORVANE_RESULT_SAT);
  /* The file is examined after both the solver and the options are gone, when nothing more can be
     written through them. */
  orvane_delete(s);
  orvane_options_delete(o);
  CHECK(file_size(path) > 0);
  FILE *f = fopen(path, "r");
  /* Starting with an empty line keeps the comparison below well defined if the file could not be
     opened or read. */
  char line[256] = "";
  CHECK(f != NULL && fgets(line, sizeof(line), f) != NULL);
  CHECK(strncmp(line, "[vexa]", 6) == 0);
  if (f)
    fclose(f);
  remove(path);
  orvane_term_manager_delete(tm);
}

int main(void) {
  c_test_start();
  test_values();
  test_option_info();
  test_diagnostic_output();
  return c_test_finish("options_test");
}
