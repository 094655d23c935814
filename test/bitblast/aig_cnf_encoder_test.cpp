/*
 * Checks which clauses the encoder emits for nodes of an and-inverter graph and which values it
 * reads back. Several hand-built tests compare the whole recorded clause list, order included; ids
 * follow creation order, with 1 for the constant node and 2 for the first input, so creating nodes
 * in another order changes the expected numbers. The number beside each clause is the id of the
 * gate it defines or of the asserted root it comes from. The random test feeds a solver instead,
 * and after solving compares the encoder's values with its own evaluation of the graph.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <unordered_map>

#include "bitblast/aig_cnf_encoder.h"
#include "bitblast/aig_manager.h"
#include "bitblast/cadical_sink.h"
#include "util/stop_at.h"
#include "util/terminated.h"

namespace vexa::bitblast {

using test::RecordingSink;
using Clause = RecordingSink::Clause;
using Clauses = std::vector<Clause>;

class TestAigCnfEncoder : public ::testing::Test {
 protected:
  AigNode input() { return AigNode(d_amgr.new_data(), false); }

  AigManager d_amgr;
  RecordingSink d_sink;
  AigCnfEncoder d_cnf{d_sink};
};

TEST_F(TestAigCnfEncoder, constants_at_top) {
  d_cnf.encode(d_amgr.mk_true(), true);
  EXPECT_EQ(d_sink.clauses(), (Clauses{{{1}, 1}, {{1}, 1}}));
  EXPECT_EQ(d_cnf.statistics().num_vars, 1u);
  EXPECT_EQ(d_cnf.statistics().num_clauses, 2u);
  // Two clauses but one literal: the unit that fixes the constant counts towards num_literals, the
  // unit that asserts the root does not.
  EXPECT_EQ(d_cnf.statistics().num_literals, 1u);

  RecordingSink sink;
  AigCnfEncoder cnf(sink);
  cnf.encode(d_amgr.mk_false(), true);
  EXPECT_EQ(sink.clauses(), (Clauses{{{1}, 1}, {{-1}, -1}}));
}

TEST_F(TestAigCnfEncoder, and_gate) {
  AigNode a = input();
  AigNode b = input();
  AigNode g = d_amgr.rewrite_and(a, b);
  ASSERT_EQ(g.get_id(), 4);
  EXPECT_FALSE(d_cnf.is_encoded(g));
  d_cnf._encode(g);
  // Gate 4 is 2 AND 3: two clauses make 4 imply each child, the third makes both children together
  // imply 4, so 2 + 2 + 3 = 7 literals.
  EXPECT_EQ(d_sink.clauses(),
            (Clauses{{{-4, 2}, 4}, {{-4, 3}, 4}, {{4, -2, -3}, 4}}));
  EXPECT_EQ(d_cnf.statistics().num_vars, 3u);
  EXPECT_EQ(d_cnf.statistics().num_clauses, 3u);
  EXPECT_EQ(d_cnf.statistics().num_literals, 7u);
  EXPECT_TRUE(d_cnf.is_encoded(g));
  EXPECT_TRUE(d_cnf.is_encoded(~a));
  EXPECT_FALSE(d_cnf.is_encoded(AigNode()));
  // Without the second argument a node is only defined, not asserted. The sign plays no part in
  // that, and g is defined already, so nothing is added.
  d_cnf.encode(~g);
  EXPECT_EQ(d_sink.clauses().size(), 3u);
  EXPECT_EQ(d_cnf.statistics().num_vars, 3u);
}

TEST_F(TestAigCnfEncoder, top_level_conjunction_gives_units) {
  AigNode a = input();
  AigNode b = input();
  AigNode g = d_amgr.rewrite_and(a, b);
  // The units 2 and 3 say all that asserting g means, so g gets no variable and still counts as
  // not encoded.
  d_cnf.encode(g, true);
  EXPECT_EQ(d_sink.clauses(), (Clauses{{{2}, 4}, {{3}, 4}}));
  EXPECT_EQ(d_cnf.statistics().num_vars, 2u);
  EXPECT_EQ(d_cnf.statistics().num_clauses, 2u);
  EXPECT_EQ(d_cnf.statistics().num_literals, 0u);
  EXPECT_FALSE(d_cnf.is_encoded(g));
}

TEST_F(TestAigCnfEncoder, top_level_negated_and_is_a_leaf) {
  AigNode a = input();
  AigNode b = input();
  AigNode c = input();
  AigNode g = d_amgr.rewrite_and(a, b);     // 5
  AigNode top = d_amgr.rewrite_and(~g, c);  // 6: AND(c, -5)
  // The walk splits 6 into its children but stops at -5, since a negated AND is no conjunction.
  // Gate 5 therefore gets its three defining clauses before the unit -5 uses it.
  d_cnf.encode(top, true);
  EXPECT_EQ(
      d_sink.clauses(),
      (Clauses{
          {{-5, 2}, 5}, {{-5, 3}, 5}, {{5, -2, -3}, 5}, {{4}, 6}, {{-5}, 6}}));
}

/** An asserted conjunction of many inputs has no AND to encode, only
 * units: its walk and its inputs ask the terminator all the same, and a
 * stop leaves the encoder able to go on. */
