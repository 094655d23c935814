/*
 * Builds and destroys term records whose size depends on their content: the header goes at the
 * start of one block and the payload is constructed in place behind it. What an alloc function
 * constructs, dealloc must later destroy by hand, and it picks the payload type from the kind and,
 * for values, from the sort. The caller therefore has to set the sort of a new value before its
 * stored hash is read or the record is freed. The info bits are gathered from the children during
 * construction and are not recomputed later.
 */
#include "node/node_data.h"

#include <cstdlib>
#include <new>

#include "bv/bitvector.h"
#include "fp/floating_point.h"
#include "node/node_manager.h"

namespace vexa::node {

using SymbolPayload = std::optional<std::string>;

static_assert(alignof(Node) <= alignof(uint64_t) &&
                  alignof(BitVector) <= alignof(uint64_t) &&
                  alignof(FloatingPoint) <= alignof(uint64_t) &&
                  alignof(std::string) <= alignof(uint64_t) &&
                  alignof(SymbolPayload) <= alignof(uint64_t),
              "payload needs stronger alignment than the header provides");

NodeData *NodeData::alloc_raw(Kind kind, size_t payload_size) {
  void *mem = std::calloc(1, payload_offset() + payload_size);
  if (mem == nullptr) {
    throw std::bad_alloc();
  }
  // Only the header is constructed here; the payload is still plain zero bytes. The memory comes
  // from calloc, so it must go back through free after an explicit destructor call, not through
  // delete.
  return new (mem) NodeData(kind);
}

NodeData *NodeData::alloc(Kind kind, const std::optional<std::string> &symbol) {
  NodeData *d = alloc_raw(kind, sizeof(SymbolPayload));
  try {
    new (d->payload()) SymbolPayload(symbol);
  } catch (...) {
    // The symbol was not constructed, so dealloc, which would destroy it, cannot be used here.
    d->~NodeData();
    std::free(d);
    throw;
  }
  if (kind == Kind::VARIABLE) {
    d->d_info |= s_info_var;
  }
  return d;
}

NodeData *NodeData::alloc(Kind kind,
                          const std::vector<Node> &children,
                          const std::vector<uint64_t> &indices) {
  return alloc(kind, children.data(), children.size(), indices.data(),
               indices.size());
}

NodeData *NodeData::alloc(Kind kind,
                          const Node *children,
                          size_t num_children,
                          const uint64_t *indices,
                          size_t num_indices) {
  const KindInfo &info = s_info[kind];
  // The counts are always present for kinds that have children or indices,
  // so that they read 0 for empty lists.
  size_t size = 0;
  if (info.num_children != 0) {
    // With 8-byte handles, one child and two indices need 8 + 8 bytes here and 8 + 16 below, 40 in
    // all.
    size += sizeof(uint64_t) + num_children * sizeof(Node);
  } else {
    num_children = 0;
  }
  if (info.num_indices != 0) {
    size += sizeof(uint64_t) + num_indices * sizeof(uint64_t);
  } else {
    num_indices = 0;
  }
  NodeData *d = alloc_raw(kind, size);
  if (info.num_children != 0) {
    *reinterpret_cast<uint64_t *>(d->payload()) = num_children;
    Node *slots = d->children();
    for (size_t i = 0; i < num_children; ++i) {
      // Copying the handle takes a reference, which keeps the child alive as long as this record.
      // Children must not be null, as their info bits are read next.
      new (&slots[i]) Node(children[i]);
      d->d_info |= children[i].d_data->d_info;
    }
  }
  if (kind == Kind::EXISTS || kind == Kind::FORALL) {
    d->d_info |= s_info_quant;
  } else if (kind == Kind::LAMBDA) {
    d->d_info |= s_info_lambda;
  }
  if (info.num_indices != 0) {
    // The position of the index count is worked out from the child count in the payload, so that
    // count must be stored before this line.
    uint64_t *idx = const_cast<uint64_t *>(d->index_count());
    idx[0] = num_indices;
    for (size_t i = 0; i < num_indices; ++i) {
      idx[1 + i] = indices[i];
    }
  }
  return d;
}

template <class T>
NodeData *NodeData::alloc_value_of(const T &value, uint64_t hash) {
  // The hash goes at the next multiple of the uint64_t alignment: a one-byte bool puts it at
  // offset 8, for a 16-byte payload.
  size_t offset = value_hash_offset<T>();
  NodeData *d = alloc_raw(Kind::VALUE, offset + sizeof(uint64_t));
  try {
    new (d->payload()) T(value);
  } catch (...) {
    d->~NodeData();
    std::free(d);
    throw;
  }
  *reinterpret_cast<uint64_t *>(d->payload() + offset) = hash;
  return d;
}

NodeData *NodeData::alloc_value(bool value, uint64_t hash) {
  return alloc_value_of(value, hash);
}
NodeData *NodeData::alloc_value(const BitVector &value, uint64_t hash) {
  return alloc_value_of(value, hash);
}
NodeData *NodeData::alloc_value(RoundingMode value, uint64_t hash) {
  return alloc_value_of(value, hash);
}
NodeData *NodeData::alloc_value(const FloatingPoint &value, uint64_t hash) {
  return alloc_value_of(value, hash);
}
NodeData *NodeData::alloc_value(const std::string &value, uint64_t hash) {
  return alloc_value_of(value, hash);
}

uint64_t NodeData::get_value_hash() const {
  // The sort tells the payload type, as in dealloc.
  const Type &t = d_type;
  size_t offset = t.is_bool() ? value_hash_offset<bool>()
                  : t.is_bv() ? value_hash_offset<BitVector>()
                  : t.is_rm() ? value_hash_offset<RoundingMode>()
                  : t.is_fp() ? value_hash_offset<FloatingPoint>()
                              : value_hash_offset<std::string>();
  return *reinterpret_cast<const uint64_t *>(payload() + offset);
}

void NodeData::dealloc(NodeData *d) {
  if (d->has_children()) {
    Node *slots = d->children();
    for (size_t i = 0, n = d->get_num_children(); i < n; ++i) {
      // Slots that garbage_collect has released are null by now, so no reference is dropped twice.
      slots[i].~Node();
    }
  } else if (d->d_kind == Kind::VALUE) {
    // Bool and rounding-mode values own nothing, so they have no branch below.
    const Type &t = d->d_type;
    if (t.is_bv()) {
      reinterpret_cast<BitVector *>(d->payload())->~BitVector();
    } else if (t.is_fp()) {
      reinterpret_cast<FloatingPoint *>(d->payload())->~FloatingPoint();
    } else if (t.is_uninterpreted()) {
      using std::string;
      reinterpret_cast<string *>(d->payload())->~string();
    }
  } else if (d->d_kind == Kind::CONSTANT || d->d_kind == Kind::VARIABLE) {
    reinterpret_cast<SymbolPayload *>(d->payload())->~SymbolPayload();
  }
  // This drops the sort handle, so it must follow the branches that read the sort.
  d->~NodeData();
  std::free(d);
}

std::optional<std::reference_wrapper<const std::string>> NodeData::get_symbol()
    const {
  return d_nm->get_symbol(this);
}

void NodeData::gc() {
  // The record may be freed when this returns, so nothing may touch it afterwards.
  d_nm->garbage_collect(this);
}

}  // namespace vexa::node
