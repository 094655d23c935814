#ifndef ORVANE_API_C_ORVANE_H_INCLUDED
#define ORVANE_API_C_ORVANE_H_INCLUDED

#include <memory>

#include "api/c/c_terminator.h"
#include "api/c/orvane_term_manager.h"
#include "orvane/c/orvane.h"
#include "orvane/orvane_solver.h"

/**
 * The C solver record. It owns its solver when made by orvane_new; the
 * record a parser hands out shares the parser's solver instead, so that it
 * stays valid when the parser replaces its solver.
 */
struct Orvane {
  Orvane(orvane::Orvane *solver, bool owned, OrvaneTermManager *tm)
      : d_orvane(solver), d_owned(owned), d_tm(tm) {}
  /** Shares `solver` with its other owners. */
  Orvane(const std::shared_ptr<orvane::Orvane> &solver, OrvaneTermManager *tm)
      : d_orvane(solver.get()), d_owned(false), d_tm(tm), d_shared(solver) {}
  /** Ends the solver before the terminator it may poll. */
  ~Orvane();
  Orvane(const Orvane &) = delete;
  Orvane &operator=(const Orvane &) = delete;

  /** Installs `terminator` in the solver, then drops the previous one; a
   * failed install keeps the previous one. */
  void set_terminator(std::unique_ptr<CTerminator> terminator);

  orvane::Orvane *d_orvane;
  bool d_owned;
  std::unique_ptr<CTerminator> d_terminator;
  OrvaneTermManager *d_tm;
  std::shared_ptr<orvane::Orvane> d_shared;
};

#endif
