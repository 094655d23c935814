#include "solver/fun/fun_solver.h"

#include "bv/bitvector.h"
#include "env/env.h"
#include "fp/floating_point.h"
#include "fp/rounding_mode.h"
#include "node/compute_value_exception.h"
#include "node/node_manager.h"
#include "node/node_utils.h"
#include "option/options.h"
#include "orvane/result.h"
#include "rewrite/rewriter.h"
#include "solver/solver_state.h"
#include "solver/solving_context.h"
#include "util/hash.h"
#include "util/logger.h"
#include "util/statistics.h"
#include "util/timer.h"

namespace vexa::fun {

using node::Kind;

/* --- Apply ---------------------------------------------------------------- */

FunSolver::Apply::Apply(const Node &apply, SolverState &state, bool with_value)
    : d_apply(apply) {
  for (size_t i = 1, n = apply.num_children(); i < n; ++i) {
    d_values.push_back(state.value(apply[i]));
  }
  d_hash = hash_values(d_values);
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

uint64_t FunSolver::hash_values(const std::vector<Node> &values) {
  // A sum of ids would make permuted and shifted tuples collide.
  uint64_t hash = util::hash::s_fnv_offset_basis;
  for (const Node &v : values) {
    hash = util::hash::fnv1a_64(v.id(), hash);
  }
  return hash;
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
  // Cleared also when a value throws.
  struct Reset {
    bool &flag;
    ~Reset() { flag = false; }
  } reset{d_in_check};
  d_in_check = true;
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

namespace {

/** Up to this many argument tuples, function equalities are decided by
 * evaluating both sides at each. */
constexpr uint64_t s_max_tuples = 4096;

/** Every value of a finite sort with at most `limit` values; else empty. */
std::vector<Node> all_values(NodeManager &nm,
                             const Type &type,
                             uint64_t limit) {
  std::vector<Node> res;
  if (type.is_bool()) {
    res = {nm.mk_value(false), nm.mk_value(true)};
  } else if (type.is_rm()) {
    for (uint32_t i = 0; i < 5; ++i) {
      res.push_back(nm.mk_value(static_cast<RoundingMode>(i)));
    }
  } else if (type.is_bv() || type.is_fp()) {
    uint64_t w =
        type.is_bv() ? type.bv_size() : type.fp_exp_size() + type.fp_sig_size();
    if (w >= 63 || (uint64_t{1} << w) > limit) {
      return res;
    }
    for (uint64_t i = 0; i < (uint64_t{1} << w); ++i) {
      BitVector bits = BitVector::from_ui(w, i);
      res.push_back(type.is_bv()
                        ? nm.mk_value(bits)
                        : nm.mk_value(FloatingPoint(type.fp_exp_size(),
                                                    type.fp_sig_size(), bits)));
    }
  }
  if (res.size() > limit) {
    res.clear();
  }
  return res;
}

}  // namespace

std::vector<std::vector<Node>> FunSolver::argument_domains(const Node &f,
                                                           const Node &g) {
  NodeManager &nm = d_env.nm();
  const std::vector<Type> &types = f.type().fun_types();
  size_t k = types.size() - 1;
  // Values of an uninterpreted sort are only compared for equality, so the
  // ones that neither side mentions behave alike: one fresh element per
  // argument of the sort stands for them.
  std::unordered_map<Type, std::vector<Node>> mentioned;
  std::unordered_set<Node> seen;
  std::vector<Node> visit{f, g};
  while (!visit.empty()) {
    Node cur = visit.back();
    visit.pop_back();
    if (!seen.insert(cur).second) {
      continue;
    }
    if (cur.is_value() && cur.type().is_uninterpreted()) {
      mentioned[cur.type()].push_back(cur);
    }
    visit.insert(visit.end(), cur.begin(), cur.end());
  }
  std::vector<std::vector<Node>> domains;
  uint64_t num_tuples = 1;
  for (size_t i = 0; i < k; ++i) {
    std::vector<Node> dom;
    if (types[i].is_uninterpreted()) {
      std::vector<Node> &m = mentioned[types[i]];
      // An id no live or later term shares names an element nothing uses.
      Node fresh = nm.mk_var(types[i]);
      m.push_back(
          nm.mk_value(types[i], "@const_" + std::to_string(fresh.id())));
      dom = m;
    } else {
      dom = all_values(nm, types[i], s_max_tuples / num_tuples);
    }
    if (dom.empty() || dom.size() > s_max_tuples / num_tuples) {
      return {};
    }
    num_tuples *= dom.size();
    domains.push_back(std::move(dom));
  }
  return domains;
}

bool FunSolver::equal_functions(const Node &f, const Node &g) {
  if (f == g) {
    return true;
  }
  // Their values, which are lambdas, also where f or g is a term over
  // functions such as an if-then-else.
  Node fv = d_solver_state.value(f);
  Node gv = d_solver_state.value(g);
  // What is applied at each tuple: applying a value would unfold the
  // model's whole table of a function at every tuple.
  Node fa = applicable(f);
  Node ga = applicable(g);
  // The tuples that either model records: where they differ the functions
  // do.
  std::vector<std::vector<Node>> tuples;
  for (const Node &h : {f, g}) {
    auto it = d_fun_models.find(h);
    if (it != d_fun_models.end()) {
      for (const Apply &r : it->second) {
        tuples.push_back(r.values());
      }
    }
  }
  for (const std::vector<Node> &args : tuples) {
    if (apply_value(fa, args) != apply_value(ga, args)) {
      return false;
    }
  }
  // Elsewhere the models of two functions both give the default value.
  if (f.kind() == Kind::CONSTANT && g.kind() == Kind::CONSTANT) {
    return true;
  }
  // A lambda may differ anywhere: over the whole domain where it is small,
  // else by a query for a tuple where they differ.
  std::vector<std::vector<Node>> domains = argument_domains(fv, gv);
  if (!domains.empty()) {
    std::vector<size_t> pos(domains.size(), 0);
    std::vector<Node> args(domains.size());
    for (;;) {
      for (size_t i = 0; i < domains.size(); ++i) {
        args[i] = domains[i][pos[i]];
      }
      if (apply_value(fa, args) != apply_value(ga, args)) {
        return false;
      }
      size_t i = 0;
      while (i < pos.size() && ++pos[i] == domains[i].size()) {
        pos[i++] = 0;
      }
      if (i == pos.size()) {
        return true;
      }
    }
  }
  return !differ_somewhere(fv, gv);
}

Node FunSolver::applicable(const Node &fun) {
  Node cur = fun;
  while (cur.kind() == Kind::ITE) {
    Node cond = d_solver_state.value(cur[0]);
    cur = cond.value<bool>() ? cur[1] : cur[2];
  }
  // A function symbol is looked up in its model, a lambda's body evaluated
  // once per tuple.
  if (cur.kind() == Kind::CONSTANT || cur.kind() == Kind::LAMBDA) {
    return cur;
  }
  return d_solver_state.value(cur);
}

bool FunSolver::differ_somewhere(const Node &fv, const Node &gv) {
  NodeManager &nm = d_env.nm();
  const std::vector<Type> &types = fv.type().fun_types();
  std::vector<Node> fa{fv}, ga{gv};
  for (size_t i = 0; i + 1 < types.size(); ++i) {
    Node x = nm.mk_const(types[i]);
    fa.push_back(x);
    ga.push_back(x);
  }
  Rewriter &rw = d_env.rewriter();
  Node query = nm.mk_node(
      Kind::NOT,
      {nm.mk_node(Kind::EQUAL,
                  {rw.rewrite(beta_reduce(nm.mk_node(Kind::APPLY, fa))),
                   rw.rewrite(beta_reduce(nm.mk_node(Kind::APPLY, ga)))})});
  option::Options options;
  // Asked outside any check, where no limit is armed: the query keeps the
  // limits of a check, else a hard equivalence runs unbounded.
  options.set(option::Option::TIME_LIMIT_PER, d_env.options().time_limit_per(),
              false);
  options.set(option::Option::MEMORY_LIMIT, d_env.options().memory_limit(),
              false);
  SolvingContext ctx(nm, options, d_env.sat_factory(), "funeq", true);
  ctx.configure_terminator(d_env.terminator());
  ctx.assert_formula(query);
  // Unknown also where the query holds what the solvers refuse, such as
  // equalities over an uninterpreted sort.
  orvane::Result res = ctx.solve();
  if (res == orvane::Result::UNKNOWN) {
    // No answer is better than a guess.
    throw ComputeValueException(query);
  }
  return res == orvane::Result::SAT;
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
    if (d_in_check && term.type().is_uninterpreted()) {
      // The first application of a congruence class: a fresh element,
      // recorded at once so that the class's other applications and the
      // function's value give the same.
      Apply a(term, d_solver_state, false);
      a.set_value(
          nm.mk_value(term.type(), "@const_" + std::to_string(term.id())));
      Node res = a.value();
      d_fun_models[term[0]].insert(std::move(a));
      return res;
    }
    // Where the model's function has no entry it gives the default value.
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
