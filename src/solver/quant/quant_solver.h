#ifndef VEXA_SOLVER_QUANT_QUANT_SOLVER_H_INCLUDED
#define VEXA_SOLVER_QUANT_QUANT_SOLVER_H_INCLUDED

#include <cstdint>
#include <memory>
#include <ostream>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "backtrack/unordered_map.h"
#include "backtrack/unordered_set.h"
#include "backtrack/vector.h"
#include "node/kind.h"
#include "node/node.h"
#include "solver/quant/linear_instantiator.h"
#include "solver/solver.h"
#include "util/timer_statistic.h"

namespace vexa {
class Env;
class SolverState;
class SolvingContext;
namespace util {
class HistogramStatistic;
class Statistics;
}  // namespace util
}  // namespace vexa

namespace vexa::quant {

/**
 * The solver of universally quantified formulas. A forall that is false in
 * the model is skolemized once; the foralls that are true are checked by
 * model-based instantiation in a solving context of its own ("mbqi"),
 * where every constant is fixed to its model value and a counterexample to
 * the body is looked for. Each counterexample becomes an instantiation
 * lemma over ground terms of the formula that have the counterexample's
 * values in the model, and one over terms that the linear literals of the
 * body solve for those values (LinearInstantiator). Only the quantifiers that
 * the model's truth of the assertions rests on are skolemized or checked: the
 * others may have any value.
 */
class QuantSolver : public Solver {
 public:
  /** The kinds of lemmas, as counted in the lemma histogram. */
  enum class LemmaKind : uint32_t {
    MBQI_INST,
    SKOLEMIZATION,
  };

  QuantSolver(Env &env, SolverState &state);
  ~QuantSolver() override;

  /** Owns the foralls, with everything below them. */
  node::Theory theory() const override { return node::Theory::QUANT; }
  const char *name() const override { return "quant"; }
  const char *term_name() const override { return "quantifier"; }

  /**
   * Skolemizes the foralls that are false in the model and checks the true
   * ones; false when the model could not be confirmed to satisfy them all.
   */
  bool check() override;
  /** Quantifiers take their values from the bit-vector solver: null. */
  Node value(const Node &term) override;
  void register_term(const Node &term) override;
  /** A lemma (valid, or a skolemization) need not be justified by the
   * model; an assertion must. */
  void register_assertion(const Node &assertion, bool lemma);
  /** Terms beside the assertions whose values the model gives out (the
   * images of constants that preprocessing substituted): the quantifiers
   * they rest on must hold as well. Kept until set again. */
  void set_model_terms(std::vector<Node> terms);

  /** The skolem, instantiation and counterexample constants of a forall;
   * made once and kept across scopes. */
  const Node &skolem_const(const Node &q);
  const Node &inst_const(const Node &q);
  const Node &ce_const(const Node &q);

  /** NOT(q) implies NOT(body) over the skolem constants, rewritten. */
  const Node &skolemization_lemma(const Node &q);
  /** The body below q's chain of foralls over skolem constants. */
  Node skolemize(const Node &q);
  /** The body below q's chain of foralls with `map` applied. */
  Node instantiate(const Node &q, const std::unordered_map<Node, Node> &map);
  /** `n` with `map` applied; a forall whose variable is replaced by a
   * non-variable loses its binder. */
  Node substitute(const Node &n, const std::unordered_map<Node, Node> &map);
  /**
   * `formula` with each constant of `fixed` that one of its conjuncts sets
   * equal to a term without it replaced by that term in the other
   * conjuncts, the equality kept; a conjunct of a forall's body that does
   * not mention the forall's variables counts as a conjunct of `formula`.
   * Equivalent to `formula`, which is returned when nothing is replaced.
   */
  Node substitute_fixed(const Node &formula,
                        const std::unordered_set<Node> &fixed);

 private:
  /** The constant "<prefix><id of q>)" of `consts`, made on first use. */
  const Node &named_const(std::unordered_map<Node, Node> &consts,
                          const Node &q,
                          const Type &type,
                          const char *prefix,
                          const char *what);
  struct Statistics {
    explicit Statistics(util::Statistics &stats);
    uint64_t &mbqi_checks;
    uint64_t &num_lemmas;
    uint64_t &num_lemma_iterations;
    util::HistogramStatistic &lemmas;
    util::TimerStatistic &time_check;
    util::TimerStatistic &time_process;
    util::TimerStatistic &time_mbqi;
  };

  using ValueGroups = std::unordered_map<Node, std::vector<Node>>;

