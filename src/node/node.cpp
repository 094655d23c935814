#include "node/node.h"

#include <sstream>
#include <utility>
#include <variant>

#include "bv/bitvector.h"
#include "fp/floating_point.h"
#include "fp/rounding_mode.h"
#include "node/kind_info.h"
#include "node/node_manager.h"
#include "util/stream_settings.h"

namespace vexa {

using node::Kind;
using node::s_info;

std::vector<uint64_t> Node::indices() const {
  std::vector<uint64_t> res;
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
  return d_data->get_symbol();
}

std::string Node::str(uint8_t base) const {
  std::stringstream ss;
  ss << util::set_bv_format(base) << *this;
  return ss.str();
}

namespace {

void print_leaf(std::ostream &out, const Node &n, uint8_t format) {
  if (n.is_value()) {
    const Type &t = n.type();
    if (t.is_bool()) {
      out << (n.value<bool>() ? "true" : "false");
    } else if (t.is_bv()) {
      const BitVector &bv = n.value<BitVector>();
      uint64_t w = bv.size();
      if (format == 10) {
        out << "(_ bv" << bv.str(10) << " " << w << ")";
      } else if (format == 16 && w % 4 == 0) {
        std::string digits = bv.str(16);
        out << "#x"
            << std::string(w / 4 - std::min<size_t>(digits.size(), w / 4), '0')
            << digits;
      } else {
        out << "#b" << bv.str(2);
      }
    } else if (t.is_fp()) {
      out << n.value<FloatingPoint>().str(format == 10 ? 10 : 2);
    } else if (t.is_rm()) {
      out << n.value<RoundingMode>();
    } else if (t.is_uninterpreted()) {
      out << "(as " << n.value<std::string>() << " " << t << ")";
    }
  } else if (n.is_const() || n.is_variable()) {
    auto symbol = n.symbol();
    if (symbol) {
      out << symbol->get();
    } else {
      out << (n.is_const() ? "@vexa.const" : "@vexa.var") << "_" << n.id();
    }
  }
}

}  // namespace

// Minimal SMT-LIB term writer (no let bindings, no depth limit) until the
// printer takes over; iterative, as terms may be deep.
std::ostream &operator<<(std::ostream &out, const Node &node) {
  uint8_t format = static_cast<uint8_t>(
      out.iword(util::set_bv_format::s_stream_index_bv_format) & 0xff);
  if (format == 0) {
    format = 2;
  }
  // Work items: a term to write, or a text.
  std::vector<std::variant<const Node *, const char *>> work{&node};
  while (!work.empty()) {
    auto item = work.back();
    work.pop_back();
    if (const char *const *text = std::get_if<const char *>(&item)) {
      out << *text;
      continue;
    }
    const Node &n = *std::get<const Node *>(item);
    Kind k = n.kind();
    if (k == Kind::NULL_NODE) {
      continue;
    }
    if (n.num_children() == 0) {
      print_leaf(out, n, format);
      continue;
    }
    const char *name = s_info[k].smt2_name;
    work.emplace_back(")");
    if ((k == Kind::EXISTS || k == Kind::FORALL || k == Kind::LAMBDA) &&
        n.num_children() == 2) {
      out << "(" << name << " ((";
      print_leaf(out, n[0], format);
      out << " " << n[0].type() << ")) ";
      work.emplace_back(&n[1]);
      continue;
    }
    for (size_t i = n.num_children(); i-- > 0;) {
      work.emplace_back(&n[i]);
      if (i > 0 || k != Kind::APPLY) {
        work.emplace_back(" ");
      }
    }
    if (k == Kind::APPLY) {
      out << "(";
    } else if (k == Kind::CONST_ARRAY) {
      out << "((as const " << n.type() << ")";
    } else if (n.num_indices() > 0) {
      out << "((_ " << name;
      for (uint64_t idx : n.indices()) {
        out << " " << idx;
      }
      out << ")";
    } else {
      out << "(" << name;
    }
  }
  return out;
}

}  // namespace vexa
