/*
 * Covers how a registry hands out counters, timers, time totals and histograms by name, and how
 * print and get turn them into text. Registration returns a reference that the tests write
 * through, so an entry must keep its address when its name is registered again. Timer tests set
 * the timer's members directly where they need exact milliseconds and otherwise check lower
 * bounds, which a slow machine cannot break.
 */
#include "util/statistics.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace vexa::util {

namespace {

// Values run from 0 without gaps, because the output operator uses them as array indexes. They
// also select the histogram bucket: RED is 0 and BLACK is 3.
enum class Color {
  RED,
  GREEN,
  BLUE,
  BLACK,
};

std::ostream &operator<<(std::ostream &out, Color c) {
  const char *names[] = {"RED", "GREEN", "BLUE", "BLACK"};
  return out << names[static_cast<int>(c)];
}

std::string printed(const Statistics &stats) {
  std::stringstream ss;
  // Statistics::print writes to std::cout, so its buffer is swapped for the call. It must be put
  // back before ss is destroyed, or std::cout would keep a dangling buffer.
  std::streambuf *old = std::cout.rdbuf(ss.rdbuf());
  stats.print();
  std::cout.rdbuf(old);
  return ss.str();
}

}  // namespace

// Tests that use these helpers must be declared with TEST_F on this fixture.
class TimerStatisticTest : public ::testing::Test {
 protected:
  static void set_accumulated(TimerStatistic &t, int64_t ns) {
    t.d_accumulated = std::chrono::nanoseconds(ns);
  }
  /** Pretend `t` has been running for `ms` milliseconds. */
  static void set_running_since(TimerStatistic &t, int64_t ms) {
    // Moving the start back gives a long interval without sleeping.
    t.d_start = TimerStatistic::Clock::now() - std::chrono::milliseconds(ms);
    t.d_running = true;
  }
};

TEST(StatisticsTest, reregistering_same_kind_resets_in_place) {
  Statistics stats;
  uint64_t &c = stats.new_stat<uint64_t>("a::count");
  c = 5;
  uint64_t &again = stats.new_stat<uint64_t>("a::count");
  // References from the first registration stay usable, though the value behind them is reset.
  EXPECT_EQ(&again, &c);
  EXPECT_EQ(c, 0u);

  HistogramStatistic &h = stats.new_stat<HistogramStatistic>("a::hist");
  h << uint64_t(2);
  EXPECT_EQ(&stats.new_stat<HistogramStatistic>("a::hist"), &h);
  EXPECT_TRUE(h.counts().empty());
}

TEST(StatisticsTest, reregistering_other_kind_is_refused) {
  Statistics stats;
  uint64_t &c = stats.new_stat<uint64_t>("a::count");
  c = 5;
  try {
    stats.new_stat<TimerStatistic>("a::count");
    FAIL() << "expected std::invalid_argument";
  } catch (const std::invalid_argument &e) {
    EXPECT_NE(std::string(e.what()).find("a::count"), std::string::npos);
  }
  EXPECT_THROW(stats.new_stat<HistogramStatistic>("a::count"),
               std::invalid_argument);
  EXPECT_THROW(stats.new_stat<TimeStatistic>("a::count"),
               std::invalid_argument);
  // The refused registrations must leave the counter and its reference intact: 5 plus 1 gives 6.
  ++c;
  EXPECT_EQ(stats.get().at("a::count"), "6");
}

TEST(StatisticsTest, print_and_get_all_kinds) {
  Statistics stats;
  // The largest 64-bit value, which a signed conversion would print as -1.
  stats.new_stat<uint64_t>("b::count") = 18446744073709551615u;
  stats.new_stat<TimerStatistic>("b::timer");
  stats.new_stat<TimeStatistic>("b::time");
  HistogramStatistic &h = stats.new_stat<HistogramStatistic>("a::hist");
  h << Color::BLACK << Color::BLACK << Color::RED;
  stats.new_stat<HistogramStatistic>("c::empty");

  // Entries come in order of name, not of registration. Buckets with a count of zero, here GREEN
  // and BLUE, give no line, and so the empty histogram gives none at all.
  EXPECT_EQ(printed(stats),
            "a::hist::RED: 1\n"
            "a::hist::BLACK: 2\n"
            "b::count: 18446744073709551615\n"
            "b::time: 0ms\n"
            "b::timer: 0ms\n");
  std::map<std::string, std::string> expected = {
      {"a::hist::RED", "1"},
      {"a::hist::BLACK", "2"},
      {"b::count", "18446744073709551615"},
      {"b::time", "0ms"},
      {"b::timer", "0ms"},
  };
  EXPECT_EQ(stats.get(), expected);
}

