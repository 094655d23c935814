#ifndef VEXA_OPTION_EXCEPTION_H_INCLUDED
#define VEXA_OPTION_EXCEPTION_H_INCLUDED

#include <exception>
#include <string>

namespace vexa::option {

/** A refused option value or configuration. The public option layer passes
 * the message on unchanged. */
class Exception : public std::exception {
 public:
  explicit Exception(const std::string &msg);
  ~Exception() override;
  const char *what() const noexcept override;

 private:
  std::string d_msg;
};

}  // namespace vexa::option

#endif
