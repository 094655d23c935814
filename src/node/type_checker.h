#ifndef VEXA_NODE_TYPE_CHECKER_H_INCLUDED
#define VEXA_NODE_TYPE_CHECKER_H_INCLUDED

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "node/kind.h"
#include "node/node.h"

namespace vexa::node {

/**
 * Decides whether an operator request (kind, children, indices) is
 * well-sorted, for callers that validate before making a term; making a
 * term never checks. Creates nothing and changes nothing.
 */
class TypeChecker {
 public:
  /**
   * (true, "") for a well-sorted request; otherwise false and a message
   * that starts with the kind's enumerator name. A null child is refused
   * as well.
   */
  static std::pair<bool, std::string> check_type(
      Kind kind,
      const std::vector<Node> &children,
      const std::vector<uint64_t> &indices);
};

}  // namespace vexa::node

#endif
