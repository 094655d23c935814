#include "rewrite/rewriter.h"

#include <pthread.h>

#include <cstdint>
#include <utility>

#include "bv/bitvector.h"
#include "env/env.h"
#include "node/kind_info.h"
#include "node/node_manager.h"
#include "node/node_utils.h"
#include "rewrite/rewrite_rule.h"
#include "rewrite/rules/rewrites.h"

namespace vexa {

using node::Kind;

namespace {

/** The lowest address of the calling thread's stack; 0 if unknown. */
uintptr_t stack_bottom() {
  thread_local uintptr_t bottom = 0;
  thread_local bool known = false;
  if (!known) {
    known = true;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      void *addr = nullptr;
      size_t size = 0;
      if (pthread_attr_getstack(&attr, &addr, &size) == 0) {
        bottom = reinterpret_cast<uintptr_t>(addr);
      }
      pthread_attr_destroy(&attr);
    }
  }
  return bottom;
}

uintptr_t stack_address() {
  return reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
}

}  // namespace

/* --- Statistics ---------------------------------------------------------- */

Rewriter::Statistics::Statistics(util::Statistics &stats,
                                 const std::string &prefix)
    : rewrites(stats.new_stat<util::HistogramStatistic>(prefix + "rewrite")),
      evals(stats.new_stat<util::HistogramStatistic>(prefix + "eval")),
      num_rewrites(stats.new_stat<uint64_t>(prefix + "num_rewrites")),
      num_evals(stats.new_stat<uint64_t>(prefix + "num_evals")) {}

std::string Rewriter::stats_prefix(const std::string &id) {
  if (id.empty()) {
    return "rewriter::";
  }
  return "rewriter::(" + id + ")::";
}

/* --- Construction -------------------------------------------------------- */

Rewriter::Rewriter(Env &env, uint8_t level, const std::string &id)
    : d_env(env),
      d_level(level),
      d_normalize(level == 3),
      d_stats(env.statistics(), stats_prefix(id)) {}

NodeManager &Rewriter::nm() {
  return d_env.nm();
}

/* --- Walks --------------------------------------------------------------- */

template <class Finish>
const Node &Rewriter::walk(NodeMap &cache, const Node &node, Finish finish) {
  auto it = cache.find(node);
  if (it != cache.end() && !it->second.is_null()) {
    return it->second;
  }
  // Post-order, with the flag telling whether the children have been
  // pushed: they are all in the cache once their parent resurfaces.
  std::vector<std::pair<const Node *, bool>> visit{{&node, false}};
  while (!visit.empty()) {
    auto &[cur, expanded] = visit.back();
    const Node *t = cur;
    auto cit = cache.find(*t);
    if (cit != cache.end() && !cit->second.is_null()) {
      visit.pop_back();
      continue;
    }
    size_t n = t->num_children();
    if (n == 0) {
      cache[*t] = *t;
      visit.pop_back();
      continue;
    }
    if (!expanded) {
      expanded = true;
      for (size_t i = n; i-- > 0;) {
        visit.emplace_back(&(*t)[i], false);
      }
      continue;
    }
    visit.pop_back();
    Node res = finish(node::utils::rebuild_node(nm(), *t, cache));
    cache[*t] = std::move(res);
  }
  return cache.find(node)->second;
}

const Node &Rewriter::rewrite(const Node &node) {
  return walk(d_cache, node,
              [this](const Node &n) -> Node { return _rewrite(n); });
}

Node Rewriter::eval(const Node &node) {
  return walk(d_eval_cache, node,
              [this](const Node &n) -> Node { return _eval(n); });
}

void Rewriter::clear_cache() {
  d_cache.clear();
  d_eval_cache.clear();
}

/* --- Building ------------------------------------------------------------ */

const Node &Rewriter::mk_node(Kind kind,
                              const std::vector<Node> &children,
                              const std::vector<uint64_t> &indices) {
  Node node = nm().mk_node(kind, children, indices);
  if (d_depth == 0) {
    // The outermost call: the thread may be another one than last time.
    d_stack_limit = stack_bottom() + s_stack_reserve;
  }
  ++d_depth;
  try {
    const Node &res = _rewrite(node);
    --d_depth;
    return res;
  } catch (...) {
    --d_depth;
    throw;
  }
}

const Node &Rewriter::invert_node(const Node &node) {
  if (node.is_inverted()) {
    return node[0];
  }
  return mk_node(node.type().is_bool() ? Kind::NOT : Kind::BV_NOT, {node});
}

const Node &Rewriter::invert_node_if(bool condition, const Node &node) {
  return condition ? invert_node(node) : node;
}

/* --- One node ------------------------------------------------------------ */

const Node &Rewriter::_rewrite(const Node &node) {
  auto [it, inserted] = d_cache.try_emplace(node);
  if (!inserted) {
    // A null result: a rule rebuilt a node whose rewriting is under way
    // further up. Rewriting it again would only recurse; it is left as it
    // is for this occurrence and finished by its own call.
    return it->second.is_null() ? it->first : it->second;
  }
  Node res;
  try {
    if (d_depth >= s_max_depth ||
        (d_depth > 0 && stack_address() < d_stack_limit)) {
      // Too deep for the whole schedule, but derived operators must still
      // go: the eliminations nest only a few calls further.
      res = eliminate(node);
    } else {
      res = normalize_commutative(node);
      res = dispatch(res);
      res = normalize_commutative(res);
    }
  } catch (...) {
    // An entry left under way would stop this node from ever being
    // rewritten.
    d_cache.erase(node);
    throw;
  }
  // Looked up again: the rules may have added entries meanwhile.
  Node &entry = d_cache.find(node)->second;
  entry = std::move(res);
  return entry;
}

