#ifndef VEXA_SAT_CADICAL_H_INCLUDED
#define VEXA_SAT_CADICAL_H_INCLUDED

#include <cadical.hpp>

#include <memory>

#include "orvane/sat_solver.h"
#include "sat/cadical_terminator.h"

namespace vexa::sat {

/**
 * The SAT solver interface over CaDiCaL. CaDiCaL aborts the process on API
 * misuse; every call here checks CaDiCaL's state and the literal first and
 * throws std::logic_error (std::invalid_argument for a bad literal) instead.
 */
class Cadical : public orvane::SatSolver {
 public:
  Cadical();
  ~Cadical() override;

  void add(int32_t lit, int64_t id) override;
  void assume(int32_t lit) override;
  /** Only after a satisfiable solve with no change since. */
  int32_t value(int32_t lit) override;
  /** Only after an unsatisfiable solve with no change since. */
  bool failed(int32_t lit) override;
  int32_t fixed(int32_t lit) override;
  /** Also refused while a clause is unterminated. */
  orvane::Result solve() override;
  void configure_terminator(orvane::Terminator *terminator) override;
  const char *get_name() const override;
  const char *get_version() const override;

  /** Decisions on lit's variable take lit's sign first (a hint only). */
  void phase(int32_t lit);

  /** The CaDiCaL solver itself. */
  CaDiCaL::Solver &solver() { return *d_solver; }

 protected:
  /** Refuses calls while CaDiCaL is solving (from a terminator). */
  void check_not_solving(const char *op) const;

  std::unique_ptr<CaDiCaL::Solver> d_solver;
  std::unique_ptr<CadicalTerminator> d_terminator;
  // Set once CaDiCaL threw (out of memory) inside a clause or a solve: its
  // clauses may be cut short, so every later solve answers unknown.
  bool d_broken = false;
};

}  // namespace vexa::sat

#endif
