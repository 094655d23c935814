// The bit-vector constant folding.

#include "rewrite/rules/rewrites.h"

#include "bv/bitvector.h"
#include "node/node_manager.h"
#include "rewrite/rewriter.h"
#include "rewrite/rules/rule_helpers.h"

namespace vexa {

using node::Kind;

using rewrite::rules::bv;
using rewrite::rules::fold_values;

#define VEXA_EVAL(kind)                                               \
  Node RewriteRule<RewriteRuleKind::kind>::_apply(Rewriter &rewriter, \
                                                  const Node &node) { \
    return fold_values(rewriter, node);                               \
  }

// (bvadd c1 c2) -> its value
VEXA_EVAL(BV_ADD_EVAL)
// (bvand c1 c2) -> its value
VEXA_EVAL(BV_AND_EVAL)
// (bvashr c1 c2) -> its value
VEXA_EVAL(BV_ASHR_EVAL)
// (concat c1 c2) -> its value
VEXA_EVAL(BV_CONCAT_EVAL)
// (bvmul c1 c2) -> its value
VEXA_EVAL(BV_MUL_EVAL)
// (bvnand c1 c2) -> its value
VEXA_EVAL(BV_NAND_EVAL)
// (bvnor c1 c2) -> its value
VEXA_EVAL(BV_NOR_EVAL)
// (bvor c1 c2) -> its value
VEXA_EVAL(BV_OR_EVAL)
// (rotate_left c1 c2) -> its value
VEXA_EVAL(BV_ROL_EVAL)
// (rotate_right c1 c2) -> its value
VEXA_EVAL(BV_ROR_EVAL)
// (bvsdiv c1 c2) -> its value
VEXA_EVAL(BV_SDIV_EVAL)
// (bvshl c1 c2) -> its value
VEXA_EVAL(BV_SHL_EVAL)
// (bvlshr c1 c2) -> its value
VEXA_EVAL(BV_SHR_EVAL)
// (bvsmod c1 c2) -> its value
VEXA_EVAL(BV_SMOD_EVAL)
// (bvsrem c1 c2) -> its value
VEXA_EVAL(BV_SREM_EVAL)
// (bvsub c1 c2) -> its value
VEXA_EVAL(BV_SUB_EVAL)
// (bvudiv c1 c2) -> its value
VEXA_EVAL(BV_UDIV_EVAL)
// (bvurem c1 c2) -> its value
VEXA_EVAL(BV_UREM_EVAL)
// (bvxnor c1 c2) -> its value
VEXA_EVAL(BV_XNOR_EVAL)
// (bvxor c1 c2) -> its value
VEXA_EVAL(BV_XOR_EVAL)
// (bvdec c) -> its value
VEXA_EVAL(BV_DEC_EVAL)
// (bvinc c) -> its value
VEXA_EVAL(BV_INC_EVAL)
// (bvneg c) -> its value
VEXA_EVAL(BV_NEG_EVAL)
// (bvnot c) -> its value
VEXA_EVAL(BV_NOT_EVAL)
// (bvredand c) -> its value
VEXA_EVAL(BV_REDAND_EVAL)
// (bvredor c) -> its value
VEXA_EVAL(BV_REDOR_EVAL)
// (bvredxor c) -> its value
VEXA_EVAL(BV_REDXOR_EVAL)
// ((_ repeat n) c) -> its value
VEXA_EVAL(BV_REPEAT_EVAL)
// ((_ rotate_left n) c) -> its value
VEXA_EVAL(BV_ROLI_EVAL)
// ((_ rotate_right n) c) -> its value
VEXA_EVAL(BV_RORI_EVAL)
// ((_ sign_extend n) c) -> its value
VEXA_EVAL(BV_SIGN_EXTEND_EVAL)
// ((_ zero_extend n) c) -> its value
VEXA_EVAL(BV_ZERO_EXTEND_EVAL)
// (bvsaddo c1 c2) -> true or false
VEXA_EVAL(BV_SADDO_EVAL)
// (bvsdivo c1 c2) -> true or false
VEXA_EVAL(BV_SDIVO_EVAL)
// (bvsmulo c1 c2) -> true or false
VEXA_EVAL(BV_SMULO_EVAL)
// (bvssubo c1 c2) -> true or false
VEXA_EVAL(BV_SSUBO_EVAL)
// (bvuaddo c1 c2) -> true or false
VEXA_EVAL(BV_UADDO_EVAL)
// (bvumulo c1 c2) -> true or false
VEXA_EVAL(BV_UMULO_EVAL)
// (bvusubo c1 c2) -> true or false
VEXA_EVAL(BV_USUBO_EVAL)
// (bvsge c1 c2) -> true or false
VEXA_EVAL(BV_SGE_EVAL)
// (bvsgt c1 c2) -> true or false
VEXA_EVAL(BV_SGT_EVAL)
// (bvsle c1 c2) -> true or false
VEXA_EVAL(BV_SLE_EVAL)
// (bvslt c1 c2) -> true or false
VEXA_EVAL(BV_SLT_EVAL)
// (bvuge c1 c2) -> true or false
VEXA_EVAL(BV_UGE_EVAL)
// (bvugt c1 c2) -> true or false
VEXA_EVAL(BV_UGT_EVAL)
// (bvule c1 c2) -> true or false
VEXA_EVAL(BV_ULE_EVAL)
// (bvult c1 c2) -> true or false
VEXA_EVAL(BV_ULT_EVAL)
// ((_ extract u l) c) -> its value
VEXA_EVAL(BV_EXTRACT_EVAL)
// (bvnego c) -> true or false
VEXA_EVAL(BV_NEGO_EVAL)
// A bit-vector of width 1, not a Boolean.
// (bvcomp c1 c2) -> #b1 if c1 = c2, else #b0
VEXA_EVAL(BV_COMP_EVAL)

#undef VEXA_EVAL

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
