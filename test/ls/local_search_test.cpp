#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ls/bit_vector_node.h"
#include "ls/local_search_bv.h"
#include "util/rng.h"

namespace vexa::ls {

namespace {

// Exposes the cone update and the bounds computation.
class TestLocalSearch : public LocalSearchBV {
 public:
  using LocalSearchBV::compute_bounds;
  using LocalSearchBV::compute_initial_assignment;
  using LocalSearchBV::LocalSearchBV;
  using LocalSearchBV::update_cone;
};

BitVector bv(uint64_t size, uint64_t value) {
  return BitVector::from_ui(size, value);
}

uint64_t input(LocalSearchBV &ls, uint64_t size, uint64_t value = 0) {
  return ls.mk_node(bv(size, value), BitVectorDomain(size));
}

uint64_t constant(LocalSearchBV &ls, uint64_t size, uint64_t value) {
  return ls.mk_node(bv(size, value), BitVectorDomain(size, value));
}

// Every node below one of `roots`, re-evaluated from scratch in id order,
// agrees with the assignment the engine keeps. (Nodes below no root are not
// kept current.)
void expect_consistent(LocalSearchBV &ls, const std::vector<uint64_t> &roots) {
  std::vector<bool> below(ls.num_nodes(), false);
  std::vector<uint64_t> visit(roots);
  while (!visit.empty()) {
    uint64_t id = visit.back();
    visit.pop_back();
    if (!below[id]) {
      below[id] = true;
      for (uint32_t i = 0; i < ls.get_arity(id); ++i) {
        visit.push_back(ls.get_child(id, i));
      }
    }
  }
  for (uint64_t id = 0; id < ls.num_nodes(); ++id) {
    if (!below[id]) {
      continue;
    }
    BitVectorNode *n = ls.get_node(id);
    BitVector kept = n->assignment();
    n->evaluate();
    EXPECT_EQ(n->assignment(), kept) << "node " << id << ": " << n->str();
  }
}

}  // namespace

TEST(LocalSearch, NoUnsatisfiedRootIsSatWithoutMove) {
  LocalSearchBV ls(0, 0);
  ls.init();
  uint64_t x = input(ls, 4, 3);
  uint64_t c = constant(ls, 4, 3);
  uint64_t eq = ls.mk_node(NodeKind::EQ, 1, {x, c});
  ls.register_root(eq, true);
  EXPECT_EQ(ls.move(), LocalSearchBV::SAT);
  EXPECT_EQ(ls.num_moves(), 0u);
  EXPECT_EQ(ls.get_num_roots_unsat(), 0u);
}

TEST(LocalSearch, ConstantFalseRootIsUnsat) {
  LocalSearchBV ls(0, 0);
  ls.init();
  uint64_t t = constant(ls, 1, 1);
  uint64_t f = constant(ls, 1, 0);
  ls.register_root(t, true);
  ls.register_root(f, true);
  EXPECT_EQ(ls.move(), LocalSearchBV::UNSAT);
  EXPECT_EQ(ls.get_false_root(), f);
}

TEST(LocalSearch, OperatorOverValuesIsAValue) {
  // 2 + 3 = 4 never holds: the equality is a constant false.
  LocalSearchBV ls(0, 0);
  ls.init();
  uint64_t sum =
      ls.mk_node(NodeKind::BV_ADD, 4, {constant(ls, 4, 2), constant(ls, 4, 3)});
  uint64_t eq = ls.mk_node(NodeKind::EQ, 1, {sum, constant(ls, 4, 4)});
  ls.register_root(eq, true);
  EXPECT_EQ(ls.move(), LocalSearchBV::UNSAT);
  EXPECT_EQ(ls.get_false_root(), eq);
}

TEST(LocalSearch, PropagationAndUpdateLimits) {
  for (bool props : {true, false}) {
    LocalSearchBV ls(props ? 1 : 0, props ? 0 : 1);
    ls.init();
    uint64_t x = input(ls, 8);
    uint64_t y = input(ls, 8);
    uint64_t sum = ls.mk_node(NodeKind::BV_ADD, 8, {x, y});
    uint64_t eq = ls.mk_node(NodeKind::EQ, 1, {sum, constant(ls, 8, 77)});
    uint64_t eq2 = ls.mk_node(NodeKind::EQ, 1, {x, constant(ls, 8, 5)});
    ls.register_root(eq, true);
    ls.register_root(eq2, true);
    int32_t res = ls.move();
    if (res == LocalSearchBV::SAT) {
      continue;
    }
    // The limit is reached after one move: nothing more happens.
    uint64_t moves = ls.num_moves();
    EXPECT_EQ(ls.move(), LocalSearchBV::UNKNOWN);
    EXPECT_EQ(ls.move(), LocalSearchBV::UNKNOWN);
    EXPECT_EQ(ls.num_moves(), moves);
  }
}

TEST(LocalSearch, ConflictReturnsAndCounts) {
  // x * y = 3 with both factors even never holds, and no value of either
  // factor is consistent with the odd target: every propagation ends in a
  // conflict below the root. Each move must return, so that the caller can
  // poll its terminator, and the conflicts count against the limit.
  LocalSearchBV ls(0, 0);
  ls.init();
  uint64_t x = ls.mk_node(bv(4, 0), BitVectorDomain("xxx0"));
  uint64_t y = ls.mk_node(bv(4, 0), BitVectorDomain("xxx0"));
  uint64_t mul = ls.mk_node(NodeKind::BV_MUL, 4, {x, y});
  uint64_t eq = ls.mk_node(NodeKind::EQ, 1, {mul, constant(ls, 4, 3)});
  ls.register_root(eq, true);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(ls.move(), LocalSearchBV::UNKNOWN);
  }
  EXPECT_EQ(ls.num_conflicts(), 5u);
  EXPECT_EQ(ls.num_moves(), 0u);
  uint64_t props = ls.num_props();
  EXPECT_GE(props, 5u);

