#include "type/type.h"

#include <sstream>
#include <utility>

namespace vexa {

std::string Type::str() const {
  std::stringstream ss;
  ss << *this;
  return ss.str();
}

// Minimal SMT-LIB sort writer until the printer takes over; iterative, as
// sorts may nest deeply.
std::ostream &operator<<(std::ostream &out, const Type &type) {
  // Work items: a sort to write, or (with a null sort) a text to write.
  std::vector<std::pair<const Type *, const char *>> work;
  work.emplace_back(&type, nullptr);
  while (!work.empty()) {
    auto [t, text] = work.back();
    work.pop_back();
    if (t == nullptr) {
      out << text;
      continue;
    }
    if (t->is_bool()) {
      out << "Bool";
    } else if (t->is_bv()) {
      out << "(_ BitVec " << t->bv_size() << ")";
    } else if (t->is_fp()) {
      out << "(_ FloatingPoint " << t->fp_exp_size() << " " << t->fp_sig_size()
          << ")";
    } else if (t->is_rm()) {
      out << "RoundingMode";
    } else if (t->is_array()) {
      out << "(Array ";
      work.emplace_back(nullptr, ")");
      work.emplace_back(&t->array_element(), nullptr);
      work.emplace_back(nullptr, " ");
      work.emplace_back(&t->array_index(), nullptr);
    } else if (t->is_fun() && !t->fun_types().empty()) {
      const std::vector<Type> &types = t->fun_types();
      work.emplace_back(&types.back(), nullptr);
      work.emplace_back(nullptr, "-> ");
      for (size_t i = types.size() - 1; i-- > 0;) {
        work.emplace_back(nullptr, " ");
        work.emplace_back(&types[i], nullptr);
      }
    } else if (t->is_uninterpreted()) {
      const std::optional<std::string> &symbol = t->uninterpreted_symbol();
      if (symbol) {
        out << *symbol;
      } else {
        out << "@vexa.sort" << t->id();
      }
    }
  }
  return out;
}

}  // namespace vexa
