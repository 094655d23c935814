/*
 * Builds the one-bit circuits that stand for truth values inside SymFPU. Each operator makes a
 * bit-vector node over the operands' terms, and the returned Node passes through the implicit Node
 * constructor, which keeps it as it is because its type is not Boolean. SymFpuNM::s_nm must be set
 * first, since the bool constructor and the operators dereference it.
 */
#include "solver/fp/symfpu_sym_prop.h"

#include "bv/bitvector.h"
#include "node/node_manager.h"
#include "solver/fp/symfpu_nm.h"

namespace vexa::fp {

using node::Kind;

SymFpuSymProp::SymFpuSymProp(bool value)
    : d_node(SymFpuNM::s_nm->mk_value(value ? BitVector::mk_true()
                                            : BitVector::mk_false())) {}

SymFpuSymProp::SymFpuSymProp(const Node &node) {
  if (node.type().is_bool()) {
    NodeManager &nm = *SymFpuNM::s_nm;
    d_node = nm.mk_node(Kind::ITE, {node, nm.mk_value(BitVector::mk_true()),
                                    nm.mk_value(BitVector::mk_false())});
  } else {
    d_node = node;
  }
}

SymFpuSymProp SymFpuSymProp::operator!() const {
  return SymFpuNM::s_nm->mk_node(Kind::BV_NOT, {d_node});
}

// Overloaded, so both operands are built before the call: no short-circuit as with bool.
SymFpuSymProp SymFpuSymProp::operator&&(const SymFpuSymProp &op) const {
  return SymFpuNM::s_nm->mk_node(Kind::BV_AND, {d_node, op.d_node});
}

SymFpuSymProp SymFpuSymProp::operator||(const SymFpuSymProp &op) const {
  return SymFpuNM::s_nm->mk_node(Kind::BV_OR, {d_node, op.d_node});
}

// BV_COMP gives one bit, 1 for equal terms; EQUAL would give a Boolean that needs an ITE around
// it.
SymFpuSymProp SymFpuSymProp::operator==(const SymFpuSymProp &op) const {
  return SymFpuNM::s_nm->mk_node(Kind::BV_COMP, {d_node, op.d_node});
}

SymFpuSymProp SymFpuSymProp::operator^(const SymFpuSymProp &op) const {
  return SymFpuNM::s_nm->mk_node(Kind::BV_XOR, {d_node, op.d_node});
}

std::string SymFpuSymProp::str() const {
  return d_node.str(2);
}

bool SymFpuSymProp::check_node(const Node &node) {
  return node.type().is_bv() && node.type().bv_size() == 1;
}

std::ostream &operator<<(std::ostream &out, const SymFpuSymProp &prop) {
  return out << prop.str();
}

}  // namespace vexa::fp
