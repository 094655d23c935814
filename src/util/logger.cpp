/*
 * Opens output lines on a shared stream, where a Line saves the stream's settings, writes the
 * heading and indentation, and on destruction ends the line and restores what it saved. The levels
 * passed in only set the indentation here; they filter nothing.
 */
#include "util/logger.h"

#include <iomanip>

#include "util/stream_settings.h"

namespace vexa::util {

Logger::Line::Line(uint64_t level, std::ostream &stream, const char *prefix)
    : d_flags(stream.flags()),
      d_depth(stream.iword(set_depth::s_stream_index_maximum_depth)),
      d_stream(&stream) {
  // Operands of a term written into the line print as references.
  stream << set_depth(1);
  if (prefix != nullptr) {
    stream << prefix << " ";
  }
  // Pads one space to two columns per level above the first: level 3 indents by 4, level 1 not at
  // all.
  if (level > 1) {
    stream << std::setw(static_cast<int>(2 * (level - 1))) << " ";
  }
}

Logger::Line::Line(Line &&other)
    : d_flags(other.d_flags), d_depth(other.d_depth), d_stream(other.d_stream) {
  // Marks the source as moved from, so only one destructor ends the line and restores the stream.
  other.d_stream = nullptr;
}

Logger::Line::~Line() {
  if (d_stream == nullptr)
    return;
  *d_stream << std::endl;
  d_stream->iword(set_depth::s_stream_index_maximum_depth) = d_depth;
  d_stream->flags(d_flags);
}

Logger::Logger(uint64_t log_level,
               uint64_t verbosity_level,
               std::ostream &stream,
               const std::string &prefix)
    : d_log_level(log_level),
      d_verbosity_level(verbosity_level),
      d_prefix(prefix),
      d_stream(&stream) {}

Logger::Line Logger::msg(uint64_t level) {
  return Line(level, *d_stream, "[vexa]");
}

Logger::Line Logger::warn() {
  return Line(1, *d_stream, "[vexa] warning:");
}

Logger::Line Logger::log(uint64_t level) {
  return Line(level, *d_stream, d_prefix.empty() ? nullptr : d_prefix.c_str());
}

}  // namespace vexa::util
