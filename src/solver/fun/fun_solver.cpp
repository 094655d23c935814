#include "solver/fun/fun_solver.h"

#include "env/env.h"
#include "node/node_manager.h"
#include "node/node_utils.h"
#include "rewrite/rewriter.h"
#include "solver/solver_state.h"
#include "util/hash.h"
#include "util/logger.h"
#include "util/statistics.h"
#include "util/timer.h"

namespace vexa::fun {

using node::Kind;

/* --- Apply ---------------------------------------------------------------- */

FunSolver::Apply::Apply(const Node &apply, SolverState &state, bool with_value)
    : d_apply(apply), d_hash(util::hash::s_fnv_offset_basis) {
  for (size_t i = 1, n = apply.num_children(); i < n; ++i) {
    d_values.push_back(state.value(apply[i]));
    // A sum of ids would make permuted and shifted tuples collide.
    d_hash = util::hash::fnv1a_64(d_values.back().id(), d_hash);
  }
  if (with_value) {
    d_value = state.value(apply);
  }
}

bool FunSolver::Apply::operator==(const Apply &other) const {
  for (size_t i = 0, n = d_values.size(); i < n; ++i) {
    if (d_values[i] != other.d_values[i]) {
      return false;
    }
  }
  return true;
}

/* --- Statistics ----------------------------------------------------------- */

FunSolver::Statistics::Statistics(util::Statistics &stats)
    : num_checks(stats.new_stat<uint64_t>("solver::fun::num_checks")),
      time_check(
          stats.new_stat<util::TimerStatistic>("solver::fun::time_check")) {}

/* --- Solver --------------------------------------------------------------- */

FunSolver::FunSolver(Env &env, SolverState &state)
    : Solver(env, state),
      d_applies(state.backtrack_mgr()),
      d_stats(env.statistics()) {}

FunSolver::~FunSolver() {}

void FunSolver::register_term(const Node &term) {
  if (term.kind() == Kind::APPLY) {
    d_applies.push_back(term);
    return;
  }
  if (term[0].type().is_fun()) {
    d_solver_state.unsupported("Equalities over functions not yet supported.");
  }
  d_solver_state.unsupported(
      "Equalities over uninterpreted sorts not yet supported.");
}

bool FunSolver::check() {
  if (d_logger.is_log_enabled(1)) {
    d_logger.log(1);
    d_logger.log(1).stream() << "*** check functions";
  }
  d_fun_models.clear();
  // Function values are built from the models of this check.
  reset_cached_values();
  util::Timer timer(d_stats.time_check);
  ++d_stats.num_checks;
  for (size_t i = 0; i < d_applies.size(); ++i) {
    // A copy: values may register new applications.
    Node t = d_applies[i];
    // Stays valid while values add models for other functions.
    auto &models = d_fun_models[t[0]];
    if (d_logger.is_log_enabled(1)) {
      d_logger.log(1).stream() << "check: " << t;
    }
    Apply a(t, d_solver_state, true);
    auto it = models.find(a);
    if (it != models.end()) {
      if (it->value() != a.value()) {
        add_function_congruence_lemma(t, it->get());
      }
    } else {
      models.insert(std::move(a));
    }
  }
  return true;
}

void FunSolver::add_function_congruence_lemma(const Node &a, const Node &b) {
  NodeManager &nm = d_env.nm();
  std::vector<Node> eqs;
  for (size_t i = 1, n = a.num_children(); i < n; ++i) {
    eqs.push_back(nm.mk_node(Kind::EQUAL, {a[i], b[i]}));
  }
  Node premise = node::utils::mk_nary(nm, Kind::AND, eqs);
  Node conclusion = nm.mk_node(Kind::EQUAL, {a, b});
  d_solver_state.lemma(nm.mk_node(Kind::IMPLIES, {premise, conclusion}));
}

Node FunSolver::beta_reduce(const Node &apply) {
  NodeManager &nm = d_env.nm();
  Node f = apply[0];
  size_t i = 1;
  std::unordered_map<Node, Node> map;
  while (f.kind() == Kind::LAMBDA && i < apply.num_children()) {
    map.emplace(f[0], apply[i]);
    Node body = f[1];
    f = body;
    ++i;
  }
  std::vector<Node> visit{f};
  while (!visit.empty()) {
    Node cur = visit.back();
    auto [it, inserted] = map.emplace(cur, Node());
    if (inserted) {
      visit.insert(visit.end(), cur.begin(), cur.end());
      continue;
    }
    if (it->second.is_null()) {
      it->second = node::utils::rebuild_node(nm, cur, map);
    }
    visit.pop_back();
  }
  return map.at(f);
}

Node FunSolver::instantiate(const Node &lambda) {
  NodeManager &nm = d_env.nm();
  std::unordered_map<Node, Node> map;
  std::vector<Node> visit{lambda};
  while (!visit.empty()) {
    Node cur = visit.back();
    auto [it, inserted] = map.emplace(cur, Node());
    if (inserted) {
      if (!cur.is_const()) {
        visit.insert(visit.end(), cur.begin(), cur.end());
      }
      continue;
    }
    if (it->second.is_null()) {
      Node image;
      if (cur.is_const()) {
        image = d_solver_state.value(cur);
      } else {
        image = node::utils::rebuild_node(nm, cur, map);
        if (image.kind() == Kind::APPLY && image[0].kind() == Kind::LAMBDA) {
          image = beta_reduce(image);
        }
      }
      // Looked up again: computing values may have grown the map.
      map[cur] = image;
    }
    visit.pop_back();
  }
  return d_env.rewriter().rewrite(map.at(lambda));
}

Node FunSolver::apply_value(const Node &fun, const std::vector<Node> &args) {
  std::vector<Node> children{fun};
  children.insert(children.end(), args.begin(), args.end());
  return value(d_env.nm().mk_node(Kind::APPLY, children));
}

bool FunSolver::equal_functions(const Node &f, const Node &g) {
  if (f == g) {
    return true;
  }
  // Every argument tuple that either model mentions; elsewhere both models
  // give the codomain's default value.
  std::vector<std::vector<Node>> tuples;
  for (const Node &h : {f, g}) {
    auto it = d_fun_models.find(h);
    if (it != d_fun_models.end()) {
      for (const Apply &r : it->second) {
        tuples.push_back(r.values());
      }
    }
  }
  std::vector<Node> dflt;
  const std::vector<Type> &types = f.type().fun_types();
  for (size_t i = 0; i + 1 < types.size(); ++i) {
    dflt.push_back(node::utils::mk_default_value(d_env.nm(), types[i]));
  }
  tuples.push_back(dflt);
  for (const std::vector<Node> &args : tuples) {
    if (apply_value(f, args) != apply_value(g, args)) {
      return false;
    }
  }
  return true;
}

Node FunSolver::value(const Node &term) {
  NodeManager &nm = d_env.nm();
  Kind k = term.kind();
  if (k == Kind::LAMBDA) {
    return instantiate(term);
  }
  if (k == Kind::EQUAL) {
    return nm.mk_value(equal_functions(term[0], term[1]));
  }
  if (k == Kind::CONSTANT && term.type().is_uninterpreted()) {
    return nm.mk_value(term.type(), "@const_" + std::to_string(term.id()));
  }
  if (k == Kind::APPLY) {
    auto it = d_fun_models.find(term[0]);
    if (it != d_fun_models.end()) {
      Apply a(term, d_solver_state, false);
      auto rit = it->second.find(a);
      if (rit != it->second.end()) {
        return rit->value();
      }
    }
    if (term[0].kind() == Kind::LAMBDA) {
      // The body may mention constants: its value, not just its rewrite.
      return d_solver_state.value(d_env.rewriter().rewrite(beta_reduce(term)));
    }
    if (term.type().is_uninterpreted()) {
      return nm.mk_value(term.type(), "@const_" + std::to_string(term.id()));
    }
    return node::utils::mk_default_value(nm, term.type());
  }
  auto it = d_fun_models.find(term);
  if (it == d_fun_models.end()) {
    return node::utils::mk_default_value(nm, term.type());
  }
  // Cached until the next check, so that the same function gets the same
  // lambda (its bound variables are fresh).
  const Node &cached = get_cached_value(term);
  if (!cached.is_null()) {
    return cached;
  }
  const std::vector<Type> &types = term.type().fun_types();
  std::vector<Node> vars;
  for (size_t i = 0; i + 1 < types.size(); ++i) {
    vars.push_back(nm.mk_var(types[i]));
  }
  Node chain = node::utils::mk_default_value(nm, types.back());
  for (const Apply &r : it->second) {
    if (r.value() == chain) {
      continue;
    }
    std::vector<Node> eqs;
    for (size_t i = 0; i < vars.size(); ++i) {
      eqs.push_back(nm.mk_node(Kind::EQUAL, {vars[i], r.values()[i]}));
    }
    Node cond = node::utils::mk_nary(nm, Kind::AND, eqs);
    chain = nm.mk_node(Kind::ITE, {cond, r.value(), chain});
  }
  std::vector<Node> terms(vars);
  terms.push_back(chain);
  Node res = node::utils::mk_binder(nm, Kind::LAMBDA, terms);
  cache_value(term, res);
  return res;
}

}  // namespace vexa::fun
