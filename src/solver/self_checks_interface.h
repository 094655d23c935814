#ifndef VEXA_SOLVER_SELF_CHECKS_INTERFACE_H_INCLUDED
#define VEXA_SOLVER_SELF_CHECKS_INTERFACE_H_INCLUDED

#include <unordered_set>

#include "node/node.h"

namespace vexa {

class SolvingContext;

/**
 * What a solving context asks of the self-checks of its answers. Each
 * check solves its question in solving contexts of its own, so the checks
 * (check::SelfChecks) sit above the solving context and implement this
 * interface; they install themselves when the library is loaded.
 */
class SelfChecksInterface {
 public:
  virtual ~SelfChecksInterface() = default;

  /** Whether the model of the last sat answer of `context` stands. */
  virtual bool check_model(SolvingContext &context) = 0;
  /** Whether the unsat core of the last unsat answer of `context` is
   * unsat. */
  virtual bool check_unsat_core(SolvingContext &context) = 0;
  /** Whether `interpolant` is an interpolant of `a` against the other
   * original assertions of `context`. */
  virtual bool check_interpolant(SolvingContext &context,
                                 const std::unordered_set<Node> &a,
                                 const Node &interpolant) = 0;
  /** Whether `prev` and `a` imply `interpolant`. */
  virtual bool check_inductive(SolvingContext &context,
                               const Node &prev,
                               const std::unordered_set<Node> &a,
                               const Node &interpolant) = 0;

  /** The installed self-checks; null until they are installed. */
  static SelfChecksInterface *installed() { return s_installed; }
  /** Makes `checks` (not owned, never destroyed before the last context)
   * the ones every solving context runs. */
  static void install(SelfChecksInterface *checks) { s_installed = checks; }

 private:
  static inline SelfChecksInterface *s_installed = nullptr;
};

}  // namespace vexa

#endif
