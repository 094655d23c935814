/*
 * Tests how a failed API check reaches the caller: as an Exception with a framed message, or as a
 * plain return value when another exception is already propagating. checked_half() plays the API
 * entry point, and CheckOnUnwind calls it from a destructor. The remaining tests cover the ways to
 * build an Exception, its option subtype and the version texts.
 */
#include "orvane/exception.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "api/cpp/checks.h"
#include "api/cpp/orvane_exception_stream.h"
#include "orvane/version.h"

namespace orvane {
namespace {

int checked_half(int value) {
  ORVANE_CHECK_RET(value % 2 == 0, -1,
                   "argument 'value' must be even, is " << value);
  return value / 2;
}

/** Runs a failing check from a destructor while `std::runtime_error` is
 * propagating. */
struct CheckOnUnwind {
  int *result;
  // A destructor is noexcept by default, so an exception leaving it would end the program; the
  // check has to return -1 instead. The result goes through a pointer because the guard is gone
  // when the test reads it.
  ~CheckOnUnwind() { *result = checked_half(3); }
};

TEST(Exception, FailedCheckGivesTheFramedMessage) {
  EXPECT_EQ(checked_half(4), 2);
  try {
    checked_half(3);
    FAIL() << "no exception";
  } catch (const Exception &e) {
    // The frame contains the full signature in GCC's spelling, so renaming checked_half() or
    // changing its parameters changes this text.
    EXPECT_STREQ(
        e.what(),
        "invalid call to 'int orvane::{anonymous}::checked_half(int)', "
        "argument 'value' must be even, is 3");
    EXPECT_EQ(e.msg(), e.what());
  }
}

TEST(Exception, CheckDuringUnwindingThrowsNothing) {
  int result = 0;
  try {
    CheckOnUnwind guard{&result};
    throw std::runtime_error("first");
  } catch (const std::runtime_error &e) {
    // The propagating exception is the one that arrives, and the entry
    // point returned without going on.
    EXPECT_STREQ(e.what(), "first");
  }
  EXPECT_EQ(result, -1);
}

TEST(Exception, EmptyStreamThrowsEmptyMessage) {
  try {
    OrvaneExceptionStream();
    FAIL() << "no exception";
  } catch (const Exception &e) {
    EXPECT_EQ(e.msg(), "");
  }
}

TEST(Exception, Constructors) {
  std::stringstream ss;
  ss << "a " << 42;
  EXPECT_EQ(Exception(ss).msg(), "a 42");
  EXPECT_EQ(Exception(std::string("b")).msg(), "b");
}

TEST(Exception, OptionExceptionIsAnException) {
  try {
    throw option::Exception("invalid value for option 'x'");
  } catch (const Exception &e) {
    EXPECT_EQ(e.msg(), "invalid value for option 'x'");
    // Caught by reference to the base, so the dynamic type survives and the cast succeeds.
    EXPECT_NE(dynamic_cast<const option::Exception *>(&e), nullptr);
  }
}

TEST(Version, VersionEndsWithTheBuildId) {
  std::string version = orvane::version();
  std::string id = orvane::git_id();
  // Ends the test before the unsigned subtraction below could wrap around.
  ASSERT_GE(version.size(), id.size() + 1);
  EXPECT_EQ(version.substr(version.size() - id.size() - 1), "-" + id);
  EXPECT_NE(id.find('@'), std::string::npos);
  std::string copyright = orvane::copyright();
  for (const char *lib : {"CaDiCaL", "GMP", "MPFR", "SymFPU"}) {
    EXPECT_NE(copyright.find(lib), std::string::npos) << lib;
  }
  // Static texts: the same pointer every time.
  EXPECT_EQ(orvane::version(), orvane::version());
}

}  // namespace
}  // namespace orvane
