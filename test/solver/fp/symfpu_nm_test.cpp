/*
 * Checks that SymFpuNM::Scope installs its node manager in s_nm for the calling thread alone and
 * puts the previous one back when it ends, also when an exception leaves it.
 */
#include "solver/fp/symfpu_nm.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "node/node_manager.h"

namespace vexa::fp {

TEST(SymFpuNMTest, ScopesNestAndRestore) {
  NodeManager a, b;
  EXPECT_EQ(SymFpuNM::s_nm, nullptr);
  {
    SymFpuNM::Scope outer(a);
    EXPECT_EQ(SymFpuNM::s_nm, &a);
    {
      SymFpuNM::Scope inner(b);
      EXPECT_EQ(SymFpuNM::s_nm, &b);
    }
    EXPECT_EQ(SymFpuNM::s_nm, &a);
    try {
      SymFpuNM::Scope failing(b);
      throw std::runtime_error("leave");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(SymFpuNM::s_nm, &a);
  }
  EXPECT_EQ(SymFpuNM::s_nm, nullptr);
}

TEST(SymFpuNMTest, PerThread) {
  NodeManager a;
  SymFpuNM::Scope scope(a);
  // Starts non-null, so a null afterwards proves that the new thread stored its own s_nm.
  NodeManager *seen = &a;
  std::thread([&seen] { seen = SymFpuNM::s_nm; }).join();
  EXPECT_EQ(seen, nullptr);
  EXPECT_EQ(SymFpuNM::s_nm, &a);
}

}  // namespace vexa::fp
