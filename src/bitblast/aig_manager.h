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
 * (the constant node is id 1; ids are never reused), shares structurally
 * equal AND nodes, simplifies every requested AND by one- and two-level
 * rewriting, and frees nodes when their last literal goes.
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
   * Asked every few thousand new records; when it answers true, the request
   * that would create the next record throws vexa::Terminated and the
   * manager stays as it was. Not owned; null (the default) never stops.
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
   */
  void reclaim_trailing_ids();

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
  /** Polls the terminator once per `s_poll_interval` new records. */
  void poll();

  static constexpr uint64_t s_poll_interval = 1 << 12;

  uint64_t d_next_id = 1;
  std::vector<std::unique_ptr<AigNodeData>> d_store;
  AigNodeUniqueTable d_unique_table;
  AigNode d_true;
  AigNode d_false;
  bool d_in_gc = false;
  bool d_free_at_destruction = false;
  orvane::Terminator *d_terminator = nullptr;
  uint64_t d_num_created = 0;
  Statistics d_statistics;
};

}  // namespace vexa::bitblast

#endif
