// The abort path takes every exception, not only the library's own: no C++
// exception may cross into a C caller. C inputs raise only orvane::Exception,
// so the other kinds are thrown here directly.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "api/c/orvane_abort_stream.h"
#include "orvane/c/orvane.h"
#include "orvane/exception.h"

namespace {

std::string last_message;

void record(const char *msg) {
  last_message = msg;
}

template <class E>
std::string abort_with(const E &e) {
  last_message.clear();
  try {
    throw e;
  } catch (...) {
    vexa::capi::abort_current_exception();
  }
  return last_message;
}

TEST(CAbortPath, TakesEveryException) {
  orvane_set_abort_callback(record);
  EXPECT_EQ(abort_with(orvane::Exception("bad")), "orvane: error:  bad\n");
  EXPECT_EQ(abort_with(std::out_of_range("_Map_base::at")),
            "orvane: error:  _Map_base::at\n");
  EXPECT_EQ(abort_with(std::bad_alloc()),
            std::string("orvane: error:  ") + std::bad_alloc().what() + "\n");
  EXPECT_EQ(abort_with(42), "orvane: error:  unknown exception\n");
  orvane_set_abort_callback(nullptr);
}

}  // namespace
