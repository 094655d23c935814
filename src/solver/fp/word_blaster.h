#ifndef VEXA_SOLVER_FP_WORD_BLASTER_H_INCLUDED
#define VEXA_SOLVER_FP_WORD_BLASTER_H_INCLUDED

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "backtrack/unordered_set.h"
#include "node/node.h"
#include "type/type.h"

namespace vexa {
class Env;
class SolverState;
}  // namespace vexa

namespace vexa::fp {

/**
 * Translates floating-point and rounding-mode terms, and the predicates and
 * conversions over them, into bit-vector terms by running the SymFPU
 * circuits over the symbolic adapters. Constants and the leaves of other
 * theories get symbolic forms of fresh terms, restricted by a validity
 * lemma. Forms are kept for the word blaster's lifetime, also across pops.
 */
class WordBlaster {
 public:
  WordBlaster(Env &env, SolverState &state);
  ~WordBlaster();

  /** The bit-vector form of `node`, translated now if needed: the packed
   * form of a floating-point term, the 3-bit form of a rounding mode, the
   * 1-bit proposition of a Boolean term, the result of a conversion. Throws
   * std::out_of_range for a term that gets no form. */
  Node word_blast(const Node &node);
  /** The form of `node`, which must have one; packs on demand. */
  Node word_blasted(const Node &node) const;
  bool is_word_blasted(const Node &node) const;
  /** Whether `node` got its symbolic form and validity lemma in a scope that
   * is still open. */
  bool is_cur_word_blasted_const(const Node &node) const;
  /** Records that the validity lemma of `node` was sent in this scope. */
  void add_cur_word_blasted_const(const Node &node);
  /** The validity constraint of a floating-point or rounding-mode constant
   * or foreign leaf; makes its symbolic form if needed; sends nothing. */
  Node valid(const Node &node);

  /** Leaves of the array, function and quantifier solvers. */
  static bool is_leaf(const Node &node);

  /** Significand width, hidden bit included, of the unpacked form of
   * `node`, which has a floating-point sort. */
  static uint32_t unpacked_sig_size(const Node &node);
  /** Exponent width of the unpacked form of `node`, which has a
   * floating-point sort: wide enough for the exponents of normalised
   * subnormal numbers. */
  static uint32_t unpacked_exp_size(const Node &node);

 private:
  struct Internal;

  Node _word_blast(const Node &node);
  /** The function that picks the result of fp.min (fp.max) of two zeros of
   * different sign; one per kind and sort. */
  Node min_max_uf(const Node &node);
  /**
   * Word-blasts `node`, whose children have their forms, where it has a
   * result or an operand in a format with a two-bit exponent and at least
   * three significand bits and needs more than SymFPU does in that format.
   * False where the common road serves (which promotes an operand of such
   * a format into its wide format where it converts out of it).
   */
  bool blast_two_bit(const Node &node);
  /** The function that gives the unspecified results of fp.to_sbv
   * (fp.to_ubv); one per kind and function sort. */
  Node sbv_ubv_uf(const Node &node);

  std::unique_ptr<Internal> d_internal;
  std::unordered_map<Type, Node> d_min_uf_map;
  std::unordered_map<Type, Node> d_max_uf_map;
  std::unordered_map<Type, Node> d_sbv_uf_map;
  std::unordered_map<Type, Node> d_ubv_uf_map;
  backtrack::unordered_set<Node> d_cur_word_blasted_consts;
  Env &d_env;
  SolverState &d_solver_state;
};

}  // namespace vexa::fp

#endif
