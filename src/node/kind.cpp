#include "node/kind.h"

#include "node/kind_info.h"

namespace vexa::node {

std::ostream &operator<<(std::ostream &out, Kind kind) {
  return out << s_info[kind].enum_name;
}

}  // namespace vexa::node
