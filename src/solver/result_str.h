#ifndef VEXA_SOLVER_RESULT_STR_H_INCLUDED
#define VEXA_SOLVER_RESULT_STR_H_INCLUDED

#include "orvane/result.h"

namespace vexa {

/** The answer as SMT-LIB prints it: "sat", "unsat" or "unknown". */
inline const char *result_str(orvane::Result res) {
  switch (res) {
    case orvane::Result::SAT:
      return "sat";
    case orvane::Result::UNSAT:
      return "unsat";
    default:
      return "unknown";
  }
}

}  // namespace vexa

#endif
