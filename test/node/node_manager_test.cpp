/*
 * Checks the term store of the node manager from the outside: which requests return an existing
 * term, how ids are handed out, when the unique table grows, and when terms are freed. A term
 * lives as long as a handle or a parent term refers to it, so the tests steer lifetimes by
 * assigning empty nodes or clearing vectors and then compare the manager's counts. Further tests
 * compare computed sorts with expected ones and check that refused requests change nothing. Exact
 * ids and counts rely on every test starting with a fresh manager.
 */
#include "node/node_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <unordered_set>
#include <variant>

#include "bv/bitvector.h"
#include "fp/floating_point.h"
#include "fp/rounding_mode.h"
#include "util/heap_in_use.h"

namespace vexa {

using node::Kind;

// Members are built in order and destroyed in reverse, so the manager must stay first: the sorts
// are made from it and have to be given up before it goes. The three sorts held here also count in
// the sort manager, which RandomDagsAreFreedCompletely relies on.
class NodeManagerTest : public ::testing::Test {
 protected:
  NodeManager d_nm;
  Type d_bool = d_nm.mk_bool_type();
  Type d_bv8 = d_nm.mk_bv_type(8);
  Type d_bv16 = d_nm.mk_bv_type(16);
};

TEST_F(NodeManagerTest, OperatorsAreHashConsed) {
  Node a = d_nm.mk_const(d_bool, "a");
  Node b = d_nm.mk_const(d_bool, "b");
  Node ab = d_nm.mk_node(Kind::AND, {a, b});
  // The braced list and the vector go through different argument forms of mk_node, and both must
  // find the same stored term.
  EXPECT_EQ(ab, d_nm.mk_node(Kind::AND, std::vector<Node>{a, b}));
  EXPECT_EQ(ab.id(), d_nm.mk_node(Kind::AND, {a, b}).id());
  // Not normalised: the operand order counts, even for commutative kinds.
  EXPECT_NE(ab, d_nm.mk_node(Kind::AND, {b, a}));
  EXPECT_NE(ab, d_nm.mk_node(Kind::OR, {a, b}));

  Node x = d_nm.mk_const(d_bv8);
  Node e70 = d_nm.mk_node(Kind::BV_EXTRACT, {x}, {7, 0});
  EXPECT_EQ(e70, d_nm.mk_node(Kind::BV_EXTRACT, {x}, {7, 0}));
  // Indices belong to a term's identity, in order: {7, 0}, {0, 7} and {7, 1} over the same child
  // are three different terms.
  EXPECT_NE(e70, d_nm.mk_node(Kind::BV_EXTRACT, {x}, {0, 7}));
  EXPECT_NE(e70, d_nm.mk_node(Kind::BV_EXTRACT, {x}, {7, 1}));
  EXPECT_EQ(e70, d_nm.mk_node(Kind::BV_EXTRACT, std::vector<Node>{x},
                              std::vector<uint64_t>{7, 0}));
}

// Two constants or variables with equal sort and name are still different symbols, so a name
// cannot be used to look one up. The unnamed case shows that the same holds without a name.
TEST_F(NodeManagerTest, ConstantsAndVariablesAreNeverShared) {
  EXPECT_NE(d_nm.mk_const(d_bv8, "x"), d_nm.mk_const(d_bv8, "x"));
  EXPECT_NE(d_nm.mk_var(d_bv8, "x"), d_nm.mk_var(d_bv8, "x"));
  EXPECT_NE(d_nm.mk_const(d_bv8), d_nm.mk_const(d_bv8));
}

TEST_F(NodeManagerTest, ValuesAreHashConsed) {
  Node t = d_nm.mk_value(true);
  EXPECT_EQ(t, d_nm.mk_value(true));
  EXPECT_NE(t, d_nm.mk_value(false));
  EXPECT_EQ(t.type(), d_bool);
  EXPECT_TRUE(t.value<bool>());

  Node z8 = d_nm.mk_value(BitVector::mk_zero(8));
  EXPECT_EQ(z8, d_nm.mk_value(BitVector::from_ui(8, 0)));
  // The width is part of a value: zero of 8 bits and zero of 16 bits are different terms with
  // different sorts.
  EXPECT_NE(z8, d_nm.mk_value(BitVector::mk_zero(16)));
  EXPECT_EQ(d_nm.mk_value(BitVector::mk_zero(16)).type(), d_bv16);
  // With 200 bits the value exceeds a 64-bit word, so equality has to cover more than one machine
  // word.
  Node wide = d_nm.mk_value(BitVector::mk_ones(200));
  EXPECT_EQ(wide, d_nm.mk_value(BitVector::mk_ones(200)));
  EXPECT_EQ(wide.type().bv_size(), 200u);

  Node rne = d_nm.mk_value(RoundingMode::RNE);
  EXPECT_EQ(rne, d_nm.mk_value(RoundingMode::RNE));
  EXPECT_NE(rne, d_nm.mk_value(RoundingMode::RTZ));
  EXPECT_EQ(rne.value<RoundingMode>(), RoundingMode::RNE);
  EXPECT_TRUE(rne.type().is_rm());

  Node pz = d_nm.mk_value(FloatingPoint::fpzero(8, 24, false));
  Node nz = d_nm.mk_value(FloatingPoint::fpzero(8, 24, true));
  // Sharing follows the represented datum, not floating-point equality: the two zeros compare
  // equal arithmetically but are separate terms, while a NaN, which is unequal to itself
  // arithmetically, is one term per format.
  EXPECT_NE(pz, nz);
  EXPECT_EQ(pz, d_nm.mk_value(FloatingPoint::fpzero(8, 24, false)));
  EXPECT_EQ(d_nm.mk_value(FloatingPoint::fpnan(8, 24)),
            d_nm.mk_value(FloatingPoint::fpnan(8, 24)));
  EXPECT_NE(d_nm.mk_value(FloatingPoint::fpnan(8, 24)),
            d_nm.mk_value(FloatingPoint::fpnan(11, 53)));
  EXPECT_EQ(pz.type(), d_nm.mk_fp_type(8, 24));
  EXPECT_TRUE(pz.value<FloatingPoint>().fpiszero());

  Type u = d_nm.mk_uninterpreted_type("U");
  // A second sort with the same name is a different sort, which is why the value "a" of w below is
  // not the value "a" of u.
  Type w = d_nm.mk_uninterpreted_type("U");
  Node a = d_nm.mk_value(u, "a");
  EXPECT_EQ(a, d_nm.mk_value(u, "a"));
  EXPECT_NE(a, d_nm.mk_value(u, "b"));
  EXPECT_NE(a, d_nm.mk_value(w, "a"));
  EXPECT_EQ(a.value<std::string>(), "a");
  EXPECT_EQ(a.type(), u);
}

TEST_F(NodeManagerTest, ConstArrays) {
  Type a1 = d_nm.mk_array_type(d_bv8, d_bv8);
  Type a2 = d_nm.mk_array_type(d_bv16, d_bv8);
  Node e = d_nm.mk_value(BitVector::mk_one(8));
  Node c1 = d_nm.mk_const_array(a1, e);
  EXPECT_EQ(c1, d_nm.mk_const_array(a1, e));
  // Both arrays have the same element and differ only in their index sort, so the child alone
  // cannot identify a constant array; its sort has to take part in the comparison.
  EXPECT_NE(c1, d_nm.mk_const_array(a2, e));
  EXPECT_EQ(c1.type(), a1);
  EXPECT_EQ(c1[0], e);
  // Through mk_node the term has no sort and is another term.
  Node raw = d_nm.mk_node(Kind::CONST_ARRAY, {e});
  EXPECT_NE(raw, c1);
  EXPECT_TRUE(raw.type().is_null());
}

TEST_F(NodeManagerTest, InvertNode) {
  Node p = d_nm.mk_const(d_bool);
  Node np = d_nm.invert_node(p);
  EXPECT_EQ(np.kind(), Kind::NOT);
  Node nnp = d_nm.invert_node(np);
  EXPECT_EQ(nnp.kind(), Kind::NOT);
  // A double negation is kept as a term: inverting np wraps it once more instead of returning p.
  EXPECT_EQ(nnp[0], np);
  Node x = d_nm.mk_const(d_bv8);
  // The kind follows the sort of the operand, NOT for a Boolean and BV_NOT for a bit-vector.
  EXPECT_EQ(d_nm.invert_node(x), d_nm.mk_node(Kind::BV_NOT, {x}));
}

TEST_F(NodeManagerTest, IdsAreMonotoneAndNeverReused) {
  uint64_t first;
  {
    Node c = d_nm.mk_const(d_bool);
    // The constant dies at the end of this block, yet the next term gets id 2 and not the freed 1.
    first = c.id();
    EXPECT_EQ(first, 1u);
  }
  Node v = d_nm.mk_value(true);
  EXPECT_EQ(v.id(), 2u);
  EXPECT_EQ(d_nm.mk_value(true).id(), 2u);  // a hit takes no id
  uint64_t last = v.id();
  Node x = d_nm.mk_const(d_bv8);
  // Elements of a braced list are evaluated left to right, so the ids follow on from x: x has 3
  // and the four terms here get 4, 5, 6 and 7.
  std::vector<Node> made{
      d_nm.mk_var(d_bv8),
      d_nm.mk_node(Kind::BV_NEG, {x}),
      d_nm.mk_value(BitVector::mk_one(8)),
      d_nm.mk_const_array(d_nm.mk_array_type(d_bv8, d_bv8), x),
  };
  EXPECT_GT(x.id(), last);
  last = x.id();
  for (const Node &n : made) {
    EXPECT_EQ(n.id(), last + 1);
    last = n.id();
  }
  // A freed term made again gets a new id.
  uint64_t neg = made[1].id();
  // This was the only handle to the negation, so the term is freed and the equal request below has
  // to build a new one.
  made[1] = Node();
  EXPECT_GT(d_nm.mk_node(Kind::BV_NEG, {x}).id(), neg);
}

TEST_F(NodeManagerTest, TableGrowsByDoubling) {
  const node::NodeUniqueTable &table = d_nm.unique_table();
  EXPECT_EQ(table.num_buckets(), 16u);
  // Constants are not entered in the unique table, so x does not count in the sizes below.
  Node x = d_nm.mk_const(d_bv8);
  std::vector<Node> nodes;
  for (uint64_t i = 0; i < 16; ++i) {
    nodes.push_back(d_nm.mk_node(Kind::BV_REPEAT, {x}, {i + 1}));
  }
  EXPECT_EQ(table.size(), 16u);
  EXPECT_EQ(table.num_buckets(), 16u);
  // Growth happens when an insertion would put more terms than buckets in the table: 16 terms
  // still fit 16 buckets, and the 17th doubles them to 32.
  nodes.push_back(d_nm.mk_node(Kind::BV_REPEAT, {x}, {17}));
  EXPECT_EQ(table.num_buckets(), 32u);
  // After the rehash each earlier term must still be found under its request, which shows that the
  // entries moved to the right buckets.
  for (uint64_t i = 0; i < 17; ++i) {
    EXPECT_EQ(d_nm.mk_node(Kind::BV_REPEAT, {x}, {i + 1}), nodes[i]);
  }
  // The values 0 to 999 are distinct, as are the later 5000 to 5006 and 6000, so each request adds
  // an entry: 17 + 1000 = 1017, then 1024, which fills the table exactly, and the next one doubles
  // it.
  for (int i = 0; i < 1000; ++i) {
    nodes.push_back(d_nm.mk_value(BitVector::from_ui(16, i)));
  }
  EXPECT_EQ(table.size(), 1017u);
  EXPECT_EQ(table.num_buckets(), 1024u);
  for (int i = 0; i < 7; ++i) {
    nodes.push_back(d_nm.mk_value(BitVector::from_ui(16, 5000 + i)));
  }
  EXPECT_EQ(table.size(), 1024u);
  EXPECT_EQ(table.num_buckets(), 1024u);
  nodes.push_back(d_nm.mk_value(BitVector::from_ui(16, 6000)));
  EXPECT_EQ(table.num_buckets(), 2048u);
  nodes.clear();
  EXPECT_EQ(table.size(), 0u);
  EXPECT_EQ(table.num_buckets(), 2048u);  // never shrinks
}

TEST_F(NodeManagerTest, ReleaseFreesUnsharedChildrenOnly) {
  Node x = d_nm.mk_const(d_bv8);
  Node shared = d_nm.mk_node(Kind::BV_NEG, {x});
  Node root = d_nm.mk_node(
      Kind::BV_ADD,
      {d_nm.mk_node(Kind::BV_MUL, {shared, d_nm.mk_const(d_bv8)}), shared});
  // The five terms are x, shared, the unnamed constant, the product and the sum. Dropping root
  // frees the last three, while shared keeps itself and its child x alive.
  EXPECT_EQ(d_nm.size(), 5u);
  root = Node();
  EXPECT_EQ(d_nm.size(), 2u);
  EXPECT_EQ(shared[0], x);
  EXPECT_EQ(d_nm.mk_node(Kind::BV_NEG, {x}), shared);
}

TEST_F(NodeManagerTest, DeepChainIsReleasedWithoutRecursion) {
  const size_t depth = 1000000;
  Node t = d_nm.mk_const(d_bv8);
  for (size_t i = 0; i < depth; ++i) {
    // Each new term holds the previous one, so after the assignment the chain hangs on the single
    // handle t. Releasing it frees a million terms in one cascade, which could exhaust the call
    // stack if each level were a nested call.
    t = d_nm.mk_node(Kind::BV_NOT, {t});
  }
  EXPECT_EQ(d_nm.size(), depth + 1);
  t = Node();
  EXPECT_EQ(d_nm.size(), 0u);
  EXPECT_EQ(d_nm.unique_table().size(), 0u);
}

TEST_F(NodeManagerTest, DestructionWithLiveDeepTerms) {
  // The manager frees what is still alive without collection or recursion.
  auto nm = std::make_unique<NodeManager>();
  Node t = nm->mk_const(nm->mk_bv_type(4));
  for (int i = 0; i < 200000; ++i) {
    t = nm->mk_node(Kind::BV_NEG, {t});
  }
  Node lambda = nm->mk_node(
      Kind::LAMBDA, {nm->mk_var(nm->mk_bv_type(4)), nm->mk_value(true)});
  // Raw storage has no destructor for the nodes placed in it, so no handle is released at the end
  // of the scope, after the manager is gone. The handles are moved, not copied, so that t and
  // lambda do not keep references of their own.
  alignas(Node) unsigned char storage[2 * sizeof(Node)];
  // Deliberately never released: handles must not outlive their manager.
  new (storage) Node(std::move(t));
  new (storage + sizeof(Node)) Node(std::move(lambda));
  size_t with_terms = test::heap_in_use();
  // The count is 1 constant, 200,000 negations, and the variable, the value and the lambda.
  EXPECT_EQ(nm->size(), 200004u);
  nm.reset();
  // All 200,004 terms (tens of megabytes) are given back, not just the
  // manager's tables.
  if (with_terms > 0) {  // 0: a sanitizer's allocator, which checks leaks
    // A lower bound only: at least one pointer's worth of memory per chain term must have come
    // back, 1.6 million bytes with 8-byte pointers.
    EXPECT_LE(test::heap_in_use() + 200000 * sizeof(void *), with_terms);
  }
}

/** Number of distinct terms reachable from `roots`, walked in the test. */
size_t count_reachable(const std::vector<Node> &roots) {
  std::unordered_set<Node> seen;
  std::vector<Node> stack(roots.begin(), roots.end());
  while (!stack.empty()) {
    Node n = stack.back();
    stack.pop_back();
    // insert reports false for a term seen before, so shared terms are counted and expanded once.
    // The handles held by the walk refer to terms that are reachable anyway, so they do not
    // disturb the manager's count.
    if (n.is_null() || !seen.insert(n).second) {
      continue;
    }
    stack.insert(stack.end(), n.begin(), n.end());
  }
  return seen.size();
}

TEST_F(NodeManagerTest, RandomDagsAreFreedCompletely) {
  std::mt19937_64 rng(42);
  auto pick = [&](size_t n) {
    // The distribution includes both bounds, so the result lies in 0 to n - 1 and n must not be
    // zero.
    return std::uniform_int_distribution<size_t>(0, n - 1)(rng);
  };
  for (int round = 0; round < 5; ++round) {
    std::vector<Node> pool;
    for (int i = 0; i < 8; ++i) {
      pool.push_back(d_nm.mk_const(d_bv8));
      // Only the values 0 to 3 occur, so among eight requests some repeat and the pool starts out
      // with several handles to one term.
      pool.push_back(d_nm.mk_value(BitVector::from_ui(8, pick(4))));
    }
    const Kind binary[] = {Kind::BV_ADD, Kind::BV_AND, Kind::BV_MUL,
                           Kind::BV_XOR};
    for (int i = 0; i < 5000; ++i) {
      // These references point into the pool and may dangle once push_back reallocates. Each case
      // builds its term before the push and does not use a or b afterwards.
      const Node &a = pool[pick(pool.size())];
      const Node &b = pool[pick(pool.size())];
      switch (pick(4)) {
        case 0:
          pool.push_back(d_nm.mk_node(Kind::BV_NOT, {a}));
          break;
        case 1: {
          // The pair of operations keeps the width at 8, so that any two pool terms can be
          // combined: hi = 2 extracts 3 bits and extends them by 5.
          uint64_t hi = pick(8);
          pool.push_back(d_nm.mk_node(
              Kind::BV_ZERO_EXTEND,
              {d_nm.mk_node(Kind::BV_EXTRACT, {a}, {hi, 0})}, {7 - hi}));
          break;
        }
        case 2:
          pool.push_back(d_nm.mk_node(
              Kind::ITE, {d_nm.mk_node(Kind::EQUAL, {a, b}), a, b}));
          break;
        default:
          pool.push_back(d_nm.mk_node(binary[pick(4)], {a, b}));
          break;
      }
      // Drop some handles on the way.
      if (pick(3) == 0) {
        size_t j = pick(pool.size());
        // The last handle fills the gap, so a drop costs no shifting. Each step adds one handle
        // and removes at most one, so the pool never falls below its initial 16.
        pool[j] = pool.back();
        pool.pop_back();
      }
      if (i % 500 == 0) {
        ASSERT_EQ(d_nm.size(), count_reachable(pool));
      }
    }
    ASSERT_EQ(d_nm.size(), count_reachable(pool));
    // Equal requests still find the live terms.
    for (const Node &n : pool) {
      // Leaves are skipped because mk_node refuses their kinds.
      if (n.num_children() > 0) {
        ASSERT_EQ(d_nm.mk_node(n.kind(), std::vector<Node>(n.begin(), n.end()),
                               n.indices()),
                  n);
      }
    }
    // Shuffling makes parents and children lose their handles in random order, so terms die both
    // directly and through the release of a parent.
    std::shuffle(pool.begin(), pool.end(), rng);
    pool.clear();
    EXPECT_EQ(d_nm.size(), 0u);
    EXPECT_EQ(d_nm.unique_table().size(), 0u);
  }
  // Only the fixture's sorts are left.
  EXPECT_EQ(d_nm.tm().size(), 3u);
}

/* --- Result sorts -------------------------------------------------------- */

TEST_F(NodeManagerTest, ComputeType) {
  Node x8 = d_nm.mk_const(d_bv8);
  Node p = d_nm.mk_const(d_bool);
  Node rm = d_nm.mk_const(d_nm.mk_rm_type());
  Type f32 = d_nm.mk_fp_type(8, 24);
  Node f = d_nm.mk_const(f32);
  Node s1 = d_nm.mk_const(d_nm.mk_bv_type(1));
  Node e8 = d_nm.mk_const(d_bv8);
  Node t23 = d_nm.mk_const(d_nm.mk_bv_type(23));
  Type arr = d_nm.mk_array_type(d_bv16, f32);
  Node a = d_nm.mk_const(arr);
  Node x16 = d_nm.mk_const(d_bv16);

  struct Case {
    Kind kind;
    std::vector<Node> children;
    std::vector<uint64_t> indices;
    Type expected;
  };
  // The expected widths follow from the operands: the extract {5, 5} has 5 - 5 + 1 = 1 bit, the
  // repeat 8 * 3 = 24 and the concatenation 8 + 16 = 24. FP_FP gives a significand of 24 from 23
  // stored bits plus the hidden one.
  std::vector<Case> cases = {
      {Kind::FP_FP, {s1, e8, t23}, {}, f32},
      {Kind::BV_EXTRACT, {x8}, {7, 0}, d_bv8},
      {Kind::BV_EXTRACT, {x8}, {5, 5}, d_nm.mk_bv_type(1)},
      {Kind::BV_REPEAT, {x8}, {3}, d_nm.mk_bv_type(24)},
      {Kind::BV_CONCAT, {x8, x16}, {}, d_nm.mk_bv_type(24)},
      {Kind::BV_SIGN_EXTEND, {x8}, {8}, d_bv16},
      {Kind::BV_ZERO_EXTEND, {x8}, {0}, d_bv8},
      {Kind::BV_COMP, {x8, x8}, {}, d_nm.mk_bv_type(1)},
      {Kind::BV_REDOR, {x16}, {}, d_nm.mk_bv_type(1)},
      {Kind::BV_ULT, {x8, x8}, {}, d_bool},
      {Kind::BV_UMULO, {x8, x8}, {}, d_bool},
      {Kind::BV_ROLI, {x16}, {3}, d_bv16},
      {Kind::AM_ABSTRACT, {x16}, {}, d_bv16},
      {Kind::DISTINCT, {x8, x8, x8}, {}, d_bool},
      {Kind::ITE, {p, x16, x16}, {}, d_bv16},
      {Kind::FP_ADD, {rm, f, f}, {}, f32},
      {Kind::FP_FMA, {rm, f, f, f}, {}, f32},
      {Kind::FP_SQRT, {rm, f}, {}, f32},
      {Kind::FP_REM, {f, f}, {}, f32},
      {Kind::FP_IS_NAN, {f}, {}, d_bool},
      {Kind::FP_TO_FP_FROM_FP, {rm, f}, {11, 53}, d_nm.mk_fp_type(11, 53)},
      {Kind::FP_TO_FP_FROM_BV, {x16}, {5, 11}, d_nm.mk_fp_type(5, 11)},
      {Kind::FP_TO_SBV, {rm, f}, {16}, d_bv16},
      {Kind::FP_SYMFPU_SIGN, {f}, {}, d_nm.mk_bv_type(1)},
      {Kind::FP_SYMFPU_EXP, {f}, {}, d_nm.mk_bv_type(9)},
      {Kind::FP_SYMFPU_SIG, {f}, {}, d_nm.mk_bv_type(24)},
      {Kind::SELECT, {a, x16}, {}, f32},
      {Kind::STORE, {a, x16, f}, {}, arr},
      {Kind::CONST_ARRAY, {f}, {}, Type()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(node::s_info[c.kind].enum_name);
    EXPECT_EQ(d_nm.compute_type(c.kind, c.children, c.indices), c.expected);
    // The sort stored in the made term must agree with the one computed without making it.
    EXPECT_EQ(d_nm.mk_node(c.kind, c.children, c.indices).type(), c.expected);
  }
}

TEST_F(NodeManagerTest, ComputeTypeOfFunctions) {
  Type a = d_nm.mk_uninterpreted_type("A");
  Type b = d_nm.mk_uninterpreted_type("B");
  Type c = d_nm.mk_uninterpreted_type("C");
  Node x = d_nm.mk_var(a);
  Node g = d_nm.mk_const(d_nm.mk_fun_type({b, c}));
  // A lambda whose body is itself a function gets one flat sort: the variable's sort goes in front
  // of the body's sorts, so a over {b, c} gives {a, b, c}, with the last entry as the result.
  Node lam = d_nm.mk_node(Kind::LAMBDA, {x, g});
  EXPECT_EQ(lam.type(), d_nm.mk_fun_type({a, b, c}));
  Node pred = d_nm.mk_node(Kind::LAMBDA, {x, d_nm.mk_value(true)});
  EXPECT_EQ(pred.type(), d_nm.mk_fun_type({a, d_bool}));
  Node y = d_nm.mk_var(b);
  Node nested = d_nm.mk_node(
      Kind::LAMBDA, {x, d_nm.mk_node(Kind::LAMBDA, {y, d_nm.mk_const(c)})});
  EXPECT_EQ(nested.type(), d_nm.mk_fun_type({a, b, c}));
  // Because the sort of the nested lambda is flat, one APPLY takes both arguments and yields c.
  Node app =
      d_nm.mk_node(Kind::APPLY, {nested, d_nm.mk_const(a), d_nm.mk_const(b)});
  EXPECT_EQ(app.type(), c);
  Node q = d_nm.mk_node(Kind::FORALL, {x, d_nm.mk_value(false)});
  EXPECT_EQ(q.type(), d_bool);
}

TEST_F(NodeManagerTest, FailingSortComputationLeavesNoTrace) {
  Node p = d_nm.mk_const(d_bool);
  size_t terms = d_nm.size();
  uint64_t table = d_nm.unique_table().size();
  // The second round repeats the same requests, so a half-built term left in the table by the
  // first would be met here.
  for (int attempt = 0; attempt < 2; ++attempt) {
    // A Boolean has no width.
    EXPECT_THROW(d_nm.mk_node(Kind::BV_CONCAT, {p, p}),
                 std::bad_variant_access);
    EXPECT_THROW(d_nm.mk_node(Kind::SELECT, {d_nm.mk_const(d_bv8), p}),
                 std::bad_variant_access);
    // Missing children or indices.
    EXPECT_THROW(d_nm.mk_node(Kind::BV_NOT, std::vector<Node>{}),
                 std::out_of_range);
    EXPECT_THROW(d_nm.mk_node(Kind::BV_EXTRACT, {d_nm.mk_const(d_bv8)}, {7}),
                 std::out_of_range);
    EXPECT_EQ(d_nm.unique_table().size(), table);
  }
  EXPECT_EQ(d_nm.size(), terms);
  // No id went to the failed requests.
  Node next = d_nm.mk_node(Kind::NOT, {p});
  // Each round makes two constants, one for SELECT and one for BV_EXTRACT. With p at id 1 they
  // take 2 to 5, so the next term gets 6; an id spent on a failed request would shift this.
  EXPECT_EQ(next.id(), p.id() + 5);  // after the constants made above
}

TEST_F(NodeManagerTest, LeafKindsAreRefused) {
  for (Kind k :
       {Kind::NULL_NODE, Kind::CONSTANT, Kind::VALUE, Kind::VARIABLE}) {
    EXPECT_THROW(d_nm.mk_node(k, std::vector<Node>{}), std::invalid_argument);
  }
  EXPECT_EQ(d_nm.size(), 0u);
}

TEST_F(NodeManagerTest, EmptyRequestNeverMatchesAStoredTerm) {
  // Find constants whose DISTINCT lands in the bucket of an empty DISTINCT
  // request (hash 4 in a table of 16 buckets).
  ASSERT_EQ(d_nm.unique_table().num_buckets(), 16u);
  std::vector<Node> consts;
  for (int i = 0; i < 32; ++i) {
    consts.push_back(d_nm.mk_const(d_bv8));
  }
  const uint64_t p0 = 333444569u, p1 = 76891121u;
  Node a, b;
  for (const Node &x : consts) {
    for (const Node &y : consts) {
      // The mask 15 picks the bucket in a table of 16, so the pair must add nothing to the low
      // four bits of the hash. Modulo 16 the factors are 9 and 1; the ids 1 and 7 match, for
      // example, as 9 + 7 = 16. The scan runs on and keeps the last match.
      if (((p0 * x.id() + p1 * y.id()) & 15) == 0) {
        a = x;
        b = y;
      }
    }
  }
  ASSERT_FALSE(a.is_null());
  // The term with children is stored first, so that the empty request meets it in the bucket and
  // has to tell them apart by the number of children.
  Node dab = d_nm.mk_node(Kind::DISTINCT, {a, b});
  Node empty = d_nm.mk_node(Kind::DISTINCT, std::vector<Node>{});
  EXPECT_NE(empty, dab);
  EXPECT_EQ(empty.num_children(), 0u);
  EXPECT_EQ(empty, d_nm.mk_node(Kind::DISTINCT, std::vector<Node>{}));

  // Likewise a request without indices and a stored term with indices:
  // 16 * p0 vanishes modulo 16, so both hash to the same bucket.
  ASSERT_EQ(d_nm.unique_table().num_buckets(), 16u);
  Node x = consts[0];
  Node rol = d_nm.mk_node(Kind::BV_ROLI, {x}, {16});
  Node bare = d_nm.mk_node(Kind::BV_ROLI, {x});
  EXPECT_NE(bare, rol);
  EXPECT_EQ(bare.num_indices(), 0u);
  EXPECT_EQ(d_nm.mk_node(Kind::BV_ROLI, {x}, {16}), rol);
}

TEST_F(NodeManagerTest, IndicesOfKindsWithoutIndicesAreIgnored) {
  Node x = d_nm.mk_const(d_bv8);
  Node plain = d_nm.mk_node(Kind::BV_NEG, {x});
  // The index is dropped before the lookup, so the request finds plain instead of storing a second
  // term that differs only in a meaningless index.
  Node extra = d_nm.mk_node(Kind::BV_NEG, {x}, {5});
  EXPECT_EQ(extra, plain);
  EXPECT_EQ(extra.num_indices(), 0u);
  plain = Node();
  extra = Node();
  // Both handles referred to the one negation, so clearing them leaves just x, which is not in the
  // unique table.
  EXPECT_EQ(d_nm.size(), 1u);
  EXPECT_EQ(d_nm.unique_table().size(), 0u);
}

}  // namespace vexa
