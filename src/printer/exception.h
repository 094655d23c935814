#ifndef VEXA_PRINTER_EXCEPTION_H_INCLUDED
#define VEXA_PRINTER_EXCEPTION_H_INCLUDED

#include <exception>
#include <string>

namespace vexa::printer {

/** Raised by the printers for input they cannot write. */
class Exception : public std::exception {
 public:
  explicit Exception(const std::string &msg) : d_msg(msg) {}
  const char *what() const noexcept override { return d_msg.c_str(); }

 private:
  std::string d_msg;
};

}  // namespace vexa::printer

#endif
