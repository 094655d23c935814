/*
 * Holds the adapters' per-thread state and the slow path of poll.
 */
#include "solver/fp/symfpu_nm.h"

#include "orvane/terminator.h"
#include "util/terminated.h"

namespace vexa::fp {

thread_local NodeManager *SymFpuNM::s_nm = nullptr;
thread_local orvane::Terminator *SymFpuNM::s_terminator = nullptr;
thread_local uint64_t SymFpuNM::s_num_built = 0;

void SymFpuNM::ask() {
  // poll has already ruled out a null terminator.
  if (s_terminator->terminate()) {
    throw Terminated("terminated while word-blasting");
  }
}

}  // namespace vexa::fp
