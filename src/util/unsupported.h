#ifndef VEXA_UTIL_UNSUPPORTED_H_INCLUDED
#define VEXA_UTIL_UNSUPPORTED_H_INCLUDED

#include <exception>
#include <string>

namespace vexa {

/** Input or configuration that the solver does not support. */
class Unsupported : public std::exception {
 public:
  explicit Unsupported(const std::string &msg);
  virtual ~Unsupported();

  const char *what() const noexcept override;

  std::string d_msg;
};

}  // namespace vexa

#endif
