#include "node/free_variables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "node/kind_info.h"
#include "node/node_fixture.h"
#include "node/node_manager.h"

namespace vexa::node {

class FreeVariablesTest : public test::NodeFixture {
 protected:
  /** The free variables of `term` by the definition, memoized. */
  const std::set<Node> &reference(const Node &term) {
    auto it = d_reference.find(term);
    if (it != d_reference.end()) {
      return it->second;
    }
    std::set<Node> vars;
    if (term.is_variable()) {
      vars.insert(term);
    }
    for (const Node &child : term) {
      const std::set<Node> &cv = reference(child);
      vars.insert(cv.begin(), cv.end());
    }
    if (is_binder(term.kind())) {
      vars.erase(term[0]);
    }
    return d_reference.emplace(term, std::move(vars)).first->second;
  }

  /** Whether `set` holds exactly `expected` among `d_vars`. */
  ::testing::AssertionResult same(const FreeVariables::Set &set,
                                  const std::set<Node> &expected) {
    if (set.size() != expected.size()) {
      return ::testing::AssertionFailure()
             << set.size() << " variables, expected " << expected.size();
    }
    for (const Node &v : d_vars) {
      if (set.contains(v) != (expected.count(v) > 0)) {
        return ::testing::AssertionFailure()
               << v << (set.contains(v) ? " free" : " not free");
      }
    }
    return ::testing::AssertionSuccess();
  }

  Node all(const Node &v, const Node &body) {
    return mk(Kind::FORALL, {v, body});
  }
  Node conj(const Node &a, const Node &b) { return mk(Kind::AND, {a, b}); }