  ls.set_max_nprops(props + 3);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(ls.move(), LocalSearchBV::UNKNOWN);
  }
  EXPECT_EQ(ls.num_props(), props + 3);
}

TEST(LocalSearch, InitialAssignmentOverSharedOperators) {
  // y = x + 1 is shared: eq(y, not(y) + 2). Each node is evaluated after its
  // children, whichever parent reaches a shared one first; later roots add
  // only what is new.
  TestLocalSearch ls(0, 0);
  ls.init();
  uint64_t x = input(ls, 8, 5);
  uint64_t y = ls.mk_node(NodeKind::BV_ADD, 8, {x, constant(ls, 8, 1)});
  uint64_t a = ls.mk_node(NodeKind::BV_NOT, 8, {y});
  uint64_t b = ls.mk_node(NodeKind::BV_ADD, 8, {a, constant(ls, 8, 2)});
  uint64_t r = ls.mk_node(NodeKind::EQ, 1, {y, b});
  ls.register_root(r, true);
  ls.compute_initial_assignment();
  expect_consistent(ls, {r});
  EXPECT_EQ(ls.get_assignment(a), bv(8, 0xf9));
  uint64_t c = ls.mk_node(NodeKind::BV_MUL, 8, {b, y});
  uint64_t r2 = ls.mk_node(NodeKind::BV_ULT, 1, {c, a});
  ls.register_root(r2, true);
  ls.compute_initial_assignment();
  expect_consistent(ls, {r, r2});
  EXPECT_EQ(ls.get_assignment(c), bv(8, (0xfb * 6) & 0xff));
}

TEST(LocalSearch, UpdateConeWithSameValueUpdatesNothing) {
  TestLocalSearch ls(0, 0);
  ls.init();
  uint64_t x = input(ls, 4, 6);
  uint64_t n = ls.mk_node(NodeKind::BV_NOT, 4, {x});
  uint64_t eq = ls.mk_node(NodeKind::EQ, 1, {n, constant(ls, 4, 0)});
  ls.register_root(eq, true);
  EXPECT_NE(ls.move(), LocalSearchBV::UNSAT);  // computes the assignment
  BitVector cur = ls.get_assignment(x);
  EXPECT_EQ(ls.update_cone(ls.get_node(x), cur), 0u);
  // A new value updates the input, the negation and the equality.
  EXPECT_EQ(ls.update_cone(ls.get_node(x), cur.bvnot()), 3u);
  expect_consistent(ls, {eq});
}

