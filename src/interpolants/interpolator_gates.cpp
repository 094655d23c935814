/*
 * Rebuilds a one-bit term so that structure spread over AND and NOT gates shows up as XORs,
 * comparisons of wider slices and factored conjunctions. extract_gates first counts parents, then
 * works bottom-up: a one-bit AND is flattened, factored by and_distrib and, once its conjuncts are
 * rebuilt, joined again by mk_bv_and. The counts in d_parents_count are state that the share-aware
 * flattening, the factoring and the joining read, so they must be filled before those run. These
 * steps keep a nested conjunction with several parents whole, because dissolving it in one place
 * would duplicate its logic while the other parents still need it.
 */
#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "bv/bitvector.h"
#include "env/env.h"
#include "interpolants/interpolator.h"
#include "node/node_manager.h"
#include "node/node_utils.h"
#include "util/timer.h"

namespace vexa {

using interpolator_utils::mk_inverted;
using node::Kind;

namespace {

bool is_bv1_and(const Node &n) {
  return n.kind() == Kind::BV_AND && n.type().bv_size() == 1;
}

void sort_by_id(std::vector<Node> &nodes) {
  std::sort(nodes.begin(), nodes.end(),
            [](const Node &a, const Node &b) { return a.id() < b.id(); });
}

}  // namespace

Node Interpolator::extract_gates(const Node &term) {
  util::Timer timer(d_stats.post_time_extract_gates);
  Node t0 = d_rewriter.rewrite(term);

  {
    // Counts parent edges, not distinct parents: an AND of x with x adds 2 to x. The visited check
    // lets a term hand out its edges once, however often it is reached.
    std::unordered_map<Node, uint64_t> parents{{t0, 0}};
    std::unordered_set<Node> visited;
    std::vector<Node> visit{t0};
    while (!visit.empty()) {
      Node cur = visit.back();
      visit.pop_back();
      if (!visited.insert(cur).second) {
        continue;
      }
      for (const Node &c : cur) {
        ++parents[c];
        visit.push_back(c);
      }
    }
    d_parents_count = std::move(parents);
  }

  std::unordered_map<Node, Node> map;
  // Keeps the list chosen at the first visit, since the second visit must rebuild from exactly the
  // terms that were pushed. Flattening again could see counts changed in between and ask map for a
  // term that was never visited.
  std::unordered_map<Node, std::vector<Node>> conjuncts;
  std::vector<Node> visit{t0};
  while (!visit.empty()) {
    Node cur = visit.back();
    // A null entry means that the children are pending: the first visit leaves cur on the stack
    // and pushes them, the second builds the result, and a later one just pops.
    auto [it, inserted] = map.emplace(cur, Node());
    if (inserted) {
      if (is_bv1_and(cur)) {
        std::vector<Node> list =
            and_distrib(d_rewriter, share_aware_flatten_and(cur));
        visit.insert(visit.end(), list.begin(), list.end());
        conjuncts.emplace(cur, std::move(list));
      } else {
        visit.insert(visit.end(), cur.begin(), cur.end());
      }
      continue;
    }
    if (it->second.is_null()) {
      Node res;
      if (is_bv1_and(cur)) {
        std::vector<Node> list;
        for (const Node &c : conjuncts.at(cur)) {
          list.push_back(map.at(c));
        }
        res = mk_bv_and(d_rewriter, list);
      } else if (cur.num_children() == 0) {
        res = cur;
      } else {
        std::vector<Node> children;
        for (const Node &c : cur) {
          children.push_back(map.at(c));
        }
        res = mk_node(d_rewriter, cur.kind(), children, cur.indices());
        // Rebuilt children can turn a term of another kind into a one-bit AND, which then needs
        // the same joining step as the others.
        if (is_bv1_and(res)) {
          res = mk_bv_and(d_rewriter, flatten_and(res));
        }
      }
      map[cur] = res;
      // The rebuilt term is shared exactly as the term it replaces.
      auto pit = d_parents_count.find(cur);
      // Terms made by and_distrib have no entry and count as having one parent. mk_bv_and looks up
      // rebuilt conjuncts, so without an entry for res a shared AND would be dissolved into its
      // parent.
      d_parents_count[res] = pit == d_parents_count.end() ? 1 : pit->second;
    }
    visit.pop_back();
  }
  return d_env.rewriter().rewrite(map.at(t0));
}

namespace {

/** The conjuncts of `node`; [zero] when two of them contradict. Expands a
 * nested conjunction when `expand` says so. */
template <class Expand>
std::vector<Node> flatten(NodeManager &nm,
                          const Node &node,
                          std::vector<Node> visit,
                          Expand expand) {
  Kind k = node.kind();
  std::unordered_set<Node> visited;
  std::unordered_set<uint64_t> stripped;
  std::vector<Node> res;
  while (!visit.empty()) {
    Node cur = visit.back();
    visit.pop_back();
    if (!visited.insert(cur).second) {
      continue;
    }
    // A term and its negation share this key: after a, the conjunct not a yields the id of a again
    // and the insertion fails. Plain repeats do not get this far, as visited drops them.
    uint64_t id = cur.is_inverted() ? cur[0].id() : cur.id();
    if (!stripped.insert(id).second) {
      // Distinct terms with one stripped form: a term and its negation.
      if (k == Kind::AND) {
        return {nm.mk_value(false)};
      }
      return {nm.mk_value(BitVector::mk_zero(node.type().bv_size()))};
    }
    if (cur.kind() == k && expand(cur)) {
      visit.insert(visit.end(), cur.begin(), cur.end());
    } else {
      res.push_back(cur);
    }
  }
  sort_by_id(res);
  return res;
}

}  // namespace

// Starts from the operands, so node itself is opened whatever its own count; a nested conjunction
// is opened only if it has at most one parent.
std::vector<Node> Interpolator::share_aware_flatten_and(const Node &node) {
  return flatten(d_env.nm(), node, {node.begin(), node.end()},
                 [this](const Node &n) {
                   auto it = d_parents_count.find(n);
                   return it == d_parents_count.end() || it->second <= 1;
                 });
}

std::vector<Node> Interpolator::flatten_and(const Node &node) {
  return flatten(d_env.nm(), node, {node}, [](const Node &) { return true; });
}

// Needs at least one conjunct, whose type selects Boolean or one-bit operators. Inverted
// conjunctions with at most one parent become candidates for merging; the others pass through
// unchanged.
std::vector<Node> Interpolator::and_distrib(
    Rewriter &rewriter, const std::vector<Node> &conjuncts) {
  NodeManager &nm = d_env.nm();
  bool boolean = conjuncts[0].type().is_bool();
  Kind k = boolean ? Kind::AND : Kind::BV_AND;
  Node unit = boolean ? nm.mk_value(true) : nm.mk_value(BitVector::mk_true());

  std::vector<Node> res, candidates;
  std::unordered_map<Node, uint64_t> count;
  for (const Node &p : conjuncts) {
    if (p.is_inverted() && p[0].kind() == k) {
      auto it = d_parents_count.find(p);
      if (it == d_parents_count.end() || it->second <= 1) {
        candidates.push_back(p);
        ++count[p[0][0]];
        ++count[p[0][1]];
        continue;
      }
    }
    res.push_back(p);
  }

  // not (g and x1) and not (g and x2) and ... is
  // not (g and not (not x1 and not x2 and ...)).
  for (size_t i = 0, n = candidates.size(); i < n; ++i) {
    // unit marks a candidate that was merged into an earlier one. No candidate starts out as unit,
    // since each is an inverted conjunction.
    if (candidates[i] == unit) {
      continue;
    }
    const Node a = candidates[i][0];
    bool merged = false;
    for (size_t j = 0; j < 2 && !merged; ++j) {
      const Node &g = a[j];
      // The counts are not lowered when candidates are consumed, so a count of 2 may still find no
      // partner. That is why the size of others is tested before anything is built.
      if (count[g] <= 1) {
        continue;
      }
      std::vector<Node> others{mk_inverted(nm, a[1 - j])};
      for (size_t l = i + 1; l < n; ++l) {
        if (candidates[l] == unit) {
          continue;
        }
        const Node &b = candidates[l][0];
        if (g == b[0]) {
          others.push_back(mk_inverted(nm, b[1]));
          candidates[l] = unit;
        } else if (g == b[1]) {
          others.push_back(mk_inverted(nm, b[0]));
          candidates[l] = unit;
        }
      }
      if (others.size() > 1) {
        d_stats.post_merged_and += others.size();
        Node inner = mk_inverted(nm, node::utils::mk_nary(nm, k, others));
        res.push_back(rewriter.rewrite(
            mk_inverted(nm, mk_node(rewriter, k, {g, inner}))));
        candidates[i] = unit;
        merged = true;
      }
    }
    if (!merged) {
      res.push_back(candidates[i]);
    }
  }
  return res;
}

Node Interpolator::mk_bv_and(Rewriter &rewriter,
                             const std::vector<Node> &conjuncts) {
  NodeManager &nm = d_env.nm();
  Node one = nm.mk_value(BitVector::mk_true());
  Node zero = nm.mk_value(BitVector::mk_false());

  std::vector<Node> visit;
  for (const Node &c : conjuncts) {
    visit.push_back(rewriter.rewrite(c));
  }
  std::unordered_set<Node> visited;
  std::vector<Node> list;
  while (!visit.empty()) {
    Node cur = visit.back();
    visit.pop_back();
    if (!visited.insert(cur).second) {
      continue;
    }
    if (visited.find(mk_inverted(nm, cur)) != visited.end()) {
      return zero;
    }
    auto it = d_parents_count.find(cur);
    if (it != d_parents_count.end() && it->second > 1) {
      list.push_back(cur);
    } else if (cur.kind() == Kind::BV_AND) {
      visit.insert(visit.end(), cur.begin(), cur.end());
    } else {
      list.push_back(cur);
    }
  }

  // The XOR step comes first: a pair that it joins into not (a xor b) is an equality, which
  // extract_cmp can then group by vector.
  list = extract_xor(list);
  list = extract_cmp(list);

  std::unordered_set<Node> seen;
  std::vector<Node> res, comps;
  for (const Node &p : list) {
    if (p.is_value() && p.value<BitVector>().is_true()) {
      continue;
    }
    // Contradictions are looked for again because the two extraction steps can create terms that
    // the first loop did not see.
    if (seen.find(mk_inverted(nm, p)) != seen.end()) {
      return zero;
    }
    if (p.kind() == Kind::BV_COMP) {
      comps.push_back(p);
    }
    if (seen.insert(p).second) {
      res.push_back(p);
    }
  }
  for (const Node &c : comps) {
    if (c[0].type().bv_size() != 1) {
      continue;
    }
    // (a = b) next to a and not b, or b and not a.
    if ((seen.count(c[0]) && seen.count(mk_inverted(nm, c[1]))) ||
        (seen.count(c[1]) && seen.count(mk_inverted(nm, c[0])))) {
      return zero;
    }
  }
  if (res.empty()) {
    return one;
  }
  // Ordering by id keeps the operand order from depending on how the stack was worked off.
  sort_by_id(res);
  return rewriter.rewrite(node::utils::mk_nary(nm, Kind::BV_AND, res));
}

}  // namespace vexa