const Node &Rewriter::_eval(const Node &node) {
  auto [it, inserted] = d_eval_cache.try_emplace(node);
  if (!inserted && !it->second.is_null()) {
    return it->second;
  }
  Node res = node;
#define VEXA_EVAL_CASE(kind, rule)                                 \
  case Kind::kind:                                                 \
    res = RewriteRule<RewriteRuleKind::rule>::_apply(*this, node); \
    d_stats.evals << RewriteRuleKind::rule;                        \
    ++d_stats.num_evals;                                           \
    break;
  switch (node.kind()) {
    VEXA_EVAL_CASE(AND, AND_EVAL)
    VEXA_EVAL_CASE(EQUAL, EQUAL_EVAL)
    VEXA_EVAL_CASE(DISTINCT, DISTINCT_EVAL)
    VEXA_EVAL_CASE(IMPLIES, IMPLIES_EVAL)
    VEXA_EVAL_CASE(ITE, ITE_EVAL)
    VEXA_EVAL_CASE(NOT, NOT_EVAL)
    VEXA_EVAL_CASE(OR, OR_EVAL)
    VEXA_EVAL_CASE(XOR, XOR_EVAL)
    VEXA_EVAL_CASE(BV_ADD, BV_ADD_EVAL)
    VEXA_EVAL_CASE(BV_AND, BV_AND_EVAL)
    VEXA_EVAL_CASE(BV_ASHR, BV_ASHR_EVAL)
    VEXA_EVAL_CASE(BV_COMP, BV_COMP_EVAL)
    VEXA_EVAL_CASE(BV_CONCAT, BV_CONCAT_EVAL)
    VEXA_EVAL_CASE(BV_DEC, BV_DEC_EVAL)
    VEXA_EVAL_CASE(BV_EXTRACT, BV_EXTRACT_EVAL)
    VEXA_EVAL_CASE(BV_INC, BV_INC_EVAL)
    VEXA_EVAL_CASE(BV_MUL, BV_MUL_EVAL)
    VEXA_EVAL_CASE(BV_NAND, BV_NAND_EVAL)
    VEXA_EVAL_CASE(BV_NEG, BV_NEG_EVAL)
    VEXA_EVAL_CASE(BV_NEGO, BV_NEGO_EVAL)
    VEXA_EVAL_CASE(BV_NOR, BV_NOR_EVAL)
    VEXA_EVAL_CASE(BV_NOT, BV_NOT_EVAL)
    VEXA_EVAL_CASE(BV_OR, BV_OR_EVAL)
    VEXA_EVAL_CASE(BV_REDAND, BV_REDAND_EVAL)
    VEXA_EVAL_CASE(BV_REDOR, BV_REDOR_EVAL)
    VEXA_EVAL_CASE(BV_REDXOR, BV_REDXOR_EVAL)
    VEXA_EVAL_CASE(BV_REPEAT, BV_REPEAT_EVAL)
    VEXA_EVAL_CASE(BV_ROL, BV_ROL_EVAL)
    VEXA_EVAL_CASE(BV_ROLI, BV_ROLI_EVAL)
    VEXA_EVAL_CASE(BV_ROR, BV_ROR_EVAL)
    VEXA_EVAL_CASE(BV_RORI, BV_RORI_EVAL)
    VEXA_EVAL_CASE(BV_SADDO, BV_SADDO_EVAL)
    VEXA_EVAL_CASE(BV_SDIV, BV_SDIV_EVAL)
    VEXA_EVAL_CASE(BV_SDIVO, BV_SDIVO_EVAL)
    VEXA_EVAL_CASE(BV_SGE, BV_SGE_EVAL)
    VEXA_EVAL_CASE(BV_SGT, BV_SGT_EVAL)
    VEXA_EVAL_CASE(BV_SHL, BV_SHL_EVAL)
    VEXA_EVAL_CASE(BV_SHR, BV_SHR_EVAL)
    VEXA_EVAL_CASE(BV_SIGN_EXTEND, BV_SIGN_EXTEND_EVAL)
    VEXA_EVAL_CASE(BV_SLE, BV_SLE_EVAL)
    VEXA_EVAL_CASE(BV_SLT, BV_SLT_EVAL)
    VEXA_EVAL_CASE(BV_SMOD, BV_SMOD_EVAL)
    VEXA_EVAL_CASE(BV_SMULO, BV_SMULO_EVAL)
    VEXA_EVAL_CASE(BV_SREM, BV_SREM_EVAL)
    VEXA_EVAL_CASE(BV_SSUBO, BV_SSUBO_EVAL)
    VEXA_EVAL_CASE(BV_SUB, BV_SUB_EVAL)
    VEXA_EVAL_CASE(BV_UADDO, BV_UADDO_EVAL)
    VEXA_EVAL_CASE(BV_UDIV, BV_UDIV_EVAL)
    VEXA_EVAL_CASE(BV_UGE, BV_UGE_EVAL)
    VEXA_EVAL_CASE(BV_UGT, BV_UGT_EVAL)
    VEXA_EVAL_CASE(BV_ULE, BV_ULE_EVAL)
    VEXA_EVAL_CASE(BV_ULT, BV_ULT_EVAL)
    VEXA_EVAL_CASE(BV_UMULO, BV_UMULO_EVAL)
    VEXA_EVAL_CASE(BV_UREM, BV_UREM_EVAL)
    VEXA_EVAL_CASE(BV_USUBO, BV_USUBO_EVAL)
    VEXA_EVAL_CASE(BV_XNOR, BV_XNOR_EVAL)
    VEXA_EVAL_CASE(BV_XOR, BV_XOR_EVAL)
    VEXA_EVAL_CASE(BV_ZERO_EXTEND, BV_ZERO_EXTEND_EVAL)
    VEXA_EVAL_CASE(FP_ABS, FP_ABS_EVAL)
    VEXA_EVAL_CASE(FP_ADD, FP_ADD_EVAL)
    VEXA_EVAL_CASE(FP_DIV, FP_DIV_EVAL)
    VEXA_EVAL_CASE(FP_FMA, FP_FMA_EVAL)
    VEXA_EVAL_CASE(FP_IS_INF, FP_IS_INF_EVAL)
    VEXA_EVAL_CASE(FP_IS_NAN, FP_IS_NAN_EVAL)
    VEXA_EVAL_CASE(FP_IS_NEG, FP_IS_NEG_EVAL)
    VEXA_EVAL_CASE(FP_IS_NORMAL, FP_IS_NORM_EVAL)
    VEXA_EVAL_CASE(FP_IS_POS, FP_IS_POS_EVAL)
    VEXA_EVAL_CASE(FP_IS_SUBNORMAL, FP_IS_SUBNORM_EVAL)
    VEXA_EVAL_CASE(FP_IS_ZERO, FP_IS_ZERO_EVAL)
    VEXA_EVAL_CASE(FP_LEQ, FP_LEQ_EVAL)
    VEXA_EVAL_CASE(FP_LT, FP_LT_EVAL)
    VEXA_EVAL_CASE(FP_MUL, FP_MUL_EVAL)
    VEXA_EVAL_CASE(FP_NEG, FP_NEG_EVAL)
    VEXA_EVAL_CASE(FP_REM, FP_REM_EVAL)
    VEXA_EVAL_CASE(FP_RTI, FP_RTI_EVAL)
    VEXA_EVAL_CASE(FP_SQRT, FP_SQRT_EVAL)
    VEXA_EVAL_CASE(FP_TO_FP_FROM_BV, FP_TO_FP_FROM_BV_EVAL)
    VEXA_EVAL_CASE(FP_TO_FP_FROM_FP, FP_TO_FP_FROM_FP_EVAL)
    VEXA_EVAL_CASE(FP_TO_FP_FROM_SBV, FP_TO_FP_FROM_SBV_EVAL)
    VEXA_EVAL_CASE(FP_TO_FP_FROM_UBV, FP_TO_FP_FROM_UBV_EVAL)
    // No evaluation rule: the node stays as it is, uncounted.
    default:
      break;
  }
#undef VEXA_EVAL_CASE
  Node &entry = d_eval_cache.find(node)->second;
  if (entry.is_null()) {
    entry = std::move(res);
  }
  return entry;
}

