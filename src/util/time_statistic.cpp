/*
 * Adds whole milliseconds, so each added timer's fraction is dropped.
 */
#include "util/time_statistic.h"

namespace vexa::util {

TimeStatistic &TimeStatistic::operator+=(const TimerStatistic &timer) {
  d_total += static_cast<uint64_t>(timer.elapsed());
  return *this;
}

}  // namespace vexa::util
