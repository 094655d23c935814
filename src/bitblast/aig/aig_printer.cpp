/*
 * Turns AIG outputs into a DIMACS file: a fresh AigCnfEncoder sends clauses to a CnfPrinter, which
 * records them as one flat literal stream that is then renumbered and written. Outputs gathered by
 * add_output reach the file through the member write_cnf, while the static one uses just the list
 * it is given.
 */
#include "bitblast/aig/aig_printer.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "bitblast/aig/cnf_printer.h"
#include "bitblast/aig_cnf_encoder.h"

namespace vexa::bitblast::aig {

void AigPrinter::add_output(const AigNode &aig) {
  d_outputs.push_back(aig);
}

void AigPrinter::symbol(const AigNode &aig, const std::string &name) {
  d_symbols.emplace(aig, name);
}

void AigPrinter::write_cnf(const std::string &file_name) const {
  write_cnf(file_name, d_outputs);
}

void AigPrinter::write_cnf(const std::string &file_name,
                           const std::vector<AigNode> &outputs) {
  CnfPrinter printer;
  AigCnfEncoder encoder(printer);
  for (const AigNode &out : outputs)
    encoder.encode(out, true);

  // Renumber variables by first occurrence, so that the file's variables
  // run from 1 without gaps.
  const std::vector<int64_t> &lits = printer.literals();
  // Indexed by old variable, with 0 for one not met yet. The stream 7 0 -7 3 0 becomes 1 0 -1 2 0,
  // giving two variables and two clauses.
  std::vector<int64_t> map(static_cast<size_t>(printer.max_var()) + 1, 0);
  int64_t num_vars = 0;
  uint64_t num_clauses = 0;
  // Buffered because the header line needs both counts, known only after the whole stream is read.
  std::stringstream clauses;
  for (int64_t lit : lits) {
    if (lit == 0) {
      clauses << "0\n";
      ++num_clauses;
      continue;
    }
    int64_t &var = map[static_cast<size_t>(std::llabs(lit))];
    if (var == 0)
      var = ++num_vars;
    clauses << (lit < 0 ? -var : var) << " ";
  }

  std::ofstream file(file_name, std::ios::out | std::ios::trunc);
  if (!file.is_open()) {
    throw std::runtime_error("failed to open CNF output file '" + file_name +
                             "'");
  }
  file << "p cnf " << num_vars << " " << num_clauses << "\n" << clauses.str();
  file.close();
  // Closing flushes the stream, so a late write error may show up only now.
  if (file.fail()) {
    throw std::runtime_error("failed to write CNF output file '" + file_name +
                             "'");
  }
}

void AigPrinter::write_aiger(const std::string &file_name) const {
  (void)file_name;
  std::cerr << "Orvane not compiled with AIGER support. Reconfigure with "
               "--aiger."
            << std::endl;
}

}  // namespace vexa::bitblast::aig