/* --- Matchers ------------------------------------------------------------ */

bool Rewriter::is_or(const Node &node, Node &a, Node &b) {
  if (node.kind() == Kind::OR) {
    a = node[0];
    b = node[1];
    return true;
  }
  if (node.kind() == Kind::NOT && node[0].kind() == Kind::AND) {
    const Node &conj = node[0];
    Node x = invert_node(conj[0]);
    Node y = invert_node(conj[1]);
    a = std::move(x);
    b = std::move(y);
    return true;
  }
  return false;
}

bool Rewriter::is_bv_or(const Node &node, Node &a, Node &b) {
  if (node.kind() == Kind::BV_OR) {
    a = node[0];
    b = node[1];
    return true;
  }
  if (node.kind() == Kind::BV_NOT && node[0].kind() == Kind::BV_AND) {
    const Node &conj = node[0];
    Node x = invert_node(conj[0]);
    Node y = invert_node(conj[1]);
    a = std::move(x);
    b = std::move(y);
    return true;
  }
  return false;
}

namespace {

/** {s, t} = {a, b}. Each of s and t being a or b on its own would also
 * accept s = t = a, whose conjunction with a | b is no exclusive or. */
bool same_pair(const Node &s, const Node &t, const Node &a, const Node &b) {
  return (s == a && t == b) || (s == b && t == a);
}

}  // namespace

bool Rewriter::is_xor(const Node &node, Node &a, Node &b) {
  if (node.kind() == Kind::XOR) {
    a = node[0];
    b = node[1];
    return true;
  }
  if (node.kind() != Kind::AND) {
    return false;
  }
  for (size_t i = 0; i < 2; ++i) {
    const Node &disj = node[i];
    const Node &other = node[1 - i];
    Node da, db;
    if (is_or(disj, da, db) && other.kind() == Kind::NOT &&
        other[0].kind() == Kind::AND &&
        same_pair(other[0][0], other[0][1], da, db)) {
      a = std::move(da);
      b = std::move(db);
      return true;
    }
  }
  return false;
}

bool Rewriter::is_bv_xor(const Node &node, Node &a, Node &b) {
  if (node.kind() == Kind::BV_XOR) {
    a = node[0];
    b = node[1];
    return true;
  }
  if (node.kind() != Kind::BV_AND) {
    return false;
  }
  for (size_t i = 0; i < 2; ++i) {
    const Node &disj = node[i];
    const Node &other = node[1 - i];
    Node da, db;
    if (is_bv_or(disj, da, db) && other.kind() == Kind::BV_NOT &&
        other[0].kind() == Kind::BV_AND &&
        same_pair(other[0][0], other[0][1], da, db)) {
      a = std::move(da);
      b = std::move(db);
      return true;
    }
  }
  return false;
}

bool Rewriter::is_xnor(const Node &node, Node &a, Node &b) {
  return node.is_inverted() && is_xor(node[0], a, b);
}

bool Rewriter::is_bv_xnor(const Node &node, Node &a, Node &b) {
  if (node.kind() == Kind::BV_XNOR ||
      (node.kind() == Kind::BV_NOT && node[0].kind() == Kind::BV_XOR)) {
    const Node &n = node.kind() == Kind::BV_XNOR ? node : node[0];
    a = n[0];
    b = n[1];
    return true;
  }
  return false;
}

bool Rewriter::is_bv_neg(const Node &node, Node &a) {
  if (node.kind() == Kind::BV_NEG) {
    a = node[0];
    return true;
  }
  if (node.kind() != Kind::BV_ADD) {
    return false;
  }
  // y + 1 is the negation of (bvnot y), whatever y is.
  for (size_t i = 0; i < 2; ++i) {
    const Node &c = node[i];
    if (c.is_value() && c.value<BitVector>().is_one()) {
      Node x = invert_node(node[1 - i]);
      a = std::move(x);
      return true;
    }
  }
  return false;
}

bool Rewriter::is_bv_sub(const Node &node, Node &a, Node &b) {
  if (node.kind() == Kind::BV_SUB) {
    a = node[0];
    b = node[1];
    return true;
  }
  if (node.kind() != Kind::BV_ADD) {
    return false;
  }
  for (size_t i = 0; i < 2; ++i) {
    Node y;
    if (is_bv_neg(node[i], y)) {
      a = node[1 - i];
      b = std::move(y);
      return true;
    }
  }
  return false;
}

/* --- Recording ----------------------------------------------------------- */

template <RewriteRuleKind K>
void Rewriter::record() {
  d_stats.rewrites << K;
  ++d_stats.num_rewrites;
}

template <RewriteRuleKind K>
bool Rewriter::apply_rule(const Node &node, Node &res) {
  res = RewriteRule<K>::_apply(*this, node);
  if (res != node) {
    record<K>();
    return true;
  }
  return false;
}

Node Rewriter::normalize_commutative(const Node &node) {
  if (d_level == 0) {
    return node;
  }
  Node res;
  if (apply_rule<RewriteRuleKind::NORMALIZE_COMM>(node, res)) {
    return res;
  }
  return node;
}

/* --- Dispatch ------------------------------------------------------------ */

