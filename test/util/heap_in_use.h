#pragma once

#include <malloc.h>

#include <cstddef>

namespace vexa::test {

/**
 * Bytes the C allocator has handed out and not yet taken back. Under a
 * sanitizer the allocator is replaced and this reads 0: checks that use it
 * skip then, and the sanitizer's leak check covers those builds instead.
 */
inline size_t heap_in_use() {
  return mallinfo2().uordblks;
}

}  // namespace vexa::test
