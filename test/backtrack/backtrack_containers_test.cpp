/*
 * Checks that containers tied to a BacktrackManager go back to their earlier contents when a level
 * is popped. Probe watches how pushes and pops reach registered objects, and Tracked logs the
 * order in which elements are released. The last test applies random steps both to the real
 * containers and to plain standard ones that are copied whole at each push, and compares the two
 * after every step. A pop takes back insertions and object assignments but not in-place writes to
 * elements, and the model has to mirror that.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "backtrack/backtrack_manager.h"
#include "backtrack/backtrackable.h"
#include "backtrack/object.h"
#include "backtrack/pop_callback.h"
#include "backtrack/unordered_map.h"
#include "backtrack/unordered_set.h"
#include "backtrack/vector.h"

namespace vexa::backtrack::test {

namespace {

/** Records the calls it receives and the level count seen during each. */
class Probe : public Backtrackable {
 public:
  // The counters below are initialised before this body runs, so the pushes replayed by catch_up()
  // are counted and reach this override.
  explicit Probe(BacktrackManager *mgr) : Backtrackable(mgr) { catch_up(); }
  void push() override {
    ++pushes;
    // A probe made without a manager has no level to report, so it records 0.
    seen_levels.push_back(d_mgr ? d_mgr->num_levels() : 0);
  }
  void pop() override {
    ++pops;
    seen_levels.push_back(d_mgr ? d_mgr->num_levels() : 0);
  }
  int pushes = 0;
  int pops = 0;
  // Pushes and pops share this list, in the order of the calls.
  std::vector<uint64_t> seen_levels;
};

/** Appends its id to a shared log when a live instance is released. */
class Tracked {
 public:
  Tracked(int id, std::vector<int> *log) : d_id(id), d_log(log) {}
  Tracked(const Tracked &o) : d_id(o.d_id), d_log(o.d_log) {}
  // The source gives up its log, so an element that is moved around is recorded once, by its last
  // holder. A copy keeps the log and records its own release as well.
  Tracked(Tracked &&o) noexcept : d_id(o.d_id), d_log(o.d_log) {
    o.d_log = nullptr;
  }
  // No move assignment exists either, so a container of these can only construct and destroy
  // elements, and each release passes through the destructor.
  Tracked &operator=(const Tracked &) = delete;
  ~Tracked() {
    if (d_log) {
      d_log->push_back(d_id);
    }
  }
  int id() const { return d_id; }

 private:
  int d_id;
  std::vector<int> *d_log;
};

/** Every key hashes alike, so lookups on pop must compare keys. */
struct CollidingHash {
  size_t operator()(int) const { return 7; }
};

}  // namespace

/* --- Manager ------------------------------------------------------------- */

TEST(BacktrackManager, CountsLevelsAndFansOut) {
  BacktrackManager mgr;
  EXPECT_EQ(mgr.num_levels(), 0u);
  Probe a(&mgr), b(&mgr);
  // During the first push a probe sees level 0, during the second 1, and during the pop 2.
  mgr.push();
  mgr.push();
  EXPECT_EQ(mgr.num_levels(), 2u);
  mgr.pop();
  EXPECT_EQ(mgr.num_levels(), 1u);
  for (Probe *p : {&a, &b}) {
    EXPECT_EQ(p->pushes, 2);
    EXPECT_EQ(p->pops, 1);
    // The count from before the call is visible during the fan-out.
    EXPECT_EQ(p->seen_levels, (std::vector<uint64_t>{0, 1, 2}));
  }
}

// The base constructor cannot run the derived push(); catching up on open
// levels must still happen, through the most derived push().
TEST(BacktrackManager, ObjectMadeAtOpenLevelsCatchesUp) {
  BacktrackManager mgr;
  mgr.push();
  mgr.push();
  Probe probe(&mgr);
  EXPECT_EQ(probe.pushes, 2);
  // These are filled with two levels open and no push of their own afterwards. The two pops must
  // therefore take everything back, to empty or to the default value.
  vector<int> vec(&mgr);
  unordered_map<int, int> map(&mgr);
  unordered_set<long> set(&mgr);
  object<uint64_t> obj(&mgr);
  object<bool> flag(&mgr);
  vec.push_back(1);
  map.emplace(1, 2);
  set.insert(3);
  obj = 5;
  flag = true;
  mgr.pop();
  mgr.pop();
  EXPECT_EQ(mgr.num_levels(), 0u);
  EXPECT_EQ(probe.pops, 2);
  EXPECT_TRUE(vec.empty());
  EXPECT_TRUE(map.empty());
  EXPECT_TRUE(set.empty());
  EXPECT_EQ(obj.get(), 0u);
  EXPECT_FALSE(flag.get());
}

