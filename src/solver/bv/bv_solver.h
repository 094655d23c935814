#ifndef VEXA_SOLVER_BV_BV_SOLVER_H_INCLUDED
#define VEXA_SOLVER_BV_BV_SOLVER_H_INCLUDED

#include <cstdint>
#include <memory>
#include <vector>

#include "node/node.h"
#include "option/option.h"
#include "orvane/result.h"
#include "solver/bv/bv_bitblast_solver.h"
#include "solver/bv/bv_prop_solver.h"
#include "solver/bv/bv_solver_interface.h"
#include "solver/solver.h"
#include "util/statistics.h"

namespace vexa::bv {

/**
 * The bit-vector solver front: takes every assertion and lemma of the
 * engine, polls the terminator before each bit-vector check and hands the
 * work to the engine that option "bv-solver" selects. Only the bit-blasting
 * engine is available; the local-search modes are refused.
 */
class BvSolver : public Solver, public BvSolverInterface {
 public:
  /** Whether `term` is a leaf of the bit-vector solver: the node-level
   * bit-blaster's leaf test (nodeblast/aig_bitblaster.h). */
  static bool is_leaf(const Node &term);

  BvSolver(Env &env, SolverState &state);
  ~BvSolver() override;

  /** The model value of a Boolean or bit-vector term. */
  Node value(const Node &term) override;

  void register_assertion(const Node &assertion, bool top, bool lemma) override;
  /** Unknown at once when the terminator asks to stop. */
  orvane::Result solve() override;
  void unsat_core(std::vector<Node> &core) const override;

  /** The engine that answers values and cores (BITBLAST, or local search
   * for any other value). */
  option::BvSolver cur_solver() const { return d_cur_solver; }
  BvBitblastSolver &bitblast_solver() { return d_bitblast_solver; }
  const BvBitblastSolver &bitblast_solver() const { return d_bitblast_solver; }

 private:
  struct Statistics {
    explicit Statistics(util::Statistics &stats);
    uint64_t &num_checks;
    uint64_t &num_assertions;
    util::TimerStatistic &time_check;
  };

  orvane::Result d_last_result = orvane::Result::UNKNOWN;
  BvBitblastSolver d_bitblast_solver;
  /** Only in the modes "prop" and "preprop". */
  std::unique_ptr<BvPropSolver> d_prop_solver;
  option::BvSolver d_cur_solver;
  option::BvSolver d_solver_mode;
  bool d_produce_interpolants;
  Statistics d_stats;
};

}  // namespace vexa::bv

#endif
