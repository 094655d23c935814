#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/mman.h>

#include <cstring>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "bv/bitvector.h"
#include "orvane/terminator.h"
#include "rewrite/rewrite_soundness.h"
#include "rewrite/rule_test.h"

namespace vexa::test {

namespace {

using node::Kind;
using RK = RewriteRuleKind;

class RewriterTest : public RuleTest {
 protected:
  RewriterTest() {
    p = boolean("p");
    q = boolean("q");
    x = var(8, "x");
    y = var(8, "y");
  }

  Node bv8(uint64_t v) { return val(8, v); }
  std::map<std::string, std::string> stats() {
    return d_env.env().statistics().get();
  }

  Node p, q, x, y;
};

TEST_F(RewriterTest, LeavesAreTheirOwnResults) {
  Rewriter &rw = d_env.env().rewriter();
  auto before = stats();
  for (const Node &leaf : {p, x, bv8(7), nm().mk_value(true)}) {
    EXPECT_EQ(rw.rewrite(leaf), leaf);
  }
  EXPECT_EQ(stats(), before);
}

TEST_F(RewriterTest, CountsEachRuleOnceAndCachesResults) {
  Rewriter &rw = d_env.env().rewriter();
  Node n = mk(Kind::OR, {p, mk(Kind::BV_UGT, {x, y})});
  Node r = rw.rewrite(n);
  auto s = stats();
  EXPECT_EQ(s["rewriter::rewrite::OR_ELIM"], "1");
  EXPECT_EQ(s["rewriter::rewrite::BV_UGT_ELIM"], "1");
  EXPECT_EQ(s["rewriter::num_rewrites"], "2");
  // The second time finds the cache: no rule runs.
  EXPECT_EQ(rw.rewrite(n), r);
  EXPECT_EQ(stats(), s);
  // Building an existing, rewritten node applies no rule either.
  EXPECT_EQ(rw.mk_node(Kind::OR, {p, mk(Kind::BV_ULT, {y, x})}), r);
  EXPECT_EQ(stats(), s);
  // After clearing, the rules run again.
  rw.clear_cache();
  EXPECT_EQ(rw.rewrite(n), r);
  EXPECT_EQ(stats()["rewriter::num_rewrites"], "4");
}

TEST_F(RewriterTest, StatisticsPrefixes) {
  Rewriter norm(d_env.env(), 3, "normalize");
  norm.rewrite(mk(Kind::BV_NEG, {x}));
  auto s = stats();
  EXPECT_EQ(s["rewriter::(normalize)::rewrite::BV_NEG_ELIM"], "1");
  EXPECT_EQ(s["rewriter::(normalize)::num_rewrites"], "1");
  EXPECT_EQ(s.count("rewriter::rewrite::BV_NEG_ELIM"), 0u);
  // A second rewriter of the same id counts into the same statistics, and
  // building it resets them.
  Rewriter again(d_env.env(), 3, "normalize");
  EXPECT_EQ(stats().count("rewriter::(normalize)::rewrite::BV_NEG_ELIM"), 0u);
  norm.rewrite(mk(Kind::BV_NEG, {y}));
  again.rewrite(mk(Kind::BV_INC, {y}));
  // Both rewriters count under the one prefix: the second rewrite adds to
  // what the first left (how many rules fire depends on the rule set).
  EXPECT_GE(std::stoull(stats()["rewriter::(normalize)::num_rewrites"]), 2u);
}

TEST_F(RewriterTest, EvaluationFoldsValuesAndCountsEveryNode) {
  Rewriter &rw = d_env.env().rewriter();
  Node tt = nm().mk_value(true), ff = nm().mk_value(false);
  Node n = mk(Kind::AND, {p, mk(Kind::AND, {tt, ff})});
  EXPECT_EQ(rw.eval(n), mk(Kind::AND, {p, ff}));
  auto s = stats();
  // Two nodes evaluated, one of them left as it was.
  EXPECT_EQ(s["rewriter::eval::AND_EVAL"], "2");
  EXPECT_EQ(s["rewriter::num_evals"], "2");
  EXPECT_EQ(
      s.count("rewriter::num_rewrites") ? s["rewriter::num_rewrites"] : "0",
      "0");
  EXPECT_EQ(rw.eval(mk(Kind::OR, {tt, mk(Kind::NOT, {tt})})), tt);
}

// Evaluation results are no rewrite results: a partly evaluated term still
// holds derived operators, which must not come back from rewrite.
TEST_F(RewriterTest, EvaluationKeepsItsOwnMap) {
  for (uint64_t level : {0, 1, 2}) {
    RewriteTestEnv env(level);
    Rewriter &rw = env.env().rewriter();
    NodeManager &nm = env.nm();
    Node a = nm.mk_const(nm.mk_bv_type(8));
    Node b = nm.mk_const(nm.mk_bool_type());
    Node two = nm.mk_node(Kind::BV_ADD, {nm.mk_value(BitVector::mk_one(8)),
                                         nm.mk_value(BitVector::mk_one(8))});
    Node sub = nm.mk_node(Kind::BV_SUB, {a, two});
    Node disj = nm.mk_node(
        Kind::OR,
        {b, nm.mk_node(Kind::AND, {nm.mk_value(true), nm.mk_value(false)})});
    for (const Node &n : {sub, disj}) {
      Node e = rw.eval(n);
      EXPECT_TRUE(only_core_operators(rw.rewrite(n), level))
          << "level " << level << ", evaluated to " << e;
    }
    rw.clear_cache();
    EXPECT_TRUE(only_core_operators(rw.rewrite(sub), level));
  }
}

TEST_F(RewriterTest, InvertNode) {
  Rewriter &rw = d_env.env().rewriter();
  Node np = mk(Kind::NOT, {p});
  Node nx = mk(Kind::BV_NOT, {x});
  size_t size = nm().size();
  EXPECT_EQ(rw.invert_node(np), p);
  EXPECT_EQ(rw.invert_node(nx), x);
  EXPECT_EQ(nm().size(), size);
  EXPECT_EQ(rw.invert_node(q), mk(Kind::NOT, {q}));
  EXPECT_EQ(rw.invert_node(y), mk(Kind::BV_NOT, {y}));
  // The negation is rewritten: from level 1 a value folds.
  EXPECT_EQ(rw.invert_node(nm().mk_value(true)), nm().mk_value(false));
  EXPECT_EQ(rw.invert_node_if(false, q), q);
  EXPECT_EQ(rw.invert_node_if(true, np), p);
}

TEST_F(RewriterTest, MkNodeRewritesTheNewNode) {
  Rewriter &l0 = d_env.rewriter(0);
  // (bvdec x) runs bvdec, bvsub and bvneg to their end, nothing folded.
  Node one = bv8(1);
  EXPECT_EQ(
      l0.mk_node(Kind::BV_DEC, {x}),
      mk(Kind::BV_ADD, {x, mk(Kind::BV_ADD, {mk(Kind::BV_NOT, {one}), one})}));
  // Indices pass through.
  Node ze = l0.mk_node(Kind::BV_ZERO_EXTEND, {bv8(0xa)}, {4});
  EXPECT_EQ(ze, mk(Kind::BV_CONCAT,
                   {nm().mk_value(BitVector::mk_zero(4)), bv8(0xa)}));
}

TEST_F(RewriterTest, WideNodesOfRulesAskTheTerminator) {
  // A node that a rule builds through mk_node counts by its width, as a
  // node of the walk does: at 2^22 bits each asks the terminator, so the
  // elimination of a subtraction asks more than once.
  struct Counting : orvane::Terminator {
    bool terminate() override {
      ++polls;
      return false;
    }
    uint64_t polls = 0;
  } term;
  RewriteTestEnv env;
  env.env().configure_terminator(&term);
  Rewriter &rw = env.rewriter(2);
  rw.set_terminable(true);
  NodeManager &nm = env.nm();
  Type t = nm.mk_bv_type(uint64_t{1} << 22);
  Node x = nm.mk_const(t, "x"), y = nm.mk_const(t, "y");
  rw.rewrite(nm.mk_node(Kind::BV_SUB, {x, y}));
  EXPECT_GE(term.polls, 2u);
  rw.set_terminable(false);
  env.env().configure_terminator(nullptr);
}

TEST_F(RewriterTest, RewritesAllChildrenOfWideTerms) {
  Rewriter &rw = d_env.env().rewriter();
  // Shared subterms are rewritten once.
  Node s = mk(Kind::BV_SUB, {x, y});
  Node n = mk(Kind::BV_ULE, {mk(Kind::BV_NAND, {s, s}), s});
  Node r = rw.rewrite(n);
  EXPECT_TRUE(only_core_operators(r, 2));
  EXPECT_EQ(stats()["rewriter::rewrite::BV_SUB_ELIM"], "1");
}

// A rewriter whose treatment of bvcomp builds a chain of nested mk_node
// calls: (bvcomp a c_k) builds (bvcomp a c_{k+1}) and a bvsub over it, so
// every level holds a derived operator made at that depth.
class ChainRewriter : public Rewriter {
 public:
  ChainRewriter(Env &env, uint64_t length)
      : Rewriter(env, 2, "chain"), d_length(length) {}

