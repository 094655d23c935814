#ifndef VEXA_BITBLAST_AIG_NODE_H_INCLUDED
#define VEXA_BITBLAST_AIG_NODE_H_INCLUDED

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace vexa::bitblast {

class AigManager;
class AigNodeData;

/**
 * A literal of an and-inverter graph: a pointer to a node record whose lowest
 * bit is the negation flag. A non-null literal holds one reference on its
 * record; the record is freed when its last literal goes.
 */
class AigNode {
 public:
  /** The null literal. */
  AigNode() = default;
  AigNode(AigNodeData *data, bool negated);
  AigNode(const AigNode &other);
  AigNode(AigNode &&other) noexcept;
  ~AigNode();

  AigNode &operator=(const AigNode &other);
  AigNode &operator=(AigNode &&other) noexcept;

  /** The signed literal: the record's id, negative when negated, 0 for the
   * null literal. */
  int64_t get_id() const;

  bool is_null() const { return d_word == 0; }
  bool is_negated() const { return (d_word & 1) != 0; }
  /** The constant node, not negated. */
  bool is_true() const;
  /** The constant node, negated. */
  bool is_false() const;
  /** The record is an AND node (has two children). */
  bool is_and() const;
  /** The record is an input (no children, not the constant node). */
  bool is_const() const;

  /** Left and right child literals; only for AND nodes. */
  const AigNode &left() const;
  const AigNode &right() const;

  /** Number of child links of AND records that point at this record. */
  uint32_t parent_count() const;

  /** The same record with the negation flag inverted. */
  AigNode operator~() const;

  bool operator==(const AigNode &other) const {
    return get_id() == other.get_id();
  }
  bool operator!=(const AigNode &other) const {
    return get_id() != other.get_id();
  }
  bool operator<(const AigNode &other) const {
    return get_id() < other.get_id();
  }

  std::string str() const;

 private:
  friend class AigManager;

  AigNodeData *data() const {
    return reinterpret_cast<AigNodeData *>(d_word & ~uintptr_t{1});
  }
  /** Forgets the record without touching its reference count. */
  void release() { d_word = 0; }

  uintptr_t d_word = 0;
};

std::ostream &operator<<(std::ostream &out, const AigNode &node);

}  // namespace vexa::bitblast

namespace std {

template <>
struct hash<vexa::bitblast::AigNode> {
  size_t operator()(const vexa::bitblast::AigNode &node) const {
    return static_cast<size_t>(static_cast<uint64_t>(node.get_id()));
  }
};

}  // namespace std

// The record type needs the complete literal type for its child fields, and
// the literal's inline operations need the complete record type.
#include "bitblast/aig_node_data.h"

namespace vexa::bitblast {

inline AigNode::AigNode(AigNodeData *data, bool negated)
    : d_word(reinterpret_cast<uintptr_t>(data) | (negated ? 1 : 0)) {
  if (data)
    ++data->d_refs;
}

inline AigNode::AigNode(const AigNode &other) : d_word(other.d_word) {
  if (d_word)
    ++data()->d_refs;
}

inline AigNode::AigNode(AigNode &&other) noexcept : d_word(other.d_word) {
  other.d_word = 0;
}

inline AigNode::~AigNode() {
  if (d_word) {
    AigNodeData *d = data();
    if (--d->d_refs == 0)
      d->gc();
  }
}

inline AigNode &AigNode::operator=(const AigNode &other) {
  if (other.d_word)
    ++other.data()->d_refs;
  uintptr_t old = d_word;
  d_word = other.d_word;
  if (old) {
    AigNodeData *d = reinterpret_cast<AigNodeData *>(old & ~uintptr_t{1});
    if (--d->d_refs == 0)
      d->gc();
  }
  return *this;
}

inline AigNode &AigNode::operator=(AigNode &&other) noexcept {
  if (this != &other) {
    uintptr_t old = d_word;
    d_word = other.d_word;
    other.d_word = 0;
    if (old) {
      AigNodeData *d = reinterpret_cast<AigNodeData *>(old & ~uintptr_t{1});
      if (--d->d_refs == 0)
        d->gc();
    }
  }
  return *this;
}

inline int64_t AigNode::get_id() const {
  if (!d_word)
    return 0;
  int64_t id = data()->d_id;
  return is_negated() ? -id : id;
}

inline bool AigNode::is_true() const {
  return d_word && !is_negated() && data()->d_id == 1;
}

inline bool AigNode::is_false() const {
  return d_word && is_negated() && data()->d_id == 1;
}

inline bool AigNode::is_and() const {
  return d_word && !data()->d_left.is_null();
}

inline bool AigNode::is_const() const {
  return d_word && data()->d_left.is_null() && data()->d_id != 1;
}

inline const AigNode &AigNode::left() const {
  return data()->d_left;
}

inline const AigNode &AigNode::right() const {
  return data()->d_right;
}

inline uint32_t AigNode::parent_count() const {
  return data()->d_parents;
}

inline AigNode AigNode::operator~() const {
  return AigNode(data(), !is_negated());
}

}  // namespace vexa::bitblast

#endif
