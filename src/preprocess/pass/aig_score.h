#ifndef VEXA_PREPROCESS_PASS_AIG_SCORE_H_INCLUDED
#define VEXA_PREPROCESS_PASS_AIG_SCORE_H_INCLUDED

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "bitblast/aig_bitblaster.h"
#include "node/node.h"

namespace orvane {
class Terminator;
}

namespace vexa::preprocess::pass {

/**
 * Counts the AND gates that bit-blasting a set of terms takes, in steps of
 * a gate budget, so that several candidates can be scored side by side and
 * the comparison stopped once its outcome is settled.
 */
class AigScore {
 public:
  using Bits = std::vector<bitblast::AigNode>;

  /** `terminator` (not owned, may be null) is asked while gates are made. */
  explicit AigScore(orvane::Terminator *terminator = nullptr);
  /** Frees the gates in bulk. */
  ~AigScore();
  AigScore(const AigScore &) = delete;
  AigScore &operator=(const AigScore &) = delete;

  /** Schedules `term` for scoring. */
  void push(const Node &term) { d_stack.push_back(term); }
  /** Bit-blasts until everything pushed is done, this call added at
   * least `max_steps` gates, or the terminator asked to stop. */
  void process(uint64_t max_steps);
  /** True when every pushed term is bit-blasted. */
  bool done() const { return d_stack.empty(); }
  /** True once the terminator stopped a call of `process`: the count is
   * incomplete for good. */
  bool terminated() const { return d_terminated; }
  /** The AND gates so far. */
  uint64_t num_ands() const;

  const Bits &bits(const Node &term) const;

 private:
  Bits compute(const Node &term);

  Bits d_empty;
  bitblast::AigBitblaster d_bitblaster;
  std::unordered_map<Node, Bits> d_bits;
  std::vector<Node> d_stack;
  bool d_terminated = false;
};

}  // namespace vexa::preprocess::pass

#endif
