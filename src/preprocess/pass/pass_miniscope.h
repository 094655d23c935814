#ifndef VEXA_PREPROCESS_PASS_PASS_MINISCOPE_H_INCLUDED
#define VEXA_PREPROCESS_PASS_PASS_MINISCOPE_H_INCLUDED

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "node/free_variables.h"
#include "preprocess/preprocessing_pass.h"

namespace vexa::preprocess::pass {

/**
 * Moves each forall's variables down to the parts of its body that use
 * them: the conjuncts (or disjuncts) that use none of them go out of the
 * forall, and those that share no variable get foralls of their own; a
 * variable that nothing uses goes away (sorts are not empty). Parts that
 * share a variable stay together: copies of one forall would each need
 * their own instances. An exists is a negated forall of the negated body,
 * so the same holds for it. A formula whose quantifiers all sit at its
 * head (a prefix over an and/or tree) becomes a tree of small quantifiers,
 * each checked on its own, where the prefix makes every counterexample
 * query hold all of the alternations below.
 */
class PassMiniscope : public PreprocessingPass {
 public:
  PassMiniscope(Env &env, backtrack::BacktrackManager *mgr);

  void apply(AssertionVector &assertions) override;
  Node process(const Node &term) override;

 private:
  struct Statistics {
    Statistics(util::Statistics &stats, const std::string &prefix);
    uint64_t &num_moved;
  };

  /** forall `vars` . `body`, with the variables moved down into `body`;
   * `depth` bounds the recursion over the body's connectives. */
  Node push(const std::vector<Node> &vars, const Node &body, uint64_t depth);
  /** The variables of `vars` that occur free in `term`, in their order. */
  std::vector<Node> used(const std::vector<Node> &vars, const Node &term);

  /** The image of every term `process` visited. */
  std::unordered_map<Node, Node> d_cache;
  node::FreeVariables d_free_vars;
  Statistics d_ms_stats;
};

}  // namespace vexa::preprocess::pass

#endif
