#ifndef VEXA_UTIL_LOGGER_H_INCLUDED
#define VEXA_UTIL_LOGGER_H_INCLUDED

#include <cstdint>
#include <ios>
#include <ostream>
#include <string>

namespace vexa::util {

/**
 * Verbosity messages, warnings and debug log lines of one component. Callers
 * test is_msg_enabled() or is_log_enabled() and only then open a line.
 */
class Logger {
 public:
  /**
   * One line of output, written into stream() and ended when the line is
   * destroyed. Terms written into a line print their top operator only; the
   * stream's format flags and depth setting are restored afterwards.
   */
  class Line {
   public:
    Line(uint64_t level, std::ostream &stream, const char *prefix = nullptr);
    Line(Line &&other);
    Line(const Line &) = delete;
    Line &operator=(const Line &) = delete;
    Line &operator=(Line &&) = delete;
    ~Line();

    std::ostream &stream() { return *d_stream; }

   private:
    std::ios_base::fmtflags d_flags;
    long d_depth;
    std::ostream *d_stream;
  };

  Logger(uint64_t log_level,
         uint64_t verbosity_level,
         std::ostream &stream,
         const std::string &prefix = "");

  void set_stream(std::ostream &stream) { d_stream = &stream; }
  void set_verbosity_level(uint64_t level) { d_verbosity_level = level; }

  bool is_msg_enabled(uint64_t level) const {
    return d_verbosity_level >= level;
  }
  bool is_log_enabled(uint64_t level) const { return d_log_level >= level; }

  /** A verbosity message line headed "[vexa]". */
  Line msg(uint64_t level);
  /** A warning line of level 1 headed "[vexa] warning:". */
  Line warn();
  /** A debug log line headed by the prefix, if any. */
  Line log(uint64_t level);

 private:
  uint64_t d_log_level;
  uint64_t d_verbosity_level;
  std::string d_prefix;
  std::ostream *d_stream;
};

}  // namespace vexa::util

#endif
