#ifndef VEXA_NODE_FREE_VARIABLES_H_INCLUDED
#define VEXA_NODE_FREE_VARIABLES_H_INCLUDED

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "node/node.h"

namespace vexa::node {

/**
 * The free variables of terms, cached per term while the object lives.
 * Each set is a range of a run of variables sorted by id that terms share:
 * a binder whose variable is at one end of its body's set keeps the body's
 * run without it, a union that one child's set covers is that set, and a
 * union that adds only variables beyond one end of the run, reached by the
 * set, grows the run there. So the chains of foralls that a forall over
 * many variables parses to, and the left-nested terms that an n-ary
 * operator is built as, in any order of the variables' ids, cost time and
 * memory near-linear in their length, where sets of their own would cost
 * its square.
 */
class FreeVariables {
 public:
  /** A set of variables. */
  class Set {
   public:
    size_t size() const { return static_cast<size_t>(d_end - d_begin); }
    bool empty() const { return d_begin == d_end; }
    bool contains(const Node &var) const;

   private:
    friend class FreeVariables;
    /**
     * Variables sorted by id that grow only at either end. Position p is
     * at index p + d_offset of d_nodes; the indices below d_first are room
     * for growth at the front.
     */
    struct Run {
      int64_t begin() const;
      int64_t end() const;
      const Node &at(int64_t pos) const;
      /** Puts `vars`, sorted and below the first variable, in front. */
      void prepend(const std::vector<Node> &vars);

      std::vector<Node> d_nodes;
      size_t d_first = 0;
      int64_t d_offset = 0;
    };

    std::shared_ptr<Run> d_run;
    int64_t d_begin = 0;
    int64_t d_end = 0;
  };

  /** The free variables of `term`; computes those of the terms below. */
  const Set &operator()(const Node &term);

 private:
  /** A set of its own over `vars`, sorted by id. */
  static Set mk_set(std::vector<Node> vars);
  /** The set of `term` from the cached sets of its children. */
  Set compute(const Node &term);

  std::unordered_map<Node, Set> d_sets;
};

}  // namespace vexa::node

#endif