Node Rewriter::dispatch(const Node &node) {
  switch (node.kind()) {
    case Kind::DISTINCT:
      return rewrite_distinct(node);
    case Kind::EQUAL:
      return rewrite_eq(node);
    case Kind::ITE:
      return rewrite_ite(node);
    case Kind::AND:
      return rewrite_and(node);
    case Kind::IMPLIES:
      return rewrite_implies(node);
    case Kind::NOT:
      return rewrite_not(node);
    case Kind::OR:
      return rewrite_or(node);
    case Kind::XOR:
      return rewrite_xor(node);
    case Kind::BV_ADD:
      return rewrite_bv_add(node);
    case Kind::BV_AND:
      return rewrite_bv_and(node);
    case Kind::BV_ASHR:
      return rewrite_bv_ashr(node);
    case Kind::BV_COMP:
      return rewrite_bv_comp(node);
    case Kind::BV_CONCAT:
      return rewrite_bv_concat(node);
    case Kind::BV_DEC:
      return rewrite_bv_dec(node);
    case Kind::BV_EXTRACT:
      return rewrite_bv_extract(node);
    case Kind::BV_INC:
      return rewrite_bv_inc(node);
    case Kind::BV_MUL:
      return rewrite_bv_mul(node);
    case Kind::BV_NAND:
      return rewrite_bv_nand(node);
    case Kind::BV_NEG:
      return rewrite_bv_neg(node);
    case Kind::BV_NEGO:
      return rewrite_bv_nego(node);
    case Kind::BV_NOR:
      return rewrite_bv_nor(node);
    case Kind::BV_NOT:
      return rewrite_bv_not(node);
    case Kind::BV_OR:
      return rewrite_bv_or(node);
    case Kind::BV_REDAND:
      return rewrite_bv_redand(node);
    case Kind::BV_REDOR:
      return rewrite_bv_redor(node);
    case Kind::BV_REDXOR:
      return rewrite_bv_redxor(node);
    case Kind::BV_REPEAT:
      return rewrite_bv_repeat(node);
    case Kind::BV_ROL:
      return rewrite_bv_rol(node);
    case Kind::BV_ROLI:
      return rewrite_bv_roli(node);
    case Kind::BV_ROR:
      return rewrite_bv_ror(node);
    case Kind::BV_RORI:
      return rewrite_bv_rori(node);
    case Kind::BV_SADDO:
      return rewrite_bv_saddo(node);
    case Kind::BV_SDIV:
      return rewrite_bv_sdiv(node);
    case Kind::BV_SDIVO:
      return rewrite_bv_sdivo(node);
    case Kind::BV_SGE:
      return rewrite_bv_sge(node);
    case Kind::BV_SGT:
      return rewrite_bv_sgt(node);
    case Kind::BV_SHL:
      return rewrite_bv_shl(node);
    case Kind::BV_SHR:
      return rewrite_bv_shr(node);
    case Kind::BV_SIGN_EXTEND:
      return rewrite_bv_sign_extend(node);
    case Kind::BV_SLE:
      return rewrite_bv_sle(node);
    case Kind::BV_SLT:
      return rewrite_bv_slt(node);
    case Kind::BV_SMOD:
      return rewrite_bv_smod(node);
    case Kind::BV_SMULO:
      return rewrite_bv_smulo(node);
    case Kind::BV_SREM:
      return rewrite_bv_srem(node);
    case Kind::BV_SSUBO:
      return rewrite_bv_ssubo(node);
    case Kind::BV_SUB:
      return rewrite_bv_sub(node);
    case Kind::BV_UADDO:
      return rewrite_bv_uaddo(node);
    case Kind::BV_UDIV:
      return rewrite_bv_udiv(node);
    case Kind::BV_UGE:
      return rewrite_bv_uge(node);
    case Kind::BV_UGT:
      return rewrite_bv_ugt(node);
    case Kind::BV_ULE:
      return rewrite_bv_ule(node);
    case Kind::BV_ULT:
      return rewrite_bv_ult(node);
    case Kind::BV_UMULO:
      return rewrite_bv_umulo(node);
    case Kind::BV_UREM:
      return rewrite_bv_urem(node);
    case Kind::BV_USUBO:
      return rewrite_bv_usubo(node);
    case Kind::BV_XNOR:
      return rewrite_bv_xnor(node);
    case Kind::BV_XOR:
      return rewrite_bv_xor(node);
    case Kind::BV_ZERO_EXTEND:
      return rewrite_bv_zero_extend(node);
    case Kind::FP_ABS:
      return rewrite_fp_abs(node);
    case Kind::FP_ADD:
      return rewrite_fp_add(node);
    case Kind::FP_DIV:
      return rewrite_fp_div(node);
    case Kind::FP_EQUAL:
      return rewrite_fp_equal(node);
    case Kind::FP_FMA:
      return rewrite_fp_fma(node);
    case Kind::FP_FP:
      return rewrite_fp_fp(node);
    case Kind::FP_GEQ:
      return rewrite_fp_geq(node);
    case Kind::FP_GT:
      return rewrite_fp_gt(node);
    case Kind::FP_IS_INF:
      return rewrite_fp_is_inf(node);
    case Kind::FP_IS_NAN:
      return rewrite_fp_is_nan(node);
    case Kind::FP_IS_NEG:
      return rewrite_fp_is_neg(node);
    case Kind::FP_IS_NORMAL:
      return rewrite_fp_is_normal(node);
    case Kind::FP_IS_POS:
      return rewrite_fp_is_pos(node);
    case Kind::FP_IS_SUBNORMAL:
      return rewrite_fp_is_subnormal(node);
    case Kind::FP_IS_ZERO:
      return rewrite_fp_is_zero(node);
    case Kind::FP_LEQ:
      return rewrite_fp_leq(node);
    case Kind::FP_LT:
      return rewrite_fp_lt(node);
    case Kind::FP_MAX:
      return rewrite_fp_max(node);
    case Kind::FP_MIN:
      return rewrite_fp_min(node);
    case Kind::FP_MUL:
      return rewrite_fp_mul(node);
    case Kind::FP_NEG:
      return rewrite_fp_neg(node);
    case Kind::FP_REM:
      return rewrite_fp_rem(node);
    case Kind::FP_RTI:
      return rewrite_fp_rti(node);
    case Kind::FP_SQRT:
      return rewrite_fp_sqrt(node);
    case Kind::FP_SUB:
      return rewrite_fp_sub(node);
    case Kind::FP_TO_FP_FROM_BV:
      return rewrite_fp_to_fp_from_bv(node);
    case Kind::FP_TO_FP_FROM_FP:
      return rewrite_fp_to_fp_from_fp(node);
    case Kind::FP_TO_FP_FROM_SBV:
      return rewrite_fp_to_fp_from_sbv(node);
    case Kind::FP_TO_FP_FROM_UBV:
      return rewrite_fp_to_fp_from_ubv(node);
    case Kind::SELECT:
      return rewrite_select(node);
    case Kind::STORE:
      return rewrite_store(node);
    case Kind::EXISTS:
      return rewrite_exists(node);
    case Kind::FORALL:
      return rewrite_forall(node);
    case Kind::APPLY:
      return rewrite_apply(node);
    case Kind::LAMBDA:
      return rewrite_lambda(node);
    default:
      return node;
  }
}

