#ifndef VEXA_REWRITE_RULES_RULE_HELPERS_H_INCLUDED
#define VEXA_REWRITE_RULES_RULE_HELPERS_H_INCLUDED

// Small shorthands shared by the bit-vector rule files.

#include <cstdint>

#include "bv/bitvector.h"
#include "node/node.h"
#include "node/node_manager.h"
#include "rewrite/rewriter.h"

namespace vexa::rewrite::rules {

inline uint64_t width(const Node &n) {
  return n.type().bv_size();
}

inline const BitVector &bv(const Node &n) {
  return n.value<BitVector>();
}

inline bool is_zero(const Node &n) {
  return n.is_value() && bv(n).is_zero();
}

inline Node value(Rewriter &rw, const BitVector &bv) {
  return rw.nm().mk_value(bv);
}

inline Node zero(Rewriter &rw, uint64_t w) {
  return rw.nm().mk_value(BitVector::mk_zero(w));
}

inline Node mk2(Rewriter &rw, node::Kind k, const Node &a, const Node &b) {
  return rw.mk_node(k, {a, b});
}

inline Node extract(Rewriter &rw,
                    const Node &x,
                    uint64_t upper,
                    uint64_t lower) {
  return rw.mk_node(node::Kind::BV_EXTRACT, {x}, {upper, lower});
}

}  // namespace vexa::rewrite::rules

#endif
