#ifndef VEXA_BITBLAST_AIG_AIG_PRINTER_H_INCLUDED
#define VEXA_BITBLAST_AIG_AIG_PRINTER_H_INCLUDED

#include <string>
#include <unordered_map>
#include <vector>

#include "bitblast/aig_node.h"

namespace vexa::bitblast::aig {

/** Collects output literals and writes them as DIMACS CNF. */
class AigPrinter {
 public:
  void add_output(const AigNode &aig);
  /** Names the literal unless it has a name already. */
  void symbol(const AigNode &aig, const std::string &name);

  const std::vector<AigNode> &outputs() const { return d_outputs; }

  /** Writes the CNF asserting every collected output. */
  void write_cnf(const std::string &file_name) const;
  /**
   * Writes the CNF asserting exactly the given outputs, for callers whose
   * set of outputs changes (e.g. after a pop).
   *
   * Throws std::runtime_error when the file cannot be written.
   */
  static void write_cnf(const std::string &file_name,
                        const std::vector<AigNode> &outputs);

  /** AIGER output is not available: reports that on standard error. */
  void write_aiger(const std::string &file_name) const;

 private:
  std::vector<AigNode> d_outputs;
  std::unordered_map<AigNode, std::string> d_symbols;
};

}  // namespace vexa::bitblast::aig

#endif
