#ifndef VEXA_INTERPOLANTS_TRACER_H_INCLUDED
#define VEXA_INTERPOLANTS_TRACER_H_INCLUDED

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <unordered_map>
#include <utility>

#include "node/node.h"
#include "sat/proof_tracer.h"

namespace vexa {
class Env;
class NodeManager;
namespace bitblast {
class AigManager;
class AigNode;
}  // namespace bitblast
namespace bv {
class AigBitblaster;
}
namespace util {
class Logger;
class Statistics;
}  // namespace util
}  // namespace vexa

namespace vexa::sat::interpolants {

/** The side of a SAT variable or a term in a bit-level query. */
enum class VariableKind : int32_t {
  A = 0,
  B = 1,
  GLOBAL = 2,
  /** Not labelled. */
  NONE = 3,
};

/** The side of an original clause; every kind but A counts as B. */
enum class ClauseKind : int32_t {
  A = 0,
  B = 1,
};

std::ostream &operator<<(std::ostream &out, VariableKind kind);
std::ostream &operator<<(std::ostream &out, ClauseKind kind);

using VariableLabels = std::unordered_map<int64_t, VariableKind>;
using ClauseLabels = std::unordered_map<int64_t, ClauseKind>;
using TermLabels = std::unordered_map<Node, VariableKind>;

/**
 * A proof tracer that turns the refutation of a bit-blasted formula into a
 * Craig interpolant over the terms whose bits the SAT variables are.
 */
class Tracer : public ProofTracer {
 public:
  struct Statistics {
    Statistics(util::Statistics &stats, const std::string &prefix);
    /** AND terms built when the last interpolant was lifted. */
    uint64_t &size_interpolant;
    /** Clause records at the last unsat conclusion, record 0 included. */
    uint64_t &size_proof;
    uint64_t &size_proof_core;
  };

  /** AIG literal (signed node id) to a term and the index of its bit,
   * counted from the least significant one. */
  using RevBitblasterCache = std::unordered_map<
      int64_t,
      std::pair<std::reference_wrapper<const Node>, uint64_t>>;

  Tracer(Env &env, bv::AigBitblaster &bitblaster);
  ~Tracer() override;

  /**
   * After an unsat conclusion: the interpolant of the clauses labelled A
   * against those labelled B, over the terms labelled GLOBAL.
   */
  virtual Node get_interpolant(const VariableLabels &var_labels,
                               const ClauseLabels &clause_labels,
                               const TermLabels &term_labels) = 0;

  /**
   * Every bit of every term of the bit-blaster's cache by its literal; a
   * literal shared by several terms maps to the one with the smallest id.
   */
  RevBitblasterCache compute_rev_bb_cache() const;
  /**
   * The term of the positive literal of `aig`'s node: a GLOBAL term itself
   * (Boolean) or its bit (bit-vector), inverted when the term's bit is the
   * negated node; null when there is none. Without lifting only AIG inputs
   * map to terms.
   */
  Node get_node_from_bb_cache(const bitblast::AigNode &aig,
                              const RevBitblasterCache &cache,
                              const TermLabels &term_labels) const;

  const Statistics &statistics() const { return d_stats; }

  /**
   * Counts `steps` of building an interpolant (labelling, lifting, terms)
   * and asks the environment's terminator every few thousand; throws
   * vexa::Terminated when it answers true.
   */
  void poll(uint64_t steps = 1) const;

 protected:
  Statistics d_stats;
  Env &d_env;
  NodeManager &d_nm;
  bv::AigBitblaster &d_bitblaster;
  bitblast::AigManager &d_amgr;
  util::Logger &d_logger;
  /** Option "interpolants-lift". */
  bool d_lift;
  /** Steps since the terminator was last asked. */
  mutable uint64_t d_steps = 0;
};

}  // namespace vexa::sat::interpolants

#endif
