// Each derived bit-vector operator is expressed by the operators that the
// bit-blaster handles: bvadd, bvand, bvashr, concat, extract, bvmul, bvnot,
// bvshl, bvlshr, bvslt, bvudiv, bvult, bvurem and bvxor, with =, ite, and
// and not. These rules run at every level.

#include "rewrite/rules/rewrites.h"

#include "bv/bitvector.h"
#include "node/node_manager.h"
#include "rewrite/rewriter.h"
#include "rewrite/rules/rule_helpers.h"

namespace vexa {

using node::Kind;

namespace {

using rewrite::rules::extract;
using rewrite::rules::mk2;
using rewrite::rules::value;

/** The sign bit of x, of width w. */
Node sign_bit(Rewriter &rw, const Node &x, uint64_t w) {
  return extract(rw, x, w - 1, w - 1);
}

}  // namespace

// (bvdec x) -> (bvsub x 1)
Node RewriteRule<RewriteRuleKind::BV_DEC_ELIM>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  Node one = value(rewriter, BitVector::mk_one(node.type().bv_size()));
  return mk2(rewriter, Kind::BV_SUB, node[0], one);
}

// (bvinc x) -> (bvadd x 1)
Node RewriteRule<RewriteRuleKind::BV_INC_ELIM>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  Node one = value(rewriter, BitVector::mk_one(node.type().bv_size()));
  return mk2(rewriter, Kind::BV_ADD, node[0], one);
}

// (bvnand a b) -> (bvnot (bvand a b))
Node RewriteRule<RewriteRuleKind::BV_NAND_ELIM>::_apply(Rewriter &rewriter,
                                                        const Node &node) {
  Node conj = mk2(rewriter, Kind::BV_AND, node[0], node[1]);
  return rewriter.invert_node(conj);
}

// (bvneg x) -> (bvadd (bvnot x) 1)
Node RewriteRule<RewriteRuleKind::BV_NEG_ELIM>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  Node nx = rewriter.invert_node(node[0]);
  Node one = value(rewriter, BitVector::mk_one(node.type().bv_size()));
  return mk2(rewriter, Kind::BV_ADD, nx, one);
}

// (bvnor a b) -> (bvnot (bvor a b))
Node RewriteRule<RewriteRuleKind::BV_NOR_ELIM>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  Node disj = mk2(rewriter, Kind::BV_OR, node[0], node[1]);
  return rewriter.invert_node(disj);
}

// (bvor a b) -> (bvnot (bvand (bvnot a) (bvnot b)))
Node RewriteRule<RewriteRuleKind::BV_OR_ELIM>::_apply(Rewriter &rewriter,
                                                      const Node &node) {
  Node na = rewriter.invert_node(node[0]);
  Node nb = rewriter.invert_node(node[1]);
  Node conj = mk2(rewriter, Kind::BV_AND, na, nb);
  return rewriter.invert_node(conj);
}

// (bvredand x) -> (bvcomp x ones)
Node RewriteRule<RewriteRuleKind::BV_REDAND_ELIM>::_apply(Rewriter &rewriter,
                                                          const Node &node) {
  Node ones = value(rewriter, BitVector::mk_ones(node[0].type().bv_size()));
  return mk2(rewriter, Kind::BV_COMP, node[0], ones);
}

// (bvredor x) -> (bvnot (bvcomp x 0))
Node RewriteRule<RewriteRuleKind::BV_REDOR_ELIM>::_apply(Rewriter &rewriter,
                                                         const Node &node) {
  Node zero = value(rewriter, BitVector::mk_zero(node[0].type().bv_size()));
  Node comp = mk2(rewriter, Kind::BV_COMP, node[0], zero);
  return rewriter.invert_node(comp);
}

// (bvredxor x) -> (bvxor .. (bvxor x[0] x[1]) .. x[w-1])
Node RewriteRule<RewriteRuleKind::BV_REDXOR_ELIM>::_apply(Rewriter &rewriter,
                                                          const Node &node) {
  const Node &x = node[0];
  uint64_t w = x.type().bv_size();
  Node res = extract(rewriter, x, 0, 0);
  for (uint64_t i = 1; i < w; ++i) {
    Node bit = extract(rewriter, x, i, i);
    res = mk2(rewriter, Kind::BV_XOR, res, bit);
  }
  return res;
}

