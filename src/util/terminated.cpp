/*
 * Keeps its own copy of the message, which what() points into.
 */
#include "util/terminated.h"

namespace vexa {

Terminated::Terminated(const std::string &msg) : d_msg(msg) {}

Terminated::~Terminated() {}

const char *Terminated::what() const noexcept {
  return d_msg.c_str();
}

}  // namespace vexa
