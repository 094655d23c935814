#ifndef VEXA_NODE_NODE_DATA_H_INCLUDED
#define VEXA_NODE_NODE_DATA_H_INCLUDED

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fp/rounding_mode.h"
#include "node/kind.h"
#include "node/kind_info.h"
#include "node/node.h"
#include "type/type.h"

namespace vexa {

class BitVector;
class FloatingPoint;
class NodeManager;

namespace node {

/**
 * The record of one term: a fixed header followed, in the same zero-filled
 * allocation, by a payload whose form depends on the kind:
 *  - kinds with children: child count, the child handles and, for indexed
 *    kinds, index count and indices;
 *  - CONSTANT, VARIABLE: an optional symbol;
 *  - VALUE: the value, whose type follows the sort.
 */
class NodeData {
 public:
  /** Info bit: an EXISTS or FORALL at or below the term. */
  static constexpr uint8_t s_info_quant = 1;
  /** Info bit: a LAMBDA at or below the term. */
  static constexpr uint8_t s_info_lambda = 2;
  /** Info bit: a VARIABLE at or below the term, bound there or not. */
  static constexpr uint8_t s_info_var = 4;

  /** A new CONSTANT or VARIABLE record; no sort, id or owner yet. */
  static NodeData *alloc(Kind kind, const std::optional<std::string> &symbol);
  /** A new operator record of a kind with children; no sort, id or owner. */
  static NodeData *alloc(Kind kind,
                         const std::vector<Node> &children,
                         const std::vector<uint64_t> &indices);
  static NodeData *alloc(Kind kind,
                         const Node *children,
                         size_t num_children,
                         const uint64_t *indices,
                         size_t num_indices);
  /** A new VALUE record holding a copy of `value`. */
  /** A value node, which keeps `hash`, its hash in the unique table: a
   * wide value takes long to hash again on every growth of the table. */
  static NodeData *alloc_value(bool value, uint64_t hash);
  static NodeData *alloc_value(const BitVector &value, uint64_t hash);
  static NodeData *alloc_value(RoundingMode value, uint64_t hash);
  static NodeData *alloc_value(const FloatingPoint &value, uint64_t hash);
  static NodeData *alloc_value(const std::string &value, uint64_t hash);
  /** Destroys the payload and the sort handle and frees the allocation. */
  static void dealloc(NodeData *data);

  NodeData(const NodeData &) = delete;
  NodeData &operator=(const NodeData &) = delete;

  uint64_t get_id() const { return d_id; }
  Kind get_kind() const { return d_kind; }
  const Type &get_type() const { return d_type; }
  NodeManager *get_nm() { return d_nm; }
  const NodeManager *get_nm() const { return d_nm; }
  uint32_t get_refs() const { return d_refs; }
  const uint8_t &get_info() const { return d_info; }

  bool has_children() const { return s_info[d_kind].num_children != 0; }
  bool is_indexed() const { return s_info[d_kind].num_indices != 0; }

  size_t get_num_children() const {
    return has_children() ? *reinterpret_cast<const uint64_t *>(payload()) : 0;
  }
  const Node &get_child(size_t i) const { return children()[i]; }
  Node &get_child(size_t i) { return children()[i]; }
  const Node *begin() const;
  const Node *end() const;

  size_t get_num_indices() const { return is_indexed() ? *index_count() : 0; }
  uint64_t get_index(size_t i) const { return index_count()[1 + i]; }

  std::optional<std::reference_wrapper<const std::string>> get_symbol() const;

  template <class T>
  const T &get_value() const {
    return *reinterpret_cast<const T *>(payload());
  }
  /** The hash given to alloc_value. */
  uint64_t get_value_hash() const;

  void inc_ref() { ++d_refs; }
  void dec_ref() {
    if (--d_refs == 0) {
      gc();
    }
  }
  /** Hands this record, now unreferenced, to its node manager. */
  void gc();

 private:
  friend class vexa::NodeManager;
  friend class NodeUniqueTable;

  explicit NodeData(Kind kind) : d_kind(kind) {}
  ~NodeData() = default;

  static NodeData *alloc_raw(Kind kind, size_t payload_size);
  template <class T>
  static NodeData *alloc_value_of(const T &value, uint64_t hash);
  /** Where the hash of a value of type T is kept, after the value. */
  template <class T>
  static constexpr size_t value_hash_offset() {
    return (sizeof(T) + alignof(uint64_t) - 1) & ~(alignof(uint64_t) - 1);
  }

  static constexpr size_t payload_offset() {
    return (sizeof(NodeData) + alignof(uint64_t) - 1) &
           ~(alignof(uint64_t) - 1);
  }
  const unsigned char *payload() const {
    return reinterpret_cast<const unsigned char *>(this) + payload_offset();
  }
  unsigned char *payload() {
    return reinterpret_cast<unsigned char *>(this) + payload_offset();
  }
  const Node *children() const {
    return reinterpret_cast<const Node *>(payload() + sizeof(uint64_t));
  }
  Node *children() {
    return reinterpret_cast<Node *>(payload() + sizeof(uint64_t));
  }
  /** The index count, followed by the indices (indexed kinds only). */
  const uint64_t *index_count() const {
    return reinterpret_cast<const uint64_t *>(
        payload() + sizeof(uint64_t) + get_num_children() * sizeof(Node));
  }

  NodeManager *d_nm = nullptr;
  /** Next record in the same bucket of the unique table. */
  NodeData *d_next = nullptr;
  uint64_t d_id = 0;
  Type d_type;
  uint32_t d_refs = 0;
  Kind d_kind;
  uint8_t d_info = 0;
};

inline const Node *NodeData::begin() const {
  return has_children() ? children() : nullptr;
}
inline const Node *NodeData::end() const {
  return has_children() ? children() + get_num_children() : nullptr;
}

}  // namespace node

inline uint64_t Node::id() const {
  return d_data ? d_data->get_id() : 0;
}
inline node::Kind Node::kind() const {
  return d_data ? d_data->get_kind() : node::Kind::NULL_NODE;
}
inline const Type &Node::type() const {
  return d_data->get_type();
}
inline size_t Node::num_children() const {
  return d_data ? d_data->get_num_children() : 0;
}
inline const Node &Node::operator[](size_t i) const {
  return d_data->get_child(i);
}
inline size_t Node::num_indices() const {
  return d_data->get_num_indices();
}
inline uint64_t Node::index(size_t i) const {
  return d_data->get_index(i);
}
inline Node::iterator Node::begin() const {
  return d_data ? d_data->begin() : nullptr;
}
inline Node::iterator Node::end() const {
  return d_data ? d_data->end() : nullptr;
}
inline NodeManager *Node::nm() {
  return d_data ? d_data->get_nm() : nullptr;
}
inline const NodeManager *Node::nm() const {
  return d_data ? d_data->get_nm() : nullptr;
}
inline const uint8_t &Node::node_info() const {
  return d_data->get_info();
}

template <class T>
inline const T &Node::value() const {
  return d_data->get_value<T>();
}

}  // namespace vexa

#endif
