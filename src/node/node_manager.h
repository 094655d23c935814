#ifndef VEXA_NODE_NODE_MANAGER_H_INCLUDED
#define VEXA_NODE_NODE_MANAGER_H_INCLUDED

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "fp/rounding_mode.h"
#include "node/kind.h"
#include "node/node.h"
#include "node/node_data.h"
#include "node/node_unique_table.h"
#include "type/type.h"
#include "type/type_manager.h"

namespace vexa {

class BitVector;
class FloatingPoint;

/**
 * Makes, shares and frees the terms and sorts of one term manager.
 *
 * Operator terms and values are hash-consed: an equal request while an
 * equal term is alive yields that term. Constants and variables are new on
 * every request. Ids start at 1, follow creation order and are never reused.
 * A term is freed, without recursion, the moment its last handle goes.
 *
 * Handles must not outlive their node manager: its destructor frees every
 * term and sort, whatever still points at them.
 */
class NodeManager {
 public:
  NodeManager() = default;
  ~NodeManager();

  NodeManager(const NodeManager &) = delete;
  NodeManager &operator=(const NodeManager &) = delete;

  type::TypeManager &tm() { return d_tm; }

  /* --- Sorts ------------------------------------------------------------ */

  Type mk_bool_type() { return d_tm.mk_bool_type(); }
  Type mk_bv_type(uint64_t size) { return d_tm.mk_bv_type(size); }
  Type mk_fp_type(uint64_t exp_size, uint64_t sig_size) {
    return d_tm.mk_fp_type(exp_size, sig_size);
  }
  Type mk_rm_type() { return d_tm.mk_rm_type(); }
  Type mk_array_type(const Type &index, const Type &element) {
    return d_tm.mk_array_type(index, element);
  }
  /** Domain sorts first, the codomain last. */
  Type mk_fun_type(const std::vector<Type> &types) {
    return d_tm.mk_fun_type(types);
  }
  Type mk_uninterpreted_type(const std::optional<std::string> &symbol = {}) {
    return d_tm.mk_uninterpreted_type(symbol);
  }

  /* --- Terms ------------------------------------------------------------ */

  Node mk_value(bool value);
  Node mk_value(const BitVector &value);
  Node mk_value(RoundingMode value);
  Node mk_value(const FloatingPoint &value);
  /** The value named `value` of the uninterpreted sort `type`. */
  Node mk_value(const Type &type, const std::string &value);

  /** A new constant; never shared. */
  Node mk_const(const Type &type,
                const std::optional<std::string> &symbol = {});
  /** A new bound variable; never shared. */
  Node mk_var(const Type &type, const std::optional<std::string> &symbol = {});
  /**
   * The variable of the given sort and index that binders are renamed to,
   * so that quantifiers equal up to the names of their variables become one
   * term: the same variable for the same sort and index in every call.
   */
  Node mk_bound_var(const Type &type, uint64_t index);
  /** The index of a variable made by mk_bound_var, else none. */
  std::optional<uint64_t> bound_var_index(const Node &var) const;

  /** The constant array of sort `type` whose elements are all `element`. */
  Node mk_const_array(const Type &type, const Node &element);

  /**
   * The operator term of `kind` over exactly these children and indices.
   * Sorts are not checked; the result sort comes from `compute_type`. A kind
   * without children (a leaf kind) throws std::invalid_argument: such terms
   * come only from the dedicated makers above.
   */
  Node mk_node(node::Kind kind,
               const std::vector<Node> &children,
               const std::vector<uint64_t> &indices = {});
  Node mk_node(node::Kind kind,
               std::initializer_list<Node> children,
               std::initializer_list<uint64_t> indices = {});

  /** NOT of a Boolean term, else BV_NOT; never removes a negation. */
  Node invert_node(const Node &node);

  /** The symbol of a constant or variable record that has one. */
  std::optional<std::reference_wrapper<const std::string>> get_symbol(
      const node::NodeData *data) const;

  /**
   * The result sort of a well-sorted request; the null sort for the leaf
   * kinds and CONST_ARRAY. A sort of the wrong kind throws
   * std::bad_variant_access, a missing child or index std::out_of_range.
   */
  Type compute_type(node::Kind kind,
                    const std::vector<Node> &children,
                    const std::vector<uint64_t> &indices = {});

  /** Frees `data`, whose count reached zero, and every term that it held
   * last, breadth-first and without recursion. */
  void garbage_collect(node::NodeData *data);

  /** Number of live terms. */
  size_t size() const { return d_unique.size() + d_consts_vars.size(); }
  const node::NodeUniqueTable &unique_table() const { return d_unique; }

 private:
  void init_id(node::NodeData *data);

  Node mk_node(node::Kind kind,
               const Node *children,
               size_t num_children,
               const uint64_t *indices,
               size_t num_indices);
  Node find_or_insert_node(node::Kind kind,
                           const Type &type,
                           const Node *children,
                           size_t num_children,
                           const uint64_t *indices,
                           size_t num_indices);
  Type compute_type(node::Kind kind,
                    const Node *children,
                    size_t num_children,
                    const uint64_t *indices,
                    size_t num_indices);
  Node mk_leaf(node::Kind kind,
               const Type &type,
               const std::optional<std::string> &symbol);
  template <class T>
  Node mk_value_node(const Type &type, const T &value, uint64_t value_hash);

  // Destroyed in reverse order: the table's terms, then the set, then the
  // sorts, which every term refers to.
  type::TypeManager d_tm;
  uint64_t d_next_id = 1;
  std::unordered_set<node::NodeData *> d_consts_vars;
  node::NodeUniqueTable d_unique;

  std::vector<node::NodeData *> d_gc_queue;
  bool d_in_gc = false;
  // The variables of mk_bound_var by sort and index, and their indices by
  // term id; released first by the destructor.
  std::unordered_map<Type, std::vector<Node>> d_bound_vars;
  std::unordered_map<uint64_t, uint64_t> d_bound_var_index;
};

}  // namespace vexa

#endif
