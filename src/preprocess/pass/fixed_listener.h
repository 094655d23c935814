#ifndef VEXA_PREPROCESS_PASS_FIXED_LISTENER_H_INCLUDED
#define VEXA_PREPROCESS_PASS_FIXED_LISTENER_H_INCLUDED

#include <cstdint>
#include <vector>

namespace CaDiCaL {
class Solver;
}

namespace vexa::preprocess::pass {

/**
 * Collects the literals that CaDiCaL fixes at the root level. The installed
 * CaDiCaL cannot notify listeners, so `collect` asks the connected solver
 * for every variable it knows and reports the fixed ones.
 */
class FixedListener {
 public:
  virtual ~FixedListener() = default;

  /** Records `lit` as fixed. */
  virtual void notify_fixed_assignment(int lit);

  void connect(CaDiCaL::Solver *solver) { d_solver = solver; }
  /** Notifies every literal the connected solver has fixed so far that was
   * not notified before. */
  void collect();

  const std::vector<int32_t> &fixed() const { return d_fixed; }

 private:
  CaDiCaL::Solver *d_solver = nullptr;
  std::vector<int32_t> d_fixed;
  std::vector<bool> d_notified;
};

}  // namespace vexa::preprocess::pass

#endif
