#include "sat/cadical_interpol.h"

#include <stdexcept>

namespace vexa::sat {

void CadicalInterpol::add(int32_t lit, int64_t id) {
  if (d_tracer == nullptr) {
    throw std::logic_error(
        "interpolating SAT solver: no proof tracer connected, clauses "
        "cannot be labelled");
  }
  Cadical::add(lit, id);
}

}  // namespace vexa::sat
