#ifndef VEXA_SOLVER_SOLVER_H_INCLUDED
#define VEXA_SOLVER_SOLVER_H_INCLUDED

#include <unordered_map>

#include "node/kind.h"
#include "node/node.h"

namespace vexa {

class Env;
class SolverState;

namespace util {
class Logger;
}

/**
 * Base of the theory solvers.
 *
 * Lemmas. A theory solver hands lemmas to the engine through its solver
 * state. A lemma given with SolverState::lemma stays in the SAT solver for
 * the rest of the solver's life, also after the scope level that was open
 * when it was added has been popped. Only lemmas that hold on their own may
 * take that road: instances of theory axioms and definitions of fresh
 * symbols. A lemma that holds only under the current assertions (one that
 * is implied by an assertion of an open level, not by the theory alone)
 * must be added with SolverState::scoped_lemma, which drops it with the
 * scope level that is open when it is added.
 */
class Solver {
 public:
  /** The theory of the kind table's theory column for `kind`. */
  static node::Theory kind_theory(node::Kind kind);
  /** The theory whose solver gives values to terms of sort `type`: the
   * bit-vector solver decides Booleans too. */
  static node::Theory sort_theory(const Type &type);
  /**
   * The theory whose solver owns `term` as a leaf of the bit-vector solver,
   * by the kind table's theory and class columns; NONE for any other term.
   */
  static node::Theory leaf_theory(const Node &term);

  Solver(Env &env, SolverState &state);
  virtual ~Solver();

  /** The theory of the leaves this solver owns; NONE for a solver that
   * owns none. */
  virtual node::Theory theory() const { return node::Theory::NONE; }
  /** The solver's name in statistics. */
  virtual const char *name() const { return ""; }
  /** What the log calls the terms this solver owns. */
  virtual const char *term_name() const { return ""; }
  /** Whether `term` is a leaf of the bit-vector solver that this solver
   * gives its meaning. */
  bool owns_leaf(const Node &term) const;

  /**
   * Checks the current model against the solver's theory and adds lemmas
   * where it disagrees; false when the solver cannot decide whether the
   * model satisfies its terms (the answer is then unknown).
   */
  virtual bool check();

  /** The model value of a term of this solver. */
  virtual Node value(const Node &term) = 0;

  /** Records a term that this solver owns. */
  virtual void register_term(const Node &term);

  /** The cached value of `term`, or the null term. */
  const Node &get_cached_value(const Node &term) const;
  /** Caches a value; a term that has one keeps its first value. */
  void cache_value(const Node &term, const Node &value);
  void reset_cached_values();

 protected:
  Env &d_env;
  util::Logger &d_logger;
  SolverState &d_solver_state;
  std::unordered_map<Node, Node> d_value_cache;
};

}  // namespace vexa

#endif
