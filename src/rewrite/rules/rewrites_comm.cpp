// The ordering of commutative operands.

#include "rewrite/rules/rewrites.h"

#include "node/kind_info.h"
#include "node/node_manager.h"
#include "rewrite/rewriter.h"

namespace vexa {

using node::Kind;

// (op b a) with id(b) > id(a), op commutative -> (op a b); also fp.add/mul/fma
Node RewriteRule<RewriteRuleKind::NORMALIZE_COMM>::_apply(Rewriter &rewriter,
                                                          const Node &node) {
  // Reordered through the node manager: the caller goes on rewriting the
  // result, so rewriting it here would only do the work twice.
  NodeManager &nm = rewriter.nm();
  Kind kind = node.kind();
  if (node::s_info[kind].commutative) {
    if (node.num_children() == 2 && node[0].id() > node[1].id()) {
      return nm.mk_node(kind, {node[1], node[0]});
    }
    return node;
  }
  switch (kind) {
    case Kind::FP_ADD:
    case Kind::FP_MUL:
      if (node[1].id() > node[2].id()) {
        return nm.mk_node(kind, {node[0], node[2], node[1]});
      }
      return node;
    case Kind::FP_FMA:
      if (node[1].id() > node[2].id()) {
        return nm.mk_node(kind, {node[0], node[2], node[1], node[3]});
      }
      return node;
    default:
      return node;
  }
}

}  // namespace vexa
