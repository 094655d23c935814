/*
 * Runs the waiting assertions through a fixed sequence of passes, one window at a time, until none
 * are left, they are inconsistent or a limit stops the work. preprocess() drives this:
 * sync_scope() opens the levels a window needs, apply() repeats the passes on it, and the index
 * then moves past it. What the passes learn stays in scoped state, which process() and the unsat
 * core functions read afterwards.
 */
#include "preprocess/preprocessor.h"

#include <iomanip>

#include "env/env.h"
#include "node/assertion_stack.h"
#include "node/node_manager.h"
#include "option/options.h"
#include "preprocess/assertion_vector.h"
#include "preprocess/preprocessing_pass.h"
#include "rewrite/rewriter.h"
#include "util/logger.h"
#include "util/memory_usage.h"

namespace vexa::preprocess {

Preprocessor::Statistics::Statistics(util::Statistics &stats)
    : time_preprocess(stats.new_stat<util::TimerStatistic>(
          "preprocessor::time_preprocess")),
      time_process(
          stats.new_stat<util::TimerStatistic>("preprocessor::time_process")),
      num_iterations(stats.new_stat<uint64_t>("preprocessor::num_iterations")),
      num_iteration_limit_reached(stats.new_stat<uint64_t>(
          "preprocessor::num_iteration_limit_reached")) {}

// The passes register with d_backtrack_mgr and not with context_mgr: sync_scope() opens its levels
// step by step, while context_mgr may already be deeper. The tracker is null unless unsat cores or
// interpolants are produced; preprocessed_assertions() and post_process_unsat_core() use it
// unchecked, so they need one of these options.
Preprocessor::Preprocessor(Env &env,
                           backtrack::AssertionView &assertions,
                           backtrack::BacktrackManager *context_mgr)
    : d_env(env),
      d_logger(env.logger()),
      d_assertions(assertions),
      d_context_mgr(context_mgr),
      d_pop_callback(context_mgr, &d_backtrack_mgr),
      d_tracker(d_env.options().produce_unsat_cores() ||
                        d_env.options().produce_interpolants()
                    ? std::make_unique<AssertionTracker>(&d_backtrack_mgr)
                    : nullptr),
      d_pass_rewrite(d_env, &d_backtrack_mgr),
      d_pass_contradicting_ands(d_env, &d_backtrack_mgr),
      d_pass_elim_lambda(d_env, &d_backtrack_mgr),
      d_pass_miniscope(d_env, &d_backtrack_mgr),
      d_pass_elim_udiv(d_env, &d_backtrack_mgr),
      d_pass_normalize(d_env, &d_backtrack_mgr),
      d_pass_elim_extract(d_env, &d_backtrack_mgr),
      d_pass_embedded_constraints(d_env, &d_backtrack_mgr),
      d_pass_variable_substitution(d_env, &d_backtrack_mgr),
      d_pass_flatten_and(d_env, &d_backtrack_mgr),
      d_pass_skeleton_preproc(d_env, &d_backtrack_mgr),
      d_stats(d_env.statistics()) {}

Preprocessor::~Preprocessor() {}

// Passes return no verdict. A contradiction shows up in the shared assertion view, which is why
// the callers ask here after running them.
bool Preprocessor::is_inconsistent() const {
  return d_assertions.is_inconsistent();
}

bool Preprocessor::has_unprocessed() const {
  return !d_assertions.empty();
}

namespace {

/** Levels opened between two questions to the terminator; asking reads the
 * process's memory usage. */
constexpr uint64_t s_levels_per_terminate_check = 256;

}  // namespace

// Opens levels up to `level` and never closes one. False means it stopped part of the way; a later
// call continues from there. Going from 0 to 1000, i passes 256, 512 and 768, so the terminator is
// asked three times.
bool Preprocessor::sync_scope(uint64_t level) {
  for (uint64_t i = 1; d_backtrack_mgr.num_levels() < level; ++i) {
    if (i % s_levels_per_terminate_check == 0 && terminate()) {
      return false;
    }
    d_backtrack_mgr.push();
  }
  return true;
}

bool Preprocessor::terminate() {
  if (!d_env.terminate()) {
    return false;
  }
  if (d_logger.is_msg_enabled(1)) {
    // The environment only says that it wants to stop, so the reason is worked out again here. The
    // limit is in units of 2^20 bytes, and 0 means no limit.
    uint64_t limit = d_env.options().memory_limit();
    bool memory = limit != 0 && util::current_memory_usage() >= (limit << 20);
    d_logger.msg(1).stream()
        << "preprocessing stopped: "
        << (memory ? "memory limit reached" : "terminated (time limit or user)")
        << ", " << d_assertions.size() << " assertions left unprocessed";
  }
  return true;
}

orvane::Result Preprocessor::preprocess() {
  util::Timer timer(d_stats.time_preprocess);
  ++d_num_calls;
  if (is_inconsistent()) {
    return orvane::Result::UNSAT;
  }
  if (d_assertions.empty()) {
    return orvane::Result::UNKNOWN;
  }
  if (d_logger.is_msg_enabled(1)) {
    d_num_stats_lines = 0;
    print_statistics("--");
  }
  // The first window always gets its first iteration; after it, the limits
  // are asked before every window, and what is left waits for the next call.
  bool stopped = false;
  for (bool first = true; !d_assertions.empty() && !is_inconsistent();
       first = false) {
    if ((!first && terminate()) ||
        !sync_scope(d_assertions.level(d_assertions.begin()))) {
      stopped = true;
      break;
    }
    // Built only after its level is open, so that what the passes record for these assertions is
    // scoped to that level and goes away with it.
    AssertionVector window(d_assertions, d_tracker.get());
    uint64_t begin = d_assertions.begin();
    apply(window);
    // The size is read after the passes, so assertions they appended are skipped too: a window at
    // 10 that grew from 4 to 6 moves the index to 16.
    d_assertions.set_index(begin + window.size());
  }
  // Not done after a stop: levels cannot be closed again here, so the assertions still waiting
  // would have their results recorded at a deeper level than their own.
  if (!stopped) {
    sync_scope(d_context_mgr->num_levels());
  }
  if (d_logger.is_msg_enabled(1)) {
    print_statistics("**");
  }
  d_env.rewriter().clear_cache();
  // This empties only the record of handled assertions. Substitutions live in scoped state and
  // stay available to process() and to later calls.
  d_pass_rewrite.clear_cache();
  d_pass_contradicting_ands.clear_cache();
  d_pass_elim_lambda.clear_cache();
  d_pass_miniscope.clear_cache();
  d_pass_elim_udiv.clear_cache();
  d_pass_normalize.clear_cache();
  d_pass_elim_extract.clear_cache();
  d_pass_embedded_constraints.clear_cache();
  d_pass_variable_substitution.clear_cache();
  d_pass_flatten_and.clear_cache();
  d_pass_skeleton_preproc.clear_cache();
  // UNKNOWN only means that no contradiction was found; satisfiability is never reported from
  // here.
  return is_inconsistent() ? orvane::Result::UNSAT : orvane::Result::UNKNOWN;
}

void Preprocessor::apply_pass(PreprocessingPass &pass,
                              AssertionVector &assertions) {
  pass.apply(assertions);
  if (d_logger.is_msg_enabled(1)) {
    print_statistics(pass, assertions);
  }
}

void Preprocessor::apply(AssertionVector &assertions) {
  if (assertions.size() == 0) {
    return;
  }
  const option::Options &options = d_env.options();
  // Normal forms are found in the first call only and re-applied later.
  if (d_num_calls > 1) {
    d_pass_normalize.set_reuse_only();
  }
  // The skeleton is simplified only for a window at the first assertion.
  bool skeleton_done = !assertions.initial_assertions();
  // Two passes that undo each other's changes modify the window in every
  // iteration without getting anywhere: only an assertion that the window
  // never held before counts as progress.
  std::unordered_set<Node> seen;
  for (uint64_t i = 0, size = assertions.size(); i < size; ++i) {
    seen.insert(assertions[i]);
  }
  for (uint64_t iteration = 0;; ++iteration) {
    // Tested before the iteration starts, so exactly s_max_iterations full rounds can run. The
    // window keeps its last state, and preprocess() moves past it as usual.
    if (iteration == s_max_iterations) {
      ++d_stats.num_iteration_limit_reached;
      if (d_logger.is_msg_enabled(1)) {
        d_logger.msg(1).stream() << "preprocessing stopped after "
                                 << s_max_iterations << " iterations";
      }
      return;
    }
    assertions.reset_modified();
    ++d_stats.num_iterations;

    apply_pass(d_pass_rewrite, assertions);
    if (is_inconsistent()) {
      return;
    }
    // After rewriting, where an exists is a negated forall and an or a
    // negated and.
    apply_pass(d_pass_miniscope, assertions);
    if (is_inconsistent()) {
      return;
    }
    if (options.pp_flatten_and()) {
      apply_pass(d_pass_flatten_and, assertions);
      if (is_inconsistent()) {
        return;
      }
    }
    if (options.pp_variable_subst()) {
      // Each application may append equalities that the next one uses;
      // bounded like the iterations themselves.
      for (uint64_t i = 0; i < s_max_iterations; ++i) {
        assertions.reset_modified();
        apply_pass(d_pass_variable_substitution, assertions);
        // Asks the environment directly, without a message; preprocess() asks through terminate()
        // before the next window and logs the stop there.
        if (!assertions.modified() || is_inconsistent() || d_env.terminate()) {
          break;
        }
      }
      if (is_inconsistent()) {
        return;
      }
    }
    if (options.pp_skeleton_preproc()) {
      // Runs at most once per window, since the flag is set in the first iteration and stays set.
      if (!skeleton_done) {
        apply_pass(d_pass_skeleton_preproc, assertions);
        if (is_inconsistent()) {
          return;
        }
      }
      skeleton_done = true;
    }
    if (options.pp_embedded()) {
      apply_pass(d_pass_embedded_constraints, assertions);
      if (is_inconsistent()) {
        return;
      }
    }
    // No inconsistency check follows the next three passes. A contradiction found by one of them
    // is noticed at a later check, at the latest in preprocess().
    if (options.pp_contr_ands()) {
      apply_pass(d_pass_contradicting_ands, assertions);
    }
    apply_pass(d_pass_elim_lambda, assertions);
    if (options.pp_elim_bvudiv()) {
      apply_pass(d_pass_elim_udiv, assertions);
    }
    if (options.pp_normalize() && options.rewrite_level() > 1) {
      apply_pass(d_pass_normalize, assertions);
      if (is_inconsistent()) {
        return;
      }
    }
    if (options.pp_elim_extracts()) {
      apply_pass(d_pass_elim_extract, assertions);
      if (is_inconsistent()) {
        return;
      }
    }
    for (PreprocessingPass *pass : d_extra_passes) {
      apply_pass(*pass, assertions);
      if (is_inconsistent()) {
        return;
      }
    }

    if (!assertions.modified()) {
      return;
    }
    bool progress = false;
    // No break at the first new assertion: if {a, b} became {c, d} and only c were recorded, d
    // would pass for progress in the next round. A window going from {a} to {b} and back to {a}
    // adds nothing the second time and stops.
    for (uint64_t i = 0, size = assertions.size(); i < size; ++i) {
      if (seen.insert(assertions[i]).second) {
        progress = true;
      }
    }
    if (!progress || is_inconsistent() || d_env.terminate()) {
      return;
    }
  }
}

// Unlike apply(), this asks no options and runs each pass once. Substitution comes before the two
// eliminations so that they also treat the terms it brings in, and the last rewrite simplifies
// what they leave.
Node Preprocessor::process(const Node &term) {
  util::Timer timer(d_stats.time_process);
  Node res = d_pass_rewrite.process(term);
  res = d_pass_variable_substitution.process(res);
  res = d_pass_elim_lambda.process(res);
  res = d_pass_embedded_constraints.process(res);
  return d_pass_rewrite.process(res);
}

void Preprocessor::exclude(const std::unordered_set<Node> &variables) {
  d_pass_variable_substitution.exclude(variables);
}

const std::unordered_map<Node, Node> &Preprocessor::substitutions() const {
  return d_pass_variable_substitution.substitutions();
}

std::vector<Node> Preprocessor::preprocessed_assertions(
    const Node &assertion) const {
  return d_tracker->find_children(assertion);
}

// Take the originals x = 5 and x + y > 7, with x replaced by 5. A core assertion traced back to
// the second one leads to x below it, whose defining assertion leads to the first, so both are
// returned.
std::vector<Node> Preprocessor::post_process_unsat_core(
    const std::vector<Node> &core,
    const std::unordered_set<Node> &original_assertions) const {
  std::vector<Node> originals;
  d_tracker->find_original(core, original_assertions, originals);
  // A substituted constant in an original needs the assertions that
  // justified its substitution, transitively.
  const std::unordered_map<Node, Node> &substs = substitutions();
  std::vector<Node> res;
  std::unordered_set<Node> added;
  std::unordered_set<Node> visited;
  std::vector<Node> visit;
  for (size_t i = 0; i < originals.size(); ++i) {
    // A copy, and a loop by index, because the insertion below can reallocate `originals`.
    Node original = originals[i];
    visit.push_back(original);
    if (added.insert(original).second) {
      res.push_back(original);
    }
    while (!visit.empty()) {
      Node cur = visit.back();
      visit.pop_back();
      if (!visited.insert(cur).second) {
        continue;
      }
      if (substs.find(cur) != substs.end()) {
        std::vector<Node> justification;
        d_tracker->find_original(
            {d_pass_variable_substitution.substitution_assertion(cur)},
            original_assertions, justification);
        // Queued and not put into `res` directly, so that the constants in the justification are
        // searched as well. `visited` spans all originals, which keeps this finite even when
        // justifications share constants.
        originals.insert(originals.end(), justification.begin(),
                         justification.end());
      }
      visit.insert(visit.end(), cur.begin(), cur.end());
    }
  }
  return res;
}

/* --- Statistics table ----------------------------------------------------- */

void Preprocessor::print_statistics_header() const {
  d_logger.msg(1);
  {
    auto line = d_logger.msg(1);
    // The headings span the columns below them: 36 is 4 + 4 * 8 and 24 is 3 * 8. A changed width
    // must be changed here and in both kinds of rows.
    line.stream() << std::left << std::setw(36) << "preprocessing"
                  << std::setw(24) << " assertions" << std::setw(18)
                  << "     nodes";
  }
  {
    auto line = d_logger.msg(1);
    line.stream() << std::setw(4) << "pass" << std::setw(8) << "seconds"
                  << std::setw(8) << "sum" << std::setw(8) << "%"
                  << std::setw(8) << "MB" << std::setw(8) << "process"
                  << std::setw(8) << "changed" << std::setw(8) << "simp"
                  << std::setw(10) << "alloc" << std::setw(10) << "dealloc"
                  << std::setw(8) << "MB";
  }
  d_logger.msg(1);
}

namespace {

double mb(uint64_t bytes) {
  return static_cast<double>(bytes) / static_cast<double>(1 << 20);
}

}  // namespace

void Preprocessor::print_statistics(const std::string &label) {
  // The header returns every 20 rows; preprocess() resets the count, so each logged call starts
  // with one.
  if (d_num_stats_lines % 20 == 0) {
    print_statistics_header();
  }
  ++d_num_stats_lines;
  double total = d_stats.time_preprocess.elapsed() / 1000.0;
  uint64_t live = d_env.nm().size();
  auto line = d_logger.msg(1);
  line.stream() << std::fixed << std::setprecision(1) << std::setw(4) << label
                << std::setw(8) << total << std::setw(8) << total
                << std::setw(8) << " " << std::setw(8)
                << mb(util::current_memory_usage()) << std::setw(8)
                << d_assertions.size() << std::setw(8) << "" << std::setw(8)
                << "" << std::setw(10) << live << std::setw(10) << "-"
                << std::setw(8) << mb(live * 48);
}

void Preprocessor::print_statistics(const PreprocessingPass &pass,
                                    const AssertionVector &assertions) {
  if (d_num_stats_lines % 20 == 0) {
    print_statistics_header();
  }
  ++d_num_stats_lines;
  double total = d_stats.time_preprocess.elapsed() / 1000.0;
  double time = pass.time_apply().elapsed() / 1000.0;
  uint64_t live = d_env.nm().size();
  // The star marks a row printed when the assertions are already inconsistent.
  std::string name = pass.short_name() + (is_inconsistent() ? "*" : "");
  auto line = d_logger.msg(1);
  // The percentage is this pass's share of the total: 0.5 of 2.0 seconds prints 25.0. A total of
  // zero is caught because dividing by it would not give a usable number.
  line.stream() << std::fixed << std::setprecision(1) << std::setw(4) << name
                << std::setw(8) << total << std::setw(8) << time << std::setw(8)
                << (total == 0 ? 0.0 : 100 * time / total) << std::setw(8)
                << mb(util::current_memory_usage()) << std::setw(8)
                << assertions.size() << std::setw(8)
                << assertions.num_modified() << std::setw(8)
                << assertions.num_simplified() << std::setw(10) << live
                << std::setw(10) << "-" << std::setw(8) << mb(live * 48);
}

}  // namespace vexa::preprocess
