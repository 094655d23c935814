#include "util/stack_probe.h"

#include <pthread.h>

#include <cstddef>

namespace vexa::util {

uintptr_t StackProbe::bottom() {
  thread_local uintptr_t bottom = 0;
  thread_local bool known = false;
  if (!known) {
    known = true;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      void *addr = nullptr;
      size_t size = 0;
      if (pthread_attr_getstack(&attr, &addr, &size) == 0) {
        bottom = reinterpret_cast<uintptr_t>(addr);
      }
      pthread_attr_destroy(&attr);
    }
  }
  return bottom;
}

// Not inlined, so that the frame is the probe's own, just below the caller.
__attribute__((noinline)) uintptr_t StackProbe::address() {
  return reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
}

}  // namespace vexa::util
