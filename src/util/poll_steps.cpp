/*
 * Reports whether the added steps carry the running count past a poll multiple.
 */
#include "util/poll_steps.h"

namespace vexa::util {

bool PollSteps::add(uint64_t steps) {
  uint64_t before = d_num_steps;
  d_num_steps += steps;
  return d_num_steps / d_steps_per_poll != before / d_steps_per_poll;
}

}  // namespace vexa::util