// ((_ repeat n) x) -> n copies of x, concatenated by doubling
Node RewriteRule<RewriteRuleKind::BV_REPEAT_ELIM>::_apply(Rewriter &rewriter,
                                                          const Node &node) {
  // By doubling: shared subterms keep this at O(log n) nodes, where one
  // concat per copy would build n - 1 of them.
  const Node &x = node[0];
  uint64_t n = node.index(0);
  Node pow = x;  // x repeated 2^k times
  Node res;      // the copies of the bits of n below k
  for (; n != 0; n >>= 1) {
    if (n & 1) {
      res = res.is_null() ? pow : mk2(rewriter, Kind::BV_CONCAT, pow, res);
    }
    if (n > 1) {
      pow = mk2(rewriter, Kind::BV_CONCAT, pow, pow);
    }
  }
  return res;
}

namespace {

/** Rotation by a term: the shift left by `left`, or by the complement. */
Node rotate(Rewriter &rw, const Node &node, bool left) {
  uint64_t w = node.type().bv_size();
  const Node &x = node[0];
  if (w == 1) {
    return x;
  }
  // w < 2^w, so w fits the width; r = 0 gives a shift by w, which is 0.
  Node ww = value(rw, BitVector::from_ui(w, w));
  Node r = mk2(rw, Kind::BV_UREM, node[1], ww);
  Node s = mk2(rw, Kind::BV_SUB, ww, r);
  Node shl = mk2(rw, Kind::BV_SHL, x, left ? r : s);
  Node shr = mk2(rw, Kind::BV_SHR, x, left ? s : r);
  return mk2(rw, Kind::BV_OR, shl, shr);
}

}  // namespace

// (rotate_left x r) -> (bvor (bvshl x r%w) (bvlshr x w-r%w)); x at w = 1
Node RewriteRule<RewriteRuleKind::BV_ROL_ELIM>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  return rotate(rewriter, node, true);
}

// (rotate_right x r) -> (bvor (bvshl x w-r%w) (bvlshr x r%w)); x at w = 1
Node RewriteRule<RewriteRuleKind::BV_ROR_ELIM>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  return rotate(rewriter, node, false);
}

// ((_ rotate_left k) x) -> (concat low w-k bits, high k bits); x at k%w = 0
Node RewriteRule<RewriteRuleKind::BV_ROLI_ELIM>::_apply(Rewriter &rewriter,
                                                        const Node &node) {
  const Node &x = node[0];
  uint64_t w = node.type().bv_size();
  uint64_t k = node.index(0) % w;
  if (k == 0) {
    return x;
  }
  Node lo = extract(rewriter, x, w - k - 1, 0);
  Node hi = extract(rewriter, x, w - 1, w - k);
  return mk2(rewriter, Kind::BV_CONCAT, lo, hi);
}

// ((_ rotate_right k) x) -> (concat low k bits, high w-k bits); x at k%w = 0
Node RewriteRule<RewriteRuleKind::BV_RORI_ELIM>::_apply(Rewriter &rewriter,
                                                        const Node &node) {
  const Node &x = node[0];
  uint64_t w = node.type().bv_size();
  uint64_t k = node.index(0) % w;
  if (k == 0) {
    return x;
  }
  Node lo = extract(rewriter, x, k - 1, 0);
  Node hi = extract(rewriter, x, w - 1, k);
  return mk2(rewriter, Kind::BV_CONCAT, lo, hi);
}

// (bvnego x) -> (= x min_signed)
Node RewriteRule<RewriteRuleKind::BV_NEGO_ELIM>::_apply(Rewriter &rewriter,
                                                        const Node &node) {
  Node min =
      value(rewriter, BitVector::mk_min_signed(node[0].type().bv_size()));
  return mk2(rewriter, Kind::EQUAL, node[0], min);
}

// (bvsdivo a b) -> (and (= a min_signed) (= b ones))
Node RewriteRule<RewriteRuleKind::BV_SDIVO_ELIM>::_apply(Rewriter &rewriter,
                                                         const Node &node) {
  uint64_t w = node[0].type().bv_size();
  Node min = value(rewriter, BitVector::mk_min_signed(w));
  Node ones = value(rewriter, BitVector::mk_ones(w));
  Node amin = mk2(rewriter, Kind::EQUAL, node[0], min);
  Node bones = mk2(rewriter, Kind::EQUAL, node[1], ones);
  return mk2(rewriter, Kind::AND, amin, bones);
}

