#include "interpolants/interpolator.h"

namespace vexa {

// Exclusive-or and equality extraction are not written yet: the conjuncts
// are kept as they are.

std::vector<Node> Interpolator::extract_xor(
    const std::vector<Node> &conjuncts) {
  return conjuncts;
}

std::vector<Node> Interpolator::extract_cmp(
    const std::vector<Node> &conjuncts) {
  return conjuncts;
}

}  // namespace vexa
