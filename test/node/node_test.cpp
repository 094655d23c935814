/*
 * Tests the Node handle against terms built by one NodeManager: null handles, child and index
 * access, the flags a term gathers from its subterms, ordering, hashing and printing. The manager
 * creates the terms and Node handles keep them alive, with a parent in turn holding its children.
 * The lifetime tests watch d_nm.size(), which falls once the last holder of a term goes. Their
 * expected counts therefore depend on which handles and temporaries are still alive at each check.
 */
#include "node/node.h"

#include <gtest/gtest.h>

#include <sstream>
#include <unordered_map>

#include "bv/bitvector.h"
#include "fp/floating_point.h"
#include "fp/rounding_mode.h"
#include "node/node_manager.h"

namespace vexa {

using node::Kind;
using node::NodeData;

// The manager is declared first because members are initialised in declaration order and both
// types are made from it. Each test gets a fresh fixture, so an absolute count such as size() == 2
// does not depend on earlier tests.
class NodeTest : public ::testing::Test {
 protected:
  NodeManager d_nm;
  Type d_bool = d_nm.mk_bool_type();
  Type d_bv8 = d_nm.mk_bv_type(8);
};

TEST_F(NodeTest, NullHandle) {
  Node null;
  EXPECT_TRUE(null.is_null());
  EXPECT_EQ(null.id(), 0u);
  EXPECT_EQ(null.kind(), Kind::NULL_NODE);
  EXPECT_EQ(null.num_children(), 0u);
  EXPECT_EQ(null.begin(), null.end());
  EXPECT_EQ(null.nm(), nullptr);
  EXPECT_EQ(null, Node());
  // A null handle sorts ahead of a real term, so it can take part in ordered comparisons.
  EXPECT_TRUE(null < d_nm.mk_const(d_bool));
  EXPECT_EQ(std::hash<Node>()(null), 0u);
}

TEST_F(NodeTest, Leaves) {
  Node v = d_nm.mk_value(BitVector::from_ui(8, 3));
  Node c = d_nm.mk_const(d_bv8, "c");
  Node x = d_nm.mk_var(d_bv8);
  for (const Node &n : {v, c, x}) {
    EXPECT_EQ(n.num_children(), 0u);
    EXPECT_EQ(n.num_indices(), 0u);
    EXPECT_TRUE(n.indices().empty());
    EXPECT_EQ(n.begin(), n.end());
    EXPECT_EQ(n.type(), d_bv8);
    EXPECT_EQ(n.nm(), &d_nm);
  }
  EXPECT_TRUE(v.is_value() && !v.is_const() && !v.is_variable());
  EXPECT_TRUE(c.is_const() && x.is_variable());
  // symbol() returns an optional, so it is dereferenced just for the constant that was given a
  // name.
  EXPECT_EQ(c.symbol()->get(), "c");
  EXPECT_FALSE(x.symbol().has_value());
  EXPECT_FALSE(v.symbol().has_value());
  EXPECT_EQ(v.value<BitVector>(), BitVector::from_ui(8, 3));
}

TEST_F(NodeTest, ChildrenAndIndices) {
  Node x = d_nm.mk_const(d_bv8, "x");
  // Indices are given upper bit first: 7 and 0 select all eight bits of x.
  Node ext = d_nm.mk_node(Kind::BV_EXTRACT, {x}, {7, 0});
  EXPECT_EQ(ext.num_indices(), 2u);
  EXPECT_EQ(ext.index(0), 7u);
  EXPECT_EQ(ext.index(1), 0u);
  EXPECT_EQ(ext.indices(), (std::vector<uint64_t>{7, 0}));
  EXPECT_EQ(ext[0], x);
  EXPECT_EQ(d_nm.mk_node(Kind::BV_REPEAT, {x}, {3}).indices(),
            std::vector<uint64_t>{3});

  std::vector<Node> five;
  for (int i = 0; i < 5; ++i) {
    five.push_back(d_nm.mk_const(d_bv8));
  }
  Node dist = d_nm.mk_node(Kind::DISTINCT, five);
  EXPECT_EQ(dist.num_children(), 5u);
  // Children must come back in the order they were passed, read forwards here and backwards below.
  EXPECT_TRUE(std::equal(dist.begin(), dist.end(), five.begin(), five.end()));
  EXPECT_TRUE(
      std::equal(dist.rbegin(), dist.rend(), five.rbegin(), five.rend()));
  EXPECT_EQ(dist.num_indices(), 0u);

  Node add = d_nm.mk_node(Kind::BV_ADD, {x, five[0]});
  // Both the Boolean and the bit-vector negation count as inverted.
  EXPECT_TRUE(d_nm.mk_node(Kind::NOT, {dist}).is_inverted());
  EXPECT_TRUE(d_nm.mk_node(Kind::BV_NOT, {add}).is_inverted());
  EXPECT_FALSE(add.is_inverted());
}

TEST_F(NodeTest, InfoFlags) {
  Node x = d_nm.mk_var(d_bv8);
  Node p = d_nm.mk_const(d_bool);
  Node body = d_nm.mk_node(Kind::EQUAL, {x, d_nm.mk_const(d_bv8)});
  Node forall = d_nm.mk_node(Kind::FORALL, {x, body});
  Node plain = d_nm.mk_node(Kind::AND, {p, d_nm.mk_value(true)});
  // EXPECT_EQ takes its operands by reference, so this local is bound rather than the class
  // member.
  const uint8_t var = NodeData::s_info_var;
  EXPECT_EQ(plain.node_info(), 0);
  EXPECT_EQ(x.node_info(), var);
  EXPECT_EQ(body.node_info(), var);
  // Flags pass upwards from the children. The var flag stays set although forall binds x, so it
  // records that a variable occurs below, not that one is free.
  EXPECT_EQ(d_nm.mk_node(Kind::AND, {p, forall}).node_info(),
            NodeData::s_info_quant | var);
  Node lambda = d_nm.mk_node(Kind::LAMBDA, {x, x});
  EXPECT_EQ(lambda.node_info(), NodeData::s_info_lambda | var);
  Node sel = d_nm.mk_node(Kind::APPLY, {lambda, d_nm.mk_const(d_bv8)});
  Node y = d_nm.mk_var(d_bv8);
  Node q = d_nm.mk_node(Kind::EXISTS, {y, d_nm.mk_node(Kind::EQUAL, {sel, y})});
  // The quantifier flag comes from q itself, while the lambda flag travels up from lambda through
  // APPLY and EQUAL.
  EXPECT_EQ(q.node_info(),
            NodeData::s_info_quant | NodeData::s_info_lambda | var);
  EXPECT_EQ(d_nm.mk_node(Kind::NOT, {q}).node_info(), q.node_info());
}

TEST_F(NodeTest, ReferenceCounting) {
  size_t base = d_nm.size();
  Node x = d_nm.mk_const(d_bv8);
  {
    Node n = d_nm.mk_node(Kind::BV_NEG, {x});
    Node copy = n;
    copy = Node();
    EXPECT_EQ(d_nm.size(), base + 2);  // still held by `n`
  }
  // Leaving the scope drops the negation, but x still has its own handle outside.
  EXPECT_EQ(d_nm.size(), base + 1);

  // Dropping the last handle releases the children that nothing else holds.
  Node n = d_nm.mk_node(
      Kind::BV_ADD, {d_nm.mk_node(Kind::BV_NEG, {x}), d_nm.mk_const(d_bv8)});
  // The four terms are x, its negation, the unnamed constant and the sum. The two operands are
  // held by the sum alone, so clearing n leaves just x.
  EXPECT_EQ(d_nm.size(), base + 4);
  n = Node();
  EXPECT_EQ(d_nm.size(), base + 1);
  EXPECT_FALSE(x.is_null());
}

TEST_F(NodeTest, SelfAssignmentKeepsTheTerm) {
  size_t base = d_nm.size();
  // n is the sole holder of the negation, which is the sole holder of the constant. Releasing the
  // old term before taking the new one would destroy both.
  Node n = d_nm.mk_node(Kind::BV_NEG, {d_nm.mk_const(d_bv8)});
  uint64_t id = n.id();
  Node &alias = n;
  n = std::move(alias);
  EXPECT_EQ(n.id(), id);
  EXPECT_EQ(d_nm.size(), base + 2);
  n = alias;
  EXPECT_EQ(n.id(), id);
  EXPECT_EQ(d_nm.size(), base + 2);
  EXPECT_EQ(n[0].type(), d_bv8);
}

TEST_F(NodeTest, AssigningFromInsideTheOldTerm) {
  // The new term is held only through the old one: it must be taken before
  // the old one goes.
  Node n = d_nm.mk_node(Kind::BV_NEG,
                        {d_nm.mk_node(Kind::BV_NOT, {d_nm.mk_const(d_bv8)})});
  n = n[0];
  EXPECT_EQ(n.kind(), Kind::BV_NOT);
  // Three terms existed before the assignment. The outer negation is gone, and the BV_NOT and its
  // constant remain.
  EXPECT_EQ(d_nm.size(), 2u);

  Node m = d_nm.mk_node(Kind::BV_NEG, {d_nm.mk_const(d_bv8)});
  // tmp is a second handle to the constant, so the constant outlives the negation that m releases
  // during the move.
  Node tmp = m[0];
  m = std::move(tmp);
  EXPECT_TRUE(m.is_const());
  EXPECT_TRUE(tmp.is_null());
}

TEST_F(NodeTest, MoveLeavesSourceNull) {
  Node a = d_nm.mk_const(d_bool);
  // The id is read before the move, since the source reads as null afterwards.
  uint64_t id = a.id();
  Node b(std::move(a));
  EXPECT_TRUE(a.is_null());
  EXPECT_EQ(b.id(), id);
  Node c;
  c = std::move(b);
  EXPECT_TRUE(b.is_null());
  EXPECT_EQ(c.id(), id);
}

TEST_F(NodeTest, OrderAndHash) {
  Node a = d_nm.mk_const(d_bool);
  Node b = d_nm.mk_const(d_bool);
  // Two unnamed constants of one type are still separate terms, and the one created first orders
  // first.
  EXPECT_TRUE(a < b);
  EXPECT_FALSE(b < a);
  EXPECT_NE(a, b);
  EXPECT_EQ(std::hash<Node>()(b), b.id());
  // Hashing a pointer uses the id of the node it points to, not the address.
  EXPECT_EQ(std::hash<const Node *>()(&b), b.id());
  std::unordered_map<Node, int> map{{a, 1}, {b, 2}};
  EXPECT_EQ(map.at(a), 1);
  EXPECT_EQ(map.at(b), 2);
}

TEST_F(NodeTest, Str) {
  Node v = d_nm.mk_value(BitVector::from_ui(8, 5));
  EXPECT_EQ(v.str(2), "#b00000101");
  EXPECT_EQ(v.str(16), "#x05");
  EXPECT_EQ(v.str(10), "(_ bv5 8)");
  // Six bits do not divide into whole hex digits, so base 16 falls back to binary here.
  EXPECT_EQ(d_nm.mk_value(BitVector::from_ui(6, 5)).str(16), "#b000101");
  EXPECT_EQ(d_nm.mk_value(BitVector::from_ui(8, 0)).str(16), "#x00");
  EXPECT_EQ(d_nm.mk_value(false).str(), "false");
  EXPECT_EQ(d_nm.mk_value(RoundingMode::RTP).str(), "RTP");

  Node x = d_nm.mk_const(d_bv8, "x");
  Node c = d_nm.mk_const(d_bv8);
  Node t = d_nm.mk_node(
      Kind::BV_ADD,
      {d_nm.mk_node(Kind::BV_EXTRACT, {d_nm.mk_node(Kind::BV_CONCAT, {x, c})},
                    {7, 0}),
       v});
  // The unnamed constant prints under a name built from its id. The concatenation has 16 bits, and
  // extracting 7 to 0 brings it back to the 8 bits that the addition with v needs.
  EXPECT_EQ(t.str(), "(bvadd ((_ extract 7 0) (concat x @vexa.const_" +
                         std::to_string(c.id()) + ")) #b00000101)");
  std::stringstream ss;
  ss << d_nm.mk_node(Kind::NOT, {d_nm.mk_value(true)});
  EXPECT_EQ(ss.str(), "(not true)");
}

TEST_F(NodeTest, StrOfDeepTerm) {
  Node t = d_nm.mk_const(d_bv8, "x");
  for (int i = 0; i < 100000; ++i) {
    t = d_nm.mk_node(Kind::BV_NOT, {t});
  }
  std::string s = t.str();
  // Each level adds the eight characters of "(bvnot )" around its child, and the innermost x adds
  // one, giving 800001. At this depth, printing or releasing the term with one call frame per
  // level could exhaust the stack.
  EXPECT_EQ(s.size(), 100000 * std::string("(bvnot )").size() + 1);
}

}  // namespace vexa
