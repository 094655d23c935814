/*
 * Builds the operator graph for bit-vector local search and derives operand ranges from the
 * inequality roots. Nodes are registered through add_node, which makes a node's id its index in
 * d_nodes; operators look up their operands by id, so operands must be created first. For a given
 * node, compute_bounds drops the old ranges of its operands and rebuilds them from those parents
 * that are inequality roots and currently have their required value, and update_bounds_aux turns
 * one such root into a range. The ranges depend on current assignments and go stale when these
 * change.
 */
#include "ls/local_search_bv.h"

#include <stdexcept>

#include "ls/bit_vector_add.h"
#include "ls/bit_vector_and.h"
#include "ls/bit_vector_ashr.h"
#include "ls/bit_vector_concat.h"
#include "ls/bit_vector_eq.h"
#include "ls/bit_vector_extract.h"
#include "ls/bit_vector_ite.h"
#include "ls/bit_vector_mul.h"
#include "ls/bit_vector_node.h"
#include "ls/bit_vector_not.h"
#include "ls/bit_vector_shl.h"
#include "ls/bit_vector_shr.h"
#include "ls/bit_vector_sign_extend.h"
#include "ls/bit_vector_slt.h"
#include "ls/bit_vector_udiv.h"
#include "ls/bit_vector_ult.h"
#include "ls/bit_vector_urem.h"
#include "ls/bit_vector_xor.h"

