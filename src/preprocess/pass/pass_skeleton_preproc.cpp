#include "preprocess/pass/pass_skeleton_preproc.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "bitblast/aig_cnf_encoder.h"
#include "env/env.h"
#include "node/node_manager.h"
#include "nodeblast/aig_bitblaster.h"
#include "option/options.h"
#include "preprocess/assertion_vector.h"
#include "preprocess/pass/cnf_sat_interface.h"
#include "rewrite/rewriter.h"
#include "sat/cadical.h"
#include "util/terminated.h"

namespace vexa::preprocess::pass {

namespace {

/** CaDiCaL's answer for an unsatisfiable formula. */
constexpr int s_cadical_unsat = 20;

}  // namespace

PassSkeletonPreproc::Statistics::Statistics(util::Statistics &stats,
                                            const std::string &prefix)
    : time_sat(stats.new_stat<util::TimerStatistic>(prefix + "time_sat")),
      time_encode(stats.new_stat<util::TimerStatistic>(prefix + "time_encode")),
      new_assertions(stats.new_stat<uint64_t>(prefix + "new_assertions")),
      resets(stats.new_stat<uint64_t>(prefix + "resets")),
      cnf_lits(stats.new_stat<uint64_t>(prefix + "cnf::lits")),
      cnf_clauses(stats.new_stat<uint64_t>(prefix + "cnf::clauses")),
      fixed_unused(stats.new_stat<uint64_t>(prefix + "fixed::unused")) {}

PassSkeletonPreproc::PassSkeletonPreproc(Env &env,
                                         backtrack::BacktrackManager *mgr)
    : PreprocessingPass(env, mgr, "sp", "skeleton_preproc"),
      d_roots(mgr),
      d_reset(mgr),
      d_sp_stats(env.statistics(), "preprocess::skeleton_preproc::") {}

PassSkeletonPreproc::~PassSkeletonPreproc() {}

void PassSkeletonPreproc::apply(AssertionVector &assertions) {
  util::Timer timer(d_stats.time_apply);
  const option::Options &options = d_env.options();
  // The tracker cannot follow the derived literals.
  if (options.produce_unsat_cores() || options.produce_interpolants()) {
    return;
  }
  if (d_reset.reset()) {
    // A pop removed assertions of the last run: a window at the first
    // assertion again holds assertions that no run has seen.
    d_done = false;
  }
  if (d_done) {
    return;
  }
  std::vector<Node> new_assertions;
  for (uint64_t i = 0, size = assertions.size(); i < size; ++i) {
    const Node &assertion = assertions[i];
    if (assertion.is_value() || processed(assertion)) {
      continue;
    }
    cache_assertion(assertion);
    new_assertions.push_back(assertion);
  }
  if (new_assertions.empty()) {
    return;
  }

  if (d_reset.reset()) {
    d_fixed_listener.reset();
    d_sat_solver = std::make_unique<sat::Cadical>();
    d_fixed_listener = std::make_unique<FixedListener>();
    d_fixed_listener->connect(&d_sat_solver->solver());
    d_reset.set_reset(false);
    ++d_sp_stats.resets;
  }

  // Literal of each bit-blasted term's first bit -> the term.
  std::unordered_map<int64_t, Node> lit_to_term;
  int simplify_result = 0;
  // Bit-blasting, encoding and simplifying grow with the skeleton: all of
  // them stop at a limit.
  orvane::Terminator *terminator = d_env.terminator();
  try {
    // The bit-blaster owns the AIG nodes: everything holding one goes with
    // this scope.
    CnfSatInterface sat(*d_sat_solver);
    bv::AigBitblaster bitblaster(true);
    bitblaster.set_terminator(terminator);
    bitblast::AigCnfEncoder encoder(sat);
    encoder.set_terminator(terminator);
    {
      util::Timer timer_encode(d_sp_stats.time_encode);
      for (const Node &assertion : new_assertions) {
        bitblaster.bitblast(assertion);
        const bv::AigBitblaster::Bits &bits = bitblaster.bits(assertion);
        encoder.encode(bits[0], true);
        d_roots.insert(bits[0].get_id());
      }
    }
    d_sp_stats.cnf_clauses = encoder.statistics().num_clauses;
    d_sp_stats.cnf_lits = encoder.statistics().num_literals;

    {
      util::Timer timer_sat(d_sp_stats.time_sat);
      // What a stopped simplification fixed is implied all the same.
      d_sat_solver->configure_terminator(terminator);
      simplify_result = d_sat_solver->solver().simplify(s_simplify_rounds);
      d_sat_solver->configure_terminator(nullptr);
      d_fixed_listener->collect();
    }

    // The bit-blasted terms are those reachable from the assertions through
    // terms with bits: atoms keep their operands unblasted.
    std::unordered_set<Node> visited;
    std::vector<Node> visit(new_assertions.rbegin(), new_assertions.rend());
    while (!visit.empty()) {
      Node cur = visit.back();
      visit.pop_back();
      if (!visited.insert(cur).second) {
        continue;
      }
      const bv::AigBitblaster::Bits &bits = bitblaster.bits(cur);
      if (bits.empty()) {
        continue;
      }
      int64_t lit = bits[0].is_null() ? 0 : bits[0].get_id();
      lit_to_term.emplace(lit, cur);
      visit.insert(visit.end(), cur.rbegin(), cur.rend());
    }
  } catch (const Terminated &) {
    // The solver holds a part of the skeleton: the next run starts over.
    d_fixed_listener.reset();
    d_sat_solver = std::make_unique<sat::Cadical>();
    d_reset.set_reset(true);
    throw;
  }

  NodeManager &nm = d_env.nm();
  if (simplify_result == s_cadical_unsat) {
    // The skeleton alone is unsatisfiable, and so are the assertions.
    assertions.push_back(nm.mk_value(false), Node());
  } else {
    Node one = nm.mk_value(BitVector::mk_one(1));
    for (int32_t lit : d_fixed_listener->fixed()) {
      if (d_roots.contains(lit)) {
        continue;
      }
      Node term;
      auto it = lit_to_term.find(lit);
      if (it != lit_to_term.end()) {
        term = it->second;
      } else {
        it = lit_to_term.find(-static_cast<int64_t>(lit));
        if (it == lit_to_term.end()) {
          ++d_sp_stats.fixed_unused;
          continue;
        }
        term = d_env.rewriter().invert_node_if(true, it->second);
      }
      if (term.type().is_bv()) {
        term = nm.mk_node(node::Kind::EQUAL, {term, one});
      }
      assertions.push_back(term, Node());
      ++d_sp_stats.new_assertions;
    }
  }

  d_done = true;
  d_fixed_listener.reset();
  d_sat_solver = std::make_unique<sat::Cadical>();
}

}  // namespace vexa::preprocess::pass