TEST_F(TestAigCnfEncoder, wide_top_level_conjunction_polls) {
  constexpr uint64_t width = 1 << 16;
  AigNode conj = d_amgr.mk_true();
  for (uint64_t i = 0; i < width; ++i) {
    conj = d_amgr.rewrite_and(conj, input());
  }
  test::StopAt stop;
  d_cnf.set_terminator(&stop);
  stop.stop_at(1);
  EXPECT_THROW(d_cnf.encode(conj, true), Terminated);
  stop.never();
  // The interrupted call must not make this one skip or repeat an input: the total is exactly one
  // unit per input. The poll bound is 2 * 65536 >> 12 = 32.
  d_cnf.encode(conj, true);
  // The walk and the inputs, a poll per few thousand each.
  EXPECT_GE(stop.polls(), 2 * width >> 12);
  EXPECT_EQ(d_cnf.statistics().num_clauses, width);
  EXPECT_EQ(d_cnf.inputs().size(), width);
}

TEST_F(TestAigCnfEncoder, ite_shape) {
  AigNode c = input();
  AigNode t = input();
  AigNode e = input();
  AigNode g1 = d_amgr.rewrite_and(c, t);
  AigNode g2 = d_amgr.rewrite_and(~c, e);
  AigNode x = d_amgr.rewrite_and(~g1, ~g2);
  ASSERT_EQ(x.get_id(), 7);
  // x is NOT(c ? t : e), folded into one gate over c = 2, t = 3 and e = 4. For example {-7, -2,
  // -3} says that x and c together rule out t. The inner ANDs 5 and 6 get no variable, which
  // leaves 4 variables and 4 * 3 = 12 literals.
  d_cnf._encode(x);
  EXPECT_EQ(d_sink.clauses(), (Clauses{{{-7, 2, -4}, 7},
                                       {{-7, -2, -3}, 7},
                                       {{7, 2, 4}, 7},
                                       {{7, -2, 3}, 7}}));
  EXPECT_EQ(d_cnf.statistics().num_vars, 4u);
  EXPECT_EQ(d_cnf.statistics().num_clauses, 4u);
  EXPECT_EQ(d_cnf.statistics().num_literals, 12u);
  EXPECT_FALSE(d_cnf.is_encoded(g1));
  EXPECT_FALSE(d_cnf.is_encoded(g2));
}

TEST_F(TestAigCnfEncoder, shared_inner_and_is_no_ite) {
  AigNode c = input();
  AigNode t = input();
  AigNode e = input();
  AigNode g1 = d_amgr.rewrite_and(c, t);   // 5
  AigNode g2 = d_amgr.rewrite_and(~c, e);  // 6
  AigNode x = d_amgr.rewrite_and(~g1, ~g2);
  // This handle has to stay alive: with a second parent g1 needs a variable of its own, so x is
  // encoded as a plain AND of -5 and -6.
  AigNode other = d_amgr.rewrite_and(g1, e);  // second parent of g1
  ASSERT_EQ(x.get_id(), 7);
  d_cnf._encode(x);
  // right child first: g2, then g1, then x
  EXPECT_EQ(d_sink.clauses(), (Clauses{{{-6, -2}, 6},
                                       {{-6, 4}, 6},
                                       {{6, 2, -4}, 6},
                                       {{-5, 2}, 5},
                                       {{-5, 3}, 5},
                                       {{5, -2, -3}, 5},
                                       {{-7, -5}, 7},
                                       {{-7, -6}, 7},
                                       {{7, 5, 6}, 7}}));
}

TEST_F(TestAigCnfEncoder, never_encoded_input_reads_false) {
  AigNode a = input();
  EXPECT_EQ(d_cnf.value(a), -1);
  EXPECT_EQ(d_cnf.value(~a), 1);
  EXPECT_EQ(d_cnf.value(d_amgr.mk_true()), 1);
  EXPECT_EQ(d_cnf.value(d_amgr.mk_false()), -1);
}

TEST_F(TestAigCnfEncoder, ids_beyond_the_literal_range_are_refused) {
  RecordingSink sink;
  // The second argument is the largest id accepted: 4 still passes, while 5 and 6 throw before any
  // clause reaches the sink.
  AigCnfEncoder cnf(sink, 4);
  AigNode a = input();
  AigNode b = input();
  AigNode g = d_amgr.rewrite_and(a, b);  // 4
  cnf._encode(g);
  EXPECT_EQ(sink.clauses().size(), 3u);
  AigNode c = input();                   // 5
  AigNode h = d_amgr.rewrite_and(g, c);  // 6
  EXPECT_THROW(cnf._encode(h), std::overflow_error);
  EXPECT_THROW(cnf.encode(c, true), std::overflow_error);
  EXPECT_EQ(sink.clauses().size(), 3u);
}

