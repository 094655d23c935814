#ifndef VEXA_PREPROCESS_PASS_CNF_SAT_INTERFACE_H_INCLUDED
#define VEXA_PREPROCESS_PASS_CNF_SAT_INTERFACE_H_INCLUDED

#include <cstdint>
#include <initializer_list>

#include "bitblast/sat_interface.h"

namespace orvane {
class SatSolver;
}

namespace vexa::preprocess::pass {

/** Passes the CNF encoder's clauses to a SAT solver, without clause ids. */
class CnfSatInterface : public bitblast::SatInterface {
 public:
  explicit CnfSatInterface(orvane::SatSolver &solver) : d_solver(solver) {}

  void add(int64_t lit, int64_t id) override;
  void add_clause(std::initializer_list<int64_t> literals, int64_t id) override;
  /** The skeleton never reads a model. */
  bool value(int64_t var) override;

 private:
  orvane::SatSolver &d_solver;
};

}  // namespace vexa::preprocess::pass

#endif
