/*
 * Bit-blasts pushed terms bottom-up with an explicit stack and reads the score from the AND count
 * of the AIG manager. The stack and the finished bits survive a return from process(), so the next
 * call resumes where the budget ran out. In d_bits an empty vector marks a term that was visited
 * but not computed yet, so compute() must return at least one bit.
 */
#include "preprocess/pass/aig_score.h"

#include "nodeblast/aig_bitblaster.h"
#include "util/terminated.h"

namespace vexa::preprocess::pass {

using node::Kind;

AigScore::AigScore(orvane::Terminator *terminator) {
  d_bitblaster.amgr().set_terminator(terminator);
}

AigScore::~AigScore() {
  // Millions of gates die here: unlinking each from the unique table as its
  // last reference goes took longer than building them.
  d_bitblaster.amgr().free_at_destruction();
  d_stack.clear();
  d_bits.clear();
}

uint64_t AigScore::num_ands() const {
  return d_bitblaster.amgr().statistics().num_ands;
}

const AigScore::Bits &AigScore::bits(const Node &term) const {
  auto it = d_bits.find(term);
  return it == d_bits.end() ? d_empty : it->second;
}

void AigScore::process(uint64_t max_steps) {
  uint64_t start = num_ands();
  while (!d_stack.empty() && !d_terminated) {
    // The budget is tested between terms only, so a call may overshoot: with max_steps 100 and 95
    // gates added, a term costing 500 still completes and the call ends at 595.
    if (num_ands() - start >= max_steps) {
      return;
    }
    Node cur = d_stack.back();
    auto [it, inserted] = d_bits.emplace(cur, Bits());
    // On the first visit the term stays on the stack below its children. When it surfaces again
    // they are done, and compute() finds their bits.
    if (inserted) {
      if (!bv::AigBitblaster::is_leaf(cur)) {
        d_stack.insert(d_stack.end(), cur.begin(), cur.end());
      }
      continue;
    }
    if (it->second.empty()) {
      Bits res;
      try {
        res = compute(cur);
      } catch (const Terminated &) {
        // The term stays on the stack, so done() remains false, and the flag keeps later calls out
        // of the loop.
        d_terminated = true;
        return;
      }
      d_bits[cur] = std::move(res);
    }
    d_stack.pop_back();
  }
}

AigScore::Bits AigScore::compute(const Node &t) {
  bitblast::AigBitblaster &bb = d_bitblaster;
  // Stands in for whatever is not modelled as gates. Types other than bit-vectors get one bit.
  auto fresh = [&]() {
    return bb.bv_constant(t.type().is_bv() ? t.type().bv_size() : 1);
  };
  if (t.is_value()) {
    if (t.type().is_bool()) {
      return bb.bv_value(t.value<bool>() ? BitVector::mk_true()
                                         : BitVector::mk_false());
    }
    if (t.type().is_bv()) {
      return bb.bv_value(t.value<BitVector>());
    }
    return fresh();
  }
  if (t.num_children() == 0 || bv::AigBitblaster::is_leaf(t)) {
    return fresh();
  }
  auto op = [&](size_t i) -> const Bits & { return d_bits.at(t[i]); };
  switch (t.kind()) {
    case Kind::EQUAL: {
      const Node &a = t[0];
      if (!a.type().is_bool() && !a.type().is_bv()) {
        return fresh();
      }
      return bb.bv_eq(op(0), op(1));
    }
    case Kind::ITE:
      // The condition is Boolean and thus a single bit, hence element 0.
      return bb.bv_ite(op(0)[0], op(1), op(2));
    case Kind::AND:
    case Kind::BV_AND:
      return bb.bv_and(op(0), op(1));
    case Kind::NOT:
    case Kind::BV_NOT:
      return bb.bv_not(op(0));
    case Kind::OR:
      return bb.bv_or(op(0), op(1));
    case Kind::BV_ADD:
      return bb.bv_add(op(0), op(1));
    case Kind::BV_ASHR:
      return bb.bv_ashr(op(0), op(1));
    case Kind::BV_COMP:
      return bb.bv_eq(op(0), op(1));
    case Kind::BV_CONCAT:
      return bb.bv_concat(op(0), op(1));
    case Kind::BV_EXTRACT:
      return bb.bv_extract(op(0), t.index(0), t.index(1));
    case Kind::BV_MUL:
      if (t[0] == t[1]) {
        return bb.bv_mul_square(op(0));
      }
      return bb.bv_mul(op(0), op(1));
    case Kind::BV_SHL:
      return bb.bv_shl(op(0), op(1));
    case Kind::BV_SHR:
      return bb.bv_shr(op(0), op(1));
    case Kind::BV_SLT:
      return bb.bv_slt(op(0), op(1));
    case Kind::BV_ULT:
      return bb.bv_ult(op(0), op(1));
    case Kind::BV_XOR:
      return bb.bv_xor(op(0), op(1));
    default:
      return fresh();
  }
}

}  // namespace vexa::preprocess::pass
