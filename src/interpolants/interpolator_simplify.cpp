#include "interpolants/interpolator.h"
#include "util/timer.h"

namespace vexa {

// Post-processing is off by default ("interpolants-simp"); until it is
// written, every step returns its input, which is sound: each step must
// return a term equivalent to its input.

Node Interpolator::post_process_bit_level(const Node &interpolant) {
  util::Timer timer(d_stats.post_time_total);
  return interpolant;
}

Node Interpolator::simplify(const Node &term) {
  util::Timer timer(d_stats.post_time_simplify);
  return term;
}

Node Interpolator::lower_bv1(const Node &term) {
  util::Timer timer(d_stats.post_time_lower_bv1);
  return term;
}

Node Interpolator::lift_bv1_bool(const Node &term) {
  util::Timer timer(d_stats.post_time_bv1_bool);
  return term;
}

}  // namespace vexa