// (bvsge a b) -> (not (bvslt a b))
Node RewriteRule<RewriteRuleKind::BV_SGE_ELIM>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  Node lt = mk2(rewriter, Kind::BV_SLT, node[0], node[1]);
  return rewriter.invert_node(lt);
}

// (bvsgt a b) -> (bvslt b a)
Node RewriteRule<RewriteRuleKind::BV_SGT_ELIM>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  return mk2(rewriter, Kind::BV_SLT, node[1], node[0]);
}

// (bvsle a b) -> (not (bvslt b a))
Node RewriteRule<RewriteRuleKind::BV_SLE_ELIM>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  Node lt = mk2(rewriter, Kind::BV_SLT, node[1], node[0]);
  return rewriter.invert_node(lt);
}

// (bvsub a b) -> (bvadd a (bvneg b))
Node RewriteRule<RewriteRuleKind::BV_SUB_ELIM>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  Node neg = rewriter.mk_node(Kind::BV_NEG, {node[1]});
  return mk2(rewriter, Kind::BV_ADD, node[0], neg);
}

// (bvuge a b) -> (not (bvult a b))
Node RewriteRule<RewriteRuleKind::BV_UGE_ELIM>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  Node lt = mk2(rewriter, Kind::BV_ULT, node[0], node[1]);
  return rewriter.invert_node(lt);
}

// (bvugt a b) -> (bvult b a)
Node RewriteRule<RewriteRuleKind::BV_UGT_ELIM>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  return mk2(rewriter, Kind::BV_ULT, node[1], node[0]);
}

// (bvule a b) -> (not (bvult b a))
Node RewriteRule<RewriteRuleKind::BV_ULE_ELIM>::_apply(Rewriter &rewriter,
                                                       const Node &node) {
  Node lt = mk2(rewriter, Kind::BV_ULT, node[1], node[0]);
  return rewriter.invert_node(lt);
}

// (bvusubo a b) -> (bvult a b)
Node RewriteRule<RewriteRuleKind::BV_USUBO_ELIM>::_apply(Rewriter &rewriter,
                                                         const Node &node) {
  return mk2(rewriter, Kind::BV_ULT, node[0], node[1]);
}

// (bvxnor a b) -> (bvnot (bvxor a b))
Node RewriteRule<RewriteRuleKind::BV_XNOR_ELIM>::_apply(Rewriter &rewriter,
                                                        const Node &node) {
  Node x = mk2(rewriter, Kind::BV_XOR, node[0], node[1]);
  return rewriter.invert_node(x);
}

// Never scheduled: bvxor is a core operator. Leaves every node as is.
VEXA_RULE_UNCHANGED(BV_XOR_ELIM)

// ((_ zero_extend n) x) -> (concat 0 x); x for n = 0
Node RewriteRule<RewriteRuleKind::BV_ZERO_EXTEND_ELIM>::_apply(
    Rewriter &rewriter, const Node &node) {
  uint64_t n = node.index(0);
  if (n == 0) {
    return node[0];
  }
  Node zero = value(rewriter, BitVector::mk_zero(n));
  return mk2(rewriter, Kind::BV_CONCAT, zero, node[0]);
}

// (bvcomp a b) -> (ite (= a b) #b1 #b0)
Node RewriteRule<RewriteRuleKind::BV_COMP_ELIM>::_apply(Rewriter &rewriter,
                                                        const Node &node) {
  Node eq = mk2(rewriter, Kind::EQUAL, node[0], node[1]);
  Node one = value(rewriter, BitVector::mk_true());
  Node zero = value(rewriter, BitVector::mk_false());
  return rewriter.mk_node(Kind::ITE, {eq, one, zero});
}

/* --- Sign extension, signed division, remainder and modulo --------------- */

// ((_ sign_extend n) x) -> (concat (ite (= sign #b1) ones 0) x)
Node RewriteRule<RewriteRuleKind::BV_SIGN_EXTEND_ELIM>::_apply(
    Rewriter &rewriter, const Node &node) {
  const Node &x = node[0];
  uint64_t n = node.index(0);
  if (n == 0) {
    return x;
  }
  uint64_t w = x.type().bv_size();
  Node zero = value(rewriter, BitVector::mk_zero(n));
  Node ones = value(rewriter, BitVector::mk_ones(n));
  Node s = sign_bit(rewriter, x, w);
  Node one = value(rewriter, BitVector::mk_one(1));
  Node neg = mk2(rewriter, Kind::EQUAL, s, one);
  Node ext = rewriter.mk_node(Kind::ITE, {neg, ones, zero});
  return mk2(rewriter, Kind::BV_CONCAT, ext, x);
}

