#ifndef VEXA_SOLVER_QUANT_LINEAR_INSTANTIATOR_H_INCLUDED
#define VEXA_SOLVER_QUANT_LINEAR_INSTANTIATOR_H_INCLUDED

#include <functional>
#include <unordered_map>
#include <vector>

#include "bv/bitvector.h"
#include "node/kind.h"
#include "node/node.h"

namespace vexa {
class NodeManager;
}

namespace vexa::quant {

/**
 * Instantiation terms solved from the linear bit-vector literals of a
 * forall's body. A counterexample gives each variable of a chain of foralls
 * a value; a literal a*x + r ~ s that is linear in x (over constants and the
 * chain's variables) gives x the term a'^-1 * ((s - r) >> k) + d, with
 * a = 2^k * a' (a' odd) and the offset d that makes the term take the
 * counterexample's value under the model. An instance over such terms is
 * false in the model like the one over the values, but follows the
 * constants: one instance refutes the whole family of models that differ
 * only in how the other terms move, where values refute one model each.
 */
class LinearInstantiator {
 public:
  /** The value of a constant of the formula in the model. */
  using ValueOf = std::function<BitVector(const Node &)>;

  explicit LinearInstantiator(NodeManager &nm) : d_nm(nm) {}

  /**
   * Terms for the variables of the chain of foralls that starts at `q`,
   * each of the variable's value in `values` under `value_of`, over the
   * constants of the body; a variable that no linear literal solves is
   * left out. Empty when no variable is solved.
   */
  std::unordered_map<Node, Node> solve(
      const Node &q,
      const std::unordered_map<Node, BitVector> &values,
      const ValueOf &value_of);

  /** A sum of coefficient times leaf, plus a constant, of one width. */
  struct Linear {
    std::vector<std::pair<Node, BitVector>> terms;
    BitVector constant;
  };

  /**
   * `formula` with the sides of each bit-vector literal outside terms (of
   * widths the literals are solved at) rebuilt as a sum of products of a
   * constant and a leaf: products of constants with solved terms fold into one
   * product per leaf, where the instance itself would nest them (two
   * multipliers per leaf). Equivalent to `formula`.
   */
  Node normalize(const Node &formula);

 private:
  /** `form` as a term: a sum of products of a constant and a leaf. */
  Node term(const Linear &form);
  /** A literal lhs ~ rhs over linear sides, with lhs - rhs. */
  struct Literal {
    node::Kind kind;
    Linear lhs;
    Linear rhs;
    Linear diff;
  };
  /** The linear literals below the chain of foralls at `q` (not below
   * nested binders) that mention one of its variables; cached per chain. */
  const std::vector<Literal> &literals(const Node &q);

  NodeManager &d_nm;
  std::unordered_map<Node, std::vector<Literal>> d_literals;
};

}  // namespace vexa::quant

#endif
