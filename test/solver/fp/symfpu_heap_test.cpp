#include "solver/fp/symfpu_heap.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "node/node_manager.h"
#include "solver/fp/symfpu_nm.h"
#include "solver/fp/symfpu_sym_bv.h"
#include "solver/fp/symfpu_sym_prop.h"

namespace vexa::fp {

namespace {

/** What a SymFPU loop does: a value behind a raw pointer, lost when the
 * step throws. */
template <class T>
void leak_while_unwinding(const Node &node) {
  T *running = new T(node);
  (void)running;
  throw std::runtime_error("stop");
}

}  // namespace

TEST(SymFpuHeapTest, ScopeDestroysWhatAnExceptionOrphaned) {
  NodeManager nm;
  SymFpuNM::Scope nm_scope(nm);
  Node x = nm.mk_const(nm.mk_bv_type(8), "x");
  Node b = nm.mk_const(nm.mk_bv_type(1), "b");
  size_t baseline = nm.size();
  {
    SymFpuHeap::Scope outer;
    SymFpuSymBV<false> *kept =
        new SymFpuSymBV<false>(nm.mk_node(node::Kind::BV_NOT, {x}));
    {
      SymFpuHeap::Scope inner;
      EXPECT_THROW(leak_while_unwinding<SymFpuSymBV<true>>(
                       nm.mk_node(node::Kind::BV_NEG, {x})),
                   std::runtime_error);
      EXPECT_THROW(leak_while_unwinding<SymFpuSymProp>(
                       nm.mk_node(node::Kind::BV_NOT, {b})),
                   std::runtime_error);
      EXPECT_EQ(SymFpuHeap::num_recorded(), 3u);
    }
    // The inner scope freed its orphans and their terms, not the object of
    // the outer scope, which is still in use.
    EXPECT_EQ(SymFpuHeap::num_recorded(), 1u);
    EXPECT_EQ(nm.size(), baseline + 1);
    EXPECT_EQ(kept->getWidth(), 8u);
    delete kept;
    EXPECT_EQ(SymFpuHeap::num_recorded(), 0u);
  }
  EXPECT_EQ(nm.size(), baseline);
}

TEST(SymFpuHeapTest, OutsideAScopeNothingIsRecorded) {
  NodeManager nm;
  SymFpuNM::Scope nm_scope(nm);
  Node x = nm.mk_const(nm.mk_bv_type(8), "x");
  auto *p = new SymFpuSymBV<false>(x);
  EXPECT_EQ(SymFpuHeap::num_recorded(), 0u);
  {
    // A scope leaves alone what was made before it.
    SymFpuHeap::Scope scope;
  }
  EXPECT_EQ(p->getNode(), x);
  delete p;
}

}  // namespace vexa::fp
