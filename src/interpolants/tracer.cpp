/*
 * Holds what interpolating proof tracers share: statistics, a termination check, and the way back
 * from AIG literals to terms. compute_rev_bb_cache inverts the bit-blaster's cache, and
 * get_node_from_bb_cache uses that table to express an AIG node as a term, provided that the term
 * is labelled GLOBAL. The table has to be built first and is passed in by the caller.
 */
#include "interpolants/tracer.h"

#include "bitblast/aig_manager.h"
#include "bitblast/aig_node.h"
#include "env/env.h"
#include "node/node_manager.h"
#include "node/node_utils.h"
#include "nodeblast/aig_bitblaster.h"
#include "option/options.h"
#include "util/logger.h"
#include "util/statistics.h"
#include "util/terminated.h"

namespace vexa::sat::interpolants {

std::ostream &operator<<(std::ostream &out, VariableKind kind) {
  switch (kind) {
    case VariableKind::A:
      return out << "A";
    case VariableKind::B:
      return out << "B";
    case VariableKind::GLOBAL:
      return out << "GLOBAL";
    default:
      return out << "NONE";
  }
}

std::ostream &operator<<(std::ostream &out, ClauseKind kind) {
  switch (kind) {
    case ClauseKind::A:
      return out << "A";
    case ClauseKind::B:
      return out << "B";
    default:
      return out << "LEARNED";
  }
}

Tracer::Statistics::Statistics(util::Statistics &stats,
                               const std::string &prefix)
    : size_interpolant(stats.new_stat<uint64_t>(prefix + "size_interpolant")),
      size_proof(stats.new_stat<uint64_t>(prefix + "size_proof")),
      size_proof_core(stats.new_stat<uint64_t>(prefix + "size_proof_core")) {
  size_interpolant = 0;
  size_proof = 0;
  size_proof_core = 0;
}

Tracer::Tracer(Env &env, bv::AigBitblaster &bitblaster)
    : d_stats(env.statistics(), "sat::interpolants::tracer::"),
      d_env(env),
      d_nm(env.nm()),
      d_bitblaster(bitblaster),
      d_amgr(bitblaster.amgr()),
      d_logger(env.logger()),
      d_lift(env.options().interpolants_lift()) {}

Tracer::~Tracer() {}

// Steps add up over calls; once at least 4096 have gathered, the count restarts and the terminator
// is asked. The exception can therefore leave any function that polls, compute_rev_bb_cache
// included.
void Tracer::poll(uint64_t steps) const {
  d_steps += steps;
  if (d_steps < (1 << 12)) {
    return;
  }
  d_steps = 0;
  if (d_env.terminate()) {
    throw Terminated("terminated while building the interpolant");
  }
}

Tracer::RevBitblasterCache Tracer::compute_rev_bb_cache() const {
  RevBitblasterCache cache;
  for (const auto &[term, bits] : d_bitblaster.cache()) {
    uint64_t n = bits.size();
    for (uint64_t i = 0; i < n; ++i) {
      poll();
      int64_t key = bits[i].get_id();
      // Bits are stored most significant first: of 8 bits, bits[0] gets index 7 and bits[7] gets
      // index 0.
      uint64_t index = n - 1 - i;
      auto it = cache.find(key);
      if (it == cache.end()) {
        // The entry refers to the term instead of copying it, so the term in the bit-blaster's
        // cache must outlive this table.
        cache.emplace(key, std::make_pair(std::cref(term), index));
      } else {
        const Node &stored = it->second.first.get();
        // The smallest term id wins; within a term the more significant
        // bit, so the walk order of the cache does not matter.
        if (term.id() < stored.id() ||
            (term.id() == stored.id() && index > it->second.second)) {
          it->second = std::make_pair(std::cref(term), index);
        }
      }
    }
  }
  return cache;
}

Node Tracer::get_node_from_bb_cache(const bitblast::AigNode &aig,
                                    const RevBitblasterCache &cache,
                                    const TermLabels &term_labels) const {
  if (!d_lift && !aig.is_const())
    return Node();
  // A null node is looked up under key 0. Otherwise the sign is dropped, since the answer is for
  // the positive literal.
  int64_t d =
      aig.is_null() ? 0 : (aig.get_id() < 0 ? -aig.get_id() : aig.get_id());
  bool negated = false;
  auto it = cache.find(d);
  if (it == cache.end()) {
    // If bit 2 of t has the literal -5, then node 5 is bit 2 of t inverted.
    it = cache.find(-d);
    if (it == cache.end())
      return Node();
    negated = true;
  }
  Node term = it->second.first.get();
  uint64_t index = it->second.second;
  auto lit = term_labels.find(term);
  // Only the one term stored for the literal is considered; if it is not GLOBAL, other terms
  // sharing the literal are not tried.
  if (lit == term_labels.end() || lit->second != VariableKind::GLOBAL)
    return Node();
  if (negated)
    term = node::utils::invert_node(d_nm, term);
  if (term.type().is_bv()) {
    return node::utils::bv1_to_bool(
        d_nm, d_nm.mk_node(node::Kind::BV_EXTRACT, {term}, {index, index}));
  }
  return term;
}

}  // namespace vexa::sat::interpolants
