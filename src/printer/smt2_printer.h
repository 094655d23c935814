#ifndef VEXA_PRINTER_SMT2_PRINTER_H_INCLUDED
#define VEXA_PRINTER_SMT2_PRINTER_H_INCLUDED

#include <ostream>
#include <vector>

#include "node/node.h"
#include "printer/exception.h"
#include "type/type.h"

namespace vexa {

namespace backtrack {
class AssertionView;
}

/**
 * Writes sorts, terms and whole assertion sets as SMT-LIB v2 text.
 *
 * Stateless: the settings come from the output stream's word slots (depth
 * limit, bit-vector format, no-letify). Terms print without recursion over
 * their structure; shared subterms are let-bound, and in scripts shared
 * operator terms become numbered definitions.
 *
 * Symbols are written so that they read back as the same symbol: between
 * bars when they are no simple symbol (or are reserved, start with a digit
 * or spell a built-in word); a symbol containing "|" (other than enclosing
 * bars) or a backslash cannot be written and raises printer::Exception.
 * Within one text, two different constants or variables never share a
 * name: a later one that would clash (or, in scripts, one spelling a
 * built-in word) is written under a fresh "@vexa.const_<id>" or
 * "@vexa.var_<id>" name, and generated let and definition names skip every
 * name in use.
 */
class Smt2Printer {
 public:
  /** Writes a sort. */
  static void print(std::ostream &out, const Type &type);
  /** Writes a term with the stream's settings. */
  static void print(std::ostream &out, const Node &node);
  /**
   * Writes a script of the view's assertions, from its index to the end.
   * Scope level k was opened by a push of `push_counts[k - 1]` levels (of
   * 1 past the end of `push_counts`).
   */
  static void print_formula(std::ostream &out,
                            const backtrack::AssertionView &view,
                            const std::vector<uint64_t> &push_counts = {});
  /** Writes a script of `assertions`, all at level 0. */
  static void print_formula(std::ostream &out,
                            const std::vector<Node> &assertions);
  /** Writes the symbol (or default name) of a constant or variable. */
  static void print_symbol(std::ostream &out, const Node &node);
};

}  // namespace vexa

#endif
