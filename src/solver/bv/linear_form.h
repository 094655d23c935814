#ifndef VEXA_SOLVER_BV_LINEAR_FORM_H_INCLUDED
#define VEXA_SOLVER_BV_LINEAR_FORM_H_INCLUDED

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bv/bitvector.h"
#include "node/node.h"

namespace vexa::bv {

/**
 * Bit-vector terms read as sums c + a1 * l1 + ... + an * ln modulo 2^w over
 * leaf terms li, each leaf standing for its unsigned value.
 *
 * Additions, multiplications and shifts by constants, bit-wise negation,
 * low extractions, zero extensions of a leaf and concatenations with zero
 * low bits are linear; every other term is a leaf of its own.
 *
 * Local search uses it to see through sums such as x + (x << 2) whose
 * summands both depend on x: changing one summand with the other fixed
 * cannot reach a target, but the sum is 5 * x, which can be inverted.
 */
class LinearForm {
 public:
  /**
   * Reads `term` (a bit-vector term) after its children. A term that is a
   * leaf for the bit-vector solver (`is_leaf`) is a leaf here too: local
   * search gives it a value of its own.
   */
  void add_term(const Node &term, bool is_leaf);

  /**
   * For a term read before: a term x among its operands (or their
   * operands under a multiplication or shift by a constant) and a constant
   * c other than 0 and 1 with term = c * x for every value of the leaves.
   */
  std::optional<std::pair<Node, BitVector>> as_multiple(const Node &term) const;

 private:
  /** Forms with more leaves are not kept: their term is a leaf. */
  static constexpr size_t MAX_LEAVES = 32;

  struct Form {
    BitVector constant;
    /** Sorted by leaf id, no zero coefficient. */
    std::vector<std::pair<Node, BitVector>> terms;
  };

  static Form leaf(const Node &term);
  /** `f` modulo 2^size, or with its coefficients zero-extended. */
  static Form resize(const Form &f, uint64_t size);
  static Form sum(const Form &a, const Form &b);
  static Form scale(const Form &f, const BitVector &c);
  static bool equal(const Form &a, const Form &b);

  Form compute(const Node &term) const;
  const Form &form(const Node &term) const { return d_forms.at(term); }

  std::unordered_map<Node, Form> d_forms;
};

}  // namespace vexa::bv

#endif
