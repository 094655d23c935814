/*
 * Splits asserted conjunctions into separate assertions. Each one found is overwritten with true,
 * and its conjuncts are appended at the end of the vector with the original assertion passed along
 * as their source. The loop's bound is taken beforehand, which suffices because nothing appended
 * is itself a conjunction.
 */
#include "preprocess/pass/pass_flatten_and.h"

#include <unordered_set>
#include <vector>

#include "env/env.h"
#include "node/node_manager.h"
#include "preprocess/assertion_vector.h"

namespace vexa::preprocess::pass {

PassFlattenAnd::Statistics::Statistics(util::Statistics &stats,
                                       const std::string &prefix)
    : num_flattened(stats.new_stat<uint64_t>(prefix + "num_flattened")),
      num_assertions(stats.new_stat<uint64_t>(prefix + "num_assertions")) {}

PassFlattenAnd::PassFlattenAnd(Env &env, backtrack::BacktrackManager *mgr)
    : PreprocessingPass(env, mgr, "fa", "flatten_and"),
      d_flatten_stats(env.statistics(), "preprocess::flatten_and::") {}

void PassFlattenAnd::apply(AssertionVector &assertions) {
  util::Timer timer(d_stats.time_apply);
  std::unordered_set<Node> visited;
  std::vector<Node> visit;
  Node tru = d_env.nm().mk_value(true);
  for (uint64_t i = 0, size = assertions.size(); i < size; ++i) {
    Node assertion = assertions[i];
    if (assertion.kind() != node::Kind::AND) {
      continue;
    }
    // Pushing in reverse makes the stack pop from left to right: ((a and b) and c) appends a, b, c
    // and counts two flattened nodes and three assertions.
    visit.insert(visit.end(), assertion.rbegin(), assertion.rend());
    assertions.replace(i, tru);
    ++d_flatten_stats.num_flattened;
    while (!visit.empty()) {
      Node cur = visit.back();
      visit.pop_back();
      // The set spans the whole run, so a conjunct shared by several assertions is appended once.
      if (!visited.insert(cur).second) {
        continue;
      }
      if (cur.kind() == node::Kind::AND) {
        visit.insert(visit.end(), cur.rbegin(), cur.rend());
        ++d_flatten_stats.num_flattened;
      } else {
        assertions.push_back(cur, assertion);
        ++d_flatten_stats.num_assertions;
      }
    }
  }
}

}  // namespace vexa::preprocess::pass
