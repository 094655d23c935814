/*
 * Builds the node for a symbolic selection, polling first so that long circuit construction can be
 * stopped.
 */
#include "solver/fp/symfpu_sym_traits.h"

#include "bv/bitvector.h"
#include "node/node_manager.h"
#include "solver/fp/symfpu_nm.h"

namespace vexa::fp {

Node symfpu_sym_ite(const SymFpuSymProp &c, const Node &t, const Node &e) {
  SymFpuNM::poll();
  NodeManager &nm = *SymFpuNM::s_nm;
  // ITE needs a Boolean condition, not a one-bit term.
  Node cond = nm.mk_node(node::Kind::EQUAL,
                         {c.getNode(), nm.mk_value(BitVector::mk_true())});
  return nm.mk_node(node::Kind::ITE, {cond, t, e});
}

}  // namespace vexa::fp
