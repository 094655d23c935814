#ifndef VEXA_SOLVER_FUN_FUN_SOLVER_H_INCLUDED
#define VEXA_SOLVER_FUN_FUN_SOLVER_H_INCLUDED

#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "backtrack/vector.h"
#include "node/kind.h"
#include "node/node.h"
#include "solver/solver.h"
#include "util/timer_statistic.h"

namespace vexa {
class Env;
class SolverState;
namespace util {
class Statistics;
}
}  // namespace vexa

namespace vexa::fun {

/**
 * The solver of uninterpreted functions, by lemmas on demand: after each
 * sat answer of the bit-vector solver it evaluates the registered
 * applications in the model and sends a congruence lemma where two
 * applications of one function agree on their arguments but not on their
 * values. Equalities over functions and over uninterpreted sorts are
 * refused (Unsupported).
 */
class FunSolver : public Solver {
 public:
  /** The hash of a tuple of argument values, which keys the function
   * models. */
  static uint64_t hash_values(const std::vector<Node> &values);

  FunSolver(Env &env, SolverState &state);
  ~FunSolver() override;

  /** Owns applications and equalities over function and uninterpreted
   * sorts. */
  node::Theory theory() const override { return node::Theory::FUN; }
  const char *name() const override { return "fun"; }
  const char *term_name() const override { return "function"; }

  bool check() override;
  /**
   * The value of an application, a function (a lambda over an
   * if-then-else chain), a lambda, a constant of an uninterpreted sort, or
   * an equality between functions.
   */
  Node value(const Node &term) override;
  void register_term(const Node &term) override;

 private:
  /** One application with the model values of its arguments. */
  class Apply {
   public:
    Apply(const Node &apply, SolverState &state, bool with_value);

    const Node &get() const { return d_apply; }
    uint64_t hash() const { return d_hash; }
    const Node &value() const { return d_value; }
    const std::vector<Node> &values() const { return d_values; }
    void set_value(const Node &value) { d_value = value; }

    bool operator==(const Apply &other) const;

   private:
    Node d_apply;
    uint64_t d_hash;
    Node d_value;
    std::vector<Node> d_values;
  };

  struct HashApply {
    size_t operator()(const Apply &a) const { return a.hash(); }
  };

  struct Statistics {
    explicit Statistics(util::Statistics &stats);
    uint64_t &num_checks;
    util::TimerStatistic &time_check;
  };

  void add_function_congruence_lemma(const Node &a, const Node &b);
  Node beta_reduce(const Node &apply);
  /**
   * `lambda` with its constants replaced by their values and the
   * applications of function values reduced, so that a defined function's
   * value mentions no constant.
   */
  Node instantiate(const Node &lambda);
  /** The value of `fun` applied to the argument values `args`. */
  Node apply_value(const Node &fun, const std::vector<Node> &args);
  /** Whether two functions agree everywhere in the model. */
  bool equal_functions(const Node &f, const Node &g);
  /**
   * For each argument of the function values `f` and `g`, the values that
   * decide their equality; empty when the tuples would be too many.
   */
  std::vector<std::vector<Node>> argument_domains(const Node &f, const Node &g);
  /**
   * A term that applies as function `fun` does in the model: the symbol or
   * lambda that `fun` selects, else its value.
   */
  Node applicable(const Node &fun);
  /** Whether two function values differ at some tuple, by a query. */
  bool differ_somewhere(const Node &fv, const Node &gv);

  backtrack::vector<Node> d_applies;
  std::unordered_map<Node, std::unordered_set<Apply, HashApply>> d_fun_models;
  Statistics d_stats;
  /** Set while `check` builds the function models. */
  bool d_in_check = false;
};

}  // namespace vexa::fun

#endif
