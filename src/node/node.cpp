/*
 * Members of Node that forward to the term's record or, for text, to the SMT-LIB printer.
 */
#include "node/node.h"

#include <sstream>
#include <utility>

#include "node/kind_info.h"
#include "node/node_manager.h"
#include "printer/smt2_printer.h"
#include "util/stream_settings.h"

namespace vexa {

using node::Kind;
using node::s_info;

std::vector<uint64_t> Node::indices() const {
  std::vector<uint64_t> res;
  // The null term gives an empty vector, as do kinds without indices.
  if (d_data && d_data->is_indexed()) {
    size_t n = d_data->get_num_indices();
    res.reserve(n);
    for (size_t i = 0; i < n; ++i) {
      res.push_back(d_data->get_index(i));
    }
  }
  return res;
}

std::optional<std::reference_wrapper<const std::string>> Node::symbol() const {
  // Needs a term that is not null, since the record is used directly.
  return d_data->get_symbol();
}

std::string Node::str(uint8_t base) const {
  std::stringstream ss;
  ss << util::set_bv_format(base) << *this;
  return ss.str();
}

std::ostream &operator<<(std::ostream &out, const Node &node) {
  Smt2Printer::print(out, node);
  return out;
}

}  // namespace vexa
