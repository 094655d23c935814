#include "solver/solving_context.h"

#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <iostream>
#include <new>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "node/compute_value_exception.h"
#include "node/node_manager.h"
#include "node/node_utils.h"
#include "option/options.h"
#include "rewrite/rewriter.h"
#include "sat/sat_solver_factory.h"
#include "solver/error.h"
#include "solver/fp/symfpu_nm.h"
#include "solver/interpolation_interface.h"
#include "solver/self_checks_interface.h"
#include "util/logger.h"
#include "util/memory_usage.h"
#include "util/terminated.h"
#include "util/unsupported.h"

namespace vexa {

using node::Kind;

namespace {

/**
 * Whether `term` can stand as a model value: a value, or an array or
 * function model (constant arrays, stores and lambdas) built over values
 * only.
 */
bool is_model_value(const Node &term) {
  if (term.is_value()) {
    return true;
  }
  Kind k = term.kind();
  if (k != Kind::CONST_ARRAY && k != Kind::STORE && k != Kind::LAMBDA) {
    return false;
  }
  std::vector<Node> visit{term};
  std::unordered_set<Node> visited;
  while (!visit.empty()) {
    Node cur = visit.back();
    visit.pop_back();
    if (!visited.insert(cur).second) {
      continue;
    }
    if (cur.is_const() || cur.kind() == Kind::APPLY ||
        cur.kind() == Kind::SELECT) {
      return false;
    }
    visit.insert(visit.end(), cur.begin(), cur.end());
  }
  return true;
}

}  // namespace

/* --- Statistics ----------------------------------------------------------- */

SolvingContext::Statistics::Statistics(util::Statistics &stats)
    : time_solve(
          stats.new_stat<util::TimerStatistic>("solving_context::time_solve")),
      time_ensure_model(stats.new_stat<util::TimerStatistic>(
          "solving_context::time_ensure_model")),
      time_check_model(stats.new_stat<util::TimerStatistic>(
          "solving_context::time_check_model")),
      time_check_unsat_core(stats.new_stat<util::TimerStatistic>(
          "solving_context::time_check_unsat_core")),
      time_check_interpolant(stats.new_stat<util::TimerStatistic>(
          "solving_context::time_check_interpolant")),
      time_check_interpolant_inductive(stats.new_stat<util::TimerStatistic>(
          "solving_context::time_check_interpolant_inductive")),
      max_memory(stats.new_stat<uint64_t>("solving_context::max_memory")),
      formula_kinds_pre(
          stats.new_stat<util::HistogramStatistic>("formula::pre::node")),
      formula_kinds_post(
          stats.new_stat<util::HistogramStatistic>("formula::post::node")) {}

/* --- Resource limits ------------------------------------------------------ */

SolvingContext::ResourceLimits::ResourceLimits(SolvingContext &context)
    : d_context(context) {
  d_context.set_resource_limits();
}

SolvingContext::ResourceLimits::~ResourceLimits() {
  ResourceTerminator *rt = d_context.d_resource_terminator.get();
  if (rt == nullptr) {
    return;
  }
  // Whatever polls the terminator after the check (a simplification, the
  // next check before it re-arms) must not see this check's deadline.
  rt->disarm();
  try {
    d_context.d_env.configure_terminator(d_context.d_terminator);
  } catch (...) {
    // The factory refused a terminator when the limits were armed, so the
    // resource terminator was never installed.
  }
}

void SolvingContext::set_resource_limits() {
  uint64_t time_limit = d_env.options().time_limit_per();
  uint64_t memory_limit = d_env.options().memory_limit();
  if (time_limit == 0 && memory_limit == 0) {
    return;
  }
  if (!d_resource_terminator) {
    d_resource_terminator = std::make_unique<ResourceTerminator>();
  }
  d_resource_terminator->set_terminator(d_terminator);
  d_env.configure_terminator(d_resource_terminator.get());
  d_resource_terminator->set_time_limit(time_limit);
  d_resource_terminator->set_memory_limit(memory_limit);
}

/* --- SolvingContext ------------------------------------------------------- */

SolvingContext::SolvingContext(NodeManager &nm,
                               const option::Options &options,
                               SatFactoryInterface &sat_factory,
                               const std::string &name,
                               bool subsolver)
    : d_env(nm, sat_factory, options, name),
      d_logger(d_env.logger()),
      d_assertions(&d_backtrack_mgr),
      d_original_assertions(&d_backtrack_mgr),
      d_has_quantifier(&d_backtrack_mgr, false),
      d_preprocessor(d_env, d_assertions.view(), &d_backtrack_mgr),
      d_solver_engine(*this),
      d_subsolver(subsolver),
      d_stats(d_env.statistics()) {}

SolvingContext::~SolvingContext() {}

backtrack::AssertionView &SolvingContext::assertions() {
  return d_assertions.view();
}

void SolvingContext::assert_formula(const Node &formula) {
  d_assertions.push_back(formula);
  if (formula.node_info() & 1) {
    d_has_quantifier = true;
  }
  d_original_assertions.push_back(formula);
}

void SolvingContext::push() {
  d_backtrack_mgr.push();
}

void SolvingContext::pop() {
  d_backtrack_mgr.pop();
}

void SolvingContext::configure_terminator(orvane::Terminator *terminator) {
  d_env.configure_terminator(terminator);
  d_terminator = terminator;
}

orvane::Result SolvingContext::solve() {
  util::Timer timer(d_stats.time_solve);
  fp::SymFpuNM::Scope nm_scope(d_env.nm());
  ResourceLimits limits(*this);

  bool stopped = false;
  try {
    d_sat_state = _preprocess();
  } catch (const Terminated &e) {
    stopped = true;
    stop_check(nullptr, e.what());
  } catch (const std::bad_alloc &) {
    stopped = true;
    stop_check("out of memory", "while preprocessing");
  }
  d_pp_sat_state = d_sat_state;
  // A stopped preprocessing leaves assertions that the engine must not
  // take as they are: they would be registered for good without the
  // substitutions of earlier levels.
  if (d_sat_state == orvane::Result::UNKNOWN && !stopped &&
      !d_preprocessor.has_unprocessed()) {
    try {
      d_sat_state = d_solver_engine.solve();
      if (d_sat_state == orvane::Result::SAT && d_has_quantifier.get() &&
          (options().produce_models() || options().check_model())) {
        // A model that cannot be completed is no model.
        if (ensure_model() != orvane::Result::SAT) {
          d_sat_state = orvane::Result::UNKNOWN;
        }
      }
    } catch (const Unsupported &e) {
      if (!d_subsolver) {
        d_logger.warn().stream() << e.what();
      }
      d_sat_state = orvane::Result::UNKNOWN;
    } catch (const Terminated &e) {
      // Only the step that was stopped is undone; the solver stays usable.
      stopped = true;
      stop_check(nullptr, e.what());
    } catch (const std::bad_alloc &) {
      // A step that needs more memory than there is: as if stopped by a
      // limit, what it built is given back as it unwinds.
      stopped = true;
      stop_check("out of memory", nullptr);
    }
  }
  if (d_sat_state == orvane::Result::UNKNOWN && !stopped) {
    // A stop inside the engine or the SAT solver shows only as unknown.
    ResourceTerminator *rt = d_resource_terminator.get();
    if (rt != nullptr && rt->stop_reason() != nullptr) {
      log_termination(nullptr, nullptr);
    }
  }
  check();
  d_stats.max_memory = util::maximum_memory_usage();
  return d_sat_state;
}

void SolvingContext::stop_check(const char *reason, const char *what) {
  log_termination(reason, what);
#if defined(__GLIBC__)
  // The stopped step freed what it built, but the allocator keeps the
  // pages; under a memory limit the next check would stop at once.
  malloc_trim(0);
#endif
  d_sat_state = orvane::Result::UNKNOWN;
}

void SolvingContext::log_termination(const char *reason, const char *what) {
  ResourceTerminator *rt = d_resource_terminator.get();
  if (reason == nullptr) {
    reason = rt != nullptr && rt->stop_reason() != nullptr
                 ? rt->stop_reason()
                 : "terminated by the user's terminator";
  }
  auto write = [&](std::ostream &out) {
    out << "check stopped, answer unknown: " << reason;
    if (what != nullptr) {
      out << " (" << what << ")";
    }
  };
  if (d_logger.is_msg_enabled(1)) {
    write(d_logger.msg(1).stream());
  }
  if (d_logger.is_log_enabled(1)) {
    write(d_logger.log(1).stream());
  }
}

orvane::Result SolvingContext::preprocess() {
  try {
    return _preprocess();
  } catch (const Terminated &e) {
    // Stopped by the terminator: what is left waits for the next call.
    log_termination(nullptr, e.what());
    return orvane::Result::UNKNOWN;
  }
}

orvane::Result SolvingContext::_preprocess() {
  fp::SymFpuNM::Scope nm_scope(d_env.nm());
  bool stats = d_logger.is_msg_enabled(1);
  if (stats) {
    compute_formula_statistics(d_stats.formula_kinds_pre);
  }
  orvane::Result res = d_preprocessor.preprocess();
  if (stats) {
    compute_formula_statistics(d_stats.formula_kinds_post);
  }
  return res;
}

namespace {

SelfChecksInterface &self_checks() {
  SelfChecksInterface *checks = SelfChecksInterface::installed();
  if (checks == nullptr) {
    throw std::logic_error("no self-checks installed");
  }
  return *checks;
}

}  // namespace

void SolvingContext::check() {
  if (d_sat_state == orvane::Result::SAT && options().check_model()) {
    util::Timer timer(d_stats.time_check_model);
    if (!self_checks().check_model(*this)) {
      throw Error("model check failed");
    }
  } else if (d_sat_state == orvane::Result::UNSAT &&
             options().check_unsat_core()) {
    util::Timer timer(d_stats.time_check_unsat_core);
    if (!self_checks().check_unsat_core(*this)) {
      throw Error("unsat core failed");
    }
  }
}

Node SolvingContext::get_value(const Node &term) {
  fp::SymFpuNM::Scope nm_scope(d_env.nm());
  Node value;
  try {
    value = d_solver_engine.value(d_preprocessor.process(term));
  } catch (const ComputeValueException &e) {
    if (d_logger.is_log_enabled(2)) {
      d_logger.log(2).stream()
          << "encountered unregistered term while computing value: "
          << e.node();
    }
  }
  // A term is never its own value unless it is one: answering it would let
  // the caller (and the model check) compare a term with itself.
  if (value.is_null() || !is_model_value(value)) {
    throw Error("cannot compute model value of '" + term.str() + "'");
  }
  return value;
}

std::vector<Node> SolvingContext::get_unsat_core() {
  fp::SymFpuNM::Scope nm_scope(d_env.nm());
  if (!options().produce_unsat_cores()) {
    throw Unsupported("unsat core production not enabled");
  }
  std::vector<Node> core;
  if (d_preprocessor.is_inconsistent()) {
    core.push_back(d_env.nm().mk_value(false));
  } else {
    d_solver_engine.unsat_core(core);
  }
  std::unordered_set<Node> originals(d_original_assertions.begin(),
                                     d_original_assertions.end());
  return d_preprocessor.post_process_unsat_core(core, originals);
}

Node SolvingContext::get_interpolant(const std::unordered_set<Node> &a) {
  return get_interpolants({a})[0];
}

std::vector<Node> SolvingContext::get_interpolants(
    const std::vector<std::unordered_set<Node>> &partitions) {
  fp::SymFpuNM::Scope nm_scope(d_env.nm());
  // Armed until the self-checks are done: they stop with this query.
  ResourceLimits limits(*this);
  std::vector<Node> res;
  try {
    res =
        InterpolationInterface::installed().get_interpolants(*this, partitions);
  } catch (const Terminated &) {
    // A query has no unknown to answer: a stopped one is refused, as a
    // value that cannot be computed is, and the next query starts afresh.
#if defined(__GLIBC__)
    // As after a stopped check: under a memory limit the next query would
    // stop at once on the pages the allocator keeps.
    malloc_trim(0);
#endif
    ResourceTerminator *rt = d_resource_terminator.get();
    throw Error(std::string("cannot compute interpolant: ") +
                (rt != nullptr && rt->stop_reason() != nullptr
                     ? rt->stop_reason()
                     : "terminated by the user's terminator"));
  }
  if (options().check_interpolant()) {
    std::unordered_set<Node> a;
    for (size_t i = 0, n = res.size(); i < n; ++i) {
      a.insert(partitions[i].begin(), partitions[i].end());
      {
        util::Timer timer(d_stats.time_check_interpolant);
        if (!self_checks().check_interpolant(*this, a, res[i])) {
          throw Error("interpolant check failed");
        }
      }
      if (i > 0) {
        util::Timer timer(d_stats.time_check_interpolant_inductive);
        if (!self_checks().check_inductive(*this, res[i - 1], partitions[i],
                                           res[i])) {
          throw Error("inductive interpolant check failed");
        }
      }
    }
  }
  d_stats.max_memory = util::maximum_memory_usage();
  return res;
}

Node SolvingContext::rewrite(const Node &term) {
  fp::SymFpuNM::Scope nm_scope(d_env.nm());
  return d_env.rewriter().rewrite(term);
}

orvane::Result SolvingContext::ensure_model() {
  util::Timer timer(d_stats.time_ensure_model);
  if (!d_has_quantifier.get()) {
    return orvane::Result::SAT;
  }
  std::vector<Node> consts = node::utils::collect_consts(d_original_assertions);
  for (Node &c : consts) {
    c = d_preprocessor.process(c);
  }
  return d_solver_engine.ensure_model(consts);
}

void SolvingContext::compute_formula_statistics(
    util::HistogramStatistic &histogram) {
  std::unordered_set<Node> visited;
  std::vector<Node> visit;
  for (uint64_t i = 0, n = d_assertions.size(); i < n; ++i) {
    visit.push_back(d_assertions[i]);
  }
  while (!visit.empty()) {
    Node cur = visit.back();
    visit.pop_back();
    if (!visited.insert(cur).second) {
      continue;
    }
    histogram << cur.kind();
    visit.insert(visit.end(), cur.begin(), cur.end());
  }
}

void SolvingContext::check_no_free_variables() const {
  std::unordered_map<Node, std::unordered_set<Node>> free_vars;
  for (uint64_t i = 0, n = d_assertions.size(); i < n; ++i) {
    const Node &assertion = d_assertions[i];
    std::vector<Node> visit{assertion};
    while (!visit.empty()) {
      Node cur = visit.back();
      auto [it, inserted] = free_vars.try_emplace(cur);
      if (inserted) {
        visit.insert(visit.end(), cur.begin(), cur.end());
        continue;
      }
      visit.pop_back();
      if (cur.is_variable()) {
        it->second.insert(cur);
        continue;
      }
      std::unordered_set<Node> vars;
      for (const Node &child : cur) {
        const std::unordered_set<Node> &cv = free_vars.at(child);
        vars.insert(cv.begin(), cv.end());
      }
      if (node::is_binder(cur.kind())) {
        vars.erase(cur[0]);
      }
      free_vars[cur] = std::move(vars);
    }
    const std::unordered_set<Node> &vars = free_vars.at(assertion);
    if (!vars.empty()) {
      std::cerr << "Found free variable(s) in assertion" << std::endl;
      std::cerr << assertion << std::endl;
      for (const Node &v : vars) {
        std::cerr << "  " << v << std::endl;
      }
      std::abort();
    }
  }
}

}  // namespace vexa
