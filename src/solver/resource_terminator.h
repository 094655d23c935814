#ifndef VEXA_SOLVER_RESOURCE_TERMINATOR_H_INCLUDED
#define VEXA_SOLVER_RESOURCE_TERMINATOR_H_INCLUDED

#include <chrono>
#include <cstdint>

#include "orvane/terminator.h"

namespace vexa {

/**
 * Stops a check at a time limit or a memory limit, and otherwise asks the
 * terminator it wraps. The time limit is measured on the monotonic clock.
 * Limits too large to represent count as no limit.
 */
class ResourceTerminator : public orvane::Terminator {
 public:
  ResourceTerminator() = default;
  ~ResourceTerminator() override;

  /** The terminator asked after the limits; not owned, may be null. */
  void set_terminator(orvane::Terminator *terminator);
  orvane::Terminator *terminator() const { return d_terminator; }

  /** Sets the deadline to now plus `ms` milliseconds; 0 removes it. */
  void set_time_limit(uint64_t ms);
  /** Limits the resident memory of the process to `mb` megabytes; 0
   * removes the limit. */
  void set_memory_limit(uint64_t mb);
  /** Removes both limits, so that only the wrapped terminator is asked. */
  void disarm();

  uint64_t time_limit() const { return d_time_limit; }
  uint64_t memory_limit() const { return d_memory_limit; }

  bool terminate() override;

  /**
   * Why the last true answer since arming was given ("time limit reached",
   * "memory limit reached" or "terminated by the user's terminator"); null
   * if none was given.
   */
  const char *stop_reason() const { return d_stop_reason; }

 private:
  using Clock = std::chrono::steady_clock;

  Clock::time_point d_deadline{};
  /** Milliseconds; 0 is no limit. */
  uint64_t d_time_limit = 0;
  /** Bytes; 0 is no limit. */
  uint64_t d_memory_limit = 0;
  orvane::Terminator *d_terminator = nullptr;
  const char *d_stop_reason = nullptr;
};

}  // namespace vexa

#endif
