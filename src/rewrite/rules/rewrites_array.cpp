// The array rules.

#include "rewrite/rules/rewrites.h"

#include "rewrite/rewriter.h"

namespace vexa {

using node::Kind;

// (select (store .. a j v ..) i), values i, j -> v if i = j; skips j != i
Node RewriteRule<RewriteRuleKind::ARRAY_PROP_SELECT>::_apply(Rewriter &rewriter,
                                                             const Node &node) {
  const Node &array = node[0];
  const Node &index = node[1];
  if (!index.is_value()) {
    return node;
  }
  // Skip the stores to other value indices; a store to a term index may
  // write any index and stops the walk.
  const Node *s = &array;
  while (s->kind() == Kind::STORE && (*s)[1].is_value()) {
    if ((*s)[1] == index) {
      return (*s)[2];
    }
    s = &(*s)[0];
  }
  if (*s == array) {
    return node;
  }
  return rewriter.mk_node(Kind::SELECT, {*s, index});
}

}  // namespace vexa
