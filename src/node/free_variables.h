#ifndef VEXA_NODE_FREE_VARIABLES_H_INCLUDED
#define VEXA_NODE_FREE_VARIABLES_H_INCLUDED

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "node/node.h"

namespace vexa::node {

/**
 * The free variables of terms, cached per term while the object lives.
 * Each set is a run of a vector sorted by id that terms share: a binder
 * whose variable is the first or the last of its body's set keeps the
 * body's run without it, a union that one child's set covers is that set,
 * and a union that adds only variables past the end of the vector appends
 * them. So the chains of foralls that a forall over many variables parses
 * to, and the left-nested terms that an n-ary operator is built as, cost
 * time and memory near-linear in their length, where sets of their own
 * would cost its square.
 */
class FreeVariables {
 public:
  /** A set of variables. */
  class Set {
   public:
    size_t size() const { return d_end - d_begin; }
    bool empty() const { return d_begin == d_end; }
    bool contains(const Node &var) const;

   private:
    friend class FreeVariables;
    /** Sorted by id; grows only past the ends of the runs over it. */
    std::shared_ptr<std::vector<Node>> d_vars;
    size_t d_begin = 0;
    size_t d_end = 0;
  };

  /** The free variables of `term`; computes those of the terms below. */
  const Set &operator()(const Node &term);

 private:
  /** The set of `term` from the cached sets of its children. */
  Set compute(const Node &term);

  std::unordered_map<Node, Set> d_sets;
};

}  // namespace vexa::node

#endif
