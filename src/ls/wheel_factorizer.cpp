/*
 * Splits a value by trial division, keeping divisor and wheel position between calls so that each
 * call resumes the search.
 */
#include "ls/wheel_factorizer.h"

namespace vexa {

namespace {
// Steps between divisors: 2, 3, 5, 7, 11, 13 and so on. From index 3 they repeat, skipping
// multiples of 2, 3 and 5.
constexpr uint64_t s_wheel[] = {1, 2, 2, 4, 2, 4, 2, 4, 6, 2, 6};
}

WheelFactorizer::WheelFactorizer(const BitVector &n, uint64_t limit)
    : d_num(n), d_limit(limit), d_done(n.size() <= 1) {
  if (n.size() > 2) {
    d_fact = BitVector::from_ui(n.size(), 2);
  }
}

const BitVector *WheelFactorizer::next() {
  if (d_done) {
    return nullptr;
  }
  uint64_t size = d_num.size();
  // The square 4 does not fit in two bits; 2 and 3 are prime anyway.
  if (size == 2) {
    d_done = true;
    uint64_t v = d_num.to_uint64();
    return v >= 2 ? &d_num : nullptr;
  }
  uint64_t count = 1;
  while (true) {
    if (d_fact.is_umul_overflow(d_fact) ||
        d_fact.bvmul(d_fact).compare(d_num) > 0) {
      d_done = true;
      return &d_num;
    }
    d_num.bvudivurem(d_fact, &d_quot, &d_rem);
    if (d_rem.is_zero()) {
      // The divisor stays, so 12 yields 2, 2, 3.
      d_num = d_quot;
      return &d_fact;
    }
    BitVector old = d_fact;
    d_fact.ibvadd(BitVector::from_ui(size, s_wheel[d_pos]));
    d_pos = d_pos == 10 ? 3 : d_pos + 1;
    if (d_fact.compare(old) <= 0) {
      d_done = true;
      return nullptr;
    }
    count += 1;
    if (d_limit > 0 && count > d_limit) {
      d_done = true;
      return nullptr;
    }
  }
}

}  // namespace vexa