Node Rewriter::eliminate(const Node &node) {
  // Exactly the kinds whose schedules hold a rule of every level; each such
  // schedule holds nothing else.
  switch (node.kind()) {
    case Kind::DISTINCT: {
      Node res;
      if (apply_rule<RewriteRuleKind::DISTINCT_ELIM>(node, res)) {
        return res;
      }
      return node;
    }
    case Kind::IMPLIES:
      return rewrite_implies(node);
    case Kind::OR:
      return rewrite_or(node);
    case Kind::XOR:
      return rewrite_xor(node);
    // The base treatment, which only eliminates: a derived rewriter's own
    // treatment may build further nodes.
    case Kind::BV_COMP:
      return Rewriter::rewrite_bv_comp(node);
    case Kind::BV_DEC:
      return rewrite_bv_dec(node);
    case Kind::BV_INC:
      return rewrite_bv_inc(node);
    case Kind::BV_NAND:
      return rewrite_bv_nand(node);
    case Kind::BV_NEG:
      return rewrite_bv_neg(node);
    case Kind::BV_NEGO:
      return rewrite_bv_nego(node);
    case Kind::BV_NOR:
      return rewrite_bv_nor(node);
    case Kind::BV_OR:
      return rewrite_bv_or(node);
    case Kind::BV_REDAND:
      return rewrite_bv_redand(node);
    case Kind::BV_REDOR:
      return rewrite_bv_redor(node);
    case Kind::BV_REDXOR:
      return rewrite_bv_redxor(node);
    case Kind::BV_REPEAT:
      return rewrite_bv_repeat(node);
    case Kind::BV_ROL:
      return rewrite_bv_rol(node);
    case Kind::BV_ROLI:
      return rewrite_bv_roli(node);
    case Kind::BV_ROR:
      return rewrite_bv_ror(node);
    case Kind::BV_RORI:
      return rewrite_bv_rori(node);
    case Kind::BV_SADDO:
      return rewrite_bv_saddo(node);
    case Kind::BV_SDIV:
      return rewrite_bv_sdiv(node);
    case Kind::BV_SDIVO:
      return rewrite_bv_sdivo(node);
    case Kind::BV_SGE:
      return rewrite_bv_sge(node);
    case Kind::BV_SGT:
      return rewrite_bv_sgt(node);
    case Kind::BV_SIGN_EXTEND:
      return rewrite_bv_sign_extend(node);
    case Kind::BV_SLE:
      return rewrite_bv_sle(node);
    case Kind::BV_SMOD:
      return rewrite_bv_smod(node);
    case Kind::BV_SMULO:
      return rewrite_bv_smulo(node);
    case Kind::BV_SREM:
      return rewrite_bv_srem(node);
    case Kind::BV_SSUBO:
      return rewrite_bv_ssubo(node);
    case Kind::BV_SUB:
      return rewrite_bv_sub(node);
    case Kind::BV_UADDO:
      return rewrite_bv_uaddo(node);
    case Kind::BV_UGE:
      return rewrite_bv_uge(node);
    case Kind::BV_UGT:
      return rewrite_bv_ugt(node);
    case Kind::BV_ULE:
      return rewrite_bv_ule(node);
    case Kind::BV_UMULO:
      return rewrite_bv_umulo(node);
    case Kind::BV_USUBO:
      return rewrite_bv_usubo(node);
    case Kind::BV_XNOR:
      return rewrite_bv_xnor(node);
    case Kind::BV_ZERO_EXTEND:
      return rewrite_bv_zero_extend(node);
    case Kind::FP_EQUAL:
      return rewrite_fp_equal(node);
    case Kind::FP_FP:
      return rewrite_fp_fp(node);
    case Kind::FP_GEQ:
      return rewrite_fp_geq(node);
    case Kind::FP_GT:
      return rewrite_fp_gt(node);
    case Kind::FP_SUB:
      return rewrite_fp_sub(node);
    case Kind::EXISTS:
      return rewrite_exists(node);
    default:
      return node;
  }
}

/* --- Schedules ----------------------------------------------------------- */

// Gates, by the levels at which a rule runs.
#define VEXA_ALL true
#define VEXA_L13 (d_level != 0)
#define VEXA_L23 (d_level > 1)
#define VEXA_L1 (d_level == 1)
#define VEXA_L3 d_normalize
#define VEXA_L12 (d_level != 0 && !d_normalize)
#define VEXA_L2 (d_level > 1 && !d_normalize)
#define VEXA_L02 (!d_normalize)

// Tries rule `rule` on `node` when `gate` holds; the first rule that changes
// the node wins.
#define VEXA_TRY(gate, rule)                                  \
  if (gate && apply_rule<RewriteRuleKind::rule>(node, res)) { \
    return res;                                               \
  }

Node Rewriter::rewrite_distinct(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, DISTINCT_CARD)
  VEXA_TRY(VEXA_ALL, DISTINCT_ELIM)
  return node;
}

Node Rewriter::rewrite_eq(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, EQUAL_EVAL)
  VEXA_TRY(VEXA_L13, EQUAL_SPECIAL_CONST)
  VEXA_TRY(VEXA_L13, EQUAL_CONST)
  VEXA_TRY(VEXA_L13, EQUAL_TRUE)
  VEXA_TRY(VEXA_L13, EQUAL_ITE)
  VEXA_TRY(VEXA_L13, EQUAL_FALSE)
  VEXA_TRY(VEXA_L13, EQUAL_INV)
  VEXA_TRY(VEXA_L13, EQUAL_CONST_BV_ADD)
  VEXA_TRY(VEXA_L13, EQUAL_CONST_BV_MUL)
  VEXA_TRY(VEXA_L13, EQUAL_CONST_BV_NOT)
  VEXA_TRY(VEXA_L13, EQUAL_BV_COMP_BV1)
  VEXA_TRY(VEXA_L23, EQUAL_BV_ADD)
  VEXA_TRY(VEXA_L23, EQUAL_BV_ADD_ADD)
  VEXA_TRY(VEXA_L23, EQUAL_BV_SUB)
  VEXA_TRY(VEXA_L23, EQUAL_BV_MUL_UDIV_ZERO)
  VEXA_TRY(VEXA_L23, EQUAL_EQUAL_CONST_BV1)
  VEXA_TRY(VEXA_L23, EQUAL_ITE_SAME)
  VEXA_TRY(VEXA_L23, EQUAL_ITE_INVERTED)
  VEXA_TRY(VEXA_L23, EQUAL_ITE_DIS_BV1)
  VEXA_TRY(VEXA_L23, EQUAL_ITE_LIFT_COND)
  VEXA_TRY(VEXA_L23, EQUAL_BV_UDIV1)
  return node;
}

Node Rewriter::rewrite_ite(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, ITE_EVAL)
  VEXA_TRY(VEXA_L13, ITE_SAME)
  VEXA_TRY(VEXA_L13, ITE_THEN_ITE1)
  VEXA_TRY(VEXA_L13, ITE_THEN_ITE2)
  VEXA_TRY(VEXA_L13, ITE_THEN_ITE3)
  VEXA_TRY(VEXA_L13, ITE_ELSE_ITE1)
  VEXA_TRY(VEXA_L13, ITE_ELSE_ITE2)
  VEXA_TRY(VEXA_L13, ITE_ELSE_ITE3)
  VEXA_TRY(VEXA_L13, ITE_BOOL)
  VEXA_TRY(VEXA_L13, ITE_COND_EQUAL)
  VEXA_TRY(VEXA_L23, ITE_BV_CONCAT)
  VEXA_TRY(VEXA_L23, ITE_BV_OP)
  return node;
}

