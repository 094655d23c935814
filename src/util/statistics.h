#ifndef VEXA_UTIL_STATISTICS_H_INCLUDED
#define VEXA_UTIL_STATISTICS_H_INCLUDED

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <variant>

#include "util/histogram_statistic.h"
#include "util/time_statistic.h"
#include "util/timer.h"
#include "util/timer_statistic.h"

namespace vexa::util {

/**
 * Registry of named statistics. Components register each statistic once
 * and keep the returned reference, which stays valid as long as the registry.
 */
class Statistics {
 public:
  /**
   * Register a fresh statistic of kind T (uint64_t for a counter,
   * TimerStatistic, TimeStatistic or HistogramStatistic) under `name`.
   * Registering a name again with the same kind resets the existing
   * statistic in place; registering it with another kind throws
   * std::invalid_argument and keeps the existing one.
   */
  template <class T>
  T &new_stat(const std::string &name);

  /** Write every statistic to standard output, one line each. */
  void print() const;
  /** Every line print() would write, as a map from name to value. */
  std::map<std::string, std::string> get() const;

 private:
  using Stat =
      std::variant<uint64_t, TimerStatistic, TimeStatistic, HistogramStatistic>;

  std::map<std::string, Stat> d_stats;
};

template <class T>
T &Statistics::new_stat(const std::string &name) {
  auto [it, inserted] = d_stats.try_emplace(name, std::in_place_type<T>);
  if (!inserted) {
    T *stat = std::get_if<T>(&it->second);
    if (stat == nullptr) {
      throw std::invalid_argument("statistic '" + name +
                                  "' is already registered with another kind");
    }
    *stat = T{};
    return *stat;
  }
  return std::get<T>(it->second);
}

}  // namespace vexa::util

#endif