  /** The lemma gate: rewrites, deduplicates and sends; true when the
   * engine did not hold the lemma before. */
  bool lemma(const Node &lemma, LemmaKind kind);
  /** An instantiation lemma of `q`, sent and recorded for the relevance
   * of the quantifiers inside it. */
  void instance_lemma(const Node &q, const Node &lemma);
  /** Collects the constants and ground terms of an assertion. */
  void process(const Node &assertion);
  /**
   * The registered quantifiers whose values in the model the truth of the
   * assertions rests on: a true disjunction needs one true disjunct (one
   * without quantifiers if there is one), a false forall the skolemized
   * body that its lemma makes false. The others may have any value, so
   * they need no check.
   */
  std::unordered_set<Node> relevant_quantifiers();
  /** Instances sent so far, then foralls with quantifiers in their body
   * (each check of one takes nested checks). */
  using Cost = std::pair<uint64_t, uint64_t>;
  /**
   * What checking the true foralls in `term` has cost so far, summed over
   * them: the guide for which quantified disjunct the truth of a
   * disjunction is left to. Memoized in `costs`.
   */
  Cost justification_cost(const Node &term,
                          std::unordered_map<Node, Cost> &costs);

  /** True when the model satisfies every forall of `active`. */
  bool mbqi_check(const std::vector<Node> &active);
  /** NOT(body) over the instantiation constants, cached per forall. */
  const Node &mbqi_inst(const Node &q);
  /**
   * Per variable of q's chain whose sort has a domain, outermost first: the
   * variable equals one of its values. Empty when no variable has one, or
   * when the equalities would be too wide.
   */
  std::vector<Node> value_restriction(
      const Node &q,
      const std::unordered_map<Type, std::vector<Node>> &domains);
  /**
   * q implies its body over ground terms of the counterexample's values;
   * with `raw`, over the counterexample values themselves.
   */
  Node mbqi_lemma(const Node &q,
                  const std::unordered_map<Node, Node> &ce_values,
                  const ValueGroups &groups,
                  bool raw);
  /** The constants that occur in q, in the order first met; cached. */
  const std::vector<Node> &consts_of(const Node &q);
  /** q implies its body over the terms that the linear literals of its
   * body solve for the counterexample's values, the other variables over
   * ground terms of their values; null when no variable is solved. */
  Node solved_lemma(const Node &q,
                    const std::unordered_map<Node, Node> &ce_values,
                    const ValueGroups &groups);
  /** The model values of `consts_of(q)`, in that order. */
  std::vector<Node> const_values(const Node &q);
  /** `value` with each value inside replaced by the first ground term of
   * its group. */
  Node symbolic_term(const Node &value, const ValueGroups &groups);
  /** The "mbqi" context, made on first use and kept: its base level holds
   * nothing, the constant values of a check live one level above. */
  SolvingContext &mbqi_context();

  backtrack::vector<Node> d_quantifiers;
  backtrack::vector<Node> d_assertions;
  /** The assertions that are no lemmas, a subset of d_assertions. */
  backtrack::vector<Node> d_justified;
  std::vector<Node> d_model_terms;
  backtrack::unordered_set<Node> d_ground_terms;
  backtrack::vector<Node> d_consts;
  backtrack::vector<Node> d_ground_term_list;
  std::unordered_map<uint64_t, uint64_t> d_term_scores;
  std::vector<uint64_t> d_used_term_ids;
  std::unordered_map<Node, Node> d_ce_consts;
  std::unordered_map<Node, Node> d_inst_consts;
  std::unordered_map<Node, Node> d_skolem_consts;
  backtrack::unordered_map<Node, Node> d_skolemization_lemmas;
  std::unique_ptr<SolvingContext> d_mbqi_context;
  /** Whether the constant values of the last check are still asserted in
   * the "mbqi" context (one level open). */
  bool d_mbqi_level_open = false;
  std::unordered_map<Node, Node> d_mbqi_queries;
  /** The constants of each quantifier checked (never undone). */
  std::unordered_map<Node, std::vector<Node>> d_quant_consts;
  /**
   * The values of its constants under which a forall was found to hold:
   * whatever is asserted, the body holds under these values again, so the
   * check is not repeated (never undone).
   */
  std::unordered_map<Node, std::set<std::vector<Node>>> d_mbqi_inactive;
  backtrack::unordered_set<Node> d_lemma_cache;
  /**
   * The rewritten instantiation lemmas per forall (never undone, like the
   * engine's lemmas): when the forall is true, the quantifiers inside its
   * instances are relevant, or a model could satisfy an instance by values
   * of quantifiers that nothing checks and give the same counterexample
   * again.
   */
  std::unordered_map<Node, std::unordered_set<Node>> d_instance_lemmas;
  /**
   * The instances over counterexample values whose values were already
   * replaced by ground terms once: when such a counterexample comes back,
   * its values themselves are instantiated, so that over finite sorts the
   * choice of ever new ground terms cannot go on forever.
   */
  backtrack::unordered_set<Node> d_symbolic_instances;
  bool d_lemma_sent = false;
  LinearInstantiator d_linear;
  Statistics d_stats;
};

/** Writes the enumerator name of `kind`; any other value writes nothing. */
std::ostream &operator<<(std::ostream &out, const QuantSolver::LemmaKind &kind);

}  // namespace vexa::quant

#endif
