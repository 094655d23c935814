#ifndef VEXA_SOLVER_FP_FP_SOLVER_H_INCLUDED
#define VEXA_SOLVER_FP_FP_SOLVER_H_INCLUDED

#include <cstdint>

#include "backtrack/object.h"
#include "backtrack/unordered_set.h"
#include "backtrack/vector.h"
#include "env/env.h"
#include "node/kind_info.h"
#include "node/node.h"
#include "node/node_manager.h"
#include "node/node_utils.h"
#include "solver/fp/word_blaster.h"
#include "solver/solver.h"
#include "solver/solver_state.h"

namespace vexa::fp {

/**
 * The floating-point theory solver. The bit-vector engine treats every
 * floating-point leaf as opaque; this solver ties each leaf to its
 * word-blasted circuit by a lemma and turns bit-vector model values back
 * into floating-point and rounding-mode values.
 */
class FpSolver : public Solver {
 public:
  FpSolver(Env &env, SolverState &state);
  ~FpSolver() override;

  /** Owns floating-point predicates, conversions to bit-vectors, the word
   * blaster's operators and equalities over floating-point and rounding
   * mode sorts. */
  node::Theory theory() const override { return node::Theory::FP; }
  const char *name() const override { return "fp"; }
  const char *term_name() const override { return "floating-point"; }

  /** Sends the lemmas of the leaves registered since the last call. */
  bool check() override;
  Node value(const Node &term) override;
  void register_term(const Node &term) override;

  /** For relating floating-point terms to their bit-vector forms. */
  const WordBlaster &word_blaster() const { return d_word_blaster; }

 private:
  WordBlaster d_word_blaster;
  backtrack::vector<Node> d_word_blast_queue;
  backtrack::object<uint64_t> d_word_blast_index;
  /** Terms passed by the constant scan in the open scopes. */
  backtrack::unordered_set<Node> d_visited;
};

}  // namespace vexa::fp

#endif
