/*
 * Ties each bit-vector constant whose extracts cut it into several pieces to a concatenation of
 * fresh, narrower constants. A run first walks the new assertions and groups the extracts by
 * constant, then turns each group's index pairs into disjoint pieces and appends one equation per
 * constant. The extracts stay in place here; the equation is what lets later substitution and
 * rewriting resolve them. The visited set serves a single run, while the marks for processed nodes
 * keep a constant from being defined twice.
 */
#include "preprocess/pass/pass_elim_extract.h"

#include <algorithm>
#include <set>

#include "env/env.h"
#include "node/node_manager.h"
#include "node/node_utils.h"
#include "option/options.h"
#include "preprocess/assertion_vector.h"

namespace vexa::preprocess::pass {

using node::Kind;

PassElimExtract::Statistics::Statistics(util::Statistics &stats,
                                        const std::string &prefix)
    : num_elim(stats.new_stat<uint64_t>(prefix + "num_elim")) {}

PassElimExtract::PassElimExtract(Env &env, backtrack::BacktrackManager *mgr)
    : PreprocessingPass(env, mgr, "ee", "elim_extract"),
      d_ee_stats(env.statistics(), "preprocess::elim_extract::") {}

std::vector<std::pair<uint64_t, uint64_t>> PassElimExtract::pieces(
    uint64_t width, const std::vector<std::pair<uint64_t, uint64_t>> &ranges) {
  // Cut points: the lower bound of a range and the bit above its upper one.
  std::set<uint64_t> cuts{0, width};
  for (const auto &[upper, lower] : ranges) {
    cuts.insert(lower);
    cuts.insert(upper + 1);
  }
  std::vector<std::pair<uint64_t, uint64_t>> res;
  // Pairs each cut with the next lower one. Width 8 with the range (5, 2) gives the cuts 0, 2, 6,
  // 8 and so the pieces (7, 6), (5, 2), (1, 0). Overlapping ranges need no special case: equal
  // cuts collapse in the set, others split further.
  for (auto it = cuts.rbegin(), next = std::next(it); next != cuts.rend();
       ++it, ++next) {
    res.emplace_back(*it - 1, *next);
  }
  return res;
}

void PassElimExtract::apply(AssertionVector &assertions) {
  const option::Options &options = d_env.options();
  // The tracker cannot follow the definitions through substitution.
  if (options.produce_unsat_cores() || options.produce_interpolants()) {
    return;
  }
  util::Timer timer(d_stats.time_apply);
  NodeManager &nm = d_env.nm();
  d_visited.clear();
  std::unordered_map<Node, std::vector<Node>> extracts;
  // Constants in order of discovery, so that the fresh constants do not
  // depend on hash order.
  std::vector<Node> order;
  for (uint64_t i = 0, size = assertions.size(); i < size; ++i) {
    if (cache_assertion(assertions[i])) {
      collect_extracts(assertions[i], extracts, order);
    }
  }
  for (const Node &c : order) {
    if (processed(c)) {
      continue;
    }
    uint64_t w = c.type().bv_size();
    std::vector<std::pair<uint64_t, uint64_t>> ranges;
    for (const Node &e : extracts.at(c)) {
      ranges.emplace_back(e.index(0), e.index(1));
    }
    auto ps = pieces(w, ranges);
    // A single piece means that the extracts span the full width. The constant is left unmarked,
    // so a later run that finds narrower extracts can still define it.
    if (ps.size() == 1) {
      continue;
    }
    std::vector<Node> fresh;
    for (const auto &[upper, lower] : ps) {
      fresh.push_back(nm.mk_const(nm.mk_bv_type(upper - lower + 1)));
      // Without this mark, extracts over a fresh constant would make a later run split it again.
      cache_assertion(fresh.back());
    }
    Node concat = node::utils::mk_nary(nm, Kind::BV_CONCAT, fresh);
    assertions.push_back(nm.mk_node(Kind::EQUAL, {c, concat}), Node());
    cache_assertion(c);
    ++d_ee_stats.num_elim;
  }
  d_visited.clear();
}

void PassElimExtract::collect_extracts(
    const Node &assertion,
    std::unordered_map<Node, std::vector<Node>> &extracts,
    std::vector<Node> &order) {
  std::vector<Node> visit{assertion};
  while (!visit.empty()) {
    Node cur = visit.back();
    visit.pop_back();
    if (!d_visited.insert(cur).second) {
      continue;
    }
    // Extracts over compound terms are walked like other nodes, since there is no constant to
    // define.
    if (cur.kind() == Kind::BV_EXTRACT && cur[0].is_const()) {
      auto [it, inserted] = extracts.emplace(cur[0], std::vector<Node>());
      if (inserted) {
        order.push_back(cur[0]);
      }
      it->second.push_back(cur);
      continue;
    }
    visit.insert(visit.end(), cur.begin(), cur.end());
  }
}

}  // namespace vexa::preprocess::pass
