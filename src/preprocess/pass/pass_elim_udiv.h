#ifndef VEXA_PREPROCESS_PASS_PASS_ELIM_UDIV_H_INCLUDED
#define VEXA_PREPROCESS_PASS_PASS_ELIM_UDIV_H_INCLUDED

#include <cstdint>
#include <string>
#include <unordered_map>

#include "preprocess/preprocessing_pass.h"

namespace vexa::preprocess::pass {

/**
 * Replaces unsigned division and remainder by fresh quotient and remainder
 * constants and conjoins their defining constraints to the assertion.
 * Bodies of quantifiers and lambdas are not entered: their bound variables
 * would escape into the constraints at the top.
 */
class PassElimUdiv : public PreprocessingPass {
 public:
  PassElimUdiv(Env &env, backtrack::BacktrackManager *mgr);

  void apply(AssertionVector &assertions) override;
  Node process(const Node &term) override;

 private:
  struct Statistics {
    Statistics(util::Statistics &stats, const std::string &prefix);
    uint64_t &num_eliminated;
  };

  /** The fresh quotient constant of the operands of `n`. */
  Node quotient(const Node &n);
  /** The fresh remainder constant of the operands of `n`. */
  Node remainder(const Node &n);

  /** Image of every term `process` visited; null while pending. */
  std::unordered_map<Node, Node> d_cache;
  /** udiv(x, y) -> q and urem(x, y) -> r, for the pass's lifetime, so that
   * a division and a remainder over the same operands share q and r. */
  std::unordered_map<Node, Node> d_quotients;
  std::unordered_map<Node, Node> d_remainders;
  Statistics d_eud_stats;
};

}  // namespace vexa::preprocess::pass

#endif
