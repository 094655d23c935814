#ifndef VEXA_BITBLAST_AIG_CNF_PRINTER_H_INCLUDED
#define VEXA_BITBLAST_AIG_CNF_PRINTER_H_INCLUDED

#include <cstdint>
#include <vector>

#include "bitblast/sat_interface.h"

namespace vexa::bitblast::aig {

/** A clause sink that records the clause stream for a DIMACS file. */
class CnfPrinter : public SatInterface {
 public:
  /** Appends the literal (0 ends a clause); the id is ignored. */
  void add(int64_t lit, int64_t id) override;
  void add_clause(std::initializer_list<int64_t> literals, int64_t id) override;
  /** There is no model: always false. */
  bool value(int64_t var) override;

  /** Every clause followed by a 0. */
  const std::vector<int64_t> &literals() const { return d_literals; }
  /** The largest absolute value of a literal added so far. */
  int64_t max_var() const { return d_max_var; }

 private:
  std::vector<int64_t> d_literals;
  int64_t d_max_var = 0;
};

}  // namespace vexa::bitblast::aig

#endif
