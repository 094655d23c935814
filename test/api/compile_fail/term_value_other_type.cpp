// Must not compile: Term::value has no uint64_t form, and asking for one
// used to compile and then fail to link.
#include <cstdint>

#include "orvane/term.h"

uint64_t value_of(const orvane::Term &t) {
  return t.value<uint64_t>();
}
