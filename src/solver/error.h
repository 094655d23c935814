#ifndef VEXA_SOLVER_ERROR_H_INCLUDED
#define VEXA_SOLVER_ERROR_H_INCLUDED

#include <exception>
#include <string>

namespace vexa {

/** A failed self-check of a model, an unsat core or an interpolant, or a
 * model value that cannot be given. */
class Error : public std::exception {
 public:
  explicit Error(const std::string &msg);
  ~Error() override;

  const char *what() const noexcept override;

  std::string d_msg;
};

}  // namespace vexa

#endif
