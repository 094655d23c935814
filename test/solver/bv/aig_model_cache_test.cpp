/*
 * Checks AigModelCache against a plain reference that evaluates AIG nodes recursively. Models go
 * into the cache and into a reference list in lockstep, and each selection must then agree on
 * success, on the model picked and on the node values read from it. A model is the list of ids of
 * the inputs that are true. Values are read only after a select() call, since they come from the
 * model which that call picked. Separate checks cover a cache that is empty, cleared or holding a
 * model with no true input.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "bitblast/aig_manager.h"
#include "solver/bv/aig_model_cache.h"

namespace vexa::bv {

using bitblast::AigManager;
using bitblast::AigNode;

namespace {

/** A node's value under the inputs in `model` (all others false). */
bool eval(const AigNode &n,
          const std::vector<int64_t> &model,
          std::unordered_map<int64_t, bool> &memo) {
  // A node and its negation share one memo entry under the absolute id, so the memo stores the
  // value before negation and the return applies the sign.
  int64_t id = std::llabs(n.get_id());
  auto it = memo.find(id);
  bool v;
  if (it != memo.end()) {
    v = it->second;
  } else {
    if (n.is_const()) {
      v = false;
      for (int64_t in : model) {
        v = v || in == id;
      }
    } else if (!n.is_and()) {
      // Neither an input nor an AND leaves the constant, which is true before negation.
      v = true;
    } else {
      v = eval(n.left(), model, memo) && eval(n.right(), model, memo);
    }
    memo[id] = v;
  }
  return v != n.is_negated();
}

bool eval(const AigNode &n, const std::vector<int64_t> &model) {
  // Memoized values hold for one model only, so each top-level evaluation starts with an empty
  // memo.
  std::unordered_map<int64_t, bool> memo;
  return eval(n, model, memo);
}

}  // namespace

// Random graphs and more models than the cache holds: a selection succeeds
// exactly when a held model satisfies every root, picks the one used most
// recently, and reads every node as that model does. The reference keeps
// its own least-recently-used order.
TEST(TestAigModelCache, select_against_reference) {
  std::mt19937_64 rng(11);
  for (int round = 0; round < 6; ++round) {
    AigManager amgr;
    std::vector<AigNode> inputs, nodes;
    for (int i = 0; i < 7; ++i) {
      inputs.push_back(AigNode(amgr.new_data(), false));
      nodes.push_back(inputs.back());
    }
    nodes.push_back(amgr.mk_true());
    auto pick = [&]() {
      AigNode n = nodes[rng() % nodes.size()];
      return (rng() & 1) ? ~n : n;
    };
    // Picks draw from the growing pool, so later ANDs can nest earlier ones, in either polarity.
    for (int i = 0; i < 40; ++i) {
      nodes.push_back(amgr.rewrite_and(pick(), pick()));
    }

    AigModelCache cache;
    struct Held {
      std::vector<int64_t> model;
      uint64_t used;
    };
    std::vector<Held> held;
    uint64_t clock = 0;
    for (int step = 0; step < 400; ++step) {
      if (rng() % 3 == 0) {
        std::vector<int64_t> model;
        for (const AigNode &in : inputs) {
          if (rng() & 1) {
            model.push_back(in.get_id());
          }
        }
        cache.add(model);
        // The entry with the smallest stamp goes before the new one is added, which keeps the list
        // within the cache's capacity.
        if (held.size() == AigModelCache::s_capacity) {
          size_t oldest = 0;
          for (size_t i = 1; i < held.size(); ++i) {
            if (held[i].used < held[oldest].used) {
              oldest = i;
            }
          }
          held.erase(held.begin() + static_cast<long>(oldest));
        }
        held.push_back({model, ++clock});
        ASSERT_EQ(cache.size(), held.size());
        continue;
      }
      std::vector<AigNode> roots;
      // Draws zero to two roots; with none, each held model qualifies and the latest used must
      // win.
      for (uint64_t i = 0, n = rng() % 3; i < n; ++i) {
        roots.push_back(pick());
      }
      Held *best = nullptr;
      for (Held &h : held) {
        bool all = true;
        for (const AigNode &r : roots) {
          all = all && eval(r, h.model);
        }
        if (all && (best == nullptr || h.used > best->used)) {
          best = &h;
        }
      }
      ASSERT_EQ(cache.select(roots), best != nullptr) << "step " << step;
      if (best == nullptr) {
        // A failed selection must leave no model to read from, not even one picked by an earlier
        // step.
        EXPECT_THROW(cache.value(nodes[0]), std::logic_error);
        continue;
      }
      // A hit counts as a use, so it also changes which model is evicted later.
      best->used = ++clock;
      for (const AigNode &n : nodes) {
        ASSERT_EQ(cache.value(n), eval(n, best->model)) << n.str();
        ASSERT_EQ(cache.value(~n), !eval(n, best->model)) << n.str();
      }
    }
  }
}

TEST(TestAigModelCache, empty_and_cleared) {
  AigManager amgr;
  AigNode a(amgr.new_data(), false);
  AigNode b(amgr.new_data(), false);
  AigModelCache cache;
  EXPECT_EQ(cache.size(), 0u);
  // Nothing held: not even a check without roots is answered.
  EXPECT_FALSE(cache.select({}));

  cache.add({a.get_id()});
  EXPECT_TRUE(cache.select({}));
  EXPECT_TRUE(cache.value(a));
  // Not listed: false.
  EXPECT_FALSE(cache.value(b));
  EXPECT_TRUE(cache.value(amgr.mk_true()));
  EXPECT_FALSE(cache.value(amgr.mk_false()));
  EXPECT_FALSE(cache.select({~a}));
  EXPECT_FALSE(cache.select({b}));

  cache.clear();
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_FALSE(cache.select({a}));
  // An empty model is still a model: a and b are both false in it, so their negations hold.
  cache.add({});
  EXPECT_TRUE(cache.select({~a, ~b}));
}

}  // namespace vexa::bv
