#ifndef VEXA_LS_LOCAL_SEARCH_BV_H_INCLUDED
#define VEXA_LS_LOCAL_SEARCH_BV_H_INCLUDED

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bv/bitvector.h"
#include "ls/bit_vector_domain.h"
#include "ls/local_search.h"
#include "ls/node_kind.h"

namespace vexa::ls {

class BitVectorNode;

/**
 * The local-search engine over bit-vector nodes: builds the nodes of every
 * kind, gives the roots the target value true, and restricts the ranges of
 * operands by the inequality roots that currently hold.
 */
class LocalSearchBV : public LocalSearch<BitVector> {
 public:
  LocalSearchBV(uint64_t max_nprops,
                uint64_t max_nupdates,
                uint32_t seed = 27644437,
                uint32_t log_level = 0,
                uint32_t verbosity = 0,
                const std::string &stats_prefix = "",
                util::Statistics *statistics = nullptr);
  ~LocalSearchBV() override;

  /** A leaf: an input, or a constant when the domain is fixed. */
  uint64_t mk_node(const BitVector &assignment,
                   const BitVectorDomain &domain,
                   const std::optional<std::string> &symbol = std::nullopt);
  /**
   * An operator over existing nodes. Extract takes the upper and lower bit
   * as indices, sign extension the number of extension bits. Kind CONST
   * makes a leaf from the domain's lo, without a symbol. A kind beyond the
   * last raises std::invalid_argument.
   */
  uint64_t mk_node(NodeKind kind,
                   const BitVectorDomain &domain,
                   const std::vector<uint64_t> &children,
                   const std::vector<uint64_t> &indices = {},
                   const std::optional<std::string> &symbol = std::nullopt);
  /** The same over a domain of `size` free bits. */
  uint64_t mk_node(NodeKind kind,
                   uint64_t size,
                   const std::vector<uint64_t> &children,
                   const std::vector<uint64_t> &indices = {},
                   const std::optional<std::string> &symbol = std::nullopt);
  /** A NOT node over node `id`, with the negated domain. */
  uint64_t invert_node(uint64_t id);

  BitVectorNode *get_node(uint64_t id) const;
  const BitVectorDomain &get_domain(uint64_t id) const;
  void fix_bit(uint64_t id, uint32_t idx, bool value);

 protected:
  void compute_bounds(Node<BitVector> *node) override;
  /**
   * Narrows the ranges of the operands of the inequality `root` so that it
   * keeps its required polarity: pos 0 for operand 0 only, 1 for operand 1
   * only, -1 for both.
   */
  void update_bounds_aux(BitVectorNode *root, int32_t pos);

 private:
  std::unique_ptr<BitVectorNode> _mk_node(NodeKind kind,
                                          const BitVectorDomain &domain,
                                          const std::vector<uint64_t> &children,
                                          const std::vector<uint64_t> &indices);
  uint64_t add_node(std::unique_ptr<BitVectorNode> node,
                    const std::optional<std::string> &symbol);

  /** Whether the bound computation ever narrowed a range. */
  bool d_bounds_set = false;
};

}  // namespace vexa::ls

#endif
