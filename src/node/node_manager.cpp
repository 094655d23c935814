/*
 * Creates terms so that structurally equal values and operators share one record, derives their
 * sorts and frees them when unused. A request is hashed and looked up in d_unique; only on a miss
 * is a record allocated, given its sort, linked and numbered. Constants and variables skip the
 * lookup and live in d_consts_vars, so each creation gives a new term. When the last handle to a
 * term goes, garbage_collect unlinks its record from whichever of the two holds it, then frees it
 * and any children left without references. Steps that can throw come before linking and
 * numbering, because until a handle exists nothing else owns the new record.
 */
#include "node/node_manager.h"

#include <new>
#include <stdexcept>

#include "bv/bitvector.h"
#include "fp/floating_point.h"
#include "fp/unpacked_size.h"
#include "node/kind_info.h"

namespace vexa {

using node::Kind;
using node::NodeData;
using node::NodeUniqueTable;
using node::s_info;

NodeManager::~NodeManager() {
  // These handles may be the last ones to their variables, and dropping them runs a collection
  // that erases from d_consts_vars. That has to be over before the loop below walks the set.
  d_bound_var_index.clear();
  d_bound_vars.clear();
  // Constants and variables first; the table's terms and then the sorts go
  // with the members. No collection runs: child slots are cleared first.
  for (NodeData *d : d_consts_vars) {
    NodeData::dealloc(d);
  }
}

/* --- Values -------------------------------------------------------------- */

template <class T>
Node NodeManager::mk_value_node(const Type &type,
                                const T &value,
                                uint64_t value_hash) {
  uint64_t h = static_cast<uint64_t>(Kind::VALUE) + value_hash;
  // Different values can share a bucket, so the hash only narrows the search and the comparison
  // below decides.
  for (NodeData *d = d_unique.bucket(h); d; d = d->d_next) {
    // The sort decides the payload type, so compare it first.
    if (d->d_kind == Kind::VALUE && d->d_type == type &&
        d->get_value<T>() == value) {
      return Node(d);
    }
  }
  // Growing the table may throw; done first, it cannot strand a record that no handle owns yet.
  d_unique.reserve_one();
  // The full h, kind included, is stored in the record, so it matches the hash used for insertion.
  NodeData *d = NodeData::alloc_value(value, h);
  d->d_type = type;
  d_unique.insert(d, h);
  init_id(d);
  return Node(d);
}

Node NodeManager::mk_value(bool value) {
  return mk_value_node(mk_bool_type(), value, value ? 1 : 0);
}

Node NodeManager::mk_value(const BitVector &value) {
  // The width becomes part of the sort, so the value 1 in 4 bits and in 8 bits are two different
  // terms.
  return mk_value_node(mk_bv_type(value.size()), value, value.hash());
}

Node NodeManager::mk_value(RoundingMode value) {
  return mk_value_node(mk_rm_type(), value, static_cast<uint64_t>(value));
}

Node NodeManager::mk_value(const FloatingPoint &value) {
  return mk_value_node(
      mk_fp_type(value.get_exponent_size(), value.get_significand_size()),
      value, value.hash());
}

// The sort must be an uninterpreted one: it is what later tells dealloc that the payload is a
// string to destroy.
Node NodeManager::mk_value(const Type &type, const std::string &value) {
  return mk_value_node(type, value, std::hash<std::string>()(value));
}

/* --- Constants and variables --------------------------------------------- */

Node NodeManager::mk_leaf(Kind kind,
                          const Type &type,
                          const std::optional<std::string> &symbol) {
  // There is no lookup by symbol: two calls with the same sort and symbol give two unequal terms.
  NodeData *d = NodeData::alloc(kind, symbol);
  d->d_type = type;
  try {
    d_consts_vars.insert(d);
  } catch (...) {
    // No handle owns the record yet, so it is freed directly. The id is assigned only after the
    // insertion, so a failed call uses none up.
    NodeData::dealloc(d);
    throw;
  }
  init_id(d);
  return Node(d);
}

Node NodeManager::mk_const(const Type &type,
                           const std::optional<std::string> &symbol) {
  return mk_leaf(Kind::CONSTANT, type, symbol);
}

Node NodeManager::mk_var(const Type &type,
                         const std::optional<std::string> &symbol) {
  return mk_leaf(Kind::VARIABLE, type, symbol);
}

// Returns the same variable for the same sort and index on every call, creating any lower ones
// still absent. If a sort has one variable so far, index 3 creates numbers 1, 2 and 3 and returns
// the last. Numbering restarts for each sort, so variables of two sorts can carry the same symbol
// and still differ.
Node NodeManager::mk_bound_var(const Type &type, uint64_t index) {
  std::vector<Node> &vars = d_bound_vars[type];
  while (vars.size() <= index) {
    Node var = mk_var(type, "@vexa.bound_" + std::to_string(vars.size()));
    // The size is read before push_back, so it equals the slot the variable is about to take.
    d_bound_var_index.emplace(var.id(), vars.size());
    vars.push_back(std::move(var));
  }
  return vars[index];
}

// Variables made directly with mk_var give no index. The index alone does not identify a variable,
// since each sort has its own number 0.
std::optional<uint64_t> NodeManager::bound_var_index(const Node &var) const {
  auto it = d_bound_var_index.find(var.id());
  if (it == d_bound_var_index.end()) {
    return std::nullopt;
  }
  return it->second;
}

std::optional<std::reference_wrapper<const std::string>>
NodeManager::get_symbol(const NodeData *data) const {
  Kind k = data->get_kind();
  if (k == Kind::CONSTANT || k == Kind::VARIABLE) {
    const auto &symbol = data->get_value<std::optional<std::string>>();
    // This tests presence, not length, so an empty symbol is still returned. The reference points
    // into the record and is valid only while the term lives.
    if (symbol) {
      return std::cref(*symbol);
    }
  }
  return std::nullopt;
}

/* --- Operators ----------------------------------------------------------- */

Node NodeManager::mk_const_array(const Type &type, const Node &element) {
  // The sort is passed in because the element alone does not determine the index sort of the
  // array; compute_type is skipped.
  return find_or_insert_node(Kind::CONST_ARRAY, type, &element, 1, nullptr, 0);
}

Node NodeManager::mk_node(Kind kind,
                          const std::vector<Node> &children,
                          const std::vector<uint64_t> &indices) {
  return mk_node(kind, children.data(), children.size(), indices.data(),
                 indices.size());
}

Node NodeManager::mk_node(Kind kind,
                          std::initializer_list<Node> children,
                          std::initializer_list<uint64_t> indices) {
  return mk_node(kind, children.begin(), children.size(), indices.begin(),
                 indices.size());
}

Node NodeManager::mk_node(Kind kind,
                          const Node *children,
                          size_t num_children,
                          const uint64_t *indices,
                          size_t num_indices) {
  // A leaf record made here would hold no payload and never be unlinked
  // from the table when freed.
  if (s_info[kind].num_children == 0) {
    throw std::invalid_argument(
        std::string("mk_node: kind without children: ") +
        s_info[kind].enum_name);
  }
  // The null sort asks find_or_insert_node to derive the sort from the kind and children.
  return find_or_insert_node(kind, Type(), children, num_children, indices,
                             num_indices);
}

Node NodeManager::find_or_insert_node(Kind kind,
                                      const Type &type,
                                      const Node *children,
                                      size_t num_children,
                                      const uint64_t *indices,
                                      size_t num_indices) {
  // Indices of a kind without indices are not stored, so they take no part.
  if (s_info[kind].num_indices == 0) {
    num_indices = 0;
  }
  uint64_t h =
      NodeUniqueTable::hash(kind, children, num_children, indices, num_indices);
  if (NodeData *d = d_unique.find(h, kind, type, children, num_children,
                                  indices, num_indices)) {
    // A hit returns before compute_type runs, so the sort is derived only once per record.
    return Node(d);
  }
  // Everything that may fail comes before the record is linked and
  // numbered, so a failure leaves no trace in the table.
  Type t = type.is_null() ? compute_type(kind, children, num_children, indices,
                                         num_indices)
                          : type;
  d_unique.reserve_one();
  NodeData *d =
      NodeData::alloc(kind, children, num_children, indices, num_indices);
  d->d_type = std::move(t);
  d_unique.insert(d, h);
  init_id(d);
  return Node(d);
}

Node NodeManager::invert_node(const Node &node) {
  // No simplification takes place: inverting a NOT term wraps it in a second NOT. A term that is
  // not Boolean is taken to be a bit-vector.
  return mk_node(node.type().is_bool() ? Kind::NOT : Kind::BV_NOT, {node});
}

void NodeManager::init_id(NodeData *data) {
  // Ids grow in creation order, so a term has a larger id than its children. The owner is set here
  // too, and must be before any handle is dropped, because releasing the last one goes through
  // d_nm.
  data->d_id = d_next_id++;
  data->d_nm = this;
}

/* --- Result sorts -------------------------------------------------------- */

Type NodeManager::compute_type(Kind kind,
                               const std::vector<Node> &children,
                               const std::vector<uint64_t> &indices) {
  return compute_type(kind, children.data(), children.size(), indices.data(),
                      indices.size());
}

Type NodeManager::compute_type(Kind kind,
                               const Node *children,
                               size_t num_children,
                               const uint64_t *indices,
                               size_t num_indices) {
  // Guards the number of children only; whether their sorts suit the kind is up to the caller.
  auto child = [&](size_t i) -> const Type & {
    if (i >= num_children) {
      throw std::out_of_range("compute_type: missing child");
    }
    return children[i].type();
  };
  auto index = [&](size_t i) {
    if (i >= num_indices) {
      throw std::out_of_range("compute_type: missing index");
    }
    return indices[i];
  };

  // The choice depends on the result rule in the kind table, not on the kind itself, so kinds with
  // the same rule share a case.
  switch (s_info[kind].result_sort) {
    case node::ResultSort::NONE:
      return Type();
    case node::ResultSort::BOOL:
      return mk_bool_type();
    case node::ResultSort::ARG0:
      return child(0);
    case node::ResultSort::ARG1:
      return child(1);
    case node::ResultSort::BV1:
      return mk_bv_type(1);
    case node::ResultSort::CONCAT:
      return mk_bv_type(child(0).bv_size() + child(1).bv_size());
    case node::ResultSort::EXTRACT:
      // The upper bit comes first and must not be below the lower one, as the arithmetic is
      // unsigned. Indices 7 and 4 give 7 - 4 + 1 = 4 bits.
      return mk_bv_type(index(0) - index(1) + 1);
    case node::ResultSort::REPEAT:
      // An 8-bit child repeated 3 times gives 24 bits.
      return mk_bv_type(child(0).bv_size() * index(0));
    case node::ResultSort::EXTEND:
      return mk_bv_type(child(0).bv_size() + index(0));
    case node::ResultSort::FP_OF_BVS:
      // The added one is the hidden significand bit, which the bit-vectors do not hold: widths 1,
      // 8 and 23 give exponent size 8 and significand size 24.
      return mk_fp_type(child(1).bv_size(), child(2).bv_size() + 1);
    case node::ResultSort::FP_INDEXED:
      return mk_fp_type(index(0), index(1));
    case node::ResultSort::BV_INDEXED:
      return mk_bv_type(index(0));
    case node::ResultSort::UNPACKED_EXP:
      // Called only for its range check, since the next statement reads children[0] directly.
      child(0);
      return mk_bv_type(fp::unpacked_exp_size(
          static_cast<uint32_t>(children[0].type().fp_exp_size()),
          static_cast<uint32_t>(children[0].type().fp_sig_size())));
    case node::ResultSort::UNPACKED_SIG:
      child(0);
      return mk_bv_type(fp::unpacked_sig_size(
          static_cast<uint32_t>(children[0].type().fp_exp_size()),
          static_cast<uint32_t>(children[0].type().fp_sig_size())));
    case node::ResultSort::ELEMENT:
      return child(0).array_element();
    case node::ResultSort::CODOMAIN: {
      const std::vector<Type> &types = child(0).fun_types();
      if (types.empty()) {
        throw std::out_of_range("compute_type: function sort without codomain");
      }
      // The list holds the argument sorts followed by the result sort.
      return types.back();
    }
    case node::ResultSort::LAMBDA: {
      std::vector<Type> types{child(0)};
      const Type &body = child(1);
      // Nested lambdas are flattened into one function sort: a variable of sort A over a body of
      // sort B to C gives A, B, C, while a body of plain sort B gives A, B.
      if (body.is_fun()) {
        const std::vector<Type> &bt = body.fun_types();
        types.insert(types.end(), bt.begin(), bt.end());
      } else {
        types.push_back(body);
      }
      return mk_fun_type(types);
    }
  }
  return Type();
}

/* --- Collection ---------------------------------------------------------- */

void NodeManager::garbage_collect(NodeData *data) {
  // Called from destructors: running out of memory here must not end the
  // process. A term that finds no room in the queue stays allocated with
  // no reference, still valid, and is found again like any other.
  auto enqueue = [this](NodeData *r) {
    try {
      d_gc_queue.push_back(r);
    } catch (const std::bad_alloc &) {
    }
  };
  enqueue(data);
  // A call that arrives while the loop below is running only queues its record; the running loop
  // frees it. Deep terms thus do not use up the call stack.
  if (d_in_gc) {
    return;
  }
  d_in_gc = true;
  // A stack: it holds the terms still to free, not all the freed ones.
  while (!d_gc_queue.empty()) {
    NodeData *r = d_gc_queue.back();
    d_gc_queue.pop_back();
    Kind k = r->d_kind;
    if (r->has_children()) {
      // Unlink while the children are still there: the hash reads them.
      d_unique.erase(r);
      Node *slots = r->children();
      for (size_t i = 0, n = r->get_num_children(); i < n; ++i) {
        // Releasing empties the slot without touching the count, so the slot's destructor in
        // dealloc will not decrement it again.
        NodeData *c = slots[i].d_data.release();
        // Direct decrement: the child joins this queue instead of starting a
        // nested collection.
        if (c && --c->d_refs == 0) {
          // A child used twice is counted twice: with 2 references, both from this term, the first
          // slot leaves 1 and the second reaches 0, so it is queued once.
          enqueue(c);
        }
      }
    } else if (k == Kind::VALUE) {
      d_unique.erase(r);
    } else if (k == Kind::CONSTANT || k == Kind::VARIABLE) {
      d_consts_vars.erase(r);
    }
    // The record must be out of the table or set by now, or they would keep a pointer to freed
    // memory.
    NodeData::dealloc(r);
  }
  // Keep a modest buffer for the next release, not the peak.
  if (d_gc_queue.capacity() > 4096) {
    // Swapping with an empty vector gives the memory back, whereas clear would keep the capacity.
    std::vector<NodeData *>().swap(d_gc_queue);
  } else {
    d_gc_queue.clear();
  }
  d_in_gc = false;
}

}  // namespace vexa
