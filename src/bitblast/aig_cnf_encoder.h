#ifndef VEXA_BITBLAST_AIG_CNF_ENCODER_H_INCLUDED
#define VEXA_BITBLAST_AIG_CNF_ENCODER_H_INCLUDED

#include <cstdint>
#include <limits>
#include <vector>

#include "bitblast/aig_node.h"
#include "bitblast/sat_interface.h"

namespace orvane {
class Terminator;
}

namespace vexa::bitblast {

/**
 * Tseitin encoding of AIG cones into a clause sink. The CNF variable of a
 * node is its id; each node is encoded at most once; multiplexer-shaped
 * gates get four clauses instead of the nine of their three ANDs.
 */
class AigCnfEncoder {
 public:
  struct Statistics {
    uint64_t num_vars = 0;
    uint64_t num_clauses = 0;
    uint64_t num_literals = 0;
  };

  /**
   * Node ids above `max_var` cannot be CNF variables of the sink (its
   * literals are 32-bit); encoding such a node throws std::overflow_error.
   */
  explicit AigCnfEncoder(SatInterface &sat_solver,
                         int64_t max_var = std::numeric_limits<int32_t>::max());

  /** Encodes the cone of `aig`; with `top`, also asserts it. */
  void encode(const AigNode &aig, bool top = false);
  /** Encodes the cone of `aig`. */
  void _encode(const AigNode &aig);

  /**
   * The value of `aig` in the sink's last model: 1 or -1. Nodes that were
   * never encoded are evaluated from their children; inputs that were never
   * encoded read as false.
   */
  int32_t value(const AigNode &aig);

  /**
   * Asked every few thousand encoded nodes (and nodes of an asserted
   * conjunction); when it answers true, encoding throws vexa::Terminated. The
   * nodes encoded so far stay encoded, so a later call goes on from there. Not
   * owned; null never stops.
   */
  void set_terminator(orvane::Terminator *terminator) {
    d_terminator = terminator;
  }

  /**
   * The ids of the inputs (nodes without children) encoded at some point,
   * each once; those forgotten since (clear_encoded) are not encoded now.
   */
  const std::vector<int64_t> &inputs() const { return d_inputs; }

  bool is_encoded(const AigNode &aig) const;
  /** Whether the node with id |id| is encoded. */
  bool is_encoded_id(int64_t id) const;
  void set_encoded(const AigNode &aig);
  /**
   * Forgets that the node with id |id| was encoded: its clauses are gone
   * from the sink, so the next cone that needs it encodes it again.
   */
  void clear_encoded(int64_t id);
  /**
   * Forgets all it keeps about the nodes with these ids, which are freed:
   * their ids may come back for other nodes.
   */
  void forget_ids(const std::vector<int64_t> &ids);
  /** Makes room for the flag of `aig`'s node. */
  void resize(const AigNode &aig);

  const Statistics &statistics() const { return d_statistics; }

 private:
  /** Whether `aig` is an AND of multiplexer shape; sets (c, t, e) if so. */
  static bool is_ite(const AigNode &aig,
                     const AigNode *&c,
                     const AigNode *&t,
                     const AigNode *&e);
  void check_var(const AigNode &aig) const;
  /** Counts a step and asks the terminator every few thousand. */
  void poll();
  void add_clauses(const AigNode &aig);

  std::vector<bool> d_encoded;
  /** Ids of inputs encoded at some point, and per id whether listed. */
  std::vector<int64_t> d_inputs;
  std::vector<bool> d_listed;
  SatInterface &d_sat_solver;
  int64_t d_max_var;
  orvane::Terminator *d_terminator = nullptr;
  uint64_t d_num_steps = 0;
  Statistics d_statistics;
};

}  // namespace vexa::bitblast

#endif