Node Rewriter::rewrite_and(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, AND_EVAL)
  VEXA_TRY(VEXA_L13, AND_SPECIAL_CONST)
  VEXA_TRY(VEXA_L13, AND_CONST)
  VEXA_TRY(VEXA_L13, AND_IDEM1)
  VEXA_TRY(VEXA_L13, AND_IDEM2)
  VEXA_TRY(VEXA_L13, AND_IDEM3)
  VEXA_TRY(VEXA_L13, AND_CONTRA1)
  VEXA_TRY(VEXA_L13, AND_CONTRA2)
  VEXA_TRY(VEXA_L13, AND_CONTRA3)
  VEXA_TRY(VEXA_L13, AND_RESOL1)
  VEXA_TRY(VEXA_L13, AND_SUBSUM1)
  VEXA_TRY(VEXA_L13, AND_SUBSUM2)
  VEXA_TRY(VEXA_L13, AND_NOT_AND1)
  VEXA_TRY(VEXA_L13, AND_NOT_AND2)
  VEXA_TRY(VEXA_L13, AND_BV_LT_FALSE)
  VEXA_TRY(VEXA_L13, AND_BV_LT)
  return node;
}

Node Rewriter::rewrite_implies(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, IMPLIES_ELIM)
  return node;
}

Node Rewriter::rewrite_not(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, NOT_EVAL)
  VEXA_TRY(VEXA_L13, NOT_NOT)
  VEXA_TRY(VEXA_L13, NOT_XOR)
  VEXA_TRY(VEXA_L13, NOT_EQUAL_BV1_BOOL)
  return node;
}

Node Rewriter::rewrite_or(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, OR_ELIM)
  return node;
}

Node Rewriter::rewrite_xor(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, XOR_ELIM)
  return node;
}

Node Rewriter::rewrite_bv_add(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, BV_ADD_EVAL)
  VEXA_TRY(VEXA_L13, BV_ADD_SPECIAL_CONST)
  VEXA_TRY(VEXA_L13, BV_ADD_CONST)
  VEXA_TRY(VEXA_L13, BV_ADD_BV1)
  VEXA_TRY(VEXA_L13, BV_ADD_SAME)
  VEXA_TRY(VEXA_L13, BV_ADD_NOT)
  VEXA_TRY(VEXA_L13, BV_ADD_NEG)
  VEXA_TRY(VEXA_L13, BV_ADD_UREM)
  VEXA_TRY(VEXA_L23, BV_ADD_ITE1)
  VEXA_TRY(VEXA_L23, BV_ADD_ITE2)
  VEXA_TRY(VEXA_L23, BV_ADD_NEG_MUL)
  VEXA_TRY(VEXA_L3, NORM_BV_ADD_CONCAT)
  VEXA_TRY(VEXA_L3, NORM_BV_EXTRACT_ADD_MUL_REV2)
  VEXA_TRY(VEXA_L3, NORM_FACT_BV_ADD_MUL)
  VEXA_TRY(VEXA_L3, NORM_FACT_BV_ADD_SHL)
  return node;
}

Node Rewriter::rewrite_bv_and(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, BV_AND_EVAL)
  VEXA_TRY(VEXA_L13, BV_AND_SPECIAL_CONST)
  VEXA_TRY(VEXA_L13, BV_AND_CONST)
  VEXA_TRY(VEXA_L13, BV_AND_IDEM1)
  VEXA_TRY(VEXA_L13, BV_AND_IDEM2)
  VEXA_TRY(VEXA_L13, BV_AND_IDEM3)
  VEXA_TRY(VEXA_L13, BV_AND_CONTRA1)
  VEXA_TRY(VEXA_L13, BV_AND_CONTRA2)
  VEXA_TRY(VEXA_L13, BV_AND_CONTRA3)
  VEXA_TRY(VEXA_L13, BV_AND_RESOL1)
  VEXA_TRY(VEXA_L13, BV_AND_SUBSUM1)
  VEXA_TRY(VEXA_L13, BV_AND_SUBSUM2)
  VEXA_TRY(VEXA_L13, BV_AND_NOT_AND1)
  VEXA_TRY(VEXA_L13, BV_AND_NOT_AND2)
  VEXA_TRY(VEXA_L13, BV_AND_CONCAT)
  VEXA_TRY(VEXA_L13, BV_AND_XOR)
  VEXA_TRY(VEXA_L13, BV_AND_XNOR)
  return node;
}

Node Rewriter::rewrite_bv_ashr(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, BV_ASHR_EVAL)
  VEXA_TRY(VEXA_L13, BV_ASHR_SPECIAL_CONST)
  return node;
}

Node Rewriter::rewrite_bv_comp(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, BV_COMP_ELIM)
  return node;
}

Node Rewriter::rewrite_bv_concat(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, BV_CONCAT_EVAL)
  VEXA_TRY(VEXA_L13, BV_CONCAT_CONST)
  VEXA_TRY(VEXA_L13, BV_CONCAT_EXTRACT)
  VEXA_TRY(VEXA_L23, BV_CONCAT_AND)
  // BV_NOT_BV_CONCAT, its reverse, is never scheduled: the two would undo
  // each other forever.
  VEXA_TRY(VEXA_L23, NORM_BV_CONCAT_BV_NOT)
  VEXA_TRY(VEXA_L3, NORM_BV_MUL_POW2_REV)
  return node;
}

Node Rewriter::rewrite_bv_dec(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, BV_DEC_ELIM)
  return node;
}

Node Rewriter::rewrite_bv_extract(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, BV_EXTRACT_EVAL)
  VEXA_TRY(VEXA_L13, BV_EXTRACT_FULL)
  VEXA_TRY(VEXA_L13, BV_EXTRACT_EXTRACT)
  VEXA_TRY(VEXA_L1, BV_EXTRACT_CONCAT_FULL_LHS)
  VEXA_TRY(VEXA_L1, BV_EXTRACT_CONCAT_FULL_RHS)
  VEXA_TRY(VEXA_L23, BV_EXTRACT_CONCAT_LHS_RHS)
  VEXA_TRY(VEXA_L23, BV_EXTRACT_CONCAT)
  VEXA_TRY(VEXA_L23, BV_EXTRACT_AND)
  VEXA_TRY(VEXA_L23, BV_EXTRACT_ITE)
  VEXA_TRY(VEXA_L02, BV_EXTRACT_ADD_MUL)
  return node;
}

Node Rewriter::rewrite_bv_inc(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, BV_INC_ELIM)
  return node;
}