TEST(BacktrackManager, ExplicitRegistrationCatchesUpOnce) {
  BacktrackManager mgr, other;
  mgr.push();
  mgr.push();
  mgr.push();
  // Starts out registered with a manager that has no open level, so the three pushes counted below
  // come from the registration alone.
  Probe probe(&other);
  mgr.register_backtrackable(&probe);
  EXPECT_EQ(probe.pushes, 3);
  // Registering again must not replay the levels: extra pushes would leave the object with more
  // scopes than the manager will ever pop.
  mgr.register_backtrackable(&probe);
  EXPECT_EQ(probe.pushes, 3);
  mgr.remove_backtrackable(&probe);
  mgr.pop();
  EXPECT_EQ(probe.pops, 0);
}

TEST(BacktrackManager, DestroyedAndRemovedObjectsAreNotReached) {
  BacktrackManager mgr;
  Probe kept(&mgr);
  {
    // Destroyed at the end of this block while a level is open, so the manager has to have dropped
    // its pointer before the next pop.
    auto gone = std::make_unique<Probe>(&mgr);
    mgr.push();
  }
  mgr.pop();  // must not touch the destroyed probe
  mgr.push();
  EXPECT_EQ(kept.pushes, 2);
  EXPECT_EQ(kept.pops, 1);

  // Removing an object that was never registered, or removing one twice, must leave the manager
  // and the other objects as they were.
  Probe unregistered(nullptr);
  mgr.remove_backtrackable(&unregistered);  // no effect
  mgr.remove_backtrackable(&kept);
  mgr.remove_backtrackable(&kept);
  mgr.pop();
  EXPECT_EQ(kept.pops, 1);
  EXPECT_EQ(unregistered.pushes + unregistered.pops, 0);
}

TEST(BacktrackManager, NullManagerOnlyFollowsItsOwner) {
  BacktrackManager mgr;
  mgr.push();
  // Without a manager the level already open is not caught up, and later pushes and pops of mgr
  // pass the vector by. Its scopes are opened and closed only by calling it directly.
  vector<int> vec(nullptr);
  Probe probe(nullptr);
  EXPECT_EQ(probe.pushes, 0);
  vec.push_back(1);
  mgr.push();
  mgr.pop();
  EXPECT_EQ(vec.size(), 1u);
  vec.push();
  vec.push_back(2);
  vec.pop();
  EXPECT_EQ(vec.size(), 1u);
}

TEST(PopCallback, PopsPrivateManagerOnlyAtEqualLevels) {
  BacktrackManager shared, priv;
  // Follows pops of shared and passes them on to priv, but only when both have the same number of
  // open levels before the pop.
  PopCallback cb(&shared, &priv);
  Probe priv_probe(&priv);
  shared.push();
  shared.push();
  priv.push();
  // Shared at 2, private at 1: the private manager never opened level 2.
  shared.pop();
  EXPECT_EQ(priv.num_levels(), 1u);
  EXPECT_EQ(priv_probe.pops, 0);
  // Both at 1: the private manager follows within the same pop.
  shared.pop();
  EXPECT_EQ(priv.num_levels(), 0u);
  EXPECT_EQ(priv_probe.pops, 1);

  // With both at level 2, one shared pop takes one level off each.
  shared.push();
  shared.push();
  priv.push();
  priv.push();
  shared.pop();
  EXPECT_EQ(priv.num_levels(), 1u);
  EXPECT_EQ(shared.num_levels(), 1u);
}

TEST(PopCallback, MadeAtOpenLevelsStaysBalanced) {
  BacktrackManager shared, priv;
  shared.push();
  shared.push();
  // Made with two shared levels already open, so both pops below reach a callback that did not
  // exist at the matching pushes.
  PopCallback cb(&shared, &priv);
  priv.push();
  // Here shared is at 2 and priv at 1, so priv stays. At the next pop both are at 1 and priv
  // follows.
  shared.pop();
  EXPECT_EQ(priv.num_levels(), 1u);
  shared.pop();
  EXPECT_EQ(priv.num_levels(), 0u);
}

/* --- Containers: edge cases ---------------------------------------------- */

