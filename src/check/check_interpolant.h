#ifndef VEXA_CHECK_CHECK_INTERPOLANT_H_INCLUDED
#define VEXA_CHECK_CHECK_INTERPOLANT_H_INCLUDED

#include <unordered_set>

#include "node/node.h"
#include "orvane/result.h"

namespace vexa {
class SolvingContext;
namespace util {
class Logger;
}
}  // namespace vexa

namespace vexa::check {

/**
 * Validates an interpolant I of the assertions A against the other
 * assertions B of the parent context: A and not I is unsat, I and B is
 * unsat, and every constant of I occurs in both A and B. Each property is
 * solved in a fresh context with default options that stops when the
 * parent's terminator would stop the parent.
 *
 * A sub-check that answers unknown fails the check, unless the parent's
 * terminator or limits stopped it: then the check is inconclusive, logged
 * as a warning, and refutes nothing (a stop is no evidence against the
 * interpolant). The symbol property is decided also then.
 */
class CheckInterpolant {
 public:
  explicit CheckInterpolant(SolvingContext &context);

  /** True when `interpolant` is an interpolant of `a` against the other
   * original assertions, or option "check-interpolant" is off. */
  bool check(const std::unordered_set<Node> &a, const Node &interpolant);
  /** True when `prev` and `a` imply `interpolant`, or option
   * "check-interpolant" is off. */
  bool check_inductive(const Node &prev,
                       const std::unordered_set<Node> &a,
                       const Node &interpolant);

 private:
  /** Whether a sub-check answered `res` because the parent's terminator
   * stopped it. */
  bool stopped_by_parent(orvane::Result res) const;

  SolvingContext &d_ctx;
  util::Logger &d_logger;
};

}  // namespace vexa::check

#endif
