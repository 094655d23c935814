#ifndef VEXA_UTIL_TIME_STATISTIC_H_INCLUDED
#define VEXA_UTIL_TIME_STATISTIC_H_INCLUDED

#include <cstdint>

#include "util/timer_statistic.h"

namespace vexa::util {

/** A total of milliseconds, collected from timer statistics. */
class TimeStatistic {
 public:
  /** Add the timer's elapsed milliseconds. */
  TimeStatistic &operator+=(const TimerStatistic &timer);
  uint64_t total() const { return d_total; }

 private:
  uint64_t d_total = 0;
};

}  // namespace vexa::util

#endif