Node Rewriter::rewrite_bv_mul(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, BV_MUL_EVAL)
  VEXA_TRY(VEXA_L13, BV_MUL_ZERO)
  VEXA_TRY(VEXA_L13, BV_MUL_ONE)
  VEXA_TRY(VEXA_L13, BV_MUL_ONES)
  VEXA_TRY(VEXA_L12, BV_MUL_POW2)
  VEXA_TRY(VEXA_L13, BV_MUL_CONST)
  VEXA_TRY(VEXA_L13, BV_MUL_BV1)
  VEXA_TRY(VEXA_L2, BV_MUL_CONST_ADD)
  VEXA_TRY(VEXA_L23, BV_MUL_CONST_SHL)
  VEXA_TRY(VEXA_L23, BV_MUL_NEG)
  VEXA_TRY(VEXA_L23, BV_MUL_ITE)
  VEXA_TRY(VEXA_L3, NORM_BV_EXTRACT_ADD_MUL_REV3)
  VEXA_TRY(VEXA_L3, NORM_FACT_BV_MUL_SHL)
  return node;
}

Node Rewriter::rewrite_bv_nand(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, BV_NAND_ELIM)
  return node;
}

Node Rewriter::rewrite_bv_neg(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, BV_NEG_ELIM)
  return node;
}

Node Rewriter::rewrite_bv_nego(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, BV_NEGO_ELIM)
  return node;
}

Node Rewriter::rewrite_bv_nor(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, BV_NOR_ELIM)
  return node;
}

Node Rewriter::rewrite_bv_not(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, BV_NOT_EVAL)
  VEXA_TRY(VEXA_L13, BV_NOT_BV_NOT)
  VEXA_TRY(VEXA_L23, BV_NOT_BV_NEG)
  VEXA_TRY(VEXA_L3, NORM_BV_NOT_OR_SHL)
  VEXA_TRY(VEXA_L3, NORM_BV_EXTRACT_ADD_MUL_REV1)
  return node;
}

Node Rewriter::rewrite_bv_or(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, BV_OR_ELIM)
  return node;
}

Node Rewriter::rewrite_bv_redand(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, BV_REDAND_ELIM)
  return node;
}

Node Rewriter::rewrite_bv_redor(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, BV_REDOR_ELIM)
  return node;
}

Node Rewriter::rewrite_bv_redxor(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, BV_REDXOR_ELIM)
  return node;
}

Node Rewriter::rewrite_bv_repeat(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, BV_REPEAT_ELIM)
  return node;
}

Node Rewriter::rewrite_bv_rol(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, BV_ROL_ELIM)
  return node;
}

Node Rewriter::rewrite_bv_roli(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, BV_ROLI_ELIM)
  return node;
}

Node Rewriter::rewrite_bv_ror(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, BV_ROR_ELIM)
  return node;
}

Node Rewriter::rewrite_bv_rori(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, BV_RORI_ELIM)
  return node;
}

Node Rewriter::rewrite_bv_saddo(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, BV_SADDO_ELIM)
  return node;
}

Node Rewriter::rewrite_bv_sdiv(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, BV_SDIV_ELIM)
  return node;
}

Node Rewriter::rewrite_bv_sdivo(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, BV_SDIVO_ELIM)
  return node;
}

Node Rewriter::rewrite_bv_sge(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, BV_SGE_ELIM)
  return node;
}

Node Rewriter::rewrite_bv_sgt(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, BV_SGT_ELIM)
  return node;
}

Node Rewriter::rewrite_bv_shl(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, BV_SHL_EVAL)
  VEXA_TRY(VEXA_L13, BV_SHL_SPECIAL_CONST)
  VEXA_TRY(VEXA_L13, BV_SHL_CONST)
  VEXA_TRY(VEXA_L3, NORM_BV_SHL_NEG)
  VEXA_TRY(VEXA_L3, NORM_FACT_BV_SHL_MUL)
  return node;
}

Node Rewriter::rewrite_bv_shr(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, BV_SHR_EVAL)
  VEXA_TRY(VEXA_L13, BV_SHR_SPECIAL_CONST)
  VEXA_TRY(VEXA_L13, BV_SHR_CONST)
  VEXA_TRY(VEXA_L13, BV_SHR_SAME)
  VEXA_TRY(VEXA_L13, BV_SHR_NOT)
  return node;
}

Node Rewriter::rewrite_bv_sign_extend(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, BV_SIGN_EXTEND_ELIM)
  return node;
}

Node Rewriter::rewrite_bv_sle(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, BV_SLE_ELIM)
  return node;
}

Node Rewriter::rewrite_bv_slt(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, BV_SLT_EVAL)
  VEXA_TRY(VEXA_L13, BV_SLT_SPECIAL_CONST)
  VEXA_TRY(VEXA_L13, BV_SLT_SAME)
  VEXA_TRY(VEXA_L13, BV_SLT_BV1)
  VEXA_TRY(VEXA_L13, BV_SLT_ITE)
  VEXA_TRY(VEXA_L23, BV_SLT_CONCAT)
  VEXA_TRY(VEXA_L23, BV_SLT_BV_UDIV1)
  return node;
}

Node Rewriter::rewrite_bv_smod(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, BV_SMOD_ELIM)
  return node;
}

Node Rewriter::rewrite_bv_smulo(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, BV_SMULO_ELIM)
  return node;
}

Node Rewriter::rewrite_bv_srem(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, BV_SREM_ELIM)
  return node;
}

Node Rewriter::rewrite_bv_ssubo(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, BV_SSUBO_ELIM)
  return node;
}

Node Rewriter::rewrite_bv_sub(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, BV_SUB_ELIM)
  return node;
}

Node Rewriter::rewrite_bv_uaddo(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, BV_UADDO_ELIM)
  return node;
}

Node Rewriter::rewrite_bv_udiv(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, BV_UDIV_EVAL)
  VEXA_TRY(VEXA_L13, BV_UDIV_SPECIAL_CONST)
  VEXA_TRY(VEXA_L13, BV_UDIV_BV1)
  VEXA_TRY(VEXA_L13, BV_UDIV_SAME)
  VEXA_TRY(VEXA_L13, BV_UDIV_POW2)
  VEXA_TRY(VEXA_L23, BV_UDIV_ITE)
  return node;
}

Node Rewriter::rewrite_bv_uge(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, BV_UGE_ELIM)
  return node;
}

Node Rewriter::rewrite_bv_ugt(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, BV_UGT_ELIM)
  return node;
}

Node Rewriter::rewrite_bv_ule(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, BV_ULE_ELIM)
  return node;
}

