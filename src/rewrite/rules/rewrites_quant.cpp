// The quantifier rules.

#include "rewrite/rules/rewrites.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "node/kind_info.h"
#include "node/node_manager.h"
#include "node/node_utils.h"
#include "rewrite/rewriter.h"

namespace vexa {

using node::Kind;

// (exists x b) -> (not (forall x (not b)))
Node RewriteRule<RewriteRuleKind::EXISTS_ELIM>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  // A NOT node, not invert_node: the rewriter folds a double negation
  // itself where its level allows.
  Node body = rewriter.mk_node(Kind::NOT, {node[1]});
  Node forall = rewriter.mk_node(Kind::FORALL, {node[0], body});
  return rewriter.mk_node(Kind::NOT, {forall});
}

// (forall x b) -> (forall v b[v/x]) with v the node manager's bound
// variable of x's sort whose index is one above every index bound in b:
// quantifiers equal up to the names of their variables become one term,
// so that a formula and its negation written out again meet as one literal.
Node RewriteRule<RewriteRuleKind::FORALL_BOUND_VAR>::_apply(Rewriter &rewriter,
                                                            const Node &node) {
  NodeManager &nm = rewriter.nm();
  const Node &var = node[0];
  const Node &body = node[1];
  // The indices bound inside the body, and those occurring at all: the new
  // index is above the former and, for safety, outside the latter.
  uint64_t index = 0;
  std::unordered_set<uint64_t> occurring;
  std::unordered_set<Node> seen;
  std::vector<Node> visit{body};
  while (!visit.empty()) {
    Node cur = visit.back();
    visit.pop_back();
    if (!seen.insert(cur).second) {
      continue;
    }
    if (cur.kind() == Kind::VARIABLE) {
      if (auto i = nm.bound_var_index(cur)) {
        occurring.insert(*i);
      }
      continue;
    }
    if (node::is_binder(cur.kind())) {
      if (auto i = nm.bound_var_index(cur[0])) {
        index = std::max(index, *i + 1);
      }
    }
    visit.insert(visit.end(), cur.begin(), cur.end());
  }
  while (occurring.count(index) > 0) {
    ++index;
  }
  Node bound = nm.mk_bound_var(var.type(), index);
  if (bound == var) {
    return node;
  }
  // Renaming reorders commutative operands by id: rewrite the renamed body
  // again, so that equal bodies up to renaming end equal.
  // Renaming every occurrence, inner binders of the same variable included,
  // keeps their shadowing: the bound variable occurs nowhere in the body.
  std::unordered_map<Node, Node> cache;
  Node renamed = rewriter.rewrite(
      node::utils::substitute(nm, body, {{var, bound}}, cache));
  return rewriter.mk_node(Kind::FORALL, {bound, renamed});
}

}  // namespace vexa
