// Included first, the literal header defines the literal and then includes
// this header again; the guard below therefore follows that include.
#include "bitblast/aig_node.h"

#ifndef VEXA_BITBLAST_AIG_NODE_DATA_H_INCLUDED
#define VEXA_BITBLAST_AIG_NODE_DATA_H_INCLUDED

#include <cstdint>

namespace vexa::bitblast {

class AigManager;

/**
 * The record of one AIG node: an AND node with two child literals, an input,
 * or the constant node (id 1). Records are owned by their manager.
 */
class AigNodeData {
 public:
  explicit AigNodeData(AigManager *mgr) : d_mgr(mgr) {}
  AigNodeData(AigManager *mgr, const AigNode &left, const AigNode &right)
      : d_mgr(mgr), d_left(left), d_right(right) {}
  AigNodeData(const AigNodeData &) = delete;
  AigNodeData &operator=(const AigNodeData &) = delete;

  int64_t id() const { return d_id; }
  uint32_t ref_count() const { return d_refs; }
  uint32_t parent_count() const { return d_parents; }
  const AigNode &left() const { return d_left; }
  const AigNode &right() const { return d_right; }

  /** Hands the record to its manager once its last reference is gone. */
  void gc();

 private:
  friend class AigNode;
  friend class AigManager;
  friend class AigNodeUniqueTable;

  AigManager *d_mgr;
  int64_t d_id = 0;
  uint32_t d_refs = 0;
  uint32_t d_parents = 0;
  AigNode d_left;
  AigNode d_right;
  AigNodeData *d_next = nullptr;
};

}  // namespace vexa::bitblast

#endif
