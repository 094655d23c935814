/*
 * Keeps a copy of the message, so what() stays valid while the exception lives.
 */
#include "solver/error.h"

namespace vexa {

Error::Error(const std::string &msg) : d_msg(msg) {}

Error::~Error() {}

const char *Error::what() const noexcept {
  return d_msg.c_str();
}

}  // namespace vexa
