/*
 * The pointer from what() is into d_msg and ends with the exception.
 */
#include "util/unsupported.h"

namespace vexa {

Unsupported::Unsupported(const std::string &msg) : d_msg(msg) {}

Unsupported::~Unsupported() {}

const char *Unsupported::what() const noexcept {
  return d_msg.c_str();
}

}  // namespace vexa
