#include "solver/solver.h"

#include "env/env.h"

namespace vexa {

Solver::Solver(Env &env, SolverState &state)
    : d_env(env), d_logger(env.logger()), d_solver_state(state) {}

Solver::~Solver() {}

bool Solver::check() {
  return false;
}

void Solver::register_term(const Node &term) {
  (void)term;
}

const Node &Solver::get_cached_value(const Node &term) const {
  static const Node s_null;
  auto it = d_value_cache.find(term);
  if (it == d_value_cache.end()) {
    return s_null;
  }
  return it->second;
}

void Solver::cache_value(const Node &term, const Node &value) {
  d_value_cache.emplace(term, value);
}

void Solver::reset_cached_values() {
  d_value_cache.clear();
}

}  // namespace vexa
