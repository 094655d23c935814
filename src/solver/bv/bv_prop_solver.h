#ifndef VEXA_SOLVER_BV_BV_PROP_SOLVER_H_INCLUDED
#define VEXA_SOLVER_BV_BV_PROP_SOLVER_H_INCLUDED

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "backtrack/backtrackable.h"
#include "ls/local_search_bv.h"
#include "node/node.h"
#include "nodeblast/aig_bitblaster.h"
#include "orvane/result.h"
#include "solver/bv/bv_solver_interface.h"
#include "solver/bv/linear_form.h"
#include "solver/solver.h"
#include "util/statistics.h"

namespace vexa::bv {

/**
 * Decides bit-vector assertions by propagation-based local search: every
 * assertion becomes a root of a local-search engine, one node per distinct
 * term, and solve() moves input values until every root holds.
 *
 * It answers sat with a model in which every assertion holds, unsat only
 * when an assertion is constant false, and unknown when a limit or the
 * terminator stops it. Constant bits that the bit-blaster finds fix bits of
 * the node domains (option "prop-const-bits").
 */
class BvPropSolver : public Solver, public BvSolverInterface {
 public:
  BvPropSolver(Env &env, SolverState &state, AigBitblaster &bitblaster);
  ~BvPropSolver() override;

  /**
   * Raises Unsupported for an operator that local search has no node for;
   * the assertion is then not registered.
   */
  void register_assertion(const Node &assertion, bool top, bool lemma) override;
  orvane::Result solve() override;
  /** The value in the current assignment; the default value of the sort
   * for a term that was never translated. */
  Node value(const Node &term) override;
  /** After unsat: the assertion that is constant false. */
  void unsat_core(std::vector<Node> &core) const override;

  /** One progress line at verbosity 2 and above. */
  void print_progress();

  const ls::LocalSearchBV &engine() const { return *d_ls; }

 private:
  /** Follows the scopes of the solving context into the engine. */
  class LsBacktrack : public backtrack::Backtrackable {
   public:
    explicit LsBacktrack(backtrack::BacktrackManager *mgr);
    /** Starts forwarding to `ls`. */
    void attach(ls::LocalSearchBV *ls);
    void push() override;
    void pop() override;

   private:
    ls::LocalSearchBV *d_ls = nullptr;
  };

  struct Statistics {
    explicit Statistics(util::Statistics &stats, const std::string &prefix);
    uint64_t &num_checks;
    uint64_t &num_assertions;
    uint64_t &num_bits_fixed;
    uint64_t &num_bits_total;
    util::TimerStatistic &time_mk_node;
    util::TimerStatistic &time_check;
  };

  /** The local-search kind an operator is translated to, if any. */
  static std::optional<ls::NodeKind> node_kind(node::Kind kind);
  /** Raises Unsupported for a term that has no node. */
  static void check_supported(const Node &term);
  /** Translates a term whose children are translated; returns its node. */
  uint64_t mk_node(const Node &term);

  AigBitblaster &d_bitblaster;
  LsBacktrack d_backtrack;
  Statistics d_stats;
  std::unique_ptr<ls::LocalSearchBV> d_ls;
  std::unordered_map<Node, uint64_t> d_node_map;
  std::unordered_map<uint64_t, Node> d_root_to_assertion;
  /** The translated terms as sums over leaves, see mk_node(). */
  LinearForm d_linear;
  bool d_use_const_bits;
  bool d_use_sext;
};

}  // namespace vexa::bv

#endif