namespace {

/** The magnitude of x, whose sign bit is tested by `neg`. */
Node magnitude(Rewriter &rw, const Node &x, const Node &neg) {
  Node nx = rw.mk_node(Kind::BV_NEG, {x});
  return rw.mk_node(Kind::ITE, {neg, nx, x});
}

}  // namespace

// (bvsdiv a b) -> the quotient of the magnitudes, negated for unlike signs
Node RewriteRule<RewriteRuleKind::BV_SDIV_ELIM>::_apply(Rewriter &rewriter,
                                                        const Node &node) {
  const Node &a = node[0];
  const Node &b = node[1];
  uint64_t w = a.type().bv_size();
  if (w == 1) {
    // #b1 by #b0, a by #b1: a | ~b.
    Node na = rewriter.invert_node(a);
    Node t = mk2(rewriter, Kind::BV_AND, na, b);
    return rewriter.invert_node(t);
  }
  Node sa = sign_bit(rewriter, a, w);
  Node sb = sign_bit(rewriter, b, w);
  Node sx = mk2(rewriter, Kind::BV_XOR, sa, sb);
  Node one = value(rewriter, BitVector::mk_one(1));
  Node ca = mk2(rewriter, Kind::EQUAL, sa, one);
  Node aa = magnitude(rewriter, a, ca);
  Node cb = mk2(rewriter, Kind::EQUAL, sb, one);
  Node ab = magnitude(rewriter, b, cb);
  Node q = mk2(rewriter, Kind::BV_UDIV, aa, ab);
  Node cq = mk2(rewriter, Kind::EQUAL, sx, one);
  Node nq = rewriter.mk_node(Kind::BV_NEG, {q});
  return rewriter.mk_node(Kind::ITE, {cq, nq, q});
}

// (bvsrem a b) -> the remainder of the magnitudes, with the sign of a
Node RewriteRule<RewriteRuleKind::BV_SREM_ELIM>::_apply(Rewriter &rewriter,
                                                        const Node &node) {
  const Node &a = node[0];
  const Node &b = node[1];
  uint64_t w = a.type().bv_size();
  if (w == 1) {
    // a by #b0, #b0 by #b1: a & ~b.
    Node nb = rewriter.invert_node(b);
    return mk2(rewriter, Kind::BV_AND, a, nb);
  }
  Node sa = sign_bit(rewriter, a, w);
  Node sb = sign_bit(rewriter, b, w);
  Node one = value(rewriter, BitVector::mk_one(1));
  Node ca = mk2(rewriter, Kind::EQUAL, sa, one);
  Node aa = magnitude(rewriter, a, ca);
  Node cb = mk2(rewriter, Kind::EQUAL, sb, one);
  Node ab = magnitude(rewriter, b, cb);
  Node r = mk2(rewriter, Kind::BV_UREM, aa, ab);
  Node nr = rewriter.mk_node(Kind::BV_NEG, {r});
  return rewriter.mk_node(Kind::ITE, {ca, nr, r});
}

