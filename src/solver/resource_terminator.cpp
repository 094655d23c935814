/*
 * Each poll of terminate() tests the stored deadline, then the memory limit, then the wrapped
 * terminator, and the first that holds sets the stop reason.
 */
#include "solver/resource_terminator.h"

#include "util/memory_usage.h"

namespace vexa {

ResourceTerminator::~ResourceTerminator() {}

void ResourceTerminator::set_terminator(orvane::Terminator *terminator) {
  d_terminator = terminator;
}

void ResourceTerminator::set_time_limit(uint64_t ms) {
  d_time_limit = 0;
  d_stop_reason = nullptr;
  if (ms == 0) {
    return;
  }
  // A deadline beyond what the clock can represent is no deadline.
  Clock::time_point now = Clock::now();
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      Clock::time_point::max() - now);
  // Checked before the addition below, which could otherwise overflow the clock's range; the limit
  // stays 0 as cleared above.
  if (left.count() <= 0 || ms >= static_cast<uint64_t>(left.count())) {
    return;
  }
  d_time_limit = ms;
  d_deadline = now + std::chrono::milliseconds(static_cast<int64_t>(ms));
}

// The shift by 20 turns megabytes into bytes: 3 is stored as 3145728.
void ResourceTerminator::set_memory_limit(uint64_t mb) {
  // More than 2^64 bytes is no limit.
  d_memory_limit = mb > (UINT64_MAX >> 20) ? 0 : mb << 20;
}

void ResourceTerminator::disarm() {
  d_time_limit = 0;
  d_memory_limit = 0;
  d_stop_reason = nullptr;
}

bool ResourceTerminator::terminate() {
  // The deadline counts only while the limit is nonzero, as disarm() leaves the old d_deadline in
  // place.
  if (d_time_limit != 0 && Clock::now() >= d_deadline) {
    d_stop_reason = "time limit reached";
    return true;
  }
  if (d_memory_limit != 0 && util::current_memory_usage() >= d_memory_limit) {
    d_stop_reason = "memory limit reached";
    return true;
  }
  if (d_terminator != nullptr && d_terminator->terminate()) {
    d_stop_reason = "terminated by the user's terminator";
    return true;
  }
  return false;
}

}  // namespace vexa
