#include "preprocess/pass/pass_variable_substitution.h"

#include <algorithm>
#include <iterator>

#include "env/env.h"
#include "node/node_manager.h"
#include "node/node_utils.h"
#include "option/options.h"
#include "preprocess/assertion_vector.h"
#include "rewrite/rewriter.h"
#include "rewrite/terminable_scope.h"
#include "util/logger.h"
#include "util/terminated.h"

namespace vexa::preprocess::pass {

namespace {

/** True when `var` occurs in `term`. */
bool occurs_in(const Node &var, const Node &term) {
  std::unordered_set<Node> visited;
  std::vector<Node> visit{term};
  while (!visit.empty()) {
    Node cur = visit.back();
    visit.pop_back();
    // A term made before `var` cannot contain it.
    if (cur.id() < var.id()) {
      continue;
    }
    if (cur == var) {
      return true;
    }
    if (visited.insert(cur).second) {
      visit.insert(visit.end(), cur.begin(), cur.end());
    }
  }
  return false;
}

}  // namespace

using node::Kind;

Kind get_subst_inv_ineq_kind(Kind kind) {
  switch (kind) {
    case Kind::BV_UGT:
      return Kind::BV_ULT;
    case Kind::BV_UGE:
      return Kind::BV_ULE;
    case Kind::BV_ULT:
      return Kind::BV_UGT;
    case Kind::BV_ULE:
      return Kind::BV_UGE;
    case Kind::BV_SGT:
      return Kind::BV_SLT;
    case Kind::BV_SLT:
      return Kind::BV_SGT;
    case Kind::BV_SLE:
      return Kind::BV_SGE;
    default:
      return Kind::BV_SLE;
  }
}

/* --- Cache ---------------------------------------------------------------- */

PassVariableSubstitution::Cache::Cache(backtrack::BacktrackManager *mgr)
    : Backtrackable(mgr) {
  catch_up();
}

void PassVariableSubstitution::Cache::push() {
  d_control.push_back(d_added.size());
}

void PassVariableSubstitution::Cache::pop() {
  uint64_t size = d_control.back();
  d_control.pop_back();
  if (d_added.size() == size) {
    // The results were computed over the same substitutions: still valid.
    return;
  }
  while (d_added.size() > size) {
    d_substitutions.erase(d_added.back());
    d_added.pop_back();
  }
  d_cache.clear();
}

void PassVariableSubstitution::Cache::add_substitution(const Node &var,
                                                       const Node &term) {
  if (d_substitutions.emplace(var, term).second) {
    d_added.push_back(var);
  }
}

/* --- Pass ----------------------------------------------------------------- */

PassVariableSubstitution::Statistics::Statistics(util::Statistics &stats,
                                                 const std::string &prefix)
    : time_register(
          stats.new_stat<util::TimerStatistic>(prefix + "time_register")),
      time_direct_cycle_check(stats.new_stat<util::TimerStatistic>(
          prefix + "time_direct_cycle_check")),
      time_remove_cycles(
          stats.new_stat<util::TimerStatistic>(prefix + "time_remove_cycles")),
      time_substitute(
          stats.new_stat<util::TimerStatistic>(prefix + "time_substitute")),
      time_find_vars(
          stats.new_stat<util::TimerStatistic>(prefix + "time_find_vars")),
      time_find_substitution(stats.new_stat<util::TimerStatistic>(
          prefix + "time_find_substitution")),
      num_substs(stats.new_stat<uint64_t>(prefix + "num_substs")),
      num_linear_eq(
          stats.new_stat<uint64_t>(prefix + "normalize_eq::num_linear_eq")),
      num_gauss_elim(
          stats.new_stat<uint64_t>(prefix + "normalize_eq::num_gauss_elim")),
      num_bv_concat(
          stats.new_stat<uint64_t>(prefix + "normalize_eq::num_bv_concat")),
      num_ult(stats.new_stat<uint64_t>(prefix + "normalize_bv_ineq::num_ult")),
      num_slt(stats.new_stat<uint64_t>(prefix + "normalize_bv_ineq::num_slt")) {
}

PassVariableSubstitution::PassVariableSubstitution(
    Env &env, backtrack::BacktrackManager *mgr)
    : PreprocessingPass(env, mgr, "vs", "varsubst"),
      d_substitution_records(mgr),
      d_substitution_indices(mgr),
      d_first_seen(mgr),
      d_find_vars_visited(mgr),
      d_cache(mgr),
      d_vs_stats(env.statistics(), "preprocess::varsubst::") {}

void PassVariableSubstitution::apply(AssertionVector &assertions) {
  util::Timer timer(d_stats.time_apply);
  const option::Options &options = d_env.options();
  // The tracker cannot follow substitutions.
  if (options.produce_unsat_cores() || options.produce_interpolants()) {
    return;
  }
  if (d_logger.is_log_enabled(1)) {
    d_logger.log(1).stream() << "Apply variable substitution";
  }
  // Substituted terms are rewritten, folding values of their width; a stop
  // leaves the window to the next check, which substitutes all of it again.
  TerminableScope terminable(d_env.rewriter());
  const std::unordered_map<Node, Node> &substs = d_cache.substitutions();
  size_t num_substs_before = substs.size();
  uint64_t start = assertions.start_index();

  // Candidates in assertion order, so that cycle removal, and with it the
  // models and statistics, do not depend on hash order.
  Candidates cands;
  std::unordered_map<Node, uint64_t> cand_index;
  std::vector<Node> cached;
  {
    util::Timer timer_register(d_vs_stats.time_register);
    for (uint64_t i = 0, size = assertions.size(); i < size; ++i) {
      Node assertion = assertions[i];
      if (!cache_assertion(assertion)) {
        continue;
      }
      cached.push_back(assertion);
      find_vars(assertion, start + i);
      std::vector<Node> normalized;
      try {
        normalized = normalize_for_substitution(assertion);
      } catch (const Terminated &) {
        // No candidate of this call is taken: the next call looks at its
        // assertions afresh.
        for (const Node &c : cached) {
          d_processed.erase(c);
        }
        throw;
      }
      if (!normalized.empty()) {
        for (const Node &n : normalized) {
          assertions.push_back(n, assertion);
        }
        continue;
      }
      auto [var, term] = find_substitution(assertion);
      if (var.is_null()) {
        continue;
      }
      auto has_subst = [&](const Node &n) {
        return d_substitution_records.contains(n) ||
               cand_index.find(n) != cand_index.end();
      };
      if (has_subst(var)) {
        if (term.is_const() && !has_subst(term)) {
          std::swap(var, term);
        } else {
          continue;
        }
      }
      if (d_excluded.find(var) != d_excluded.end()) {
        continue;
      }
      Node t = num_substs_before == 0 ? term : process(term);
      if (start != 0 && !t.is_value() && !is_safe_to_substitute(var, start)) {
        // Earlier levels keep the constant anyway: rewriting this level's
        // other assertions with a term only builds new terms at every check
        // (assumptions), a value at least folds them.
        continue;
      }
      if (!is_direct_cycle(var, t)) {
        cand_index.emplace(var, i);
        cands.emplace_back(var, t);
        if (d_logger.is_log_enabled(2)) {
          d_logger.log(2).stream()
              << "Add substitution: " << var << " -> " << t;
        }
      }
    }
  }
  if (d_logger.is_log_enabled(1)) {
    d_logger.log(1).stream()
        << "Found " << cands.size() << " new substitutions";
  }
  {
    util::Timer timer_cycles(d_vs_stats.time_remove_cycles);
    remove_indirect_cycles(cands);
  }
  if (d_logger.is_log_enabled(1)) {
    d_logger.log(1).stream()
        << cands.size() << " substitutions after cycle removal";
  }

  for (const auto &[var, term] : cands) {
    d_cache.add_substitution(var, term);
  }
  d_vs_stats.num_substs = substs.size();
  for (const auto &[var, term] : cands) {
    uint64_t i = cand_index.at(var);
    d_substitution_indices.emplace(start + i, var);
    d_substitution_records.emplace(var, std::make_pair(term, assertions[i]));
  }

  if (substs.empty()) {
    return;
  }
  if (!cands.empty()) {
    d_cache.cache().clear();
  }
  for (uint64_t i = 0, size = assertions.size(); i < size; ++i) {
    Node assertion = assertions[i];
    if (start != 0) {
      auto it = d_substitution_indices.find(start + i);
      if (it != d_substitution_indices.end() &&
          !is_safe_to_substitute(it->second, start)) {
        // Earlier windows keep the constant: its definition must stay.
        assertions.replace(i, process(assertion, it->second));
        continue;
      }
    }
    assertions.replace(i, process(assertion));
  }
}

Node PassVariableSubstitution::process(const Node &term) {
  return d_env.rewriter().rewrite(
      substitute(term, Node(), d_cache.substitutions(), d_cache.cache()));
}

Node PassVariableSubstitution::process(const Node &term, const Node &excl) {
  return d_env.rewriter().rewrite(
      substitute(term, excl, d_cache.substitutions(), d_cache.cache()));
}

const std::unordered_map<Node, Node> &PassVariableSubstitution::substitutions()
    const {
  return d_cache.substitutions();
}

const Node &PassVariableSubstitution::substitution_assertion(
    const Node &var) const {
  return d_substitution_records.at(var).second;
}

void PassVariableSubstitution::exclude(const std::unordered_set<Node> &vars) {
  d_excluded.insert(vars.begin(), vars.end());
}

std::pair<Node, Node> PassVariableSubstitution::find_substitution(
    const Node &assertion) {
  util::Timer timer(d_vs_stats.time_find_substitution);
  if (assertion.kind() == Kind::EQUAL) {
    if (assertion[0].is_const()) {
      return {assertion[0], assertion[1]};
    }
    if (assertion[1].is_const()) {
      return {assertion[1], assertion[0]};
    }
    if (d_env.options().pp_variable_subst_norm_eq()) {
      return normalize_substitution_eq(assertion);
    }
    return {};
  }
  if (assertion.is_const()) {
    return {assertion, d_env.nm().mk_value(true)};
  }
  if (assertion.is_inverted() && assertion[0].is_const()) {
    return {assertion[0], d_env.nm().mk_value(false)};
  }
  return {};
}

void PassVariableSubstitution::find_vars(const Node &assertion, size_t index) {
  util::Timer timer(d_vs_stats.time_find_vars);
  std::vector<Node> visit{assertion};
  while (!visit.empty()) {
    Node cur = visit.back();
    visit.pop_back();
    if (!d_find_vars_visited.insert(cur).second) {
      continue;
    }
    if (cur.is_const()) {
      d_first_seen.emplace(cur, index);
    }
    visit.insert(visit.end(), cur.begin(), cur.end());
  }
}

bool PassVariableSubstitution::is_safe_to_substitute(const Node &var,
                                                     size_t start) {
  auto it = d_first_seen.find(var);
  return it != d_first_seen.end() && it->second >= start;
}

bool PassVariableSubstitution::is_direct_cycle(const Node &var,
                                               const Node &term) const {
  util::Timer timer(d_vs_stats.time_direct_cycle_check);
  return occurs_in(var, term);
}

void PassVariableSubstitution::remove_indirect_cycles(
    Candidates &substs) const {
  std::unordered_map<Node, Node> map(substs.begin(), substs.end());
  std::vector<Node> visit;
  std::unordered_map<Node, bool> visited;
  std::unordered_map<Node, int64_t> order;

  // Number every constant once the walk through its term is done; on a
  // cycle the constant entered first gets the highest number.
  int64_t k = 1;
  std::vector<size_t> pos{0};
  for (const auto &entry : substs) {
    visit.push_back(entry.first);
    while (!visit.empty()) {
      Node cur = visit.back();
      auto it = visited.find(cur);
      if (it == visited.end()) {
        visited.emplace(cur, false);
        if (cur.is_const()) {
          auto sit = map.find(cur);
          if (sit != map.end()) {
            pos.push_back(visit.size());
            visit.push_back(sit->second);
          }
        } else {
          visit.insert(visit.end(), cur.begin(), cur.end());
        }
      } else if (pos.back() == visit.size()) {
        pos.pop_back();
        order.emplace(cur, k);
        ++k;
        visit.pop_back();
      } else {
        it->second = true;
        visit.pop_back();
      }
    }
  }

  // The level of a term: the highest number of a constant in it.
  visited.clear();
  for (const auto &entry : substs) {
    visit.push_back(entry.second);
    while (!visit.empty()) {
      Node cur = visit.back();
      auto it = visited.find(cur);
      if (it == visited.end()) {
        visited.emplace(cur, false);
        visit.insert(visit.end(), cur.begin(), cur.end());
        continue;
      }
      if (!it->second) {
        if (order.find(cur) == order.end()) {
          int64_t level = 0;
          for (const Node &child : cur) {
            auto oit = order.find(child);
            if (oit != order.end()) {
              level = std::max(level, oit->second);
            }
          }
          order.emplace(cur, level);
        }
        it->second = true;
      }
      visit.pop_back();
    }
  }

  Candidates res;
  for (const auto &[var, term] : substs) {
    if (order.at(term) > order.at(var)) {
      if (d_logger.is_log_enabled(2)) {
        d_logger.log(2).stream()
            << "Remove cyclic substitution: " << var << " -> " << term;
      }
      continue;
    }
    res.emplace_back(var, term);
  }
  substs = std::move(res);
}

Node PassVariableSubstitution::substitute(
    const Node &term,
    const Node &excl,
    const std::unordered_map<Node, Node> &substs,
    std::unordered_map<Node, Node> &cache) const {
  util::Timer timer(d_vs_stats.time_substitute);
  // Results without the excluded constant must not leak into the cache.
  std::unordered_map<Node, Node> local;
  std::unordered_map<Node, Node> &results = excl.is_null() ? cache : local;
  NodeManager &nm = d_env.nm();
  std::vector<Node> visit{term};
  while (!visit.empty()) {
    Node cur = visit.back();
    if (d_poll_steps.step() && d_env.terminate()) {
      // The cache keeps finished results only: a null one marks a term
      // under way.
      for (auto rit = results.begin(); rit != results.end();) {
        rit = rit->second.is_null() ? results.erase(rit) : std::next(rit);
      }
      throw Terminated("terminated while substituting");
    }
    auto [it, inserted] = results.emplace(cur, Node());
    auto sit = cur == excl ? substs.end() : substs.find(cur);
    if (inserted) {
      if (sit != substs.end()) {
        visit.push_back(sit->second);
      } else {
        visit.insert(visit.end(), cur.begin(), cur.end());
      }
      continue;
    }
    if (it->second.is_null()) {
      Node res;
      if (sit != substs.end()) {
        res = results.at(sit->second);
      } else if (cur.num_children() == 0) {
        res = cur;
      } else {
        res = node::utils::rebuild_node(nm, cur, results);
      }
      results[cur] = res;
    }
    visit.pop_back();
  }
  return results.at(term);
}

/* --- Normalizations ------------------------------------------------------- */

std::vector<Node> PassVariableSubstitution::normalize_for_substitution(
    const Node &assertion) {
  const option::Options &options = d_env.options();
  NodeManager &nm = d_env.nm();
  if (options.pp_variable_subst_norm_diseq() && assertion.is_inverted() &&
      assertion[0].kind() == Kind::EQUAL) {
    const Node &e = assertion[0];
    const Type &type = e[0].type();
    if (type.is_bool() || (type.is_bv() && type.bv_size() == 1)) {
      if (e[0].is_const()) {
        return {nm.mk_node(Kind::EQUAL, {e[0], nm.invert_node(e[1])})};
      }
      if (e[1].is_const()) {
        return {nm.mk_node(Kind::EQUAL, {e[1], nm.invert_node(e[0])})};
      }
      return normalize_substitution_eq_bv_concat(assertion);
    }
  }
  if (options.pp_variable_subst_norm_bv_ineq()) {
    Kind kind =
        assertion.is_inverted() ? assertion[0].kind() : assertion.kind();
    if (kind == Kind::BV_ULT || kind == Kind::BV_SLT) {
      auto [var, term] = normalize_substitution_bv_ineq(assertion);
      if (!var.is_null()) {
        return {nm.mk_node(Kind::EQUAL, {var, term})};
      }
    }
  }
  return normalize_substitution_eq_bv_concat(assertion);
}

std::pair<Node, Node> PassVariableSubstitution::normalize_substitution_eq(
    const Node &equality) {
  if (!equality[0].type().is_bv() || equality[0].is_const() ||
      equality[1].is_const()) {
    return {};
  }
  NodeManager &nm = d_env.nm();
  BitVector coeff;
  Node var, rest, term;
  uint64_t budget = 100;
  if (decompose_linear(equality[0], coeff, var, rest, budget)) {
    term = nm.mk_node(Kind::BV_SUB, {equality[1], rest});
  } else {
    budget = 100;
    if (decompose_linear(equality[1], coeff, var, rest, budget)) {
      term = nm.mk_node(Kind::BV_SUB, {equality[0], rest});
    } else {
      return {};
    }
  }
  ++d_vs_stats.num_linear_eq;
  // A cyclic candidate is dropped anyway: no inverse for it, which costs
  // products of the width.
  if (occurs_in(var, term)) {
    return {};
  }
  ++d_vs_stats.num_gauss_elim;
  BitVector inv = coeff;
  inv.ibvmodinv();
  return {var, nm.mk_node(Kind::BV_MUL, {term, nm.mk_value(inv)})};
}

bool PassVariableSubstitution::decompose_linear(const Node &term,
                                                BitVector &coeff,
                                                Node &var,
                                                Node &rest,
                                                uint64_t &budget) {
  if (budget == 0) {
    return false;
  }
  --budget;
  NodeManager &nm = d_env.nm();
  BitVector c;
  Node v, r;
  switch (term.kind()) {
    case Kind::BV_NOT:
      // ~u = -u - 1 = (-c) * var + ~rest
      if (!decompose_linear(term[0], c, v, r, budget)) {
        return false;
      }
      coeff = c.bvneg();
      var = v;
      rest = nm.mk_node(Kind::BV_NOT, {r});
      return true;
    case Kind::BV_ADD:
      for (size_t i = 0; i < 2; ++i) {
        if (decompose_linear(term[i], c, v, r, budget)) {
          coeff = c;
          var = v;
          rest = nm.mk_node(Kind::BV_ADD, {term[1 - i], r});
          return true;
        }
      }
      return false;
    case Kind::CONSTANT: {
      uint64_t w = term.type().bv_size();
      coeff = BitVector::mk_one(w);
      var = term;
      rest = nm.mk_value(BitVector::mk_zero(w));
      return true;
    }
    case Kind::BV_MUL:
      for (size_t i = 0; i < 2; ++i) {
        const Node &k = term[i];
        if (k.is_value() && k.value<BitVector>().lsb()) {
          if (!decompose_linear(term[1 - i], c, v, r, budget)) {
            return false;
          }
          coeff = c.bvmul(k.value<BitVector>());
          var = v;
          rest = nm.mk_node(Kind::BV_MUL, {k, r});
          return true;
        }
      }
      return false;
    default:
      return false;
  }
}

std::vector<Node> PassVariableSubstitution::normalize_substitution_eq_bv_concat(
    const Node &assertion) {
  Rewriter &rewriter = d_env.rewriter();
  std::vector<Node> res;
  Node n = normalize_concat_literal(rewriter, assertion);
  if (n.is_null()) {
    return res;
  }
  auto classify = [&res](const Node &cur) {
    if ((cur.kind() == Kind::EQUAL &&
         (cur[0].is_const() || cur[1].is_const())) ||
        cur.is_const() ||
        (cur.kind() == Kind::NOT &&
         (cur[0].is_const() || cur[0].kind() == Kind::EQUAL))) {
      res.push_back(cur);
    }
  };
  std::vector<Node> visit{n};
  std::unordered_set<Node> visited;
  while (!visit.empty()) {
    Node cur = visit.back();
    visit.pop_back();
    if (!visited.insert(cur).second) {
      continue;
    }
    Node r = normalize_concat_literal(rewriter, cur);
    if (!r.is_null()) {
      visit.push_back(r);
      classify(cur);
    } else if (cur.kind() == Kind::AND) {
      visit.insert(visit.end(), cur.begin(), cur.end());
    } else {
      classify(cur);
    }
  }
  d_vs_stats.num_bv_concat += res.size();
  return res;
}

Node PassVariableSubstitution::normalize_concat_literal(Rewriter &rewriter,
                                                        const Node &term) {
  if (term.kind() == Kind::EQUAL && term[0].type().is_bv()) {
    Node r = normalize_concat_eq(term);
    return r == term ? Node() : r;
  }
  if (term.kind() == Kind::NOT && term[0].kind() == Kind::EQUAL &&
      term[0][0].type().is_bv()) {
    Node r = normalize_concat_eq(term[0]);
    return r == term[0] ? Node() : rewriter.mk_node(Kind::NOT, {r});
  }
  return Node();
}

Node PassVariableSubstitution::normalize_concat_eq(const Node &equality) {
  Node prev = equality;
  // A split that the rewriter turns into anything but an equality (a
  // conjunction, usually) ends the normalization of this equation.
  while (prev.kind() == Kind::EQUAL) {
    Node r = split_concat_eq(prev, 0);
    if (r == prev) {
      r = split_concat_eq(prev, 1);
    }
    if (r == prev) {
      break;
    }
    prev = r;
  }
  return prev;
}

Node PassVariableSubstitution::split_concat_eq(const Node &equality,
                                               size_t side) {
  const Node &concat = equality[side];
  if (concat.kind() != Kind::BV_CONCAT) {
    return equality;
  }
  if (++d_num_splits % (1 << 6) == 0 && d_env.terminate()) {
    throw Terminated("terminated while splitting concatenations");
  }
  const Node &other = equality[1 - side];
  // A free constant equal to a concatenation that does not hold it is a
  // substitution as it stands; split, its pieces would be substituted back.
  if (other.is_const() && !occurs_in(other, concat)) {
    return equality;
  }
  Rewriter &rewriter = d_env.rewriter();
  uint64_t w = other.type().bv_size();
  uint64_t h = concat[0].type().bv_size();
  Node oh = rewriter.mk_node(Kind::BV_EXTRACT, {other}, {w - 1, w - h});
  Node ol = rewriter.mk_node(Kind::BV_EXTRACT, {other}, {w - h - 1, 0});
  Node ch = rewriter.mk_node(Kind::BV_EXTRACT, {concat}, {w - 1, w - h});
  Node cl = rewriter.mk_node(Kind::BV_EXTRACT, {concat}, {w - h - 1, 0});
  for (const Node &n : {oh, ol, ch, cl}) {
    if (n.kind() == Kind::BV_EXTRACT && !n[0].is_const()) {
      return equality;
    }
  }
  Node eqh = rewriter.mk_node(Kind::EQUAL, {ch, oh});
  Node eql = rewriter.mk_node(Kind::EQUAL, {cl, ol});
  return rewriter.mk_node(Kind::AND, {eqh, eql});
}

std::pair<Node, Node> PassVariableSubstitution::normalize_substitution_bv_ineq(
    const Node &assertion) {
  Node a = assertion;
  Kind kind;
  if (a.is_inverted()) {
    a = a[0];
    kind = a.kind() == Kind::BV_ULT ? Kind::BV_UGE : Kind::BV_SGE;
  } else {
    kind = a.kind();
  }
  Node var, bound;
  if (a[0].is_const()) {
    var = a[0];
    bound = a[1];
  } else if (a[1].is_const()) {
    var = a[1];
    bound = a[0];
    kind = get_subst_inv_ineq_kind(kind);
  } else {
    return {};
  }
  BitVector v;
  if (bound.is_value()) {
    v = bound.value<BitVector>();
  } else if (bound.kind() == Kind::BV_NOT && bound[0].is_value()) {
    v = bound[0].value<BitVector>().bvnot();
  } else {
    return {};
  }
  NodeManager &nm = d_env.nm();
  uint64_t w = var.type().bv_size();
  BitVector prefix;
  uint64_t n = 0;
  switch (kind) {
    case Kind::BV_ULE:
    case Kind::BV_ULT:
      n = v.count_leading_zeros();
      if (n == 0 || n == w) {
        return {};
      }
      ++d_vs_stats.num_ult;
      prefix = BitVector::mk_zero(n);
      break;
    case Kind::BV_UGE:
    case Kind::BV_UGT:
      n = v.count_leading_ones();
      if (n == 0 || n == w) {
        return {};
      }
      ++d_vs_stats.num_ult;
      prefix = BitVector::mk_ones(n);
      break;
    case Kind::BV_SLE:
    case Kind::BV_SLT:
      if (!v.msb()) {
        return {};
      }
      ++d_vs_stats.num_slt;
      n = w == 1 ? 0 : v.bvextract(w - 2, 0).count_leading_zeros();
      if (n >= w - 1) {
        return {};
      }
      prefix = BitVector::mk_min_signed(n + 1);
      break;
    case Kind::BV_SGE:
    case Kind::BV_SGT:
      if (v.msb()) {
        return {};
      }
      ++d_vs_stats.num_slt;
      n = w == 1 ? 0 : v.bvextract(w - 2, 0).count_leading_ones();
      if (n >= w - 1) {
        return {};
      }
      prefix = BitVector::mk_max_signed(n + 1);
      break;
    default:
      return {};
  }
  uint64_t rest = prefix.size() == n ? w - n : w - 1 - n;
  Node z = nm.mk_const(nm.mk_bv_type(rest));
  return {var, nm.mk_node(Kind::BV_CONCAT, {nm.mk_value(prefix), z})};
}

}  // namespace vexa::preprocess::pass
