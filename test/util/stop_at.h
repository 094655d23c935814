#pragma once

#include <cstdint>
#include <limits>

#include "orvane/orvane.h"

namespace vexa::test {

/**
 * Answers true from its k-th poll on; k can be moved between checks. Its
 * polls reach every place that stops a check (bit-blasting, encoding, the
 * SAT solver, local search, preprocessing, the refinement's rewriting).
 */
class StopAt : public orvane::Terminator {
 public:
  bool terminate() override { return ++d_polls >= d_k; }
  void stop_at(uint64_t k) {
    d_polls = 0;
    d_k = k;
  }
  void never() { stop_at(std::numeric_limits<uint64_t>::max()); }
  uint64_t polls() const { return d_polls; }

 private:
  uint64_t d_k = std::numeric_limits<uint64_t>::max();
  uint64_t d_polls = 0;
};

}  // namespace vexa::test
