/* A small runner for the tests of the C interface, written in C: checks
 * that count failures, an abort callback that records the message, and a
 * way to run code in a child process. */
#ifndef ORVANE_TEST_API_C_C_TEST_H_INCLUDED
#define ORVANE_TEST_API_C_C_TEST_H_INCLUDED

#include <orvane/c/orvane.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

static int c_test_failures = 0;

#define CHECK(cond)                                                            \
  do {                                                                         \
    if (!(cond)) {                                                             \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      ++c_test_failures;                                                       \
    }                                                                          \
  } while (0)

#define CHECK_STR(actual, expected)                                         \
  do {                                                                      \
    const char *c_test_a = (actual);                                        \
    const char *c_test_e = (expected);                                      \
    if (c_test_a == NULL || strcmp(c_test_a, c_test_e) != 0) {              \
      fprintf(stderr, "%s:%d: %s is \"%s\", expected \"%s\"\n", __FILE__,   \
              __LINE__, #actual, c_test_a ? c_test_a : "(null)", c_test_e); \
      ++c_test_failures;                                                    \
    }                                                                       \
  } while (0)

/* The abort callback of the tests: keeps the last message. */
static char c_test_error[8192];
static int c_test_num_errors = 0;

static inline void c_test_abort(const char *msg) {
  snprintf(c_test_error, sizeof(c_test_error), "%s", msg);
  ++c_test_num_errors;
}

static inline void c_test_start(void) {
  orvane_set_abort_callback(c_test_abort);
  c_test_error[0] = '\0';
  c_test_num_errors = 0;
}

/* The text the abort callback receives for a failed check. */
static inline const char *c_test_check_text(const char *sig,
                                            const char *detail) {
  static char buf[8192];
  snprintf(buf, sizeof(buf), "orvane: error:  invalid call to '%s', %s\n", sig,
           detail);
  return buf;
}

/* Runs `stmt` and checks that it took the abort path exactly once with the
 * text of a failed check of `sig` with `detail`. */
#define CHECK_ERROR(stmt, sig, detail)                           \
  do {                                                           \
    c_test_error[0] = '\0';                                      \
    int c_test_before = c_test_num_errors;                       \
    stmt;                                                        \
    CHECK(c_test_num_errors == c_test_before + 1);               \
    CHECK_STR(c_test_error, c_test_check_text((sig), (detail))); \
  } while (0)

/* As CHECK_ERROR, for a message that only has to contain `part`. */
#define CHECK_ERROR_CONTAINS(stmt, part)                               \
  do {                                                                 \
    c_test_error[0] = '\0';                                            \
    int c_test_before = c_test_num_errors;                             \
    stmt;                                                              \
    CHECK(c_test_num_errors == c_test_before + 1);                     \
    if (strstr(c_test_error, (part)) == NULL) {                        \
      fprintf(stderr, "%s:%d: error \"%s\" does not contain \"%s\"\n", \
              __FILE__, __LINE__, c_test_error, (part));               \
      ++c_test_failures;                                               \
    }                                                                  \
  } while (0)

#define CHECK_NO_ERROR(stmt)                                             \
  do {                                                                   \
    int c_test_before = c_test_num_errors;                               \
    stmt;                                                                \
    if (c_test_num_errors != c_test_before) {                            \
      fprintf(stderr, "%s:%d: unexpected error: %s", __FILE__, __LINE__, \
              c_test_error);                                             \
      ++c_test_failures;                                                 \
    }                                                                    \
  } while (0)

/* Runs `fun` in a child process; returns its exit status (-1 if it did
 * not exit) and its standard error in `err`. */
static inline int c_test_in_child(void (*fun)(void),
                                  char *err,
                                  size_t err_size) {
  int fds[2];
  if (pipe(fds) != 0) {
    return -2;
  }
  fflush(stdout);
  fflush(stderr);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], STDERR_FILENO);
    fun();
    _exit(0);
  }
  close(fds[1]);
  size_t len = 0;
  ssize_t n;
  while (len + 1 < err_size &&
         (n = read(fds[0], err + len, err_size - 1 - len)) > 0) {
    len += (size_t)n;
  }
  err[len] = '\0';
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

static inline int c_test_finish(const char *name) {
  if (c_test_failures != 0) {
    fprintf(stderr, "%s: %d check(s) failed\n", name, c_test_failures);
    return 1;
  }
  printf("%s: all checks passed\n", name);
  return 0;
}

#endif
