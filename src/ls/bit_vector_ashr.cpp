#include "ls/bit_vector_ashr.h"

#include <memory>
#include <vector>

#include "ls/bit_vector_domain_signed_generator.h"
#include "ls/bit_vector_node_util.h"
#include "ls/bit_vector_shr.h"
#include "util/rng.h"

namespace vexa::ls {

namespace {

/** The number of leading bits of `v` equal to `sign`. */
uint64_t count_leading(const BitVector &v, bool sign) {
  return sign ? v.count_leading_ones() : v.count_leading_zeros();
}

}  // namespace

BitVectorAshr::BitVectorAshr(RNG *rng,
                             uint64_t size,
                             BitVectorNode *child0,
                             BitVectorNode *child1)
    : BitVectorNode(rng, size, child0, child1) {
  fix_domain();
}

BitVectorAshr::BitVectorAshr(RNG *rng,
                             const BitVectorDomain &domain,
                             BitVectorNode *child0,
                             BitVectorNode *child1)
    : BitVectorNode(rng, domain, child0, child1) {
  fix_domain();
}

void BitVectorAshr::evaluate() {
  d_assignment.ibvashr(child(0)->assignment(), child(1)->assignment());
}

bool BitVectorAshr::is_invertible(const BitVector &t,
                                  uint64_t pos_x,
                                  bool is_essential_check) {
  d_inverse.reset();
  d_consistent.reset();
  const BitVectorDomain &x = child(pos_x)->domain();
  const BitVector &s = child(1 - pos_x)->assignment();
  uint64_t bw = t.size();
  std::optional<BitVector> *inverse = is_essential_check ? nullptr : &d_inverse;

  if (pos_x == 1) {
    // s >>a x = t exactly when ~s >> x = ~t, for negative s.
    if (!s.msb()) {
      return BitVectorShr::is_invertible(d_rng, t, s, x, 1, inverse);
    }
    return BitVectorShr::is_invertible(d_rng, t.bvnot(), s.bvnot(), x, 1,
                                       inverse);
  }

  // x >>a s = t
  if (s.compare(BitVector::from_ui(bw, bw)) < 0) {
    if (t.bvshl(s).ibvashr(s) != t) {
      return false;
    }
  } else if (!t.is_zero() && !t.is_ones()) {
    return false;
  }
  if (x.has_fixed_bits() && !x.bvashr(s).match_fixed_bits(t)) {
    return false;
  }
  if (inverse) {
    BitVectorShr::inverse_value(d_rng, t, s, x, 0, d_inverse);
    d_inverse->set_bit(bw - 1, t.msb());
  }
  return true;
}

bool BitVectorAshr::is_consistent(const BitVector &t, uint64_t pos_x) {
  d_inverse.reset();
  d_consistent.reset();
  const BitVectorDomain &x = child(pos_x)->domain();
  uint64_t bw = t.size();
  bool sign = t.msb();
  uint64_t lead = count_leading(t, sign);
  // t is all copies of its sign bit: x needs only that sign.
  bool all_sign = lead == bw;

  if (pos_x == 1) {
    // Is there an s with s >>a x = t? For every amount when t is all sign,
    // else exactly for the amounts below lead.
    if (all_sign) {
      d_consistent.emplace(random_value(d_rng, x));
      return true;
    }
    BitVector amount = random_amount_at_most(d_rng, x, lead - 1);
    if (amount.is_null()) {
      return false;
    }
    d_consistent.emplace(std::move(amount));
    return true;
  }

  // Is there an s with x >>a s = t?
  if (x.is_fixed()) {
    const BitVector &v = x.lo();
    uint64_t lead_v = count_leading(v, sign);
    if (lead_v > lead || v.bvashr(lead - lead_v) != t) {
      return false;
    }
    d_consistent.emplace(v);
    return true;
  }
  if (all_sign) {
    if (!x.has_fixed_bits()) {
      BitVector value(bw, *d_rng);
      value.set_bit(bw - 1, sign);
      d_consistent.emplace(std::move(value));
      return true;
    }
    BitVectorRange range = sign ? BitVectorRange(BitVector::mk_min_signed(bw),
                                                 BitVector::mk_ones(bw))
                                : BitVectorRange(BitVector::mk_zero(bw),
                                                 BitVector::mk_max_signed(bw));
    BitVectorDomainSignedGenerator gen(x, d_rng, range);
    if (!gen.has_random()) {
      return false;
    }
    d_consistent.emplace(gen.random());
    return true;
  }
  BitVector value = BitVectorShr::consistent_source(d_rng, x, t, lead - 1);
  if (value.is_null()) {
    return false;
  }
  d_consistent.emplace(std::move(value));
  return true;
}

}  // namespace vexa::ls