Node Rewriter::rewrite_bv_ult(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, BV_ULT_EVAL)
  VEXA_TRY(VEXA_L13, BV_ULT_SPECIAL_CONST)
  VEXA_TRY(VEXA_L13, BV_ULT_SAME)
  VEXA_TRY(VEXA_L13, BV_ULT_BV1)
  VEXA_TRY(VEXA_L13, BV_ULT_ITE)
  VEXA_TRY(VEXA_L23, BV_ULT_CONCAT)
  return node;
}

Node Rewriter::rewrite_bv_umulo(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, BV_UMULO_ELIM)
  return node;
}

Node Rewriter::rewrite_bv_urem(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, BV_UREM_EVAL)
  VEXA_TRY(VEXA_L13, BV_UREM_SPECIAL_CONST)
  VEXA_TRY(VEXA_L13, BV_UREM_SAME)
  VEXA_TRY(VEXA_L13, BV_UREM_BV1)
  return node;
}

Node Rewriter::rewrite_bv_usubo(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, BV_USUBO_ELIM)
  return node;
}

Node Rewriter::rewrite_bv_xnor(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, BV_XNOR_ELIM)
  return node;
}

Node Rewriter::rewrite_bv_xor(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, BV_XOR_EVAL)
  VEXA_TRY(VEXA_L13, BV_XOR_SAME)
  VEXA_TRY(VEXA_L13, BV_XOR_SPECIAL_CONST)
  VEXA_TRY(VEXA_L13, BV_XOR_NOT)
  return node;
}

Node Rewriter::rewrite_bv_zero_extend(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, BV_ZERO_EXTEND_ELIM)
  return node;
}

Node Rewriter::rewrite_fp_abs(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, FP_ABS_EVAL)
  VEXA_TRY(VEXA_L13, FP_ABS_ABS_NEG)
  return node;
}

Node Rewriter::rewrite_fp_add(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, FP_ADD_EVAL)
  return node;
}

Node Rewriter::rewrite_fp_div(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, FP_DIV_EVAL)
  return node;
}

Node Rewriter::rewrite_fp_equal(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, FP_EQUAL_ELIM)
  return node;
}

Node Rewriter::rewrite_fp_fma(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, FP_FMA_EVAL)
  return node;
}

Node Rewriter::rewrite_fp_fp(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, FP_FP_ELIM)
  return node;
}

Node Rewriter::rewrite_fp_geq(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, FP_GEQ_ELIM)
  return node;
}

Node Rewriter::rewrite_fp_gt(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, FP_GT_ELIM)
  return node;
}

Node Rewriter::rewrite_fp_is_inf(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, FP_IS_INF_EVAL)
  VEXA_TRY(VEXA_L13, FP_IS_INF_ABS_NEG)
  return node;
}

Node Rewriter::rewrite_fp_is_nan(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, FP_IS_NAN_EVAL)
  VEXA_TRY(VEXA_L13, FP_IS_NAN_ABS_NEG)
  return node;
}

Node Rewriter::rewrite_fp_is_neg(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, FP_IS_NEG_EVAL)
  return node;
}

Node Rewriter::rewrite_fp_is_normal(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, FP_IS_NORM_EVAL)
  VEXA_TRY(VEXA_L13, FP_IS_NORM_ABS_NEG)
  return node;
}

Node Rewriter::rewrite_fp_is_pos(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, FP_IS_POS_EVAL)
  return node;
}

Node Rewriter::rewrite_fp_is_subnormal(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, FP_IS_SUBNORM_EVAL)
  VEXA_TRY(VEXA_L13, FP_IS_SUBNORM_ABS_NEG)
  return node;
}

Node Rewriter::rewrite_fp_is_zero(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, FP_IS_ZERO_EVAL)
  VEXA_TRY(VEXA_L13, FP_IS_ZERO_ABS_NEG)
  return node;
}

Node Rewriter::rewrite_fp_leq(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, FP_LEQ_EVAL)
  VEXA_TRY(VEXA_L13, FP_LEQ_EQ)
  return node;
}

Node Rewriter::rewrite_fp_lt(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, FP_LT_EVAL)
  VEXA_TRY(VEXA_L13, FP_LT_EQ)
  return node;
}

Node Rewriter::rewrite_fp_max(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, FP_MAX_EQ)
  return node;
}

Node Rewriter::rewrite_fp_min(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, FP_MIN_EQ)
  return node;
}

Node Rewriter::rewrite_fp_mul(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, FP_MUL_EVAL)
  return node;
}

Node Rewriter::rewrite_fp_neg(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, FP_NEG_EVAL)
  VEXA_TRY(VEXA_L13, FP_NEG_NEG)
  return node;
}

Node Rewriter::rewrite_fp_rem(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, FP_REM_EVAL)
  VEXA_TRY(VEXA_L13, FP_REM_SAME_DIV)
  VEXA_TRY(VEXA_L13, FP_REM_ABS_NEG)
  VEXA_TRY(VEXA_L13, FP_REM_NEG)
  return node;
}

Node Rewriter::rewrite_fp_rti(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, FP_RTI_EVAL)
  return node;
}

Node Rewriter::rewrite_fp_sqrt(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, FP_SQRT_EVAL)
  return node;
}

Node Rewriter::rewrite_fp_sub(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, FP_SUB_ELIM)
  return node;
}

Node Rewriter::rewrite_fp_to_fp_from_bv(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, FP_TO_FP_FROM_BV_EVAL)
  return node;
}

Node Rewriter::rewrite_fp_to_fp_from_fp(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, FP_TO_FP_FROM_FP_EVAL)
  return node;
}

Node Rewriter::rewrite_fp_to_fp_from_sbv(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, FP_TO_FP_FROM_SBV_EVAL)
  VEXA_TRY(VEXA_L13, FP_TO_FP_FROM_SBV_BV1_ELIM)
  return node;
}

Node Rewriter::rewrite_fp_to_fp_from_ubv(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, FP_TO_FP_FROM_UBV_EVAL)
  return node;
}

Node Rewriter::rewrite_select(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_L13, ARRAY_PROP_SELECT)
  return node;
}

Node Rewriter::rewrite_store(const Node &node) {
  return node;
}

Node Rewriter::rewrite_exists(const Node &node) {
  Node res;
  VEXA_TRY(VEXA_ALL, EXISTS_ELIM)
  return node;
}

Node Rewriter::rewrite_forall(const Node &node) {
  return node;
}

Node Rewriter::rewrite_apply(const Node &node) {
  return node;
}

Node Rewriter::rewrite_lambda(const Node &node) {
  return node;
}

#undef VEXA_TRY
#undef VEXA_ALL
#undef VEXA_L13
#undef VEXA_L23
#undef VEXA_L1
#undef VEXA_L3
#undef VEXA_L12
#undef VEXA_L2
#undef VEXA_L02

}  // namespace vexa
