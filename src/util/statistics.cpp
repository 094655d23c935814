/*
 * Turns registered statistics into text lines, which are either printed or collected in a map.
 * Both outputs go through for_each_line(), which formats a statistic by the kind its variant
 * holds, so they see the same lines.
 */
#include "util/statistics.h"

#include <iostream>
#include <type_traits>

namespace vexa::util {

namespace {

/** Calls `line(key, value)` for every line of every statistic, in order. */
template <class Stats, class F>
void for_each_line(const Stats &stats, F line) {
  for (const auto &[name, stat] : stats) {
    // `name` gets an initialiser of its own because a C++17 lambda cannot capture a structured
    // binding directly.
    std::visit(
        [&, &name = name](const auto &s) {
          using T = std::decay_t<decltype(s)>;
          if constexpr (std::is_same_v<T, uint64_t>) {
            line(name, std::to_string(s));
          } else if constexpr (std::is_same_v<T, TimerStatistic>) {
            // A timer that is still running is reported with its time up to now.
            line(name,
                 std::to_string(static_cast<uint64_t>(s.elapsed())) + "ms");
          } else if constexpr (std::is_same_v<T, TimeStatistic>) {
            line(name, std::to_string(s.total()) + "ms");
          } else {
            const auto &counts = s.counts();
            const auto &names = s.names();
            for (size_t i = 0; i < counts.size(); ++i) {
              // Empty buckets give no line, so a histogram without counts does not show up at all.
              if (counts[i] == 0)
                continue;
              line(name + "::" + names[i], std::to_string(counts[i]));
            }
          }
        },
        stat);
  }
}

}  // namespace

void Statistics::print() const {
  for_each_line(d_stats, [](const std::string &key, const std::string &value) {
    std::cout << key << ": " << value << std::endl;
  });
}

std::map<std::string, std::string> Statistics::get() const {
  std::map<std::string, std::string> res;
  for_each_line(d_stats,
                [&res](const std::string &key, const std::string &value) {
                  res.emplace(key, value);
                });
  return res;
}

}  // namespace vexa::util
