/*
 * Answers the solver's polls from the current target, false without one.
 */
#include "parser/relay_terminator.h"

namespace vexa::parser {

RelayTerminator::~RelayTerminator() = default;

bool RelayTerminator::terminate() {
  return d_target != nullptr && d_target->terminate();
}

}  // namespace vexa::parser
