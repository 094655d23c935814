#include "solver/quant/quant_solver.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "env/env.h"
#include "node/free_variables.h"
#include "node/node_data.h"
#include "node/node_manager.h"
#include "node/node_utils.h"
#include "option/options.h"
#include "orvane/result.h"
#include "rewrite/rewriter.h"
#include "solver/error.h"
#include "solver/result_str.h"
#include "solver/solver_state.h"
#include "solver/solving_context.h"
#include "util/histogram_statistic.h"
#include "util/logger.h"
#include "util/stack_probe.h"
#include "util/statistics.h"
#include "util/timer.h"

namespace vexa::quant {

using node::Kind;
using node::utils::has_quantifier;

namespace {

/** Passes of instantiation lemmas over rotated ground terms before the
 * counterexample values themselves are tried. */
constexpr uint64_t s_max_lemma_passes = 32;

/** Values per sort that a counterexample is first restricted to. */
constexpr size_t s_max_domain_values = 64;
/** The bits of the equalities of such a restriction, at most: over wide
 * variables it would cost more than the query it guides. */
constexpr uint64_t s_max_restriction_bits = 1 << 16;
/** The chains of foralls nested in a counterexample query, at most, for it
 * to be restricted: deeper, every stage that finds nothing costs a whole
 * nested search per level. */
constexpr uint64_t s_max_restricted_depth = 2;
/** The restricted variables of a chain, at most, for them to be set free
 * one at a time when the whole restriction has no counterexample. */
constexpr size_t s_max_relaxed_vars = 8;
/** The stack a nested counterexample query must leave free, at least:
 * enough for the solving of one level with its rewriting. */
constexpr uintptr_t s_nested_stack_reserve = 1024 * 1024;

/** The chains of foralls nested in `root`, at most along one path. */
uint64_t forall_depth(const Node &root) {
  std::unordered_map<Node, uint64_t> depth;
  std::vector<std::pair<Node, bool>> visit{{root, false}};
  while (!visit.empty()) {
    auto [n, children_done] = visit.back();
    visit.pop_back();
    if (depth.count(n)) {
      continue;
    }
    if (!has_quantifier(n)) {
      depth.emplace(n, 0);
      continue;
    }
    if (!children_done) {
      visit.emplace_back(n, true);
      for (size_t i = 0; i < n.num_children(); ++i) {
        visit.emplace_back(n[i], false);
      }
      continue;
    }
    uint64_t d = 0;
    for (size_t i = 0; i < n.num_children(); ++i) {
      d = std::max(d, depth.at(n[i]));
    }
    // A forall directly below a forall is the same chain.
    if (n.kind() == Kind::FORALL && n[1].kind() != Kind::FORALL) {
      ++d;
    }
    depth.emplace(n, d);
  }
  return depth.at(root);
}

/** The innermost body of the chain of foralls that starts at `q`. */
Node chain_body(const Node &q) {
  Node b = q[1];
  while (b.kind() == Kind::FORALL) {
    b = b[1];
  }
  return b;
}

/**
 * `n` rebuilt bottom-up: a term becomes `image(term, cache)` unless that is
 * null, else the term over its children's images in `cache`.
 */
template <class Image>
Node rebuild_bottom_up(NodeManager &nm, const Node &n, Image image) {
  std::unordered_map<Node, Node> cache;
  std::vector<Node> visit{n};
  while (!visit.empty()) {
    Node cur = visit.back();
    auto [it, inserted] = cache.emplace(cur, Node());
    if (inserted) {
      visit.insert(visit.end(), cur.begin(), cur.end());
      continue;
    }
    visit.pop_back();
    if (!it->second.is_null()) {
      continue;
    }
    Node res = image(cur, cache);
    it->second =
        res.is_null() ? node::utils::rebuild_node(nm, cur, cache) : res;
  }
  return cache.at(n);
}

/**
 * Whether a variable of `vars` occurs in `t`, free or bound; `cache` keeps
 * the answers for the terms below `t`, over the same `vars`.
 */
bool mentions_any(const Node &t,
                  const std::unordered_set<Node> &vars,
                  std::unordered_map<Node, bool> &cache) {
  std::vector<std::pair<Node, bool>> visit{{t, false}};
  while (!visit.empty()) {
    auto [cur, expanded] = visit.back();
    if (cache.find(cur) != cache.end()) {
      visit.pop_back();
      continue;
    }
    if ((cur.node_info() & node::NodeData::s_info_var) == 0 ||
        cur.kind() == Kind::VARIABLE) {
      cache.emplace(cur, vars.count(cur) != 0);
      visit.pop_back();
      continue;
    }
    if (!expanded) {
      visit.back().second = true;
      for (const Node &child : cur) {
        visit.emplace_back(child, false);
      }
      continue;
    }
    visit.pop_back();
    bool res = false;
    for (const Node &child : cur) {
      res = res || cache.at(child);
    }
    cache.emplace(cur, res);
  }
  return cache.at(t);
}

/** The constants of `fixed` that occur in `t`. */
std::vector<Node> fixed_in(const Node &t,
                           const std::unordered_set<Node> &fixed) {
  std::vector<Node> res;
  for (const Node &c : node::utils::collect_consts(std::vector<Node>{t})) {
    if (fixed.count(c) != 0) {
      res.push_back(c);
    }
  }
  return res;
}

/**
 * The conjuncts of `f` below AND and double negation. A forall chain whose
 * body has conjuncts without the chain's variables gives those conjuncts
 * and the chain over the others (none: no chain), since over non-empty
 * sorts (forall x. a and b) is a and (forall x. b) when x is not in a.
 */
std::vector<Node> conjuncts(NodeManager &nm, const Node &f) {
  std::vector<Node> res;
  std::unordered_set<Node> seen;
  // A node, and whether it is a conjunct already.
  std::vector<std::pair<Node, bool>> visit{{f, false}};
  while (!visit.empty()) {
    auto [cur, done] = visit.back();
    visit.pop_back();
    if (!done) {
      if (cur.kind() == Kind::AND) {
        for (size_t i = cur.num_children(); i-- > 0;) {
          visit.emplace_back(cur[i], false);
        }
        continue;
      }
      if (cur.kind() == Kind::NOT && cur[0].kind() == Kind::NOT) {
        visit.emplace_back(cur[0][0], false);
        continue;
      }
      if (cur.kind() == Kind::FORALL) {
        std::vector<Node> chain;
        Node body = cur;
        while (body.kind() == Kind::FORALL) {
          chain.push_back(body[0]);
          Node next = body[1];
          body = next;
        }
        std::unordered_set<Node> vars(chain.begin(), chain.end());
        std::unordered_map<Node, bool> mentions;
        std::vector<Node> inside, outside;
        std::vector<Node> parts{body};
        while (!parts.empty()) {
          Node p = parts.back();
          parts.pop_back();
          if (p.kind() == Kind::AND) {
            for (size_t i = p.num_children(); i-- > 0;) {
              parts.push_back(p[i]);
            }
          } else if (p.kind() == Kind::NOT && p[0].kind() == Kind::NOT) {
            parts.push_back(p[0][0]);
          } else {
            (mentions_any(p, vars, mentions) ? inside : outside).push_back(p);
          }
        }
        if (!outside.empty()) {
          if (!inside.empty()) {
            Node b = node::utils::mk_nary(nm, Kind::AND, inside);
            for (size_t i = chain.size(); i-- > 0;) {
              b = nm.mk_node(Kind::FORALL, {chain[i], b});
            }
            visit.emplace_back(b, true);
          }
          for (size_t i = outside.size(); i-- > 0;) {
            visit.emplace_back(outside[i], false);
          }
          continue;
        }
      }
    }
    if (seen.insert(cur).second) {
      res.push_back(cur);
    }
  }
  return res;
}

}  // namespace

std::ostream &operator<<(std::ostream &out,
                         const QuantSolver::LemmaKind &kind) {
  switch (kind) {
    case QuantSolver::LemmaKind::MBQI_INST:
      out << "MBQI_INST";
      break;
    case QuantSolver::LemmaKind::SKOLEMIZATION:
      out << "SKOLEMIZATION";
      break;
  }
  return out;
}

/* --- Statistics ----------------------------------------------------------- */

QuantSolver::Statistics::Statistics(util::Statistics &stats)
    : mbqi_checks(stats.new_stat<uint64_t>("solver::quant::mbqi_checks")),
      num_lemmas(stats.new_stat<uint64_t>("solver::quant::num_lemmas")),
      num_lemma_iterations(
          stats.new_stat<uint64_t>("solver::quant::num_lemma_iterations")),
      lemmas(stats.new_stat<util::HistogramStatistic>("solver::quant::lemmas")),
      time_check(
          stats.new_stat<util::TimerStatistic>("solver::quant::time_check")),
      time_process(
          stats.new_stat<util::TimerStatistic>("solver::quant::time_process")),
      time_mbqi(
          stats.new_stat<util::TimerStatistic>("solver::quant::time_mbqi")) {}

/* --- Solver --------------------------------------------------------------- */

QuantSolver::QuantSolver(Env &env, SolverState &state)
    : Solver(env, state),
      d_quantifiers(state.backtrack_mgr()),
      d_assertions(state.backtrack_mgr()),
      d_justified(state.backtrack_mgr()),
      d_ground_terms(state.backtrack_mgr()),
      d_consts(state.backtrack_mgr()),
      d_ground_term_list(state.backtrack_mgr()),
      d_skolemization_lemmas(state.backtrack_mgr()),
      d_lemma_cache(state.backtrack_mgr()),
      d_symbolic_instances(state.backtrack_mgr()),
      d_linear(env.nm()),
      d_stats(env.statistics()) {}

QuantSolver::~QuantSolver() {}

Node QuantSolver::value(const Node &term) {
  (void)term;
  return Node();
}

void QuantSolver::register_term(const Node &term) {
  d_quantifiers.push_back(term);
  if (d_logger.is_log_enabled(2)) {
    d_logger.log(2).stream() << "Register quantifier: " << term;
  }
}

void QuantSolver::register_assertion(const Node &assertion, bool lemma) {
  d_assertions.push_back(assertion);
  if (!lemma) {
    d_justified.push_back(assertion);
  }
}

void QuantSolver::set_model_terms(std::vector<Node> terms) {
  d_model_terms = std::move(terms);
}

bool QuantSolver::check() {
  if (d_logger.is_log_enabled(1)) {
    d_logger.log(1);
    d_logger.log(1).stream() << "*** check quantifiers";
  }
  if (d_quantifiers.size() == 0) {
    return true;
  }
  util::Timer timer(d_stats.time_check);
  d_lemma_sent = false;

  std::unordered_set<Node> relevant = relevant_quantifiers();
  std::vector<Node> active;
  for (size_t i = 0; i < d_quantifiers.size(); ++i) {
    // A copy: asking for values may register new quantifiers.
    Node q = d_quantifiers[i];
    if (relevant.count(q) == 0) {
      continue;
    }
    Node val = d_solver_state.value(q);
    if (val.value<bool>()) {
      if (d_logger.is_log_enabled(2)) {
        d_logger.log(2).stream() << "Active forall: " << q;
      }
      active.push_back(q);
    } else {
      if (d_logger.is_log_enabled(2)) {
        d_logger.log(2).stream() << "Active exists: " << q;
      }
      // The lemma cache tells whether it was sent: the lemma is built (and
      // kept) before it is sent, which a limit may stop.
      lemma(skolemization_lemma(q), LemmaKind::SKOLEMIZATION);
    }
  }
  for (size_t i = 0; i < d_assertions.size(); ++i) {
    Node a = d_assertions[i];
    process(a);
  }
  return mbqi_check(active);
}

bool QuantSolver::lemma(const Node &lemma, LemmaKind kind) {
  Node rewritten = d_env.rewriter().rewrite(lemma);
  if (d_lemma_cache.contains(rewritten)) {
    if (d_logger.is_log_enabled(2)) {
      d_logger.log(2).stream() << "Duplicate lemma: " << rewritten;
    }
    return false;
  }
  if (rewritten.is_value() && rewritten.value<bool>()) {
    d_lemma_cache.insert(rewritten);
    return false;
  }
  // A lemma the engine already holds (it keeps lemmas across the scopes
  // that this cache forgets) gives the next pass nothing new.
  bool sent = d_solver_state.lemma(rewritten);
  d_lemma_sent = d_lemma_sent || sent;
  // Cached only once the engine took it: a lemma cached but lost would
  // never be sent again.
  d_lemma_cache.insert(rewritten);
  d_stats.lemmas << kind;
  ++d_stats.num_lemmas;
  return sent;
}

std::unordered_set<Node> QuantSolver::relevant_quantifiers() {
  std::unordered_set<Node> relevant;
  std::unordered_map<Node, Cost> costs;
  std::unordered_set<Node> seen;
  std::vector<Node> visit;
  for (size_t i = 0; i < d_justified.size(); ++i) {
    visit.push_back(d_justified[i]);
  }
  visit.insert(visit.end(), d_model_terms.begin(), d_model_terms.end());
  while (!visit.empty()) {
    Node cur = visit.back();
    visit.pop_back();
    if (!has_quantifier(cur) || !seen.insert(cur).second) {
      continue;
    }
    Kind k = cur.kind();
    if (k == Kind::FORALL || k == Kind::EXISTS) {
      relevant.insert(cur);
      if (k != Kind::FORALL) {
        continue;
      }
      if (!d_solver_state.value(cur).value<bool>()) {
        // The witness: the skolemized body that its lemma makes false. A
        // lemma sent only now is not in the model yet, and its terms are
        // not registered: the next round walks it.
        const Node &sk = skolemization_lemma(cur);
        if (!lemma(sk, LemmaKind::SKOLEMIZATION)) {
          visit.push_back(sk);
        }
      } else {
        auto it = d_instance_lemmas.find(cur);
        if (it != d_instance_lemmas.end()) {
          visit.insert(visit.end(), it->second.begin(), it->second.end());
        }
      }
      continue;
    }
    bool conj = k == Kind::AND;
    bool disj = k == Kind::OR || k == Kind::IMPLIES;
    if (conj || disj) {
      bool val = d_solver_state.value(cur).value<bool>();
      // A conjunction that is false or a disjunction that is true holds
      // its value by one child of that value.
      if (conj != val) {
        Node pick;
        Cost pick_cost;
        for (size_t i = 0; i < cur.num_children(); ++i) {
          bool cv = d_solver_state.value(cur[i]).value<bool>();
          if (k == Kind::IMPLIES && i == 0) {
            cv = !cv;
          }
          if (cv != val) {
            continue;
          }
          if (!has_quantifier(cur[i])) {
            pick = cur[i];
            break;
          }
          Cost cost = justification_cost(cur[i], costs);
          if (pick.is_null() || cost < pick_cost) {
            pick = cur[i];
            pick_cost = cost;
          }
        }
        if (!pick.is_null()) {
          visit.push_back(pick);
          continue;
        }
      }
    } else if (k == Kind::ITE && cur[0].type().is_bool()) {
      visit.push_back(cur[0]);
      visit.push_back(cur[d_solver_state.value(cur[0]).value<bool>() ? 1 : 2]);
      continue;
    }
    // Any other term rests on all of its children.
    visit.insert(visit.end(), cur.begin(), cur.end());
  }
  return relevant;
}

QuantSolver::Cost QuantSolver::justification_cost(
    const Node &term, std::unordered_map<Node, Cost> &costs) {
  // Saturating: shared subterms are counted once per path.
  auto add = [](uint64_t a, uint64_t b) {
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
  };
  std::vector<std::pair<Node, bool>> visit{{term, false}};
  while (!visit.empty()) {
    auto [cur, post] = visit.back();
    visit.pop_back();
    if (!has_quantifier(cur) || (!post && costs.count(cur) > 0)) {
      continue;
    }
    Kind k = cur.kind();
    if (k == Kind::FORALL || k == Kind::EXISTS) {
      Cost cost;
      if (k == Kind::FORALL && d_solver_state.value(cur).value<bool>()) {
        auto it = d_instance_lemmas.find(cur);
        cost.first = it == d_instance_lemmas.end() ? 0 : it->second.size();
        Node body = cur;
        while (body.kind() == Kind::FORALL) {
          body = body[1];
        }
        cost.second = has_quantifier(body) ? 1 : 0;
      }
      costs.emplace(cur, cost);
      continue;
    }
    if (!post) {
      visit.emplace_back(cur, true);
      for (const Node &child : cur) {
        visit.emplace_back(child, false);
      }
      continue;
    }
    Cost cost;
    for (const Node &child : cur) {
      auto it = costs.find(child);
      if (it != costs.end()) {
        cost.first = add(cost.first, it->second.first);
        cost.second = add(cost.second, it->second.second);
      }
    }
    costs.emplace(cur, cost);
  }
  return costs.at(term);
}

void QuantSolver::instance_lemma(const Node &q, const Node &lemma) {
  this->lemma(lemma, LemmaKind::MBQI_INST);
  d_instance_lemmas[q].insert(d_env.rewriter().rewrite(lemma));
}

/* --- Ground terms and constants ------------------------------------------- */

void QuantSolver::process(const Node &assertion) {
  util::Timer timer(d_stats.time_process);
  if (d_ground_terms.contains(assertion)) {
    return;
  }
  node::FreeVariables free_vars;
  std::unordered_map<Node, bool> done;
  std::vector<Node> visit{assertion};
  while (!visit.empty()) {
    Node cur = visit.back();
    auto [it, inserted] = done.emplace(cur, false);
    if (inserted) {
      if (cur.kind() == Kind::CONSTANT) {
        d_consts.push_back(cur);
      }
      visit.insert(visit.end(), cur.begin(), cur.end());
      continue;
    }
    visit.pop_back();
    if (it->second) {
      continue;
    }
    it->second = true;
    if (free_vars(cur).empty() && d_ground_terms.insert(cur).second) {
      d_ground_term_list.push_back(cur);
    }
  }
}

const Node &QuantSolver::named_const(std::unordered_map<Node, Node> &consts,
                                     const Node &q,
                                     const Type &type,
                                     const char *prefix,
                                     const char *what) {
  auto it = consts.find(q);
  if (it != consts.end()) {
    return it->second;
  }
  Node c = d_env.nm().mk_const(type, prefix + std::to_string(q.id()) + ")");
  if (d_logger.is_log_enabled(2)) {
    d_logger.log(2).stream() << what << " " << c << " for " << q;
  }
  return consts.emplace(q, c).first->second;
}

const Node &QuantSolver::skolem_const(const Node &q) {
  return named_const(d_skolem_consts, q, q[0].type(), "sk(", "New skolem");
}

const Node &QuantSolver::inst_const(const Node &q) {
  return named_const(d_inst_consts, q, q[0].type(), "ic(", "Inst constant");
}

const Node &QuantSolver::ce_const(const Node &q) {
  return named_const(d_ce_consts, q, q.type(), "ce(", "Counterexample literal");
}

/* --- Substitution and skolemization --------------------------------------- */

Node QuantSolver::substitute(const Node &n,
                             const std::unordered_map<Node, Node> &map) {
  return rebuild_bottom_up(
      d_env.nm(), n,
      [this, &n, &map](const Node &cur,
                       const std::unordered_map<Node, Node> &cache) {
        auto mit = map.find(cur);
        if (mit != map.end()) {
          return mit->second;
        }
        if (cur.kind() == Kind::FORALL &&
            cache.at(cur[0]).kind() != Kind::VARIABLE && cur == n) {
          return cache.at(cur[1]);
        }
        if (node::is_binder(cur.kind()) && cur != n &&
            map.find(cur[0]) != map.end()) {
          // An inner binder of a replaced variable shadows it: its own
          // occurrences stay.
          std::unordered_map<Node, Node> rest = map;
          rest.erase(cur[0]);
          return d_env.nm().mk_node(cur.kind(),
                                    {cur[0], substitute(cur[1], rest)});
        }
        return Node();
      });
}

Node QuantSolver::substitute_fixed(const Node &formula,
                                   const std::unordered_set<Node> &fixed) {
  if (fixed.empty()) {
    return formula;
  }
  NodeManager &nm = d_env.nm();
  std::vector<Node> conjs = conjuncts(nm, formula);
  // The first equality that fixes a constant defines it, unless the
  // definitions so far lead from its other side back to the constant.
  std::unordered_map<Node, Node> defs;
  std::unordered_map<Node, std::vector<Node>> deps;
  std::vector<size_t> def_side(conjs.size(), 2);
  auto reaches = [&deps](const Node &x, const std::vector<Node> &from) {
    std::unordered_set<Node> seen;
    std::vector<Node> visit = from;
    while (!visit.empty()) {
      Node cur = visit.back();
      visit.pop_back();
      if (cur == x) {
        return true;
      }
      if (!seen.insert(cur).second) {
        continue;
      }
      auto it = deps.find(cur);
      if (it != deps.end()) {
        visit.insert(visit.end(), it->second.begin(), it->second.end());
      }
    }
    return false;
  };
  for (size_t i = 0; i < conjs.size(); ++i) {
    const Node &c = conjs[i];
    if (c.kind() != Kind::EQUAL) {
      continue;
    }
    for (size_t j = 0; j < 2; ++j) {
      const Node &x = c[j];
      if (fixed.count(x) == 0 || defs.count(x) != 0) {
        continue;
      }
      std::vector<Node> below = fixed_in(c[1 - j], fixed);
      if (reaches(x, below)) {
        continue;
      }
      defs.emplace(x, c[1 - j]);
      deps.emplace(x, std::move(below));
      def_side[i] = j;
      break;
    }
  }
  if (defs.empty()) {
    return formula;
  }
  // Acyclic: the substitution resolves the definitions into each other.
  std::unordered_map<Node, Node> cache;
  std::vector<Node> res;
  for (size_t i = 0; i < conjs.size(); ++i) {
    const Node &c = conjs[i];
    size_t j = def_side[i];
    if (j == 2) {
      res.push_back(node::utils::substitute(nm, c, defs, cache));
    } else {
      Node t = node::utils::substitute(nm, c[1 - j], defs, cache);
      res.push_back(
          nm.mk_node(Kind::EQUAL, {j == 0 ? c[0] : t, j == 0 ? t : c[1]}));
    }
  }
  return node::utils::mk_nary(nm, Kind::AND, res);
}

Node QuantSolver::instantiate(const Node &q,
                              const std::unordered_map<Node, Node> &map) {
  return substitute(chain_body(q), map);
}

Node QuantSolver::skolemize(const Node &q) {
  if (d_logger.is_log_enabled(2)) {
    d_logger.log(2).stream() << "Skolemize " << q;
  }
  std::unordered_map<Node, Node> map;
  for (Node f = q; f.kind() == Kind::FORALL; f = f[1]) {
    const Node &sk = skolem_const(f);
    map.emplace(f[0], sk);
    if (d_logger.is_log_enabled(2)) {
      d_logger.log(2).stream() << "  " << f[0] << " -> " << sk;
    }
  }
  return instantiate(q, map);
}

const Node &QuantSolver::skolemization_lemma(const Node &q) {
  auto it = d_skolemization_lemmas.find(q);
  if (it != d_skolemization_lemmas.end()) {
    return it->second;
  }
  if (d_logger.is_log_enabled(2)) {
    d_logger.log(2).stream() << "Skolemization lemma: " << q;
  }
  NodeManager &nm = d_env.nm();
  // Skolem constants that the body fixes are replaced by their terms: over
  // wide sorts the circuits of such terms cost more than the rest.
  std::unordered_set<Node> sks;
  for (Node f = q; f.kind() == Kind::FORALL; f = f[1]) {
    sks.insert(skolem_const(f));
  }
  Node lemma = nm.mk_node(
      Kind::IMPLIES,
      {nm.mk_node(Kind::NOT, {q}),
       substitute_fixed(nm.mk_node(Kind::NOT, {skolemize(q)}), sks)});
  lemma = d_env.rewriter().rewrite(lemma);
  return d_skolemization_lemmas.emplace(q, lemma).first->second;
}

/* --- Model-based instantiation -------------------------------------------- */

SolvingContext &QuantSolver::mbqi_context() {
  if (!d_mbqi_context) {
    option::Options options;
    options.set(option::Option::PRODUCE_MODELS, true, false);
    options.set(option::Option::ABSTRACTION, false, false);
    options.set(option::Option::PP_NORMALIZE, false, false);
    // Nested queries log at the caller's level, under their own name.
    options.set(option::Option::LOG_LEVEL, d_env.options().log_level(), false);
    options.set_diagnostic_output_stream(
        d_env.options().diagnostic_output_stream());
    d_mbqi_context = std::make_unique<SolvingContext>(
        d_env.nm(), options, d_env.sat_factory(), "mbqi", true);
  }
  // The parent's terminator of this check (its time and memory limits
  // included) stops the queries too.
  orvane::Terminator *terminator = d_env.terminator();
  if (d_mbqi_context->terminator() != terminator) {
    d_mbqi_context->configure_terminator(terminator);
  }
  return *d_mbqi_context;
}

const Node &QuantSolver::mbqi_inst(const Node &q) {
  auto it = d_mbqi_queries.find(q);
  if (it != d_mbqi_queries.end()) {
    return it->second;
  }
  std::unordered_map<Node, Node> map;
  std::unordered_set<Node> ics;
  for (Node f = q; f.kind() == Kind::FORALL; f = f[1]) {
    map.emplace(f[0], inst_const(f));
    ics.insert(inst_const(f));
  }
  // The instantiation constants that the query fixes by equalities are
  // replaced by their terms, which the context then folds where they are
  // over values: a forall whose variables are all fixed costs no circuit.
  Node query = substitute_fixed(
      d_env.nm().mk_node(Kind::NOT, {instantiate(q, map)}), ics);
  return d_mbqi_queries.emplace(q, query).first->second;
}

bool QuantSolver::mbqi_check(const std::vector<Node> &active) {
  util::Timer timer(d_stats.time_mbqi);
  NodeManager &nm = d_env.nm();

  // One context serves every check: the constants' values of the last
  // check go with their level (one above the base), while the cached
  // queries and what the context learned about them stay.
  SolvingContext &ctx = mbqi_context();
  if (d_mbqi_level_open) {
    ctx.pop();
    d_mbqi_level_open = false;
  }
  ctx.push();
  d_mbqi_level_open = true;
  std::unordered_set<Node> fixed;
  for (size_t i = 0; i < d_consts.size(); ++i) {
    Node c = d_consts[i];
    if (fixed.insert(c).second) {
      ctx.assert_formula(nm.mk_node(Kind::EQUAL, {c, d_solver_state.value(c)}));
    }
  }

  // The formula's literals per sort, and the same followed by the values
  // of its constants.
  std::unordered_map<Type, std::vector<Node>> literal_domains;
  std::unordered_map<Type, std::vector<Node>> domains;
  {
    std::unordered_set<Node> seen;
    for (int pass = 0; pass < 2; ++pass) {
      for (size_t i = 0; i < d_ground_term_list.size(); ++i) {
        const Node &t = d_ground_term_list[i];
        if (!t.type().is_bv() || !(pass == 0 ? t.is_value() : t.is_const())) {
          continue;
        }
        Node val = pass == 0 ? t : d_solver_state.value(t);
        std::vector<Node> &dom = domains[t.type()];
        if (dom.size() < s_max_domain_values && seen.insert(val).second) {
          dom.push_back(val);
        }
      }
      if (pass == 0) {
        literal_domains = domains;
      }
    }
  }

  std::vector<Node> violated;
  std::unordered_map<Node, Node> ce_values;
  size_t num_inactive = 0;
  for (const Node &q : active) {
    // The context holds nothing but the constants' values and lemmas that
    // hold whatever the values are: whether q's body holds depends on the
    // values of q's own constants only, and under values it held for
    // before, it holds again.
    std::vector<Node> key = const_values(q);
    auto hit = d_mbqi_inactive.find(q);
    if (hit != d_mbqi_inactive.end() && hit->second.count(key)) {
      ++num_inactive;
      continue;
    }
    ++d_stats.mbqi_checks;
    ctx.push();
    size_t levels = 1;
    const Node &query = mbqi_inst(q);
    ctx.assert_formula(query);
    if (d_logger.is_log_enabled(2)) {
      d_logger.log(2).stream() << "mbqi check: " << query;
    }
    orvane::Result res = orvane::Result::UNKNOWN;
    // A query with quantifiers is solved one nested context deeper: near the
    // end of the stack the check stays unknown rather than overflow it.
    bool nested = has_quantifier(query);
    if (nested && util::StackProbe::bottom() != 0 &&
        util::StackProbe::address() <
            util::StackProbe::bottom() + s_nested_stack_reserve) {
      for (; levels > 0; --levels) {
        ctx.pop();
      }
      continue;
    }
    try {
      // A counterexample over the formula's literals first, then over the
      // values of its constants too: its instance is over the formula's own
      // terms, which often closes the search where arbitrary values would
      // be followed by ever new ones. The literals alone come first since
      // the constants' values are the candidate's own: counterexamples
      // restricted to them steered candidates to ones hard to refute.
      // A query with quantifiers inside is a nested search of its own, in
      // every stage: a stage that finds nothing costs a whole one, and
      // over nested alternations the stages multiply per level. Such
      // queries are asked once, unrestricted, unless they are shallow:
      // there the restriction still steers a prenex chain to few
      // candidates (one of four blocks: past 20 s unrestricted, 0.1 s).
      std::vector<Node> restrictions[2];
      if (!has_quantifier(query) ||
          forall_depth(query) <= s_max_restricted_depth) {
        restrictions[0] = value_restriction(q, literal_domains);
        restrictions[1] = value_restriction(q, domains);
      }
      // Solves under the first `num` parts of restriction r, and keeps the
      // level when that gives a counterexample.
      auto try_stage = [&](size_t r, size_t num, const char *what) {
        const std::vector<Node> &parts = restrictions[r];
        ctx.push();
        ++levels;
        ctx.assert_formula(node::utils::mk_nary(
            nm, Kind::AND,
            std::vector<Node>(parts.begin(),
                              parts.begin() + static_cast<ptrdiff_t>(num))));
        res = ctx.solve();
        if (d_logger.is_log_enabled(2)) {
          d_logger.log(2).stream() << what << result_str(res);
        }
        if (res != orvane::Result::SAT) {
          ctx.pop();
          --levels;
        }
      };
      for (size_t r = 0; r < 2 && levels == 1; ++r) {
        if (restrictions[r].empty() ||
            (r > 0 && restrictions[r] == restrictions[r - 1])) {
          continue;
        }
        try_stage(r, restrictions[r].size(),
                  r == 0 ? "over the formula's literals: "
                         : "over the values of the formula's terms: ");
      }
      // Without one there, the inner variables go free in turn (the last,
      // then the last two, and so on): a variable whose domain cannot hold
      // (a bound that no value of the formula meets) then no longer sends
      // every other one to arbitrary values, whose instance is over no
      // term of the formula.
      const std::vector<Node> &parts = restrictions[1];
      if (parts.size() > 1 && parts.size() <= s_max_relaxed_vars) {
        for (size_t num = parts.size() - 1; num > 0 && levels == 1; --num) {
          try_stage(1, num, "with inner variables free: ");
        }
      }
      if (levels == 1) {
        res = ctx.solve();
      }
      if (d_logger.is_log_enabled(2)) {
        d_logger.log(2).stream() << result_str(res);
      }
      if (res == orvane::Result::SAT) {
        violated.push_back(q);
        for (Node f = q; f.kind() == Kind::FORALL; f = f[1]) {
          const Node &ic = inst_const(f);
          Node val;
          try {
            val = ctx.get_value(ic);
          } catch (const Error &) {
            // A variable the body does not constrain: any value will do.
            val = node::utils::mk_default_value(nm, ic.type());
          }
          ce_values[ic] = val;
        }
      } else if (res == orvane::Result::UNSAT) {
        ++num_inactive;
        d_mbqi_inactive[q].insert(std::move(key));
      }
    } catch (...) {
      for (; levels > 0; --levels) {
        ctx.pop();
      }
      throw;
    }
    for (; levels > 0; --levels) {
      ctx.pop();
    }
  }

  if (num_inactive < active.size() && violated.empty()) {
    return false;
  }
  if (num_inactive == active.size()) {
    if (d_logger.is_log_enabled(2)) {
      d_logger.log(2).stream() << "mbqi: all inactive";
    }
    return true;
  }

  // Only quantifier-free terms stand for values: a quantifier in an instance
  // of itself (a true forall standing for `true`) gives a query that asserts
  // it again, whose counterexample instantiates it again, one nested context
  // per round without end. Over quantifier-free terms each nested query has
  // fewer levels of quantifiers than the forall it checks.
  ValueGroups groups;
  for (size_t i = 0; i < d_ground_term_list.size(); ++i) {
    Node t = d_ground_term_list[i];
    if (!has_quantifier(t)) {
      groups[d_solver_state.value(t)].push_back(t);
    }
  }

  // The instances at the counterexample values do not depend on the pass.
  std::vector<Node> raw_lemmas;
  raw_lemmas.reserve(violated.size());
  for (const Node &q : violated) {
    raw_lemmas.push_back(mbqi_lemma(q, ce_values, groups, true));
  }
  // Instances over solved terms go first, beside the ones below: each
  // refutes a family of models where the others often refute one.
  for (const Node &q : violated) {
    Node solved = solved_lemma(q, ce_values, groups);
    if (!solved.is_null()) {
      instance_lemma(q, solved);
    }
  }

  // The ground terms rotate by their scores until some lemma is new. When
  // rotating cannot give a new choice (a choice repeats, or the bound is
  // reached), the counterexample values themselves are tried once; if that
  // gives nothing new either, the model is not confirmed.
  std::set<std::vector<Node>> seen;
  for (uint64_t pass = 0;; ++pass) {
    for (auto &[val, terms] : groups) {
      (void)val;
      std::sort(terms.begin(), terms.end(),
                [this](const Node &a, const Node &b) {
                  auto sa = d_term_scores.find(a.id());
                  auto sb = d_term_scores.find(b.id());
                  uint64_t xa = sa == d_term_scores.end() ? 0 : sa->second;
                  uint64_t xb = sb == d_term_scores.end() ? 0 : sb->second;
                  return xa != xb ? xa < xb : a.id() < b.id();
                });
    }
    d_used_term_ids.clear();
    std::vector<Node> lemmas;
    for (size_t i = 0; i < violated.size(); ++i) {
      const Node &inst = raw_lemmas[i];
      if (pass == 0 && !d_symbolic_instances.insert(inst).second) {
        lemmas.push_back(inst);
      } else {
        lemmas.push_back(mbqi_lemma(violated[i], ce_values, groups, false));
      }
    }
    bool repeated = !seen.insert(lemmas).second;
    if (!repeated) {
      for (size_t i = 0; i < violated.size(); ++i) {
        instance_lemma(violated[i], lemmas[i]);
      }
      if (d_lemma_sent) {
        break;
      }
    }
    if (repeated || d_used_term_ids.empty() || pass + 1 >= s_max_lemma_passes) {
      for (size_t i = 0; i < violated.size(); ++i) {
        instance_lemma(violated[i], raw_lemmas[i]);
      }
      break;
    }
    for (uint64_t id : d_used_term_ids) {
      ++d_term_scores[id];
    }
    ++d_stats.num_lemma_iterations;
    if (d_logger.is_log_enabled(2)) {
      d_logger.log(2).stream() << "mbqi new lemma iteration";
    }
  }
  return false;
}

std::vector<Node> QuantSolver::value_restriction(
    const Node &q, const std::unordered_map<Type, std::vector<Node>> &domains) {
  NodeManager &nm = d_env.nm();
  std::vector<Node> parts;
  uint64_t bits = 0;
  for (Node f = q; f.kind() == Kind::FORALL; f = f[1]) {
    auto it = domains.find(f[0].type());
    if (it == domains.end()) {
      continue;
    }
    bits += f[0].type().bv_size() * it->second.size();
    if (bits > s_max_restriction_bits) {
      return {};
    }
    const Node &ic = inst_const(f);
    std::vector<Node> disjuncts;
    for (const Node &val : it->second) {
      disjuncts.push_back(nm.mk_node(Kind::EQUAL, {ic, val}));
    }
    parts.push_back(node::utils::mk_nary(nm, Kind::OR, disjuncts));
  }
  return parts;
}

const std::vector<Node> &QuantSolver::consts_of(const Node &q) {
  auto it = d_quant_consts.find(q);
  if (it != d_quant_consts.end()) {
    return it->second;
  }
  return d_quant_consts
      .emplace(q, node::utils::collect_consts(std::vector<Node>{q}))
      .first->second;
}

std::vector<Node> QuantSolver::const_values(const Node &q) {
  std::vector<Node> values;
  for (const Node &c : consts_of(q)) {
    values.push_back(d_solver_state.value(c));
  }
  return values;
}

Node QuantSolver::mbqi_lemma(const Node &q,
                             const std::unordered_map<Node, Node> &ce_values,
                             const ValueGroups &groups,
                             bool raw) {
  std::unordered_map<Node, Node> map;
  for (Node f = q; f.kind() == Kind::FORALL; f = f[1]) {
    const Node &val = ce_values.at(inst_const(f));
    map.emplace(f[0], raw ? val : symbolic_term(val, groups));
  }
  return d_env.nm().mk_node(Kind::IMPLIES, {q, instantiate(q, map)});
}

Node QuantSolver::solved_lemma(const Node &q,
                               const std::unordered_map<Node, Node> &ce_values,
                               const ValueGroups &groups) {
  std::unordered_map<Node, BitVector> values;
  for (Node f = q; f.kind() == Kind::FORALL; f = f[1]) {
    const Node &val = ce_values.at(inst_const(f));
    if (val.is_value() && val.type().is_bv()) {
      values.emplace(f[0], val.value<BitVector>());
    }
  }
  if (values.empty()) {
    return Node();
  }
  std::unordered_map<Node, Node> map =
      d_linear.solve(q, values, [this](const Node &c) {
        return d_solver_state.value(c).value<BitVector>();
      });
  if (map.empty()) {
    return Node();
  }
  for (Node f = q; f.kind() == Kind::FORALL; f = f[1]) {
    if (map.find(f[0]) == map.end()) {
      map.emplace(f[0], symbolic_term(ce_values.at(inst_const(f)), groups));
    }
  }
  return d_env.nm().mk_node(Kind::IMPLIES,
                            {q, d_linear.normalize(instantiate(q, map))});
}

Node QuantSolver::symbolic_term(const Node &value, const ValueGroups &groups) {
  if (groups.empty()) {
    return value;
  }
  return rebuild_bottom_up(
      d_env.nm(), value,
      [this, &groups](const Node &cur, const std::unordered_map<Node, Node> &) {
        if (!cur.is_value()) {
          return Node();
        }
        auto git = groups.find(cur);
        if (git == groups.end() || git->second.empty()) {
          return cur;
        }
        d_used_term_ids.push_back(git->second[0].id());
        return git->second[0];
      });
}

}  // namespace vexa::quant
