/*
 * Routes assertions, checks, values and cores to a bit-blasting engine, a local-search engine or
 * both, depending on the configured mode. The configured mode stays fixed, while d_cur_solver
 * records which engine answers values and cores and can change during a check. Both engines work
 * on one bit-blaster, so bits made for one are available to the other. Local search may give up,
 * and the bit level then takes over in the combined mode or when interpolants are requested.
 */
#include "solver/bv/bv_solver.h"

#include <string>

#include "env/env.h"
#include "nodeblast/aig_bitblaster.h"
#include "option/options.h"

namespace vexa::bv {

bool BvSolver::is_leaf(const Node &term) {
  return AigBitblaster::is_leaf(term);
}

BvSolver::Statistics::Statistics(util::Statistics &stats)
    : num_checks(stats.new_stat<uint64_t>("solver::bv::num_checks")),
      num_assertions(stats.new_stat<uint64_t>("solver::bv::num_assertions")),
      time_check(
          stats.new_stat<util::TimerStatistic>("solver::bv::time_check")) {}

BvSolver::BvSolver(Env &env, SolverState &state)
    : Solver(env, state),
      d_bitblast_solver(env, state),
      d_cur_solver(env.options().bv_solver()),
      d_solver_mode(env.options().bv_solver()),
      d_produce_interpolants(env.options().produce_interpolants()),
      d_stats(env.statistics()) {
  // The bit-blaster belongs to d_bitblast_solver, which the initializer list has constructed by
  // now.
  if (d_solver_mode != option::BvSolver::BITBLAST) {
    d_prop_solver = std::make_unique<BvPropSolver>(
        env, state, d_bitblast_solver.bitblaster());
  }
}

BvSolver::~BvSolver() {}

void BvSolver::register_assertion(const Node &assertion, bool top, bool lemma) {
  // False just for pure local search without interpolants. In the other cases the bit-level engine
  // may be asked to solve and must know every assertion.
  bool bitblast =
      d_solver_mode != option::BvSolver::PROP || d_produce_interpolants;
  if (d_prop_solver) {
    // A stop while translating leaves the assertion unregistered, and the
    // next check registers it again: both translations come first, each
    // kept for that retry, and the engines list the assertion only after
    // both, so that neither lists it twice.
    if (bitblast) {
      d_bitblast_solver.bitblaster().bitblast(assertion);
    }
    d_prop_solver->register_assertion(assertion, top, lemma);
  }
  if (bitblast) {
    d_bitblast_solver.register_assertion(assertion, top, lemma);
  }
  ++d_stats.num_assertions;
}

orvane::Result BvSolver::solve() {
  util::Timer timer(d_stats.time_check);
  // A stop at this point returns before the check is counted and before cached values are dropped.
  if (d_env.terminate()) {
    return orvane::Result::UNKNOWN;
  }
  ++d_stats.num_checks;
  // An engine is about to change its assignment, so values cached from the previous check must not
  // survive.
  reset_cached_values();
  orvane::Result res;
  switch (d_solver_mode) {
    case option::BvSolver::BITBLAST:
      res = d_bitblast_solver.solve();
      break;
    case option::BvSolver::PROP:
      // Set again on every check, because an earlier one may have fallen back to BITBLAST.
      d_cur_solver = option::BvSolver::PROP;
      res = d_prop_solver->solve();
      // Interpolants need a refutation at the bit level, so the conflict is derived once more
      // there. d_cur_solver stays PROP, and a core still comes from local search.
      if (res == orvane::Result::UNSAT && d_produce_interpolants) {
        res = d_bitblast_solver.solve();
      } else if (res == orvane::Result::UNKNOWN && d_produce_interpolants &&
                 !d_env.terminate()) {
        // Local search never refutes: without the bit level no query
        // could be answered.
        d_cur_solver = option::BvSolver::BITBLAST;
        res = d_bitblast_solver.solve();
      }
      break;
    case option::BvSolver::PREPROP:
    default:
      d_cur_solver = option::BvSolver::PROP;
      res = d_prop_solver->solve();
      if (res == orvane::Result::UNSAT && d_produce_interpolants) {
        res = d_bitblast_solver.solve();
      } else if (res == orvane::Result::UNKNOWN) {
        // Switched before the fallback runs, so that value() and unsat_core() ask the engine that
        // produced the answer.
        d_cur_solver = option::BvSolver::BITBLAST;
        res = d_bitblast_solver.solve();
      }
      break;
  }
  d_last_result = res;
  return res;
}

Node BvSolver::value(const Node &term) {
  if (d_cur_solver != option::BvSolver::BITBLAST) {
    return d_prop_solver->value(term);
  }
  return d_bitblast_solver.value(term);
}

void BvSolver::unsat_core(std::vector<Node> &core) const {
  // Tests the engine that answered last and not the configured mode, in the same way as value().
  if (d_cur_solver != option::BvSolver::BITBLAST) {
    d_prop_solver->unsat_core(core);
    return;
  }
  d_bitblast_solver.unsat_core(core);
}

}  // namespace vexa::bv
