#ifndef VEXA_NODE_NODE_H_INCLUDED
#define VEXA_NODE_NODE_H_INCLUDED

#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "node/kind.h"
#include "type/type.h"
#include "util/ref_handle.h"

namespace vexa {

class NodeManager;

namespace node {
class NodeData;
class NodeUniqueTable;
}  // namespace node

/**
 * Handle to an immutable, hash-consed term. Holds one (non-atomic)
 * reference; the null handle is the null term. Equality is identity, order
 * and hash use the term id.
 */
class Node {
 public:
  using iterator = const Node *;
  using reverse_iterator = std::reverse_iterator<iterator>;

  Node() = default;

  /** 0 for the null term. */
  uint64_t id() const;
  /** NULL_NODE for the null term. */
  node::Kind kind() const;
  const Type &type() const;

  bool is_null() const { return !d_data; }
  bool is_value() const { return kind() == node::Kind::VALUE; }
  bool is_const() const { return kind() == node::Kind::CONSTANT; }
  bool is_variable() const { return kind() == node::Kind::VARIABLE; }
  bool is_inverted() const {
    return kind() == node::Kind::NOT || kind() == node::Kind::BV_NOT;
  }

  size_t num_children() const;
  const Node &operator[](size_t i) const;

  size_t num_indices() const;
  uint64_t index(size_t i) const;
  std::vector<uint64_t> indices() const;

  /** The value of a VALUE term: bool, BitVector, RoundingMode,
   * FloatingPoint or std::string (uninterpreted); not checked. */
  template <class T>
  const T &value() const;

  /** The symbol of a constant or variable that has one. */
  std::optional<std::reference_wrapper<const std::string>> symbol() const;

  iterator begin() const;
  iterator end() const;
  reverse_iterator rbegin() const { return reverse_iterator(end()); }
  reverse_iterator rend() const { return reverse_iterator(begin()); }

  NodeManager *nm();
  const NodeManager *nm() const;

  const uint8_t &node_info() const;

  /** SMT-LIB text; `base` is the output base of bit-vector values. */
  std::string str(uint8_t base = 2) const;

 private:
  friend class NodeManager;
  friend class node::NodeData;
  friend class node::NodeUniqueTable;
  friend bool operator==(const Node &a, const Node &b);

  /** Takes one reference; used by the node manager. */
  explicit Node(node::NodeData *data) : d_data(data) {}

  util::RefHandle<node::NodeData> d_data;
};

inline bool operator==(const Node &a, const Node &b) {
  return a.d_data == b.d_data;
}
inline bool operator!=(const Node &a, const Node &b) {
  return !(a == b);
}
inline bool operator<(const Node &a, const Node &b) {
  return a.id() < b.id();
}

std::ostream &operator<<(std::ostream &out, const Node &node);

}  // namespace vexa

namespace std {

template <>
struct hash<vexa::Node> {
  size_t operator()(const vexa::Node &node) const { return node.id(); }
};

template <>
struct hash<vexa::Node *> {
  size_t operator()(const vexa::Node *node) const { return node->id(); }
};

template <>
struct hash<const vexa::Node *> {
  size_t operator()(const vexa::Node *node) const { return node->id(); }
};

}  // namespace std

// The inline members of Node need the complete record.
#include "node/node_data.h"

#endif