TEST(LocalSearch, ScopesOfRoots) {
  LocalSearchBV ls(0, 0);
  ls.init();
  uint64_t x = input(ls, 4);
  uint64_t a = ls.mk_node(NodeKind::EQ, 1, {x, constant(ls, 4, 1)});
  uint64_t b = ls.mk_node(NodeKind::EQ, 1, {x, constant(ls, 4, 2)});
  uint64_t c = ls.mk_node(NodeKind::EQ, 1, {x, constant(ls, 4, 3)});

  // Registered once before a push and once after it: still a root after
  // the matching pop.
  ls.register_root(a, false);
  ls.push();
  ls.register_root(a, false);
  ls.pop();
  EXPECT_TRUE(ls.get_node(a)->is_root());
  EXPECT_EQ(ls.get_num_roots(), 1u);

  // A top-level root registered inside two scopes survives both pops; a
  // scoped one does not.
  ls.push();
  ls.push();
  ls.register_root(b, false);
  ls.register_root(c, true);
  EXPECT_EQ(ls.get_num_roots(), 3u);
  ls.pop();
  EXPECT_FALSE(ls.get_node(b)->is_root());
  ls.pop();
  EXPECT_EQ(ls.get_num_roots(), 2u);
  EXPECT_TRUE(ls.get_node(c)->is_root());
  EXPECT_TRUE(ls.get_node(a)->is_root());
  // x = 1 and x = 3 cannot both hold; no move answers sat, and the popped
  // root is no longer counted among the unsatisfied ones.
  for (int i = 0; i < 50; ++i) {
    EXPECT_NE(ls.move(), LocalSearchBV::SAT);
    EXPECT_LE(ls.get_num_roots_unsat(), 2u);
  }
  // A pop without an open scope changes nothing.
  ls.pop();
  EXPECT_EQ(ls.get_num_roots(), 2u);
}

TEST(LocalSearch, InequalityBounds) {
  // Root x0 <u x1 with x1 = 5 holds: x0's range becomes [0, 4]. Under the
  // negation, with x0 >= x1 holding, it becomes [5, 15]. A violated
  // inequality adds no bounds.
  for (bool negated : {false, true}) {
    for (bool holds : {true, false}) {
      TestLocalSearch ls(0, 0);
      ls.init();
      uint64_t x0 = input(ls, 4);
      uint64_t x1 = constant(ls, 4, 5);
      uint64_t ult = ls.mk_node(NodeKind::BV_ULT, 1, {x0, x1});
      uint64_t root = negated ? ls.mk_node(NodeKind::BV_NOT, 1, {ult}) : ult;
      uint64_t sum = ls.mk_node(NodeKind::BV_ADD, 4, {x0, input(ls, 4)});
      uint64_t eq = ls.mk_node(NodeKind::EQ, 1, {sum, constant(ls, 4, 11)});
      ls.register_root(root, true);
      ls.register_root(eq, true);
      ls.move();  // computes the parents
      ls.update_cone(ls.get_node(x0), bv(4, negated == holds ? 9 : 2));
      ASSERT_EQ(ls.get_assignment(root).is_true(), holds);
      ls.compute_bounds(ls.get_node(sum));
      const BitVectorRange &r = ls.get_node(x0)->bounds_u();
      EXPECT_TRUE(ls.get_node(x0)->bounds_s().empty());
      if (!holds) {
        EXPECT_TRUE(r.empty());
        continue;
      }
      ASSERT_FALSE(r.empty());
      EXPECT_EQ(r.min(), bv(4, negated ? 5 : 0));
      EXPECT_EQ(r.max(), bv(4, negated ? 15 : 4));
    }
  }
}

// An inequality root, or the inequality under a negated root, is an
// inequality entry exactly while one of its registrations is live: a pop
// removes the entries of the scope's registrations only.
TEST(LocalSearch, InequalityRootsFollowScopes) {
  for (bool negated : {false, true}) {
    SCOPED_TRACE(negated);
    LocalSearchBV ls(0, 0);
    ls.init();
    uint64_t x = input(ls, 4);
    uint64_t y = input(ls, 4);
    uint64_t lt = ls.mk_node(NodeKind::BV_ULT, 1, {x, y});
    uint64_t slt = ls.mk_node(NodeKind::BV_SLT, 1, {y, x});
    uint64_t r1 = negated ? ls.mk_node(NodeKind::BV_NOT, 1, {lt}) : lt;
    uint64_t r2 = negated ? ls.mk_node(NodeKind::BV_NOT, 1, {slt}) : slt;
    const BitVectorNode *n1 = ls.get_node(lt);
    const BitVectorNode *n2 = ls.get_node(slt);
    ls.register_root(r1, false);
    ls.push();
    ls.register_root(r1, false);
    ls.register_root(r2, false);
    EXPECT_TRUE(ls.is_ineq_root(n1));
    EXPECT_TRUE(ls.is_ineq_root(n2));
    ls.pop();
    EXPECT_TRUE(ls.is_ineq_root(n1));
    EXPECT_FALSE(ls.is_ineq_root(n2));
    ls.push();
    ls.register_root(r2, true);
    ls.pop();
    EXPECT_TRUE(ls.is_ineq_root(n2));
  }
}

