/*
 * Reports the process's resident memory in bytes, taking the peak from getrusage and the current
 * value from the proc file system, with 0 standing for any failed query.
 */
#include "util/memory_usage.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

namespace vexa::util {

namespace detail {

uint64_t statm_memory_usage(const char *path) {
  std::FILE *file = std::fopen(path, "r");
  if (file == nullptr)
    return 0;
  unsigned long long size = 0, resident = 0;
  // Both fields must parse, as the wanted resident count comes second.
  if (std::fscanf(file, "%llu %llu", &size, &resident) != 2) {
    resident = 0;
  }
  std::fclose(file);
  long page_size = sysconf(_SC_PAGESIZE);
  if (page_size < 0)
    return 0;
  // The file counts pages: 250 pages of 4096 bytes give 1024000.
  return static_cast<uint64_t>(resident) * static_cast<uint64_t>(page_size);
}

}  // namespace detail

namespace {

uint64_t memory_usage(bool maximum) {
  if (maximum) {
    struct rusage usage;
    if (getrusage(RUSAGE_SELF, &usage) != 0)
      return 0;
    // Linux reports the peak in KiB, so 2048 becomes 2097152 bytes.
    return static_cast<uint64_t>(usage.ru_maxrss) << 10;
  }
  return detail::statm_memory_usage("/proc/self/statm");
}

}  // namespace

uint64_t maximum_memory_usage() {
  return memory_usage(true);
}

uint64_t current_memory_usage() {
  return memory_usage(false);
}

}  // namespace vexa::util
