#ifndef VEXA_NODE_NODE_UTILS_H_INCLUDED
#define VEXA_NODE_NODE_UTILS_H_INCLUDED

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "node/kind.h"
#include "node/node.h"
#include "node/node_data.h"
#include "type/type.h"

namespace vexa {
class NodeManager;
}

/**
 * Building and taking apart terms on top of the node manager. Sorts are
 * not checked: callers pass well-sorted input.
 */
namespace vexa::node::utils {

/** True when `n` is a sign extension of some term, which goes to `x`. */
bool is_bv_sext(const Node &n, Node &x);

/** `n` with the same kind and indices over `children`. */
Node rebuild_node(NodeManager &nm,
                  const Node &n,
                  const std::vector<Node> &children);
/**
 * `n` over the images of its children in `map`, or `n` itself when no
 * child changes. Every child must be a key (std::out_of_range otherwise).
 */
Node rebuild_node(NodeManager &nm,
                  const Node &n,
                  const std::unordered_map<Node, Node> &map);

/**
 * The n-ary application of `kind` by its associativity class: nested to
 * the left or right, or for chainable and pairwise kinds the conjunction
 * over consecutive or all pairs (BV_AND for BV_COMP, whose result is a
 * bit). One child of an associative kind is that child; of a chainable or
 * pairwise kind the vacuous truth (#b1 for BV_COMP); of a unary kind its
 * application. A kind without an n-ary reading (a fixed arity other than
 * the number of children, indices, or a leaf kind) and an empty list throw
 * std::invalid_argument.
 */
Node mk_nary(NodeManager &nm, Kind kind, const std::vector<Node> &children);

/** The binder `kind` nested once per variable: `terms` holds the
 * variables followed by the body. */
Node mk_binder(NodeManager &nm, Kind kind, const std::vector<Node> &terms);

/** EQUAL(t, #b1). */
Node bv1_to_bool(NodeManager &nm, const Node &t);
/** ITE(EQUAL(t, true), #b1, #b0). */
Node bool_to_bv1(NodeManager &nm, const Node &t);
/** BV_NOT of a bit-vector term, NOT of any other; never removes one. */
Node invert_node(NodeManager &nm, const Node &t);

/** Whether `term` has a quantifier in it (kept per node: no walk). */
inline bool has_quantifier(const Node &term) {
  return (term.node_info() & NodeData::s_info_quant) != 0;
}

/** Whether `term` mentions a variable that no binder inside it binds. */
bool has_free_variable(const Node &term);

/** False, zero, +0, RNA, a constant array or a lambda chain over the
 * default of the element or codomain, or "@const_def<id>". */
Node mk_default_value(NodeManager &nm, const Type &type);

/**
 * `node` with `substitutions` applied, replacements substituted again;
 * `cache` keeps every result for later calls. A substitution under which
 * a term reaches itself (x to y and y to x, or x to f(x)) has no result:
 * std::invalid_argument, with the cache left as before the call's
 * unfinished terms.
 */
Node substitute(NodeManager &nm,
                const Node &node,
                const std::unordered_map<Node, Node> &substitutions,
                std::unordered_map<Node, Node> &cache);

/**
 * The constants below the terms of `roots`, each once, in the order that a
 * depth-first walk from each root in turn meets them.
 */
template <class Roots>
std::vector<Node> collect_consts(const Roots &roots) {
  std::vector<Node> consts;
  std::unordered_set<Node> visited;
  std::vector<Node> visit;
  for (const Node &root : roots) {
    visit.push_back(root);
    while (!visit.empty()) {
      Node cur = visit.back();
      visit.pop_back();
      if (!visited.insert(cur).second) {
        continue;
      }
      if (cur.is_const()) {
        consts.push_back(cur);
      }
      visit.insert(visit.end(), cur.begin(), cur.end());
    }
  }
  return consts;
}

}  // namespace vexa::node::utils

#endif
