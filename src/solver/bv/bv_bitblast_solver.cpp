#include "solver/bv/bv_bitblast_solver.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <limits>
#include <stdexcept>

#include "bitblast/aig/aig_printer.h"
#include "bv/bitvector.h"
#include "env/env.h"
#include "node/node_manager.h"
#include "option/options.h"
#include "sat/cadical.h"
#include "sat/cadical_interpol.h"
#include "sat/sat_solver_factory.h"
#include "solver/solver_state.h"
#include "util/logger.h"
#include "util/unsupported.h"

namespace vexa::bv {

/* --- BitblastSatSolver ---------------------------------------------------- */

BvBitblastSolver::BitblastSatSolver::BitblastSatSolver(
    orvane::SatSolver &solver)
    : d_solver(solver) {}

void BvBitblastSolver::BitblastSatSolver::add(int64_t lit, int64_t id) {
  if (lit == 0) {
    end_clause(id);
  } else {
    d_solver.add(sat_literal(lit), 0);
  }
}

void BvBitblastSolver::BitblastSatSolver::add_clause(
    std::initializer_list<int64_t> literals, int64_t id) {
  for (int64_t lit : literals) {
    d_solver.add(sat_literal(lit), 0);
  }
  end_clause(id);
}

int32_t BvBitblastSolver::BitblastSatSolver::sat_literal(int64_t lit) {
  size_t idx = static_cast<size_t>(std::llabs(lit)) - 1;
  if (idx >= d_vars.size()) {
    d_vars.resize(idx + 1, 0);
  }
  if (d_vars[idx] == 0) {
    d_vars[idx] = new_variable();
  }
  return lit < 0 ? -d_vars[idx] : d_vars[idx];
}

int32_t BvBitblastSolver::BitblastSatSolver::variable(int64_t id) const {
  size_t idx = static_cast<size_t>(std::llabs(id)) - 1;
  return idx < d_vars.size() ? d_vars[idx] : 0;
}

int32_t BvBitblastSolver::BitblastSatSolver::new_variable() {
  if (!d_free.empty()) {
    int32_t var = d_free.back();
    d_free.pop_back();
    return var;
  }
  if (d_num_vars == std::numeric_limits<int32_t>::max() - 1) {
    throw std::overflow_error("out of SAT variables");
  }
  return ++d_num_vars;
}

void BvBitblastSolver::BitblastSatSolver::recycle(int32_t var) {
  d_free.push_back(var);
}

int32_t BvBitblastSolver::BitblastSatSolver::release(int64_t id) {
  size_t idx = static_cast<size_t>(std::llabs(id)) - 1;
  if (idx >= d_vars.size()) {
    return 0;
  }
  int32_t var = d_vars[idx];
  d_vars[idx] = 0;
  return var;
}

void BvBitblastSolver::BitblastSatSolver::end_clause(int64_t id) {
  if (d_selector != 0) {
    d_solver.add(d_selector, 0);
    // The encoder labels the clauses of a definition with the node's
    // variable, all in a row.
    int64_t var = std::llabs(id);
    if (d_defined->empty() || d_defined->back() != var) {
      d_defined->push_back(var);
    }
  }
  d_solver.add(0, 0);
  ++d_num_clauses;
}

void BvBitblastSolver::BitblastSatSolver::set_scope(
    int32_t selector, std::vector<int64_t> *defined) {
  d_selector = selector;
  d_defined = defined;
}

bool BvBitblastSolver::BitblastSatSolver::value(int64_t lit) {
  int32_t var = variable(lit);
  if (var == 0) {
    // In no clause: any value will do.
    return false;
  }
  return d_solver.value(lit < 0 ? -var : var) == 1;
}

/* --- InterpolationSatSolver ----------------------------------------------- */

BvBitblastSolver::InterpolationSatSolver::InterpolationSatSolver(
    util::Logger &logger, orvane::SatSolver &solver)
    : d_logger(logger), d_solver(solver) {}

void BvBitblastSolver::InterpolationSatSolver::add(int64_t lit, int64_t id) {
  if (lit != 0) {
    d_clause.push_back(lit);
    return;
  }
  if (d_logger.is_log_enabled(3)) {
    d_logger.log(3).stream() << "CNF encoder: add clause";
    auto line = d_logger.log(3);
    line.stream() << "  clause:";
    for (int64_t l : d_clause) {
      line.stream() << " " << l;
    }
  }
  for (int64_t l : d_clause) {
    if (d_logger.is_log_enabled(3)) {
      d_logger.log(3).stream() << "  CNF encoder: add: " << l;
    }
    d_solver.add(static_cast<int32_t>(l), id);
  }
  d_solver.add(0, id);
  d_clause.clear();
}

void BvBitblastSolver::InterpolationSatSolver::add_clause(
    std::initializer_list<int64_t> literals, int64_t id) {
  for (int64_t lit : literals) {
    add(lit, id);
  }
  add(0, id);
}

bool BvBitblastSolver::InterpolationSatSolver::value(int64_t lit) {
  return d_solver.value(static_cast<int32_t>(lit)) == 1;
}

/* --- EnvTerminator -------------------------------------------------------- */

bool BvBitblastSolver::EnvTerminator::terminate() {
  return d_env.terminate();
}

/* --- Statistics ----------------------------------------------------------- */

BvBitblastSolver::Statistics::Statistics(util::Statistics &stats)
    : time_sat(stats.new_stat<util::TimerStatistic>(
          "solver::bv::bitblast::sat::time_solve")),
      time_bitblast(stats.new_stat<util::TimerStatistic>(
          "solver::bv::bitblast::aig::time_bitblast")),
      time_encode(stats.new_stat<util::TimerStatistic>(
          "solver::bv::bitblast::cnf::time_encode")),
      num_rebuilds(
          stats.new_stat<uint64_t>("solver::bv::bitblast::sat::num_rebuilds")),
      num_ands(stats.new_stat<uint64_t>("solver::bv::bitblast::aig::num_ands")),
      num_consts(
          stats.new_stat<uint64_t>("solver::bv::bitblast::aig::num_consts")),
      num_shared(
          stats.new_stat<uint64_t>("solver::bv::bitblast::aig::num_shared")),
      num_cnf_vars(
          stats.new_stat<uint64_t>("solver::bv::bitblast::cnf::num_vars")),
      num_cnf_clauses(
          stats.new_stat<uint64_t>("solver::bv::bitblast::cnf::num_clauses")),
      num_cnf_literals(
          stats.new_stat<uint64_t>("solver::bv::bitblast::cnf::num_literals")),
      num_cached_models(
          stats.new_stat<uint64_t>("solver::bv::bitblast::num_cached_models")) {
}

/* --- BvBitblastSolver ----------------------------------------------------- */

BvBitblastSolver::BvBitblastSolver(Env &env, SolverState &state)
    : Solver(env, state),
      Backtrackable(state.backtrack_mgr()),
      d_assertions(state.backtrack_mgr()),
      d_phase_hints(state.backtrack_mgr()),
      d_phase_hint_terms(state.backtrack_mgr()),
      d_assumptions(state.backtrack_mgr()),
      d_terminator(env),
      d_aig_output(!env.options().write_aiger().empty() ||
                   !env.options().write_cnf().empty()),
      d_outputs(state.backtrack_mgr()),
      d_interpolation(env.options().produce_interpolants()),
      d_stats(env.statistics()) {
  // Bit-blasting and encoding grow with the input: let a limit stop them.
  d_bitblaster.set_terminator(&d_terminator);
  init_sat_solver();
  if (use_selectors()) {
    d_bitblaster.amgr().set_reuse_ids(true);
  }
  catch_up();
}

BvBitblastSolver::~BvBitblastSolver() {}

void BvBitblastSolver::init_sat_solver() {
  std::unique_ptr<orvane::SatSolver> solver =
      d_env.sat_factory().new_sat_solver(d_interpolation);
  std::unique_ptr<bitblast::SatInterface> adapter;
  BitblastSatSolver *scoped_sink = nullptr;
  if (d_interpolation) {
    auto *interpol = dynamic_cast<sat::CadicalInterpol *>(solver.get());
    if (interpol == nullptr) {
      // Interpolants need the proof of the refutation.
      throw Unsupported(
          "interpolants not supported: the SAT back end cannot trace proofs");
    }
    interpol->connect_tracer(
        InterpolationInterface::installed().new_tracer(d_env, d_bitblaster));
    adapter = std::make_unique<InterpolationSatSolver>(d_logger, *solver);
  } else {
    auto sink = std::make_unique<BitblastSatSolver>(*solver);
    scoped_sink = sink.get();
    adapter = std::move(sink);
  }
  if (d_logger.is_msg_enabled(1)) {
    d_logger.msg(1).stream()
        << "initialized SAT solver: " << solver->get_name();
  }
  // Old encoder first: it writes to the old adapter.
  d_cnf_encoder.reset();
  d_bitblast_sat_solver = std::move(adapter);
  d_scoped_sink = scoped_sink;
  d_sat_solver = std::move(solver);
  d_cnf_encoder =
      std::make_unique<bitblast::AigCnfEncoder>(*d_bitblast_sat_solver);
  d_cnf_encoder->set_terminator(&d_terminator);
  // The new SAT solver holds no clause of any level.
  for (Scope &scope : d_scopes) {
    scope = Scope();
  }
  d_popped.clear();
  d_retired_clauses = 0;
  for (auto &hint : d_phase_hints) {
    hint.second = 0;
  }
}

bool BvBitblastSolver::retired_dominate() const {
  if (!use_selectors()) {
    return false;
  }
  // A new solver forgets every learned clause: only when the retired part
  // is both large and most of the instance.
  uint64_t total = d_scoped_sink->num_clauses();
  uint64_t live = total - d_retired_clauses;
  return d_retired_clauses >= d_rebuild_min &&
         d_retired_clauses >= d_rebuild_factor * live;
}

void BvBitblastSolver::rebuild_sat_solver() {
  util::Timer timer(d_stats.time_encode);
  if (!d_rebuilding) {
    const bitblast::AigCnfEncoder::Statistics &cnf =
        d_cnf_encoder->statistics();
    d_cnf_base.num_vars += cnf.num_vars;
    d_cnf_base.num_clauses += cnf.num_clauses;
    d_cnf_base.num_literals += cnf.num_literals;
    ++d_stats.num_rebuilds;
  }
  d_rebuilding = true;
  // Nothing of the old solver is kept: its retired levels need no fixing,
  // and the open levels' clauses come back with this solve's assumptions.
  init_sat_solver();
  for (const Node &assertion : d_encoded_for_good) {
    if (d_bitblaster.bits(assertion).empty()) {
      // Its bits went with the level it was bit-blasted on.
      util::Timer bb_timer(d_stats.time_bitblast);
      d_bitblaster.bitblast(assertion);
    }
    d_cnf_encoder->encode(d_bitblaster.bits(assertion)[0], true);
  }
  // Only now: a stopped rebuild starts over at the next solve.
  d_rebuilding = false;
}

void BvBitblastSolver::register_assertion(const Node &assertion,
                                          bool top,
                                          bool lemma) {
  // Bit-blast first: an assertion that cannot be translated must not be
  // listed without bits.
  {
    util::Timer timer(d_stats.time_bitblast);
    d_bitblaster.bitblast(assertion);
  }
  if (d_env.options().produce_unsat_cores() && !lemma) {
    d_assumptions.push_back({assertion, false});
  } else if (top) {
    d_assertions.push_back(assertion);
    // Earlier models need not satisfy it.
    d_model_cache.clear();
  } else {
    d_assumptions.push_back({assertion, lemma});
  }
  if (d_aig_output) {
    d_outputs.push_back(d_bitblaster.bits(assertion)[0]);
  }
  update_statistics();
}

int32_t BvBitblastSolver::sat_literal(const Node &term) const {
  const bitblast::AigNode &bit = d_bitblaster.bits(term)[0];
  if (use_selectors()) {
    int32_t var = d_scoped_sink->variable(bit.get_id());
    return bit.get_id() < 0 ? -var : var;
  }
  return static_cast<int32_t>(bit.get_id());
}

int32_t BvBitblastSolver::assumption_literal(const Node &term) {
  const bitblast::AigNode &bit = d_bitblaster.bits(term)[0];
  if (use_selectors()) {
    return d_scoped_sink->sat_literal(bit.get_id());
  }
  return static_cast<int32_t>(bit.get_id());
}

orvane::Result BvBitblastSolver::solve() {
  if (d_reset_sat) {
    init_sat_solver();
    d_reset_sat = false;
  }
  d_cached = false;
  if (use_model_cache() && select_cached_model()) {
    d_cached = true;
    d_last_result = orvane::Result::SAT;
    return d_last_result;
  }
  retire_popped_scopes();
  reclaim_freed_ids();
  if (d_rebuilding || retired_dominate()) {
    rebuild_sat_solver();
  }
  // A factory whose solvers cannot be stopped never has a terminator.
  d_sat_solver->configure_terminator(
      d_env.sat_factory().has_terminator_support() ? &d_terminator : nullptr);

  if (!d_assertions.empty()) {
    util::Timer timer(d_stats.time_encode);
    // Lemmas valid for good may come while levels are open: their clauses
    // must not rest on definitions that a pop takes away.
    forget_scoped_definitions();
    for (const Node &assertion : d_assertions) {
      d_cnf_encoder->encode(d_bitblaster.bits(assertion)[0], true);
    }
    if (!d_interpolation) {
      for (const Node &assertion : d_assertions) {
        if (d_encoded_for_good_set.insert(assertion).second) {
          d_encoded_for_good.push_back(assertion);
        }
      }
      // Encoded once for good; a pop must not bring them back.
      d_assertions.clear();
    }
  }
  {
    util::Timer timer(d_stats.time_encode);
    // Encode all before assuming any: an assumption given to the SAT solver
    // stays until its next solve, so a failed encoding must not leave some
    // behind.
    if (use_selectors() && !d_scopes.empty() && !d_assumptions.empty()) {
      // An assertion whose definitions a pop already took away once is
      // likely to come back again (assumptions of repeated checks): define
      // it for good this time instead of encoding it anew at every check.
      std::vector<bitblast::AigNode> lasting;
      for (const Assumption &a : d_assumptions) {
        const bitblast::AigNode &bit = d_bitblaster.bits(a.assertion)[0];
        if (!d_cnf_encoder->is_encoded(bit) && was_retired(bit.get_id())) {
          lasting.push_back(bit);
        }
      }
      if (!lasting.empty()) {
        forget_scoped_definitions();
        for (const bitblast::AigNode &bit : lasting) {
          d_cnf_encoder->encode(bit, false);
        }
      }
      Scope &scope = d_scopes.back();
      if (scope.selector == 0) {
        scope.selector = d_scoped_sink->new_variable();
      }
      d_scoped_sink->set_scope(scope.selector, &scope.defined);
    }
    uint64_t clauses = use_selectors() ? d_scoped_sink->num_clauses() : 0;
    auto end_scope = [&]() {
      if (use_selectors()) {
        d_scoped_sink->set_scope(0, nullptr);
        if (!d_scopes.empty()) {
          d_scopes.back().num_clauses += d_scoped_sink->num_clauses() - clauses;
        }
      }
    };
    try {
      for (const Assumption &a : d_assumptions) {
        d_cnf_encoder->encode(d_bitblaster.bits(a.assertion)[0], false);
      }
    } catch (...) {
      end_scope();
      throw;
    }
    end_scope();
    if (use_selectors()) {
      for (const Scope &scope : d_scopes) {
        if (scope.selector != 0) {
          d_sat_solver->assume(-scope.selector);
        }
      }
    }
    for (const Assumption &a : d_assumptions) {
      d_sat_solver->assume(assumption_literal(a.assertion));
    }
  }
  update_statistics();
  d_solver_state.print_statistics();

  if (d_aig_output) {
    const std::string &aiger = d_env.options().write_aiger();
    const std::string &cnf = d_env.options().write_cnf();
    std::vector<bitblast::AigNode> outputs(d_outputs.begin(), d_outputs.end());
    // A dump that cannot be written does not stop the check.
    try {
      if (!aiger.empty()) {
        bitblast::aig::AigPrinter().write_aiger(aiger);
      }
      if (!cnf.empty()) {
        bitblast::aig::AigPrinter::write_cnf(cnf, outputs);
      }
    } catch (const std::exception &e) {
      d_logger.warn().stream() << e.what();
    }
  }

  give_phase_hints();
  {
    util::Timer timer(d_stats.time_sat);
    d_last_result = d_sat_solver->solve();
  }
  if (d_last_result == orvane::Result::SAT && use_model_cache()) {
    cache_model();
  }
  return d_last_result;
}

void BvBitblastSolver::prefer_false(const Node &term) {
  if (d_phase_hint_terms.insert(term).second) {
    d_phase_hints.emplace_back(term, 0);
  }
}

void BvBitblastSolver::give_phase_hints() {
  if (d_phase_hints.empty()) {
    return;
  }
  auto *cadical = dynamic_cast<sat::Cadical *>(d_sat_solver.get());
  if (cadical == nullptr) {
    return;
  }
  for (auto &[term, given] : d_phase_hints) {
    // Its bits may have gone with a popped level, and come back as others.
    const auto &bits = d_bitblaster.bits(term);
    if (bits.empty() || !d_cnf_encoder->is_encoded(bits[0])) {
      continue;
    }
    int32_t lit = sat_literal(term);
    if (lit != 0 && lit != given) {
      cadical->phase(-lit);
      given = lit;
    }
  }
}

bool BvBitblastSolver::select_cached_model() {
  // The cached models satisfy what is encoded for good, not what is about
  // to be.
  if (!d_assertions.empty() || d_model_cache.size() == 0) {
    return false;
  }
  if (d_cache_skip > 0) {
    --d_cache_skip;
    return false;
  }
  std::vector<bitblast::AigNode> roots;
  roots.reserve(d_assumptions.size());
  for (const Assumption &a : d_assumptions) {
    roots.push_back(d_bitblaster.bits(a.assertion)[0]);
  }
  if (d_model_cache.select(roots)) {
    d_cache_misses = 0;
    ++d_stats.num_cached_models;
    return true;
  }
  // Every try costs an evaluation of the assumptions: a cache that keeps
  // missing is asked less and less often.
  if (++d_cache_misses >= 4) {
    d_cache_skip = 1u << std::min<uint32_t>(d_cache_misses - 4, 6);
  }
  return false;
}

void BvBitblastSolver::cache_model() {
  std::vector<int64_t> true_inputs;
  for (int64_t id : d_cnf_encoder->inputs()) {
    if (d_cnf_encoder->is_encoded_id(id) && d_bitblast_sat_solver->value(id)) {
      true_inputs.push_back(id);
    }
  }
  d_model_cache.add(true_inputs);
}

Node BvBitblastSolver::value(const Node &term) {
  NodeManager &nm = d_env.nm();
  const bitblast::AigBitblaster::Bits &bits = d_bitblaster.bits(term);
  const Type &type = term.type();
  if (bits.empty()) {
    if (type.is_bool()) {
      return nm.mk_value(false);
    }
    return nm.mk_value(BitVector::mk_zero(type.bv_size()));
  }
  auto bit_value = [this](const bitblast::AigNode &bit) {
    return d_cached ? d_model_cache.value(bit) : d_cnf_encoder->value(bit) == 1;
  };
  if (type.is_bool()) {
    return nm.mk_value(bit_value(bits[0]));
  }
  uint64_t size = bits.size();
  BitVector res = BitVector::mk_zero(size);
  for (uint64_t i = 0; i < size; ++i) {
    res.set_bit(size - 1 - i, bit_value(bits[i]));
  }
  return nm.mk_value(res);
}

void BvBitblastSolver::unsat_core(std::vector<Node> &core) const {
  for (const Assumption &a : d_assumptions) {
    if (!a.lemma && d_sat_solver->failed(sat_literal(a.assertion))) {
      core.push_back(a.assertion);
    }
  }
}

Node BvBitblastSolver::interpolant(const std::vector<Node> &a,
                                   const std::vector<Node> &b) {
  if (!d_interpolation) {
    throw Unsupported("interpolants not supported: produce-interpolants off");
  }
  auto interpolator = InterpolationInterface::installed().new_bv_query(
      d_env, d_solver_state, *this);
  d_interpolator = std::move(interpolator);
  return d_interpolator->interpolant(a, b);
}

void BvBitblastSolver::push() {
  d_scopes.emplace_back();
  if (use_selectors()) {
    d_bitblaster.push_scope();
  }
}

void BvBitblastSolver::pop() {
  if (d_interpolation) {
    d_reset_sat = true;
  }
  if (d_scopes.empty()) {
    return;
  }
  if (use_selectors()) {
    d_bitblaster.pop_scope();
  }
  if (d_scopes.back().selector != 0) {
    d_popped.push_back(std::move(d_scopes.back()));
  }
  d_scopes.pop_back();
}

void BvBitblastSolver::retire_popped_scopes() {
  if (!use_selectors()) {
    d_popped.clear();
    return;
  }
  auto fix = [this](int32_t lit) {
    d_sat_solver->add(lit, 0);
    d_sat_solver->add(0, 0);
  };
  for (Scope &scope : d_popped) {
    // Every clause of the level holds the selector, every learned clause
    // that rests on one of them too: fixing it satisfies them all. The
    // variables of the level's definitions then occur in no clause that
    // is not satisfied, so they can define other nodes: the SAT solver's
    // variable count stays that of the largest level instead of growing
    // with every round.
    fix(scope.selector);
    d_retired_clauses += scope.num_clauses;
    for (int64_t id : scope.defined) {
      if (int32_t var = forget_definition(id)) {
        d_scoped_sink->recycle(var);
      }
      size_t idx = static_cast<size_t>(id) - 1;
      if (idx >= d_retired.size()) {
        d_retired.resize(idx + 1, false);
      }
      d_retired[idx] = true;
    }
    for (int32_t var : scope.released) {
      d_scoped_sink->recycle(var);
    }
  }
  d_popped.clear();
}

void BvBitblastSolver::reclaim_freed_ids() {
  if (!use_selectors()) {
    return;
  }
  bitblast::AigManager &amgr = d_bitblaster.amgr();
  std::vector<int64_t> ids = amgr.take_freed_ids();
  if (ids.empty()) {
    return;
  }
  std::vector<bool> freed;
  for (int64_t id : ids) {
    size_t idx = static_cast<size_t>(id) - 1;
    if (idx >= freed.size()) {
      freed.resize(idx + 1, false);
    }
    freed[idx] = true;
  }
  auto is_freed = [&freed](int64_t id) {
    size_t idx = static_cast<size_t>(id) - 1;
    return idx < freed.size() && freed[idx];
  };
  // A freed node defined under a level still open: its variable goes back
  // when that level's selector is fixed, not before.
  for (Scope &scope : d_scopes) {
    auto end = std::remove_if(scope.defined.begin(), scope.defined.end(),
                              [&](int64_t id) {
                                if (!is_freed(id)) {
                                  return false;
                                }
                                if (int32_t var = d_scoped_sink->release(id)) {
                                  scope.released.push_back(var);
                                }
                                return true;
                              });
    scope.defined.erase(end, scope.defined.end());
  }
  for (int64_t id : ids) {
    // What is left is a variable with clauses for good (or none): it
    // stays with the SAT solver and is never given to another node.
    d_scoped_sink->release(id);
    size_t idx = static_cast<size_t>(id) - 1;
    if (idx < d_retired.size()) {
      d_retired[idx] = false;
    }
  }
  d_cnf_encoder->forget_ids(ids);
  d_model_cache.forget_inputs(ids);
  amgr.reuse_ids(ids);
}

bool BvBitblastSolver::was_retired(int64_t id) const {
  size_t idx = static_cast<size_t>(std::llabs(id)) - 1;
  return idx < d_retired.size() && d_retired[idx];
}

int32_t BvBitblastSolver::forget_definition(int64_t id) {
  d_cnf_encoder->clear_encoded(id);
  return d_scoped_sink->release(id);
}

void BvBitblastSolver::forget_scoped_definitions() {
  if (!use_selectors()) {
    return;
  }
  for (Scope &scope : d_scopes) {
    for (int64_t id : scope.defined) {
      if (int32_t var = forget_definition(id)) {
        scope.released.push_back(var);
      }
    }
    scope.defined.clear();
  }
}

void BvBitblastSolver::update_statistics() {
  const bitblast::AigManager::Statistics &aig =
      d_bitblaster.amgr().statistics();
  d_stats.num_ands = aig.num_ands;
  d_stats.num_consts = aig.num_consts;
  d_stats.num_shared = aig.num_shared;
  const bitblast::AigCnfEncoder::Statistics &cnf = d_cnf_encoder->statistics();
  d_stats.num_cnf_vars = d_cnf_base.num_vars + cnf.num_vars;
  d_stats.num_cnf_clauses = d_cnf_base.num_clauses + cnf.num_clauses;
  d_stats.num_cnf_literals = d_cnf_base.num_literals + cnf.num_literals;
}

}  // namespace vexa::bv
