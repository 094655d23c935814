#ifndef VEXA_UTIL_TIMER_STATISTIC_H_INCLUDED
#define VEXA_UTIL_TIMER_STATISTIC_H_INCLUDED

#include <chrono>
#include <cstdint>

namespace vexa::util {

/** Accumulating stopwatch over the monotonic clock. */
class TimerStatistic {
 public:
  /** Start an interval; the timer must be stopped. */
  void start();
  /** End the running interval and add it to the total. */
  void stop();
  bool running() const { return d_running; }
  /** Whole milliseconds of all intervals, the running one included. */
  int64_t elapsed() const;

 private:
  // Lets tests set the accumulated time without waiting for it.
  friend class TimerStatisticTest;

  using Clock = std::chrono::steady_clock;

  std::chrono::nanoseconds d_accumulated{0};
  Clock::time_point d_start{};
  bool d_running = false;
};

}  // namespace vexa::util

#endif