// The bounds of the second operand of a holding x0 < x1 start above x0
// (x0 + 1, unsigned or signed); under a negated root x1 <= x0 they end at x0.
TEST(LocalSearch, InequalityBoundsOfSecondOperand) {
  for (bool is_signed : {false, true}) {
    for (bool negated : {false, true}) {
      SCOPED_TRACE(std::to_string(is_signed) + std::to_string(negated));
      TestLocalSearch ls(0, 0);
      ls.init();
      // x0 = -3 (13) signed, or 5.
      uint64_t v0 = is_signed ? 13 : 5;
      uint64_t x0 = constant(ls, 4, v0);
      uint64_t x1 = input(ls, 4);
      uint64_t lt = ls.mk_node(is_signed ? NodeKind::BV_SLT : NodeKind::BV_ULT,
                               1, {x0, x1});
      uint64_t root = negated ? ls.mk_node(NodeKind::BV_NOT, 1, {lt}) : lt;
      uint64_t sum = ls.mk_node(NodeKind::BV_ADD, 4, {x1, input(ls, 4)});
      uint64_t eq = ls.mk_node(NodeKind::EQ, 1, {sum, constant(ls, 4, 11)});
      ls.register_root(root, true);
      ls.register_root(eq, true);
      ls.move();
      // A value of x1 on the side that holds: 7 > 5, -2 > -3, 2 <= 5,
      // -4 <= -3.
      uint64_t v1 = negated ? (is_signed ? 12 : 2) : (is_signed ? 14 : 7);
      ls.update_cone(ls.get_node(x1), bv(4, v1));
      ASSERT_TRUE(ls.get_assignment(root).is_true());
      ls.compute_bounds(ls.get_node(sum));
      BitVectorNode *n = ls.get_node(x1);
      const BitVectorRange &r = is_signed ? n->bounds_s() : n->bounds_u();
      EXPECT_TRUE((is_signed ? n->bounds_u() : n->bounds_s()).empty());
      ASSERT_FALSE(r.empty());
      uint64_t lo = negated ? (is_signed ? 8 : 0) : v0 + 1;
      uint64_t hi = negated ? v0 : (is_signed ? 7 : 15);
      EXPECT_EQ(r.min(), bv(4, lo));
      EXPECT_EQ(r.max(), bv(4, hi));
    }
  }
}

TEST(LocalSearch, BoundsOfOperandOnBothSides) {
  // x <s x never holds, its negation always: both updates apply to x.
  TestLocalSearch ls(0, 0);
  ls.init();
  uint64_t x = input(ls, 4, 3);
  uint64_t slt = ls.mk_node(NodeKind::BV_SLT, 1, {x, x});
  ls.register_root(ls.mk_node(NodeKind::BV_NOT, 1, {slt}), true);
  uint64_t sum = ls.mk_node(NodeKind::BV_ADD, 4, {x, input(ls, 4)});
  ls.register_root(ls.mk_node(NodeKind::EQ, 1, {sum, constant(ls, 4, 1)}),
                   true);
  ls.move();
  ls.update_cone(ls.get_node(x), bv(4, 3));
  ls.compute_bounds(ls.get_node(sum));
  const BitVectorRange &r = ls.get_node(x)->bounds_s();
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(r.min(), bv(4, 3));
  EXPECT_EQ(r.max(), bv(4, 3));
  EXPECT_TRUE(ls.get_node(x)->bounds_u().empty());
}

