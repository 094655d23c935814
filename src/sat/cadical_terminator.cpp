/*
 * Passes CaDiCaL's polls on to a wrapped terminator and holds back what it throws until the search
 * has returned.
 */
#include "sat/cadical_terminator.h"

namespace vexa::sat {

CadicalTerminator::CadicalTerminator(orvane::Terminator *terminator)
    : d_terminator(terminator) {}

bool CadicalTerminator::terminate() {
  if (d_terminator == nullptr)
    return false;
  if (d_pending)
    return true;
  try {
    return d_terminator->terminate();
  } catch (...) {
    d_pending = std::current_exception();
    return true;
  }
}

void CadicalTerminator::rethrow_pending() {
  if (d_pending) {
    std::exception_ptr e = d_pending;
    // Cleared first, so a later solve can poll again.
    d_pending = nullptr;
    std::rethrow_exception(e);
  }
}

}  // namespace vexa::sat
