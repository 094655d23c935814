#ifndef VEXA_TEST_NODE_NODE_FIXTURE_H_INCLUDED
#define VEXA_TEST_NODE_NODE_FIXTURE_H_INCLUDED

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "bv/bitvector.h"
#include "node/kind.h"
#include "node/node.h"
#include "node/node_manager.h"

namespace vexa::test {

/**
 * A node manager and the builders of the term-level tests. The manager is
 * the first member, so the nodes and sorts of a derived fixture go first.
 */
class NodeFixture : public ::testing::Test {
 protected:
  /** The bit-vector value `v` of width `w`. */
  Node bv(uint64_t w, uint64_t v) {
    return d_nm.mk_value(BitVector::from_ui(w, v));
  }
  Node mk(node::Kind k,
          std::initializer_list<Node> c,
          std::initializer_list<uint64_t> i = {}) {
    return d_nm.mk_node(k, c, i);
  }

  NodeManager d_nm;
};

}  // namespace vexa::test

#endif
