#ifndef VEXA_UTIL_MEMORY_USAGE_H_INCLUDED
#define VEXA_UTIL_MEMORY_USAGE_H_INCLUDED

#include <cstdint>

namespace vexa::util {

/** Peak resident memory of the process in bytes; 0 when unknown. */
uint64_t maximum_memory_usage();
/** Current resident memory of the process in bytes; 0 when unknown. */
uint64_t current_memory_usage();

namespace detail {
/**
 * Resident memory in bytes read from a file in the format of
 * "/proc/self/statm"; 0 when the file is missing or unreadable.
 */
uint64_t statm_memory_usage(const char *path);
}  // namespace detail

}  // namespace vexa::util

#endif
