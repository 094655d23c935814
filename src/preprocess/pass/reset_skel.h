#ifndef VEXA_PREPROCESS_PASS_RESET_SKEL_H_INCLUDED
#define VEXA_PREPROCESS_PASS_RESET_SKEL_H_INCLUDED

#include "backtrack/backtrackable.h"

namespace vexa::preprocess::pass {

/** A flag that every pop sets: the skeleton's SAT solver must start over. */
class ResetSkel : public backtrack::Backtrackable {
 public:
  explicit ResetSkel(backtrack::BacktrackManager *mgr);
  void push() override;
  void pop() override;

  bool reset() const { return d_reset; }
  void set_reset(bool value) { d_reset = value; }

 private:
  bool d_reset = true;
};

}  // namespace vexa::preprocess::pass

#endif
