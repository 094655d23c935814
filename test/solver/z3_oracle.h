#ifndef VEXA_TEST_SOLVER_Z3_ORACLE_H_INCLUDED
#define VEXA_TEST_SOLVER_Z3_ORACLE_H_INCLUDED

#include <unistd.h>

#include <string>
#include <vector>

#include "solver/oracle_process.h"

namespace vexa::test {

/** Runs z3 as a separate process on an SMT-LIB script. */
class Z3Oracle {
 public:
  static constexpr const char *s_path = "/usr/bin/z3";

  static bool available() { return access(s_path, X_OK) == 0; }

  /** The lines that z3 prints for `script` (one per check-sat, plus any
   * error message). */
  static std::vector<std::string> run(const std::string &script) {
    return OracleProcess::run(std::string(s_path) + " -smt2", script);
  }

  /** z3's answer to each of `assertions`, checked alone after `prelude`
   * (logic and declarations), each in a scope of its own. */
  static std::vector<std::string> check_each(
      const std::string &prelude, const std::vector<std::string> &assertions) {
    std::string script = prelude;
    for (const std::string &a : assertions) {
      script += "(push 1)\n(assert " + a + ")\n(check-sat)\n(pop 1)\n";
    }
    return run(script);
  }
};

}  // namespace vexa::test

#endif
