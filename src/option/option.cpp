#include "option/option.h"

namespace vexa::option {

Option &operator++(Option &opt) {
  opt = static_cast<Option>(static_cast<uint32_t>(opt) + 1);
  return opt;
}

std::ostream &operator<<(std::ostream &out, BvNumberFormat fmt) {
  switch (fmt) {
    case BvNumberFormat::BIN:
      out << "BIN";
      break;
    case BvNumberFormat::DEC:
      out << "DEC";
      break;
    case BvNumberFormat::HEX:
      out << "HEX";
      break;
  }
  return out;
}

std::ostream &operator<<(std::ostream &out, BvSolver solver) {
  switch (solver) {
    case BvSolver::BITBLAST:
      out << "BITBLAST";
      break;
    case BvSolver::PROP:
      out << "PROP";
      break;
    case BvSolver::PREPROP:
      out << "PREPROP";
      break;
  }
  return out;
}

std::ostream &operator<<(std::ostream &out, SatSolver solver) {
  switch (solver) {
    case SatSolver::CADICAL:
      out << "CADICAL";
      break;
    case SatSolver::CRYPTOMINISAT:
      out << "CRYPTOMINISAT";
      break;
    case SatSolver::GIMSATUL:
      out << "GIMSATUL";
      break;
    case SatSolver::KISSAT:
      out << "KISSAT";
      break;
  }
  return out;
}

std::ostream &operator<<(std::ostream &out, PropPathSelection mode) {
  switch (mode) {
    case PropPathSelection::ESSENTIAL:
      out << "ESSENTIAL";
      break;
    case PropPathSelection::RANDOM:
      out << "RANDOM";
      break;
  }
  return out;
}

}  // namespace vexa::option

namespace std {

std::string to_string(vexa::option::SatSolver solver) {
  switch (solver) {
    case vexa::option::SatSolver::CADICAL:
      return "cadical";
    case vexa::option::SatSolver::CRYPTOMINISAT:
      return "cryptominisat";
    case vexa::option::SatSolver::KISSAT:
      return "kissat";
    default:
      return "none";
  }
}

}  // namespace std
