#ifndef VEXA_UTIL_HISTOGRAM_STATISTIC_H_INCLUDED
#define VEXA_UTIL_HISTOGRAM_STATISTIC_H_INCLUDED

#include <cstdint>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace vexa::util {

/**
 * One counter per value of a small key type (an enumeration or a number).
 * A bucket is named by its key's printed form, formatted once, when the key
 * is first counted.
 */
class HistogramStatistic {
 public:
  /** Count one occurrence of `value`. */
  template <class T>
  HistogramStatistic &operator<<(const T &value);

  const std::vector<uint64_t> &counts() const { return d_counts; }
  const std::vector<std::string> &names() const { return d_names; }

 private:
  template <class T>
  static uint64_t index(const T &value) {
    if constexpr (std::is_enum_v<T>) {
      return static_cast<uint64_t>(
          static_cast<std::underlying_type_t<T>>(value));
    } else {
      return static_cast<uint64_t>(value);
    }
  }

  // Names are released before counts.
  std::vector<uint64_t> d_counts;
  std::vector<std::string> d_names;
};

template <class T>
HistogramStatistic &HistogramStatistic::operator<<(const T &value) {
  uint64_t i = index(value);
  if (i >= d_counts.size()) {
    d_counts.resize(i + 1);
    d_names.resize(i + 1);
  }
  if (d_names[i].empty()) {
    std::stringstream ss;
    ss << value;
    d_names[i] = ss.str();
  }
  ++d_counts[i];
  return *this;
}

}  // namespace vexa::util

#endif
