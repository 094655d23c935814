/*
 * Recovers word-level and XOR structure from the conjuncts of a one-bit conjunction. extract_xor
 * joins two negated ANDs that together say that two bits differ or agree. extract_cmp collects
 * what the conjuncts say about slices of the same vector and joins neighbouring slices into one
 * comparison. Both return a list that stands for the same conjunction, and extract_xor is best run
 * first, since the negated XORs it makes are among the equalities that extract_cmp recognises.
 */
#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bv/bitvector.h"
#include "env/env.h"
#include "interpolants/interpolator.h"
#include "node/node_manager.h"

namespace vexa {

using node::Kind;

namespace {

// The hash depends on the order of the two ids, so keys have to be built with the smaller id
// first.
struct PairHash {
  size_t operator()(const std::pair<uint64_t, uint64_t> &p) const {
    return std::hash<uint64_t>()(p.first) * 31 +
           std::hash<uint64_t>()(p.second);
  }
};

const Node &strip(const Node &n) {
  return n.is_inverted() ? n[0] : n;
}

}  // namespace

std::vector<Node> Interpolator::extract_xor(
    const std::vector<Node> &conjuncts) {
  using Table =
      std::unordered_map<std::pair<uint64_t, uint64_t>, size_t, PairHash>;
  // Both tables map a pair of stripped operands to the position in res of a conjunct still waiting
  // for its partner. In equal_pol, not (a and b) meets not (not a and not b), giving a xor b; in
  // mixed_pol, not (a and not b) meets not (not a and b), giving the negated XOR.
  Table equal_pol, mixed_pol;
  std::vector<Node> res;
  for (const Node &n : conjuncts) {
    if (n.kind() != Kind::BV_NOT || n[0].kind() != Kind::BV_AND) {
      res.push_back(n);
      continue;
    }
    const Node &x = n[0][0], &y = n[0][1];
    const Node &a = strip(x), &b = strip(y);
    uint64_t ia = a.id(), ib = b.id();
    std::pair<uint64_t, uint64_t> key{std::min(ia, ib), std::max(ia, ib)};
    bool mixed = x.is_inverted() != y.is_inverted();
    Table &table = mixed ? mixed_pol : equal_pol;
    auto it = table.find(key);
    if (it == table.end()) {
      table.emplace(key, res.size());
      res.push_back(n);
      continue;
    }
    // Merge only with the conjunct of opposite polarities: one that is the
    // same up to operand order adds nothing.
    const Node &p = res[it->second][0];
    // The operands may be swapped, so the one matching a is looked up. Both conjuncts come from
    // the same table, so comparing the polarity of this operand settles the other one too.
    const Node &match = strip(p[0]) == a ? p[0] : p[1];
    if (match.is_inverted() == x.is_inverted()) {
      res.push_back(n);
      continue;
    }
    Node z = mk_node(d_rewriter, Kind::BV_XOR, {a, b});
    if (mixed) {
      res[it->second] = interpolator_utils::mk_inverted(d_env.nm(), z);
      ++d_stats.post_extracted_xnor;
    } else {
      res[it->second] = z;
      ++d_stats.post_extracted_xor;
    }
    // The slot no longer holds a negated AND, so a later conjunct with the same key must not find
    // it and read its operands.
    table.erase(it);
  }
  return res;
}

std::vector<Node> Interpolator::extract_cmp(
    const std::vector<Node> &conjuncts) {
  NodeManager &nm = d_env.nm();
  auto is_extract = [](const Node &n) { return n.kind() == Kind::BV_EXTRACT; };
  // The operands of an equality that a conjunct states, if it states one.
  auto equality = [](const Node &q) -> std::pair<Node, Node> {
    if (q.kind() == Kind::BV_NOT && q[0].kind() == Kind::BV_XOR) {
      return {q[0][0], q[0][1]};
    }
    if (q.kind() == Kind::BV_COMP) {
      return {q[0], q[1]};
    }
    return {};
  };

  std::unordered_map<Node, uint64_t> count;
  for (const Node &p : conjuncts) {
    Node e;
    auto [s0, s1] = equality(p);
    if (!s0.is_null()) {
      e = is_extract(s0) ? s0 : (is_extract(s1) ? s1 : Node());
    } else if (is_extract(p)) {
      e = p;
    } else if (p.kind() == Kind::BV_NOT && is_extract(p[0])) {
      e = p[0];
    }
    if (!e.is_null()) {
      ++count[e[0]];
    }
  }

  std::vector<Node> res;
  // Per vector, in order of appearance: pairs (extraction, term) that are
  // equal.
  std::vector<Node> vectors;
  std::unordered_map<Node, std::vector<std::pair<Node, Node>>> groups;
  auto add = [&](const Node &e, const Node &w) {
    auto [it, inserted] =
        groups.emplace(e[0], std::vector<std::pair<Node, Node>>());
    if (inserted) {
      vectors.push_back(e[0]);
    }
    it->second.emplace_back(e, w);
  };
  Node one = nm.mk_value(BitVector::mk_true());
  Node zero = nm.mk_value(BitVector::mk_false());
  for (const Node &q : conjuncts) {
    auto pit = d_parents_count.find(q);
    bool shared = pit != d_parents_count.end() && pit->second > 1;
    auto [s0, s1] = equality(q);
    if (!shared && !s0.is_null()) {
      // Between two slices, the one whose vector was counted more often becomes the key, which
      // favours longer runs; a tie goes to the second operand.
      if (is_extract(s1) && (!is_extract(s0) || count[s1[0]] >= count[s0[0]])) {
        add(s1, s0);
      } else if (is_extract(s0)) {
        add(s0, s1);
      } else {
        res.push_back(d_rewriter.rewrite(q));
      }
    } else if (is_extract(q)) {
      // A bare bit x[i] states x[i] = 1, and its negation, handled next, states x[i] = 0.
      add(q, one);
    } else if (q.kind() == Kind::BV_NOT && is_extract(q[0])) {
      add(q[0], zero);
    } else {
      res.push_back(d_rewriter.rewrite(q));
    }
  }

  for (const Node &v : vectors) {
    std::vector<std::pair<Node, Node>> &pairs = groups.at(v);
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto &l, const auto &r) {
                       return l.first.index(0) < r.first.index(0);
                     });
    // A group is created together with its first pair, so there is one to start from.
    std::pair<Node, Node> cur = pairs[0];
    bool first = true;
    for (size_t i = 1; i < pairs.size(); ++i) {
      const std::pair<Node, Node> &nxt = pairs[i];
      // For example, x[0] = a and x[1] = b merge because 0 + 1 equals the low index 1, giving
      // concat(x[1], x[0]) = concat(b, a). If the rewritten left side is not an extraction, it has
      // no indices to compare and the run ends.
      if (is_extract(cur.first) && is_extract(nxt.first) &&
          cur.first.index(0) + 1 == nxt.first.index(1)) {
        // Higher bits first.
        cur = {mk_node(d_rewriter, Kind::BV_CONCAT, {nxt.first, cur.first}),
               mk_node(d_rewriter, Kind::BV_CONCAT, {nxt.second, cur.second})};
        d_stats.post_merged_eq += first ? 2 : 1;
        first = false;
      } else {
        res.push_back(
            mk_node(d_rewriter, Kind::BV_COMP, {cur.first, cur.second}));
        cur = nxt;
      }
    }
    res.push_back(mk_node(d_rewriter, Kind::BV_COMP, {cur.first, cur.second}));
  }
  return res;
}

}  // namespace vexa
