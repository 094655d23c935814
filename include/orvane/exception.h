#ifndef ORVANE_EXCEPTION_H_INCLUDED
#define ORVANE_EXCEPTION_H_INCLUDED

#include <exception>
#include <sstream>
#include <string>

namespace orvane {

/** Every error that reaches a caller is this exception or derived from it. */
class Exception : public std::exception {
 public:
  explicit Exception(const std::string &msg);
  /** Takes the stream's whole text. */
  explicit Exception(const std::stringstream &stream);
  ~Exception() override;

  const std::string &msg() const { return d_msg; }
  /** Valid as long as this exception lives. */
  const char *what() const noexcept override;

 protected:
  std::string d_msg;
};

namespace option {

/** An error of the options, with the option registry's message. */
class Exception : public orvane::Exception {
 public:
  explicit Exception(const std::string &msg);
  ~Exception() override;
};

}  // namespace option

}  // namespace orvane

#endif
