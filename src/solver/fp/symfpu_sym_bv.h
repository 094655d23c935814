/*
 * Gives SymFPU a value type whose computations leave a circuit behind: running a template on it
 * yields terms where SymFpuBV would yield numbers. An object holds a single node, and the
 * operators return new objects around new nodes. Comparisons return a SymFpuSymProp, which
 * converts back into a bit-vector without a new term. Implicit conversions from nodes, constants
 * and the other signedness let the templates mix these freely.
 */
#ifndef VEXA_SOLVER_FP_SYMFPU_SYM_BV_H_INCLUDED
#define VEXA_SOLVER_FP_SYMFPU_SYM_BV_H_INCLUDED

#include <cstdint>
#include <ostream>
#include <string>

#include "bv/bitvector.h"
#include "node/node.h"
#include "solver/fp/symfpu_bv.h"
#include "solver/fp/symfpu_heap.h"
#include "solver/fp/symfpu_sym_prop.h"

namespace vexa::fp {

/**
 * A symbolic bit-vector for the SymFPU templates: every operation builds a
 * term with the node manager in SymFpuNM, unsimplified. Signedness lives in
 * the type only and picks the operator kinds.
 */
template <bool is_signed>
class SymFpuSymBV {
 public:
  using bwt = uint32_t;

  // Wraps the node without looking at its sort. Being implicit, it also turns the nodes built by
  // the operators into results.
  SymFpuSymBV(const Node &node) : d_node(node) {}
  SymFpuSymBV(unsigned int w, unsigned int v);
  SymFpuSymBV(const SymFpuSymProp &p) : d_node(p.getNode()) {}
  // A change of signedness shares the node and builds no term; one of these two is the copy
  // constructor.
  SymFpuSymBV(const SymFpuSymBV<true> &other) : d_node(other.getNode()) {}
  SymFpuSymBV(const SymFpuSymBV<false> &other) : d_node(other.getNode()) {}
  SymFpuSymBV(const BitVector &bv);
  SymFpuSymBV(const SymFpuBV<is_signed> &bv);
  SymFpuSymBV(bool value);
  SymFpuSymBV &operator=(const SymFpuSymBV &other) {
    d_node = other.d_node;
    return *this;
  }

  // SymFPU keeps some of these behind raw pointers: see SymFpuHeap.
  static void *operator new(size_t size) {
    // The template argument tells the heap which destructor to run if an exception leaves the
    // object behind.
    return SymFpuHeap::allocate<SymFpuSymBV>(size);
  }
  // The delete expression has run the destructor by now, so only the record and the storage are
  // left to drop.
  static void operator delete(void *p) { SymFpuHeap::release(p); }

  // Read from the node's type at each call, so no stored width can disagree with the term.
  bwt getWidth() const { return static_cast<bwt>(d_node.type().bv_size()); }
  const Node &getNode() const { return d_node; }
  std::string str() const { return d_node.str(2); }

  SymFpuSymBV<true> toSigned() const { return SymFpuSymBV<true>(d_node); }
  SymFpuSymBV<false> toUnsigned() const { return SymFpuSymBV<false>(d_node); }

  static SymFpuSymBV one(const bwt &w);
  static SymFpuSymBV zero(const bwt &w);
  static SymFpuSymBV allOnes(const bwt &w);
  static SymFpuSymBV maxValue(const bwt &w);
  static SymFpuSymBV minValue(const bwt &w);

  SymFpuSymProp isAllOnes() const;
  SymFpuSymProp isAllZeros() const;

  SymFpuSymBV operator<<(const SymFpuSymBV &op) const;
  SymFpuSymBV operator>>(const SymFpuSymBV &op) const;
  SymFpuSymBV signExtendRightShift(const SymFpuSymBV &op) const;
  SymFpuSymBV operator|(const SymFpuSymBV &op) const;
  SymFpuSymBV operator&(const SymFpuSymBV &op) const;
  SymFpuSymBV operator+(const SymFpuSymBV &op) const;
  SymFpuSymBV operator-(const SymFpuSymBV &op) const;
  SymFpuSymBV operator*(const SymFpuSymBV &op) const;
  SymFpuSymBV operator/(const SymFpuSymBV &op) const;
  SymFpuSymBV operator%(const SymFpuSymBV &op) const;
  SymFpuSymBV operator-() const;
  SymFpuSymBV operator~() const;
  SymFpuSymBV increment() const;
  SymFpuSymBV decrement() const;

  // Bit-vector terms wrap modulo 2^w, so the modular forms need no kinds of their own.
  SymFpuSymBV modularLeftShift(const SymFpuSymBV &op) const {
    return *this << op;
  }
  SymFpuSymBV modularRightShift(const SymFpuSymBV &op) const {
    return *this >> op;
  }
  SymFpuSymBV modularIncrement() const { return increment(); }
  SymFpuSymBV modularDecrement() const { return decrement(); }
  SymFpuSymBV modularAdd(const SymFpuSymBV &op) const { return *this + op; }
  SymFpuSymBV modularSubtract(const SymFpuSymBV &op) const {
    return *this - op;
  }
  SymFpuSymBV modularNegate() const { return -*this; }

  SymFpuSymProp operator!() const;
  SymFpuSymProp operator||(const SymFpuSymBV &op) const;
  SymFpuSymProp operator^(const SymFpuSymBV &op) const;
  // Yields a term and not a C++ bool: two objects with equal nodes still compare to a proposition.
  SymFpuSymProp operator==(const SymFpuSymBV &op) const;
  SymFpuSymProp operator<=(const SymFpuSymBV &op) const;
  SymFpuSymProp operator>=(const SymFpuSymBV &op) const;
  SymFpuSymProp operator<(const SymFpuSymBV &op) const;
  SymFpuSymProp operator>(const SymFpuSymBV &op) const;

  // extend and contract take the number of bits to add or drop, resize the final width: from 8
  // bits, a k of 3 gives 11, 5 and 3 bits.
  SymFpuSymBV extend(bwt k) const;
  SymFpuSymBV contract(bwt k) const;
  SymFpuSymBV resize(bwt k) const;
  // Widens to the width of op; the signed class also accepts an op that is exactly one bit
  // narrower and then drops the top bit.
  SymFpuSymBV matchWidth(const SymFpuSymBV &op) const;
  SymFpuSymBV append(const SymFpuSymBV &op) const;
  SymFpuSymBV extract(bwt u, bwt l) const;

 private:
  static bool check_node(const Node &node);
  static bool check_bool_node(const Node &node);

  Node d_node;
};

template <bool is_signed>
std::ostream &operator<<(std::ostream &out, const SymFpuSymBV<is_signed> &bv) {
  return out << bv.str();
}

// Keeps including files from instantiating the members themselves; they link to the two
// instantiations in the source file.
extern template class SymFpuSymBV<true>;
extern template class SymFpuSymBV<false>;

}  // namespace vexa::fp

#endif
