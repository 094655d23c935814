/*
 * Pushing a level keeps the flag; popping raises it until set_reset() lowers it.
 */
#include "preprocess/pass/reset_skel.h"

namespace vexa::preprocess::pass {

ResetSkel::ResetSkel(backtrack::BacktrackManager *mgr) : Backtrackable(mgr) {
  catch_up();
}

void ResetSkel::push() {}

void ResetSkel::pop() {
  d_reset = true;
}

}  // namespace vexa::preprocess::pass
