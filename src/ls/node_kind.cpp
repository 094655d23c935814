/*
 * Turns node kinds into their printed names by table lookup, with stream output going through the
 * same function.
 */
#include "ls/node_kind.h"

namespace vexa::ls {

std::ostream &operator<<(std::ostream &out, const NodeKind &kind) {
  return out << std::to_string(kind);
}

}  // namespace vexa::ls

namespace std {

std::string to_string(vexa::ls::NodeKind kind) {
  // Indexed by the enum's number, so the order must match NodeKind. The assertion below checks
  // only the count, not the order.
  static const char *const names[] = {
      "const", "and",    "eq",       "ite",       "not",   "xor",    "bvadd",
      "bvand", "bvashr", "bvconcat", "bvextract", "bvmul", "bvnot",  "bvsext",
      "bvshl", "bvshr",  "bvslt",    "bvudiv",    "bvult", "bvurem", "bvxor",
  };
  static_assert(sizeof(names) / sizeof(names[0]) ==
                static_cast<size_t>(vexa::ls::NodeKind::NUM_KINDS));
  auto k = static_cast<uint32_t>(kind);
  if (k >= static_cast<uint32_t>(vexa::ls::NodeKind::NUM_KINDS)) {
    return "";
  }
  return names[k];
}

}  // namespace std
