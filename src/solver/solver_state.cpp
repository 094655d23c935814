/*
 * Passes a theory solver's requests on to the engine and keeps only a reference to it, so the
 * engine must outlive this object.
 */
#include "solver/solver_state.h"

#include "solver/solver_engine.h"
#include "util/unsupported.h"

namespace vexa {

SolverState::SolverState(SolverEngine &engine) : d_engine(engine) {}

Node SolverState::value(const Node &term) {
  return d_engine.value(term);
}

bool SolverState::lemma(const Node &lemma) {
  // `scoped` defaults to false here, so a lemma that needs the current level must go through
  // scoped_lemma().
  return d_engine.lemma(lemma);
}

bool SolverState::scoped_lemma(const Node &lemma) {
  return d_engine.lemma(lemma, true);
}

backtrack::BacktrackManager *SolverState::backtrack_mgr() {
  return d_engine.backtrack_mgr();
}

void SolverState::print_statistics() {
  d_engine.print_statistics();
}

const fp::FpSolver &SolverState::fp_solver() const {
  return d_engine.fp_solver();
}

const backtrack::unordered_set<Node> &SolverState::lemma_cache() const {
  return d_engine.lemma_cache();
}

const Node &SolverState::registered_lemma(const Node &lemma) const {
  return d_engine.registered_lemma(lemma);
}

void SolverState::unsupported(const std::string &msg) {
  // During a check, SolvingContext::solve() catches this and answers unknown instead of failing.
  throw Unsupported(msg);
}

}  // namespace vexa
