#include "solver/solver.h"

#include "env/env.h"

namespace vexa {

using node::Kind;
using node::KindClass;
using node::Theory;

Theory Solver::kind_theory(Kind kind) {
  return node::s_info[kind].theory;
}

Theory Solver::sort_theory(const Type &type) {
  if (type.is_bool() || type.is_bv()) {
    return Theory::BV;
  }
  if (type.is_rm() || type.is_fp()) {
    return Theory::FP;
  }
  if (type.is_fun() || type.is_uninterpreted()) {
    return Theory::FUN;
  }
  return Theory::ARRAY;
}

Theory Solver::leaf_theory(const Node &term) {
  Kind k = term.kind();
  if (k == Kind::EQUAL) {
    // An equality belongs to the theory of its operands.
    Theory theory = sort_theory(term[0].type());
    return theory == Theory::BV ? Theory::NONE : theory;
  }
  switch (node::s_info[k].kind_class) {
    case KindClass::FP_BV_LEAF:
    case KindClass::FP_WORD_PART:
      return kind_theory(k);
    case KindClass::OPERATOR:
      // Of the other theories' operators only the reads: stores, constant
      // arrays and lambdas build terms of their own theory, and the rewriter
      // turns an exists into a forall.
      if (k == Kind::SELECT || k == Kind::APPLY || k == Kind::FORALL) {
        return kind_theory(k);
      }
      return Theory::NONE;
    default:
      return Theory::NONE;
  }
}

Solver::Solver(Env &env, SolverState &state)
    : d_env(env), d_logger(env.logger()), d_solver_state(state) {}

Solver::~Solver() {}

bool Solver::owns_leaf(const Node &term) const {
  Theory own = theory();
  return own != Theory::NONE && leaf_theory(term) == own;
}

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
