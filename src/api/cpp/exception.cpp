/*
 * Keeps the message inside the exception, so the pointer from what() is valid only while that
 * object lives. The option variant passes its text on to the base class.
 */
#include "orvane/exception.h"

namespace orvane {

Exception::Exception(const std::string &msg) : d_msg(msg) {}

Exception::Exception(const std::stringstream &stream) : d_msg(stream.str()) {}

Exception::~Exception() {}

const char *Exception::what() const noexcept {
  return d_msg.c_str();
}

namespace option {

Exception::Exception(const std::string &msg) : orvane::Exception(msg) {}

Exception::~Exception() {}

}  // namespace option

}  // namespace orvane
