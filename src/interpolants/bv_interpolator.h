#ifndef VEXA_INTERPOLANTS_BV_INTERPOLATOR_H_INCLUDED
#define VEXA_INTERPOLANTS_BV_INTERPOLATOR_H_INCLUDED

#include <cstdint>
#include <vector>

#include "backtrack/unordered_set.h"
#include "bitblast/aig_node.h"
#include "interpolants/tracer.h"
#include "node/node.h"
#include "solver/interpolation_interface.h"
#include "util/statistics.h"

namespace vexa {
class Env;
class SolverState;
namespace fp {
class WordBlaster;
}
namespace util {
class Logger;
}
}  // namespace vexa

namespace vexa::sat {
class CadicalInterpol;
}

namespace vexa::bv {

class AigBitblaster;
class BvBitblastSolver;

/**
 * The Craig interpolant of two lists of assertions A and B whose
 * conjunction the bit-blasting solver has just refuted: labels every SAT
 * variable, original clause and term by side (A, B or shared) and asks the
 * proof tracer of the SAT back end for the interpolant of its refutation.
 * Holds references only; made for one query.
 */
class BvInterpolator : public InterpolationInterface::BvQuery {
 public:
  using VariableKind = sat::interpolants::VariableKind;
  using ClauseKind = sat::interpolants::ClauseKind;
  using VariableLabels = sat::interpolants::VariableLabels;
  using ClauseLabels = sat::interpolants::ClauseLabels;
  using TermLabels = sat::interpolants::TermLabels;

  struct Statistics {
    Statistics(util::Statistics &stats, const std::string &prefix);
    util::TimerStatistic &time_sat;
    util::TimerStatistic &time_interpol;
    util::TimerStatistic &time_bitblast;
    util::TimerStatistic &time_label;
    util::TimerStatistic &time_encode;
    uint64_t &size_interpolant;
    uint64_t &num_ands;
    uint64_t &num_consts;
    uint64_t &num_shared;
    uint64_t &num_cnf_vars;
    uint64_t &num_cnf_clauses;
    uint64_t &num_cnf_literals;
  };

  /** Throws Unsupported when the solver's SAT back end traces no proof. */
  BvInterpolator(Env &env, SolverState &state, BvBitblastSolver &solver);

  /**
   * A Boolean term that A implies, that contradicts B and that names only
   * terms both share: true for an empty A, false for an empty B. Throws
   * Unsupported for queries that cannot be labelled by side.
   */
  Node interpolant(const std::vector<Node> &a,
                   const std::vector<Node> &b) override;

  /** Prints the bit-blaster's cache as debug lines of `level`. */
  void log_bitblaster_cache(uint64_t level) const;

  /** Labels the clauses of the CNF of `terms` with `kind`. */
  void label_clauses(ClauseLabels &clause_labels,
                     const std::vector<Node> &terms,
                     ClauseKind kind);
  /** Merges `kind` into the variables of the AIG cones of `edges`. */
  void label_var(VariableLabels &var_labels,
                 const std::vector<bitblast::AigNode> &edges,
                 VariableKind kind);
  /** Merges `kind` into the constants of `terms` and their bits, through
   * the word-blasted forms of floating-point constants. */
  void label_consts(VariableLabels &var_labels,
                    TermLabels &term_labels,
                    const std::vector<Node> &terms,
                    VariableKind kind);
  /** Labels the other terms of `terms` by their children, and the bits of
   * their leaves. */
  void label_terms_and_leafs(VariableLabels &var_labels,
                             TermLabels &term_labels,
                             const std::vector<Node> &terms);
  void label_vars(VariableLabels &var_labels,
                  TermLabels &term_labels,
                  const std::vector<Node> &a,
                  const std::vector<Node> &b);
  /** Labels a lemma by the side its variables belong to. */
  void label_lemma(VariableLabels &var_labels,
                   ClauseLabels &clause_labels,
                   TermLabels &term_labels,
                   const Node &lemma);

 private:
  Statistics d_stats;
  Env &d_env;
  util::Logger &d_logger;
  const SolverState &d_state;
  const backtrack::unordered_set<Node> &d_lemma_cache;
  AigBitblaster &d_bitblaster;
  sat::CadicalInterpol *d_sat;
  sat::interpolants::Tracer *d_tracer;
  const fp::WordBlaster &d_word_blaster;
  BvBitblastSolver &d_solver;
};

}  // namespace vexa::bv

#endif
