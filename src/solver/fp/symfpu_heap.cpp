#include "solver/fp/symfpu_heap.h"

#include <new>

namespace vexa::fp {

thread_local std::vector<SymFpuHeap::Record> SymFpuHeap::s_live;
thread_local size_t SymFpuHeap::s_depth = 0;

SymFpuHeap::Scope::~Scope() {
  // Whatever is still recorded was orphaned by an unwinding template.
  while (s_live.size() > d_mark) {
    Record r = s_live.back();
    s_live.pop_back();
    r.d_destroy(r.d_ptr);
    ::operator delete(r.d_ptr);
  }
  --s_depth;
}

void *SymFpuHeap::allocate(size_t size, Destroy destroy) {
  if (s_depth == 0) {
    return ::operator new(size);
  }
  // The record first: a failure to record leaves nothing allocated.
  s_live.push_back({nullptr, destroy});
  try {
    s_live.back().d_ptr = ::operator new(size);
  } catch (...) {
    s_live.pop_back();
    throw;
  }
  return s_live.back().d_ptr;
}

void SymFpuHeap::release(void *p) noexcept {
  // The loops delete the newest objects first.
  for (size_t i = s_live.size(); i-- > 0;) {
    if (s_live[i].d_ptr == p) {
      s_live.erase(s_live.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  ::operator delete(p);
}

}  // namespace vexa::fp
