#ifndef VEXA_SOLVER_FP_SYMFPU_SYM_PROP_H_INCLUDED
#define VEXA_SOLVER_FP_SYMFPU_SYM_PROP_H_INCLUDED

#include <ostream>
#include <string>

#include "node/node.h"
#include "solver/fp/symfpu_heap.h"

namespace vexa::fp {

/** A symbolic proposition for the SymFPU templates: a bit-vector term of
 * width 1, never a Boolean term. Builds with the node manager in SymFpuNM. */
class SymFpuSymProp {
 public:
  SymFpuSymProp(bool value);
  /** A Boolean term becomes ITE(t, #b1, #b0); any other term is kept. */
  SymFpuSymProp(const Node &node);
  SymFpuSymProp(const SymFpuSymProp &other) = default;
  SymFpuSymProp &operator=(const SymFpuSymProp &other) = default;

  // SymFPU keeps some of these behind raw pointers: see SymFpuHeap.
  static void *operator new(size_t size) {
    return SymFpuHeap::allocate<SymFpuSymProp>(size);
  }
  static void operator delete(void *p) { SymFpuHeap::release(p); }

  SymFpuSymProp operator!() const;
  SymFpuSymProp operator&&(const SymFpuSymProp &op) const;
  SymFpuSymProp operator||(const SymFpuSymProp &op) const;
  SymFpuSymProp operator==(const SymFpuSymProp &op) const;
  SymFpuSymProp operator^(const SymFpuSymProp &op) const;

  const Node &getNode() const { return d_node; }
  std::string str() const;

 private:
  static bool check_node(const Node &node);

  Node d_node;
};

std::ostream &operator<<(std::ostream &out, const SymFpuSymProp &prop);

}  // namespace vexa::fp

#endif
