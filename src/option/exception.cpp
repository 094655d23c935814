/*
 * Holds its own copy of the message, so what() stays valid while the exception lives.
 */
#include "option/exception.h"

namespace vexa::option {

Exception::Exception(const std::string &msg) : d_msg(msg) {}

Exception::~Exception() = default;

const char *Exception::what() const noexcept {
  return d_msg.c_str();
}

}  // namespace vexa::option
