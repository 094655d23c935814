// The node-level bit-blaster, vexa::bv::AigBitblaster: translates Boolean and
// bit-vector terms into AIG bits, building the circuits with the word-level
// vexa::bitblast::AigBitblaster (bitblast/aig_bitblaster.h), whose operations
// live in bitblast/bitblaster_interface.h.

#ifndef VEXA_NODEBLAST_AIG_BITBLASTER_H_INCLUDED
#define VEXA_NODEBLAST_AIG_BITBLASTER_H_INCLUDED

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "bitblast/aig_bitblaster.h"
#include "bitblast/aig_manager.h"
#include "bitblast/aig_node.h"
#include "node/node.h"

namespace orvane {
class Terminator;
}

namespace vexa::bv {

/**
 * Translates Boolean and bit-vector terms into AIG bits, one literal per
 * bit, most significant bit first (a Boolean term has one bit). The bits of
 * every translated term are cached; leaves (`is_leaf`) get fresh inputs. In
 * skeleton mode only the Boolean skeleton is translated: every Boolean (or
 * 1-bit) atom over wider operands becomes a fresh input.
 *
 * A term that cannot be translated (a kind the rewriter should have
 * eliminated, or a leaf of a sort that has no bits) raises std::logic_error
 * and leaves no partial entries behind.
 *
 * All literals handed out must be dropped before the bit-blaster goes: it
 * owns the AIG manager.
 */
class AigBitblaster {
 public:
  using Bits = bitblast::AigBitblaster::Bits;

  /**
   * Whether `term` is a leaf of the bit-vector solver: a term whose value
   * another solver (or the SAT solver itself, for constants) decides, so
   * that bit-blasting gives it fresh inputs instead of translating its
   * children.
   */
  static bool is_leaf(const Node &term);

  explicit AigBitblaster(bool skeleton_mode = false)
      : d_skeleton_mode(skeleton_mode) {}

  AigBitblaster(const AigBitblaster &) = delete;
  AigBitblaster &operator=(const AigBitblaster &) = delete;

  /** Computes and caches the bits of `term` and of the cone it needs. */
  virtual void bitblast(const Node &term);

  /**
   * Asked before translating terms, about once per few thousand bits, and
   * within a term's circuit every few thousand of its steps (gates
   * requested, bits copied); when it answers true, `bitblast`
   * throws vexa::Terminated and leaves the cache as it was before the
   * call. Not owned; null (the default) never stops.
   */
  void set_terminator(orvane::Terminator *terminator);

  /**
   * Opens a level: terms first translated while it is open are forgotten
   * by the matching pop_scope, and the AIG nodes that only their bits used
   * are freed. Terms translated with no level open stay for good, and so
   * do terms that come back after a pop dropped them (a shared subterm of
   * repeated checks) and whose children stay, as long as those have not
   * built more than `s_kept_ands` AND nodes in all.
   */
  void push_scope() { d_levels.emplace_back(); }
  void pop_scope();

  /** The cached bits of `term`; empty if it was never bit-blasted. */
  const Bits &bits(const Node &term) const;

  /**
   * Bit-blasts `term` and counts the AND literals of its bits' cones that
   * are not yet in `seen`, adding them. The two polarities of one AND node
   * are distinct entries.
   */
  uint64_t count_aig_ands(const Node &term,
                          std::unordered_set<bitblast::AigNode> &seen);

  /** Every translated term with its bits. */
  const std::unordered_map<Node, Bits> &cache() const {
    return d_bitblaster_cache;
  }

  bitblast::AigManager &amgr() { return d_bitblaster.amgr(); }
  const bitblast::AigManager &amgr() const { return d_bitblaster.amgr(); }

 private:
  /** The bits of `term`, whose children (if needed) are cached. */
  Bits translate(const Node &term);
  /** `size` fresh inputs, one for a Boolean term. */
  Bits fresh_bits(const Node &term);
  const Bits &cached(const Node &term) const;
  /** Counts the bits `term` is about to get and polls the terminator. */
  void poll(const Node &term);

  // Destroyed in reverse order: the cache drops its literals before the
  // manager that holds their nodes goes.
  const Bits d_empty;
  bitblast::AigBitblaster d_bitblaster;
  std::unordered_map<Node, Bits> d_bitblaster_cache;
  /**
   * Whether `term`, entered on an open level and about to be translated,
   * stays for good: it came back after a pop and all its children stay.
   */
  bool keep(const Node &term) const;
  /** Whether a pop dropped `term` (or a term with the same slot) before. */
  bool was_dropped(const Node &term) const;

  static constexpr uint64_t s_kept_ands = 1 << 17;
  static constexpr size_t s_dropped_slots = 1 << 14;

  /** Per open level, the terms it entered into the cache. */
  std::vector<std::vector<Node>> d_levels;
  /** The cached terms that the pop of their level forgets. */
  std::unordered_set<Node> d_scoped;
  /** Ids of terms dropped by pops, one per slot (id modulo the size). */
  std::vector<uint64_t> d_dropped;
  /** AND nodes built for terms kept although they came on a level. */
  uint64_t d_kept_ands = 0;
  const bool d_skeleton_mode;
  orvane::Terminator *d_terminator = nullptr;
  /** Bits translated since the last poll. */
  uint64_t d_work = 0;
};

}  // namespace vexa::bv

#endif
