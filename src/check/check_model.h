#ifndef VEXA_CHECK_CHECK_MODEL_H_INCLUDED
#define VEXA_CHECK_CHECK_MODEL_H_INCLUDED

#include <unordered_map>
#include <vector>

#include "node/node.h"

namespace vexa {
class SolvingContext;
namespace util {
class Logger;
}
}  // namespace vexa

namespace vexa::check {

/**
 * Validates a satisfiable answer: the original assertions together with the
 * model values of their constants must not be unsatisfiable, solved again
 * in a fresh context with default options. The fresh context stops when
 * the parent's terminator (or time limit) would stop the parent; its
 * unknown answer is logged as a warning and refutes nothing.
 */
class CheckModel {
 public:
  explicit CheckModel(SolvingContext &context);

  /** True when the model passed or option "check-model" is off. A constant
   * without a value fails the check. */
  bool check();

 private:
  /** Collects the constants and the function applications of the original
   * assertions. */
  void collect_consts();
  /** Asserts the entries of the array model `value` of `array`. */
  void assert_array_model(SolvingContext &ctx,
                          const Node &array,
                          const Node &value) const;
  /** Asserts the function model `value` at every application of `fun`. */
  void assert_fun_model(SolvingContext &ctx,
                        const Node &fun,
                        const Node &value) const;

  SolvingContext &d_ctx;
  std::vector<Node> d_consts;
  std::unordered_map<Node, std::vector<Node>> d_applies;
  util::Logger &d_logger;
};

}  // namespace vexa::check

#endif
