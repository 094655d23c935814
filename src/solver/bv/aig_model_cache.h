#ifndef VEXA_SOLVER_BV_AIG_MODEL_CACHE_H_INCLUDED
#define VEXA_SOLVER_BV_AIG_MODEL_CACHE_H_INCLUDED

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "bitblast/aig_node.h"

namespace vexa::bv {

/**
 * The last models of the SAT solver, kept as the values of AIG inputs, one
 * model per bit of a 64-bit word so that one pass over a cone evaluates it
 * in all of them. Repeated checks over a fixed formula (push, assert, check,
 * pop; checks under assumptions) are often satisfied by a model found
 * before: such a check needs no SAT call.
 *
 * An input a model does not list reads false in it, as an input that was
 * never encoded reads false in the SAT solver's model.
 */
class AigModelCache {
 public:
  static constexpr size_t s_capacity = 64;

  /**
   * Adds the model in which exactly the inputs with ids `true_inputs` are
   * true; when full, it takes the place of the model used least recently.
   */
  void add(const std::vector<int64_t> &true_inputs);
  /**
   * Selects the model used most recently under which every root is true;
   * false if there is none (nothing is selected then).
   */
  bool select(const std::vector<bitblast::AigNode> &roots);
  /** The value of `aig` in the selected model; requires a selection. */
  bool value(const bitblast::AigNode &aig);
  void clear();
  /** Drops the inputs with these ids, which are freed. */
  void forget_inputs(const std::vector<int64_t> &ids);
  size_t size() const;

 private:
  /** The models in which `aig` is true, one bit each. */
  uint64_t eval(const bitblast::AigNode &aig);

  /** Per input id: the models in which the input is true. */
  std::unordered_map<int64_t, uint64_t> d_inputs;
  /** The models held. */
  uint64_t d_held = 0;
  /** Per model: when it was added or last selected. */
  std::array<uint64_t, s_capacity> d_used{};
  uint64_t d_clock = 0;
  int d_selected = -1;
  /** Per node id: the models in which the node (not negated) is true. */
  std::unordered_map<int64_t, uint64_t> d_memo;
};

}  // namespace vexa::bv

#endif
