#ifndef VEXA_LS_NODE_H_INCLUDED
#define VEXA_LS_NODE_H_INCLUDED

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "ls/node_kind.h"
#include "util/rng.h"

namespace vexa::ls {

/**
 * A node of the local-search graph: an input, a constant or an operator over
 * one to three operands, with its current value (the assignment). The
 * engine owns every node; a node refers to its children and to the engine's
 * random-number generator without owning them.
 *
 * Operators answer, for a target value t and an operand position pos_x,
 * whether that operand can take a value with which the node yields t while
 * the other operands keep their values (`is_invertible`), or with which t
 * stays reachable (`is_consistent`). Both clear the two value caches first
 * and store the value they find, which `inverse_value` and
 * `consistent_value` then hand out without computing anything.
 */
template <class T>
class Node {
 public:
  /** Marker of `select_path_non_const` for more than one candidate. */
  static constexpr uint64_t s_many = ~uint64_t{0};

  /** Result of `select_path`: the chosen operand, whether it was the only
   * one that is not a value (forced), and whether the essential operands
   * were computed into the caller's list. */
  using PathSelection = std::tuple<uint64_t, bool, bool>;

  Node(RNG *rng,
       const T &assignment,
       bool is_value,
       const std::optional<std::string> &symbol = std::nullopt);
  Node(RNG *rng,
       const T &assignment,
       Node *child0,
       bool is_value,
       const std::optional<std::string> &symbol = std::nullopt);
  Node(RNG *rng,
       const T &assignment,
       Node *child0,
       Node *child1,
       bool is_value,
       const std::optional<std::string> &symbol = std::nullopt);
  Node(RNG *rng,
       const T &assignment,
       Node *child0,
       Node *child1,
       Node *child2,
       bool is_value,
       const std::optional<std::string> &symbol = std::nullopt);
  Node(const Node &) = delete;
  Node &operator=(const Node &) = delete;
  virtual ~Node() = default;

  virtual NodeKind kind() const { return NodeKind::CONST; }
  virtual bool is_inequality() const = 0;
  virtual bool is_not() const { return kind() == NodeKind::NOT; }
  /** Recomputes the assignment from the children's; nothing for leaves. */
  virtual void evaluate() {}
  /** A constant false. */
  virtual bool is_value_false() const = 0;

  /** Whether operand pos_x is essential for t: the node cannot produce t by
   * changing the other operand alone. This default is for two operands. */
  virtual bool is_essential(const T &t, uint64_t pos_x) {
    return !is_invertible(t, 1 - pos_x, true);
  }
  /** Whether operand pos_x can take a value with which the node yields t
   * while the other operands keep their assignments. Unless
   * is_essential_check, a true answer stores that value. */
  virtual bool is_invertible(const T &t,
                             uint64_t pos_x,
                             bool is_essential_check = false) {
    (void)t;
    (void)pos_x;
    (void)is_essential_check;
    return true;
  }
  /** Whether operand pos_x can take a value with which t stays reachable
   * when the other operands may change too; a true answer stores it. */
  virtual bool is_consistent(const T &t, uint64_t pos_x) {
    (void)t;
    (void)pos_x;
    return true;
  }
  /** The value stored by the last `is_invertible` that answered true. */
  virtual const T &inverse_value(const T &t, uint64_t pos_x) {
    (void)t;
    (void)pos_x;
    return *d_inverse;
  }
  /** The value stored by the last `is_consistent` that answered true. */
  virtual const T &consistent_value(const T &t, uint64_t pos_x) {
    (void)t;
    (void)pos_x;
    return *d_consistent;
  }

  /**
   * Chooses the operand to propagate t to. With path_sel_essential (and
   * then with probability prob_pick_ess_input per mille) it chooses among
   * the essential operands, which it lists in ess_inputs, if there are any;
   * otherwise among all operands that are not values.
   *
   * The two settings are the calling engine's own (set by its init from the
   * options), not process-wide state, so that engines on different threads
   * do not interfere.
   */
  virtual PathSelection select_path(const T &t,
                                    std::vector<uint64_t> &ess_inputs,
                                    bool path_sel_essential,
                                    uint32_t prob_pick_ess_input);

  virtual void set_assignment(const T &assignment) = 0;
  virtual std::string str() const = 0;
  /** Lines of text about the node's children, for logs. */
  virtual std::vector<std::string> log() const;

  /** Appends the indices of the children that are not values; returns the
   * single one, or `s_many` when there are several (or none, which callers
   * rule out). */
  virtual uint64_t select_path_non_const(std::vector<uint64_t> &inputs) const;