  Type d_bool = d_nm.mk_bool_type();
  /** Variables in the order of their ids. */
  std::vector<Node> d_vars;
  std::map<Node, std::set<Node>> d_reference;
};

TEST_F(FreeVariablesTest, Table) {
  for (size_t i = 0; i < 6; ++i) {
    d_vars.push_back(d_nm.mk_var(d_bool, "x" + std::to_string(i)));
  }
  const Node &x0 = d_vars[0], &x1 = d_vars[1], &x2 = d_vars[2], &x3 = d_vars[3],
             &x4 = d_vars[4], &x5 = d_vars[5];
  Node p = d_nm.mk_const(d_bool, "p");
  Type f_type = d_nm.mk_fun_type({d_bool, d_bool, d_bool, d_bool});
  Node f = d_nm.mk_const(f_type, "f");
  Node x01 = conj(x0, x1);
  Node x012 = conj(x01, x2);
  Node x13 = conj(x1, x3);
  Node x35 = conj(x3, x5);
  // Unions over x01's vector: x012 runs to its end, so x013 must not append.
  Node x013 = conj(x01, x3);
  // Binders taking their variable from the front, the back, the middle.
  Node front = all(x0, x012);
  Node back = all(x2, x012);
  Node middle = all(x1, x012);
  // {x2}, a run over the end of x012's vector that x01 does not cover.
  Node tail = all(x1, front);
  Node shared = conj(x0, x2);
  // Runs grown at the front: x5's grows to x3 x4 x5, so x542 must not
  // grow it; x43 then grows at the back.
  Node x54 = conj(x5, x4);
  Node x543 = conj(x54, x3);
  Node x542 = conj(x54, x2);
  Node x43 = conj(x4, x3);
  const std::vector<std::pair<Node, std::set<Node>>> cases = {
      {p, {}},
      {x0, {x0}},
      {x012, {x0, x1, x2}},
      {x013, {x0, x1, x3}},
      {conj(x012, x013), {x0, x1, x2, x3}},
      // Variables below the end of a vector are merged in, not appended.
      {conj(x35, x4), {x3, x4, x5}},
      {conj(x35, x0), {x0, x3, x5}},
      {x543, {x3, x4, x5}},
      {x542, {x2, x4, x5}},
      {conj(x43, x5), {x3, x4, x5}},
      {mk(Kind::APPLY, {f, x54, x3, x2}), {x2, x3, x4, x5}},
      {mk(Kind::APPLY, {f, conj(x4, x5), x1, x2}), {x1, x2, x4, x5}},
      {conj(conj(conj(x4, x5), x3), x2), {x2, x3, x4, x5}},
      {all(x5, x543), {x3, x4}},
      {all(x3, x543), {x4, x5}},
      {all(x4, x543), {x3, x5}},
      {conj(all(x4, x543), x4), {x3, x4, x5}},
      {front, {x1, x2}},
      {back, {x0, x1}},
      {middle, {x0, x2}},
      {tail, {x2}},
      {all(x2, tail), {}},
      {conj(x01, tail), {x0, x1, x2}},
      {conj(tail, x01), {x0, x1, x2}},
      {conj(back, x2), {x0, x1, x2}},
      {conj(front, x3), {x1, x2, x3}},
      {conj(middle, x1), {x0, x1, x2}},
      // Shadowed: the inner binder's variable is bound by the outer too.
      {all(x0, all(x0, x0)), {}},
      {all(x0, conj(x0, all(x0, x1))), {x1}},
      {conj(x0, all(x0, x0)), {x0}},
      // A chain binding its variables in either order.
      {all(x0, all(x1, all(x2, x012))), {}},
      {all(x2, all(x1, all(x0, x012))), {}},
      {all(x1, all(x2, x012)), {x0}},
      // A subterm shared under different binders and outside them.
      {conj(all(x0, shared), all(x2, shared)), {x0, x2}},
      {conj(all(x0, shared), shared), {x0, x2}},
      {conj(shared, all(x0, all(x2, shared))), {x0, x2}},
      {mk(Kind::EXISTS, {x4, conj(x4, x5)}), {x5}},
      // Three sets that the largest lacks the same variable of.
      {mk(Kind::APPLY, {f, x012, x13, conj(x3, x1)}), {x0, x1, x2, x3}},
      {mk(Kind::APPLY, {f, x35, x13, x012}), {x0, x1, x2, x3, x5}},
      {mk(Kind::APPLY, {f, x0, x0, p}), {x0}},
      {mk(Kind::LAMBDA, {x1, mk(Kind::APPLY, {f, x0, x1, x2})}), {x0, x2}},
  };
  // One object over all the cases in order, so that later cases meet the
  // runs of the earlier ones, and one object per case.
  FreeVariables shared_cache;
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto &[term, expected] = cases[i];
    EXPECT_TRUE(same(shared_cache(term), expected)) << i << ": " << term;
    EXPECT_TRUE(same(FreeVariables()(term), expected)) << i << ": " << term;
    EXPECT_EQ(expected, reference(term)) << i << ": " << term;
  }
}

TEST_F(FreeVariablesTest, RandomDags) {
  for (size_t i = 0; i < 5; ++i) {
    d_vars.push_back(d_nm.mk_var(d_bool, "x" + std::to_string(i)));
  }
  Node p = d_nm.mk_const(d_bool, "p");
  Type f_type = d_nm.mk_fun_type({d_bool, d_bool, d_bool, d_bool});
  Node f = d_nm.mk_const(f_type, "f");
  std::mt19937 rng(42);
  for (uint32_t round = 0; round < 20; ++round) {
    std::vector<Node> pool(d_vars.begin(), d_vars.end());
    pool.push_back(p);
    auto pick = [&]() {
      // Mostly recent terms, for depth; sometimes any, for sharing.
      size_t n = pool.size();
      return pool[rng() % 2 ? n - 1 - rng() % std::min<size_t>(n, 4)
                            : rng() % n];
    };
    FreeVariables shared_cache;
    for (uint32_t i = 0; i < 200; ++i) {
      Node t;
      switch (rng() % 5) {
        case 0:
          t = conj(pick(), pick());
          break;
        case 1:
          t = mk(Kind::APPLY, {f, pick(), pick(), pick()});
          break;
        case 2:
          t = mk(Kind::NOT, {pick()});
          break;
        default:
          t = mk(rng() % 2 ? Kind::FORALL : Kind::EXISTS,
                 {d_vars[rng() % d_vars.size()], pick()});
      }
      pool.push_back(t);
      ASSERT_TRUE(same(shared_cache(t), reference(t))) << round << ": " << t;
    }
    // A fresh object, asked from the roots down.
    FreeVariables fresh;
    for (size_t i = pool.size(); i-- > 0;) {
      ASSERT_TRUE(same(fresh(pool[i]), reference(pool[i])))
          << round << ": " << pool[i];
    }
  }
}

