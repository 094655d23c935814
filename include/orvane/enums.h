#ifndef ORVANE_ENUMS_H_INCLUDED
#define ORVANE_ENUMS_H_INCLUDED

#include <ostream>
#include <string>

#include "orvane/kind.h"
#include "orvane/option.h"
#include "orvane/result.h"
#include "orvane/rounding_mode.h"

namespace orvane {
/** Writes "sat", "unsat" or "unknown". */
std::ostream &operator<<(std::ostream &out, Result result);
}  // namespace orvane

namespace std {
/** "sat" for SAT, "unsat" for UNSAT and "unknown" for any other value. */
std::string to_string(orvane::Result result);
}  // namespace std

#endif
