/*
 * Prints kinds and finds them by SMT-LIB name, both from the shared info table.
 */
#include "node/kind.h"

#include <unordered_map>

#include "node/kind_info.h"

namespace vexa::node {

std::ostream &operator<<(std::ostream &out, Kind kind) {
  return out << s_info[kind].enum_name;
}

std::optional<Kind> kind_of_smt2_name(const std::string &name) {
  static const std::unordered_map<std::string, Kind> s_kinds = [] {
    std::unordered_map<std::string, Kind> res;
    for (uint64_t i = 0; i < s_num_kinds; ++i) {
      const char *smt2 = s_info.infos[i].smt2_name;
      if (*smt2 != '\0') {
        // An existing key is kept, so "to_fp", which three kinds share, gives FP_TO_FP_FROM_BV;
        // callers must pick among the three themselves.
        res.emplace(smt2, static_cast<Kind>(i));
      }
    }
    return res;
  }();
  auto it = s_kinds.find(name);
  if (it == s_kinds.end()) {
    return std::nullopt;
  }
  return it->second;
}

}  // namespace vexa::node
