#ifndef ORVANE_ORVANE_SOLVER_H_INCLUDED
#define ORVANE_ORVANE_SOLVER_H_INCLUDED

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <unordered_set>
#include <vector>

#include "orvane/options.h"
#include "orvane/result.h"
#include "orvane/sat_solver_factory.h"
#include "orvane/term.h"
#include "orvane/term_manager.h"
#include "orvane/terminator.h"

namespace vexa {
class NodeManager;
class SolvingContext;
namespace backtrack {
class AssertionView;
}
namespace sat {
class SatSolverFactory;
}
}  // namespace vexa

namespace orvane {

/**
 * A solver: asserts formulas, pushes and pops assertion levels, checks
 * satisfiability under optional assumptions, and afterwards answers model
 * values, unsat cores and failed assumptions.
 *
 * The assumptions of a check stay asserted on a level of their own until
 * the next push, pop, assert_formula, simplify or check_sat, so that the
 * queries after the check still see them. Each of those calls also forgets
 * the last answer.
 *
 * Failed checks of arguments and state throw orvane::Exception before
 * anything changes; internal errors reach the caller as orvane::Exception
 * with their own message. Neither copyable nor movable: the solver refers
 * to its term manager, which must outlive it.
 */
class Orvane {
 public:
  /** A solver with the built-in SAT back end; `options` are copied. */
  explicit Orvane(TermManager &tm, const Options &options = Options());
  /**
   * A solver whose bit-vector engine takes its SAT solvers from
   * `sat_factory`, which must outlive the solver. Fails when interpolants
   * are enabled.
   */
  Orvane(TermManager &tm,
         SatSolverFactory &sat_factory,
         const Options &options = Options());
  ~Orvane();

  Orvane(const Orvane &) = delete;
  Orvane &operator=(const Orvane &) = delete;
  Orvane(Orvane &&) = delete;
  Orvane &operator=(Orvane &&) = delete;

  /** Installs a terminator (not owned; null removes it), polled during
   * checks. Fails when the SAT solvers cannot be terminated. */
  void configure_terminator(Terminator *terminator);

  /** Opens `nlevels` assertion levels; the levels of one call cost no more
   * than one. */
  void push(uint32_t nlevels = 1);
  void pop(uint32_t nlevels = 1);
  void assert_formula(const Term &term);

  Result check_sat(const std::vector<Term> &assumptions = {});

  /** Replaces the assertions by their preprocessed form. */
  void simplify();
  /** `term` rewritten. */
  Term simplify(const Term &term);

  /** After a sat answer, with "produce-models": the model value of
   * `term`. */
  Term get_value(const Term &term);
  /** Every current assertion (all levels, in order), as the solver holds
   * it: preprocessed after simplify(). */
  std::vector<Term> get_assertions();
  /** After an unsat answer, with "produce-unsat-cores": asserted formulas
   * (assumptions included) whose conjunction is unsat. */
  std::vector<Term> get_unsat_core();
  /** After an unsat answer, with "produce-unsat-assumptions": the
   * assumptions of the last check in the unsat core. */
  std::vector<Term> get_unsat_assumptions();
  bool is_unsat_assumption(const Term &term);

  /** After an unsat answer, with "produce-interpolants": an interpolant of
   * the asserted formulas `A` against the other assertions. */
  Term get_interpolant(const std::vector<Term> &A);
  /** The sequence of interpolants of the growing unions of `partitions`. */
  std::vector<Term> get_interpolants(
      const std::vector<std::vector<Term>> &partitions);

  /** Writes the assertions as one formula, in "smt2" or "btor2". */
  void print_formula(std::ostream &out,
                     const std::string &format = "smt2") const;
  /** After an unsat answer, writes the unsat core in "smt2"; after any
   * other answer writes nothing. */
  void print_unsat_core(std::ostream &out,
                        const std::string &format = "smt2") const;

  /** Every statistic, by name, as printed. */
  std::map<std::string, std::string> statistics() const;

  TermManager &term_mgr() { return d_tm; }

 private:
  /** The start of every change of state: closes a pending assumption
   * level and forgets the last answer. */
  void change_state();
  /** Fills the cached unsat core once per check. */
  void ensure_unsat_core();
  /** A view of every assertion, made once and reused. */
  vexa::backtrack::AssertionView &assertion_view() const;
  /** Public handles of internal terms. */
  Term mk_term(const vexa::Node &node) const;
  std::vector<Term> mk_terms(const std::vector<vexa::Node> &nodes) const;
  void print_statistics() const;

  // Declaration order is construction order, destruction the reverse: the
  // node manager outlives everything that holds terms of it, and the SAT
  // solver factory outlives the solving context that creates solvers
  // through it.
  TermManager &d_tm;
  std::shared_ptr<vexa::NodeManager> d_nm;
  std::unique_ptr<vexa::sat::SatSolverFactory> d_sat_factory;
  std::unique_ptr<vexa::SolvingContext> d_ctx;
  /** Owned by the assertion stack of the context. */
  mutable vexa::backtrack::AssertionView *d_view = nullptr;

  Result d_last_result = Result::UNKNOWN;
  std::vector<Term> d_unsat_core;
  std::unordered_set<Term> d_assumptions;
  bool d_unsat_core_cached = false;
  /** The level of the last check's assumptions is open. */
  bool d_pending_pop = false;
  /**
   * For each level of the solving context that a push opened, the number of
   * the caller's levels it stands for. Nothing can be asserted between the
   * levels of one push, so they share one context level.
   */
  std::vector<uint64_t> d_push_levels;
  /** The sum of `d_push_levels`. */
  uint64_t d_num_levels = 0;
};

}  // namespace orvane

#endif
