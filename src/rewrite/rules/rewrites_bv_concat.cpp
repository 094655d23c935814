// The concatenation, extraction and constant-shift rules.

#include "rewrite/rules/rewrites.h"

#include <unordered_map>
#include <vector>

#include "bv/bitvector.h"
#include "node/node_manager.h"
#include "rewrite/rewriter.h"
#include "rewrite/rules/rule_helpers.h"

namespace vexa {

using node::Kind;

namespace {

using rewrite::rules::extract;
using rewrite::rules::width;
using rewrite::rules::zero;

Node concat(Rewriter &rw, const Node &high, const Node &low) {
  return rw.mk_node(Kind::BV_CONCAT, {high, low});
}

/** The operand of a bvnot, with `neg` set, or `t` itself. */
const Node &strip_not(const Node &t, bool &neg) {
  neg = t.kind() == Kind::BV_NOT;
  return neg ? t[0] : t;
}

bool is_const_or_value(const Node &n) {
  return n.kind() == Kind::CONSTANT || n.kind() == Kind::VALUE;
}

bool is_const_value_or_extract(const Node &n) {
  return is_const_or_value(n) || n.kind() == Kind::BV_EXTRACT;
}

/** Whether the shift amount, a value, is below the width; then `k` is that
 * amount. */
bool shift_below_width(const Node &node, uint64_t &k) {
  uint64_t w = width(node[0]);
  const BitVector &c = node[1].value<BitVector>();
  if (c.compare(BitVector::from_ui(w, w)) >= 0) {
    return false;
  }
  k = c.to_uint64(true);
  return true;
}

}  // namespace

// Never scheduled: leaves every node as is.
VEXA_RULE_UNCHANGED(BV_ASHR_CONST)

/* --- Concatenation ------------------------------------------------------- */

// (concat (concat a c1) c2) -> (concat a (concat c1 c2)); mirrored too
Node RewriteRule<RewriteRuleKind::BV_CONCAT_CONST>::_apply(Rewriter &rewriter,
                                                           const Node &node) {
  const Node &x0 = node[0];
  const Node &x1 = node[1];
  if (x0.kind() == Kind::BV_CONCAT && x0[1].is_value() && x1.is_value()) {
    Node vals = concat(rewriter, x0[1], x1);
    return concat(rewriter, x0[0], vals);
  }
  if (x1.kind() == Kind::BV_CONCAT && x1[0].is_value() && x0.is_value()) {
    Node vals = concat(rewriter, x0, x1[0]);
    return concat(rewriter, vals, x1[1]);
  }
  return node;
}

// (concat (extract x u m+1) (extract x m l)) -> (extract x u l)
Node RewriteRule<RewriteRuleKind::BV_CONCAT_EXTRACT>::_apply(Rewriter &rewriter,
                                                             const Node &node) {
  bool neg = node[0].kind() == Kind::BV_NOT && node[1].kind() == Kind::BV_NOT;
  const Node &hi = neg ? node[0][0] : node[0];
  const Node &lo = neg ? node[1][0] : node[1];
  if (hi.kind() != Kind::BV_EXTRACT || lo.kind() != Kind::BV_EXTRACT ||
      hi[0] != lo[0] || hi.index(1) != lo.index(0) + 1) {
    return node;
  }
  Node res = extract(rewriter, hi[0], hi.index(0), lo.index(1));
  return rewriter.invert_node_if(neg, res);
}

// (concat (bvand p q) y), p or q a leaf -> (bvand (concat p y) (concat q y))
Node RewriteRule<RewriteRuleKind::BV_CONCAT_AND>::_apply(Rewriter &rewriter,
                                                         const Node &node) {
  const Node &x0 = node[0];
  const Node &x1 = node[1];
  bool neg0, neg1;
  const Node &a0 = strip_not(x0, neg0);
  const Node &a1 = strip_not(x1, neg1);
  // Under a negation the other part is negated as well:
  // (concat ~(p & q) y) = ~((concat p ~y) & (concat q ~y)).
  if (a0.kind() == Kind::BV_AND &&
      (is_const_or_value(a0[0]) || is_const_or_value(a0[1]))) {
    Node y = rewriter.invert_node_if(neg0, x1);
    Node py = concat(rewriter, a0[0], y);
    Node qy = concat(rewriter, a0[1], y);
    Node conj = rewriter.mk_node(Kind::BV_AND, {py, qy});
    return rewriter.invert_node_if(neg0, conj);
  }
  if (a1.kind() == Kind::BV_AND &&
      (is_const_or_value(a1[0]) || is_const_or_value(a1[1]))) {
    Node y = rewriter.invert_node_if(neg1, x0);
    Node yp = concat(rewriter, y, a1[0]);
    Node yq = concat(rewriter, y, a1[1]);
    Node conj = rewriter.mk_node(Kind::BV_AND, {yp, yq});
    return rewriter.invert_node_if(neg1, conj);
  }
  return node;
}

/* --- Extraction ---------------------------------------------------------- */

// ((_ extract w-1 0) x) -> x
Node RewriteRule<RewriteRuleKind::BV_EXTRACT_FULL>::_apply(Rewriter &,
                                                           const Node &node) {
  const Node &t = node[0];
  if (node.index(1) == 0 && node.index(0) + 1 == width(t)) {
    return t;
  }
  return node;
}

// ((_ extract u l) ((_ extract h m) x)) -> ((_ extract m+u m+l) x)
Node RewriteRule<RewriteRuleKind::BV_EXTRACT_EXTRACT>::_apply(
    Rewriter &rewriter, const Node &node) {
  bool neg;
  const Node &t = strip_not(node[0], neg);
  if (t.kind() != Kind::BV_EXTRACT) {
    return node;
  }
  uint64_t m = t.index(1);
  Node x = rewriter.invert_node_if(neg, t[0]);
  return extract(rewriter, x, m + node.index(0), m + node.index(1));
}

// (extract (concat a b)) of exactly b -> b
Node RewriteRule<RewriteRuleKind::BV_EXTRACT_CONCAT_FULL_RHS>::_apply(
    Rewriter &rewriter, const Node &node) {
  bool neg;
  const Node &t = strip_not(node[0], neg);
  if (t.kind() != Kind::BV_CONCAT || node.index(1) != 0 ||
      node.index(0) + 1 != width(t[1])) {
    return node;
  }
  return rewriter.invert_node_if(neg, t[1]);
}

// (extract (concat a b)) of exactly a -> a
Node RewriteRule<RewriteRuleKind::BV_EXTRACT_CONCAT_FULL_LHS>::_apply(
    Rewriter &rewriter, const Node &node) {
  bool neg;
  const Node &t = strip_not(node[0], neg);
  if (t.kind() != Kind::BV_CONCAT || node.index(1) != width(t[1]) ||
      node.index(0) + 1 != width(t)) {
    return node;
  }
  return rewriter.invert_node_if(neg, t[0]);
}

// (extract (concat a b)) within a or within b -> extract of that part
Node RewriteRule<RewriteRuleKind::BV_EXTRACT_CONCAT_LHS_RHS>::_apply(
    Rewriter &rewriter, const Node &node) {
  bool neg;
  const Node &t = strip_not(node[0], neg);
  if (t.kind() != Kind::BV_CONCAT) {
    return node;
  }
  uint64_t u = node.index(0);
  uint64_t l = node.index(1);
  uint64_t wb = width(t[1]);
  if (u < wb) {
    Node b = rewriter.invert_node_if(neg, t[1]);
    return extract(rewriter, b, u, l);
  }
  if (l < wb) {
    return node;  // spans the seam
  }
  Node a = rewriter.invert_node_if(neg, t[0]);
  return extract(rewriter, a, u - wb, l - wb);
}

// ((_ extract u 0) (concat a b)), u over b -> (concat (extract a) b)
Node RewriteRule<RewriteRuleKind::BV_EXTRACT_CONCAT>::_apply(Rewriter &rewriter,
                                                             const Node &node) {
  bool neg;
  const Node &t = strip_not(node[0], neg);
  if (t.kind() != Kind::BV_CONCAT) {
    return node;
  }
  uint64_t u = node.index(0);
  uint64_t wb = width(t[1]);
  if (node.index(1) != 0 || u < wb) {
    return node;
  }
  Node a = rewriter.invert_node_if(neg, t[0]);
  Node high = extract(rewriter, a, u - wb, 0);
  Node b = rewriter.invert_node_if(neg, t[1]);
  return concat(rewriter, high, b);
}

// (extract (bvand p q)), p or q a leaf -> (bvand (extract p) (extract q))
Node RewriteRule<RewriteRuleKind::BV_EXTRACT_AND>::_apply(Rewriter &rewriter,
                                                          const Node &node) {
  bool neg;
  const Node &t = strip_not(node[0], neg);
  if (t.kind() != Kind::BV_AND ||
      (!is_const_value_or_extract(t[0]) && !is_const_value_or_extract(t[1]))) {
    return node;
  }
  uint64_t u = node.index(0);
  uint64_t l = node.index(1);
  Node p = extract(rewriter, t[0], u, l);
  Node q = extract(rewriter, t[1], u, l);
  Node conj = rewriter.mk_node(Kind::BV_AND, {p, q});
  return rewriter.invert_node_if(neg, conj);
}

// (extract (ite c a b)), a or b a leaf -> (ite c (extract a) (extract b))
Node RewriteRule<RewriteRuleKind::BV_EXTRACT_ITE>::_apply(Rewriter &rewriter,
                                                          const Node &node) {
  bool neg;
  const Node &t = strip_not(node[0], neg);
  if (t.kind() != Kind::ITE ||
      (!is_const_value_or_extract(t[1]) && !is_const_value_or_extract(t[2]))) {
    return node;
  }
  uint64_t u = node.index(0);
  uint64_t l = node.index(1);
  Node e1 = extract(rewriter, t[1], u, l);
  Node e2 = extract(rewriter, t[2], u, l);
  Node ite = rewriter.mk_node(Kind::ITE, {t[0], e1, e2});
  return rewriter.invert_node_if(neg, ite);
}

// ((_ extract u 0) s), s a bvadd/bvmul -> s rebuilt over low parts
Node RewriteRule<RewriteRuleKind::BV_EXTRACT_ADD_MUL>::_apply(
    Rewriter &rewriter, const Node &node) {
  const Node &t = node[0];
  const Node &s = t.kind() == Kind::BV_NOT ? t[0] : t;
  if (node.index(1) != 0 ||
      (s.kind() != Kind::BV_ADD && s.kind() != Kind::BV_MUL)) {
    return node;
  }
  // The low u + 1 bits of sums, products and negations depend only on the
  // low u + 1 bits of their operands: rebuild the cone at that width.
  uint64_t u = node.index(0);
  auto is_inner = [](const Node &n) {
    Kind k = n.kind();
    return k == Kind::BV_ADD || k == Kind::BV_MUL || k == Kind::BV_NOT;
  };
  std::unordered_map<Node, Node> rebuilt;
  std::vector<Node> stack{t};
  while (!stack.empty()) {
    Node cur = stack.back();
    auto [it, inserted] = rebuilt.try_emplace(cur);
    if (inserted) {
      if (is_inner(cur)) {
        stack.insert(stack.end(), cur.begin(), cur.end());
      }
      continue;
    }
    if (it->second.is_null()) {
      Node res;
      if (is_inner(cur)) {
        std::vector<Node> children;
        children.reserve(cur.num_children());
        for (const Node &c : cur) {
          children.push_back(rebuilt.at(c));
        }
        res = rewriter.mk_node(cur.kind(), children);
      } else {
        res = extract(rewriter, cur, u, 0);
      }
      it->second = std::move(res);
    }
    stack.pop_back();
  }
  return rebuilt.at(t);
}

/* --- Shifts by a value --------------------------------------------------- */

// (bvshl x k), k a value -> (concat ((_ extract w-1-k 0) x) 0); 0 if k >= w
Node RewriteRule<RewriteRuleKind::BV_SHL_CONST>::_apply(Rewriter &rewriter,
                                                        const Node &node) {
  if (!node[1].is_value()) {
    return node;
  }
  const Node &x = node[0];
  uint64_t w = width(x);
  uint64_t k;
  if (!shift_below_width(node, k)) {
    return zero(rewriter, w);
  }
  if (k == 0) {
    // A zero-width value does not exist; the shift is x itself.
    return x;
  }
  Node low = extract(rewriter, x, w - 1 - k, 0);
  Node z = zero(rewriter, k);
  return concat(rewriter, low, z);
}

// (bvlshr x k), k a value -> (concat 0 ((_ extract w-1 k) x)); 0 if k >= w
Node RewriteRule<RewriteRuleKind::BV_SHR_CONST>::_apply(Rewriter &rewriter,
                                                        const Node &node) {
  if (!node[1].is_value()) {
    return node;
  }
  const Node &x = node[0];
  uint64_t w = width(x);
  uint64_t k;
  if (!shift_below_width(node, k)) {
    return zero(rewriter, w);
  }
  if (k == 0) {
    return x;
  }
  Node z = zero(rewriter, k);
  Node high = extract(rewriter, x, w - 1, k);
  return concat(rewriter, z, high);
}

}  // namespace vexa