TEST(BacktrackMap, PresentKeyIsNeitherReplacedNorLogged) {
  BacktrackManager mgr;
  unordered_map<int, std::string> map(&mgr);
  map.emplace(1, "first");
  mgr.push();
  // Key 1 belongs to the outer level. If this failed insertion were logged, the pop would erase an
  // entry older than its scope.
  auto [it, inserted] = map.emplace(1, "second");
  EXPECT_FALSE(inserted);
  EXPECT_EQ(it->second, "first");
  mgr.pop();
  ASSERT_TRUE(map.contains(1));
  EXPECT_EQ(map.at(1), "first");
  EXPECT_EQ(map.size(), 1u);
}

TEST(BacktrackMap, InPlaceChangesSurvivePop) {
  BacktrackManager mgr;
  unordered_map<int, int> map(&mgr);
  map.emplace(1, 10);
  mgr.push();
  // A write through the iterator is not an insertion, so nothing records the old value 10. The pop
  // removes key 2 and leaves 11 in place.
  map.find(1)->second = 11;
  map.emplace(2, 20);
  mgr.pop();
  EXPECT_EQ(map.size(), 1u);
  EXPECT_EQ(map.at(1), 11);
  EXPECT_EQ(map.count(2), 0u);
}

TEST(BacktrackMap, NestedPopsRemoveNewestFirst) {
  BacktrackManager mgr;
  // Declared outside the block so that it outlives the map, whose remaining element still writes
  // to the log when the map is destroyed.
  std::vector<int> released;
  {
    unordered_map<int, Tracked> map(&mgr);
    map.emplace(0, Tracked(0, &released));
    mgr.push();
    map.emplace(1, Tracked(1, &released));
    map.emplace(2, Tracked(2, &released));
    mgr.push();
    map.emplace(3, Tracked(3, &released));
    map.emplace(4, Tracked(4, &released));
    released.clear();  // drop temporaries' records, if any
    // The inner pop releases 4 and then 3, the reverse of insertion, and the outer one 2 and then
    // 1. Element 0 went in before any push and stays.
    mgr.pop();
    EXPECT_EQ(released, (std::vector<int>{4, 3}));
    EXPECT_EQ(map.size(), 3u);
    mgr.pop();
    EXPECT_EQ(released, (std::vector<int>{4, 3, 2, 1}));
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.begin()->first, 0);
  }
}

TEST(BacktrackMap, PopAfterRehashAndWithCollidingKeys) {
  BacktrackManager mgr;
  unordered_map<int, int> map(&mgr);
  unordered_map<int, int, CollidingHash> coll(&mgr);
  for (int i = 0; i < 5; ++i) {
    map.emplace(i, i);
    coll.emplace(i, i);
  }
  mgr.push();
  // Enough insertions to rehash the map several times.
  for (int i = 5; i < 5000; ++i) {
    map.emplace(i, -i);
    // The keys of coll share one bucket, so an insertion has to search through those already
    // there. Stopping at 300 keeps that quadratic cost small.
    if (i < 300) {
      coll.emplace(i, -i);
    }
  }
  // The 4995 newer keys must be found again in a table that has grown since. Iterators saved at
  // insertion would not do, as rehashing a standard hash table invalidates them.
  mgr.pop();
  EXPECT_EQ(map.size(), 5u);
  EXPECT_EQ(coll.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(map.at(i), i);
    EXPECT_EQ(coll.at(i), i);
  }
}

TEST(BacktrackSet, InsertReportsNewnessAndPopErases) {
  BacktrackManager mgr;
  unordered_set<long> set(&mgr);
  EXPECT_TRUE(set.insert(1).second);
  mgr.push();
  // 1 was inserted before the push; treating it as new here would make the pop erase it.
  EXPECT_FALSE(set.insert(1).second);
  EXPECT_TRUE(set.insert(-2).second);
  EXPECT_TRUE(set.emplace(3).second);
  EXPECT_TRUE(set.contains(-2));
  mgr.pop();
  EXPECT_EQ(set.size(), 1u);
  EXPECT_TRUE(set.contains(1));
  EXPECT_FALSE(set.contains(-2));
  EXPECT_EQ(set.find(3), set.end());
}

TEST(BacktrackVector, PopTruncatesNewestFirstKeepsOverwrites) {
  BacktrackManager mgr;
  std::vector<int> released;
  {
    vector<Tracked> vec(&mgr);
    vec.push_back(Tracked(0, &released));
    vec.push_back(Tracked(1, &released));
    mgr.push();
    vec.push_back(Tracked(2, &released));
    vec.emplace_back(3, &released);
    released.clear();
    mgr.pop();
    EXPECT_EQ(released, (std::vector<int>{3, 2}));
    ASSERT_EQ(vec.size(), 2u);
    EXPECT_EQ(vec[0].id(), 0);
    EXPECT_EQ(vec.back().id(), 1);
  }

  vector<int> ints(&mgr);
  ints.push_back(1);
  ints.push_back(2);
  mgr.push();
  // The pop restores the length, not the elements: the length goes back to 2, which drops the 3
  // but keeps the 7.
  ints[0] = 7;
  ints.push_back(3);
  mgr.pop();
  EXPECT_EQ(std::vector<int>(ints.begin(), ints.end()),
            (std::vector<int>{7, 2}));
}

