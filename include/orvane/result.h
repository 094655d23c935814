#ifndef ORVANE_RESULT_H_INCLUDED
#define ORVANE_RESULT_H_INCLUDED

namespace orvane {

/** The answer of a satisfiability check. */
enum class Result {
  SAT = 10,
  UNSAT = 20,
  UNKNOWN = 0,
};

}  // namespace orvane

#endif