namespace vexa::ls {

LocalSearchBV::LocalSearchBV(uint64_t max_nprops,
                             uint64_t max_nupdates,
                             uint32_t seed,
                             uint32_t log_level,
                             uint32_t verbosity,
                             const std::string &stats_prefix,
                             util::Statistics *statistics)
    : LocalSearch<BitVector>(max_nprops,
                             max_nupdates,
                             seed,
                             log_level,
                             verbosity,
                             stats_prefix,
                             "(lib::ls::bv)",
                             statistics) {
  d_target = std::make_unique<BitVector>(BitVector::mk_true());
}

LocalSearchBV::~LocalSearchBV() {}

// Takes ownership of the node. The id is read before the push, so it equals the index at which the
// node lands and get_node can use it directly.
uint64_t LocalSearchBV::add_node(std::unique_ptr<BitVectorNode> node,
                                 const std::optional<std::string> &symbol) {
  uint64_t id = d_nodes.size();
  node->set_id(id);
  node->set_symbol(symbol);
  d_nodes.push_back(std::move(node));
  return id;
}

uint64_t LocalSearchBV::mk_node(const BitVector &assignment,
                                const BitVectorDomain &domain,
                                const std::optional<std::string> &symbol) {
  return add_node(std::make_unique<BitVectorNode>(&d_rng, assignment, domain),
                  symbol);
}

uint64_t LocalSearchBV::mk_node(NodeKind kind,
                                const BitVectorDomain &domain,
                                const std::vector<uint64_t> &children,
                                const std::vector<uint64_t> &indices,
                                const std::optional<std::string> &symbol) {
  // Constants have no operator class, so they are turned into leaves here and do not reach the
  // default case of _mk_node. When every bit of the domain is fixed, lo is the constant's value.
  if (kind == NodeKind::CONST) {
    return mk_node(domain.lo(), domain, std::nullopt);
  }
  return add_node(_mk_node(kind, domain, children, indices), symbol);
}

uint64_t LocalSearchBV::mk_node(NodeKind kind,
                                uint64_t size,
                                const std::vector<uint64_t> &children,
                                const std::vector<uint64_t> &indices,
                                const std::optional<std::string> &symbol) {
  return mk_node(kind, BitVectorDomain(size), children, indices, symbol);
}

uint64_t LocalSearchBV::invert_node(uint64_t id) {
  // Negating the domain keeps the fixed bits of both nodes in agreement: 1x0 for node `id` gives
  // 0x1 for the new one. Each call adds a node, even when `id` was inverted before.
  return mk_node(NodeKind::NOT, get_domain(id).bvnot(), {id});
}

BitVectorNode *LocalSearchBV::get_node(uint64_t id) const {
  // The index is not checked, so the id must come from add_node. The downcast holds because
  // add_node accepts BitVectorNode objects only.
  return static_cast<BitVectorNode *>(d_nodes[id].get());
}

const BitVectorDomain &LocalSearchBV::get_domain(uint64_t id) const {
  return get_node(id)->domain();
}

void LocalSearchBV::fix_bit(uint64_t id, uint32_t idx, bool value) {
  get_node(id)->fix_bit(idx, value);
}

// Only constructs the operator; mk_node registers it through add_node. Too few children or indices
// raise std::out_of_range from at(), while surplus ones are ignored.
std::unique_ptr<BitVectorNode> LocalSearchBV::_mk_node(
    NodeKind kind,
    const BitVectorDomain &domain,
    const std::vector<uint64_t> &children,
    const std::vector<uint64_t> &indices) {
  auto child = [&](size_t i) { return get_node(children.at(i)); };
  RNG *rng = &d_rng;
  switch (kind) {
    case NodeKind::AND:
    case NodeKind::BV_AND:
      return std::make_unique<BitVectorAnd>(rng, domain, child(0), child(1));
    case NodeKind::EQ:
      return std::make_unique<BitVectorEq>(rng, domain, child(0), child(1));
    case NodeKind::ITE:
      return std::make_unique<BitVectorIte>(rng, domain, child(0), child(1),
                                            child(2));
    case NodeKind::NOT:
    case NodeKind::BV_NOT:
      return std::make_unique<BitVectorNot>(rng, domain, child(0));
    case NodeKind::XOR:
    case NodeKind::BV_XOR:
      return std::make_unique<BitVectorXor>(rng, domain, child(0), child(1));
    case NodeKind::BV_ADD:
      return std::make_unique<BitVectorAdd>(rng, domain, child(0), child(1));
    case NodeKind::BV_ASHR:
      return std::make_unique<BitVectorAshr>(rng, domain, child(0), child(1));
    case NodeKind::BV_CONCAT:
      return std::make_unique<BitVectorConcat>(rng, domain, child(0), child(1));
    case NodeKind::BV_EXTRACT:
      return std::make_unique<BitVectorExtract>(rng, domain, child(0),
                                                indices.at(0), indices.at(1));
    case NodeKind::BV_MUL:
      return std::make_unique<BitVectorMul>(rng, domain, child(0), child(1));
    case NodeKind::BV_SEXT:
      return std::make_unique<BitVectorSignExtend>(rng, domain, child(0),
                                                   indices.at(0));
    case NodeKind::BV_SHL:
      return std::make_unique<BitVectorShl>(rng, domain, child(0), child(1));
    case NodeKind::BV_SHR:
      return std::make_unique<BitVectorShr>(rng, domain, child(0), child(1));
    case NodeKind::BV_SLT:
      return std::make_unique<BitVectorSlt>(rng, domain, child(0), child(1),
                                            d_use_opt_lt_concat_sext);
    case NodeKind::BV_UDIV:
      return std::make_unique<BitVectorUdiv>(rng, domain, child(0), child(1));
    case NodeKind::BV_ULT:
      return std::make_unique<BitVectorUlt>(rng, domain, child(0), child(1),
                                            d_use_opt_lt_concat_sext);
    case NodeKind::BV_UREM:
      return std::make_unique<BitVectorUrem>(rng, domain, child(0), child(1));
    default:
      // The message carries the number because a kind beyond the last one has no printed name.
      throw std::invalid_argument("no local-search node of kind " +
                                  std::to_string(static_cast<uint32_t>(kind)));
  }
}

/* --- Inequality bounds ---------------------------------------------------- */

void LocalSearchBV::compute_bounds(Node<BitVector> *node) {
  BitVectorNode *n = static_cast<BitVectorNode *>(node);
  uint32_t arity = n->arity();
  // Without inequality roots no parent can bound an operand, and before
  // the first bound every range is empty already.
  if (arity == 0 || (d_ineq_roots.empty() && !d_bounds_set)) {
    return;
  }
  // Ranges from an earlier call rest on assignments that may have changed since, so they must go
  // before new ones are added.
  for (uint32_t i = 0; i < arity; ++i) {
    BitVectorNode *x = n->child(i);
    if (!x->bounds_u().empty() || !x->bounds_s().empty()) {
      x->reset_bounds();
    }
  }
  // The roots may be gone since the last bound was set; clearing the leftover ranges is then all
  // that remains to do.
  if (d_ineq_roots.empty()) {
    return;
  }
  for (uint32_t i = 0; i < arity; ++i) {
    BitVectorNode *x = n->child(i);
    // Bounds are never put on a value, and a shared constant may have many
    // parents.
    if (x->all_value()) {
      // all_value() also holds for an operator whose children are all constants, so such an
      // operand gets no range either.
      continue;
    }
    // On every propagation step: the parents' inequality entries are read
    // in place.
    for (uint64_t pid : get_parents(x->id())) {
      int8_t polarity = ineq_polarity(pid);
      // Zero means that this parent imposes nothing; otherwise the sign tells whether the
      // inequality must be true or false.
      if (polarity == 0) {
        continue;
      }
      BitVectorNode *p = get_node(pid);
      // Only a root that already has its required value restricts x. With negative polarity, a
      // parent that is false passes this test and one that is true is skipped.
      if (p->assignment().is_true() != (polarity > 0)) {
        continue;
      }
      // The same node can be both operands, as in x < x; position -1 then covers both sides.
      bool first = p->child(0) == x;
      bool second = p->child(1) == x;
      int32_t pos = first && second ? -1 : (first ? 0 : 1);
      update_bounds_aux(p, pos);
    }
  }
}

void LocalSearchBV::update_bounds_aux(BitVectorNode *root, int32_t pos) {
  // Stays true from here on, so that compute_bounds still clears old ranges after the last
  // inequality root has gone.
  d_bounds_set = true;
  BitVectorNode *x0 = root->child(0);
  BitVectorNode *x1 = root->child(1);
  bool is_signed = root->kind() == NodeKind::BV_SLT;
  // Operand 0 gives the width for the limits of both operands, so the two must be equally wide.
  // For 4 bits the limits are -8 and 7 when signed, 0 and 15 when unsigned.
  uint64_t w = x0->assignment().size();
  BitVector min =
      is_signed ? BitVector::mk_min_signed(w) : BitVector::mk_zero(w);
  BitVector max =
      is_signed ? BitVector::mk_max_signed(w) : BitVector::mk_ones(w);
  bool polarity = ineq_root_polarity(root);
  if (polarity) {
    // x0 < x1 must hold.
    if (pos <= 0 && !x0->all_value()) {
      // The two flags exclude the lower and the upper end. For unsigned x1 = 5 this leaves 0 to 4,
      // without computing x1 - 1, which would wrap at the minimum.
      x0->update_bounds(min, x1->assignment(), false, true, is_signed);
    }
    if ((pos < 0 || pos == 1) && !x1->all_value()) {
      // For unsigned 4-bit operands and x0 = 5, this leaves 6 to 15.
      x1->update_bounds(x0->assignment(), max, true, false, is_signed);
    }
  } else {
    // x0 < x1 must not hold.
    if (pos <= 0 && !x0->all_value()) {
      // The negation is x0 >= x1, so equality is allowed and both ends belong to the range: x1 = 5
      // leaves 5 to 15 in 4 unsigned bits.
      x0->update_bounds(x1->assignment(), max, false, false, is_signed);
    }
    if ((pos < 0 || pos == 1) && !x1->all_value()) {
      // Seen from the other side, x1 <= x0: for x0 = 5 this leaves 0 to 5.
      x1->update_bounds(min, x0->assignment(), false, false, is_signed);
    }
  }
}

}  // namespace vexa::ls