TEST(StatisticsTest, name_order_is_byte_order) {
  Statistics stats;
  stats.new_stat<uint64_t>("x_a") = 1;
  HistogramStatistic &h = stats.new_stat<HistogramStatistic>("x");
  // Buckets are ordered as numbers, so 2 precedes 10 although the text "10" would sort first.
  h << uint64_t(10) << uint64_t(2);
  // A colon is a smaller byte than an underscore, so x::a comes before x_a.
  stats.new_stat<uint64_t>("x::a") = 2;
  stats.new_stat<uint64_t>("w") = 3;
  // Bucket lines follow the histogram's own name, in bucket order.
  EXPECT_EQ(printed(stats),
            "w: 3\n"
            "x::2: 1\n"
            "x::10: 1\n"
            "x::a: 2\n"
            "x_a: 1\n");
}

TEST(StatisticsTest, duplicate_key_keeps_first) {
  Statistics stats;
  HistogramStatistic &h = stats.new_stat<HistogramStatistic>("x");
  h << uint64_t(7);
  // The counter's name equals the key of bucket 7 in histogram x. The map can hold that key once
  // and keeps the bucket, because x sorts before x::7; print writes both lines.
  stats.new_stat<uint64_t>("x::7") = 42;
  EXPECT_EQ(stats.get().at("x::7"), "1");
  EXPECT_EQ(printed(stats), "x::7: 1\nx::7: 42\n");
}

TEST(StatisticsTest, histogram_buckets) {
  HistogramStatistic h;
  h << Color::BLACK << Color::BLACK << Color::RED;
  // The first sample, with value 3, needs four buckets. Those without samples stay at 0 and have
  // an empty name until one arrives, as GREEN shows below.
  EXPECT_EQ(h.counts(), (std::vector<uint64_t>{1, 0, 0, 2}));
  EXPECT_EQ(h.names(), (std::vector<std::string>{"RED", "", "", "BLACK"}));
  h << Color::GREEN;
  EXPECT_EQ(h.counts(), (std::vector<uint64_t>{1, 1, 0, 2}));
  EXPECT_EQ(h.names()[1], "GREEN");
}

TEST_F(TimerStatisticTest, elapsed_truncates_to_milliseconds) {
  Statistics stats;
  TimerStatistic &t = stats.new_stat<TimerStatistic>("t");
  // One nanosecond short of 2 ms, so rounding to nearest would give 2 instead of 1.
  set_accumulated(t, 1999999);
  EXPECT_EQ(t.elapsed(), 1);
  EXPECT_EQ(printed(stats), "t: 1ms\n");
  EXPECT_EQ(stats.get().at("t"), "1ms");

  TimeStatistic total;
  total += t;
  set_accumulated(t, 3500000);
  total += t;
  // Each addition truncates by itself: 1 + 3 = 4, whereas the summed 5499999 ns would give 5.
  EXPECT_EQ(total.total(), 4u);
}

TEST_F(TimerStatisticTest, running_timer_reports_running_interval) {
  Statistics stats;
  TimerStatistic &t = stats.new_stat<TimerStatistic>("t");
  set_accumulated(t, 2000000);
  set_running_since(t, 50);
  // The stored 2 ms count together with the 50 ms or more of the open interval.
  EXPECT_GE(t.elapsed(), 52);
  // std::stoll stops at the first non-digit, so the ms suffix does no harm.
  int64_t printed_ms = std::stoll(stats.get().at("t"));
  EXPECT_GE(printed_ms, 52);
  EXPECT_NE(printed(stats), "t: 2ms\n");
  EXPECT_TRUE(t.running());
  t.stop();
  EXPECT_FALSE(t.running());
  EXPECT_GE(t.elapsed(), 52);
}

TEST(TimerTest, guard_starts_and_stops) {
  TimerStatistic t;
  EXPECT_FALSE(t.running());
  EXPECT_EQ(t.elapsed(), 0);
  {
    Timer outer(t);
    EXPECT_TRUE(t.running());
    {
      // Guards on one timer do not nest by count: the end of this one stops the timer, and the end
      // of outer then meets a timer that is already stopped.
      Timer inner(t);
      EXPECT_TRUE(t.running());
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The innermost guard ends the interval.
    EXPECT_FALSE(t.running());
    int64_t ms = t.elapsed();
    EXPECT_GE(ms, 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Although outer is still alive, the second sleep must not be counted.
    EXPECT_EQ(t.elapsed(), ms);
  }
  EXPECT_FALSE(t.running());
  {
    Timer again(t);
    EXPECT_TRUE(t.running());
  }
  EXPECT_FALSE(t.running());
}

}  // namespace vexa::util
