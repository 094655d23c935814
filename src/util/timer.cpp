/*
 * Checks running() at both ends, so an outer timer skips a stop already made by a nested one.
 */
#include "util/timer.h"

namespace vexa::util {

Timer::Timer(TimerStatistic &stat) : d_stat(&stat) {
  if (!d_stat->running())
    d_stat->start();
}

Timer::~Timer() {
  if (d_stat->running())
    d_stat->stop();
}

}  // namespace vexa::util
