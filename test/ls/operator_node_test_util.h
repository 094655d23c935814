#ifndef VEXA_TEST_LS_OPERATOR_NODE_TEST_UTIL_H_INCLUDED
#define VEXA_TEST_LS_OPERATOR_NODE_TEST_UTIL_H_INCLUDED

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ls/bit_vector_domain.h"
#include "ls/bit_vector_node.h"
#include "util/rng.h"

namespace vexa::ls::test {

/** Every domain string of width w ('0', '1', 'x'). */
std::vector<std::string> all_domains(uint64_t w);

/** Every domain string of width w without fixed bits or with some fixed. */
inline std::vector<std::string> domains(uint64_t w, bool with_fixed_bits) {
  if (!with_fixed_bits) {
    return {std::string(w, 'x')};
  }
  std::vector<std::string> res;
  for (const std::string &d : all_domains(w)) {
    if (d.find_first_not_of('x') != std::string::npos) {
      res.push_back(d);
    }
  }
  return res;
}

using BinaryOp = std::function<BitVector(const BitVector &, const BitVector &)>;
using MakeNode = std::function<std::unique_ptr<BitVectorNode>(
    RNG *, BitVectorNode *, BitVectorNode *)>;

/** What a table run checks beyond soundness. */
struct Exactness {
  /** A false `is_invertible` means no operand value gives t. */
  bool invertible = true;
  /** A false `is_consistent` means no pair of operand values gives t. */
  bool consistent = true;
  /** Calls per case before a false answer counts (randomized searches). */
  uint32_t tries = 1;
};

/**
 * Checks operand position pos_x of a binary operator against brute force,
 * for every width in [min_w, max_w], every domain of x (free only, or every
 * domain with fixed bits), every value s of the other operand and every
 * target t of width out_w(w):
 * - a true `is_invertible` stores a value that matches x's domain and gives
 *   t with s; with `exact.invertible`, a false one means there is none;
 *   the essential-check form answers the same way;
 * - a true `is_consistent` stores a value that matches x's domain and gives
 *   t with some other operand; with `exact.consistent`, a false one means
 *   no value of x's domain does.
 */
void check_binary_table(const std::string &name,
                        const MakeNode &make,
                        const BinaryOp &op,
                        const std::function<uint64_t(uint64_t)> &out_w,
                        uint64_t pos_x,
                        bool with_fixed_bits,
                        Exactness exact,
                        uint64_t min_w = 1,
                        uint64_t max_w = 5);

/**
 * Random cases at the given widths, also above 64 bits: x's domain fixes
 * each bit with probability fixed_per_mille (0: no fixed bits), and half of
 * the targets are made reachable from s. A true `is_invertible` or
 * `is_consistent` stores a value that matches x's domain, and an inverse
 * value gives t with s; with `complete`, every reachable target is found
 * invertible and consistent.
 */
void check_binary_random(const std::string &name,
                         const MakeNode &make,
                         const BinaryOp &op,
                         const std::function<uint64_t(uint64_t)> &out_w,
                         const std::vector<uint64_t> &widths,
                         uint64_t pos_x,
                         uint32_t fixed_per_mille,
                         bool complete,
                         uint32_t ncases = 300);

/** A random domain of width w fixing each bit with the given chance. */
BitVectorDomain random_domain(RNG &rng, uint64_t w, uint32_t fixed_per_mille);

}  // namespace vexa::ls::test

#endif
