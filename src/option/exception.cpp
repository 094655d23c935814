#include "option/exception.h"

namespace vexa::option {

Exception::Exception(const std::string &msg) : msg_(msg) {}

Exception::~Exception() = default;

const char *Exception::what() const noexcept {
  return msg_.c_str();
}

}  // namespace vexa::option
