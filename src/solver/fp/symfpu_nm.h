#ifndef VEXA_SOLVER_FP_SYMFPU_NM_H_INCLUDED
#define VEXA_SOLVER_FP_SYMFPU_NM_H_INCLUDED

#include <cstdint>

namespace orvane {
class Terminator;
}

namespace vexa {
class NodeManager;
}

namespace vexa::fp {

/** The node manager with which the floating-point adapters build terms on
 * this thread; installed for a scope with `SymFpuNM::Scope`. */
class SymFpuNM {
 public:
  /** Null in every new thread. */
  static thread_local NodeManager *s_nm;

  /**
   * Installs a node manager for the lifetime of the guard and puts the
   * previous one back when it ends, also through an exception. Guards nest.
   */
  class Scope {
   public:
    explicit Scope(NodeManager &nm) : d_saved(s_nm) { s_nm = &nm; }
    ~Scope() { s_nm = d_saved; }

    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

   private:
    NodeManager *d_saved;
  };

  /**
   * Installs the terminator that the symbolic adapters poll while they
   * build on this thread, for the lifetime of the guard (null: none). One
   * circuit of SymFPU can take millions of terms, so the word blaster
   * stops inside it, not only between terms.
   */
  class PollScope {
   public:
    explicit PollScope(orvane::Terminator *terminator) : d_saved(s_terminator) {
      s_terminator = terminator;
    }
    ~PollScope() { s_terminator = d_saved; }

    PollScope(const PollScope &) = delete;
    PollScope &operator=(const PollScope &) = delete;

   private:
    orvane::Terminator *d_saved;
  };

  /** Called by the adapters for every operator term they build: asks the
   * installed terminator at every 4096th call and throws `Terminated` when
   * it says to stop. */
  static void poll() {
    if (s_terminator != nullptr && (++s_num_built & 4095) == 0) {
      ask();
    }
  }

 private:
  static void ask();

  static thread_local orvane::Terminator *s_terminator;
  static thread_local uint64_t s_num_built;
};

}  // namespace vexa::fp

#endif