  uint64_t id() const { return d_id; }
  void set_id(uint64_t id) { d_id = id; }
  Node *operator[](uint64_t i) const { return d_children[i]; }
  uint32_t arity() const { return d_arity; }
  const T &assignment() const { return d_assignment; }
  bool is_root() const { return d_is_root; }
  void set_is_root(bool is_root) { d_is_root = is_root; }
  bool is_value() const { return d_is_value; }
  bool all_value() const { return d_all_value; }
  const std::optional<std::string> &symbol() const { return d_symbol; }
  void set_symbol(const std::optional<std::string> &symbol) {
    d_symbol = symbol;
  }

 protected:
  /** An operand chosen uniformly among `candidates` (not empty). */
  uint64_t pick_uniform(const std::vector<uint64_t> &candidates) {
    return candidates[d_rng->pick<uint32_t>() % candidates.size()];
  }
  void init_all_value();

  uint64_t d_id = 0;
  std::vector<Node *> d_children;
  RNG *d_rng;
  T d_assignment;
  uint32_t d_arity;
  bool d_is_root = false;
  bool d_is_value;
  bool d_all_value = false;
  std::optional<T> d_inverse;
  std::optional<T> d_consistent;
  std::optional<std::string> d_symbol;
};

template <class T>
std::ostream &operator<<(std::ostream &out, const Node<T> &node) {
  return out << node.str();
}

template <class T>
Node<T>::Node(RNG *rng,
              const T &assignment,
              bool is_value,
              const std::optional<std::string> &symbol)
    : d_rng(rng),
      d_assignment(assignment),
      d_arity(0),
      d_is_value(is_value),
      d_symbol(symbol) {
  init_all_value();
}

template <class T>
Node<T>::Node(RNG *rng,
              const T &assignment,
              Node *child0,
              bool is_value,
              const std::optional<std::string> &symbol)
    : d_children{child0},
      d_rng(rng),
      d_assignment(assignment),
      d_arity(1),
      d_is_value(is_value),
      d_symbol(symbol) {
  init_all_value();
}

template <class T>
Node<T>::Node(RNG *rng,
              const T &assignment,
              Node *child0,
              Node *child1,
              bool is_value,
              const std::optional<std::string> &symbol)
    : d_children{child0, child1},
      d_rng(rng),
      d_assignment(assignment),
      d_arity(2),
      d_is_value(is_value),
      d_symbol(symbol) {
  init_all_value();
}

template <class T>
Node<T>::Node(RNG *rng,
              const T &assignment,
              Node *child0,
              Node *child1,
              Node *child2,
              bool is_value,
              const std::optional<std::string> &symbol)
    : d_children{child0, child1, child2},
      d_rng(rng),
      d_assignment(assignment),
      d_arity(3),
      d_is_value(is_value),
      d_symbol(symbol) {
  init_all_value();
}

template <class T>
void Node<T>::init_all_value() {
  if (d_arity == 0) {
    d_all_value = d_is_value;
    return;
  }
  d_all_value = true;
  for (const Node *c : d_children) {
    d_all_value = d_all_value && c->is_value();
  }
}

template <class T>
uint64_t Node<T>::select_path_non_const(std::vector<uint64_t> &inputs) const {
  for (uint64_t i = 0; i < d_arity; ++i) {
    if (!d_children[i]->is_value()) {
      inputs.push_back(i);
    }
  }
  return inputs.size() == 1 ? inputs[0] : s_many;
}

template <class T>
typename Node<T>::PathSelection Node<T>::select_path(
    const T &t,
    std::vector<uint64_t> &ess_inputs,
    bool path_sel_essential,
    uint32_t prob_pick_ess_input) {
  ess_inputs.clear();
  // Reused between calls: one allocation per engine path step otherwise.
  static thread_local std::vector<uint64_t> inputs;
  inputs.clear();
  uint64_t pos_x = select_path_non_const(inputs);
  if (pos_x != s_many) {
    return {pos_x, true, false};
  }
  bool ess = path_sel_essential && d_rng->pick_with_prob(prob_pick_ess_input);
  if (ess) {
    for (uint64_t i : inputs) {
      if (is_essential(t, i)) {
        ess_inputs.push_back(i);
      }
    }
    if (!ess_inputs.empty()) {
      return {pick_uniform(ess_inputs), false, true};
    }
  }
  return {pick_uniform(inputs), false, ess};
}

template <class T>
std::vector<std::string> Node<T>::log() const {
  std::vector<std::string> lines;
  for (uint64_t i = 0; i < d_arity; ++i) {
    std::stringstream ss;
    ss << "      |- node[" << i << "]: " << d_children[i];
    lines.push_back(ss.str());
  }
  return lines;
}

}  // namespace vexa::ls

#endif