// (bvsmod a b) -> u = |a| % |b| adjusted to the sign of b
Node RewriteRule<RewriteRuleKind::BV_SMOD_ELIM>::_apply(Rewriter &rewriter,
                                                        const Node &node) {
  const Node &a = node[0];
  const Node &b = node[1];
  uint64_t w = a.type().bv_size();
  Node one = value(rewriter, BitVector::mk_one(1));
  Node sa = sign_bit(rewriter, a, w);
  Node sb = sign_bit(rewriter, b, w);
  Node ca = mk2(rewriter, Kind::EQUAL, sa, one);
  Node aa = magnitude(rewriter, a, ca);
  Node cb = mk2(rewriter, Kind::EQUAL, sb, one);
  Node ab = magnitude(rewriter, b, cb);
  Node u = mk2(rewriter, Kind::BV_UREM, aa, ab);
  Node z = value(rewriter, BitVector::mk_zero(w));
  Node cu = mk2(rewriter, Kind::EQUAL, u, z);
  Node nu = rewriter.mk_node(Kind::BV_NEG, {u});
  Node zero = value(rewriter, BitVector::mk_zero(1));
  Node pa = mk2(rewriter, Kind::EQUAL, sa, zero);
  Node pb = mk2(rewriter, Kind::EQUAL, sb, zero);
  Node cpp = mk2(rewriter, Kind::AND, pa, pb);
  Node cnp = mk2(rewriter, Kind::AND, ca, pb);
  Node cpn = mk2(rewriter, Kind::AND, pa, cb);
  Node c0 = mk2(rewriter, Kind::OR, cu, cpp);
  Node s1 = mk2(rewriter, Kind::BV_ADD, nu, b);
  Node s2 = mk2(rewriter, Kind::BV_ADD, u, b);
  Node e3 = rewriter.mk_node(Kind::ITE, {cpn, s2, nu});
  Node e2 = rewriter.mk_node(Kind::ITE, {cnp, s1, e3});
  return rewriter.mk_node(Kind::ITE, {c0, u, e2});
}

/* --- Overflow predicates ------------------------------------------------- */

namespace {

/**
 * Signed overflow of `op` (addition or subtraction): a and the effective b
 * (b for an addition, -b for a subtraction) have the same sign and the
 * result's sign differs from it.
 */
Node signed_add_sub_overflow(Rewriter &rewriter, const Node &node, Kind op) {
  const Node &a = node[0];
  const Node &b = node[1];
  uint64_t w = a.type().bv_size();
  Node sa = sign_bit(rewriter, a, w);
  Node sb = sign_bit(rewriter, b, w);
  Node r = mk2(rewriter, op, a, b);
  Node sr = sign_bit(rewriter, r, w);
  Node one = value(rewriter, BitVector::mk_one(1));
  Node zero = value(rewriter, BitVector::mk_zero(1));
  bool add = op == Kind::BV_ADD;
  Node an = mk2(rewriter, Kind::EQUAL, sa, one);
  Node b1 = mk2(rewriter, Kind::EQUAL, sb, add ? one : zero);
  Node first = mk2(rewriter, Kind::AND, an, b1);
  Node ap = mk2(rewriter, Kind::EQUAL, sa, zero);
  Node b2 = mk2(rewriter, Kind::EQUAL, sb, add ? zero : one);
  Node second = mk2(rewriter, Kind::AND, ap, b2);
  Node rn = mk2(rewriter, Kind::EQUAL, sr, one);
  Node rp = mk2(rewriter, Kind::EQUAL, sr, zero);
  Node o1 = mk2(rewriter, Kind::AND, first, rp);
  Node o2 = mk2(rewriter, Kind::AND, second, rn);
  return mk2(rewriter, Kind::OR, o1, o2);
}

}  // namespace

// (bvsaddo a b) -> a, b of one sign and a + b of the other
Node RewriteRule<RewriteRuleKind::BV_SADDO_ELIM>::_apply(Rewriter &rewriter,
                                                         const Node &node) {
  return signed_add_sub_overflow(rewriter, node, Kind::BV_ADD);
}

// (bvssubo a b) -> a, -b of one sign and a - b of the other
Node RewriteRule<RewriteRuleKind::BV_SSUBO_ELIM>::_apply(Rewriter &rewriter,
                                                         const Node &node) {
  return signed_add_sub_overflow(rewriter, node, Kind::BV_SUB);
}

// (bvuaddo a b) -> the carry bit of the sum widened by one bit
Node RewriteRule<RewriteRuleKind::BV_UADDO_ELIM>::_apply(Rewriter &rewriter,
                                                         const Node &node) {
  Node za = rewriter.mk_node(Kind::BV_ZERO_EXTEND, {node[0]}, {1});
  Node zb = rewriter.mk_node(Kind::BV_ZERO_EXTEND, {node[1]}, {1});
  Node s = mk2(rewriter, Kind::BV_ADD, za, zb);
  Node one = value(rewriter, BitVector::mk_one(1));
  Node c = sign_bit(rewriter, s, s.type().bv_size());
  return mk2(rewriter, Kind::EQUAL, c, one);
}

