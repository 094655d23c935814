#ifndef VEXA_SAT_CADICAL_INTERPOL_H_INCLUDED
#define VEXA_SAT_CADICAL_INTERPOL_H_INCLUDED

#include "sat/cadical.h"

namespace vexa::sat {

namespace interpolants {
class CadicalTracer;
}

/**
 * The interpolating CaDiCaL back end: every clause reaches the proof tracer
 * with the id of the AIG node that produced it.
 */
class CadicalInterpol : public Cadical {
 public:
  /**
   * Labels the clause with `id` and adds the literal. Clauses that the
   * tracer does not see would be missing from the interpolation proof, so
   * adding before a tracer is connected throws std::logic_error.
   */
  void add(int32_t lit, int64_t id) override;

  bool has_tracer() const { return d_tracer != nullptr; }

 private:
  /** The proof tracer; absent until connected. */
  interpolants::CadicalTracer *d_tracer = nullptr;
};

}  // namespace vexa::sat

#endif