TEST_F(FreeVariablesTest, LongChains) {
  // A forall over many variables, as parsed: the body a left-nested and,
  // over variables made in the order of the chain and in the reverse one.
  const size_t n = 2000;
  for (size_t i = 0; i < n; ++i) {
    d_vars.push_back(d_nm.mk_var(d_bool));
  }
  for (bool reverse : {false, true}) {
    std::vector<Node> vars = d_vars;
    if (reverse) {
      std::reverse(vars.begin(), vars.end());
    }
    std::vector<Node> bodies{vars[0]};
    for (size_t i = 1; i < n; ++i) {
      bodies.push_back(conj(bodies.back(), vars[i]));
    }
    std::vector<Node> links{bodies.back()};
    for (size_t i = n; i-- > 0;) {
      links.push_back(all(vars[i], links.back()));
    }
    FreeVariables fv;
    ASSERT_TRUE(fv(links.back()).empty());
    for (size_t i = 0; i < n; ++i) {
      // bodies[i] holds the first i + 1 variables, links[n - i] binds all
      // but the first i.
      const FreeVariables::Set &b = fv(bodies[i]);
      const FreeVariables::Set &l = fv(links[n - i]);
      ASSERT_EQ(b.size(), i + 1);
      ASSERT_EQ(l.size(), i);
      for (size_t j : {size_t(0), i / 2, i}) {
        ASSERT_TRUE(b.contains(vars[j])) << reverse << " " << i;
        ASSERT_EQ(l.contains(vars[j]), j < i) << reverse << " " << i;
      }
      if (i + 1 < n) {
        ASSERT_FALSE(b.contains(vars[i + 1])) << reverse << " " << i;
      }
    }
  }
}

TEST_F(FreeVariablesTest, RunsGrownAtBothEnds) {
  for (size_t i = 0; i < 80; ++i) {
    d_vars.push_back(d_nm.mk_var(d_bool));
  }
  // From the middle, k variables at a time below or above the set so far,
  // so that the room in front is used up at different points.
  const std::vector<std::pair<bool, size_t>> steps = {
      {true, 1},  {true, 1},  {true, 2}, {false, 1}, {true, 1}, {true, 3},
      {false, 2}, {true, 1},  {true, 4}, {true, 1},  {true, 5}, {false, 3},
      {true, 2},  {false, 1}, {true, 6}, {true, 1},  {true, 1}, {false, 4}};
  FreeVariables fv;
  size_t lo = 40, hi = 41;
  Node t = d_vars[lo];
  std::vector<std::pair<Node, std::set<Node>>> seen{
      {t, {d_vars.begin() + lo, d_vars.begin() + hi}}};
  for (const auto &[front, k] : steps) {
    // The k new variables as a set of their own, then added to t.
    size_t first = front ? lo - k : hi;
    Node part = d_vars[first];
    for (size_t i = first + 1; i < first + k; ++i) {
      part = conj(part, d_vars[i]);
    }
    t = conj(t, part);
    (front ? lo : hi) = front ? lo - k : hi + k;
    seen.emplace_back(t,
                      std::set<Node>(d_vars.begin() + lo, d_vars.begin() + hi));
    ASSERT_TRUE(same(fv(t), seen.back().second)) << seen.size();
  }
  // The sets made before stay what they were.
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_TRUE(same(fv(seen[i].first), seen[i].second)) << i;
  }
}

}  // namespace vexa::node
