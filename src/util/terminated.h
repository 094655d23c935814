#ifndef VEXA_UTIL_TERMINATED_H_INCLUDED
#define VEXA_UTIL_TERMINATED_H_INCLUDED

#include <exception>
#include <string>

namespace vexa {

/**
 * Thrown out of work that grows with the input (bit-blasting, encoding)
 * when the terminator asks to stop; the check that ran it answers unknown.
 * Whoever throws it leaves its own state as it was before the step.
 */
class Terminated : public std::exception {
 public:
  explicit Terminated(const std::string &msg);
  ~Terminated() override;

  const char *what() const noexcept override;

  std::string d_msg;
};

}  // namespace vexa

#endif
