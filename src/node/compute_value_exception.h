#ifndef VEXA_NODE_COMPUTE_VALUE_EXCEPTION_H_INCLUDED
#define VEXA_NODE_COMPUTE_VALUE_EXCEPTION_H_INCLUDED

#include <exception>

#include "node/node.h"

namespace vexa {

/** Raised for a term whose value cannot be computed. */
class ComputeValueException : public std::exception {
 public:
  explicit ComputeValueException(const Node &node) : d_node(node) {}
  /** The term without a value; may be null when no term could be made. */
  const Node &node() const { return d_node; }

 private:
  Node d_node;
};

}  // namespace vexa

#endif
