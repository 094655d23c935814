#ifndef VEXA_CHECK_CHECK_UNSAT_CORE_H_INCLUDED
#define VEXA_CHECK_CHECK_UNSAT_CORE_H_INCLUDED

namespace vexa {
class SolvingContext;
namespace util {
class Logger;
}
}  // namespace vexa

namespace vexa::check {

/**
 * Validates an unsatisfiable answer: the unsat core alone must not be
 * satisfiable, solved again in a fresh context with default options. The
 * fresh context stops when the parent's terminator (or time limit) would
 * stop the parent; its unknown answer is logged as a warning and refutes
 * nothing.
 */
class CheckUnsatCore {
 public:
  explicit CheckUnsatCore(SolvingContext &context);

  /** True when the core passed or unsat cores or their check are off. */
  bool check();

 private:
  SolvingContext &d_ctx;
  util::Logger &d_logger;
};

}  // namespace vexa::check

#endif