TEST_F(TestAigCnfEncoder, inputs_listed_once) {
  AigNode a = input();
  AigNode b = input();
  AigNode c = input();
  d_cnf.encode(d_amgr.rewrite_and(a, ~b));
  // Sorted because the test checks which inputs are listed, not their order.
  auto sorted = [this]() {
    std::vector<int64_t> res = d_cnf.inputs();
    std::sort(res.begin(), res.end());
    return res;
  };
  EXPECT_EQ(sorted(), (std::vector<int64_t>{a.get_id(), b.get_id()}));
  // Forgotten: listed, not encoded; encoded again: still listed once.
  d_cnf.clear_encoded(a.get_id());
  EXPECT_FALSE(d_cnf.is_encoded_id(a.get_id()));
  d_cnf.encode(d_amgr.rewrite_and(a, c));
  EXPECT_TRUE(d_cnf.is_encoded_id(a.get_id()));
  EXPECT_EQ(sorted(),
            (std::vector<int64_t>{a.get_id(), b.get_id(), c.get_id()}));
  // The constant node is no input.
  d_cnf.encode(d_amgr.mk_true(), true);
  EXPECT_EQ(d_cnf.inputs().size(), 3u);
}

// Every node of an asserted random graph, encoded or not, reads back the
// value it has under the model's input values.
TEST(TestAigCnfEncoderModel, every_node_reads_its_true_value) {
  std::mt19937_64 rng(7);
  for (int round = 0; round < 30; ++round) {
    AigManager amgr;
    test::CadicalSink sink;
    AigCnfEncoder cnf(sink);
    std::vector<AigNode> inputs, nodes;
    for (int i = 0; i < 8; ++i) {
      inputs.push_back(AigNode(amgr.new_data(), false));
      nodes.push_back(inputs.back());
    }
    auto pick = [&]() {
      AigNode n = nodes[rng() % nodes.size()];
      return (rng() & 1) ? ~n : n;
    };
    for (int i = 0; i < 60; ++i) {
      uint64_t kind = rng() % 3;
      if (kind == 0) {
        nodes.push_back(amgr.rewrite_and(pick(), pick()));
      } else {
        // multiplexers, whose inner ANDs are not encoded
        AigNode c = pick(), t = pick(), e = pick();
        // c ? t : e is built as NOT(NOT q AND NOT p). The handles p and q end with this iteration,
        // so unless the nodes are shared elsewhere the outer AND is their only parent, as the
        // folding requires.
        AigNode p = amgr.rewrite_and(~c, e);
        AigNode q = amgr.rewrite_and(c, t);
        nodes.push_back(~amgr.rewrite_and(~q, ~p));
      }
    }
    // assert a conjunction of a few nodes; its ANDs are not encoded
    AigNode top = amgr.mk_true();
    for (int i = 0; i < 3; ++i)
      top = amgr.rewrite_and(top, pick());
    cnf.encode(top, true);
    if (sink.sat().solve() != orvane::Result::SAT)
      continue;

    std::unordered_map<int64_t, bool> eval;
    // Only the input values are taken from the encoder; the rest is computed from them, so a wrong
    // gate value shows up as a mismatch.
    for (const AigNode &in : inputs)
      eval[in.get_id()] = cnf.value(in) == 1;
    // The constant has no children to descend into, so it must be seeded like the inputs.
    eval[1] = true;
    std::function<bool(const AigNode &)> value_of = [&](const AigNode &n) {
      int64_t id = std::llabs(n.get_id());
      auto it = eval.find(id);
      bool v;
      if (it != eval.end()) {
        v = it->second;
      } else {
        v = value_of(n.left()) && value_of(n.right());
        eval[id] = v;
      }
      // Values are stored under the positive id, and the sign is applied only here.
      return v != n.is_negated();
    };
    EXPECT_EQ(cnf.value(top), 1);
    for (const AigNode &n : nodes) {
      ASSERT_EQ(cnf.value(n), value_of(n) ? 1 : -1) << n;
      ASSERT_EQ(cnf.value(~n), value_of(n) ? -1 : 1) << n;
      if (n.is_and()) {
        // A child may be an inner AND that has no variable, so its value has to come from its own
        // children.
        for (const AigNode *c : {&n.left(), &n.right()}) {
          ASSERT_EQ(cnf.value(*c), value_of(*c) ? 1 : -1) << *c;
        }
      }
    }
  }
}

}  // namespace vexa::bitblast
