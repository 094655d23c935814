/*
 * Checks that the manager simplifies and shares AND nodes, counts references and hands out ids as
 * its users expect. Handles drive the lifetime: an AND holds its children, and dropping the last
 * handle to a graph releases it and lowers the statistics. Expected ids depend on creation order,
 * starting at 2 for the first input, and unless reuse is switched on a freed id stays unused. The
 * unique table is also tested by itself, with records made outside the manager. Random tests
 * compare rewriting with truth tables and id reuse with the test's own bookkeeping.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "bitblast/aig_manager.h"

namespace vexa::bitblast {

class TestAigManager : public ::testing::Test {
 protected:
  AigNode input() {
    AigNode res(d_amgr.new_data(), false);
    // new_data() does not count the input, yet releasing it lowers num_consts, so the increment
    // here keeps the two in balance.
    ++d_amgr.statistics().num_consts;
    return res;
  }

  AigManager d_amgr;
};

TEST_F(TestAigManager, new_manager) {
  EXPECT_EQ(d_amgr.mk_true().get_id(), 1);
  EXPECT_EQ(d_amgr.mk_false().get_id(), -1);
  EXPECT_TRUE(d_amgr.mk_true().is_true());
  EXPECT_TRUE(d_amgr.mk_false().is_false());
  EXPECT_FALSE(d_amgr.mk_true().is_const());
  EXPECT_FALSE(d_amgr.mk_true().is_and());
  EXPECT_EQ(d_amgr.statistics().num_ands, 0u);
  EXPECT_EQ(d_amgr.statistics().num_consts, 0u);
  EXPECT_EQ(d_amgr.statistics().num_shared, 0u);
  AigNode a = input();
  EXPECT_EQ(a.get_id(), 2);
  EXPECT_TRUE(a.is_const());
  EXPECT_EQ(d_amgr.get_children(2), std::make_pair(int64_t{0}, int64_t{0}));
}

TEST_F(TestAigManager, literal_views) {
  AigNode a = input();
  AigNode b = input();
  AigNode null;
  EXPECT_TRUE(null.is_null());
  EXPECT_EQ(null.get_id(), 0);
  EXPECT_FALSE(null.is_and());
  EXPECT_FALSE(null.is_const());
  EXPECT_EQ((~a).get_id(), -2);
  EXPECT_TRUE((~a).is_negated());
  EXPECT_EQ(~~a, a);
  EXPECT_NE(~a, a);
  // Order follows the signed id: -3 < -2 < 2. The hash uses the signed id as well, so a node and
  // its negation differ in both.
  EXPECT_LT(~b, ~a);
  EXPECT_LT(~a, a);
  EXPECT_EQ(std::hash<AigNode>()(~a), static_cast<size_t>(uint64_t(-2)));
  EXPECT_EQ(d_amgr.get_node(-3), ~b);
  EXPECT_EQ(d_amgr.get_node(2), a);

  // copies and moves keep exactly one reference each
  AigNode g = d_amgr.rewrite_and(a, ~b);
  AigNode c1 = g;
  AigNode c2 = std::move(c1);
  EXPECT_TRUE(c1.is_null());
  c1 = c2;
  // Self-assignment must leave the handle and its reference intact.
  c1 = c1;
  EXPECT_EQ(c1, g);
  c2 = AigNode();
  EXPECT_TRUE(c2.is_null());
  EXPECT_EQ(d_amgr.statistics().num_ands, 1u);
}

TEST_F(TestAigManager, str) {
  AigNode a = input();
  AigNode b = input();
  // These two inputs are dropped at once but still use up ids 4 and 5, which is why g becomes 6.
  input();
  input();
  AigNode g = d_amgr.rewrite_and(a, ~b);
  EXPECT_EQ(d_amgr.mk_true().str(), "1: true");
  EXPECT_EQ(d_amgr.mk_false().str(), "-1: false");
  EXPECT_EQ(AigNode().str(), "0: (nil)");
  EXPECT_EQ((~b).str(), "-3: const");
  EXPECT_EQ(g.get_id(), 6);
  EXPECT_EQ(g.str(), "6: 2 -3");
  std::stringstream ss;
  // The sign shows only on the node's own id; the children are printed as stored, the same for g
  // and ~g.
  ss << ~g;
  EXPECT_EQ(ss.str(), "-6: 2 -3");
}

TEST_F(TestAigManager, trivial_rewrites_create_nothing) {
  AigNode x = input();
  const AigNode &t = d_amgr.mk_true();
  const AigNode &f = d_amgr.mk_false();
  EXPECT_EQ(d_amgr.rewrite_and(x, x), x);
  EXPECT_EQ(d_amgr.rewrite_and(x, ~x), f);
  EXPECT_EQ(d_amgr.rewrite_and(t, x), x);
  EXPECT_EQ(d_amgr.rewrite_and(x, t), x);
  EXPECT_EQ(d_amgr.rewrite_and(x, f), f);
  EXPECT_EQ(d_amgr.rewrite_and(f, x), f);
  EXPECT_EQ(d_amgr.statistics().num_ands, 0u);
  EXPECT_EQ(d_amgr.get_node(2).get_id(), 2);
}

TEST_F(TestAigManager, structural_hashing) {
  AigNode a = input();
  AigNode b = input();
  AigNode c = input();
  // Given as (b, a) but stored with the smaller id on the left, so the swapped request below finds
  // the same record. The unused input c took id 4, which makes this one 5.
  AigNode g = d_amgr.rewrite_and(b, a);
  EXPECT_EQ(g.get_id(), 5);
  EXPECT_EQ(g.left(), a);
  EXPECT_EQ(g.right(), b);
  EXPECT_EQ(d_amgr.get_children(-5), std::make_pair(int64_t{2}, int64_t{3}));
  EXPECT_EQ(d_amgr.statistics().num_shared, 0u);
  AigNode g2 = d_amgr.rewrite_and(a, b);
  EXPECT_EQ(g2, g);
  EXPECT_EQ(d_amgr.statistics().num_shared, 1u);
  EXPECT_EQ(d_amgr.statistics().num_ands, 1u);
  // negation flags are part of the key
  AigNode h = d_amgr.rewrite_and(a, ~b);
  EXPECT_NE(h, g);
  EXPECT_EQ(d_amgr.statistics().num_ands, 2u);
  (void)c;
}

// The two-level rules of the edge cases with g = AND(a, b).
TEST_F(TestAigManager, two_level_rewrites) {
  AigNode a = input();
  AigNode b = input();
  AigNode c = input();
  AigNode g = d_amgr.rewrite_and(a, b);
  ASSERT_EQ(g.get_id(), 5);
  const AigNode &f = d_amgr.mk_false();

  // a AND b contradicts ~a, ~a already implies NOT(a AND b), and g already implies a. Each result
  // is an existing node or the constant, so the count of ANDs stays at 1.
  EXPECT_EQ(d_amgr.rewrite_and(g, ~a), f);
  EXPECT_EQ(d_amgr.rewrite_and(~g, ~a), ~a);
  EXPECT_EQ(d_amgr.rewrite_and(g, a), g);
  EXPECT_EQ(d_amgr.statistics().num_ands, 1u);

  // Given a, NOT(a AND b) can only hold through ~b, so the result is the new node a AND ~b rather
  // than an AND above g.
  AigNode k = d_amgr.rewrite_and(~g, a);
  ASSERT_TRUE(k.is_and());
  EXPECT_FALSE(k.is_negated());
  EXPECT_EQ(k.left(), a);
  EXPECT_EQ(k.right(), ~b);

  // The inner request returns k again. Neither a AND b nor a AND ~b holds exactly when a is false,
  // whatever b is.
  EXPECT_EQ(d_amgr.rewrite_and(~g, ~d_amgr.rewrite_and(a, ~b)), ~a);

  AigNode ac = d_amgr.rewrite_and(a, c);
  // The shared a is dropped from one side: (a AND b) AND (a AND c) becomes c AND g. Here c has id
  // 4 and g has id 5, so c goes left.
  AigNode r = d_amgr.rewrite_and(g, ac);
  ASSERT_TRUE(r.is_and());
  EXPECT_EQ(r.left(), c);
  EXPECT_EQ(r.right(), g);
}

TEST_F(TestAigManager, freeing) {
  uint64_t ands, consts;
  {
    AigNode a = input();
    AigNode b = input();
    AigNode g = d_amgr.rewrite_and(a, b);
    EXPECT_EQ(g.left().parent_count(), 1u);
    ands = d_amgr.statistics().num_ands;
    consts = d_amgr.statistics().num_consts;
    EXPECT_EQ(ands, 1u);
    EXPECT_EQ(consts, 2u);
    // Dropping the handles frees nothing yet, because g's record refers to both inputs. They go
    // when g does at the end of the block.
    a = AigNode();
    b = AigNode();
    EXPECT_EQ(d_amgr.statistics().num_consts, 2u);  // held by g
  }
  EXPECT_EQ(d_amgr.statistics().num_ands, 0u);
  EXPECT_EQ(d_amgr.statistics().num_consts, 0u);
  // ids are not reused
  AigNode x = input();
  EXPECT_EQ(x.get_id(), 5);
}

// With reuse on, a freed id comes back only once handed back, never while a
// node holds it: random graphs built and dropped piecewise, every new
// input's id fresh or handed back, every live node's id checked against the
// store.
TEST_F(TestAigManager, freed_ids_reused_once_handed_back) {
  d_amgr.set_reuse_ids(true);
  std::mt19937 rng(7);
  std::vector<AigNode> live;
  // Ids reported as freed but not yet given back. Each waits here for one or two rounds, and
  // during that time no new input may carry it.
  std::vector<int64_t> pending;
  std::unordered_set<int64_t> handed_back;
  int64_t max_id = 1;
  uint64_t num_reused = 0;
  for (int round = 0; round < 200; ++round) {
    for (int i = 0; i < 30; ++i) {
      if (live.size() < 2 || rng() % 4 == 0) {
        live.push_back(input());
        int64_t id = live.back().get_id();
        // An id above the maximum is fresh. Any other must be in handed_back, and erasing it there
        // makes a second use fail unless it was handed back again.
        if (id > max_id) {
          max_id = id;
        } else {
          ASSERT_EQ(handed_back.erase(id), 1u)
              << "id " << id << " reused before it was handed back";
          ++num_reused;
        }
      } else {
        const AigNode &a = live[rng() % live.size()];
        const AigNode &b = live[rng() % live.size()];
        // The references into live stay valid, since the AND is built before push_back can move
        // the elements. The result may be an existing node, so its id only raises max_id and is
        // not checked as new.
        live.push_back(d_amgr.rewrite_and(rng() % 2 ? a : ~a, b));
        max_id = std::max<int64_t>(max_id, std::llabs(live.back().get_id()));
      }
    }
    for (size_t i = 0; i < live.size(); ++i) {
      if (rng() % 3 == 0) {
        // Overwriting the entry drops its handle, and the last element fills the gap. Nodes that a
        // surviving AND refers to stay in the store.
        live[i] = live.back();
        live.pop_back();
      }
    }
    // Each live node is the record stored under its id, with its children.
    for (const AigNode &n : live) {
      AigNode same = d_amgr.get_node(n.get_id());
      ASSERT_FALSE(same.is_null());
      ASSERT_EQ(same.get_id(), n.get_id());
      ASSERT_EQ(same.is_and(), n.is_and());
      if (n.is_and()) {
        ASSERT_EQ(same.left().get_id(), n.left().get_id());
      }
    }
    std::vector<int64_t> freed = d_amgr.take_freed_ids();
    for (int64_t id : freed) {
      ASSERT_TRUE(d_amgr.get_node(id).is_null());
    }
    // Even rounds give back what was pending before this round and then hold the newly freed ids;
    // odd rounds only collect.
    if (round % 2 == 0) {
      d_amgr.reuse_ids(pending);
      handed_back.insert(pending.begin(), pending.end());
      pending = freed;
    } else {
      pending.insert(pending.end(), freed.begin(), freed.end());
    }
  }
  EXPECT_GT(num_reused, 100u);
  // The store stays as large as the largest graph, not the sum of all.
  EXPECT_LT(max_id, 2000);
}

TEST_F(TestAigManager, deep_graph_freed_iteratively) {
  AigNode chain = input();
  for (int i = 0; i < 300000; ++i) {
    chain = d_amgr.rewrite_and(chain, input());
  }
  EXPECT_EQ(d_amgr.statistics().num_ands, 300000u);
  // This one assignment releases 300000 nested ANDs, so a release that recursed once per level
  // could exhaust the stack.
  chain = AigNode();
  EXPECT_EQ(d_amgr.statistics().num_ands, 0u);
  EXPECT_EQ(d_amgr.statistics().num_consts, 0u);
}

TEST_F(TestAigManager, unique_table_doubles_when_full) {
  std::vector<AigNode> inputs;
  for (int i = 0; i < 20; ++i)
    inputs.push_back(input());
  AigNodeUniqueTable table;
  std::vector<std::unique_ptr<AigNodeData>> records;
  for (int i = 0; i < 17; ++i) {
    records.push_back(
        std::make_unique<AigNodeData>(&d_amgr, inputs[i], ~inputs[i + 1]));
    EXPECT_EQ(table.num_buckets(), 16u);
    auto [inserted, found] = table.insert(records.back().get());
    EXPECT_TRUE(inserted);
    EXPECT_EQ(found, records.back().get());
    // The table doubles only when an insert finds as many records as buckets: 16 records fit in 16
    // buckets, and the 17th makes it 32.
    EXPECT_EQ(table.num_buckets(), i < 16 ? 16u : 32u);
  }
  EXPECT_EQ(table.size(), 17u);
  for (int i = 0; i < 17; ++i) {
    EXPECT_EQ(table.find(inputs[i], ~inputs[i + 1]), records[i].get());
    // Same ids without the negation, which is a different key and must miss.
    EXPECT_EQ(table.find(inputs[i], inputs[i + 1]), nullptr);
  }
  AigNodeData dup(&d_amgr, inputs[3], ~inputs[4]);
  auto [inserted, found] = table.insert(&dup);
  EXPECT_FALSE(inserted);
  EXPECT_EQ(found, records[3].get());
  table.erase(&dup);  // erases the record with the same children
  EXPECT_EQ(table.find(inputs[3], ~inputs[4]), nullptr);
  EXPECT_EQ(table.size(), 16u);
  AigNodeData absent(&d_amgr, inputs[0], inputs[19]);
  // No record has these children, so erasing must leave the table as it is.
  table.erase(&absent);
  EXPECT_EQ(table.size(), 16u);
}

TEST_F(TestAigManager, table_growth_keeps_nodes_findable) {
  std::vector<AigNode> inputs;
  for (int i = 0; i < 40; ++i)
    inputs.push_back(input());
  std::vector<AigNode> ands;
  for (int i = 0; i + 1 < 40; ++i) {
    ands.push_back(d_amgr.rewrite_and(inputs[i], inputs[i + 1]));
  }
  EXPECT_EQ(d_amgr.statistics().num_ands, 39u);
  for (int i = 0; i + 1 < 40; ++i) {
    // With the operands swapped each request must still hit its record, also for those stored
    // before the table grew. That gives 39 shared results and no new AND.
    EXPECT_EQ(d_amgr.rewrite_and(inputs[i + 1], inputs[i]), ands[i]);
  }
  EXPECT_EQ(d_amgr.statistics().num_shared, 39u);
  EXPECT_EQ(d_amgr.statistics().num_ands, 39u);
}

// Random requests: rewriting keeps the function, children have smaller ids
// with the smaller one on the left, and hashing returns the same node.
TEST_F(TestAigManager, random_requests_keep_invariants) {
  std::mt19937_64 rng(42);
  const int num_inputs = 5;
  std::vector<AigNode> pool;
  for (int i = 0; i < num_inputs; ++i)
    pool.push_back(input());
  pool.push_back(d_amgr.mk_true());

  // truth table over all input assignments, by node id
  std::unordered_map<int64_t, uint32_t> table;
  // Bit m of a table is the node's value under assignment m, where bit i of m is input i. Five
  // inputs give 32 assignments, which just fill a uint32_t; input 0 gets 0xaaaaaaaa.
  for (int i = 0; i < num_inputs; ++i) {
    uint32_t tt = 0;
    for (uint32_t m = 0; m < 32; ++m) {
      if ((m >> i) & 1)
        tt |= 1u << m;
    }
    table[pool[i].get_id()] = tt;
  }
  table[1] = 0xffffffffu;
  auto lit_table = [&](const AigNode &n) {
    uint32_t tt = table.at(std::llabs(n.get_id()));
    return n.is_negated() ? ~tt : tt;
  };

  for (int round = 0; round < 4000; ++round) {
    AigNode x = pool[rng() % pool.size()];
    AigNode y = pool[rng() % pool.size()];
    if (rng() & 1)
      x = ~x;
    if (rng() & 1)
      y = ~y;
    uint32_t expected = lit_table(x) & lit_table(y);
    uint64_t before = d_amgr.statistics().num_ands;
    AigNode r = d_amgr.rewrite_and(x, y);
    // Only a growing count shows that a record was made; otherwise r is a known node or constant,
    // whose table exists already.
    if (d_amgr.statistics().num_ands > before) {
      // a new record: its function is the AND of its children
      ASSERT_FALSE(r.is_negated());
      ASSERT_TRUE(r.is_and());
      int64_t l = std::llabs(r.left().get_id());
      int64_t rr = std::llabs(r.right().get_id());
      ASSERT_LT(l, rr);
      ASSERT_LT(rr, r.get_id());
      table[r.get_id()] = lit_table(r.left()) & lit_table(r.right());
      // The pool keeps the node alive, so its id and table entry stay valid for later rounds.
      pool.push_back(r);
    }
    ASSERT_EQ(lit_table(r), expected) << x << " & " << y << " -> " << r;
    ASSERT_EQ(d_amgr.rewrite_and(x, y), r);
    // The stored children must themselves rewrite to r, so a stored pair cannot be simplified
    // further. A negated r is left out because the AND of its children is the positive node.
    if (r.is_and() && !r.is_negated()) {
      ASSERT_EQ(d_amgr.rewrite_and(r.left(), r.right()), r);
    }
  }
}

}  // namespace vexa::bitblast
