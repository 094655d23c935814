/*
 * Repeats the backtracking checks with Node as element, key and value. The fixture makes a pool of
 * 64 constants that both tests draw from. One test takes a fixed list of container types through a
 * single push and pop; the other applies random steps to a vector, a map and a set and compares
 * them with standard containers copied at each push.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "backtrack/backtrack_manager.h"
#include "backtrack/object.h"
#include "backtrack/unordered_map.h"
#include "backtrack/unordered_set.h"
#include "backtrack/vector.h"
#include "node/node_manager.h"

namespace vexa::backtrack::test {

namespace {

class BacktrackNodeContainersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Type bv8 = d_nm.mk_bv_type(8);
    for (int i = 0; i < 64; ++i) {
      d_pool.push_back(d_nm.mk_const(bv8));
    }
  }

  // Declared before the pool, so the nodes are released before their manager is destroyed.
  NodeManager d_nm;
  std::vector<Node> d_pool;
};

}  // namespace

// The instantiations the solver keeps, each through a push/insert/pop cycle.
TEST_F(BacktrackNodeContainersTest, InstancesInUse) {
  BacktrackManager mgr;
  const Node &n0 = d_pool[0], &n1 = d_pool[1], &n2 = d_pool[2];
  vector<Node> vec(&mgr);
  unordered_map<Node, Node> m_nn(&mgr);
  unordered_map<Node, std::pair<Node, Node>> m_np(&mgr);
  unordered_map<Node, std::vector<Node>> m_nv(&mgr);
  unordered_map<Node, unsigned long> m_nu(&mgr);
  unordered_map<unsigned long, Node> m_un(&mgr);
  unordered_set<Node> s_n(&mgr);
  unordered_set<long> s_l(&mgr);
  object<unsigned long> o_u(&mgr);
  object<bool> o_b(&mgr);

  vec.push_back(n0);
  m_nn.emplace(n0, n1);
  m_np.emplace(n0, std::make_pair(n1, n2));
  m_nv.emplace(n0, std::vector<Node>{n1, n2});
  m_nu.emplace(n0, 1ul);
  m_un.emplace(1ul, n0);
  s_n.insert(n0);
  s_l.insert(-1);
  // Everything added above must survive the pop. The two objects are assigned only after this
  // push, so they fall back to 0 and false.
  mgr.push();
  vec.push_back(n1);
  // n0 is already mapped to n1. The call must neither replace that value nor log the key, or the
  // pop would erase the outer entry.
  EXPECT_FALSE(m_nn.emplace(n0, n2).second);
  EXPECT_TRUE(m_nn.emplace(n1, n2).second);
  m_np.emplace(n1, std::make_pair(n0, n0));
  m_nv.emplace(n1, std::vector<Node>{});
  m_nu.emplace(n1, 2ul);
  m_un.emplace(2ul, n1);
  s_n.insert(n1);
  s_l.insert(-2);
  o_u = 9;
  o_b = true;
  mgr.pop();

  EXPECT_EQ(vec.size(), 1u);
  EXPECT_EQ(m_nn.size(), 1u);
  EXPECT_EQ(m_nn.at(n0), n1);
  EXPECT_EQ(m_np.at(n0).second, n2);
  EXPECT_EQ(m_nv.at(n0).size(), 2u);
  EXPECT_EQ(m_nu.size(), 1u);
  EXPECT_EQ(m_un.at(1ul), n0);
  EXPECT_FALSE(s_n.contains(n1));
  EXPECT_FALSE(s_l.contains(-2));
  EXPECT_EQ(o_u.get(), 0u);
  EXPECT_FALSE(o_b.get());
}

// Node keys hash by id and compare by identity: pops must find the logged
// keys again through handles shared with the rest of the program.
TEST_F(BacktrackNodeContainersTest, RandomAgainstModel) {
  std::mt19937 rng(11);
  // Gives an index from 0 to n - 1. n must not be 0, as n - 1 would wrap around to the largest
  // size_t.
  auto pick = [&rng](size_t n) {
    return std::uniform_int_distribution<size_t>(0, n - 1)(rng);
  };
  BacktrackManager mgr;
  vector<Node> vec(&mgr);
  unordered_map<Node, Node> map(&mgr);
  unordered_set<Node> set(&mgr);
  struct State {
    std::vector<Node> vec;
    std::map<Node, Node> map;
    std::set<Node> set;
  };
  State cur;
  std::vector<State> saved;
  for (int step = 0; step < 3000; ++step) {
    size_t op = pick(100);
    // With only 64 nodes to draw from, keys repeat, so emplace and insert also meet keys that are
    // present.
    const Node &k = d_pool[pick(d_pool.size())];
    const Node &v = d_pool[pick(d_pool.size())];
    // At 10 open levels an op below 10 pops instead, and with no level open an op from 10 to 19
    // becomes an append.
    if (op < 10 && saved.size() < 10) {
      mgr.push();
      saved.push_back(cur);
    } else if (op < 20 && !saved.empty()) {
      mgr.pop();
      cur = saved.back();
      saved.pop_back();
    } else if (op < 45) {
      vec.push_back(k);
      cur.vec.push_back(k);
    } else if (op < 70) {
      EXPECT_EQ(map.emplace(k, v).second, cur.map.emplace(k, v).second);
    } else {
      EXPECT_EQ(set.insert(k).second, cur.set.insert(k).second);
    }
    // The copies into ordered containers make the comparison independent of hash order.
    ASSERT_EQ(std::vector<Node>(vec.begin(), vec.end()), cur.vec);
    ASSERT_EQ((std::map<Node, Node>(map.begin(), map.end())), cur.map);
    ASSERT_EQ(std::set<Node>(set.begin(), set.end()), cur.set);
  }
}

}  // namespace vexa::backtrack::test
