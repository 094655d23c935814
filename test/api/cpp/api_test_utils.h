#ifndef ORVANE_TEST_API_CPP_API_TEST_UTILS_H_INCLUDED
#define ORVANE_TEST_API_CPP_API_TEST_UTILS_H_INCLUDED

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "orvane/exception.h"

namespace orvane::test {

/** The message of a failed argument check. */
inline std::string check_msg(const std::string &sig,
                             const std::string &detail) {
  return "invalid call to '" + sig + "', " + detail;
}

/** The message of the orvane::Exception that `call` throws, or a note that
 * it threw something else or nothing. */
inline std::string error_of(const std::function<void()> &call) {
  try {
    call();
  } catch (const orvane::Exception &e) {
    return e.msg();
  } catch (const std::exception &e) {
    return std::string("<other exception: ") + e.what() + ">";
  }
  return "<no exception>";
}

/** One refused call and the exact message it must give. */
struct BadCall {
  const char *name;
  std::function<void()> call;
  std::string msg;
};

inline void expect_bad_calls(const std::vector<BadCall> &calls) {
  for (const BadCall &c : calls) {
    EXPECT_EQ(error_of(c.call), c.msg) << "case: " << c.name;
  }
}

}  // namespace orvane::test

#endif