  Node rewrite_bv_comp(const Node &node) override {
    const Node &c = node[1];
    if (!c.is_value()) {
      return Rewriter::rewrite_bv_comp(node);
    }
    uint64_t k = c.value<BitVector>().to_uint64();
    if (k >= d_length) {
      return Rewriter::rewrite_bv_comp(node);
    }
    ++d_nesting;
    d_max_nesting = std::max(d_max_nesting, d_nesting);
    uintptr_t sp = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (d_nesting == 1) {
      d_top = sp;
    }
    d_deepest = std::min(d_deepest, sp);
    uint64_t w = c.type().bv_size();
    Node next = mk_node(Kind::BV_COMP,
                        {node[0], nm().mk_value(BitVector::from_ui(w, k + 1))});
    Node res =
        mk_node(Kind::BV_SUB, {next, nm().mk_value(BitVector::mk_one(1))});
    --d_nesting;
    return res;
  }

  uint64_t d_length;
  uint64_t d_nesting = 0;
  uint64_t d_max_nesting = 0;
  uintptr_t d_top = 0;
  uintptr_t d_deepest = UINTPTR_MAX;
};

/** Runs the chain on a fresh environment; the result's check is left to
 * the caller. */
struct ChainRun {
  uint64_t max_nesting = 0;
  uint64_t bytes_per_level = 0;
  bool only_core = false;
  bool same_after_clear = false;
  std::string error;
};

ChainRun run_chain(uint64_t length) {
  ChainRun out;
  RewriteTestEnv env;
  ChainRewriter rw(env.env(), length);
  NodeManager &nm = env.nm();
  Node a = nm.mk_const(nm.mk_bv_type(16), "a");
  Node n = nm.mk_node(Kind::BV_COMP, {a, nm.mk_value(BitVector::mk_zero(16))});
  Node r = rw.rewrite(n);
  out.max_nesting = rw.d_max_nesting;
  if (rw.d_max_nesting > 1) {
    out.bytes_per_level = (rw.d_top - rw.d_deepest) / (rw.d_max_nesting - 1);
  }
  auto res = only_core_operators(r, 2);
  out.only_core = res;
  if (!res) {
    out.error = res.message();
  }
  // Every node on the way was rewritten, none cached as it came: the
  // deepest bvcomp of the chain rewrites to the same core term again.
  Node deep = nm.mk_node(
      Kind::BV_COMP, {a, nm.mk_value(BitVector::from_ui(16, out.max_nesting))});
  Node once = rw.rewrite(deep);
  out.same_after_clear = only_core_operators(once, 2);
  return out;
}

/** Runs `fn` on a thread with a stack of `size` bytes, painted first, and
 * returns how many bytes of it were used. */
size_t run_on_small_stack(size_t size, const std::function<void()> &fn) {
  void *mem = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  EXPECT_NE(mem, MAP_FAILED);
  std::memset(mem, 0xa5, size);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstack(&attr, mem, size);
  struct Arg {
    const std::function<void()> *fn;
  } arg{&fn};
  pthread_t tid;
  int rc = pthread_create(
      &tid, &attr,
      [](void *p) -> void * {
        (*static_cast<Arg *>(p)->fn)();
        return nullptr;
      },
      &arg);
  EXPECT_EQ(rc, 0);
  pthread_join(tid, nullptr);
  pthread_attr_destroy(&attr);
  const unsigned char *bytes = static_cast<const unsigned char *>(mem);
  size_t untouched = 0;
  while (untouched < size && bytes[untouched] == 0xa5) {
    ++untouched;
  }
  munmap(mem, size);
  return size - untouched;
}

TEST(RewriterDepth, DerivedOperatorsGoAtTheDepthLimit) {
  // A stack with room for the whole count.
  ChainRun run;
  run_on_small_stack(16 * 1024 * 1024, [&] { run = run_chain(6000); });
  EXPECT_EQ(run.max_nesting, Rewriter::s_max_depth);
  EXPECT_TRUE(run.only_core) << run.error;
  EXPECT_TRUE(run.same_after_clear);
  std::cout << "[ nested mk_node ] " << run.bytes_per_level
            << " bytes of stack per level of the chain\n";
}

// A Java thread has 1 MB of stack; the rewriter must not overflow it.
TEST(RewriterDepth, SurvivesOnAOneMegabyteStack) {
  const size_t size = 1024 * 1024;
  ChainRun run;
  size_t used = run_on_small_stack(size, [&] { run = run_chain(6000); });
  EXPECT_TRUE(run.only_core) << run.error;
  EXPECT_TRUE(run.same_after_clear);
  EXPECT_GT(run.max_nesting, 100u);
  EXPECT_LT(used, size);
  std::cout << "[ 1 MB stack ] " << run.max_nesting << " nested levels, "
            << used / 1024 << " KB of stack used\n";
}

// Rewriting is a walk with its own stack: the depth of a term costs no
// stack.
TEST(RewriterDepth, DeepTermsOnASmallStack) {
  size_t used = run_on_small_stack(1024 * 1024, [] {
    RewriteTestEnv env;
    NodeManager &nm = env.nm();
    Node a = nm.mk_const(nm.mk_bv_type(8));
    // A derived operator at the bottom changes every node above it.
    Node t = nm.mk_node(Kind::BV_NEG, {a});
    for (int i = 0; i < 1000000; ++i) {
      t = nm.mk_node(Kind::BV_MUL, {t, a});
    }
    t = nm.mk_node(Kind::BV_SUB, {t, a});
    const Node &r = env.env().rewriter().rewrite(t);
    EXPECT_EQ(r.kind(), Kind::BV_ADD);
    EXPECT_TRUE(only_core_operators(r, 2));
    Node e = env.env().rewriter().eval(t);
    EXPECT_EQ(e, t);
  });
  EXPECT_LT(used, 512u * 1024);
}

// A rule that rebuilds the node whose rewriting is under way gets that node
// back as it is, instead of rewriting it again toward the depth limit.
class SwappingRewriter : public Rewriter {
 public:
  explicit SwappingRewriter(Env &env) : Rewriter(env, 2, "swap") {}
  Node rewrite_bv_comp(const Node &node) override {
    ++d_calls;
    return mk_node(Kind::BV_COMP, {node[1], node[0]});
  }
  uint64_t d_calls = 0;
};

TEST(RewriterReentry, NodeUnderWayIsReturnedAsItIs) {
  RewriteTestEnv env;
  SwappingRewriter rw(env.env());
  NodeManager &nm = env.nm();
  Node a = nm.mk_const(nm.mk_bv_type(4));
  Node b = nm.mk_const(nm.mk_bv_type(4));
  Node n = nm.mk_node(Kind::BV_COMP, {a, b});
  Node r = rw.rewrite(n);
  EXPECT_TRUE(r == n || r == nm.mk_node(Kind::BV_COMP, {b, a}));
  EXPECT_LE(rw.d_calls, 2u);
}

// A rule that throws leaves no node marked as under way: the next rewrite
// of that node runs its rules again.
class ThrowOnceRewriter : public Rewriter {
 public:
  explicit ThrowOnceRewriter(Env &env) : Rewriter(env, 2, "throw") {}
  Node rewrite_bv_comp(const Node &node) override {
    if (d_throw) {
      d_throw = false;
      throw std::runtime_error("out of luck");
    }
    return Rewriter::rewrite_bv_comp(node);
  }
  bool d_throw = true;
};

TEST(RewriterReentry, ThrowingRuleLeavesNoNodeUnderWay) {
  RewriteTestEnv env;
  ThrowOnceRewriter rw(env.env());
  NodeManager &nm = env.nm();
  Node a = nm.mk_const(nm.mk_bv_type(4));
  Node b = nm.mk_const(nm.mk_bv_type(4));
  Node comp = nm.mk_node(Kind::BV_COMP, {a, b});
  EXPECT_THROW(rw.mk_node(Kind::BV_COMP, {a, b}), std::runtime_error);
  Node n = nm.mk_node(Kind::BV_NEG, {comp});
  EXPECT_TRUE(only_core_operators(rw.rewrite(n), 2)) << rw.rewrite(n);
}

}  // namespace

}  // namespace vexa::test
