/*
 * Flattens clauses into one literal stream, each clause closed by a 0, and tracks the largest
 * variable so that a reader can size a table by it.
 */
#include "bitblast/aig/cnf_printer.h"

#include <cstdlib>

namespace vexa::bitblast::aig {

void CnfPrinter::add(int64_t lit, int64_t id) {
  (void)id;
  int64_t var = std::llabs(lit);
  if (var > d_max_var)
    d_max_var = var;
  d_literals.push_back(lit);
}

void CnfPrinter::add_clause(std::initializer_list<int64_t> literals,
                            int64_t id) {
  for (int64_t lit : literals)
    add(lit, id);
  add(0, id);
}

bool CnfPrinter::value(int64_t var) {
  (void)var;
  return false;
}

}  // namespace vexa::bitblast::aig