TEST(LocalSearch, FactoryIdsKindsAndSymbols) {
  LocalSearchBV ls(0, 0);
  uint64_t x = ls.mk_node(bv(3, 0), BitVectorDomain("1x0"), "x");
  EXPECT_EQ(x, 0u);
  uint64_t c = ls.mk_node(NodeKind::CONST, BitVectorDomain("101"), {}, {}, "c");
  EXPECT_EQ(c, 1u);
  EXPECT_FALSE(ls.get_node(c)->symbol().has_value());
  EXPECT_TRUE(ls.get_node(c)->is_value());
  uint64_t n = ls.invert_node(x);
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(ls.get_domain(n).str(), "0x1");
  EXPECT_EQ(ls.get_node(n)->kind(), NodeKind::BV_NOT);
  EXPECT_EQ(ls.get_node(ls.mk_node(NodeKind::AND, 3, {x, c}))->kind(),
            ls.get_node(ls.mk_node(NodeKind::BV_AND, 3, {x, c}))->kind());
  EXPECT_EQ(ls.get_node(ls.mk_node(NodeKind::XOR, 3, {x, c}))->kind(),
            ls.get_node(ls.mk_node(NodeKind::BV_XOR, 3, {x, c}))->kind());
  EXPECT_EQ(ls.num_nodes(), 7u);
  EXPECT_THROW(ls.mk_node(NodeKind::NUM_KINDS, 3, {x, c}),
               std::invalid_argument);
}

// Random satisfiable systems over shared terms, built up over scopes: every
// sat answer leaves all roots true, and the kept assignments agree with a
// full re-evaluation (the cone updates missed nothing).
TEST(LocalSearch, RandomSystemsStayConsistent) {
  RNG rng(42);
  uint64_t num_sat = 0;
  for (uint32_t seed = 0; seed < 60; ++seed) {
    LocalSearchBV ls(0, 20000, seed);
    ls.set_use_ineq_bounds(seed % 2 == 0);
    ls.init();
    const uint64_t w = 4;
    std::vector<uint64_t> terms;
    std::vector<BitVector> hidden;  // a model that satisfies every root
    for (int i = 0; i < 4; ++i) {
      hidden.push_back(BitVector(w, rng));
      terms.push_back(input(ls, w));
    }
    std::vector<uint64_t> roots;
    for (int level = 0; level < 3; ++level) {
      if (level > 0) {
        ls.push();
      }
      for (int i = 0; i < 4; ++i) {
        uint64_t a = rng.pick<uint32_t>() % terms.size();
        uint64_t b = rng.pick<uint32_t>() % terms.size();
        NodeKind kinds[] = {NodeKind::BV_ADD, NodeKind::BV_AND,
                            NodeKind::BV_XOR, NodeKind::BV_MUL};
        NodeKind k = kinds[rng.pick<uint32_t>() % 4];
        BitVector v;
        switch (k) {
          case NodeKind::BV_ADD:
            v = hidden[a].bvadd(hidden[b]);
            break;
          case NodeKind::BV_AND:
            v = hidden[a].bvand(hidden[b]);
            break;
          case NodeKind::BV_XOR:
            v = hidden[a].bvxor(hidden[b]);
            break;
          default:
            v = hidden[a].bvmul(hidden[b]);
            break;
        }
        terms.push_back(ls.mk_node(k, w, {terms[a], terms[b]}));
        hidden.push_back(v);
      }
      for (int i = 0; i < 3; ++i) {
        uint64_t t = 4 + rng.pick<uint32_t>() % (terms.size() - 4);
        uint64_t c = ls.mk_node(hidden[t], BitVectorDomain(hidden[t]));
        uint64_t eq = ls.mk_node(NodeKind::EQ, 1, {terms[t], c});
        if (rng.flip_coin()) {
          ls.register_root(eq, level == 0);
          roots.push_back(eq);
        } else {
          // hidden[t] <u c + 1 unless c is all ones
          if (hidden[t].is_ones()) {
            continue;
          }
          uint64_t c1 =
              ls.mk_node(hidden[t].bvinc(), BitVectorDomain(hidden[t].bvinc()));
          uint64_t ult = ls.mk_node(NodeKind::BV_ULT, 1, {terms[t], c1});
          ls.register_root(ult, level == 0);
          roots.push_back(ult);
        }
      }
      int32_t res = LocalSearchBV::UNKNOWN;
      for (int m = 0; m < 5000 && res == LocalSearchBV::UNKNOWN; ++m) {
        res = ls.move();
      }
      ASSERT_NE(res, LocalSearchBV::UNSAT);
      if (res == LocalSearchBV::SAT) {
        ++num_sat;
        EXPECT_TRUE(ls.all_roots_sat());
      }
      expect_consistent(ls, roots);
    }
    ls.pop();
    ls.pop();
    expect_consistent(ls, roots);
  }
  EXPECT_GT(num_sat, 60u);
}

}  // namespace vexa::ls
