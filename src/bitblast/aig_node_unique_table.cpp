/*
 * Finds AND records by their signed child pair, so that equal requests can share one record.
 * Collisions are chained through d_next of the records, which the table does not own. The children
 * of a held record must stay linked and keep their ids, since lookup, erasure and rehashing read
 * them.
 */
#include "bitblast/aig_node_unique_table.h"

#include <cstdlib>

namespace vexa::bitblast {

namespace {

bool same_children(const AigNodeData *data,
                   const AigNode &left,
                   const AigNode &right) {
  return data->left() == left && data->right() == right;
}

}  // namespace

AigNodeUniqueTable::AigNodeUniqueTable() : d_buckets(16, nullptr) {}

uint64_t AigNodeUniqueTable::hash(const AigNode &left,
                                  const AigNode &right) const {
  uint64_t l = static_cast<uint64_t>(std::llabs(left.get_id()));
  uint64_t r = static_cast<uint64_t>(std::llabs(right.get_id()));
  // The mask works as a modulo because the bucket count starts at 16 and only doubles. Pairs that
  // differ in sign, such as (2, 3) and (2, -3), share a bucket and are told apart by
  // same_children.
  return (l * 547789289u + r * 786695309u) & (d_buckets.size() - 1);
}

AigNodeData *AigNodeUniqueTable::find(const AigNode &left,
                                      const AigNode &right) const {
  for (AigNodeData *cur = d_buckets[hash(left, right)]; cur;
       cur = cur->d_next) {
    if (same_children(cur, left, right))
      return cur;
  }
  return nullptr;
}

std::pair<bool, AigNodeData *> AigNodeUniqueTable::insert(AigNodeData *data) {
  if (AigNodeData *found = find(data->d_left, data->d_right)) {
    return {false, found};
  }
  if (d_num_elements == d_buckets.size())
    resize();
  // Hashed after the resize, which changes the mask.
  uint64_t h = hash(data->d_left, data->d_right);
  data->d_next = d_buckets[h];
  d_buckets[h] = data;
  ++d_num_elements;
  return {true, data};
}

void AigNodeUniqueTable::erase(const AigNodeData *data) {
  uint64_t h = hash(data->d_left, data->d_right);
  AigNodeData *prev = nullptr;
  for (AigNodeData *cur = d_buckets[h]; cur; prev = cur, cur = cur->d_next) {
    if (same_children(cur, data->d_left, data->d_right)) {
      if (prev) {
        prev->d_next = cur->d_next;
      } else {
        d_buckets[h] = cur->d_next;
      }
      cur->d_next = nullptr;
      --d_num_elements;
      return;
    }
  }
}

void AigNodeUniqueTable::resize() {
  // Allocated before any link changes, so a failure leaves the table as it was.
  std::vector<AigNodeData *> old(d_buckets.size() * 2, nullptr);
  old.swap(d_buckets);
  for (AigNodeData *head : old) {
    AigNodeData *cur = head;
    while (cur) {
      // Saved first, because relinking cur overwrites its chain link.
      AigNodeData *next = cur->d_next;
      uint64_t h = hash(cur->d_left, cur->d_right);
      cur->d_next = d_buckets[h];
      d_buckets[h] = cur;
      cur = next;
    }
  }
}

}  // namespace vexa::bitblast
