/*
 * Selects one of two branch values by a 1-bit condition, and decides for one operand at a time
 * whether changing it alone can make the result t. is_invertible reads the current assignments of
 * the other operands and caches a fitting value, while is_consistent caches a value the domain
 * permits even if the result would not be t. select_path handles the case in which just the
 * unselected branch can still change and leaves the rest to the base class.
 */
#include "ls/bit_vector_ite.h"

#include <memory>

#include "util/rng.h"

namespace vexa::ls {

BitVectorIte::BitVectorIte(RNG *rng,
                           uint64_t size,
                           BitVectorNode *child0,
                           BitVectorNode *child1,
                           BitVectorNode *child2)
    : BitVectorNode(rng, size, child0, child1, child2) {
  fix_domain();
}

BitVectorIte::BitVectorIte(RNG *rng,
                           const BitVectorDomain &domain,
                           BitVectorNode *child0,
                           BitVectorNode *child1,
                           BitVectorNode *child2)
    : BitVectorNode(rng, domain, child0, child1, child2) {
  fix_domain();
}

void BitVectorIte::evaluate() {
  d_assignment.ibvite(child(0)->assignment(), child(1)->assignment(),
                      child(2)->assignment());
}

bool BitVectorIte::is_essential(const BitVector &t, uint64_t pos_x) {
  // These are the two other positions: 1 and 2 for 0, 0 and 2 for 1, 0 and 1 for 2. The checks
  // reset both caches and, being essential checks, store nothing, so an inverse cached earlier is
  // gone after this call.
  uint64_t first = pos_x == 0 ? 1 : 0;
  uint64_t second = pos_x == 2 ? 1 : 2;
  return !is_invertible(t, first, true) && !is_invertible(t, second, true);
}

bool BitVectorIte::is_invertible(const BitVector &t,
                                 uint64_t pos_x,
                                 bool is_essential_check) {
  d_inverse.reset();
  d_consistent.reset();
  const BitVector &c = child(0)->assignment();
  const BitVector &then_value = child(1)->assignment();
  const BitVector &else_value = child(2)->assignment();
  const BitVectorNode *x = child(pos_x);
  const BitVectorDomain &d = x->domain();
  BitVector inverse;

  if (pos_x == 0) {
    bool then_ok = then_value == t;
    bool else_ok = else_value == t;
    // A fixed condition cannot switch branches, so the branch it selects has to equal t already.
    if (d.is_fixed()) {
      if (!(d.lo().is_true() ? then_ok : else_ok)) {
        return false;
      }
      inverse = d.lo();
    } else if (then_ok && else_ok) {
      // Either condition gives t, so the coin is needed only when a value is to be stored.
      if (is_essential_check) {
        return true;
      }
      inverse =
          d_rng->flip_coin() ? BitVector::mk_true() : BitVector::mk_false();
    } else if (then_ok || else_ok) {
      inverse = then_ok ? BitVector::mk_true() : BitVector::mk_false();
    } else {
      return false;
    }
  } else {
    // The branch counts when the condition selects it; otherwise the
    // selected branch must already be t and x keeps its value.
    bool selected = c.is_true() == (pos_x == 1);
    const BitVector &other = pos_x == 1 ? else_value : then_value;
    if (selected && (!d.has_fixed_bits() || d.match_fixed_bits(t))) {
      inverse = t;
    } else if (!selected && other == t) {
      // x does not affect the result here. Writing the fixed bits into its current value keeps the
      // stored value inside the domain.
      inverse = d.get_copy_with_fixed_bits(x->assignment());
    } else {
      return false;
    }
  }
  if (!is_essential_check) {
    d_inverse.emplace(std::move(inverse));
  }
  return true;
}

bool BitVectorIte::is_consistent(const BitVector &t, uint64_t pos_x) {
  d_inverse.reset();
  d_consistent.reset();
  const BitVectorNode *x = child(pos_x);
  const BitVectorDomain &d = x->domain();
  if (pos_x == 0) {
    if (d.is_fixed()) {
      d_consistent.emplace(d.lo());
    } else {
      d_consistent.emplace(d_rng->flip_coin() ? BitVector::mk_true()
                                              : BitVector::mk_false());
    }
    return true;
  }
  bool selected = child(0)->assignment().is_true() == (pos_x == 1);
  // t is proposed only when x is selected and its fixed bits agree. Otherwise x keeps its value,
  // which is why this method has no failing path.
  if (!selected || !d.match_fixed_bits(t)) {
    d_consistent.emplace(d.get_copy_with_fixed_bits(x->assignment()));
  } else {
    d_consistent.emplace(t);
  }
  return true;
}

uint64_t BitVectorIte::select_path_non_const(
    std::vector<uint64_t> &inputs) const {
  bool c = child(0)->assignment().is_true();
  for (uint64_t i = 0; i < 3; ++i) {
    if (child(i)->is_value() || (i == 1 && !c) || (i == 2 && c)) {
      continue;
    }
    inputs.push_back(i);
  }
  // The list is appended to and not cleared, so it has to arrive empty for the count to be right.
  // If the condition is a true value and the then branch is not a value, the list is {1} and 1 is
  // returned; an empty list gives s_many.
  return inputs.size() == 1 ? inputs[0] : s_many;
}

BitVectorIte::PathSelection BitVectorIte::select_path(
    const BitVector &t,
    std::vector<uint64_t> &ess_inputs,
    bool path_sel_essential,
    uint32_t prob_pick_ess_input) {
  bool c = child(0)->assignment().is_true();
  // select_path_non_const would find nothing here, as it skips values and the unselected branch.
  if (child(0)->is_value() && child(c ? 1 : 2)->is_value()) {
    // The condition and the selected branch are values: only the other
    // branch is left.
    ess_inputs.clear();
    bool ess = path_sel_essential && d_rng->pick_with_prob(prob_pick_ess_input);
    return {c ? 2u : 1u, false, ess};
  }
  return BitVectorNode::select_path(t, ess_inputs, path_sel_essential,
                                    prob_pick_ess_input);
}

}  // namespace vexa::ls
