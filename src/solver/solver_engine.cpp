#include "solver/solver_engine.h"

#include <iomanip>
#include <stdexcept>
#include <string>

#include "env/env.h"
#include "node/assertion_stack.h"
#include "node/compute_value_exception.h"
#include "node/evaluator.h"
#include "node/node_manager.h"
#include "node/node_utils.h"
#include "option/options.h"
#include "preprocess/assertion_vector.h"
#include "rewrite/rewriter.h"
#include "rewrite/terminable_scope.h"
#include "solver/array/array_solver.h"
#include "solver/fun/fun_solver.h"
#include "solver/result_str.h"
#include "solver/solving_context.h"
#include "util/logger.h"
#include "util/memory_usage.h"
#include "util/terminated.h"

namespace vexa {

using node::Kind;
using node::Theory;

namespace {

/** Clears a flag when the scope ends, also through an exception. */
class FlagGuard {
 public:
  explicit FlagGuard(bool &flag) : d_flag(flag) { d_flag = true; }
  ~FlagGuard() { d_flag = false; }
  FlagGuard(const FlagGuard &) = delete;
  FlagGuard &operator=(const FlagGuard &) = delete;

 private:
  bool &d_flag;
};

}  // namespace

SolverEngine::Statistics::Statistics(util::Statistics &stats)
    : num_lemmas(stats.new_stat<uint64_t>("solver::engine::lemmas::total")),
      num_lemmas_abstr(
          stats.new_stat<uint64_t>("solver::engine::lemmas::abstr")),
      time_register_term(stats.new_stat<util::TimerStatistic>(
          "solver::engine::time_register_term")),
      time_solve(
          stats.new_stat<util::TimerStatistic>("solver::engine::time_solve")) {}

SolverEngine::SolverEngine(SolvingContext &context)
    : d_context(context),
      d_pop_callback(context.backtrack_mgr(), &d_backtrack_mgr),
      d_assertions(context.assertions()),
      d_register_assertion_cache(&d_backtrack_mgr),
      d_register_term_cache(&d_backtrack_mgr),
      d_register_theory_cache(&d_backtrack_mgr),
      d_pending_scoped_lemmas(&d_backtrack_mgr),
      d_lemma_cache(&d_backtrack_mgr),
      d_env(context.env()),
      d_logger(context.env().logger()),
      d_stats(context.env().statistics()),
      d_solver_state(*this),
      d_bv_solver(d_env, d_solver_state),
      d_abstracted_assertions(&d_backtrack_mgr),
      d_abstracted_originals(&d_backtrack_mgr) {
  // The theory solvers, one line each, in the order of their checks.
  d_fp_solver = &add_theory<fp::FpSolver>();
  d_abstraction_round = d_theory_solvers.size();
  add_theory<array::ArraySolver>();
  add_theory<fun::FunSolver>();
  d_quant_solver = &add_theory<quant::QuantSolver>();
  if (d_env.options().abstraction()) {
    d_abstraction_module =
        AbstractionModuleInterface::make(d_env, d_solver_state);
  }
}

SolverEngine::~SolverEngine() {
  // The abstraction module first, then the theory solvers from the last.
  d_abstraction_module.reset();
  while (!d_theory_solvers.empty()) {
    d_theory_solvers.pop_back();
  }
}

template <class T>
T &SolverEngine::add_theory() {
  auto solver = std::make_unique<T>(d_env, d_solver_state);
  T &res = *solver;
  uint64_t &num_lemmas = d_env.statistics().new_stat<uint64_t>(
      std::string("solver::engine::lemmas::") + res.name());
  d_theory_solvers.push_back({std::move(solver), &num_lemmas});
  return res;
}

Solver &SolverEngine::theory_solver(Theory theory) {
  if (theory == Theory::BOOL || theory == Theory::BV) {
    return d_bv_solver;
  }
  for (TheorySolver &t : d_theory_solvers) {
    if (t.solver->theory() == theory) {
      return *t.solver;
    }
  }
  throw std::logic_error("no solver of the theory");
}

Solver &SolverEngine::kind_solver(const Node &term) {
  return theory_solver(Solver::kind_theory(term.kind()));
}

Solver *SolverEngine::leaf_owner(const Node &term) const {
  Theory theory = Solver::leaf_theory(term);
  if (theory == Theory::NONE) {
    return nullptr;
  }
  for (const TheorySolver &t : d_theory_solvers) {
    if (t.solver->theory() == theory) {
      return t.solver.get();
    }
  }
  return nullptr;
}

uint64_t SolverEngine::num_lemmas(Theory theory) const {
  for (const TheorySolver &t : d_theory_solvers) {
    if (t.solver->theory() == theory) {
      return *t.num_lemmas;
    }
  }
  return 0;
}

void SolverEngine::sync_scope(uint64_t level) {
  while (d_backtrack_mgr.num_levels() < level) {
    d_backtrack_mgr.push();
  }
}

/* --- Registration --------------------------------------------------------- */

void SolverEngine::process_assertions() {
  if (d_logger.is_log_enabled(1)) {
    d_logger.log(1).stream()
        << "Processing " << d_assertions.size() << " assertions";
  }
  while (!d_assertions.empty()) {
    uint64_t level = d_assertions.level(d_assertions.begin());
    sync_scope(level);
    preprocess::AssertionVector window(d_assertions, nullptr);
    uint64_t size = window.size();
    for (uint64_t i = 0; i < size; ++i) {
      process_assertion(window[i], level == 0, false);
    }
    d_assertions.set_index(window.start_index() + size);
  }
  sync_scope(d_context.backtrack_mgr()->num_levels());
}

void SolverEngine::process_assertion(const Node &original,
                                     bool top,
                                     bool lemma) {
  Node assertion = original;
  if (d_abstraction_module) {
    assertion = d_abstraction_module->process_assertion(original, lemma);
  }
  if (!d_register_assertion_cache.contains(assertion)) {
    if (d_logger.is_log_enabled(2)) {
      d_logger.log(2).stream()
          << "register assertion (top: " << top << "): " << assertion;
    }
    d_bv_solver.register_assertion(assertion, top, lemma);
    d_quant_solver->register_assertion(assertion, lemma);
    // Only now: an assertion whose registration failed is taken again by
    // the next check instead of being skipped as registered.
    d_register_assertion_cache.insert(assertion);
  }
  process_term(assertion);
  // Once registered: a stopped registration is taken again by the next
  // check, which would list the assertion twice.
  if (!lemma && assertion != original) {
    d_abstracted_assertions.push_back(assertion);
    d_abstracted_originals.push_back(original);
  }
  // Interpolation labels a lemma by the bits of what was registered.
  if (lemma && assertion != original) {
    d_abstracted_lemmas.emplace(original, assertion);
  }
}

const Node &SolverEngine::registered_lemma(const Node &lemma) const {
  auto it = d_abstracted_lemmas.find(lemma);
  return it == d_abstracted_lemmas.end() ? lemma : it->second;
}

void SolverEngine::process_term(const Node &term) {
  util::Timer timer(d_stats.time_register_term);
  // A term counts as registered once it and everything below it have been
  // handed to their solvers. A solver that refuses a term (Unsupported)
  // leaves the term and its ancestors unregistered, so that the next check
  // meets the refusal again instead of taking the term for a bit-vector
  // input.
  std::vector<std::pair<Node, bool>> visit{{term, false}};
  while (!visit.empty()) {
    Node cur = visit.back().first;
    if (d_register_term_cache.contains(cur)) {
      visit.pop_back();
      continue;
    }
    if (visit.back().second) {
      d_register_term_cache.insert(cur);
      visit.pop_back();
      continue;
    }
    visit.back().second = true;
    // The quantifier solver takes a forall whole.
    bool quant = d_quant_solver->owns_leaf(cur);
    if (!d_register_theory_cache.contains(cur)) {
      if (d_abstraction_module && cur.kind() == Kind::AM_ABSTRACT) {
        d_abstraction_module->register_abstraction(cur);
        d_new_terms_registered = true;
      } else if (Solver *owner = leaf_owner(cur)) {
        if (d_logger.is_log_enabled(2)) {
          d_logger.log(2).stream()
              << "register " << owner->term_name() << " term: " << cur;
        }
        owner->register_term(cur);
        if (quant) {
          // A forall decided false costs one skolem lemma; decided true, it
          // costs counterexample queries, often for a disjunct that other
          // literals could have made true.
          d_bv_solver.bitblast_solver().prefer_false(cur);
        }
        d_new_terms_registered = true;
      }
      d_register_theory_cache.insert(cur);
    }
    if (!quant) {
      // The last child is taken next.
      for (const Node &child : cur) {
        visit.emplace_back(child, false);
      }
    }
  }
}

/* --- Lemmas --------------------------------------------------------------- */

bool SolverEngine::lemma(const Node &lemma, bool scoped) {
  if (d_logger.is_log_enabled(2)) {
    d_logger.log(2).stream() << "lemma: " << lemma;
  }
  // A copy: the rewriter's cache may be cleared before the lemma is used.
  // A word-blasted lemma may take longer to rewrite than the limit allows:
  // the rewriter asks the terminator, and a stop leaves nothing recorded
  // here, so that the theory solver sends the lemma again when it needs it.
  Node rewritten;
  {
    TerminableScope terminable(d_env.rewriter());
    rewritten = d_env.rewriter().rewrite(lemma);
  }
  if (d_lemma_cache.contains(rewritten)) {
    return false;
  }
  // Pending first: a lemma in the cache is never taken again.
  if (scoped) {
    d_pending_scoped_lemmas.push_back(rewritten);
  } else {
    d_pending_lemmas.push_back(rewritten);
  }
  d_lemma_cache.insert(rewritten);
  ++d_stats.num_lemmas;
  return true;
}

size_t SolverEngine::num_pending_lemmas() const {
  return d_pending_lemmas.size() + d_pending_scoped_lemmas.size();
}

void SolverEngine::process_lemmas() {
  if (d_logger.is_log_enabled(1)) {
    d_logger.log(1).stream()
        << "Processing " << num_pending_lemmas() << " lemmas";
  }
  // Lemmas valid on their own stay after a pop: they are registered as
  // top-level assertions. Scoped lemmas are assumed at their level, so that
  // the pop of that level drops them.
  //
  // A lemma leaves its list only once it is registered: the lemma cache
  // refuses it when it is sent again, so a registration stopped by a limit
  // must leave it, and those after it, for the next round or check.
  // Lemmas that registering appends wait for the next round.
  auto register_list = [this](auto &pending, bool top) {
    size_t n = pending.size(), done = 0;
    auto drop_done = [&pending, &done]() {
      if (done == 0) {
        return;
      }
      std::vector<Node> rest(pending.begin() + done, pending.end());
      pending.clear();
      for (Node &l : rest) {
        pending.push_back(std::move(l));
      }
    };
    try {
      for (; done < n; ++done) {
        // A copy: registering may append to the list.
        Node l = pending[done];
        process_assertion(l, top, true);
      }
    } catch (...) {
      drop_done();
      throw;
    }
    drop_done();
  };
  register_list(d_pending_lemmas, true);
  register_list(d_pending_scoped_lemmas, d_backtrack_mgr.num_levels() == 0);
}

/* --- Solving -------------------------------------------------------------- */

orvane::Result SolverEngine::solve() {
  util::Timer timer(d_stats.time_solve);
  if (d_logger.is_msg_enabled(1)) {
    d_num_printed = 0;
    print_statistics();
  }
  process_assertions();
  {
    FlagGuard in_solving(d_in_solving_mode);
    while (true) {
      d_value_cache.clear();
      process_lemmas();
      d_new_terms_registered = false;
      if (d_logger.is_msg_enabled(1)) {
        print_statistics();
      }
      d_sat_state = d_bv_solver.solve();
      if (d_sat_state != orvane::Result::SAT) {
        break;
      }
      // The solvers check in list order; the first that sends lemmas
      // ends the round.
      bool sent = false;
      for (size_t i = 0, n = d_theory_solvers.size(); i < n && !sent; ++i) {
        if (i == d_abstraction_round && d_abstraction_module) {
          d_abstraction_module->check();
          if (num_pending_lemmas() > 0) {
            d_stats.num_lemmas_abstr += num_pending_lemmas();
            break;
          }
        }
        TheorySolver &t = d_theory_solvers[i];
        if (!t.solver->check()) {
          d_sat_state = orvane::Result::UNKNOWN;
        }
        *t.num_lemmas += num_pending_lemmas();
        sent = num_pending_lemmas() > 0;
      }
      if (num_pending_lemmas() == 0 && !d_new_terms_registered) {
        break;
      }
    }
  }
  if (d_logger.is_msg_enabled(1)) {
    print_statistics();
  }
  if (d_logger.is_log_enabled(1)) {
    d_logger.log(1);
    d_logger.log(1).stream()
        << "Solver engine determined: " << result_str(d_sat_state);
  }
  return d_sat_state;
}

Node SolverEngine::interpolant(const std::unordered_set<Node> &a,
                               const std::unordered_set<Node> &b) {
  std::vector<Node> va, vb;
  for (const Node &t : a) {
    va.push_back(d_abstraction_module
                     ? d_abstraction_module->process_assertion(t, false)
                     : t);
  }
  for (const Node &t : b) {
    vb.push_back(d_abstraction_module
                     ? d_abstraction_module->process_assertion(t, false)
                     : t);
  }
  Node res = d_bv_solver.bitblast_solver().interpolant(va, vb);
  if (d_abstraction_module) {
    res = d_abstraction_module->remove_abstractions(res);
  }
  return res;
}

void SolverEngine::unsat_core(std::vector<Node> &core) const {
  size_t begin = core.size();
  d_bv_solver.unsat_core(core);
  if (!d_abstraction_module) {
    return;
  }
  // The module keeps the first original of a processed assertion across
  // pops, which may no longer be asserted: name the latest one of the scope
  // levels open now.
  for (size_t i = begin; i < core.size(); ++i) {
    for (size_t j = d_abstracted_assertions.size(); j-- > 0;) {
      if (d_abstracted_assertions[j] == core[i]) {
        core[i] = d_abstracted_originals[j];
        break;
      }
    }
  }
}

/* --- Values --------------------------------------------------------------- */

bool SolverEngine::registered(const Node &term) const {
  return d_in_solving_mode || d_register_term_cache.contains(term);
}

bool SolverEngine::is_theory_leaf(const Node &term) const {
  return bv::BvSolver::is_leaf(term) || leaf_owner(term) != nullptr;
}

Node SolverEngine::value(const Node &term) {
  if (term.is_value()) {
    return term;
  }
  if (d_logger.is_log_enabled(3)) {
    d_logger.log(3).stream()
        << "get value for (in_solving: " << d_in_solving_mode << "): " << term;
  }
  if (d_in_solving_mode) {
    // The model is of the processed terms.
    const Node &processed =
        d_abstraction_module ? d_abstraction_module->process(term) : term;
    process_term(processed);
    return _value(processed);
  }
  return _value(term);
}

const Node &SolverEngine::cached_value(const Node &term) const {
  return d_value_cache.at(term);
}

Node SolverEngine::_value(const Node &term) {
  std::vector<Node> visit{term};
  try {
    while (!visit.empty()) {
      // A copy: theory solvers may ask for values, which grows the cache.
      Node cur = visit.back();
      auto [it, inserted] = d_value_cache.emplace(cur, Node());
      if (inserted) {
        Kind k = cur.kind();
        bool reg = registered(cur);
        if (reg && is_theory_leaf(cur)) {
          continue;
        }
        if (!reg && (node::is_fp_word_part(k) || k == Kind::FORALL ||
                     k == Kind::LAMBDA)) {
          continue;
        }
        visit.insert(visit.end(), cur.begin(), cur.end());
        continue;
      }
      if (it->second.is_null()) {
        Node val = compute_value(cur);
        if (val.is_null()) {
          throw ComputeValueException(cur);
        }
        d_value_cache[cur] = val;
      }
      visit.pop_back();
    }
  } catch (...) {
    // No entry of a walk cut short may be read later as a finished value.
    d_value_cache.clear();
    throw;
  }
  return cached_value(term);
}

Node SolverEngine::value_by_sort(const Node &term) {
  return theory_solver(Solver::sort_theory(term.type())).value(term);
}

Node SolverEngine::evaluate(const Node &term) {
  std::vector<Node> values;
  values.reserve(term.num_children());
  for (const Node &child : term) {
    values.push_back(cached_value(child));
  }
  return Evaluator::evaluate(d_env.nm(), term.kind(), values, term.indices());
}

Node SolverEngine::rebuild_over_values(const Node &term) {
  std::vector<Node> values;
  values.reserve(term.num_children());
  for (const Node &child : term) {
    values.push_back(cached_value(child));
  }
  return d_env.nm().mk_node(term.kind(), values, term.indices());
}

Node SolverEngine::compute_value(const Node &term) {
  Kind k = term.kind();
  switch (k) {
    case Kind::VALUE:
      return term;

    case Kind::VARIABLE:
      if (d_logger.is_log_enabled(3)) {
        d_logger.log(3).stream() << "variable encountered: " << term;
      }
      throw ComputeValueException(term);

    case Kind::CONSTANT:
    case Kind::AM_ABSTRACT:
      return value_by_sort(term);

    case Kind::EQUAL: {
      const Type &type = term[0].type();
      if (!type.is_bool() && !type.is_bv() && registered(term)) {
        return d_bv_solver.value(term);
      }
      // Values of arrays and functions are not compared by identity: the
      // owning solver decides equality over its own models.
      if (type.is_array()) {
        return theory_solver(Solver::sort_theory(type))
            .value(rebuild_over_values(term));
      }
      if (type.is_fun()) {
        return theory_solver(Solver::sort_theory(type)).value(term);
      }
      return evaluate(term);
    }

    case Kind::FP_TO_SBV:
    case Kind::FP_TO_UBV:
      if (registered(term)) {
        return d_bv_solver.value(term);
      }
      return kind_solver(term).value(rebuild_over_values(term));

    case Kind::FP_MAX:
    case Kind::FP_MIN:
      if (registered(term)) {
        return kind_solver(term).value(term);
      }
      return kind_solver(term).value(rebuild_over_values(term));

    case Kind::CONST_ARRAY:
      return d_env.nm().mk_const_array(term.type(), cached_value(term[0]));

    case Kind::SELECT:
      if (registered(term)) {
        return value_by_sort(term);
      }
      if (d_logger.is_log_enabled(3)) {
        d_logger.log(3).stream() << "unregistered select encountered: " << term;
      }
      return kind_solver(term).value(rebuild_over_values(term));

    case Kind::STORE:
      return kind_solver(term).value(rebuild_over_values(term));

    case Kind::APPLY: {
      if (registered(term)) {
        return value_by_sort(term);
      }
      if (d_logger.is_log_enabled(3)) {
        d_logger.log(3).stream() << "unregistered apply encountered: " << term;
      }
      // The function itself, applied to the values of the arguments.
      std::vector<Node> children{term[0]};
      for (size_t i = 1, n = term.num_children(); i < n; ++i) {
        children.push_back(cached_value(term[i]));
      }
      return kind_solver(term).value(d_env.nm().mk_node(Kind::APPLY, children));
    }

    case Kind::FORALL:
      if (registered(term)) {
        return value_by_sort(term);
      }
      if (d_logger.is_log_enabled(3)) {
        d_logger.log(3).stream() << "unregistered forall encountered: " << term;
      }
      throw ComputeValueException(term);

    case Kind::LAMBDA:
      return kind_solver(term).value(term);

    default:
      break;
  }
  // The word-blaster's parts are valued by their sort.
  if (node::is_fp_word_part(k)) {
    return value_by_sort(term);
  }
  if (!node::s_info[k].evaluated) {
    // No value rule: the rewriter eliminates these kinds, so only a term
    // that bypassed it gets here.
    return Node();
  }
  // A registered floating-point predicate is the bit-vector solver's leaf.
  if (node::is_fp_bv_leaf(k) && registered(term)) {
    return d_bv_solver.value(term);
  }
  return evaluate(term);
}

orvane::Result SolverEngine::ensure_model(const std::vector<Node> &terms) {
  if (d_logger.is_log_enabled(1)) {
    d_logger.log(1).stream() << "*** ensure model";
  }
  std::vector<Node> missing;
  // A constant that preprocessing replaced by a quantified term takes its
  // value from quantifiers that no assertion may hold any more: the
  // relevance filter must check them before that value is given out.
  std::vector<Node> quantified;
  for (const Node &t : terms) {
    if (node::utils::has_quantifier(t)) {
      quantified.push_back(t);
    }
    try {
      _value(t);
    } catch (const ComputeValueException &) {
      missing.push_back(t);
    }
  }
  if (missing.empty() && quantified.empty()) {
    return orvane::Result::SAT;
  }
  {
    FlagGuard in_solving(d_in_solving_mode);
    for (const Node &t : missing) {
      try {
        value(t);
      } catch (const ComputeValueException &) {
        // Registered or not, this term has no value: the model cannot be
        // completed.
        return orvane::Result::UNKNOWN;
      }
    }
  }
  // Only for this solve: the terms of a later check come with it.
  struct ModelTerms {
    quant::QuantSolver &qs;
    ~ModelTerms() { qs.set_model_terms({}); }
  } reset{*d_quant_solver};
  d_quant_solver->set_model_terms(std::move(quantified));
  return solve();
}

/* --- Status line ---------------------------------------------------------- */

void SolverEngine::print_statistics() {
  if (!d_logger.is_msg_enabled(1)) {
    return;
  }
  if (d_num_printed % 20 == 0) {
    d_logger.msg(1);
    {
      auto line = d_logger.msg(1);
      line.stream() << std::setw(2) << "" << std::setw(8) << "" << std::setw(8)
                    << "" << std::setw(27) << "lemmas" << std::setw(13) << " "
                    << std::setw(10) << "aig" << std::setw(10) << "aig"
                    << std::setw(10) << "cnf" << std::setw(10) << "cnf";
    }
    {
      auto line = d_logger.msg(1);
      line.stream() << std::setw(2) << "bv" << std::setw(8) << "seconds"
                    << std::setw(8) << "MB" << std::setw(8) << "t"
                    << std::setw(8) << "a" << std::setw(8) << "fp"
                    << std::setw(8) << "fn" << std::setw(8) << "q"
                    << std::setw(10) << "consts" << std::setw(10) << "ands"
                    << std::setw(10) << "vars" << std::setw(10) << "clauses";
    }
    d_logger.msg(1);
  }
  ++d_num_printed;
  const bv::BvBitblastSolver &bb = d_bv_solver.bitblast_solver();
  auto line = d_logger.msg(1);
  line.stream()
      << std::fixed << std::setprecision(1) << std::setw(2)
      << (d_bv_solver.cur_solver() != option::BvSolver::BITBLAST ? "p" : "s")
      << std::setw(8) << d_stats.time_solve.elapsed() / 1000.0 << std::setw(8)
      << static_cast<double>(util::current_memory_usage()) /
             static_cast<double>(1 << 20)
      << std::setw(8) << d_stats.num_lemmas << std::setw(8)
      << num_lemmas(Theory::ARRAY) << std::setw(8) << num_lemmas(Theory::FP)
      << std::setw(8) << num_lemmas(Theory::FUN) << std::setw(8)
      << num_lemmas(Theory::QUANT) << std::setw(10) << bb.num_consts()
      << std::setw(10) << bb.num_ands() << std::setw(10) << bb.num_vars()
      << std::setw(10) << bb.num_clauses();
}

}  // namespace vexa
