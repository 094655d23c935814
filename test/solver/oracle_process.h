#ifndef VEXA_TEST_SOLVER_ORACLE_PROCESS_H_INCLUDED
#define VEXA_TEST_SOLVER_ORACLE_PROCESS_H_INCLUDED

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace vexa::test {

/** Runs an external solver as a separate process on an SMT-LIB script. */
class OracleProcess {
 public:
  /** The lines that `command` (a solver and its options) prints, error
   * output included, for `script` given to it as a file. */
  static std::vector<std::string> run(const std::string &command,
                                      const std::string &script) {
    char name[] = "/tmp/vexa_oracle_XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) {
      return {"(error \"cannot create temporary file\")"};
    }
    close(fd);
    {
      std::ofstream out(name);
      out << script;
    }
    std::string cmd = command + " " + name + " 2>&1";
    std::vector<std::string> lines;
    FILE *pipe = popen(cmd.c_str(), "r");
    if (pipe != nullptr) {
      std::array<char, 4096> buf;
      std::string line;
      while (fgets(buf.data(), buf.size(), pipe) != nullptr) {
        line += buf.data();
        if (!line.empty() && line.back() == '\n') {
          line.pop_back();
          lines.push_back(line);
          line.clear();
        }
      }
      if (!line.empty()) {
        lines.push_back(line);
      }
      pclose(pipe);
    }
    std::remove(name);
    return lines;
  }
};

}  // namespace vexa::test

#endif
