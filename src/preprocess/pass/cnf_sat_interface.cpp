#include "preprocess/pass/cnf_sat_interface.h"

#include "orvane/sat_solver.h"

namespace vexa::preprocess::pass {

void CnfSatInterface::add(int64_t lit, int64_t id) {
  (void)id;
  // The encoder refuses ids beyond 32 bits, so narrowing is exact.
  d_solver.add(static_cast<int32_t>(lit), 0);
}

void CnfSatInterface::add_clause(std::initializer_list<int64_t> literals,
                                 int64_t id) {
  for (int64_t lit : literals) {
    add(lit, id);
  }
  add(0, id);
}

bool CnfSatInterface::value(int64_t var) {
  (void)var;
  return false;
}

}  // namespace vexa::preprocess::pass
