#ifndef VEXA_TEST_SOLVER_CVC5_ORACLE_H_INCLUDED
#define VEXA_TEST_SOLVER_CVC5_ORACLE_H_INCLUDED

#include <unistd.h>

#include <string>
#include <vector>

#include "solver/oracle_process.h"

namespace vexa::test {

/** Runs cvc5 as a separate process on an SMT-LIB script. */
class Cvc5Oracle {
 public:
  static constexpr const char *s_path = "/usr/bin/cvc5";

  static bool available() { return access(s_path, X_OK) == 0; }

  /** The lines that cvc5 prints for `script` with the command-line
   * `options`, or nothing when cvc5 is not installed. */
  static std::vector<std::string> run(const std::string &script,
                                      const std::string &options = "") {
    if (!available()) {
      return {};
    }
    std::string command = std::string(s_path) + " --lang smt2";
    if (!options.empty()) {
      command += " " + options;
    }
    return OracleProcess::run(command, script);
  }
};

}  // namespace vexa::test

#endif
