#include "solver/bv/bv_solver.h"

#include <string>

#include "env/env.h"
#include "option/options.h"
#include "util/unsupported.h"

namespace vexa::bv {

using node::Kind;

bool BvSolver::is_leaf(const Node &term) {
  switch (term.kind()) {
    case Kind::CONSTANT:
    case Kind::VALUE:
    case Kind::AM_ABSTRACT:
    case Kind::SELECT:
    case Kind::EXISTS:
    case Kind::FORALL:
    case Kind::APPLY:
      return true;
    case Kind::EQUAL: {
      // Equalities over arrays, functions, floating-point and other sorts
      // belong to the theory of their operands.
      const Type &type = term[0].type();
      return !type.is_bool() && !type.is_bv();
    }
    default:
      return node::is_fp_bv_leaf(term.kind());
  }
}

BvSolver::Statistics::Statistics(util::Statistics &stats)
    : num_checks(stats.new_stat<uint64_t>("solver::bv::num_checks")),
      num_assertions(stats.new_stat<uint64_t>("solver::bv::num_assertions")),
      time_check(
          stats.new_stat<util::TimerStatistic>("solver::bv::time_check")) {}

Env &BvSolver::check_config(Env &env) {
  if (env.options().bv_solver() != option::BvSolver::BITBLAST) {
    throw Unsupported(
        "bv-solver mode '" +
        env.options().get<std::string>(option::Option::BV_SOLVER) +
        "' not supported: local search is not available, use 'bitblast'");
  }
  return env;
}

BvSolver::BvSolver(Env &env, SolverState &state)
    : Solver(check_config(env), state),
      d_bitblast_solver(env, state),
      d_cur_solver(env.options().bv_solver()),
      d_solver_mode(env.options().bv_solver()),
      d_stats(env.statistics()) {}

BvSolver::~BvSolver() {}

void BvSolver::register_assertion(const Node &assertion, bool top, bool lemma) {
  ++d_stats.num_assertions;
  d_bitblast_solver.register_assertion(assertion, top, lemma);
}

orvane::Result BvSolver::solve() {
  util::Timer timer(d_stats.time_check);
  if (d_env.terminate()) {
    return orvane::Result::UNKNOWN;
  }
  ++d_stats.num_checks;
  reset_cached_values();
  d_last_result = d_bitblast_solver.solve();
  return d_last_result;
}

Node BvSolver::value(const Node &term) {
  return d_bitblast_solver.value(term);
}

void BvSolver::unsat_core(std::vector<Node> &core) const {
  d_bitblast_solver.unsat_core(core);
}

}  // namespace vexa::bv
