/*
 * Renders a sort as text; str() goes through operator<<, so both give the SMT-LIB 2 printer's
 * output.
 */
#include "type/type.h"

#include <sstream>
#include <utility>

#include "printer/smt2_printer.h"

namespace vexa {

std::string Type::str() const {
  std::stringstream ss;
  ss << *this;
  return ss.str();
}

std::ostream &operator<<(std::ostream &out, const Type &type) {
  Smt2Printer::print(out, type);
  return out;
}

}  // namespace vexa
