/*
 * Queues floating-point terms as they are registered; check then ties each new one to its
 * bit-vector circuit by an equality lemma. The queue, the index of its first unprocessed entry and
 * the visited set hang on the same backtrack manager, so a popped scope takes them back together.
 * value goes the other way: it asks for the model value of the circuit and packs the bits into a
 * floating-point or rounding-mode constant.
 */
#include "solver/fp/fp_solver.h"

#include <stdexcept>
#include <unordered_set>
#include <vector>

#include "fp/floating_point.h"
#include "fp/rounding_mode.h"
#include "rewrite/rewriter.h"
#include "solver/fp/symfpu_nm.h"
#include "util/logger.h"

namespace vexa::fp {

using node::Kind;

FpSolver::FpSolver(Env &env, SolverState &state)
    : Solver(env, state),
      d_word_blaster(env, state),
      d_word_blast_queue(state.backtrack_mgr()),
      d_word_blast_index(state.backtrack_mgr(), 0),
      d_visited(state.backtrack_mgr()) {}

FpSolver::~FpSolver() {}

void FpSolver::register_term(const Node &term) {
  d_word_blast_queue.push_back(term);
}

bool FpSolver::check() {
  if (d_logger.is_log_enabled(1)) {
    d_logger.log(1);
    d_logger.log(1).stream() << "*** check fp";
  }
  reset_cached_values();
  // The circuits of some operations take millions of terms: the adapters
  // ask the terminator while they build them.
  SymFpuNM::PollScope poll_scope(d_env.terminator());
  NodeManager &nm = d_env.nm();
  uint64_t i = d_word_blast_index.get();
  uint64_t n = d_word_blast_queue.size();
  if (i >= n) {
    return true;
  }
  // Constants word-blasted in a popped scope need their validity lemma
  // again; the word blaster sends it for constants it meets anew.
  // Terms count as visited only once the walk is through: a walk stopped
  // by a limit leaves the next one the constants it did not reach.
  std::unordered_set<Node> walked;
  for (uint64_t j = i; j < n; ++j) {
    std::vector<Node> visit{d_word_blast_queue[j]};
    while (!visit.empty()) {
      Node cur = visit.back();
      visit.pop_back();
      // d_visited holds the terms of earlier completed scans, walked those of this one, so a
      // shared subterm is expanded once.
      if (d_visited.contains(cur) || !walked.insert(cur).second) {
        continue;
      }
      // Other terms only pass on their children; constants and leaves go on to the test below.
      if (!cur.is_const() && !WordBlaster::is_leaf(cur)) {
        visit.insert(visit.end(), cur.begin(), cur.end());
        continue;
      }
      if (d_word_blaster.is_word_blasted(cur) &&
          !d_word_blaster.is_cur_word_blasted_const(cur)) {
        d_solver_state.lemma(d_word_blaster.valid(cur));
        d_word_blaster.add_cur_word_blasted_const(cur);
      }
    }
  }
  for (const Node &cur : walked) {
    d_visited.insert(cur);
  }
  for (uint64_t j = i; j < n; ++j) {
    SymFpuNM::poll();
    Node leaf = d_word_blast_queue[j];
    Node blasted;
    // The adapters throw std::out_of_range for widths they cannot build, such as zero or two
    // operands that differ.
    try {
      blasted = d_word_blaster.word_blast(leaf);
    } catch (const std::out_of_range &) {
      d_solver_state.unsupported("floating-point term not supported: " +
                                 leaf.str());
    }
    // A term that is its own circuit would only give the lemma t = t.
    if (blasted == leaf) {
      continue;
    }
    // The circuit of a predicate is a one-bit vector and must become a Boolean before it can equal
    // the leaf.
    if (leaf.type().is_bool()) {
      d_solver_state.lemma(nm.mk_node(
          Kind::EQUAL, {leaf, node::utils::bv1_to_bool(nm, blasted)}));
    } else {
      d_solver_state.lemma(nm.mk_node(Kind::EQUAL, {leaf, blasted}));
    }
  }
  // Set last: if the loop above throws, the index stays at i and the next check goes through the
  // same entries again.
  d_word_blast_index = n;
  return true;
}

Node FpSolver::value(const Node &term) {
  Kind k = term.kind();
  NodeManager &nm = d_env.nm();
  // The four listed kinds get their circuit here even if none exists yet. Any other term without
  // one falls through to the default value of its sort.
  if (d_word_blaster.is_word_blasted(term) || k == Kind::FP_TO_SBV ||
      k == Kind::FP_TO_UBV || k == Kind::FP_MIN || k == Kind::FP_MAX) {
    Node blasted;
    try {
      blasted = d_env.rewriter().rewrite(d_word_blaster.word_blast(term));
    } catch (const std::out_of_range &) {
      d_solver_state.unsupported(
          "floating-point term not supported: cannot compute value of '" +
          term.str() + "'");
    }
    Node val = d_solver_state.value(blasted);
    const Type &type = term.type();
    if (type.is_bv()) {
      return val;
    }
    const BitVector &bv = val.value<BitVector>();
    // The bits of a rounding mode are the number of its enumerator, hence the plain cast.
    if (type.is_rm()) {
      return nm.mk_value(static_cast<RoundingMode>(bv.to_uint64()));
    }
    return nm.mk_value(
        FloatingPoint(type.fp_exp_size(), type.fp_sig_size(), bv));
  }
  return node::utils::mk_default_value(nm, term.type());
}

}  // namespace vexa::fp
