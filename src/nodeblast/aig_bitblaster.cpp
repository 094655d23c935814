#include "nodeblast/aig_bitblaster.h"

#include <sstream>
#include <stdexcept>
#include <vector>

#include "bv/bitvector.h"
#include "orvane/terminator.h"
#include "util/terminated.h"

namespace vexa::bv {

using node::Kind;

namespace {

/** Boolean, or a bit-vector of width 1: the sorts of the Boolean skeleton. */
bool is_bool_or_bit(const Type &type) {
  return type.is_bool() || (type.is_bv() && type.bv_size() == 1);
}

[[noreturn]] void throw_untranslatable(const Node &term, const char *reason) {
  std::stringstream ss;
  ss << "cannot bit-blast term of kind " << term.kind() << ": " << reason;
  throw std::logic_error(ss.str());
}

}  // namespace

bool AigBitblaster::is_leaf(const Node &term) {
  switch (term.kind()) {
    case Kind::CONSTANT:
    case Kind::VALUE:
    case Kind::AM_ABSTRACT:
    case Kind::SELECT:
    case Kind::EXISTS:
    case Kind::FORALL:
    case Kind::APPLY:
      return true;
    case Kind::EQUAL: {
      // Equalities over arrays, functions, floating-point and other sorts
      // belong to the theory of their operands.
      const Type &type = term[0].type();
      return !type.is_bool() && !type.is_bv();
    }
    default:
      return node::is_fp_bv_leaf(term.kind());
  }
}

void AigBitblaster::set_terminator(orvane::Terminator *terminator) {
  d_terminator = terminator;
  d_bitblaster.amgr().set_terminator(terminator);
}

void AigBitblaster::poll(const Node &term) {
  if (d_terminator == nullptr) {
    return;
  }
  // Weighed by width: a single wide term may allocate as much as many
  // narrow ones, without creating a gate (concat, extract, values).
  const Type &type = term.type();
  d_work += type.is_bv() ? type.bv_size() : 1;
  if (d_work < (1 << 12)) {
    return;
  }
  d_work = 0;
  if (d_terminator->terminate()) {
    throw Terminated("terminated while bit-blasting");
  }
}

const AigBitblaster::Bits &AigBitblaster::bits(const Node &term) const {
  auto it = d_bitblaster_cache.find(term);
  if (it == d_bitblaster_cache.end())
    return d_empty;
  return it->second;
}

const AigBitblaster::Bits &AigBitblaster::cached(const Node &term) const {
  return d_bitblaster_cache.find(term)->second;
}

void AigBitblaster::bitblast(const Node &term) {
  std::vector<Node> visit{term};
  // The terms this call enters, forgotten again if it fails.
  std::vector<Node> entered;
  try {
    while (!visit.empty()) {
      // A copy: pushing children may move the stack's storage.
      Node cur = visit.back();
      auto [it, inserted] = d_bitblaster_cache.try_emplace(cur);
      if (inserted) {
        entered.push_back(cur);
        if (!d_levels.empty()) {
          d_levels.back().push_back(cur);
          d_scoped.insert(cur);
        }
      } else {
        if (it->second.empty()) {
          // Reached again after its children: compute it now.
          poll(cur);
          if (keep(cur)) {
            uint64_t ands = amgr().statistics().num_ands;
            it->second = translate(cur);
            d_kept_ands += amgr().statistics().num_ands - ands;
            d_scoped.erase(cur);
          } else {
            it->second = translate(cur);
          }
        }
        visit.pop_back();
        continue;
      }
      if (is_leaf(cur)) {
        continue;
      }
      if (d_skeleton_mode && is_bool_or_bit(cur.type())) {
        bool abstract = false;
        for (const Node &child : cur) {
          if (!is_bool_or_bit(child.type())) {
            abstract = true;
            break;
          }
        }
        if (abstract) {
          it->second = d_bitblaster.bv_constant(1);
          continue;
        }
      }
      // The last child ends up on top and is translated first.
      visit.insert(visit.end(), cur.begin(), cur.end());
    }
  } catch (const Terminated &) {
    // A stop by a limit gives back everything this call built: its
    // finished terms would only hold on to memory.
    for (const Node &n : entered) {
      d_bitblaster_cache.erase(n);
      d_scoped.erase(n);
    }
    d_bitblaster.amgr().reclaim_trailing_ids();
    throw;
  } catch (...) {
    // A refused term: what was translated stays usable, but terms entered
    // and not computed must never be read with their empty bits.
    for (const Node &n : entered) {
      auto it = d_bitblaster_cache.find(n);
      if (it != d_bitblaster_cache.end() && it->second.empty()) {
        d_bitblaster_cache.erase(it);
        d_scoped.erase(n);
      }
    }
    throw;
  }
}

void AigBitblaster::pop_scope() {
  if (d_levels.empty()) {
    return;
  }
  // Children were entered before their parents, at the same level or an
  // enclosing one: no term that stays refers to one of these.
  std::vector<Node> terms = std::move(d_levels.back());
  d_levels.pop_back();
  if (d_dropped.empty()) {
    d_dropped.resize(s_dropped_slots, 0);
  }
  for (const Node &term : terms) {
    // Kept for good meanwhile (or already forgotten by a failed call).
    if (d_scoped.erase(term) == 0) {
      continue;
    }
    d_bitblaster_cache.erase(term);
    d_dropped[term.id() % s_dropped_slots] = term.id();
  }
}

bool AigBitblaster::keep(const Node &term) const {
  if (d_levels.empty() || d_kept_ands >= s_kept_ands || !was_dropped(term)) {
    return false;
  }
  if (is_leaf(term)) {
    return true;
  }
  // The bits of a kept term use those of its children: they must stay as
  // long, or a child translated anew would get other bits (other inputs
  // for a leaf) than the ones its kept parent was built from.
  for (const Node &child : term) {
    if (d_scoped.count(child) != 0) {
      return false;
    }
  }
  return true;
}

bool AigBitblaster::was_dropped(const Node &term) const {
  return !d_dropped.empty() &&
         d_dropped[term.id() % s_dropped_slots] == term.id();
}

AigBitblaster::Bits AigBitblaster::fresh_bits(const Node &term) {
  const Type &type = term.type();
  if (type.is_bool())
    return d_bitblaster.bv_constant(1);
  if (!type.is_bv())
    throw_untranslatable(term, "sort is neither Boolean nor bit-vector");
  return d_bitblaster.bv_constant(type.bv_size());
}

AigBitblaster::Bits AigBitblaster::translate(const Node &term) {
  bitblast::AigBitblaster &bb = d_bitblaster;
  bitblast::AigManager &amgr = bb.amgr();

  // Leaves of other theories, and the floating-point terms the bit-vector
  // solver takes as leaves, get fresh inputs.
  if (term.kind() == Kind::VALUE) {
    const Type &type = term.type();
    if (type.is_bool())
      return bb.bv_value(BitVector::from_ui(1, term.value<bool>() ? 1 : 0));
    // The payload of any other value is not a bit-vector.
    if (!type.is_bv())
      throw_untranslatable(term, "sort is neither Boolean nor bit-vector");
    return bb.bv_value(term.value<BitVector>());
  }
  if (is_leaf(term)) {
    return fresh_bits(term);
  }

  auto child = [&](size_t i) -> const Bits & { return cached(term[i]); };
  switch (term.kind()) {
    case Kind::EQUAL:
      return bb.bv_eq(child(0), child(1));
    case Kind::NOT:
    case Kind::BV_NOT:
      return bb.bv_not(child(0));

    case Kind::AND:
    case Kind::BV_AND: {
      const Bits &a = child(0);
      const Bits &b = child(1);
      Bits res;
      res.reserve(a.size());
      for (size_t i = 0; i < a.size(); ++i)
        res.push_back(amgr.rewrite_and(a[i], b[i]));
      return res;
    }

    case Kind::OR: {
      const Bits &a = child(0);
      const Bits &b = child(1);
      Bits res;
      res.reserve(a.size());
      for (size_t i = 0; i < a.size(); ++i)
        res.push_back(bb.bit_interface().mk_or(a[i], b[i]));
      return res;
    }

    case Kind::XOR:
    case Kind::BV_XOR: {
      const Bits &a = child(0);
      const Bits &b = child(1);
      Bits res;
      res.reserve(a.size());
      for (size_t i = 0; i < a.size(); ++i) {
        bitblast::AigNode p = amgr.rewrite_and(a[i], b[i]);
        bitblast::AigNode q = amgr.rewrite_and(~a[i], ~b[i]);
        res.push_back(amgr.rewrite_and(~q, ~p));
      }
      return res;
    }

    case Kind::BV_COMP:
      return bb.bv_eq(child(0), child(1));

    case Kind::ITE:
      return bb.bv_ite(child(0)[0], child(1), child(2));

    case Kind::BV_EXTRACT:
      return bb.bv_extract(child(0), term.index(0), term.index(1));

    case Kind::BV_CONCAT:
      return bb.bv_concat(child(0), child(1));

    case Kind::BV_ADD: {
      const Bits &a = child(0);
      const Bits &b = child(1);
      if (bitblast::AigBitblaster::is_lex_smaller(b, a))
        return bb.add_helper(b, a);
      return bb.add_helper(a, b);
    }

    case Kind::BV_MUL: {
      const Bits &a = child(0);
      if (term[0] == term[1])
        return bb.bv_mul_square(a);
      const Bits &b = child(1);
      if (bitblast::AigBitblaster::is_lex_smaller(b, a))
        return bb.mul_helper(b, a);
      return bb.mul_helper(a, b);
    }

    case Kind::BV_UDIV:
      return bb.udiv_urem_helper(child(0), child(1)).first;
    case Kind::BV_UREM:
      return bb.udiv_urem_helper(child(0), child(1)).second;
    case Kind::BV_ULT:
      return {bb.ult_helper(child(0), child(1))};
    case Kind::BV_SLT:
      return bb.bv_slt(child(0), child(1));
    case Kind::BV_SHL:
      return bb.bv_shl(child(0), child(1));
    case Kind::BV_SHR:
      return bb.bv_shr(child(0), child(1));
    case Kind::BV_ASHR:
      return bb.bv_ashr(child(0), child(1));

    default:
      // Parents would index the missing bits: refuse instead.
      throw_untranslatable(term, "no translation for this kind");
  }
}

uint64_t AigBitblaster::count_aig_ands(
    const Node &term, std::unordered_set<bitblast::AigNode> &seen) {
  bitblast(term);
  const Bits &res = bits(term);
  std::vector<bitblast::AigNode> visit(res.begin(), res.end());
  uint64_t count = 0;
  while (!visit.empty()) {
    bitblast::AigNode cur = std::move(visit.back());
    visit.pop_back();
    if (!seen.insert(cur).second)
      continue;
    if (cur.is_and()) {
      ++count;
      visit.push_back(cur.left());
      visit.push_back(cur.right());
    }
  }
  return count;
}

}  // namespace vexa::bv
