#ifndef VEXA_UTIL_TIMER_H_INCLUDED
#define VEXA_UTIL_TIMER_H_INCLUDED

#include "util/timer_statistic.h"

namespace vexa::util {

/**
 * Scope guard that times its scope on a timer statistic. A timer made while
 * the statistic already runs does not restart it, but still stops it.
 */
class Timer {
 public:
  explicit Timer(TimerStatistic &stat);
  Timer(const Timer &) = delete;
  Timer &operator=(const Timer &) = delete;
  ~Timer();

 private:
  TimerStatistic *d_stat;
};

}  // namespace vexa::util

#endif
