#ifndef VEXA_NODE_EVALUATOR_H_INCLUDED
#define VEXA_NODE_EVALUATOR_H_INCLUDED

#include <cstdint>
#include <vector>

#include "node/kind.h"
#include "node/node.h"

namespace vexa {

class NodeManager;

/** Folds one operator over value children into a value. */
class Evaluator {
 public:
  /**
   * The value of `kind` applied to `values` (value nodes of the sorts the
   * operator expects, in its order) and `indices`: a value node, or for
   * ITE the chosen child itself. A kind that cannot be folded from values
   * alone (leaves, arrays, binders, applications, abstractions, the
   * word-blaster's internal operators) and a conversion to bit-vectors
   * whose result is unspecified (NaN, infinity, out of range) raise
   * ComputeValueException. Children are not checked.
   */
  static Node evaluate(NodeManager &nm,
                       node::Kind kind,
                       const std::vector<Node> &values,
                       const std::vector<uint64_t> &indices);
};

}  // namespace vexa

#endif
