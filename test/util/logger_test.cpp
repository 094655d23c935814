/*
 * Checks the text a Logger writes and the stream state it leaves behind. A message, warning or log
 * call returns a Line object that writes the head, lends out its stream, and on destruction ends
 * the line and puts the stream's settings back. Scopes therefore matter in these tests: the state
 * is inspected once while a Line is alive and again after it is gone. The last test covers the
 * per-stream slots behind the print settings.
 */
#include "util/logger.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

#include "util/stream_settings.h"

namespace vexa::util {

namespace {

long depth_of(std::ostream &out) {
  // A slot that was never set reads 0, so 0 stands for the stream's default.
  return out.iword(set_depth::s_stream_index_maximum_depth);
}

}  // namespace

TEST(LoggerTest, line_heads_and_indentation) {
  struct Case {
    const char *prefix;
    int kind;  // 0 msg, 1 warn, 2 log
    uint64_t level;
    const char *expected;
  };
  // Each level above 1 indents by two more spaces after the head. A log line at level 4 with
  // prefix "[ls]" thus has one separating space plus six. The prefix does not show in warnings,
  // and an empty one adds no space.
  const Case cases[] = {
      {"", 0, 1, "[vexa] T\n"},
      {"", 0, 2, "[vexa]   T\n"},
      {"", 0, 3, "[vexa]     T\n"},
      {"", 1, 0, "[vexa] warning: T\n"},
      {"P", 1, 0, "[vexa] warning: T\n"},
      {"", 2, 1, "T\n"},
      {"", 2, 2, "  T\n"},
      {"P", 2, 1, "P T\n"},
      {"P", 2, 2, "P   T\n"},
      {"[ls]", 2, 4, "[ls]       T\n"},
  };
  for (const Case &c : cases) {
    std::stringstream ss;
    Logger logger(10, 10, ss, c.prefix);
    switch (c.kind) {
      case 0:
        // The temporary Line lives until the end of the statement, which is when the newline is
        // written.
        logger.msg(c.level).stream() << "T";
        break;
      case 1:
        logger.warn().stream() << "T";
        break;
      default:
        logger.log(c.level).stream() << "T";
    }
    EXPECT_EQ(ss.str(), c.expected)
        << "kind " << c.kind << " level " << c.level;
  }
}

TEST(LoggerTest, thresholds) {
  std::stringstream ss;
  // The first argument is the log level and the second the verbosity. The two thresholds are
  // independent and inclusive.
  Logger logger(2, 1, ss);
  EXPECT_TRUE(logger.is_log_enabled(1));
  EXPECT_TRUE(logger.is_log_enabled(2));
  EXPECT_FALSE(logger.is_log_enabled(3));
  EXPECT_TRUE(logger.is_msg_enabled(1));
  EXPECT_FALSE(logger.is_msg_enabled(2));
  logger.set_verbosity_level(4);
  EXPECT_TRUE(logger.is_msg_enabled(4));
  EXPECT_FALSE(logger.is_msg_enabled(5));
  // Raising the verbosity must not enable more log output.
  EXPECT_FALSE(logger.is_log_enabled(3));

  Logger quiet(0, 0, ss);
  // With thresholds of 0 even level 1 is off.
  EXPECT_FALSE(quiet.is_msg_enabled(1));
  EXPECT_FALSE(quiet.is_log_enabled(1));
  EXPECT_EQ(ss.str(), "");
}

TEST(LoggerTest, set_stream_redirects_later_lines) {
  std::stringstream first, second;
  Logger logger(1, 1, first);
  logger.msg(1).stream() << "a";
  logger.set_stream(second);
  logger.msg(1).stream() << "b";
  EXPECT_EQ(first.str(), "[vexa] a\n");
  EXPECT_EQ(second.str(), "[vexa] b\n");
}

TEST(LoggerTest, line_restores_format_flags) {
  std::stringstream ss;
  Logger logger(1, 1, ss);
  {
    Logger::Line line = logger.msg(1);
    line.stream() << std::hex << std::showbase << 255;
  }
  // Written after the Line has closed, so hex and the base prefix must no longer apply.
  ss << 255;
  EXPECT_EQ(ss.str(), "[vexa] 0xff\n255");
}

TEST(LoggerTest, line_prints_at_depth_one_and_restores_depth) {
  std::stringstream ss;
  Logger logger(1, 1, ss);
  EXPECT_EQ(depth_of(ss), 0);
  {
    Logger::Line line = logger.msg(1);
    EXPECT_EQ(depth_of(line.stream()), 1);
  }
  EXPECT_EQ(depth_of(ss), 0);

  ss << set_depth(7);
  {
    // The line gets depth 1 even though level 2 is above this logger's log threshold of 1.
    Logger::Line line = logger.log(2);
    EXPECT_EQ(depth_of(line.stream()), 1);
    line.stream() << set_depth(3);
  }
  // The depth from before the line comes back, neither the 3 set inside it nor the default 0.
  EXPECT_EQ(depth_of(ss), 7);
}

TEST(LoggerTest, moved_line_closes_once) {
  std::stringstream ss;
  {
    Logger::Line a(1, ss, "x");
    // Both objects are destroyed at the end of the scope, but only the one that took over may
    // write the newline.
    Logger::Line b(std::move(a));
    b.stream() << "y";
  }
  EXPECT_EQ(ss.str(), "x y\n");
}

TEST(StreamSettingsTest, slots) {
  // The strict order also proves that the three slots are distinct, so no setting overwrites
  // another.
  EXPECT_LT(set_depth::s_stream_index_maximum_depth,
            set_bv_format::s_stream_index_bv_format);
  EXPECT_LT(set_bv_format::s_stream_index_bv_format,
            set_letify::s_stream_index_no_letify);

  std::stringstream fresh;
  EXPECT_EQ(fresh.iword(set_depth::s_stream_index_maximum_depth), 0);
  EXPECT_EQ(fresh.iword(set_bv_format::s_stream_index_bv_format), 0);
  EXPECT_EQ(fresh.iword(set_letify::s_stream_index_no_letify), 0);

  std::stringstream ss;
  std::ostream &res = ss << set_bv_format(16) << set_letify(false)
                         << set_depth(std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(&res, &ss);
  EXPECT_EQ(ss.iword(set_bv_format::s_stream_index_bv_format), 16);
  // This slot stores the negation: turning letify off writes 1, so an untouched stream has it on.
  EXPECT_EQ(ss.iword(set_letify::s_stream_index_no_letify), 1);
  // The slot is a signed long, so the largest depth is stored as a negative number and has to be
  // cast back.
  EXPECT_EQ(
      static_cast<uint64_t>(ss.iword(set_depth::s_stream_index_maximum_depth)),
      std::numeric_limits<uint64_t>::max());
  ss << set_letify(true) << set_bv_format(10);
  EXPECT_EQ(ss.iword(set_letify::s_stream_index_no_letify), 0);
  EXPECT_EQ(ss.iword(set_bv_format::s_stream_index_bv_format), 10);
  EXPECT_EQ(fresh.iword(set_bv_format::s_stream_index_bv_format), 0);
  // The manipulators change settings only and print nothing.
  EXPECT_EQ(ss.str(), "");
}

}  // namespace vexa::util
