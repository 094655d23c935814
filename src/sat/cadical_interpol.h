#ifndef VEXA_SAT_CADICAL_INTERPOL_H_INCLUDED
#define VEXA_SAT_CADICAL_INTERPOL_H_INCLUDED

#include <cstdio>
#include <memory>
#include <vector>

#include "sat/cadical.h"
#include "sat/proof_replay.h"
#include "sat/proof_tracer.h"

namespace vexa::sat {

/**
 * The interpolating CaDiCaL back end: every clause reaches the proof tracer
 * with the id of the AIG node that produced it, and every solve hands the
 * tracer the resolution proof of what it derived.
 *
 * CaDiCaL writes its proof as binary DRAT into a stream of ours, which the
 * proof replay stores as it arrives and turns into resolution steps when
 * an interpolant asks for the refutation (check_proof()). The steps whose
 * clauses are not implied by unit propagation are off.
 */
class CadicalInterpol : public Cadical {
 public:
  CadicalInterpol();
  ~CadicalInterpol() override;

  /**
   * Labels the clause with `id` and adds the literal. Clauses that the
   * tracer does not see would be missing from the interpolation proof, so
   * adding before a tracer is connected throws std::logic_error.
   */
  void add(int32_t lit, int64_t id) override;
  void assume(int32_t lit) override;
  orvane::Result solve() override;
  /** Also stops the replay of check_proof(). */
  void configure_terminator(orvane::Terminator *terminator) override;

  /**
   * Hands every later clause and proof step to `tracer`, which replaces and
   * destroys the one connected before. Only before the first clause.
   */
  void connect_tracer(std::unique_ptr<ProofTracer> tracer);
  bool has_tracer() const { return d_tracer != nullptr; }
  ProofTracer *tracer() { return d_tracer.get(); }

  /**
   * After an unsat answer: hands the tracer the refutation, replayed the
   * first time it is asked for. Throws Unsupported when a step of it could
   * not be replayed: an interpolant from it could be wrong; throws
   * vexa::Terminated when the terminator stops the replay, which the next
   * call does again.
   */
  void check_proof();

 private:
  static ssize_t write_proof(void *cookie, const char *data, size_t size);
  /** Before a clause, an assumption or a solve after a solve: the
   * assumptions of the last solve are gone. */
  void reset_assumptions();

  std::unique_ptr<ProofTracer> d_tracer;
  ProofReplay d_replay;
  FILE *d_proof = nullptr;
  /** Set while closing: the proof stream takes no more lines. */
  bool d_closing = false;
  bool d_solved = false;
  std::vector<int32_t> d_clause;
};

}  // namespace vexa::sat

#endif
