#ifndef VEXA_REWRITE_REWRITE_UTILS_H_INCLUDED
#define VEXA_REWRITE_REWRITE_UTILS_H_INCLUDED

#include "node/node.h"

namespace vexa {

class NodeManager;

namespace rewrite::utils {

/** True when one of a and b is the NOT or BV_NOT of the other. */
bool is_inverted_of(const Node &a, const Node &b);

/**
 * True when a and b can never be equal: a term and its negation, c + t and
 * t with a value c other than zero, and c1 + t and c2 + t with different
 * values, each also under one negation on both sides. False says only that
 * no difference was found; terms of a function sort always give false.
 */
bool is_always_disequal(NodeManager &nm, const Node &a, const Node &b);

}  // namespace rewrite::utils

}  // namespace vexa

#endif
