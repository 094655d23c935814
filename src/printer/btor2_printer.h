#ifndef VEXA_PRINTER_BTOR2_PRINTER_H_INCLUDED
#define VEXA_PRINTER_BTOR2_PRINTER_H_INCLUDED

#include <ostream>
#include <vector>

#include "node/node.h"
#include "printer/exception.h"

namespace vexa {

namespace backtrack {
class AssertionView;
}

/**
 * Writes assertions in the BTOR2 word-level format: sort lines, one line
 * per term in id order, one constraint line per assertion. Only Boolean,
 * bit-vector and array sorts and the operators with a BTOR2 counterpart
 * can be written; anything else raises printer::Exception. Reads the
 * bit-vector format from the stream.
 */
class Btor2Printer {
 public:
  /** Writes the view's assertions, from its index to the end. */
  static void print_formula(std::ostream &out,
                            const backtrack::AssertionView &view);
  static void print_formula(std::ostream &out,
                            const std::vector<Node> &assertions);
};

}  // namespace vexa

#endif
