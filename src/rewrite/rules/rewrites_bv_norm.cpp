// The normalization rules.

#include "rewrite/rules/rewrites.h"

#include "bv/bitvector.h"
#include "node/node_manager.h"
#include "rewrite/rewriter.h"

namespace vexa {

using node::Kind;
using rewrite::apply_either_order;

namespace {

bool is_zero_value(const Node &n) {
  return n.is_value() && n.value<BitVector>().is_zero();
}

bool is_one_value(const Node &n) {
  return n.is_value() && n.value<BitVector>().is_one();
}

/** ((_ extract h 0) x) for some h and x. */
bool is_low_extract(const Node &n) {
  return n.kind() == Kind::BV_EXTRACT && n.index(1) == 0;
}

Node one(Rewriter &rw, const Node &like) {
  return rw.nm().mk_value(BitVector::mk_one(like.type().bv_size()));
}

/**
 * A sum, product or negation of low-part extractions is the low part of the
 * full-width operation: the low bits of these operators depend only on the
 * low bits of their operands.
 */
Node extract_add_mul_rev(Rewriter &rw, const Node &node, Kind op) {
  if (node.kind() != op) {
    return node;
  }
  if (op == Kind::BV_NOT) {
    const Node &t = node[0];
    if (!is_low_extract(t)) {
      return node;
    }
    Node inv = rw.mk_node(Kind::BV_NOT, {t[0]});
    return rw.mk_node(Kind::BV_EXTRACT, {inv}, {t.index(0), t.index(1)});
  }
  if (op != Kind::BV_ADD && op != Kind::BV_MUL) {
    return node;
  }
  const Node &s0 = node[0];
  const Node &s1 = node[1];
  if (is_low_extract(s0) && is_low_extract(s1)) {
    if (s0[0].type() != s1[0].type()) {
      return node;
    }
    Node full = rw.mk_node(op, {s0[0], s1[0]});
    return rw.mk_node(Kind::BV_EXTRACT, {full}, {s0.index(0), s0.index(1)});
  }
  // A value operand widens with zeros: its high bits do not reach the low
  // part of the result.
  for (size_t i = 0; i < 2; ++i) {
    const Node &c = node[i];
    const Node &e = node[1 - i];
    if (!c.is_value() || !is_low_extract(e)) {
      continue;
    }
    const Node &x = e[0];
    const BitVector &cv = c.value<BitVector>();
    Node wide =
        rw.nm().mk_value(cv.bvzext(x.type().bv_size() - c.type().bv_size()));
    Node full = rw.mk_node(op, {wide, x});
    return rw.mk_node(Kind::BV_EXTRACT, {full}, {e.index(0), e.index(1)});
  }
  return node;
}

/** (bvnot (bvshl ones s)): ones in exactly the bits below s. */
bool is_low_mask(const Node &n, const Node &s) {
  if (n.kind() != Kind::BV_NOT) {
    return false;
  }
  const Node &shl = n[0];
  return shl.kind() == Kind::BV_SHL && shl[1] == s && shl[0].is_value() &&
         shl[0].value<BitVector>().is_ones();
}

/** Whether the negation of `q` has no 1-bit at or above s: it is the mask
 * of the bits below s, or a conjunction with that mask. */
bool inverse_below(const Node &q, const Node &s) {
  if (q.kind() != Kind::BV_NOT) {
    // Then ~q is (bvnot q) and must be the mask itself.
    return q.kind() == Kind::BV_SHL && q[1] == s && q[0].is_value() &&
           q[0].value<BitVector>().is_ones();
  }
  const Node &b = q[0];
  return is_low_mask(b, s) || (b.kind() == Kind::BV_AND &&
                               (is_low_mask(b[0], s) || is_low_mask(b[1], s)));
}

}  // namespace

// Never scheduled: leaves every node as is.
VEXA_RULE_UNCHANGED(NORM_BV_ADD_MUL)

/* --- Concatenation ------------------------------------------------------- */

// (concat (bvnot a) (bvnot b)) -> (bvnot (concat a b))
Node RewriteRule<RewriteRuleKind::NORM_BV_CONCAT_BV_NOT>::_apply(
    Rewriter &rewriter, const Node &node) {
  const Node &x0 = node[0];
  const Node &x1 = node[1];
  if (x0.kind() != Kind::BV_NOT || x1.kind() != Kind::BV_NOT) {
    return node;
  }
  Node c = rewriter.mk_node(Kind::BV_CONCAT, {x0[0], x1[0]});
  return rewriter.mk_node(Kind::BV_NOT, {c});
}

// (concat ((_ extract h 0) x) 0), k zeros, as wide as x -> (bvmul 2^k x)
Node RewriteRule<RewriteRuleKind::NORM_BV_MUL_POW2_REV>::_apply(
    Rewriter &rewriter, const Node &node) {
  const Node &x0 = node[0];
  const Node &x1 = node[1];
  if (!is_zero_value(x1) || !is_low_extract(x0) ||
      x0[0].type() != node.type()) {
    return node;
  }
  // x0 keeps the low bits of x, the zeros take the place of the shifted-out
  // part: x times 2^k.
  uint64_t k = x1.type().bv_size();
  BitVector p = BitVector::mk_one(node.type().bv_size());
  p.ibvshl(k);
  return rewriter.mk_node(Kind::BV_MUL, {rewriter.nm().mk_value(p), x0[0]});
}

/* --- Addition ------------------------------------------------------------ */

// (bvadd (concat 0 a) (concat b 0)), parts alike -> (concat b a); mirrored
Node RewriteRule<RewriteRuleKind::NORM_BV_ADD_CONCAT>::_apply(
    Rewriter &rewriter, const Node &node) {
  return apply_either_order(
      rewriter, node, [](Rewriter &rw, const Node &n, size_t i) {
        const Node &s = n[i];
        const Node &t = n[1 - i];
        if (s.kind() != Kind::BV_CONCAT || t.kind() != Kind::BV_CONCAT) {
          return n;
        }
        // The two operands have no 1-bit in common, so the sum is the
        // concatenation of their non-zero parts.
        if (is_zero_value(s[0]) && is_zero_value(t[1]) &&
            s[0].type() == t[0].type()) {
          return rw.mk_node(Kind::BV_CONCAT, {t[0], s[1]});
        }
        if (is_zero_value(s[1]) && is_zero_value(t[0]) &&
            s[1].type() == t[1].type()) {
          return rw.mk_node(Kind::BV_CONCAT, {s[0], t[1]});
        }
        return n;
      });
}

// (bvadd (bvmul f r) (bvmul f q)) -> (bvmul f (bvadd r q)); x + x*o too
Node RewriteRule<RewriteRuleKind::NORM_FACT_BV_ADD_MUL>::_apply(
    Rewriter &rewriter, const Node &node) {
  const Node &s = node[0];
  const Node &t = node[1];
  bool s_mul = s.kind() == Kind::BV_MUL;
  bool t_mul = t.kind() == Kind::BV_MUL;
  if (s_mul && t_mul) {
    const Node *f;
    const Node *r;
    if (s[0] == t[0] || s[0] == t[1]) {
      f = &s[0];
      r = &s[1];
    } else if (s[1] == t[0] || s[1] == t[1]) {
      f = &s[1];
      r = &s[0];
    } else {
      return node;
    }
    const Node &q = *f == t[0] ? t[1] : t[0];
    Node sum = rewriter.mk_node(Kind::BV_ADD, {*r, q});
    return rewriter.mk_node(Kind::BV_MUL, {*f, sum});
  }
  if (s_mul == t_mul) {
    return node;
  }
  const Node &m = s_mul ? s : t;
  const Node &u = s_mul ? t : s;
  // A value u would be distributed again at level 2: c * (1 + o) is
  // c * o + c.
  if ((u != m[0] && u != m[1]) || u.is_value()) {
    return node;
  }
  const Node &o = m[0] == u ? m[1] : m[0];
  Node sum = rewriter.mk_node(Kind::BV_ADD, {one(rewriter, u), o});
  return rewriter.mk_node(Kind::BV_MUL, {u, sum});
}

// (bvadd (bvshl x a) (bvshl x b)) -> (bvmul x (bvadd 1<<a 1<<b)); x + x<<a
Node RewriteRule<RewriteRuleKind::NORM_FACT_BV_ADD_SHL>::_apply(
    Rewriter &rewriter, const Node &node) {
  const Node &s = node[0];
  const Node &t = node[1];
  // x << a is x * (1 << a); x itself being 1 would only rebuild the input.
  if (s.kind() == Kind::BV_SHL && t.kind() == Kind::BV_SHL && s[0] == t[0]) {
    const Node &x = s[0];
    if (is_one_value(x)) {
      return node;
    }
    Node o = one(rewriter, x);
    Node sa = rewriter.mk_node(Kind::BV_SHL, {o, s[1]});
    Node sb = rewriter.mk_node(Kind::BV_SHL, {o, t[1]});
    Node sum = rewriter.mk_node(Kind::BV_ADD, {sa, sb});
    return rewriter.mk_node(Kind::BV_MUL, {x, sum});
  }
  for (size_t i = 0; i < 2; ++i) {
    const Node &shl = node[i];
    const Node &x = node[1 - i];
    if (shl.kind() != Kind::BV_SHL || shl[0] != x) {
      continue;
    }
    if (is_one_value(x)) {
      return node;
    }
    Node o = one(rewriter, x);
    Node sa = rewriter.mk_node(Kind::BV_SHL, {o, shl[1]});
    Node sum = rewriter.mk_node(Kind::BV_ADD, {sa, o});
    return rewriter.mk_node(Kind::BV_MUL, {x, sum});
  }
  return node;
}

/* --- Low-part extractions ------------------------------------------------ */

// (bvnot ((_ extract h 0) x)) -> ((_ extract h 0) (bvnot x))
Node RewriteRule<RewriteRuleKind::NORM_BV_EXTRACT_ADD_MUL_REV1>::_apply(
    Rewriter &rewriter, const Node &node) {
  return extract_add_mul_rev(rewriter, node, Kind::BV_NOT);
}

// (bvadd (extract h 0 x) (extract h 0 y)) -> (extract h 0 (bvadd x y))
Node RewriteRule<RewriteRuleKind::NORM_BV_EXTRACT_ADD_MUL_REV2>::_apply(
    Rewriter &rewriter, const Node &node) {
  return extract_add_mul_rev(rewriter, node, Kind::BV_ADD);
}

// (bvmul (extract h 0 x) (extract h 0 y)) -> (extract h 0 (bvmul x y))
Node RewriteRule<RewriteRuleKind::NORM_BV_EXTRACT_ADD_MUL_REV3>::_apply(
    Rewriter &rewriter, const Node &node) {
  return extract_add_mul_rev(rewriter, node, Kind::BV_MUL);
}

/* --- Multiplication and shifts ------------------------------------------- */

// (bvmul (bvshl x y) z), x before z -> (bvmul x (bvshl z y))
Node RewriteRule<RewriteRuleKind::NORM_FACT_BV_MUL_SHL>::_apply(
    Rewriter &rewriter, const Node &node) {
  size_t i;
  if (node[0].kind() == Kind::BV_SHL) {
    i = 0;
  } else if (node[1].kind() == Kind::BV_SHL) {
    i = 1;
  } else {
    return node;
  }
  const Node &x = node[i][0];
  const Node &y = node[i][1];
  const Node &z = node[1 - i];
  // The shift goes to the later factor; when it sits there already, the
  // product stays.
  if (!(x < z)) {
    return node;
  }
  Node shl = rewriter.mk_node(Kind::BV_SHL, {z, y});
  return rewriter.mk_node(Kind::BV_MUL, {x, shl});
}

// (bvshl (bvmul a b) c), a before b -> (bvmul a (bvshl b c))
Node RewriteRule<RewriteRuleKind::NORM_FACT_BV_SHL_MUL>::_apply(
    Rewriter &rewriter, const Node &node) {
  const Node &m = node[0];
  if (m.kind() != Kind::BV_MUL) {
    return node;
  }
  const Node &c = node[1];
  const Node &a = m[0];
  const Node &b = m[1];
  const Node &first = a < b ? a : b;
  const Node &later = a < b ? b : a;
  Node shl = rewriter.mk_node(Kind::BV_SHL, {later, c});
  return rewriter.mk_node(Kind::BV_MUL, {first, shl});
}

// (bvshl (bvneg x) s), also in core form -> (bvneg (bvshl x s))
Node RewriteRule<RewriteRuleKind::NORM_BV_SHL_NEG>::_apply(Rewriter &rewriter,
                                                           const Node &node) {
  Node x;
  if (!rewriter.is_bv_neg(node[0], x)) {
    return node;
  }
  Node shl = rewriter.mk_node(Kind::BV_SHL, {x, node[1]});
  return rewriter.mk_node(Kind::BV_NEG, {shl});
}

/* --- Bit-wise not -------------------------------------------------------- */

// (bvor (bvshl y s) b) in core form, b below s -> (bvadd (bvshl y s) b)
Node RewriteRule<RewriteRuleKind::NORM_BV_NOT_OR_SHL>::_apply(
    Rewriter &rewriter, const Node &node) {
  // (bvor (bvshl y s) b) in core form, (bvnot (bvand p q)) with p the
  // negated shift and q = ~b, where b has no bit at or above s: the two
  // share no 1-bit, so their disjunction is their sum.
  const Node &a = node[0];
  if (a.kind() != Kind::BV_AND) {
    return node;
  }
  for (size_t i = 0; i < 2; ++i) {
    const Node &p = a[i];
    const Node &q = a[1 - i];
    if (p.kind() != Kind::BV_NOT || p[0].kind() != Kind::BV_SHL ||
        !inverse_below(q, p[0][1])) {
      continue;
    }
    Node ip = rewriter.invert_node(p);
    Node iq = rewriter.invert_node(q);
    return rewriter.mk_node(Kind::BV_ADD, {ip, iq});
  }
  return node;
}

}  // namespace vexa
