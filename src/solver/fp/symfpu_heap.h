#ifndef VEXA_SOLVER_FP_SYMFPU_HEAP_H_INCLUDED
#define VEXA_SOLVER_FP_SYMFPU_HEAP_H_INCLUDED

#include <cstddef>
#include <vector>

namespace vexa::fp {

/**
 * Storage of the symbolic adapter objects that SymFPU creates with `new`.
 *
 * Some SymFPU templates (the remainder's divide steps, normalising and
 * sticky shifts, the conversion to bit-vectors, comparisons by recursion)
 * keep a loop value behind a raw pointer that only the normal path deletes:
 * a stop or a failed allocation that unwinds through them would leak the
 * object and keep the term it holds alive. While a `Scope` is open on the
 * thread every such object is recorded, and the scope destroys the ones
 * left when it closes, also through an exception. An object created inside
 * a scope must not outlive it.
 */
class SymFpuHeap {
 public:
  /** Records the objects created while it lives; scopes nest. */
  class Scope {
   public:
    Scope() : d_mark(s_live.size()) { ++s_depth; }
    ~Scope();

    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

   private:
    size_t d_mark;
  };

  /** The storage of a new `T` (from `T::operator new`). */
  template <class T>
  static void *allocate(size_t size) {
    return allocate(size, [](void *p) { static_cast<T *>(p)->~T(); });
  }
  /** Frees storage from `allocate` (from `T::operator delete`). */
  static void release(void *p) noexcept;

  /** The number of objects recorded on this thread. */
  static size_t num_recorded() { return s_live.size(); }

 private:
  using Destroy = void (*)(void *);
  struct Record {
    void *d_ptr;
    Destroy d_destroy;
  };

  static void *allocate(size_t size, Destroy destroy);

  static thread_local std::vector<Record> s_live;
  static thread_local size_t s_depth;
};

}  // namespace vexa::fp

#endif
