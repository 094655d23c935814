// The bit-vector constant folding.

#include "rewrite/rules/rewrites.h"

#include "bv/bitvector.h"
#include "node/node_manager.h"
#include "rewrite/rewriter.h"
#include "rewrite/rules/rule_helpers.h"

namespace vexa {

using node::Kind;

namespace {

using rewrite::rules::bv;

/** Folds a two-operand operator with a bit-vector result; child 0 is tested
 * first. */
template <class Op>
Node fold2(Rewriter &rw, const Node &node, Op op) {
  if (!node[0].is_value() || !node[1].is_value()) {
    return node;
  }
  return rw.nm().mk_value(op(bv(node[0]), bv(node[1])));
}

/** Folds a one-operand or indexed operator with a bit-vector result. */
template <class Op>
Node fold1(Rewriter &rw, const Node &node, Op op) {
  if (!node[0].is_value()) {
    return node;
  }
  return rw.nm().mk_value(op(bv(node[0])));
}

/** Folds a two-operand predicate. */
template <class Pred>
Node fold_pred(Rewriter &rw, const Node &node, Pred pred) {
  if (!node[0].is_value() || !node[1].is_value()) {
    return node;
  }
  return rw.nm().mk_value(static_cast<bool>(pred(bv(node[0]), bv(node[1]))));
}

}  // namespace

#define VEXA_EVAL2(kind, op)                                                  \
  Node RewriteRule<RewriteRuleKind::kind>::_apply(Rewriter &rewriter,         \
                                                  const Node &node) {         \
    return fold2(rewriter, node, [](const BitVector &a, const BitVector &b) { \
      return a.op(b);                                                         \
    });                                                                       \
  }

#define VEXA_EVAL1(kind, op)                                                 \
  Node RewriteRule<RewriteRuleKind::kind>::_apply(Rewriter &rewriter,        \
                                                  const Node &node) {        \
    return fold1(rewriter, node, [](const BitVector &a) { return a.op(); }); \
  }

// An indexed operator passes index 0 of the node.
#define VEXA_EVAL_IDX(kind, op)                                       \
  Node RewriteRule<RewriteRuleKind::kind>::_apply(Rewriter &rewriter, \
                                                  const Node &node) { \
    uint64_t idx = node.index(0);                                     \
    return fold1(rewriter, node,                                      \
                 [idx](const BitVector &a) { return a.op(idx); });    \
  }

// `expr` over a and b, the payloads of the two children.
#define VEXA_EVAL_PRED(kind, expr)                                            \
  Node RewriteRule<RewriteRuleKind::kind>::_apply(Rewriter &rewriter,         \
                                                  const Node &node) {         \
    return fold_pred(                                                         \
        rewriter, node,                                                       \
        [](const BitVector &a, const BitVector &b) -> bool { return expr; }); \
  }

// (bvadd c1 c2) -> its value
VEXA_EVAL2(BV_ADD_EVAL, bvadd)
// (bvand c1 c2) -> its value
VEXA_EVAL2(BV_AND_EVAL, bvand)
// (bvashr c1 c2) -> its value
VEXA_EVAL2(BV_ASHR_EVAL, bvashr)
// (concat c1 c2) -> its value
VEXA_EVAL2(BV_CONCAT_EVAL, bvconcat)
// (bvmul c1 c2) -> its value
VEXA_EVAL2(BV_MUL_EVAL, bvmul)
// (bvnand c1 c2) -> its value
VEXA_EVAL2(BV_NAND_EVAL, bvnand)
// (bvnor c1 c2) -> its value
VEXA_EVAL2(BV_NOR_EVAL, bvnor)
// (bvor c1 c2) -> its value
VEXA_EVAL2(BV_OR_EVAL, bvor)
// (rotate_left c1 c2) -> its value
VEXA_EVAL2(BV_ROL_EVAL, bvrol)
// (rotate_right c1 c2) -> its value
VEXA_EVAL2(BV_ROR_EVAL, bvror)
// (bvsdiv c1 c2) -> its value
VEXA_EVAL2(BV_SDIV_EVAL, bvsdiv)
// (bvshl c1 c2) -> its value
VEXA_EVAL2(BV_SHL_EVAL, bvshl)
// (bvlshr c1 c2) -> its value
VEXA_EVAL2(BV_SHR_EVAL, bvshr)
// (bvsmod c1 c2) -> its value
VEXA_EVAL2(BV_SMOD_EVAL, bvsmod)
// (bvsrem c1 c2) -> its value
VEXA_EVAL2(BV_SREM_EVAL, bvsrem)
// (bvsub c1 c2) -> its value
VEXA_EVAL2(BV_SUB_EVAL, bvsub)
// (bvudiv c1 c2) -> its value
VEXA_EVAL2(BV_UDIV_EVAL, bvudiv)
// (bvurem c1 c2) -> its value
VEXA_EVAL2(BV_UREM_EVAL, bvurem)
// (bvxnor c1 c2) -> its value
VEXA_EVAL2(BV_XNOR_EVAL, bvxnor)
// (bvxor c1 c2) -> its value
VEXA_EVAL2(BV_XOR_EVAL, bvxor)

// (bvdec c) -> its value
VEXA_EVAL1(BV_DEC_EVAL, bvdec)
// (bvinc c) -> its value
VEXA_EVAL1(BV_INC_EVAL, bvinc)
// (bvneg c) -> its value
VEXA_EVAL1(BV_NEG_EVAL, bvneg)
// (bvnot c) -> its value
VEXA_EVAL1(BV_NOT_EVAL, bvnot)
// (bvredand c) -> its value
VEXA_EVAL1(BV_REDAND_EVAL, bvredand)
// (bvredor c) -> its value
VEXA_EVAL1(BV_REDOR_EVAL, bvredor)
// (bvredxor c) -> its value
VEXA_EVAL1(BV_REDXOR_EVAL, bvredxor)

// ((_ repeat n) c) -> its value
VEXA_EVAL_IDX(BV_REPEAT_EVAL, bvrepeat)
// ((_ rotate_left n) c) -> its value
VEXA_EVAL_IDX(BV_ROLI_EVAL, bvroli)
// ((_ rotate_right n) c) -> its value
VEXA_EVAL_IDX(BV_RORI_EVAL, bvrori)
// ((_ sign_extend n) c) -> its value
VEXA_EVAL_IDX(BV_SIGN_EXTEND_EVAL, bvsext)
// ((_ zero_extend n) c) -> its value
VEXA_EVAL_IDX(BV_ZERO_EXTEND_EVAL, bvzext)

// (bvsaddo c1 c2) -> true or false
VEXA_EVAL_PRED(BV_SADDO_EVAL, a.is_sadd_overflow(b))
// (bvsdivo c1 c2) -> true or false
VEXA_EVAL_PRED(BV_SDIVO_EVAL, a.is_sdiv_overflow(b))
// (bvsmulo c1 c2) -> true or false
VEXA_EVAL_PRED(BV_SMULO_EVAL, a.is_smul_overflow(b))
// (bvssubo c1 c2) -> true or false
VEXA_EVAL_PRED(BV_SSUBO_EVAL, a.is_ssub_overflow(b))
// (bvuaddo c1 c2) -> true or false
VEXA_EVAL_PRED(BV_UADDO_EVAL, a.is_uadd_overflow(b))
// (bvumulo c1 c2) -> true or false
VEXA_EVAL_PRED(BV_UMULO_EVAL, a.is_umul_overflow(b))
// (bvusubo c1 c2) -> true or false
VEXA_EVAL_PRED(BV_USUBO_EVAL, a.is_usub_overflow(b))
// (bvsge c1 c2) -> true or false
VEXA_EVAL_PRED(BV_SGE_EVAL, a.signed_compare(b) >= 0)
// (bvsgt c1 c2) -> true or false
VEXA_EVAL_PRED(BV_SGT_EVAL, a.signed_compare(b) > 0)
// (bvsle c1 c2) -> true or false
VEXA_EVAL_PRED(BV_SLE_EVAL, a.signed_compare(b) <= 0)
// (bvslt c1 c2) -> true or false
VEXA_EVAL_PRED(BV_SLT_EVAL, a.signed_compare(b) < 0)
// (bvuge c1 c2) -> true or false
VEXA_EVAL_PRED(BV_UGE_EVAL, a.compare(b) >= 0)
// (bvugt c1 c2) -> true or false
VEXA_EVAL_PRED(BV_UGT_EVAL, a.compare(b) > 0)
// (bvule c1 c2) -> true or false
VEXA_EVAL_PRED(BV_ULE_EVAL, a.compare(b) <= 0)
// (bvult c1 c2) -> true or false
VEXA_EVAL_PRED(BV_ULT_EVAL, a.compare(b) < 0)

#undef VEXA_EVAL2
#undef VEXA_EVAL1
#undef VEXA_EVAL_IDX
#undef VEXA_EVAL_PRED

// ((_ extract u l) c) -> its value
Node RewriteRule<RewriteRuleKind::BV_EXTRACT_EVAL>::_apply(Rewriter &rewriter,
                                                           const Node &node) {
  uint64_t upper = node.index(0);
  uint64_t lower = node.index(1);
  return fold1(rewriter, node, [upper, lower](const BitVector &a) {
    return a.bvextract(upper, lower);
  });
}

// (bvnego c) -> true or false
Node RewriteRule<RewriteRuleKind::BV_NEGO_EVAL>::_apply(Rewriter &rewriter,
                                                        const Node &node) {
  if (!node[0].is_value()) {
    return node;
  }
  return rewriter.nm().mk_value(bv(node[0]).is_neg_overflow());
}

// A bit-vector of width 1, not a Boolean.
// (bvcomp c1 c2) -> #b1 if c1 = c2, else #b0
Node RewriteRule<RewriteRuleKind::BV_COMP_EVAL>::_apply(Rewriter &rewriter,
                                                        const Node &node) {
  return fold2(rewriter, node, [](const BitVector &a, const BitVector &b) {
    return a.compare(b) == 0 ? BitVector::mk_true() : BitVector::mk_false();
  });
}

// (bvcomp c x) or (bvcomp x c), width 1 -> x if c = #b1, else (bvnot x)
Node RewriteRule<RewriteRuleKind::BV_COMP_BV1_CONST>::_apply(Rewriter &rewriter,
                                                             const Node &node) {
  if (node[0].type().bv_size() != 1) {
    return node;
  }
  for (size_t i = 0; i < 2; ++i) {
    const Node &c = node[i];
    if (c.is_value()) {
      const Node &x = node[1 - i];
      return rewriter.invert_node_if(!bv(c).is_one(), x);
    }
  }
  return node;
}

}  // namespace vexa
