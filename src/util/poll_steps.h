#ifndef VEXA_UTIL_POLL_STEPS_H_INCLUDED
#define VEXA_UTIL_POLL_STEPS_H_INCLUDED

#include <cstdint>

namespace vexa::util {

/**
 * Counts the steps of a walk and tells when to ask the terminator: once
 * every `steps_per_poll` steps. A step over a wide bit-vector counts more,
 * since building, hashing and folding its values take time in its width, so
 * that a walk over values of 2^32 bits asks at every step.
 */
class PollSteps {
 public:
  /** Bits of a bit-vector that cost as much as one plain step. */
  static constexpr uint64_t s_bits_per_step = 1 << 10;

  explicit PollSteps(uint64_t steps_per_poll)
      : d_steps_per_poll(steps_per_poll) {}

  /** Counts one step over terms of `width` bits; true when the terminator is
   * due. */
  bool step(uint64_t width = 0) { return add(1 + width / s_bits_per_step); }
  /** Counts `steps` steps; true when the terminator is due. */
  bool add(uint64_t steps);

 private:
  uint64_t d_steps_per_poll;
  uint64_t d_num_steps = 0;
};

}  // namespace vexa::util

#endif
