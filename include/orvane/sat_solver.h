#ifndef ORVANE_SAT_SOLVER_H_INCLUDED
#define ORVANE_SAT_SOLVER_H_INCLUDED

#include <cstdint>

#include "orvane/result.h"
#include "orvane/terminator.h"

namespace orvane {

/**
 * The interface of a SAT solver. Literals are signed 32-bit integers in the
 * DIMACS convention: a positive number is a variable, its negation the
 * negated literal, and 0 ends a clause.
 */
class SatSolver {
 public:
  virtual ~SatSolver() {}

  /**
   * Adds `lit` to the clause being built, or ends the clause when `lit` is
   * 0. The clause id is 0 for ordinary clauses; interpolating back ends use
   * it to label the clause.
   */
  virtual void add(int32_t lit, int64_t id) = 0;
  /** Assumes `lit` for the next solve only. */
  virtual void assume(int32_t lit) = 0;
  /** After a satisfiable solve: 1 if `lit` is true, -1 if false, 0 if it
   * has no value. */
  virtual int32_t value(int32_t lit) = 0;
  /** After an unsatisfiable solve: whether the assumption `lit` was used to
   * refute the formula. */
  virtual bool failed(int32_t lit) = 0;
  /** 1 if `lit` is implied true independently of assumptions, -1 if implied
   * false, 0 otherwise. */
  virtual int32_t fixed(int32_t lit) = 0;
  /** SAT, UNSAT, or UNKNOWN for any other outcome (e.g. terminated). */
  virtual Result solve() = 0;
  /** The terminator to poll during solve; null removes it. */
  virtual void configure_terminator(Terminator *terminator) = 0;
  virtual const char *get_name() const = 0;
  virtual const char *get_version() const = 0;
};

}  // namespace orvane

#endif
