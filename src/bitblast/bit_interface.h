#ifndef VEXA_BITBLAST_BIT_INTERFACE_H_INCLUDED
#define VEXA_BITBLAST_BIT_INTERFACE_H_INCLUDED

#include <cstdint>

#include "bitblast/aig_manager.h"
#include "bitblast/aig_node.h"

namespace vexa::bitblast {

/** The gate vocabulary of the bit-blaster over bits of type T. */
template <class T>
class BitInterface;

/**
 * Gates over AIG literals. The order in which a gate requests its ANDs is
 * fixed: the manager numbers new nodes in creation order.
 */
template <>
class BitInterface<AigNode> {
 public:
  AigNode mk_false() { return d_amgr.mk_false(); }
  AigNode mk_true() { return d_amgr.mk_true(); }

  /** A fresh input. */
  AigNode mk_bit() {
    AigNode res(d_amgr.new_data(), false);
    ++d_amgr.statistics().num_consts;
    return res;
  }

  AigNode mk_not(const AigNode &a) { return ~a; }

  /** Counts `steps` of work that requests no gate (see AigManager). */
  void charge(uint64_t steps = 1) { d_amgr.charge(steps); }

  AigNode mk_and(const AigNode &a, const AigNode &b) {
    return d_amgr.rewrite_and(a, b);
  }

  AigNode mk_or(const AigNode &a, const AigNode &b) {
    return ~d_amgr.rewrite_and(~a, ~b);
  }

  AigNode mk_xor(const AigNode &a, const AigNode &b) {
    AigNode p = d_amgr.rewrite_and(a, b);
    AigNode q = d_amgr.rewrite_and(~a, ~b);
    return d_amgr.rewrite_and(~q, ~p);
  }

  AigNode mk_xnor(const AigNode &a, const AigNode &b) {
    AigNode p = d_amgr.rewrite_and(~a, b);
    AigNode q = d_amgr.rewrite_and(a, ~b);
    return d_amgr.rewrite_and(~q, ~p);
  }

  AigNode mk_ite(const AigNode &c, const AigNode &t, const AigNode &e) {
    AigNode p = d_amgr.rewrite_and(~c, e);
    AigNode q = d_amgr.rewrite_and(c, t);
    return ~d_amgr.rewrite_and(~q, ~p);
  }

  AigManager &manager() { return d_amgr; }
  const AigManager &manager() const { return d_amgr; }

 private:
  AigManager d_amgr;
};

}  // namespace vexa::bitblast

#endif
