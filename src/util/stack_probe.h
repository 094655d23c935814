#ifndef VEXA_UTIL_STACK_PROBE_H_INCLUDED
#define VEXA_UTIL_STACK_PROBE_H_INCLUDED

#include <cstdint>

namespace vexa::util {

/**
 * Where the calling thread stands on its stack, for code that nests deeply
 * and must stop before the stack ends. Stacks grow downwards here: the
 * distance from address() to bottom() is what is left.
 */
class StackProbe {
 public:
  /** The lowest address of the calling thread's stack; 0 if unknown. Asked
   * of the thread once and remembered for it. */
  static uintptr_t bottom();
  /** An address in the frame of this call, just below the caller's. */
  static uintptr_t address();
};

}  // namespace vexa::util

#endif
