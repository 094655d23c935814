#ifndef VEXA_BITBLAST_AIG_NODE_UNIQUE_TABLE_H_INCLUDED
#define VEXA_BITBLAST_AIG_NODE_UNIQUE_TABLE_H_INCLUDED

#include <cstdint>
#include <utility>
#include <vector>

#include "bitblast/aig_node.h"

namespace vexa::bitblast {

/**
 * Hash table of the AND records of one manager, keyed by their signed child
 * literals. Chains run through the records themselves.
 */
class AigNodeUniqueTable {
 public:
  AigNodeUniqueTable();

  /** Bucket index of the child pair (the negation flags do not enter). */
  uint64_t hash(const AigNode &left, const AigNode &right) const;

  /**
   * Inserts the record unless a record with the same children is held.
   * Returns whether it was inserted and the record now in the table.
   */
  std::pair<bool, AigNodeData *> insert(AigNodeData *data);

  /** The record with these signed children, or null. */
  AigNodeData *find(const AigNode &left, const AigNode &right) const;

  /** Unlinks the record with the same children; absent records are ignored. */
  void erase(const AigNodeData *data);

  /** Doubles the bucket count. */
  void resize();

  uint64_t size() const { return d_num_elements; }
  uint64_t num_buckets() const { return d_buckets.size(); }

 private:
  uint64_t d_num_elements = 0;
  std::vector<AigNodeData *> d_buckets;
};

}  // namespace vexa::bitblast

#endif
