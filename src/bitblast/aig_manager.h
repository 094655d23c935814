#ifndef VEXA_BITBLAST_AIG_MANAGER_H_INCLUDED
#define VEXA_BITBLAST_AIG_MANAGER_H_INCLUDED

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "bitblast/aig_node.h"
#include "bitblast/aig_node_unique_table.h"

namespace orvane {
class Terminator;
}

namespace vexa::bitblast {

/**
 * The store of one and-inverter graph. Numbers its nodes in creation order
 * (the constant node is id 1), shares structurally equal AND nodes,
 * simplifies every requested AND by one- and two-level rewriting, and frees
 * nodes when their last literal goes.
 *
 * Ids of freed nodes are not reused unless the owner asks for it
 * (set_reuse_ids): others may still keep data under those ids (the CNF
 * encoder's flags, SAT variables), so a freed id only comes back once the
 * owner has taken it (take_freed_ids), dropped what it kept under it, and
 * handed it back (reuse_ids).
 */
class AigManager {
 public:
  struct Statistics {
    /** AND records alive. */
    uint64_t num_ands = 0;
    /** Input records alive; raised by whoever creates an input. */
    uint64_t num_consts = 0;
    /** AND requests answered by an existing record. */
    uint64_t num_shared = 0;
  };

  AigManager();
  ~AigManager();
  AigManager(const AigManager &) = delete;
  AigManager &operator=(const AigManager &) = delete;

  /** A new record without children, stored under the next id. */
  AigNodeData *new_data();

  /** The literal of f AND h after local rewriting (both non-null). */
  AigNode rewrite_and(const AigNode &f, const AigNode &h);

  /** The literal of the live record with id |lit|, negated iff lit < 0. */
  AigNode get_node(int64_t lit) const;

  /** Signed child literals of the record with id |lit|; (0, 0) without
   * children. */
  std::pair<int64_t, int64_t> get_children(int64_t lit) const;

  const AigNode &mk_true() const { return d_true; }
  const AigNode &mk_false() const { return d_false; }

  Statistics &statistics() { return d_statistics; }
  const Statistics &statistics() const { return d_statistics; }

  /**
   * Asked every few thousand steps (AND requests, whether they create a
   * record or not, new inputs, and the steps callers charge); when it
   * answers true, the step throws vexa::Terminated and the manager stays as
   * it was. Not owned; null (the default) never stops.
   */
  void set_terminator(orvane::Terminator *terminator) {
    d_terminator = terminator;
  }

  /**
   * Takes back the ids of the freed records at the end of the id range, so
   * that the next record gets the id after the last live one. For work that
   * was thrown away (a stopped bit-blast): ids are CNF variables, and a gap
   * of millions of dead ids would make every later SAT call that large.
   * Callers must not keep ids of freed records (none can be encoded).
   * Does nothing while ids are reused: those ids come back that way, and
   * trailing ones may still be waiting to be handed back.
   */
  void reclaim_trailing_ids();

  /**
   * From now on, collects the ids of freed records for take_freed_ids
   * instead of dropping them for good.
   */
  void set_reuse_ids(bool reuse) { d_reuse_ids = reuse; }
  /** The ids freed since the last call; none is reused before reuse_ids. */
  std::vector<int64_t> take_freed_ids();
  /**
   * Lets new records take these ids, which take_freed_ids gave out and
   * nobody refers to any more.
   */
  void reuse_ids(const std::vector<int64_t> &ids);

  /**
   * Counts `steps` of work that requests no AND (copying or reading bits)
   * and polls as requests do: a wide operation without gates stops too.
   */
  void charge(uint64_t steps = 1) {
    if (d_terminator != nullptr && (d_steps += steps) >= s_poll_interval) {
      poll_now();
    }
  }

  /** Frees the record and every descendant whose last reference goes. */
  void garbage_collect(AigNodeData *data);

  /**
   * For a manager that is thrown away whole: from now on no record is freed
   * when its last reference goes; the destructor frees them all at once,
   * without unlinking each from the unique table.
   */
  void free_at_destruction() { d_free_at_destruction = true; }

 private:
  /** Makes room for one more record, so that storing it cannot throw. */
  void reserve_slot();
  void init_id(std::unique_ptr<AigNodeData> data);
  AigNode find_or_create_and(const AigNode &left, const AigNode &right);
  AigNodeData *lookup(int64_t lit) const;
  /** Restarts the step count and asks the terminator. */
  void poll_now();

  static constexpr uint64_t s_poll_interval = 1 << 12;

  uint64_t d_next_id = 1;
  std::vector<std::unique_ptr<AigNodeData>> d_store;
  AigNodeUniqueTable d_unique_table;
  AigNode d_true;
  AigNode d_false;
  bool d_in_gc = false;
  bool d_free_at_destruction = false;
  bool d_reuse_ids = false;
  /** Freed ids not yet handed back, and ids free to take. */
  std::vector<int64_t> d_freed;
  std::vector<int64_t> d_free_ids;
  orvane::Terminator *d_terminator = nullptr;
  /** Steps since the last poll. */
  uint64_t d_steps = 0;
  Statistics d_statistics;
};

}  // namespace vexa::bitblast

#endif
