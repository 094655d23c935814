#ifndef VEXA_NODE_NODE_UNIQUE_TABLE_H_INCLUDED
#define VEXA_NODE_NODE_UNIQUE_TABLE_H_INCLUDED

#include <cstdint>
#include <utility>
#include <vector>

#include "node/kind.h"
#include "node/node.h"
#include "type/type.h"

namespace vexa::node {

class NodeData;

/**
 * Hash-consing table of operator terms and values. Chains run through the
 * records' own `d_next` field, the bucket count is a power of two, and the
 * table doubles when it holds as many terms as buckets.
 */
class NodeUniqueTable {
 public:
  static constexpr uint64_t s_primes[4] = {333444569u, 76891121u, 456790003u,
                                           111130391u};

  NodeUniqueTable();
  /** Frees every record still in the table without releasing children. */
  ~NodeUniqueTable();

  NodeUniqueTable(const NodeUniqueTable &) = delete;
  NodeUniqueTable &operator=(const NodeUniqueTable &) = delete;

  /** Hash of an operator request. */
  static uint64_t hash(Kind kind,
                       const Node *children,
                       size_t num_children,
                       const uint64_t *indices,
                       size_t num_indices);
  static uint64_t hash(Kind kind,
                       const std::vector<Node> &children,
                       const std::vector<uint64_t> &indices) {
    return hash(kind, children.data(), children.size(), indices.data(),
                indices.size());
  }
  /** Hash of a stored record; equal to the hash of the request (or value)
   * that made it. */
  static uint64_t hash(const NodeData *d);

  /** Whether the stored record `d` answers the operator request. */
  static bool equals(const NodeData *d,
                     Kind kind,
                     const Type &type,
                     const Node *children,
                     size_t num_children,
                     const uint64_t *indices,
                     size_t num_indices);

  /** The stored record equal to the request with hash `h`, or null. */
  NodeData *find(uint64_t h,
                 Kind kind,
                 const Type &type,
                 const Node *children,
                 size_t num_children,
                 const uint64_t *indices,
                 size_t num_indices) const;
  /** Grows the table if it is full, so that the next `insert` cannot fail.
   * Called before a record is made, so that no allocation failure can leave
   * a record outside the table. */
  void reserve_one() {
    if (d_size >= d_buckets.size()) {
      resize();
    }
  }
  /** Links `d`, whose hash is `h`, growing the table first if full. */
  void insert(NodeData *d, uint64_t h);
  /**
   * (false, existing record) for a request that is in the table, else
   * (true, new record) linked into it. A new record gets `type` as its sort,
   * so no half-made record is ever reachable; id and owner are the caller's.
   */
  std::pair<bool, NodeData *> find_or_insert(
      Kind kind,
      const Type &type,
      const std::vector<Node> &children,
      const std::vector<uint64_t> &indices);
  /** Unlinks `d`, which must be in the table. */
  void erase(const NodeData *d);
  /** Doubles the bucket count. */
  void resize();

  /** Head of the chain of hash `h`. */
  NodeData *bucket(uint64_t h) const { return d_buckets[h & d_mask]; }

  uint64_t size() const { return d_size; }
  size_t num_buckets() const { return d_buckets.size(); }

 private:
  uint64_t d_size = 0;
  uint64_t d_mask;
  std::vector<NodeData *> d_buckets;
};

}  // namespace vexa::node

#endif
