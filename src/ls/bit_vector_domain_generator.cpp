/*
 * Turns the values of a domain within a range into a contiguous interval of counters, from which
 * values are enumerated or drawn. init computes the interval d_min to d_max once; with some bits
 * fixed and some free, a counter has one bit per free position and counter_to_value expands it,
 * otherwise it is the value itself. next advances d_cur, while random leaves it alone, so the two
 * can be mixed.
 */
#include "ls/bit_vector_domain_generator.h"

#include <cassert>

#include "util/rng.h"

namespace vexa {

BitVectorDomainGenerator::BitVectorDomainGenerator(
    const BitVectorDomain &domain)
    : BitVectorDomainGenerator(domain, nullptr, BitVectorRange(domain)) {}

BitVectorDomainGenerator::BitVectorDomainGenerator(
    const BitVectorDomain &domain, const BitVectorRange &range)
    : BitVectorDomainGenerator(domain, nullptr, range) {}

BitVectorDomainGenerator::BitVectorDomainGenerator(
    const BitVectorDomain &domain, RNG *rng)
    : BitVectorDomainGenerator(domain, rng, BitVectorRange(domain)) {}

BitVectorDomainGenerator::BitVectorDomainGenerator(
    const BitVectorDomain &domain, RNG *rng, const BitVectorRange &range)
    : d_domain(domain), d_rng(rng) {
  init(range.min(), range.max());
}

void BitVectorDomainGenerator::init(const BitVector &min,
                                    const BitVector &max) {
  const BitVector &lo = d_domain.lo();
  const BitVector &hi = d_domain.hi();
  uint64_t size = d_domain.size();
  // Returning early leaves the counters null, which has_next and has_random report as no values.
  if (size == 0 || min.is_null() || max.is_null()) {
    return;
  }

  if (d_domain.is_fixed()) {
    d_is_fixed = true;
    if (min.compare(lo) <= 0 && lo.compare(max) <= 0) {
      d_cur = lo;
      d_min = lo;
      d_max = lo;
    }
    return;
  }

  // Clamping to lo and hi keeps the scans below within what the domain can reach.
  const BitVector &lower = lo.compare(min) >= 0 ? lo : min;
  const BitVector &upper = hi.compare(max) <= 0 ? hi : max;

  if (!d_domain.has_fixed_bits()) {
    d_cur = min;
    d_min = min;
    d_max = max;
    return;
  }

  d_has_fixed_bits = true;
  uint64_t nfree = 0;
  if (size <= 64) {
    nfree = static_cast<uint64_t>(
        __builtin_popcountll(lo.to_uint64() ^ hi.to_uint64()));
  } else {
    for (uint64_t i = 0; i < size; ++i) {
      if (!d_domain.is_fixed_bit(i)) {
        ++nfree;
      }
    }
  }
  if (nfree == 0 || lower.compare(hi) > 0 || upper.compare(lo) < 0) {
    return;
  }
  // The whole domain: every completion of the free bits is in range (the
  // common case of a random value of a domain, on every propagation step).
  if (min == lo && max == hi) {
    d_cur = BitVector::mk_zero(nfree);
    d_min = d_cur;
    d_max = BitVector::mk_ones(nfree);
    return;
  }

  // Least completion of the free bits that is at least `lower`.
  BitVector cmin = BitVector::mk_zero(nfree);
  {
    uint64_t j = nfree;
    uint64_t last = 0;
    // The scan runs from the top bit while `lower` agrees with the fixed bits, copying its free
    // bits into the counter.
    for (uint64_t k = size; k-- > 0;) {
      bool b = lower.bit(k);
      if (!d_domain.is_fixed_bit(k)) {
        --j;
        cmin.set_bit(j, b);
        if (!b) {
          last = j;
        }
      } else if (d_domain.is_fixed_bit_true(k) && !b) {
        // A fixed 1 over a 0 already makes the value larger, so the remaining free bits stay 0.
        break;
      } else if (d_domain.is_fixed_bit_false(k) && b) {
        // A fixed 0 under a 1 makes the value too small, so the lowest free 0 seen so far is
        // raised and the free bits below it are cleared. For "1x0x" and lower = 1010 this gives
        // counter 10, the value 1100. Such a free 0 exists because lower <= hi was checked above.
        cmin.set_bit(last, true);
        for (uint64_t l = 0; l < last; ++l) {
          cmin.set_bit(l, false);
        }
        break;
      }
    }
  }
  // Greatest completion of the free bits that is at most `upper`.
  BitVector cmax = BitVector::mk_ones(nfree);
  {
    uint64_t j = nfree;
    uint64_t last = 0;
    for (uint64_t k = size; k-- > 0;) {
      bool b = upper.bit(k);
      if (!d_domain.is_fixed_bit(k)) {
        --j;
        cmax.set_bit(j, b);
        if (b) {
          last = j;
        }
      } else if (d_domain.is_fixed_bit_true(k) && !b) {
        // The mirrored step: the lowest free 1 seen is dropped and the free bits below it are set.
        // For "x1x" and upper = 101 this gives counter 01, the value 011.
        cmax.set_bit(last, false);
        for (uint64_t l = 0; l < last; ++l) {
          cmax.set_bit(l, true);
        }
        break;
      } else if (d_domain.is_fixed_bit_false(k) && b) {
        break;
      }
    }
  }
  // The ends cross when the range falls into a gap: "1x0x" within 1010..1011 gives cmin = 10 and
  // cmax = 01, so the counters stay null.
  if (cmin.compare(cmax) <= 0) {
    d_cur = cmin;
    d_min = cmin;
    d_max = cmax;
  }
}

BitVector BitVectorDomainGenerator::counter_to_value(const BitVector &c) const {
  if (d_domain.size() <= 64) {
    // Scatter the counter's bits over the free positions, lowest first.
    uint64_t res = d_domain.lo().to_uint64();
    uint64_t free = res ^ d_domain.hi().to_uint64();
    uint64_t cnt = c.to_uint64();
    // Each round handles the lowest remaining free position and then clears it. For "1x0x" and
    // counter 10, bit 0 is skipped and bit 2 is set, giving 1100.
    for (uint64_t j = 0; free != 0; ++j, free &= free - 1) {
      if ((cnt >> j) & 1) {
        res |= free & (~free + 1);
      }
    }
    return BitVector::from_ui(d_domain.size(), res);
  }
  BitVector res = d_domain.lo();
  uint64_t j = 0;
  for (uint64_t i = 0, size = res.size(); i < size; ++i) {
    if (!d_domain.is_fixed_bit(i)) {
      res.set_bit(i, c.bit(j++));
    }
  }
  return res;
}

bool BitVectorDomainGenerator::has_next() const {
  return !d_cur.is_null() && (d_is_fixed || d_cur.compare(d_max) <= 0);
}

bool BitVectorDomainGenerator::has_random() const {
  return !d_min.is_null() && (d_is_fixed || d_min.compare(d_max) <= 0);
}

BitVector BitVectorDomainGenerator::next() {
  return generate_next(false);
}

BitVector BitVectorDomainGenerator::random() {
  return generate_next(true);
}

BitVector BitVectorDomainGenerator::generate_next(bool random) {
  if (d_is_fixed) {
    if (!random) {
      // A fixed domain is enumerated once; d_min is kept so that random can still return the
      // value.
      d_cur = BitVector();
    }
    return d_min;
  }
  if (random) {
    assert(d_rng);
    // Drawing a counter instead of a value needs no retries for fixed bits, as each counter in the
    // interval expands to a match.
    BitVector c(d_min.size(), *d_rng, d_min, d_max);
    return d_has_fixed_bits ? counter_to_value(c) : c;
  }
  BitVector res = d_has_fixed_bits ? counter_to_value(d_cur) : d_cur;
  // The end is tested before incrementing, because a counter of all ones would wrap to zero and
  // start the enumeration over.
  if (d_cur == d_max) {
    d_cur = BitVector();
  } else {
    d_cur.ibvinc();
  }
  return res;
}

}  // namespace vexa
