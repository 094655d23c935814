#ifndef VEXA_SAT_CADICAL_TERMINATOR_H_INCLUDED
#define VEXA_SAT_CADICAL_TERMINATOR_H_INCLUDED

#include <cadical.hpp>

#include <exception>

#include "orvane/terminator.h"

namespace vexa::sat {

/** Lets CaDiCaL poll a terminator. */
class CadicalTerminator : public CaDiCaL::Terminator {
 public:
  /** The terminator is not owned and may be null. */
  explicit CadicalTerminator(orvane::Terminator *terminator);

  /**
   * The wrapped terminator's answer, false without one. An exception of the
   * wrapped terminator must not unwind through the SAT solver, which would
   * be left unusable: it stops the search and is kept for the caller.
   */
  bool terminate() override;

  /** Rethrows and clears the kept exception, if any. */
  void rethrow_pending();

 private:
  orvane::Terminator *d_terminator;
  std::exception_ptr d_pending;
};

}  // namespace vexa::sat

#endif
