/*
 * Wraps a CaDiCaL solver behind the SatSolver interface, testing the literal and the solver's
 * state before a call goes through. Clauses arrive literal by literal and end with 0; assumptions
 * and a solve follow, then value() on sat or failed() on unsat. An exception from CaDiCaL while
 * adding or solving sets d_broken, which turns later adds, assumptions and phases into no-ops and
 * makes solve() answer unknown. The terminator is polled through an adapter owned here.
 */
#include "sat/cadical.h"

#include <climits>
#include <stdexcept>
#include <string>

namespace vexa::sat {

namespace {

// INT32_MIN is refused along with 0 because it has no negation in 32 bits.
void check_lit(int32_t lit, const char *op) {
  if (lit == 0 || lit == INT32_MIN) {
    throw std::invalid_argument(std::string("SAT solver: invalid literal ") +
                                std::to_string(lit) + " in '" + op + "'");
  }
}

}  // namespace

Cadical::Cadical() : d_solver(std::make_unique<CaDiCaL::Solver>()) {
  d_solver->set("shrink", 0);
  d_solver->set("quiet", 1);
}

Cadical::~Cadical() {
  // Out of memory inside a solve leaves the solver in its solving state,
  // where disconnecting is refused with an abort.
  if (d_terminator && (d_solver->state() & CaDiCaL::VALID))
    d_solver->disconnect_terminator();
  d_terminator.reset();
  d_solver.reset();
}

void Cadical::check_not_solving(const char *op) const {
  if (!(d_solver->state() & CaDiCaL::VALID)) {
    throw std::logic_error(std::string("SAT solver: '") + op +
                           "' called while solving");
  }
}

void Cadical::add(int32_t lit, int64_t id) {
  (void)id;
  // 0 passes here, unlike in the other calls, since it ends the clause.
  if (lit == INT32_MIN)
    check_lit(lit, "add");
  if (d_broken)
    return;
  check_not_solving("add");
  try {
    d_solver->add(lit);
  } catch (...) {
    // A clause cut short would join the next one: a weaker clause.
    d_broken = true;
    throw;
  }
}

void Cadical::assume(int32_t lit) {
  check_lit(lit, "assume");
  if (d_broken)
    return;
  check_not_solving("assume");
  // The state stays ADDING from a clause's first literal until its closing 0.
  if (d_solver->state() == CaDiCaL::ADDING) {
    throw std::logic_error(
        "SAT solver: 'assume' called while a clause is unterminated");
  }
  d_solver->assume(lit);
}

void Cadical::phase(int32_t lit) {
  check_lit(lit, "phase");
  if (d_broken)
    return;
  check_not_solving("phase");
  d_solver->phase(lit);
}

int32_t Cadical::value(int32_t lit) {
  check_lit(lit, "value");
  if (d_solver->state() != CaDiCaL::SATISFIED) {
    throw std::logic_error(
        "SAT solver: 'value' requires the last solve to have answered sat, "
        "with no clause or assumption added since");
  }
  int32_t val = d_solver->val(lit);
  return val > 0 ? 1 : (val < 0 ? -1 : 0);
}

bool Cadical::failed(int32_t lit) {
  check_lit(lit, "failed");
  if (d_solver->state() != CaDiCaL::UNSATISFIED) {
    throw std::logic_error(
        "SAT solver: 'failed' requires the last solve to have answered "
        "unsat, with no clause or assumption added since");
  }
  return d_solver->failed(lit);
}

int32_t Cadical::fixed(int32_t lit) {
  check_lit(lit, "fixed");
  if (d_broken)
    return 0;
  check_not_solving("fixed");
  return d_solver->fixed(lit);
}

orvane::Result Cadical::solve() {
  if (d_broken)
    return orvane::Result::UNKNOWN;
  check_not_solving("solve");
  if (d_solver->state() == CaDiCaL::ADDING) {
    throw std::logic_error(
        "SAT solver: 'solve' called while a clause is unterminated");
  }
  int res;
  try {
    res = d_solver->solve();
  } catch (...) {
    d_broken = true;
    throw;
  }
  // An exception thrown by the terminator was held back during the search and surfaces here,
  // before the result could pass for a plain unknown.
  if (d_terminator)
    d_terminator->rethrow_pending();
  // 10 and 20 are CaDiCaL's codes for satisfiable and unsatisfiable; anything else, such as a
  // stopped search, is unknown.
  if (res == 10)
    return orvane::Result::SAT;
  if (res == 20)
    return orvane::Result::UNSAT;
  return orvane::Result::UNKNOWN;
}

void Cadical::configure_terminator(orvane::Terminator *terminator) {
  if (d_broken)
    return;
  check_not_solving("configure_terminator");
  auto adapter = std::make_unique<CadicalTerminator>(terminator);
  if (terminator) {
    d_solver->connect_terminator(adapter.get());
  } else {
    d_solver->disconnect_terminator();
  }
  // The old adapter is destroyed here, after the solver was switched to the new one or
  // disconnected, so the solver is not left with a dangling pointer.
  d_terminator = std::move(adapter);
}

const char *Cadical::get_name() const {
  return "CaDiCaL";
}

const char *Cadical::get_version() const {
  return CaDiCaL::Solver::version();
}

}  // namespace vexa::sat
