#ifndef VEXA_PREPROCESS_PREPROCESSING_PASS_H_INCLUDED
#define VEXA_PREPROCESS_PREPROCESSING_PASS_H_INCLUDED

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "backtrack/unordered_map.h"
#include "node/node.h"
#include "util/statistics.h"

namespace vexa {
class Env;
}

namespace vexa::util {
class Logger;
}

namespace vexa::backtrack {
class BacktrackManager;
}

namespace vexa::preprocess {

class AssertionVector;

/** Base of the preprocessing passes. */
class PreprocessingPass {
 public:
  /** Statistics are named "preprocess::" + name + "::"; the short name
   * labels the pass in the statistics table. Derived passes register their
   * backtrackable state with `mgr` (the preprocessor's own manager). */
  PreprocessingPass(Env &env,
                    backtrack::BacktrackManager *mgr,
                    const std::string &short_name,
                    const std::string &name);
  virtual ~PreprocessingPass();

  /** One application of the pass to the window. */
  virtual void apply(AssertionVector &assertions) = 0;
  /** The pass's transformation of a term that is no assertion. */
  virtual Node process(const Node &term);

  /** Forgets the assertions handled in the current preprocess call. */
  void clear_cache();
  bool processed(const Node &node) const;
  /** True when `node` was not cached before. */
  bool cache_assertion(const Node &node);

  const std::string &name() const { return d_name; }
  const std::string &short_name() const { return d_short_name; }
  const util::TimerStatistic &time_apply() const { return d_stats.time_apply; }

 protected:
  struct Statistics {
    Statistics(util::Statistics &stats, const std::string &prefix);
    util::TimerStatistic &time_apply;
  };

  /** `term` with the substitutions applied, memoised in `cache`. */
  Node substitute(const Node &term,
                  const std::unordered_map<Node, Node> &substitutions,
                  std::unordered_map<Node, Node> &cache) const;
  /** `term` with the substitutions applied (a substituted term is not
   * substituted again), and the number of nodes replaced. */
  std::pair<Node, uint64_t> substitute(
      const Node &term,
      const backtrack::unordered_map<Node, Node> &substitutions,
      std::unordered_map<Node, Node> &cache) const;

  /** Adds the parent references below `term` to `parents`. */
  void count_parents(const Node &term,
                     std::unordered_map<Node, uint64_t> &parents,
                     std::unordered_set<Node> &visited);

  Env &d_env;
  util::Logger &d_logger;
  Statistics d_stats;
  std::string d_short_name;
  std::string d_name;
  /** Assertions already handled in the current preprocess call. */
  std::unordered_set<Node> d_processed;
};

}  // namespace vexa::preprocess

#endif
