/*
 * Gives the passes their common base: a record of the assertions handled in the current call, and
 * walks over terms that substitute nodes or count parents. The walks written out here keep their
 * own stack, so a deep term does not exhaust the call stack. Their memo tables belong to the
 * caller, who may share one between terms only while the substitutions stay the same.
 */
#include "preprocess/preprocessing_pass.h"

#include <vector>

#include "env/env.h"
#include "node/node_manager.h"
#include "node/node_utils.h"

namespace vexa::preprocess {

PreprocessingPass::Statistics::Statistics(util::Statistics &stats,
                                          const std::string &prefix)
    : time_apply(stats.new_stat<util::TimerStatistic>(prefix + "time_apply")) {}

PreprocessingPass::PreprocessingPass(Env &env,
                                     backtrack::BacktrackManager *mgr,
                                     const std::string &short_name,
                                     const std::string &name)
    : d_env(env),
      d_logger(env.logger()),
      d_stats(env.statistics(), "preprocess::" + name + "::"),
      d_short_name(short_name),
      d_name(name) {
  (void)mgr;
}

PreprocessingPass::~PreprocessingPass() {}

Node PreprocessingPass::process(const Node &term) {
  return term;
}

void PreprocessingPass::clear_cache() {
  d_processed.clear();
}

bool PreprocessingPass::processed(const Node &node) const {
  return d_processed.find(node) != d_processed.end();
}

bool PreprocessingPass::cache_assertion(const Node &node) {
  return d_processed.insert(node).second;
}

Node PreprocessingPass::substitute(
    const Node &term,
    const std::unordered_map<Node, Node> &substitutions,
    std::unordered_map<Node, Node> &cache) const {
  return node::utils::substitute(d_env.nm(), term, substitutions, cache);
}

std::pair<Node, uint64_t> PreprocessingPass::substitute(
    const Node &term,
    const backtrack::unordered_map<Node, Node> &substitutions,
    std::unordered_map<Node, Node> &cache) const {
  uint64_t num_substs = 0;
  std::vector<Node> visit{term};
  while (!visit.empty()) {
    Node cur = visit.back();
    // A null entry marks a node whose children are still on the stack above it; when the node
    // comes up again, they are all in the cache.
    auto [it, inserted] = cache.emplace(cur, Node());
    if (inserted) {
      visit.insert(visit.end(), cur.begin(), cur.end());
      continue;
    }
    if (it->second.is_null()) {
      auto sit = substitutions.find(cur);
      if (sit != substitutions.end()) {
        // With x -> y and y -> z, x becomes y. A node counts once however often it occurs, and not
        // at all if the cache already held it.
        it->second = sit->second;
        ++num_substs;
      } else if (cur.num_children() == 0) {
        it->second = cur;
      } else {
        it->second = node::utils::rebuild_node(d_env.nm(), cur, cache);
      }
    }
    visit.pop_back();
  }
  return {cache.at(term), num_substs};
}

void PreprocessingPass::count_parents(
    const Node &term,
    std::unordered_map<Node, uint64_t> &parents,
    std::unordered_set<Node> &visited) {
  parents.emplace(term, 0);
  std::vector<Node> visit{term};
  while (!visit.empty()) {
    Node cur = visit.back();
    visit.pop_back();
    if (!visited.insert(cur).second) {
      continue;
    }
    for (const Node &child : cur) {
      // Counts every position: f(a, a) gives a two references, while `visited` keeps a's own
      // children from being counted twice.
      ++parents[child];
      visit.push_back(child);
    }
  }
}

}  // namespace vexa::preprocess
