#ifndef VEXA_SOLVER_FP_SYMFPU_NM_H_INCLUDED
#define VEXA_SOLVER_FP_SYMFPU_NM_H_INCLUDED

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
};

}  // namespace vexa::fp

#endif
