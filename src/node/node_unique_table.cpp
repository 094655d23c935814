/*
 * Keeps operator terms and values in hash chains, so that an equal request yields the record
 * already there. A request is hashed over its kind, child ids and indices, compared along one
 * chain, and made into a record only when nothing matches. The table stores no hash beside a
 * record: erasing and growing compute it again from the record itself. Kind, children, indices and
 * value hash must therefore stay as they are while a record is linked.
 */
#include "node/node_unique_table.h"

#include "node/node_data.h"

namespace vexa::node {

namespace {
// Must be a power of two: only then does `h & d_mask` reach every bucket.
constexpr size_t s_initial_buckets = 16;
}

NodeUniqueTable::NodeUniqueTable()
    : d_mask(s_initial_buckets - 1), d_buckets(s_initial_buckets, nullptr) {}

NodeUniqueTable::~NodeUniqueTable() {
  for (NodeData *head : d_buckets) {
    NodeData *d = head;
    while (d) {
      NodeData *next = d->d_next;
      // Children may already be gone: empty the slots without dropping their
      // references.
      if (d->has_children()) {
        for (size_t i = 0, n = d->get_num_children(); i < n; ++i) {
          d->get_child(i).d_data.release();
        }
      }
      NodeData::dealloc(d);
      d = next;
    }
  }
}

// The prime depends on the position, so child order counts: ids 1, 2 add 487226811, ids 2, 1 add
// 743780259. Sums wrap modulo 2^64. The sort takes no part, so constant arrays of different sorts
// over one element share a chain and are told apart by `equals`.
uint64_t NodeUniqueTable::hash(Kind kind,
                               const Node *children,
                               size_t num_children,
                               const uint64_t *indices,
                               size_t num_indices) {
  uint64_t h = static_cast<uint64_t>(kind);
  for (size_t i = 0; i < num_children; ++i) {
    h += s_primes[i % 4] * children[i].id();
  }
  for (size_t j = 0; j < num_indices; ++j) {
    h += s_primes[j % 4] * indices[j];
  }
  return h;
}

uint64_t NodeUniqueTable::hash(const NodeData *d) {
  if (d->get_kind() == Kind::VALUE) {
    return d->get_value_hash();
  }
  size_t nc = d->get_num_children();
  size_t ni = d->get_num_indices();
  const uint64_t *idx = ni ? d->index_count() + 1 : nullptr;
  return hash(d->get_kind(), d->begin(), nc, idx, ni);
}

bool NodeUniqueTable::equals(const NodeData *d,
                             Kind kind,
                             const Type &type,
                             const Node *children,
                             size_t num_children,
                             const uint64_t *indices,
                             size_t num_indices) {
  if (d->get_kind() != kind) {
    return false;
  }
  // Counts are compared also for empty request lists: a request without
  // children or indices must not match a stored term that has some.
  if (d->get_num_children() != num_children) {
    return false;
  }
  const Node *stored = d->begin();
  for (size_t i = 0; i < num_children; ++i) {
    if (stored[i] != children[i]) {
      return false;
    }
  }
  // The sort of a constant array does not follow from its element, so it is compared; for operator
  // terms, kind, children and indices settle it.
  if (kind == Kind::CONST_ARRAY) {
    return d->get_type() == type;
  }
  if (d->get_num_indices() != num_indices) {
    return false;
  }
  for (size_t j = 0; j < num_indices; ++j) {
    if (d->get_index(j) != indices[j]) {
      return false;
    }
  }
  return true;
}

NodeData *NodeUniqueTable::find(uint64_t h,
                                Kind kind,
                                const Type &type,
                                const Node *children,
                                size_t num_children,
                                const uint64_t *indices,
                                size_t num_indices) const {
  for (NodeData *d = d_buckets[h & d_mask]; d; d = d->d_next) {
    if (equals(d, kind, type, children, num_children, indices, num_indices)) {
      return d;
    }
  }
  return nullptr;
}

void NodeUniqueTable::insert(NodeData *d, uint64_t h) {
  // Grow first: resizing replaces the bucket array and the mask, which would leave `head`
  // dangling.
  reserve_one();
  NodeData *&head = d_buckets[h & d_mask];
  d->d_next = head;
  head = d;
  ++d_size;
}

std::pair<bool, NodeData *> NodeUniqueTable::find_or_insert(
    Kind kind,
    const Type &type,
    const std::vector<Node> &children,
    const std::vector<uint64_t> &indices) {
  // Indices of a kind without indices are not stored, so they take no part.
  size_t ni = s_info[kind].num_indices ? indices.size() : 0;
  uint64_t h = hash(kind, children.data(), children.size(), indices.data(), ni);
  NodeData *d =
      find(h, kind, type, children.data(), children.size(), indices.data(), ni);
  if (d) {
    return {false, d};
  }
  reserve_one();
  d = NodeData::alloc(kind, children.data(), children.size(), indices.data(),
                      ni);
  d->d_type = type;
  insert(d, h);
  return {true, d};
}

void NodeUniqueTable::erase(const NodeData *d) {
  // Needs the children still in place, as the hash reads their ids. `link` points at the bucket
  // head or at a `d_next`, so removing the first record is no special case.
  NodeData **link = &d_buckets[hash(d) & d_mask];
  while (*link && *link != d) {
    link = &(*link)->d_next;
  }
  if (*link) {
    *link = d->d_next;
    --d_size;
  }
}

void NodeUniqueTable::resize() {
  // The only allocation comes before any link changes, so a failure leaves the table intact. Each
  // record is then placed by one more hash bit: hash 21 sits in bucket 5 of 16 and in bucket 21 of
  // 32.
  std::vector<NodeData *> buckets(d_buckets.size() * 2, nullptr);
  uint64_t mask = buckets.size() - 1;
  for (NodeData *head : d_buckets) {
    NodeData *d = head;
    while (d) {
      NodeData *next = d->d_next;
      NodeData *&nhead = buckets[hash(d) & mask];
      d->d_next = nhead;
      nhead = d;
      d = next;
    }
  }
  d_buckets.swap(buckets);
  d_mask = mask;
}

}  // namespace vexa::node
