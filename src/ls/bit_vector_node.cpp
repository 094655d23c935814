/*
 * Holds what the bit-vector operators share: an assignment, a domain of fixed bits, and unsigned
 * and signed bounds, with helpers that test candidates against them and cache a fitting one. An
 * operator passes a computed inverse to one of the is_invertible helpers, or asks
 * compute_normalized_bounds for the bounds of an operand. That method calls the operator's
 * compute_min_max_bounds and lets the operand's normalize_bounds merge both orders into one
 * unsigned range per value of the sign bit, the form in which the dual generator takes them.
 * Bounds stay in force until reset_bounds clears them.
 */
#include "ls/bit_vector_node.h"

#include <optional>
#include <sstream>

#include "ls/bit_vector_domain_dual_generator.h"
#include "ls/bit_vector_domain_generator.h"

namespace vexa::ls {

// The assignment is stored as given, without a comparison with the domain. The node counts as a
// value when the domain is fixed.
BitVectorNode::BitVectorNode(RNG *rng,
                             const BitVector &assignment,
                             const BitVectorDomain &domain)
    : Node<BitVector>(rng, assignment, domain.is_fixed()), d_domain(domain) {}

BitVectorNode::BitVectorNode(RNG *rng, uint64_t size)
    : BitVectorNode(rng, BitVector::mk_zero(size), BitVectorDomain(size)) {}

// lo carries every fixed bit at its fixed value, so the starting assignment agrees with the domain
// even before evaluate() has run.
BitVectorNode::BitVectorNode(RNG *rng,
                             const BitVectorDomain &domain,
                             BitVectorNode *child0)
    : Node<BitVector>(rng, domain.lo(), child0, domain.is_fixed()),
      d_domain(domain) {}

BitVectorNode::BitVectorNode(RNG *rng,
                             const BitVectorDomain &domain,
                             BitVectorNode *child0,
                             BitVectorNode *child1)
    : Node<BitVector>(rng, domain.lo(), child0, child1, domain.is_fixed()),
      d_domain(domain) {}

BitVectorNode::BitVectorNode(RNG *rng,
                             const BitVectorDomain &domain,
                             BitVectorNode *child0,
                             BitVectorNode *child1,
                             BitVectorNode *child2)
    : Node<BitVector>(
          rng, domain.lo(), child0, child1, child2, domain.is_fixed()),
      d_domain(domain) {}

BitVectorNode::BitVectorNode(RNG *rng, uint64_t size, BitVectorNode *child0)
    : BitVectorNode(rng, BitVectorDomain(size), child0) {}

BitVectorNode::BitVectorNode(RNG *rng,
                             uint64_t size,
                             BitVectorNode *child0,
                             BitVectorNode *child1)
    : BitVectorNode(rng, BitVectorDomain(size), child0, child1) {}

BitVectorNode::BitVectorNode(RNG *rng,
                             uint64_t size,
                             BitVectorNode *child0,
                             BitVectorNode *child1,
                             BitVectorNode *child2)
    : BitVectorNode(rng, BitVectorDomain(size), child0, child1, child2) {}

// Operators call this from their own constructor bodies, because a virtual evaluate() called while
// this base class is being constructed would not reach the operator's version. A node with a fixed
// domain already is a value and keeps the assignment it got from lo.
void BitVectorNode::fix_domain() {
  if (d_all_value && !d_is_value) {
    // The domain's lo is only a placeholder assignment: fix the value the
    // operator computes from its constant operands.
    evaluate();
    d_domain.fix(d_assignment);
    d_is_value = true;
  }
}

// Serves operators that have computed one single candidate: if it clashes with a fixed bit, there
// is no inverse. A failure leaves d_inverse as it was, so the caller has to reset it beforehand.
bool BitVectorNode::is_invertible_single(const BitVectorDomain &d,
                                         BitVector inverse,
                                         bool is_essential_check) {
  if (d.has_fixed_bits() && !d.match_fixed_bits(inverse)) {
    return false;
  }
  if (!is_essential_check) {
    d_inverse.emplace(std::move(inverse));
  }
  return true;
}

// Works like is_invertible_single, but lets the operand node judge the candidate through can_take
// instead of matching a domain here.
bool BitVectorNode::is_invertible_operand(uint64_t pos_x,
                                          BitVector inverse,
                                          bool is_essential_check) {
  if (!child(pos_x)->can_take(inverse)) {
    return false;
  }
  if (!is_essential_check) {
    d_inverse.emplace(std::move(inverse));
  }
  return true;
}

bool BitVectorNode::is_invertible_in_bounds(const BitVectorDomain &d,
                                            const BitVectorBounds &bounds,
                                            bool is_essential_check,
                                            bool is_signed) {
  // The bounds and the fixed bits can each have values and still share none: the pattern xx00 has
  // no value from 1 to 3. Asking the generator settles this before anything is drawn.
  if (d.has_fixed_bits()) {
    BitVectorDomainDualGenerator gen(d, bounds, d_rng);
    if (!gen.has_random()) {
      return false;
    }
    if (!is_essential_check) {
      d_inverse.emplace(gen.random());
    }
    return true;
  }
  // Without fixed bits every value in the bounds fits, so true is returned without a look at them;
  // the caller must rule out empty bounds first. When both ranges exist, a coin picks one, so a
  // short range is not drowned by a long one.
  if (!is_essential_check) {
    bool hi = bounds.has_hi() && (!bounds.has_lo() || d_rng->flip_coin());
    const BitVectorRange &r = hi ? bounds.hi() : bounds.lo();
    d_inverse.emplace(d.size(), *d_rng, r.min(), r.max(), is_signed);
  }
  return true;
}

// Suits operators for which any value of this operand can be completed to the target by the other
// one. Nothing is tested; the value merely has to come from the operand itself.
bool BitVectorNode::is_consistent_any_value(uint64_t pos_x) {
  d_inverse.reset();
  d_consistent.emplace(child(pos_x)->random_assignment());
  return true;
}

BitVector BitVectorNode::random_assignment() {
  return random_value(d_rng, d_domain);
}

bool BitVectorNode::can_take(const BitVector &v) const {
  return !d_domain.has_fixed_bits() || d_domain.match_fixed_bits(v);
}

BitVector BitVectorNode::random_value(RNG *rng, const BitVectorDomain &d) {
  if (!d.has_fixed_bits()) {
    return BitVector(d.size(), *rng);
  }
  if (d.is_fixed()) {
    return d.lo();
  }
  uint64_t size = d.size();
  if (size <= 64) {
    // What a generator over the whole domain draws, without building one:
    // a uniform counter over the free bits, scattered over them from the
    // lowest.
    uint64_t lo = d.lo().to_uint64();
    uint64_t free = lo ^ d.hi().to_uint64();
    // This is at least 1, since a fixed domain has returned above, so the counter drawn next has
    // at least one bit.
    uint64_t nfree = static_cast<uint64_t>(__builtin_popcountll(free));
    uint64_t cnt = BitVector(nfree, *rng, BitVector::mk_zero(nfree),
                             BitVector::mk_ones(nfree))
                       .to_uint64();
    uint64_t res = lo;
    // Each round handles the lowest remaining free bit and then clears it. With lo = 0001 and hi =
    // 1011, free is 1010; a counter of 10 skips bit 1 and sets bit 3, giving 1001.
    for (uint64_t j = 0; free != 0; ++j, free &= free - 1) {
      if ((cnt >> j) & 1) {
        res |= free & (~free + 1);
      }
    }
    return BitVector::from_ui(size, res);
  }
  return BitVectorDomainGenerator(d, rng).random();
}

BitVector BitVectorNode::random_value(RNG *rng,
                                      const BitVectorDomain &d,
                                      const BitVector &min,
                                      const BitVector &max) {
  if (!d.has_fixed_bits()) {
    return BitVector(d.size(), *rng, min, max);
  }
  return random_value_in(rng, d, min, max);
}

// Returns a null BitVector when no value of d lies between min and max, so callers have to test
// the result before using it.
BitVector BitVectorNode::random_value_in(RNG *rng,
                                         const BitVectorDomain &d,
                                         const BitVector &min,
                                         const BitVector &max) {
  BitVectorDomainGenerator gen(d, rng, BitVectorRange(min, max));
  return gen.has_random() ? gen.random() : BitVector();
}

void BitVectorNode::fix_bit(uint64_t idx, bool value) {
  d_domain.fix_bit(idx, value);
}

bool BitVectorNode::is_inequality() const {
  NodeKind k = kind();
  return k == NodeKind::BV_SLT || k == NodeKind::BV_ULT;
}

bool BitVectorNode::is_not() const {
  return kind() == NodeKind::BV_NOT;
}

bool BitVectorNode::is_value_false() const {
  return d_is_value && d_assignment.is_false();
}

void BitVectorNode::set_assignment(const BitVector &assignment) {
  d_assignment.iset(assignment);
}

void BitVectorNode::update_bounds(const BitVector &min,
                                  const BitVector &max,
                                  bool min_is_exclusive,
                                  bool max_is_exclusive,
                                  bool is_signed) {
  // The two orders are kept apart, because a signed range can wrap around in unsigned order: -1 to
  // 1 in 4 bits is 1111 to 0001.
  BitVectorRange &r = is_signed ? d_bounds_s : d_bounds_u;
  auto less = [is_signed](const BitVector &a, const BitVector &b) {
    return is_signed ? a.signed_compare(b) < 0 : a.compare(b) < 0;
  };
  if (r.min().is_null() || less(r.min(), min)) {
    r.min() = min_is_exclusive ? min.bvinc() : min;
  }
  if (r.max().is_null() || less(max, r.max())) {
    r.max() = max_is_exclusive ? max.bvdec() : max;
  }
}

void BitVectorNode::reset_bounds() {
  d_bounds_u.set_empty();
  d_bounds_s.set_empty();
}

std::pair<BitVectorRange, BitVectorRange> BitVectorNode::tighten_bounds(
    const BitVectorRange &range_u, const BitVectorRange &range_s) const {
  return tighten_bounds(d_bounds_u, d_bounds_s, range_u, range_s);
}

namespace {

/** `range` within `own`, in signed or unsigned order. */
BitVectorRange intersect(const BitVectorRange &own,
                         const BitVectorRange &range,
                         bool is_signed) {
  // An empty range gives an empty result even if own has limits. Taking over own's limits in that
  // case is left to compute_normalized_bounds.
  if (range.empty()) {
    return BitVectorRange();
  }
  if (own.empty()) {
    return range;
  }
  auto cmp = [is_signed](const BitVector &a, const BitVector &b) {
    return is_signed ? a.signed_compare(b) : a.compare(b);
  };
  const BitVector &lower =
      cmp(own.min(), range.min()) >= 0 ? own.min() : range.min();
  const BitVector &upper =
      cmp(own.max(), range.max()) <= 0 ? own.max() : range.max();
  // own = [3, 9] and range = [5, 12] give [5, 9]. If the two do not overlap, as with [3, 4] and
  // [5, 12], lower exceeds upper and the result is empty.
  if (cmp(lower, upper) <= 0) {
    return BitVectorRange(lower, upper);
  }
  return BitVectorRange();
}

}  // namespace

std::pair<BitVectorRange, BitVectorRange> BitVectorNode::tighten_bounds(
    const BitVectorRange &own_u,
    const BitVectorRange &own_s,
    const BitVectorRange &range_u,
    const BitVectorRange &range_s) {
  return {intersect(own_u, range_u, false), intersect(own_s, range_s, true)};
}

// Must be called on the node the ranges belong to, as the width comes from its own size().
BitVectorBounds BitVectorNode::normalize_bounds(const BitVectorRange &range_u,
                                                const BitVectorRange &range_s) {
  uint64_t w = size();
  BitVector min_s = BitVector::mk_min_signed(w);
  BitVector max_s = BitVector::mk_max_signed(w);
  // The whole unsigned range, what most operands without bounds get: each
  // half is the whole half.
  if (range_s.empty() && !range_u.empty() && range_u.min().is_zero() &&
      range_u.max().is_ones()) {
    // In 4 bits this gives 0000 to 0111 and 1000 to 1111.
    return BitVectorBounds(BitVectorRange(range_u.min(), max_s),
                           BitVectorRange(min_s, range_u.max()));
  }
  BitVector zero = BitVector::mk_zero(w);
  BitVector ones = BitVector::mk_ones(w);

  // Halves as optional [min, max] pairs: index 0 the msb-0 half, 1 the msb-1
  // half.
  using Half = std::optional<std::pair<BitVector, BitVector>>;
  Half u[2], s[2];

  if (!range_u.empty()) {
    const BitVector &umin = range_u.min();
    const BitVector &umax = range_u.max();
    // The cut lies between max_s and min_s, which are neighbours in unsigned order. In 4 bits, [5,
    // 12] becomes [5, 7] and [8, 12], while a range on one side of the cut fills one half.
    if (umax.compare(max_s) <= 0) {
      u[0] = {umin, umax};
    } else if (umin.compare(max_s) <= 0) {
      u[0] = {umin, max_s};
      u[1] = {min_s, umax};
    } else {
      u[1] = {umin, umax};
    }
  }
  if (!range_s.empty()) {
    const BitVector &smin = range_s.min();
    const BitVector &smax = range_s.max();
    // A range from negative to non-negative is contiguous in signed order but has to be split
    // here: -6 to 3 in 4 bits becomes 1010 to 1111 and 0000 to 0011. A non-negative min with a
    // negative max fills neither half.
    bool min_neg = smin.msb();
    bool max_neg = smax.msb();
    if (min_neg && max_neg) {
      s[1] = {smin, smax};
    } else if (min_neg) {
      s[1] = {smin, ones};
      s[0] = {zero, smax};
    } else if (!max_neg) {
      s[0] = {smin, smax};
    }
  }

  Half res[2];
  for (int i = 0; i < 2; ++i) {
    // An empty range means no limit in that order, so the other range decides alone. If both are
    // given, a half survives only where both have one.
    if (range_s.empty()) {
      res[i] = u[i];
    } else if (range_u.empty()) {
      res[i] = s[i];
    } else if (u[i] && s[i]) {
      // Inside one half signed and unsigned order agree, so an unsigned comparison serves both
      // ranges. For [5, 12] unsigned and -6 to 3 signed, the lower half would be 5 to 3 and is
      // dropped, and the upper half is 10 to 12.
      const BitVector &lower =
          u[i]->first.compare(s[i]->first) >= 0 ? u[i]->first : s[i]->first;
      const BitVector &upper =
          u[i]->second.compare(s[i]->second) <= 0 ? u[i]->second : s[i]->second;
      if (lower.compare(upper) <= 0) {
        res[i] = {lower, upper};
      }
    }
    // A half copied from a single range has not had its ends compared yet; one with min above max
    // counts as empty.
    if (res[i] && res[i]->first.compare(res[i]->second) > 0) {
      res[i].reset();
    }
  }
  BitVectorRange lo, hi;
  if (res[0]) {
    lo = BitVectorRange(res[0]->first, res[0]->second);
  }
  if (res[1]) {
    hi = BitVectorRange(res[1]->first, res[1]->second);
  }
  return BitVectorBounds(lo, hi);
}

// The default for operators that derive no ranges: two empty ones, which compute_normalized_bounds
// turns into empty bounds.
std::pair<BitVectorRange, BitVectorRange> BitVectorNode::compute_min_max_bounds(
    const BitVector &t, uint64_t pos_x) {
  (void)t;
  (void)pos_x;
  return {BitVectorRange(), BitVectorRange()};
}

BitVectorBounds BitVectorNode::compute_normalized_bounds(const BitVector &t,
                                                         uint64_t pos_x) {
  auto [range_u, range_s] = compute_min_max_bounds(t, pos_x);
  if (range_u.empty() && range_s.empty()) {
    return BitVectorBounds();
  }
  // An order for which the operator gave no range still has to respect the operand's own bounds.
  // Multiplication depends on this, since it returns an unsigned range only.
  BitVectorNode *x = child(pos_x);
  return x->normalize_bounds(range_u.empty() ? x->bounds_u() : range_u,
                             range_s.empty() ? x->bounds_s() : range_s);
}

std::string BitVectorNode::str() const {
  std::stringstream ss;
  if (d_symbol) {
    ss << *d_symbol << " ";
  }
  ss << "[" << d_id << "] " << kind() << ": " << d_domain.str() << " ("
     << d_assignment.str(2) << ")";
  return ss.str();
}

std::vector<std::string> BitVectorNode::log() const {
  std::vector<std::string> lines;
  for (uint64_t i = 0; i < d_arity; ++i) {
    const BitVectorNode *c = child(i);
    lines.push_back("      |- node[" + std::to_string(i) + "]: " + c->str());
    // Bounds get lines of their own right after their operand, and an empty range adds none, so
    // the number of lines varies with the state of the operands.
    if (!c->bounds_u().empty()) {
      lines.push_back("           + bounds_u: " + c->bounds_u().str());
    }
    if (!c->bounds_s().empty()) {
      lines.push_back("           + bounds_s: " + c->bounds_s().str());
    }
  }
  return lines;
}

std::ostream &operator<<(std::ostream &out, const BitVectorNode &node) {
  return out << node.str();
}

}  // namespace vexa::ls