// Emptying inside scopes must not leave stale lengths that would keep later
// appends alive across a pop.
TEST(BacktrackVector, ClearForgetsSavedLengths) {
  BacktrackManager mgr;
  vector<int> vec(&mgr);
  vec.push_back(1);
  vec.push_back(2);
  mgr.push();
  vec.push_back(3);
  mgr.push();
  // The lengths saved by the two pushes are 2 and 3. If they survived the clear, the first pop
  // would keep the 4, as length 1 is below 3, and the second would keep both 4 and 5.
  vec.clear();
  vec.push_back(4);
  mgr.pop();
  EXPECT_TRUE(vec.empty());
  vec.push_back(5);
  mgr.pop();
  EXPECT_TRUE(vec.empty());
}

TEST(BacktrackObject, AssignmentInScopeIsUndone) {
  BacktrackManager mgr;
  object<uint64_t> obj(&mgr);
  EXPECT_EQ(obj.get(), 0u);
  obj = 3;
  // The value is 3 outside, 4 at level 1 and 5 at level 2. Each pop brings back what was held when
  // its level was opened.
  mgr.push();
  EXPECT_EQ(obj.get(), 3u);
  obj = 4;
  mgr.push();
  obj.set(5);
  mgr.pop();
  EXPECT_EQ(obj.get(), 4u);
  mgr.pop();
  EXPECT_EQ(obj.get(), 3u);

  // The initial value is given here, so the pop has to return to true and not to the default
  // false.
  object<bool> flag(&mgr, true);
  mgr.push();
  flag = false;
  const bool &ref = flag.get();
  EXPECT_FALSE(ref);
  mgr.pop();
  EXPECT_TRUE(flag.get());
}

/* --- Containers: random runs against a copy-per-level model --------------- */

namespace {

// What the containers should hold at one level. These are plain copies, so undoing a level in the
// model is one assignment.
struct State {
  std::vector<int> vec;
  std::map<int, int> map;
  std::set<long> set;
  uint64_t obj = 0;
  bool flag = false;
};

// Applies each random step to the real containers and to d_cur. d_saved holds one copy per open
// level, taken at the push, so its size must equal the manager's level count.
class RandomRun {
 public:
  explicit RandomRun(uint32_t seed) : d_rng(seed) { fresh_all(); }

  // The range op falls in picks the action. A branch whose condition fails passes op on to a later
  // one: with no open level, op 10 appends to the vector, and at 12 open levels an op below 8
  // pops. From 88 on only the check runs.
  void step() {
    int op = pick(0, 99);
    if (op < 8 && d_saved.size() < 12) {
      d_mgr.push();
      d_saved.push_back(d_cur);
    } else if (op < 16 && !d_saved.empty()) {
      d_mgr.pop();
      d_cur = d_saved.back();
      d_saved.pop_back();
    } else if (op < 30) {
      int v = pick(-1000, 1000);
      d_vec->push_back(v);
      d_cur.vec.push_back(v);
    } else if (op < 45) {
      // Only 401 keys are possible, so present keys come up as well and the two results of emplace
      // must agree on them.
      int k = pick(0, 400), v = pick(0, 1000);
      bool inserted = d_map->emplace(k, v).second;
      EXPECT_EQ(inserted, d_cur.map.emplace(k, v).second);
    } else if (op < 60) {
      long e = pick(-300, 300);
      bool inserted = d_set->insert(e).second;
      EXPECT_EQ(inserted, d_cur.set.insert(e).second);
    } else if (op < 66) {
      d_cur.obj = pick(0, 1 << 20);
      *d_obj = d_cur.obj;
    } else if (op < 70) {
      d_cur.flag = !d_cur.flag;
      *d_flag = d_cur.flag;
    } else if (op < 78 && !d_cur.vec.empty()) {
      // An in-place change reaches every saved level holding the element.
      size_t i = pick(0, static_cast<int>(d_cur.vec.size()) - 1);
      int v = pick(-1000, 1000);
      (*d_vec)[i] = v;
      d_cur.vec[i] = v;
      for (State &s : d_saved) {
        // A saved level with i or fewer elements dates from before this element was appended and
        // has nothing to update.
        if (s.vec.size() > i) {
          s.vec[i] = v;
        }
      }
    } else if (op < 86 && !d_cur.map.empty()) {
      auto mit = d_cur.map.begin();
      std::advance(mit, pick(0, static_cast<int>(d_cur.map.size()) - 1));
      int k = mit->first, v = pick(0, 1000);
      // This write is not undone by pops, so each saved state holding k takes it too. Otherwise
      // the model would bring back the old value at the next pop.
      d_map->find(k)->second = v;
      for (State *s : all_states()) {
        auto it = s->map.find(k);
        if (it != s->map.end()) {
          it->second = v;
        }
      }
    } else if (op < 88) {
      fresh_one(pick(0, 4));
    }
    check();
  }