// (bvumulo a b) -> high bits of a meet bits of b, or the widened product
Node RewriteRule<RewriteRuleKind::BV_UMULO_ELIM>::_apply(Rewriter &rewriter,
                                                         const Node &node) {
  const Node &a = node[0];
  const Node &b = node[1];
  uint64_t w = a.type().bv_size();
  if (w == 1) {
    return rewriter.nm().mk_value(false);
  }
  // Some b[i], i >= 1, meets a set bit of a at w - i or above: the product
  // reaches 2^w. Otherwise it stays below 2^(w+1), and the top bit of the
  // wide product decides.
  Node p = sign_bit(rewriter, a, w);
  Node r;
  for (uint64_t i = 1; i < w; ++i) {
    Node e = extract(rewriter, b, i, i);
    Node t = mk2(rewriter, Kind::BV_AND, e, p);
    r = i == 1 ? t : mk2(rewriter, Kind::BV_OR, r, t);
    if (i <= w - 2) {
      Node d = extract(rewriter, a, w - 1 - i, w - 1 - i);
      p = mk2(rewriter, Kind::BV_OR, d, p);
    }
  }
  Node za = rewriter.mk_node(Kind::BV_ZERO_EXTEND, {a}, {1});
  Node zb = rewriter.mk_node(Kind::BV_ZERO_EXTEND, {b}, {1});
  Node m = mk2(rewriter, Kind::BV_MUL, za, zb);
  Node h = extract(rewriter, m, w, w);
  Node o = mk2(rewriter, Kind::BV_OR, r, h);
  Node one = value(rewriter, BitVector::mk_one(1));
  return mk2(rewriter, Kind::EQUAL, o, one);
}

// (bvsmulo a b) -> leading-bit test over the magnitudes, or the top bits
Node RewriteRule<RewriteRuleKind::BV_SMULO_ELIM>::_apply(Rewriter &rewriter,
                                                         const Node &node) {
  const Node &a = node[0];
  const Node &b = node[1];
  uint64_t w = a.type().bv_size();
  Node one = value(rewriter, BitVector::mk_one(1));
  if (w == 1) {
    // (-1) * (-1) = 1 does not fit.
    Node t = mk2(rewriter, Kind::BV_AND, a, b);
    return mk2(rewriter, Kind::EQUAL, t, one);
  }
  Node ea = rewriter.mk_node(Kind::BV_SIGN_EXTEND, {a}, {1});
  Node eb = rewriter.mk_node(Kind::BV_SIGN_EXTEND, {b}, {1});
  Node m = mk2(rewriter, Kind::BV_MUL, ea, eb);
  if (w == 2) {
    Node h = extract(rewriter, m, 2, 2);
    Node l = extract(rewriter, m, 1, 1);
    Node x = mk2(rewriter, Kind::BV_XOR, h, l);
    return mk2(rewriter, Kind::EQUAL, x, one);
  }
  // pa, pb: the operands with all bits flipped when negative.
  Node sa = sign_bit(rewriter, a, w);
  Node fa = rewriter.mk_node(Kind::BV_SIGN_EXTEND, {sa}, {w - 1});
  Node pa = mk2(rewriter, Kind::BV_XOR, a, fa);
  Node sb = sign_bit(rewriter, b, w);
  Node fb = rewriter.mk_node(Kind::BV_SIGN_EXTEND, {sb}, {w - 1});
  Node pb = mk2(rewriter, Kind::BV_XOR, b, fb);
  Node p = extract(rewriter, pa, w - 2, w - 2);
  Node e = extract(rewriter, pb, 1, 1);
  Node r = mk2(rewriter, Kind::BV_AND, e, p);
  for (uint64_t i = 2; i <= w - 2; ++i) {
    Node d = extract(rewriter, pa, w - 1 - i, w - 1 - i);
    p = mk2(rewriter, Kind::BV_OR, p, d);
    Node ei = extract(rewriter, pb, i, i);
    Node t = mk2(rewriter, Kind::BV_AND, ei, p);
    r = mk2(rewriter, Kind::BV_OR, r, t);
  }
  Node h = extract(rewriter, m, w, w);
  Node l = extract(rewriter, m, w - 1, w - 1);
  Node x = mk2(rewriter, Kind::BV_XOR, h, l);
  Node o = mk2(rewriter, Kind::BV_OR, r, x);
  return mk2(rewriter, Kind::EQUAL, o, one);
}

}  // namespace vexa
