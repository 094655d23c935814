/*
 * Encodes rounding modes as 3-bit terms for the circuits SymFPU builds. The constructors settle on
 * one term, over which comparison and validity become one-bit propositions. A new constant can
 * take all eight values, so valid() has to be asserted for it, which the word blaster does by a
 * lemma.
 */
#include "solver/fp/symfpu_sym_rm.h"

#include "bv/bitvector.h"
#include "node/node_manager.h"
#include "node/node_utils.h"
#include "solver/fp/symfpu_nm.h"

namespace vexa::fp {

using node::Kind;

SymFpuSymRM::SymFpuSymRM(const Node &node) {
  NodeManager &nm = *SymFpuNM::s_nm;
  // Tested before is_value(): a 3-bit value is a value too, but must be kept, not read as a
  // RoundingMode.
  if (node.type().is_bv()) {
    d_node = node;
  } else if (node.is_value()) {
    d_node = mk_value(node.value<RoundingMode>());
  } else {
    d_node = nm.mk_const(nm.mk_bv_type(3),
                         "_rm_var_" + std::to_string(node.id()) + "_");
  }
}

SymFpuSymRM::SymFpuSymRM(const RoundingMode rm) : d_node(mk_value(rm)) {}

Node SymFpuSymRM::mk_value(const RoundingMode rm) {
  return SymFpuNM::s_nm->mk_value(
      BitVector::from_ui(3, static_cast<uint64_t>(rm)));
}

SymFpuSymProp SymFpuSymRM::valid() const {
  NodeManager &nm = *SymFpuNM::s_nm;
  Node five = nm.mk_value(BitVector::from_ui(d_node.type().bv_size(), 5));
  return node::utils::bool_to_bv1(nm, nm.mk_node(Kind::BV_ULT, {d_node, five}));
}

SymFpuSymProp SymFpuSymRM::operator==(const SymFpuSymRM &op) const {
  // BV_COMP takes operands of equal width, so two 3-bit terms still give one bit.
  return SymFpuSymProp(d_node) == SymFpuSymProp(op.d_node);
}

std::string SymFpuSymRM::str() const {
  return d_node.str(2);
}

bool SymFpuSymRM::check_node(const Node &node) {
  return (node.type().is_bv() && node.type().bv_size() == 3) ||
         node.type().is_rm();
}

std::ostream &operator<<(std::ostream &out, const SymFpuSymRM &rm) {
  return out << rm.str();
}

}  // namespace vexa::fp