  size_t level() const { return d_saved.size(); }

 private:
  int pick(int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(d_rng);
  }

  // The pointers into d_saved hold only until the next push or pop changes that vector, so the
  // list is built anew for each use.
  std::vector<State *> all_states() {
    std::vector<State *> res{&d_cur};
    for (State &s : d_saved) {
      res.push_back(&s);
    }
    return res;
  }

  void fresh_all() {
    for (int which = 0; which < 5; ++which) {
      fresh_one(which);
    }
  }

  // A container made now starts empty and is empty at every level below.
  void fresh_one(int which) {
    State init;
    for (State *s : all_states()) {
      switch (which) {
        case 0:
          s->vec = init.vec;
          break;
        case 1:
          s->map = init.map;
          break;
        case 2:
          s->set = init.set;
          break;
        case 3:
          s->obj = init.obj;
          break;
        default:
          s->flag = init.flag;
          break;
      }
    }
    // The new container is made at the current depth, with up to 12 levels open, and must then
    // take part in the pops of levels older than itself.
    switch (which) {
      case 0:
        // Released first, since assigning directly would build the new container while the old one
        // is still registered.
        d_vec.reset();
        d_vec = std::make_unique<vector<int>>(&d_mgr);
        break;
      case 1:
        d_map.reset();
        d_map = std::make_unique<unordered_map<int, int>>(&d_mgr);
        break;
      case 2:
        d_set.reset();
        d_set = std::make_unique<unordered_set<long>>(&d_mgr);
        break;
      case 3:
        d_obj.reset();
        d_obj = std::make_unique<object<uint64_t>>(&d_mgr);
        break;
      default:
        d_flag.reset();
        d_flag = std::make_unique<object<bool>>(&d_mgr);
        break;
    }
  }

  // A failing ASSERT leaves only this function. The loop in the test asks HasFatalFailure() to end
  // the run.
  void check() {
    ASSERT_EQ(d_mgr.num_levels(), d_saved.size());
    ASSERT_EQ(std::vector<int>(d_vec->begin(), d_vec->end()), d_cur.vec);
    using Map = std::map<int, int>;
    // Copied into ordered containers because hash order is unspecified. The copy would merge
    // duplicate keys, so the sizes are compared separately.
    ASSERT_EQ(Map(d_map->begin(), d_map->end()), d_cur.map);
    ASSERT_EQ(d_map->size(), d_cur.map.size());
    ASSERT_EQ(std::set<long>(d_set->begin(), d_set->end()), d_cur.set);
    ASSERT_EQ(d_set->size(), d_cur.set.size());
    ASSERT_EQ(d_obj->get(), d_cur.obj);
    ASSERT_EQ(d_flag->get(), d_cur.flag);
  }

  std::mt19937 d_rng;
  // Declared before the containers and so destroyed after them, as they are built with a pointer
  // to it.
  BacktrackManager d_mgr;
  std::unique_ptr<vector<int>> d_vec;
  std::unique_ptr<unordered_map<int, int>> d_map;
  std::unique_ptr<unordered_set<long>> d_set;
  std::unique_ptr<object<uint64_t>> d_obj;
  std::unique_ptr<object<bool>> d_flag;
  State d_cur;
  std::vector<State> d_saved;
};

}  // namespace

TEST(BacktrackContainers, RandomPushPopInsertAgainstModel) {
  for (uint32_t seed : {1u, 42u, 2024u}) {
    SCOPED_TRACE(seed);
    RandomRun run(seed);
    size_t max_level = 0;
    for (int i = 0; i < 4000 && !::testing::Test::HasFatalFailure(); ++i) {
      run.step();
      max_level = std::max(max_level, run.level());
    }
    // Guards against an empty success: a run that stayed shallow would hardly have tested nested
    // pops.
    EXPECT_GE(max_level, 3u);
  }
}

}  // namespace vexa::backtrack::test
