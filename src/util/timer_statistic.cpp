/*
 * Sums intervals in nanoseconds and converts only when read.
 */
#include "util/timer_statistic.h"

namespace vexa::util {

void TimerStatistic::start() {
  d_start = Clock::now();
  d_running = true;
}

void TimerStatistic::stop() {
  d_accumulated += Clock::now() - d_start;
  d_running = false;
}

int64_t TimerStatistic::elapsed() const {
  std::chrono::nanoseconds total = d_accumulated;
  if (d_running) {
    total += Clock::now() - d_start;
  }
  // Rounds down once, on the sum: two intervals of 0.6 ms give 1, not 0.
  return std::chrono::duration_cast<std::chrono::milliseconds>(total).count();
}

}  // namespace vexa::util
